// The command line and argument files: switches, the batch list and its
// limit, argument files with comments and nesting, unreadable argument files,
// and the messages held until the console or a log is open.
#include "scen_fixture.hpp"

#include "core/logs.hpp"
#include "core/options.hpp"
#include "scenario/command_line.hpp"

#include <algorithm>
#include <fstream>
#include <optional>
#include <utility>

namespace zanto::scenario {
namespace {

using platform::ThreadPriority;
using test::ScenarioFixture;

// The command line's results and the log settings are shared by the whole program. The fixture
// resets them before and after each test, inside the base fixture's own set-up and tear-down, so
// that no switch or queued file reaches another test.
class CommandLineTest : public ScenarioFixture {
protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        ResetCommandLine();
        log_settings() = LogSettings{};
    }
    void TearDown() override {
        ResetCommandLine();
        log_settings() = LogSettings{};
        ScenarioFixture::TearDown();
    }

    static void run(std::vector<std::string> args) { ReadCommandLine(args); }

    // Writes an argument file into the test folder and returns "@" and its path.
    std::string arg_file(const std::string& name, const std::string& text) {
        // Binary mode keeps the line ends exactly as given, which the test with a "\r\n" line
        // needs. The temporary stream closes at the end of the statement, so the file is complete
        // before its name is used.
        std::ofstream(dir.file(name), std::ios::binary) << text;
        return "@" + dir.file(name);
    }

    // Counts the heading lines alone, one for each warning. Used beside reported(), it shows that
    // the expected warning was also the only one.
    static int warnings_from_handler() {
        const auto lines = console();
        return static_cast<int>(std::count(lines.begin(), lines.end(), "Warning from ReadArgFile:"));
    }

