// The shell without a window: the menu as loaded, the program states'
// menu and title, the banner's layout rule, and run control on the run
// driver (Stop Run in the first of three files, interactive and unattended;
// a full batch list; a second run while one is active; close).
#include "ui/shell/main_shell.hpp"

#include "core/messages.hpp"
#include "core/options.hpp"
#include "run/run_driver.hpp"
#include "run/run_status.hpp"
#include "scenario/command_line.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/wis_types.hpp"
#include "support/test_support.hpp"
#include "ui/version_data.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace zanto::ui::shell {
namespace {

// Fixture for the shell tests. The shell, the batch list, the scenario file name and the run
// control flags are process-wide state, so each test starts from known values here and puts them
// back afterwards. The base settings are the interactive ones, with stay_open true; a test of
// unattended running turns it off itself.
struct ShellTest : ::testing::Test {
    void SetUp() override {
        ResetShell();
        option_flags().reset();
        scenario::BatchList().clear();
        scenario::CurScenFile().clear();
        scenario::program_settings().stay_open = true;
        scenario::ResetEditFlags();
        run::RunControl().quit_request.store(false);
        run::RunControl().stop_request.store(false);
        test::headless().boxes.clear();
        test::headless().console.clear();
        // The menu is loaded last because its contents depend on the option flags cleared above:
        // with TEST set, the Help popup gets one more entry.
        LoadMenuAccel();
    }
    void TearDown() override {
        // The stop request comes before the wait, so a run still going is asked to end early. It
        // must not reach into the next test, which shares the batch list and the shell with it.
        run::RequestStop();
        run::WaitForCalcThread();
        test::headless().shell.on_command(nullptr);
        scenario::BatchList().clear();
        scenario::program_settings().stay_open = true;
        // Cleared only after the wait; clearing it earlier could let a run that is still going
        // miss the request.
        run::RunControl().stop_request.store(false);
        ResetShell();
    }
    // The command must be in the menu, since FindMenuItem gives a null pointer for one that is
    // not. The item is looked up again on each call, so a text or grey state changed by
    // SetProgState is seen.
    static const MenuItem& item(int c) { return *FindMenuItem(MainMenu(), c); }
    static bool grey(int c) { return item(c).grey; }
    // popup is the position in the menu bar: 0 File, 1 Run, 2 Help. An entry without text comes
    // back as an empty string, so the expected lists below fix the places of those entries too.
    static std::vector<std::string> texts(int popup) {
        std::vector<std::string> t;
        for (const MenuItem& m : MainMenu().items[static_cast<std::size_t>(popup)].items) t.push_back(m.text);
        return t;
    }
};

TEST_F(ShellTest, MenuAsLoadedWithAndWithoutTest) {
    ASSERT_EQ(MainMenu().items.size(), 3u);
    EXPECT_EQ(MainMenu().items[0].text, "&File");
    EXPECT_EQ(texts(0), (std::vector<std::string>{"&New", "&Open...", "&Re-Open", "&Save", "Save &As...", "",
                                                   "E&xit"}));
    EXPECT_EQ(texts(1), (std::vector<std::string>{"&Run", "Run &File...", "", "&Stop Run"}));
    const std::string about = "About " + version_data().prog_name + "...";
    EXPECT_EQ(texts(2), (std::vector<std::string>{"&Contents", "", about, "&Enable Scientific Notation in Report"}));
    EXPECT_EQ(FindMenuItem(MainMenu(), kCmdDoTest), nullptr);
    for (int c : {kCmdNew, kCmdOpen, kCmdReOpen, kCmdSave, kCmdSaveAs, kCmdStopRun}) EXPECT_TRUE(grey(c)) << c;
    option_flags().set(OptionFlag::TEST, true);
    // The flag alone is not enough for this check: the menu is loaded a second time, and Do Test
    // is expected at the end of the Help popup.
    LoadMenuAccel();
    EXPECT_EQ(texts(2).back(), "Do Test");
    // Still three after the second load, so loading replaces the table and does not append to it.
    ASSERT_EQ(Accelerators().size(), 3u);
    EXPECT_EQ(Accelerators()[0].command, kCmdAbout);
    EXPECT_EQ(Accelerators()[1].key, '?');
    EXPECT_TRUE(Accelerators()[2].f1);
    EXPECT_EQ(Accelerators()[2].command, kCmdHelpContents);
}

TEST_F(ShellTest, ProgramStatesSetMenuAndTitle) {
    const std::string name = version_data().prog_name;
    // No scenario file is set yet, so Re-Open and Run carry their bare labels and are grey, while
    // Run File, which does not need a current file, stays enabled.
    SetProgState(0);
    EXPECT_EQ(MainTitle(), name);
    EXPECT_FALSE(grey(kCmdNew));
    EXPECT_TRUE(grey(kCmdReOpen));
    EXPECT_EQ(item(kCmdReOpen).text, "Open");
    EXPECT_EQ(item(kCmdRun).text, "Run");
    EXPECT_TRUE(grey(kCmdRun));
    EXPECT_FALSE(grey(kCmdRunFile));

    scenario::CurScenFile() = "/data/scen/area one.inp";
    // With file state 5 and a path set, Run becomes available in states 0 and 1. The labels that
    // include the path are checked after the return to state 0.
    SetScenFileState(5);
    SetProgState(1);
    EXPECT_EQ(MainTitle(), name + " -- Editing data");
    EXPECT_TRUE(grey(kCmdNew));
    EXPECT_FALSE(grey(kCmdSaveAs));
    EXPECT_FALSE(grey(kCmdRun));
    EXPECT_TRUE(grey(kCmdRunFile));
    SetProgState(0);
    EXPECT_EQ(item(kCmdReOpen).text, "Open /data/scen/area one.inp");
    EXPECT_EQ(item(kCmdRun).text, "Run /data/scen/area one.inp");
    EXPECT_FALSE(grey(kCmdReOpen));
    EXPECT_FALSE(grey(kCmdRun));

    // State 3 touches Save, Save As and Run alone.
    SetProgState(3);
    EXPECT_TRUE(grey(kCmdSave));
    EXPECT_TRUE(grey(kCmdSaveAs));
    EXPECT_TRUE(grey(kCmdRun));
    // These four keep what state 0 gave them, so the order of the calls matters: coming straight
    // from state 1, New would still be grey.
    EXPECT_FALSE(grey(kCmdNew));
    EXPECT_FALSE(grey(kCmdOpen));
    EXPECT_FALSE(grey(kCmdReOpen));
    EXPECT_FALSE(grey(kCmdRunFile));
    EXPECT_TRUE(grey(kCmdStopRun));
    EXPECT_EQ(ProgState(), 3);

    // The path is still set, yet Run loses it from its label and goes grey. A file name alone does
    // not make Run available; the file state counts as well.
    SetScenFileState(2);
    SetProgState(2);
    EXPECT_EQ(item(kCmdRun).text, "Run");
    EXPECT_TRUE(grey(kCmdRun));
    SetProgState(4);
    EXPECT_EQ(MainTitle(), name + " -- Preparing to run");
    EXPECT_FALSE(grey(kCmdStopRun));
    for (int c : {kCmdNew, kCmdOpen, kCmdReOpen, kCmdSave, kCmdSaveAs, kCmdRun, kCmdRunFile})
        EXPECT_TRUE(grey(c)) << c;
    // Outside 0 to 4: stored, nothing else changes.
    SetProgState(7);
    EXPECT_EQ(ProgState(), 7);
    EXPECT_EQ(MainTitle(), name + " -- Preparing to run");
    EXPECT_FALSE(grey(kCmdStopRun));
}

TEST_F(ShellTest, BannerLayoutRule) {
    // The four values sit on both sides of the two steps: below 24 gives font 4, 24 to 35 gives 3,
    // and from 36 on it is 2.
    EXPECT_EQ(BannerVersionFont(23), 4);
    EXPECT_EQ(BannerVersionFont(24), 3);
    EXPECT_EQ(BannerVersionFont(35), 3);
    EXPECT_EQ(BannerVersionFont(36), 2);
    // Version text lower than the name: moved down by half the difference, at most 10.
    BannerPlaces p = LayoutBanner(776, {343, 75}, {139, 32}, {74, 18});
    EXPECT_EQ(p.name.y, 76);
    EXPECT_EQ(p.version.x, 140 + 6);
    EXPECT_EQ(p.version.y, 76 + 7);
    EXPECT_EQ(p.height, 33 + 75 + 1);
    // The version is now the taller text, so it is not moved up to centre it. It stays level with
    // the name, and its own height of 40 + 1 sets the banner's height.
    p = LayoutBanner(776, {343, 75}, {139, 2}, {74, 40});
    EXPECT_EQ(p.version.y, 76);
    EXPECT_EQ(p.height, 41 + 75 + 1);
    // Half the difference would be (60 - 2) / 2 = 29, which the limit cuts to 10.
    p = LayoutBanner(776, {0, 0}, {100, 60}, {10, 2});
    EXPECT_EQ(p.version.y, 1 + 10);
    // Too wide: cut to the room less one, four lines high; the banner grows.
    p = LayoutBanner(300, {0, 46}, {139, 32}, {400, 18});
    EXPECT_EQ(p.version.w, 300 - 146 - 1 + 1);
    EXPECT_EQ(p.version.h, 72 + 1);
    EXPECT_EQ(p.height, 73 + 46 + 1);
}

// Gives a test its own copy of an example, so that output written beside the input lands in the
// temporary folder and not in the source tree. copy_file throws if the example is missing or the
// target name is already taken.
std::string copy_example(const test::TempDir& dir, const std::string& name, const std::string& as) {
    const std::string to = dir.file(as);
    std::filesystem::copy_file(std::string(ZANTO_SOURCE_DIR) + "/examples/" + name, to);
    return to;
}

TEST_F(ShellTest, StopRunInteractiveKeepsTheRestQueued) {
    test::TempDir dir;
    const std::string a = copy_example(dir, "territory-annual.inp", "a.inp");
    const std::string b = copy_example(dir, "territory-annual.inp", "b.inp");
    const std::string c = copy_example(dir, "territory-annual.inp", "c.inp");
    std::atomic<bool> finished{false};
    // The handler only notes that the run has ended. The test then calls RunFinishedCmd itself, on
    // its own thread, so the state before and after that step can be checked.
    test::headless().shell.on_command([&](int cmd) {
        if (cmd == kCmdRunFinished) finished.store(true);
    });
    scenario::BatchList().append(a);
    scenario::BatchList().append(b);
    scenario::CurScenFile() = c;
    SetScenFileState(5);
    // RunCmd appends the current file c to the list, making a, b, c. The stop ends the run in a,
    // and the two files behind it stay queued.
    RunCmd();
    EXPECT_EQ(ProgState(), 4);
    StopRunCmd();
    ASSERT_TRUE(test::WaitForCalcRun("the run finished", [&] { return finished.load(); }));
    RunFinishedCmd();
    EXPECT_EQ(ProgState(), 0);
    EXPECT_EQ(run::StatusPageNow().state, run::RunState::Stop);
    EXPECT_EQ(scenario::BatchList().names(), (std::vector<std::string>{b, c}));
    // The next Run appends behind them.
    scenario::CurScenFile() = a;
    finished.store(false);
    // The list goes from b, c to b, c, a; the stopped run uses up b, which leaves c, a.
    RunCmd();
    StopRunCmd();
    ASSERT_TRUE(test::WaitForCalcRun("the run finished", [&] { return finished.load(); }));
    RunFinishedCmd();
    EXPECT_EQ(scenario::BatchList().names(), (std::vector<std::string>{c, a}));
}

// At namespace scope, so that the clock lambda can read it without a capture.
double g_fake_cpu = 0.0;

TEST_F(ShellTest, ARunsElapsedTimeCountsFromTheReadyStateItsPredecessorLeft) {
    run::SetStatusCpuClock([] { return g_fake_cpu; });
    g_fake_cpu = 30.0;
    run::ShowRunStatus(run::RunState::Ready, RunPosition{});
    g_fake_cpu = 33.0;
    run::ShowRunStatus(run::RunState::Finished, RunPosition{});
    // The end of the first run: the window is ready again.
    RunFinishedCmd();
    EXPECT_EQ(ProgState(), 0);
    g_fake_cpu = 34.5;
    run::ShowRunStatus(run::RunState::Running, RunPosition{});
    run::ShowRunStatus(run::RunState::Finished, RunPosition{});
    bool found = false;
    for (const auto& [id, t] : run::StatusPageNow().texts) found = found || t.find("1.50 seconds") != std::string::npos;
    EXPECT_TRUE(found) << "the second run shows its own time, not 4.50";
    run::SetStatusCpuClock(nullptr);
}

TEST_F(ShellTest, StopRunUnattendedRunsTheRestThenCloses) {
    test::TempDir dir;
    const std::string a = copy_example(dir, "territory-annual.inp", "a.inp");
    const std::string b = copy_example(dir, "territory-annual.inp", "b.inp");
    const std::string c = dir.file("missing.inp");  // reported, counted as failed
    scenario::program_settings().stay_open = false;
    // A count and not a flag, because two runs end in this test and each wait has to tell its own
    // from the other.
    std::atomic<int> finished{0};
    test::headless().shell.on_command([&](int cmd) {
        if (cmd == kCmdRunFinished) finished.fetch_add(1);
    });
    bool exited = false;
    // The hook records the close request, so the test can show that it comes after the second run
    // and not after the first.
    window_hooks().exit = [&] { exited = true; };
    for (const std::string& f : {a, b, c}) scenario::BatchList().append(f);
    ASSERT_TRUE(run::RunFiles());
    StopRunCmd();
    ASSERT_TRUE(test::WaitForCalcRun("the first run finished", [&] { return finished.load() == 1; }));
    RunFinishedCmd();  // lists b and c and runs them
    EXPECT_EQ(ProgState(), 4);
    EXPECT_FALSE(exited);
    ASSERT_TRUE(test::WaitForCalcRun("the second run finished", [&] { return finished.load() == 2; }));
    RunFinishedCmd();
    EXPECT_TRUE(exited);
    // The tally covers the second run alone: b ran and the missing c failed. The stopped a is not
    // in it, and b.tvk shows that the stop did not carry over to the next run.
    EXPECT_EQ(run::LastBatchTally().run, 1);
    EXPECT_EQ(run::LastBatchTally().failed, 1);
    EXPECT_TRUE(std::filesystem::exists(dir.file("b.tvk")));
}

TEST_F(ShellTest, FullBatchIsReportedAndQueuedFilesRun) {
    // Fills the list to its limit with files that do not exist, so each one fails without a
    // calculation. The message and the tally below spell the limit out as 50 and have to change
    // together with kBatchListMax.
    for (int i = 0; i < scenario::kBatchListMax; ++i) scenario::BatchList().append("/no/such/file" + std::to_string(i));
    scenario::CurScenFile() = "/no/such/extra.inp";
    SetScenFileState(5);
    std::atomic<bool> finished{false};
    test::headless().shell.on_command([&](int cmd) {
        if (cmd == kCmdRunFinished) finished.store(true);
    });
    const bool console = message_switches().console_on;
    // The report about the file that found no room is made inside RunCmd, so console output is
    // needed only around that call.
    message_switches().console_on = true;
    RunCmd();
    message_switches().console_on = console;
    ASSERT_TRUE(test::WaitForCalcRun("the run finished", [&] { return finished.load(); }));
    RunFinishedCmd();
    bool reported = false;
    for (const std::string& line : test::headless().console.lines())
        if (line.find("Batch run list is full (50 files); not run: /no/such/extra.inp") != std::string::npos)
            reported = true;
    EXPECT_TRUE(reported);
    EXPECT_EQ(run::LastBatchTally().failed, 50);
}

// Holds the calculation thread at its first status change until released.
class HoldingSink final : public run::StatusSink {
public:
    // Both state and set_text hold, so it does not matter which of them a run calls first.
    void state(run::RunState) override { hold(); }
    void set_text(int, std::string_view) override { hold(); }
    void show(int, bool) override {}
    void set_font(int) override {}
    void set_range(int, int, int) override {}
    void set_pos(int, int) override {}
    void set_title(std::string_view) override {}
    // The two flags are a handshake between threads: the calculation sets held to say that it has
    // stopped here, and the test sets release to let it go on.
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};

private:
    void hold() {
        // Status changes made while no calculation is active pass straight through. Otherwise the
        // test's thread could block here, waiting for a release that only it can give. Once
        // release is set, later calls pass too.
        if (!run::CalcThreadActive() || release.load()) return;
        held.store(true);
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};

TEST_F(ShellTest, ASecondRunWhileTheThreadRunsIsRefused) {
    test::TempDir dir;
    const std::string a = copy_example(dir, "territory-annual.inp", "a.inp");
    // Shared, so the test can go on reading held and setting release after handing the sink over.
    auto sink = std::make_shared<HoldingSink>();
    run::SetStatusSink(sink);
    std::atomic<bool> finished{false};
    test::headless().shell.on_command([&](int cmd) {
        if (cmd == kCmdRunFinished) finished.store(true);
    });
    const bool console = message_switches().console_on;
    message_switches().console_on = true;
    scenario::BatchList().append(a);
    ASSERT_TRUE(run::RunFiles());
    ASSERT_TRUE(test::WaitForCalcRun("the run held at its first status change", [&] { return sink->held.load(); }));
    // With a file in the list, the refusal comes from the active thread and cannot be put down to
    // an empty list.
    scenario::BatchList().append(a);
    EXPECT_FALSE(run::RunFiles());
    scenario::BatchList().clear();  // nothing of this test needs to run
    sink->release.store(true);
    ASSERT_TRUE(test::WaitForCalcRun("the run finished", [&] { return finished.load(); }));
    RunFinishedCmd();
    message_switches().console_on = console;
    run::SetStatusSink(nullptr);
    bool reported = false;
    const auto lines = test::headless().console.lines();
    // Written as i + 1 < size because size() - 1 would wrap round when there are no lines. The
    // message is expected as two neighbouring lines, the heading and then the indented text.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == "ERROR from Run files:" && lines[i + 1] == "  Previous thread still running!") reported = true;
    EXPECT_TRUE(reported);
}

TEST_F(ShellTest, RunWithBlankFileNameStartsNothing) {
    SetProgState(0);
    RunCmd();
    // The state stays 0 and does not go to 4, so the blank name is caught before the shell
    // prepares a run.
    EXPECT_EQ(ProgState(), 0);
    EXPECT_FALSE(run::CalcThreadActive());
}

TEST_F(ShellTest, CloseAsksOnlyWithPendingEdits) {
    EXPECT_TRUE(CloseRequested());
    EXPECT_TRUE(test::headless().boxes.records().empty());
    // Cleared after the close that was granted, so that the check further down speaks only for the
    // refused one.
    run::RunControl().quit_request.store(false);
    scenario::ProgEditState().ScenEdited = true;
    // The answer is scripted before the request, and boxes are switched on for this one call so
    // that the question is really put. No means the edits are kept and the close is refused.
    test::headless().boxes.script({platform::BoxAnswer::No});
    const bool boxes = message_switches().boxes_on;
    message_switches().boxes_on = true;
    EXPECT_FALSE(CloseRequested());
    message_switches().boxes_on = boxes;
    EXPECT_FALSE(run::RunControl().quit_request.load());
    ASSERT_EQ(test::headless().boxes.records().size(), 1u);
    EXPECT_EQ(test::headless().boxes.records()[0].request.text, "Cancel all changes to all scenarios?");
    EXPECT_EQ(test::headless().boxes.records()[0].request.title, "Editing scenario data");
    scenario::ResetEditFlags();
}

}  // namespace
}  // namespace zanto::ui::shell
