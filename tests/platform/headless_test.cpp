// The headless platform: boxes are recorded and answered from the script or
// by default without blocking, the fixed clock, commands to the shell, and
// the calculation thread's suspended start.
#include "platform/headless.hpp"
#include "platform/thread.hpp"
#include "platform/version_info.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace zanto::platform;

TEST(HeadlessBoxes, ScriptThenDefaultAnswers) {
    HeadlessBoxes b;
    b.script({BoxAnswer::Cancel, BoxAnswer::No});
    EXPECT_EQ(b.show({"t1", "x", BoxButtons::OkCancel, BoxIcon::Exclamation}), BoxAnswer::Cancel);
    EXPECT_EQ(b.show({"t2", "y", BoxButtons::YesNo, BoxIcon::Information}), BoxAnswer::No);
    EXPECT_EQ(b.show({"t3", "z", BoxButtons::YesNo, BoxIcon::Information}), BoxAnswer::Yes);
    EXPECT_EQ(b.show({"t4", "w", BoxButtons::OkCancel, BoxIcon::Exclamation}), BoxAnswer::Ok);
    EXPECT_EQ(b.show({"t5", "v", BoxButtons::Ok, BoxIcon::Error}), BoxAnswer::Ok);
    auto r = b.records();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].request.title, "t1");
    EXPECT_EQ(r[4].request.icon, BoxIcon::Error);
    EXPECT_EQ(r[2].answer, BoxAnswer::Yes);
}

TEST(HeadlessClock, FixedAndTicking) {
    FixedClock c({2019, 12, 18, 10, 30, 59}, true);
    LocalTime a = c.now();
    LocalTime b = c.now();
    EXPECT_EQ(a.second, 59);
    EXPECT_EQ(b.minute, 31);
    EXPECT_EQ(b.second, 0);
}

TEST(HeadlessShell, CommandsReachTheHandler) {
    HeadlessShell s;
    int seen = 0;
    s.on_command([&](int c) { seen = c; });
    s.send_command(kCmdExit);
    EXPECT_EQ(seen, 30016);
    EXPECT_EQ(s.commands(), std::vector<int>{30016});
}

TEST(CalcThread, StartsSuspendedAndKnowsItself) {
    CalcThread t;
    std::atomic<bool> ran{false};
    std::atomic<bool> was_current{false};
    ASSERT_TRUE(t.create_suspended([&] {
        ran = true;
        was_current = t.is_current();
    }));
    t.set_priority(ThreadPriority::BelowNormal);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(ran.load());
    EXPECT_TRUE(t.active());
    EXPECT_FALSE(t.is_current());
    EXPECT_FALSE(t.create_suspended([] {}));
    t.resume();
    t.join();
    EXPECT_TRUE(ran.load());
    EXPECT_TRUE(was_current.load());
    EXPECT_FALSE(t.active());
    // A finished thread can be created again.
    EXPECT_TRUE(t.create_suspended([] {}));
    t.resume();
    t.join();
}

TEST(Version, ProgramVersionIsAboveTheFormatChange) {
    // Files written by this program must read back: its version lies above
    // 2.1.1.120510 and its major number above 2.
    EXPECT_GT(version::product_version[0], 2);
    EXPECT_GE(version::product_version[1], 1);
    EXPECT_EQ(version::strings[10], "Zanto-VQ");
}
