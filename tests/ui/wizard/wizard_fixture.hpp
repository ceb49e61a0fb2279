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
#include "ui/dialogs/layouts.hpp"
#include "ui/shell/file_commands.hpp"
#include "ui/shell/main_shell.hpp"
#include "ui/wizard/wizard.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zanto::test {

namespace wz = ui::wizard;

class WizardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InitDialogSupport();
        side.dialogs.on_failure([](const std::string& f) { ADD_FAILURE() << f; });
        side.install();
        headless().boxes.clear();
        headless().console.clear();
        ResetSet();
        ui::shell::LoadMenuAccel();
    }
    void TearDown() override {
        ui::shell::CloseScenEditor();
        wz::CloseScenTabs();
        ResetSet();
        EXPECT_TRUE(side.dialogs.all_used()) << "a scripted dialog was not run";
        platform::install_dialog_backend(nullptr);
        platform::install_window_services({});
    }
    // An empty set without a file, nothing edited.
    static void ResetSet() {
        ui::shell::ResetShell();
        scenario::ScenListFreeAll(scenario::ScenList());
        scenario::ResetEditFlags();
        scenario::InitScenRec(scenario::EditScen());
        scenario::CurScenFile().clear();
        ui::shell::SetScenFileState(1);
        engine::IM_REGIME_INPUTS() = {};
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
    platform::HeadlessWindowSide side;
};

}  // namespace zanto::test
