// The main window and the scenario editor driven as a mouse and keyboard
// user drives them: every click and key goes through the X server to the
// toolkit (no dialog-layer actions), and each step's picture is saved as
// real-*.png. Covered: the pages reached by Edit and Next take clicks, a
// typed title keeps every key, Exit with the editor open closes it first,
// Exit with an uncommitted title asks before anything is lost, the close
// question and the list page's Cancel throw the edited set away only on a
// click on Yes (Escape, their close box and Return answer No), the editor
// fills the window and follows its size, and refused regime values are not
// kept. A value changed on any page counts at the close as soon as the page
// shows it (File > Exit asks, Escape keeps it, Yes leaves the file as it
// was; an untouched page asks nothing), and a program-constant editor asks
// before Escape or its close box drops an edit not applied.
#include "desktop/main_window_fixture.hpp"
#include "desktop_shell.hpp"

#include "engine/factors/regime_fractions.hpp"
#include "run/run_driver.hpp"
#include "run/run_status.hpp"
#include "platform/desktop/wx_dialogs.hpp"
#include "platform/desktop/wx_platform.hpp"
#include "platform/desktop/wx_style.hpp"
#include "scenario/edit_state.hpp"
#include "ui/editors/activity_editor.hpp"
#include "ui/editors/tech_frac_editor.hpp"
#include "ui/shell/main_shell.hpp"
#include "ui/wizard/wizard.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zanto {
namespace {

namespace sh = ui::shell;
namespace wz = ui::wizard;
using platform::desktop::WxDialogs;

struct RealInputTest : test::MainWindowFixture {
    void Shot(const std::string& name) { Shoot("real-" + name); }
    static int current() { return wz::EditorState().current_page; }
    // The control lies wholly inside the main window's client area.
    bool InClientArea(wxWindow* w) const {
        const wxRect client(frame->ClientToScreen(wxPoint(0, 0)), frame->GetClientSize());
        return w && client.Contains(w->GetScreenRect());
    }
    // Edit on the first scenario of the list, then Next > to the title page.
    void ToTitlePage() {
        Mouse(1, wz::dlg127::kEdit);
        ASSERT_EQ(current(), 2);
        Mouse(2, wz::nav::kNext);
        ASSERT_EQ(current(), 3);
    }
    // Keys typed at the end of the title.
    void TypeIntoTitle(const std::string& text) {
        Mouse(3, wz::dlg129::kTitle);
        test::RealKey(WXK_END);
        test::RealType(text);
    }
    // An example with its first title changed by hand and committed with
    // Finish, not saved: the list page in view.
    void CommitChangedTitle() {
        OpenExample("territory-annual.inp");
        ToTitlePage();
        TypeIntoTitle(" changed");
        Mouse(3, wz::nav::kFinish);
        ASSERT_EQ(current(), 1);
        ASSERT_TRUE(scenario::ProgEditState().SetEdited);
    }
    static std::string PageTitle() {
        std::string t;
        platform::DialogGetText(wz::Page(3), wz::dlg129::kTitle, t);
        return t;
    }
};

// The program itself on the display, started in a folder of its own with
// its standard error kept in a file there, driven with X events from
// xdotool; its windows' state read from the X server.
struct ProgramOnDisplay {
    test::TempDir dir;
    pid_t pid = -1;
    std::string win;  // its main window: the one with a menu bar, the console being the other

