// The message routines, their three channels, the two questions, the
// process-wide message lock and the fatal-error path.
#include "core/messages.hpp"

#include "core/channels.hpp"
#include "core/events.hpp"
#include "core/hooks.hpp"
#include "core/input_failure.hpp"
#include "core/logs.hpp"
#include "core/text.hpp"
#include "platform/dialog.hpp"

#include <atomic>
#include <exception>
#include <initializer_list>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace zanto {

namespace {

constexpr std::string_view kUnrecoverable = "Unrecoverable error";
constexpr std::string_view kExiting = "Program exiting!!";
constexpr std::size_t kWarnOkCancelLength = 512;

std::atomic<bool> g_fatal_happened{false};

// Set while the calling thread runs a calculation body.
thread_local bool t_in_calc_body = false;

// The text as the message buffer holds it: ended at the first NUL, cut to
// the buffer's length, without trailing blanks.
std::string_view take_text(std::string_view text) {
    std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    if (text.size() > kMessageTextLength) text = text.substr(0, kMessageTextLength);
    return TrimRight(text);
}

std::string concat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts) s.append(p);
    return s;
}

// Calls `fn` with each line of a text: a line ends at CR LF, at a lone LF or
// at a lone CR, and the line end itself is not part of the line (each channel
// ends its lines in its own way).
template <class Fn>
void for_each_line(std::string_view text, Fn fn) {
    while (true) {
        const std::size_t end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            fn(text);
            return;
        }
        fn(text.substr(0, end));
        const std::size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        text.remove_prefix(next);
    }
}

// The lines of one message on the console and in the log: "<kind> from
// <routine>:" and the texts indented by two blanks; without a routine the
// texts alone, the first after "ERROR: " for an error kind. A text of
// several lines gives one line each; the lines after its first stand as the
// text has them.
template <class Emit>
void message_lines(std::string_view kind, std::string_view routine,
                   std::span<const std::string_view> texts, Emit emit) {
    std::string_view r = TrimRight(routine);
    bool first = true;
    if (!r.empty()) emit(concat({TrimRight(kind), " from ", r, ":"}));
    for (std::string_view t : texts) {
        bool first_line = true;
        for_each_line(take_text(t), [&](std::string_view line) {
            if (!first_line)
                emit(std::string(line));
            else if (!r.empty())
                emit(concat({"  ", line}));
            else if (first && IsErrorKind(kind))
                emit(concat({"ERROR: ", line}));
            else
                emit(std::string(line));
            first_line = false;
        });
        first = false;
    }
}

void console_lines(std::string_view kind, std::string_view routine,
                   std::span<const std::string_view> texts) {
    if (!message_switches().console_on) return;
    std::lock_guard guard(message_lock());
    platform::Console& con = platform::console();
    message_lines(kind, routine, texts, [&](const std::string& line) { con.write_line(line); });
    con.flush();
    if (IsErrorKind(kind)) con.restore();
}

void log_lines(std::string_view kind, std::string_view routine,
               std::span<const std::string_view> texts) {
    std::lock_guard guard(message_lock());
    if (!log_settings().logging_on) return;
    message_lines(kind, routine, texts, [](const std::string& line) { LogLine(line); });
    FlushLog();
}

// One report: console and log under one hold of the lock, then the box. An
// error fails the input file being run on this thread.
void report(std::string_view kind, std::string_view routine, std::string_view text,
            bool to_console, bool to_log, bool to_box) {
    if (IsErrorKind(kind)) NoteErrorMessage(routine, take_text(text));
    {
        std::lock_guard guard(message_lock());
        if (to_console) ConsoleMsg(kind, routine, text);
        if (to_log) LogFileMsg(kind, routine, text);
    }
    if (to_box) BoxMsg(kind, routine, text);
}

// Lets go of the calling thread's holds of the message lock while a box
// waits for the user, so the other thread's messages are not held up (and
// the box's owner window stays responsive); takes them again afterwards.
class LockReleasedForBox {
public:
    LockReleasedForBox() : holds_(message_lock().release_all()) {}
    ~LockReleasedForBox() { message_lock().reacquire(holds_); }
    LockReleasedForBox(const LockReleasedForBox&) = delete;
    LockReleasedForBox& operator=(const LockReleasedForBox&) = delete;

private:
    int holds_;
};

platform::BoxAnswer show_box(const platform::BoxRequest& request) {
    LockReleasedForBox released;
    return platform::boxes().show(request);
}

// A question nobody can answer in an unattended run: its lines go to the
// console and the log with the answer taken.
void unattended_question(std::string_view kind, std::string_view routine,
                         std::initializer_list<std::string_view> texts) {
    std::vector<std::string_view> lines;
    for (std::string_view t : texts)
        if (!IsBlank(t)) lines.push_back(t);
    std::lock_guard guard(message_lock());
    console_lines(kind, routine, lines);
    log_lines(kind, routine, lines);
}

std::string program_title() { return std::string(Trim(message_switches().program_title)); }

