// The report-set lock file.
#include "core/report_lock.hpp"

#include "core/files.hpp"
#include "core/output_names.hpp"
#include "core/text.hpp"

#include <cerrno>
#include <fcntl.h>
#if defined(_WIN32)
#include <process.h>
#endif
#include <string>
#if defined(_WIN32)
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zanto {

namespace {

int errno_status() { return errno != 0 ? errno : EIO; }

// The holder line of the lock file (its first line, at most one line).
std::string read_holder(int fd) {
    std::string text;
    char buf[512];
#if defined(_WIN32)
    _lseek(fd, 0, SEEK_SET);
    const int n = _read(fd, buf, sizeof buf);
#else
    const ssize_t n = pread(fd, buf, sizeof buf, 0);
#endif
    if (n > 0) text.assign(buf, static_cast<std::size_t>(n));
    if (const auto nl = text.find('\n'); nl != std::string::npos) text.resize(nl);
    return text;
}

// The lock file's line: who holds the lock.
std::string lock_line(std::string_view holder) {
#if defined(_WIN32)
    const long pid = static_cast<long>(_getpid());
#else
    const long pid = static_cast<long>(getpid());
#endif
    return std::string(kLockLineStart) + "process " + std::to_string(pid) + ", " + std::string(holder) + "\n";
}

// The holder text of a lock file's line; "" for a line of no lock file.
std::string holder_of(const std::string& line) {
    return line.starts_with(kLockLineStart) ? line.substr(kLockLineStart.size()) : std::string();
}

// True when the open file is empty or a lock file.
bool is_lock_file(int fd) {
    const std::string line = read_holder(fd);
    return line.empty() || line.starts_with(kLockLineStart);
}

}  // namespace

std::string ReportLockName(std::string_view input_file) {
    std::string name = StripExtension(input_file) + ".lock";
    if (SameFileName(name, input_file)) name = std::string(TrimRight(input_file)) + ".lock";
    return name;
}

ReportSetLock::~ReportSetLock() { release(); }

#if defined(_WIN32)

int ReportSetLock::acquire(const std::string& lock_name, std::string_view holder, std::string& other) {
    release();
    other.clear();
    // Opened without sharing: a second opening fails while this one stands.
    int fd = -1;
    const errno_t err = _sopen_s(&fd, lock_name.c_str(), _O_RDWR | _O_CREAT | _O_BINARY, _SH_DENYWR,
                                 _S_IREAD | _S_IWRITE);
    if (err != 0 || fd < 0) {
        if (err == EACCES) {
            int rd = -1;
            if (_sopen_s(&rd, lock_name.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO, 0) == 0 && rd >= 0) {
                other = holder_of(read_holder(rd));
                _close(rd);
            }
            return EWOULDBLOCK;
        }
        return err != 0 ? err : EIO;
    }
    if (!is_lock_file(fd)) {
        _close(fd);
        return EEXIST;
    }
    _chsize(fd, 0);
    const std::string line = lock_line(holder);
    _write(fd, line.data(), static_cast<unsigned>(line.size()));
    fd_ = fd;
    name_ = lock_name;
    return 0;
}

void ReportSetLock::release() {
    if (fd_ < 0) return;
    _close(fd_);
    _unlink(name_.c_str());
    fd_ = -1;
    name_.clear();
}

#else

int ReportSetLock::acquire(const std::string& lock_name, std::string_view holder, std::string& other) {
    release();
    other.clear();
    // A run that ends removes its lock file: a lock taken on a file that is
    // no longer the one of the name is let go and taken again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        errno = 0;
        const int fd = ::open(lock_name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return errno_status();
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int status = errno_status();
            if (status == EWOULDBLOCK) other = holder_of(read_holder(fd));
            ::close(fd);
            return status == EWOULDBLOCK || status == EAGAIN ? EWOULDBLOCK : status;
        }
        struct stat by_fd {};
        struct stat by_name {};
        if (::fstat(fd, &by_fd) == 0 && ::stat(lock_name.c_str(), &by_name) == 0 && by_fd.st_dev == by_name.st_dev &&
            by_fd.st_ino == by_name.st_ino) {
            if (!is_lock_file(fd)) {
                ::close(fd);
                return EEXIST;
            }
            const std::string line = lock_line(holder);
            const auto size = static_cast<ssize_t>(line.size());
            if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, line.data(), line.size(), 0) != size) {
                const int status = errno_status();
                ::close(fd);
                return status;
            }
            fd_ = fd;
            name_ = lock_name;
            return 0;
        }
        ::close(fd);
    }
    return EWOULDBLOCK;
}

void ReportSetLock::release() {
    if (fd_ < 0) return;
    // Removed while still locked, so that no other run takes the old file.
    ::unlink(name_.c_str());
    ::close(fd_);
    fd_ = -1;
    name_.clear();
}

#endif

}  // namespace zanto
