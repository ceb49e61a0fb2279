// The console window on a real desktop (virtual screen with a window
// manager, no taskbar), its state read from the X server as the window
// manager keeps it (WM_STATE, _NET_WM_STATE, the stacking order and the
// active window) and driven with real keys and clicks: it starts minimised
// apart from the main window, Alt+Tab from the main window brings it back,
// its minimise and close boxes minimise it alone, an error written on the
// calculation thread brings it forward over the main window and it can be
// read and scrolled while the error's box waits, once an error's box is
// answered it stands in front of the main window, and a batch from the
// command line shows it in front, beside the main window. Each step's
// picture of the whole screen is saved as console-*.png.
#include "desktop/main_window_fixture.hpp"

#include "core/messages.hpp"
#include "platform/desktop/wx_platform.hpp"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zanto {
namespace {

using platform::desktop::WxConsole;

using test::Sh;

// The X window of a process whose title matches a pattern and that the
// window manager manages (it has a WM_STATE); 0 when there is none.
unsigned long XWindow(pid_t pid, const std::string& pattern) {
    std::istringstream ids(Sh("xdotool search --all --pid " + std::to_string(pid) + " --name '" + pattern + "' 2>/dev/null"));
    for (std::string w; std::getline(ids, w);) {
        if (w.empty()) continue;
        if (Sh("xprop -id " + w + " WM_STATE 2>/dev/null").find("window state") != std::string::npos)
            return std::stoul(w);
    }
    return 0;
}

std::string Prop(unsigned long w, const std::string& name) {
    return Sh("xprop -id " + std::to_string(w) + " " + name + " 2>/dev/null");
}

// "Normal" or "Iconic", as the window manager has set it.
std::string WmState(unsigned long w) {
    const std::string p = Prop(w, "WM_STATE");
    const std::size_t at = p.find("window state: ");
    if (at == std::string::npos) return "";
    std::string s = p.substr(at + 14);
    return s.substr(0, s.find_first_of("\n "));
}

// The outer rectangle (frame included) of a managed window, as the X
// server has it: the window's absolute place (xwininfo; xdotool's figure
// counts the frame's offset twice) less the frame's widths.
wxRect FrameRect(unsigned long w) {
    const std::string info = Sh("xwininfo -id " + std::to_string(w));
    auto value = [&](const std::string& key) {
        const std::size_t at = info.find(key);
        return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + key.size());
    };
    int l = 0, r = 0, t = 0, b = 0;
    std::sscanf(Prop(w, "_NET_FRAME_EXTENTS").c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &l, &r, &t,
                &b);
    return wxRect(value("Absolute upper-left X:") - l, value("Absolute upper-left Y:") - t, value("Width:") + l + r,
                  value("Height:") + t + b);
}

bool Hidden(unsigned long w) { return Prop(w, "_NET_WM_STATE").find("_NET_WM_STATE_HIDDEN") != std::string::npos; }

// The managed windows from the bottom of the stack to its top.
std::vector<unsigned long> Stacking() {
    std::vector<unsigned long> out;
    std::string s = Sh("xprop -root _NET_CLIENT_LIST_STACKING");
    for (std::size_t at = s.find("0x"); at != std::string::npos; at = s.find("0x", at + 2))
        out.push_back(std::stoul(s.substr(at), nullptr, 16));
    return out;
}

// w lies above v in the stack.
bool Above(unsigned long w, unsigned long v) {
    int iw = -1, iv = -1, i = 0;
    for (unsigned long x : Stacking()) {
        if (x == w) iw = i;
        if (x == v) iv = i;
        ++i;
    }
    return iw >= 0 && iv >= 0 && iw > iv;
}

unsigned long ActiveWindow() {
    const std::string s = Sh("xprop -root _NET_ACTIVE_WINDOW");
    const std::size_t at = s.find("0x");
    return at == std::string::npos ? 0 : std::stoul(s.substr(at), nullptr, 16);
}