    ~ProgramOnDisplay() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    std::string errors_file() const { return dir.file("stderr.txt"); }
    // Its windows the X server shows (viewable), by their ids.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        std::istringstream ids(test::Sh("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null"));
        for (std::string w; std::getline(ids, w);)
            if (!w.empty()) out.push_back(w);
        return out;
    }
    // Started, its main window on the screen and holding the keys.
    ::testing::AssertionResult start() {
        pid = fork();
        if (pid < 0) return ::testing::AssertionFailure() << "fork failed";
        if (pid == 0) {
            if (chdir(dir.path().c_str()) != 0) _exit(126);
            const int fd = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(125);
            execl(ZANTO_EXE, ZANTO_EXE, static_cast<char*>(nullptr));
            _exit(127);
        }
        return test::PumpUntil("the program's main window on the screen, holding the keys", [&] {
            for (const std::string& w : shown())
                if (test::Sh("xdotool getwindowname " + w).find("Console") == std::string::npos) win = w;
            return !win.empty() && test::Sh("xdotool getactivewindow 2>/dev/null") == win;
        });
    }
    // The menu bar's first menu is File: Down gives New, Up gives Exit. The
    // menu opened (a window of the program the X server shows that was not
    // there before) and closed again by the key.
    void file_menu(const char* key) const {
        const std::vector<std::string> before = shown();
        test::Sh("xdotool mousemove --window " + win + " 16 12 click 1");
        std::string menu;
        EXPECT_TRUE(test::PumpUntil("the program's File menu open", [&] {
            for (const std::string& w : shown())
                if (std::find(before.begin(), before.end(), w) == before.end()) menu = w;
            return !menu.empty();
        }));
        test::Sh(std::string("xdotool key ") + key + " Return");
        EXPECT_TRUE(test::PumpUntil("the program's File menu closed by " + std::string(key) + " Return", [&] {
            const std::vector<std::string> now = shown();
            return std::find(now.begin(), now.end(), menu) == now.end();
        }));
    }
    static void shoot(const std::string& name) {
        std::filesystem::create_directories(std::filesystem::path(test::ScreenshotPath(name)).parent_path());
        test::Sh("import -window root '" + test::ScreenshotPath(name) + "' 2>/dev/null");
    }
    // Its exit status once it has ended (-1: still running after the wait's
    // limit, then ended by force).
    int wait_end() {
        int status = -1;
        if (test::PumpUntil("the program ended", [&] { return waitpid(pid, &status, WNOHANG) == pid; })) return status;
        shoot("real-program-still-open");
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
};

// File > New opens the editor, File > Exit ends the program, which exits
// with status 0 (not a crash in its shutdown).
TEST(RealProgram, ExitWithTheEditorOpenEndsWithStatusZero) {
    ASSERT_TRUE(test::ToolsInstalled({test::kXdotool, test::kImport}));
    ASSERT_TRUE(test::WindowManagerRuns());
    ProgramOnDisplay program;
    ASSERT_TRUE(program.start());
    program.file_menu("Down");
    ProgramOnDisplay::shoot("real-program-new");
    program.file_menu("Up");
    const int status = program.wait_end();
    ASSERT_NE(status, -1) << "the program did not end after File > Exit";
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// The program started on the display with a window manager, its window
// framed and shown, then closed: the toolkit writes no warning or critical
// message on standard error ("Gtk-...", "GLib-..." or "Gdk-..." lines).
TEST(RealProgram, StartsAndEndsWithoutToolkitMessages) {
    ASSERT_TRUE(test::ToolsInstalled({test::kXdotool, test::kImport}));
    ASSERT_TRUE(test::WindowManagerRuns());
    ProgramOnDisplay program;
    ASSERT_TRUE(program.start());
    program.file_menu("Up");
    ASSERT_NE(program.wait_end(), -1) << "the program did not end after File > Exit";
    std::istringstream err(test::read_file(program.errors_file()));
    std::string toolkit;
    for (std::string line; std::getline(err, line);)
        if (line.find("Gtk-") != std::string::npos || line.find("GLib-") != std::string::npos ||
            line.find("Gdk-") != std::string::npos)
            toolkit += "\n  " + line;
    EXPECT_TRUE(toolkit.empty()) << "the toolkit's messages on standard error:" << toolkit;
}

// The walk of an example with the mouse and keys only: Edit, Next >
// (Program Constants on the mode page) through every page with a title typed
// on the way, Finish, Save As, Run, File > Re-Open and File > Exit. The saved
// file holds the title, the run writes its report, the reopened set shows
// the title and the window closes.
TEST_F(RealInputTest, MouseWalkSaveRunReopenAndExit) {
    OpenExample("territory-annual.inp");
    const std::string walked = dir.file("walked.inp");
    Shot("open");
    Mouse(1, wz::dlg127::kEdit);
    ASSERT_EQ(current(), 2);
    std::string title;
    std::vector<int> seen;
    for (int guard = 0; guard < 9; ++guard) {
        const int p = current();
        seen.push_back(p);
        if (p == 3) {
            TypeIntoTitle(" walked");
            title = PageTitle();
        }
        Shot("page-" + std::to_string(p));
        const int next = p == 4 ? wz::nav::kEditConstants : wz::nav::kNext;
        wxWindow* w = Control(p, next);
        if (p == 9 || !w || !w->IsEnabled()) break;
        if (p == 4) {
            // The button over "Next >" shows its whole text in a readable font.
            int tw = 0;
            const wxFont font = w->GetFont();
            w->GetTextExtent(w->GetLabel(), &tw, nullptr, nullptr, nullptr, &font);
            EXPECT_GE(font.GetFractionalPointSize(), 7.5);
            EXPECT_LE(tw + 12, w->GetSize().x) << tw;
        }
        Mouse(p, next);
        ASSERT_GT(current(), p) << "the click on page " << p << " was lost";
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    Mouse(current(), wz::nav::kFinish);
    ASSERT_EQ(current(), 1);
    files.script(walked);
    Mouse(1, wz::dlg127::kSaveAs);
    ASSERT_TRUE(std::filesystem::exists(walked));
    EXPECT_NE(test::read_file(walked).find(title), std::string::npos) << title;
    Shot("saved");

    Mouse(1, wz::dlg127::kRun);
    ASSERT_TRUE(test::PumpWhileTheRunGoesOn("the run ended",
                                            [] { return sh::ProgState() == 0 && !run::CalcThreadActive(); }));
    EXPECT_EQ(run::LastBatchTally().run, 1);
    EXPECT_TRUE(std::filesystem::exists(dir.file("walked.tvk")));
    Shot("ran");

    // File > Re-Open, the menu's third item.
    test::OpenFileMenu(frame);
    for (int k = 0; k < 3; ++k) test::RealKey(WXK_DOWN);
    test::RealKey(WXK_RETURN);
    ASSERT_TRUE(test::PumpUntil("the editor open again", [] { return wz::EditorState().open; }));
    std::string listed;
    platform::DialogGetText(wz::Page(1), wz::dlg127::kTitle, listed);
    EXPECT_EQ(listed, title);
    Shot("reopened");

    test::BoxHook boxes;
    test::RealMenuExit(frame);
    EXPECT_TRUE(test::PumpUntil("the main window closed", [] { return app::MainWindowClosed(); }));
    EXPECT_TRUE(boxes.boxes().empty());
}

// File > Save As with the mouse and keys, then the list page's own Save: after each the scenario
// stays selected (its row highlighted, the status line naming the file),
// Edit Scenario, Delete Scenario and Save are offered, and the first click
// on Edit Scenario opens it.
TEST_F(RealInputTest, AfterSaveAsTheScenarioStaysSelectedAndEditOpensIt) {
    OpenExample("territory-annual.inp");
    auto* list = dynamic_cast<wxListBox*>(Control(1, wz::dlg127::kList));
    ASSERT_NE(list, nullptr);
    const auto still_selected = [&](const std::string& after, const std::string& file) {
        SCOPED_TRACE(after);
        EXPECT_EQ(list->GetSelection(), 0) << "the scenario's row is not highlighted";
        for (int id : {wz::dlg127::kEdit, wz::dlg127::kDelete, wz::dlg127::kSave})
            EXPECT_TRUE(Control(1, id)->IsEnabled()) << id << " greyed";
        std::string status;
        platform::DialogGetText(wz::Page(1), wz::dlg127::kFileStatus, status);
        EXPECT_EQ(status, "File: " + file);
        EXPECT_EQ(scenario::ProgEditState().CurScenNo, 1);
    };
    const std::string saved = dir.file("saved.inp");
    files.script(saved);
    // File > Save As: below Save, the first item offered while a set with
    // a file is edited.
    test::OpenFileMenu(frame);
    for (int k = 0; k < 2; ++k) test::RealKey(WXK_DOWN);
    test::RealKey(WXK_RETURN);
    ASSERT_TRUE(test::PumpUntil("the set saved by File > Save As", [&] { return std::filesystem::exists(saved); }));
    ASSERT_TRUE(test::Painted(frame));
    Shot("list-saved-as");
    still_selected("File > Save As", saved);
    Mouse(1, wz::dlg127::kSave);
    still_selected("Save on the list page", saved);
    Mouse(1, wz::dlg127::kEdit);
    EXPECT_EQ(current(), 2) << "the first click on Edit Scenario did not open the scenario";
    Shot("list-saved-as-edit");
}

// File > Open of a file the reader refuses (a calendar year out of range),
// after a run: the error box names the file (in its title; the text is the
// model's), and behind it the status page shows no finished run.
TEST_F(RealInputTest, AFailedOpenNamesItsFileWithNoFinishedRunBehind) {
    OpenExample("territory-annual.inp");
    Mouse(1, wz::dlg127::kRun);
    ASSERT_TRUE(test::PumpWhileTheRunGoesOn("the run ended",
                                            [] { return sh::ProgState() == 0 && !run::CalcThreadActive(); }));
    const platform::DialogRecord* status = app::StatusPage();
    ASSERT_NE(status, nullptr);
    wxWindow* closing = WxDialogs::control_window(*status, run::kCtlMYrText);
    const std::string complete = std::string(run::kRunCompleteLine).substr(0, 20);
    // (shown at the window's pace)
    ASSERT_TRUE(test::PumpUntil("the status page showing the run complete", [&] {
        return closing->GetLabel().utf8_string().find(complete) != std::string::npos;
    }));

    const std::string bad = dir.file("far-future.inp");
    std::ofstream(bad) << test::EditedLines(dir.file("territory-annual.inp"), {{"CYr 2020", "CYr 2099"}});
    // What the box says, and what the status page shows while it is up.
    struct Seen final : wxModalDialogHook {
        std::string caption, message, behind;
        bool behind_shown = false;
        wxWindow* closing = nullptr;
        int Enter(wxDialog* dialog) override {
            auto* m = dynamic_cast<wxMessageDialogBase*>(dialog);
            if (!m || !caption.empty()) return m ? wxID_OK : wxID_NONE;
            caption = m->GetCaption().utf8_string();
            message = m->GetMessage().utf8_string();
            behind = closing->GetLabel().utf8_string();
            behind_shown = closing->IsShownOnScreen();
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}
    } seen;
    seen.closing = closing;
    seen.Register();
    files.script(bad);
    wxPostEvent(frame, wxCommandEvent(wxEVT_MENU, platform::desktop::ToolkitMenuId(sh::kCmdOpen)));
    const ::testing::AssertionResult boxed = test::PumpUntil("the failed open's error box", [&] { return !seen.caption.empty(); });
    seen.Unregister();
    ASSERT_TRUE(boxed) << "no error box";
    EXPECT_FALSE(wz::EditorState().open);
    EXPECT_NE(seen.caption.find("far-future.inp"), std::string::npos) << seen.caption << " / " << seen.message;
    EXPECT_NE(seen.message.find("2099"), std::string::npos) << seen.message;
    EXPECT_FALSE(seen.behind_shown && seen.behind.find(complete) != std::string::npos)
        << "behind the box the status page shows: " << seen.behind;
}

// The Population and VKT editors, opened with the mouse from their pages:
// where the screen is too small for them (800x600, or the larger font; run
// so from layout_fit_test.cpp) they open scrolled to their top-left, their
// first label and first field in view, and their row of buttons (Apply,
// Cancel, Done) stays in view at their foot.
TEST_F(RealInputTest, ActivityEditorsOpenAtTheirTopLeftWithTheirButtonsInView) {
    namespace act = ui::editors::dlg151;
    OpenExample("territory-annual.inp");
    Mouse(1, wz::dlg127::kEdit);
    for (int guard = 0; guard < 8 && current() < 7; ++guard)
        Mouse(current(), current() == 4 ? wz::nav::kEditConstants : wz::nav::kNext);
    ASSERT_EQ(current(), 7);
    for (const auto& [page, button, name] : {std::tuple{7, wz::dlg135::kPopulation, "population"},
                                             std::tuple{8, wz::dlg136::kVkt, "vkt"}}) {
        if (current() < page) Mouse(current(), wz::nav::kNext);
        ASSERT_EQ(current(), page);
        std::vector<std::string> out_of_view;
        bool seen = false;
        test::desktop().dialogs.script(ui::editors::kDlgActivity, [&, shot = std::string(name)](platform::DialogRecord& r) {
            wxWindow* win = WxDialogs::window_of(r);
            test::AfterPaint(win, [&, win, shot, rr = &r] {
                test::SaveScreenshot(win, "real-editor-" + shot);
                const wxRect view(win->ClientToScreen(wxPoint(0, 0)), win->GetClientSize());
                // The top-left label, the first field that takes typing,
                // and the buttons.
                const platform::ControlState* first_label = nullptr;
                wxWindow* first_label_window = nullptr;
                const platform::ControlState* first_field = nullptr;
                for (const auto& [c, w] : WxDialogs::controls_of(*rr)) {
                    if (!w || !w->IsShown()) continue;
                    if (c->kind == platform::Ctl::Static && !c->text.empty() &&
                        (!first_label || c->y < first_label->y || (c->y == first_label->y && c->x < first_label->x))) {
                        first_label = c;
                        first_label_window = w;
                    }
                }
                for (const platform::DialogRecord* pg : {&ui::editors::ActState().total_page})
                    for (const auto& [c, w] : WxDialogs::controls_of(*pg))
                        if (!first_field && w && w->IsShownOnScreen() && c->kind == platform::Ctl::Edit) first_field = c;
                auto check = [&](const platform::DialogRecord& owner, const platform::ControlState* c, const char* what) {
                    wxWindow* w = c ? WxDialogs::control_window(owner, c->id) : nullptr;
                    if (!w || !view.Contains(w->GetScreenRect())) out_of_view.push_back(what);
                };
                // Not scrolled: the top-left label stands at its layout place.
                if (!first_label_window ||
                    first_label_window->GetScreenPosition() - view.GetTopLeft() != wxPoint(first_label->x, first_label->y))
                    out_of_view.push_back("the top-left label at its place");
                check(ui::editors::ActState().total_page, first_field, "the first field");
                for (int id : {act::kApply, act::kCancel, act::kDone}) check(*rr, rr->control(id), "a button of the foot");
                seen = true;
                platform::act::Click(*rr, act::kDone);
            });
        });
        Mouse(page, button);
        EXPECT_TRUE(seen) << name;
        std::string all;
        for (const std::string& o : out_of_view) all += " " + o;
        EXPECT_TRUE(out_of_view.empty()) << name << ": out of view:" << all;
    }
}

// "Modify" of the model years and of the classes, clicked and its dialog
// cancelled with the mouse: the page shows "All" chosen again, as before.
TEST_F(RealInputTest, ModifyCancelledShowsAllAgain) {
    OpenExample("territory-annual.inp");
    ToTitlePage();
    auto radio = [](int id) { return dynamic_cast<wxRadioButton*>(Control(3, id)); };
    namespace d = wz::dlg129;
    const struct {
        const char* what;
        int all, modify, dialog;
    } choices[] = {{"model years", d::kMYrAll, d::kMYrModify, wz::kDlgYearSel},
                   {"classes", d::kVehAll, d::kVehModify, wz::kDlgVehClassSel}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(radio(c.all), nullptr);
        ASSERT_NE(radio(c.modify), nullptr);
        ASSERT_TRUE(radio(c.all)->GetValue());
        bool shown = false;
        test::desktop().dialogs.script(c.dialog, [&](platform::DialogRecord& r) {
            test::AfterPaint(WxDialogs::window_of(r), [&, rr = &r] {
                shown = true;
                test::RealClick(WxDialogs::control_window(*rr, platform::kIdCancel));
            });
        });
        Mouse(3, c.modify);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(test::desktop().dialogs.all_used());
        EXPECT_TRUE(radio(c.all)->GetValue());
        EXPECT_FALSE(radio(c.modify)->GetValue());
    }
    Shot("modify-cancelled");
}

// Every key of a typed title stays in the field, and the title goes into
// the saved set.
TEST_F(RealInputTest, TypedTitleKeepsEveryKey) {
    OpenExample("territory-annual.inp");
    ToTitlePage();
    const std::string before = PageTitle();
    TypeIntoTitle(" by hand");
    Shot("title-typed");
    auto* field = dynamic_cast<wxTextCtrl*>(Control(3, wz::dlg129::kTitle));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetValue().utf8_string(), before + " by hand");
    EXPECT_EQ(PageTitle(), before + " by hand");
    EXPECT_TRUE(field->HasFocus());

    Mouse(3, wz::nav::kFinish);
    ASSERT_EQ(current(), 1);
    const std::string saved = dir.file("titled.inp");
    files.script(saved);
    Mouse(1, wz::dlg127::kSaveAs);
    EXPECT_NE(test::read_file(saved).find(before + " by hand"), std::string::npos);
}

// Finish on a page with the mouse: back on the list page, the keys are at
// the list of scenarios, where the focus shows (not at the page behind it),
// and its arrow keys choose the scenario there.
TEST_F(RealInputTest, FinishLeavesTheKeysAtTheScenarioList) {
    OpenExample("territory-annual.inp");
    ToTitlePage();
    Mouse(3, wz::nav::kFinish);
    ASSERT_EQ(current(), 1);
    wxWindow* list = Control(1, wz::dlg127::kList);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(test::PumpUntil("the keys at the list of scenarios", [&] { return wxWindow::FindFocus() == list; },
                                [] { return "the keys are at " + test::Describe(wxWindow::FindFocus()); }));
    Shot("finished-keys-at-the-list");
}

// File > Exit with the editor open: the editor's windows go before the main
// window, so nothing is left to touch a window already destroyed.
TEST_F(RealInputTest, ExitWithTheEditorOpen) {
    OpenExample("territory-annual.inp");
    Mouse(1, wz::dlg127::kEdit);
    ASSERT_EQ(current(), 2);
    Shot("before-exit");
    test::BoxHook boxes;
    test::RealMenuExit(frame);
    ASSERT_TRUE(test::PumpUntil("the main window closed", [] { return app::MainWindowClosed(); }));
    EXPECT_FALSE(wz::EditorState().open);
    EXPECT_EQ(WxDialogs::window_of(wz::EditorState().tab_set), nullptr);
    for (int p = 1; p <= wz::kPageCount; ++p) EXPECT_EQ(WxDialogs::window_of(wz::Page(p)), nullptr) << p;
    EXPECT_TRUE(boxes.boxes().empty());
}

// File > Exit with a typed title not yet committed asks the close question;
// No keeps the program and the title.
TEST_F(RealInputTest, ExitWithAnUncommittedTitleAsks) {
    OpenExample("territory-annual.inp");
    ToTitlePage();
    TypeIntoTitle(" changed");
    ASSERT_FALSE(scenario::ProgEditState().ScenEdited);
    test::BoxHook boxes;
    boxes.answer(wxID_NO);
    test::RealMenuExit(frame);
    ASSERT_TRUE(test::PumpUntil("the close question", [&] { return !boxes.boxes().empty(); }));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Cancel all changes to all scenarios?");
    EXPECT_FALSE(app::MainWindowClosed());
    EXPECT_EQ(current(), 3);
    EXPECT_NE(PageTitle().find(" changed"), std::string::npos);
    Shot("exit-declined");
    // Cancel on the page drops the title: nothing is left to ask about.
    boxes.answer(wxID_YES);
    Mouse(3, wz::nav::kCancel);
    ASSERT_EQ(current(), 1);
}

using test::Answer;
using test::AnswerQuestion;
using test::NameOf;

// A changed title, committed with Finish and not saved: File > Exit asks
// "Cancel all changes to all scenarios?". Escape, the question's close box
// and Return (No is its default button) keep the program running with the
// edit; a click on Yes ends it.
TEST_F(RealInputTest, ExitQuestionKeepsTheEditUnlessYesIsClicked) {
    CommitChangedTitle();
    if (HasFatalFailure()) return;
    for (Answer how : {Answer::Escape, Answer::CloseBox, Answer::Return, Answer::ClickYes}) {
        SCOPED_TRACE(NameOf(how));
        const std::string asked = AnswerQuestion(how, "real-exit-question", [&] { test::RealMenuExit(frame); });
        EXPECT_EQ(asked, "Cancel all changes to all scenarios?");
        if (how == Answer::ClickYes) {
            EXPECT_TRUE(test::PumpUntil("the main window closed", [] { return app::MainWindowClosed(); }));
            break;
        }
        ASSERT_FALSE(app::MainWindowClosed());
        EXPECT_TRUE(wz::EditorState().open);
        EXPECT_TRUE(scenario::ProgEditState().SetEdited);
        EXPECT_NE(PageTitle().find(" changed"), std::string::npos);
    }
}

// The same for the list page's Cancel, which drops the whole edited set on
// Yes only.
TEST_F(RealInputTest, ListPageCancelKeepsTheSetUnlessYesIsClicked) {
    CommitChangedTitle();
    if (HasFatalFailure()) return;
    for (Answer how : {Answer::Escape, Answer::CloseBox, Answer::Return, Answer::ClickYes}) {
        SCOPED_TRACE(NameOf(how));
        const std::string asked =
            AnswerQuestion(how, "real-cancel-question", [&] { Mouse(1, wz::dlg127::kCancel); });
        EXPECT_EQ(asked, "Cancel all changes to all scenarios?");
        if (how == Answer::ClickYes) {
            EXPECT_FALSE(wz::EditorState().open);
            EXPECT_EQ(sh::ProgState(), 0);
            break;
        }
        ASSERT_TRUE(wz::EditorState().open);
        EXPECT_EQ(current(), 1);
        EXPECT_TRUE(scenario::ProgEditState().SetEdited);
        EXPECT_NE(PageTitle().find(" changed"), std::string::npos);
    }
}

// One value changed on a page of the editor as a user changes it, and
// whether the page still shows it.
struct PageChange {
    const char* id;  // the case's name in the test's name
    int page;
    void (*change)();
    bool (*shown)();
};

namespace d128 = wz::dlg128;

int SeasonOnPage() {
    int v = 0;
    platform::DialogGetInt(wz::Page(2), d128::kSeason, v, platform::kAttrState);
    return v;
}

// The entry of a drop-down list chosen with the mouse and keys: a click
// opens it, the arrow keys move from the entry shown, Return takes one.
void ChooseEntry(wxWindow* list, int from, int to) {
    test::RealClick(list);
    ASSERT_TRUE(test::PumpUntil("the drop-down list open", test::PopupMenuShown));
    for (int k = from; k > to; --k) test::RealKey(WXK_UP);
    for (int k = from; k < to; ++k) test::RealKey(WXK_DOWN);
    test::RealKey(WXK_RETURN);
    ASSERT_TRUE(test::PumpUntil("the drop-down list closed", [] { return !test::PopupMenuShown(); }));
}

// A real click on the first entry of a list of the year dialog.
void ClickFirstEntry(platform::DialogRecord& r, int id) {
    auto* list = dynamic_cast<wxListBox*>(WxDialogs::control_window(r, id));
    ASSERT_NE(list, nullptr) << id;
    test::RealClickAt(list, 20, list->GetCharHeight() / 2 + 4);
}

// The year dialog opened by a click on a page's button and answered with
// real clicks: each move takes the first entry of one list to the other by
// its arrow button, then OK.
void ChooseYears(int page, int button, std::initializer_list<std::pair<int, int>> moves) {
    namespace d = wz::dlg152;
    bool shown = false;
    test::desktop().dialogs.script(wz::kDlgYearSel, [&](platform::DialogRecord& r) {
        test::AfterPaint(WxDialogs::window_of(r), [&, rr = &r] {
            shown = true;
            for (const auto& [list, arrow] : moves) {
                ClickFirstEntry(*rr, list);
                test::RealClick(WxDialogs::control_window(*rr, arrow));
            }
            test::RealClick(WxDialogs::control_window(*rr, platform::kIdOk));
        });
    });
    RealInputTest::Mouse(page, button);
    EXPECT_TRUE(shown);
}

std::string TextOnPage(int page, int id) {
    std::string t;
    platform::DialogGetText(wz::Page(page), id, t);
    return t;
}

const PageChange kPageChanges[] = {
    {"CalendarYearOnInput1", 2,
     [] {
         ASSERT_TRUE(wz::WorkData().cyr(2025));
         ChooseYears(2, d128::kCalSelect,
                     {{wz::dlg152::kIncluded, wz::dlg152::kToAvailable}, {wz::dlg152::kAvailable, wz::dlg152::kToIncluded}});
     },
     [] {
         return wz::WorkData().cyr(1997) && !wz::WorkData().cyr(2025) &&
                TextOnPage(2, d128::kCalText).find("1997") != std::string::npos;
     }},
    {"AlternateBaseYearOnInput1", 2,
     [] { ChooseYears(2, d128::kAltButton, {{wz::dlg152::kAvailable, wz::dlg152::kToIncluded}}); },
     [] {
         return wz::WorkData().byr(2002) && TextOnPage(2, d128::kAltText).find("2002") != std::string::npos;
     }},
    {"TitleOnInput2", 3,
     [] {
         RealInputTest::Mouse(3, wz::dlg129::kTitle);
         test::RealKey(WXK_END);
         test::RealType(" changed");
     },
     [] { return RealInputTest::PageTitle().find(" changed") != std::string::npos; }},
    {"ModelYearsOnInput2", 3,
     [] { ChooseYears(3, wz::dlg129::kMYrModify, {{wz::dlg152::kIncluded, wz::dlg152::kToAvailable}}); },
     [] {
         return !wz::WorkData().myr(1965) && wz::WorkData().myr(1966) &&
                TextOnPage(3, wz::dlg129::kMYrText).rfind("MODIFIED: ", 0) == 0;
     }},
    {"SeasonOnInput1", 2,
     [] {
         ASSERT_EQ(SeasonOnPage(), 13);  // Annual
         ChooseEntry(RealInputTest::Control(2, d128::kSeason), 13, 7);
     },
     [] {
         auto* c = dynamic_cast<wxChoice*>(RealInputTest::Control(2, d128::kSeason));
         return SeasonOnPage() == 7 && c && c->GetStringSelection() == "July";
     }},
    {"ClassOnInput2", 3,
     [] {
         bool shown = false;
         test::desktop().dialogs.script(wz::kDlgVehClassSel, [&](platform::DialogRecord& r) {
             test::AfterPaint(WxDialogs::window_of(r), [&, rr = &r] {
                 shown = true;
                 test::RealClick(WxDialogs::control_window(*rr, wz::dlg153::kClassBoxes[0]));
                 test::RealClick(WxDialogs::control_window(*rr, platform::kIdOk));
             });
         });
         RealInputTest::Mouse(3, wz::dlg129::kVehModify);
         EXPECT_TRUE(shown);
     },
     [] {
         std::string t;
         platform::DialogGetText(wz::Page(3), wz::dlg129::kVehText, t);
         return !wz::WorkData().veh(index_from<VehClass>(1)) && t.rfind("MODIFIED: ", 0) == 0;
     }},
    {"ReportOptionOnModeAndOutput", 4,
     [] { test::RealClick(WxDialogs::control_window(wz::EditorState().zanto, wz::dlg133::kRtl)); },
     [] {
         bool on = true;
         platform::DialogGetLogical(wz::EditorState().zanto, wz::dlg133::kRtl, on, platform::kAttrState);
         return !on;
     }},
    {"TechFractionAppliedOnTechIM", 5,
     [] {
         namespace ed = ui::editors;
         bool applied = false;
         test::desktop().dialogs.script(ed::kDlgTechFrac, [&](platform::DialogRecord& r) {
             test::AfterPaint(WxDialogs::window_of(r), [&, rr = &r] {
                 const ed::TechFracEditState& s = ed::TechFracState();
                 ASSERT_GE(s.count, 1);
                 // Row 1's share goes to a group no row holds: the total stays.
                 const auto rows_end = s.groups.begin() + s.count;
                 int group = 1;
                 while (std::find(s.groups.begin(), rows_end, group) != rows_end) ++group;
                 test::RealClick(WxDialogs::control_window(*rr, ed::dlg144::GroupBox(1)));
                 test::RealKey('A', wxMOD_CONTROL);
                 test::RealType(std::to_string(group));
                 test::RealKey(WXK_TAB);
                 {
                     test::BoxHook note;  // Apply's reminder about the other kind's fractions
                     test::RealClick(WxDialogs::control_window(*rr, ed::dlg144::kApply));
                 }
                 applied = !scenario::EditScen().wis.empty();
                 test::RealClick(WxDialogs::control_window(*rr, ed::dlg144::kDone));
             });
         });
         RealInputTest::Mouse(5, wz::dlg134::kExhTech);
         EXPECT_TRUE(applied);
     },
     [] { return !scenario::EditScen().wis.empty(); }},
    {"PopulationAppliedOnPopAccrual", 7,
     [] {
         bool applied = false;
         test::desktop().dialogs.script(ui::editors::kDlgActivity, [&](platform::DialogRecord& r) {
             test::AfterPaint(WxDialogs::window_of(r), [&, rr = &r] {
                 wxWindow* total =
                     WxDialogs::control_window(ui::editors::ActState().total_page, ui::editors::dlg147::kNew);
                 test::RealClick(total);
                 test::RealKey('A', wxMOD_CONTROL);
                 test::RealType("900000");
                 test::RealKey(WXK_TAB);
                 test::RealClick(WxDialogs::control_window(*rr, ui::editors::dlg151::kApply));
                 applied = !scenario::EditScen().wis.empty();
                 test::RealClick(WxDialogs::control_window(*rr, ui::editors::dlg151::kDone));
             });
         });
         RealInputTest::Mouse(7, wz::dlg135::kPopulation);
         EXPECT_TRUE(applied);
     },
     [] { return !scenario::EditScen().wis.empty(); }},
};

void PrintTo(const PageChange& c, std::ostream* os) { *os << c.id; }

struct RealPageCloseTest : RealInputTest, ::testing::WithParamInterface<PageChange> {};

// Edit on the example's scenario, then Next > (Program Constants on the
// mode page) up to the page.
void WalkTo(int page) {
    RealInputTest::Mouse(1, wz::dlg127::kEdit);
    for (int guard = 0; guard < 9 && RealInputTest::current() < page; ++guard) {
        const int p = RealInputTest::current();
        RealInputTest::Mouse(p, p == 4 ? wz::nav::kEditConstants : wz::nav::kNext);
        ASSERT_GT(RealInputTest::current(), p) << "the click on page " << p << " was lost";
    }
    ASSERT_EQ(RealInputTest::current(), page);
}

// A value changed on a page and not yet taken by Next: File > Exit asks
// "Cancel all changes to all scenarios?"; Escape keeps the program on the
// page with the value; a click on Yes ends it, and the file is as it was.
TEST_P(RealPageCloseTest, ExitAsksAboutTheValueAndYesLeavesTheFile) {
    const PageChange& c = GetParam();
    const std::string file = OpenExample("territory-rates.inp");
    const std::string before = test::read_file(file);
    WalkTo(c.page);
    if (HasFatalFailure()) return;
    c.change();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(c.shown());
    Shot(std::string("changed-") + c.id);
    std::string asked = AnswerQuestion(Answer::Escape, std::string("real-exit-asks-") + c.id,
                                       [&] { test::RealMenuExit(frame); });
    EXPECT_EQ(asked, "Cancel all changes to all scenarios?");
    ASSERT_FALSE(app::MainWindowClosed());
    EXPECT_EQ(current(), c.page);
    EXPECT_TRUE(c.shown()) << "Escape lost the value";
    Shot(std::string("kept-") + c.id);
    asked = AnswerQuestion(Answer::ClickYes, std::string("real-exit-yes-") + c.id, [&] { test::RealMenuExit(frame); });
    EXPECT_EQ(asked, "Cancel all changes to all scenarios?");
    EXPECT_TRUE(test::PumpUntil("the main window closed", [] { return app::MainWindowClosed(); }));
    EXPECT_EQ(test::read_file(file), before);
}

INSTANTIATE_TEST_SUITE_P(EachPage, RealPageCloseTest, ::testing::ValuesIn(kPageChanges),
                         [](const ::testing::TestParamInfo<PageChange>& i) { return std::string(i.param.id); });

// July chosen on Input 1: the main window's close box and Alt+F4 ask the
// same question as File > Exit, and Escape on it keeps July on the page.
TEST_F(RealInputTest, EveryCloseOfTheWindowAsksAboutAChosenSeason) {
    ASSERT_TRUE(test::WindowManagerRuns());
    const PageChange& season = *std::find_if(std::begin(kPageChanges), std::end(kPageChanges), [](const PageChange& c) {
        return std::string(c.id) == "SeasonOnInput1";
    });
    OpenExample("territory-rates.inp");
    WalkTo(season.page);
    if (HasFatalFailure()) return;
    season.change();
    if (HasFatalFailure()) return;
    const std::pair<const char*, std::function<void()>> closes[] = {
        {"close-box", [&] { test::RealClickTitleBox(frame, test::kTitleCloseBox); }},
        {"alt-f4", [&] { test::RealWindowManagerKey(frame, WXK_F4, wxMOD_ALT); }},
    };
    for (const auto& [name, close] : closes) {
        SCOPED_TRACE(name);
        const std::string asked = AnswerQuestion(Answer::Escape, std::string("real-season-") + name, close);
        EXPECT_EQ(asked, "Cancel all changes to all scenarios?");
        ASSERT_FALSE(app::MainWindowClosed());
        EXPECT_EQ(current(), season.page);
        EXPECT_TRUE(season.shown());
    }
}

struct RealUntouchedPageTest : RealInputTest, ::testing::WithParamInterface<int> {};

// Nothing changed on the page: File > Exit ends the program at once, asking
// nothing, and the file is as it was.
TEST_P(RealUntouchedPageTest, ExitEndsAtOnce) {
    const std::string file = OpenExample("territory-rates.inp");
    const std::string before = test::read_file(file);
    WalkTo(GetParam());
    if (HasFatalFailure()) return;
    test::BoxHook boxes;
    test::RealMenuExit(frame);
    EXPECT_TRUE(test::PumpUntil("the main window closed", [] { return app::MainWindowClosed(); }));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(test::read_file(file), before);
}

INSTANTIATE_TEST_SUITE_P(EachPage, RealUntouchedPageTest, ::testing::Range(2, wz::kPageCount + 1),
                         [](const ::testing::TestParamInfo<int>& i) { return "Page" + std::to_string(i.param); });

// The population editor with a total typed and not applied: a real Escape,
// and a click on the editor's close box, ask "Discard the changes not
// applied?"; Escape on the question keeps the editor open with the total, a
// click on Yes closes the editor with nothing applied.
TEST_F(RealInputTest, EditorAsksBeforeEscapeDropsATotalNotApplied) {
    namespace ed = ui::editors;
    OpenExample("territory-rates.inp");
    WalkTo(7);
    if (HasFatalFailure()) return;
    std::vector<std::string> asked;
    bool kept = true, closed = false;
    test::desktop().dialogs.script(ed::kDlgActivity, [&](platform::DialogRecord& r) {
        wxWindow* win = WxDialogs::window_of(r);
        test::AfterPaint(win, [&, win, rr = &r] {
            platform::DialogRecord& d = *rr;
            auto* total =
                dynamic_cast<wxTextCtrl*>(WxDialogs::control_window(ed::ActState().total_page, ed::dlg147::kNew));
            ASSERT_NE(total, nullptr);
            test::RealClick(total);
            test::RealKey('A', wxMOD_CONTROL);
            test::RealType("900000");
            test::RealKey(WXK_TAB);
            ASSERT_TRUE(ed::ActState().pending);
            asked.push_back(AnswerQuestion(Answer::Escape, "real-editor-escape", [] { test::RealKey(WXK_ESCAPE); }));
            kept = kept && d.running() && ed::ActState().pending && total->GetValue() == "900000";
            asked.push_back(AnswerQuestion(Answer::Escape, "real-editor-close-box",
                                           [&] { test::RealClickTitleBox(win, test::kTitleCloseBox); }));
            kept = kept && d.running() && ed::ActState().pending && total->GetValue() == "900000";
            EXPECT_TRUE(test::Painted(win));
            test::SaveScreenshot(win, "real-editor-kept");
            asked.push_back(AnswerQuestion(Answer::ClickYes, "real-editor-yes", [] { test::RealKey(WXK_ESCAPE); }));
            closed = !d.running();
            if (d.running()) platform::DialogClose(d);
        });
    });
    Mouse(7, wz::dlg135::kPopulation);
    EXPECT_EQ(asked, std::vector<std::string>(3, "Discard the changes not applied?"));
    EXPECT_TRUE(kept) << "the question's Escape lost the typed total or closed the editor";
    EXPECT_TRUE(closed) << "Yes did not close the editor";
    EXPECT_TRUE(scenario::EditScen().wis.empty()) << "the total was applied";
    EXPECT_FALSE(sh::EditsPending());
}

// The editor fills the area below the banner at the window's first size,
// follows a resize either way, and the window keeps a size that shows the
// navigation row, whose buttons take clicks after each change.
TEST_F(RealInputTest, EditorFillsTheWindowAndFollowsItsSize) {
    ASSERT_TRUE(test::WindowManagerRuns());
    OpenExample("territory-annual.inp");
    Mouse(1, wz::dlg127::kEdit);
    ASSERT_EQ(current(), 2);
    auto check_fill = [this](const char* step) {
        ASSERT_TRUE(test::Painted(frame)) << step;
        wxWindow* tabs = WxDialogs::window_of(wz::EditorState().tab_set);
        ASSERT_NE(tabs, nullptr);
        const wxRect r = tabs->GetRect();
        const wxSize client = frame->GetClientSize();
        EXPECT_EQ(r.GetRight(), client.x - 1) << step;
        EXPECT_EQ(r.GetBottom(), client.y - 1) << step;
        for (int id : {wz::nav::kCancel, wz::nav::kNext, wz::nav::kFinish})
            EXPECT_TRUE(InClientArea(Control(current(), id))) << step << " " << id;
        Shot(std::string("size-") + step);
    };
    check_fill("default");

    ASSERT_TRUE(test::SizeClientArea(frame, wxSize(1180, 940)));
    check_fill("large");
    Mouse(2, wz::nav::kNext);
    EXPECT_EQ(current(), 3);

    // Asked smaller than it may be: the window keeps its least size.
    ASSERT_TRUE(test::SizeClientArea(frame, wxSize(320, 300)));
    const wxSize least = frame->GetMinClientSize();
    EXPECT_GE(frame->GetClientSize().x, least.x);
    EXPECT_GE(frame->GetClientSize().y, least.y);
    check_fill("small");
    Mouse(3, wz::nav::kBack);
    EXPECT_EQ(current(), 2);
}

// Regime values refused when Apply is ticked never reach the set: the rows
// keep their values, and a later save writes those.
TEST_F(RealInputTest, RefusedRegimeValuesAreNotKept) {
    OpenExample("territory-annual.inp");
    const auto kept = scenario::IM_REGIME_INPUTS().IMRegimeParams;
    const auto& row = wz::dlg127::kRegimeFields[0];
    for (auto [id, text] : {std::pair{row[0], std::string("150")}, std::pair{row[2], std::string("1800")}}) {
        Mouse(1, id);
        test::RealKey('A', wxMOD_CONTROL);
        test::RealType(text);
    }
    test::BoxHook boxes;
    Mouse(1, wz::dlg127::kApplyRegime);
    Shot("regime-refused");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    bool on = true;
    platform::DialogGetLogical(wz::Page(1), wz::dlg127::kApplyRegime, on, platform::kAttrState);
    EXPECT_FALSE(on);
    EXPECT_FALSE(scenario::IM_REGIME_INPUTS().IMRegimeSwitch);
    auto unchanged = [&kept](const char* step) {
        const auto& now = scenario::IM_REGIME_INPUTS().IMRegimeParams;
        for (std::size_t r = 0; r < now.size(); ++r) {
            EXPECT_EQ(now[r].very_high_pct, kept[r].very_high_pct) << step << " " << r;
            EXPECT_EQ(now[r].start_year, kept[r].start_year) << step << " " << r;
        }
    };
    unchanged("refused");
    // Cancel of the whole set (Yes to its question) leaves the table as it was.
    boxes.answer(wxID_YES);
    Mouse(1, wz::dlg127::kCancel);
    EXPECT_FALSE(wz::EditorState().open);
    unchanged("cancelled");
}

// On any screen the program accepts (the ordinary pass and a run on an
// 800x600 display, LayoutFit.EveryLayoutFitsASmallScreen): the window lies
// wholly on the screen; the list page's regime rows, brought into view with
// a click on its scroll bar, take clicks and keys; and on every page of the
// editor the navigation row is on the screen and Next > (Program Constants
// on the mode page) and Finish take real clicks.
TEST_F(RealInputTest, EveryButtonOfTheEditorTakesClicksOnTheScreen) {
    OpenExample("territory-annual.inp");
    const int display = wxDisplay::GetFromWindow(frame);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    // In view: within the page in view, the window's client area and the screen.
    auto on_screen = [&](wxWindow* w) {
        wxWindow* page = WxDialogs::window_of(wz::Page(current()));
        const wxRect view(page->ClientToScreen(wxPoint(0, 0)), page->GetClientSize());
        return w && InClientArea(w) && screen.Contains(w->GetScreenRect()) && view.Contains(w->GetScreenRect());
    };
    EXPECT_TRUE(screen.Contains(test::FrameOnScreen(frame)));
    // A control of the list page brought into view with clicks on the ends
    // of the page's own scroll bars.
    auto bring_into_view = [&](wxWindow* w) {
        wxWindow* page = WxDialogs::window_of(wz::Page(1));
        for (int i = 0; i < 16 && !on_screen(w); ++i) {
            const wxRect r = w->GetScreenRect();
            const wxRect view(page->ClientToScreen(wxPoint(0, 0)), page->GetClientSize());
            const bool across = r.x < view.x || r.GetRight() > view.GetRight();
            wxScrollBar* bar = nullptr;
            for (wxWindow* c : page->GetChildren())
                if (auto* b = dynamic_cast<wxScrollBar*>(c); b && b->IsShown() && b->IsVertical() != across) bar = b;
            ASSERT_NE(bar, nullptr) << "a control is out of view and the page does not scroll to it";
            const wxSize sz = bar->GetClientSize();
            const bool back = across ? r.x < view.x : r.y < view.y;
            const int at = back ? 24 : (across ? sz.x : sz.y) - 24;
            test::RealClickAt(bar, across ? at : sz.x / 2, across ? sz.y / 2 : at);
            // The page scrolled, which the window then lays out anew.
            ASSERT_TRUE(test::Painted(page));
        }
    };
    const auto& last_row = wz::dlg127::kRegimeFields.back();
    wxWindow* field = Control(1, last_row[0]);
    ASSERT_NE(field, nullptr);
    bring_into_view(field);
    Shot("small-regime-rows");
    ASSERT_TRUE(on_screen(field));
    Mouse(1, last_row[0]);
    EXPECT_EQ(wxWindow::FindFocus(), field);
    test::RealKey('A', wxMOD_CONTROL);
    test::RealType("7");
    EXPECT_EQ(static_cast<wxTextCtrl*>(field)->GetValue(), "7");
    wxWindow* edit = Control(1, wz::dlg127::kEdit);
    bring_into_view(edit);
    ASSERT_TRUE(on_screen(edit));
    Mouse(1, wz::dlg127::kEdit);
    ASSERT_EQ(current(), 2);
    for (int guard = 0; guard < 9 && current() < wz::kPageCount; ++guard) {
        const int p = current();
        const int next = p == 4 ? wz::nav::kEditConstants : wz::nav::kNext;
        // The page as the window has laid it out.
        ASSERT_TRUE(test::Painted(frame));
        for (int id : {wz::nav::kCancel, next, wz::nav::kFinish})
            EXPECT_TRUE(on_screen(Control(p, id))) << "page " << p << " button " << id;
        Shot("small-page-" + std::to_string(p));
        Mouse(p, next);
        ASSERT_GT(current(), p) << "the click on page " << p << " was lost";
    }
    ASSERT_EQ(current(), wz::kPageCount);
    ASSERT_TRUE(test::Painted(frame));
    ASSERT_TRUE(on_screen(Control(current(), wz::nav::kFinish)));
    Mouse(current(), wz::nav::kFinish);
    EXPECT_EQ(current(), 1);
    Shot("small-finished");
}

}  // namespace
}  // namespace zanto
