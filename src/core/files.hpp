// File, channel and path helpers, and the texts with which every routine
// reports a failed open, read or write, so that all file errors read alike.
// Status numbers are those of the channel table (channels.hpp).
#pragma once

#include <string>
#include <string_view>

namespace zanto {

// True when a file is open on the channel.
bool UnitIsOpen(int unit);
// The name without its extension: the text before the last "." when that dot
// follows every directory separator (and drive colon); else the whole name.
std::string StripExtension(std::string_view name);
// The name placed in the start-up directory (the name alone when unknown).
std::string StartDirPath(std::string_view name);
// The drive and directory part of a path, keeping its trailing separator.
std::string SplitPathDir(std::string_view path);
// "<cause> reading from file: "<name>"" for a failed read on the channel.
std::string ReadErrText(int status, int unit);
// "<cause> writing to file: "<name>"" for a failed write on the channel.
std::string WriteErrText(int status, int unit);
// The same for a flush ("... flushing file: ..."), and for a close, which
// takes the name because the channel no longer has it ("... closing file: ...").
std::string FlushErrText(int status, int unit);
std::string CloseErrText(int status, std::string_view name);
// "Error <status> opening file: "<name>" for reading." (writing, appending;
// no ending for other access words).
std::string OpenErrText(int status, std::string_view name, std::string_view access);
// Why a file to be read as 8-bit text is not one, for the message that
// refuses it: "is not a text file (UTF-16)" when it begins with a UTF-16
// byte-order mark or its first bytes hold NUL bytes in every other place,
// "is not a text file (it holds NUL bytes)" for other NUL bytes among them;
// "" otherwise (also when it cannot be read: its open says why).
std::string NotTextFileText(std::string_view name);
// The operating system's wording of an error status, for the user to act on,
// as a note to append to one of the texts above: " (No space left on
// device)"; "" for a status that is no error number (0, end of file).
std::string ErrorCauseNote(int status);

}  // namespace zanto
