// Every dialog and page layout of the program shown on the real toolkit at
// the system font, as the layout gives it (template texts): each text fits
// its control, none is drawn below the system font, no two controls overlap
// and none crosses the border of a group box, measured on the toolkit's own
// controls. The same again with the system's text scaled by 1.5 (the test
// program run once more with the toolkit's text scaling). Each layout's
// picture is saved as layout-NNN.png (layout-NNN-large.png when scaled).
#include "desktop/desktop_fixture.hpp"
#include "desktop/layout_check.hpp"

#include "platform/desktop/wx_dialogs.hpp"
#include "platform/desktop/wx_style.hpp"
#include "ui/dialogs/layouts.hpp"
#include "ui/shell/main_shell.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace zanto {
namespace {

using platform::DialogRecord;

TEST(LayoutFit, EveryLayoutFitsAtTheSystemFont) {
    ui::RegisterAllLayouts();
    const bool large = std::getenv("GDK_DPI_SCALE") != nullptr;
    std::vector<std::string> problems;
    int walked = 0;
    for (const platform::DialogLayout* layout : platform::RegisteredDialogLayouts()) {
        // The banner's places are the program's own (checked on the main window).
        if (layout->id == ui::shell::kDlgBanner) continue;
        DialogRecord rec;
        ASSERT_TRUE(platform::DialogLoad(layout->id, rec)) << layout->id;
        bool seen = false;
        test::desktop().dialogs.script(layout->id, [&](DialogRecord& r) {
            test::Settle(60);
            for (const std::string& p : test::LayoutProblems(r)) problems.push_back(p);
            test::SaveScreenshot(platform::desktop::WxDialogs::window_of(r),
                                 "layout-" + std::to_string(layout->id) + (large ? "-large" : ""));
            seen = true;
            platform::DialogSetReturn(r, platform::kIdCancel);
            platform::DialogClose(r);
        });
        platform::DialogModal(rec);
        platform::DialogFree(rec);
        EXPECT_TRUE(seen) << "layout " << layout->id << " was not shown";
        ++walked;
    }
    EXPECT_GT(walked, 30);
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " faults:\n" << all;
}

// The walk above in a second run of the test program whose toolkit scales
// the system's text by 1.5, as a larger system font setting does.
TEST(LayoutFit, EveryLayoutFitsAtALargerSystemFont) {
    ASSERT_EQ(std::getenv("GDK_DPI_SCALE"), nullptr) << "run from the plain pass";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("GDK_DPI_SCALE", "1.5", 1);
        execl("/proc/self/exe", "test_desktop", "--gtest_filter=LayoutFit.EveryLayoutFitsAtTheSystemFont",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the walk at the larger font failed (its output is above)";
}

}  // namespace
}  // namespace zanto
