// Timings of the planning-inventory writer: Print_Talvek with all five kinds
// (.tvk standard and heavy-duty detail, .csv, .bcd.csv, .ctf) on a filled
// REPORT stage, for one daily period and for the 25 time indices of an hourly
// period. The files are written to the temporary folder and opened afresh
// (outside the timing) before every iteration.
#include "core/channels.hpp"
#include "core/messages.hpp"
#include "engine/inventory/inv_results.hpp"
#include "reports/inventory/planning_report.hpp"
#include "core/name_tables.hpp"
#include "scenario/areas.hpp"
#include "scenario/scen_rec.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using zanto::scenario::TalvekReport;


using namespace zanto;
using engine::ResultStage;

// Every class row, table and time index of the REPORT stage carries values.
void fill_report_stage() {
    // The values grow with the indices, so rows, tables and hours differ from one another. Time
    // index 25 has to be filled as well as 1 to 24, because the daily benchmark prints that index
    // alone.
    for (int row = 1; row <= engine::kResultRows; ++row) {
        const ClassRow v = index_from<ClassRow>(row);
        for (int tb = 1; tb <= 6; ++tb) {
            const auto table = static_cast<engine::DetailTable>(tb);
            for (int t = 1; t <= 25; ++t) {
                const Hour h = index_from<Hour>(t);
                for (int p = 1; p <= 15; ++p) {
                    // For example, row 1, table 1, hour 1, process 1 and pollutant 1 give 0.01 * 5
                    // = 0.05.
                    for (int q = 1; q <= 11; ++q)
                        engine::RES_EMIS()(index_from<Pollutant>(q), index_from<Process>(p), v, table, h,
                                           ResultStage::Report) = 0.01f * static_cast<float>(row + tb + p + q + t);
                    engine::RES_NO2()(index_from<Process>(p), v, table, h, ResultStage::Report) = 0.001f * static_cast<float>(p);
                }
                engine::RES_VKT()(h, v, table, ResultStage::Report) = 12345.6f * static_cast<float>(row);
                engine::RES_TRIPS()(h, v, table, ResultStage::Report) = 1234.5f * static_cast<float>(row);
            }
            // Population has no hour index, so it is set once per row and table, outside the hour
            // loop.
            engine::RES_POP()(v, table, ResultStage::Report) = 500.0f * static_cast<float>(row);
        }
    }
    // Called after the last direct write to the arrays, when the whole stage is in place.
    engine::NoteResultStageWritten(ResultStage::Report);
}

// The defaults go in first, since the assignments after them replace some of what they set.
// `hourly` must agree with the time indices that run() passes to Print_Talvek.
scenario::ScenRec all_kinds_scen(bool hourly) {
    scenario::ScenRec s;
    scenario::InitScenDefaults(s);
    s.mode = scenario::kModeTalvek;
    s.title = "Planning reports";
    s.area_method = scenario::kAreaMethodOneCounty;
    s.area_type = scenario::kAreaTypeCounty;
    s.area_number = 38;
    s.hc_mode = 9;
    s.pm_mode = 2;
    s.talvek_hourly = hourly;
    for (TalvekReport o : {TalvekReport::TVK_Standard, TalvekReport::TVK_HD_Detail, TalvekReport::CSV_Standard,
                           TalvekReport::BCD, TalvekReport::PYRANTE})
        s.talvek_rpt(o) = true;
    return s;
}

// Four units serve the five report kinds, as the standard and heavy-duty detail reports share the
// .tvk file. Opening, flushing and removal all walk this list.
const int kUnits[] = {31, 33, 34, 35};

// Each unit is closed before its file is opened again under the same name, so every iteration
// starts from an empty file. Unit 31, for instance, writes zanto_planning_bench.31.
void open_files() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    for (int u : kUnits) {
        channels().close(u);
        channels().open(u, (dir / ("zanto_planning_bench." + std::to_string(u))).string(), OpenMode::Write);
    }
}

// The names must match those built in open_files, or the files stay behind in the temporary
// folder.
void close_files() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    for (int u : kUnits) {
        channels().close(u);
        std::filesystem::remove(dir / ("zanto_planning_bench." + std::to_string(u)));
    }
}

void run(benchmark::State& state, bool hourly) {
    message_switches().console_on = false;
    message_switches().boxes_on = false;
    fill_report_stage();
    // Type 4 and number 38 are repeated in `pos` below; change them together.
    scenario::Area_LoopList_TypeNum(4, 38);
    scenario::ScenRec scen = all_kinds_scen(hourly);
    RunPosition pos;
    pos.cal_year = 2020;
    pos.season = 15;
    pos.area_method = scen.area_method;
    pos.area_type = 4;
    pos.area_number = 38;
    pos.area_index = 99;
    pos.sub_area = 43;
    pos.set_stamp("2020/01/01 00:00:00");
    for (auto _ : state) {
        state.PauseTiming();
        open_files();
        state.ResumeTiming();
        // Hourly makes 25 calls, t = 1 to 25; daily starts at 25 and makes one.
        for (int t = hourly ? 1 : 25; t <= 25; ++t) reports::Print_Talvek(scen, pos, t);
        // Flushing inside the timed part charges buffered output to the iteration that produced
        // it.
        for (int u : kUnits) channels().flush(u);
    }
    close_files();
}

void BM_PrintTalvekDailyPeriod(benchmark::State& state) { run(state, false); }
void BM_PrintTalvekHourlyPeriod(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_PrintTalvekDailyPeriod)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintTalvekHourlyPeriod)->Unit(benchmark::kMillisecond);

}  // namespace
