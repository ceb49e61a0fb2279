// The numbered channel table: files opened by channel number, read by lines
// with a step back, written by lines or bytes, and the "fort." files of
// channels written without a name.
#include "core/channels.hpp"

#include "core/text.hpp"

#include <cerrno>
#include <cstdio>
#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

namespace zanto {

namespace {

#if defined(_WIN32)
int Seek(std::FILE* f, long long pos) { return _fseeki64(f, pos, SEEK_SET); }
long long Tell(std::FILE* f) { return _ftelli64(f); }
#else
int Seek(std::FILE* f, long long pos) { return fseeko(f, static_cast<off_t>(pos), SEEK_SET); }
long long Tell(std::FILE* f) { return static_cast<long long>(ftello(f)); }
#endif

// errno of the failed operation, never 0.
int ErrnoStatus() noexcept { return errno != 0 ? errno : EIO; }

struct Channel {
    std::mutex mu;
    std::FILE* file = nullptr;
    std::string name;
    bool reading = false;
    // Replace mode: the temporary file written in place of `name`, and the
    // first failed write's status (the file is then never put in place).
    std::string temp;
    std::string target;  // the named file, through any link
    int write_error = 0;
    // Start offsets of the lines read so far, for stepping back.
    std::vector<long long> line_starts;
    ~Channel() {
        if (file) std::fclose(file);
        if (!temp.empty()) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
        }
    }
};

using ChannelPtr = std::shared_ptr<Channel>;

// Reads one line into `line` (line end removed). 0, -1 at end of file, or errno.
int ReadLineFrom(Channel& ch, std::string& line) {
    line.clear();
    if (!ch.file) return EBADF;  // closed by another thread meanwhile
    const long long start = Tell(ch.file);
    int c = std::getc(ch.file);
    if (c == EOF) return std::ferror(ch.file) ? ErrnoStatus() : kStatusEof;
    while (c != EOF && c != '\n') {
        line.push_back(static_cast<char>(c));
        c = std::getc(ch.file);
    }
    if (c == EOF && std::ferror(ch.file)) return ErrnoStatus();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ch.line_starts.push_back(start);
    return kStatusOk;
}

int WriteTo(Channel& ch, const void* data, std::size_t size) {
    if (!ch.file) return EBADF;  // closed by another thread meanwhile
    if (size == 0) return kStatusOk;
    errno = 0;
    if (std::fwrite(data, 1, size, ch.file) != size) {
        const int status = ErrnoStatus();
        if (ch.write_error == 0) ch.write_error = status;
        return status;
    }
    return kStatusOk;
}

// The temporary name of a Replace channel: beside the file, so that the
// rename stays on one file system, and unique to this process.
std::string TempNameFor(const std::string& path) {
#if defined(_WIN32)
    const unsigned long pid = static_cast<unsigned long>(_getpid());
#else
    const unsigned long pid = static_cast<unsigned long>(getpid());
#endif
    return path + ".~" + std::to_string(pid);
}

void RemoveFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// Closes the channel's file; for a Replace channel, puts the temporary file
// in place when `commit` is set and nothing failed, else removes it.
int CloseChannel(Channel& ch, bool commit) {
    int status = kStatusOk;
    errno = 0;
    if (ch.file && std::fclose(ch.file) != 0) status = ErrnoStatus();
    ch.file = nullptr;
    if (ch.temp.empty()) return status;
    if (status == kStatusOk) status = ch.write_error;
    if (commit && status == kStatusOk) {
        std::error_code ec;
        std::filesystem::rename(ch.temp, ch.target, ec);
        if (ec) status = ec.value() != 0 ? ec.value() : EIO;
    }
    if (!commit || status != kStatusOk) RemoveFile(ch.temp);
    ch.temp.clear();
    return status;
}

}  // namespace

