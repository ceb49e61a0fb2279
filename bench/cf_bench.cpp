// Timings of the correction-factor steps. The exhaust basic rates
// (Calc_TG_BER): the exhaust slots of one model year of PC, and a whole
// calendar year (every class 1..16 and model year of calendar year 2020), each
// with the age range of a TALVEK step (the step's age) and of a ZANTO step
// (ages 1 to age + 1). Odometers grow by 1.2 (10,000 miles) per year of age.
#include "core/messages.hpp"
#include "core/run_position.hpp"
#include "data/reset.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/factors/basic_rates.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/rates/check_tech_fracs.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/scen_rec.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace zanto;
using namespace zanto::engine;

constexpr int kCalYear = 2020;

void Setup() {
    message_switches().console_on = false;
    message_switches().boxes_on = false;
    data::Reset_All_ProgData();
    for (int a = 1; a <= 45; ++a)
        for (int f = 1; f <= 3; ++f)
            for (int c = 1; c <= 21; ++c)
                AREA1_ODO()(Age{a}, index_from<Fuel>(f), index_from<VehClass>(c)) = 1.2f * static_cast<float>(a);
    if (!RUN_ARRAYS().TG_BER_NO_IM.allocated())
        RUN_ARRAYS().TG_BER_NO_IM.allocate({{1, 45}, {1, 11}, {1, 10}, {1, 10}, {0, 4}});
}

// The exhaust slots of one class and model year; returns the slots run.
int RunModelYear(scenario::ScenRec& scen, int veh_class, int model_year, bool zanto_range) {
    RunPosition pos;
    pos.cal_year = kCalYear;
    pos.veh_class = index_from<VehClass>(veh_class);
    pos.model_year = model_year;
    pos.model_year_index = model_year - 1964;
    pos.age = kCalYear - model_year + 1;
    AgeRange() = zanto_range ? AgeRangeRec{1, std::min(pos.age + 1, 45)} : AgeRangeRec{pos.age, pos.age};
    int count = 0;
    Ex_TG_Init(pos, count);
    const TgSlots& slots = TG_SLOTS();
    int run = 0;
    for (int slot = 1; slot <= 10 && slots.exh.id(slot) > 0; ++slot) {
        pos.tg_slot = slot;
        pos.tg = slots.exh.id(slot);
        pos.fuel = Get_TG_Fuel(pos.tg, false);
        Calc_TG_BER(scen, pos);
        ++run;
    }
    return run;
}

void BM_CalcTgBerOneModelYearPC(benchmark::State& state) {
    Setup();
    scenario::ScenRec scen;
    const bool zanto_range = state.range(0) != 0;
    int slots = 0;
    for (auto _ : state) {
        slots = RunModelYear(scen, 1, 2015, zanto_range);
        benchmark::ClobberMemory();
    }
    state.counters["slots"] = slots;
    state.SetLabel(zanto_range ? "ZANTO ages" : "TALVEK ages");
}
BENCHMARK(BM_CalcTgBerOneModelYearPC)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CalcTgBerCalendarYear(benchmark::State& state) {
    Setup();
    scenario::ScenRec scen;
    const bool zanto_range = state.range(0) != 0;
    int slots = 0;
    for (auto _ : state) {
        slots = 0;
        for (int c = 1; c <= 16; ++c)
            for (int my = kCalYear - 44; my <= kCalYear; ++my) slots += RunModelYear(scen, c, my, zanto_range);
        benchmark::ClobberMemory();
    }
    state.counters["slots"] = slots;
    state.SetLabel(zanto_range ? "ZANTO ages" : "TALVEK ages");
}
BENCHMARK(BM_CalcTgBerCalendarYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
