// Dialog 126, the interim I/M constants: opened only for a set that uses
// the interim enhanced test, the grid of the constants, the button states of
// a pending edit, Apply with its data edit and the room check, Cancel.
#include "im_sched_fixture.hpp"

#include "scenario/wis_records.hpp"
#include "ui/dialogs/grid_store.hpp"
#include "ui/wizard/im_interim.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace zanto::test {
namespace {

using namespace ui::wizard;
using platform::DialogRecord;

// Runs the constants dialog headless against a global table and the edit list of one scenario. A
// test passes Click1289 a script that works on the open dialog, and the click comes back once that
// script has ended the dialog. Shown and Edit go through IMInterim().grid, so they belong inside a
// script: the handle is -1 once the dialog has closed. What survives is then read from
// IM_INTERIM_CONST() and EditScen().
class IMInterimTest : public IMSchedFixture {
protected:
    void SetUp() override {
        IMSchedFixture::SetUp();
        ui::GridStoreReset();
        // The table is global, so its content is copied before the next line overwrites it;
        // TearDown writes this copy back and other tests see no change.
        saved_ = scenario::IM_INTERIM_CONST();
        scenario::IMCopyConstDefaults();
        Territory();
        // A set whose programme starting after 2000 has the ASM test with
        // the interim cutpoints.
        scenario::IMProgram p = Prog(1001, "Interim", 2003, 1);
        // Type 4 with stringency 1 is the pair that lets the dialog open. The first test keeps
        // type 4, sets stringency 2 and gets a message instead.
        p.subprog(1).test_type = 4;
        p.subprog(1).stringency = 1;
        SetPrograms({p});
    }
    void TearDown() override {
        scenario::IM_INTERIM_CONST() = saved_;
        ui::GridStoreReset();
        IMSchedFixture::TearDown();
    }
    // Called without a script it queues nothing, which suits a click that must not open the
    // dialog.
    void Click1289(std::function<void(DialogRecord&)> script = {}) {
        if (script) side.dialogs.script(kDlgIMInterim, std::move(script));
        DialogRecord page;
        IMInterimEdit(page, dlg134::kInterim, platform::kReasonClicked);
    }
    // Rows are addressed by the calendar year itself and columns by pollutant 1 to 3. The status
    // is dropped, so callers should pass cells that are in range.
    static float Shown(int year, int pollutant) {
        int status = 0;
        return ui::GridCellValue(IMInterim().grid, year, pollutant, status);
    }
    static bool Edit(int year, int pollutant, std::string_view text) {
        float accepted = 0.0f;
        return ui::GridEditCellText(IMInterim().grid, year, pollutant, text, accepted);
    }
    static int EditsOfType27() {
        int n = 0;
        for (const scenario::WISItem& e : scenario::EditScen().wis) n += e.item_type == kInterimItemType;
        return n;
    }
private:
    scenario::IMInterimConstTable saved_;
};

TEST_F(IMInterimTest, WithoutAnInterimProgrammeOnlyAMessageShows) {
    scenario::IMProgram p = Prog(1001, "Plain ASM", 2003, 1);
    p.subprog(1).test_type = 4;
    p.subprog(1).stringency = 2;  // not the interim cutpoints
    // Neither programme qualifies: the first has the right test but the wrong stringency, and the
    // second starts in 1998, before the years the interim test counts for.
    SetPrograms({p, Prog(1002, "Idle", 1998, 1)});
    // Reading the boxes empties them, so the single record expected below must come from the
    // click.
    boxes();
    Click1289();
    const auto rec = headless().boxes.records();
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].request.text, "This scenario does not use Interim Enhanced I/M");
    EXPECT_EQ(rec[0].request.title, "Editing I/M data");
    EXPECT_EQ(rec[0].request.icon, platform::BoxIcon::Exclamation);
    EXPECT_EQ(rec[0].request.buttons, platform::BoxButtons::Ok);
    EXPECT_TRUE(side.dialogs.runs().empty());
    EXPECT_FALSE(es().ScenEdited);
    // Other reasons than a click do nothing at all.
    DialogRecord page;
    IMInterimEdit(page, dlg134::kInterim, platform::kReasonFocusIn);
    EXPECT_EQ(headless().boxes.records().size(), 1u);
}

