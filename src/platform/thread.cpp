// The calculation thread on std::thread, with priorities mapped to the
// thread's nice value (a raise the system refuses leaves it normal).
#include "platform/thread.hpp"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zanto::platform {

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
        try {
            body();
        } catch (...) {
            // The body handles its own failures; nothing may escape a thread.
        }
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
