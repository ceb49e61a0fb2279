// Timing of stage 4 of the impact writer: the fuel and sulfur oxides, soak
// shares and data records of one class of the 24 speeds x 24 temperatures x
// 24 humidities scenario, written to both impact files (55,296 "R" records
// per class). The files are reopened (emptied) between iterations outside
// the timing. The counter "peak_rss_mb" is the process's peak resident
// memory with the run work arrays of that scenario allocated.
#include "bench_quiet.hpp"

#include "core/channels.hpp"
#include "core/run_position.hpp"
#include "data/reset.hpp"
#include "engine/work/work_arrays.hpp"
#include "reports/rates/impact_files.hpp"
#include "scenario/scen_rec.hpp"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using zanto::scenario::ZantoReport;


using namespace zanto;

void Open(const std::string& dir) {
    channels().open(reports::kImpactBinUnit, dir + "/bench.bin", OpenMode::Write);
    channels().open(reports::kImpactErpUnit, dir + "/bench.erp", OpenMode::Write);
}

void BM_ImpactStage4_24x24x24(benchmark::State& state) {
    bench::quiet();
    data::Reset_All_ProgData();
    scenario::ScenRec scen;
    scenario::InitScenRec(scen);
    scen.mode = scenario::kModeZanto;
    scen.zanto_rpt.fill(false);
    scen.zanto_rpt(ZantoReport::BIN) = true;
    scen.zanto_rpt(ZantoReport::ERP) = true;
    scen.zanto_rpt(ZantoReport::RTS) = true;
    scen.speed_count = scen.temp_count = scen.rh_count = 24;
    for (int i = 1; i <= 24; ++i) {
        scen.speeds(i) = 2.5f * static_cast<float>(i);
        scen.temps(i) = 20.0f + 3.0f * static_cast<float>(i);
        scen.rhs(i) = 4.0f * static_cast<float>(i);
    }
    engine::AllocRunArrays(scen);
    engine::RunArrays& ra = engine::RUN_ARRAYS();
    // Values of every size the edits meet.
    float* g = ra.Grams_IM.data();
    for (std::size_t i = 0; i < ra.Grams_IM.size(); ++i) g[i] = static_cast<float>(i % 9973) * 0.37f;
    const ClassRow pc = ClassRowOf(VehClass::PC);
    for (int k = 1; k <= 4; ++k) {
        ra.VKT_CLS(pc, k) = 5000.0f * static_cast<float>(k);
        ra.TRIP_CLS(pc, k) = 800.0f;
        ra.VEH_CLS(pc, k) = 150.0f;
    }
    RunPosition pos;
    pos.cal_year = 2025;
    pos.season = 15;
    pos.veh_class = index_from<VehClass>(1);
    const std::string dir = std::filesystem::temp_directory_path() / ("impact_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        state.PauseTiming();
        Open(dir);
        state.ResumeTiming();
        reports::WriteImpactData(scen, pos);
        channels().flush(reports::kImpactBinUnit);
        channels().flush(reports::kImpactErpUnit);
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peak_rss_mb"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
    state.counters["erp_mb"] = static_cast<double>(std::filesystem::file_size(dir + "/bench.erp")) / 1e6;
    channels().close(reports::kImpactBinUnit);
    channels().close(reports::kImpactErpUnit);
    std::filesystem::remove_all(dir);
    engine::DeallocRunArrays();
}
BENCHMARK(BM_ImpactStage4_24x24x24)->Unit(benchmark::kMillisecond);

}  // namespace
