// The headless platform: standard-error console, recorded message boxes with
// scripted answers, system or fixed clock, main-window commands to a callback.
#include "platform/headless.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace zanto::platform {

// Stands in for the console, message boxes, clock and main window without a display, keeping what
// passes through for later reading. Console, boxes and shell each guard their records with their
// own mutex and hand out copies. Installing registers pointers to the platform object's own
// members, so that object must outlive their use.
void HeadlessConsole::write_line(std::string_view line) {
    std::lock_guard lock(mu_);
    lines_.emplace_back(line);
    // Echoed under the lock, so that another thread's line cannot fall between the text and its
    // newline.
    if (echo_) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

void HeadlessConsole::flush() { std::fflush(stderr); }

void HeadlessConsole::restore() {
    std::lock_guard lock(mu_);
    ++restores_;
}

void HeadlessConsole::set_echo(bool echo) {
    std::lock_guard lock(mu_);
    echo_ = echo;
}

std::vector<std::string> HeadlessConsole::lines() const {
    std::lock_guard lock(mu_);
    return lines_;
}

int HeadlessConsole::restore_count() const {
    std::lock_guard lock(mu_);
    return restores_;
}

void HeadlessConsole::clear() {
    std::lock_guard lock(mu_);
    lines_.clear();
    restores_ = 0;
}

BoxAnswer HeadlessBoxes::show(const BoxRequest& request) {
    std::lock_guard lock(mu_);
    BoxAnswer answer = default_answer(request.buttons);
    // With one scripted answer, the first box gets it and the second gets its own default.
    if (!script_.empty()) {
        answer = script_.front();
        script_.pop_front();
    }
    records_.push_back({request, answer});
    return answer;
}

void HeadlessBoxes::script(std::vector<BoxAnswer> answers) {
    std::lock_guard lock(mu_);
    script_.assign(answers.begin(), answers.end());
}

std::vector<HeadlessBoxes::Record> HeadlessBoxes::records() const {
    std::lock_guard lock(mu_);
    return records_;
}

void HeadlessBoxes::clear() {
    std::lock_guard lock(mu_);
    records_.clear();
    script_.clear();
}

LocalTime SystemClock::now() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    // The C calendar counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

LocalTime FixedClock::now() {
    std::lock_guard lock(mu_);
    // Copied before the tick: a clock set to 10:59:59 returns that first and 11:00:00 on the next
    // reading.
    LocalTime r = t_;
    if (tick_) {
        // Moves on one second, carrying into minutes and hours (the date stays).
        if (++t_.second == 60) {
            t_.second = 0;
            if (++t_.minute == 60) {
                t_.minute = 0;
                t_.hour = (t_.hour + 1) % 24;
            }
        }
    }
    return r;
}

void FixedClock::set(LocalTime t) {
    std::lock_guard lock(mu_);
    t_ = t;
}

void HeadlessShell::send_command(int command) {
    std::function<void(int)> h;
    {
        std::lock_guard lock(mu_);
        commands_.push_back(command);
        h = handler_;
    }
    // Called on a copy after the lock is released, so the handler may send commands or replace
    // itself without deadlocking on the mutex.
    if (h) h(command);
}

void HeadlessShell::on_command(std::function<void(int)> handler) {
    std::lock_guard lock(mu_);
    handler_ = std::move(handler);
}

std::vector<int> HeadlessShell::commands() const {
    std::lock_guard lock(mu_);
    return commands_;
}

// Forgets the recorded commands only; the handler stays.
void HeadlessShell::clear() {
    std::lock_guard lock(mu_);
    commands_.clear();
}

void HeadlessPlatform::install() {
    Clock* c = fixed_clock ? static_cast<Clock*>(&*fixed_clock) : &system_clock;
    platform::install(Services{&console, &boxes, c, &shell});
}

void HeadlessPlatform::use_fixed_clock(LocalTime t, bool tick) {
    // Needed because services installed earlier may still point to the system clock.
    fixed_clock.emplace(t, tick);
    install();
}

}  // namespace zanto::platform
