// The report-set lock file and its journal.
#include "core/report_lock.hpp"

#include "core/channels.hpp"
#include "core/files.hpp"
#include "core/output_names.hpp"
#include "core/text.hpp"
#include "platform/durable_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace zanto {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemporaryWord = "temporary ";
constexpr std::string_view kReplaceWord = "replace ";
constexpr std::string_view kCommitWord = "commit ";
// A lock file is read up to this size; a journal is a few lines.
constexpr std::size_t kLockReadLimit = 1 << 16;

std::uint64_t check_sum(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::string hex16(std::uint64_t v) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) text[static_cast<std::size_t>(i)] = kHex[v & 0xF];
    return text;
}

// The lock file's line: who holds the lock.
std::string lock_line(std::string_view holder) {
    return std::string(kLockLineStart) + "process " + std::to_string(platform::current_process_id()) + ", " +
           std::string(holder) + "\n";
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// The holder text of a lock file's line; "" for a line of no lock file.
std::string holder_of(const std::string& text) {
    const std::string line = first_line(text);
    return line.starts_with(kLockLineStart) ? line.substr(kLockLineStart.size()) : std::string();
}

// True for the text of an empty file or a lock file.
bool is_lock_text(const std::string& text) { return text.empty() || text.starts_with(kLockLineStart); }

fs::path folder_path(const std::string& lock_name) {
    const fs::path folder = fs::path(lock_name).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// The lines after the first one of a lock file.
struct Journal {
    std::vector<std::string> temporaries;
    std::vector<std::pair<std::string, std::string>> renames;
    // The renames are closed by a line of their count and check sum.
    bool closed = false;
};

std::string renames_text(const std::vector<std::pair<std::string, std::string>>& renames) {
    std::string text;
    for (const auto& [temp, target] : renames) text += std::string(kReplaceWord) + temp + " " + target + "\n";
    return text;
}

Journal read_journal(const std::string& text) {
    Journal j;
    std::size_t at = text.find('\n');
    while (at != std::string::npos && at + 1 < text.size()) {
        const std::size_t end = text.find('\n', at + 1);
        // A line cut by a stop has no line end and counts for nothing.
        if (end == std::string::npos) break;
        const std::string line = text.substr(at + 1, end - at - 1);
        at = end;
        if (line.starts_with(kTemporaryWord)) {
            j.temporaries.push_back(line.substr(kTemporaryWord.size()));
        } else if (line.starts_with(kReplaceWord)) {
            // The temporary name has no blank; the report's name is the rest.
            const std::string rest = line.substr(kReplaceWord.size());
            const std::size_t blank = rest.find(' ');
            if (blank != std::string::npos) j.renames.emplace_back(rest.substr(0, blank), rest.substr(blank + 1));
        } else if (line.starts_with(kCommitWord)) {
            const std::string expected =
                std::string(kCommitWord) + std::to_string(j.renames.size()) + " " + hex16(check_sum(renames_text(j.renames)));
            j.closed = line == expected;
            break;
        }
    }
    if (!j.closed) j.renames.clear();
    return j;
}

bool is_regular(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() == fs::file_type::regular;
}

// "<report>.~<digits>" of a report of the set: the temporary files of
// earlier versions of the program, named after the process that wrote them.
long old_temporary_pid(const std::string& name, const std::vector<std::string>& reports) {
    const std::size_t mark = name.rfind(".~");
    if (mark == std::string::npos) return 0;
    const std::string digits = name.substr(mark + 2);
    if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return 0;
    if (std::find(reports.begin(), reports.end(), name.substr(0, mark)) == reports.end()) return 0;
    return std::stol(digits);
}

// Completes the closed renames of a gone run, then removes its temporary
// files and the old-form ones of reports of the set whose process is gone.
void recover(const fs::path& folder, const Journal& j, const std::vector<std::string>& reports, LockRecovery& r) {
    bool changed = false;
    for (const auto& [temp, target] : j.renames) {
        if (!IsTemporaryName(temp) || std::find(reports.begin(), reports.end(), target) == reports.end()) continue;
        // Renamed already (or never begun, when the set was given up).
        if (!is_regular(folder / temp)) continue;
        std::error_code ec;
        fs::rename(folder / temp, folder / target, ec);
        if (ec) {
            r.failed = (folder / target).string();
            r.failed_status = ec.value() != 0 ? ec.value() : EIO;
            return;
        }
        r.completed.push_back(target);
        changed = true;
    }
    for (const std::string& temp : j.temporaries) {
        std::error_code ec;
        if (IsTemporaryName(temp) && is_regular(folder / temp) && fs::remove(folder / temp, ec)) {
            ++r.removed;
            changed = true;
        }
    }
    std::error_code ec;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        const long pid = old_temporary_pid(it->path().filename().string(), reports);
        if (pid <= 0 || !is_regular(it->path()) || !platform::process_gone(pid)) continue;
        std::error_code rm;
        if (fs::remove(it->path(), rm)) {
            ++r.removed;
            changed = true;
        }
    }
    if (changed) platform::sync_folder(folder.string());
}

// Cuts a name (without folder) to `room` bytes, never inside a character.
std::string cut_to(const std::string& name, std::size_t room) {
    std::size_t n = std::min(room, name.size());
    while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    return name.substr(0, n);
}

}  // namespace

