// Every dialog and page layout of the program shown on the real toolkit at
// the system font, as the layout gives it (template texts): each text fits
// its control, none is drawn below the system font, no two controls overlap
// and none crosses the border of a group box, measured on the toolkit's own
// controls, and each dialog stands wholly on the screen. The same again with
// the system's text scaled by 1.5 and on a screen of 800x600 (the test
// program run once more with the toolkit's text scaling, or on a display of
// its own), with the walk of the editor's pages, the start-up window, the
// status page after a run, the activity editors opened from their pages and
// the fraction editors (their spin buttons and totals whole). Each layout's
// picture is saved as layout-NNN.png (layout-NNN-large.png when scaled,
// layout-NNN-800x600.png on the small screen).
#include "desktop/desktop_fixture.hpp"
#include "desktop/layout_check.hpp"

#include "platform/desktop/wx_dialogs.hpp"
#include "platform/desktop/wx_style.hpp"
#include "ui/setup/ui_setup.hpp"
#include "ui/shell/main_shell.hpp"

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/toplevel.h>

#include <cstdlib>
#include <string>

namespace zanto {
namespace {

using platform::DialogRecord;

TEST(LayoutFit, EveryLayoutFitsAtTheSystemFont) {
    ui::RegisterAllLayouts();
    std::vector<std::string> problems;
    // The banner's places are the program's own (checked on the main window).
    const int walked = test::ShowEachLayout(
        [](const platform::DialogLayout& l) { return l.id != ui::shell::kDlgBanner; },
        [&](DialogRecord& r) {
            if (::testing::AssertionResult shown = test::Painted(platform::desktop::WxDialogs::window_of(r)); !shown) {
                problems.push_back("dialog " + std::to_string(r.resource_id()) + ": " + shown.message());
                return;
            }
            for (const std::string& p : test::LayoutProblems(r)) problems.push_back(p);
            // A dialog stands wholly on the screen.
            wxWindow* top = wxGetTopLevelParent(platform::desktop::WxDialogs::window_of(r));
            const int display = wxDisplay::GetFromWindow(top);
            const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
            if (top && !screen.Contains(test::FrameOnScreen(top)))
                problems.push_back("dialog " + std::to_string(r.resource_id()) + " is not wholly on the screen");
            test::SaveScreenshot(platform::desktop::WxDialogs::window_of(r), "layout-" + std::to_string(r.resource_id()));
        });
    EXPECT_GT(walked, 30);
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " faults:\n" << all;
}

// The walk above and the walk of the editor's pages in a second run of the
// test program whose toolkit scales the system's text by 1.5, as a larger
// system font setting does.
TEST(LayoutFit, EveryLayoutFitsAtALargerSystemFont) {
    ASSERT_EQ(std::getenv("GDK_DPI_SCALE"), nullptr) << "run from the plain pass";
    EXPECT_EQ(test::RunTestsAgain("LayoutFit.EveryLayoutFitsAtTheSystemFont:PageWalkTest.*:"
                                  "RealInputTest.ActivityEditorsOpenAtTheirTopLeftWithTheirButtonsInView:"
                                  "MainWindowTest.StartUpWindowShowsTheBannerAndStatusPageWhole:"
                                  "MainWindowTest.AfterARunTheClosingLineIsWholeAndThePageScrolls:"
                                  "FractionEditorsTest.*",
                                  "1.5", ""),
              0)
        << "the walks at the larger font failed (their output is above)";
}

// The same walks and the real-input walk of the editor on a screen of
// 800x600, the smallest the program accepts.
TEST(LayoutFit, EveryLayoutFitsASmallScreen) {
    ASSERT_GE(wxGetDisplaySize().x, 1024) << "run from the plain pass";
    ASSERT_TRUE(test::ToolsInstalled({test::kXvfbRun, test::kOpenbox}));
    EXPECT_EQ(test::RunTestsAgain("LayoutFit.EveryLayoutFitsAtTheSystemFont:PageWalkTest.*:"
                                  "RealInputTest.EveryButtonOfTheEditorTakesClicksOnTheScreen:"
                                  "RealInputTest.ActivityEditorsOpenAtTheirTopLeftWithTheirButtonsInView:"
                                  "MainWindowTest.StartUpWindowShowsTheBannerAndStatusPageWhole:"
                                  "MainWindowTest.AfterARunTheClosingLineIsWholeAndThePageScrolls:"
                                  "FractionEditorsTest.*",
                                  "", "800x600"),
              0)
        << "the walks on the small screen failed (their output is above)";
}

}  // namespace
}  // namespace zanto