TEST_F(IMInterimTest, GridShowsTheConstantsAndAPendingEditDrivesTheButtons) {
    Click1289([](DialogRecord& rec) {
        EXPECT_EQ(rec.title(), "Constants for Interim I/M Program");
        // With nothing pending just the last flag is set, and 1186 can end the dialog. A pending
        // edit flips the three flags, so 1184 or 1185 has to settle it first.
        EXPECT_EQ(Buttons(rec), (std::vector<bool>{false, false, true}));
        // Rows 2001..2040, columns 1..3.
        const int g = IMInterim().grid;
        ASSERT_TRUE(ui::GridCellInRange(g, 2001, 1) && ui::GridCellInRange(g, 2040, 3));
        EXPECT_FALSE(ui::GridCellInRange(g, 2000, 1) || ui::GridCellInRange(g, 2041, 1) ||
                     ui::GridCellInRange(g, 2001, 4));
        EXPECT_FLOAT_EQ(Shown(2001, 1), 0.357f);
        EXPECT_FLOAT_EQ(Shown(2040, 2), 0.511f);
        EXPECT_FLOAT_EQ(Shown(2020, 3), 0.578f);
        // Text that is no finite number is refused and changes nothing.
        for (std::string_view bad : {"abc", "", "1e40", "nan", "inf"}) {
            // "1e40" is a well-formed number but lies above the float maximum of about 3.4e38, so
            // it is refused like the words are.
            SCOPED_TRACE(std::string(bad));
            EXPECT_FALSE(Edit(2010, 2, bad));
            EXPECT_FLOAT_EQ(Shown(2010, 2), 0.511f);
            EXPECT_EQ(Buttons(rec), (std::vector<bool>{false, false, true}));
        }
        ASSERT_TRUE(Edit(2010, 2, "0.6"));
        EXPECT_EQ(Buttons(rec), (std::vector<bool>{true, true, false}));
        // Cancel brings the constants back.
        ASSERT_TRUE(platform::act::Click(rec, 1185));
        EXPECT_FLOAT_EQ(Shown(2010, 2), 0.511f);
        EXPECT_EQ(Buttons(rec), (std::vector<bool>{false, false, true}));
        ASSERT_TRUE(platform::act::Click(rec, 1186));
    });
    EXPECT_FLOAT_EQ(scenario::IM_INTERIM_CONST()(2010, Pollutant::CO), 0.511f);
    EXPECT_EQ(EditsOfType27(), 0);
    EXPECT_EQ(IMInterim().grid, -1);  // freed with the dialog
    EXPECT_EQ(IMInterim().scen, nullptr);
}

TEST_F(IMInterimTest, ApplyStoresTheConstantsAndOneDataEditThatReopeningShows) {
    Click1289([](DialogRecord& rec) {
        ASSERT_TRUE(Edit(2005, 1, "0.25"));
        ASSERT_TRUE(platform::act::Click(rec, 1184));
        EXPECT_EQ(Buttons(rec), (std::vector<bool>{false, false, true}));
        ASSERT_TRUE(Edit(2040, 3, "0.9"));
        ASSERT_TRUE(platform::act::Click(rec, 1184));
        ASSERT_TRUE(platform::act::Click(rec, 1186));
    });
    const scenario::IMInterimConstTable& c = scenario::IM_INTERIM_CONST();
    EXPECT_FLOAT_EQ(c(2005, Pollutant::THC), 0.25f);
    EXPECT_FLOAT_EQ(c(2040, Pollutant::NOx), 0.9f);
    EXPECT_FLOAT_EQ(c(2006, Pollutant::THC), 0.357f);
    // Two applies, one edit holding the constants as they are now.
    ASSERT_EQ(EditsOfType27(), 1);
    const scenario::WISItem& e = scenario::EditScen().wis.front();
    ASSERT_TRUE(e.array);
    // The values lie year by year within a pollutant: index = (year - 2001) + 40 * (pollutant -
    // 1). For 2005 and pollutant 1 that is 4; for 2040 and pollutant 3 it is 39 + 80 = 119.
    EXPECT_FLOAT_EQ(e.array->values[4], 0.25f);     // 2005, HC
    EXPECT_FLOAT_EQ(e.array->values[119], 0.9f);    // 2040, NOx
    EXPECT_TRUE(es().ScenEdited);
    Click1289([](DialogRecord& rec) {
        EXPECT_FLOAT_EQ(Shown(2005, 1), 0.25f);
        EXPECT_FLOAT_EQ(Shown(2040, 3), 0.9f);
        ASSERT_TRUE(platform::act::Click(rec, 1186));
    });
}

TEST_F(IMInterimTest, AFullEditListKeepsTheConstantsAndTheEditPending) {
    scenario::ScenRec& s = scenario::EditScen();
    // Blank items fill the list up to its limit of 32768. The count is a field of its own beside
    // the vector, so both have to be set.
    s.wis.resize(32768);
    s.wis_count = 32768;
    Click1289([](DialogRecord& rec) {
        ASSERT_TRUE(Edit(2030, 2, "0.7"));
        boxes();
        ASSERT_TRUE(platform::act::Click(rec, 1184));
        const auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find("Too many data edits. Max: 32768"), std::string::npos);
        // The refused Apply leaves the edit pending and 1186 disabled, so the script must cancel
        // before it can end the dialog.
        EXPECT_EQ(Buttons(rec), (std::vector<bool>{true, true, false}));
        ASSERT_TRUE(platform::act::Click(rec, 1185));
        ASSERT_TRUE(platform::act::Click(rec, 1186));
    });
    EXPECT_FLOAT_EQ(scenario::IM_INTERIM_CONST()(2030, Pollutant::CO), 0.511f);
    EXPECT_EQ(EditsOfType27(), 0);
}

}  // namespace
}  // namespace zanto::test
