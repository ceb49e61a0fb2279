// The end of the process by a termination request: SIGTERM, SIGINT and
// SIGHUP (Ctrl+C and Ctrl+Break on Windows) first let the program say that it
// was stopped (the notice below), then remove the files the run has noted
// for it (its temporary files and its lock file, all in one folder), then
// end the process as that signal ends it by default, with the signal's usual
// status. While a file set is being put in place the request waits, and
// takes effect as soon as that step is over.
//
// The handler only notes the request, wakes the thread that carries it out
// and removes names noted beforehand: nothing is allocated or locked in it.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace zanto::platform {

// Installs the handlers (once; later calls do nothing).
void install_termination_cleanup();

// What the program does when a termination request ends it, before its
// noted files are removed: called once with the request's name ("SIGTERM",
// "SIGINT", "SIGHUP"; "Ctrl+C", "Ctrl+Break" on Windows) on a thread of its
// own, never in the signal handler, so it may take locks and write files.
// It has kNoticeTime: the process ends then whether it has returned or not
// (a lock it waits for that is never let go does not keep the process
// alive). From the request on, a thread that holds requests back
// (hold_termination), or lets one take effect (release_termination), waits
// for the end, so no file set is put in place meanwhile.
using TerminationNotice = void (*)(const char* request);
inline constexpr std::chrono::seconds kNoticeTime{3};
// Called by the notice once it has said what it has to say: the process
// ends now (the call does not return), so a notice that still holds its
// locks keeps every other thread from writing after its last words. A
// notice that returns ends the process the same way.
[[noreturn]] void notice_given();
// Installs the notice (nullptr: none; a request then ends the process at
// once). Taking it away while a request is being carried out waits for the
// end of the process: a program takes it away before it ends by itself, so
// that the notice never runs while the program's own objects are destroyed.
void set_termination_notice(TerminationNotice notice);

// The folder of the names noted for removal; the names noted before are
// forgotten. 0, or the system's error number when the folder cannot be
// opened (nothing is then removed).
int set_cleanup_folder(const std::string& folder);
// Notes a file of that folder (a name without folder) for removal; false
// when it cannot be noted (too long, or no room left).
bool add_cleanup_name(std::string_view name);
// Forgets a noted name.
void remove_cleanup_name(std::string_view name);
// Forgets the folder and every name.
void clear_cleanup();

// Holds a termination request back while a step that must not be cut runs
// (on one thread at a time); the release lets a request that came meanwhile
// take effect. A hold asked for while the process is already ending waits
// for that end.
void hold_termination();
void release_termination();

}  // namespace zanto::platform
