// What the toolkit writes on standard error while a user works the
// program: no warning or critical message of its own (a "Gtk-", "GLib-" or
// "Gdk-" line) from the main window's start-up, F1 twice (the help window
// closed with its close box between), the About box, every editor the
// scenario editor opens on a TALVEK and a ZANTO example (each one closed
// with Escape) and File > Exit, all with real keys and clicks through the
// X server.
#include "desktop/main_window_fixture.hpp"

#include "platform/desktop/wx_dialogs.hpp"
#include "platform/desktop/wx_style.hpp"
#include "ui/shell/file_commands.hpp"
#include "ui/version_data.hpp"
#include "ui/wizard/wizard.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/timer.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace zanto {
namespace {

namespace wz = ui::wizard;
using platform::desktop::WxDialogs;

using test::HelpFrame;

// While it lives, every dialog that comes up (an editor, a box, a dialog
// an editor opens) is closed with Escape once it is on the screen, holds the
// keys and has painted; the dialogs so closed, by title. (Escape returns
// once the dialog has taken it in; one that holds the keys again after it
// is pressed Escape again.)
class EscapeEveryDialog {
public:
    EscapeEveryDialog() {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { look(); });
        timer_.Start(60);
    }
    ~EscapeEveryDialog() { timer_.Stop(); }
    const std::set<std::string>& closed() const { return closed_; }
    int count() const { return count_; }

private:
    void look() {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* d = dynamic_cast<wxDialog*>(w);
            if (!d || !d->IsShown() || !d->IsActive() || !test::Mapped(d)) continue;
            closed_.insert(d->GetTitle().utf8_string());
            ++count_;
            if (::testing::AssertionResult r = test::Painted(d); !r) {
                ADD_FAILURE() << r.message();
                d->EndModal(wxID_CANCEL);
                return;
            }
            test::RealKey(WXK_ESCAPE);
            return;
        }
    }
    wxTimer timer_;
    std::set<std::string> closed_;
    int count_ = 0;
};

struct ToolkitMessagesTest : test::MainWindowFixture {
    std::string err_file;
    int saved_err = -1;
    // Standard error into a file of the test's folder from before the main
    // window starts.
    void SetUp() override {
        ASSERT_TRUE(test::ToolsInstalled({test::kXdotool}));
        ASSERT_TRUE(test::WindowManagerRuns());
        err_file = dir.file("stderr.txt");
        std::fflush(stderr);
        saved_err = dup(STDERR_FILENO);
        const int fd = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        dup2(fd, STDERR_FILENO);
        close(fd);
        test::MainWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        ui::version_data().help_file_path = ui::MakeHelpPath(ZANTO_EXE, "zanto");
    }
    // Standard error back where it was; what went to the file.
    std::string EndCapture() {
        std::fflush(stderr);
        if (saved_err >= 0) {
            dup2(saved_err, STDERR_FILENO);
            close(saved_err);
            saved_err = -1;
        }
        return test::read_file(err_file);
    }
    void TearDown() override {
        if (wxTopLevelWindow* h = HelpFrame()) h->Close(true);
        test::MainWindowFixture::TearDown();
        EndCapture();
    }
    static int current() { return wz::EditorState().current_page; }
    // A click on each button of a page in view that is not of its
    // navigation row (each opens an editor, a dialog or a box).
    void ClickEveryButton(const platform::DialogRecord& page) {
        const int p = current();
        for (const auto& [c, w] : WxDialogs::controls_of(page)) {
            if (c->kind != platform::Ctl::Button || !w || !w->IsShownOnScreen() || !w->IsEnabled()) continue;
            if (c->id == wz::nav::kCancel || c->id == wz::nav::kBack || c->id == wz::nav::kNext ||
                c->id == wz::nav::kFinish || c->id == wz::nav::kEditConstants)
                continue;
            test::RealClick(w);
            ASSERT_EQ(current(), p) << "a button of page " << p << " left it";
        }
    }
    // Every page of the open editor from the area page on, each dialog its
    // buttons open (and the year and class selections of the title page)
    // opened and closed; then Finish.
    void EveryEditor() {
        Mouse(1, wz::dlg127::kEdit);
        ASSERT_EQ(current(), 2);
        for (int guard = 0; guard < 10; ++guard) {
            const int p = current();
            if (p == 3)
                for (int id : {wz::dlg129::kMYrModify, wz::dlg129::kVehModify}) Mouse(3, id);
            ClickEveryButton(wz::Page(p));
            // The mode page's output page in view (the ZANTO lists' editors).
            if (p == 4)
                for (const platform::DialogRecord* out :
                     {&wz::EditorState().talvek, &wz::EditorState().zanto, &wz::EditorState().quilmard})
                    if (wxWindow* w = WxDialogs::window_of(*out); w && w->IsShownOnScreen()) ClickEveryButton(*out);
            if (p == wz::kPageCount) break;
            Mouse(p, p == 4 ? wz::nav::kEditConstants : wz::nav::kNext);
            if (current() == p) break;  // the last page this scenario type has
        }
        Mouse(current(), wz::nav::kFinish);
        ASSERT_EQ(current(), 1);
    }
};

TEST_F(ToolkitMessagesTest, NoneFromHelpAboutEveryEditorAndExit) {
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        test::RealKey(WXK_F1);
        ASSERT_TRUE(test::PumpUntil("the help window after F1", [] { return HelpFrame() != nullptr; }));
        ASSERT_TRUE(test::Painted(HelpFrame()));
        test::RealClickTitleBox(HelpFrame(), test::kTitleCloseBox);
        ASSERT_TRUE(test::PumpUntil("the help window closed by its close box", [] { return HelpFrame() == nullptr; }));
        ASSERT_TRUE(test::HoldsTheKeys(frame));
    }
    EscapeEveryDialog escape;
    test::Sh("xdotool key --clearmodifiers alt+question");
    ASSERT_TRUE(test::PumpUntil("the About box after Alt+?, closed with Escape", [&] {
        return escape.count() == 1 && frame->IsActive();
    }));
    for (const char* example : {"territory-annual.inp", "territory-rates.inp"}) {
        OpenExample(example);
        EveryEditor();
        if (HasFatalFailure()) return;
        ui::shell::CloseScenEditor();
        ui::shell::SetProgState(0);
        ASSERT_TRUE(test::PumpUntil("the editor closed", [] { return !wz::EditorState().open; }));
    }
    std::string closed;
    for (const std::string& t : escape.closed()) closed += "\n  " + t;
    // The About box, the selections and the data editors of both examples.
    EXPECT_GE(escape.count(), 25) << closed;
    test::RealMenuExit(frame);
    EXPECT_TRUE(test::PumpUntil("the main window closed", [] { return app::MainWindowClosed(); }));
    std::istringstream err(EndCapture());
    std::string toolkit;
    for (std::string line; std::getline(err, line);)
        if (line.find("Gtk-") != std::string::npos || line.find("GLib-") != std::string::npos ||
            line.find("Gdk-") != std::string::npos)
            toolkit += "\n  " + line;
    EXPECT_TRUE(toolkit.empty()) << "the toolkit's messages on standard error:" << toolkit << "\nafter" << closed;
}

}  // namespace
}  // namespace zanto
