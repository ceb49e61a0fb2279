// The diurnal profile dialog on the real toolkit, for each kind on the data
// of an example prepared as the scenario editor prepares page 137: a value
// typed into a real field puts the real buttons into the pending state, the
// RVP dialog hides its range tool and unused fields, and each dialog's
// picture is saved.
#include "desktop/desktop_fixture.hpp"

#include "engine/activity/editor_prep.hpp"
#include "platform/desktop/wx_dialogs.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_list.hpp"
#include "ui/dialogs/edit_buttons.hpp"
#include "ui/editors/profile_editor.hpp"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <filesystem>

using namespace zanto;
namespace ed = zanto::ui::editors;
namespace d = zanto::ui::editors::dlg146;
using platform::desktop::WxDialogs;

namespace {

struct ProfileDialogDesktop : ::testing::Test {
    static void SetUpTestSuite() {
        scenario::ScenListFreeAll(scenario::ScenList());
        ASSERT_TRUE(scenario::Read_Scenario_File(std::string(ZANTO_SOURCE_DIR) + "/examples/territory-annual.inp"));
        const scenario::ScenRec* s = scenario::MemberScenarioList(scenario::ScenList(), 1);
        ASSERT_NE(s, nullptr);
        scenario::EditScen() = *s;
        engine::Prep_Area_Data(scenario::EditScen(), 0, 9);
    }
    static void TearDownTestSuite() {
        scenario::ScenListFreeAll(scenario::ScenList());
        scenario::InitScenRec(scenario::EditScen());
        engine::EditorStep() = RunPosition{};
    }
};

struct Seen {
    bool shown = false;
    bool range_visible = false, field24_visible = false;
    bool apply_after_typing = false, done_after_typing = true;
    std::string field1;
};

// Opens the kind's dialog, types a value into its editable field (RVP: the
// Annual one), saves the picture and leaves through Cancel and Done.
Seen Shoot(ed::ProfileKind kind, const std::string& name) {
    std::filesystem::remove(test::ScreenshotPath(name));
    Seen seen;
    const int field = kind == ed::ProfileKind::Rvp ? 15 : 13;
    test::desktop().dialogs.script(ed::kDlgProfile, [&, field](platform::DialogRecord& rec) {
        wxWindow* win = WxDialogs::window_of(rec);
        if (!win) return;
        seen.shown = win->IsShown();
        seen.range_visible = WxDialogs::control_window(rec, d::kRangeTick)->IsShown();
        seen.field24_visible = WxDialogs::control_window(rec, d::Field(24))->IsShown();
        seen.field1 = static_cast<wxTextCtrl*>(WxDialogs::control_window(rec, d::Field(1)))->GetValue().utf8_string();
        if (kind == ed::ProfileKind::Temperature) platform::act::Click(rec, d::kRangeTick);
        test::AfterPaint(win, [&, win, field, r = &rec]() {
            EXPECT_TRUE(test::SaveScreenshot(win, name));
            platform::act::Focus(*r, d::Field(field), true);
            platform::act::ReplaceText(*r, d::Field(field), "50");
            seen.apply_after_typing = WxDialogs::control_window(*r, d::kApply)->IsEnabled();
            seen.done_after_typing = WxDialogs::control_window(*r, d::kDone)->IsEnabled();
            platform::act::Click(*r, d::kCancel);
            platform::act::Click(*r, d::kDone);
        });
    });
    platform::DialogRecord page;
    switch (kind) {
        case ed::ProfileKind::Temperature: ed::EditTempProfileCB(page, ed::kBtnTemp, platform::kReasonClicked); break;
        case ed::ProfileKind::Humidity: ed::EditRHProfileCB(page, ed::kBtnHumid, platform::kReasonClicked); break;
        case ed::ProfileKind::Rvp: ed::EditRVPProfileCB(page, ed::kBtnRvp, platform::kReasonClicked); break;
    }
    EXPECT_TRUE(test::desktop().dialogs.all_used());
    EXPECT_TRUE(std::filesystem::exists(test::ScreenshotPath(name))) << name;
    return seen;
}

TEST_F(ProfileDialogDesktop, EachKindShownTypedIntoAndPictured) {
    struct Case {
        ed::ProfileKind kind;
        const char* picture;
        bool range;
    };
    const Case cases[] = {{ed::ProfileKind::Temperature, "dialog-146-temperature", true},
                          {ed::ProfileKind::Humidity, "dialog-146-humidity", true},
                          {ed::ProfileKind::Rvp, "dialog-146-rvp", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const Seen seen = Shoot(c.kind, c.picture);
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.range_visible, c.range);
        EXPECT_EQ(seen.field24_visible, c.range);
        EXPECT_FALSE(seen.field1.empty());
        EXPECT_NE(seen.field1.find('.'), std::string::npos) << seen.field1;
        EXPECT_TRUE(seen.apply_after_typing);
        EXPECT_FALSE(seen.done_after_typing);
        EXPECT_FALSE(ui::EditPending());
    }
    EXPECT_TRUE(scenario::EditScen().wis.empty()) << "Cancel records nothing";
}

}  // namespace