    zanto::test::TempDir dir;
};

TEST_F(CommandLineTest, SwitchesCountOnFiveCharactersAfterTheDash) {
    struct Case {
        std::string arg;
        std::optional<ThreadPriority> priority;  // none: the switch sets no priority
        bool stay_open;
    };
    // Case is ignored and the first five characters must match in full. "-BatchRun" gives BATCH
    // and "-LOWERPRIORITY" gives LOWER, which are known; "-HighPriority" gives HIGHP and "-NORM"
    // is one letter short of NORMA, so neither is.
    const std::vector<Case> cases = {
        {"-high", ThreadPriority::AboveNormal, true},
        {"-HIGH", ThreadPriority::AboveNormal, true},
        {"-HIGHEST", std::nullopt, true},       // HIGHE
        {"-HighPriority", std::nullopt, true},  // HIGHP
        {"-Normal", ThreadPriority::Normal, true},
        {"-NORM", std::nullopt, true},
        {"-LOWERPRIORITY", ThreadPriority::BelowNormal, true},
        {"-exit", std::nullopt, false},
        {"-BATCH", std::nullopt, false},
        {"-BatchRun", std::nullopt, false},
        {"-EXITNOW", std::nullopt, true},       // EXITN
    };
    // Each switch follows a priority switch, so an unknown one shows by
    // leaving that priority in place.
    const std::pair<std::string, ThreadPriority> before[] = {
        {"-HIGH", ThreadPriority::AboveNormal}, {"-LOWER", ThreadPriority::BelowNormal}};
    for (const Case& c : cases) {
        for (const auto& [first, first_priority] : before) {
            SCOPED_TRACE(first + " " + c.arg);
            // Without this reset, the stay_open and boxes_on turned off by "-exit" would carry
            // over into the cases after it.
            ResetCommandLine();
            run({first, c.arg});
            EXPECT_EQ(program_settings().run_priority, c.priority.value_or(first_priority));
            EXPECT_EQ(program_settings().stay_open, c.stay_open);
            EXPECT_EQ(message_switches().boxes_on, c.stay_open);
            EXPECT_TRUE(BatchList().empty());
        }
    }
}

TEST_F(CommandLineTest, OtherSwitchesGoToTheLogSwitchesThenToTheOptionFlags) {
    // "-LOGLEV" and "-LOGFIL" take the argument after them as their value, so "D" and
    // "runs/today.txt" must not turn up in the batch list.
    run({"a.inp", "-LOGLEV", "D", "-gascap", "-LOGFIL", "runs/today.txt", "-efor", "-efor",
         "b.inp", "-XE4D", "-ZZZZ", "-LOGLEV"});
    EXPECT_EQ(BatchList().names(), (std::vector<std::string>{"a.inp", "b.inp"}));
    EXPECT_EQ(log_settings().main_log_name, "runs/today.txt");
    EXPECT_TRUE(OptionIsSet(OptionFlag::GASC));
    EXPECT_FALSE(OptionIsSet(OptionFlag::EFOR));  // toggled twice
    EXPECT_TRUE(OptionIsSet(OptionFlag::XE4D));
    // "-LOGLEV" last: its value is blank, which gives level 1.
    EXPECT_EQ(log_settings().log_level, 1);
    // The switch no handler knows is named, and keeps no input file from
    // running.
    EXPECT_EQ(warnings_from_handler(), 1);
    EXPECT_TRUE(reported("Warning", "ReadArgFile",
                         "\"-ZZZZ\" is not an option; ignored (zanto --help lists the options)."));
    EXPECT_EQ(ArgFailureCount(), 0);
}

TEST_F(CommandLineTest, FiftyFilesAreQueuedAndTheFirstDroppedOneIsNamed) {
    std::vector<std::string> args;
    // Two files more than the list holds, so that the test can tell one warning for the first
    // dropped file from one for each.
    for (int i = 1; i <= 52; ++i) args.push_back("run" + std::to_string(i) + ".inp");
    run(args);
    const auto names = BatchList().names();
    ASSERT_EQ(names.size(), 50u);
    EXPECT_EQ(names.front(), "run1.inp");
    EXPECT_EQ(names.back(), "run50.inp");
    EXPECT_EQ(warnings_from_handler(), 1);
    EXPECT_TRUE(reported("Warning", "ReadArgFile",
                         "Batch run list is full (50 files); not run: run51.inp and every input "
                         "file named after it"));
    EXPECT_EQ(box_count(), 1u);
}

TEST_F(CommandLineTest, ArgumentFileLinesAreArguments) {
    const std::string inner = arg_file("inner.txt", "inner1.inp\n-NOLOG\n");
    const std::string outer = arg_file(
        "outer.txt",
        "# a comment line\n"
        "\n"
        "run1.inp   # the first file\n"
        "-LOGLEV\n"
        "V\n"
        "  spaced.inp\n"
        "a#b#c.inp\n"
        "tab\there.inp\r\n"
        "   \n" +
            inner + "\n"
        "last.inp\n"
        "-LOGFIL\n");
    // The files named in an argument file join the batch list at the place of its "@" argument, so
    // the nested inner1.inp comes before last.inp, and after.inp comes last.
    run({"first.inp", outer, "after.inp"});
    // A line is cut at its last '#', so "a#b#c.inp" leaves "a#b". Spaces at the end go but those
    // at the start stay, a tab becomes a space, and the carriage return is dropped.
    EXPECT_EQ(BatchList().names(),
              (std::vector<std::string>{"first.inp", "run1.inp", "  spaced.inp", "a#b",
                                        "tab here.inp", "inner1.inp", "last.inp", "after.inp"}));
    // Level 3 comes from the "V" on the line below "-LOGLEV": a switch in an argument file finds
    // its value on the next line.
    EXPECT_EQ(log_settings().log_level, 3);
    // The last line is its own next argument; "-LOGFIL" after "-NOLOG" asks
    // for logs again.
    EXPECT_EQ(log_settings().main_log_name, "-LOGFIL");
    EXPECT_TRUE(log_settings().log_requested);
    EXPECT_TRUE(console().empty());
}

TEST_F(CommandLineTest, ArgumentFilesWithoutArgumentsAddNothing) {
    run({arg_file("empty.txt", ""), arg_file("comments.txt", "# only\n  # comments\n\n#\n")});
    EXPECT_TRUE(BatchList().empty());
    EXPECT_TRUE(console().empty());
}

TEST_F(CommandLineTest, AnUnreadableArgumentFileIsReportedAndNeverQueued) {
    for (bool unattended : {false, true}) {
        SCOPED_TRACE(unattended);
        ResetCommandLine();
        // The counts below are for one pass, so the console lines and boxes of the first pass are
        // removed.
        zanto::test::headless().console.clear();
        zanto::test::headless().boxes.clear();
        const std::string missing = "@" + dir.file("missing.txt");
        std::vector<std::string> args = {"a.inp", missing, "b.inp"};
        // "-BATCH" goes in front because arguments act in order: the message boxes have to be off
        // before the missing file is met. The warning still reaches the console.
        if (unattended) args.insert(args.begin(), "-BATCH");
        run(args);
        EXPECT_EQ(BatchList().names(), (std::vector<std::string>{"a.inp", "b.inp"}));
        EXPECT_TRUE(reported("Warning", "ReadArgFile", "I/O Error 2 in " + missing));
        EXPECT_EQ(warnings_from_handler(), 1);
        EXPECT_EQ(box_count(), unattended ? 0u : 1u);
        // The failed attempt to read must not leave an empty file behind.
        EXPECT_FALSE(std::filesystem::exists(dir.file("missing.txt")));
    }
}

TEST_F(CommandLineTest, ArgumentFilesNamingEachOtherStopAtTheDepthLimit) {
    const std::string a = "@" + dir.file("a.txt");
    arg_file("b.txt", "from_b.inp\n" + a + "\n");
    arg_file("a.txt", "from_a.inp\n@" + dir.file("b.txt") + "\n");
    run({a, "after.inp"});
    const auto names = BatchList().names();
    // The files a and b are read in turn, eight in all, and each adds its own name before it opens
    // the other. The ninth, a again, is refused with the one warning. With after.inp that makes 8
    // + 1 = 9 names.
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kArgFileDepthMax + 1));
    EXPECT_EQ(names[0], "from_a.inp");
    EXPECT_EQ(names[1], "from_b.inp");
    EXPECT_EQ(names.back(), "after.inp");
    EXPECT_EQ(warnings_from_handler(), 1);
    EXPECT_TRUE(reported("Warning", "ReadArgFile",
                         "Argument files nested more than 8 deep; not read: " + a));
}

