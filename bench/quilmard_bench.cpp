// Timings of the per-model-year calculation Quilmard_Calc: one model year of
// 45 ages with ten exhaust and ten evaporative groups on filled inputs
// (corrected rates, TOG), and a one-calendar-year QUILMARD run of the
// territory (examples/territory-detail.inp, 16 classes) through the run
// driver, with the time spent inside Quilmard_Calc as a counter.
#include "core/messages.hpp"
#include "core/run_position.hpp"
#include "data/reset.hpp"
#include "data/step_trace.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/detail/quilmard_calc.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/rates/check_tech_fracs.hpp"
#include "run/run_driver.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/scen_rec.hpp"

#include "bench_quiet.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

using namespace zanto;
using namespace zanto::engine;
using namespace zanto::run;

// The scenario record is completed first because AllocRunArrays takes it as its argument, and the
// loops below can write to the run arrays only once they are allocated. The caller gives the
// arrays back with DeallocRunArrays.
void FillModelYear(scenario::ScenRec& scen) {
    scenario::InitScenRec(scen);
    scen.mode = scenario::kModeQuilmard;
    scen.quilmard_rpt.fill(false);
    scen.hc_mode = 8;
    scen.pm_mode = 2;
    scen.bag_option = 2;
    scen.correction_option = 2;
    scen.area_method = 3;
    AllocRunArrays(scen);
    TgSlots& slots = TG_SLOTS();
    // A fresh value empties both lists, so no group stays behind from earlier use and the slots
    // filled below are the only ones set.
    slots = TgSlots{};
    int n = 0, e = 0;
    // One scan over the group numbers feeds both lists. A group without a fuel ('\0') is passed
    // over, and the scan goes on until both lists hold ten or group 330 is reached. If the exhaust
    // list is full first, its n < 10 test keeps it at ten while the evaporative one catches up.
    for (int g = 1; g <= 330 && (n < 10 || e < 10); ++g) {
        if (n < 10 && EXH_TG_FUEL(g) != '\0') {
            // The counter is raised before use, so the slots start at 1, and the next line writes
            // the share to the same slot.
            slots.exh.id(++n) = g;
            // Ten slots at 10.0 add up to 100.
            slots.exh.frac(n) = 10.0f;
        }
        if (e < 10 && EVAP_TG_FUEL(g) != '\0') {
            slots.evap.id(++e) = g;
            slots.evap.frac(e) = 10.0f;
        }
    }
    RunArrays& ra = RUN_ARRAYS();
    for (int a = 1; a <= 45; ++a)
        for (int p = 1; p <= 11; ++p)
            for (int m = 1; m <= 10; ++m)
                for (int j = 1; j <= 10; ++j) {
                    // The rate differs by age, pollutant, mode and slot: 0.04 where all four are
                    // 1, and 0.76 at age 45, pollutant 11, mode 10, slot 10 (0.01 * 76).
                    const float b = 0.01f * static_cast<float>(a + p + m + j);
                    ra.TG_BER_NO_IM(Age{a}, Pollutant{p}, BasicMode{m}, TgSlot{j}, RegimeSet::ALL) = b;
                    // The factors 0.9 and 0.8 keep the three rate sets apart: a rate of 0.50
                    // becomes 0.45 here and 0.40 in the next array.
                    ra.TG_BER_PRE_IM(Age{a}, Pollutant{p}, BasicMode{m}, TgSlot{j}, RegimeSet::ALL) = 0.9f * b;
                    ra.TG_BER_POST_IM(Age{a}, Pollutant{p}, BasicMode{m}, TgSlot{j}, RegimeSet::ALL) = 0.8f * b;
                    for (int h = 1; h <= 24; ++h) ra.ALLCF(Age{a}, Pollutant{p}, BasicMode{m}, TgSlot{j}, Hour{h}, RegimeSet::ALL) = 1.1f;
                }
    for (int a = 1; a <= 45; ++a)
        for (int r = 1; r <= 5; ++r)
            for (int j = 1; j <= 10; ++j) {
                ra.EV_HTSK(Age{a}, Regime{r}, TgSlot{j}) = 0.1f;
                ra.EV_RUNLS(Age{a}, Regime{r}, TgSlot{j}) = 0.01f;
                for (int m = 1; m <= 10; ++m) {
                    for (int h = 1; h <= 24; ++h) ra.EVAP_CF(a, Regime{r}, BasicMode{m}, TgSlot{j}, h) = 1.05f;
                    // Each of the five regimes gets 0.2, so the fractions of one age, mode and
                    // slot add up to 1.
                    EV_REGFRAC()(index_from<Regime>(r), index_from<Age>(a), index_from<BasicMode>(m),
                                 index_from<TgSlot>(j)) = 0.2f;
                }
            }
    for (int a = 1; a <= 45; ++a) {
        AREA1_POP()(Age{a}, VehClass::PC, Fuel::All) = 100.0f;
        AREA1_ODO_AVG()(Age{a}, VehClass::PC) = 1.2f * static_cast<float>(a);
        // The odometer of each of the three fuels equals the average set above, 1.2 per age step:
        // 1.2 at age 1 and 54 at age 45.
        for (int f = 1; f <= 3; ++f) AREA1_ODO()(Age{a}, index_from<Fuel>(f), VehClass::PC) = 1.2f * static_cast<float>(a);
        // The 45 equal age shares add up to 1.
        Area1().vkt_agefrac(Age{a}, VehClass::PC, Fuel::All) = 1.0f / 45.0f;
        for (int h = 1; h <= 24; ++h) {
            // The hour is the first index here but the second one in the starts array below.
            AREA1_VKT()(Hour{h}, Age{a}, VehClass::PC, Fuel::All) = 1.0f;
            AREA1_STARTS()(Age{a}, Hour{h}, VehClass::PC, Fuel::All) = 1.0f;
        }
    }
}

