// The real main window: start-up to the ready state (banner, status page,
// menu; sized by the font), Run File on an example with a scripted file dialog showing progress
// and ending ready, Stop Run keeping the rest of the batch, a close during a
// run that waits for the calculation thread while the window goes on
// handling events, and the help book.
#include "desktop/main_window_fixture.hpp"
#include "desktop_shell.hpp"

#include "core/options.hpp"
#include "run/run_driver.hpp"
#include "run/run_status.hpp"
#include "platform/desktop/wx_dialogs.hpp"
#include "platform/desktop/wx_style.hpp"
#include "platform/headless_dialogs.hpp"
#include "platform/window_services.hpp"
#include "scenario/command_line.hpp"
#include "ui/dialogs/ui_settings.hpp"
#include "ui/shell/about_box.hpp"
#include "ui/shell/main_shell.hpp"
#include "ui/version_data.hpp"

#include <gtest/gtest.h>

#include <functional>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <filesystem>

namespace zanto {
namespace {

namespace sh = ui::shell;
using platform::desktop::WxDialogs;

// A copy of an example in the test's folder (its reports are written beside it).
std::string example(const test::TempDir& dir, const char* name) {
    const std::string to = dir.file(name);
    std::filesystem::copy_file(std::string(ZANTO_SOURCE_DIR) + "/examples/" + name, to,
                               std::filesystem::copy_options::overwrite_existing);
    return to;
}

struct MainWindowTest : test::MainWindowFixture {
    // A run may still be ending: the window's close is waited for longer
    // and the run flags are cleared again.
    void TearDown() override {
        if (app::MainWindow()) app::MainWindow()->Close();
        EXPECT_TRUE(test::PumpWhileTheRunGoesOn("the main window closed", [] { return app::MainWindowClosed(); }));
        run::SetStatusSink(nullptr);
        platform::install_window_services(saved);
        run::RunControl().quit_request.store(false);
        run::RunControl().stop_request.store(false);
    }
    std::string label(const platform::DialogRecord& rec, int id) {
        auto* w = dynamic_cast<wxStaticText*>(WxDialogs::control_window(rec, id));
        return w ? w->GetLabel().utf8_string() : std::string();
    }
    bool menu_enabled(int command) {
        wxMenuItem* mi = frame->GetMenuBar()->FindItem(platform::desktop::ToolkitMenuId(command));
        return mi && mi->IsEnabled();
    }
};

TEST_F(MainWindowTest, StartsReadyWithBannerStatusPageAndMenu) {
    EXPECT_EQ(sh::ProgState(), 0);
    EXPECT_EQ(frame->GetSize(), wxSize(776, 746));
    EXPECT_EQ(frame->GetTitle().utf8_string(), ui::version_data().prog_name);
    EXPECT_TRUE(menu_enabled(sh::kCmdNew));
    EXPECT_TRUE(menu_enabled(sh::kCmdRunFile));
    EXPECT_FALSE(menu_enabled(sh::kCmdStopRun));
    EXPECT_FALSE(menu_enabled(sh::kCmdRun));
    EXPECT_EQ(frame->GetMenuBar()->FindItem(platform::desktop::ToolkitMenuId(sh::kCmdDoTest)), nullptr);
    bool shot = false;
    test::AfterPaint(frame, [&] {
        EXPECT_TRUE(test::SaveScreenshot(frame, "main-ready"));
        shot = true;
    });
    EXPECT_TRUE(shot);
    // At the start size nothing of the banner or the status page reaches
    // past the window's edges.
    const wxRect client(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize());
    std::function<void(wxWindow*)> inside = [&](wxWindow* w) {
        for (wxWindow* c : w->GetChildren()) {
            if (!c->IsShown() || c->IsTopLevel()) continue;
            const wxRect r = c->GetScreenRect();
            EXPECT_TRUE(client.Contains(r)) << c->GetClassInfo()->GetClassName() << " " << r.x - client.x << ","
                                            << r.y - client.y << " " << r.width << "x" << r.height;
            inside(c);
        }
    };
    inside(frame);
    // The ready text is on the status page.
    const run::StatusPageView v = run::StatusPageNow();
    EXPECT_EQ(v.state, run::RunState::Ready);
}

// The start-up window is sized by the font, within the screen: the banner's
// two pictures side by side and whole, the ready text whole on the status
// page (its two lines, none lost), the window on the screen. Also run at the
// larger font and on the small screen (layout_fit_test.cpp).
TEST_F(MainWindowTest, StartUpWindowShowsTheBannerAndStatusPageWhole) {
    std::filesystem::remove(test::ScreenshotPath("main-start"));
    bool shot = false;
    test::AfterPaint(frame, [&] {
        EXPECT_TRUE(test::SaveScreenshot(frame, "main-start"));
        shot = true;
    });
    EXPECT_TRUE(shot);
    const wxRect client(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize());
    const platform::DialogRecord* status = app::StatusPage();
    ASSERT_NE(status, nullptr);
    // The banner's pictures: the banner is the panel above the status page.
    wxWindow* status_panel = WxDialogs::window_of(*status);
    std::vector<wxRect> pictures;
    for (wxWindow* panel : frame->GetChildren())
        if (panel != status_panel && panel->IsShown() && !panel->IsTopLevel())
            for (wxWindow* c : panel->GetChildren())
                if (c->IsShown() && c->GetClassInfo()->IsKindOf(wxCLASSINFO(wxStaticBitmap))) pictures.push_back(c->GetScreenRect());
    ASSERT_EQ(pictures.size(), 2u);
    for (const wxRect& r : pictures)
        EXPECT_TRUE(client.Contains(r)) << "a banner picture at " << r.x - client.x << " " << r.width << " wide, "
                                        << client.width << " in view";
    EXPECT_FALSE(pictures[0].Intersects(pictures[1]));
    // The ready text: every word of it shown, its lines within its control.
    auto* ready = dynamic_cast<wxStaticText*>(WxDialogs::control_window(*status, run::kCtlClassText));
    ASSERT_NE(ready, nullptr);
    ASSERT_TRUE(ready->IsShownOnScreen());
    wxString shown = ready->GetLabel();
    shown.Replace("\n", " ");
    shown.Replace("\r", " ");
    while (shown.Replace("  ", " ")) {
    }
    wxString want = wxString::FromUTF8(std::string(run::kReadyText).c_str());
    want.Replace("\r\n", " ");
    EXPECT_EQ(shown.Strip(wxString::both), want);
    wxCoord tw = 0, th = 0;
    {
        wxClientDC dc(ready);
        dc.SetFont(ready->GetFont());
        dc.GetMultiLineTextExtent(ready->GetLabel(), &tw, &th);
    }
    EXPECT_LE(th, ready->GetSize().y) << "the ready text's last line is cut: " << ready->GetLabel().utf8_string();
    EXPECT_TRUE(client.Contains(ready->GetScreenRect()));
    const wxRect area = platform::desktop::WorkArea(frame);
    EXPECT_TRUE(area.Contains(test::FrameOnScreen(frame))) << "the window is not wholly on the screen";
}

TEST_F(MainWindowTest, RunFileShowsProgressAndEndsReady) {
    files.script(example(dir, "territory-annual.inp"));
    wxPostEvent(frame, wxCommandEvent(wxEVT_MENU, platform::desktop::ToolkitMenuId(sh::kCmdRunFile)));
    ASSERT_TRUE(test::PumpUntil("the run started", [] { return sh::ProgState() == 4; }));
    EXPECT_TRUE(menu_enabled(sh::kCmdStopRun) || !run::CalcThreadActive());
    ASSERT_EQ(files.requests().size(), 1u);
    EXPECT_EQ(files.requests()[0].title, "Select Existing Scenario File");
    // The picture once the page shows the run's progress (or the run has
    // ended already).
    EXPECT_TRUE(test::PumpUntil("the status page showing the run's progress", [] {
        return run::StatusPageNow().state == run::RunState::Progress || !run::CalcThreadActive();
    }));
    EXPECT_TRUE(test::Painted(frame));
    EXPECT_TRUE(test::SaveScreenshot(frame, "main-running"));
    ASSERT_TRUE(test::PumpWhileTheRunGoesOn("the run ended",
                                            [] { return sh::ProgState() == 0 && !run::CalcThreadActive(); }));
    EXPECT_EQ(run::StatusPageNow().state, run::RunState::Finished);
    EXPECT_EQ(run::LastBatchTally().run, 1);
    bool shot = false;
    test::AfterPaint(frame, [&] {
        EXPECT_TRUE(test::SaveScreenshot(frame, "main-finished"));
        shot = true;
    });
    EXPECT_TRUE(shot);
    // The menu names the file that ran.
    wxMenuItem* run = frame->GetMenuBar()->FindItem(platform::desktop::ToolkitMenuId(sh::kCmdRun));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetItemLabel().utf8_string(), "Run " + dir.file("territory-annual.inp"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("territory-annual.tvk")));
}

// After a run the status page shows its closing line and time whole; where
// the page is shorter than its texts (the small screen, the larger font;
// run so from layout_fit_test.cpp) its scroll bar, clicked with the mouse,
// brings its first line back into view.
TEST_F(MainWindowTest, AfterARunTheClosingLineIsWholeAndThePageScrolls) {
    files.script(example(dir, "territory-annual.inp"));
    wxPostEvent(frame, wxCommandEvent(wxEVT_MENU, platform::desktop::ToolkitMenuId(sh::kCmdRunFile)));
    ASSERT_TRUE(test::PumpUntil("the run started", [] { return sh::ProgState() == 4; }));
    ASSERT_TRUE(test::PumpWhileTheRunGoesOn("the run ended",
                                            [] { return sh::ProgState() == 0 && !run::CalcThreadActive(); }));
    const platform::DialogRecord* status = app::StatusPage();
    ASSERT_NE(status, nullptr);
    // The page shows the run's end at the window's pace, then lays it out.
    ASSERT_TRUE(test::PumpUntil("the status page showing the run's closing line", [&] {
        return label(*status, run::kCtlMYrText).find(" seconds") != std::string::npos;
    }));
    ASSERT_TRUE(test::Painted(frame));
    wxWindow* page = WxDialogs::window_of(*status);
    const wxRect view = page->GetScreenRect();
    // The lines of a label as it shows them, on the screen.
    auto text_rect = [](int id, const platform::DialogRecord& rec) {
        auto* t = dynamic_cast<wxStaticText*>(WxDialogs::control_window(rec, id));
        if (!t) return wxRect();
        const int lines = static_cast<int>(t->GetLabel().Freq('\n')) + 1;
        const wxRect r = t->GetScreenRect();
        return wxRect(r.x, r.y, r.width, lines * t->GetCharHeight());
    };
    const wxRect closing = text_rect(run::kCtlMYrText, *status);
    EXPECT_NE(label(*status, run::kCtlMYrText).find(" seconds"), std::string::npos);
    EXPECT_TRUE(view.Contains(closing)) << "the closing line at " << closing.y - view.y << ".." << closing.GetBottom() - view.y
                                       << " of a page " << view.height << " high";
    bool shot = false;
    test::AfterPaint(frame, [&] {
        EXPECT_TRUE(test::SaveScreenshot(frame, "main-finished-closing-line"));
        shot = true;
    });
    EXPECT_TRUE(shot);
    wxScrollBar* bar = nullptr;
    for (wxWindow* c : frame->GetChildren())
        if (auto* b = dynamic_cast<wxScrollBar*>(c); b && b->IsShown()) bar = b;
    const wxRect description = text_rect(run::kCtlDescription, *status);
    if (view.Contains(description)) return;  // the whole page in view
    ASSERT_NE(bar, nullptr) << "the page's first lines are out of view and it does not scroll";
    // Each click scrolls the page, which the window then lays out anew.
    for (int i = 0; i < 40 && !view.Contains(text_rect(run::kCtlDescription, *status)); ++i) {
        test::RealClickAt(bar, bar->GetClientSize().x / 2, 6);
        ASSERT_TRUE(test::Painted(page));
    }
    EXPECT_TRUE(view.Contains(text_rect(run::kCtlDescription, *status)));
}

TEST_F(MainWindowTest, CloseDuringARunEndsCleanly) {
    files.script(example(dir, "territory-annual.inp"));
    wxPostEvent(frame, wxCommandEvent(wxEVT_MENU, platform::desktop::ToolkitMenuId(sh::kCmdRunFile)));
    ASSERT_TRUE(test::PumpUntil("the run under way", [] { return run::CalcThreadActive(); }));
    frame->Close();
    ASSERT_TRUE(test::PumpWhileTheRunGoesOn("the main window closed", [] { return app::MainWindowClosed(); }));
    EXPECT_FALSE(run::CalcThreadActive());
    EXPECT_TRUE(sh::CloseDone());
}

TEST_F(MainWindowTest, StopRunKeepsTheRestQueuedAndEndsReady) {
    const std::string a = example(dir, "territory-annual.inp");
    const std::string b = dir.file("b.inp"), c = dir.file("c.inp");
    std::filesystem::copy_file(a, b);
    std::filesystem::copy_file(a, c);
    scenario::BatchList().append(b);
    scenario::BatchList().append(c);
    files.script(a);
    wxPostEvent(frame, wxCommandEvent(wxEVT_MENU, platform::desktop::ToolkitMenuId(sh::kCmdRunFile)));
    ASSERT_TRUE(test::PumpUntil("the run under way", [] { return run::CalcThreadActive(); }));
    ASSERT_TRUE(menu_enabled(sh::kCmdStopRun));
    wxPostEvent(frame, wxCommandEvent(wxEVT_MENU, platform::desktop::ToolkitMenuId(sh::kCmdStopRun)));
    ASSERT_TRUE(test::PumpWhileTheRunGoesOn("the run ended",
                                            [] { return sh::ProgState() == 0 && !run::CalcThreadActive(); }));
    EXPECT_EQ(run::StatusPageNow().state, run::RunState::Stop);
    // The first file was stopped; the other two wait for the next Run.
    EXPECT_EQ(scenario::BatchList().names(), (std::vector<std::string>{c, a}));
    EXPECT_FALSE(menu_enabled(sh::kCmdStopRun));
    EXPECT_TRUE(menu_enabled(sh::kCmdRunFile));
    bool shot = false;
    test::AfterPaint(frame, [&] {
        EXPECT_TRUE(test::SaveScreenshot(frame, "main-stopped"));
        shot = true;
    });
    EXPECT_TRUE(shot);
    scenario::BatchList().clear();
}

TEST_F(MainWindowTest, HelpWithoutItsBookSaysSo) {
    test::BoxHook hook;
    const std::string book = ui::version_data().help_file_path;
    ui::version_data().help_file_path = dir.file("missing.htb");
    wxPostEvent(frame, wxCommandEvent(wxEVT_MENU, platform::desktop::ToolkitMenuId(sh::kCmdHelpContents)));
    EXPECT_TRUE(test::PumpUntil("the help's box", [&] { return !hook.boxes().empty(); }));
    ui::version_data().help_file_path = book;
    ASSERT_EQ(hook.boxes().size(), 1u);
    EXPECT_EQ(hook.boxes()[0].text, "Unable to activate help");
    EXPECT_EQ(hook.boxes()[0].caption, ui::version_data().prog_title);
}

// The book is built beside the program and found by the program's name rule.
TEST(ShellHelp, TheBookBesideTheProgramOpens) {
    const std::string book = ui::MakeHelpPath(ZANTO_EXE, "zanto");
    ASSERT_TRUE(std::filesystem::exists(book)) << book;
    platform::desktop::WxHelp help;
    EXPECT_TRUE(help.contents(book));
    EXPECT_TRUE(help.keyword(book, ""));
    EXPECT_TRUE(help.keyword(book, "Stop Run"));
    platform::desktop::WxHelp other;
    EXPECT_FALSE(other.contents(book + ".missing"));
}

}  // namespace
}  // namespace zanto

