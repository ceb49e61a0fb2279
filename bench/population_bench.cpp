// Timing of the population build, the daily and hourly activity and the
// area averages of the territory for one calendar year (the work of the
// start of a calendar year and of its one area step).
#include "data/reset.hpp"
#include "engine/activity/population_steps.hpp"
#include "scenario/areas.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_apply.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace zanto;

void run_year(benchmark::State& state, int cal_year) {
    data::Reset_All_ProgData();
    scenario::ScenRec scen;
    scenario::InitScenDefaults(scen);
    scen.scen_no = 1;
    scen.area_method = scenario::kAreaMethodOneCounty;
    scen.area_type = scenario::kAreaTypeCounty;
    scen.area_number = scenario::kTerritoryCounty;
    scenario::WIS_ApplyScenEdits(scen);
    RunPosition step;
    step.scenario = 1;
    step.cal_year = cal_year;
    step.season = 15;
    step.area_method = scen.area_method;
    step.area_type = scen.area_type;
    step.area_number = scen.area_number;
    scenario::IMAreaSched sched;
    for (auto _ : state) {
        engine::WIS_Read_Pop(scen, step);
        engine::Area_Activity(scen, step);
        engine::Area_Hourly_Activity(scen, step);
        engine::Area_Average(scen, step, sched);
    }
}

void BM_PopulationYear2010(benchmark::State& state) { run_year(state, 2010); }
void BM_PopulationYear2030(benchmark::State& state) { run_year(state, 2030); }
BENCHMARK(BM_PopulationYear2010)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopulationYear2030)->Unit(benchmark::kMillisecond);

}  // namespace
