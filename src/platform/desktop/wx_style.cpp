// How the layer's dialogs look on this toolkit (see wx_style.hpp).
#include "platform/desktop/wx_style.hpp"

#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/panel.h>
#include <wx/toplevel.h>
#include <wx/settings.h>
#include <wx/app.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <algorithm>
#include <memory>
#include <cstdint>
#include <string_view>

#if defined(__WXGTK__)
#include <dlfcn.h>
#endif

namespace zanto::platform::desktop {

namespace {

// a * b / c rounded half away from zero, as the dialog units are rounded.
int mul_div(int a, int b, int c) {
    if (c == 0) return 0;
    const std::int64_t p = static_cast<std::int64_t>(a) * b;
    std::int64_t q = p / c;
    const std::int64_t r = p % c;
    if (2 * (r < 0 ? -r : r) >= (c < 0 ? -c : c)) q += (p < 0) != (c < 0) ? -1 : 1;
    return static_cast<int>(q);
}

#if defined(__WXGTK__)
// The window name the style sheet knows the layer's windows by.
constexpr const char* kLayerName = "zanto-layer";

// The toolkit's controls of the layer's windows without the room the theme
// gives them around their text: a button, a drop-down list, an edit field,
// a check box, a radio, a spin button or a tab keeps to its layout's row. A
// spin button's arrows are as wide as the text is large (they grow taller
// with a larger system font and would be squeezed at a fixed width).
constexpr const char* kLayerStyle =
    "#zanto-layer button { min-height: 0; min-width: 0; padding: 1px 6px; }"
    "#zanto-layer combobox button { min-height: 0; padding: 1px 4px; }"
    "#zanto-layer entry { min-height: 0; padding: 1px 4px; }"
    "#zanto-layer spinbutton { min-height: 0; padding: 0; }"
    "#zanto-layer spinbutton entry { min-width: 0; padding: 0; margin: 0; }"
    "#zanto-layer spinbutton button { min-height: 0; min-width: 1.6em; padding: 0; }"
    "#zanto-layer checkbutton, #zanto-layer radiobutton { min-height: 0; padding: 0; }"
    "#zanto-layer check, #zanto-layer radio { margin: 0 4px 0 0; }"
    "#zanto-layer notebook tab { min-height: 0; min-width: 0; padding: 2px 5px; }";

// A spin button of the layer is its two arrows: the number it counts stands
// in its buddy field, so the toolkit's own field draws no text, whatever
// colour the program asks for the control (which the toolkit gives each
// control a sheet of its own for, over the application's).
constexpr const char* kSpinStyle =
    "#zanto-layer spinbutton, #zanto-layer spinbutton:disabled { color: transparent; caret-color: transparent; }";

void install_style_once() {
    static const bool done = [] {
        using ProviderNew = void* (*)();
        using LoadData = int (*)(void*, const char*, long, void**);
        using Screen = void* (*)();
        using AddForScreen = void (*)(void*, void*, unsigned);
        const auto provider_new = reinterpret_cast<ProviderNew>(ToolkitCall("gtk", "gtk_css_provider_new"));
        const auto load = reinterpret_cast<LoadData>(ToolkitCall("gtk", "gtk_css_provider_load_from_data"));
        const auto screen = reinterpret_cast<Screen>(ToolkitCall("gtk", "gdk_screen_get_default"));
        const auto add = reinterpret_cast<AddForScreen>(ToolkitCall("gtk", "gtk_style_context_add_provider_for_screen"));
        if (!provider_new || !load || !screen || !add || !screen()) return true;
        const auto install = [&](const char* sheet, unsigned priority) {
            void* provider = provider_new();
            void* error = nullptr;
            load(provider, sheet, -1, &error);
            add(screen(), provider, priority);
        };
        // The style of an application, over the theme's; the spin buttons'
        // over the colours of single controls too.
        install(kLayerStyle, 600);
        install(kSpinStyle, 800);
        return true;
    }();
    (void)done;
}
#endif

}  // namespace

void* ToolkitCall(const char* library, const char* name) {
#if defined(__WXGTK__)
    static void* const gtk = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
    static void* const gobject = dlopen("libgobject-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    void* lib = std::string_view(library) == "gtk" ? gtk : gobject;
    void* f = lib ? dlsym(lib, name) : nullptr;
    return f ? f : dlsym(RTLD_DEFAULT, name);
#else
    (void)library;
    (void)name;
    return nullptr;
#endif
}

wxFont DialogFont() { return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT); }

wxSize DialogBaseUnits() {
    static const wxSize units = [] {
        wxScreenDC dc;
        dc.SetFont(DialogFont());
        const wxSize alphabet = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        const int x = (alphabet.x / 26 + 1) / 2;
        return x > 0 && alphabet.y > 0 ? wxSize(x, alphabet.y) : wxSize(6, 13);
    }();
    return units;
}

int DialogUnitsToPixelsX(int units) { return mul_div(units, DialogBaseUnits().x, 4); }
int DialogUnitsToPixelsY(int units) { return mul_div(units, DialogBaseUnits().y, 8); }

wxFont ProgramFont(const ControlFont& font) {
    const int ppi = std::max(1, wxScreenDC().GetPPI().y);
    const double points = font.height_px > 0 ? font.height_px * 72.0 / ppi : 0.0;
    const wxFont base = DialogFont();
    wxFont f(wxFontInfo(std::max(points, base.GetFractionalPointSize()))
                 .Family(wxFONTFAMILY_SWISS)
                 .FaceName(wxString::FromUTF8(font.face.c_str()))
                 .Bold(font.bold)
                 .Italic(font.italic));
    return f;
}

wxRect WorkArea(const wxWindow* w) {
    const int n = w ? wxDisplay::GetFromWindow(w) : wxNOT_FOUND;
    return wxDisplay(n == wxNOT_FOUND ? 0u : static_cast<unsigned>(n)).GetClientArea();
}

namespace {

// The place of a window of that size nearest to p with the window wholly
// on the area (its top-left corner on it where it is larger).
wxPoint inside(const wxRect& area, const wxPoint& p, const wxSize& size) {
    return wxPoint(std::max(area.x, std::min(p.x, area.GetRight() + 1 - size.x)),
                   std::max(area.y, std::min(p.y, area.GetBottom() + 1 - size.y)));
}

}  // namespace

void PlaceOnScreen(wxTopLevelWindow& w, const wxRect& want) {
    const wxRect area = WorkArea(&w);
    const wxSize size(std::min(want.width, area.width), std::min(want.height, area.height));
    const wxPoint at = inside(area, want.GetPosition(), size);
    w.SetSize(wxRect(at, size));
    // A window manager may put a new window where it likes once it maps
    // it: the place is asked again on the window's next few moves (later
    // ones are the user's).
    auto left = std::make_shared<int>(6);
    wxWeakRef<wxTopLevelWindow> ref(&w);
    w.Bind(wxEVT_MOVE, [ref, left, at](wxMoveEvent& e) {
        e.Skip();
        if (*left <= 0 || !ref || !wxTheApp) return;
        --*left;
        wxTheApp->CallAfter([ref, at] {
            if (ref && ref->IsShown() && !ref->IsIconized() && !ref->IsMaximized() && ref->GetPosition() != at)
                ref->Move(at);
        });
    });
}

namespace {

// The toolkit's window that holds the keys of the top-level window; null
// when none does (or on another toolkit).
void* toolkit_focus(const wxWindow* top) {
#if defined(__WXGTK__)
    using GetFocus = void* (*)(void*);
    static const auto get_focus = reinterpret_cast<GetFocus>(ToolkitCall("gtk", "gtk_window_get_focus"));
    return get_focus && top && top->GetHandle() ? get_focus(top->GetHandle()) : nullptr;
#else
    (void)top;
    return nullptr;
#endif
}

}  // namespace

bool HoldsKeys(const wxWindow* w) {
    if (!w) return false;
    if (const wxWindow* f = wxWindow::FindFocus(); f && (f == w || w->IsDescendant(const_cast<wxWindow*>(f))))
        return true;
#if defined(__WXGTK__)
    using IsAncestor = int (*)(void*, void*);
    static const auto is_ancestor = reinterpret_cast<IsAncestor>(ToolkitCall("gtk", "gtk_widget_is_ancestor"));
    void* focus = toolkit_focus(wxGetTopLevelParent(const_cast<wxWindow*>(w)));
    void* own = w->GetHandle();
    return focus && own && (focus == own || (is_ancestor && is_ancestor(focus, own)));
#else
    return false;
#endif
}

bool KeysInView(const wxTopLevelWindow& top) {
#if defined(__WXGTK__)
    using IsVisible = int (*)(void*);
    static const auto is_visible = reinterpret_cast<IsVisible>(ToolkitCall("gtk", "gtk_widget_is_visible"));
    if (void* focus = toolkit_focus(&top); focus && is_visible) return is_visible(focus) != 0;
#endif
    const wxWindow* f = wxWindow::FindFocus();
    return f && f->IsShownOnScreen() && wxGetTopLevelParent(const_cast<wxWindow*>(f)) == &top;
}

wxWindow* FirstKeyStop(wxWindow* w) {
    if (!w) return nullptr;
    for (wxWindow* c : w->GetChildren()) {
        if (c->IsTopLevel() || !c->IsShownOnScreen() || !c->IsEnabled()) continue;
        // A panel is passed through to its controls.
        if (dynamic_cast<wxPanel*>(c)) {
            if (wxWindow* inner = FirstKeyStop(c)) return inner;
            continue;
        }
        if (c->AcceptsFocusFromKeyboard()) return c;
    }
    return nullptr;
}

bool ToolkitShows(const wxWindow* w) {
    if (!w) return false;
#if defined(__WXGTK__)
    using Mapped = int (*)(void*);
    static const auto mapped = reinterpret_cast<Mapped>(ToolkitCall("gtk", "gtk_widget_get_mapped"));
    if (mapped && w->GetHandle()) return mapped(w->GetHandle()) != 0;
#endif
    return w->IsShownOnScreen();
}

void MarkLayerWindow(wxWindow* w) {
#if defined(__WXGTK__)
    install_style_once();
    using SetName = void (*)(void*, const char*);
    static const auto set_name = reinterpret_cast<SetName>(ToolkitCall("gtk", "gtk_widget_set_name"));
    if (set_name && w && w->GetHandle()) set_name(w->GetHandle(), kLayerName);
#else
    (void)w;
#endif
}

}  // namespace zanto::platform::desktop
