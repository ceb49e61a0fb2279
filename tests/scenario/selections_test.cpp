// Selections: validity, ranges with their empty sentinels, and the summary
// texts exactly as the wizard, the run log and the report headers show them.
#include "scen_fixture.hpp"

#include "scenario/selections.hpp"

#include <initializer_list>

namespace zanto::scenario {
namespace {

using test::ScenarioFixture;

// Checks the selection flags of a scenario by passing small, hand-built flag sets to the range and
// text functions and comparing the results with literal values. Select, SelectRange and Classes
// build the sets, so most tests need no scenario record; the others start one from
// InitScenDefaults. The texts are compared letter for letter, so a change of wording or of the
// rule that picks a wording fails here. The base year tests also read the fixture's console and
// box count, because building those texts can log a warning.
class SelectionsTest : public ScenarioFixture {};

// Each value is itself the index into the flags, so years are passed as years. Order and repeats
// make no difference, and an empty list leaves the set as constructed, which must be all false.
template <class Flags>
Flags Select(std::initializer_list<int> values) {
    Flags f;
    for (int v : values) f(v) = true;
    return f;
}

// Both ends are included: 1965 to 2040 sets 76 flags. With lo above hi the loop does not run and
// nothing is selected.
template <class Flags>
Flags SelectRange(int lo, int hi) {
    Flags f;
    for (int v = lo; v <= hi; ++v) f(v) = true;
    return f;
}

// Sets the classes with index 1 to n, since class indexes start at 1. An n of 0 gives the empty
// set; n must stay at or below 21, the last valid class.
VehFlags Classes(int n) {
    VehFlags f;
    for (int c = 1; c <= n; ++c) f(index_from<VehClass>(c)) = true;
    return f;
}

TEST_F(SelectionsTest, Validity) {
    EXPECT_TRUE(IsValidCYr(1997) && IsValidCYr(2040));
    EXPECT_FALSE(IsValidCYr(1996) || IsValidCYr(2041));
    EXPECT_FALSE(IsValidBYr(2001));
    EXPECT_TRUE(IsValidBYr(2002));
    EXPECT_TRUE(IsValidMYr(1965) && !IsValidMYr(1964));
    EXPECT_TRUE(IsValidVeh(21) && !IsValidVeh(22) && !IsValidVeh(0));
    EXPECT_TRUE(IsValidSeason(15) && !IsValidSeason(16));
    ScenRec s;
    InitScenDefaults(s);
    // 2040 is the last valid calendar year. Asking about 2041, or base year 2001 below, must
    // answer false although no such year can be selected.
    s.cyr(2040) = true;
    EXPECT_TRUE(Is_CYr_Selected(s, 2040));
    EXPECT_FALSE(Is_CYr_Selected(s, 2041));
    EXPECT_FALSE(Is_BYr_Selected(s, 2001));
    s.byr(2005) = true;
    EXPECT_TRUE(OneBYrSelected(s.byr));
    s.byr(2006) = true;
    EXPECT_FALSE(OneBYrSelected(s.byr));
    // The defaults leave the seasons off but the model years and vehicle classes on; the calendar
    // year counted in the next line was set above.
    EXPECT_FALSE(AnySeasonSelected_Scen(s));
    EXPECT_TRUE(AnyMYrSelected_Scen(s) && AnyVehSelected_Scen(s) && AnyCYrSelected_Scen(s));
}

TEST_F(SelectionsTest, RangesAndEmptySentinels) {
    int lo = 0, hi = 0, n = 0;
    Get_CYr_Range(CYrFlags{}, lo, hi, n);
    // With nothing selected, lo is one past the last valid value and hi one before the first, so a
    // loop from lo to hi does not run. Calendar years 1997 to 2040 therefore give 2041 and 1996,
    // with a count of 0.
    EXPECT_EQ((std::array{lo, hi, n}), (std::array{2041, 1996, 0}));
    Get_BYr_Range(BYrFlags{}, lo, hi, n);
    EXPECT_EQ((std::array{lo, hi, n}), (std::array{2041, 2001, 0}));
    Get_MYr_Range(MYrFlags{}, lo, hi, n);
    EXPECT_EQ((std::array{lo, hi, n}), (std::array{2041, 1964, 0}));
    Get_Veh_Range(VehFlags{}, lo, hi, n);
    EXPECT_EQ((std::array{lo, hi, n}), (std::array{22, 0, 0}));

    VehFlags only21;
    only21(VehClass::P5) = true;
    Get_Veh_Range(only21, lo, hi, n);
    EXPECT_EQ((std::array{lo, hi, n}), (std::array{21, 21, 1}));
    Get_CYr_Range(Select<CYrFlags>({2005, 2007, 2010}), lo, hi, n);
    // The count is of the flags set, not of the span: 2005 to 2010 covers six years, but n is 3.
    EXPECT_EQ((std::array{lo, hi, n}), (std::array{2005, 2010, 3}));

    // Model years within the window of a calendar year only.
    const MYrFlags all = SelectRange<MYrFlags>(1965, 2040);
    // The window is the calendar year and the 44 years before it, cut off at the first model year.
    // For 2000 it would begin at 1956, so it starts at 1965 and holds 36 years; for 2020 it runs
    // from 1976 and holds 45.
    Get_MYr_Range_ForCYr(all, 2000, lo, hi, n);
    EXPECT_EQ((std::array{lo, hi, n}), (std::array{1965, 2000, 36}));
    Get_MYr_Range_ForCYr(all, 2020, lo, hi, n);
    EXPECT_EQ((std::array{lo, hi, n}), (std::array{1976, 2020, 45}));
    // These years are all selected but lie before 1976, where the 2020 window begins, so the
    // result is the same as for an empty set.
    Get_MYr_Range_ForCYr(SelectRange<MYrFlags>(1965, 1970), 2020, lo, hi, n);
    EXPECT_EQ((std::array{lo, hi, n}), (std::array{2041, 1964, 0}));
    Get_MYr_Range_ForCYr(all, 1950, lo, hi, n);  // an empty window
    EXPECT_EQ((std::array{lo, hi, n}), (std::array{2041, 1964, 0}));
}

TEST_F(SelectionsTest, CalendarYearTexts) {
    struct Case {
        CYrFlags flags;
        std::string summary, selected, shortened;
    };
    // The wording depends on count and span. One or two years are named; a run without gaps, such
    // as 2005 to 2007, reads "All" with its range; a set with gaps gives its count. Only the full
    // 1997 to 2040 drops the range, so 1997 to 2039 still shows it.
    const std::vector<Case> cases = {
        {CYrFlags{}, "No calendar years", "Select a Calendar Year", "NO CYrs"},
        {Select<CYrFlags>({2010}), "Calendar year 2010", "Calendar year 2010 selected", "CYr 2010"},
        {Select<CYrFlags>({2010, 2020}), "Calendar years 2010 and 2020",
         "Calendar years 2010 and 2020 selected", "CYrs 2010 and 2020"},
        {Select<CYrFlags>({2005, 2006, 2007}), "All calendar years in the range 2005 to 2007",
         "All calendar years in the range 2005 to 2007 selected", "All CYrs 2005 to 2007"},
        {Select<CYrFlags>({2005, 2007, 2010}), "3 calendar years in the range 2005 to 2010",
         "3 calendar years in the range 2005 to 2010 selected", "3 CYrs 2005 to 2010"},
        {SelectRange<CYrFlags>(1997, 2039), "All calendar years in the range 1997 to 2039",
         "All calendar years in the range 1997 to 2039 selected", "All CYrs 1997 to 2039"},
        {SelectRange<CYrFlags>(1997, 2040), "All calendar years", "All calendar years selected", "All CYrs"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CYrSummaryText(c.flags), c.summary);
        EXPECT_EQ(CYrSelectedText(c.flags), c.selected);
        EXPECT_EQ(CYrShortText(c.flags), c.shortened);
    }
}

TEST_F(SelectionsTest, ModelYearTexts) {
    EXPECT_EQ(MYrSelectedText(MYrFlags{}), "No model years selected");
    EXPECT_EQ(MYrSelectedText(Select<MYrFlags>({1990})), "Model year 1990 selected");
    EXPECT_EQ(MYrSelectedText(Select<MYrFlags>({1990, 2000})), "Model years 1990 and 2000 selected");
    EXPECT_EQ(MYrSelectedText(Select<MYrFlags>({1990, 1991, 1995})),
              "3 model years in the range 1990 to 1995 selected");
    EXPECT_EQ(MYrSelectedText(SelectRange<MYrFlags>(1965, 2040)), "All model years selected");

    ScenRec s;
    InitScenDefaults(s);  // all 76 model years
    // The scenario's summary counts only model years in the calendar year's window, here 2020 - 44
    // = 1976 onwards, unlike MYrSelectedText, which takes the whole set.
    EXPECT_EQ(MYrSummaryText(s, 2020), "All model years in the range 1976 to 2020 selected");
    EXPECT_EQ(MYrSummaryText(s, 2000), "All model years in the range 1965 to 2000 selected");
    // One year fewer leaves 44 of the window's 45, so "All" gives way to a count while the range
    // keeps its ends.
    s.myr(2000) = false;
    EXPECT_EQ(MYrSummaryText(s, 2020), "44 model years in the range 1976 to 2020 selected");
    EXPECT_TRUE(s.myr(1970));  // the scenario's own flags are untouched
}

TEST_F(SelectionsTest, BaseYearTexts) {
    EXPECT_EQ(BYrSummaryText(BYrFlags{}), "No Alternate base data year");
    EXPECT_EQ(BYrSelectedText(BYrFlags{}), "Alternate Base Data Year INACTIVE");
    const BYrFlags one = Select<BYrFlags>({2008});
    EXPECT_EQ(BYrSummaryText(one), "Alternate Base data year 2008");
    EXPECT_EQ(BYrSelectedText(one), "Alternate Base data year 2008 selected");
    // A single base year, or none, is within the limit and must log nothing.
    EXPECT_TRUE(console().empty());
}

TEST_F(SelectionsTest, TwoBaseYearsWarnWithoutABox) {
    // Cleared first, so that finding it true at the end shows that building the texts set it.
    BYrWarningAnswer() = false;
    // The later year is given first, yet both texts name 2008: the lowest selected year is used.
    BYrFlags two = Select<BYrFlags>({2012, 2008});
    EXPECT_EQ(BYrSummaryText(two), "Alternate Base data year 2008");
    EXPECT_EQ(BYrSelectedText(two), "Alternate Base data year 2008 selected");
    EXPECT_EQ(box_count(), 0u);
    int warnings = 0;
    // rfind with position 0 matches only at the start of the line, so any text after this prefix
    // is ignored.
    for (const std::string& line : console())
        warnings += line.rfind("  No. of Alternate base years = (2) Exceeds allowed (1).", 0) == 0 ? 1 : 0;
    EXPECT_EQ(warnings, 2);  // once per text built
    EXPECT_TRUE(BYrWarningAnswer());
    EXPECT_TRUE(two(2012) && two(2008));  // the flags are not changed
}

TEST_F(SelectionsTest, VehicleClassTexts) {
    struct Case { int n; const char* text; };
    // Up to 16 classes are counted against 16, more than that against 21. Exactly 16 already reads
    // "All vehicle classes", so the full set says "All 21" to stay distinct.
    for (const Case& c : {Case{0, "No vehicle classes selected"}, Case{1, "1 of 16 vehicle classes selected"},
                          Case{3, "3 of 16 vehicle classes selected"},
                          Case{15, "15 of 16 vehicle classes selected"}, Case{16, "All vehicle classes selected"},
                          Case{17, "17 of 21 vehicle classes selected"},
                          Case{20, "20 of 21 vehicle classes selected"},
                          Case{21, "All 21 vehicle classes selected"}})
        EXPECT_EQ(VehSelectedText(Classes(c.n)), c.text) << c.n;
}

}  // namespace
}  // namespace zanto::scenario
