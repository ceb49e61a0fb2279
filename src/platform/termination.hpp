// The end of the process by a termination request: SIGTERM, SIGINT and
// SIGHUP (Ctrl+C and Ctrl+Break on Windows) first remove the files the run
// has noted for it (its temporary files and its lock file, all in one
// folder), then end the process as that signal ends it by default, with the
// signal's usual status. While a file set is being put in place the request
// waits, and takes effect as soon as that step is over.
//
// The handler only removes names noted beforehand: nothing is allocated or
// locked in it.
#pragma once

#include <string>
#include <string_view>

namespace zanto::platform {

// Installs the handlers (once; later calls do nothing).
void install_termination_cleanup();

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
