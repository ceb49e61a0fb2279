// The layout of one stage slice of the period results, cell by cell, and
// the walks over the marked cells of a stage (see inv_results.hpp).
//
// Inside a stage an element block is the run of elements of one (row,
// table, time) cell: 165 values (pollutant fastest, then process) of the
// emission arrays, 15 of NO2, 45 (fuel fastest, then process) of fuel; the
// travel and trips arrays keep the time index fastest, and the population has
// no time index.
#pragma once

#include "engine/inventory/inv_results.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace zanto::engine::cells {

using std::size_t;

inline constexpr size_t kRows = kResultRows;
inline constexpr size_t kTables = 6;
inline constexpr size_t kTimes = 25;
inline constexpr size_t kHours = 24;

// Strides of one stage slice.
struct Layout {
    size_t elems;         // elements of one block
    size_t row_stride;    // from one row to the next
    size_t table_stride;  // from one table to the next
    size_t time_stride;   // from one time index to the next (0 without one)
    size_t times;         // time indices held
};

inline constexpr size_t kEmisElems = 11 * 15;
inline constexpr size_t kNO2Elems = 15;
inline constexpr size_t kFuelElems = 3 * 15;

constexpr Layout block_layout(size_t elems) {
    return {elems, elems, elems * kRows, elems * kRows * kTables, kTimes};
}
inline constexpr Layout kEmisLayout = block_layout(kEmisElems);
inline constexpr Layout kNO2Layout = block_layout(kNO2Elems);
inline constexpr Layout kFuelLayout = block_layout(kFuelElems);
inline constexpr Layout kActLayout = {1, kTimes, kTimes * kRows, 1, kTimes};
inline constexpr Layout kPopLayout = {1, 1, kRows, 0, 1};

constexpr size_t stage_size(const Layout& l) { return l.table_stride * kTables * (l.times); }
static_assert(ResEmisTable::count == 3 * stage_size(kEmisLayout));
static_assert(ResNO2Table::count == 3 * stage_size(kNO2Layout));
static_assert(ResFuelTable::count == 3 * stage_size(kFuelLayout));
static_assert(ResActTable::count == 3 * kTimes * kRows * kTables);
static_assert(ResPopTable::count == 3 * kRows * kTables);
static_assert(kResultRows <= 32, "the row bits of a cell mark fit one word");

constexpr size_t block_offset(const Layout& l, size_t row, size_t table, size_t time) {
    return (row - 1) * l.row_stride + (table - 1) * l.table_stride + (time - 1) * l.time_stride;
}

// Calls f(row) for each row whose bit is set, lowest row first.
template <class F>
void each_row(std::uint32_t rows, F&& f) {
    while (rows != 0) {
        f(static_cast<size_t>(std::countr_zero(rows)) + 1);
        rows &= rows - 1;
    }
}

// Calls f(row, table, time) for every marked cell.
template <class F>
void each_cell(const StageMarks& m, F&& f) {
    for (size_t t = 1; t <= kTimes; ++t)
        for (size_t tb = 1; tb <= kTables; ++tb)
            each_row(m.at(static_cast<int>(t), static_cast<int>(tb)), [&](size_t row) { f(row, tb, t); });
}

// The union of two mark sets.
inline StageMarks united(const StageMarks& a, const StageMarks& b) noexcept {
    StageMarks u = a;
    u.add(b);
    return u;
}

}  // namespace zanto::engine::cells
