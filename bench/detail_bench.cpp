// Timings of the detailed inventory file (.tkn.csv) and the weighted
// activity file (.wt) within a one-calendar-year territory run: the time
// spent in their writers (header, level and speed-bin records, the three
// stages of the weighted rows), wall and thread CPU time, and the sizes of
// the two files; with the model-year detail and Weight (daily), and with all
// three detail options and Weight, daily and hourly.
#include "bench_quiet.hpp"
#include "data/reset.hpp"
#include "data/step_trace.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path bench_dir() {
    const fs::path d = fs::temp_directory_path() / "zanto_detail_bench";
    fs::create_directories(d);
    return d;
}

std::string write_file(bool all_details, bool hourly) {
    const fs::path p = bench_dir() / (std::string(all_details ? "all" : "my") + (hourly ? "_hourly" : "_daily") + ".inp");
    std::ofstream out(p);
    out << "ZantoVQ42-Header\n    Version 3 1 0 0\n    Scenario-Count 1\n    VQ-IM N";
    for (int i = 0; i < 13; ++i) out << " 0 0 2020";
    out << "\n    VQUNITS Y\nEnd-Header\nBegin-Scenario 1\n    Title Territory detail\n"
           "    Program-Mode Talvek\n    Area-Method One-County\n    Area-Type ZUR\n    Area-Number 38\n"
           "    HC-Mode TOG\n    PM-Mode PM10\n    CYr 2020\n    BYr -1\n    MYr All\n    Vehicles All\n"
           "    Season Annual\n    Talvek-Reports Weight Detail_ModelYear"
        << (all_details ? " Detail_TechGroup Detail_Speeds" : "") << "\n    " << (hourly ? "Talvek-Hourly" : "Talvek-Daily")
        << "\n    Talvek-Speeds 5\nEnd-Scenario\n";
    return p.string();
}

double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// Time inside the writers: from the trace of one of them to the next trace.
struct WriterTimer {
    Clock::time_point started{};
    double cpu_started = 0.0;
    bool inside = false;
    double seconds = 0.0;
    double cpu_seconds = 0.0;

    void install() {
        zanto::data::SetStepTraceHook([this](std::string_view routine, int) {
            const auto now = Clock::now();
            const double cpu = thread_cpu_seconds();
            if (inside) {
                seconds += std::chrono::duration<double>(now - started).count();
                cpu_seconds += cpu - cpu_started;
                inside = false;
            }
            if (routine == "Print_Tkn_Header" || routine == "Print_Tkn_Rec" || routine == "Print_Tkn_Speeds" ||
                routine == "Print_Wt") {
                inside = true;
                started = Clock::now();
                cpu_started = thread_cpu_seconds();
            }
        });
    }
};

// args: all three detail options (0 the model-year detail only), hourly.
void BM_DetailFiles(benchmark::State& state) {
    zanto::bench::quiet();
    const bool all_details = state.range(0) != 0;
    const bool hourly = state.range(1) != 0;
    const std::string file = write_file(all_details, hourly);
    zanto::data::Reset_All_ProgData();
    WriterTimer timer;
    timer.install();
    long runs = 0;
    for (auto _ : state) {
        if (!zanto::RunCalcThreadBody([&] { zanto::run::RunInputFile(file); })) state.SkipWithError("run failed");
        ++runs;
    }
    zanto::data::SetStepTraceHook({});
    const double n = static_cast<double>(runs > 0 ? runs : 1);
    fs::path base(file);
    state.counters["writers_s"] = timer.seconds / n;
    state.counters["writers_cpu_s"] = timer.cpu_seconds / n;
    state.counters["tkn_MB"] = static_cast<double>(fs::file_size(fs::path(base).replace_extension(".tkn.csv"))) / 1e6;
    state.counters["wt_MB"] = static_cast<double>(fs::file_size(fs::path(base).replace_extension(".wt"))) / 1e6;
    state.SetLabel(std::string(all_details ? "all details" : "model-year detail") + " + Weight, " +
                   (hourly ? "hourly" : "daily"));
    fs::remove_all(bench_dir());
}
BENCHMARK(BM_DetailFiles)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
