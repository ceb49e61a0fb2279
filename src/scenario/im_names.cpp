// The I/M name tables (see the header).
#include "scenario/im_names.hpp"

#include "core/text.hpp"

#include <array>

namespace zanto::scenario {

namespace {

// Holds the fixed texts behind the code-to-name look-ups and pairs each list with its first code
// and column width. The accessors return tables whose spans point into these constant arrays, so
// names obtained from them stay valid for the whole run. An entry's position is its code minus the
// table's first code, so inserting or reordering entries changes what existing codes mean.
constexpr std::array<std::string_view, 3> kFreq = {"Change of Ownership Only", "Annual", "Biennial"};
constexpr std::array<std::string_view, 5> kTest = {"", "Idle Only", "Idle/2500", "IM240", "ASM"};
constexpr std::array<std::string_view, 3> kVisual = {"None", "88 Level (AI/EGR/O2S/Cat)", "Full"};
constexpr std::array<std::string_view, 4> kRepair = {"$50", "SB 1997", "$450-CAA", "NONE"};
constexpr std::array<std::string_view, 3> kMech = {"INITIAL", "ENHANCED", "  BEST"};
constexpr std::array<std::string_view, 3> kEvap = {"None", "Gas-Cap Check", "Pressure-purge"};
constexpr std::array<std::string_view, 15> kMonth = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug",
                                                     "Sep", "Oct", "Nov", "Dec", "N/A", "N/A", "Ann"};

template <std::size_t N>
constexpr bool fits(const std::array<std::string_view, N>& names, std::size_t width) {
    for (std::string_view n : names)
        if (n.size() > width) return false;
    return true;
}
// Stops the build when a name outgrows its column; "Change of Ownership Only" already fills all
// 24. The widths are repeated in the accessors below, so change both together.
static_assert(fits(kFreq, 24) && fits(kTest, 9) && fits(kVisual, 26) && fits(kRepair, 8) && fits(kMech, 8) &&
              fits(kEvap, 14) && fits(kMonth, 6));

}  // namespace

std::optional<std::string_view> IMNameTable::name(int code) const noexcept {
    if (!holds(code)) return std::nullopt;
    // For a table starting at 1, code 2 reads entries[1]. The holds() test above keeps the index
    // from going negative or past the end.
    return entries[static_cast<std::size_t>(code - first_code)];
}

// An unknown code keeps the column aligned: code 5 in the repair-limit table gives "?5" and six
// blanks.
std::string IMNameTable::padded(int code) const {
    if (const auto n = name(code)) return PadRight(*n, width);
    return PadRight("?" + IntToText(code), width);
}

const IMNameTable& IM_FREQ_NAME() {
    static const IMNameTable t{0, 24, kFreq};
    return t;
}
const IMNameTable& IM_TEST_NAME() {
    static const IMNameTable t{0, 9, kTest};
    return t;
}
const IMNameTable& IM_VISUAL_NAME() {
    static const IMNameTable t{1, 26, kVisual};
    return t;
}
const IMNameTable& IM_REPAIR_LIMIT_NAME() {
    static const IMNameTable t{1, 8, kRepair};
    return t;
}
const IMNameTable& IM_MECH_LEVEL_NAME() {
    static const IMNameTable t{1, 8, kMech};
    return t;
}
const IMNameTable& IM_EVAP_TEST_NAME() {
    static const IMNameTable t{1, 14, kEvap};
    return t;
}
const IMNameTable& IM_MONTH_NAME() {
    static const IMNameTable t{1, 6, kMonth};
    return t;
}

}  // namespace zanto::scenario
