// Dialog 138 on the real toolkit: the layer's action calls become events on
// the real controls; Enter New Value, typing and OK give back the typed
// value; the dialog's picture is saved.
#include "desktop/desktop_fixture.hpp"

#include "ui/dialogs/input_checks.hpp"
#include "ui/dialogs/layouts.hpp"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

using namespace zanto;
namespace d = zanto::ui::dlg138;
using platform::desktop::WxDialogs;

namespace {

TEST(Dialog138, EnterNewValueTypeAndOkReturnTheTypedValue) {
    // A picture left by an earlier run would satisfy the exists check at the end, so it is removed
    // first.
    std::filesystem::remove(test::ScreenshotPath("dialog-138"));
    // The script fills these while the dialog is up, and they are compared after it has closed,
    // when its controls can no longer be read.
    bool shown = false;
    std::string field_seen, label_seen, line2_seen;
    bool enter_new_disabled = false, field_enabled = false;
    test::desktop().dialogs.script(ui::kDlgInputError, [&](platform::DialogRecord& rec) {
        wxWindow* win = WxDialogs::window_of(rec);
        ASSERT_NE(win, nullptr);
        shown = win->IsShown();
        test::AfterPaint(win, [&, win, r = &rec]() {
            EXPECT_TRUE(test::SaveScreenshot(win, "dialog-138"));
            // This click has to precede the typing: it enables the field and greys its own button,
            // the two states read below.
            platform::act::Click(*r, d::kEnterNew);
            auto* field = static_cast<wxTextCtrl*>(WxDialogs::control_window(*r, d::kField));
            label_seen = static_cast<wxStaticText*>(WxDialogs::control_window(*r, d::kLabel))->GetLabelText().utf8_string();
            line2_seen = static_cast<wxStaticText*>(WxDialogs::control_window(*r, d::kLine2))->GetLabelText().utf8_string();
            enter_new_disabled = !WxDialogs::control_window(*r, d::kEnterNew)->IsEnabled();
            field_enabled = field->IsEnabled();
            // Emptying the field first makes the single typed digit its whole content, so both the
            // field and the result must be exactly 7.
            platform::act::ReplaceText(*r, d::kField, "");
            platform::act::Type(*r, d::kField, "7");
            field_seen = field->GetValue().utf8_string();
            // OK ends the dialog, so every read of its controls comes before this.
            platform::act::Click(*r, d::kOk);
        });
    });
    // "abc" is no integer, so the check opens the dialog and returns only once the script has
    // closed it. The script must therefore already be registered.
    const int v = ui::CheckIntValue("abc", 5, 1, 10, "Number of Groups");
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(shown);
    EXPECT_EQ(label_seen, "New value:");
    EXPECT_EQ(line2_seen, "is not a valid integer.");
    EXPECT_TRUE(enter_new_disabled);
    EXPECT_TRUE(field_enabled);
    EXPECT_EQ(field_seen, "7");
    EXPECT_TRUE(std::filesystem::exists(test::ScreenshotPath("dialog-138")));
    // Fails if the check returned without opening the dialog, since the script would then be left
    // over.
    EXPECT_TRUE(test::desktop().dialogs.all_used());
}

// The value 30 lies above the upper limit 23, which brings up the dialog. The 40 passed along with
// it is out of range too, so Escape yields the limit 23 rather than 30 or 40.
TEST(Dialog138, EscapeInTheRangeCheckGivesTheDefaultInRange) {
    test::desktop().dialogs.script(ui::kDlgInputError, [](platform::DialogRecord& rec) {
        wxWindow* win = WxDialogs::window_of(rec);
        test::AfterPaint(win, [win, r = &rec]() {
            EXPECT_TRUE(test::SaveScreenshot(win, "dialog-138-range"));
            platform::act::Press(*r, platform::Key::Escape);
        });
    });
    int status = 0, value = 30;
    EXPECT_EQ(ui::CheckIntRange(status, value, 40, 0, 23, "Upper Range"), 23);
}

}  // namespace
