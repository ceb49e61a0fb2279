// The file-system services of replacing files safely: new files created
// without taking over an existing one, data and folder entries forced to the
// disk, the permission bits of one file given to another, the longest name a
// folder takes, and whether a process still exists. Status numbers are the
// system's error numbers (errno), 0 on success.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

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

}  // namespace zanto::platform
