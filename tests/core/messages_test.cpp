// The message routines: line layouts on the console and in the log, which
// channels each routine reaches, box titles, icons, buttons and owners, the
// two questions in windowed and unattended runs, and lines of two threads
// that never interleave.
#include "message_fixture.hpp"

#include "core/channels.hpp"
#include "core/files.hpp"
#include "core/input_failure.hpp"

#include <algorithm>
#include <thread>

namespace zanto {
namespace {

using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxIcon;
using platform::BoxOwner;
using test::file_lines;
using test::headless;

// Adds nothing to the fixture. What each test relies on is the inherited SetUp: console switch on,
// both logs closed, recorded output empty and a fixed clock, so expected texts can be written out
// literally and no test depends on one that ran before.
class MessagesTest : public test::MessageFixture {};

// One message with the lines it must produce. The same list is checked against console and log, so
// a row cannot express a layout that differs between the two.
struct LayoutCase {
    std::string kind, routine, text;
    std::vector<std::string> lines;
};

TEST_F(MessagesTest, ConsoleAndLogLinesHaveTheMessageLayout) {
    // Six characters over the longest text line the table below expects, 1024, so the cut shows.
    const std::string long_text = std::string(1030, 'x');
    // Rules the rows pin down: trailing blanks of kind, routine and text are dropped; a blank
    // routine removes the heading, and then only the error kinds keep a prefix, which reads
    // "ERROR: " for SYSERROR as well; a text ends at its first NUL. The two-blank indent goes
    // before the first text line only, so the blanks before "Veh=1" come from the text itself. CR
    // LF, a lone LF and a lone CR each count as one break, which is why two CR LF in a row leave
    // one empty line.
    const std::vector<LayoutCase> cases = {
        {"Warning", "ReadArgFile", "Missing file: a.inp", {"Warning from ReadArgFile:", "  Missing file: a.inp"}},
        {"Warning  ", "ReadArgFile   ", "trailing   ", {"Warning from ReadArgFile:", "  trailing"}},
        {"Warning", "", "text alone", {"text alone"}},
        {"Info", "    ", "blank routine", {"blank routine"}},
        {"ERROR", "", "went wrong", {"ERROR: went wrong"}},
        {"SYSERROR", "", "also an error kind", {"ERROR: also an error kind"}},
        {"Info", "Rt", std::string("abc\0def", 7), {"Info from Rt:", "  abc"}},
        {"ERROR", "Rt", "", {"ERROR from Rt:", "  "}},
        {"Info", "", long_text, {std::string(1024, 'x')}},
        // A text of several lines: a line each, without the line breaks.
        {"Info", "Check_Sum_Frac_Fuel", "WARNING: Diesel population without tech frac\r\n  Veh=1 MYr=1996",
         {"Info from Check_Sum_Frac_Fuel:", "  WARNING: Diesel population without tech frac", "  Veh=1 MYr=1996"}},
        {"ERROR", "", "first\nsecond\rthird\r\n\r\nfifth", {"ERROR: first", "second", "third", "", "fifth"}},
    };
    const auto log = open_file_log();
    // Opening the log writes this line with the fixture's fixed time, so it precedes every
    // message.
    std::vector<std::string> expected_log = {"Begin log file 2019/12/18 10:30:05"};
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.kind + "/" + c.routine + "/" + c.text.substr(0, 20));
        // The console is cleared for each case and compared alone, while the log keeps growing;
        // expected_log therefore collects the lines of all cases so far.
        headless().console.clear();
        ConsoleMsg(c.kind, c.routine, c.text);
        LogFileMsg(c.kind, c.routine, c.text);
        EXPECT_EQ(console(), c.lines);
        expected_log.insert(expected_log.end(), c.lines.begin(), c.lines.end());
        // Each message is flushed: the file is complete at once.
        EXPECT_EQ(file_lines(log), expected_log);
    }
}

