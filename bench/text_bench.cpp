// The number layouts of the reports: the free form of the detailed file
// (seven significant digits) and the fixed form with decimals, on values of
// the magnitudes reports hold; items_per_second counts values.
#include "core/text.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<float> report_values() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> mantissa(1.0f, 10.0f);
    std::uniform_int_distribution<int> exponent(-6, 8);
    std::vector<float> v(4096);
    for (float& x : v) x = mantissa(rng) * std::pow(10.0f, static_cast<float>(exponent(rng)));
    return v;
}

void BM_RealToTextFree(benchmark::State& state) {
    const std::vector<float> values = report_values();
    for (auto _ : state)
        for (float v : values) benchmark::DoNotOptimize(zanto::RealToTextFree(v));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}
BENCHMARK(BM_RealToTextFree);

void BM_RealToTextFixed5(benchmark::State& state) {
    const std::vector<float> values = report_values();
    for (auto _ : state)
        for (float v : values) benchmark::DoNotOptimize(zanto::RealToTextF(v, 5));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}
BENCHMARK(BM_RealToTextFixed5);

}  // namespace
