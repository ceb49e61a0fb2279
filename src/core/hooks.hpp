// Hooks through which the layers above core (run driver, shell) take part in
// core's work without core knowing them: the cooperative stop check, the
// shell's clean-up before a fatal end on the window thread, whether the caller
// is the calculation thread, the closing and flushing of a run's report
// files, whether the scenario editor is open, and the process exit. Each hook does nothing (or
// answers false; the exit ends the process) until the upper side installs it.
#pragma once

#include <functional>

namespace zanto::hooks {

// Thrown by the run's stop point once it has wound up a stopped run: it ends
// the calculation thread by unwinding to the thread's top, which takes it as
// an orderly end (not as a failure).
struct RunStopped {};

struct CoreHooks {
    // The run's cooperative stop point.
    std::function<void()> stop_check;
    // The shell's clean-up before the program ends on a fatal error on the
    // window thread: delete fonts and brushes, free the console.
    std::function<void()> window_fatal_cleanup;
    // True when the caller runs on the calculation thread.
    std::function<bool()> on_calc_thread;
    // Closes the report files of the run in progress.
    std::function<void()> close_run_files;
    // Flushes the open report files of the run in progress (a failed flush
    // fails the input file).
    std::function<void()> flush_run_files;
    // True while the scenario editor window is open (it then owns the
    // OK/Cancel warning box).
    std::function<bool()> editor_is_open;
    // Ends the process with a status; the platform's exit when not installed.
    // A replacement should not return (tests throw from it).
    std::function<void(int)> exit_process;
};

// The installed hooks; the upper layers assign the fields they provide.
CoreHooks& core_hooks();
// Puts every hook back to its no-op.
void reset_core_hooks();

// Calls of the hooks, each safe when the hook is not installed.
void stop_check();
void window_fatal_cleanup();
bool on_calc_thread();
void close_run_files();
void flush_run_files();
bool editor_is_open();
// Calls the installed exit; ends the process through the platform when
// there is none or it returns.
[[noreturn]] void exit_process(int status);

}  // namespace zanto::hooks
