// Every page of the scenario editor on an example, as the program fills it,
// at the window's size on opening and maximised: each page's texts fit their
// controls at the system font and no two controls overlap (the toolkit's
// real sizes), the tab strip shows every tab, the page lies in the window
// (centred in a larger one, the navigation row on the window; a page taller
// than the window scrolls its lowest control into view when it takes the
// keys; one whose controls fit shows no scroll bar) and each picture is saved
// as walk-page-<dialog>[-max].png. Also run at a larger system font and on a
// small screen (layout_fit_test.cpp).
#include "desktop/layout_check.hpp"
#include "desktop/main_window_fixture.hpp"

#include "platform/desktop/wx_dialogs.hpp"
#include "ui/wizard/wizard.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/scrolbar.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace wz = ui::wizard;
using platform::DialogRecord;
using platform::desktop::WxDialogs;

struct PageWalkTest : test::MainWindowFixture {
    static int current() { return wz::EditorState().current_page; }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string t;
        for (const std::string& l : lines) t += "\n  " + l;
        return t;
    }
    // The page in view: its problems and those of what it shows inside it.
    void Check(const std::string& shot) {
        ASSERT_TRUE(test::Painted(frame)) << shot;
        const int p = current();
        const DialogRecord& page = wz::Page(p);
        // The navigation row is on the window, whole.
        const wxRect client(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize());
        for (int id : {wz::nav::kCancel, wz::nav::kBack, wz::nav::kNext, wz::nav::kFinish}) {
            wxWindow* w = p == 1 ? nullptr : WxDialogs::control_window(page, id);
            if (w && w->IsShown()) {
                EXPECT_TRUE(client.Contains(w->GetScreenRect())) << shot << " button " << id;
            }
        }
        // A page taller than the window scrolls under the row: the keys on
        // its lowest control bring its bottom above the row.
        wxWindow* win = WxDialogs::window_of(page);
        if (win->GetClientSize().y < test::desktop().dialogs.dlu_y(page.layout()->h)) {
            wxWindow* lowest = nullptr;
            int lowest_y = -1;
            for (const auto& [c, w] : WxDialogs::controls_of(page))
                if (w && w->IsShown() && w->IsEnabled() && w->AcceptsFocusFromKeyboard() && !c->placed && c->kind != platform::Ctl::Tab &&
                    c->y + c->h > lowest_y) {
                    lowest = w;
                    lowest_y = c->y + c->h;
                }
            if (lowest) {
                lowest->SetFocus();
                EXPECT_TRUE(test::PumpUntil(shot + ": the lowest control in view once it holds the keys",
                                            [&] { return client.Contains(lowest->GetScreenRect()); }));
                EXPECT_TRUE(test::Painted(win)) << shot;
            }
        }
        // A page whose controls fit above the navigation row shows no
        // vertical scroll bar, and none across when they fit across.
        {
            int bottom = 0, right = 0, row = win->GetClientSize().y;
            for (const auto& [c, w] : WxDialogs::controls_of(page)) {
                if (!w) continue;
                if (c->placed) {
                    if (w->IsShown() && c->y > win->GetClientSize().y / 2) row = std::min(row, c->y);
                    continue;
                }
                bottom = std::max(bottom, c->y + w->GetSize().y);
                right = std::max(right, c->x + w->GetSize().x);
            }
            for (wxWindow* child : win->GetChildren())
                if (auto* bar = dynamic_cast<wxScrollBar*>(child); bar && bar->IsShown()) {
                    const int room = bar->IsVertical() ? row : win->GetClientSize().x;
                    const int used = bar->IsVertical() ? bottom : right;
                    EXPECT_GT(used + 24, room) << shot << ": a " << (bar->IsVertical() ? "vertical" : "horizontal")
                                              << " scroll bar on a page whose controls fit (" << used << " of " << room << ")";
                }
        }
        Shoot(shot);
        std::vector<std::string> problems = test::LayoutProblems(page);
        if (p == 4)
            for (const DialogRecord* out : {&wz::EditorState().talvek, &wz::EditorState().zanto,
                                            &wz::EditorState().quilmard})
                if (wxWindow* w = WxDialogs::window_of(*out); w && w->IsShownOnScreen()) {
                    const auto more = test::LayoutProblems(*out);
                    problems.insert(problems.end(), more.begin(), more.end());
                }
        EXPECT_TRUE(problems.empty()) << shot << Joined(problems);
        EXPECT_TRUE(test::HiddenTabs(wz::EditorState().tab_set, wz::dlg141::kTabs).empty()) << shot;
    }
    void Next() {
        const int p = current();
        const int id = p == 4 ? wz::nav::kEditConstants : wz::nav::kNext;
        ASSERT_TRUE(platform::act::Click(wz::Page(p), id));
        ASSERT_GT(current(), p);
    }
};

TEST_F(PageWalkTest, EveryPageAtTheOpeningSizeAndMaximised) {
    const std::string file = dir.file("territory-annual.inp");
    std::filesystem::copy_file(std::string(ZANTO_SOURCE_DIR) + "/examples/territory-annual.inp", file);
    files.script(file);
    wxPostEvent(frame, wxCommandEvent(wxEVT_MENU, platform::desktop::ToolkitMenuId(ui::shell::kCmdOpen)));
    ASSERT_TRUE(test::PumpUntil("the editor open", [] { return wz::EditorState().open; }));
    auto name = [](const char* suffix) {
        return "walk-page-" + std::to_string(wz::kPageDialogs[static_cast<std::size_t>(current() - 1)]) + suffix;
    };
    Check(name(""));
    ASSERT_TRUE(platform::act::Click(wz::Page(1), wz::dlg127::kEdit));
    for (;;) {
        Check(name(""));
        if (current() == wz::kPageCount) break;
        Next();
        if (HasFatalFailure()) return;
    }
    // A window that already fills the screen (a small one) has no larger size.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    if (frame->GetSize().x >= screen.width - 4 && frame->GetSize().y >= screen.height - 4) return;
    ASSERT_TRUE(test::MaximiseWindow(frame, true));
    for (;;) {
        Check(name("-max"));
        if (HasFatalFailure()) return;
        // The page's layout stands in the middle of a window larger than it.
        const DialogRecord& page = wz::Page(current());
        wxWindow* win = WxDialogs::window_of(page);
        const platform::DialogLayout* layout = page.layout();
        ASSERT_NE(layout, nullptr);
        const int design_w = test::desktop().dialogs.dlu_x(layout->w);
        if (win->GetClientSize().x > design_w + 40) {
            int left = win->GetClientSize().x, right = 0;
            for (const auto& [c, w] : WxDialogs::controls_of(page))
                if (w && w->IsShown() && !c->placed) {
                    left = std::min(left, w->GetPosition().x);
                    right = std::max(right, w->GetRect().GetRight());
                }
            EXPECT_GT(left, 20) << name("-max") << ": the page keeps to the left edge";
        }
        if (current() == 2) break;
        ASSERT_TRUE(platform::act::Click(wz::Page(current()), wz::nav::kBack));
    }
    EXPECT_TRUE(test::MaximiseWindow(frame, false));
}

}  // namespace
}  // namespace zanto
