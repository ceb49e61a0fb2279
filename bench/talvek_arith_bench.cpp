// Timings of the inventory arithmetic of one technology group: Talvek_Calc
// (activity, age pass with the hourly arithmetic over the twelve months of
// the annual season, derived fuel, sulfur dioxide and lead, area
// accumulators) of one exhaust group and of one evaporative group of class
// PC, on the built-in program data with constant rates and factors.
#include "data/reset.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/activity/population_steps.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/inventory/inv_results.hpp"
#include "engine/inventory/talvek_calc.hpp"
#include "engine/work/inv_acc.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/areas.hpp"
#include "scenario/scen_rec.hpp"

#include "bench_quiet.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace zanto;

constexpr int kModelYear = 2015;
// Ages count from 1 here: model year 2015 in calendar year 2020 is 2020 - 2015 + 1 = 6. The
// activity is filled for this age only, so a change of either year has to change it too.
constexpr int kAge = 6;

// Returns the lowest group number with fuel 'G' whose category starts with neither NONE nor SCR,
// from the evaporative or the exhaust tables. If no group fits, the result is 1.
int first_group(bool evap) {
    for (int g = 1; g <= 330; ++g) {
        const char f = evap ? engine::EVAP_TG_FUEL(g) : engine::EXH_TG_FUEL(g);
        const std::string_view c = evap ? engine::EVAP_TG_CAT(g) : engine::EXH_TG_CAT(g);
        if (f == 'G' && c.substr(0, 4) != "NONE" && c.substr(0, 3) != "SCR") return g;
    }
    return 1;
}

// arg: 0 exhaust group, 1 evaporative group.
void BM_TalvekCalcGroup(benchmark::State& state) {
    // Both kinds of group share this set-up; the argument only decides which slot list and fuel
    // fraction are filled and how the position is marked.
    bench::quiet();
    const bool evap = state.range(0) != 0;
    data::Reset_All_ProgData();
    scenario::ScenRec scen;
    scenario::InitScenRec(scen);
    scen.mode = scenario::kModeTalvek;
    scen.area_method = scenario::kAreaMethodAverage;
    scen.talvek_speed_bin = 5;
    scen.pm_mode = 2;
    if (!engine::AllocRunArrays(scen)) {
        state.SkipWithError("no run arrays");
        return;
    }
    engine::AreaAverages& area = engine::Area1();
    for (int h = 1; h <= 24; ++h) {
        // The distance takes the hour as its first index, while starts and idle take the age
        // first.
        area.vkt(Hour{h}, Age{kAge}, VehClass::PC, Fuel::Petrol) = 1000.0f;
        area.starts(Age{kAge}, Hour{h}, VehClass::PC, Fuel::Petrol) = 50.0f;
        area.idle(Age{kAge}, Hour{h}, VehClass::PC, Fuel::Petrol) = 3.0f;
    }
    area.pop(Age{kAge}, VehClass::PC, Fuel::Petrol) = 100.0f;
    engine::RunArrays& ra = engine::RUN_ARRAYS();
    // These arrays are filled whole with 0.5, those for exhaust and evaporative groups alike, so
    // the same fill serves both arguments.
    for (engine::RunArray* a : std::initializer_list<engine::RunArray*>{&ra.TG_BER_NO_IM, &ra.TG_BER_PRE_IM, &ra.TG_BER_POST_IM, &ra.ALLCF, &ra.EVAP_CF,
                                &ra.EV_HTSK, &ra.EV_RUNLS, &ra.EV_REST, &ra.EV_DIUR}) {
        float* d = a->data();
        for (std::size_t i = 0; i < a->size(); ++i) d[i] = 0.5f;
    }
    // Both lists are emptied, so the slot filled below is the only one in use.
    engine::TG_SLOTS().exh = {};
    engine::TG_SLOTS().evap = {};
    const int group = first_group(evap);
    engine::TgSlotList& list = evap ? engine::TG_SLOTS().evap : engine::TG_SLOTS().exh;
    list.id(1) = group;
    list.frac(1) = 50.0f;
    (evap ? engine::TG_FUEL_FRAC_EVAP() : engine::TG_FUEL_FRAC_EXH())(Fuel::Petrol, kModelYear, VehClass::PC) = 1.0f;
    RunPosition pos;
    pos.cal_year = 2020;
    pos.season = 15;
    pos.veh_class = index_from<VehClass>(1);
    pos.model_year = kModelYear;
    // Counted from 1964, so 2015 has index 51.
    pos.model_year_index = kModelYear - 1964;
    // Slot and group must agree with the list filled above, where slot 1 holds this group.
    pos.tg_slot = 1;
    pos.tg = group;
    pos.evap_tg = evap;
    pos.fuel = index_from<Fuel>(1);
    // Cleared once before the loop; the results of the technology-group level are cleared in every
    // pass.
    engine::ZeroAreaStage();
    for (auto _ : state) {
        // Clearing before each call keeps one pass from adding to the results of the last. Its
        // cost is part of the measured time.
        engine::ZeroAreaResults(engine::kLevelTechGroup);
        engine::Talvek_Calc(scen, pos);
        // Passing out the address of the emissions makes the compiler treat the results as used.
        benchmark::DoNotOptimize(engine::InvAcc().emissions.raw().data());
    }
    engine::DeallocRunArrays();
}
BENCHMARK(BM_TalvekCalcGroup)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
