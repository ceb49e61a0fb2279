// Safe file replacement services on POSIX systems and on Windows.
#include "platform/durable_files.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include <climits>
#include <csignal>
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

#endif

}  // namespace zanto::platform
