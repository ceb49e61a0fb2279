// Termination requests on POSIX systems (signals) and on Windows (the C
// runtime's SIGINT, SIGTERM and SIGBREAK).
#include "platform/termination.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#endif

namespace zanto::platform {

namespace {

// Longest name of a folder that is noted, with its terminating zero.
constexpr std::size_t kNameRoom = 256;
constexpr int kSlots = 40;

// A noted name: 0 free, 1 being written, 2 noted. Slots are taken in order
// and reused only once every name is forgotten, so the handler never reads a
// name while it is rewritten.
struct Slot {
    std::atomic<int> state{0};
    char name[kNameRoom] = {};
};

std::array<Slot, kSlots> g_slots;
std::atomic<int> g_next_slot{0};

// Where the process stands: 0 running, 1 a step holds requests back, 2 ending.
std::atomic<int> g_phase{0};
// The request that came while held (0 none).
std::atomic<int> g_pending{0};

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads plain atomics only");

// The notice installed, and the request being carried out with the notice
// it was handed with.
std::atomic<TerminationNotice> g_notice{nullptr};
std::atomic<TerminationNotice> g_ending_notice{nullptr};
std::atomic<int> g_ending_signal{0};
static_assert(std::atomic<TerminationNotice>::is_always_lock_free, "the signal handler reads plain atomics only");

// Whether the notice has been given, told to the thread that waits for it.
struct NoticeDone {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
};
NoticeDone& notice_done() {
    static NoticeDone d;
    return d;
}

void tell_notice_given() noexcept {
    NoticeDone& d = notice_done();
    {
        std::lock_guard guard(d.mutex);
        d.done = true;
    }
    d.cv.notify_all();
}

// Runs the notice on a thread of its own and waits until it is given, at
// most kNoticeTime. A notice that throws, or no thread for it, gives none.
void give_notice(TerminationNotice notice, const char* request) noexcept {
    NoticeDone& d = notice_done();
    try {
        std::thread([notice, request] {
            try {
                notice(request);
            } catch (...) {
            }
            tell_notice_given();
        }).detach();
        std::unique_lock lock(d.mutex);
        d.cv.wait_for(lock, kNoticeTime, [&d] { return d.done; });
    } catch (...) {
    }
}

#if defined(_WIN32)
constexpr std::size_t kFolderRoom = 1024;
char g_folder[kFolderRoom] = {};
std::atomic<bool> g_have_folder{false};

void remove_noted() noexcept {
    if (!g_have_folder.load()) return;
    char path[kFolderRoom + kNameRoom + 2];
    const std::size_t n = std::strlen(g_folder);
    for (Slot& s : g_slots) {
        if (s.state.load(std::memory_order_acquire) != 2) continue;
        std::memcpy(path, g_folder, n);
        std::size_t k = n;
        if (k > 0 && path[k - 1] != '\\' && path[k - 1] != '/') path[k++] = '\\';
        std::memcpy(path + k, s.name, std::strlen(s.name) + 1);
        _unlink(path);
    }
}

void end_by(int sig) noexcept {
    remove_noted();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    std::_Exit(3);
}

const int kSignals[] = {SIGINT, SIGTERM, SIGBREAK};

const char* request_name(int sig) noexcept {
    if (sig == SIGINT) return "Ctrl+C";
    if (sig == SIGBREAK) return "Ctrl+Break";
    return "SIGTERM";
}

[[noreturn]] void wait_for_end() noexcept {
    for (;;) Sleep(1000);
}

// The request takes effect. The runtime calls the handler of a console's
// Ctrl+C or Ctrl+Break on a thread of its own, which gives the notice.
void begin_end(int sig) noexcept {
    if (const TerminationNotice notice = g_notice.load()) give_notice(notice, request_name(sig));
    end_by(sig);
}

bool start_watcher() { return true; }
#else
std::atomic<int> g_folder_fd{-1};

void remove_noted() noexcept {
    const int fd = g_folder_fd.load();
    if (fd < 0) return;
    for (Slot& s : g_slots)
        if (s.state.load(std::memory_order_acquire) == 2) ::unlinkat(fd, s.name, 0);
}

void end_by(int sig) noexcept {
    remove_noted();
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    std::_Exit(128 + sig);
}

const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

const char* request_name(int sig) noexcept {
    if (sig == SIGINT) return "SIGINT";
    if (sig == SIGHUP) return "SIGHUP";
    return "SIGTERM";
}

[[noreturn]] void wait_for_end() noexcept {
    for (;;) ::pause();
}

// The write end of the pipe that wakes the watcher; -1 while there is none.
std::atomic<int> g_wake_fd{-1};

// The thread that carries out a request handed to it: it waits for the
// byte the handler writes, gives the notice and ends the process. The
// requests are blocked on it (and on the notice's thread it starts), so
// their handler runs on the other threads.
void watch(int read_fd) noexcept {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals) sigaddset(&set, s);
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    unsigned char byte = 0;
    for (;;) {
        const ssize_t n = ::read(read_fd, &byte, 1);
        if (n == 1) break;
        if (n < 0 && errno == EINTR) continue;
        return;
    }
    const int sig = g_ending_signal.load();
    if (const TerminationNotice notice = g_ending_notice.load()) give_notice(notice, request_name(sig));
    end_by(sig);
}

// Starts the watcher once; false when it cannot be started.
bool start_watcher() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        int fds[2];
        if (::pipe(fds) != 0) return;
        for (int fd : fds) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        // The handler never waits on the pipe.
        ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
        try {
            std::thread(watch, fds[0]).detach();
        } catch (...) {
            ::close(fds[0]);
            ::close(fds[1]);
            return;
        }
        g_wake_fd.store(fds[1]);
        started = true;
    });
    return started;
}

