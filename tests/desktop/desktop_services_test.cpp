// The desktop services: a message box asked on a calculation thread is put
// up by the window thread and answered through the hook; commands are posted
// and do not wait; status changes coalesce, and another thread's changes
// reach the window at its pace; the file dialog wrapper's
// message, wildcard and style; the console window; the menu ids.
#include "desktop/desktop_fixture.hpp"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace zanto;
using namespace zanto::platform;

namespace {

TEST(DesktopServices, ABoxAskedOnTheCalculationThreadIsPutUpByTheWindowThread) {
    test::BoxHook hook;
    hook.answer(wxID_CANCEL);
    std::atomic<bool> done{false};
    BoxAnswer answer = BoxAnswer::Ok;
    std::thread calc([&]() {
        BoxRequest r;
        r.title = "Zanto-VQ";
        r.text = "Continue the run?";
        r.buttons = BoxButtons::OkCancel;
        r.icon = BoxIcon::Exclamation;
        answer = test::desktop().boxes.show(r);
        done = true;
    });
    EXPECT_TRUE(test::PumpUntil("the box answered", [&] { return done.load(); }));
    calc.join();
    EXPECT_EQ(answer, BoxAnswer::Cancel);
    auto boxes = hook.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Zanto-VQ");
    EXPECT_EQ(boxes[0].text, "Continue the run?");
    EXPECT_TRUE(boxes[0].on_window_thread);
    EXPECT_TRUE(boxes[0].style & wxCANCEL);
    EXPECT_TRUE(boxes[0].style & wxICON_EXCLAMATION);
}

TEST(DesktopServices, CommandsArePostedAndStatusChangesCoalesce) {
    std::vector<int> got;
    test::desktop().shell.on_command([&](int c) { got.push_back(c); });
    std::thread calc([]() {
        test::desktop().shell.send_command(kCmdRunFinished);  // returns at once
    });
    calc.join();
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(test::PumpUntil("the posted command", [&] { return !got.empty(); }));
    EXPECT_EQ(got, std::vector<int>{kCmdRunFinished});
    test::desktop().shell.on_command(nullptr);

    std::vector<std::string> shown;
    desktop::StatusPoster status([&](const std::string& s) { shown.push_back(s); });
    std::thread t([&]() {
        for (int i = 1; i <= 5; ++i) status.post("Model year " + std::to_string(2000 + i));
    });
    t.join();
    EXPECT_TRUE(test::PumpUntil("the status shown", [&] { return !shown.empty(); }));
    EXPECT_EQ(shown, std::vector<std::string>{"Model year 2005"});

    EXPECT_EQ(desktop::ToolkitMenuId(40002), 20002);
    EXPECT_EQ(desktop::ToolkitMenuId(40008), 20008);
    EXPECT_LT(desktop::ToolkitMenuId(40005), 32767);
    EXPECT_EQ(desktop::CommandOfMenuId(20005), 40005);
}

// Changes another thread makes as fast as it can (a run's progress) reach
// the window at its pace, at most once per interval, the last one always;
// the changing thread never waits for the window, which is busy meanwhile;
// a change on the window thread is shown at once.
TEST(DesktopServices, PacedChangesKeepTheWindowsPaceAndShowTheLast) {
    using namespace std::chrono;
    constexpr milliseconds kEvery{75};
    std::mutex mu;
    int noted = 0, shown_value = -1;
    desktop::PacedShow paced(kEvery, [&] {
        std::lock_guard lock(mu);
        shown_value = noted;
    });
    std::atomic<bool> done{false};
    const auto start = steady_clock::now();
    std::thread calc([&] {
        for (int i = 1; i <= 200000; ++i) {
            {
                std::lock_guard lock(mu);
                noted = i;
            }
            paced.changed();
        }
        done = true;
    });
    // The window thread busy with something else for a while (it waits for
    // nothing): the changes go on being noted without it.
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_TRUE(test::PumpUntil("the changing thread done", [&] { return done.load(); }));
    calc.join();
    EXPECT_TRUE(test::PumpUntil("the last change shown", [&] {
        std::lock_guard lock(mu);
        return shown_value == 200000;
    }));
    const auto took = duration_cast<milliseconds>(steady_clock::now() - start);
    EXPECT_LE(paced.shown(), took / kEvery + 2) << "shown " << paced.shown() << " times in " << took.count() << " ms";
    const int before = paced.shown();
    {
        std::lock_guard lock(mu);
        noted = 7;
    }
    paced.changed();
    EXPECT_EQ(paced.shown(), before + 1);
    EXPECT_EQ(shown_value, 7);
}

TEST(DesktopServices, FileDialogWrapperThroughTheHook) {
    test::BoxHook hook;
    FileDialogRequest r;
    r.save = true;
    r.title = "Save Scenario File As";
    r.extension = "inp";
    r.name = "/tmp/demo.inp";
    EXPECT_EQ(test::desktop().file_dialogs.run(r), std::nullopt);
    auto f = hook.file_dialogs();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].message, "Save Scenario File As");
    EXPECT_NE(f[0].wildcard.find("Zanto Scenario Files (*.inp;*.scn)|*.inp;*.scn"), std::string::npos);
    EXPECT_TRUE(f[0].style & wxFD_SAVE);
    EXPECT_TRUE(f[0].style & wxFD_OVERWRITE_PROMPT);
}

TEST(DesktopServices, ConsoleWindowTakesLinesFromAnyThread) {
    auto& con = test::desktop().console;
    con.open("Zanto-VQ Console");
    ASSERT_NE(con.frame(), nullptr);
    std::thread t([&]() { con.write_line("ERROR from RunFiles: no such file"); });
    t.join();
    con.restore();
    EXPECT_TRUE(test::PumpUntil("the console restored", [&] { return !con.frame()->IsIconized(); }));
    EXPECT_EQ(con.frame()->GetTitle(), "Zanto-VQ Console");
    con.close();
}

// Text that another program offers only as UTF-8 (under either of the
// names X programs use for it) is read from the clipboard as it stands.
TEST(DesktopServices, ClipboardTextOfferedOnlyAsUtf8IsRead) {
    const std::string text = "1\t2.5\n3\t\xC3\xA9\n";
    for (const char* target : {"UTF8_STRING", "text/plain;charset=utf-8"}) {
        ASSERT_TRUE(wxTheClipboard->Open());
        auto* offer = new wxCustomDataObject(wxDataFormat(wxString(target)));
        offer->SetData(text.size(), text.data());
        ASSERT_TRUE(wxTheClipboard->SetData(offer));
        wxTheClipboard->Close();
        std::string got;
        EXPECT_EQ(test::desktop().clipboard.get_text(got), Clipboard::Read::Ok) << target;
        EXPECT_EQ(got, text + '\0') << target;
    }
}

}  // namespace
