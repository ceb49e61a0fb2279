// Dialogs driven by real pointer and key events of the display server: the
// lists of several selections keep the selection the list shows (click,
// shift-click, control-click), Escape and the close box of dialogs without
// Cancel do what their OK or Done does, and a dialog opens centred on the
// main window. The screen is saved as a picture where placement is shown.
#include "desktop/desktop_fixture.hpp"
#include "desktop/main_window_fixture.hpp"

#include "platform/desktop/wx_dialogs.hpp"
#include "platform/desktop/wx_style.hpp"
#include "ui/editors/range_dialogs.hpp"
#include "ui/editors/tech_frac_editor.hpp"
#include "ui/dialogs/ui_settings.hpp"
#include "ui/shell/about_box.hpp"
#include "ui/shell/main_shell.hpp"
#include "ui/version_data.hpp"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listbox.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace ed = ui::editors;
namespace sh = ui::shell;
using platform::DialogRecord;
using platform::desktop::WxDialogs;

// The point in the middle of entry n (from 0) of the list, in its client
// pixels.
std::optional<wxPoint> EntryPoint(wxListBox* lb, int n) {
    const wxSize size = lb->GetClientSize();
    for (int y = 1; y < size.y; ++y) {
        if (lb->HitTest(wxPoint(size.x / 2, y)) != n) continue;
        int bottom = y;
        while (bottom + 1 < size.y && lb->HitTest(wxPoint(size.x / 2, bottom + 1)) == n) ++bottom;
        return wxPoint(size.x / 3, (y + bottom) / 2);
    }
    return std::nullopt;
}

// A real click on entry n, with shift or control held when asked.
void ClickEntry(wxListBox* lb, int n, int modifier = wxMOD_NONE) {
    const std::optional<wxPoint> p = EntryPoint(lb, n);
    ASSERT_TRUE(p) << "entry " << n << " not shown";
    test::RealClickAt(lb, p->x, p->y, modifier);
}

// The entries (from 1) the layer keeps selected, and those the list shows.
std::vector<int> LayerSelection(const DialogRecord& r, int id) {
    std::vector<int> v;
    const platform::ControlState* c = r.control(id);
    for (std::size_t i = 0; c && i < c->entries.size(); ++i)
        if (c->entries[i].selected) v.push_back(static_cast<int>(i) + 1);
    return v;
}
std::vector<int> ShownSelection(wxListBox* lb) {
    wxArrayInt sel;
    lb->GetSelections(sel);
    std::vector<int> v;
    for (int i : sel) v.push_back(i + 1);
    return v;
}

// Presses a key on the keyboard of the display server once the window holds
// the keys.
void PressKey(wxWindow* w, int key) {
    EXPECT_TRUE(test::ActivateWindow(w));
    test::RealKey(key);
}

TEST(KeyboardMouse, ExtendedSelectionListKeepsWhatTheListShows) {
    namespace d = ed::dlg145;
    std::vector<std::string> offered;
    for (VehClass c : index_range<VehClass>(1, kVehClassCount)) offered.push_back(ed::ClassEntry(c, 28));
    std::vector<int> after_click, after_shift, after_plain, after_control, shown_control;
    test::desktop().dialogs.script(ed::kDlgRangeUpdates, [&](DialogRecord& r) {
        auto* avail = static_cast<wxListBox*>(WxDialogs::control_window(r, d::kAvail));
        test::AfterPaint(WxDialogs::window_of(r), [&, avail, rr = &r] {
            if (avail) {
                ClickEntry(avail, 0);
                after_click = LayerSelection(*rr, d::kAvail);
                ClickEntry(avail, 3, wxMOD_SHIFT);
                after_shift = LayerSelection(*rr, d::kAvail);
                ClickEntry(avail, 1);
                after_plain = LayerSelection(*rr, d::kAvail);
                ClickEntry(avail, 4, wxMOD_CONTROL);
                after_control = LayerSelection(*rr, d::kAvail);
                shown_control = ShownSelection(avail);
            }
            platform::act::Click(*rr, d::kRight);
            platform::act::Click(*rr, platform::kIdOk);
        });
    });
    const auto chosen =
        ed::InitListBoxes("Tech Group Fractions", "Vehicle Classes", offered, ed::ClassEntry(VehClass::LGV3, 28));
    EXPECT_TRUE(test::desktop().dialogs.all_used());
    EXPECT_EQ(after_click, (std::vector<int>{1}));
    EXPECT_EQ(after_shift, (std::vector<int>{1, 2, 3, 4})) << "a shift-click selects the range";
    EXPECT_EQ(after_plain, (std::vector<int>{2})) << "a plain click replaces the selection";
    EXPECT_EQ(after_control, (std::vector<int>{2, 5})) << "a control-click adds one entry";
    EXPECT_EQ(shown_control, after_control);
    // The current class and the two moved across.
    EXPECT_EQ(chosen.size(), 3u);
}

