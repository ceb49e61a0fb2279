// Timings of the fleet-rate reports: Print_Rates of one area of a scenario
// with 24 speeds, 24 temperatures and 24 humidities (576 pages of table 1),
// completion and both reports (.rts and .rtl.csv), and the completion alone.
// The files are written to the temporary folder and opened afresh (outside
// the timing) before every iteration; the rate tables are refilled outside
// the timing too.
#include "core/channels.hpp"
#include "core/messages.hpp"
#include "engine/work/work_arrays.hpp"
#include "reports/rates/rate_report.hpp"
#include "reports/rates/rate_report_tables.hpp"
#include "scenario/areas.hpp"
#include "scenario/scen_rec.hpp"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

using zanto::scenario::ZantoReport;


using namespace zanto;

// Builds a one-county scenario with all three grids at 24 points and only the two rate reports on.
scenario::ScenRec big_scen() {
    scenario::ScenRec s;
    scenario::InitScenDefaults(s);
    s.mode = scenario::kModeZanto;
    s.title = "Rate reports";
    s.area_method = scenario::kAreaMethodOneCounty;
    s.area_type = scenario::kAreaTypeCounty;
    s.area_number = 38;
    s.hc_mode = 9;
    s.pm_mode = 2;
    s.zanto_rpt.fill(false);
    s.zanto_rpt(ZantoReport::RTS) = s.zanto_rpt(ZantoReport::RTL) = true;
    s.speed_count = s.temp_count = s.rh_count = 24;
    for (int i = 1; i <= 24; ++i) {
        // The speeds run from 3 to 72.
        s.speeds(i) = 3.0f * static_cast<float>(i);    // mph
        // The temperatures run from 23 to 92.
        s.temps(i) = 20.0f + 3.0f * static_cast<float>(i);  // F
        // The humidities run from 4 to 96, so they stay below 100.
        s.rhs(i) = 4.0f * static_cast<float>(i);
    }
    return s;
}

// Class rows and activity of every table.
void fill() {
    engine::RunArrays& ra = engine::RUN_ARRAYS();
    for (engine::RunArray* a : std::initializer_list<engine::RunArray*>{&ra.RATE_SPD, &ra.RATE_SOAK, &ra.RATE_HOTSOAK,
                                                                         &ra.RATE_EVAP, &ra.RATE_RUNLOSS}) {
        // The five tables are filled as flat memory, whatever their dimensions, so every element
        // gets a value.
        float* p = a->data();
        // The remainder keeps the values between 0 and 9.972 however large the table is: element
        // 9972 gets 9.972 and element 9973 starts again at 0.
        for (std::size_t i = 0; i < a->size(); ++i) p[i] = 0.001f * static_cast<float>(i % 9973);
    }
    for (int j = 1; j <= 21; ++j)
        for (int k = 1; k <= 4; ++k) {
            const ClassRow row = ClassRowOf(index_from<VehClass>(j));
            // The activity grows with class and column: 2000 for j = 1, k = 1 and 25000 for j =
            // 21, k = 4. The trips and vehicles below keep the ratio 100 : 10 : 1 to it.
            ra.VKT_CLS(row, k) = 1000.0f * static_cast<float>(j + k);
            ra.TRIP_CLS(row, k) = 100.0f * static_cast<float>(j + k);
            ra.VEH_CLS(row, k) = 10.0f * static_cast<float>(j + k);
            // The three shares of a row and column add up to 0.75.
            for (int w = 1; w <= 3; ++w) ra.COL_SHARE_CLS(w, row, k) = 0.25f;
        }
}

// Opening and removing both take the name from here, so they mean the same file. The unit number
// keeps the two reports apart.
std::filesystem::path file_of(int unit) {
    return std::filesystem::temp_directory_path() / ("zanto_rate_bench." + std::to_string(unit));
}

void BM_PrintRatesBothReports(benchmark::State& state) {
    message_switches().console_on = false;
    message_switches().boxes_on = false;
    scenario::ScenRec scen = big_scen();
    // On failure the function leaves before a file is opened or an array touched.
    if (!engine::AllocRunArrays(scen)) {
        state.SkipWithError("no memory for the run arrays");
        return;
    }
    RunPosition pos;
    pos.cal_year = 2020;
    pos.season = 15;
    pos.area_method = scen.area_method;
    pos.area_type = 4;
    pos.area_number = 38;
    pos.area_index = 1;
    pos.sub_area = 43;
    pos.set_stamp("2020/01/01 00:00:00");
    for (auto _ : state) {
        state.PauseTiming();
        // Refilled before each pass, so that Print_Rates starts from the same tables every time
        // and not from those the last pass left.
        fill();
        for (int u : {reports::kRtsUnit, reports::kRtlUnit}) {
            // The unit is closed first because the pass before left it open.
            channels().close(u);
            channels().open(u, file_of(u).string(), OpenMode::Write);
        }
        state.ResumeTiming();
        reports::Print_Rates(scen, pos);
        // Flushed while the clock runs, so the cost of writing out the buffers belongs to the
        // result.
        for (int u : {reports::kRtsUnit, reports::kRtlUnit}) channels().flush(u);
    }
    // The files of the last pass are still open here and are closed before they are removed.
    for (int u : {reports::kRtsUnit, reports::kRtlUnit}) {
        channels().close(u);
        std::filesystem::remove(file_of(u));
    }
    engine::DeallocRunArrays();
}

void BM_CompleteRateTables(benchmark::State& state) {
    message_switches().console_on = false;
    scenario::ScenRec scen = big_scen();
    if (!engine::AllocRunArrays(scen)) {
        state.SkipWithError("no memory for the run arrays");
        return;
    }
    // Filled once, ahead of the loop, so the timing needs no pauses. From the second pass on, the
    // completion gets the tables as the pass before left them.
    fill();
    // Handing the result to DoNotOptimize keeps the compiler from dropping it as unused.
    for (auto _ : state) benchmark::DoNotOptimize(reports::Complete_Rate_Tables(scen));
    engine::DeallocRunArrays();
}

BENCHMARK(BM_PrintRatesBothReports)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompleteRateTables)->Unit(benchmark::kMillisecond);

}  // namespace
