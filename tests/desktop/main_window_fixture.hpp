// The program's main window on the desktop platform for a test: the shell
// and the run flags reset, no command line, file dialogs scripted, the
// window started, on the screen, painted and holding the keys. The default tear-down closes the scenario editor and the
// window (boxes at the close answered) and puts the services back; after a
// set-up that stopped before the window started it only puts the services
// back.
#pragma once

#include "desktop/desktop_fixture.hpp"
#include "desktop_shell.hpp"

#include "run/run_driver.hpp"
#include "run/run_status.hpp"
#include "platform/desktop/wx_dialogs.hpp"
#include "platform/headless_dialogs.hpp"
#include "platform/window_services.hpp"
#include "scenario/command_line.hpp"
#include "scenario/edit_state.hpp"
#include "ui/shell/main_shell.hpp"
#include "ui/version_data.hpp"
#include "ui/wizard/wizard.hpp"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zanto::test {

struct MainWindowFixture : ::testing::Test {
    TempDir dir;
    platform::ScriptedFileDialogs files;
    platform::WindowServices saved = platform::window_services();
    wxFrame* frame = nullptr;

    void SetUp() override {
        ui::shell::ResetShell();
        // No edits left pending by a test before (in one run of several
        // tests): the close would ask about them.
        scenario::ResetEditFlags();
        run::RunControl().quit_request.store(false);
        run::RunControl().stop_request.store(false);
        scenario::BatchList().clear();
        scenario::ReadCommandLine({});
        ui::GetVersionInfo();
        platform::WindowServices s = saved;
        s.file_dialogs = &files;
        platform::install_window_services(s);
        frame = app::StartMainWindow(&desktop());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(Painted(frame));
        ASSERT_TRUE(HoldsTheKeys(frame));
    }
    // File > Open of a copy of an example in the test's folder (the file
    // dialog scripted), with the line edits given, once the editor is open
    // and the window has painted it; the copy's name.
    std::string OpenExample(const std::string& example, const LineEdits& edits = {}) {
        const std::string file = dir.file(example);
        std::ofstream(file, std::ios::binary) << EditedLines(std::string(ZANTO_SOURCE_DIR) + "/examples/" + example,
                                                             edits);
        files.script(file);
        wxPostEvent(frame, wxCommandEvent(wxEVT_MENU, platform::desktop::ToolkitMenuId(ui::shell::kCmdOpen)));
        EXPECT_TRUE(PumpUntil("the editor open on " + example, [] { return ui::wizard::EditorState().open; }));
        EXPECT_TRUE(Painted(frame));
        return file;
    }
    // A control of a page of the scenario editor, and a real click on one,
    // which must be in view.
    static wxWindow* Control(int page, int id) {
        return platform::desktop::WxDialogs::control_window(ui::wizard::Page(page), id);
    }
    static void Mouse(int page, int id) {
        wxWindow* w = Control(page, id);
        ASSERT_NE(w, nullptr) << page << " " << id;
        ASSERT_TRUE(w->IsShownOnScreen()) << page << " " << id;
        RealClick(w);
    }
    // Edit Scenario on the list page, then Next (Edit Program Constants on
    // the mode page) with real clicks up to the page asked for.
    static void EditToPage(int target) {
        namespace wz = ui::wizard;
        Mouse(1, wz::dlg127::kEdit);
        for (int guard = 0; guard < wz::kPageCount && wz::EditorState().current_page < target; ++guard) {
            const int p = wz::EditorState().current_page;
            Mouse(p, p == 4 ? wz::nav::kEditConstants : wz::nav::kNext);
            ASSERT_GT(wz::EditorState().current_page, p) << "the click on page " << p << " was lost";
        }
        ASSERT_EQ(wz::EditorState().current_page, target);
    }
    // Finish on the editor's page in view and Save As into the test's
    // folder with real clicks: the saved file's text.
    std::string FinishAndSave(const std::string& name) {
        namespace wz = ui::wizard;
        Mouse(wz::EditorState().current_page, wz::nav::kFinish);
        EXPECT_EQ(wz::EditorState().current_page, 1);
        const std::string saved = dir.file(name);
        files.script(saved);
        Mouse(1, wz::dlg127::kSaveAs);
        EXPECT_TRUE(std::filesystem::exists(saved)) << saved;
        return read_file(saved);
    }
    // Saves the main window's picture as name.png once it has painted.
    void Shoot(const std::string& name) {
        std::filesystem::remove(ScreenshotPath(name));
        bool shot = false;
        AfterPaint(frame, [&] {
            EXPECT_TRUE(SaveScreenshot(frame, name));
            shot = true;
        });
        EXPECT_TRUE(shot) << name;
    }
    void TearDown() override {
        if (frame != nullptr) {
            ui::wizard::editor_place_hook() = nullptr;
            ui::wizard::CloseScenTabs();
            BoxHook hook;  // the close asks nothing once the set is saved
            if (app::MainWindow()) app::MainWindow()->Close();
            EXPECT_TRUE(PumpUntil("the main window closed", [] { return app::MainWindowClosed(); }));
        }
        run::SetStatusSink(nullptr);
        platform::install_window_services(saved);
    }
};

}  // namespace zanto::test
