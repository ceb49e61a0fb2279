// The records of a what-if data edit: the applies-to record that says where
// an edit applies (the same 17 integers that begin a run position), the edit
// itself with its integer, real or four-dimensional real array value, and the
// ordered edit list a scenario owns.
#pragma once

#include "core/text.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace zanto {
struct RunPosition;
}

namespace zanto::scenario {

inline constexpr int kAppliesToFields = 17;

// Where an edit applies. Every integer is -1 when unset, the technology-group
// kind false. Field numbers (1..17) follow the declaration order.
struct WISAppliesTo {
    std::int32_t scen_no = -1;      //  1 never compared
    std::int32_t cal_year = -1;     //  2 1997..2040
    std::int32_t base_year = -1;    //  3 alternate base year 2002..2040
    std::int32_t season = -1;       //  4 1..12, 15 annual
    std::int32_t area_method = -1;  //  5 1..3
    std::int32_t area_type = -1;    //  6 1..4
    std::int32_t area_number = -1;  //  7
    std::int32_t sub_area = -1;     //  8 1..70
    std::int32_t area_index = -1;   //  9 never compared
    std::int32_t veh_class = -1;    // 10 1..21
    std::int32_t model_year = -1;   // 11 1965..2040
    std::int32_t myr_index = -1;    // 12 model year - 1964
    std::int32_t age = -1;          // 13 1..45
    bool evap = false;              // 14 false exhaust, true evaporative
    std::int32_t tg_slot = -1;      // 15 never compared
    std::int32_t tech_group = -1;   // 16 1..330
    std::int32_t fuel = -1;         // 17 1..3

    // Field n (1..17) as an integer (the kind as 0 or 1).
    std::int32_t field(int n) const noexcept;
    // Sets field n (1..17); the kind becomes true for any value but 0.
    void set_field(int n, std::int32_t value) noexcept;

    bool operator==(const WISAppliesTo&) const = default;
};

// The applies-to record of a run position: its 17 integers, unchanged (the
// run's time stamp is not part of it).
WISAppliesTo AppliesToOf(const RunPosition& pos) noexcept;
// Writes the 17 fields of an applies-to record into a run position, keeping
// its stamp.
void CopyAppliesTo(const WISAppliesTo& at, RunPosition& pos) noexcept;

// The real array of an edit: four dimensions, each with an extent and a
// lower bound, first index varying fastest.
struct WISArray {
    std::array<std::int32_t, 4> extent{1, 1, 1, 1};
    std::array<std::int32_t, 4> lower{1, 1, 1, 1};
    std::vector<float> values;

    WISArray() = default;
    // An array of the given extents with lower bounds 1, zero-filled.
    explicit WISArray(std::array<std::int32_t, 4> extents);
    // An array of the given extents and lower bounds, zero-filled.
    WISArray(std::array<std::int32_t, 4> extents, std::array<std::int32_t, 4> lowers);

    // Index value that stands for a dimension's lower bound.
    static constexpr int kLow = -2147483647 - 1;

    std::size_t size() const noexcept { return values.size(); }
    // The element at the given indices, each within its dimension's bounds;
    // an index left at kLow takes the dimension's lower bound.
    float& at(int i1, int i2 = kLow, int i3 = kLow, int i4 = kLow);
    float at(int i1, int i2 = kLow, int i3 = kLow, int i4 = kLow) const;
    bool in_bounds(int i1, int i2 = kLow, int i3 = kLow, int i4 = kLow) const noexcept;

    bool operator==(const WISArray&) const = default;

private:
    std::size_t offset(int i1, int i2, int i3, int i4) const;
};

// A table's cells, first index fastest, as an edit's array of the given
// extents, times a factor; and an edit's array into a table of as many cells.
template <class T>
WISArray WISArrayOf(const T& table, std::array<std::int32_t, 4> extents, float factor = 1.0f) {
    WISArray a(extents);
    for (std::size_t i = 0; i < a.values.size() && i < table.raw().size(); ++i) a.values[i] = table.raw()[i] * factor;
    return a;
}
template <class T>
void LoadWISArray(T& table, const WISArray& a, float factor = 1.0f) {
    for (std::size_t i = 0; i < a.values.size() && i < table.raw().size(); ++i) table.raw()[i] = a.values[i] * factor;
}

// Values of an edit that were not given.
inline constexpr std::int32_t kWISNoInt = kBadInt;    // -400000000
inline constexpr float kWISNoReal = kBadReal;         // -9.0E29

// One what-if data edit.
struct WISItem {
    std::int32_t item_type = -1;        // 1..42
    WISAppliesTo applies_to;
    std::int32_t int_value = kWISNoInt;  // speed-bin scheme code of type 7
    float real_value = kWISNoReal;      // one travel cell (types 13, 39)
    std::optional<WISArray> array;      // the values of all other types
    // The line of its scenario file the item begins on (its Begin-Data-Item);
    // 0 for an edit the editors recorded. Where the edit came from, not part
    // of what it holds: two edits of the same values are equal wherever they
    // stand.
    std::int32_t line = 0;

    bool operator==(const WISItem& other) const {
        return item_type == other.item_type && applies_to == other.applies_to && int_value == other.int_value &&
               real_value == other.real_value && array == other.array;
    }
};

// A scenario's edits in the order they were recorded. References to items
// stay valid while items are appended at the tail.
using WISList = std::deque<WISItem>;

}  // namespace zanto::scenario
