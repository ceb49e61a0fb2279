// The file-system services of replacing files safely: new files created
// without taking over an existing one, data and folder entries forced to the
// disk, the permission bits of one file given to another, the longest name a
// folder takes, whether a process still exists, why a file may not be
// removed, and the steps of a lock file (its exclusive lock, its reads,
// writes and cuts by descriptor, its release). Status numbers are the
// system's error numbers (errno), 0 on success.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace zanto::platform {

// Creates the file `path` for writing, as a new file only: an existing file
// or link of that name is left alone (EEXIST). The file gets the permission
// bits a file created by an ordinary open would get.
int create_new_file(const std::string& path, std::FILE*& file);

// Writes the open file's buffered output and its data through to the disk.
int sync_file(std::FILE* file);
// Starts the write-back to the disk of bytes from..from+length of the open
// file (its buffered output written to the system already), without waiting
// for it, so that a later sync of the file waits for little. It makes
// nothing durable by itself (the sync does); a platform without such a step
// does nothing.
int start_write_back(std::FILE* file, long long from, long long length);
// Writes the open file's data (by its descriptor) through to the disk.
int sync_descriptor(int fd);
// Makes the entries of the folder (files created, renamed or removed in it)
// last through a power loss; a platform that has no such step does nothing.
int sync_folder(const std::string& folder);

// Gives the open file the permission bits of the file `model`: ENOENT when
// there is no such file (the open file then keeps its own).
int copy_permissions(const std::string& model, std::FILE* file);

// The longest name (one path component, in bytes) the folder takes; 255
// when the system does not say.
std::size_t max_name_length(const std::string& folder);

// True only when the system says that no process of the number exists; a
// process of that number (whoever runs it) or no answer gives false.
bool process_gone(long pid);
// The number of this process.
long current_process_id();

// Why this process may not remove the file `path`, when the system's rules
// tell it ("owned by another user (<name>) in a sticky folder"); "" when
// they do not, or when there is no such file.
std::string why_not_removable(const std::string& path);

// The file steps of a lock file: a file that one process at a time holds
// open under an exclusive lock, which the system lets go however the process
// ends.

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