// The request takes effect: handed to the watcher when a notice is
// installed, else carried out at once.
void begin_end(int sig) noexcept {
    const TerminationNotice notice = g_notice.load();
    const int fd = g_wake_fd.load();
    if (notice != nullptr && fd >= 0) {
        g_ending_signal.store(sig);
        g_ending_notice.store(notice);
        const int saved = errno;
        const unsigned char byte = 1;
        const bool woken = ::write(fd, &byte, 1) == 1;
        errno = saved;
        if (woken) return;
    }
    end_by(sig);
}
#endif

extern "C" void on_termination(int sig) {
    for (;;) {
        int phase = 0;
        if (g_phase.compare_exchange_strong(phase, 2)) {
            begin_end(sig);
            break;
        }
        // Already ending: that goes on.
        if (phase == 2) break;
        // Held: the release ends the process; a release that came between
        // the two steps is seen on the next pass.
        g_pending.store(sig);
        if (g_phase.load() == 1) break;
    }
#if defined(_WIN32)
    std::signal(sig, on_termination);
#endif
}

void forget_names() noexcept {
    for (Slot& s : g_slots) s.state.store(0, std::memory_order_release);
    g_next_slot.store(0);
}

}  // namespace

void install_termination_cleanup() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    for (int sig : kSignals) {
#if defined(_WIN32)
        std::signal(sig, on_termination);
#else
        struct sigaction sa {};
        sa.sa_handler = on_termination;
        sigemptyset(&sa.sa_mask);
        for (int other : kSignals) sigaddset(&sa.sa_mask, other);
        sa.sa_flags = SA_RESTART;
        ::sigaction(sig, &sa, nullptr);
#endif
    }
}

void notice_given() {
    tell_notice_given();
    wait_for_end();
}

void set_termination_notice(TerminationNotice notice) {
    if (notice != nullptr && !start_watcher()) notice = nullptr;
    g_notice.store(notice);
    // A request under way may have taken the notice before it went: the
    // process ends by that request.
    if (notice == nullptr && g_phase.load() == 2) wait_for_end();
}

int set_cleanup_folder(const std::string& folder) {
    clear_cleanup();
#if defined(_WIN32)
    if (folder.size() >= kFolderRoom) return ENAMETOOLONG;
    std::memcpy(g_folder, folder.c_str(), folder.size() + 1);
    g_have_folder.store(true);
    return 0;
#else
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno != 0 ? errno : EIO;
    g_folder_fd.store(fd);
    return 0;
#endif
}

bool add_cleanup_name(std::string_view name) {
    if (name.empty() || name.size() >= kNameRoom) return false;
    const int i = g_next_slot.fetch_add(1);
    if (i >= kSlots) return false;
    Slot& s = g_slots[static_cast<std::size_t>(i)];
    s.state.store(1, std::memory_order_relaxed);
    std::memcpy(s.name, name.data(), name.size());
    s.name[name.size()] = '\0';
    s.state.store(2, std::memory_order_release);
    return true;
}

void remove_cleanup_name(std::string_view name) {
    for (Slot& s : g_slots)
        if (s.state.load(std::memory_order_acquire) == 2 && name == s.name) s.state.store(0, std::memory_order_release);
}

void clear_cleanup() {
#if defined(_WIN32)
    g_have_folder.store(false);
#else
    const int fd = g_folder_fd.exchange(-1);
    if (fd >= 0) ::close(fd);
#endif
    forget_names();
}

void hold_termination() {
    int running = 0;
    while (!g_phase.compare_exchange_weak(running, 1)) {
        // Ending already: the process ends at any moment.
        if (running == 2) wait_for_end();
        running = 0;
    }
}

void release_termination() {
    g_phase.store(0);
    const int sig = g_pending.exchange(0);
    if (sig == 0) return;
    int running = 0;
    if (g_phase.compare_exchange_strong(running, 2)) begin_end(sig);
    // The request is carried out on another thread: this one goes no further.
    if (g_phase.load() == 2) wait_for_end();
}

}  // namespace zanto::platform
