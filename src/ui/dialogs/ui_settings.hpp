// The program's colour settings, its five fonts and its brush set, and the
// panel style that colours the main window's panels and some dialogs.
// Made once at start-up, deleted at the end. Window thread only.
#pragma once

#include "platform/dialog.hpp"

#include <array>
#include <optional>
#include <string>

namespace zanto::ui {

using platform::Rgb;

struct UISettings {
    std::array<Rgb, 16> palette{{{0, 0, 0},       {0, 0, 127},     {0, 127, 0},   {0, 127, 127},
                                 {127, 0, 0},     {127, 0, 127},   {127, 127, 0}, {191, 191, 191},
                                 {127, 127, 127}, {0, 0, 255},     {0, 255, 0},   {0, 255, 255},
                                 {255, 0, 0},     {255, 0, 255},   {255, 255, 0}, {255, 255, 255}}};
    Rgb AlertColor{208, 0, 0};
    Rgb TextColor{0, 0, 208};
    Rgb BannerTextColor{255, 255, 255};
    Rgb PanelColor{152, 172, 255};
};
UISettings& ui_settings();

struct UIFont {
    std::string face;  // "Arial"
    int points = 0;
    int height = 0;    // -MulDiv(points, LOGPIXELSY, 72)
    int weight = 400;
    bool italic = false;
};
struct UIFonts {
    std::array<UIFont, 5> fonts;
    int count = 0;
};
UIFonts& ui_fonts();
// Font n (1..5) of the program's fonts as a control shows it; none for
// another number.
std::optional<platform::ControlFont> ControlFontOf(int n);
// Control id of the dialog shows font n.
void SetCtlFont(platform::DialogRecord& rec, int id, int n);

struct UIBrushes {
    bool made = false;
    std::array<Rgb, 16> palette{};
    Rgb WhiteBrush, BlackBrush, PanelBrush, WindowColor, WindowBrush, BannerTextBrush, TextBrush, AlertBrush;
    int deleted = 0;  // brushes let go by the last delete
};
UIBrushes& ui_brushes();

// True: makes the five fonts from the screen's facts; false: deletes them.
void SetupFonts(bool make);
// True: makes the brush set; false: deletes the 16 palette and 7 named brushes.
void SetupBrushes(bool make);

// The panel style of the banner (140), the run status page (142) and the
// editor's tab set (141): text colour of a control and the background.
struct PanelStyle {
    Rgb text;
    Rgb back;
    bool transparent = true;
};
PanelStyle ChildColorStyle(int control_id);
// Colours every control of a panel dialog in the panel style.
void ApplyPanelStyle(platform::DialogRecord& rec);
// True when the item-draw of the control draws nothing (the strip 1219).
bool TabDrawItem(int control_id);
// Puts the item-draw routine on the page: its tab strips that TabDrawItem
// draws show no labels.
void SubclassTabDraw(platform::DialogRecord& rec);

}  // namespace zanto::ui
