// Shared helpers of the desktop tests: the installed desktop platform, the
// test's modal-dialog hook that answers message boxes from a script and
// records them, pumping the toolkit's queue, real input, a question box
// answered with real input, and screenshots.
#pragma once

#include "platform/desktop/wx_platform.hpp"
#include "support/test_support.hpp"

#include <functional>
#include <string>
#include <vector>

class wxWindow;
class wxTopLevelWindow;

namespace zanto::test {

platform::desktop::DesktopPlatform& desktop();

struct HookedBox {
    std::string caption, text;
    long style = 0;
    bool on_window_thread = false;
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

// Runs the toolkit's queue until the condition holds (or about ten seconds pass).
bool PumpUntil(const std::function<bool()>& done);
// Runs the toolkit's queue for a while (the X server's replies included).
void Settle(int ms = 200);

// Real input through the X server, as a mouse and keyboard user gives it:
// the pointer moved to the window's centre (or a point of its own, client
// pixels) and clicked; text and keys typed to the window that has the focus.
void RealClick(wxWindow* w);
void RealClickAt(wxWindow* w, int x, int y);
void RealType(const std::string& text);
void RealKey(int key_code, int modifiers = 0);
// File > the menu's last item (Exit) with the mouse and keys, on a frame.
void RealMenuExit(wxWindow* frame);
// A click on a button of a top-level window's title bar, counted in pixels
// from the frame's right edge as the window manager's theme draws them
// (close, then maximise, then minimise).
inline constexpr int kTitleCloseBox = 12, kTitleMinimiseBox = 44;
void RealClickTitleBox(wxWindow* top, int from_right);
// How a question box (Yes and No) is answered as a user answers it.
enum class Answer { Escape, CloseBox, Return, ClickYes };
const char* NameOf(Answer a);
// While `ask` runs, the question it puts up is answered with real input
// through the X server (its picture saved as name.png first); the text it
// showed, empty when none came up. A box the input left unanswered is a
// failure (and is ended as No).
std::string AnswerQuestion(Answer how, const std::string& name, const std::function<void()>& ask);
// The help viewer's frame on the screen; null when none is shown.
wxTopLevelWindow* HelpFrame();
// After the window has painted (a one-shot timer), saves it with its frame
// as build/<type>/screenshots/<name>.png and then runs next.
void AfterPaint(wxWindow* w, std::function<void()> next);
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