bool on_calc_thread() { return t_in_calc_body || hooks::on_calc_thread(); }

// The file the boxes of this thread are about (BoxSubject); empty: none.
thread_local std::string t_box_subject;

// The error and the two closing lines in the current log.
void fatal_log_lines(std::string_view routine, std::string_view text) {
    if (!log_settings().logging_on) return;
    LogFileMsg("ERROR", routine, text);
    LogLine(kUnrecoverable);
    LogLine(kExiting);
    FlushLog();
}

// Steps of a fatal error common to both threads: console, the current log,
// the main log as well when a per-file log was current, then the box.
void report_fatal(std::string_view routine, std::string_view text) {
    g_fatal_happened.store(true);
    NoteErrorMessage(routine, take_text(text));
    const MessageSwitches& sw = message_switches();
    {
        std::lock_guard guard(message_lock());
        if (sw.console_on) {
            ConsoleMsg("ERROR", routine, text);
            platform::console().write_line(kUnrecoverable);
            platform::console().write_line(kExiting);
            platform::console().flush();
        }
        fatal_log_lines(routine, text);
        if (!MainLogIsCurrent()) {
            CloseScenLog();
            fatal_log_lines(routine, text);
        }
    }
    if (sw.boxes_on) {
        std::string box = concat({take_text(text), "\r\n", "Unrecoverable error - Program exiting!!"});
        if (sw.console_on)
            box += "\r\nExamine the warning messages in the Console\r\nwindow BEFORE you click OK in this window";
        BoxMsg("SYSERROR", routine, box);
    }
}

// The end of a calculation run after a fatal error: no hold of the lock is
// kept, the run's report files, the logs and every other open channel are
// closed (and so flushed), and the main window is told to exit.
void end_run_after_fatal() {
    message_lock().release_all();
    hooks::close_run_files();
    {
        std::lock_guard guard(message_lock());
        CloseScenLog();
        CloseMainLog();
    }
    channels().close_all();
    platform::console().flush();
    platform::shell().send_command(platform::kCmdExit);
}

}  // namespace

MessageSwitches& message_switches() {
    static MessageSwitches s;
    return s;
}

// ---- The message lock ----

namespace {
std::recursive_mutex g_message_mutex;
thread_local int t_message_holds = 0;
}  // namespace

void MessageLock::lock() {
    g_message_mutex.lock();
    ++t_message_holds;
}

void MessageLock::unlock() {
    --t_message_holds;
    g_message_mutex.unlock();
}

int MessageLock::held_by_this_thread() const noexcept { return t_message_holds; }

int MessageLock::release_all() noexcept {
    int holds = t_message_holds;
    while (t_message_holds > 0) unlock();
    return holds;
}

void MessageLock::reacquire(int holds) {
    for (int i = 0; i < holds; ++i) lock();
}

MessageLock& message_lock() {
    static MessageLock l;
    return l;
}

// ---- Channels ----

bool IsErrorKind(std::string_view kind) { return kind.find("ERROR") != std::string_view::npos; }

void ConsoleMsg(std::string_view kind, std::string_view routine, std::string_view text) {
    const std::string_view texts[] = {text};
    console_lines(kind, routine, texts);
}

void LogFileMsg(std::string_view kind, std::string_view routine, std::string_view text) {
    const std::string_view texts[] = {text};
    log_lines(kind, routine, texts);
}

void BoxMsg(std::string_view kind, std::string_view routine, std::string_view text) {
    const MessageSwitches& sw = message_switches();
    if (!sw.boxes_on) return;
    std::string_view body = take_text(text);
    std::string_view r = TrimRight(routine);
    std::string box;
    if (!r.empty())
        box = concat({TrimRight(kind), " from ", r, "\r\n", "  ", body});
    else if (IsErrorKind(kind))
        box = concat({"ERROR: ", body});
    else
        box = std::string(body);
    if (box.size() > kMessageTextLength) box.resize(kMessageTextLength);
    box.resize(TrimRight(box).size());
    // A full buffer gives its last character to the terminator.
    if (box.size() == kMessageTextLength) box.pop_back();

    std::string_view k = TrimRight(kind);
    platform::BoxIcon icon = platform::BoxIcon::Information;
    std::string_view prefix;
    if (k == "SYSERROR") {
        icon = platform::BoxIcon::Error;
        prefix = "Program Error in";
    } else if (k == "ERROR") {
        icon = platform::BoxIcon::Error;
        prefix = "Error --";
    } else if (k == "Warning") {
        icon = platform::BoxIcon::Exclamation;
        prefix = "Warning --";
    }
    std::string title = prefix.empty() ? program_title() : concat({prefix, " ", program_title()});
    if (!t_box_subject.empty()) title = concat({title, " -- ", t_box_subject});
    show_box({std::move(title), std::move(box), platform::BoxButtons::Ok, icon,
              platform::BoxOwner::MainWindow});
}

