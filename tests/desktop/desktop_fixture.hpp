// Shared helpers of the desktop tests: the installed desktop platform, the
// test's modal-dialog hook that answers message boxes from a script and
// records them, the waits (each on a state it names, its result checked),
// the watch of what the program reads from the X server, the requests to the
// window manager asked until the window shows them, real input, a question
// box answered with real input, and screenshots.
#pragma once

#include "platform/desktop/wx_platform.hpp"
#include "support/test_support.hpp"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class wxDialog;
class wxWindow;
class wxTopLevelWindow;

namespace zanto::test {

platform::desktop::DesktopPlatform& desktop();

struct HookedBox {
    std::string caption, text;
    long style = 0;
    bool on_window_thread = false;
    // The text with its line breaks and runs of blanks made one blank: the
    // box breaks a long line to fit the screen, so a phrase of the message is
    // looked for in this.
    std::string one_line() const {
        std::string out;
        for (char c : text) {
            const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
            if (blank && (out.empty() || out.back() == ' ')) continue;
            out += blank ? ' ' : c;
        }
        return out;
    }
};

// While it lives, message boxes and file dialogs are not shown: each box is
// recorded and answered with the next scripted button (wxID_OK when none is
// left); a file dialog is recorded and cancelled. The layer's own dialogs are shown.
class BoxHook {
public:
    BoxHook();
    ~BoxHook();
    void answer(int button);
    std::vector<HookedBox> boxes() const;
    struct FileDlg {
        std::string message, wildcard;
        long style = 0;
    };
    std::vector<FileDlg> file_dialogs() const;

