// Timings of the inventory close-out: the finalisation of one reporting
// period on a filled AREA stage (an area, the By-Area total, the averaged
// area with its I/M blend), the close-out steps of a one-calendar-year daily
// territory run (area close-out and calendar-year close-out with every
// planning report and the model-year detail option; the report writers are
// timed here as they land), and that run itself end to end for comparison.
#include "core/channels.hpp"
#include "core/messages.hpp"
#include "data/reset.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/inventory/closeout.hpp"
#include "engine/inventory/inv_results.hpp"
#include "engine/inventory/talvek_final.hpp"
#include "run/run_driver.hpp"
#include "run/run_status.hpp"
#include "scenario/areas.hpp"
#include "scenario/scen_rec.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using zanto::scenario::TalvekReport;


using namespace zanto;

class QuietSink final : public run::StatusSink {
public:
    void state(run::RunState) override {}
    void set_text(int, std::string_view) override {}
    void show(int, bool) override {}
    void set_font(int) override {}
    void set_range(int, int, int) override {}
    void set_pos(int, int) override {}
    void set_title(std::string_view) override {}
};

void quiet() {
    message_switches().console_on = false;
    message_switches().boxes_on = false;
    run::SetStatusSink(std::make_shared<QuietSink>());
    run::InstallRunHooks();
}

// A filled AREA stage: every class row, base table and hour carries
// emissions, NO2, travel, trips and population.
void fill_area_stage() {
    engine::ZeroAreaStage();
    for (int cls = 1; cls <= engine::kClassRows; ++cls) {
        const ClassRow v = ClassRowOf(index_from<VehClass>(cls));
        for (engine::DetailTable tb : {engine::kTabNonCat, engine::kTabCat, engine::kTabDiesel, engine::kTabLPG}) {
            for (int t = 1; t <= 24; ++t) {
                const Hour h = index_from<Hour>(t);
                for (int q = 1; q <= 15; ++q)
                    for (int p = 1; p <= 11; ++p)
                        engine::AREA_EMIS_IM()(index_from<Pollutant>(p), index_from<Process>(q), v, tb, h) =
                            0.001f * static_cast<float>(p + q + t);
                for (int q = 1; q <= 15; ++q) {
                    engine::AREA_EMIS_NO_IM()(Pollutant::CO2, index_from<Process>(q), v, tb, h) = 0.2f;
                    engine::AREA_NO2_IM()(index_from<Process>(q), v, tb, h) = 0.0001f;
                }
                engine::AREA_CLASS_VKT()(h, v, tb) = 1000.0f;
                engine::AREA_CLASS_TRIPS()(h, v, tb) = 100.0f;
            }
            engine::AREA_CLASS_POP()(v, tb) = 500.0f;
        }
    }
    engine::NoteResultStageWritten(engine::ResultStage::Area);
}

scenario::ScenRec talvek_scen(int method) {
    scenario::ScenRec s;
    scenario::InitScenDefaults(s);
    s.mode = scenario::kModeTalvek;
    s.area_method = method;
    s.talvek_hourly = false;
    return s;
}

void BM_TalvekFinal(benchmark::State& state) {
    const int area_index = static_cast<int>(state.range(0));
    const scenario::ScenRec scen = talvek_scen(scenario::kAreaMethodByArea);
    RunPosition pos;
    pos.cal_year = 2020;
    pos.area_index = area_index;
    fill_area_stage();
    engine::ZeroTotalStage();
    engine::IM_BLEND_WGT() = 1.0f;
    for (auto _ : state) {
        engine::Talvek_Final(scen, pos);
        benchmark::ClobberMemory();
    }
    state.SetLabel(area_index == 0 ? "total" : (area_index == 99 ? "averaged area" : "area"));
}
BENCHMARK(BM_TalvekFinal)->Arg(1)->Arg(0)->Arg(99)->Unit(benchmark::kMillisecond);

// The close-out of one daily calendar year of the territory (One-County:
// one area), every planning report and the model-year detail option set.
void BM_CloseOutOneCalendarYear(benchmark::State& state) {
    quiet();
    scenario::ScenRec scen = talvek_scen(scenario::kAreaMethodOneCounty);
    for (TalvekReport o : {TalvekReport::TVK_Standard, TalvekReport::CSV_Standard, TalvekReport::BCD,
                           TalvekReport::PYRANTE})
        scen.talvek_rpt(o) = true;
    scen.talvek_rpt(TalvekReport::TVK_HD_Detail) = scen.talvek_rpt(TalvekReport::CSV_ModelYears) = true;
    scen.talvek_rpt(TalvekReport::Detail_ModelYear) = true;
    scenario::Area_LoopList_TypeNum(4, 38);
    fill_area_stage();
    // The planning reports write into the temporary folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    for (int u : {31, 33, 34, 35, 36})
        channels().open(u, (dir / ("zanto_closeout_bench." + std::to_string(u))).string(), OpenMode::Write);
    for (auto _ : state) {
        engine::ZeroTotalStage();
        RunPosition pos;
        pos.cal_year = 2020;
        pos.season = 15;
        pos.area_index = 1;
        pos.sub_area = 0;
        engine::Close_Area(scen, pos);
        engine::Close_CY(scen, pos);
        benchmark::ClobberMemory();
    }
    for (int u : {31, 33, 34, 35, 36}) {
        channels().close(u);
        std::filesystem::remove(dir / ("zanto_closeout_bench." + std::to_string(u)));
    }
}
BENCHMARK(BM_CloseOutOneCalendarYear)->Unit(benchmark::kMillisecond);

std::string write_territory_file() {
    const std::filesystem::path p = std::filesystem::temp_directory_path() / "zanto_closeout_bench.inp";
    std::ofstream out(p);
    out << "ZantoVQ42-Header\n    Version 3 1 0 0\n    Scenario-Count 1\n    VQ-IM N";
    for (int i = 0; i < 13; ++i) out << " 0 0 2020";
    out << "\n    VQUNITS Y\nEnd-Header\nBegin-Scenario 1\n    Title One calendar year, every planning report\n"
           "    Program-Mode Talvek\n    Area-Method One-County\n    Area-Type ZUR\n    Area-Number 38\n"
           "    HC-Mode TOG\n    PM-Mode PM10\n    CYr 2020\n    BYr -1\n    MYr All\n    Vehicles All\n"
           "    Season Annual\n"
           "    Talvek-Reports TVK_Standard TVK_HD_Detail CSV_Standard CSV_ModelYears PYRANTE Detail_ModelYear\n"
           "    Talvek-Daily\nEnd-Scenario\n";
    return p.string();
}

// The whole run whose close-out the benchmark above times.
void BM_TerritoryDailyRun(benchmark::State& state) {
    quiet();
    const std::string file = write_territory_file();
    data::Reset_All_ProgData();
    for (auto _ : state) {
        if (!RunCalcThreadBody([&] { run::RunInputFile(file); })) state.SkipWithError("run failed");
    }
    const std::filesystem::path base(file);
    for (const char* ext : {".inp", ".log", ".tvk", ".csv", ".ctf", ".tkn.csv"}) {
        std::filesystem::path f = base;
        std::filesystem::remove(f.replace_extension(ext));
    }
}
BENCHMARK(BM_TerritoryDailyRun)->Unit(benchmark::kMillisecond);

}  // namespace
