// The base-population reset of one sub-area: the territory's slice takes its
// built-in vehicle population, every other sub-area's slice is cleared. The
// basin routines (fills.cpp) run it for their sub-areas in ascending order.
#include "data/default_tables.hpp"
#include "data/defaults/fills.hpp"
#include "data/defaults/gen_pop_base.hpp"
#include "platform/memory.hpp"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <span>

namespace zanto::data {

namespace {
// Sub-area is the slowest index: one sub-area's slice is one contiguous block.
constexpr std::size_t kSliceCells = PopBaseTable::size() / kSubAreaSlots;
static_assert(kSliceCells == 45 * 21 * 3 * 15);
}  // namespace

void Reset_PopBase_Area(int sub_area) {
    // Sub-areas 1..69 only: the spare sub-area 70 is cleared by its driver.
    if (sub_area < 1 || sub_area >= kSpareSubArea) return;
    const std::span<float> slice =
        POP_BASE().raw().subspan(static_cast<std::size_t>(sub_area - 1) * kSliceCells, kSliceCells);
    // The other sub-areas' pages go back to the system: a run writes few.
    platform::ReleaseBlock(slice.data(), slice.size_bytes());
    if (sub_area == kTerritorySubArea) {
        [[maybe_unused]] const bool loaded = gen::load_into(gen::POP_BASE_DEFAULTS, slice);
        assert(loaded);
    }
}

}  // namespace zanto::data
