// Shared test helpers: the headless platform every test runs on, and
// temporary folders.
#pragma once

#include "platform/headless.hpp"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zanto::test {

// The headless platform installed for the whole test program.
platform::HeadlessPlatform& headless();

// A fresh empty folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Whole contents of a text file ("" when it cannot be read).
std::string read_file(const std::filesystem::path& p);

// The text of a file with each line that holds one of the `from` texts
// replaced by "    " and its `to` text (a scenario line with its indent).
using LineEdits = std::vector<std::pair<std::string, std::string>>;
std::string EditedLines(const std::filesystem::path& file, const LineEdits& edits);

// Compares the lines with a golden file, line by line. With
// ZANTO_UPDATE_GOLDEN=1 in the environment the file is first written anew
// from the lines (for reviewing the change in version control).
void ExpectGolden(const std::vector<std::string>& lines, const std::filesystem::path& golden);

// What a run of the built zanto program left: its exit status (-1 when it
// did not exit normally) and its console, standard output and error together.
struct ProgramRun {
    int exit_status = -1;
    std::string console;
};
// Runs the zanto program in the folder with the arguments, headless (no
// display for the toolkit), and waits for it.
ProgramRun RunZanto(const std::filesystem::path& dir, const std::vector<std::string>& args);

}  // namespace zanto::test
