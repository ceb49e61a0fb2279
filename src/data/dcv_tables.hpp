// The diesel commercial vehicle programme tables read by the population
// forecast: per calendar year 2017..2040 the technology groups that the
// programme's new vehicles take (DCV_YEAR_TG), and the two replacement
// programme records "EuroIIIDCV" and "EuroIVDCV" (DCV_PROGRAM). Both are
// rebuilt by every program-data reset.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"

#include <cstdint>
#include <string_view>

namespace zanto::data {

inline constexpr int kDcvSlots = 10;
inline constexpr std::int32_t kDcvEmptySlot = -999;

// Technology groups by class 1..21 (fastest) and slot 1..10.
struct DcvTgList {
    std::int32_t tg[kDcvSlots][21];

    std::int32_t& operator()(VehClass c, int slot) noexcept { return tg[slot - 1][index_value(c) - 1]; }
    std::int32_t operator()(VehClass c, int slot) const noexcept { return tg[slot - 1][index_value(c) - 1]; }
};

struct DcvYearTgRec {
    bool active;
    DcvTgList groups;
    std::int32_t slot_count = kDcvSlots;
    std::int32_t fuel;
};
using DcvYearTgTable = Table<DcvYearTgRec, Dim<int, 2017, 2040>>;

struct DcvProgram {
    char name[30];  // blank-padded
    std::int32_t first_year;
    std::int32_t last_year;
    std::int32_t model_years[kDcvSlots];     // -1: empty entry
    std::int32_t calendar_years[kDcvSlots];  // paired with model_years; -1: empty
    std::int32_t list_length = kDcvSlots;
    std::int32_t fuel;
    DcvTgList groups;                        // -999: empty slot
    std::int32_t slot_count = kDcvSlots;
    float factors[16];

    // The name without its trailing blanks.
    std::string_view trimmed_name() const noexcept;
};
// Record 1 "EuroIIIDCV", record 2 "EuroIVDCV".
inline constexpr int kDcvEuroIII = 1;
inline constexpr int kDcvEuroIV = 2;
using DcvProgramTable = Table<DcvProgram, Dim<int, 1, 2>>;

DcvYearTgTable& DCV_YEAR_TG();
DcvProgramTable& DCV_PROGRAM();

// The reset's two steps: the year lists (active for 2019..2028 unless the
// XE4D option is set) and the two programme records (their list lengths, slot
// counts and the factors of "EuroIVDCV" keep their values).
void Reset_DCV_Year_TG();
void Reset_DCV_Programs();

}  // namespace zanto::data
