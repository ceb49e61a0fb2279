// The run time the status page shows after a run in the window: the
// calculation's own processor time since the ready state, as an unattended
// run of the same file shows it, whatever the window's thread spent before
// (editing) or spends meanwhile (painting). The run's progress reaches the
// page at the window's pace and the page ends with the run's last state.
#include "desktop/main_window_fixture.hpp"

#include "platform/desktop/wx_dialogs.hpp"
#include "support/thread_time.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zanto {
namespace {

namespace sh = ui::shell;
namespace wz = ui::wizard;

// The figure before " seconds" at the end of a text; -1 when there is none.
double SecondsIn(const std::string& text) {
    const std::size_t end = text.rfind(" seconds");
    if (end == std::string::npos) return -1.0;
    std::size_t start = text.find_last_not_of("0123456789.", end - 1);
    start = start == std::string::npos ? 0 : start + 1;
    return std::atof(text.substr(start, end - start).c_str());
}

using RunTimeTest = test::MainWindowFixture;

TEST_F(RunTimeTest, AFileRunAfterEditingShowsTheTimeAnUnattendedRunShows) {
    const std::string example = "territory-annual.inp";
    OpenExample(example);
    ASSERT_TRUE(wz::EditorState().open);
    constexpr double kEditing = 2.0;
    // The window's thread busy for that long, as a long editing session keeps it.
    test::BurnThreadTime(kEditing);
    test::RealClick(platform::desktop::WxDialogs::control_window(wz::Page(1), wz::dlg127::kRun));
    ASSERT_TRUE(test::PumpUntil("the run started", [] { return sh::ProgState() != 1; }));
    ASSERT_TRUE(test::PumpWhileTheRunGoesOn("the run ended",
                                            [] { return sh::ProgState() == 0 && !run::CalcThreadActive(); }));
    const std::string shown = run::StatusPageNow().texts[run::kCtlMYrText];
    const double desktop = SecondsIn(shown);
    ASSERT_GE(desktop, 0.0) << shown;

    test::TempDir batch_dir;
    std::filesystem::copy_file(std::string(ZANTO_SOURCE_DIR) + "/examples/" + example, batch_dir.file(example));
    const test::ProgramRun batch_run = test::RunZanto(batch_dir.path(), {example});
    ASSERT_EQ(batch_run.exit_status, 0) << batch_run.console;
    const double batch = SecondsIn(batch_run.console.substr(0, batch_run.console.rfind(" seconds") + 8));
    ASSERT_GE(batch, 0.0) << batch_run.console;
    // The editing's time is not in the figure: it differs from the
    // unattended one by far less than the editing took.
    EXPECT_LT(desktop, batch + kEditing / 2) << "desktop " << desktop << " s, unattended " << batch << " s";
}

// A run in the window: its progress (every class and model year) reaches
// the status page at the window's pace, not once per step, and the page
// ends showing the run's last state, its closing line.
TEST_F(RunTimeTest, TheStatusPageKeepsTheWindowsPaceAndShowsTheRunsEnd) {
    OpenExample("territory-annual.inp");
    ASSERT_TRUE(wz::EditorState().open);
    const int before = app::StatusPageShows();
    const auto start = std::chrono::steady_clock::now();
    test::RealClick(platform::desktop::WxDialogs::control_window(wz::Page(1), wz::dlg127::kRun));
    ASSERT_TRUE(test::PumpUntil("the run started", [] { return sh::ProgState() != 1; }));
    ASSERT_TRUE(test::PumpWhileTheRunGoesOn("the run ended",
                                            [] { return sh::ProgState() == 0 && !run::CalcThreadActive(); }));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const int shows = app::StatusPageShows() - before;
    // Each of the run's steps (21 classes of 45 model years) would be one.
    EXPECT_LE(shows, took.count() / 50 + 10) << shows << " window updates in " << took.count() << " ms";
    const platform::DialogRecord* status = app::StatusPage();
    ASSERT_NE(status, nullptr);
    wxWindow* closing = platform::desktop::WxDialogs::control_window(*status, run::kCtlMYrText);
    ASSERT_NE(closing, nullptr);
    EXPECT_TRUE(closing->IsShown());
    const std::string shown = closing->GetLabel().utf8_string();
    EXPECT_NE(shown.find(std::string(run::kRunCompleteLine).substr(0, 20)), std::string::npos) << shown;
    EXPECT_NE(shown.find(" seconds"), std::string::npos) << shown;
}

}  // namespace
}  // namespace zanto
