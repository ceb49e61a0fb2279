// Safe file replacement services on POSIX systems and on Windows.
#include "platform/durable_files.hpp"

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include <climits>
#include <csignal>
#include <pwd.h>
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

#endif

}  // namespace zanto::platform