namespace zanto {
namespace {

namespace sh = ui::shell;
using platform::desktop::WxDialogs;

void shoot_and_close(int dialog, const char* name, int button) {
    test::desktop().dialogs.script(dialog, [name, button](platform::DialogRecord& rec) {
        wxWindow* win = WxDialogs::window_of(rec);
        ASSERT_NE(win, nullptr);
        test::AfterPaint(win, [win, name, button, r = &rec] {
            EXPECT_TRUE(test::SaveScreenshot(win, name));
            platform::act::Click(*r, button);
        });
    });
}

// The pixels of a window's client area as it has painted them.
wxImage ClientPixels(wxWindow* w) {
    w->Update();
    wxClientDC dc(w);
    const wxSize size = w->GetClientSize();
    wxBitmap bmp(size.x, size.y, 24);
    wxMemoryDC mem(bmp);
    mem.Blit(0, 0, size.x, size.y, &dc, 0, 0);
    mem.SelectObject(wxNullBitmap);
    return bmp.ConvertToImage();
}

bool PixelIs(const wxImage& img, wxPoint p, platform::Rgb c) {
    return p.x >= 0 && p.y >= 0 && p.x < img.GetWidth() && p.y < img.GetHeight() && img.GetRed(p.x, p.y) == c.r &&
           img.GetGreen(p.x, p.y) == c.g && img.GetBlue(p.x, p.y) == c.b;
}

// The About box as the program draws it: its panel colour behind its texts,
// the texts in the program's text colour, a black rule between the product
// lines and the running program.
TEST(ShellDialogs, AboutBoxInTheProgramsColoursWithItsRule) {
    ui::GetVersionInfo();
    sh::RegisterShellLayouts();
    ui::SetupFonts(true);
    const ui::UISettings& ui = ui::ui_settings();
    int back = 0, ink = 0, rule = 0, rule_len = 0;
    test::desktop().dialogs.script(sh::kDlgAbout, [&](platform::DialogRecord& rec) {
        wxWindow* win = WxDialogs::window_of(rec);
        test::AfterPaint(win, [&, win, r = &rec] {
            const wxImage img = ClientPixels(win);
            // Panel colour at the client's corners, text colour within the texts.
            for (wxPoint p : {wxPoint(2, img.GetHeight() - 3), wxPoint(img.GetWidth() / 2, img.GetHeight() - 3)})
                back += PixelIs(img, p, ui.PanelColor);
            wxWindow* company = WxDialogs::control_window(*r, sh::about::kCompany);
            const wxRect t = company->GetRect();
            for (int y = t.y; y < t.GetBottom(); ++y)
                for (int x = t.x; x < t.GetRight(); ++x) ink += PixelIs(img, wxPoint(x, y), ui.TextColor);
            // The rule: a black line across its layout's width.
            const int x0 = test::desktop().dialogs.dlu_x(33), w = test::desktop().dialogs.dlu_x(202);
            const int y = test::desktop().dialogs.dlu_y(122);
            rule_len = w;
            for (int x = x0; x < x0 + w; ++x) rule += PixelIs(img, wxPoint(x, y), platform::Rgb{0, 0, 0});
            test::SaveScreenshot(win, "dialog-about-colours");
            test::RealKey(WXK_ESCAPE);
        });
    });
    sh::ShowAboutBox();
    EXPECT_EQ(back, 2) << "not on the panel colour";
    EXPECT_GT(ink, 20) << "no text in the text colour";
    EXPECT_GE(rule, rule_len - 2) << "no rule";
    ui::SetupFonts(false);
}

// The scientific-notation dialog as the program draws it: the panel colour
// behind its check box, whose text is in the program's text colour; Escape
// leaves it as Cancel does.
TEST(ShellDialogs, ScientificNotationDialogInTheProgramsColours) {
    sh::RegisterShellLayouts();
    ui::SetupFonts(true);
    const ui::UISettings& ui = ui::ui_settings();
    int back = 0, ink = 0;
    test::desktop().dialogs.script(sh::kDlgSciNotation, [&](platform::DialogRecord& rec) {
        wxWindow* win = WxDialogs::window_of(rec);
        test::AfterPaint(win, [&, win, r = &rec] {
            const wxImage img = ClientPixels(win);
            for (wxPoint p : {wxPoint(2, 2), wxPoint(img.GetWidth() - 3, img.GetHeight() - 3),
                              wxPoint(img.GetWidth() / 2, img.GetHeight() / 2)})
                back += PixelIs(img, p, ui.PanelColor);
            const wxRect t = WxDialogs::control_window(*r, sh::kSciCheckBox)->GetRect();
            for (int y = t.y; y < t.GetBottom(); ++y)
                for (int x = t.x; x < t.GetRight(); ++x) ink += PixelIs(img, wxPoint(x, y), ui.TextColor);
            test::SaveScreenshot(win, "dialog-164-colours");
            test::RealKey(WXK_ESCAPE);
        });
    });
    EXPECT_EQ(sh::ShowSciNotationDialog(), SciNotationDialog::kCancelButton);
    EXPECT_EQ(back, 3) << "not on the panel colour";
    EXPECT_GT(ink, 20) << "the check box's text is not in the text colour";
    ui::SetupFonts(false);
}

TEST(ShellDialogs, AboutBoxAndScientificNotation) {
    ui::GetVersionInfo();
    sh::RegisterShellLayouts();
    ui::SetupFonts(true);
    shoot_and_close(sh::kDlgAbout, "dialog-about", 1);
    EXPECT_EQ(sh::ShowAboutBox(), 1);
    shoot_and_close(sh::kDlgSciNotation, "dialog-164", 2);
    EXPECT_EQ(sh::ShowSciNotationDialog(), 2);
    EXPECT_TRUE(test::desktop().dialogs.all_used());
    ui::SetupFonts(false);
}

}  // namespace
}  // namespace zanto
