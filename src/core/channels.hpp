// The numbered channels: every file of the program is read or written through
// a channel number (9 the scenario file, 16-18 user data files, 71 the
// per-file log, 72 the main log, 99 an argument file, report units, dump
// units). One process-wide table holds them.
//
// Status numbers returned by every operation: 0 success; -1 end of file;
// a positive number is the operating system's error number (errno) of the
// failure, or one of: EBADF when the channel is not open for that use (or the
// channel number is negative), EINVAL when a row of numbers cannot be read.
//
// A channel on which no file was opened by name and that is written opens the
// file "fort." followed by its number in the working folder (replacing an
// existing file the first time in a program run, adding to it after a close)
// and keeps it open until closed.
//
// Thread safety: the table is guarded by a mutex and every channel by its own,
// so two threads may use different channels at the same time. A thread's
// writes to the few channels it wrote last take only the channel's lock
// while the table has not changed since (no open or close in between).
#pragma once

#include "platform/platform.hpp"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace zanto {

inline constexpr int kStatusOk = 0;
inline constexpr int kStatusEof = -1;

// The line end a text line is written with (write_line adds it): a writer
// that builds a whole record in one buffer puts it there and writes once.
inline constexpr std::string_view kLineEnd = platform::kLineEnd;

// Reserved channel numbers shared by several parts of the program.
inline constexpr int kScenFileUnit = 9;
inline constexpr int kArgFileUnit = 99;
inline constexpr int kFileLogUnit = 71;
inline constexpr int kMainLogUnit = 72;

enum class OpenMode {
    Read,    // an existing file, read from its start
    Write,   // created, or an existing file replaced
    Append,  // created, or an existing file written after its end
    // Written to a new temporary file beside the named one (NewTemporaryName),
    // which replaces the named file only when the channel is closed with
    // every write and the close itself done, synced to the disk first and
    // with the permission bits of the file it replaces; a channel discarded,
    // or a close after a failed write, removes the temporary file and leaves
    // the named file as it was. A link is written through; a name of a
    // device or another non-file is written directly, as in Write mode.
    Replace,
};

// The name of a new temporary file: kTemporaryPrefix and 16 hexadecimal
// digits. It has the same length whatever file it stands in for, so it fits
// in any folder that takes names of 24 characters.
inline constexpr std::string_view kTemporaryPrefix = ".~zanto-";
std::string NewTemporaryName();
// True for a name (without folder) of that form.
bool IsTemporaryName(std::string_view name);

// A Replace channel's file once closed, before it is put in place: the
// temporary file written and the file it is to replace.
struct StagedFile {
    std::string temp;
    std::string target;
};

// Where a row read stopped (ChannelTable::read_row): the word that is not one
// of the row's numbers, as written, and the place in the row it stands at;
// the line it stands on, as the row's read took it: the place in the row of
// the line's first word (0 when the line began the row) and the words the
// line holds; and the last line before it that held numbers of the row (0
// when the line began the row).
struct RowStop {
    std::string word;
    std::size_t index = 0;
    std::size_t line_first = 0;
    std::size_t line_words = 0;
    int row_line = 0;
};

class ChannelTable {
public:
    ChannelTable();
    ~ChannelTable();
    ChannelTable(const ChannelTable&) = delete;
    ChannelTable& operator=(const ChannelTable&) = delete;

    // Opens the named file on the channel (closing what was open there first).
    int open(int unit, std::string_view name, OpenMode mode);
    // Opens the named file in Replace mode with the temporary file given:
    // `temp`, created here as a new file (EEXIST when one of that name
    // exists), is written in place of `target`, the file the name stands for
    // (the name itself, or the file a link of that name points to).
    int open_replacing(int unit, std::string_view name, const std::string& target, const std::string& temp);
    // Closes the channel; closing a channel that is not open is no error.
    // A Replace channel then puts its file in place, unless a write to it
    // failed (that write's status is returned) or the close fails.
    int close(int unit);
    // Closes the channel; a Replace channel leaves the named file untouched.
    int discard(int unit);
    // Closes a Replace channel without putting its file in place: its output
    // written, given the permission bits of the file it is to replace and
    // synced to the disk; the temporary file stays for the caller to rename
    // and is told in `staged`. After a failed write, or when the close
    // fails, the temporary file is removed and the status returned. A
    // channel of another mode is closed as close() does (staged empty).
    int close_staged(int unit, StagedFile& staged);
    // Closes every open channel; Replace channels are discarded.
    void close_all();

    // Reads the next line (without its line end: LF, CR LF or a lone CR) into `line`.
    // -1 at end of file; `line` is then empty.
    int read_line(int unit, std::string& line);
    // Steps back one line, so that the next read gives the line read last
    // (also after a read that met the end of file). At the start of the file
    // it does nothing.
    int backspace(int unit);
    // Reads one row of values.size() numbers: from the next line on, numbers
    // separated by blanks (tabs count as blanks), over as many lines as the
    // row takes (blank lines passed over), the row's last number last on its
    // line. With a `comment` mark (not NUL), a line's text from its first
    // mark on is a comment, passed over (a line of nothing else as a blank
    // one). A word that is not one number (one holding a comma or a slash is
    // not) or a word after the row's last number on its line stops the read
    // with EINVAL, the line it stands on read; `stop`, when given, then holds
    // the word and the place in the row it stands at (values.size() for a
    // word after the last number) and the lines around it. The values
    // before it are read.
    int read_row(int unit, std::span<float> values, RowStop* stop = nullptr, char comment = '\0');

    // Writes the text and a line end.
    int write_line(int unit, std::string_view line);
    // Writes the text without a line end.
    int write(int unit, std::string_view text);
    // Writes raw bytes (binary report files).
    int write_bytes(int unit, std::span<const unsigned char> bytes);
    // Pushes buffered output to the file.
    int flush(int unit);
    // The status of the first write or flush of the channel that failed since
    // it was opened; 0 when none failed (or nothing is open there).
    int write_status(int unit) const;

    // True when a file is open on the channel.
    bool is_open(int unit) const;
    // True when the channel is open in Replace mode (its named file is
    // replaced only by a close).
    bool is_pending(int unit) const;
    // The number of the line read last (1 for the first line of the file; a
    // step back counts it as not read), 0 when none was read or nothing is
    // open there.
    int line_number(int unit) const;
    // Name of the file open on the channel ("" when none). Fails with EBADF
    // for a negative channel number; status goes to `status` when given.
    std::string name(int unit, int* status = nullptr) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The program's channel table.
ChannelTable& channels();

}  // namespace zanto
