// The numbered channel table: files opened by channel number, read by lines
// with a step back, written by lines or bytes, and the "fort." files of
// channels written without a name.
#include "core/channels.hpp"

#include "core/text.hpp"
#include "platform/durable_files.hpp"
#include "platform/platform.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <system_error>
#include <vector>

namespace zanto {

namespace {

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
    // Bytes written to a Replace channel's file, and those whose write-back
    // to the disk has been started (every kWriteBackStep bytes).
    long long written = 0;
    long long written_back = 0;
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

// Reads one line into `line` (line end removed). A line ends at LF, CR LF or
// a lone CR (files saved with the old line ends of some systems). 0, -1 at
// end of file, or errno.
int ReadLineFrom(Channel& ch, std::string& line) {
    line.clear();
    if (!ch.file) return EBADF;  // closed by another thread meanwhile
    const long long start = platform::tell_file(ch.file);
    int c = std::getc(ch.file);
    if (c == EOF) return std::ferror(ch.file) ? ErrnoStatus() : kStatusEof;
    while (c != EOF && c != '\n' && c != '\r') {
        line.push_back(static_cast<char>(c));
        c = std::getc(ch.file);
    }
    if (c == '\r') {
        const int next = std::getc(ch.file);
        if (next != '\n' && next != EOF) std::ungetc(next, ch.file);
    }
    if (std::ferror(ch.file)) return ErrnoStatus();
    ch.line_starts.push_back(start);
    return kStatusOk;
}

// A report is written to the disk as it grows, a few megabytes at a time, so
// that the sync before it is put in place waits for its last part only.
constexpr long long kWriteBackStep = 4LL << 20;

int WriteTo(Channel& ch, const void* data, std::size_t size) {
    if (!ch.file) return EBADF;  // closed by another thread meanwhile
    if (size == 0) return kStatusOk;
    errno = 0;
    if (std::fwrite(data, 1, size, ch.file) != size) {
        const int status = ErrnoStatus();
        if (ch.write_error == 0) ch.write_error = status;
        return status;
    }
    if (ch.temp.empty()) return kStatusOk;
    ch.written += static_cast<long long>(size);
    if (ch.written - ch.written_back >= kWriteBackStep) {
        // The bytes buffered go to the system first; the write-back itself
        // only schedules (what it says does not matter: the sync decides).
        errno = 0;
        if (std::fflush(ch.file) != 0) {
            const int status = ErrnoStatus();
            if (ch.write_error == 0) ch.write_error = status;
            return status;
        }
        (void)platform::start_write_back(ch.file, ch.written_back, ch.written - ch.written_back);
        ch.written_back = ch.written;
    }
    return kStatusOk;
}

void RemoveFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// Closes the channel's file. A Replace channel's output is written, given
// the permission bits of its target and synced first; on any failure its
// temporary file is removed. The temporary file then stays (named in
// `staged`) when `keep` is set, else it is removed.
int CloseChannel(Channel& ch, bool keep, StagedFile* staged = nullptr) {
    int status = kStatusOk;
    errno = 0;
    if (!ch.temp.empty() && keep && ch.file) {
        status = ch.write_error;
        if (status == kStatusOk) {
            const int mode_status = platform::copy_permissions(ch.target, ch.file);
            if (mode_status != ENOENT) status = mode_status;
        }
        if (status == kStatusOk) status = platform::sync_file(ch.file);
    }
    errno = 0;
    if (ch.file && std::fclose(ch.file) != 0 && status == kStatusOk) status = ErrnoStatus();
    ch.file = nullptr;
    if (ch.temp.empty()) return status;
    if (status == kStatusOk) status = ch.write_error;
    if (keep && status == kStatusOk && staged) {
        staged->temp = ch.temp;
        staged->target = ch.target;
    } else {
        RemoveFile(ch.temp);
    }
    ch.temp.clear();
    return status;
}

// Puts a closed Replace channel's file in place and makes the rename last.
int PutInPlace(const StagedFile& staged) {
    std::error_code ec;
    std::filesystem::rename(staged.temp, staged.target, ec);
    if (ec) {
        RemoveFile(staged.temp);
        return ec.value() != 0 ? ec.value() : EIO;
    }
    return platform::sync_folder(FolderOf(staged.target));
}

std::uint64_t NextRandom() {
    // splitmix64 over a seed from the system and a counter: names of
    // separate processes and of one process never meet in practice, and a
    // name that exists already is passed over by the exclusive creation.
    static const std::uint64_t seed = [] {
        std::random_device rd;
        return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    }();
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * (counter.fetch_add(1) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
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
    // The channels whose "fort." file this program run has created.
    std::set<int> fort_files;
    // The number of the table's present state (see NextTableState), set
    // under mu at every change of `open`.
    std::atomic<std::uint64_t> state{NextTableState()};

    void changed() noexcept { state.store(NextTableState(), std::memory_order_release); }

    // Puts the channel opened on `unit` in the table.
    void put(int unit, ChannelPtr ch) {
        std::lock_guard lock(mu);
        open[unit] = std::move(ch);
        changed();
    }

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
        // Created afresh once per program run; a channel written again
        // after a close (the end of an input file) adds to its file, so
        // that it keeps what every input file wrote.
        auto ch = std::make_shared<Channel>();
        ch->name = "fort." + std::to_string(unit);
        errno = 0;
        ch->file = std::fopen(ch->name.c_str(), fort_files.count(unit) ? "ab" : "wb");
        if (ch->file) fort_files.insert(unit);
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

std::string NewTemporaryName() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::uint64_t r = NextRandom();
    std::string name(kTemporaryPrefix);
    for (int i = 0; i < 16; ++i, r >>= 4) name += kHex[r & 0xF];
    return name;
}

bool IsTemporaryName(std::string_view name) {
    if (name.size() != kTemporaryPrefix.size() + 16 || !name.starts_with(kTemporaryPrefix)) return false;
    for (char c : name.substr(kTemporaryPrefix.size()))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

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
    if (mode == OpenMode::Replace) {
        // A link is written through, as an open for writing would; a name
        // that stands for something other than a file (a device) is written
        // directly, never replaced.
        std::error_code ec;
        std::string target = path;
        if (std::filesystem::is_symlink(path, ec)) {
            const auto resolved = std::filesystem::weakly_canonical(path, ec);
            if (!ec) target = resolved.string();
        }
        const auto kind = std::filesystem::status(target, ec).type();
        if (kind == std::filesystem::file_type::not_found || kind == std::filesystem::file_type::regular) {
            const std::filesystem::path folder = std::filesystem::path(target).parent_path();
            int status = EEXIST;
            for (int attempt = 0; attempt < 8 && status == EEXIST; ++attempt)
                status = open_replacing(unit, path, target, (folder / NewTemporaryName()).string());
            return status;
        }
        mode = OpenMode::Write;
    }
    const char* how = mode == OpenMode::Read ? "rb" : (mode == OpenMode::Append ? "ab" : "wb");
    auto ch = std::make_shared<Channel>();
    errno = 0;
    ch->file = std::fopen(path.c_str(), how);
    if (!ch->file) return ErrnoStatus();
    ch->name = path;
    ch->reading = mode == OpenMode::Read;
    impl_->put(unit, std::move(ch));
    return kStatusOk;
}

int ChannelTable::open_replacing(int unit, std::string_view name, const std::string& target, const std::string& temp) {
    if (unit < 0) return EBADF;
    close(unit);
    const std::string path(TrimRight(name));
    if (path.empty() || target.empty() || temp.empty()) return ENOENT;
    auto ch = std::make_shared<Channel>();
    const int status = platform::create_new_file(temp, ch->file);
    if (status != 0) return status;
    ch->name = path;
    ch->target = target;
    ch->temp = temp;
    impl_->put(unit, std::move(ch));
    return kStatusOk;
}

int ChannelTable::close(int unit) {
    StagedFile staged;
    const int status = close_staged(unit, staged);
    if (status != kStatusOk || staged.temp.empty()) return status;
    return PutInPlace(staged);
}

int ChannelTable::close_staged(int unit, StagedFile& staged) {
    staged = StagedFile{};
    ChannelPtr ch = impl_->take(unit);
    if (!ch) return kStatusOk;
    std::lock_guard lock(ch->mu);
    return CloseChannel(*ch, true, &staged);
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
    if (platform::seek_file(ch->file, pos) != 0) return ErrnoStatus();
    return kStatusOk;
}

int ChannelTable::read_row(int unit, std::span<float> values, RowStop* stop, char comment) {
    ChannelPtr ch = impl_->find(unit);
    if (!ch || !ch->reading) return EBADF;
    std::lock_guard lock(ch->mu);
    const auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    const auto word_end = [&](const std::string& line, std::size_t i) {
        while (i < line.size() && !is_blank(line[i])) ++i;
        return i;
    };
    std::size_t k = 0;
    int row_line = 0;  // the last line that held numbers of the row
    std::string line;
    while (k < values.size()) {
        errno = 0;
        const int status = ReadLineFrom(*ch, line);
        if (status != kStatusOk) return status;
        if (comment != '\0') {
            const std::size_t mark = line.find(comment);
            if (mark != std::string::npos) line.resize(mark);
        }
        const std::size_t line_first = k;
        std::size_t i = 0;
        while (i < line.size()) {
            if (is_blank(line[i])) {
                ++i;
                continue;
            }
            const std::size_t j = word_end(line, i);
            const std::string_view word = std::string_view(line).substr(i, j - i);
            // A word after the row's last number, or one that is not one
            // number (a comma or a slash in it among them), stops the row.
            const std::optional<float> v = k < values.size() ? ParseRealItem(word) : std::nullopt;
            if (!v) {
                if (stop != nullptr) {
                    std::size_t words = k - line_first;
                    for (std::size_t w = i; w < line.size();) {
                        if (is_blank(line[w])) {
                            ++w;
                            continue;
                        }
                        ++words;
                        w = word_end(line, w);
                    }
                    *stop = RowStop{std::string(word), k, line_first, words, line_first > 0 ? row_line : 0};
                }
                return EINVAL;
            }
            values[k++] = *v;
            i = j;
        }
        if (k > line_first) row_line = static_cast<int>(ch->line_starts.size());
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

int ChannelTable::write_status(int unit) const {
    ChannelPtr ch = impl_->find(unit);
    if (!ch) return kStatusOk;
    std::lock_guard lock(ch->mu);
    return ch->write_error;
}

bool ChannelTable::is_open(int unit) const { return impl_->find(unit) != nullptr; }

bool ChannelTable::is_pending(int unit) const {
    ChannelPtr ch = impl_->find(unit);
    if (!ch) return false;
    std::lock_guard lock(ch->mu);
    return !ch->temp.empty();
}

int ChannelTable::line_number(int unit) const {
    ChannelPtr ch = impl_->find(unit);
    if (!ch) return 0;
    std::lock_guard lock(ch->mu);
    return static_cast<int>(ch->line_starts.size());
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