TEST(KeyboardMouse, EscapeAndCloseBoxOfDialogsWithoutCancel) {
    ui::GetVersionInfo();
    sh::RegisterShellLayouts();
    ed::RegisterRangeLayouts();
    ui::SetupFonts(true);
    // The About box has only OK: Escape ends it as OK does (result 1).
    bool escaped_shown = false;
    test::desktop().dialogs.script(sh::kDlgAbout, [&](DialogRecord& r) {
        wxWindow* w = WxDialogs::window_of(r);
        test::AfterPaint(w, [&, w] {
            escaped_shown = w->IsShown();
            PressKey(w, WXK_ESCAPE);
        });
    });
    EXPECT_EQ(sh::ShowAboutBox(), 1);
    EXPECT_TRUE(escaped_shown);
    EXPECT_TRUE(test::desktop().dialogs.all_used());

    // Its close box does the same.
    test::desktop().dialogs.script(sh::kDlgAbout, [](DialogRecord& r) {
        EXPECT_TRUE(WxDialogs::window_of(r)->HasFlag(wxCLOSE_BOX));
        EXPECT_TRUE(platform::act::CloseBox(r));
    });
    EXPECT_EQ(sh::ShowAboutBox(), 1);

    // Dialog 139 has Cancel: Escape cancels (nothing chosen).
    test::desktop().dialogs.script(ed::kDlgApplyRange, [](DialogRecord& r) {
        wxWindow* w = WxDialogs::window_of(r);
        test::AfterPaint(w, [w] { PressKey(w, WXK_ESCAPE); });
    });
    const ed::RangeKinds k = ed::AskApplyRange("Exhaust", "Evaporative");
    EXPECT_FALSE(k.first);
    EXPECT_FALSE(k.second);
    EXPECT_TRUE(test::desktop().dialogs.all_used());
    ui::SetupFonts(false);
}

using PlacementTest = test::MainWindowFixture;

TEST_F(PlacementTest, DialogOpensCentredOnTheMainWindowAndStaysOnTheScreen) {
    ASSERT_TRUE(test::ToolsInstalled({test::kImport}));
    // The window at its new place, as the window manager gives it.
    ASSERT_TRUE(test::PlaceWindow(frame, wxRect(60, 40, 900, 700)));
    const wxRect main = test::FrameOnScreen(frame);
    wxRect about;
    test::desktop().dialogs.script(sh::kDlgAbout, [&](DialogRecord& r) {
        wxWindow* w = WxDialogs::window_of(r);
        test::AfterPaint(w, [&, w, r = &r] {
            about = test::FrameOnScreen(w);
            // The whole screen, to see the dialog over the main window.
            const std::string shot = test::ScreenshotPath("placement-about-on-main-window");
            std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
            const std::string cmd = "import -window root '" + shot + "' >/dev/null 2>&1";
            EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
            platform::act::Click(*r, sh::about::kOk);
        });
    });
    sh::ShowAboutBox();
    ASSERT_GT(about.width, 0);
    const wxPoint c(about.x + about.width / 2, about.y + about.height / 2);
    const wxPoint mc(main.x + main.width / 2, main.y + main.height / 2);
    // Centred on the main window (within the frame's own decorations).
    EXPECT_NEAR(c.x, mc.x, 24) << "main " << main.x << "," << main.y << " " << main.width << "x" << main.height;
    EXPECT_NEAR(c.y, mc.y, 40);

    // A main window at the right edge of the screen (the window manager keeps
    // it wholly on the screen), at its least width where that is less than
    // the dialog's: the dialog is kept on the screen.
    const wxSize screen = wxGetDisplaySize();
    const wxSize least = frame->GetMinSize();
    const wxSize size(std::max(least.x, std::min(600, about.width / 2)), std::max(least.y, 500));
    ASSERT_TRUE(test::PlaceWindow(frame, wxRect(wxPoint(screen.x - size.x, 100), size)));
    test::desktop().dialogs.script(sh::kDlgAbout, [&](DialogRecord& r) {
        wxWindow* w = WxDialogs::window_of(r);
        test::AfterPaint(w, [&, w, r = &r] {
            about = test::FrameOnScreen(w);
            platform::act::Click(*r, sh::about::kOk);
        });
    });
    sh::ShowAboutBox();
    EXPECT_GE(about.x, 0);
    EXPECT_LE(about.x + about.width, screen.x);
}

// A wait that cannot be met fails where it waits, saying what it waited for
// and what is there instead, not at a later measurement: a size the window
// manager never gives (above the window's greatest), asked again and again
// until the limit.
TEST(Waits, ASizeTheWindowManagerNeverGivesFailsAtTheWait) {
    using std::chrono::milliseconds;
    auto* top = new wxFrame(nullptr, wxID_ANY, "Greatest 400x300");
    top->SetMaxClientSize(wxSize(400, 300));
    top->Show();
    ASSERT_TRUE(test::Painted(top));
    const ::testing::AssertionResult sized = test::SizeClientArea(top, wxSize(900, 700), milliseconds(3000));
    EXPECT_FALSE(sized);
    const std::string said = sized.message();
    EXPECT_EQ(said.rfind("not seen within 3 s: wxFrame \"Greatest 400x300\" with a client area of 900x700 (the X "
                         "server has it at ",
                         0),
              0u)
        << said;
    EXPECT_NE(said.find(", its client area "), std::string::npos) << said;
    EXPECT_EQ(said.find("client area 900x700)"), std::string::npos) << said;
    top->Destroy();
    EXPECT_TRUE(test::PumpUntil("the frame gone", [top] { return !wxTopLevelWindows.Find(top); }));

    // Any wait: its limit, what it waited for, what is there instead (and,
    // after the test's first failed wait, that it came after one).
    const ::testing::AssertionResult never = test::PumpUntil("a state that never comes", [] { return false; },
                                                             [] { return std::string("nothing"); }, milliseconds(500));
    EXPECT_FALSE(never);
    EXPECT_EQ(std::string(never.message()),
              "not seen within 0.5 s: a state that never comes (nothing) [after an earlier wait of the test failed]");
}
}  // namespace
}  // namespace zanto