// Every change of any table's channels draws a new number from here, so
// that a number stands for one state of one table.
std::uint64_t NextTableState() noexcept {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

struct ChannelTable::Impl {
    mutable std::mutex mu;
    std::map<int, ChannelPtr> open;
    // The number of the table's present state (see NextTableState), set
    // under mu at every change of `open`.
    std::atomic<std::uint64_t> state{NextTableState()};

    void changed() noexcept { state.store(NextTableState(), std::memory_order_release); }

    ChannelPtr find(int unit) const {
        std::lock_guard lock(mu);
        const auto it = open.find(unit);
        return it == open.end() ? nullptr : it->second;
    }

    ChannelPtr take(int unit) {
        std::lock_guard lock(mu);
        const auto it = open.find(unit);
        if (it == open.end()) return nullptr;
        ChannelPtr ch = std::move(it->second);
        open.erase(it);
        changed();
        return ch;
    }

    // The channel for writing: the open one, or the "fort." file of a channel
    // without a file, created at its first write.
    ChannelPtr for_writing(int unit, int& status) {
        status = kStatusOk;
        if (unit < 0) {
            status = EBADF;
            return nullptr;
        }
        std::lock_guard lock(mu);
        const auto it = open.find(unit);
        if (it != open.end()) {
            if (it->second->reading) {
                status = EBADF;
                return nullptr;
            }
            return it->second;
        }
        auto ch = std::make_shared<Channel>();
        ch->name = "fort." + std::to_string(unit);
        errno = 0;
        ch->file = std::fopen(ch->name.c_str(), "wb");
        if (!ch->file) {
            status = ErrnoStatus();
            return nullptr;
        }
        open.emplace(unit, ch);
        changed();
        return ch;
    }

    // Writes the bytes (and a line end) to the channel. The channels a
    // thread wrote last are kept with the table's state they were found in:
    // while the table is unchanged, the next write to one of them takes the
    // channel's lock only.
    int write(int unit, const void* data, std::size_t size, bool line_end) {
        struct Written {
            std::uint64_t state = 0;
            int unit = -1;
            ChannelPtr ch;
        };
        constexpr std::size_t kKept = 4;  // the files of a report written side by side
        thread_local std::array<Written, kKept> kept;
        thread_local std::size_t next = 0;
        const std::uint64_t now = state.load(std::memory_order_acquire);
        Written* w = nullptr;
        for (Written& k : kept)
            if (k.state == now && k.unit == unit && k.ch) w = &k;
        if (!w) {
            int status = kStatusOk;
            ChannelPtr ch = for_writing(unit, status);
            if (!ch) return status;
            // The state read before the look-up: a change since then makes
            // the next write look again.
            w = &kept[next];
            next = (next + 1) % kKept;
            *w = {now, unit, std::move(ch)};
        }
        Channel& ch = *w->ch;
        std::lock_guard lock(ch.mu);
        int status = WriteTo(ch, data, size);
        if (status == kStatusOk && line_end) status = WriteTo(ch, kLineEnd.data(), kLineEnd.size());
        return status;
    }
};

ChannelTable::ChannelTable() : impl_(std::make_unique<Impl>()) {}

ChannelTable::~ChannelTable() { close_all(); }

int ChannelTable::open(int unit, std::string_view name, OpenMode mode) {
    if (unit < 0) return EBADF;
    close(unit);
    const std::string path(TrimRight(name));
    if (path.empty()) return ENOENT;
    if (mode == OpenMode::Read) {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) return EISDIR;
    }
    const char* how = mode == OpenMode::Read ? "rb" : (mode == OpenMode::Append ? "ab" : "wb");
    auto ch = std::make_shared<Channel>();
    if (mode == OpenMode::Replace) {
        // A link is written through, as an open for writing would; a name
        // that stands for something other than a file (a device) is written
        // directly, never replaced.
        std::error_code ec;
        ch->target = path;
        if (std::filesystem::is_symlink(path, ec)) {
            const auto resolved = std::filesystem::weakly_canonical(path, ec);
            if (!ec) ch->target = resolved.string();
        }
        const auto kind = std::filesystem::status(ch->target, ec).type();
        if (kind == std::filesystem::file_type::not_found || kind == std::filesystem::file_type::regular)
            ch->temp = TempNameFor(ch->target);
    }
    const std::string& opened = ch->temp.empty() ? path : ch->temp;
    errno = 0;
    ch->file = std::fopen(opened.c_str(), how);
    if (!ch->file) {
        const int status = ErrnoStatus();
        ch->temp.clear();
        return status;
    }
    ch->name = path;
    ch->reading = mode == OpenMode::Read;
    std::lock_guard lock(impl_->mu);
    impl_->open[unit] = std::move(ch);
    impl_->changed();
    return kStatusOk;
}

int ChannelTable::close(int unit) {
    ChannelPtr ch = impl_->take(unit);
    if (!ch) return kStatusOk;
    std::lock_guard lock(ch->mu);
    return CloseChannel(*ch, true);
}

int ChannelTable::discard(int unit) {
    ChannelPtr ch = impl_->take(unit);
    if (!ch) return kStatusOk;
    std::lock_guard lock(ch->mu);
    return CloseChannel(*ch, false);
}