void BM_QuilmardCalc_ModelYear45Ages(benchmark::State& state) {
    bench::quiet();
    // The reset comes before the fill, so the values of FillModelYear are the last ones written.
    data::Reset_All_ProgData();
    scenario::ScenRec scen;
    FillModelYear(scen);
    RunPosition pos;
    pos.cal_year = 2020;
    pos.season = 15;
    pos.veh_class = index_from<VehClass>(1);
    pos.model_year = 1976;
    // The index counts model years from 1964, so 1976 has index 12. The age of 44 below is 2020 -
    // 1976.
    pos.model_year_index = 1976 - 1964;
    pos.age = 44;
    AgeRange() = {1, 45};
    NEGNORM_AGE_SLOT().fill(45);
    for (auto _ : state) {
        // Set again ahead of each call, so every pass starts from 30 whatever the call leaves
        // there. These eleven stores are part of the measured time.
        for (int p = 1; p <= 11; ++p) NEGNORM_AGE_MY()(1, pos.model_year_index, index_from<Pollutant>(p)) = 30;
        Quilmard_Calc(scen, pos);
    }
    DeallocRunArrays();
}
BENCHMARK(BM_QuilmardCalc_ModelYear45Ages)->Unit(benchmark::kMillisecond);

// The run works on a copy of the example in a temporary folder of its own, which is removed whole
// at the end. Two callbacks measure the share of Quilmard_Calc while the benchmark loop times the
// complete run.
void BM_QuilmardRun_TerritoryCalendarYear(benchmark::State& state) {
    bench::quiet();
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "zanto_quilmard_bench";
    // A folder left by an earlier run is no error here, and overwrite_existing below replaces an
    // input file left in it.
    fs::create_directories(dir);
    const fs::path file = dir / "territory-detail.inp";
    fs::copy_file(fs::path(ZANTO_BENCH_EXAMPLES) / "territory-detail.inp", file, fs::copy_options::overwrite_existing);
    data::Reset_All_ProgData();
    using Clock = std::chrono::steady_clock;
    // Shared by the two callbacks: the trace hook sets it and the observer reads it.
    Clock::time_point started;
    double inside = 0.0;
    data::SetStepTraceHook([&](std::string_view routine, int) {
        // Other routine names leave the start time alone, so the observer measures from the latest
        // trace of Quilmard_Calc.
        if (routine == "Quilmard_Calc") started = Clock::now();
    });
    SetQuilmardObserver([&](const scenario::ScenRec&, const RunPosition&) {
        // The time of each observer call is added up over all runs. Two calls of 0.2 s and 0.3 s
        // leave 0.5 in the sum.
        inside += std::chrono::duration<double>(Clock::now() - started).count();
    });
    int runs = 0;
    for (auto _ : state) {
        if (!RunCalcThreadBody([&] { RunInputFile(file.string()); })) state.SkipWithError("run failed");
        ++runs;
    }
    // Both callbacks hold references to locals of this function, so they are taken out before it
    // returns.
    SetQuilmardObserver(nullptr);
    data::SetStepTraceHook({});
    // The sum is divided by the number of runs to give seconds per run: 6 s over two runs is shown
    // as 3. The test avoids a division by zero.
    state.counters["Quilmard_Calc_s"] = runs > 0 ? inside / runs : 0.0;
    fs::remove_all(dir);
}
// The fixed count of two replaces the library's own choice of iterations.
BENCHMARK(BM_QuilmardRun_TerritoryCalendarYear)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
