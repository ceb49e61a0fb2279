// Particulate size fractions (see the header).
#include "data/pm_size.hpp"

#include <array>

namespace zanto::data {

namespace {

// Expands a short list of rows into a dense table of size shares, looked up by size class,
// inventory table and process. The first call of the accessor builds it; later calls return the
// same constant object.
struct PmRow {
    Process process;
    int table;
    std::array<float, 3> frac;  // PM30, PM10, PM2.5
};

// Every nonzero cell; the rest of the table is 0.
constexpr std::array<PmRow, 15> kRows = {{
    {Process::RunningExhaust, 1, {1.0f, 0.9f, 0.68f}},
    {Process::RunningExhaust, 2, {1.0f, 0.97f, 0.9f}},
    {Process::RunningExhaust, 4, {1.0f, 1.0f, 0.92f}},
    {Process::IdleExhaust, 1, {1.0f, 0.9f, 0.68f}},
    {Process::IdleExhaust, 2, {1.0f, 0.97f, 0.9f}},
    {Process::IdleExhaust, 4, {1.0f, 1.0f, 0.92f}},
    {Process::StartExhaust, 1, {1.0f, 0.9f, 0.68f}},
    {Process::StartExhaust, 2, {1.0f, 0.97f, 0.9f}},
    {Process::StartExhaust, 4, {1.0f, 1.0f, 0.92f}},
    {Process::TyreWear, 1, {1.0f, 1.0f, 0.25f}},
    {Process::TyreWear, 2, {1.0f, 1.0f, 0.25f}},
    {Process::TyreWear, 4, {1.0f, 1.0f, 0.25f}},
    {Process::BrakeWear, 1, {1.0f, 0.98f, 0.42f}},
    {Process::BrakeWear, 2, {1.0f, 0.98f, 0.42f}},
    {Process::BrakeWear, 4, {1.0f, 0.98f, 0.42f}},
}};

PmSizeFracTable build() {
    PmSizeFracTable t{};
    t.fill(0.0f);
    // Size classes count from 1 and the array from 0: the BrakeWear row of table 2 puts 0.98 at c
    // = 2, from frac[1].
    for (const PmRow& r : kRows)
        for (int c = 1; c <= 3; ++c) t(c, r.table, r.process) = r.frac[static_cast<std::size_t>(c - 1)];
    return t;
}

}  // namespace

const PmSizeFracTable& PM_SIZE_FRAC() {
    // A local static is initialised once, even if several threads make the first call together.
    static const PmSizeFracTable table = build();
    return table;
}

}  // namespace zanto::data
