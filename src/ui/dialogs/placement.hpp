// Window placement and the screen check: dialogs centred on the window they
// belong to and carrying the program's icon, rows of buttons laid out at the
// bottom of a page, and the main window sized to the screen. Window thread.
#pragma once

#include "platform/dialog.hpp"

#include <optional>
#include <string>
#include <span>

namespace zanto::ui {

// A window's rectangle on the screen, in pixels.
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool minimised = false;
};

// The program's icon resource.
inline constexpr const char* kProgramIcon = "ZANTOAPP";

// Where a window of w by h pixels goes, centred on the reference window (the
// screen when there is none, it is minimised or its rectangle is unknown),
// kept inside a screen of sw by sh.
std::pair<int, int> CenterPlace(int w, int h, int sw, int sh, std::optional<ScreenRect> ref);

// The main window's rectangle, as the shell reports it (none until installed).
std::function<std::optional<ScreenRect>()>& main_window_rect_hook();

// Initialise routine of the layer's dialogs: on the initialise call centres
// the dialog on its owner (the main window when it has none) and sets the icon.
void CenterDlgInit(platform::DialogRecord& rec, int id, int reason);
void CenterOnOwner(platform::DialogRecord& rec, std::optional<ScreenRect> ref);
void SetDlgIcon(platform::DialogRecord& rec);

// Places n controls of the first one's size in a centred row at the bottom
// of the client area, 10 pixels apart, 3 pixels above the bottom edge.
void LayoutButtonRow(platform::DialogRecord& rec, std::span<const int> ids, int n);
// Moves control b into control a's column (a's left edge and width), bottom edges level.
void AlignBottomToCtl(platform::DialogRecord& rec, int a, int b);

// Warns when the screen is smaller than the design size (pixels at 120 dots
// per inch) and gives the main window's width and height.
void CheckScreenSize(int design_w, int design_h, int& window_w, int& window_h);
// The warning CheckScreenSize held back when message boxes are off (blank
// when none); the start-up writes it to console and log once they are open.
std::string& screen_warning();

// Windows' MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c);

}  // namespace zanto::ui
