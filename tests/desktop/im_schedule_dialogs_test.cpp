// The I/M schedule dialogs and the interim I/M constants on the real
// toolkit, opened through their entries with the I/M example as the set:
// the real controls show the layer's lists, tabs and button states; the
// pictures are saved as dialog-158.png, dialog-159.png and dialog-126.png.
#include "desktop/desktop_fixture.hpp"

#include "platform/desktop/wx_dialogs.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_list.hpp"
#include "ui/dialogs/grid_store.hpp"
#include "ui/wizard/im_interim.hpp"
#include "ui/wizard/im_programs.hpp"
#include "ui/wizard/im_schedules.hpp"
#include "ui/wizard/wizard_ids.hpp"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/notebook.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace wz = ui::wizard;
using platform::DialogRecord;
using platform::desktop::WxDialogs;

// Each test starts from the example's first scenario, copied into the global edit scenario. The
// list, the edit scenario, the edit flags and the constants are shared by the whole process, so
// TearDown puts them back or empties them for the tests that follow.
struct IMScheduleDialogsTest : ::testing::Test {
    void SetUp() override {
        ui::GridStoreReset();
        wz::IMResetDialogCounts();
        // Saved before anything below can alter the global table; TearDown writes this copy back.
        consts = scenario::IM_INTERIM_CONST();
        scenario::ScenListFreeAll(scenario::ScenList());
        // A fatal failure in SetUp makes the framework skip the test body, so no dialog is opened
        // on a scenario that was not loaded.
        ASSERT_TRUE(
            scenario::Read_Scenario_File(std::string(ZANTO_SOURCE_DIR) + "/examples/territory-detail-im.inp"));
        const scenario::ScenRec* s = scenario::MemberScenarioList(scenario::ScenList(), 1);
        ASSERT_NE(s, nullptr);
        scenario::CopyScenRec(*s, scenario::EditScen());
        scenario::IMCopyConstDefaults();
        // A second item, so the list shows the item lines beside the addition.
        scenario::ScenRec& e = scenario::EditScen();
        ASSERT_EQ(e.im_sched_count, 1);
        e.im_sched[0].item_count = 2;
        // Schedules are indexed from 0 but their items from 1. The last two numbers are year and
        // month: {12, 2008, 7} appears in the list as "Area date: 07/2008".
        e.im_sched[0].item(2) = {12, 2008, 7};
    }
    void TearDown() override {
        scenario::IM_INTERIM_CONST() = consts;
        scenario::ScenListFreeAll(scenario::ScenList());
        scenario::InitScenRec(scenario::EditScen());
        scenario::ResetEditFlags();
        ui::GridStoreReset();
    }
    // Reads the strings from the toolkit's own list box rather than from the dialog record, so the
    // test sees what is on the screen. The id must belong to a list box, as the cast is unchecked.
    static std::vector<std::string> ListStrings(const DialogRecord& rec, int id) {
        std::vector<std::string> v;
        auto* lb = static_cast<wxListBox*>(WxDialogs::control_window(rec, id));
        for (unsigned i = 0; i < lb->GetCount(); ++i) v.push_back(lb->GetString(i).utf8_string());
        return v;
    }
    static bool Enabled(const DialogRecord& rec, int id) { return WxDialogs::control_window(rec, id)->IsEnabled(); }
    scenario::IMInterimConstTable consts;
};