    struct Impl;

private:
    Impl* impl_;
};

// How long a wait of the desktop tests waits for a window's state: long
// enough for a machine busy with other work (a wait met returns at once, so
// the limit costs a passing test nothing). A run of the program in the
// window is waited for while it goes on (PumpWhileTheRunGoesOn). Once a
// wait has failed a test, its later waits give up after a few seconds, so a
// failing test ends soon.
inline constexpr std::chrono::milliseconds kWaitLimit{60'000};

// Runs the toolkit's queue until the condition holds; a failure naming what
// did not happen (`what`: the state waited for, and what `seen` says is
// there instead) when it has not within the limit. Its result is checked:
// a test goes on only with what it waited for.
[[nodiscard]] ::testing::AssertionResult PumpUntil(const std::string& what, const std::function<bool()>& done,
                                                   std::chrono::milliseconds limit = kWaitLimit);
[[nodiscard]] ::testing::AssertionResult PumpUntil(const std::string& what, const std::function<bool()>& done,
                                                   const std::function<std::string()>& seen,
                                                   std::chrono::milliseconds limit = kWaitLimit);
// Runs the toolkit's queue until the condition holds while the run of the
// program in the window goes on: no clock bounds it while its status page
// keeps changing (test::WaitForCalcRun); a failure when the page has shown
// nothing new for test::kNoProgressLimit.
[[nodiscard]] ::testing::AssertionResult PumpWhileTheRunGoesOn(const std::string& what,
                                                               const std::function<bool()>& done);

// What the program has read from the X server since the desktop tests
// started (WatchDisplay, from their main, before any window): the presses of
// keys, the releases of mouse buttons, and which X windows are mapped. Real
// input is taken in once these show it, whatever the window manager (which
// holds a click until it has given the window the focus) and the machine's
// load make of the time it takes.
void WatchDisplay();
// Whether the X server has mapped the window (for a top-level window, the
// window manager has put it on the screen), as the program has read it; and
// whether the program has read the sizes of the frame the window manager
// gave its top-level window (the toolkit takes the window's place and the
// size of what is inside the frame from them).
bool Mapped(const wxWindow* w);
bool FrameSizesRead(const wxWindow* w);
// The releases of mouse buttons (the wheel's notches among them) and the
// presses of keys the program has read.
unsigned long ButtonReleases();
unsigned long KeyPresses();
// The X window of a window (0 when it has none yet).
unsigned long XWindowOf(const wxWindow* w);
// The place and size of a top-level window with its frame, as the X server
// has them now.
wxRect FrameOnScreen(const wxWindow* top);
// A window as a message names it: its kind and its label or title.
std::string Describe(const wxWindow* w);

// The window on the screen and drawn: its top-level window mapped by the
// window manager (a dialog also holding the keys), then painted after that.
[[nodiscard]] ::testing::AssertionResult Painted(wxWindow* w);
// Once the window has painted (Painted), runs next; when it does not paint,
// a failure saying so, and its modal dialog is ended (so the test does not
// stay in it).
void AfterPaint(wxWindow* w, const std::function<void()>& next);
// The top-level window holds the keys (the window manager has given it the
// focus).
[[nodiscard]] ::testing::AssertionResult HoldsTheKeys(wxWindow* top);

// The window manager is asked to give a top-level window a place and size
// (its frame included, as SetSize takes them), its client area a size (a
// size below the window's least is asked as its least), the maximised state,
// or the keys (raised in front); a request made before the window is mapped,
// or while the window manager is busy, may be dropped, so it is asked again
// until the window shows it, both to the X server and to the toolkit (whose
// idea of a window's place follows the X server's in its own time). A
// failure says where the window is when it does not (within the limit).
[[nodiscard]] ::testing::AssertionResult PlaceWindow(wxWindow* top, const wxRect& frame,
                                                     std::chrono::milliseconds limit = kWaitLimit);
[[nodiscard]] ::testing::AssertionResult SizeClientArea(wxWindow* top, const wxSize& client,
                                                        std::chrono::milliseconds limit = kWaitLimit);
[[nodiscard]] ::testing::AssertionResult MaximiseWindow(wxWindow* top, bool maximised,
                                                        std::chrono::milliseconds limit = kWaitLimit);
[[nodiscard]] ::testing::AssertionResult ActivateWindow(wxWindow* top, std::chrono::milliseconds limit = kWaitLimit);

// Real input through the X server, as a mouse and keyboard user gives it:
// the pointer moved to the window's centre (or a point of its own, client
// pixels; with the modifier keys held) once the X server has its window
// under the pointer, and clicked; text and keys typed to the window that has
// the focus, once a window of the program has it. Each returns once the
// program has taken the input in (read it and handled what it did at once);
// when that does not happen, a failure saying so.
void RealClick(wxWindow* w);
void RealClickAt(wxWindow* w, int x, int y, int modifiers = 0);
void RealType(const std::string& text);
void RealKey(int key_code, int modifiers = 0);
// Keys the window manager takes (Alt+F4), once the window holds the keys:
// the caller waits for what they do.
void RealWindowManagerKey(wxWindow* to, int key_code, int modifiers);
// Whether a drop-down list's or a menu's popup of the program is open on
// the screen (it then holds the keys and the mouse).
bool PopupMenuShown();
// File > the menu's last item (Exit) with the mouse and keys, on a frame;
// OpenFileMenu clicks the menu bar's first menu open and waits until it is
// on the screen.
void OpenFileMenu(wxWindow* frame);
void RealMenuExit(wxWindow* frame);
// A click on a button of a top-level window's title bar, counted in pixels
// from the frame's right edge as the window manager's theme draws them
// (close, then maximise, then minimise). The window manager takes the
// click: the caller waits for what it does.
inline constexpr int kTitleCloseBox = 12, kTitleMinimiseBox = 44;
void RealClickTitleBox(wxWindow* top, int from_right);
// While it lives, the first modal dialog that `which` takes (any modal
// dialog when it is not given) is waited for: once it is on the screen,
// holds the keys and has painted (Painted), `with` runs on it, called from
// the dialog's own loop. One that does not paint is a failure and is ended.
class WhenModalUp {
public:
    explicit WhenModalUp(std::function<void(wxDialog&)> with, std::function<bool(wxDialog&)> which = {});
    ~WhenModalUp();
    WhenModalUp(const WhenModalUp&) = delete;
    WhenModalUp& operator=(const WhenModalUp&) = delete;
    // Whether `with` has run.
    bool came() const;

    struct Impl;

private:
    Impl* impl_;
};

// How a question box (Yes and No) is answered as a user answers it.
enum class Answer { Escape, CloseBox, Return, ClickYes };
const char* NameOf(Answer a);
// While `ask` runs (and after, until the question has come and gone), the
// question it puts up is answered with real input through the X server (its
// picture saved as name.png first); the text it showed. A question that does
// not come up, or that the input leaves unanswered, is a failure (the box
// is then ended as No).
std::string AnswerQuestion(Answer how, const std::string& name, const std::function<void()>& ask);
// The help viewer's frame on the screen; null when none is shown.
wxTopLevelWindow* HelpFrame();
// Saves the window with its frame as build/<type>/screenshots/<name>.png
// (after Painted).
bool SaveScreenshot(wxWindow* w, const std::string& name);
// The picture's file: name.png, with -large when the toolkit scales the
// system's text and -<width>x<height> on a screen narrower than 1024 pixels.
std::string ScreenshotPath(const std::string& name);

// The output of a shell command (an X tool), its trailing newlines and
// blanks cut.
std::string Sh(const std::string& command);
// Success when a window manager runs on the display (it has set its check
// window on the root window; read with xprop). The tests of title bars,
// focus and window states need one: without it they fail with this message.
::testing::AssertionResult WindowManagerRuns();
// Runs the tests the filter names in a second run of this test program, its
// toolkit scaling the system's text by dpi_scale when not empty, on a display
// of its own of the screen size ("800x600") with its window manager when
// not empty; the run's exit status (-1 when it could not be started).
int RunTestsAgain(const std::string& filter, const std::string& dpi_scale, const std::string& screen);

}  // namespace zanto::test
