// Timings of the TALVEK inventory steps: the territory scenario with every
// class and model year, annual, TVK_Standard, for one calendar year and for
// every calendar year, with and without the technology-group and speed-bin
// records of the detailed file; and the time spent inside the inventory steps
// of the technology groups (clearing, calculation frame, roll-up, records),
// measured by the step trace, with the narrowed and with the full clearing.
#include "core/messages.hpp"
#include "data/reset.hpp"
#include "data/step_trace.hpp"
#include "engine/work/inv_acc.hpp"
#include "run/run_driver.hpp"
#include "run/run_status.hpp"

#include "bench_quiet.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using zanto::bench::quiet;

fs::path bench_dir() {
    const fs::path d = fs::temp_directory_path() / "zanto_inventory_bench";
    fs::create_directories(d);
    return d;
}

std::string write_file(bool all_years, bool detail) {
    const fs::path p = bench_dir() / (std::string(all_years ? "all" : "one") + (detail ? "_detail" : "") + ".inp");
    std::ofstream out(p);
    out << "ZantoVQ42-Header\n    Version 3 1 0 0\n    Scenario-Count 1\n    VQ-IM N";
    for (int i = 0; i < 13; ++i) out << " 0 0 2020";
    out << "\n    VQUNITS Y\nEnd-Header\nBegin-Scenario 1\n    Title Territory inventory\n"
           "    Program-Mode Talvek\n    Area-Method One-County\n    Area-Type ZUR\n    Area-Number 38\n"
           "    HC-Mode TOG\n    PM-Mode PM10\n    CYr "
        << (all_years ? "All" : "2020")
        << "\n    BYr -1\n    MYr All\n    Vehicles All\n    Season Annual\n    Talvek-Reports TVK_Standard"
        << (detail ? " Detail_TechGroup Detail_Speeds" : "") << "\n    Talvek-Daily\n    Talvek-Speeds 5\nEnd-Scenario\n";
    return p.string();
}

// Time inside the technology-group steps: from the trace of Talvek_Ex_TG or
// Talvek_Ev_TG to the next step trace that is not one of the step's own.
struct StepTimer {
    Clock::time_point started{};
    bool inside = false;
    double seconds = 0.0;
    long groups = 0;
    long calendar_years = 0;

    void install() {
        zanto::data::SetStepTraceHook([this](std::string_view routine, int) {
            const auto now = Clock::now();
            const bool own = routine == "Rollup_Level" || routine == "Print_Tkn_Rec" || routine == "Print_Wt";
            if (inside && !own) {
                seconds += std::chrono::duration<double>(now - started).count();
                inside = false;
            }
            if (routine == "Talvek_Ex_TG" || routine == "Talvek_Ev_TG") {
                inside = true;
                started = now;
                ++groups;
            }
            if (routine == "Close_CY") ++calendar_years;
        });
    }
};

// args: all calendar years (0/1), technology-group and speed records (0/1),
// full clearing (0/1).
void BM_TalvekTerritory(benchmark::State& state) {
    quiet();
    const bool all_years = state.range(0) != 0;
    const bool detail = state.range(1) != 0;
    zanto::engine::SetInvAccFullClearing(state.range(2) != 0);
    const std::string file = write_file(all_years, detail);
    zanto::data::Reset_All_ProgData();
    StepTimer timer;
    timer.install();
    long runs = 0;
    for (auto _ : state) {
        if (!zanto::RunCalcThreadBody([&] { zanto::run::RunInputFile(file); })) state.SkipWithError("run failed");
        ++runs;
    }
    zanto::data::SetStepTraceHook({});
    zanto::engine::SetInvAccFullClearing(false);
    const double years = static_cast<double>(timer.calendar_years > 0 ? timer.calendar_years : 1);
    state.counters["tg_steps_s_per_CY"] = timer.seconds / years;
    state.counters["groups_per_CY"] = static_cast<double>(timer.groups) / years;
    state.counters["calendar_years"] = years / static_cast<double>(runs > 0 ? runs : 1);
    fs::remove_all(bench_dir());
}
BENCHMARK(BM_TalvekTerritory)
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->Args({0, 1, 0})
    ->Args({0, 1, 1})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
