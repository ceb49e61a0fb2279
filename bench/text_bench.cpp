// The number layouts of the reports: the free form of the detailed file
// (seven significant digits), the fixed form with decimals, the F10.3
// fields of a report line (the impact data records' layout), and whole
// records of a rate table's detailed file (110 F9.4 values and commas) built
// and written to a channel on the null device, one write a record; on
// values of the magnitudes reports hold; items_per_second counts values.
#include "core/channels.hpp"
#include "core/text.hpp"
#include "reports/report_output.hpp"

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

// Nine F10.3 fields a line, as the impact data records have them; values
// of rates in grams (0 to 10^5).
void BM_ReportLineF10_3(benchmark::State& state) {
    std::vector<float> values = report_values();
    for (float& v : values) v = std::fmod(v, 1.0e5f);
    zanto::reports::ReportLine line(0, "bench");
    for (auto _ : state) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            line.f(values[i], 10, 3, "a data value");
            if (i % 9 == 8) {
                benchmark::DoNotOptimize(line.str().data());
                line.clear();
            }
        }
        line.clear();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}
BENCHMARK(BM_ReportLineF10_3);

void BM_RateRecordsWritten(benchmark::State& state) {
    std::vector<float> values = report_values();
    for (float& v : values) v = std::fmod(v, 1.0e4f);
    constexpr int kUnit = 24;
    constexpr std::size_t kPerRecord = 110;
    if (zanto::channels().open(kUnit, "/dev/null", zanto::OpenMode::Write) != 0) {
        state.SkipWithError("the null device cannot be opened");
        return;
    }
    zanto::reports::ReportLine line(kUnit, "bench");
    std::size_t written = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            line.f(values[i], 9, 4, "a rate").ch(',');
            if (i % kPerRecord == kPerRecord - 1) line.write();
        }
        line.write();
        written += values.size();
    }
    zanto::channels().close(kUnit);
    state.SetItemsProcessed(static_cast<long>(written));
}
BENCHMARK(BM_RateRecordsWritten);

}  // namespace
