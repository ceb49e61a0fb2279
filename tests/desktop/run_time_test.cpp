// The run time the status page shows after a run in the window: the
// calculation's own processor time since the ready state, as an unattended
// run of the same file shows it, whatever the window's thread spent before
// (editing) or spends meanwhile (painting).
#include "desktop/main_window_fixture.hpp"

#include "platform/desktop/wx_dialogs.hpp"
#include "support/thread_time.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <gtest/gtest.h>

#include <wx/frame.h>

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
    const std::string file = dir.file(example);
    std::filesystem::copy_file(std::string(ZANTO_SOURCE_DIR) + "/examples/" + example, file);
    files.script(file);
    wxPostEvent(frame, wxCommandEvent(wxEVT_MENU, platform::desktop::ToolkitMenuId(sh::kCmdOpen)));
    ASSERT_TRUE(test::PumpUntil([] { return wz::EditorState().open; }));
    test::Settle(300);
    constexpr double kEditing = 2.0;
    // The window's thread busy for that long, as a long editing session keeps it.
    test::BurnThreadTime(kEditing);
    test::Settle(300);
    test::RealClick(platform::desktop::WxDialogs::control_window(wz::Page(1), wz::dlg127::kRun));
    ASSERT_TRUE(test::PumpUntil([] { return sh::ProgState() != 1; })) << "the run did not start";
    for (int i = 0; i < 12 && !(sh::ProgState() == 0 && !engine::CalcThreadActive()); ++i)
        test::PumpUntil([] { return sh::ProgState() == 0 && !engine::CalcThreadActive(); });
    ASSERT_EQ(sh::ProgState(), 0);
    const std::string shown = engine::StatusPageNow().texts[engine::kCtlMYrText];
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

}  // namespace
}  // namespace zanto
