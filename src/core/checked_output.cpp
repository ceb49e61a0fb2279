// The write-failure path of the report writers (see the header).
#include "core/checked_output.hpp"

#include "core/channels.hpp"
#include "core/files.hpp"
#include "core/messages.hpp"

namespace zanto {

// The order matters: the message is out and the failed state set before the throw, so whoever
// catches the exception finds both done. The exception owns copies of both strings because the
// callers pass a temporary text that is gone once the stack unwinds.
void FailInputFile(std::string_view routine, std::string_view text) {
    ErrorMsg(routine, text);
    MarkInputFileFailed();
    throw InputFileFailed{std::string(routine), std::string(text)};
}

void CheckedWriteLine(int unit, std::string_view line, std::string_view routine) {
    if (const int status = channels().write_line(unit, line); status != kStatusOk)
        FailInputFile(routine, WriteErrText(status, unit));
}

void CheckedWrite(int unit, std::string_view text, std::string_view routine) {
    if (const int status = channels().write(unit, text); status != kStatusOk)
        FailInputFile(routine, WriteErrText(status, unit));
}

void CheckedWriteBytes(int unit, std::span<const unsigned char> bytes, std::string_view routine) {
    if (const int status = channels().write_bytes(unit, bytes); status != kStatusOk)
        FailInputFile(routine, WriteErrText(status, unit));
}

// Buffered output can fail here for the first time, after writes that returned 0.
void CheckedFlush(int unit, std::string_view routine) {
    if (const int status = channels().flush(unit); status != kStatusOk)
        FailInputFile(routine, FlushErrText(status, unit));
}

// A channel that is not open returns quietly, so closing twice is harmless.
void CheckedClose(int unit, std::string_view routine) {
    if (!channels().is_open(unit)) return;
    // The name goes with the channel: take it before closing.
    const std::string name = channels().name(unit);
    // For a Replace channel this status may be that of an earlier failed write.
    if (const int status = channels().close(unit); status != kStatusOk)
        FailInputFile(routine, CloseErrText(status, name));
}

}  // namespace zanto