TEST_F(CommandLineTest, MessagesWaitUntilTheConsoleOrALogIsOpen) {
    message_switches().console_on = false;
    // The warning arises while there is nowhere to show it, so it is held and counted, and reading
    // goes on to queue x.inp.
    run({"-EXIT", "@" + dir.file("nothere.txt"), "x.inp"});
    EXPECT_TRUE(console().empty());
    EXPECT_EQ(HeldArgMessageCount(), 1);
    EXPECT_EQ(BatchList().names(), (std::vector<std::string>{"x.inp"}));

    message_switches().console_on = true;
    FlushArgMessages();
    EXPECT_EQ(HeldArgMessageCount(), 0);
    EXPECT_TRUE(reported("Warning", "ReadArgFile", "I/O Error 2 in @" + dir.file("nothere.txt")));
    // A second flush must print nothing: the first one emptied the held messages, so the count
    // stays at one warning.
    FlushArgMessages();
    EXPECT_EQ(warnings_from_handler(), 1);
}

TEST_F(CommandLineTest, BatchListIsFirstInFirstOut) {
    BatchListRec list;
    EXPECT_FALSE(list.take_first().has_value());
    for (int i = 0; i < kBatchListMax; ++i) EXPECT_TRUE(list.append("f" + std::to_string(i)));
    EXPECT_TRUE(list.full());
    EXPECT_FALSE(list.append("extra"));
    // Taking the oldest name also frees a place, without which the append below would be refused
    // like "extra".
    EXPECT_EQ(list.take_first(), "f0");
    // A name is kept whole, never cut to another file's name: the run
    // refuses one that is too long.
    EXPECT_TRUE(list.append(std::string(300, 'x')));
    EXPECT_EQ(list.names().back().size(), 300u);
}

}  // namespace
}  // namespace zanto::scenario
