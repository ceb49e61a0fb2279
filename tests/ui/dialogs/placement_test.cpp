// Centring, the button row, the bottom alignment and the screen check.
#include "ui/dialogs/placement.hpp"

#include "ui/dialogs/dialog_fixture.hpp"

using namespace zanto;
using namespace zanto::ui;

namespace {

class Placement : public test::DialogFixture {};

TEST_F(Placement, CentringKeepsTheWindowOnTheScreen) {
    // A minimised owner: on the screen.
    EXPECT_EQ(CenterPlace(200, 100, 1024, 768, ScreenRect{10, 10, 300, 300, true}), std::make_pair(412, 334));
    // No owner.
    EXPECT_EQ(CenterPlace(200, 100, 1024, 768, std::nullopt), std::make_pair(412, 334));
    // Wider than the screen: x = 0.
    EXPECT_EQ(CenterPlace(1200, 100, 1024, 768, std::nullopt).first, 0);
    // An owner at the right edge: pushed left to the screen's edge.
    EXPECT_EQ(CenterPlace(400, 100, 1024, 768, ScreenRect{900, 100, 300, 200, false}).first, 624);
    // The window is wider than its owner and still centred over it: x = 100 + (300 - 400) / 2 = 50
    // and y = 100 + (200 - 100) / 2 = 150. The negative half-difference has to be kept.
    EXPECT_EQ(CenterPlace(400, 100, 1024, 768, ScreenRect{100, 100, 300, 200, false}),
              std::make_pair(50, 150));
}

TEST_F(Placement, ButtonRowAndBottomAlignment) {
    with_dialog([](platform::DialogRecord& rec) {
        platform::act::Resize(rec, 400, 300);
        for (int id : {1, 2, 1186}) platform::DialogMoveControl(rec, id, 0, 0, 80, 24);
        const int ids[] = {1, 2, 1186};
        // Three 80-wide buttons with gaps of 10 take 260 of the 400 units, so the row starts at
        // (400 - 260) / 2 = 70 and steps by 90 to 160 and 250.
        LayoutButtonRow(rec, ids, 3);
        EXPECT_EQ(rec.control(1)->x, 70);
        EXPECT_EQ(rec.control(2)->x, 160);
        EXPECT_EQ(rec.control(1186)->x, 250);
        EXPECT_EQ(rec.control(2)->y, 300 - 24 - 3);
        // A missing control leaves its place empty.
        const int gap[] = {1, 4242, 1186};
        LayoutButtonRow(rec, gap, 3);
        EXPECT_EQ(rec.control(1186)->x, 250);

        platform::DialogMoveControl(rec, test::tctl::kEdit, 30, 40, 100, 30);
        platform::DialogMoveControl(rec, test::tctl::kCheck, 0, 0, 20, 12);
        // The bottom edges meet: 40 + 30 = 70, less the check box's own height of 12, gives y =
        // 58. Left edge and width come from the edit field; only the height stays.
        AlignBottomToCtl(rec, test::tctl::kEdit, test::tctl::kCheck);
        const auto* c = rec.control(test::tctl::kCheck);
        EXPECT_EQ(std::make_tuple(c->x, c->y, c->w, c->h), std::make_tuple(30, 58, 100, 12));
    });
}

TEST_F(Placement, ScreenCheck) {
    struct Case {
        int sw, sh, dpi, ww, wh;
        bool warned;
    } cases[] = {
        {1024, 768, 96, 776, 746, false},
        {1024, 768, 120, 950, 753, false},
        {1366, 768, 144, 1124, 753, true},
        {640, 480, 72, 602, 465, true},
    };
    // The expected widths fit 870 * dpi / 120 + 80, so 96 dpi gives 696 + 80 = 776. The heights
    // fit 720 * dpi / 120 + 170, held to the screen height less 15: at 120 dpi 890 becomes 753.
    // That row expects no box, so a cut height alone does not warn.
    for (const Case& c : cases) {
        test::headless().boxes.clear();
        platform::ScreenInfo s;
        s.width_px = c.sw;
        s.height_px = c.sh;
        s.dpi_x = s.dpi_y = c.dpi;
        side.screen.set(s);
        int w = 0, h = 0;
        CheckScreenSize(870, 720, w, h);
        EXPECT_EQ(w, c.ww) << c.sw << "x" << c.sh << "@" << c.dpi;
        EXPECT_EQ(h, c.wh) << c.sw << "x" << c.sh << "@" << c.dpi;
        auto boxes = test::headless().boxes.records();
        ASSERT_EQ(boxes.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(boxes[0].request.text,
                      "This program may not function well with the current screen resolution.");
            EXPECT_EQ(boxes[0].request.icon, platform::BoxIcon::Exclamation);
            EXPECT_EQ(boxes[0].request.owner, platform::BoxOwner::None);
        }
    }
    // The quotient is rounded to nearest with halves away from zero: 18.67 gives 19 and -10.5
    // gives -11, where plain integer division would give 18 and -10.
    EXPECT_EQ(MulDiv(14, 96, 72), 19);
    EXPECT_EQ(MulDiv(-7, 3, 2), -11);
}

}  // namespace
