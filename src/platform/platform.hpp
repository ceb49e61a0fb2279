// The platform layer: the few services of the operating system and the window
// system that the program uses (console, message boxes, clock, commands to the
// main window, start-up facts, process exit). The model and core call these
// interfaces only; a headless implementation serves tests and unattended runs,
// a desktop implementation the windowed program.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zanto::platform {

enum class BoxButtons { Ok, OkCancel, YesNo };
enum class BoxIcon { None, Error, Exclamation, Information };
enum class BoxAnswer { Ok, Cancel, Yes, No };
// The window that owns a box: the main window, the scenario editor, or none.
enum class BoxOwner { None, MainWindow, Editor };
// The button that Return presses in a box: its first (OK, Yes), or No (a
// question whose Yes throws work away). Escape and the box's close box
// never answer Yes: they answer Cancel, or No.
enum class BoxDefault { First, No };

struct BoxRequest {
    std::string title;
    std::string text;
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
    BoxOwner owner = BoxOwner::MainWindow;
    BoxDefault default_button = BoxDefault::First;
};

// The answer a box gives when nobody is there to choose: OK, or Yes.
BoxAnswer default_answer(BoxButtons buttons) noexcept;

struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The text console (standard error on this platform). Lines arrive whole.
class Console {
public:
    virtual ~Console() = default;
    virtual void write_line(std::string_view line) = 0;
    virtual void flush() = 0;
    // Brings the console window back from minimised (error reports do this).
    virtual void restore() = 0;
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a modal box and returns the button chosen.
    virtual BoxAnswer show(const BoxRequest& request) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime now() = 0;
};

// Commands delivered to the main window and its program state.
class Shell {
public:
    virtual ~Shell() = default;
    // Delivers a command to the main window (Exit is 30016, run finished
    // 40002). The desktop shell posts it through the toolkit's queue and
    // returns at once: the calculation thread posts its last command and
    // ends, and the window joins it. The headless shell hands it on at once.
    virtual void send_command(int command) = 0;
};

// Command numbers the model sends to the main window.
inline constexpr int kCmdExit = 30016;
inline constexpr int kCmdRunFinished = 40002;

struct Services {
    Console* console = nullptr;
    MessageBoxes* boxes = nullptr;
    Clock* clock = nullptr;
    Shell* shell = nullptr;
};

// The services in use. Before anything is installed, a headless set (standard
// error, default answers, the system clock, commands ignored) serves.
Services& services();
void install(const Services& s);

// Convenience accessors of the installed services.
inline Console& console() { return *services().console; }
inline MessageBoxes& boxes() { return *services().boxes; }
inline Clock& clock() { return *services().clock; }
inline Shell& shell() { return *services().shell; }

// Facts of the program start: the current directory at start-up (without a
// trailing separator; blank when unknown) and the program file's full path.
// capture_startup() records them; the entry point calls it first of all.
void capture_startup(const char* argv0);
// The standard streams as the program needs them, set before anything else
// opens a file: a standard input, output or error that is closed is opened
// on the null device, so that no file the program opens takes its place
// (a report or lock file would otherwise receive the console's lines); and a
// write to a pipe whose reader is gone (a console piped to "head") fails
// with EPIPE instead of ending the process, so the console loses its line
// and the run goes on with its logs and reports.
void guard_standard_streams();
const std::string& startup_directory();
const std::string& program_path();

// The platform's directory separator, and whether a character separates
// directories here ("/" on this platform; "\" and "/" on Windows); whether a
// name may begin with a drive and its colon ("C:", on Windows); the line end
// of a text file ("\n"; "\r\n" on Windows).
#if defined(_WIN32)
inline constexpr char kPathSeparator = '\\';
inline constexpr bool is_path_separator(char c) noexcept { return c == '\\' || c == '/'; }
inline constexpr bool kDriveNames = true;
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr bool is_path_separator(char c) noexcept { return c == '/'; }
inline constexpr bool kDriveNames = false;
inline constexpr std::string_view kLineEnd = "\n";
#endif

// The position of an open file as a 64-bit byte offset: `seek_file` moves to
// `pos` from the start (0, or not 0 with errno set, as fseek), `tell_file`
// gives it (-1 on failure).
int seek_file(std::FILE* file, long long pos);
long long tell_file(std::FILE* file);

// Ends the process with the given status, flushing the standard streams.
[[noreturn]] void exit_process(int status);

// The file `name` in the program file's folder.
std::string program_sibling(std::string_view name);
// Runs the program file `path` in place of this one, in the same process,
// with the arguments `argv` (argv[0] first, null-terminated). Returns only
// when that could not be done, with the system's reason in `why`.
bool replace_program(const std::string& path, char* const* argv, std::string& why);

}  // namespace zanto::platform