// The program started as a user starts it, with one input file on its
// command line, in the folder given; -1 when it cannot be started.
pid_t StartProgram(const std::string& folder, const std::string& input) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        execl(ZANTO_EXE, ZANTO_EXE, input.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Ends the program with SIGTERM, once it has ended by it (by force when it
// does not).
void EndProgram(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    if (!test::PumpUntil("the program ended by SIGTERM", [&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
        ADD_FAILURE() << "the program did not end by SIGTERM";
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

// The whole screen, to see the console beside or over the main window.
void ShootScreen(const std::string& name) {
    const std::string shot = test::ScreenshotPath(name);
    std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
    std::filesystem::remove(shot);
    const std::string cmd = "import -window root '" + shot + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// Alt+Tab as a user presses it from the window that holds the keys: Alt
// held while Tab goes down and up, and let go once the window manager has
// taken the keys to switch (the window loses them to it); it switches when
// Alt is let go, and is done once the other window holds the keys. A window
// manager busy with the window's arrival may miss the keys (the Tab then
// reaches the window): they are pressed again.
void AltTab(wxWindow* from, wxWindow* to) {
    EXPECT_TRUE(test::HoldsTheKeys(from));
    auto* top = dynamic_cast<wxTopLevelWindow*>(from);
    unsigned long before = 0;
    const auto press = [&] {
        before = test::KeyPresses();
        Sh("xdotool keydown alt key Tab");
    };
    press();
    EXPECT_TRUE(test::PumpUntil("the window manager switching windows (the keys taken from " + test::Describe(from) + ")",
                                [&] {
                                    if (!top || !top->IsActive()) return true;
                                    // Alt and Tab both taken in by the window: missed.
                                    if (test::KeyPresses() >= before + 2) {
                                        Sh("xdotool keyup alt");
                                        press();
                                    }
                                    return false;
                                }));
    Sh("xdotool keyup alt");
    EXPECT_TRUE(test::HoldsTheKeys(to)) << "after Alt+Tab";
}

struct ConsoleWindowTest : test::MainWindowFixture {
    unsigned long console = 0, main = 0;
    void SetUp() override {
        ASSERT_TRUE(test::ToolsInstalled({test::kXdotool, test::kXprop, test::kXwininfo, test::kImport}));
        ASSERT_TRUE(test::WindowManagerRuns());
        test::MainWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        const pid_t me = getpid();
        ASSERT_TRUE(test::PumpUntil("the console minimised and the main window holding the keys", [&] {
            console = XWindow(me, "Console$");
            main = XWindow(me, "^Zanto-VQ( --.*)?$");
            return console && main && WmState(console) == "Iconic" && ActiveWindow() == main;
        })) << "console " << console << " main " << main;
    }
    static WxConsole& con() { return test::desktop().console; }
    static std::string ConsoleText() { return con().frame() ? con().text() : std::string(); }
    // The console wholly on the screen's work area, its frame included, as
    // the X server has it (not as the toolkit believes it placed it).
    bool OnScreen() const {
        const int n = wxDisplay::GetFromWindow(con().frame());
        const wxRect area = wxDisplay(n == wxNOT_FOUND ? 0u : static_cast<unsigned>(n)).GetClientArea();
        return area.Contains(FrameRect(console));
    }
    std::string Where() const {
        const wxRect r = FrameRect(console);
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
               std::to_string(r.height);
    }
};

TEST_F(ConsoleWindowTest, StartsMinimisedApartFromTheMainWindowWithItsTitleLineAndIcon) {
    ShootScreen("console-start-minimised");
    EXPECT_TRUE(Hidden(console));
    // The main window stays up: the console is not tied to it.
    EXPECT_EQ(WmState(main), "Normal");
    EXPECT_FALSE(Hidden(main));
    EXPECT_EQ(Prop(console, "WM_TRANSIENT_FOR").find("window id"), std::string::npos);
    EXPECT_NE(Prop(console, "_NET_WM_ICON").find("_NET_WM_ICON(CARDINAL)"), std::string::npos);
    std::string product = ui::version_data().ver_string(ui::kProductName);
    while (!product.empty() && product.back() == ' ') product.pop_back();
    EXPECT_EQ(con().frame()->GetTitle().utf8_string(), product + " Console");
    EXPECT_EQ(ConsoleText().substr(0, ConsoleText().find('\n')), "Console window for text messages");
}

// A desktop without a taskbar: the window manager's window switching
// (Alt+Tab) reaches the console from the main window, and its minimise box
// minimises it alone, as often as the user likes.
TEST_F(ConsoleWindowTest, AltTabFromTheMainWindowBringsItBackAndItsMinimiseBoxLeavesTheMainWindowUp) {
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        AltTab(frame, con().frame());
        ASSERT_TRUE(test::PumpUntil("the console shown, holding the keys", [&] {
            return WmState(console) == "Normal" && ActiveWindow() == console;
        })) << WmState(console);
        EXPECT_FALSE(Hidden(console));
        EXPECT_TRUE(Above(console, main));
        EXPECT_EQ(WmState(main), "Normal");
        EXPECT_TRUE(test::PumpUntil("the console wholly on the screen", [&] { return OnScreen(); })) << Where();
        if (round == 1) {
            EXPECT_TRUE(test::Painted(con().frame()));
            ShootScreen("console-alt-tab");
        }
        test::RealClickTitleBox(con().frame(), test::kTitleMinimiseBox);
        ASSERT_TRUE(test::PumpUntil("the console minimised by its minimise box", [&] { return WmState(console) == "Iconic"; }));
        EXPECT_EQ(WmState(main), "Normal");
        EXPECT_FALSE(Hidden(main));
        // Back to the main window, as a user would be.
        test::RealClick(frame);
        ASSERT_TRUE(test::PumpUntil("the main window holding the keys after a click on it", [&] { return ActiveWindow() == main; }));
        ASSERT_TRUE(test::HoldsTheKeys(frame));
    }
}

// The close box of the console minimises it: it lives on, takes lines and
// comes back on the next error.
TEST_F(ConsoleWindowTest, CloseBoxMinimisesItAndItLivesOn) {
    AltTab(frame, con().frame());
    ASSERT_TRUE(test::PumpUntil("the console shown", [&] { return WmState(console) == "Normal"; }));
    // Where the program puts it the first time it is seen.
    ASSERT_TRUE(test::PumpUntil("the console wholly on the screen", [&] { return OnScreen(); })) << Where();
    test::RealClickTitleBox(con().frame(), test::kTitleCloseBox);
    ASSERT_TRUE(test::PumpUntil("the console minimised by its close box", [&] { return WmState(console) == "Iconic"; }));
    ASSERT_NE(con().frame(), nullptr);
    test::BoxHook hook;
    ErrorMsg("Run files", "Previous thread still running!");
    ASSERT_TRUE(test::PumpUntil("the console shown again by the error", [&] { return WmState(console) == "Normal"; }));
    EXPECT_NE(ConsoleText().find("Previous thread still running!"), std::string::npos);
    EXPECT_EQ(hook.boxes().size(), 1u);
}

// An error written on the calculation thread: the console comes back from
// minimised, in front of the main window and wholly on the screen, before
// the error's box; while the box waits for its OK the console takes the
// mouse (its lines can be scrolled and read), and the box's OK, pressed
// with a real key, lets the thread go on.
TEST_F(ConsoleWindowTest, ErrorOnTheCalculationThreadBringsItForwardReadableWhileTheBoxWaits) {
    const std::size_t shown_before = con().view()->shown_count();
    const std::size_t written = 60;
    for (std::size_t i = 1; i <= written; ++i) con().write_line("Warning from Check_Tech_Fracs: line " + std::to_string(i));
    std::atomic<bool> answered{false};
    // The box, once it is up (on the screen, holding the keys, painted).
    test::WhenModalUp up([&](wxDialog&) {
        EXPECT_TRUE(test::PumpUntil("the console shown", [&] { return WmState(console) == "Normal"; }));
        EXPECT_TRUE(test::PumpUntil("the console wholly on the screen", [&] { return OnScreen(); })) << Where();
        EXPECT_EQ(WmState(main), "Normal");
        // The console paints its lines before the shot.
        platform::desktop::ConsoleView* view = con().view();
        EXPECT_TRUE(test::PumpUntil("the console showing its lines", [&] {
            return view->shown_count() >= shown_before + written;
        }));
        EXPECT_TRUE(test::Painted(view));
        ShootScreen("console-restored-on-error");
        // The console's lines scroll with the wheel while the box waits.
        const long before = view->GetScrollPos(wxVERTICAL);
        const wxRect r = view->GetScreenRect();
        // The wheel is X button 4 (up), turned six notches (xdotool paces
        // the notches as a hand turns them).
        Sh("xdotool mousemove " + std::to_string(r.GetRight() - 60) + " " + std::to_string(r.GetBottom() - 20) +
           " sleep 0.1 click --repeat 6 --delay 30 4");
        EXPECT_TRUE(test::PumpUntil("the console scrolled by the wheel while the box waits",
                                    [&] { return view->GetScrollPos(wxVERTICAL) != before; }));
        EXPECT_TRUE(test::Painted(view));
        ShootScreen("console-scrolled-while-the-box-waits");
        // OK, with the keyboard, to the box that has the focus.
        test::RealKey(WXK_RETURN);
    });
    std::thread calc([&] {
        ErrorMsg("Run files", "Previous thread still running!");
        answered = true;
    });
    EXPECT_TRUE(test::PumpUntil("the error's box answered", [&] { return answered.load(); }));
    if (!answered) {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) d->EndModal(wxID_OK);
    }
    calc.join();
    EXPECT_TRUE(up.came());
    EXPECT_NE(ConsoleText().find("Previous thread still running!"), std::string::npos);
}

// File > Open, with the mouse and keys, of a file the reader refuses: the
// error brings the console back, and once the error's box is answered with
// Return (the box, modal for the main window, took the main window up over
// the console as it came) the console stands in front of the main window
// again, wholly on the screen and holding the keys, the error among its
// lines. The same on a screen of 800x600 below.
TEST_F(ConsoleWindowTest, AfterAnErrorsBoxIsAnsweredItStandsInFrontOfTheMainWindow) {
    const std::string bad = dir.file("far-future.inp");
    std::ofstream(bad) << test::EditedLines(std::string(ZANTO_SOURCE_DIR) + "/examples/territory-annual.inp",
                                            {{"CYr 2020", "CYr 2099"}});
    test::WhenModalUp up(
        [&](wxDialog&) {
            EXPECT_TRUE(test::PumpUntil("the console shown by the error", [&] { return WmState(console) == "Normal"; }));
            ShootScreen("console-error-box-up");
            test::RealKey(WXK_RETURN);
        },
        [](wxDialog& d) { return dynamic_cast<wxGenericMessageDialog*>(&d) != nullptr; });
    files.script(bad);
    // File > Open, the menu's second item.
    test::OpenFileMenu(frame);
    for (int k = 0; k < 2; ++k) test::RealKey(WXK_DOWN);
    test::RealKey(WXK_RETURN);
    ASSERT_TRUE(test::PumpUntil("the error's box up and answered", [&] { return up.came(); }));
    ASSERT_TRUE(test::PumpUntil("the error's box gone", [] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsShown()) return false;
        return true;
    }));
    const auto stack = [] {
        std::string s;
        for (unsigned long w : Stacking()) s += " " + std::to_string(w);
        return "the stack from the bottom:" + s;
    };
    ASSERT_TRUE(test::PumpUntil(
        "the console in front of the main window after the box",
        [&] { return WmState(console) == "Normal" && Above(console, main) && ActiveWindow() == console; },
        [&] {
            return stack() + " (console " + std::to_string(console) + ", main " + std::to_string(main) +
                   "), active " + std::to_string(ActiveWindow());
        }));
    EXPECT_TRUE(test::PumpUntil("the console wholly on the screen", [&] { return OnScreen(); })) << Where();
    EXPECT_TRUE(test::Painted(con().frame()));
    ShootScreen("console-in-front-after-the-box");
    EXPECT_TRUE(Above(console, main)) << stack();
    EXPECT_FALSE(Hidden(console));
    EXPECT_NE(ConsoleText().find("2099"), std::string::npos) << ConsoleText();
}

TEST(ConsoleSmallScreen, AfterAnErrorsBoxIsAnsweredItStandsInFrontOfTheMainWindow) {
    ASSERT_GE(wxGetDisplaySize().x, 1024) << "run from the plain pass";
    ASSERT_TRUE(test::ToolsInstalled({test::kXvfbRun, test::kOpenbox}));
    EXPECT_EQ(test::RunTestsAgain("ConsoleWindowTest.AfterAnErrorsBoxIsAnsweredItStandsInFrontOfTheMainWindow", "",
                                  "800x600"),
              0)
        << "the console on the small screen failed (its output is above)";
}

// A run's flood of lines (thirty thousand, from another thread): the
// console keeps every one and shows the last, taking them in a few batches
// at the window's pace; scrolled up with the wheel it stays where the user
// put it while lines come, a click and a Shift+click select lines that
// Ctrl+C copies, and End takes it back to the end, which it then follows.
TEST_F(ConsoleWindowTest, KeepsEveryLineFollowsTheEndAndCopiesTheLinesSelected) {
    AltTab(frame, con().frame());
    ASSERT_TRUE(test::PumpUntil("the console shown, holding the keys", [&] {
        return WmState(console) == "Normal" && ActiveWindow() == console;
    }));
    ASSERT_TRUE(test::HoldsTheKeys(con().frame()));
    platform::desktop::ConsoleView* view = con().view();
    ASSERT_NE(view, nullptr);
    const auto write = [](int from, int n) {
        std::thread t([=] {
            for (int i = from; i < from + n; ++i) con().write_line("Warning from Check_Tech_Fracs: line " + std::to_string(i));
        });
        t.join();
    };
    const auto count = [] {
        std::size_t n = 0;
        for (const char c : con().text()) n += c == '\n';
        return n;
    };
    const std::size_t before = count();
    constexpr int kFlood = 30000;
    write(1, kFlood);
    ASSERT_EQ(count(), before + kFlood);
    ASSERT_TRUE(test::PumpUntil("the console showing the flood's lines", [&] { return view->shown_count() == before + kFlood; }));
    const auto at_end = [&] { return view->first_shown() + view->rows() >= view->shown_count(); };
    ASSERT_TRUE(test::Painted(view));
    EXPECT_TRUE(at_end()) << view->first_shown() << " + " << view->rows() << " of " << view->shown_count();
    ShootScreen("console-flood");

    // The wheel over the lines, six notches up.
    const wxRect r = view->GetScreenRect();
    const unsigned long notches = 6;
    const unsigned long wheel = test::ButtonReleases();
    Sh("xdotool mousemove " + std::to_string(r.x + 60) + " " + std::to_string(r.y + r.height / 2) +
       " sleep 0.1 click --repeat " + std::to_string(notches) + " --delay 30 4");
    ASSERT_TRUE(test::PumpUntil("the wheel's six notches taken in", [&] { return test::ButtonReleases() >= wheel + notches; }));
    ASSERT_FALSE(at_end()) << "the wheel did not scroll";
    const std::size_t first = view->first_shown();
    write(kFlood + 1, 500);
    ASSERT_TRUE(test::PumpUntil("the console showing 500 lines more", [&] { return view->shown_count() == before + kFlood + 500; }));
    ASSERT_TRUE(test::Painted(view));
    EXPECT_EQ(view->first_shown(), first) << "the view left where the user put it";

    // Rows 2 to 5 of the view selected with the mouse, copied with Ctrl+C.
    const int line_h = view->GetCharHeight();
    test::RealClickAt(view, 60, 2 * line_h + line_h / 2);
    test::RealClickAt(view, 60, 5 * line_h + line_h / 2, wxMOD_SHIFT);
    EXPECT_TRUE(test::Painted(view));
    ShootScreen("console-lines-selected");
    test::RealKey('C', wxMOD_CONTROL);
    std::string copied;
    ASSERT_EQ(test::desktop().clipboard.get_text(copied), platform::Clipboard::Read::Ok);
    std::string want;
    for (std::size_t i = first + 2; i <= first + 5; ++i)
        want += "Warning from Check_Tech_Fracs: line " + std::to_string(i - before + 1) + "\n";
    EXPECT_EQ(copied, want + '\0');

    // End: back at the end, and the next lines keep it there.
    test::RealKey(WXK_END);
    ASSERT_TRUE(at_end()) << "End did not go to the end";
    write(kFlood + 501, 200);
    ASSERT_TRUE(test::PumpUntil("the console showing 200 lines more", [&] { return view->shown_count() == before + kFlood + 700; }));
    EXPECT_TRUE(at_end());
}

// Where the console goes the first time it is seen: wholly on the work area,
// covering as little of the main window as it can.
TEST(ConsolePlace, BesideTheMainWindowOrInTheCornerItCoversLeast) {
    const wxRect area(0, 0, 1280, 1024);
    const wxSize console(640, 320);
    struct Case {
        const char* what;
        wxRect main;
        wxPoint at;
    } cases[] = {
        {"room on the right", {0, 0, 600, 500}, {608, 0}},
        {"room below only", {0, 0, 1000, 600}, {0, 608}},
        {"room on the left", {660, 100, 620, 900}, {12, 100}},
        {"no room: the corner it covers least", {0, 0, 776, 746}, {640, 704}},
        {"main window at the right edge", {500, 0, 780, 1024}, {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(WxConsole::place_beside(c.main, console, area), c.at) << c.what;
    // Larger than the screen: its top left corner on the screen.
    EXPECT_EQ(WxConsole::place_beside(wxRect(0, 0, 10, 10), wxSize(2000, 2000), area), wxPoint(0, 0));
}

// The program itself, with a scenario file on its command line: the batch
// runs and the console is shown in front, beside the main window and wholly
// on the screen, as the run starts.
TEST(ConsoleProgram, CommandLineBatchShowsItInFrontBesideTheMainWindow) {
    ASSERT_TRUE(test::ToolsInstalled({test::kXdotool, test::kXprop, test::kXwininfo, test::kImport}));
    ASSERT_TRUE(test::WindowManagerRuns());
    test::TempDir dir;
    const std::string input = dir.file("territory-annual.inp");
    std::filesystem::copy_file(std::string(ZANTO_SOURCE_DIR) + "/examples/territory-annual.inp", input);
    const pid_t pid = StartProgram(dir.path(), input);
    ASSERT_GE(pid, 0);
    unsigned long console = 0, main = 0;
    const ::testing::AssertionResult up = test::PumpUntil("the batch's console in front of the main window, holding the keys", [&] {
        console = XWindow(pid, "Console$");
        main = XWindow(pid, "^Zanto-VQ( --.*)?$");
        return console && main && WmState(console) == "Normal" && Above(console, main) &&
               ActiveWindow() == console;
    });
    ShootScreen("console-batch-start");
    const wxRect r = console ? FrameRect(console) : wxRect(-1, -1, 0, 0);
    EndProgram(pid);
    ASSERT_TRUE(up) << "console " << console << " " << (console ? WmState(console) : "") << " main " << main;
    EXPECT_FALSE(Hidden(console));
    // Wholly on the 1280 by 1024 screen, its frame included.
    EXPECT_TRUE(wxRect(wxPoint(0, 0), wxGetDisplaySize()).Contains(r))
        << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

// A batch from the command line whose file is missing: the console comes
// up in front with the batch, and the warning's box, put up at once, stands
// centred on the main window (not where the screen starts) and keeps the
// keys: Enter answers it.
TEST(ConsoleProgram, MissingFileOfACommandLineBatchWarnsOnTheMainWindow) {
    ASSERT_TRUE(test::ToolsInstalled({test::kXdotool, test::kXprop, test::kXwininfo, test::kImport}));
    ASSERT_TRUE(test::WindowManagerRuns());
    test::TempDir dir;
    const std::string input = dir.file("missing.inp");
    const pid_t pid = StartProgram(dir.path(), input);
    ASSERT_GE(pid, 0);
    unsigned long console = 0, main = 0, box = 0;
    const auto rect = FrameRect;
    auto centre = [](const wxRect& r) { return wxPoint(r.x + r.width / 2, r.y + r.height / 2); };
    const ::testing::AssertionResult up = test::PumpUntil("the console and the warning's box centred on the main window", [&] {
        console = XWindow(pid, "Console$");
        main = XWindow(pid, "^Zanto-VQ( --.*)?$");
        box = XWindow(pid, "^Warning");
        return console && main && box && WmState(console) == "Normal" &&
               std::abs(centre(rect(box)).x - centre(rect(main)).x) <= 24;
    });
    // The box keeps the keys: Enter, typed to whatever window has them,
    // answers it.
    const ::testing::AssertionResult box_has_keys =
        test::PumpUntil("the warning's box holding the keys", [&] { return box && ActiveWindow() == box; });
    ShootScreen("console-batch-missing-file");
    const wxRect b = box ? rect(box) : wxRect(), m = main ? rect(main) : wxRect();
    const bool console_shown = console && WmState(console) == "Normal";
    Sh("xdotool key Return");
    const ::testing::AssertionResult answered =
        test::PumpUntil("the warning's box answered by Return", [&] { return !XWindow(pid, "^Warning"); });
    EndProgram(pid);
    ASSERT_TRUE(up) << "box " << b.x << "," << b.y << " " << b.width << "x" << b.height << " main " << m.x << ","
                    << m.y << " " << m.width << "x" << m.height;
    EXPECT_TRUE(console_shown);
    EXPECT_TRUE(box_has_keys);
    EXPECT_TRUE(answered);
    EXPECT_NEAR(centre(b).x, centre(m).x, 24);
    EXPECT_NEAR(centre(b).y, centre(m).y, 40);
}

}  // namespace
}  // namespace zanto