TEST_F(MessagesTest, LinesOfTheLogEndWithThePlatformsLineEndOnly) {
    const auto file_log = open_file_log();
    WarningMsg("Check_Tech_Fracs",
               "Exhaust tech group fractions sum to 99.9 for 2010 model year and vehicle class 1\r\n"
               "Normalizing total to sum to 100.00",
               true);
    for (const auto& path : {file_log}) {
        const std::string bytes = test::read_file(path);
        ASSERT_NE(bytes.find("Normalizing total"), std::string::npos) << path;
        // The warning's text carries its own CR LF. If that were copied to the file unchanged, a
        // stray CR would turn up here.
        const auto cr = std::count(bytes.begin(), bytes.end(), '\r');
#if defined(_WIN32)
        const auto lf = std::count(bytes.begin(), bytes.end(), '\n');
        std::size_t crlf = 0;
        // Steps over both characters of a pair. With CR and LF counts equal, and as many pairs as
        // LFs, no CR or LF can stand outside a pair.
        for (std::size_t i = 0; (i = bytes.find("\r\n", i)) != std::string::npos; i += 2) ++crlf;
        EXPECT_EQ(cr, lf) << path;
        EXPECT_EQ(static_cast<long>(crlf), static_cast<long>(lf)) << path;
#else
        EXPECT_EQ(cr, 0) << path;
#endif
        // The second text line has no indent, because the message gave it none.
        EXPECT_EQ(test::tail(file_lines(path), 3),
                  (std::vector<std::string>{"Warning from Check_Tech_Fracs:",
                                            "  Exhaust tech group fractions sum to 99.9 for 2010 model year and "
                                            "vehicle class 1",
                                            "Normalizing total to sum to 100.00"}));
    }
    for (const std::string& line : console()) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
}

TEST_F(MessagesTest, FileErrorsReadAlikeUnderTheCallersName) {
    const auto log = open_file_log();
    // ReadErrText below gets only a unit number, yet its message names the path, so the unit stays
    // open until that text has been built. OpenErrText is handed the name and quotes it as given,
    // which is why one expected line has the bare name and the other the full path.
    channels().open(kScenFileUnit, dir.file("x.inp"), OpenMode::Write);
    ErrorMsg("ReadScen", OpenErrText(29, "x.inp", "read"));
    WarningMsg("ReadScen", ReadErrText(-1, kScenFileUnit));
    channels().close(kScenFileUnit);
    const std::vector<std::string> expected = {
        "ERROR from ReadScen:", "  Error 29 opening file: \"x.inp\" for reading.",
        "Warning from ReadScen:", "  Unexpected end-of-file reading from file: \"" + dir.file("x.inp") + "\""};
    EXPECT_EQ(console(), expected);
    EXPECT_EQ(test::tail(file_lines(log), 4), expected);
    ASSERT_EQ(boxes().size(), 2u);
    // The box heading has no colon after the routine, unlike the console and log heading, and its
    // lines are joined with CR LF.
    EXPECT_EQ(boxes()[0].request.text, "ERROR from ReadScen\r\n  Error 29 opening file: \"x.inp\" for reading.");
}

TEST_F(MessagesTest, EachRoutineReachesItsChannels) {
    // The report is a plain function pointer, so the lambdas in the table must not capture
    // anything.
    struct Case {
        const char* name;
        void (*report)();
        bool console, log, box;
    };
    // WarningMsg appears with its last argument left out, false and true: leaving it out must act
    // like false, and only true suppresses the box.
    const Case cases[] = {
        {"ErrorMsg", [] { ErrorMsg("R", "t"); }, true, true, true},
        {"WarningMsg", [] { WarningMsg("R", "t"); }, true, true, true},
        {"WarningMsg quiet false", [] { WarningMsg("R", "t", false); }, true, true, true},
        {"WarningMsg quiet", [] { WarningMsg("R", "t", true); }, true, true, false},
        {"InfoMsg", [] { InfoMsg("R", "t"); }, true, true, true},
        {"InfoMsgConLog", [] { InfoMsgConLog("R", "t"); }, true, true, false},
        {"InfoMsgCon", [] { InfoMsgCon("R", "t"); }, true, false, false},
        {"InfoMsgBox", [] { InfoMsgBox("R", "t"); }, false, false, true},
    };
    const auto log = open_file_log();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless().console.clear();
        headless().boxes.clear();
        // The log is not emptied between cases, so each case is judged by the lines it adds: two
        // for a reported message, the heading and the text, or none.
        const std::size_t log_before = file_lines(log).size();
        c.report();
        EXPECT_EQ(console().size(), c.console ? 2u : 0u);
        EXPECT_EQ(file_lines(log).size() - log_before, c.log ? 2u : 0u);
        EXPECT_EQ(boxes().size(), c.box ? 1u : 0u);
    }
}

