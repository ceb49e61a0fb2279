// The file steps of a lock file on POSIX systems and on Windows.
#include "platform/lock_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <share.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace zanto::platform {

namespace {

int errno_status() noexcept { return errno != 0 ? errno : EIO; }

}  // namespace

#if defined(_WIN32)

namespace {

std::string read_from_start(int fd, std::size_t limit) {
    std::string text(limit, '\0');
    _lseeki64(fd, 0, SEEK_SET);
    const int n = _read(fd, text.data(), static_cast<unsigned>(text.size()));
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

}  // namespace

long current_process_id() { return static_cast<long>(_getpid()); }

int lock_file(const std::string& path, std::size_t read_limit, int& fd, bool& writable, std::string& text) {
    fd = -1;
    writable = true;
    text.clear();
    // Opened without sharing its writes: a second opening fails while this
    // one stands, and the system ends it with the process.
    const errno_t err = _sopen_s(&fd, path.c_str(), _O_RDWR | _O_CREAT | _O_BINARY, _SH_DENYWR,
                                 _S_IREAD | _S_IWRITE);
    if (err != 0 || fd < 0) {
        fd = -1;
        if (err == EACCES) {
            int rd = -1;
            if (_sopen_s(&rd, path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO, 0) == 0 && rd >= 0) {
                text = read_from_start(rd, read_limit);
                _close(rd);
            }
            return EWOULDBLOCK;
        }
        return err != 0 ? err : EIO;
    }
    text = read_from_start(fd, read_limit);
    return 0;
}

bool names_locked_file(int fd, const std::string&) { return fd >= 0; }

int write_locked_file(int fd, long long offset, std::string_view data, std::size_t& written) {
    written = 0;
    errno = 0;
    if (_lseeki64(fd, offset, SEEK_SET) < 0 ||
        _write(fd, data.data(), static_cast<unsigned>(data.size())) != static_cast<int>(data.size()))
        return errno_status();
    written = data.size();
    return 0;
}

int cut_locked_file(int fd, long long size) {
    const errno_t err = _chsize_s(fd, size);
    return err == 0 ? 0 : err;
}

// An open file cannot be removed here: it is closed first.
int release_locked_file(int fd, const std::string& path, bool remove) {
    if (fd < 0) return 0;
    _close(fd);
    errno = 0;
    return remove && _unlink(path.c_str()) != 0 ? errno_status() : 0;
}

#else

namespace {

std::string read_from_start(int fd, std::size_t limit) {
    std::string text(limit, '\0');
    const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

}  // namespace

long current_process_id() { return static_cast<long>(::getpid()); }

int lock_file(const std::string& path, std::size_t read_limit, int& fd, bool& writable, std::string& text) {
    fd = -1;
    text.clear();
    // A process that ends removes its lock file: a lock taken on a file that
    // is no longer the one of the name is let go and taken again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        errno = 0;
        writable = true;
        int opened = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (opened < 0 && errno == EACCES) {
            // Another user's lock file (or one made read-only) still tells
            // whether a process holds it; a folder that takes no new file
            // fails here.
            writable = false;
            opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (opened < 0) return EACCES;
        }
        if (opened < 0) return errno_status();
        if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
            const int status = errno_status();
            const bool held = status == EWOULDBLOCK || status == EAGAIN;
            if (held) text = read_from_start(opened, read_limit);
            ::close(opened);
            return held ? EWOULDBLOCK : status;
        }
        if (!names_locked_file(opened, path)) {
            ::close(opened);
            continue;
        }
        fd = opened;
        text = read_from_start(fd, read_limit);
        return 0;
    }
    return EWOULDBLOCK;
}

bool names_locked_file(int fd, const std::string& path) {
    struct stat by_fd {};
    struct stat by_name {};
    return fd >= 0 && ::fstat(fd, &by_fd) == 0 && ::lstat(path.c_str(), &by_name) == 0 &&
           by_fd.st_dev == by_name.st_dev && by_fd.st_ino == by_name.st_ino;
}

int write_locked_file(int fd, long long offset, std::string_view data, std::size_t& written) {
    written = 0;
    while (written < data.size()) {
        errno = 0;
        const ssize_t n = ::pwrite(fd, data.data() + written, data.size() - written,
                                   static_cast<off_t>(offset) + static_cast<off_t>(written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return errno_status();
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

int cut_locked_file(int fd, long long size) {
    errno = 0;
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno_status();
}

// Removed while still locked, so that no other process takes the old file;
// a name that no longer names it (its folder moved) is not touched.
int release_locked_file(int fd, const std::string& path, bool remove) {
    if (fd < 0) return 0;
    int status = 0;
    if (remove && names_locked_file(fd, path)) {
        errno = 0;
        if (::unlink(path.c_str()) != 0) status = errno_status();
    }
    ::close(fd);
    return status;
}

#endif

}  // namespace zanto::platform
