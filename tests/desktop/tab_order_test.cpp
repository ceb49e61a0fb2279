// The Tab key walks a dialog's controls in the order a person reads them
// (left to right, top to bottom, a group box's controls together), with
// real key presses on the real windows: the list editor's rows before its
// OK and Cancel, the mode page's Edit Program Constants before Finish.
#include "desktop/desktop_fixture.hpp"
#include "desktop/main_window_fixture.hpp"

#include "platform/desktop/wx_dialogs.hpp"
#include "ui/wizard/list_editor.hpp"
#include "ui/wizard/wizard.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <gtest/gtest.h>

#include <wx/window.h>

#include <wx/frame.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace wz = ui::wizard;
using platform::DialogRecord;
using platform::desktop::WxDialogs;

// The control of the record that has the keys (0: none of them).
int Focused(const DialogRecord& rec) {
    const wxWindow* f = wxWindow::FindFocus();
    for (const auto& [c, w] : WxDialogs::controls_of(rec))
        if (w && f && (w == f || w->IsDescendant(const_cast<wxWindow*>(f)))) return c->id;
    return 0;
}

// The controls the keys go to on each of n presses of Tab.
std::vector<int> TabWalk(const DialogRecord& rec, int n) {
    std::vector<int> seen;
    for (int i = 0; i < n; ++i) {
        test::RealKey(WXK_TAB);
        seen.push_back(Focused(rec));
    }
    return seen;
}

std::size_t Where(const std::vector<int>& seen, int id) {
    return static_cast<std::size_t>(std::find(seen.begin(), seen.end(), id) - seen.begin());
}

TEST(TabOrder, ListEditorRowsComeBeforeOkAndCancel) {
    wz::RegisterListEditLayout();
    std::vector<int> seen;
    test::desktop().dialogs.script(wz::kDlgListEdit, [&seen](DialogRecord& rec) {
        test::AfterPaint(WxDialogs::window_of(rec), [&seen, r = &rec] {
            seen = TabWalk(*r, 16);
            test::RealKey(WXK_ESCAPE);
        });
    });
    scenario::ZantoList list;
    list.fill(-1.0f);
    list(1) = 10.0f;
    list(2) = 20.0f;
    int count = 2;
    bool changed = false;
    wz::ZANTO_DATA(list, count, changed, "temperature", 0.0f, 40.0f, 25.0f);
    ASSERT_FALSE(seen.empty());
    std::string walk;
    for (int id : seen) walk += std::to_string(id) + " ";
    // The entry row (row 3, after the two values) is a few keys from the
    // first value's field, where the keys start.
    EXPECT_LT(Where(seen, wz::dlg121::RowRadio(3)), 3u) << walk;
    // Once round: the rows in order, each row's radio before its field,
    // then the sort box, OK and Cancel.
    const std::size_t from = Where(seen, wz::dlg121::RowRadio(1));
    ASSERT_LE(from + 8, seen.size()) << walk;
    const std::vector<int> round(seen.begin() + static_cast<std::ptrdiff_t>(from),
                                 seen.begin() + static_cast<std::ptrdiff_t>(from + 8));
    EXPECT_EQ(round, (std::vector<int>{wz::dlg121::RowRadio(1), wz::dlg121::RowField(1), wz::dlg121::RowRadio(2),
                                       wz::dlg121::RowField(2), wz::dlg121::RowRadio(3), wz::dlg121::kSort,
                                       platform::kIdOk, platform::kIdCancel}))
        << walk;
}

using TabOrderPages = test::MainWindowFixture;

// The mode page's row: Cancel, < Back, then Edit Program Constants (in the
// column of Next >, which it covers) and Finish, as they stand.
TEST_F(TabOrderPages, ModePageRowGoesLeftToRight) {
    const std::string file = dir.file("territory-annual.inp");
    std::filesystem::copy_file(std::string(ZANTO_SOURCE_DIR) + "/examples/territory-annual.inp", file);
    files.script(file);
    wxPostEvent(frame, wxCommandEvent(wxEVT_MENU, platform::desktop::ToolkitMenuId(ui::shell::kCmdOpen)));
    ASSERT_TRUE(test::PumpUntil([] { return wz::EditorState().open; }));
    ASSERT_TRUE(platform::act::Click(wz::Page(1), wz::dlg127::kEdit));
    for (int p = 2; p <= 3; ++p) ASSERT_TRUE(platform::act::Click(wz::Page(p), wz::nav::kNext));
    ASSERT_EQ(wz::EditorState().current_page, 4);
    test::Settle(300);
    const DialogRecord& page = wz::Page(4);
    ASSERT_TRUE(WxDialogs::control_window(page, wz::nav::kEditConstants)->IsEnabled());
    WxDialogs::control_window(page, wz::nav::kCancel)->SetFocus();
    test::Settle();
    const std::vector<int> seen = TabWalk(page, 3);
    EXPECT_EQ(seen, (std::vector<int>{wz::nav::kBack, wz::nav::kEditConstants, wz::nav::kFinish}));
}

}  // namespace
}  // namespace zanto