// The failed state of the input file: errors reported on the thread that
// runs it mark it (the first one is kept for the logs); warnings, notices,
// questions and another thread's errors do not.
TEST_F(MessagesTest, OnlyErrorsOfTheFilesOwnThreadFailIt) {
    // With boxes off, WarnOkCancel takes its answer by itself and reports a warning instead, so
    // the table also shows that this logged question does not fail the file.
    message_switches().boxes_on = false;
    struct Case {
        const char* name;
        void (*report)();
        bool fails;
    };
    const Case cases[] = {
        {"ErrorMsg", [] { ErrorMsg("R", "first line\nsecond line"); }, true},
        {"WarningMsg", [] { WarningMsg("R", "t"); }, false},
        {"WarningMsg quiet", [] { WarningMsg("R", "t", true); }, false},
        {"InfoMsg", [] { InfoMsg("R", "t"); }, false},
        {"InfoMsgConLog", [] { InfoMsgConLog("R", "t"); }, false},
        {"InfoMsgCon", [] { InfoMsgCon("R", "t"); }, false},
        {"WarnOkCancel", [] { WarnOkCancel("a", "b", "c", "d", "e", "f"); }, false},
        {"another thread's ErrorMsg", [] { std::thread([] { ErrorMsg("R", "t"); }).join(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, or the failure from the first row would carry over into
        // the rows that expect none.
        StartInputFileRecord();
        c.report();
        EXPECT_EQ(InputFileHasFailed(), c.fails);
        // The kept error is the routine, a colon and the first line of the text only.
        EXPECT_EQ(InputFileFirstError(), c.fails ? "R: first line" : "");
        EndInputFileRecord();
    }
    // The first error stays the one the logs name; without a record open no
    // error counts, and the next record starts afresh.
    StartInputFileRecord();
    // Without a routine the kept error is the bare text, with no colon in front.
    ErrorMsg("", "no routine");
    ErrorMsg("Later", "second error");
    EXPECT_EQ(InputFileFirstError(), "no routine");
    EndInputFileRecord();
    // This empty record clears the failure of the one before, so the check below speaks only about
    // the error reported after the record was closed.
    StartInputFileRecord();
    EndInputFileRecord();
    ErrorMsg("R", "outside any file");
    EXPECT_FALSE(InputFileHasFailed());
    // A file marked failed for a reason reported elsewhere has no first error.
    StartInputFileRecord();
    MarkInputFileFailed();
    EXPECT_TRUE(InputFileHasFailed());
    EXPECT_EQ(InputFileFirstError(), "");
    StartInputFileRecord();  // nothing failed for the tests after this one
    EndInputFileRecord();
}

TEST_F(MessagesTest, BoxesTakeTitleIconAndTextFromTheKind) {
    struct Case {
        std::string kind, routine, text;
        std::string title, box_text;
        BoxIcon icon;
    };
    // The kind picks title and icon: ERROR, SYSERROR and Warning have titles of their own, and
    // other kinds show the bare program title with the information icon. The text keeps the kind
    // as passed, so SYSERROR is not shortened to ERROR in this heading.
    const std::vector<Case> cases = {
        {"ERROR", "ReadScen", "Bad key", "Error -- Zanto-VQ", "ERROR from ReadScen\r\n  Bad key", BoxIcon::Error},
        {"SYSERROR", "ReadScen", "x", "Program Error in Zanto-VQ", "SYSERROR from ReadScen\r\n  x", BoxIcon::Error},
        {"Warning", "W  ", "careful  ", "Warning -- Zanto-VQ", "Warning from W\r\n  careful", BoxIcon::Exclamation},
        {"Info", "I", "note", "Zanto-VQ", "Info from I\r\n  note", BoxIcon::Information},
        {"Other", "", "plain", "Zanto-VQ", "plain", BoxIcon::Information},
        {"ERROR", "", "no routine", "Error -- Zanto-VQ", "ERROR: no routine", BoxIcon::Error},
        {"Info", "", std::string("ab\0cd", 5), "Zanto-VQ", "ab", BoxIcon::Information},
        // A box text that fills the buffer gives up its last character.
        {"Info", "", std::string(1100, 'y'), "Zanto-VQ", std::string(1023, 'y'), BoxIcon::Information},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind + "/" + c.routine);
        headless().boxes.clear();
        BoxMsg(c.kind, c.routine, c.text);
        auto b = boxes();
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0].request.title, c.title);
        EXPECT_EQ(b[0].request.text, c.box_text);
        EXPECT_EQ(b[0].request.icon, c.icon);
        EXPECT_EQ(b[0].request.buttons, BoxButtons::Ok);
        EXPECT_EQ(b[0].request.owner, BoxOwner::MainWindow);
    }
    headless().boxes.clear();
    // The trailing blanks must not reach the titles, and the new title must take effect on the
    // next box.
    message_switches().program_title = "Zanto-XY      ";
    ErrorMsg("R", "t");
    InfoMsg("R", "t");
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].request.title, "Error -- Zanto-XY");
    EXPECT_EQ(boxes()[1].request.title, "Zanto-XY");
}

