// Shared test helpers: the headless platform every test runs on,
// temporary folders, and the programs some tests run.
#pragma once

#include "platform/headless.hpp"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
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

// Empty when two texts are equal, else the first line where they differ:
// its number and both lines, cut short ("(end)" past a text's last line).
std::string FirstDifference(const std::string& a, const std::string& b);

// The messages of a console's (or log's) text under a head line ("Warning
// from Read_ScenIM:"): of each, its text lines after the head (those that
// begin with two blanks) without the blanks, joined by blanks; in order,
// each as often as it stands.
std::vector<std::string> MessageTexts(const std::string& text, const std::string& head);

// The text of a file with each line that holds one of the `from` texts
// replaced by "    " and its `to` text (a scenario line with its indent);
// EditedText does so to a text, with the indent given.
using LineEdits = std::vector<std::pair<std::string, std::string>>;
std::string EditedLines(const std::filesystem::path& file, const LineEdits& edits);
std::string EditedText(const std::string& text, const LineEdits& edits, std::string_view indent = "    ");

// Compares the lines with a golden file, line by line. With
// ZANTO_UPDATE_GOLDEN=1 in the environment the file is first written anew
// from the lines (for reviewing the change in version control). A
// difference is one failure that shows the first lines that differ, the
// command that writes the file anew for the running test, and says to read
// the whole diff before committing it.
void ExpectGolden(const std::vector<std::string>& lines, const std::filesystem::path& golden);
// That command: ZANTO_UPDATE_GOLDEN=1, the running test program and a filter
// of the running test.
std::string GoldenUpdateCommand();

// What a run of the built zanto program left: its exit status (-1 when it
// did not exit normally), the signal that ended it (0 when none), and its
// console, standard output and error together (with RunOptions::split also
// each alone).
struct ProgramRun {
    int exit_status = -1;
    int signal = 0;
    std::string console;
    std::string out;
    std::string err;
};
// How RunZanto starts the program.
struct RunOptions {
    // DISPLAY for the program ("": none named).
    std::string display;
    // Standard output and error kept apart (out, err; console holds both).
    bool split = false;
    // Runs in the new process, in the folder, before the program starts
    // (the program is then one that every user can start, ZantoForAnyUser,
    // so that this may take on another user).
    std::function<void()> before_start;
    // A program (its full name and arguments) that runs the zanto program.
    std::vector<std::string> wrapper;
    // The program run in place of the zanto program (its full name; the
    // desktop program beside it, say).
    std::string program;
};
// Runs the zanto program in the folder with the arguments, headless (no
// display for the toolkit) unless the options name one, and waits for it.
ProgramRun RunZanto(const std::filesystem::path& dir, const std::vector<std::string>& args,
                    const RunOptions& options = {});

// A run of the program in a folder of its own, under way: `run.get()` waits
// for it.
struct StartedRun {
    TempDir dir;
    std::future<ProgramRun> run;
};
// Starts the program on each text, side by side: the text written to
// "f.inp" of a folder of its own, `prepare` (when given) laying out more
// files there, then "-BATCH f.inp".
std::vector<std::unique_ptr<StartedRun>> RunEachFile(
    const std::vector<std::string>& files, const std::function<void(const std::filesystem::path&)>& prepare = {});

// Waiting for a run to come to a state: a test waits while the run goes
// on, whatever the machine's load makes of its pace, and fails when the run
// has ended without coming to the state, or has shown no sign of progress
// for kNoProgressLimit. No clock of the test's own bounds a run that keeps
// working (the test runner's limit on the whole test does).
//
// How long a wait goes on without a sign of progress: longer than any
// silence of a run of the sanitizer build on a small machine whose every
// core is busy (a run writes its log many times a second).
inline constexpr std::chrono::milliseconds kNoProgressLimit{std::chrono::minutes(10)};

struct ProgressWait {
    // The state waited for, as the failure names it.
    std::string what;
    // Whether the state has come.
    std::function<bool()> reached;
    // Whether what works toward it is still at work (none: always).
    std::function<bool()> working;
    // A sign of progress, which changes while the run goes on (none: the
    // limit counts from the start of the wait).
    std::function<std::string()> progress;
    // What is there instead, for the failure (none: nothing said).
    std::function<std::string()> seen;
    // Done between two looks (a window's event queue run, say; none: a
    // short sleep).
    std::function<void()> between;
    std::chrono::milliseconds no_progress_limit = kNoProgressLimit;
};
// Waits as above; a failure that says which of the two ended the wait.
[[nodiscard]] ::testing::AssertionResult WaitForProgress(const ProgressWait& wait);

// Whether a child process of this one is still running. It is not reaped:
// its wait status stays for waitpid.
bool ChildRunning(pid_t pid);
// The bytes of every file under the folder: a run's sign of progress (its
// log and its temporary reports grow while it works).
std::uintmax_t FolderBytes(const std::filesystem::path& dir);
// Waits until `reached` holds while the child process runs in the folder,
// its progress the folder's bytes; a failure when it has ended without, or
// has written nothing for the limit.
[[nodiscard]] ::testing::AssertionResult WaitForChild(pid_t pid, const std::filesystem::path& dir,
                                                      const std::string& what, const std::function<bool()>& reached,
                                                      const std::function<std::string()>& seen = {});
// Waits until `reached` holds while the calculation thread of this process
// goes on with its run, its progress what the run status page shows (the
// file, year and area, the class and model year), `between` done between
// two looks.
[[nodiscard]] ::testing::AssertionResult WaitForCalcRun(
    const std::string& what, const std::function<bool()>& reached, const std::function<void()>& between = {},
    std::chrono::milliseconds no_progress_limit = kNoProgressLimit);

// The zanto program where every user can start it, for a child of a test
// that becomes another user: the build's own, or, when a folder above it
// lets other users no further (a clone in the superuser's home, say), a copy
// in a temporary folder of the test program.
const std::string& ZantoForAnyUser();

// A program that tests run, and the Debian package that holds it
// (tools/install-deps.sh installs every one of them).
struct Tool {
    const char* program;
    const char* package;
};
inline constexpr Tool kXdotool{"xdotool", "xdotool"};   // X input events and window searches
inline constexpr Tool kXprop{"xprop", "x11-utils"};     // window properties as the window manager sets them
inline constexpr Tool kXwininfo{"xwininfo", "x11-utils"};  // a window's place as the X server has it
inline constexpr Tool kXvfbRun{"xvfb-run", "xvfb"};     // a virtual display of its own
inline constexpr Tool kOpenbox{"openbox", "openbox"};   // the window manager on it
inline constexpr Tool kImport{"import", "imagemagick"}; // pictures of the whole screen
inline constexpr Tool kPython3{"python3", "python3"};
inline constexpr Tool kLdd{"ldd", "libc-bin"};
inline constexpr Tool kStrace{"strace", "strace"};      // system calls traced, signals injected
inline constexpr Tool kTimeout{"timeout", "coreutils"}; // a program ended by a signal after a time

// The file of a program on the PATH ("" when it is not there).
std::string ProgramPath(std::string_view program);

// Success when every program is on the PATH; otherwise a failure that names
// each missing program and its package. A test that needs a tool asserts it
// (ASSERT_TRUE(ToolsInstalled({...}))): without the tool it fails, it does
// not skip.
::testing::AssertionResult ToolsInstalled(std::initializer_list<Tool> tools);

}  // namespace zanto::test
