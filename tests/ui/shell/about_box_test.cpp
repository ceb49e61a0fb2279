// The About box's texts (version strings, "NOREPLACE", the running program
// and its version numbers, in fonts 3 and 2) and dialog 164 over the flag
// EFOR.
#include "ui/shell/about_box.hpp"

#include "core/options.hpp"
#include "platform/headless_dialogs.hpp"
#include "support/test_support.hpp"
#include "ui/dialogs/ui_settings.hpp"
#include "ui/setup/ui_setup.hpp"
#include "ui/shell/main_shell.hpp"
#include "ui/version_data.hpp"

#include <gtest/gtest.h>

namespace zanto::ui::shell {
namespace {

// Runs each test against a headless dialog side instead of real windows. The version data and
// option flags are process-wide, so SetUp clears the flags and TearDown puts both back for the
// next test.
struct AboutTest : ::testing::Test {
    platform::HeadlessWindowSide side;
    // Copied when the fixture is constructed, which is before SetUp and the test body, so it holds
    // the values from before the test's writes.
    VersionData saved = version_data();
    void SetUp() override {
        InitDialogSupport();
        RegisterShellLayouts();
        side.dialogs.on_failure([](const std::string& f) { ADD_FAILURE() << f; });
        side.install();
        option_flags().reset();
    }
    void TearDown() override {
        // A scripted dialog that was never opened fails the test here, so a command that silently
        // shows nothing cannot pass.
        EXPECT_TRUE(side.dialogs.all_used());
        // The side goes with the test: nothing may point at it afterwards.
        platform::install_dialog_backend(nullptr);
        platform::install_window_services({});
        version_data() = saved;
        option_flags().reset();
    }
    static std::string text(const platform::DialogRecord& r, int id) {
        std::string t;
        platform::DialogGetText(r, id, t);
        return t;
    }
};

TEST_F(AboutTest, ShowsVersionTextsAndTheRunningProgram) {
    version_data().ver_strings[0] = "Tarvessia Air Office   ";
    version_data().ver_strings[1] = "NOREPLACE";
    version_data().ver_strings[2] = "";
    version_data().ver_strings[3] = " V3.1.0.0";
    version_data().program_path = "/opt/zanto/bin/zanto";
    version_data().product_version_no = {3, 1, 0, 0};
    version_data().file_version_no = {3, 1, 0, 7};
    std::string title, company, desc, prod, copy, running;
    SetupFonts(true);
    std::vector<std::optional<platform::ControlFont>> fonts;
    // The script runs while ShowAboutBox has the dialog open, so everything to be checked is
    // copied out to locals before OK is clicked. The ids are visited in a fixed order, which makes
    // fonts[4] the running text.
    side.dialogs.script(kDlgAbout, [&](platform::DialogRecord& r) {
        title = r.title();
        for (int id : {about::kCompany, about::kDescription, about::kProductVersion, about::kCopyright,
                       about::kRunning})
            fonts.push_back(r.control(id)->font);
        company = text(r, about::kCompany);
        desc = text(r, about::kDescription);
        prod = text(r, about::kProductVersion);
        copy = text(r, about::kCopyright);
        running = text(r, about::kRunning);
        platform::act::Click(r, about::kOk);
    });
    EXPECT_EQ(ShowAboutBox(), 1);
    EXPECT_EQ(title, "About Zanto-VQ");
    EXPECT_EQ(company, "Tarvessia Air Office");
    EXPECT_EQ(desc, "FileDescription");  // NOREPLACE keeps the template text
    EXPECT_EQ(prod, "");
    EXPECT_EQ(copy, " V3.1.0.0");
    EXPECT_EQ(running, "Running program: \r\n    /opt/zanto/bin/zanto\r\nVersion: 3.1.0.0 build 3.1.0.7");
    // The four version lines in the bold font 3, the running text in font 2.
    ASSERT_EQ(fonts.size(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fonts[static_cast<std::size_t>(i)], ControlFontOf(3)) << i;
    EXPECT_EQ(fonts[4], ControlFontOf(2));
    // The fonts are optionals, and reading through an empty one is undefined, so the test stops
    // here if either is missing.
    ASSERT_TRUE(fonts[0] && fonts[4]);
    EXPECT_TRUE(fonts[0]->bold);
    EXPECT_FALSE(fonts[4]->bold);
    EXPECT_GT(fonts[4]->height_px, 0);
    SetupFonts(false);
}

TEST_F(AboutTest, RunningTextIsCutTo388) {
    version_data().program_path = std::string(500, 'p');
    // The lead "Running program: ", the line break and four blanks take 23 characters, so this
    // path alone would bring the text to 523 and the limit must apply.
    EXPECT_EQ(AboutRunningText().size(), 388u);
}

TEST_F(AboutTest, SciNotationOkStoresCancelLeaves) {
    // Starts as the opposite of what the first dialog should show, so the check fails if the
    // script never reads the box.
    bool shown_checked = true;
    side.dialogs.script(kDlgSciNotation, [&](platform::DialogRecord& r) {
        EXPECT_EQ(r.title(), "Output Scientific Notation");
        platform::DialogGetLogical(r, kSciCheckBox, shown_checked);
        platform::act::Click(r, kSciCheckBox);
        platform::act::Click(r, 1);
    });
    EXPECT_EQ(ShowSciNotationDialog(), 1);
    EXPECT_FALSE(shown_checked);
    EXPECT_TRUE(OptionIsSet(OptionFlag::EFOR));
    // The flag is now set, so the box opens checked. The click unchecks it, and leaving with
    // button 2 must drop that change, which is why EFOR is still set at the end.
    side.dialogs.script(kDlgSciNotation, [&](platform::DialogRecord& r) {
        platform::DialogGetLogical(r, kSciCheckBox, shown_checked);
        platform::act::Click(r, kSciCheckBox);
        platform::act::Click(r, 2);
    });
    EXPECT_EQ(ShowSciNotationDialog(), 2);
    EXPECT_TRUE(shown_checked);
    EXPECT_TRUE(OptionIsSet(OptionFlag::EFOR));
}

}  // namespace
}  // namespace zanto::ui::shell

#include "core/messages.hpp"
#include "ui/dialogs/placement.hpp"

namespace zanto::ui::shell {
namespace {

// Unattended (boxes off) the small-screen warning waits for console and log
// instead of a box; with boxes on it is a box.
TEST_F(AboutTest, SmallScreenWarningWithoutBoxesIsHeldForTheLog) {
    platform::ScreenInfo small;
    small.width_px = 640;
    small.height_px = 480;
    side.screen.set(small);
    // The fixture does not restore this switch, so the test keeps the old value and puts it back
    // itself.
    const bool boxes = message_switches().boxes_on;
    test::headless().boxes.clear();
    message_switches().boxes_on = false;
    screen_warning().clear();
    int w = 0, h = 0;
    CheckScreenSize(kDesignWidth, kDesignHeight, w, h);
    EXPECT_EQ(screen_warning(), "This program may not function well with the current screen resolution.");
    EXPECT_TRUE(test::headless().boxes.records().empty());
    screen_warning().clear();
    // Same screen, other switch: the held text was cleared just before, so an empty warning now
    // shows that the message went to the box alone.
    message_switches().boxes_on = true;
    CheckScreenSize(kDesignWidth, kDesignHeight, w, h);
    EXPECT_TRUE(screen_warning().empty());
    EXPECT_EQ(test::headless().boxes.records().size(), 1u);
    message_switches().boxes_on = boxes;
    test::headless().boxes.clear();
}

}  // namespace
}  // namespace zanto::ui::shell
