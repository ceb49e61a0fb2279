// The message routines: every routine reports through them, naming itself.
// A message has a kind ("ERROR", "Warning", "Info", "SYSERROR"), the
// reporting routine's name and a text, and reaches up to three channels: the
// console, the current log and a message box. Also the two questions to the
// user (OK/Cancel warning, yes/no), the fatal-error path, and the process-wide
// lock under which all console and log output is written.
#pragma once

#include "platform/platform.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zanto {

// The switches of the message channels, program-wide.
struct MessageSwitches {
    // Set by the shell once its console window exists.
    bool console_on = false;
    // The console channel: the process's standard error stream.
    int console_channel = 0;
    // Cleared by the unattended-mode switches of the command line.
    bool boxes_on = true;
    // The program title shown in box titles (from the version block).
    std::string program_title = "Zanto-VQ";
};
MessageSwitches& message_switches();

// Message texts are taken into a buffer of this many characters.
inline constexpr std::size_t kMessageTextLength = 1024;

// The process-wide lock of all channel output and of opening, closing and
// choosing the logs. Recursive: a log handler that runs under it may report.
// It knows how often the calling thread holds it, so a message box can be
// shown with the lock let go and the fatal path can make sure it is free.
class MessageLock {
public:
    void lock();
    void unlock();
    // How many times the calling thread holds the lock.
    int held_by_this_thread() const noexcept;
    // Lets go every hold of the calling thread; returns how many there were.
    int release_all() noexcept;
    // Takes the lock again that many times.
    void reacquire(int holds);
};
MessageLock& message_lock();

// True when the kind counts as an error kind: it contains "ERROR".
bool IsErrorKind(std::string_view kind);

// The three channels; each does nothing while its switch is off.
void ConsoleMsg(std::string_view kind, std::string_view routine, std::string_view text);
void LogFileMsg(std::string_view kind, std::string_view routine, std::string_view text);
void BoxMsg(std::string_view kind, std::string_view routine, std::string_view text);

// While it lives, the message boxes of this thread are about one file (the
// scenario file the editor reads): their titles name it after the
// program's title, so a box that the file's reading raises says which file
// it read. The texts stay as they are.
class BoxSubject {
public:
    explicit BoxSubject(std::string file);
    ~BoxSubject();
    BoxSubject(const BoxSubject&) = delete;
    BoxSubject& operator=(const BoxSubject&) = delete;

private:
    std::string previous_;
};

// The reporting routines.
void ErrorMsg(std::string_view routine, std::string_view text);
// A true quiet suppresses the box; console and log get the warning always.
void WarningMsg(std::string_view routine, std::string_view text, bool quiet = false);
void InfoMsg(std::string_view routine, std::string_view text);
void InfoMsgConLog(std::string_view routine, std::string_view text);
void InfoMsgCon(std::string_view routine, std::string_view text);
void InfoMsgBox(std::string_view routine, std::string_view text);

// Reports an unrecoverable error and stops. On the calculation thread it
// throws FatalError, which the thread's top (RunCalcThreadBody) catches; on
// the window thread it closes the logs and ends the process with
// kFatalExitStatus. Never returns.
[[noreturn]] void FatalErrorMsg(std::string_view routine, std::string_view text);

// Six-line warning with OK and Cancel; true when the answer is OK. With boxes
// off (unattended run) nobody can answer: the lines go to the console and the
// log and OK is taken.
bool WarnOkCancel(std::string_view line1, std::string_view line2, std::string_view line3,
                  std::string_view line4, std::string_view line5, std::string_view line6);

// Yes/no question owned by the given window; true when the answer is Yes.
// The style adds an icon (none given: the information icon). With boxes off
// the question goes to the console and the log and Yes is taken.
bool AskYesNo(platform::BoxOwner owner, std::string_view question, std::string_view caption,
              std::optional<platform::BoxIcon> style = std::nullopt);
// The same question where Yes throws work away (unsaved edits, a deleted
// entry, a table pasted over): No is the box's default button, so Return,
// as Escape and the close box always do, answers No.
bool AskDiscard(platform::BoxOwner owner, std::string_view question, std::string_view caption,
                std::optional<platform::BoxIcon> style = std::nullopt);

// What a fatal error on the calculation thread throws. It does not derive
// from std::exception, so handlers of ordinary failures let it pass on to the
// thread's top.
class FatalError {
public:
    FatalError(std::string routine, std::string text)
        : routine_(std::move(routine)), text_(std::move(text)) {}
    const std::string& routine() const noexcept { return routine_; }
    const std::string& text() const noexcept { return text_; }

private:
    std::string routine_;
    std::string text_;
};

// Runs the calculation thread's body. A fatal error in it (or any other
// failure that escapes it, reported as fatal) unwinds the body; then the
// message lock is made free, the run's report files, every open channel and
// both logs are closed, and the main window gets the Exit command. A stop
// (hooks::RunStopped) just ends the body. False after a fatal error.
bool RunCalcThreadBody(const std::function<void()>& body);

// Status of a program end after a fatal error.
inline constexpr int kFatalExitStatus = 2;
// True once a fatal error has been reported in this program run.
bool FatalErrorHappened();
// The status the program ends with: 0, or kFatalExitStatus after a fatal error.
int ProgramExitStatus();
// Forgets an earlier fatal error (for a fresh start of the message state).
void ClearFatalErrorFlag();

}  // namespace zanto
