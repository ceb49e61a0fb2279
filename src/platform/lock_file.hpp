// The file steps of a lock file: a file that one process at a time holds
// open under an exclusive lock, which the system lets go however the process
// ends. Opening and locking it, reading it, writing and cutting it by its
// descriptor, telling whether its name still names it, and letting it go.
// Status numbers are the system's error numbers (errno), 0 on success.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zanto::platform {

// The number of this process.
long current_process_id();

// Opens the file `path` (created when there is none; a link of that name is
// not followed) and takes its lock without waiting. `text` gets what the
// file holds from its start, at most `read_limit` bytes.
//   0: the lock is held on `fd`; `writable` is false when the file could be
//      opened for reading only (another user's file, or one made read-only).
//   EWOULDBLOCK: another process holds it; `text` is then what its file
//      holds, as far as it can be read.
//   another error number: the file could not be created, opened or locked.
// A file that no longer has the name once its lock is taken (removed, or
// replaced by the process that held it) is let go and taken again under the
// name.
int lock_file(const std::string& path, std::size_t read_limit, int& fd, bool& writable, std::string& text);

// True while `path` still names the locked file open on `fd`.
bool names_locked_file(int fd, const std::string& path);

// Writes `data` into the file at byte `offset`; `written` gets the bytes
// written (all of them unless the status is an error).
int write_locked_file(int fd, long long offset, std::string_view data, std::size_t& written);

// Cuts the file to `size` bytes.
int cut_locked_file(int fd, long long size);

// Lets the lock go and closes the file. With `remove` the file is removed
// too, where the system allows while no other process can take it meanwhile,
// and only while `path` still names it. 0, or the removal's error number.
int release_locked_file(int fd, const std::string& path, bool remove);

}  // namespace zanto::platform
