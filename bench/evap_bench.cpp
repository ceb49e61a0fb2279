// Timings of the evaporative basic rates (Calc_Evap_TG_BER) and correction
// factors (EvapTempRVPCF): the evaporative groups of one model year of PC in
// each scenario type, and the whole calendar year of the example scenarios,
// timed inside the run from the step trace (the processor time of the
// calculation thread from the start of each routine to the next step of the
// loop; the counters give the seconds of each routine per calendar year).
#include "core/messages.hpp"
#include "data/reset.hpp"
#include "data/step_trace.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/factors/evap_cf.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/rates/check_tech_fracs.hpp"
#include "run/run_driver.hpp"
#include "run/run_status.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/scen_rec.hpp"

#include "bench_quiet.hpp"

#include <benchmark/benchmark.h>

#include <ctime>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using zanto::RunPosition;

using zanto::bench::quiet;

// ---- one model year of PC, hand-set area ----

void set_area() {
    // The sine peaks at hour 15 and the cosine is lowest in month 6, so the values run from about
    // 52 (hour 3, month 12) to about 92 (hour 15, month 6).
    for (int m = 1; m <= 12; ++m)
        for (int h = 1; h <= 24; ++h)
            zanto::engine::AREA1_TEMP()(zanto::Hour{h}, static_cast<zanto::Season>(m)) =
                72.0f + 12.0f * std::sin(static_cast<float>(h - 9) * 0.2618f) - 8.0f * std::cos(static_cast<float>(m) * 0.5236f);
    zanto::engine::AREA1_RVP().fill(7.94f);
    // Every class and fuel gets the same odometer, 1.2 per year of age: 13.2 at age 11, the age
    // timed below, and 54 at age 45.
    for (int a = 1; a <= 45; ++a)
        for (zanto::Fuel f : {zanto::Fuel::Petrol, zanto::Fuel::Diesel, zanto::Fuel::LPG})
            for (int c = 1; c <= 21; ++c)
                zanto::engine::AREA1_ODO()(zanto::Age{a}, f, static_cast<zanto::VehClass>(c)) = 1.2f * static_cast<float>(a);
}

// Slots, age range and position are set once before the timed loop, so the timing holds only the
// two routines over the groups of one class and model year.
void BM_EvapOneModelYearPC(benchmark::State& state) {
    quiet();
    zanto::data::Reset_All_ProgData();
    const int mode = static_cast<int>(state.range(0));
    zanto::scenario::ScenRec scen;
    zanto::scenario::InitScenRec(scen);
    scen.mode = mode;
    scen.zanto_rpt.fill(false);
    // Only this mode is given a temperature list; the other modes leave the scenario's
    // temperatures as InitScenRec set them.
    if (mode == zanto::scenario::kModeZanto) {
        scen.temp_count = 3;
        scen.temps(1) = 50.0f;
        scen.temps(2) = 68.0f;
        scen.temps(3) = 86.0f;
    }
    // SkipWithError does not leave the function, so the return is needed to keep the code below
    // from running without its arrays.
    if (!zanto::engine::AllocRunArrays(scen)) {
        state.SkipWithError("allocation failed");
        return;
    }
    set_area();
    RunPosition pos;
    pos.cal_year = 2020;
    pos.season = 15;
    pos.veh_class = zanto::index_from<zanto::VehClass>(1);
    pos.model_year = 2010;
    pos.model_year_index = 2010 - 1964;
    // Age counts the model year itself as 1: 2020 - 2010 + 1 = 11.
    pos.age = 11;
    pos.evap_tg = true;
    int count = 0;
    zanto::engine::Ev_TG_Init(zanto::VehClass::PC, pos.model_year_index, count);
    // One age in Talvek mode; in both other modes ages 1 to 12, that is up to age + 1.
    zanto::engine::AgeRange() =
        mode == zanto::scenario::kModeTalvek ? zanto::engine::AgeRangeRec{11, 11} : zanto::engine::AgeRangeRec{1, 12};
    const zanto::engine::TgSlots& slots = zanto::engine::TG_SLOTS();
    for (auto _ : state) {
        // The groups fill the slots from 1 without gaps: the first id that is not positive ends
        // the walk, and the bound is tested first so that slot 11 is never read.
        for (int s = 1; s <= 10 && slots.evap.id(s) > 0; ++s) {
            pos.tg_slot = s;
            pos.tg = slots.evap.id(s);
            pos.fuel = zanto::engine::Get_TG_Fuel(pos.tg, true);
            zanto::engine::Calc_Evap_TG_BER(scen, pos);
            zanto::engine::EvapTempRVPCF(scen, pos);
        }
        // The results stay in global arrays that nothing here reads; this makes the compiler treat
        // them as used.
        benchmark::ClobberMemory();
    }
    state.counters["groups"] = count;
    zanto::engine::DeallocRunArrays();
}
BENCHMARK(BM_EvapOneModelYearPC)
    ->ArgName("mode")
    ->Arg(zanto::scenario::kModeTalvek)
    ->Arg(zanto::scenario::kModeZanto)
    ->Arg(zanto::scenario::kModeQuilmard)
    ->Unit(benchmark::kMicrosecond);

