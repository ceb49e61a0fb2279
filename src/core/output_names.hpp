// What a run may write: the kind of file a name stands for, the comparison
// of names as the system opens them, and the book of a batch's names (its
// input files, the files they and the command line read, and every file an
// input file of it wrote), against which each input file's own output names
// are checked before any of them is opened.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zanto {

enum class FileKind { Missing, Regular, Directory, Device, Fifo, Socket, Other };

// The kind of file the name stands for, through links.
FileKind KindOfFile(std::string_view name);
// "is a directory", "is a device", "is a FIFO", "is a socket", "is not a
// regular file"; "" for a regular file or a missing one.
std::string NotRegularFileText(FileKind kind);

// The name in double quotes, as file names stand in messages.
std::string QuotedName(std::string_view name);

// True when both names open one file: equal once made absolute, normalised
// and resolved through links, or two names (links) of one existing file.
bool SameFileName(std::string_view a, std::string_view b);

// The file a name stands for: made absolute and normal, through every link,
// also a link that points to no file (the name it points to then).
std::string FileBehindName(std::string_view name);

// True for a name that is a symbolic link to no file (through every link).
bool IsDanglingLink(std::string_view name);

// Where a name that is a symbolic link points when that is outside the
// folder of the name itself (also when it points nowhere there); "" for a
// name that is no link or a link into its own folder.
std::string LinkOutsideFolder(std::string_view name);

class OutputNameBook {
public:
    // A new batch of these input files.
    void reset(const std::vector<std::string>& inputs);
    // One more input file of the batch (queued after the batch began).
    void add_input(std::string_view name);
    // The input files of the batch, in the order they were added.
    const std::vector<std::string>& inputs() const noexcept { return inputs_; }
    // A file that is read: `what` says which ("user data file", "argument
    // file"), `reader` the input file that reads it ("" for the command
    // line).
    void add_read(std::string_view name, std::string_view what, std::string_view reader);
    // A file that the input file `writer` wrote (or began to write).
    void add_written(std::string_view name, std::string_view writer);
    // Why the input file `own_input` must not write `output`: an error text
    // naming both files, or "" when nothing stands in its way.
    std::string clash(std::string_view output, std::string_view own_input) const;

private:
    struct Written {
        std::string name;
        std::string writer;
    };
    struct Read {
        std::string name;
        std::string what;
        std::string reader;
    };
    std::vector<std::string> inputs_;
    std::vector<Read> read_;
    std::vector<Written> written_;
};

}  // namespace zanto
