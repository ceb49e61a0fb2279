// The file-system services of replacing files safely: new files created
// without taking over an existing one, data and folder entries forced to the
// disk, the permission bits of one file given to another, the longest name a
// folder takes, whether a process still exists, and why a file may not be
// removed. Status numbers are the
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

// Why this process may not remove the file `path`, when the system's rules
// tell it ("owned by another user (<name>) in a sticky folder"); "" when
// they do not, or when there is no such file.
std::string why_not_removable(const std::string& path);

}  // namespace zanto::platform
