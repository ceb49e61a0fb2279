// Safe file replacement services on POSIX systems and on Windows.
#include "platform/durable_files.hpp"

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <share.h>
#include <windows.h>
#else
#include <climits>
#include <csignal>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace zanto::platform {

namespace {

int errno_status() noexcept { return errno != 0 ? errno : EIO; }

}  // namespace

#if defined(_WIN32)

int create_new_file(const std::string& path, std::FILE*& file) {
    file = nullptr;
    int fd = -1;
    const errno_t err = _sopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYNO,
                                 _S_IREAD | _S_IWRITE);
    if (err != 0 || fd < 0) return err != 0 ? err : EIO;
    file = _fdopen(fd, "wb");
    if (!file) {
        const int status = errno_status();
        _close(fd);
        _unlink(path.c_str());
        return status;
    }
    return 0;
}

int sync_descriptor(int fd) { return _commit(fd) == 0 ? 0 : errno_status(); }

int sync_file(std::FILE* file) {
    errno = 0;
    if (std::fflush(file) != 0) return errno_status();
    return sync_descriptor(_fileno(file));
}

// The system writes back on its own schedule; the sync waits for it.
int start_write_back(std::FILE*, long long, long long) { return 0; }

// There is no sync of a folder here: the file system journals its folder
// entries itself.
int sync_folder(const std::string&) { return 0; }

int copy_permissions(const std::string& model, std::FILE* file) {
    struct _stat st {};
    if (_stat(model.c_str(), &st) != 0) return errno_status();
    // The only permission bit here is read-only, and a read-only file is
    // never replaced by a rename: the new file keeps its own bits.
    (void)file;
    return 0;
}

std::size_t max_name_length(const std::string&) { return 255; }

bool process_gone(long pid) {
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (h != nullptr) {
        CloseHandle(h);
        return false;
    }
    return GetLastError() == ERROR_INVALID_PARAMETER;
}

// A file that may not be removed here is read-only or open elsewhere, which
// the error itself tells.
std::string why_not_removable(const std::string&) { return {}; }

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

int create_new_file(const std::string& path, std::FILE*& file) {
    file = nullptr;
    errno = 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno_status();
    file = ::fdopen(fd, "wb");
    if (!file) {
        const int status = errno_status();
        ::close(fd);
        ::unlink(path.c_str());
        return status;
    }
    return 0;
}

int sync_descriptor(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return errno_status();
    }
    return 0;
}

int sync_file(std::FILE* file) {
    errno = 0;
    if (std::fflush(file) != 0) return errno_status();
    return sync_descriptor(::fileno(file));
}

int start_write_back(std::FILE* file, long long from, long long length) {
#if defined(__linux__)
    // Queues the range's dirty pages for writing and returns.
    const int fd = ::fileno(file);
    while (::sync_file_range(fd, static_cast<off64_t>(from), static_cast<off64_t>(length), SYNC_FILE_RANGE_WRITE) != 0) {
        if (errno != EINTR) return errno_status();
    }
    return 0;
#else
    (void)file;
    (void)from;
    (void)length;
    return 0;  // the sync waits for the whole file
#endif
}

int sync_folder(const std::string& folder) {
    errno = 0;
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno_status();
    int status = sync_descriptor(fd);
    // A file system that cannot sync a folder has nothing to sync.
    if (status == EINVAL || status == EROFS) status = 0;
    ::close(fd);
    return status;
}

int copy_permissions(const std::string& model, std::FILE* file) {
    struct stat st {};
    errno = 0;
    if (::stat(model.c_str(), &st) != 0) return errno_status();
    if (::fchmod(::fileno(file), st.st_mode & 07777) != 0) return errno_status();
    return 0;
}

std::size_t max_name_length(const std::string& folder) {
    errno = 0;
    const long n = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return n > 0 ? static_cast<std::size_t>(n) : 255;
}

bool process_gone(long pid) {
    if (pid <= 0) return false;
    errno = 0;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

std::string why_not_removable(const std::string& path) {
    struct stat file {};
    struct stat folder {};
    std::string parent = std::filesystem::path(path).parent_path().string();
    if (parent.empty()) parent = ".";
    if (::lstat(path.c_str(), &file) != 0 || ::stat(parent.c_str(), &folder) != 0) return {};
    const uid_t me = ::geteuid();
    // In a sticky folder only the file's owner, the folder's owner and the
    // superuser may remove a file.
    if ((folder.st_mode & S_ISVTX) == 0 || me == 0 || file.st_uid == me || folder.st_uid == me) return {};
    std::string owner = "user " + std::to_string(file.st_uid);
    if (const passwd* pw = ::getpwuid(file.st_uid); pw && pw->pw_name) owner = pw->pw_name;
    return "owned by another user (" + owner + ") in a sticky folder";
}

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
