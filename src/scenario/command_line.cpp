// The argument handler of the command line and of argument files, the batch
// list and the program settings it fills.
#include "scenario/command_line.hpp"

#include "core/channels.hpp"
#include "core/logs.hpp"
#include "core/messages.hpp"
#include "core/options.hpp"
#include "core/output_names.hpp"
#include "core/text.hpp"

#include <algorithm>

namespace zanto::scenario {

namespace {

constexpr std::string_view kRoutine = "ReadArgFile";

struct ArgHandlerState {
    // Messages raised while neither the console nor a log was open.
    std::vector<std::string> held;
    // How many argument files are being handled, one inside the other.
    int depth = 0;
    // The full batch list has been reported once.
    bool overflow_reported = false;
    // Argument files not read and input files not queued.
    int failures = 0;
    // The argument files read, each once.
    std::vector<std::string> read;
};

ArgHandlerState& state() {
    static ArgHandlerState s;
    return s;
}

// A warning of the argument handler: written at once when the console or a
// log can show it, else held for FlushArgMessages.
void ArgNotice(std::string text) {
    if (message_switches().console_on || log_settings().logging_on)
        WarningMsg(kRoutine, text);
    else
        state().held.push_back(std::move(text));
}

// The same for an argument that keeps input files from running: the batch
// ends with exit status 1.
void ArgWarning(std::string text) {
    ++state().failures;
    ArgNotice(std::move(text));
}

// The switch word: the five characters after the dash, upper-cased,
// blank-padded.
std::string SwitchWord(std::string_view arg) {
    return PadRight(UpperCase(arg.substr(1, std::min<std::size_t>(arg.size() - 1, 5))), 5);
}

void HandleSwitch(int& index, std::string_view arg, std::string_view next_arg) {
    const std::string word = SwitchWord(arg);
    ProgramSettings& ps = program_settings();
    if (word == "HIGH ") {
        ps.run_priority = platform::ThreadPriority::AboveNormal;
    } else if (word == "NORMA") {
        ps.run_priority = platform::ThreadPriority::Normal;
    } else if (word == "LOWER") {
        ps.run_priority = platform::ThreadPriority::BelowNormal;
    } else if (word == "EXIT " || word == "BATCH") {
        SetStayOpen(false);
    } else if (!LogOptions(index, arg, next_arg) && !SetOptionFlag(arg)) {
        // A mistyped switch changes nothing, and says so.
        ArgNotice(QuotedName(arg) + " is not an option; ignored (zanto --help lists the options).");
    }
}

// One line of an argument file as an argument: control and non-ASCII
// characters blanked, cut at the last "#", without trailing blanks; leading
// blanks stay. Its length is that of the line (ReadArgFile cuts switches;
// an input file name too long is refused by the run, never cut).
std::string CleanArgLine(std::string_view raw) {
    std::string line(raw);
    CtrlToBlank(line);
    CutAtLastMark(line, '#');
    line.resize(TrimRight(line).size());
    return line;
}

// Reads the non-blank lines of an argument file; the channel's status of a
// failed open or read (0 on success).
int ReadArgLines(const std::string& name, std::vector<std::string>& lines) {
    int status = channels().open(kArgFileUnit, name, OpenMode::Read);
    if (status != kStatusOk) return status;
    std::string raw;
    while ((status = channels().read_line(kArgFileUnit, raw)) == kStatusOk) {
        std::string line = CleanArgLine(raw);
        if (!line.empty()) lines.push_back(std::move(line));
    }
    channels().close(kArgFileUnit);
    return status == kStatusEof ? kStatusOk : status;
}

void HandleArgFile(std::string_view arg) {
    // An argument file is read whole and closed before its lines are
    // handled, so the channel is free again for any file they name.
    if (channels().is_open(kArgFileUnit)) return;
    const std::string whole(TrimRight(arg));
    ArgHandlerState& st = state();
    if (st.depth >= kArgFileDepthMax) {
        ArgWarning("Argument files nested more than " + IntToText(kArgFileDepthMax) +
                   " deep; not read: " + whole);
        return;
    }
    std::vector<std::string> lines;
    const int status = ReadArgLines(std::string(TrimRight(arg.substr(1))), lines);
    if (status != kStatusOk) {
        ArgWarning("I/O Error " + IntToText(status) + " in " + whole);
        return;
    }
    const std::string name(TrimRight(arg.substr(1)));
    if (std::find(st.read.begin(), st.read.end(), name) == st.read.end()) st.read.push_back(name);
    ++st.depth;
    const int n = static_cast<int>(lines.size());
    for (int k = 0; k < n; ++k) {
        int index = k;
        const std::string& next = k + 1 < n ? lines[static_cast<std::size_t>(k + 1)]
                                            : lines[static_cast<std::size_t>(k)];
        ReadArgFile(index, lines[static_cast<std::size_t>(k)], next);
        k = index;
    }
    --st.depth;
}

void QueueInputFile(std::string_view arg) {
    const std::string name(TrimRight(arg));
    if (BatchList().append(name)) return;
    ArgHandlerState& st = state();
    if (st.overflow_reported) return;
    st.overflow_reported = true;
    ArgWarning("Batch run list is full (" + IntToText(kBatchListMax) + " files); not run: " +
               name + " and every input file named after it");
}

// A line of the usage text: the head, then the words of the text, wrapped
// below the text's first column to lines of at most 79 characters.
std::string WrappedLine(const std::string& head, std::string_view words) {
    constexpr std::size_t kWidth = 79;
    std::string text = head;
    std::size_t column = head.size();
    bool first = true;
    while (!words.empty()) {
        const std::size_t end = std::min(words.find(' '), words.size());
        const std::string_view word = words.substr(0, end);
        words.remove_prefix(std::min(end + 1, words.size()));
        if (!first && column + 1 + word.size() > kWidth) {
            text += "\n" + std::string(head.size(), ' ');
            column = head.size();
        } else if (!first) {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
        first = false;
    }
    return text + "\n";
}

}  // namespace

int BatchListRec::count() const {
    std::lock_guard guard(mu_);
    return static_cast<int>(names_.size());
}

bool BatchListRec::append(std::string_view name) {
    std::lock_guard guard(mu_);
    if (static_cast<int>(names_.size()) >= kBatchListMax) return false;
    names_.emplace_back(name);
    return true;
}

std::optional<std::string> BatchListRec::take_first() {
    std::lock_guard guard(mu_);
    if (names_.empty()) return std::nullopt;
    std::string first = std::move(names_.front());
    names_.pop_front();
    return first;
}

std::vector<std::string> BatchListRec::names() const {
    std::lock_guard guard(mu_);
    return {names_.begin(), names_.end()};
}

void BatchListRec::clear() {
    std::lock_guard guard(mu_);
    names_.clear();
}

BatchListRec& BatchList() {
    static BatchListRec list;
    return list;
}

ProgramSettings& program_settings() {
    static ProgramSettings settings;
    return settings;
}

void SetStayOpen(bool stay_open) {
    program_settings().stay_open = stay_open;
    message_switches().boxes_on = stay_open;
}

void ReadArgFile(int& index, std::string_view arg, std::string_view next_arg) {
    const char first = arg.empty() ? ' ' : arg.front();
    if (first != '-' && first != '@') {
        // Queued whole: a name cut to fit could name another file.
        QueueInputFile(arg);
        return;
    }
    arg = arg.substr(0, std::min(arg.size(), kArgLength));
    next_arg = next_arg.substr(0, std::min(next_arg.size(), kArgLength));
    if (first == '-')
        HandleSwitch(index, arg, next_arg);
    else
        HandleArgFile(arg);
}

void ReadCommandLine(std::span<const std::string> args) {
    BatchList().clear();
    state().failures = 0;
    const int n = static_cast<int>(args.size());
    for (int i = 1; i <= n; ++i) {
        const std::string_view next =
            i < n ? std::string_view(args[static_cast<std::size_t>(i)]) : std::string_view();
        ReadArgFile(i, args[static_cast<std::size_t>(i - 1)], next);
    }
}

void FlushArgMessages() {
    std::vector<std::string> held = std::move(state().held);
    state().held.clear();
    for (const std::string& text : held) WarningMsg(kRoutine, text);
}

int HeldArgMessageCount() { return static_cast<int>(state().held.size()); }

int ArgFailureCount() { return state().failures; }

std::vector<std::string> ArgFilesRead() { return state().read; }

bool IsHelpSwitch(std::string_view arg) {
    const std::string word = UpperCase(arg);
    return word == "-H" || word == "-?" || word == "--HELP";
}

std::string UsageText() {
    std::string text =
        "Usage: zanto [switch ...] [input file ...] [@argument file ...]\n"
        "\n"
        "Runs the scenario files named (*.inp, *.scn) one after the other, in the\n"
        "desktop window when a display is named, else unattended. A display named\n"
        "(DISPLAY) that cannot be opened ends the program with the error \"Unable\n"
        "to create main window.\" (exit status 2) and runs nothing, unless -BATCH\n"
        "is given: the files then run unattended, without a window.\n"
        "\n"
        "Commands:\n"
        "  zanto                     opens the desktop window (without a display:\n"
        "                            runs nothing and ends, exit status 1)\n"
        "  zanto FILE ...            runs the files in the desktop window, which stays\n"
        "                            open; without a display they run unattended\n"
        "  zanto -BATCH FILE ...     runs the files unattended and ends\n"
        "  zanto @ARGFILE ...        takes the arguments from a file: one a line, from\n"
        "                            the last \"#\" of a line on a comment, blank lines\n"
        "                            skipped; it may name further argument files\n"
        "  zanto -h, -?, --help      prints this text and runs nothing\n"
        "\n"
        "Switches (a dash and the word, in any case; a switch that is none of these\n"
        "is ignored with a warning):\n"
        "  -BATCH, -EXIT             unattended: no message box waits for an answer,\n"
        "                            and the program ends with its batch\n"
        "  -HIGH, -NORMAL, -LOWER    the priority of the calculation (-LOWER, below\n"
        "                            normal, unless another is given)\n"
        "  -LOG                      writes the logs (the default)\n"
        "  -NOLOG                    writes no log\n"
        "  -LOGFIL NAME              the main log is NAME without its extension, \"_\",\n"
        "                            the time stamp and \".log\"\n"
        "  -LOGLEV Q|S|D|V           the detail of the logs: quiet, short, detailed\n"
        "                            (the default) or verbose\n"
        "\n"
        "Options (a dash and the four letters, in any case; each one toggles its\n"
        "option, which is off at start but REGL; XE4D is only ever set):\n";
    for (int i = 0; i < kOptionFlagCount; ++i) {
        const auto f = static_cast<OptionFlag>(i);
        text += WrappedLine("  -" + std::string(OptionCode(f)) + "  ", OptionHelp(f));
    }
    text +=
        "\n"
        "Reports and logs:\n"
        "  An input file's reports and its log go beside it, named after it\n"
        "  (runs/base.inp: runs/base.tvk, runs/base.csv, ..., runs/base.log). Its\n"
        "  reports replace the earlier ones together, and only when it ran without\n"
        "  errors. The main log, Zanto_<yyyymmddhhmmss>.log, goes into the folder\n"
        "  the program was started in.\n"
        "\n"
        "Exit status:\n"
        "  0  every input file ran without errors (and after this text)\n"
        "  1  an input file failed or was not run, an argument file could not be\n"
        "     read, the batch run list was full, the main log could not be created\n"
        "     or written, or an unattended run had no input file to run\n"
        "  2  a fatal error (\"Unrecoverable error\") ended the program\n"
        "  SIGTERM, SIGINT (Ctrl+C) and SIGHUP end the program at once: both logs\n"
        "  say \"Stopped by\" the signal and how the input file being run ended, the\n"
        "  run's temporary and lock files are removed, and the program ends with\n"
        "  that signal (128 + its number in a shell).\n";
    return text;
}

void ResetCommandLine() {
    BatchList().clear();
    program_settings() = ProgramSettings{};
    SetStayOpen(true);
    state() = ArgHandlerState{};
}

}  // namespace zanto::scenario
