// Timings of the fleet-rate routine Zanto_Calc with its rate entry step: one
// model year of PC (model year 2015, calendar year
// 2025) with the lists of examples/territory-rates.inp (4 speeds, 3
// temperatures, 2 humidities) and with 24 speeds x 24 temperatures x 24
// humidities, and a whole calendar year (every class and model year) with the
// example's lists. The slots come from the built-in fraction tables. The
// counter "entry" is the time per rate entry (every pollutant's entries of
// the model year counted once before timing). A whole model year of PC on
// 24 x 24 x 24 lists: its clearing, the exhaust correction factors of its
// groups (the combined factors formed) and the rate entries.
#include "core/messages.hpp"
#include "core/run_position.hpp"
#include "data/reset.hpp"
#include "engine/factors/exh_cf.hpp"
#include "engine/factors/start_soak.hpp"
#include "engine/factors/tg_slots.hpp"
#include "run/step_zeroing.hpp"
#include "engine/rates/zanto_calc.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/scen_rec.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace zanto;
using namespace zanto::engine;
using namespace zanto::run;

constexpr int kCalYear = 2025;

scenario::ScenRec ScenOf(int speeds, int temps, int rhs) {
    message_switches().console_on = false;
    message_switches().boxes_on = false;
    data::Reset_All_ProgData();
    scenario::ScenRec s;
    scenario::InitScenRec(s);
    s.mode = scenario::kModeZanto;
    s.zanto_rpt.fill(false);
    s.speed_count = speeds;
    s.temp_count = temps;
    s.rh_count = rhs;
    s.pm_mode = 2;
    AllocRunArrays(s);
    return s;
}

void ModelYear(scenario::ScenRec& scen, int veh_class, int model_year) {
    RunPosition pos;
    pos.cal_year = kCalYear;
    pos.veh_class = index_from<VehClass>(veh_class);
    pos.model_year = model_year;
    pos.model_year_index = model_year - 1964;
    pos.age = kCalYear - model_year + 1;
    int count = 0;
    Ex_TG_Init(pos, count);
    Ev_TG_Init(pos, count);
    Zanto_Calc(scen, pos);
}

long g_entries = 0;
void CountEntry(const ZantoStep&) { ++g_entries; }

// The rate entries of one model year.
long EntriesOf(scenario::ScenRec& scen, int veh_class, int model_year) {
    g_entries = 0;
    SetZantoEntryObserver(CountEntry);
    ModelYear(scen, veh_class, model_year);
    SetZantoEntryObserver(nullptr);
    return g_entries;
}

void PerEntry(benchmark::State& state, long entries) {
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["entry"] = benchmark::Counter(static_cast<double>(entries) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ZantoCalc_PC_ExampleLists(benchmark::State& state) {
    scenario::ScenRec scen = ScenOf(4, 3, 2);
    const long entries = EntriesOf(scen, 1, 2015);
    for (auto _ : state) ModelYear(scen, 1, 2015);
    PerEntry(state, entries);
    DeallocRunArrays();
}
BENCHMARK(BM_ZantoCalc_PC_ExampleLists)->Unit(benchmark::kMicrosecond);

void BM_ZantoCalc_PC_24x24x24(benchmark::State& state) {
    scenario::ScenRec scen = ScenOf(24, 24, 24);
    const long entries = EntriesOf(scen, 1, 2015);
    for (auto _ : state) ModelYear(scen, 1, 2015);
    PerEntry(state, entries);
    DeallocRunArrays();
}
BENCHMARK(BM_ZantoCalc_PC_24x24x24)->Unit(benchmark::kMicrosecond);

void BM_ZantoCalc_CalendarYear_ExampleLists(benchmark::State& state) {
    scenario::ScenRec scen = ScenOf(4, 3, 2);
    for (auto _ : state)
        for (int c = 1; c <= 21; ++c)
            for (int my = kCalYear - 44; my <= kCalYear; ++my) ModelYear(scen, c, my);
    DeallocRunArrays();
}
BENCHMARK(BM_ZantoCalc_CalendarYear_ExampleLists)->Unit(benchmark::kMillisecond);

// The 24-entry lists of the largest rate scenario, in internal units.
scenario::ScenRec LargestLists() {
    scenario::ScenRec s = ScenOf(24, 24, 24);
    for (int i = 1; i <= 24; ++i) {
        s.speeds(i) = 5.0f * static_cast<float>(i) / 1.609344f;
        s.temps(i) = (-12.0f + 2.0f * static_cast<float>(i)) * 1.8f + 32.0f;
        s.rhs(i) = 1.0f + 4.0f * static_cast<float>(i);
    }
    return s;
}

void WholeModelYear(scenario::ScenRec& scen, int model_year) {
    RunPosition pos;
    pos.cal_year = kCalYear;
    pos.season = 15;
    pos.veh_class = index_from<VehClass>(1);
    pos.model_year = model_year;
    pos.model_year_index = model_year - 1964;
    pos.age = kCalYear - model_year + 1;
    ZeroMYWork(scen);
    int count = 0;
    Ex_TG_Init(VehClass::PC, pos.model_year_index, count);
    Ev_TG_Init(VehClass::PC, pos.model_year_index, count);
    AgeRange().first = 1;
    AgeRange().last = std::min(pos.age + 1, kAgeCount);
    StartSoakCF(scen, VehClass::PC);
    for (int slot = 1; slot <= kRunTgSlots && TG_SLOTS().exh.id(slot) > 0; ++slot) {
        pos.tg_slot = slot;
        pos.tg = TG_SLOTS().exh.id(slot);
        pos.evap_tg = false;
        pos.fuel = Get_TG_Fuel(pos.tg, false);
        ExhCF(scen, pos);
    }
    Zanto_Calc(scen, pos);
}

void BM_ZantoModelYear_PC_24x24x24(benchmark::State& state) {
    scenario::ScenRec scen = LargestLists();
    AllocRunArrays(scen);
    const long entries = EntriesOf(scen, 1, 2015);
    ForgetExhCFFactors();
    for (auto _ : state) WholeModelYear(scen, 2015);
    PerEntry(state, entries);
    DeallocRunArrays();
}
BENCHMARK(BM_ZantoModelYear_PC_24x24x24)->Unit(benchmark::kMillisecond);

}  // namespace
