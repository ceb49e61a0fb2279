// Entry point of the zanto program and of its desktop program. Outside
// Windows the zanto program itself has no window toolkit: with a display
// (DISPLAY or WAYLAND_DISPLAY set) it hands over, in the same process and
// with the same arguments, to the desktop program beside it, which links the
// toolkit, so that an unattended run never loads the toolkit's libraries. On
// Windows zanto is the desktop program itself, on the desktop always there.
// The desktop program starts the toolkit and runs the desktop start-up with
// the main window (desktop_shell.cpp); when the toolkit does not start (or
// the desktop program cannot be run) the program runs headless, unless the
// display named cannot be opened and the run is not unattended: then it
// cannot make its main window, a fatal error (in the main log too, which
// names the files of the batch, not run). Headless it
// captures the start-up facts, installs the
// headless platform, takes the command line (batch list, run priority,
// unattended mode, log switches, option flags), reads the version data,
// switches the console on, opens the main log and records the program's
// start, runs the batch named on the command line, records the exit, closes
// the logs and ends with the batch's status (0 when every file ran, 1 when a
// file failed or there was nothing to run, 2 after a fatal error). "-h", "-?"
// or "--help" prints the usage text instead and runs nothing.
#include "core/events.hpp"
#include "core/hooks.hpp"
#include "core/logs.hpp"
#include "core/messages.hpp"
#include "engine/activity/scenario_data.hpp"
#include "platform/headless.hpp"
#include "platform/platform.hpp"
#include "platform/termination.hpp"
#include "run/run_driver.hpp"
#include "run/run_status.hpp"
#include "scenario/command_line.hpp"
#include "scenario/log_handlers.hpp"
#include "scenario/wis_check.hpp"
#include "ui/run_batch.hpp"
#include "ui/setup/ui_setup.hpp"
#include "ui/shell/main_shell.hpp"
#include "ui/version_data.hpp"

#ifdef ZANTO_HAVE_DESKTOP
#include "desktop_shell.hpp"

#include <wx/app.h>
#include <wx/init.h>
#endif

#include <cstdio>
#include <cstdlib>

#include <string>
#include <vector>

namespace {

#ifdef ZANTO_HAVE_DESKTOP
class ZantoApp final : public wxApp {
public:
    bool OnInit() override { return true; }
};
#endif

// Windows always has its desktop; elsewhere a display must be named.
[[maybe_unused]] bool display_named() {
#if defined(_WIN32)
    return true;
#else
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
#endif
}

// The display named, as the user named it ("The display DISPLAY=:0").
[[maybe_unused]] std::string display_words() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(var); v && *v) return std::string("The display ") + var + "=" + v;
    return "The desktop";
}

}  // namespace

int main(int argc, char** argv) {
    // Before any file is opened: closed standard streams on the null device,
    // a broken pipe an error of the write rather than the end of the program.
    zanto::platform::guard_standard_streams();
    // "-h", "-?" or "--help" anywhere on the command line: the usage text on
    // standard output, and nothing else is run (no window, no log).
    for (int i = 1; i < argc; ++i)
        if (zanto::scenario::IsHelpSwitch(argv[i])) {
            const std::string usage = zanto::scenario::UsageText();
            const bool written = std::fwrite(usage.data(), 1, usage.size(), stdout) == usage.size();
            return std::fflush(stdout) == 0 && written ? 0 : 1;
        }
    zanto::platform::capture_startup(argc > 0 ? argv[0] : nullptr);
    // A termination request says in the logs that it stopped the program,
    // and removes the temporary and lock files of the run in progress, before
    // it ends the program. The notice goes before the program ends by itself.
    zanto::platform::install_termination_cleanup();
    zanto::platform::set_termination_notice(zanto::run::LogTerminationRequest);
    struct NoticeEnd {
        ~NoticeEnd() { zanto::platform::set_termination_notice(nullptr); }
    } notice_end;
    // The program data's side of the scenario layer: edits, user data files
    // and the resets of a scenario file's reading.
    zanto::engine::Install_Scenario_Data_Access();
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Why the desktop program could not be run, for the console.
    [[maybe_unused]] std::string no_desktop;
    // The display named could not be opened: the main window cannot be made.
    [[maybe_unused]] bool no_display = false;
#ifdef ZANTO_DESKTOP_PROGRAM
    if (display_named() && argc > 0) {
        const std::string desktop = zanto::platform::program_sibling(ZANTO_DESKTOP_PROGRAM);
        std::string why;
        zanto::platform::replace_program(desktop, argv, why);
        no_desktop = "The desktop program " + desktop + " could not be started (" + why + "); running without a window.";
    }
#endif
#ifdef ZANTO_HAVE_DESKTOP
    if (display_named()) {
        wxApp::SetInstance(new ZantoApp);
        int wx_argc = 1;
        char* wx_argv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
        if (wxEntryStart(wx_argc, wx_argv)) {
            wxTheApp->CallOnInit();
            const int rc = zanto::app::DesktopMain(args);
            wxEntryCleanup();
            return rc;
        }
        no_display = true;
    }
#endif
    static zanto::platform::HeadlessPlatform headless;
    headless.install();
    zanto::ui::InitDialogSupport();

    // The arguments are handled before the console and the logs exist; what
    // the handler reports meanwhile is held until they are open.
    zanto::scenario::ReadCommandLine(args);
    zanto::ui::GetVersionInfo();

    // The console here is the standard error stream, which exists from the
    // start. Without a display nobody can answer a message box: every report
    // and question goes to the console and the log, questions with their
    // default answer, as in an unattended run.
    zanto::message_switches().console_on = true;
    zanto::message_switches().boxes_on = false;
    zanto::OpenMainLog();
    zanto::PostEventCb(zanto::kEvProgramStart, zanto::scenario::LogStart);
    zanto::scenario::FlushArgMessages();
    if (no_display) {
        // A display was named and cannot be opened: a run meant for the
        // window does not go on unattended behind the user's back; one asked
        // for unattended (-BATCH, -EXIT) does, and says so. The fatal error
        // is in the main log, with each file of the batch, not run.
        const std::string display = display_words() + " cannot be opened";
        if (zanto::scenario::program_settings().stay_open) {
            zanto::hooks::core_hooks().window_fatal_cleanup = zanto::run::LogBatchNotRun;
            zanto::FatalErrorMsg("WinMain", "Unable to create main window. " + display +
                                                "; zanto -BATCH runs the files unattended, without a window.");
        }
        no_desktop = display + "; the files run unattended, without a window.";
    }
    if (!no_desktop.empty()) zanto::WarningMsg("ZantoMain", no_desktop);
    zanto::scenario::WIS_InstallReaderHooks();
    zanto::run::ShowRunStatus(zanto::run::RunState::Ready, zanto::RunPosition{});

    if (!zanto::scenario::BatchList().empty()) {
        zanto::ui::shell::ListBatch();
        zanto::ui::RunBatch();
    } else {
        // Without a window the run is unattended, whatever the switches say:
        // nothing to run is an error.
        zanto::run::ReportEmptyBatch();
    }

    // Without a window there is nothing to wait for once the batch has ended:
    // the program closes as its main window would.
    zanto::PostEventCb(zanto::kEvProgramExit, zanto::scenario::LogExit);
    zanto::CloseScenLog();
    zanto::CloseMainLog();
    return zanto::run::BatchExitStatus();
}
