// The air basins of the built-in per-sub-area tables: the 69 sub-areas fall
// into 15 basins, and the default tables are applied basin by basin (1 to 15),
// each basin's sub-areas in ascending order. Sub-area 70, the spare slot,
// belongs to no basin. Also the zeroing of one sub-area's slice of a table.
#pragma once

#include "platform/memory.hpp"
#include "scenario/model_dims.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <type_traits>

namespace zanto::data {

inline constexpr int kBasinCount = 15;
using zanto::kSpareSubArea;
using zanto::kSubAreaSlots;
using zanto::kTerritorySubArea;

namespace detail {
inline constexpr std::array<int, kNamedSubAreas> kBasinMembers = {
    1, 2, 3,                                  // basin 1
    4,                                        // 2
    5, 6,                                     // 3
    65, 66, 67, 68, 69,                       // 4
    7, 8, 9, 10, 11, 12, 13, 14, 15,          // 5
    16, 17, 18,                               // 6
    19, 20, 21, 22, 23,                       // 7
    24, 25, 26,                               // 8
    27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,  // 9
    63, 64,                                   // 10
    38,                                       // 11
    39, 40, 41, 42, 43, 44, 45, 46, 47,       // 12
    48, 49, 50, 51, 52, 53, 54, 55,           // 13
    56, 57, 58,                               // 14
    59, 60, 61, 62,                           // 15
};
// Position of each basin's first member in kBasinMembers; entry 15 ends basin 15.
inline constexpr std::array<int, kBasinCount + 1> kBasinStart = {
    0, 3, 4, 6, 11, 20, 23, 28, 31, 42, 44, 45, 54, 62, 65, 69};
}  // namespace detail

// The sub-areas of basin 1..15 in ascending order (empty for another number).
constexpr std::span<const int> BasinSubAreas(int basin) noexcept {
    if (basin < 1 || basin > kBasinCount) return {};
    const auto first = static_cast<std::size_t>(detail::kBasinStart[static_cast<std::size_t>(basin - 1)]);
    const auto last = static_cast<std::size_t>(detail::kBasinStart[static_cast<std::size_t>(basin)]);
    return std::span<const int>(detail::kBasinMembers).subspan(first, last - first);
}

// Sets every value of one sub-area's slice of a table whose last index is
// the sub-area (1..70) to zero.
template <class T>
void ZeroSubAreaSlice(T& table, SubArea sub_area) noexcept {
    static_assert(T::size() % kSubAreaSlots == 0, "the sub-area is the last index");
    constexpr std::size_t slice = T::size() / kSubAreaSlots;
    using V = typename T::value_type;
    static_assert(std::is_trivially_default_constructible_v<V>);
    platform::ZeroBlock(table.data() + static_cast<std::size_t>(index_value(sub_area) - 1) * slice, slice * sizeof(V));
}

}  // namespace zanto::data
