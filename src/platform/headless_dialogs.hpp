// The headless dialog back end and the headless twins of the window
// services: controls kept in memory, modal dialogs run by the test's script
// for their id, a fixed screen, an in-memory clipboard, scripted file
// dialogs and a window-thread queue that the test pumps.
#pragma once

#include "platform/dialog.hpp"
#include "platform/window_services.hpp"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zanto::platform {

class HeadlessDialogs final : public DialogBackend {
public:
    using Script = std::function<void(DialogRecord&)>;

    // The next modal run of dialog id runs this script (scripts of one id
    // are taken in the order given; nested dialogs have their own).
    void script(int dialog_id, Script s);
    // Nothing scripted is left.
    bool all_used() const;
    // How a fault of the headless run is reported (a test installs one that
    // fails the test); the faults are also kept.
    void on_failure(std::function<void(const std::string&)> f);
    std::vector<std::string> failures() const { return failures_; }
    // Dialog ids in the order they were run modal.
    std::vector<int> runs() const { return runs_; }
    void clear();

    bool create(DialogRecord& rec) override;
    void run_modal(DialogRecord& rec) override;
    void end(DialogRecord&) override {}
    void destroy(DialogRecord&) override {}
    void sync(DialogRecord&, int) override {}

private:
    void fail(const std::string& text);
    std::map<int, std::deque<Script>> scripts_;
    std::function<void(const std::string&)> on_failure_;
    std::vector<std::string> failures_;
    std::vector<int> runs_;
};

class FixedScreen final : public Screen {
public:
    ScreenInfo info() override { return info_; }
    void set(const ScreenInfo& i) { info_ = i; }

private:
    ScreenInfo info_;
};

class MemoryClipboard final : public Clipboard {
public:
    bool set_text(std::string_view bytes) override;
    Read get_text(std::string& bytes) override;
    // Puts bytes on the clipboard as another program would (a final NUL included or not).
    void put_raw(std::string bytes);
    void clear_contents();
    // Makes the next open fail.
    void fail_next_open() { fail_open_ = true; }

private:
    std::mutex mu_;
    std::optional<std::string> data_;
    bool fail_open_ = false;
};

class ScriptedFileDialogs final : public FileDialogs {
public:
    std::optional<std::string> run(const FileDialogRequest& request) override;
    void script(std::optional<std::string> answer) { answers_.push_back(std::move(answer)); }
    std::vector<FileDialogRequest> requests() const { return requests_; }

private:
    std::deque<std::optional<std::string>> answers_;
    std::vector<FileDialogRequest> requests_;
};

// Work posted from any thread, run when the test pumps.
class PumpedQueue final : public WindowQueue {
public:
    void post(std::function<void()> work) override;
    // Runs the queued work; the count run.
    int pump();
    std::size_t pending() const;

private:
    mutable std::mutex mu_;
    std::deque<std::function<void()>> work_;
};

class CountingWaitCursor final : public WaitCursor {
public:
    void set(bool busy) override { busy ? ++on_ : ++off_; }
    int on() const { return on_; }
    int off() const { return off_; }

private:
    int on_ = 0, off_ = 0;
};

// A complete headless set of the window side; install() makes it current.
struct HeadlessWindowSide {
    HeadlessDialogs dialogs;
    FixedScreen screen;
    MemoryClipboard clipboard;
    ScriptedFileDialogs file_dialogs;
    PumpedQueue queue;
    CountingWaitCursor wait_cursor;
    void install();
};

}  // namespace zanto::platform
