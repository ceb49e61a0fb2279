// The year selection dialog on the work flags of the area and title pages,
// and the area page's calendar-year and alternate-base-year buttons.
#include "wizard_fixture.hpp"

#include "core/text.hpp"
#include "scenario/selections.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <string>
#include <vector>

namespace zanto::test {
namespace {

using namespace ui::wizard;
using platform::DialogRecord;

// An entry that is not a number becomes -1 instead of being dropped, so it shows up in the
// comparisons.
std::vector<int> Years(const DialogRecord& rec, int id) {
    std::vector<int> v;
    for (const auto& e : rec.control(id)->entries) v.push_back(TextToInt(e.text, -1));
    return v;
}
// Both ends are included: Span(2002, 2015) holds 14 years. With hi below lo the result is empty.
std::vector<int> Span(int lo, int hi) {
    std::vector<int> v;
    for (int y = lo; y <= hi; ++y) v.push_back(y);
    return v;
}
bool Enabled(const DialogRecord& rec, int id) { return rec.control(id)->enabled; }
// Entry of the year in the list, from 1 (0 when not there).
int EntryOf(const DialogRecord& rec, int id, int year) {
    const auto& e = rec.control(id)->entries;
    for (std::size_t i = 0; i < e.size(); ++i)
        if (TextToInt(e[i].text, -1) == year) return static_cast<int>(i + 1);
    return 0;
}
// The last argument of Select adds to the selection, so the years stay selected together and one
// move takes them all. A failed ASSERT leaves only this helper, not the script that called it; the
// year in the message tells which pick failed.
void Pick(DialogRecord& rec, int id, std::initializer_list<int> years) {
    for (int y : years) ASSERT_TRUE(platform::act::Select(rec, id, EntryOf(rec, id, y), true)) << y;
}
void Ok(DialogRecord& rec) { ASSERT_TRUE(platform::act::Click(rec, platform::kIdOk)); }

class YearSelectTest : public WizardFixture {
protected:
    // The work flags are shared state that outlives a test, so they are cleared each time, after
    // the fixture's own set-up. A test then sets only the years it needs.
    void SetUp() override {
        WizardFixture::SetUp();
        WorkData() = {};
    }
    void script(platform::HeadlessDialogs::Script s) { side.dialogs.script(kDlgYearSel, std::move(s)); }
};

// What each mode shows: caption, the years of both lists and the "All" button
// under Available.
TEST_F(YearSelectTest, EachModeShowsItsYears) {
    struct Case {
        const char* what;
        int mode;
        int cyr, byr, myr;  // work flags set before (0: none)
        const char* caption;
        // First and last year of both lists taken together, not of Available alone.
        int lo, hi;
        std::vector<int> included;
        bool all_available;
    };
    // The bounds depend on the other kind of year. A base year of 2010 lifts the first calendar
    // year from 1997 to 2010, and a calendar year of 2015 ends the base years, which start at
    // 2002, at 2015.
    const Case cases[] = {
        {"calendar years, no base year", kYearSelCal, 2020, 0, 0, "Calendar Year Selection", 1997, 2040, {2020}, false},
        {"calendar years from the base year", kYearSelCal, 2020, 2010, 0, "Calendar Year Selection", 2010, 2040,
         {2020}, false},
        {"base year up to the calendar year", kYearSelBase, 2015, 0, 0, "Alternate Base Year Selection", 2002, 2015,
         {}, false},
        {"base year chosen before", kYearSelBase, 2015, 2008, 0, "Alternate Base Year Selection", 2002, 2015, {2008},
         false},
        {"model years", kYearSelModel, 2020, 0, 1990, "Model Year Selection", 1965, 2040, {1990}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share the work flags, so a year left from the case before would shift the
        // bounds or show up as included.
        WorkData() = {};
        if (c.cyr) WorkData().cyr(c.cyr) = true;
        if (c.byr) WorkData().byr(c.byr) = true;
        if (c.myr) WorkData().myr(c.myr) = true;
        // Capturing the case by reference is fine because the dialog runs, and the script with it,
        // inside this round of the loop.
        script([&](DialogRecord& rec) {
            EXPECT_EQ(rec.title(), c.caption);
            std::vector<int> all = Years(rec, dlg152::kAvailable);
            EXPECT_EQ(Years(rec, dlg152::kIncluded), c.included);
            // The included years are joined to the available ones and sorted, so the two lists
            // must make up the span exactly. In the first case 43 available years and 2020 give
            // the 44 years from 1997 to 2040; a year lost, or shown in both lists, breaks the
            // equality.
            for (int y : c.included) all.push_back(y);
            std::sort(all.begin(), all.end());
            EXPECT_EQ(all, Span(c.lo, c.hi));
            EXPECT_EQ(Enabled(rec, dlg152::kAllAvailable), c.all_available);
            EXPECT_FALSE(platform::DialogIsVisible(rec, dlg152::kAllToIncluded));
            EXPECT_FALSE(platform::DialogIsVisible(rec, dlg152::kAllToAvailable));
            Ok(rec);
        });
        EXPECT_FALSE(YearSelectDlg(c.mode)) << "OK without a move is no change";
    }
    // The flags still hold the last case here, so this shows that OK without a move kept the model
    // year set before.
    EXPECT_TRUE(WorkData().myr(1990));
}

TEST_F(YearSelectTest, MovesKeepBothListsAscendingAndTheirScroll) {
    WorkData().cyr(2020) = true;
    script([](DialogRecord& rec) {
        // A scroll position other than the start is needed to see whether refilling the list after
        // a move puts it back.
        ui::SetListTop(rec, dlg152::kAvailable, 5);
        ui::SetListTop(rec, dlg152::kIncluded, 0);
        // A double click moves every selected entry, not only the one clicked.
        Pick(rec, dlg152::kAvailable, {2030, 2001});
        // The action is put together by hand because it must add to the selection: with add set,
        // 2030 and 2001 stay selected when 2025 is double-clicked, and all three move.
        platform::UserAction dbl;
        dbl.kind = platform::UserAction::DoubleClick;
        dbl.id = dlg152::kAvailable;
        dbl.n = EntryOf(rec, dlg152::kAvailable, 2025);
        dbl.add = true;
        ASSERT_TRUE(platform::ApplyUserAction(rec, dbl));
        EXPECT_EQ(Years(rec, dlg152::kIncluded), (std::vector<int>{2001, 2020, 2025, 2030}));
        std::vector<int> rest = Years(rec, dlg152::kAvailable);
        EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end()));
        // 1997 to 2040 is 44 years, of which four are now included, leaving 40.
        EXPECT_EQ(rest.size(), 44u - 4u);
        EXPECT_EQ(ui::GetListTop(rec, dlg152::kAvailable), 5);
        // Back again with "<": the years return in order.
        Pick(rec, dlg152::kIncluded, {2025, 2001});
        ASSERT_TRUE(platform::act::Click(rec, dlg152::kToAvailable));
        EXPECT_EQ(Years(rec, dlg152::kIncluded), (std::vector<int>{2020, 2030}));
        // Counted from 0, place 4 follows 1997, 1998, 1999 and 2000, so 2001 is back where it
        // belongs and not at the end.
        EXPECT_EQ(Years(rec, dlg152::kAvailable)[4], 2001);
        EXPECT_EQ(ui::GetListTop(rec, dlg152::kAvailable), 5);
        ASSERT_TRUE(platform::act::Click(rec, platform::kIdCancel));
    });
    EXPECT_FALSE(YearSelectDlg(kYearSelCal));
    // The flags are compared through their summary text, against that of a fresh set with only
    // 2020 on. When Cancel was clicked the dialog also had 2030 included, which must not reach the
    // work flags.
    EXPECT_EQ(scenario::CYrSelectedText(WorkData().cyr), [] {
        scenario::CYrFlags f;
        f(2020) = true;
        return scenario::CYrSelectedText(f);
    }()) << "Cancel changes nothing";
}

TEST_F(YearSelectTest, AllModelYearsMovedEmptyAvailableAndDisableTheMove) {
    script([](DialogRecord& rec) {
        // Each move button follows whether the list it takes from has entries, not whether any is
        // selected: nothing is selected yet, but only Included is empty.
        EXPECT_TRUE(Enabled(rec, dlg152::kToIncluded));
        EXPECT_FALSE(Enabled(rec, dlg152::kToAvailable));
        ASSERT_TRUE(platform::act::Click(rec, dlg152::kAllAvailable));
        EXPECT_EQ(Years(rec, dlg152::kIncluded).size(), 0u) << "All only selects";
        ASSERT_TRUE(platform::act::Click(rec, dlg152::kToIncluded));
        EXPECT_EQ(Years(rec, dlg152::kIncluded), Span(1965, 2040));
        EXPECT_TRUE(Years(rec, dlg152::kAvailable).empty());
        EXPECT_FALSE(Enabled(rec, dlg152::kToIncluded));
        EXPECT_TRUE(Enabled(rec, dlg152::kToAvailable));
        Ok(rec);
    });
    EXPECT_TRUE(YearSelectDlg(kYearSelModel));
    for (int y = 1965; y <= 2040; ++y) EXPECT_TRUE(WorkData().myr(y)) << y;
}

// One calendar year and one alternate base year at most: more is refused on
// OK with the warning, and none of that kind stays selected.
TEST_F(YearSelectTest, MoreThanOneYearIsVoided) {
    struct Case {
        int mode;
        std::string warning;
    };
    const Case cases[] = {
        {kYearSelCal,
         "No. of Calendar Years = (2)\r\nExceeds allowed (1).\r\nCalendar Year Selections Voided.\r\nPlease Make "
         "Corrections\r\nClick OK to Continue.\r\n"},
        {kYearSelBase,
         "No. of Alternate base years = (2)\r\nExceeds allowed (1).\r\nBase Year Selections Voided.\r\nPlease Make "
         "Corrections\r\nClick OK to Continue.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        WorkData() = {};
        // The calendar year is set in both cases. For calendar years it is the first of the two
        // that clash; for base years it ends the list at 2020, which still offers 2012.
        WorkData().cyr(2020) = true;
        if (c.mode == kYearSelBase) WorkData().byr(2010) = true;
        script([](DialogRecord& rec) {
            Pick(rec, dlg152::kAvailable, {2012});
            ASSERT_TRUE(platform::act::Click(rec, dlg152::kToIncluded));
            EXPECT_EQ(Years(rec, dlg152::kIncluded).size(), 2u);
            Ok(rec);
        });
        // Fetching the messages also empties them, so the count below covers only what this OK
        // shows.
        boxes();
        // The result is true although the new choice was refused, because the year set before is
        // gone as well and the flags have changed.
        EXPECT_TRUE(YearSelectDlg(c.mode));
        const auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.warning);
        // 2010 was set before the dialog opened, so its own flag is checked too: voiding must
        // clear the earlier year and not only the added one.
        if (c.mode == kYearSelCal) EXPECT_FALSE(scenario::AnyCYrSelected(WorkData().cyr));
        else EXPECT_FALSE(scenario::OneBYrSelected(WorkData().byr) || WorkData().byr(2010));
    }
}

// The limit is applied on OK to what is then included. Taking 2020 out before 2031 goes in leaves
// one year, so no warning comes up.
TEST_F(YearSelectTest, OneCalendarYearReplacesAnother) {
    WorkData().cyr(2020) = true;
    script([](DialogRecord& rec) {
        Pick(rec, dlg152::kIncluded, {2020});
        ASSERT_TRUE(platform::act::Click(rec, dlg152::kToAvailable));
        Pick(rec, dlg152::kAvailable, {2031});
        ASSERT_TRUE(platform::act::Click(rec, dlg152::kToIncluded));
        Ok(rec);
    });
    EXPECT_TRUE(YearSelectDlg(kYearSelCal));
    int lo = 0, hi = 0, n = 0;
    scenario::Get_CYr_Range(WorkData().cyr, lo, hi, n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(lo, 2031);
    EXPECT_TRUE(boxes().empty());
}

// The area page: "Select" sets the calendar year and its summary, and lets
// the alternate base year be chosen; two calendar years leave the page
// invalid.
TEST_F(YearSelectTest, AreaPageCalendarYearThroughTheDialog) {
    Open();
    ASSERT_TRUE(click(1, dlg127::kAddNew));
    ASSERT_EQ(current(), 2);
    // Cleared after Add New, so that the dialog starts with nothing included whatever years the
    // new scenario came with.
    WorkData().cyr = {};
    WorkData().byr = {};
    script([](DialogRecord& rec) {
        Pick(rec, dlg152::kAvailable, {2020});
        ASSERT_TRUE(platform::act::Click(rec, dlg152::kToIncluded));
        Ok(rec);
    });
    ASSERT_TRUE(click(2, dlg128::kCalSelect));
    EXPECT_EQ(text(2, dlg128::kCalText), scenario::CYrSelectedText(WorkData().cyr));
    EXPECT_TRUE(WorkData().cyr(2020));
    EXPECT_EQ(text(2, dlg128::kAltButton), "Select");
    EXPECT_TRUE(enabled(2, dlg128::kAltButton));
    EXPECT_TRUE(AreaPageValid(page(2)));
    EXPECT_TRUE(enabled(2, nav::kNext));

    script([](DialogRecord& rec) {
        // The calendar year just chosen ends the base years, so the list runs from 2002 to 2020.
        EXPECT_EQ(Years(rec, dlg152::kAvailable), Span(2002, 2020));
        Pick(rec, dlg152::kAvailable, {2010});
        ASSERT_TRUE(platform::act::Click(rec, dlg152::kToIncluded));
        Ok(rec);
    });
    ASSERT_TRUE(click(2, dlg128::kAltButton));
    EXPECT_EQ(text(2, dlg128::kAltButton), "ACTIVATED");
    EXPECT_TRUE(WorkData().byr(2010));

    script([](DialogRecord& rec) {
        // The limit works the other way too: with 2010 as base year, no earlier calendar year is
        // offered. 2020 is still included, so adding 2030 makes two and OK voids both.
        EXPECT_EQ(Years(rec, dlg152::kAvailable).front(), 2010);
        Pick(rec, dlg152::kAvailable, {2030});
        ASSERT_TRUE(platform::act::Click(rec, dlg152::kToIncluded));
        Ok(rec);
    });
    boxes();
    ASSERT_TRUE(click(2, dlg128::kCalSelect));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_FALSE(scenario::AnyCYrSelected(WorkData().cyr));
    EXPECT_FALSE(AreaPageValid(page(2)));
    // An invalid page holds the user back on both ways forward, the Next button and the tab of
    // page 3.
    EXPECT_FALSE(enabled(2, nav::kNext));
    EXPECT_FALSE(tab_enabled(3));
}

// The area controls only drive the page: the type line, the list and the
// schedule note, hidden on any change of the area.
TEST_F(YearSelectTest, AreaControlsHideTheScheduleNote) {
    Open();
    ASSERT_TRUE(click(1, dlg127::kAddNew));
    for (int id : {dlg128::kZur, dlg128::kAreaList}) {
        SCOPED_TRACE(id);
        // The note is shown and the type line emptied anew for each control, so what is seen
        // afterwards is the work of that control alone.
        ASSERT_TRUE(platform::DialogSetVisible(page(2), dlg128::kSchedNote, true));
        platform::DialogSetText(page(2), dlg128::kAreaType, "");
        if (id == dlg128::kZur) ASSERT_TRUE(click(2, id));
        else ASSERT_TRUE(platform::act::Select(page(2), id, 1));
        EXPECT_FALSE(platform::DialogIsVisible(page(2), dlg128::kSchedNote));
        // Only the ZUR button writes the type line; a choice in the list leaves it as empty as it
        // was set above.
        EXPECT_EQ(text(2, dlg128::kAreaType), id == dlg128::kZur ? "Area Type: ZUR" : "");
        EXPECT_EQ(text(2, dlg128::kAreaCaption), "ZUR");
        EXPECT_EQ(page(2).control(dlg128::kAreaList)->entries.size(), 1u);
        EXPECT_EQ(page(2).control(dlg128::kAreaList)->selected, 1);
        EXPECT_FALSE(platform::DialogIsVisible(page(2), dlg128::kMethodGroup));
    }
}

}  // namespace
}  // namespace zanto::test
