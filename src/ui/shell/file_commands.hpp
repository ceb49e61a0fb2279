// The File menu's commands (New, Open, Re-Open, Save, Save As), the file
// dialogs that choose a scenario file, the opening of the scenario editor
// on the chosen file, and the scenario list page's file status.
#pragma once

#include "platform/dialog.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace zanto::ui::shell {

// The scenario list page (first page of the editor) and its file controls.
namespace dlg127 {
inline constexpr int kEdit = 1188, kDelete = 1550, kSave = 1190, kSaveAs = 1191, kRun = 1192, kStatus = 1193;
inline constexpr int kApplyRegime = 1557, kList = 1201;
}

// The length a chosen file name is padded to.
inline constexpr std::size_t kFileNameLength = 260;

inline constexpr std::string_view kScenFilter = "Zanto Scenario Files (*.inp;*.scn)|*.inp;*.scn";
inline constexpr std::string_view kOpenTitle = "Select Existing Scenario File";
inline constexpr std::string_view kSaveTitle = "Select Output Scenario File";

// What the scenario editor does for the shell. Without them the editor is
// only a state: open from a successful opening to its close.
struct EditorHooks {
    // Builds the editor's tab set of nine pages on the set in memory, hides
    // the run status page and shows the tab set.
    std::function<void()> build_tabs;
    // Ends the tab set.
    std::function<void()> close_tabs;
    // The scenario list page's dialog record while the editor is open.
    std::function<platform::DialogRecord*()> list_page;
    // Resets the table of edited items when it is marked for reset.
    std::function<void()> reset_edit_track;
    // True while an editor page holds changes not yet in the set.
    std::function<bool()> pending_edits;
};
EditorHooks& editor_hooks();
bool EditorOpen();
// Ends the tab set, resets the editing flags and shows the run status page
// (the set in memory stays).
void CloseScenEditor();

// Optional parts of a file dialog; blank parts take the defaults.
struct FileDlgOptions {
    std::string initial_dir;
    std::string filter;
    std::string title;
};
// The open and the save dialog on `file_name` (in and out). True when the
// user confirmed a name; it then comes back blank-padded to 260 characters
// (a longer path is kept whole). The save dialog adds "inp" to a name typed
// without an extension and asks before replacing a file.
bool SelectScenFileOpen(std::string& file_name, const FileDlgOptions& options = {});
bool SelectScenFileSave(std::string& file_name, const FileDlgOptions& options = {});

// Chooses an existing scenario file: confirmed, it becomes the current file
// (file state 2); cancelled, the file state becomes 1 and the name stays.
bool OpenScenFileDlg();
// Chooses the file to save to: confirmed, it becomes the current file (file
// state 2); cancelled, nothing changes.
bool SaveScenFileDlg();

// Reads the current file (file state 2 or 5) or starts an empty set (1) and
// opens the editor; false when the file could not be read (the set is then
// emptied, file state 1, program ready) or the file state is unknown.
bool OpenScenEditor();

// 30002, 30003, 40006, 30004, 30005.
void NewCmd();
void OpenCmd();
void ReOpenCmd();
// Writes the set to the current file and shows the file status of the list
// page (when given) and the menu; the scenario selected on the list page
// stays selected. False when the write failed (the writer reported it).
bool WriteScenSet(platform::DialogRecord* list_page);
// Save and Save As return whether the set was written.
bool SaveCmd();
bool SaveAsCmd();

// The file status of the list page (when given) and the Save, Save As and
// Run menu items; the page's regime check box goes into the set's header.
void ShowFileStatus(platform::DialogRecord* list_page);
// The set has been changed: SetEdited on and the file status shown again,
// so Run is grey until the set is saved.
void NoteSetEdited();

// Run with the editor open and changes not saved: asks whether to save them
// first; true when the run may go on (saved, or nothing to save).
bool SaveBeforeRun();

// Plugs the shell into the scenario-file reader and writer.
void InstallFileHooks();
// The editor closed and the hooks cleared (tests).
void ResetFileCommands();

}  // namespace zanto::ui::shell