void ChannelTable::close_all() {
    std::vector<int> units;
    {
        std::lock_guard lock(impl_->mu);
        for (const auto& entry : impl_->open) units.push_back(entry.first);
    }
    for (int unit : units) discard(unit);
}

int ChannelTable::read_line(int unit, std::string& line) {
    line.clear();
    ChannelPtr ch = impl_->find(unit);
    if (!ch || !ch->reading) return EBADF;
    std::lock_guard lock(ch->mu);
    errno = 0;
    return ReadLineFrom(*ch, line);
}

int ChannelTable::backspace(int unit) {
    ChannelPtr ch = impl_->find(unit);
    if (!ch || !ch->reading) return EBADF;
    std::lock_guard lock(ch->mu);
    if (!ch->file) return EBADF;
    std::clearerr(ch->file);
    if (ch->line_starts.empty()) return kStatusOk;
    const long long pos = ch->line_starts.back();
    ch->line_starts.pop_back();
    errno = 0;
    if (Seek(ch->file, pos) != 0) return ErrnoStatus();
    return kStatusOk;
}

int ChannelTable::rewind(int unit) {
    ChannelPtr ch = impl_->find(unit);
    if (!ch) return EBADF;
    std::lock_guard lock(ch->mu);
    if (!ch->file) return EBADF;
    std::clearerr(ch->file);
    ch->line_starts.clear();
    errno = 0;
    if (!ch->reading && std::fflush(ch->file) != 0) return ErrnoStatus();
    if (Seek(ch->file, 0) != 0) return ErrnoStatus();
    return kStatusOk;
}

int ChannelTable::read_reals(int unit, std::span<float> values) {
    ChannelPtr ch = impl_->find(unit);
    if (!ch || !ch->reading) return EBADF;
    std::lock_guard lock(ch->mu);
    std::size_t k = 0;
    bool after_value = false;  // a value was read and its comma is still due
    std::string line;
    while (k < values.size()) {
        errno = 0;
        const int status = ReadLineFrom(*ch, line);
        if (status != kStatusOk) return status;
        std::size_t i = 0;
        while (i < line.size() && k < values.size()) {
            const char c = line[i];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
            } else if (c == ',') {
                // A comma after a value separates it; a comma after a comma
                // (or at the start) is an empty item that leaves its value.
                if (after_value)
                    after_value = false;
                else
                    ++k;
                ++i;
            } else if (c == '/') {
                return kStatusOk;
            } else {
                std::size_t j = i;
                while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != ',' &&
                       line[j] != '/' && line[j] != '\r')
                    ++j;
                const auto v = ParseRealItem(std::string_view(line).substr(i, j - i));
                if (!v) return EINVAL;
                values[k++] = *v;
                after_value = true;
                i = j;
            }
        }
    }
    return kStatusOk;
}

int ChannelTable::write_line(int unit, std::string_view line) {
    return impl_->write(unit, line.data(), line.size(), true);
}

int ChannelTable::write(int unit, std::string_view text) { return impl_->write(unit, text.data(), text.size(), false); }

int ChannelTable::write_bytes(int unit, std::span<const unsigned char> bytes) {
    return impl_->write(unit, bytes.data(), bytes.size(), false);
}

int ChannelTable::flush(int unit) {
    ChannelPtr ch = impl_->find(unit);
    if (!ch) return kStatusOk;
    std::lock_guard lock(ch->mu);
    if (!ch->file) return EBADF;
    errno = 0;
    if (std::fflush(ch->file) != 0) {
        const int status = ErrnoStatus();
        if (ch->write_error == 0) ch->write_error = status;
        return status;
    }
    return kStatusOk;
}

bool ChannelTable::is_open(int unit) const { return impl_->find(unit) != nullptr; }

bool ChannelTable::is_pending(int unit) const {
    ChannelPtr ch = impl_->find(unit);
    if (!ch) return false;
    std::lock_guard lock(ch->mu);
    return !ch->temp.empty();
}

std::string ChannelTable::name(int unit, int* status) const {
    if (status) *status = unit < 0 ? EBADF : kStatusOk;
    ChannelPtr ch = impl_->find(unit);
    return ch ? ch->name : std::string();
}

ChannelTable& channels() {
    // Never destroyed, so that channels stay usable while other objects are
    // torn down at exit; the C library flushes and closes open files then.
    static ChannelTable* table = new ChannelTable;
    return *table;
}

}  // namespace zanto
