// The headless dialog back end and the headless window services.
#include "platform/headless_dialogs.hpp"

namespace zanto::platform {

namespace {

// Runs dialogs and window services in memory: scripts play the user, and queued work waits until
// it is pumped. A modal run takes the next script for its dialog id, hands it the record and
// reports a failure if the dialog is still open afterwards. Window services start on one static
// fallback set, and installing another set swaps the pointers in use.
HeadlessWindowSide& fallback_side() {
    static HeadlessWindowSide side;
    return side;
}

WindowServices make_fallback() {
    HeadlessWindowSide& s = fallback_side();
    return WindowServices{&s.screen, &s.clipboard, &s.file_dialogs, &s.queue, &s.wait_cursor};
}

}  // namespace

WindowServices& window_services() {
    static WindowServices s = make_fallback();
    return s;
}

void install_window_services(const WindowServices& s) {
    // A null member selects the fallback, not the service installed before it.
    WindowServices fb = make_fallback();
    WindowServices& cur = window_services();
    cur.screen = s.screen ? s.screen : fb.screen;
    cur.clipboard = s.clipboard ? s.clipboard : fb.clipboard;
    cur.file_dialogs = s.file_dialogs ? s.file_dialogs : fb.file_dialogs;
    cur.queue = s.queue ? s.queue : fb.queue;
    cur.wait_cursor = s.wait_cursor ? s.wait_cursor : fb.wait_cursor;
}

void HeadlessDialogs::script(int dialog_id, Script s) { scripts_[dialog_id].push_back(std::move(s)); }

bool HeadlessDialogs::all_used() const {
    // Used-up queues stay in the map, so each one is checked rather than the map's size.
    for (const auto& [id, q] : scripts_)
        if (!q.empty()) return false;
    return true;
}

void HeadlessDialogs::on_failure(std::function<void(const std::string&)> f) { on_failure_ = std::move(f); }

// The failure handler stays installed.
void HeadlessDialogs::clear() {
    scripts_.clear();
    failures_.clear();
    runs_.clear();
}

void HeadlessDialogs::fail(const std::string& text) {
    failures_.push_back(text);
    if (on_failure_) on_failure_(text);
}

bool HeadlessDialogs::create(DialogRecord&) { return true; }

void HeadlessDialogs::run_modal(DialogRecord& rec) {
    const int id = rec.resource_id();
    // Recorded before the lookup, so a run without a script counts too, and an outer dialog comes
    // before those nested in it.
    runs_.push_back(id);
    auto it = scripts_.find(id);
    if (it == scripts_.end() || it->second.empty()) {
        fail("dialog " + std::to_string(id) + " was run modal without a script");
        DialogSetReturn(rec, -1);
        DialogClose(rec);
        return;
    }
    Script s = std::move(it->second.front());
    // Taken off the queue before it runs, so a nested run of the same id gets the next script, not
    // this one again.
    it->second.pop_front();
    s(rec);
    if (rec.running()) {
        fail("the script of dialog " + std::to_string(id) + " ended with the dialog still open");
        // A script has to close its dialog itself; otherwise it is closed here with -1, after the
        // failure is reported.
        DialogSetReturn(rec, -1);
        DialogClose(rec);
    }
}

bool MemoryClipboard::set_text(std::string_view bytes) {
    std::lock_guard lock(mu_);
    // The flag works once, for whichever comes first, a read or a write; a failed write leaves the
    // old contents.
    if (fail_open_) {
        fail_open_ = false;
        return false;
    }
    data_ = std::string(bytes);
    return true;
}

Clipboard::Read MemoryClipboard::get_text(std::string& bytes) {
    std::lock_guard lock(mu_);
    if (fail_open_) {
        fail_open_ = false;
        return Read::OpenFailed;
    }
    // The caller's string is left untouched here, whereas stored empty text counts as a successful
    // read.
    if (!data_) return Read::NoText;
    bytes = *data_;
    return Read::Ok;
}

void MemoryClipboard::put_raw(std::string bytes) {
    std::lock_guard lock(mu_);
    data_ = std::move(bytes);
}

void MemoryClipboard::clear_contents() {
    std::lock_guard lock(mu_);
    data_.reset();
}

std::optional<std::string> ScriptedFileDialogs::run(const FileDialogRequest& request) {
    requests_.push_back(request);
    // A script that has run out gives the same result as a scripted empty answer; the request is
    // recorded either way.
    if (answers_.empty()) return std::nullopt;
    auto a = std::move(answers_.front());
    answers_.pop_front();
    return a;
}

void PumpedQueue::post(std::function<void()> work) {
    std::lock_guard lock(mu_);
    work_.push_back(std::move(work));
}

int PumpedQueue::pump() {
    int n = 0;
    for (;;) {
        std::function<void()> w;
        {
            std::lock_guard lock(mu_);
            if (work_.empty()) return n;
            w = std::move(work_.front());
            work_.pop_front();
        }
        // Runs with the lock released, so work may post more. That is run in the same pump: one
        // item that posts a second gives a count of 2.
        w();
        ++n;
    }
}

std::size_t PumpedQueue::pending() const {
    std::lock_guard lock(mu_);
    return work_.size();
}

// Registers pointers to this object's members, so it must outlive their use.
void HeadlessWindowSide::install() {
    install_dialog_backend(&dialogs);
    install_window_services(WindowServices{&screen, &clipboard, &file_dialogs, &queue, &wait_cursor});
}

}  // namespace zanto::platform