// ---- the whole calendar year of an example scenario ----

// The calculation thread's processor time (the machine may be shared).
double thread_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// Charges the time between two traced steps to the routine named by the first. With
// Calc_Evap_TG_BER traced at 2.0 s, EvapTempRVPCF at 2.3 s and another step at 2.4 s, seconds[1]
// gains 0.3 and seconds[2] gains 0.1.
struct EvapClock {
    int open = 0;  // 1 Calc_Evap_TG_BER, 2 EvapTempRVPCF
    double start = 0.0;
    double seconds[3] = {0.0, 0.0, 0.0};
    int calls = 0;

    void step(std::string_view routine) {
        const double now = thread_seconds();
        // With open at 0 the interval belongs to neither routine and is dropped, so seconds[0]
        // stays 0.
        if (open) seconds[open] += now - start;
        open = routine == "Calc_Evap_TG_BER" ? 1 : (routine == "EvapTempRVPCF" ? 2 : 0);
        // Adds one per group, at its basic rates only; the correction factors of the same group
        // are not counted again.
        calls += open == 1;
        // The clock is read again so that the bookkeeping above is not charged to the routine that
        // starts now.
        start = thread_seconds();
    }
};

void BM_EvapExampleCalendarYear(benchmark::State& state, const char* name) {
    quiet();
    const fs::path dir = fs::temp_directory_path() / "zanto_evap_bench";
    fs::create_directories(dir);
    const fs::path file = dir / name;
    // The run works on a copy, so files written beside the input go away with the folder at the
    // end; a copy left by an earlier run is overwritten.
    fs::copy_file(fs::path(ZANTO_BENCH_EXAMPLES) / name, file, fs::copy_options::overwrite_existing);
    zanto::data::Reset_All_ProgData();
    EvapClock clock;
    zanto::data::SetStepTraceHook([&](std::string_view routine, int) { clock.step(routine); });
    int runs = 0;
    for (auto _ : state) {
        // Forgets a routine still open when the previous run ended, so the gap between two runs is
        // not charged to it.
        clock.open = 0;
        // The clock's seconds add up over all runs, so the time of this one is the growth since
        // here.
        const double before = clock.seconds[1] + clock.seconds[2];
        if (!zanto::RunCalcThreadBody([&] { zanto::run::RunInputFile(file.string()); }))
            state.SkipWithError("run failed");
        state.SetIterationTime(clock.seconds[1] + clock.seconds[2] - before);
        ++runs;
    }
    // The hook holds a reference to the local clock and must be gone before this function returns.
    zanto::data::SetStepTraceHook({});
    state.counters["Calc_Evap_TG_BER_s"] = clock.seconds[1] / runs;
    state.counters["EvapTempRVPCF_s"] = clock.seconds[2] / runs;
    state.counters["groups"] = static_cast<double>(clock.calls) / runs;
    fs::remove_all(dir);
}
// Manual time makes the reported time the seconds of the two routines, not the whole run; the
// count is fixed at three because each iteration runs a complete scenario.
BENCHMARK_CAPTURE(BM_EvapExampleCalendarYear, talvek_annual, "territory-annual.inp")
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvapExampleCalendarYear, zanto_rates, "territory-rates.inp")
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvapExampleCalendarYear, quilmard_detail, "territory-detail.inp")
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
