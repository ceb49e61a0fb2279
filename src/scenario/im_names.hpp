// The fixed-width name tables of the I/M subprogramme settings, shared by
// the I/M programme summary of the detailed report and the I/M editors:
// inspection frequencies, exhaust tests, visual and functional checks,
// repair-cost limits, mechanic effectiveness, evaporative tests and months.
// (The vehicle groups and the cutpoint sets are in im_programs.hpp.)
//
// Each table keeps its first code and its width; an entry is held without
// its trailing blanks (its leading blanks belong to it: the third
// effectiveness name is "  BEST") and padded to the width where a layout
// shows it that way.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zanto::scenario {

struct IMNameTable {
    int first_code;
    std::size_t width;
    std::span<const std::string_view> entries;

    int last_code() const noexcept { return first_code + static_cast<int>(entries.size()) - 1; }
    bool holds(int code) const noexcept { return code >= first_code && code <= last_code(); }
    // The entry of a code; nullopt outside the table.
    std::optional<std::string_view> name(int code) const noexcept;
    // The entry blank-padded to the width; for a code outside the table "?"
    // and the code, in the same width, so a report still shows what it found.
    std::string padded(int code) const;
};

// 24 characters, codes 0..2: "Change of Ownership Only", "Annual", "Biennial".
const IMNameTable& IM_FREQ_NAME();
// 9 characters, codes 0..4: blank, "Idle Only", "Idle/2500", "IM240", "ASM".
const IMNameTable& IM_TEST_NAME();
// 26 characters, codes 1..3: "None", "88 Level (AI/EGR/O2S/Cat)", "Full".
const IMNameTable& IM_VISUAL_NAME();
// 8 characters, codes 1..4: "$50", "SB 1997", "$450-CAA", "NONE".
const IMNameTable& IM_REPAIR_LIMIT_NAME();
// 8 characters, codes 1..3: "INITIAL", "ENHANCED", "  BEST".
const IMNameTable& IM_MECH_LEVEL_NAME();
// 14 characters, codes 1..3: "None", "Gas-Cap Check", "Pressure-purge".
const IMNameTable& IM_EVAP_TEST_NAME();
// 6 characters, codes 1..15: "Jan" .. "Dec", "N/A", "N/A", "Ann".
const IMNameTable& IM_MONTH_NAME();

// Width of the cutpoint-set names of IMCutpointName.
inline constexpr std::size_t kIMCutpointWidth = 16;

}  // namespace zanto::scenario
