// The keys and the close box of dialogs without a Cancel of their own, with
// real keys and real clicks on the window manager's title bar: Escape and
// the close box of the About box, the activity-data editor and the diurnal
// profile editor end the dialog as OK or Done does, and while edits are
// pending (Done is greyed then) ask whether to discard them, No keeping
// the dialog open. The profile editor's range tool
// takes its hours key by key: a cleared hour box reads 0 and asks nothing,
// an hour out of range asks through "Data Input Error".
#include "desktop/desktop_fixture.hpp"
#include "ui/editors/activity_example.hpp"

#include "engine/activity/editor_prep.hpp"
#include "platform/desktop/wx_dialogs.hpp"
#include "scenario/edit_state.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/layouts.hpp"
#include "ui/dialogs/ui_settings.hpp"
#include "ui/editors/activity_editor.hpp"
#include "ui/editors/profile_editor.hpp"
#include "ui/shell/about_box.hpp"
#include "ui/shell/main_shell.hpp"
#include "ui/version_data.hpp"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <string>

namespace zanto {
namespace {

namespace ed = ui::editors;
namespace sh = ui::shell;
using platform::DialogRecord;
using platform::desktop::WxDialogs;

// A real click on the title bar of a dialog: its middle (which gives it the
// keys), or its close box, the rightmost of the title bar's buttons.
void ClickTitle(wxWindow* w, bool close_box) {
    test::RealClickTitleBox(w, close_box ? test::kTitleCloseBox : w->GetSize().x / 2);
}

// How a dialog was left.
struct Ending {
    bool by_user = false;  // the key or the click ended it
    int result = 0;
};

// Waits for the key or the click to end the dialog (the window manager
// hands on a click on the close box in its own time); ends a dialog the user
// could not end, so the test goes on.
void EndIfRunning(DialogRecord& r, int done, Ending& e) {
    e.by_user = test::PumpUntil("the dialog ended by the key or the click", [&] { return !r.running(); });
    e.result = r.return_value();
    if (r.running()) platform::act::Click(r, done);
}

// Escape to a dialog, given the keys by a click on its title bar.
void Escape(wxWindow* w) {
    ClickTitle(w, false);
    EXPECT_TRUE(test::HoldsTheKeys(w));
    test::RealKey(WXK_ESCAPE);
}

TEST(DialogKeys, AboutBoxEscapeAndCloseBoxAreOk) {
    ASSERT_TRUE(test::WindowManagerRuns());
    ui::GetVersionInfo();
    sh::RegisterShellLayouts();
    ui::SetupFonts(true);
    for (const bool close_box : {false, true}) {
        SCOPED_TRACE(close_box ? "close box" : "Escape");
        Ending e;
        test::desktop().dialogs.script(sh::kDlgAbout, [&](DialogRecord& r) {
            wxWindow* w = WxDialogs::window_of(r);
            test::AfterPaint(w, [&, w, rr = &r] {
                if (close_box) ClickTitle(w, true);
                else Escape(w);
                EndIfRunning(*rr, sh::about::kOk, e);
            });
        });
        EXPECT_EQ(sh::ShowAboutBox(), 1);
        EXPECT_TRUE(e.by_user);
        EXPECT_TRUE(test::desktop().dialogs.all_used());
    }
    ui::SetupFonts(false);
}

struct ActivityKeysTest : ::testing::Test {
    void SetUp() override {
        ui::GridStoreReset();
        test::PrepareActivityExample([](scenario::ScenRec&) {});
    }
    void TearDown() override { test::ClearActivityExample(); }
};

TEST_F(ActivityKeysTest, EscapeAndCloseBoxAreDone) {
    ASSERT_TRUE(test::WindowManagerRuns());
    namespace d = ed::dlg151;
    for (const bool close_box : {false, true}) {
        SCOPED_TRACE(close_box ? "close box" : "Escape");
        Ending e;
        test::desktop().dialogs.script(ed::kDlgActivity, [&](DialogRecord& r) {
            wxWindow* w = WxDialogs::window_of(r);
            test::AfterPaint(w, [&, w, rr = &r] {
                ASSERT_TRUE(WxDialogs::control_window(*rr, d::kDone)->IsEnabled());
                if (close_box) ClickTitle(w, true);
                else Escape(w);
                EndIfRunning(*rr, d::kDone, e);
            });
        });
        ed::InitTypeDependent(scenario::EditScen(), engine::EditorStep(), 1);
        EXPECT_TRUE(e.by_user);
        EXPECT_EQ(e.result, d::kDone);
        EXPECT_TRUE(test::desktop().dialogs.all_used());
    }
    EXPECT_TRUE(scenario::EditScen().wis.empty());
}

struct ProfileKeysTest : ::testing::Test {
    static void SetUpTestSuite() { test::PrepareActivityExample([](scenario::ScenRec&) {}); }
    static void TearDownTestSuite() { test::ClearActivityExample(); }
    static void OpenTemperatures() {
        DialogRecord page;
        ed::EditTempProfileCB(page, ed::kBtnTemp, platform::kReasonClicked);
    }
    static std::string Text(const DialogRecord& r, int id) {
        auto* t = dynamic_cast<wxTextCtrl*>(WxDialogs::control_window(r, id));
        return t ? t->GetValue().utf8_string() : std::string("?");
    }
};

// With a typed value pending, Done is greyed: Escape and the close box ask
// "Discard the changes not applied?", and Escape on the question leaves the
// dialog open with the value; after Cancel (of the edits) both end it as
// Done.
TEST_F(ProfileKeysTest, EscapeAndCloseBoxAreDoneAndAskAboutPendingEdits) {
    ASSERT_TRUE(test::WindowManagerRuns());
    namespace d = ed::dlg146;
    for (const bool close_box : {false, true}) {
        SCOPED_TRACE(close_box ? "close box" : "Escape");
        Ending pending, e;
        test::desktop().dialogs.script(ed::kDlgProfile, [&](DialogRecord& r) {
            wxWindow* w = WxDialogs::window_of(r);
            test::AfterPaint(w, [&, w, rr = &r] {
                DialogRecord& dlg = *rr;
                test::RealClick(WxDialogs::control_window(dlg, d::Field(13)));
                test::RealKey(WXK_END);
                test::RealType("5");
                EXPECT_FALSE(WxDialogs::control_window(dlg, d::kDone)->IsEnabled());
                const std::string typed = Text(dlg, d::Field(13));
                const std::string asked =
                    test::AnswerQuestion(test::Answer::Escape, "dialog-146-discard-question", [&] {
                        if (close_box) ClickTitle(w, true);
                        else Escape(w);
                    });
                EXPECT_EQ(asked, "Discard the changes not applied?");
                pending.by_user = !dlg.running();
                ASSERT_TRUE(dlg.running()) << "ended with an edit pending";
                EXPECT_EQ(Text(dlg, d::Field(13)), typed);
                // Back from the question, the dialog has the keys again.
                EXPECT_TRUE(test::HoldsTheKeys(w));
                test::RealClick(WxDialogs::control_window(dlg, d::kCancel));
                EXPECT_TRUE(WxDialogs::control_window(dlg, d::kDone)->IsEnabled());
                EXPECT_TRUE(test::PumpUntil("the keys at a control of the dialog with Cancel greyed", [w] {
                    const wxWindow* f = wxWindow::FindFocus();
                    return f && wxGetTopLevelParent(const_cast<wxWindow*>(f)) == w;
                }));
                if (close_box) ClickTitle(w, true);
                else Escape(w);
                EndIfRunning(dlg, d::kDone, e);
            });
        });
        OpenTemperatures();
        EXPECT_FALSE(pending.by_user);
        EXPECT_TRUE(e.by_user);
        EXPECT_EQ(e.result, d::kDone);
        EXPECT_TRUE(test::desktop().dialogs.all_used());
    }
    EXPECT_TRUE(scenario::EditScen().wis.empty()) << "Cancel records nothing";
}

// Each key in an hour box of the range tool is a change: "18" typed and
// cleared again with Backspace asks nothing and leaves the box empty (it
// reads 0); "30" asks at its second digit, and Use Default writes back the
// 3 its first digit left.
TEST_F(ProfileKeysTest, RangeToolHourBoxTakesItsKeysOneByOne) {
    namespace d = ed::dlg146;
    int asked = 0;
    std::string asked_about;
    test::desktop().dialogs.script(ui::kDlgInputError, [&](DialogRecord& r) {
        ++asked;
        for (int id : {ui::dlg138::kLine1, ui::dlg138::kLine2, ui::dlg138::kLine3})
            if (const platform::ControlState* c = r.control(id)) asked_about += c->text + " ";
        platform::act::Click(r, ui::dlg138::kUseDefault);
    });
    std::string typed, cleared, refused;
    int asked_typing = -1;
    test::desktop().dialogs.script(ed::kDlgProfile, [&](DialogRecord& r) {
        test::AfterPaint(WxDialogs::window_of(r), [&, rr = &r] {
            DialogRecord& dlg = *rr;
            test::RealClick(WxDialogs::control_window(dlg, d::kRangeTick));
            ASSERT_TRUE(WxDialogs::control_window(dlg, d::kLower)->IsEnabled());
            test::RealClick(WxDialogs::control_window(dlg, d::kLower));
            test::RealKey('A', wxMOD_CONTROL);
            test::RealType("18");
            typed = Text(dlg, d::kLower);
            test::RealKey(WXK_BACK);
            test::RealKey(WXK_BACK);
            cleared = Text(dlg, d::kLower);
            asked_typing = asked;
            // The second digit puts up "Data Input Error" (answered by its
            // script) while its key is handled.
            test::RealType("30");
            refused = Text(dlg, d::kLower);
            platform::act::Click(dlg, d::kDone);
        });
    });
    OpenTemperatures();
    EXPECT_EQ(typed, "18");
    EXPECT_EQ(cleared, "");
    EXPECT_EQ(asked_typing, 0) << "typing and clearing an hour asked: " << asked_about;
    EXPECT_EQ(asked, 1);
    EXPECT_NE(asked_about.find("Lower Range"), std::string::npos) << asked_about;
    EXPECT_EQ(refused, "3");
    EXPECT_TRUE(test::desktop().dialogs.all_used());
}

}  // namespace
}  // namespace zanto
