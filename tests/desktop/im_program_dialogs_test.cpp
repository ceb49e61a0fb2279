// The I/M programme editors on the real toolkit, opened through their entry
// on an example set: the programme list (dialog 156), a programme (161) and
// a new subprogramme (163), whose validation text is drawn red; the three
// pictures are saved.
#include "desktop/desktop_fixture.hpp"

#include "scenario/im_programs.hpp"
#include "scenario/scen_file_reader.hpp"
#include "ui/wizard/im_programs.hpp"

#include <gtest/gtest.h>

#include <wx/listbox.h>
#include <wx/stattext.h>

#include <filesystem>

using namespace zanto;
namespace wz = zanto::ui::wizard;
using platform::desktop::WxDialogs;

namespace {

// Finds a list entry by how its text begins, since the rest of the line may vary. rfind with
// position 0 can match only at the very start, so this is a prefix test. The result counts from 1,
// as the double-clicks below take it; 0 means that no entry matched.
int entry_of(const platform::DialogRecord& r, int id, const std::string& start) {
    const auto& v = r.control(id)->entries;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].text.rfind(start, 0) == 0) return static_cast<int>(i) + 1;
    return 0;
}

// The three dialogs nest: the double-click in 156 opens 161, and the one in 161 opens 163. The
// innermost is therefore cancelled first, and each outer callback then goes on to its own Done.
// All scripts must be registered before IMEditProgramTable is called.
TEST(IMProgramDialogs, ListProgrammeAndNewSubprogrammeShown) {
    // Pictures left by an earlier run are deleted, so the existence checks at the end prove that
    // this run saved them.
    for (const char* n : {"dialog-156", "dialog-161", "dialog-163"}) std::filesystem::remove(test::ScreenshotPath(n));
    ASSERT_TRUE(scenario::Read_Scenario_File(std::string(ZANTO_SOURCE_DIR) + "/examples/territory-rates-im.inp"));
    test::BoxHook hook;
    std::string list_line, sub_line, validation;
    bool validation_shown = false, red = false;
    test::desktop().dialogs.script(wz::kDlgIMPrograms, [&](platform::DialogRecord& rec) {
        wxWindow* win = WxDialogs::window_of(rec);
        ASSERT_NE(win, nullptr);
        // The callback runs after the script has returned, so win and the address of rec are
        // captured by value. The test's own locals may go by reference, as they outlive the
        // dialogs.
        test::AfterPaint(win, [&, win, r = &rec]() {
            EXPECT_TRUE(test::SaveScreenshot(win, "dialog-156"));
            auto* list = static_cast<wxListBox*>(WxDialogs::control_window(*r, wz::dlg156::kList));
            list_line = list->GetString(0).utf8_string();
            platform::act::DoubleClick(*r, wz::dlg156::kList, entry_of(*r, wz::dlg156::kList, "Enhanced Interim (2001)"));
            platform::act::Click(*r, wz::kIMDone);
        });
    });
    test::desktop().dialogs.script(wz::kDlgIMProgram, [&](platform::DialogRecord& rec) {
        wxWindow* win = WxDialogs::window_of(rec);
        ASSERT_NE(win, nullptr);
        test::AfterPaint(win, [&, win, r = &rec]() {
            EXPECT_TRUE(test::SaveScreenshot(win, "dialog-161"));
            auto* list = static_cast<wxListBox*>(WxDialogs::control_window(*r, wz::dlg161::kSubprogs));
            // The toolkit counts from 0, so index 1 is the second line, the one that starts with
            // "2)".
            sub_line = list->GetString(1).utf8_string();
            platform::act::DoubleClick(*r, wz::dlg161::kSubprogs, entry_of(*r, wz::dlg161::kSubprogs, "Add subprogram..."));
            platform::act::Click(*r, wz::kIMDone);  // nothing applied: ends as Cancel
        });
    });
    test::desktop().dialogs.script(wz::kDlgIMSubprog, [&](platform::DialogRecord& rec) {
        wxWindow* win = WxDialogs::window_of(rec);
        ASSERT_NE(win, nullptr);
        test::AfterPaint(win, [&, win, r = &rec]() {
            EXPECT_TRUE(test::SaveScreenshot(win, "dialog-163"));
            wxWindow* v = WxDialogs::control_window(*r, wz::kIMValidation);
            validation_shown = v && v->IsShown();
            if (auto* s = dynamic_cast<wxStaticText*>(v)) validation = s->GetLabel().utf8_string();
            // The colour must match exactly; another shade of red would fail the check.
            red = v && v->GetForegroundColour() == wxColour(208, 0, 0);
            platform::act::Click(*r, wz::kIMCancel);
        });
    });
    // False is the expected answer here, because no dialog on the way had anything applied.
    EXPECT_FALSE(wz::IMEditProgramTable());
    EXPECT_TRUE(test::desktop().dialogs.all_used());
    EXPECT_EQ(list_line, "BAR 1984 (1984)      Biennial");
    EXPECT_EQ(sub_line, "2)  ASM  LDA_LDT_MDV  Biennial");
    EXPECT_TRUE(validation_shown);
    EXPECT_NE(validation.find("Select a program frequency"), std::string::npos) << validation;
    EXPECT_NE(validation.find("No vehicle classes selected"), std::string::npos) << validation;
    EXPECT_TRUE(red);
    // The count is asserted before the first box is read, so an empty list ends the test instead
    // of being indexed.
    ASSERT_EQ(hook.boxes().size(), 1u);
    EXPECT_NE(hook.boxes()[0].text.find("If you edit any details of the I/M programs,"), std::string::npos);
    for (const char* n : {"dialog-156", "dialog-161", "dialog-163"})
        EXPECT_TRUE(std::filesystem::exists(test::ScreenshotPath(n))) << n;
    scenario::ResetScenSet();
}

}  // namespace
