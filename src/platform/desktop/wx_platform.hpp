// The desktop platform on wxWidgets: real message boxes (asked on any
// thread, put up by the window thread while the asking thread waits), the
// console as a window of its own beside the main window, commands and
// status changes posted through the toolkit's thread-safe queue, the text
// clipboard, the open and save dialogs, the help viewer, the wait cursor and
// the screen.
#pragma once

#include "platform/desktop/wx_console_view.hpp"
#include "platform/desktop/wx_dialogs.hpp"
#include "platform/platform.hpp"
#include "platform/window_services.hpp"

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class wxFrame;
class wxHtmlHelpController;

namespace zanto::platform::desktop {

// What another thread changes in a window, shown by the window thread at a
// pace it keeps up with: the changing thread notes its change (under a lock
// of its own) and calls changed(), which never waits for the window; the
// window thread then calls `show` (which takes everything noted so far) at
// most once every `every`, the first time as soon as it comes to it. A
// change noted on the window thread itself is shown at once, after what was
// noted before it.
class PacedShow {
public:
    PacedShow(std::chrono::milliseconds every, std::function<void()> show);
    ~PacedShow();
    PacedShow(const PacedShow&) = delete;
    PacedShow& operator=(const PacedShow&) = delete;
    void changed();
    // The window thread: shows what is noted, now.
    void now();
    // The window thread, before its window goes: shows what is noted and
    // lets go of its timer (changes after it are shown as before).
    void end();
    // How many times `show` has run (the window thread).
    int shown() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// Message boxes: on the window thread shown at once; from another thread
// posted to the window thread, which shows it while the caller waits.
class WxConsole;
class WxBoxes final : public MessageBoxes {
public:
    BoxAnswer show(const BoxRequest& request) override;
    // The toolkit style of a request (buttons, default button and icon).
    static long style_of(const BoxRequest& request);
    // The console told of each box answered (WxConsole::box_answered).
    void tell_console(WxConsole* console) { console_ = console; }

private:
    int show_and_tell(const BoxRequest& request);  // window thread
    WxConsole* console_ = nullptr;
};

// The console window: every line in its view (wx_console_view.hpp) and on
// standard error. It starts minimised, as a window of its own that the window manager's window
// switching reaches (Alt+Tab, a taskbar or the window list), and comes back
// in its normal size, in front, when an error is written and when a batch
// from the command line starts. Its close box minimises it: it lives until
// the program ends.
class WxConsole final : public Console {
public:
    void open(const std::string& title);  // window thread
    void close();
    void write_line(std::string_view line) override;
    void flush() override;
    // From any thread: back from minimised, in front. The first time it is
    // seen it is placed beside the main window (see place_beside).
    void restore() override;
    // The window thread, once a message box has been answered: a console
    // brought forward for an error since the last box answered comes in
    // front of the main window again. The box, modal for the main window,
    // took the main window up over it as it came up (the window manager
    // raises a modal window's owner with it). It takes the keys, as when an
    // error brings it back.
    void box_answered();
    wxFrame* frame() const { return frame_; }
    // The view of the lines, and every line it holds (each ended by '\n').
    ConsoleView* view() const { return view_; }
    std::string text() const;

    // Where the console goes the first time it is seen: wholly inside the
    // screen's work area, covering as little of the main window as it can;
    // beside it (right, below, left, above) or in a corner of the screen,
    // the first of these on a tie.
    static wxPoint place_beside(const wxRect& main, const wxSize& size, const wxRect& area);

private:
    void place_once();
    void bring_forward();  // window thread
    // While a modal box waits, the console still takes the mouse and keys,
    // so its lines can be scrolled and read before the box is answered.
    static void keep_apart_from_boxes(wxFrame* f);
    // The console lives beside the main window, not over it: the window
    // manager keeps it apart (it is minimised, restored and switched to on
    // its own). Its life ends with the main window's, so both are held weakly.
    wxWeakRef<wxFrame> frame_;
    wxWeakRef<ConsoleView> view_;
    // The lines of the window open (each writer adds its own; the view
    // takes the new ones together, at the window's pace). The lock guards
    // the pointer, which the window thread replaces when it opens one.
    std::shared_ptr<ConsoleLines> lines() const;
    mutable std::mutex lines_mu_;
    std::shared_ptr<ConsoleLines> lines_;
    PacedShow show_lines_{std::chrono::milliseconds(500), [this] { show_added(); }};
    void show_added();
    bool placed_ = false;
    bool main_up_ = true, forward_again_ = false;
    bool front_after_box_ = false;
    std::chrono::steady_clock::time_point opened_;
};

// Commands to the main window: posted, the call does not wait.
class WxShell final : public Shell {
public:
    void send_command(int command) override;
    void on_command(std::function<void(int)> handler);

private:
    std::mutex mu_;
    std::function<void(int)> handler_;
};

// Status changes from the calculation thread: only the latest one is shown,
// once per round of the window thread's queue.
class StatusPoster {
public:
    explicit StatusPoster(std::function<void(const std::string&)> show) : show_(std::move(show)) {}
    void post(std::string status);

private:
    std::mutex mu_;
    std::string latest_;
    bool pending_ = false;
    std::function<void(const std::string&)> show_;
};

class WxClipboard final : public Clipboard {
public:
    bool set_text(std::string_view bytes) override;
    Read get_text(std::string& bytes) override;
};

class WxFileDialogs final : public FileDialogs {
public:
    std::optional<std::string> run(const FileDialogRequest& request) override;
    // The toolkit's wildcard and style of a request.
    static std::string wildcard_of(const FileDialogRequest& request);
    static long style_of(const FileDialogRequest& request);
};

class WxQueue final : public WindowQueue {
public:
    void post(std::function<void()> work) override;
};

class WxWaitCursor final : public WaitCursor {
public:
    void set(bool busy) override;
};

class WxScreen final : public Screen {
public:
    ScreenInfo info() override;
};

// The help file's contents, a keyword search and help on help.
class WxHelp {
public:
    ~WxHelp();
    bool contents(const std::string& help_file);
    // An empty word shows the book's index.
    bool keyword(const std::string& help_file, const std::string& word);

private:
    // The book loaded into the viewer; false when it is missing or unreadable.
    bool load(const std::string& help_file);
    // The help frame on the screen; one it was not stands on the main
    // window when it comes up.
    bool is_up();
    void place(bool was_up);
    wxHtmlHelpController* help_ = nullptr;
    std::string book_;
    wxWeakRef<wxFrame> placed_;
};

// The toolkit's menu ids stay below 32767: commands 40002 to 40008 have ids
// of their own.
int ToolkitMenuId(int command);
int CommandOfMenuId(int menu_id);

// The character a key press types, Shift and the keyboard's layout taken
// into account ("?" for Shift+/ on most layouts); 0 for a key that types
// none (a function or cursor key).
int TypedChar(const wxKeyEvent& e);

// The whole desktop set; install() makes it current (window thread, with
// the toolkit's application object in place).
struct DesktopPlatform {
    WxBoxes boxes;
    WxConsole console;
    WxShell shell;
    WxDialogs dialogs;
    WxClipboard clipboard;
    WxFileDialogs file_dialogs;
    WxQueue queue;
    WxWaitCursor wait_cursor;
    WxScreen screen;
    void install(Clock* clock);
};

}  // namespace zanto::platform::desktop
