// Colour settings, font heights by screen, the brush set and the panel style.
#include "ui/dialogs/ui_settings.hpp"

#include "ui/dialogs/dialog_fixture.hpp"

using namespace zanto;
using namespace zanto::ui;

namespace {

class UiSettings : public test::DialogFixture {};

TEST_F(UiSettings, FontHeightsFollowTheScreen) {
    struct Case {
        int width, dpi;
        std::array<int, 5> points, heights;
    } cases[] = {
        {1024, 96, {6, 10, 10, 14, 24}, {-8, -13, -13, -19, -32}},
        {1024, 120, {6, 10, 10, 12, 20}, {-10, -17, -17, -20, -33}},
        {640, 96, {6, 10, 10, 12, 20}, {-8, -13, -13, -16, -27}},
    };
    // Heights are points * dpi / 72, rounded and negated: 14 points at 96 dpi is 18.67, so -19.
    // The last two fonts drop from 14 and 24 points to 12 and 20 both at 120 dpi and on a 640-wide
    // screen, so either condition alone is enough.
    for (const Case& c : cases) {
        platform::ScreenInfo s;
        s.width_px = c.width;
        s.dpi_x = s.dpi_y = c.dpi;
        side.screen.set(s);
        SetupFonts(true);
        ASSERT_EQ(ui_fonts().count, 5);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(ui_fonts().fonts[i].points, c.points[i]) << c.width << "@" << c.dpi << " font " << i + 1;
            EXPECT_EQ(ui_fonts().fonts[i].height, c.heights[i]) << c.width << "@" << c.dpi << " font " << i + 1;
            EXPECT_EQ(ui_fonts().fonts[i].face, "Arial");
        }
        EXPECT_EQ(ui_fonts().fonts[2].weight, 700);
        EXPECT_TRUE(ui_fonts().fonts[4].italic);
        EXPECT_FALSE(ui_fonts().fonts[1].italic);
        // Each case sets the fonts up and takes them down again, so the next one starts from an
        // empty set.
        SetupFonts(false);
        EXPECT_EQ(ui_fonts().count, 0);
    }
}

TEST_F(UiSettings, ColoursBrushesAndPanelStyle) {
    const UISettings& s = ui_settings();
    EXPECT_EQ(s.palette[1], (Rgb{0, 0, 127}));
    EXPECT_EQ(s.palette[7], (Rgb{191, 191, 191}));
    EXPECT_EQ(s.palette[15], (Rgb{255, 255, 255}));
    EXPECT_EQ(s.AlertColor, (Rgb{208, 0, 0}));
    EXPECT_EQ(s.PanelColor, (Rgb{152, 172, 255}));
    // The brushes are compared with the settings rather than with literal colours, so a palette
    // change needs new numbers only in the checks above.
    SetupBrushes(true);
    EXPECT_EQ(ui_brushes().PanelBrush, s.PanelColor);
    EXPECT_EQ(ui_brushes().AlertBrush, s.AlertColor);
    SetupBrushes(false);
    EXPECT_EQ(ui_brushes().deleted, 23);
    // The two banner controls take the banner text colour, while 1315 stands for an ordinary
    // control with the normal text on the panel colour.
    EXPECT_EQ(ChildColorStyle(1307).text, s.BannerTextColor);
    EXPECT_EQ(ChildColorStyle(1308).text, s.BannerTextColor);
    EXPECT_EQ(ChildColorStyle(1315).text, s.TextColor);
    EXPECT_EQ(ChildColorStyle(1315).back, s.PanelColor);
    EXPECT_TRUE(TabDrawItem(1219));
    EXPECT_FALSE(TabDrawItem(1218));
}

}  // namespace
