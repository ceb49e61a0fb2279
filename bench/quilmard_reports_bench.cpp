// Timings of the detailed-type reports of one vehicle-class step: Print_Cyw
// and Print_Out with every report option (factors without and with I/M and
// credits; fleet tables without and with I/M, the I/M programme summary and
// the technology-group tables) in calendar year 2040, all 45 model years of
// the window selected, on filled result arrays. The files are opened afresh
// (outside the timing) before every iteration.
#include "core/channels.hpp"
#include "core/messages.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/factors/regimes.hpp"
#include "reports/detail/cyw_report.hpp"
#include "reports/detail/out_report.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/areas.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/scen_rec.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using namespace zanto;

// The open, flush and close loops all go through this list, so the three stay in step.
const int kUnits[] = {51, 52};

// Builds a one-county scenario in which only the options of the two timed reports are on.
scenario::ScenRec every_option_scen() {
    scenario::ScenRec s;
    scenario::InitScenDefaults(s);
    s.mode = scenario::kModeQuilmard;
    s.title = "Detailed reports";
    s.area_method = scenario::kAreaMethodOneCounty;
    s.area_type = scenario::kAreaTypeCounty;
    s.area_number = 38;
    s.hc_mode = 8;
    s.bag_option = 6;
    s.correction_option = 2;
    s.quilmard_rpt.fill(false);
    // All options were cleared above, so an option belonging to some other file stays off.
    for (const auto& o : scenario::kQuilmardReports)
        if (o.file == scenario::report_file::kOut || o.file == scenario::report_file::kCyw) s.quilmard_rpt(o.option) = true;
    return s;
}

// Needs the run arrays allocated, as it writes straight into them. The values follow simple
// formulas of the indices, so every benchmark prints the same figures.
void fill_results() {
    engine::RunArrays& r = engine::RUN_ARRAYS();
    // All 76 model-year indices are filled. Counted from 1964, index 76 is 2040, and the 45 model
    // years up to it are indices 32 to 76.
    for (int i = 1; i <= 76; ++i)
        for (int a = 1; a <= 45; ++a)
            for (int p = 1; p <= 11; ++p)
                for (int m = 1; m <= 10; ++m) {
                    // The index of the model year adds a small step of 0.001, so neighbouring
                    // years differ: with p, m and a all 1, index 1 gives 0.031 and index 2 gives
                    // 0.032.
                    const float v = 0.01f * static_cast<float>(p + m + a) + 0.001f * static_cast<float>(i);
                    // Only hour index 25 is written; this fill leaves the other hours alone.
                    r.MYR_RATE_NOIM(Hour{25}, BasicMode{m}, Pollutant{p}, Age{a}, ModelYearIdx{i}) = v;
                    // The rate with I/M is 80 % of the one without, so the two differ in every
                    // cell.
                    r.MYR_RATE_IM(Hour{25}, BasicMode{m}, Pollutant{p}, Age{a}, ModelYearIdx{i}) = 0.8f * v;
                }
    for (int i = 1; i <= 76; ++i) {
        for (int p = 1; p <= 11; ++p) {
            for (int m = 1; m <= 10; ++m) {
                const Pollutant pol{p};
                const BasicMode mode{m};
                // The chained assignment gives both arrays the same value. Between the cases
                // without and with I/M, only the model-year rates above differ.
                r.BEF_ZML_NOIM(ModelYearIdx{i}, pol, mode) = r.BEF_ZML_IM(ModelYearIdx{i}, pol, mode) = 0.1f * static_cast<float>(p);
                r.BEF_DET1_NOIM(ModelYearIdx{i}, pol, mode) = r.BEF_DET1_IM(ModelYearIdx{i}, pol, mode) = 0.01f * static_cast<float>(m);
                r.BEF_DET2_NOIM(ModelYearIdx{i}, pol, mode) = r.BEF_DET2_IM(ModelYearIdx{i}, pol, mode) = 0.02f * static_cast<float>(m);
                for (int j = 1; j <= 10; ++j) {
                    r.TG_BEF_ZML(TgSlot{j}, pol, mode, ModelYearIdx{i}) = 0.1f * static_cast<float>(j);
                    r.TG_BEF_DET1(TgSlot{j}, pol, mode, ModelYearIdx{i}) = 0.01f;
                    r.TG_BEF_DET2(TgSlot{j}, pol, mode, ModelYearIdx{i}) = 0.02f;
                }
            }
            // Both values of the first index get the same age of 20, for every model year and
            // pollutant.
            engine::NEGNORM_AGE_MY()(1, i, index_from<Pollutant>(p)) = 20;
            engine::NEGNORM_AGE_MY()(2, i, index_from<Pollutant>(p)) = 20;
        }
        for (int j = 1; j <= 10; ++j) {
            // The slots get the numbers 101 to 110, stored as floats like the rest of the array.
            r.TG_ID_MY(TgSlot{j}, ModelYearIdx{i}) = static_cast<float>(100 + j);
            // Odd slots get 2 and even slots get 1, so the slots alternate between two fuel
            // numbers.
            r.TG_FUEL_MY(TgSlot{j}, ModelYearIdx{i}) = static_cast<float>(1 + j % 2);
            // The flex age of THC only: the other pollutants' stay 0.
            r.TG_FLEX_AGE_MY(TgSlot{j}, ModelYearIdx{i}, Pollutant::THC) = 20.0f;
        }
    }
    for (int a = 1; a <= 45; ++a) {
        // The three kinds of age share are each 1/45, so each kind adds up to 1 over the ages.
        engine::Area1().vkt_agefrac(Age{a}, VehClass::PC, Fuel::All) = 1.0f / 45.0f;
        engine::Area1().starts_agefrac(Age{a}, VehClass::PC, Fuel::All) = 1.0f / 45.0f;
        engine::Area1().pop_agefrac(Age{a}, VehClass::PC, Fuel::All) = 1.0f / 45.0f;
        engine::Area1().odo_avg(Age{a}, VehClass::PC) = 1.1f * static_cast<float>(a);
        // The odometer by fuel rises by 1.2 per age step against 1.1 for the average above: 12 and
        // 11 at age 10.
        for (Fuel f : {Fuel::Petrol, Fuel::Diesel, Fuel::LPG}) engine::Area1().odo(Age{a}, f, VehClass::PC) = 1.2f * static_cast<float>(a);
    }
}

