// The activity-data editor on the real toolkit over the annual territory
// example: the population total page, the VKT class-and-fuel page and the
// detail page with its step picture, each one's picture saved.
#include "desktop/desktop_fixture.hpp"
#include "ui/editors/activity_example.hpp"

#include "engine/activity/editor_prep.hpp"
#include "platform/desktop/wx_dialogs.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_list.hpp"
#include "ui/dialogs/grid_store.hpp"
#include "ui/editors/activity_editor.hpp"

#include <gtest/gtest.h>

#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>

namespace zanto {
namespace {

namespace ed = ui::editors;
namespace d = ui::editors::dlg151;
using platform::DialogRecord;
using platform::desktop::WxDialogs;

struct ActivityEditorDesktopTest : ::testing::Test {
    void SetUp() override {
        ui::GridStoreReset();
        test::PrepareActivityExample([](scenario::ScenRec&) {});
    }
    void TearDown() override { test::ClearActivityExample(); }
    // Opens the editor for the type, selects the level tab, saves the picture
    // once painted, lets `check` look at the shown dialog, then Done.
    void Shoot(int type, int tab, const std::string& name, std::function<void(DialogRecord&)> check) {
        std::filesystem::remove(test::ScreenshotPath(name));
        bool shot = false;
        test::desktop().dialogs.script(ed::kDlgActivity, [&](DialogRecord& rec) {
            if (tab != 1) {
                EXPECT_TRUE(platform::act::TabClick(rec, d::kPageTabs, tab));
            }
            wxWindow* win = WxDialogs::window_of(rec);
            ASSERT_NE(win, nullptr);
            test::AfterPaint(win, [&, win, r = &rec]() {
                EXPECT_TRUE(test::SaveScreenshot(win, name));
                check(*r);
                shot = true;
                platform::act::Click(*r, d::kDone);
            });
        });
        ed::InitTypeDependent(scenario::EditScen(), engine::EditorStep(), type);
        EXPECT_TRUE(shot) << name;
        EXPECT_TRUE(test::desktop().dialogs.all_used());
        EXPECT_TRUE(std::filesystem::exists(test::ScreenshotPath(name)));
    }
    static std::string label(const DialogRecord& r, int id) {
        wxWindow* w = WxDialogs::control_window(r, id);
        if (auto* t = dynamic_cast<wxStaticText*>(w)) return t->GetLabelText().utf8_string();
        if (auto* e = dynamic_cast<wxTextCtrl*>(w)) return e->GetValue().utf8_string();
        return {};
    }
};

TEST_F(ActivityEditorDesktopTest, PopulationTotalPage) {
    Shoot(1, 1, "dialog-151-population", [](DialogRecord& r) {
        EXPECT_EQ(label(r, d::kUnits), "Editing Population (registered vehicles with adjustments)");
        const DialogRecord& page = ed::ActState().total_page;
        EXPECT_TRUE(WxDialogs::control_window(page, ed::dlg147::kNew)->IsShownOnScreen());
        EXPECT_EQ(label(page, ed::dlg147::kNew), label(page, ed::dlg147::kPrevious));
        EXPECT_EQ(label(page, ed::dlg147::kNewLabel), "Revised Total Population");
    });
}

TEST_F(ActivityEditorDesktopTest, TravelByClassAndFuelPage) {
    Shoot(4, 3, "dialog-151-vkt", [](DialogRecord& r) {
        EXPECT_EQ(label(r, d::kUnits), "Editing VKT (vehicle km traveled per weekday)");
        const DialogRecord& page = ed::ActState().fuel_page;
        EXPECT_TRUE(WxDialogs::control_window(page, ed::dlg149::Field(VehClass::PC, Fuel::Petrol))->IsShownOnScreen());
        EXPECT_FALSE(WxDialogs::control_window(ed::ActState().total_page, ed::dlg147::kNew)->IsShownOnScreen());
        EXPECT_EQ(label(page, ed::dlg149::Label(VehClass::MC)).substr(0, 5), "16 - ");
    });
}

TEST_F(ActivityEditorDesktopTest, DetailPageWithTheStepPicture) {
    Shoot(1, 4, "dialog-151-detail", [](DialogRecord& r) {
        EXPECT_TRUE(WxDialogs::control_window(r, d::kStepPlain)->IsShownOnScreen());
        EXPECT_FALSE(WxDialogs::control_window(r, d::kStepFailed)->IsShownOnScreen());
        EXPECT_TRUE(WxDialogs::control_window(r, d::kPetrol)->IsShownOnScreen());
        EXPECT_NE(label(r, d::kStepPlain).find("Grid Control Removed/Deactivated (Replaced with 5-step process)."),
                  std::string::npos);
    });
}

}  // namespace
}  // namespace zanto
