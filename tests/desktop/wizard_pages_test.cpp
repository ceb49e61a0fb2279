// The wizard's pages in the real main window: File New, Add New, the area
// page with dialog 152, the title page with dialog 153, the scenario-type
// page with its TALVEK and ZANTO output pages and dialog 121, Finish and
// Save As through the scripted file dialog; and the QUILMARD page of an
// example. The pictures of the pages and dialogs are saved.
#include "desktop/main_window_fixture.hpp"
#include "desktop_shell.hpp"

#include "run/run_driver.hpp"
#include "run/run_status.hpp"
#include "platform/desktop/wx_dialogs.hpp"
#include "platform/desktop/wx_style.hpp"
#include "platform/headless_dialogs.hpp"
#include "platform/window_services.hpp"
#include "scenario/command_line.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_list.hpp"
#include "ui/shell/main_shell.hpp"
#include "ui/version_data.hpp"
#include "ui/wizard/list_editor.hpp"
#include "ui/wizard/wizard.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <gtest/gtest.h>

#include <wx/control.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace zanto {
namespace {

namespace sh = ui::shell;
namespace wz = ui::wizard;
using platform::DialogRecord;
using platform::desktop::WxDialogs;

// Gives the number of the entry whose text equals the given one, counted from 1, so the first
// entry gives 1 and 0 means that no entry matched. The first match wins if a text occurs twice.
// The record must have a control with this id, since the pointer is used without a check.
int EntryOf(const DialogRecord& rec, int id, std::string_view text) {
    const auto& e = rec.control(id)->entries;
    for (std::size_t i = 0; i < e.size(); ++i)
        if (e[i].text == text) return static_cast<int>(i + 1);
    return 0;
}

// Reads the chosen tab from the record of page 4, not from the notebook window. In these tests 1
// goes with TALVEK, 2 with ZANTO and 3 with QUILMARD; 0 is only the starting value.
int OutputTab() {
    int t = 0;
    platform::DialogGetInt(wz::Page(4), wz::dlg130::kOutputTabs, t, platform::kAttrState);
    return t;
}

struct WizardPagesTest : test::MainWindowFixture {
    void TearDown() override {
        // The window is taken down first, and only then are the scripts counted: a dialog that was
        // scripted but never came up fails the test here.
        test::MainWindowFixture::TearDown();
        EXPECT_TRUE(test::desktop().dialogs.all_used());
    }
    // The modal dialog's picture once it has painted, then the actions.
    static void ScriptModal(int dialog, const std::string& name, std::function<void(DialogRecord&)> actions) {
        // A picture left by an earlier run goes first, so that a file found afterwards comes from
        // this run.
        std::filesystem::remove(test::ScreenshotPath(name));
        // Name and actions are captured by value because the dialog comes up only after
        // ScriptModal has returned.
        test::desktop().dialogs.script(dialog, [name, actions](DialogRecord& rec) {
            wxWindow* win = WxDialogs::window_of(rec);
            ASSERT_NE(win, nullptr);
            // The actions wait for the paint and so run after this script has returned; they are
            // copied once more, and the record is passed by pointer. The actions have to close the
            // dialog themselves, with OK or Cancel, as nothing here does it.
            test::AfterPaint(win, [win, name, actions, r = &rec] {
                EXPECT_TRUE(test::SaveScreenshot(win, name));
                actions(*r);
            });
        });
    }
    // The answer starts as false, so a state that could not be read counts as greyed.
    static bool enabled(int page, int id) {
        bool v = false;
        platform::DialogGetLogical(wz::Page(page), id, v, platform::kAttrEnabled);
        return v;
    }
    // A failed ASSERT leaves only this helper, not the test that called it. That is why the tests
    // check the current page or tab again after the clicks that matter.
    static void Click(DialogRecord& rec, int id) {
        ASSERT_TRUE(platform::act::Click(rec, id)) << rec.resource_id() << " " << id;
    }
    static void Click(int page, int id) { Click(wz::Page(page), id); }
    static int current() { return wz::EditorState().current_page; }
};

TEST_F(WizardPagesTest, NewTalvekScenarioThroughThePagesAndSaveAs) {
    const std::string path = dir.file("harbour.inp");
    // The menu command is queued, not run at once, so the test has to pump events until the editor
    // is open before it touches page 1.
    wxPostEvent(frame, wxCommandEvent(wxEVT_MENU, platform::desktop::ToolkitMenuId(sh::kCmdNew)));
    ASSERT_TRUE(test::PumpUntil("the editor open", [] { return wz::EditorState().open; }));
    Click(1, wz::dlg127::kAddNew);
    ASSERT_EQ(current(), 2);

    ASSERT_TRUE(platform::act::Select(wz::Page(2), wz::dlg128::kAreaList, 1));
    // The script must be in place before the click on kCalSelect below, which brings the dialog
    // up.
    ScriptModal(wz::kDlgYearSel, "dialog-152", [](DialogRecord& rec) {
        EXPECT_EQ(rec.title(), "Calendar Year Selection");
        EXPECT_EQ(WxDialogs::window_of(rec)->GetLabel(), "Calendar Year Selection");
        ASSERT_TRUE(platform::act::Select(rec, wz::dlg152::kAvailable, EntryOf(rec, wz::dlg152::kAvailable, "2020")));
        platform::act::Click(rec, wz::dlg152::kToIncluded);
        platform::act::Click(rec, platform::kIdOk);
    });
    Click(2, wz::dlg128::kCalSelect);
    ASSERT_TRUE(platform::act::Select(wz::Page(2), wz::dlg128::kSeason, 13));
    ASSERT_TRUE(enabled(2, wz::nav::kNext));
    Click(2, wz::nav::kNext);
    ASSERT_EQ(current(), 3);

    // The old title is emptied first, so that what is typed next makes up the whole title.
    ASSERT_TRUE(platform::act::ReplaceText(wz::Page(3), wz::dlg129::kTitle, ""));
    ASSERT_TRUE(platform::act::Type(wz::Page(3), wz::dlg129::kTitle, "Harbour, winter 2020"));
    auto* title = static_cast<wxTextCtrl*>(WxDialogs::control_window(wz::Page(3), wz::dlg129::kTitle));
    // The typed comma arrives as a semicolon, and the saved file further down must carry the same
    // changed text.
    EXPECT_EQ(title->GetValue().utf8_string(), "Harbour; winter 2020");
    Click(3, wz::dlg129::kMYrAll);
    ScriptModal(wz::kDlgVehClassSel, "dialog-153", [](DialogRecord& rec) {
        EXPECT_EQ(rec.title(), "Vehicle Class Selection");
        // GetLabelText drops mnemonic marks, so the ampersand is found here only if the real label
        // holds it as a literal character and not as a shortcut mark.
        EXPECT_EQ(static_cast<wxControl*>(WxDialogs::control_window(rec, wz::dlg153::kClassBoxes[5]))->GetLabelText().utf8_string(),
                  "Medium & Heavy Goods Vehicles<=15t");
        platform::act::Click(rec, wz::dlg153::kClassBoxes[15]);
        platform::act::Click(rec, platform::kIdOk);
    });
    Click(3, wz::dlg129::kVehModify);
    Click(3, wz::nav::kNext);
    ASSERT_EQ(current(), 4);

    // No type chosen yet: the output area shows the TALVEK page's controls
    // greyed (not an empty page), and no empty tab strip above them.
    Shoot("page-130-new");
    auto* outputs = static_cast<wxNotebook*>(WxDialogs::control_window(wz::Page(4), wz::dlg130::kOutputTabs));
    using GetShowTabs = int (*)(void*);
    // The GTK function is looked up by name at run time, so the cast has to match its C signature:
    // a pointer in, an int-sized gboolean out.
    const auto show_tabs = reinterpret_cast<GetShowTabs>(platform::desktop::ToolkitCall("gtk", "gtk_notebook_get_show_tabs"));
    ASSERT_NE(show_tabs, nullptr);
    EXPECT_EQ(show_tabs(outputs->GetHandle()), 0) << "an empty tab strip";
    int greyed = 0, live = 0;
    // Only controls in view are counted, each as live or as greyed.
    for (const auto& [c, w] : WxDialogs::controls_of(wz::EditorState().no_type))
        if (w && w->IsShownOnScreen()) (w->IsEnabled() ? live : greyed) += 1;
    // Without this lower bound an empty page would pass too, as it also has no live control.
    EXPECT_GT(greyed, 10);
    EXPECT_EQ(live, 0);
    // The ZANTO page and its temperature list (left with Cancel).
    Click(4, wz::dlg130::kZanto);
    EXPECT_FALSE(WxDialogs::window_of(wz::EditorState().no_type)->IsShownOnScreen());
    ASSERT_EQ(OutputTab(), 2);
    Shoot("page-133");
    // Set as the last action in the dialog, so it shows that the script ran to its end and not
    // merely that the click returned.
    bool cancelled = false;
    ScriptModal(wz::kDlgListEdit, "dialog-121", [&cancelled](DialogRecord& rec) {
        EXPECT_EQ(rec.title(), "Select/Edit temperature for Zanto calculations");
        // Rows act as buttons on the real window too: the entry row opens,
        // then deletes, and no row shows as chosen.
        platform::act::Click(rec, wz::dlg121::RowRadio(10));
        // The first click on row 10 opens it and makes the count 10; the second deletes it and
        // brings the count back to 9. Row 10 is then the entry row again and stays enabled, while
        // row 11 beyond it is greyed.
        EXPECT_EQ(wz::ListEditRowCount(), 10);
        platform::act::Click(rec, wz::dlg121::RowRadio(10));
        EXPECT_EQ(wz::ListEditRowCount(), 9);
        auto* r10 = static_cast<wxRadioButton*>(WxDialogs::control_window(rec, wz::dlg121::RowRadio(10)));
        EXPECT_FALSE(r10->GetValue());
        EXPECT_TRUE(WxDialogs::control_window(rec, wz::dlg121::RowRadio(10))->IsEnabled());
        EXPECT_FALSE(WxDialogs::control_window(rec, wz::dlg121::RowRadio(11))->IsEnabled());
        platform::act::Click(rec, platform::kIdCancel);
        cancelled = true;
    });
    Click(wz::EditorState().zanto, wz::dlg133::kTemps);
    EXPECT_TRUE(cancelled);

    // TALVEK with the TKN and WT reports; a tab header click snaps back.
    Click(4, wz::dlg130::kTalvek);
    ASSERT_EQ(OutputTab(), 1);
    DialogRecord& tv = wz::EditorState().talvek;
    Click(tv, wz::dlg131::kTkn);
    Click(tv, wz::dlg131::kWeight);
    ASSERT_TRUE(platform::act::TabClick(wz::Page(4), wz::dlg130::kOutputTabs, 2));
    EXPECT_EQ(OutputTab(), 1);
    Shoot("page-131");
    ASSERT_TRUE(enabled(4, wz::nav::kFinish));
    Click(4, wz::nav::kFinish);
    ASSERT_EQ(current(), 1);

    // The answer for the file dialog has to be queued before Save As asks for a path.
    files.script(path);
    Click(1, wz::dlg127::kSaveAs);
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string file = test::read_file(path);
    EXPECT_NE(file.find("Title Harbour; winter 2020"), std::string::npos);
    EXPECT_NE(file.find("CYr 2020"), std::string::npos);
    EXPECT_NE(file.find("Talvek-Reports CSV_Standard Weight Detail_ModelYear"), std::string::npos);
    // Builds the expected text: the keyword and Y, then the group "0 0 2020" thirteen times on one
    // line, 2020 being the only calendar year chosen above.
    std::string im = "VQ-IM Y";
    for (int r = 0; r < 13; ++r) im += " 0 0 2020";
    EXPECT_NE(file.find(im), std::string::npos);
    Click(1, wz::dlg127::kFinish);
    EXPECT_FALSE(wz::EditorState().open);
}

TEST_F(WizardPagesTest, QuilmardExampleShowsItsOutputPage) {
    const std::string original = dir.file("territory-detail.inp");
    // The test opens a copy in its own folder, so the example in the source tree stays as it is.
    std::filesystem::copy_file(std::string(ZANTO_SOURCE_DIR) + "/examples/territory-detail.inp", original);
    files.script(original);
    wxPostEvent(frame, wxCommandEvent(wxEVT_MENU, platform::desktop::ToolkitMenuId(sh::kCmdOpen)));
    ASSERT_TRUE(test::PumpUntil("the editor open", [] { return wz::EditorState().open; }));
    Click(1, wz::dlg127::kEdit);
    // Goes on with Next until page 4; from page 2 that takes two clicks. The guard ends the loop
    // if a page refuses to move on, and the check below then reports it.
    for (int guard = 0; guard < 3 && current() < 4; ++guard) Click(current(), wz::nav::kNext);
    ASSERT_EQ(current(), 4);
    ASSERT_EQ(OutputTab(), 3);
    EXPECT_TRUE(WxDialogs::window_of(wz::EditorState().quilmard)->IsShown());
    EXPECT_FALSE(WxDialogs::window_of(wz::EditorState().talvek)->IsShown());
    Shoot("page-132");
    // Cancel has to lead back to page 1, whose Finish then closes the editor.
    Click(4, wz::nav::kCancel);
    Click(1, wz::dlg127::kFinish);
    EXPECT_FALSE(wz::EditorState().open);
}

// Page 134 shows the label of its greyed Interim I/M button beside it, in
// the same row and the same box, its text whole at the toolkit's size.
TEST_F(WizardPagesTest, TechPageLabelsItsInterimButton) {
    OpenExample("territory-annual.inp");
    ASSERT_TRUE(wz::EditorState().open);
    Click(1, wz::dlg127::kEdit);
    // Page 4 is left through kEditConstants, the other pages through Next, so the way from page 2
    // to page 5 takes three clicks.
    for (int guard = 0; guard < 4 && current() < 5; ++guard)
        Click(current(), current() == 4 ? wz::nav::kEditConstants : wz::nav::kNext);
    ASSERT_EQ(current(), 5);
    // The positions compared below are read only after the window has painted.
    ASSERT_TRUE(test::Painted(frame));
    const DialogRecord& page = wz::Page(5);
    wxWindow* button = WxDialogs::control_window(page, wz::dlg134::kInterim);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsEnabled());
    wxWindow* label = nullptr;
    // The label is found by its text in the record, so a change of wording there must be made here
    // too.
    for (const auto& [c, w] : WxDialogs::controls_of(page))
        if (c->kind == platform::Ctl::Static && c->text == "Edit the constants for Enhanced Interim I/M program") label = w;
    ASSERT_NE(label, nullptr) << "page 134 has no label for its Interim I/M button";
    ASSERT_TRUE(label->IsShownOnScreen());
    // Screen coordinates let the two be compared whatever their parent windows are.
    const wxRect b = button->GetScreenRect(), l = label->GetScreenRect();
    EXPECT_GT(l.x, b.GetRight()) << "the label stands right of the button";
    // Two spans overlap when each starts no later than the other ends: a button from 100 to 119
    // and a label from 105 to 140 share a row, as 105 <= 119 and 100 <= 140.
    EXPECT_TRUE(l.y <= b.GetBottom() && b.y <= l.GetBottom()) << "the label stands in the button's row";
    // Its text wraps inside it, every line in view.
    auto* t = dynamic_cast<wxControl*>(label);
    ASSERT_NE(t, nullptr);
    wxCoord w = 0, h = 0;
    label->GetTextExtent(t->GetLabel(), &w, &h);
    // Lines are counted from the line breaks in the label's own text: two breaks make three lines,
    // and three times the character height must fit into the label's height.
    int lines = 1;
    for (wxUniChar ch : t->GetLabel()) lines += ch == '\n' ? 1 : 0;
    EXPECT_LE(lines * label->GetCharHeight(), l.height) << t->GetLabel().utf8_string();
    Shoot("page-134");
}

}  // namespace
}  // namespace zanto