TEST_F(MessagesTest, ErrorKindsRestoreTheConsole) {
    InfoMsgCon("R", "t");
    WarningMsg("R", "t");
    // Checked before the error is reported, so the single restore counted below can only come from
    // ErrorMsg.
    EXPECT_EQ(headless().console.restore_count(), 0);
    ErrorMsg("R", "t");
    EXPECT_EQ(headless().console.restore_count(), 1);
}

TEST_F(MessagesTest, ChannelsAreSilentWhileTheirSwitchIsOff) {
    message_switches().console_on = false;
    message_switches().boxes_on = false;
    ErrorMsg("R", "no console, no log, no box");
    EXPECT_TRUE(console().empty());
    EXPECT_TRUE(boxes().empty());
    // No log has been opened yet, and reporting an error must not open one by itself.
    EXPECT_FALSE(log_settings().logging_on);

    // Unattended: console and log only.
    message_switches().console_on = true;
    const auto log = open_file_log();
    ErrorMsg("R", "unattended");
    EXPECT_EQ(console(), (std::vector<std::string>{"ERROR from R:", "  unattended"}));
    EXPECT_EQ(test::tail(file_lines(log), 2), console());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(MessagesTest, WarnOkCancelShowsSixLinesAndIsNotLogged) {
    const auto log = open_file_log();
    // Scripted answers are used in order: Cancel makes the first question return false, Ok makes
    // the second return true.
    headless().boxes.script({BoxAnswer::Cancel, BoxAnswer::Ok});
    EXPECT_FALSE(WarnOkCancel("Line one  ", "", "Line three", "", "", "six"));
    bool editor_open = true;
    // The first question was asked before this hook was set and has no owner; the second is owned
    // by the editor because the hook says it is open. The hook refers to a local variable, so it
    // must not be called after this test; the fixture's teardown resets the hooks.
    hooks::core_hooks().editor_is_open = [&] { return editor_open; };
    EXPECT_TRUE(WarnOkCancel("a", "b", "c", "d", "e", "f"));
    auto b = boxes();
    ASSERT_EQ(b.size(), 2u);
    // Empty lines keep their place here: six lines are joined by five breaks, with trailing blanks
    // removed from each.
    EXPECT_EQ(b[0].request.text, "Line one\r\n\r\nLine three\r\n\r\n\r\nsix");
    EXPECT_EQ(b[0].request.title, "Warning from Zanto-VQ");
    EXPECT_EQ(b[0].request.buttons, BoxButtons::OkCancel);
    EXPECT_EQ(b[0].request.icon, BoxIcon::Exclamation);
    EXPECT_EQ(b[0].request.owner, BoxOwner::None);
    EXPECT_EQ(b[1].request.owner, BoxOwner::Editor);
    EXPECT_TRUE(console().empty());
    // Only the opening line of the log: a question that was shown in a box leaves no trace there.
    EXPECT_EQ(file_lines(log).size(), 1u);

    headless().boxes.clear();
    const std::string long_line(200, 'z');
    // Three lines of 200 characters and the two breaks between them already make 604, so the text
    // has to be cut to the 512 checked below.
    WarnOkCancel(long_line, long_line, long_line, "", "", "");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].request.text.size(), 512u);
}

TEST_F(MessagesTest, AskYesNoUsesItsOwnerAndStyle) {
    headless().boxes.script({BoxAnswer::No, BoxAnswer::Yes});
    // The question comes before the title in the arguments; both lose their trailing blanks.
    EXPECT_FALSE(AskYesNo(BoxOwner::MainWindow, "Save changes now?  ", "Unsaved scenario changes  ",
                          BoxIcon::Exclamation));
    EXPECT_TRUE(AskYesNo(BoxOwner::Editor, "Go on?", "Question"));
    auto b = boxes();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].request.title, "Unsaved scenario changes");
    EXPECT_EQ(b[0].request.text, "Save changes now?");
    EXPECT_EQ(b[0].request.buttons, BoxButtons::YesNo);
    EXPECT_EQ(b[0].request.icon, BoxIcon::Exclamation);
    EXPECT_EQ(b[0].request.owner, BoxOwner::MainWindow);
    // The second call gave no icon, so this is the default.
    EXPECT_EQ(b[1].request.icon, BoxIcon::Information);
    EXPECT_EQ(b[1].request.owner, BoxOwner::Editor);
    EXPECT_TRUE(console().empty());
}

