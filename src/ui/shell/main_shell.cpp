// The application shell without its toolkit (see main_shell.hpp).
#include "ui/shell/main_shell.hpp"

#include "ui/shell/about_box.hpp"
#include "ui/shell/file_commands.hpp"

#include "core/events.hpp"
#include "core/logs.hpp"
#include "core/messages.hpp"
#include "core/options.hpp"
#include "run/report_units.hpp"
#include "run/run_driver.hpp"
#include "run/run_status.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/command_line.hpp"
#include "scenario/log_handlers.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/wis_types.hpp"
#include "ui/version_data.hpp"

#include <array>
#include <atomic>

namespace zanto::ui::shell {

using ui::MenuBar;
using ui::MenuItem;
using platform::ControlSpec;
using platform::Ctl;
using platform::DialogLayout;

namespace {

// File names reach the shell blank-padded to 260 characters, so they are trimmed before they go
// into a caption, a message or a test for empty. A text of blanks and NULs only comes back empty.
std::string trim_right(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return std::string(s);
}

MenuItem item(int command, std::string_view text, bool grey) {
    MenuItem m;
    m.command = command;
    m.text = std::string(text);
    m.grey = grey;
    return m;
}
MenuItem separator() { return MenuItem{}; }
MenuItem popup(std::string_view text, std::vector<MenuItem> items) {
    MenuItem m;
    m.text = std::string(text);
    m.items = std::move(items);
    return m;
}

// The shell's state. The menu, the program state and the title are plain objects without a lock,
// so two threads must not work on them at once; only the file state is atomic. File state 1 is the
// start value and means that no scenario file is known.
MenuBar g_menu;
int g_prog_state = 0;
std::atomic<int> g_file_state{1};
std::string g_title;
bool g_close_done = false;
bool g_event102_posted = false;

constexpr std::array<Accelerator, 3> kAccelerators{{
    {'/', true, false, kCmdAbout},
    {'?', true, false, kCmdAbout},
    {0, false, true, kCmdHelpContents},
}};

// Banner 140: name, pictures and version text.
constexpr std::array<ControlSpec, 4> kBannerControls{{
    {dlg140::kName, Ctl::Static, "Banner", 0, 42, 240, 44, 0, 0, 0},
    {dlg140::kPicture, Ctl::Picture, "", 0, 0, 229, 46, 0, 0, 172},
    {dlg140::kPicture2, Ctl::Picture, "", 354, 0, 125, 49, 0, 0, 168},
    {dlg140::kVersion, Ctl::Static, "Banner2", 366, 50, 113, 44, 0, 0, 0},
}};
// Run status page 142: all hidden at first.
constexpr std::array<ControlSpec, 5> kStatusControls{{
    {run::kCtlDescription, Ctl::Static, "Run Description", 10, 10, 470, 80, platform::style::kHidden, 0, 0},
    {run::kCtlClassBar, Ctl::Progress, "", 10, 100, 470, 12, platform::style::kHidden, 0, 0},
    {run::kCtlClassText, Ctl::Static, "Progress Veh", 10, 116, 470, 40, platform::style::kHidden, 0, 0},
    {run::kCtlMYrBar, Ctl::Progress, "", 10, 160, 470, 12, platform::style::kHidden, 0, 0},
    {run::kCtlMYrText, Ctl::Static, "ProgressTxtMYR", 10, 176, 470, 60, platform::style::kHidden, 0, 0},
}};

const DialogLayout kBanner{kDlgBanner, "", 499, 154, "MS Sans Serif", 8, platform::KeyMode::Ignore, true,
                           kBannerControls};
const DialogLayout kStatusPage{kDlgStatusPage, "", 499, 260, "MS Sans Serif", 8, platform::KeyMode::Ignore, true,
                               kStatusControls};

// Changes only what is given: without `enabled` the item keeps its greyness, without `text` its
// caption. State 2 of SetProgState relies on this to grey Re-Open and leave the file name in its
// caption.
void set_item(int command, std::optional<bool> enabled, std::optional<std::string> text = std::nullopt) {
    if (enabled) ui::GreyMenuItem(g_menu, command, !*enabled);
    if (text) ui::SetMenuText(g_menu, command, *text);
}

}  // namespace

// ---- Menu ---------------------------------------------------------------------------
MenuBar& MainMenu() { return g_menu; }
std::span<const Accelerator> Accelerators() { return kAccelerators; }

// Builds the menu from nothing, so earlier captions and greying are lost. The greying set here
// holds until the next SetProgState, which fits the items to the program and file state.
void LoadMenuAccel() {
    g_menu = MenuBar{};
    g_menu.items.push_back(popup("&File", {item(kCmdNew, "&New", true), item(kCmdOpen, "&Open...", true),
                                           item(kCmdReOpen, "&Re-Open", true), item(kCmdSave, "&Save", true),
                                           item(kCmdSaveAs, "Save &As...", true), separator(),
                                           item(kCmdExit, "E&xit", false)}));
    g_menu.items.push_back(popup("&Run", {item(kCmdRun, "&Run", false), item(kCmdRunFile, "Run &File...", false),
                                          separator(), item(kCmdStopRun, "&Stop Run", true)}));
    g_menu.items.push_back(popup("&Help", {item(kCmdHelpContents, "&Contents", false), separator(),
                                           item(kCmdAbout, "&About ZANTOAPP...", false),
                                           item(kCmdSciNotation, "&Enable Scientific Notation in Report", false),
                                           item(kCmdDoTest, "Do Test", false)}));
    // Takes the name from the version data, so GetVersionInfo has to run before the menu is
    // loaded.
    ui::SetMenuText(g_menu, kCmdAbout, "About " + trim_right(version_data().prog_name) + "...");
    if (!OptionIsSet(OptionFlag::TEST)) ui::RemoveMenuItem(g_menu, kCmdDoTest);
}

// ---- Program state ------------------------------------------------------------------
int ScenFileState() { return g_file_state; }
void SetScenFileState(int state) { g_file_state = state; }
int ProgState() { return g_prog_state; }
const std::string& MainTitle() { return g_title; }

// Sets the greying, the captions and the title together, so that they agree with the state. Known
// states are 0 to 4; 0 is ready, 1 to 3 are editing states and 4 is a run. With file "a.inp"
// known, state 0 gives "Open a.inp" and "Run a.inp", and the title is the bare program name. The
// captions are read from the current file at the time of the call, so a new file name shows only
// after another call.
void SetProgState(int s) {
    const std::string file = trim_right(scenario::CurScenFile());
    const std::string name = trim_right(version_data().prog_name).substr(0, 32);
    // Any file state but 1 counts as known, a new set (2) included.
    const bool known = g_file_state != 1;
    std::string title;
    switch (s) {
        case 0:
            set_item(kCmdNew, true);
            set_item(kCmdOpen, true);
            if (known) set_item(kCmdReOpen, true, "Open " + file);
            else set_item(kCmdReOpen, false, "Open");
            set_item(kCmdSave, false);
            set_item(kCmdSaveAs, false);
            if (known) set_item(kCmdRun, true, "Run " + file);
            else set_item(kCmdRun, false, "Run");
            set_item(kCmdRunFile, true);
            set_item(kCmdStopRun, false);
            title = name;
            break;
        case 1:
            set_item(kCmdNew, false);
            set_item(kCmdOpen, false);
            set_item(kCmdReOpen, false, "Open " + file);
            set_item(kCmdSave, false);
            set_item(kCmdSaveAs, true);
            set_item(kCmdRun, true, "Run " + file);
            set_item(kCmdRunFile, false);
            set_item(kCmdStopRun, false);
            title = name + " -- Editing data";
            break;
        case 2:
            set_item(kCmdNew, false);
            set_item(kCmdOpen, false);
            set_item(kCmdReOpen, false);
            set_item(kCmdSave, false);
            set_item(kCmdSaveAs, false);
            set_item(kCmdRun, false, "Run");
            set_item(kCmdRunFile, false);
            set_item(kCmdStopRun, false);
            title = name + " -- Editing data";
            break;
        // State 3 greys only Save, Save As and Run; the other items stay as the state before left
        // them.
        case 3:
            set_item(kCmdSave, false);
            set_item(kCmdSaveAs, false);
            set_item(kCmdRun, false);
            title = name + " -- Editing data";
            break;
        case 4:
            for (int c : {kCmdNew, kCmdOpen, kCmdReOpen, kCmdSave, kCmdSaveAs, kCmdRun, kCmdRunFile})
                set_item(c, false);
            set_item(kCmdStopRun, true);
            title = name + " -- Preparing to run";
            break;
        // An unknown state is only remembered: menu, title and change count stay as they were.
        default:
            g_prog_state = s;
            return;
    }
    if (title.size() > 80) title.resize(80);
    g_title = title;
    g_menu.changes++;
    g_prog_state = s;
}

// ---- Panels -----------------------------------------------------------------------
void RegisterShellLayouts() {
    platform::RegisterDialogLayout(kBanner);
    platform::RegisterDialogLayout(kStatusPage);
    platform::RegisterDialogLayout(AboutLayout());
    platform::RegisterDialogLayout(SciNotationLayout());
}

// Longer texts get a lower font number: 23 characters give 4, 24 to 35 give 3, and 36 or more give
// 2.
int BannerVersionFont(std::size_t length) {
    if (length < 24) return 4;
    if (length < 36) return 3;
    return 2;
}

// The picture is on top, the name below it at the left, the version text 6 pixels to the right of
// the name. With a client width of 500, picture 229 x 46, name 200 x 30 and version 100 x 20, the
// name goes to (0, 47) sized 201 x 31, the version to (207, 52) sized 101 x 21, and the banner is
// 78 high.
BannerPlaces LayoutBanner(int client_w, Extent picture, Extent name_text, Extent version_text) {
    BannerPlaces p;
    p.picture = {0, 0, picture.w, picture.h};
    const int hp = picture.h;
    p.name = {0, hp + 1, name_text.w + 1, name_text.h + 1};
    const int name_h = name_text.h + 1;
    const int qx = p.name.x + p.name.w + 6;
    const int qy = p.name.y;
    int vw = version_text.w, vh = version_text.h;
    const int aw = client_w - qx;
    // A version text too wide for the rest of the line is held to that width and given the height
    // of four lines, however many it will fill. In the example above a text 400 wide gets 292 by
    // 80.
    if (vw >= aw) {
        vw = aw - 1;
        vh = 4 * vh;
    }
    // A version text lower than the name is centred against it, but moved down by 10 pixels at
    // most. The shift cannot push it below the name's box, so the height further down leaves the
    // offset out.
    int offset = 0;
    if (vh < name_h) offset = std::min((name_h - vh) / 2, 10);
    p.version = {qx, qy + offset, vw + 1, vh + 1};
    p.height = std::max(vh + 1, name_h) + hp + 1;
    return p;
}

// ---- Commands -----------------------------------------------------------------------
WindowHooks& window_hooks() {
    // Made on the first call and shared by reference. The hooks are empty until the window sets
    // them, so callers test a hook before calling it.
    static WindowHooks h;
    return h;
}

void ListBatch() {
    InfoMsgConLog("", "Files in batch run list:");
    for (const std::string& name : scenario::BatchList().names()) InfoMsgConLog("", "  " + trim_right(name));
}

namespace {

// Steps 1-4 of Run; the remembered state.
int prepare_run() {
    // Has to be read first, since SetProgState(4) below overwrites it. The caller puts this state
    // back when no run starts.
    const int remembered = g_prog_state;
    CloseScenEditor();
    run::CloseAllUnits();
    SetProgState(4);
    return remembered;
}

// Adds the file to the batch list and starts the batch. A blank name adds nothing, and a full list
// is reported, but in both cases RunFiles is still called for what is already queued. When it
// returns false the menu and title go back to the remembered state.
void queue_and_run(const std::string& file, int remembered) {
    if (!trim_right(file).empty()) {
        if (!scenario::BatchList().append(file))
            ErrorMsg("Run files", "Batch run list is full (50 files); not run: " + trim_right(file));
    }
    if (!run::RunFiles()) SetProgState(remembered);
}

}  // namespace

void RunCmd() {
    // Unsaved changes are saved first or nothing runs: a run reads the file.
    if (!SaveBeforeRun()) return;
    const int remembered = prepare_run();
    queue_and_run(scenario::CurScenFile(), remembered);
}

void RunFileCmd() {
    const int remembered = prepare_run();
    // A confirmed choice becomes the current file, which is why the name is read back from
    // CurScenFile below. A cancelled one queues nothing and restores the program state.
    if (!OpenScenFileDlg()) {
        SetProgState(remembered);
        return;
    }
    queue_and_run(scenario::CurScenFile(), remembered);
}

void StopRunCmd() { run::RequestStop(); }

void RunFinishedCmd() {
    // When the program is quitting, neither the ready state nor the next batch may start;
    // CloseSteps does the waiting for the thread instead.
    if (run::RunControl().quit_request.load()) return;
    // The thread has given the window its last call; it only ends now.
    run::WaitForCalcThread();
    // With stay_open the program goes back to ready here, before the batch list is looked at.
    if (scenario::program_settings().stay_open) {
        SetProgState(0);
        run::NoteReadyState();
        return;
    }
    SetProgState(4);
    // Files still in the list start another run, and this command returns with the program in
    // state 4. The exit hook is reached only when the list is empty or RunFiles returns false.
    if (!scenario::BatchList().empty()) {
        ListBatch();
        if (run::RunFiles()) return;
    }
    if (window_hooks().exit) window_hooks().exit();
}

// The flags cover changes already in the set or the scenario; the hook covers a value still on an
// editor page. It is asked only while the editor is open, and a hook that is not set counts as no
// edits.
bool EditsPending() {
    const scenario::EditState& es = scenario::ProgEditState();
    if (es.SetEdited || es.ScenEdited) return true;
    const EditorHooks& h = editor_hooks();
    return EditorOpen() && h.pending_edits && h.pending_edits();
}

bool CloseRequested() {
    if (EditsPending() &&
        !AskDiscard(platform::BoxOwner::MainWindow, "Cancel all changes to all scenarios?", "Editing scenario data",
                    platform::BoxIcon::Exclamation))
        return false;
    // Set only after the user has agreed, so a refused close leaves a calculation running
    // undisturbed. The quit request also makes RunFinishedCmd return at once.
    run::RunControl().quit_request.store(true);
    run::RunControl().stop_request.store(true);
    return true;
}

// May be called again: once all steps are through, further calls do nothing. The order matters, as
// each step gives up something the steps before it may still need.
void CloseSteps() {
    if (g_close_done) return;
    // The editor's pages are windows inside the main window: they go first,
    // while the window that holds them is still there.
    CloseScenEditor();
    // The calculation must have ended before its arrays are freed and the report units closed.
    run::WaitForCalcThread();
    engine::DeallocRunArrays();
    run::CloseReportUnits();
    // The flag is set before the event is posted, so the exit event goes out once even if these
    // steps are entered again before they finish. It is posted while both logs are still open.
    if (!g_event102_posted) {
        g_event102_posted = true;
        PostEventCb(kEvProgramExit, scenario::LogExit);
    }
    CloseScenLog();
    CloseMainLog();
    g_close_done = true;
}

bool CloseDone() { return g_close_done; }

// Clears the close flags too, so CloseSteps can run in full again. The menu is left empty until
// LoadMenuAccel is called.
void ResetShell() {
    g_menu = MenuBar{};
    g_prog_state = 0;
    g_file_state = 1;
    g_title.clear();
    g_close_done = false;
    g_event102_posted = false;
    window_hooks() = WindowHooks{};
    ResetFileCommands();
}

}  // namespace zanto::ui::shell
