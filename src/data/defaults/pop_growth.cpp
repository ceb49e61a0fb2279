// The growth-rate load of one sub-area and the clearing of the auxiliary
// base population basin by basin.
#include "data/default_tables.hpp"
#include "data/defaults/fills.hpp"
#include "data/defaults/gen_pop_growth.hpp"
#include "data/defaults/plane_load.hpp"
#include "platform/memory.hpp"

#include <algorithm>
#include <cstddef>

namespace zanto::data {

void Fill_GrowthRate_Area(int sub_area) {
    if (sub_area < 1 || sub_area >= kSpareSubArea) return;
    gen::load_plane(gen::POP_GROWTH_RATE_DEFAULTS, Pop_Growth_Rate().raw(), sub_area);
}

void Zero_Pop2_Group(int basin) {
    // Each sub-area's slice is one contiguous block (the sub-area is the
    // slowest index); clearing stores +0.0 whatever the cells held, and hands
    // the slice's pages back: a run writes few sub-areas.
    constexpr std::size_t slice = PopBaseTable::size() / kSubAreaSlots;
    float* const base = POP_BASE_AUX().data();
    for (const int sa : BasinSubAreas(basin))
        platform::ReleaseBlock(base + static_cast<std::size_t>(sa - 1) * slice, slice * sizeof(float));
}

}  // namespace zanto::data
