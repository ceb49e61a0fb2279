// The scenario editor on the headless window side: an empty set (or one read
// from a file) with the tab set built, and helpers to read the tabs and the
// boxes shown.
#pragma once

#include "core/messages.hpp"
#include "engine/activity/editor_prep.hpp"
#include "engine/factors/regime_fractions.hpp"
#include "platform/headless_dialogs.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/scen_list.hpp"
#include "support/test_support.hpp"
#include "ui/dialogs/dialog_fixture.hpp"
#include "ui/dialogs/layouts.hpp"
#include "ui/shell/file_commands.hpp"
#include "ui/shell/main_shell.hpp"
#include "ui/wizard/wizard.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zanto::test {

namespace wz = ui::wizard;

class WizardFixture : public WindowSideFixture {
protected:
    void SetUp() override {
        WindowSideFixture::SetUp();
        ResetSet();
        ui::shell::LoadMenuAccel();
    }
    void TearDown() override {
        ui::shell::CloseScenEditor();
        wz::CloseScenTabs();
        ResetSet();
        WindowSideFixture::TearDown();
    }
    // An empty set without a file, nothing edited.
    static void ResetSet() {
        ui::shell::ResetShell();
        scenario::ScenListFreeAll(scenario::ScenList());
        scenario::ResetEditFlags();
        scenario::InitScenRec(scenario::EditScen());
        scenario::CurScenFile().clear();
        ui::shell::SetScenFileState(1);
        scenario::IM_REGIME_INPUTS() = {};
        engine::EditorStep() = RunPosition{};
        scenario::VQUnitsFlag() = false;
        wz::ModeState() = {};
        headless().shell.clear();
        wz::InstallScenEditor();
    }
    // Opens the editor on the file as the File menu's Open does once the
    // file was chosen.
    void OpenFile(const std::string& path) {
        scenario::CurScenFile() = path;
        ui::shell::SetScenFileState(2);
        ASSERT_TRUE(ui::shell::OpenScenEditor()) << path;
        ASSERT_TRUE(wz::EditorState().open);
    }
    // Opens the editor on an empty set.
    void Open() {
        ui::shell::SetScenFileState(1);
        ASSERT_TRUE(ui::shell::OpenScenEditor());
        ASSERT_TRUE(wz::EditorState().open);
    }

    static platform::DialogRecord& page(int n) { return wz::Page(n); }
    static std::string text(int n, int id) {
        std::string t;
        platform::DialogGetText(page(n), id, t);
        return t;
    }
    static bool enabled(int n, int id) {
        bool v = false;
        platform::DialogGetLogical(page(n), id, v, platform::kAttrEnabled);
        return v;
    }
    static std::string tab_label(int p) {
        std::string t;
        platform::DialogGetText(wz::EditorState().tab_set, wz::dlg141::kTabs, t, p);
        return t;
    }
    static bool tab_enabled(int p) { return wz::EditorState().enabled[static_cast<std::size_t>(p)]; }
    static int current() { return wz::EditorState().current_page; }
    static scenario::EditState& es() { return scenario::ProgEditState(); }
    // The texts of the boxes shown since the last call.
    static std::vector<std::string> boxes() {
        std::vector<std::string> t;
        for (const auto& r : headless().boxes.records()) t.push_back(r.request.text);
        headless().boxes.clear();
        return t;
    }
    static bool click(int n, int id) { return platform::act::Click(page(n), id); }

    // The end of a walk through the editor on a copy of an example.
    // Copies the example into `dir` and opens the editor on the copy.
    void OpenCopyOf(const TempDir& dir, const std::string& example) {
        const std::filesystem::path from = std::filesystem::path(ZANTO_SOURCE_DIR) / "examples" / example;
        std::filesystem::copy_file(from, dir.path() / example);
        OpenFile(dir.file(example));
    }
    // Finish on the current page: back on the list, the set marked edited.
    static void FinishToList() {
        ASSERT_TRUE(click(current(), wz::nav::kFinish));
        ASSERT_EQ(current(), 1);
        EXPECT_TRUE(es().SetEdited);
    }
    // Save As from the list to `path`; the tabs closed, the set emptied and
    // the saved file read back in its place.
    void SaveAsAndReadBack(const std::string& path) {
        side.file_dialogs.script(path);
        ASSERT_TRUE(click(1, wz::dlg127::kSaveAs));
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        wz::CloseScenTabs();
        ResetSet();
        ASSERT_TRUE(scenario::Read_Scenario_File(path)) << path;
    }
    // Scenario n of the set read.
    static const scenario::ScenRec* Member(int n) { return scenario::MemberScenarioList(scenario::ScenList(), n); }
    // The program runs `file` of `dir` unattended and exits 0. Only the
    // optimised build runs it (the sanitizer build runs the examples
    // elsewhere); the others pass.
    static ::testing::AssertionResult BatchRuns(const std::filesystem::path& dir, const std::string& file) {
#ifdef NDEBUG
        const ProgramRun run = RunZanto(dir, {"-BATCH", file});
        if (run.exit_status != 0)
            return ::testing::AssertionFailure()
                   << "exit status " << run.exit_status << " for " << file << ":\n" << run.console.substr(0, 2000);
#else
        (void)dir;
        (void)file;
#endif
        return ::testing::AssertionSuccess();
    }
};

}  // namespace zanto::test
