// The command line and argument files: the batch list of input files, the
// program settings the command line decides (run priority, stay-open flag),
// and the argument handler that sorts every argument into a switch, an
// argument file ("@" and its name) or an input file of the batch.
#pragma once

#include "platform/thread.hpp"

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zanto::scenario {

// The batch list holds at most this many input files.
inline constexpr int kBatchListMax = 50;
// A switch or argument-file argument holds at most this many characters (a
// longer one is cut); an input file name longer than this is queued whole
// and refused by the run.
inline constexpr std::size_t kArgLength = 260;
// Argument files that name further argument files are followed this deep;
// a file named deeper is not read (reported).
inline constexpr int kArgFileDepthMax = 8;

// The input files of the batch run, first in, first out. Filled by the
// command line and the Run commands, consumed by the run; guarded by its own
// lock, so both threads may use it.
class BatchListRec {
public:
    int count() const;
    bool empty() const { return count() == 0; }
    bool full() const { return count() >= kBatchListMax; }
    // Appends a name as it stands; false, list unchanged, when the
    // list already holds 50 names.
    bool append(std::string_view name);
    // Removes and returns the first name; nullopt when the list is empty.
    std::optional<std::string> take_first();
    // The names in list order.
    std::vector<std::string> names() const;
    void clear();

private:
    mutable std::mutex mu_;
    std::deque<std::string> names_;
};
BatchListRec& BatchList();

// What the command line decides for the whole program run.
struct ProgramSettings {
    // Priority of the calculation thread, applied when a run starts.
    platform::ThreadPriority run_priority = platform::ThreadPriority::BelowNormal;
    // False in unattended mode: no message boxes, and the program closes
    // itself when its batch ends.
    bool stay_open = true;
};
ProgramSettings& program_settings();
// Sets the stay-open flag and with it the message-box switch.
void SetStayOpen(bool stay_open);

// Handles one argument. `index` is the argument's position in its list; a
// switch that takes the following argument as its value ("LOGFIL", "LOGLEV")
// advances it by one. `next_arg` is the argument after this one (blank at the
// end of the command line; an argument file's last line is its own next).
//  - "-" and a word: "HIGH", "NORMA", "LOWER" set the run priority, "EXIT"
//    and "BATCH" unattended mode (on the five characters after the dash, any
//    case); every other word goes to the log switches and then to the option
//    flags.
//  - "@" and a file name: the argument file's lines are handled in order as
//    arguments of their own (text from the last "#" on is a comment, blank
//    lines are skipped). A file that cannot be read is reported and adds
//    nothing.
//  - anything else is an input file, appended to the batch list; the first
//    name that does not fit is reported with a warning.
// Each argument file not read and the names that do not fit count as
// failures (ArgFailureCount): the batch then ends with exit status 1.
void ReadArgFile(int& index, std::string_view arg, std::string_view next_arg);

// Empties the batch list and hands the arguments (the program's own name not
// among them) to ReadArgFile in order.
void ReadCommandLine(std::span<const std::string> args);

// The argument handler runs before the console and the logs exist; its
// messages wait until one of them is open. Writes the held messages (as
// warnings from "ReadArgFile") and forgets them.
void FlushArgMessages();
// Number of messages waiting.
int HeldArgMessageCount();
// How many argument files could not be read (or were nested too deep) and
// whether input files did not fit, since the command line was read.
int ArgFailureCount();
// The argument files read since the command line was read, each once.
std::vector<std::string> ArgFilesRead();

// True for an argument that asks for the usage text: "-h", "-?" or
// "--help" (in any case).
bool IsHelpSwitch(std::string_view arg);
// The usage text: the commands, every switch and option code with a line
// each, the argument-file form, where the reports and logs go and the exit
// statuses.
std::string UsageText();

// Back to the start state: empty batch list, default settings (stay-open,
// boxes on), no held messages, nesting depth 0.
void ResetCommandLine();

}  // namespace zanto::scenario
