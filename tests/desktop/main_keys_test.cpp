// The main window's own keys typed as a user types them (X key events from
// xdotool): F1 opens the help contents, Alt+/ and Alt+? (Shift held for the
// "?") the About box. They work at start, with the scenario editor open,
// after Finish Editing, after Run from the list page and after the help
// frame and the About box close: whatever window went away, the keys land on
// a control of the main window.
#include "desktop/main_window_fixture.hpp"

#include "platform/desktop/wx_dialogs.hpp"
#include "ui/shell/about_box.hpp"
#include "ui/version_data.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/toplevel.h>

#include <filesystem>
#include <string>

namespace zanto {
namespace {

namespace sh = ui::shell;
namespace wz = ui::wizard;
using platform::desktop::WxDialogs;

using test::HelpFrame;

bool ModalShown() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) return true;
    return false;
}

struct MainKeysTest : test::MainWindowFixture {
    void SetUp() override {
        ASSERT_TRUE(test::ToolsInstalled({test::kXdotool}));
        test::MainWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        book_ = ui::version_data().help_file_path;
        ui::version_data().help_file_path = ui::MakeHelpPath(ZANTO_EXE, "zanto");
    }
    void TearDown() override {
        if (wxTopLevelWindow* h = HelpFrame()) h->Close(true);
        if (frame != nullptr) ui::version_data().help_file_path = book_;
        test::MainWindowFixture::TearDown();
    }
    // Keys as xdotool names them, typed to the window that has the focus
    // (the caller waits for what they do).
    static void Type(const std::string& keys) { test::Sh("xdotool key --clearmodifiers " + keys); }
    // The main window is active again once the window over it went away,
    // and one of its controls in view has the keys.
    void BackOnMain(const std::string& when) {
        EXPECT_TRUE(test::HoldsTheKeys(frame)) << when;
        const auto on_main = [&] {
            const wxWindow* f = wxWindow::FindFocus();
            return f && wxGetTopLevelParent(const_cast<wxWindow*>(f)) == frame && f->IsShownOnScreen();
        };
        EXPECT_TRUE(test::PumpUntil("the keys at a control of the main window in view " + when, on_main));
    }
    // F1, Alt+/ and Alt+? each do their command; the help frame and the
    // About box they open are closed again (the box with Escape).
    void KeysAnswer(const std::string& when) {
        Type("F1");
        EXPECT_TRUE(test::PumpUntil("the help window after F1 " + when, [] { return HelpFrame() != nullptr; }));
        if (wxTopLevelWindow* h = HelpFrame()) {
            // The help frame stands on the main window, wholly on the screen
            // (the window manager may place it elsewhere first: it is put
            // back there).
            EXPECT_TRUE(test::Painted(h)) << when;
            const wxRect m = test::FrameOnScreen(frame);
            const auto centred = [&] {
                const wxRect r = test::FrameOnScreen(h);
                return std::abs(r.x + r.width / 2 - (m.x + m.width / 2)) <= 24 &&
                       std::abs(r.y + r.height / 2 - (m.y + m.height / 2)) <= 24;
            };
            EXPECT_TRUE(test::PumpUntil("the help window centred on the main window " + when, centred,
                                        [&] { return "it stands at " + std::to_string(test::FrameOnScreen(h).x) + "," +
                                                     std::to_string(test::FrameOnScreen(h).y); }));
            const wxRect r = test::FrameOnScreen(h);
            const wxRect area = wxDisplay(0u).GetClientArea();
            EXPECT_TRUE(area.Contains(r)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
            const wxPoint centre(r.x + r.width / 2, r.y + r.height / 2), middle(m.x + m.width / 2, m.y + m.height / 2);
            EXPECT_LE(std::abs(centre.x - middle.x), 24) << when;
            EXPECT_LE(std::abs(centre.y - middle.y), 24) << when;
            h->Close(true);
            EXPECT_TRUE(test::PumpUntil("the help window closed " + when, [] { return HelpFrame() == nullptr; }));
        }
        BackOnMain(when);
        for (const char* keys : {"alt+slash", "alt+question"}) {
            bool opened = false;
            test::desktop().dialogs.script(sh::kDlgAbout, [&opened](platform::DialogRecord& rec) {
                opened = true;
                test::AfterPaint(WxDialogs::window_of(rec), [] { test::RealKey(WXK_ESCAPE); });
            });
            Type(keys);
            EXPECT_TRUE(test::PumpUntil("the About box after " + std::string(keys) + " " + when, [&] { return opened; }));
            EXPECT_TRUE(test::PumpUntil("the About box closed after " + std::string(keys) + " " + when,
                                        [] { return !ModalShown(); }));
            BackOnMain(when);
        }
    }
    std::string book_;
};

TEST_F(MainKeysTest, HelpAndAboutKeysWorkWhateverWindowClosed) {
    KeysAnswer("at start");

    // File > New, then Finish Editing with the mouse: the editor goes away
    // while one of its controls has the focus.
    wxPostEvent(frame, wxCommandEvent(wxEVT_MENU, platform::desktop::ToolkitMenuId(sh::kCmdNew)));
    ASSERT_TRUE(test::PumpUntil("the editor open", [] { return wz::EditorState().open; }));
    ASSERT_TRUE(test::Painted(frame));
    KeysAnswer("with the editor open");
    test::RealClick(WxDialogs::control_window(wz::Page(1), wz::dlg127::kFinish));
    ASSERT_TRUE(test::PumpUntil("the editor closed", [] { return !wz::EditorState().open; }));
    KeysAnswer("after Finish Editing");

    // An example opened and run from the list page.
    const std::string file = dir.file("territory-annual.inp");
    std::filesystem::copy_file(std::string(ZANTO_SOURCE_DIR) + "/examples/territory-annual.inp", file);
    files.script(file);
    wxPostEvent(frame, wxCommandEvent(wxEVT_MENU, platform::desktop::ToolkitMenuId(sh::kCmdOpen)));
    ASSERT_TRUE(test::PumpUntil("the editor open", [] { return wz::EditorState().open; }));
    ASSERT_TRUE(test::Painted(frame));
    test::RealClick(WxDialogs::control_window(wz::Page(1), wz::dlg127::kRun));
    ASSERT_TRUE(test::PumpWhileTheRunGoesOn("the run ended",
                                            [] { return sh::ProgState() == 0 && !run::CalcThreadActive(); }));
    KeysAnswer("after Run from the list page");
}

}  // namespace
}  // namespace zanto
