// The fixed cost of a scenario: its run work arrays and inventory
// accumulators got, first cleared (start of the calendar year, of the area and
// of a model year) and given back, with no engine step run. An input file of
// 100 scenarios of one type; the time is per scenario. The work arrays held
// by a scenario are reported as a counter; items_per_second counts scenarios.
#include "core/messages.hpp"
#include "engine/work/inv_acc.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/scen_rec.hpp"
#include "run/step_zeroing.hpp"

#include <benchmark/benchmark.h>

namespace {

constexpr int kScenariosPerFile = 100;

zanto::scenario::ScenRec scenario_of(int mode) {
    zanto::scenario::ScenRec s;
    zanto::scenario::InitScenRec(s);
    s.mode = mode;
    if (mode == zanto::scenario::kModeZanto) {
        s.speed_count = 2;
        s.temp_count = 1;
        s.rh_count = 1;
    }
    return s;
}

void BM_ScenarioFixedCost(benchmark::State& state) {
    zanto::message_switches().console_on = false;
    zanto::message_switches().boxes_on = false;
    const zanto::scenario::ScenRec scen = scenario_of(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < kScenariosPerFile; ++i) {
            if (!zanto::engine::AllocRunArrays(scen)) state.SkipWithError("allocation failed");
            zanto::run::ZeroRunArrays(scen);
            zanto::run::ZeroAreaAccum(scen);
            zanto::run::ZeroMYWork(scen);
            bytes = zanto::engine::RunArraysBytes();
        }
        zanto::engine::DeallocRunArrays();  // the end of the input file
    }
    state.SetItemsProcessed(state.iterations() * kScenariosPerFile);
    state.counters["work_array_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ScenarioFixedCost)
    ->ArgName("mode")
    ->Arg(zanto::scenario::kModeTalvek)
    ->Arg(zanto::scenario::kModeZanto)
    ->Arg(zanto::scenario::kModeQuilmard)
    ->Unit(benchmark::kMillisecond);

}  // namespace
