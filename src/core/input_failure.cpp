// The record of the input file being run (see the header).
#include "core/input_failure.hpp"

#include "core/text.hpp"

#include <mutex>
#include <optional>
#include <thread>

namespace zanto {

namespace {

struct Record {
    std::mutex mu;
    // The thread whose errors count; none while no record is open.
    std::optional<std::thread::id> owner;
    bool failed = false;
    std::string first_error;
};

Record& record() {
    static Record r;
    return r;
}

// The first line of a text, without trailing blanks (a message of several
// lines is named by its first).
std::string first_line(std::string_view text) {
    const std::size_t end = text.find_first_of("\r\n");
    return std::string(TrimRight(text.substr(0, end)));
}

}  // namespace

void StartInputFileRecord() {
    Record& r = record();
    std::lock_guard guard(r.mu);
    r.owner = std::this_thread::get_id();
    r.failed = false;
    r.first_error.clear();
}

void EndInputFileRecord() {
    Record& r = record();
    std::lock_guard guard(r.mu);
    r.owner.reset();
}

void NoteErrorMessage(std::string_view routine, std::string_view text) {
    Record& r = record();
    std::lock_guard guard(r.mu);
    if (!r.owner || *r.owner != std::this_thread::get_id()) return;
    r.failed = true;
    if (!r.first_error.empty()) return;
    const std::string_view name = Trim(routine);
    r.first_error = name.empty() ? first_line(text) : std::string(name) + ": " + first_line(text);
}

void MarkInputFileFailed() {
    Record& r = record();
    std::lock_guard guard(r.mu);
    r.failed = true;
}

bool InputFileHasFailed() {
    Record& r = record();
    std::lock_guard guard(r.mu);
    return r.failed;
}

std::string InputFileFirstError() {
    Record& r = record();
    std::lock_guard guard(r.mu);
    return r.first_error;
}

}  // namespace zanto
