// The File menu's commands and the file dialogs (see file_commands.hpp).
#include "ui/shell/file_commands.hpp"

#include "ui/shell/main_shell.hpp"

#include "core/files.hpp"
#include "core/hooks.hpp"
#include "core/messages.hpp"
#include "core/numeric.hpp"
#include "core/text.hpp"
#include "data/reset.hpp"
#include "platform/window_services.hpp"
#include "run/run_driver.hpp"
#include "run/run_status.hpp"
#include "run/scenario_prep.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/im_regime_inputs.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/scen_file_writer.hpp"
#include "scenario/scen_list.hpp"
#include "ui/dialogs/control_helpers.hpp"

namespace zanto::ui::shell {

namespace {

// Carries out the scenario editor's new, open, reopen and save commands and keeps the menu and
// list page in step. They steer by the scenario file state: 1 stands for no file, 2 for a name
// chosen but not yet read or written, 5 for a file read or saved. New and Open settle this state
// first, then OpenScenEditor decides from it whether to read. The move to 5 comes from the reader
// and writer hooks, so InstallFileHooks must run before the first read or save. The tabs are
// reached through editor_hooks, whose entries may be unset.
bool g_editor_open = false;

std::string trimmed(std::string_view s) { return std::string(TrimRight(s)); }

// The confirmed name as the dialogs hand it back: up to a NUL, blank-padded
// to the name's length.
std::string padded(std::string name) {
    const std::size_t nul = name.find('\0');
    if (nul != std::string::npos) name.resize(nul);
    // Only a short name is filled up; one longer than kFileNameLength is kept whole, not cut.
    if (name.size() < kFileNameLength) name.resize(kFileNameLength, ' ');
    return name;
}

bool select_file(bool save, std::string& file_name, const FileDlgOptions& options) {
    platform::FileDialogRequest r;
    r.save = save;
    r.title = std::string(IsBlank(options.title) ? (save ? kSaveTitle : kOpenTitle) : TrimRight(options.title));
    r.filter = std::string(IsBlank(options.filter) ? kScenFilter : TrimRight(options.filter));
    r.extension = save ? "inp" : "";
    r.overwrite_prompt = save;
    // Without a NUL, find gives npos and substr takes the whole name, so both padded and NUL-ended
    // names work.
    const std::string name = trimmed(file_name.substr(0, file_name.find('\0')));
    const std::string dir = trimmed(options.initial_dir);
    // A bare name opens in the given folder.
    if (!dir.empty() && name.find_first_of("/\\") == std::string::npos)
        r.name = dir + (dir.back() == '/' || dir.back() == '\\' ? "" : "/") + name;
    else
        r.name = name;
    const std::optional<std::string> chosen = platform::file_dialogs().run(r);
    // On cancel or a blank answer the caller's file_name stays as it was.
    if (!chosen || IsBlank(*chosen)) return false;
    file_name = padded(*chosen);
    return true;
}

int scenario_count() { return static_cast<int>(scenario::ScenList().size()); }

void show_status_page() {
    if (window_hooks().show_status_page) window_hooks().show_status_page();
}

void grey_item(int command, bool grey) {
    ui::GreyMenuItem(MainMenu(), command, grey);
    MainMenu().changes++;
}

// The editor could not read its file: nothing is left open.
void editor_failed() {
    // CloseScenEditor also takes down the tabs of an editor that was open before this read; the
    // states are set after it, so that 1 and 0 are what remains.
    CloseScenEditor();
    run::CloseAllUnits();
    SetScenFileState(1);
    SetProgState(0);
}

void ready() { run::ShowRunStatus(run::RunState::Ready, RunPosition{}); }

}  // namespace

EditorHooks& editor_hooks() {
    static EditorHooks h;
    return h;
}

bool EditorOpen() { return g_editor_open; }

void CloseScenEditor() {
    // The open flag is still true while the tabs close. With no editor open, the call just resets
    // the edit flags and shows the status page.
    if (g_editor_open && editor_hooks().close_tabs) editor_hooks().close_tabs();
    g_editor_open = false;
    scenario::ResetEditFlags();
    show_status_page();
}

bool SelectScenFileOpen(std::string& file_name, const FileDlgOptions& options) {
    return select_file(false, file_name, options);
}

bool SelectScenFileSave(std::string& file_name, const FileDlgOptions& options) {
    return select_file(true, file_name, options);
}

bool OpenScenFileDlg() {
    std::string working = scenario::CurScenFile();
    if (!SelectScenFileOpen(working)) {
        SetScenFileState(1);
        return false;
    }
    // State 2 makes OpenScenEditor read the file; the name is stored only once the user has
    // confirmed it.
    SetScenFileState(2);
    scenario::CurScenFile() = trimmed(working);
    return true;
}

bool SaveScenFileDlg() {
    std::string working = scenario::CurScenFile();
    if (!SelectScenFileSave(working)) return false;
    SetScenFileState(2);
    scenario::CurScenFile() = trimmed(working);
    return true;
}

bool OpenScenEditor() {
    platform::wait_cursor().set(true);
    // The destructor takes the hourglass off on each way out, the early returns included.
    struct Restore {
        ~Restore() { platform::wait_cursor().set(false); }
    } restore;
    // The old data goes before the read, so a failed read leaves none of the earlier set's program
    // data to fall back on.
    data::Reset_All_ProgData();
    const int state = ScenFileState();
    // State 5 reads the file again, which is how ReOpenCmd works. State 1 skips the read and opens
    // the editor on the set as it stands, and other states open nothing.
    if (state == 2 || state == 5) {
        // What the reading reports is about this file; the status page
        // behind its boxes shows no earlier run.
        ready();
        const std::string path = trimmed(scenario::CurScenFile());
        // The part after the folder, so "/data/a.inp" gives a.inp if SplitPathDir keeps the last
        // slash; the subject holds until this block ends, the failure path included.
        BoxSubject subject(path.substr(SplitPathDir(path).size()));
        if (!scenario::Read_Scenario_File(scenario::CurScenFile())) {
            editor_failed();
            return false;
        }
    } else if (state != 1) {
        return false;
    }
    if (editor_hooks().reset_edit_track) editor_hooks().reset_edit_track();
    // The tab set and its pages are the editor's own.
    g_editor_open = true;
    if (editor_hooks().build_tabs) editor_hooks().build_tabs();
    return true;
}

void NewCmd() {
    SetProgState(2);
    scenario::ResetScenSet();
    scenario::ResetEditFlags();
    scenario::ScenFileVersion() = ProgramVersion();
    scenario::ScenFileReadStamp() = std::string(19, ' ');
    // State 1 must be set before OpenScenEditor, which would otherwise read the previous file into
    // the new set.
    SetScenFileState(1);
    scenario::IM_REGIME_INPUTS().IMRegimeSwitch = true;
    OpenScenEditor();
    ready();
}

void OpenCmd() {
    const int remembered = ProgState();
    SetProgState(2);
    if (OpenScenFileDlg()) {
        // Set before the editor opens, so that the 0 set by a failed read is not overwritten.
        SetProgState(1);
        OpenScenEditor();
    } else {
        SetProgState(remembered);
    }
    ready();
}

void ReOpenCmd() {
    SetProgState(1);
    OpenScenEditor();
    ready();
}

bool WriteScenSet(platform::DialogRecord* list_page) {
    // A save changes no scenario: the one selected on the list page stays
    // selected (the writer's reset of the edit flags clears the selection).
    const int selected = scenario::ProgEditState().CurScenNo;
    const bool ok = scenario::Write_Scen_Header(scenario::CurScenFile());
    // The selection is put back only after a successful write; ShowFileStatus comes after it
    // because it enables the buttons by the selection.
    if (ok) scenario::ProgEditState().CurScenNo = selected;
    ShowFileStatus(list_page);
    return ok;
}

namespace {

bool write_and_show() { return WriteScenSet(editor_hooks().list_page ? editor_hooks().list_page() : nullptr); }

}  // namespace

bool SaveCmd() {
    if (ScenFileState() == 1) return false;
    return write_and_show();
}

bool SaveAsCmd() {
    // An empty set is refused before the dialog opens.
    if (scenario_count() < 1) return false;
    // A name that could not be written is not kept as the set's file.
    const std::string previous_file = scenario::CurScenFile();
    // Saved before SaveScenFileDlg, which replaces both the name and the state ahead of the write.
    const int previous_state = ScenFileState();
    if (!SaveScenFileDlg()) return false;
    if (write_and_show()) return true;
    scenario::CurScenFile() = previous_file;
    SetScenFileState(previous_state);
    ShowFileStatus(editor_hooks().list_page ? editor_hooks().list_page() : nullptr);
    return false;
}

void ShowFileStatus(platform::DialogRecord* page) {
    const scenario::EditState& es = scenario::ProgEditState();
    const int count = scenario_count();
    // Scenario numbers run from 1, so 0 counts as none selected, and so does 4 in a set of 3.
    const bool selected = es.CurScenNo >= 1 && es.CurScenNo <= count;
    const bool known = ScenFileState() != 1;
    using platform::kAttrEnabled;
    if (page) {
        platform::DialogSetLogical(*page, dlg127::kEdit, selected, kAttrEnabled);
        platform::DialogSetLogical(*page, dlg127::kDelete, selected, kAttrEnabled);
        platform::DialogSetLogical(*page, dlg127::kSave, selected && known, kAttrEnabled);
        platform::DialogSetText(*page, dlg127::kStatus,
                                known && selected ? "File: " + trimmed(scenario::CurScenFile())
                                                  : std::string("No file or scenario"));
        platform::DialogSetLogical(*page, dlg127::kSaveAs, count >= 1, kAttrEnabled);
        platform::DialogSetLogical(*page, dlg127::kRun, count >= 1, kAttrEnabled);
        // The list shows no scenario selected when none is: one click on it
        // selects it again.
        if (!selected) ClearListSelection(*page, dlg127::kList);
    }
    grey_item(kCmdSave, !(known && selected));
    grey_item(kCmdSaveAs, count < 1);
    // The menu's Run needs a file and no unsaved set edits, while the page's button above asks
    // only for one scenario.
    grey_item(kCmdRun, !(known && !es.SetEdited));
    bool regime = false;
    // The refresh also works the other way here: the page's check box is copied into the regime
    // switch, which stays as it is without a page or when the box cannot be read.
    if (page && platform::DialogGetLogical(*page, dlg127::kApplyRegime, regime))
        scenario::IM_REGIME_INPUTS().IMRegimeSwitch = regime;
}

void NoteSetEdited() {
    scenario::ProgEditState().SetEdited = true;
    ShowFileStatus(editor_hooks().list_page ? editor_hooks().list_page() : nullptr);
}

bool SaveBeforeRun() {
    const scenario::EditState& es = scenario::ProgEditState();
    // With no editor open or nothing edited there is nothing to ask, and the answer is true.
    // Declining gives false, the same as a save that failed or was cancelled.
    if (!g_editor_open || !(es.SetEdited || es.ScenEdited)) return true;
    if (!AskYesNo(platform::BoxOwner::MainWindow, "Save changes now?", "Unsaved scenario changes",
                  platform::BoxIcon::Exclamation))
        return false;
    // SaveCmd refuses to write without a file, so a set that has none goes through the file
    // dialog.
    if (ScenFileState() == 1) return SaveAsCmd();
    return SaveCmd();
}

void InstallFileHooks() {
    scenario::scen_reader_hooks().file_read = [] {
        // A run reads its file for itself; only the editor's read counts.
        if (hooks::on_calc_thread()) return;
        SetScenFileState(5);
        run::CurScenNumber() = 1;
        scenario::ProgEditState().CurScenNo = 1;
    };
    // Runs after a save: the written file becomes the set's read state, which is what lifts the 2
    // left by the save dialog.
    scenario::scen_writer_hooks().file_saved = [](int last) {
        SetScenFileState(5);
        run::CurScenNumber() = last;
        SetProgState(1);
    };
}

void ResetFileCommands() {
    // Drops the flag and hooks without calling close_tabs; InstallFileHooks is needed again before
    // the next read or save.
    g_editor_open = false;
    editor_hooks() = EditorHooks{};
    scenario::scen_reader_hooks().file_read = nullptr;
    scenario::scen_writer_hooks().file_saved = nullptr;
}

}  // namespace zanto::ui::shell
