// Timings of the run loops: a TALVEK scenario of every calendar year run
// through all its loops (with the engine steps that are still empty), and the
// allocation and first clearing of the largest ZANTO scenario's work arrays
// (24 speeds, 24 temperatures, 24 humidities, rate reports on), whose size is
// reported as a counter.
#include "core/messages.hpp"
#include "data/reset.hpp"
#include "engine/work/inv_acc.hpp"
#include "run/run_driver.hpp"
#include "run/run_status.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/scen_rec.hpp"

#include "bench_quiet.hpp"
#include "run/step_zeroing.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using zanto::bench::quiet;

std::string write_all_years_file() {
    const std::filesystem::path p = std::filesystem::temp_directory_path() / "zanto_run_bench.inp";
    std::ofstream out(p);
    out << "ZantoVQ42-Header\n    Version 3 1 0 0\n    Scenario-Count 1\n    VQ-IM N";
    for (int i = 0; i < 13; ++i) out << " 0 0 2020";
    out << "\n    VQUNITS Y\nEnd-Header\nBegin-Scenario 1\n    Title All calendar years\n"
           "    Program-Mode Talvek\n    Area-Method One-County\n    Area-Type ZUR\n    Area-Number 38\n"
           "    HC-Mode TOG\n    PM-Mode PM10\n    CYr All\n    BYr -1\n    MYr All\n    Vehicles All\n"
           "    Season Annual\n    Talvek-Reports TVK_Standard\n    Talvek-Daily\nEnd-Scenario\n";
    return p.string();
}

void BM_TalvekAllCalendarYears(benchmark::State& state) {
    quiet();
    const std::string file = write_all_years_file();
    zanto::data::Reset_All_ProgData();
    for (auto _ : state) {
        if (!zanto::RunCalcThreadBody([&] { zanto::run::RunInputFile(file); })) state.SkipWithError("run failed");
    }
    std::filesystem::remove(file);
    std::filesystem::remove(std::filesystem::path(file).replace_extension(".tvk"));
}
BENCHMARK(BM_TalvekAllCalendarYears)->Unit(benchmark::kMillisecond);

void BM_ZantoLargestWorkArrays(benchmark::State& state) {
    quiet();
    zanto::scenario::ScenRec scen;
    zanto::scenario::InitScenRec(scen);
    scen.mode = zanto::scenario::kModeZanto;
    scen.speed_count = scen.temp_count = scen.rh_count = 24;
    scen.zanto_rpt.fill(true);
    std::size_t bytes = 0;
    for (auto _ : state) {
        if (!zanto::engine::AllocRunArrays(scen)) state.SkipWithError("allocation failed");
        zanto::run::ZeroRunArrays(scen);
        bytes = zanto::engine::RunArraysBytes();
        zanto::engine::DeallocRunArrays();
    }
    state.counters["work_array_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ZantoLargestWorkArrays)->Unit(benchmark::kMillisecond);

}  // namespace
