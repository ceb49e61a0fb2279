// The calendar-year basis page: its entries set the year the data editors
// work on, and warn when edits of the other basis were applied.
#include "wizard_fixture.hpp"

#include "ui/dialogs/control_helpers.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <string>
#include <vector>

namespace zanto::test {
namespace {

using namespace ui::wizard;

// Selections on wizard page 6 are driven from a table, and their effect on the editing years, the
// basis flags, the message boxes and the navigation buttons is checked. The wizard is opened once
// and a scenario added; after that the rows share the same page and global editor state. Each pass
// therefore refills the list and sets flags and years again before it selects an entry.
class BasisPageTest : public WizardFixture {};

TEST_F(BasisPageTest, EntriesSetTheEditingYearAndWarn) {
    struct Case {
        const char* what;
        int entry;  // 1 calendar year, 2 base year, 3 out of range
        bool cal_edited, base_edited;
        int cal_year, base_year;  // EditorStep afterwards
        bool cal_basis, base_basis;
        std::string warning;
        bool valid;
    };
    const std::string void_base = "Applying Calendar Year Pop Edits Will Void Alternate Base Edits Already Applied.";
    const std::string void_cal = "Applying Alt Base Pop Edits Will Void Calendar Year Edits Already Applied.";
    // A valid entry changes only the year of its own basis: 2020 goes to cal_year while base_year
    // stays 2005, and 2010 goes to base_year while cal_year stays 2001. A warning needs edits of
    // the other basis. The 1999 entry still switches the basis but leaves both years alone, and
    // gives no warning although calendar edits are set.
    const Case cases[] = {
        {"calendar year", 1, false, false, 2020, 2005, true, false, "", true},
        {"calendar year after base edits", 1, false, true, 2020, 2005, true, false, void_base, true},
        {"calendar year after calendar edits", 1, true, false, 2020, 2005, true, false, "", true},
        {"base year", 2, false, false, 2001, 2010, false, true, "", true},
        {"base year after calendar edits", 2, true, false, 2001, 2010, false, true, void_cal, true},
        {"base year out of range", 3, true, false, 2001, 2005, false, true, "", false},
    };
    Open();
    ASSERT_TRUE(click(1, dlg127::kAddNew));
    const std::vector<std::string> entries{"2020 (Calendar Year)", "2010 (Alt. Base Pop)", "1999 (Alt. Base Pop)"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::FillListCtl(page(6), dlg154::kBasis, entries, 0, 3);
        es().CalYr_Edited = c.cal_edited;
        es().Base_Edited = c.base_edited;
        // Both flags start as the opposite of the expected result, so a selection that left either
        // one untouched would fail.
        es().Scen_CalYr = !c.cal_basis;
        es().Scen_BaseYr = !c.base_basis;
        engine::EditorStep().cal_year = 2001;
        engine::EditorStep().base_year = 2005;
        // The result is dropped on purpose: boxes collected before the selection must not count in
        // shown below.
        boxes();
        headless().console.clear();
        ASSERT_TRUE(platform::act::Select(page(6), dlg154::kBasis, c.entry));
        EXPECT_EQ(engine::EditorStep().cal_year, c.cal_year);
        EXPECT_EQ(engine::EditorStep().base_year, c.base_year);
        EXPECT_EQ(es().Scen_CalYr, c.cal_basis);
        EXPECT_EQ(es().Scen_BaseYr, c.base_basis);
        const auto shown = boxes();
        if (c.warning.empty()) {
            EXPECT_TRUE(shown.empty());
        } else {
            // ASSERT rather than EXPECT, because with no box shown the next line would read past
            // the end of the vector.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], c.warning) << "the text alone, without a routine name";
        }
        if (!c.valid) {
            EXPECT_FALSE(enabled(6, nav::kNext));
            EXPECT_FALSE(enabled(6, nav::kFinish));
        }
    }
}

}  // namespace
}  // namespace zanto::test
