// The headless platform: no display. The console writes to standard error
// (and can keep a copy of every line), message boxes are recorded and answered
// from a script or with their default answer without ever blocking, the clock
// can be fixed, and commands to the main window go to a callback.
#pragma once

#include "platform/platform.hpp"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace zanto::platform {

class HeadlessConsole final : public Console {
public:
    explicit HeadlessConsole(bool echo_to_stderr = true) : echo_(echo_to_stderr) {}
    void write_line(std::string_view line) override;
    void flush() override;
    void restore() override;

    void set_echo(bool echo);
    std::vector<std::string> lines() const;
    int restore_count() const;
    void clear();

private:
    mutable std::mutex mu_;
    bool echo_;
    std::vector<std::string> lines_;
    int restores_ = 0;
};

class HeadlessBoxes final : public MessageBoxes {
public:
    struct Record {
        BoxRequest request;
        BoxAnswer answer;
    };
    BoxAnswer show(const BoxRequest& request) override;

    // Answers given to the next boxes, in order; after them, default answers.
    void script(std::vector<BoxAnswer> answers);
    std::vector<Record> records() const;
    void clear();

private:
    mutable std::mutex mu_;
    std::deque<BoxAnswer> script_;
    std::vector<Record> records_;
};

class SystemClock final : public Clock {
public:
    LocalTime now() override;
};

// A clock that shows a set time, optionally moving on by one second per reading.
class FixedClock final : public Clock {
public:
    explicit FixedClock(LocalTime t, bool tick = false) : t_(t), tick_(tick) {}
    LocalTime now() override;
    void set(LocalTime t);

private:
    std::mutex mu_;
    LocalTime t_;
    bool tick_;
};

class HeadlessShell final : public Shell {
public:
    void send_command(int command) override;
    void on_command(std::function<void(int)> handler);
    std::vector<int> commands() const;
    void clear();

private:
    mutable std::mutex mu_;
    std::function<void(int)> handler_;
    std::vector<int> commands_;
};

// A complete headless set, owning its parts; install() makes it current.
struct HeadlessPlatform {
    HeadlessConsole console;
    HeadlessBoxes boxes;
    SystemClock system_clock;
    std::optional<FixedClock> fixed_clock;
    HeadlessShell shell;

    void install();
    void use_fixed_clock(LocalTime t, bool tick = false);
};

}  // namespace zanto::platform
