// The installed platform services and the facts of the program start.
#include "platform/platform.hpp"

#include "platform/termination.hpp"
#include "platform/headless.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#if !defined(_WIN32)
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zanto::platform {

namespace {

HeadlessPlatform& fallback() {
    static HeadlessPlatform p;
    return p;
}

Services make_fallback() {
    HeadlessPlatform& p = fallback();
    return Services{&p.console, &p.boxes, &p.system_clock, &p.shell};
}

Services& current() {
    static Services s = make_fallback();
    return s;
}

std::string& startup_dir_storage() {
    static std::string s;
    return s;
}

std::string& program_path_storage() {
    static std::string s;
    return s;
}

}  // namespace

BoxAnswer default_answer(BoxButtons buttons) noexcept {
    return buttons == BoxButtons::YesNo ? BoxAnswer::Yes : BoxAnswer::Ok;
}

Services& services() { return current(); }

void install(const Services& s) {
    Services fb = make_fallback();
    Services& cur = current();
    cur.console = s.console ? s.console : fb.console;
    cur.boxes = s.boxes ? s.boxes : fb.boxes;
    cur.clock = s.clock ? s.clock : fb.clock;
    cur.shell = s.shell ? s.shell : fb.shell;
}

void capture_startup(const char* argv0) {
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    startup_dir_storage() = ec ? std::string() : cwd.string();
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = std::filesystem::absolute(argv0, ec);
    program_path_storage() = ec ? std::string(argv0 ? argv0 : "") : exe.string();
}

void guard_standard_streams() {
#if !defined(_WIN32)
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number: fd itself, which is closed.
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGPIPE, &sa, nullptr);
#endif
}

const std::string& startup_directory() { return startup_dir_storage(); }

std::string program_sibling(std::string_view name) {
    return (std::filesystem::path(program_path()).parent_path() / std::filesystem::path(name)).string();
}

bool replace_program(const std::string& path, char* const* argv, std::string& why) {
#if defined(_WIN32)
    // A Windows process cannot take on another program file: its exec calls
    // start a new process and end this one, so the caller would see the
    // batch's status too early. The Windows build is one program.
    (void)path;
    (void)argv;
    why = "a program cannot hand over its process on this system";
#else
    std::fflush(nullptr);
    ::execv(path.c_str(), argv);
    why = std::strerror(errno);
#endif
    return false;
}

const std::string& program_path() { return program_path_storage(); }

#if defined(_WIN32)
int seek_file(std::FILE* file, long long pos) { return _fseeki64(file, pos, SEEK_SET); }
long long tell_file(std::FILE* file) { return _ftelli64(file); }
#else
int seek_file(std::FILE* file, long long pos) { return ::fseeko(file, static_cast<off_t>(pos), SEEK_SET); }
long long tell_file(std::FILE* file) { return static_cast<long long>(::ftello(file)); }
#endif

void exit_process(int status) {
    // A termination request under way ends the process instead; none given
    // from here on runs its notice while the program's objects go.
    set_termination_notice(nullptr);
    std::fflush(nullptr);
    std::cout.flush();
    std::cerr.flush();
    std::exit(status);
}

}  // namespace zanto::platform