// Each unit is closed before it is opened, since from the second iteration on it is still open
// from the pass before.
void open_files() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    for (int u : kUnits) {
        channels().close(u);
        channels().open(u, (dir / ("zanto_quilmard_bench." + std::to_string(u))).string(), OpenMode::Write);
    }
}

// The names must be built just as in open_files, or the files stay behind. Closing comes first
// because some platforms refuse to remove an open file.
void close_files() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    for (int u : kUnits) {
        channels().close(u);
        std::filesystem::remove(dir / ("zanto_quilmard_bench." + std::to_string(u)));
    }
}

// Which of the two writers a run times.
enum class Writers { Both, CywOnly, OutOnly };

// Shared body of the three benchmarks. Arrays, results and position are set up once, and each pass
// only opens the files and calls the chosen writers.
void run(benchmark::State& state, Writers writers) {
    message_switches().console_on = false;
    message_switches().boxes_on = false;
    scenario::ScenRec scen = every_option_scen();
    // Without the arrays there is nothing to fill, so the function leaves before any file is
    // opened.
    if (!engine::AllocRunArrays(scen)) {
        state.SkipWithError("run arrays");
        return;
    }
    fill_results();
    // The defaults are set before the programs are counted, and the resulting table goes to both
    // writers.
    scenario::IMSetDefaults();
    scenario::IMProgramTable programs;
    scenario::IMCountPrograms(programs);
    RunPosition pos;
    pos.cal_year = 2040;
    pos.season = 15;
    pos.area_method = scen.area_method;
    pos.area_type = 4;
    pos.area_number = 38;
    pos.area_index = 1;
    pos.sub_area = 43;
    pos.veh_class = index_from<VehClass>(1);
    // A fixed stamp keeps the date and time in the position the same from run to run.
    pos.set_stamp("2020/01/01 00:00:00");
    for (auto _ : state) {
        state.PauseTiming();
        open_files();
        state.ResumeTiming();
        // Each test leaves a writer out only when the other one is asked for alone, so Both passes
        // the two tests and runs Print_Cyw first.
        if (writers != Writers::OutOnly) reports::Print_Cyw(scen, pos, programs);
        if (writers != Writers::CywOnly) reports::Print_Out(scen, pos, programs);
        // The flush is inside the timing, so output still held in buffers is counted too.
        for (int u : kUnits) channels().flush(u);
    }
    close_files();
    engine::DeallocRunArrays();
}

void BM_QuilmardReportsOneClassStep2040(benchmark::State& state) { run(state, Writers::Both); }
void BM_PrintCyw2040(benchmark::State& state) { run(state, Writers::CywOnly); }
void BM_PrintOut2040(benchmark::State& state) { run(state, Writers::OutOnly); }

BENCHMARK(BM_QuilmardReportsOneClassStep2040)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintCyw2040)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintOut2040)->Unit(benchmark::kMillisecond);

}  // namespace