// The list dialog's script double-clicks its first line, which opens the item dialog; that one
// ends first, and then the list is closed. Scripts are registered by dialog id, so the item's
// script may come first although its dialog opens second.
TEST_F(IMScheduleDialogsTest, ScheduleAndItemDialogsShowTheScenariosSchedule) {
    for (const char* n : {"dialog-158", "dialog-159"}) std::filesystem::remove(test::ScreenshotPath(n));
    std::vector<std::string> lines, tabs, combo;
    std::string combo_sel, done_label;
    // Each flag starts at the opposite of the value expected below, so a callback that never ran
    // would fail the checks instead of passing unnoticed.
    bool delete_shown = false, done_on = false, apply_on = true, cancel_on = true;
    test::desktop().dialogs.script(wz::kDlgIMSchedItem, [&](DialogRecord& rec) {
        wxWindow* win = WxDialogs::window_of(rec);
        test::AfterPaint(win, [&, win, r = &rec]() {
            EXPECT_TRUE(test::SaveScreenshot(win, "dialog-159"));
            auto* prog = static_cast<wxChoice*>(WxDialogs::control_window(*r, wz::dlg159::kProgram));
            combo_sel = prog->GetStringSelection().utf8_string();
            auto* month = static_cast<wxChoice*>(WxDialogs::control_window(*r, wz::dlg159::kMonth));
            // Despite its name, combo collects the entries of the month choice; the programme
            // choice gives only its selected text, in combo_sel.
            for (unsigned i = 0; i < month->GetCount(); ++i) combo.push_back(month->GetString(i).utf8_string());
            done_label = static_cast<wxButton*>(WxDialogs::control_window(*r, wz::kIMDone))->GetLabel().utf8_string();
            delete_shown = WxDialogs::control_window(*r, wz::kIMDelete)->IsShown();
            done_on = Enabled(*r, wz::kIMDone);
            apply_on = Enabled(*r, wz::kIMApply);
            cancel_on = Enabled(*r, wz::kIMCancel);
            // Unchanged, Done leaves without storing anything.
            platform::act::Click(*r, wz::kIMDone);
        });
    });
    test::desktop().dialogs.script(wz::kDlgIMSchedules, [&](DialogRecord& rec) {
        wxWindow* win = WxDialogs::window_of(rec);
        test::AfterPaint(win, [&, win, r = &rec]() {
            EXPECT_TRUE(test::SaveScreenshot(win, "dialog-158"));
            lines = ListStrings(*r, wz::dlg158::kList);
            auto* nb = static_cast<wxNotebook*>(WxDialogs::control_window(*r, wz::dlg158::kTabs));
            for (std::size_t i = 0; i < nb->GetPageCount(); ++i) tabs.push_back(nb->GetPageText(i).utf8_string());
            // Position 1 is the first line, "Enhanced Basic (2005)", and the item dialog must then
            // open with that programme selected.
            platform::act::DoubleClick(*r, wz::dlg158::kList, 1);
            platform::act::Click(*r, wz::kIMDone);
        });
    });
    wz::ModifyIMSchedules(nullptr, wz::dlg129::kIMModify);
    // Two item lines, one for each item of the schedule, followed by the entry for adding another.
    EXPECT_EQ(lines, (std::vector<std::string>{"Enhanced Basic (2005)   Area date: 01/2005",
                                               "Enhanced Interim (2005)   Area date: 07/2008", "Add program..."}));
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_FALSE(tabs[0].empty());
    // Only the start of the text is compared, trailing spaces included; what follows in the choice
    // is left open.
    EXPECT_EQ(combo_sel.rfind("Enhanced Basic (2005)      ", 0), 0u) << combo_sel;
    ASSERT_EQ(combo.size(), 12u);
    EXPECT_EQ(combo.front(), "Jan");
    EXPECT_EQ(done_label, "Done");
    EXPECT_TRUE(delete_shown);
    EXPECT_TRUE(done_on);
    EXPECT_FALSE(apply_on);
    EXPECT_FALSE(cancel_on);
    // Nothing applied: the scenario's schedule is as it was.
    EXPECT_EQ(scenario::EditScen().im_sched[0].item(1), (scenario::IMSchedItem{10, 2005, 1}));
    EXPECT_TRUE(test::desktop().dialogs.all_used());
    for (const char* n : {"dialog-158", "dialog-159"}) EXPECT_TRUE(std::filesystem::exists(test::ScreenshotPath(n)));
}

// Types a bad and then a good value into the same cell, reads the button states while the edit is
// pending, and leaves without storing it. The stored constant is checked at the end.
TEST_F(IMScheduleDialogsTest, InterimConstantsGridAndButtons) {
    std::filesystem::remove(test::ScreenshotPath("dialog-126"));
    std::string first_cell, row_label;
    bool refused = true, apply_after = false, done_after = true;
    test::desktop().dialogs.script(wz::kDlgIMInterim, [&](DialogRecord& rec) {
        wxWindow* win = WxDialogs::window_of(rec);
        test::AfterPaint(win, [&, win, r = &rec]() {
            EXPECT_TRUE(test::SaveScreenshot(win, "dialog-126"));
            auto* g = static_cast<wxGrid*>(WxDialogs::control_window(*r, wz::dlg126::kGrid));
            first_cell = g->GetCellValue(0, 0).utf8_string();
            row_label = g->GetRowLabelValue(39).utf8_string();
            // Sends the grid the event it raises when a cell is about to change, without real
            // typing. The handler runs before HandleWindowEvent returns, so IsAllowed already
            // tells whether the new text was accepted or vetoed.
            auto edit = [g](int row, int col, const char* text) {
                wxGridEvent e(g->GetId(), wxEVT_GRID_CELL_CHANGING, g, row, col);
                e.SetString(text);
                g->HandleWindowEvent(e);
                return e.IsAllowed();
            };
            // The variable holds what IsAllowed returned, so false means that "x1" was turned
            // down. It starts as true, so the check also fails if the callback never runs.
            refused = edit(3, 1, "x1");
            edit(3, 1, "0.5");
            apply_after = Enabled(*r, 1184);
            done_after = Enabled(*r, 1186);
            // The order matters: with the edit pending, button 1186 is disabled, as done_after
            // records, so 1185 has to be clicked before 1186 can end the dialog.
            platform::act::Click(*r, 1185);
            platform::act::Click(*r, 1186);
        });
    });
    platform::DialogRecord page;
    wz::IMInterimEdit(page, wz::dlg134::kInterim, platform::kReasonClicked);
    EXPECT_EQ(first_cell, "0.3570");
    // Row 39 is labelled 2040, so with one row per year row 3, the one edited above, is 2004.
    EXPECT_EQ(row_label, "2040");
    EXPECT_FALSE(refused);
    EXPECT_TRUE(apply_after);
    EXPECT_FALSE(done_after);
    // The table still holds 0.511 for 2004, not the typed 0.5: the pending edit never reached the
    // stored constants.
    EXPECT_FLOAT_EQ(scenario::IM_INTERIM_CONST()(2004, Pollutant::CO), 0.511f);
    EXPECT_TRUE(test::desktop().dialogs.all_used());
    EXPECT_TRUE(std::filesystem::exists(test::ScreenshotPath("dialog-126")));
}

}  // namespace
}  // namespace zanto
