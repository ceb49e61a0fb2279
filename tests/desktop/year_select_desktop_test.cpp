// The year selection dialog on the real window, driven with the mouse: the
// summary line under the lists follows what the Included list holds.
#include "desktop/desktop_fixture.hpp"

#include "platform/desktop/wx_dialogs.hpp"
#include "scenario/selections.hpp"
#include "ui/dialogs/layouts.hpp"
#include "ui/wizard/wizard.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <gtest/gtest.h>

#include <wx/listbox.h>
#include <wx/stattext.h>

#include <string>

namespace zanto {
namespace {

namespace wz = ui::wizard;
using platform::DialogRecord;
using platform::desktop::WxDialogs;

// Registers a script for the year dialog, opens the dialog, and compares the summary text read
// before and after one year is moved with what CYrSelectedText gives for the matching flags. The
// script must be registered before YearSelectDlg is called, and its clicks wait in AfterPaint. The
// strings it fills are locals captured by reference, so they are read once YearSelectDlg has
// returned.
TEST(YearSelectWindow, TheSummaryFollowsTheIncludedList) {
    ui::RegisterAllLayouts();
    wz::WorkData() = {};
    wz::WorkData().cyr(2025) = true;
    std::string before, after, first_available;
    test::desktop().dialogs.script(wz::kDlgYearSel, [&](DialogRecord& rec) {
        test::AfterPaint(WxDialogs::window_of(rec), [&, r = &rec] {
            auto* summary = static_cast<wxStaticText*>(WxDialogs::control_window(*r, wz::dlg152::kSummary));
            auto* avail = static_cast<wxListBox*>(WxDialogs::control_window(*r, wz::dlg152::kAvailable));
            before = summary->GetLabel().utf8_string();
            first_available = avail->GetString(0).utf8_string();
            // The first year of Available, then ">".
            test::RealClickAt(avail, 20, avail->GetCharHeight() / 2 + 4);
            test::RealClick(WxDialogs::control_window(*r, wz::dlg152::kToIncluded));
            after = summary->GetLabel().utf8_string();
            test::RealClick(WxDialogs::control_window(*r, platform::kIdCancel));
        });
    });
    // The script ends with a click on Cancel, hence false.
    EXPECT_FALSE(wz::YearSelectDlg(wz::kYearSelCal));
    scenario::CYrFlags both{};
    both.fill(false);
    both(2025) = true;
    both(std::stoi(first_available)) = true;
    // The text is computed after the dialog has closed, so this also requires that the cancelled
    // move did not reach WorkData.
    EXPECT_EQ(before, scenario::CYrSelectedText(wz::WorkData().cyr));
    EXPECT_EQ(after, scenario::CYrSelectedText(both)) << "moved " << first_available;
    EXPECT_NE(after, before);
}

}  // namespace
}  // namespace zanto
