// The layer's guarantees on the real toolkit: the action calls reach the real
// controls, a disabled control ignores the user, typing raises one change per
// character, radios clear their group, Enter presses the default button.
#include "desktop/desktop_fixture.hpp"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <array>

using namespace zanto;
using namespace zanto::platform;
using platform::desktop::WxDialogs;

namespace {

// Only control 10 has kGroupStart, so 11, listed right after it, shares its radio group. Control
// 20 starts disabled for the refused click, and kDefault on button 1 is what lets Enter end the
// dialog with 1.
constexpr std::array<ControlSpec, 8> kCtls{{
    {1, Ctl::Button, "OK", 10, 100, 50, 14, style::kDefault, 0, 0},
    {2, Ctl::Button, "Cancel", 70, 100, 50, 14, 0, 0, 0},
    {10, Ctl::Radio, "First", 10, 10, 60, 10, style::kGroupStart, 0, 0},
    {11, Ctl::Radio, "Second", 10, 22, 60, 10, 0, 0, 0},
    {20, Ctl::Check, "Check", 80, 10, 60, 10, style::kDisabled, 0, 0},
    {30, Ctl::Edit, "", 80, 24, 60, 12, 0, 0, 0},
    {40, Ctl::List, "", 150, 10, 60, 60, 0, 0, 0},
    {50, Ctl::Static, "Alert", 10, 40, 60, 10, 0, 0, 0},
}};
constexpr DialogLayout kLayout{960, "Layer test", 220, 120, "MS Sans Serif", 8, KeyMode::Standard, false, kCtls};

TEST(DesktopLayer, ActionsReachTheRealControls) {
    RegisterDialogLayout(kLayout);
    DialogRecord rec;
    ASSERT_TRUE(DialogLoad(960, rec));
    std::vector<std::pair<int, int>> calls;
    // The lambda's own id parameter hides the loop variable, so its by-reference capture uses only
    // calls. The buttons and the static text get no recorder and cannot add entries to the
    // expected list.
    for (int id : {10, 11, 20, 30, 40})
        DialogSetCallback(rec, id, [&](DialogRecord&, int id, int r) { calls.push_back({id, r}); });
    // Registered under the dialog's own id, this fills the controls at init, before the script
    // acts on them. List positions count from 1 here.
    DialogSetCallback(rec, 960, [](DialogRecord& r, int, int reason) {
        if (reason != kReasonInit) return;
        DialogSetInt(r, 40, 3);
        for (int i = 1; i <= 3; ++i) DialogSetText(r, 40, "entry " + std::to_string(i), i);
        DialogSetColors(r, 50, Rgb{208, 0, 0}, Rgb{255, 255, 255});
    });
    // The ignored actions are kept outside this test, so the count of one below holds only from an
    // emptied list.
    act::ClearIgnored();
    // Registered before DialogModal, which runs it; the locals captured by reference must outlive
    // that call.
    test::desktop().dialogs.script(960, [&](DialogRecord& r) {
        wxWindow* win = WxDialogs::window_of(r);
        test::AfterPaint(win, [&, rp = &r]() {
            DialogRecord& d = *rp;
            EXPECT_TRUE(test::SaveScreenshot(WxDialogs::window_of(d), "dialog-960"));
            EXPECT_FALSE(act::Click(d, 20));
            EXPECT_FALSE(static_cast<wxCheckBox*>(WxDialogs::control_window(d, 20))->GetValue());
            act::Click(d, 10);
            act::Click(d, 11);
            // Both the real button and the record must show 10 cleared. Clearing it raises no
            // callback of its own, so calls gains just one entry per click.
            EXPECT_FALSE(static_cast<wxRadioButton*>(WxDialogs::control_window(d, 10))->GetValue());
            EXPECT_FALSE(d.control(10)->checked);
            act::Type(d, 30, "abc");
            EXPECT_EQ(static_cast<wxTextCtrl*>(WxDialogs::control_window(d, 30))->GetValue(), "abc");
            // Position 2 in the layer is index 1 in the toolkit, which counts from 0.
            act::Select(d, 40, 2);
            EXPECT_EQ(static_cast<wxListBox*>(WxDialogs::control_window(d, 40))->GetSelection(), 1);
            EXPECT_EQ(WxDialogs::control_window(d, 50)->GetForegroundColour(), wxColour(208, 0, 0));
            DialogSetText(d, 30, "set");  // the program's change raises nothing
            // Enter must come last, as it ends the modal loop.
            act::Press(d, Key::Enter);
        });
    });
    EXPECT_EQ(DialogModal(rec), 1);
    // The three -6 entries are the letters of "abc"; a fourth would mean that DialogSetText had
    // raised a change. The refused click on 20 leaves no entry.
    std::vector<std::pair<int, int>> want{{10, -4}, {11, -4}, {30, -6}, {30, -6}, {30, -6}, {40, -10}};
    EXPECT_EQ(calls, want);
    ASSERT_EQ(act::Ignored().size(), 1u) << ::testing::PrintToString(act::Ignored());
    EXPECT_NE(act::Ignored()[0].find("disabled"), std::string::npos);
}

}  // namespace
