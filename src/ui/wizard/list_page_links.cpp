// What the list page needs of the shell's file handling: the file status of
// the page and of the main menu, and the save-file dialog.
#include "engine/factors/regime_fractions.hpp"
#include "platform/window_services.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_file_reader.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/shell/main_shell.hpp"
#include "ui/wizard/wizard.hpp"

namespace zanto::ui::wizard {

// Recomputes all states from the edit state at once, so it has to run again after the file, the
// selection or the number of scenarios changes.
void ListFileStatus(DialogRecord& page) {
    const scenario::EditState& es = scenario::ProgEditState();
    const int count = ScenCount();
    // Scenario numbers start at 1; with no scenarios the test fails for every number.
    const bool current = es.CurScenNo >= 1 && es.CurScenNo <= count;
    // State 1 counts as having no named file; ChooseSaveFile sets 2.
    const bool named = shell::ScenFileState() != 1;
    auto enable = [&](int id, bool on) { platform::DialogSetLogical(page, id, on, platform::kAttrEnabled); };
    enable(dlg127::kEdit, current);
    enable(dlg127::kDelete, current);
    enable(dlg127::kSave, current && named);
    enable(dlg127::kSaveAs, count >= 1);
    enable(dlg127::kRun, count >= 1);
    platform::DialogSetText(page, dlg127::kFileStatus,
                            named && current ? "File: " + scenario::CurScenFile() : "No file or scenario");
    // GreyMenuItem takes the opposite sense of enable: true greys the item.
    GreyMenuItem(shell::MainMenu(), shell::kCmdSave, !(named && current));
    GreyMenuItem(shell::MainMenu(), shell::kCmdSaveAs, count < 1);
    // The menu's Run also asks for a named file and an unedited set, unlike the page's button.
    GreyMenuItem(shell::MainMenu(), shell::kCmdRun, es.SetEdited || !named);
    // The engine's switch follows the box only when this routine runs.
    engine::IM_REGIME_INPUTS().IMRegimeSwitch = GetCtlCheck(page, dlg127::kApplyRegime);
}

// Changes the current name and file state but writes no file. A cancelled dialog returns false and
// leaves both as they were.
bool ChooseSaveFile() {
    platform::FileDialogRequest r;
    r.save = true;
    r.title = "Select Output Scenario File";
    r.filter = "Zanto Scenario Files (*.inp;*.scn)|*.inp;*.scn|All Files|*.*";
    r.extension = "inp";
    r.overwrite_prompt = true;
    r.name = scenario::CurScenFile();
    const std::optional<std::string> chosen = platform::file_dialogs().run(r);
    if (!chosen) return false;
    scenario::CurScenFile() = *chosen;
    shell::SetScenFileState(2);
    return true;
}

}  // namespace zanto::ui::wizard
