// The calculation thread on std::thread, with priorities mapped to the
// thread's nice value (a raise the system refuses leaves it normal).
#include "platform/thread.hpp"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace zanto::platform {

namespace {

// The processor time of the calculation bodies: the ended ones' sum and the
// running one's clock, from where its body began.
struct CalcCpu {
    std::mutex mu;
    double ended = 0.0;
    bool running = false;
    clockid_t clock{};
    double start = 0.0;
};

CalcCpu& calc_cpu() {
    static CalcCpu c;
    return c;
}

double seconds_of(clockid_t clock) noexcept {
    timespec ts{};
    if (::clock_gettime(clock, &ts) != 0) return 0.0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The calling thread's body begins (true) or ends (false).
void count_body(bool begins) noexcept {
    CalcCpu& c = calc_cpu();
    std::lock_guard lock(c.mu);
    if (begins) {
        c.running = ::pthread_getcpuclockid(::pthread_self(), &c.clock) == 0;
        c.start = c.running ? seconds_of(c.clock) : 0.0;
    } else if (c.running) {
        c.ended += seconds_of(c.clock) - c.start;
        c.running = false;
    }
}

}  // namespace

double CalcCpuSeconds() noexcept {
    CalcCpu& c = calc_cpu();
    std::lock_guard lock(c.mu);
    return c.ended + (c.running ? seconds_of(c.clock) - c.start : 0.0);
}

CalcThread::~CalcThread() { join(); }

bool CalcThread::create_suspended(std::function<void()> body) {
    if (active_.load()) return false;
    join();
    {
        std::lock_guard lock(mu_);
        resumed_ = false;
    }
    active_.store(true);
    thread_ = std::thread([this, body = std::move(body)] {
        id_.store(std::this_thread::get_id());
        native_tid_.store(static_cast<long>(::syscall(SYS_gettid)));
        {
            std::unique_lock lock(mu_);
            cv_.wait(lock, [this] { return resumed_; });
        }
        apply_priority();
        count_body(true);
        try {
            body();
        } catch (...) {
            // The body handles its own failures; nothing may escape a thread.
        }
        count_body(false);
        id_.store(std::thread::id{});
        active_.store(false);
    });
    return true;
}

void CalcThread::set_priority(ThreadPriority p) {
    {
        std::lock_guard lock(mu_);
        priority_ = p;
    }
    if (native_tid_.load() != 0 && active_.load()) apply_priority();
}

void CalcThread::apply_priority() noexcept {
    long tid = native_tid_.load();
    if (tid == 0) return;
    ThreadPriority p;
    {
        std::lock_guard lock(mu_);
        p = priority_;
    }
    int nice_value = p == ThreadPriority::BelowNormal ? 5 : p == ThreadPriority::AboveNormal ? -5 : 0;
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice_value);
}

void CalcThread::resume() {
    {
        std::lock_guard lock(mu_);
        resumed_ = true;
    }
    cv_.notify_all();
}

void CalcThread::join() {
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();
            return;
        }
        resume();
        thread_.join();
    }
}

bool CalcThread::is_current() const noexcept {
    return active_.load() && id_.load() == std::this_thread::get_id();
}

}  // namespace zanto::platform
