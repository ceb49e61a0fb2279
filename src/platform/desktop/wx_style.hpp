// How the layer's dialogs look on this toolkit: the dialog font (the
// system's own), the dialog units it defines, the program's fonts at no less
// than its size, and the toolkit's controls drawn as compact as their text
// allows, so a control keeps to the rectangle its layout gives it.
#pragma once

#include "platform/dialog.hpp"

#include <wx/font.h>
#include <wx/gdicmn.h>

class wxTopLevelWindow;
class wxWindow;

namespace zanto::platform::desktop {

// The font every dialog of the layer is drawn in: the system's font for
// dialogs, at the size the user has chosen.
wxFont DialogFont();

// The dialog font's base units: its average character width (that of the
// alphabet in both cases, rounded as the dialog units have it) and its
// character height. A dialog unit is a quarter of the one across and an
// eighth of the other down.
wxSize DialogBaseUnits();
int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);

// A font of the program (face, character height in pixels at the screen's
// resolution, weight, slant) as the toolkit draws it: in points, so it
// follows the system's text scaling, and never smaller than the dialog font.
wxFont ProgramFont(const ControlFont& font);

// Marks a window of the layer (a dialog, a page, a panel): it and every
// control inside it take the compact style.
void MarkLayerWindow(wxWindow* w);

// The work area (the screen less its panels) of the display a window is on.
wxRect WorkArea(const wxWindow* w);

// Gives a top-level window a place and size (its frame included) moved and
// cut to lie wholly on its display's work area, and keeps that place while
// the window manager maps and frames the window.
void PlaceOnScreen(wxTopLevelWindow& w, const wxRect& want);

// Whether the window (or a window inside it) holds the keys of its
// top-level window. The toolkit's own focus is asked as well: a drop-down
// list takes the keys in an inner part of its own, which tells the program
// nothing.
bool HoldsKeys(const wxWindow* w);
// Whether the keys of the top-level window are at a window in view.
bool KeysInView(const wxTopLevelWindow& top);
// The first control inside the window, in the order of the Tab key, that
// takes the keys (in view and enabled); null when none does. A page given
// the keys passes them to it, as a dialog does.
wxWindow* FirstKeyStop(wxWindow* w);

// Whether the toolkit has put the window on the screen (mapped it; a top-
// level window only once the window manager has framed it).
bool ToolkitShows(const wxWindow* w);

// A call of the toolkit's own libraries, looked up in the running program;
// null where there is none (or on another toolkit).
void* ToolkitCall(const char* library, const char* name);

}  // namespace zanto::platform::desktop
