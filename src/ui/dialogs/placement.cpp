// Window placement and the screen check.
#include "ui/dialogs/placement.hpp"

#include "core/messages.hpp"
#include "platform/platform.hpp"
#include "platform/window_services.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace zanto::ui {

// Works out positions and sizes in pixels and applies them to dialogs and their controls.
// CenterDlgInit is the way in for a dialog: owner_rect finds the reference window, CenterPlace
// computes a spot on the screen, and CenterOnOwner stores it. CheckScreenSize stands apart; it
// scales the design size with MulDiv and either shows its warning or leaves it in screen_warning.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    std::int64_t p = static_cast<std::int64_t>(a) * b;
    std::int64_t q = p / c, r = p % c;
    if (2 * (r < 0 ? -r : r) >= (c < 0 ? -c : c)) q += ((p < 0) != (c < 0)) ? -1 : 1;
    return static_cast<int>(q);
}

std::pair<int, int> CenterPlace(int w, int h, int sw, int sh, std::optional<ScreenRect> ref) {
    int ox = 0, oy = 0, ow = sw, oh = sh;
    if (ref && !ref->minimised) {
        ox = ref->x;
        oy = ref->y;
        ow = ref->w;
        oh = ref->h;
    }
    // Centres along one axis, then pulls the window back onto the screen. With owner start 900,
    // owner width 200, window width 400 and screen 1024, v is 900 - 100 = 800; it would end at
    // 1200, so it becomes 624.
    auto fit = [](int o, int ext, int size, int screen) {
        int v = o + (ext - size) / 2;
        if (v < 0) v = 0;
        else if (v + size > screen) v = screen - size;
        return v;
    };
    return {fit(ox, ow, w, sw), fit(oy, oh, h, sh)};
}

std::function<std::optional<ScreenRect>()>& main_window_rect_hook() {
    static std::function<std::optional<ScreenRect>()> h;
    return h;
}

namespace {

// A placed parent comes first, then the main window through its hook, which may not be installed.
// A hidden parent is passed on as minimised, so CenterPlace falls back to the screen.
std::optional<ScreenRect> owner_rect(const platform::DialogRecord& rec) {
    if (const platform::DialogRecord* p = rec.parent()) {
        if (p->place) return ScreenRect{p->place->first, p->place->second, p->width(), p->height(), !p->visible()};
    }
    if (main_window_rect_hook()) return main_window_rect_hook()();
    return std::nullopt;
}

}  // namespace

void CenterOnOwner(platform::DialogRecord& rec, std::optional<ScreenRect> ref) {
    platform::ScreenInfo s = platform::screen().info();
    auto [x, y] = CenterPlace(rec.width(), rec.height(), s.width_px, s.height_px, ref);
    platform::DialogSetPlace(rec, x, y);
}

void CenterDlgInit(platform::DialogRecord& rec, int, int reason) {
    // Later calls are ignored, so a dialog is not moved back to the centre while it is open.
    if (reason != platform::kReasonInit) return;
    CenterOnOwner(rec, owner_rect(rec));
    SetDlgIcon(rec);
}

void SetDlgIcon(platform::DialogRecord& rec) {
    rec.icon = kProgramIcon;
    platform::DialogRepaint(rec);
}

void LayoutButtonRow(platform::DialogRecord& rec, std::span<const int> ids, int n) {
    if (ids.empty() || n < 1) return;
    const platform::ControlState* first = rec.control(ids[0]);
    if (!first || !rec.window()) return;
    const int w = first->w, h = first->h;
    const int cw = rec.width(), ch = rec.height();
    const int y = ch - h - 3;
    // In a client width of 300, three buttons 64 wide take 192 + 20 = 212 pixels, so the row
    // starts at 44 and goes on at 118 and 192. A row wider than the client area starts at 0.
    int x = (cw - n * w - 10 * (n - 1)) / 2;
    if (x < 0) x = 0;
    for (int i = 0; i < n && static_cast<std::size_t>(i) < ids.size(); ++i) {
        if (i > 0) x += w + 10;
        platform::DialogMoveControl(rec, ids[static_cast<std::size_t>(i)], x, y, w, h);
    }
}

void AlignBottomToCtl(platform::DialogRecord& rec, int a, int b) {
    const platform::ControlState* ca = rec.control(a);
    const platform::ControlState* cb = rec.control(b);
    if (!ca || !cb) return;
    // Only b moves, and it keeps its own height: with a at y 100 and 30 high, a b 20 high goes to
    // y 110.
    platform::DialogMoveControl(rec, b, ca->x, ca->y + ca->h - cb->h, ca->w, cb->h);
}

std::string& screen_warning() {
    static std::string w;
    return w;
}

void CheckScreenSize(int design_w, int design_h, int& window_w, int& window_h) {
    platform::ScreenInfo s = platform::screen().info();
    // The design size is given at 120 dots per inch, so 1000 pixels become 800 on a 96 dpi screen.
    int nw = MulDiv(design_w, s.dpi_x, 120);
    int nh = MulDiv(design_h, s.dpi_x, 120);
    if (nw < 500) nw = 500;
    if (nh < 500) nh = 500;
    if (nw > s.width_px || nh > s.height_px) {
        platform::BoxRequest req;
        req.title = message_switches().program_title;
        req.text = "This program may not function well with the current screen resolution.";
        req.buttons = platform::BoxButtons::Ok;
        req.icon = platform::BoxIcon::Exclamation;
        req.owner = platform::BoxOwner::None;
        // Unattended, nobody answers a box: the warning waits for the console
        // and the log, which open later in the start-up.
        if (message_switches().boxes_on) platform::boxes().show(req);
        else screen_warning() = req.text;
    }
    // The window is larger than the scaled design but stays below the screen size: 800 becomes 880
    // on a screen 1024 wide, where the limit is 1004.
    window_w = std::min(s.width_px - 20, nw + 80);
    window_h = std::min(s.height_px - 15, nh + 170);
}

}  // namespace zanto::ui
