// Loading one sub-area's plane out of a generated table that covers the
// whole array: the runs of the table are clipped to the plane's cells, so
// each sub-area's fill writes its own cells and nothing else.
#pragma once

#include "data/basins.hpp"
#include "data/defaults/gen_table.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zanto::data::gen {

// Copies the cells of `g` that lie in sub-area `sub_area`'s plane of `raw`
// (the sub-area is the slowest index). Nothing is written when the sizes
// disagree or the sub-area is outside 1..70.
template <class T>
void load_plane(const GenTable<T>& g, std::span<T> raw, int sub_area) noexcept {
    if (raw.size() != g.count || sub_area < 1 || sub_area > kSubAreaSlots) return;
    const std::size_t plane = g.count / kSubAreaSlots;
    const std::size_t lo = static_cast<std::size_t>(sub_area - 1) * plane;
    const std::size_t hi = lo + plane;
    const T* v = g.values;
    for (std::size_t r = 0; r < g.run_count; ++r) {
        const std::size_t first = g.runs[2 * r];
        const std::size_t len = g.runs[2 * r + 1];
        const std::size_t a = std::max(first, lo);
        const std::size_t b = std::min(first + len, hi);
        if (a < b) std::copy(v + (a - first), v + (b - first), raw.data() + a);
        if (first >= hi) break;
        v += len;
    }
}

}  // namespace zanto::data::gen