TEST_F(MessagesTest, UnattendedQuestionsAreLoggedWithTheAnswerTaken) {
    message_switches().boxes_on = false;
    const auto log = open_file_log();
    // A scripted refusal is never consulted: no box is shown at all.
    headless().boxes.script({BoxAnswer::Cancel, BoxAnswer::No});
    EXPECT_TRUE(WarnOkCancel("Regime Parameters of Existing I&M Program used in the Input file!", "",
                             "Press OK to go on", "", "", ""));
    EXPECT_TRUE(AskYesNo(BoxOwner::MainWindow, "Save changes now?", "Unsaved scenario changes"));
    EXPECT_TRUE(boxes().empty());
    // Unlike the box, the logged form leaves out the empty lines of WarnOkCancel. AskYesNo puts
    // its title before the question, and each report ends with the answer taken, the one that lets
    // the run go on.
    const std::vector<std::string> expected = {
        "Warning from WarnOkCancel:",
        "  Regime Parameters of Existing I&M Program used in the Input file!",
        "  Press OK to go on",
        "  Unattended run, answer taken: OK",
        "Info from AskYesNo:",
        "  Unsaved scenario changes",
        "  Save changes now?",
        "  Unattended run, answer taken: Yes"};
    EXPECT_EQ(console(), expected);
    EXPECT_EQ(test::tail(file_lines(log), expected.size()), expected);
}

TEST_F(MessagesTest, MessagesOfTwoThreadsNeverInterleave) {
    const auto log = open_file_log();
    constexpr int kEach = 300;
    auto writer = [](const char* routine) {
        // Text and heading are built from the same name, so a pair shows whether both lines came
        // from one thread. The final true keeps boxes out of the run.
        for (int i = 0; i < kEach; ++i) WarningMsg(routine, std::string(routine) + " text", true);
    };
    std::thread a(writer, "ThreadA");
    std::thread b(writer, "ThreadB");
    a.join();
    b.join();
    for (const auto& lines : {console(), file_lines(log)}) {
        // Two lines for each of 300 messages from two threads make 1200. The console has exactly
        // that many and starts at 0; the log has 1201 and starts at 1.
        std::size_t i = lines.size() == 2u * 2 * kEach ? 0 : 1;  // the log has its first line
        ASSERT_EQ(lines.size() - i, 2u * 2 * kEach);
        // Reads heading and text as a pair. A line of the other thread in between would break the
        // pair or shift those after it.
        for (; i < lines.size(); i += 2) {
            const bool is_a = lines[i] == "Warning from ThreadA:";
            ASSERT_TRUE(is_a || lines[i] == "Warning from ThreadB:") << lines[i];
            ASSERT_EQ(lines[i + 1], is_a ? "  ThreadA text" : "  ThreadB text");
        }
    }
}

TEST_F(MessagesTest, BoxesAreShownWithoutHoldingTheMessageLock) {
    // Set up a box that, while it waits for the user, lets another thread
    // report; it must not be held up by the reporting thread's lock.
    struct WaitingBoxes final : platform::MessageBoxes {
        bool other_thread_reported = false;
        BoxAnswer show(const platform::BoxRequest&) override {
            std::thread t([] { InfoMsgCon("Other", "while the box waits"); });
            // Waits for the other thread while the box is still up. If the reporting thread kept
            // the message lock here, neither could go on and the test would hang instead of
            // failing.
            t.join();
            other_thread_reported = true;
            return BoxAnswer::Ok;
        }
    } waiting;
    // Starts from the services in use and replaces only the boxes, so the console still records.
    platform::Services s = platform::services();
    s.boxes = &waiting;
    platform::install(s);
    {
        // The lock is already held once when ErrorMsg takes it, so releasing just its own hold
        // would not be enough: every level has to be given up around the box.
        std::lock_guard outer(message_lock());  // as a log handler would hold it
        ErrorMsg("R", "t");
        // The caller's hold must be back at its old depth, since the guard still has to release it
        // once.
        EXPECT_EQ(message_lock().held_by_this_thread(), 1);
    }
    // The waiting box lives in this function, so the recorded services are put back before it goes
    // out of scope.
    headless().install();
    EXPECT_TRUE(waiting.other_thread_reported);
}

}  // namespace
}  // namespace zanto
