// Colour settings, fonts, brushes and the panel style.
#include "ui/dialogs/ui_settings.hpp"

#include "platform/window_services.hpp"
#include "ui/dialogs/placement.hpp"

namespace zanto::ui {

// Keeps the colours, fonts and brushes in three shared objects, each created on first use, and
// derives the look of controls from them. SetupFonts has to run before ControlFontOf can give out
// the real fonts. SetupBrushes copies the colours out of the settings, while ChildColorStyle reads
// the settings directly on each call.
UISettings& ui_settings() {
    static UISettings s;
    return s;
}

UIFonts& ui_fonts() {
    static UIFonts f;
    return f;
}

UIBrushes& ui_brushes() {
    static UIBrushes b;
    return b;
}

void SetupFonts(bool make) {
    UIFonts& f = ui_fonts();
    if (!make) {
        for (int i = 0; i < f.count; ++i) f.fonts[static_cast<std::size_t>(i)] = UIFont{};
        f.count = 0;
        return;
    }
    platform::ScreenInfo s = platform::screen().info();
    // On a high-resolution or narrow screen the two largest fonts drop to 12 and 20 points.
    const bool small = s.dpi_y > 96 || s.width_px < 800;
    struct Def {
        int points, weight;
        bool italic;
    };
    const std::array<Def, 5> defs{{{6, 400, false},
                                   {10, 400, false},
                                   {10, 700, false},
                                   {small ? 12 : 14, 700, true},
                                   {small ? 20 : 24, 700, true}}};
    for (std::size_t i = 0; i < defs.size(); ++i) {
        // Points are 1/72 inch, so 10 points at 96 dpi are 13.33, rounded to 13 and stored as -13.
        // In Windows a negative height means the character height without internal leading.
        f.fonts[i] = UIFont{"Arial", defs[i].points, -MulDiv(defs[i].points, s.dpi_y, 72), defs[i].weight,
                            defs[i].italic};
    }
    f.count = 5;
}

void SetupBrushes(bool make) {
    UIBrushes& b = ui_brushes();
    if (!make) {
        // Counts only brushes that were made, so a second release in a row reports 0.
        b.deleted = b.made ? 16 + 7 : 0;
        b.made = false;
        return;
    }
    const UISettings& s = ui_settings();
    // These are copies: a colour changed in the settings later shows up here only after another
    // call.
    b.palette = s.palette;
    b.WhiteBrush = {255, 255, 255};
    b.BlackBrush = {0, 0, 0};
    b.PanelBrush = s.PanelColor;
    b.WindowColor = {255, 255, 255};  // the system window colour
    b.WindowBrush = b.WindowColor;
    b.BannerTextBrush = s.BannerTextColor;
    b.TextBrush = s.TextColor;
    b.AlertBrush = s.AlertColor;
    b.made = true;
    b.deleted = 0;
}

PanelStyle ChildColorStyle(int control_id) {
    const UISettings& s = ui_settings();
    bool banner_text = control_id == 1307 || control_id == 1308;
    return PanelStyle{banner_text ? s.BannerTextColor : s.TextColor, s.PanelColor, true};
}

void ApplyPanelStyle(platform::DialogRecord& rec) {
    for (auto& c : rec.controls()) {
        PanelStyle p = ChildColorStyle(c.id);
        platform::DialogSetColors(rec, c.id, p.text, p.back);
    }
}

bool TabDrawItem(int control_id) { return control_id == 1219; }

void SubclassTabDraw(platform::DialogRecord& rec) {
    for (const auto& c : rec.controls())
        if (c.kind == platform::Ctl::Tab && TabDrawItem(c.id))
            platform::DialogSetLogical(rec, c.id, true, platform::kAttrBlankItems);
}

std::optional<platform::ControlFont> ControlFontOf(int n) {
    // Fonts are numbered from 1, so n = 1 is fonts[0]. Numbers outside the array give no font.
    if (n < 1 || n > static_cast<int>(ui_fonts().fonts.size())) return std::nullopt;
    const UIFont& f = ui_fonts().fonts[static_cast<std::size_t>(n - 1)];
    platform::ControlFont c;
    c.face = f.face;
    // Drops the sign that SetupFonts stored: -13 becomes a height of 13 pixels.
    c.height_px = f.height < 0 ? -f.height : f.height;
    c.bold = f.weight >= 700;
    c.italic = f.italic;
    return c;
}

void SetCtlFont(platform::DialogRecord& rec, int id, int n) { platform::DialogSetFont(rec, id, ControlFontOf(n)); }

}  // namespace zanto::ui