std::string ReportLockName(std::string_view input_file) {
    std::string name = StripExtension(input_file) + ".lock";
    if (SameFileName(name, input_file)) name = std::string(TrimRight(input_file)) + ".lock";
    const fs::path path(name);
    const std::string own = path.filename().string();
    const std::size_t room = platform::max_name_length(folder_path(name).string());
    if (own.size() <= room) return name;
    // "~", the check sum and ".lock" after as much of the name as fits.
    constexpr std::size_t kTail = 1 + 16 + 5;
    const std::string cut = cut_to(own, room > kTail ? room - kTail : 0) + "~" + hex16(check_sum(own)) + ".lock";
    return (path.parent_path() / cut).string();
}

ReportSetLock::~ReportSetLock() { release(); }

std::string ReportSetLock::folder() const { return fs::path(name_).parent_path().string(); }

void ReportSetLock::hold(int fd, const std::string& name, std::size_t line_size) {
    fd_ = fd;
    name_ = name;
    end_ = static_cast<long long>(line_size);
    renames_open_ = false;
}

int ReportSetLock::note_temporary(std::string_view name) {
    if (fd_ < 0) return EBADF;
    if (name.find('\n') != std::string_view::npos) return EINVAL;
    return append(std::string(kTemporaryWord) + std::string(name) + "\n");
}

int ReportSetLock::note_replacements(const std::vector<std::pair<std::string, std::string>>& renames) {
    if (fd_ < 0) return EBADF;
    for (const auto& [temp, target] : renames)
        if (temp.find_first_of(" \n") != std::string::npos || target.find('\n') != std::string::npos) return EINVAL;
    const std::string text = renames_text(renames);
    before_renames_ = end_;
    const int status =
        append(text + std::string(kCommitWord) + std::to_string(renames.size()) + " " + hex16(check_sum(text)) + "\n");
    // A note cut short by a failed write may still be closed on the disk.
    renames_open_ = true;
    if (status != 0 && withdraw_replacements() == 0) renames_open_ = false;
    return status;
}

int ReportSetLock::acquire(const std::string& lock_name, std::string_view holder,
                           const std::vector<std::string>& reports, std::string& other, LockRecovery& recovered) {
    release();
    other.clear();
    recovered = LockRecovery{};
    const fs::path folder = folder_path(lock_name);
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = -1;
        bool writable = true;
        std::string text;
        if (const int status = platform::lock_file(lock_name, kLockReadLimit, fd, writable, text); status != 0) {
            if (status == EWOULDBLOCK) other = holder_of(text);
            return status;
        }
        if (!is_lock_text(text)) {
            platform::release_locked_file(fd, lock_name, false);
            return EEXIST;
        }
        // No run holds the set: what a gone run left is finished first.
        if (recovered.holder.empty()) recovered.holder = holder_of(text);
        recover(folder, read_journal(text), reports, recovered);
        if (!recovered.failed.empty()) {
            platform::release_locked_file(fd, lock_name, false);
            return recovered.failed_status;
        }
        if (!writable) {
            // Replaced by a lock file of this run (the lock is still held
            // while the old file is removed, so no other run takes it
            // meanwhile).
            if (const int status = platform::release_locked_file(fd, lock_name, true); status != 0) return status;
            continue;
        }
        const std::string line = lock_line(holder);
        std::size_t written = 0;
        int status = platform::cut_locked_file(fd, 0);
        if (status == 0) status = platform::write_locked_file(fd, 0, line, written);
        // The lock file lasts through a power loss before any temporary
        // file it will name is created.
        if (status == 0) status = platform::sync_descriptor(fd);
        if (status == 0) status = platform::sync_folder(folder.string());
        if (status != 0) {
            platform::release_locked_file(fd, lock_name, false);
            return status;
        }
        hold(fd, lock_name, line.size());
        return 0;
    }
    return EWOULDBLOCK;
}

int ReportSetLock::withdraw_replacements() {
    if (fd_ < 0) return EBADF;
    if (const int status = platform::cut_locked_file(fd_, before_renames_); status != 0) return status;
    if (const int status = platform::sync_descriptor(fd_); status != 0) return status;
    end_ = before_renames_;
    renames_open_ = false;
    return 0;
}

bool ReportSetLock::name_holds_lock() const { return fd_ >= 0 && platform::names_locked_file(fd_, name_); }

int ReportSetLock::append(const std::string& text) {
    std::size_t written = 0;
    const int status = platform::write_locked_file(fd_, end_, text, written);
    end_ += static_cast<long long>(written);
    if (status != 0) return status;
    return platform::sync_descriptor(fd_);
}

void ReportSetLock::release() {
    if (fd_ < 0) return;
    // A lock file whose renames are not all done stays for the next run.
    platform::release_locked_file(fd_, name_, !renames_open_);
    fd_ = -1;
    name_.clear();
    renames_open_ = false;
}

}  // namespace zanto
