// The calculation thread: created suspended, given its priority (below normal,
// normal, above normal), then resumed. The body runs on a std::thread; the
// thread can tell whether the caller is the calculation thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zanto::platform {

// The processor time, in seconds, that the bodies of calculation threads
// have taken so far: those that ended and the one running now (its time
// read as it goes). The window thread's own time is not in it.
double CalcCpuSeconds() noexcept;

enum class ThreadPriority { BelowNormal = -1, Normal = 0, AboveNormal = 1 };

class CalcThread {
public:
    CalcThread() = default;
    ~CalcThread();
    CalcThread(const CalcThread&) = delete;
    CalcThread& operator=(const CalcThread&) = delete;

    // Creates the thread suspended: the body waits until resume(). False when
    // a thread of this object is still active.
    bool create_suspended(std::function<void()> body);
    // Sets the priority; applied when the thread resumes (and at once if it runs).
    void set_priority(ThreadPriority p);
    void resume();
    // Waits for the thread to end.
    void join();
    // True while the body has not returned.
    bool active() const noexcept { return active_.load(); }
    // True when the calling thread is this calculation thread.
    bool is_current() const noexcept;

private:
    void apply_priority() noexcept;

    std::thread thread_;
    std::mutex mu_;
    std::condition_variable cv_;
    bool resumed_ = false;
    ThreadPriority priority_ = ThreadPriority::BelowNormal;
    std::atomic<bool> active_{false};
    std::atomic<std::thread::id> id_{};
    std::atomic<long> native_tid_{0};
};

}  // namespace zanto::platform
