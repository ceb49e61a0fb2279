// The activity-data editor on the real toolkit over the annual territory
// example: the population total page, the VKT class-and-fuel page and the
// detail page with its step picture, each one's picture saved. And the
// population total typed as a user types it, in the program's window with
// real keys and clicks: 1,000,000 is refused with its box and the total
// before stays, in the editor and in the saved file, which runs as the
// example does.
#include "desktop/desktop_fixture.hpp"
#include "desktop/main_window_fixture.hpp"
#include "ui/editors/activity_example.hpp"

#include "engine/activity/editor_prep.hpp"
#include "platform/desktop/wx_dialogs.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_list.hpp"
#include "ui/dialogs/grid_store.hpp"
#include "ui/editors/activity_editor.hpp"
#include "ui/wizard/wizard_ids.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <sstream>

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

namespace wz = ui::wizard;

std::string shown_text(const DialogRecord& r, int id) {
    wxWindow* w = WxDialogs::control_window(r, id);
    if (auto* t = dynamic_cast<wxStaticText*>(w)) return t->GetLabelText().utf8_string();
    if (auto* e = dynamic_cast<wxTextCtrl*>(w)) return e->GetValue().utf8_string();
    return {};
}

// The annual example opened in the program's window and the scenario
// editor walked with the mouse to the program-constant page.
struct PopulationTyped : test::MainWindowFixture {
    static int current() { return wz::EditorState().current_page; }
    std::string file;
    void SetUp() override {
        test::MainWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        file = OpenExample("territory-annual.inp");
        EditToPage(7);
    }
    // The Vehicles line of the inventory report of a run of the file.
    std::string VehiclesOfRun(const std::string& name) {
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", name});
        EXPECT_EQ(run.exit_status, 0) << run.console;
        std::istringstream tvk(test::read_file(dir.file(std::filesystem::path(name).stem().string() + ".tvk")));
        for (std::string line; std::getline(tvk, line);)
            if (line.rfind(" Vehicles", 0) == 0) return line;
        ADD_FAILURE() << "no Vehicles line in the report of " << name;
        return {};
    }
};

// 1,000,000 typed as the total with real keys, Tab: the editor refuses it
// (the field is read whole, not as its 1), the field shows the total before,
// Apply records nothing; the file saved holds no edit and its run counts
// the example's vehicles.
TEST_F(PopulationTyped, ATotalWithThousandsCommasIsRefusedAndTheTotalBeforeStays) {
    std::string before, after, previous;
    std::vector<test::HookedBox> boxes;
    bool shown = false;
    test::desktop().dialogs.script(ed::kDlgActivity, [&](DialogRecord& r) {
        wxWindow* win = WxDialogs::window_of(r);
        test::AfterPaint(win, [&, win, rr = &r] {
            DialogRecord& dl = *rr;
            shown = true;
            const DialogRecord& page = ed::ActState().total_page;
            auto* total = dynamic_cast<wxTextCtrl*>(WxDialogs::control_window(page, ed::dlg147::kNew));
            ASSERT_NE(total, nullptr);
            before = total->GetValue().utf8_string();
            {
                test::BoxHook hook;
                test::RealClick(total);
                test::RealKey('A', wxMOD_CONTROL);
                test::RealType("1,000,000");
                test::RealKey(WXK_TAB);
                boxes = hook.boxes();
            }
            after = total->GetValue().utf8_string();
            EXPECT_TRUE(test::Painted(win));
            EXPECT_TRUE(test::SaveScreenshot(win, "population-total-comma"));
            if (WxDialogs::control_window(dl, d::kApply)->IsEnabled())
                test::RealClick(WxDialogs::control_window(dl, d::kApply));
            previous = shown_text(page, ed::dlg147::kPrevious);
            test::RealClick(WxDialogs::control_window(dl, d::kDone));
            if (dl.running()) platform::DialogClose(dl);
        });
    });
    Mouse(7, wz::dlg135::kPopulation);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(test::desktop().dialogs.all_used());
    ASSERT_EQ(boxes.size(), 1u) << "no box for 1,000,000";
    EXPECT_EQ(boxes[0].one_line(), "Data entered is not a valid number.");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(after, before);
    EXPECT_EQ(previous, before);
    EXPECT_TRUE(scenario::EditScen().wis.empty()) << "Apply recorded an edit";
    // Finish and Save As: no data edit in the file, and it runs as the example.
    Mouse(current(), wz::nav::kFinish);
    ASSERT_EQ(current(), 1);
    const std::string saved = dir.file("saved.inp");
    files.script(saved);
    Mouse(1, wz::dlg127::kSaveAs);
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(test::read_file(saved).find("Begin-Data-Item"), std::string::npos) << test::read_file(saved);
    EXPECT_EQ(VehiclesOfRun("saved.inp"), VehiclesOfRun("territory-annual.inp"));
}

// Paste Data Only of a total of 1,000 (a spreadsheet's thousands comma):
// refused as invalid data on the console, nothing pasted, nothing pending.
TEST_F(PopulationTyped, APastedTotalWithAThousandsCommaIsRefused) {
    std::string before, after;
    bool apply_on = true, done_on = false, shown = false;
    test::desktop().dialogs.script(ed::kDlgActivity, [&](DialogRecord& r) {
        wxWindow* win = WxDialogs::window_of(r);
        test::AfterPaint(win, [&, win, rr = &r] {
            DialogRecord& dl = *rr;
            shown = true;
            const DialogRecord& page = ed::ActState().total_page;
            before = shown_text(page, ed::dlg147::kNew);
            if (wxTheClipboard->Open()) {
                wxTheClipboard->SetData(new wxTextDataObject("1,000\r\n"));
                wxTheClipboard->Close();
            }
            test::RealClick(WxDialogs::control_window(dl, d::kPaste));
            after = shown_text(page, ed::dlg147::kNew);
            apply_on = WxDialogs::control_window(dl, d::kApply)->IsEnabled();
            done_on = WxDialogs::control_window(dl, d::kDone)->IsEnabled();
            EXPECT_TRUE(test::Painted(win));
            EXPECT_TRUE(test::SaveScreenshot(win, "population-paste-comma"));
            if (apply_on) test::RealClick(WxDialogs::control_window(dl, d::kCancel));
            test::RealClick(WxDialogs::control_window(dl, d::kDone));
            if (dl.running()) platform::DialogClose(dl);
        });
    });
    Mouse(7, wz::dlg135::kPopulation);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(test::desktop().dialogs.all_used());
    EXPECT_TRUE(test::PumpUntil(
        "the refusal of the paste on the console",
        [] { return test::desktop().console.text().find("ERR: Invalid data 1,000") != std::string::npos; },
        [] { return test::desktop().console.text(); }));
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(after, before);
    EXPECT_FALSE(apply_on) << "the refused paste left an edit pending";
    EXPECT_TRUE(done_on);
    EXPECT_TRUE(scenario::EditScen().wis.empty());
}

}  // namespace
}  // namespace zanto