BoxSubject::BoxSubject(std::string file) : previous_(std::exchange(t_box_subject, std::move(file))) {}
BoxSubject::~BoxSubject() { t_box_subject = std::move(previous_); }

// ---- Reporting routines ----

void ErrorMsg(std::string_view routine, std::string_view text) {
    report("ERROR", routine, text, true, true, true);
}

void WarningMsg(std::string_view routine, std::string_view text, bool quiet) {
    report("Warning", routine, text, true, true, !quiet);
}

void InfoMsg(std::string_view routine, std::string_view text) {
    report("Info", routine, text, true, true, true);
}

void InfoMsgConLog(std::string_view routine, std::string_view text) {
    report("Info", routine, text, true, true, false);
}

void InfoMsgCon(std::string_view routine, std::string_view text) {
    report("Info", routine, text, true, false, false);
}

void InfoMsgBox(std::string_view routine, std::string_view text) {
    report("Info", routine, text, false, false, true);
}

// ---- Questions ----

bool WarnOkCancel(std::string_view line1, std::string_view line2, std::string_view line3,
                  std::string_view line4, std::string_view line5, std::string_view line6) {
    if (!message_switches().boxes_on) {
        unattended_question("Warning", "WarnOkCancel",
                            {line1, line2, line3, line4, line5, line6,
                             "Unattended run, answer taken: OK"});
        return true;
    }
    std::string text;
    bool first = true;
    for (std::string_view l : {line1, line2, line3, line4, line5, line6}) {
        if (!first) text += "\r\n";
        text += TrimRight(l);
        first = false;
    }
    if (text.size() > kWarnOkCancelLength) text.resize(kWarnOkCancelLength);
    platform::BoxOwner owner =
        hooks::editor_is_open() ? platform::BoxOwner::Editor : platform::BoxOwner::None;
    return show_box({concat({"Warning from ", program_title()}), std::move(text),
                     platform::BoxButtons::OkCancel, platform::BoxIcon::Exclamation, owner}) ==
           platform::BoxAnswer::Ok;
}

namespace {

bool ask_yes_no(platform::BoxOwner owner, std::string_view question, std::string_view caption,
                std::optional<platform::BoxIcon> style, platform::BoxDefault default_button) {
    if (!message_switches().boxes_on) {
        unattended_question("Info", "AskYesNo",
                            {caption, question, "Unattended run, answer taken: Yes"});
        return true;
    }
    platform::BoxIcon icon = style ? *style : platform::BoxIcon::Information;
    return show_box({std::string(TrimRight(caption)), std::string(TrimRight(question)),
                     platform::BoxButtons::YesNo, icon, owner, default_button}) == platform::BoxAnswer::Yes;
}

}  // namespace

bool AskYesNo(platform::BoxOwner owner, std::string_view question, std::string_view caption,
              std::optional<platform::BoxIcon> style) {
    return ask_yes_no(owner, question, caption, style, platform::BoxDefault::First);
}

bool AskDiscard(platform::BoxOwner owner, std::string_view question, std::string_view caption,
                std::optional<platform::BoxIcon> style) {
    return ask_yes_no(owner, question, caption, style, platform::BoxDefault::No);
}

// ---- Fatal errors ----

void FatalErrorMsg(std::string_view routine, std::string_view text) {
    // Inside a dialog's routine on the window thread the fault is the
    // dialog's: the layer reports it as an error and ends that dialog as
    // Cancel; the program and the unsaved scenario set stay.
    if (!on_calc_thread() && platform::DialogDispatchActive())
        throw platform::DialogFaultError(std::string(routine), std::string(take_text(text)));
    report_fatal(routine, text);
    if (on_calc_thread()) throw FatalError(std::string(routine), std::string(take_text(text)));
    // The window thread: the shell lets go of its resources, the logs are
    // closed, and the program ends with a status that tells of the failure.
    hooks::window_fatal_cleanup();
    PostEvent(kEvCloseAllLogs);
    hooks::exit_process(kFatalExitStatus);
}

bool RunCalcThreadBody(const std::function<void()>& body) {
    struct CalcBodyScope {
        bool outer = t_in_calc_body;
        CalcBodyScope() { t_in_calc_body = true; }
        ~CalcBodyScope() { t_in_calc_body = outer; }
    } scope;
    try {
        body();
        return true;
    } catch (const hooks::RunStopped&) {
        // The stop point has wound up the run already.
        return true;
    } catch (const FatalError&) {
        // Already reported.
    } catch (const std::exception& e) {
        report_fatal("RunCalcThreadBody", concat({"Unexpected failure: ", e.what()}));
    } catch (...) {
        report_fatal("RunCalcThreadBody", "Unexpected failure");
    }
    end_run_after_fatal();
    return false;
}

bool FatalErrorHappened() { return g_fatal_happened.load(); }

int ProgramExitStatus() { return FatalErrorHappened() ? kFatalExitStatus : 0; }

void ClearFatalErrorFlag() { g_fatal_happened.store(false); }

}  // namespace zanto
