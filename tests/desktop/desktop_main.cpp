// Entry of the desktop tests: starts the toolkit (not when only listing the
// tests) and the watch of what it reads from the X server, makes a toolkit
// assertion fail the test instead of opening a dialog, installs the desktop
// platform and the dialog layouts.
#include "desktop/desktop_fixture.hpp"

#include "engine/activity/scenario_data.hpp"
#include "ui/setup/ui_setup.hpp"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

namespace {

class TestApp final : public wxApp {
public:
    bool OnInit() override { return true; }
};

void assert_handler(const wxString& file, int line, const wxString& func, const wxString& cond,
                    const wxString& msg) {
    ADD_FAILURE() << "toolkit assertion " << cond.utf8_string() << " in " << func.utf8_string() << " ("
                  << file.utf8_string() << ":" << line << "): " << msg.utf8_string();
}

}  // namespace

int main(int argc, char** argv) {
    zanto::platform::capture_startup(argc > 0 ? argv[0] : nullptr);
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "The desktop tests need a display (run them under xvfb-run).\n");
        return 1;
    }
    zanto::test::WatchDisplay();
    wxSetAssertHandler(assert_handler);
    wxTheApp->CallOnInit();
    zanto::test::desktop().install(&zanto::test::headless().system_clock);
    zanto::engine::Install_Scenario_Data_Access();
    zanto::ui::InitDialogSupport();
    const int rc = RUN_ALL_TESTS();
    zanto::test::desktop().console.close();
    wxEntryCleanup();
    return rc;
}
