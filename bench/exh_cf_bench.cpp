// Timings of the start-soak and exhaust correction factors inside real runs of
// the example scenario files (TALVEK annual, ZANTO rates, QUILMARD detail; one
// calendar year each). The run's step trace marks where each step begins, so
// the time from the start of StartSoakCF or ExhCF to the next step is the
// time of that routine; the benchmark's time is their sum over the calendar
// year, in CPU time of the calculation thread. Counters: the mean and the largest time of one model year of PC
// (its StartSoakCF and every ExhCF of its groups), the groups passed, and the
// whole run.
#include "core/messages.hpp"
#include "data/reset.hpp"
#include "data/step_trace.hpp"
#include "run/run_driver.hpp"
#include "run/run_status.hpp"

#include "bench_quiet.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// CPU time of the calling thread, seconds: steadier than the wall clock on
// a shared machine.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

using zanto::bench::quiet;

// The time of the timed routines, from the step trace.
struct StepClock {
    bool timing = false;
    bool pc_year = false;
    double since = 0.0;
    double total = 0.0;        // seconds
    double pc_current = 0.0;   // the PC model year being timed
    std::vector<double> pc_years;
    long groups = 0;

    void step(std::string_view routine, int arg) {
        const double now = ThreadSeconds();
        if (timing) {
            const double s = now - since;
            total += s;
            if (pc_year) pc_current += s;
        }
        const bool soak = routine == "StartSoakCF";
        if (soak) {
            if (pc_year) pc_years.push_back(pc_current);
            pc_year = arg == 1;
            pc_current = 0.0;
        }
        groups += routine == "ExhCF";
        timing = soak || routine == "ExhCF";
        since = ThreadSeconds();
    }
    void finish() {
        if (pc_year) pc_years.push_back(pc_current);
        pc_year = false;
    }
};

// The example file: under ZANTO_SOURCE_DIR when set, else in the first
// folder upwards from the working folder that has examples/.
fs::path ExampleFile(const char* example) {
    if (const char* root = std::getenv("ZANTO_SOURCE_DIR")) return fs::path(root) / "examples" / example;
    for (fs::path d = fs::current_path(); !d.empty(); d = d.parent_path()) {
        if (fs::exists(d / "examples" / example)) return d / "examples" / example;
        if (d == d.parent_path()) break;
    }
    return fs::path("examples") / example;
}

void RunExample(benchmark::State& state, const char* example) {
    quiet();
    const fs::path src = ExampleFile(example);
    const fs::path dir = fs::temp_directory_path() / "zanto_exh_cf_bench";
    fs::create_directories(dir);
    const fs::path file = dir / example;
    fs::copy_file(src, file, fs::copy_options::overwrite_existing);
    zanto::data::Reset_All_ProgData();
    StepClock clock;
    double pc_mean = 0.0, pc_max = 0.0, run = 0.0;
    long groups = 0;
    for (auto _ : state) {
        clock = StepClock{};
        zanto::data::SetStepTraceHook([&clock](std::string_view r, int a) { clock.step(r, a); });
        const Clock::time_point t0 = Clock::now();
        if (!zanto::RunCalcThreadBody([&] { zanto::run::RunInputFile(file.string()); })) state.SkipWithError("run failed");
        run = std::chrono::duration<double>(Clock::now() - t0).count();
        zanto::data::SetStepTraceHook({});
        clock.finish();
        state.SetIterationTime(clock.total);
        pc_max = clock.pc_years.empty() ? 0.0 : *std::max_element(clock.pc_years.begin(), clock.pc_years.end());
        pc_mean = 0.0;
        for (double s : clock.pc_years) pc_mean += s;
        if (!clock.pc_years.empty()) pc_mean /= static_cast<double>(clock.pc_years.size());
        groups = clock.groups;
    }
    state.counters["pc_model_year_mean_ms"] = pc_mean * 1e3;
    state.counters["pc_model_year_max_ms"] = pc_max * 1e3;
    state.counters["groups"] = static_cast<double>(groups);
    state.counters["whole_run_ms"] = run * 1e3;
    fs::remove_all(dir);
}

void BM_ExhCF_TalvekAnnual(benchmark::State& state) { RunExample(state, "territory-annual.inp"); }
void BM_ExhCF_ZantoRates(benchmark::State& state) { RunExample(state, "territory-rates.inp"); }
void BM_ExhCF_QuilmardDetail(benchmark::State& state) { RunExample(state, "territory-detail.inp"); }
BENCHMARK(BM_ExhCF_TalvekAnnual)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExhCF_ZantoRates)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExhCF_QuilmardDetail)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
