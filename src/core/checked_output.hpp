// The one write-failure path of every report, impact, transfer and dump
// writer. A write, flush or close that fails is an error naming the file;
// the input file being run then counts as failed: `InputFileFailed` unwinds
// to the run loop of that file, which runs none of its remaining scenarios,
// closes its channels and goes on with the next file of the batch (the
// program's exit status becomes 1). Writers never test a status themselves.
#pragma once

#include "core/input_failure.hpp"

#include <span>
#include <string>
#include <string_view>

namespace zanto {

// Thrown once the failure has been reported; caught by the run loop of an
// input file (and by tests that call a writer directly).
struct InputFileFailed {
    std::string routine;
    std::string text;
};

// Reports the error under the routine, marks the input file failed (the one
// failed state of core/input_failure.hpp, which the close of the input file
// reads) and throws InputFileFailed. Used for every reason an input file
// cannot go on writing its reports: a failed write, a value that must not be
// written (NaN, infinity), a non-finite factor reaching a result array.
[[noreturn]] void FailInputFile(std::string_view routine, std::string_view text);

// Checked channel operations (the channel table of channels.hpp). A channel
// nobody opened by name opens "fort.<unit>" as the table does.
void CheckedWriteLine(int unit, std::string_view line, std::string_view routine);
void CheckedWrite(int unit, std::string_view text, std::string_view routine);
void CheckedWriteBytes(int unit, std::span<const unsigned char> bytes, std::string_view routine);
void CheckedFlush(int unit, std::string_view routine);
// Closes the channel; a close that loses buffered output fails the file.
void CheckedClose(int unit, std::string_view routine);

}  // namespace zanto
