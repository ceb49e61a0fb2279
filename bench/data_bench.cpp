// Timings of the program-data reset (before every input file) and of the
// program-constant loading (before every scenario).
#include "data/reset.hpp"

#include <benchmark/benchmark.h>

namespace {

void BM_Reset_All_ProgData(benchmark::State& state) {
    zanto::data::Reset_All_ProgData();  // first use allocates the tables
    for (auto _ : state) zanto::data::Reset_All_ProgData();
}
BENCHMARK(BM_Reset_All_ProgData)->Unit(benchmark::kMillisecond);

void BM_Load_ProgConst_Defaults(benchmark::State& state) {
    zanto::data::Reset_All_ProgData();
    for (auto _ : state) zanto::data::Load_ProgConst_Defaults();
}
BENCHMARK(BM_Load_ProgConst_Defaults)->Unit(benchmark::kMillisecond);

}  // namespace
