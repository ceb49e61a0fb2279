// The application shell without its toolkit: the main menu and its
// accelerators, the program state with the menu and title it implies, the
// layouts of the main window's two panels (banner 140, run status page 142)
// and the banner's layout rule, and the main window's commands that need no
// toolkit (run control, close). The desktop window forwards its commands
// here; tests drive them headless.
#pragma once

#include "platform/dialog.hpp"
#include "ui/dialogs/control_helpers.hpp"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace zanto::ui::shell {

// Commands of the main window.
inline constexpr int kCmdNew = 30002, kCmdOpen = 30003, kCmdSave = 30004, kCmdSaveAs = 30005;
inline constexpr int kCmdHelpContents = 30012, kCmdHelpSearch = 30013, kCmdHelpOnHelp = 30014;
inline constexpr int kCmdAbout = 30015, kCmdExit = 30016;
inline constexpr int kCmdRunFinished = 40002, kCmdRun = 40003, kCmdRunFile = 40004, kCmdStopRun = 40005;
inline constexpr int kCmdReOpen = 40006, kCmdDoTest = 40007, kCmdSciNotation = 40008;

// The main window's panels.
inline constexpr int kDlgBanner = 140, kDlgStatusPage = 142;
namespace dlg140 {
inline constexpr int kName = 1307, kPicture = 1310, kPicture2 = 168, kVersion = 1308;
}

// The design size the screen is checked against.
inline constexpr int kDesignWidth = 870, kDesignHeight = 720;

// ---- Menu and accelerators ----------------------------------------------------
ui::MenuBar& MainMenu();
struct Accelerator {
    char key = 0;      // character key with Alt held ('/' or '?'), 0 for F1
    bool alt = false;
    bool f1 = false;
    int command = 0;
};
std::span<const Accelerator> Accelerators();
// Loads the menu (as the table gives it), retitles About, removes Do Test
// unless the option flag TEST is on.
void LoadMenuAccel();

// ---- Program state ------------------------------------------------------------
// 1: no scenario file; 2: a new set without a file; 5: a file is known.
int ScenFileState();
void SetScenFileState(int state);
int ProgState();
void SetProgState(int state);
// The main window's title as the program state sets it.
const std::string& MainTitle();

// ---- Panels ---------------------------------------------------------------------
// Registers the shell's layouts with the dialog layer (once).
void RegisterShellLayouts();

// The font number (of UIFonts, from 1) of a version text of that length.
int BannerVersionFont(std::size_t length);
// The banner's places in client pixels; text extents measured by the caller.
struct Extent {
    int w = 0, h = 0;
};
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};
struct BannerPlaces {
    Rect picture, name, version;
    int height = 0;  // BannerHeight
};
BannerPlaces LayoutBanner(int client_w, Extent picture, Extent name_text, Extent version_text);

// ---- Commands without a toolkit ---------------------------------------------------
// What the window does for the shell: close the program (the Exit command),
// show the run status page in place of the editor.
struct WindowHooks {
    std::function<void()> exit;
    std::function<void()> show_status_page;
};
WindowHooks& window_hooks();

// Lists the batch on console and log.
void ListBatch();
// Run (40003), Run File (40004), Stop Run (40005), run finished (40002).
void RunCmd();
void RunFileCmd();
void StopRunCmd();
void RunFinishedCmd();
// True while closing the set would throw edits away: the set or the
// scenario in the wizard changed and not saved, or a value the editor's
// current page shows and has not committed. The close and the list page's
// Cancel ask before they throw the set away when it holds.
bool EditsPending();
// The close: false when the user keeps the program running. Otherwise sets
// the quit and stop requests; close_steps runs once the calculation thread
// has ended (at once when none runs): frees the run's data, closes the
// channels, logs event 102 and closes the logs.
bool CloseRequested();
void CloseSteps();
bool CloseDone();

// The shell back to its start (tests).
void ResetShell();

}  // namespace zanto::ui::shell
