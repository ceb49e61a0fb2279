// The scenario editor in the real main window: Open on an example through
// the scripted file dialog, Edit, every enabled page in turn (each one's
// picture saved as page-NNN.png), Finish, and Save As under a new name; the
// saved file holds the set read from the example.
#include "desktop/main_window_fixture.hpp"
#include "desktop_shell.hpp"

#include "run/run_driver.hpp"
#include "run/run_status.hpp"
#include "platform/desktop/wx_dialogs.hpp"
#include "platform/headless_dialogs.hpp"
#include "platform/window_services.hpp"
#include "scenario/command_line.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_file_writer.hpp"
#include "scenario/scen_list.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/shell/main_shell.hpp"
#include "ui/version_data.hpp"
#include "ui/wizard/wizard.hpp"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>

#include <filesystem>

namespace zanto {
namespace {

namespace sh = ui::shell;
namespace wz = ui::wizard;
using platform::desktop::WxDialogs;

struct ScenarioEditorTest : test::MainWindowFixture {
    static bool enabled(int page, int id) {
        bool v = false;
        platform::DialogGetLogical(wz::Page(page), id, v, platform::kAttrEnabled);
        return v;
    }
    static void Click(int page, int id) { ASSERT_TRUE(platform::act::Click(wz::Page(page), id)) << page << " " << id; }
};

TEST_F(ScenarioEditorTest, OpenStepThroughFinishAndSaveAs) {
    const std::string original = dir.file("territory-annual.inp");
    std::filesystem::copy_file(std::string(ZANTO_SOURCE_DIR) + "/examples/territory-annual.inp", original);
    const std::string walked = dir.file("walked.inp");

    // Open makes the editor's tab set inside the main window, below the
    // banner, in place of the run status page, which the window hides.
    wxWindowList& children = frame->GetChildren();
    ASSERT_GE(children.size(), 2u);
    wxWindow* status = *std::next(children.begin());
    files.script(original);
    wxPostEvent(frame, wxCommandEvent(wxEVT_MENU, platform::desktop::ToolkitMenuId(sh::kCmdOpen)));
    ASSERT_TRUE(test::PumpUntil("the editor open", [] { return wz::EditorState().open; }));
    ASSERT_EQ(files.requests().size(), 1u);
    EXPECT_EQ(files.requests()[0].title, "Select Existing Scenario File");
    EXPECT_TRUE(test::PumpUntil("the run status page hidden", [status] { return !status->IsShown(); }));
    ASSERT_GE(wz::ScenCount(), 1);
    Shoot("page-127");

    Click(1, wz::dlg127::kEdit);
    ASSERT_EQ(wz::EditorState().current_page, 2);
    std::vector<int> seen;
    for (int guard = 0; guard < 9; ++guard) {
        const int p = wz::EditorState().current_page;
        seen.push_back(p);
        Shoot("page-" + std::to_string(wz::kPageDialogs[static_cast<std::size_t>(p - 1)]));
        const int next = p == 4 ? wz::nav::kEditConstants : wz::nav::kNext;
        if (p == 9 || !enabled(p, next)) break;
        Click(p, next);
        ASSERT_GT(wz::EditorState().current_page, p);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    const int last = wz::EditorState().current_page;
    ASSERT_TRUE(enabled(last, wz::nav::kFinish));
    Click(last, wz::nav::kFinish);
    ASSERT_EQ(wz::EditorState().current_page, 1);

    files.script(walked);
    Click(1, wz::dlg127::kSaveAs);
    ASSERT_TRUE(std::filesystem::exists(walked));
    // Finish Editing of an unchanged set closes at once and discards the set.
    EXPECT_FALSE(scenario::ProgEditState().SetEdited);
    Click(1, wz::dlg127::kFinish);
    EXPECT_FALSE(wz::EditorState().open);
    EXPECT_EQ(sh::ProgState(), 0);
    // With the editor closed the run status page is back.
    EXPECT_TRUE(test::PumpUntil("the run status page shown again", [status] { return status->IsShown(); }));
    // The saved file can be run from the menu.
    wxIdleEvent idle;
    frame->GetEventHandler()->ProcessEvent(idle);
    const wxMenuItem* run = frame->GetMenuBar()->FindItem(platform::desktop::ToolkitMenuId(sh::kCmdRun));
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->IsEnabled()) << run->GetItemLabel();
    EXPECT_FALSE(ui::FindMenuItem(sh::MainMenu(), sh::kCmdRun)->grey);
    // The saved set read back is the example's set, as the writer keeps it.
    const std::string reference = dir.file("reference.inp");
    const std::string again = dir.file("again.inp");
    ASSERT_TRUE(scenario::Read_Scenario_File(original));
    ASSERT_TRUE(scenario::Write_Scen_Header(reference));
    scenario::ScenListFreeAll(scenario::ScenList());
    ASSERT_TRUE(scenario::Read_Scenario_File(walked));
    ASSERT_TRUE(scenario::Write_Scen_Header(again));
    scenario::ScenListFreeAll(scenario::ScenList());
    EXPECT_EQ(test::read_file(again), test::read_file(reference));
    EXPECT_EQ(test::read_file(walked), test::read_file(reference));
}

}  // namespace
}  // namespace zanto

namespace zanto {
namespace {

TEST_F(ScenarioEditorTest, FinishWithNothingChangedLeavesTheFileToRun) {
    const std::string original = dir.file("territory-annual.inp");
    std::filesystem::copy_file(std::string(ZANTO_SOURCE_DIR) + "/examples/territory-annual.inp", original);
    files.script(original);
    wxPostEvent(frame, wxCommandEvent(wxEVT_MENU, platform::desktop::ToolkitMenuId(sh::kCmdOpen)));
    ASSERT_TRUE(test::PumpUntil("the editor open", [] { return wz::EditorState().open; }));
    Click(1, wz::dlg127::kFinish);
    EXPECT_FALSE(wz::EditorState().open);
    wxIdleEvent idle;
    frame->GetEventHandler()->ProcessEvent(idle);
    const wxMenuItem* run = frame->GetMenuBar()->FindItem(platform::desktop::ToolkitMenuId(sh::kCmdRun));
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->IsEnabled()) << run->GetItemLabel();
}

}  // namespace
}  // namespace zanto
