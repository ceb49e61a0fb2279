// Tests of the fixed-width name tables of the I/M settings and of the
// centred vehicle-class titles: widths, first codes, the entries whose
// blanks belong to them, and what a code outside a table shows.
#include "scenario/class_titles.hpp"
#include "scenario/im_names.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zanto::scenario {
namespace {

// Checks that the name tables and the vehicle-class titles give text of a constant width, so that
// columns built from them line up. The first test runs one list of cases through the same checks
// of range, width, padded text and optional name. The second walks the 21 titles for their
// centring and then compares a few exact strings.
TEST(IMNameTables, WidthsCodesAndEntries) {
    struct Case {
        const char* what;
        const IMNameTable& table;
        // Both ends are inclusive: 0 and 2 describe a table of three names.
        int first, last;
        std::size_t width;
        int code;
        const char* padded;
    };
    // The first entry fills its 24 columns exactly and gets no padding. In the last, "?" and the
    // code make 11 characters, which are cut to the width of 8, giving "?-400000".
    const Case cases[] = {
        {"frequency", IM_FREQ_NAME(), 0, 2, 24, 0, "Change of Ownership Only"},
        {"frequency", IM_FREQ_NAME(), 0, 2, 24, 2, "Biennial                "},
        {"exhaust test", IM_TEST_NAME(), 0, 4, 9, 0, "         "},
        {"exhaust test", IM_TEST_NAME(), 0, 4, 9, 2, "Idle/2500"},
        {"visual", IM_VISUAL_NAME(), 1, 3, 26, 2, "88 Level (AI/EGR/O2S/Cat) "},
        {"repair", IM_REPAIR_LIMIT_NAME(), 1, 4, 8, 3, "$450-CAA"},
        {"effectiveness", IM_MECH_LEVEL_NAME(), 1, 3, 8, 3, "  BEST  "},
        {"effectiveness", IM_MECH_LEVEL_NAME(), 1, 3, 8, 2, "ENHANCED"},
        {"evaporative test", IM_EVAP_TEST_NAME(), 1, 3, 14, 3, "Pressure-purge"},
        {"month", IM_MONTH_NAME(), 1, 15, 6, 12, "Dec   "},
        {"month", IM_MONTH_NAME(), 1, 15, 6, 15, "Ann   "},
        // Outside a table: "?" and the code, in the table's width.
        {"frequency", IM_FREQ_NAME(), 0, 2, 24, 3, "?3                      "},
        {"visual", IM_VISUAL_NAME(), 1, 3, 26, 0, "?0                        "},
        {"effectiveness", IM_MECH_LEVEL_NAME(), 1, 3, 8, -400000000, "?-400000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.code));
        EXPECT_EQ(c.table.first_code, c.first);
        EXPECT_EQ(c.table.last_code(), c.last);
        EXPECT_EQ(c.table.width, c.width);
        EXPECT_EQ(c.table.padded(c.code), c.padded);
        // An entry that is all blanks, such as exhaust test 0, still has a name; only a code
        // outside the range gives an empty optional.
        EXPECT_EQ(c.table.name(c.code).has_value(), c.code >= c.first && c.code <= c.last);
    }
    // Trailing blanks are dropped but leading ones stay, as they belong to the entry: padded gives
    // "  BEST  " for the same code.
    EXPECT_EQ(*IM_MECH_LEVEL_NAME().name(3), "  BEST");
    EXPECT_EQ(*IM_MONTH_NAME().name(13), "N/A");
}

TEST(VehClassTitles, CentredInThirtyFiveColumns) {
    for (int v = 1; v <= 21; ++v) {
        SCOPED_TRACE(v);
        const std::string_view t = VEH_CLASS_TITLE(v);
        // Fatal on purpose: on an empty title the subtraction below would wrap around.
        ASSERT_EQ(t.size(), kVehClassTitleWidth);
        const std::size_t before = t.find_first_not_of(' ');
        const std::size_t after = t.size() - 1 - t.find_last_not_of(' ');
        // An odd number of spare columns puts the extra blank on the right. Title 6 has 34
        // characters, so it gets none before and one after.
        EXPECT_TRUE(after == before || after == before + 1) << "[" << t << "]";
    }
    EXPECT_EQ(VEH_CLASS_TITLE(1), "         Private Cars (PC)         ");
    EXPECT_EQ(VEH_CLASS_TITLE(6), "Medium & Heavy Goods Vehicles<=15t ");
    EXPECT_EQ(VEH_CLASS_TITLE(16), "         Motorcycles  (MC)         ");
    EXPECT_EQ(VEH_CLASS_TITLE(21), "        <Placeholder (P5)>         ");
    // Just outside 1 to 21 the title is empty, unlike the name tables, which show "?" and the
    // code.
    EXPECT_EQ(VEH_CLASS_TITLE(0), "");
    EXPECT_EQ(VEH_CLASS_TITLE(22), "");
}

}  // namespace
}  // namespace zanto::scenario
