// The run logs: the log switches, the names and first lines of the main log
// and the per-file logs, which log is current, and logs that cannot be opened
// or written.
#include "message_fixture.hpp"

#include "core/channels.hpp"
#include "core/files.hpp"
#include "core/input_failure.hpp"

#include <cerrno>
#include <fstream>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using test::file_lines;
using test::headless;

// The same moment appears as 20191218103005 in the log names expected below.
constexpr const char* kFirstLine = "Begin log file 2019/12/18 10:30:05";

class LogsTest : public test::MessageFixture {};

// Makes a folder the program's start-up directory for the life of the object.
class StartupDirectoryAt {
public:
    // The current directory is switched just for the capture and then put back, so relative paths
    // in the rest of the test are not affected.
    explicit StartupDirectoryAt(const fs::path& dir) {
        const fs::path cwd = fs::current_path();
        fs::current_path(dir);
        platform::capture_startup(nullptr);
        fs::current_path(cwd);
    }
    // Captures again from the test's own current directory, so that later tests don't keep a
    // start-up directory inside a temporary folder.
    ~StartupDirectoryAt() { platform::capture_startup(nullptr); }
};

void write_text(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

TEST_F(LogsTest, LogSwitchesCountOnSixCharacters) {
    struct Case {
        // The list must have an even length, because the loop below takes its entries in pairs.
        std::vector<std::string> args;  // switch, next argument, switch, ...
        bool requested;
        int level;
        std::string main_name;
        int index_after;  // index after the last switch was handled
        bool known;       // the last switch was a log switch
    };
    // Case is ignored and six characters after the dash decide: "-LOGLEVEL" works as "-LOGLEV",
    // while "-NOLOGS" differs from "-NOLOG" in its sixth character and is unknown. The level
    // follows the first letter: q is 0, s is 1, d is 2 and v is 3; anything else, even an empty
    // value, gives 1. Without a level switch it stays at 2.
    const std::vector<Case> cases = {
        {{"-NOLOG", ""}, false, 2, "<No File>", 0, true},
        {{"-NOLOG", "", "-log", ""}, true, 2, "<No File>", 0, true},
        {{"-LOGFIL", "x.txt", "-NOLOG", ""}, false, 2, "x.txt", 0, true},
        {{"-NOLOG", "", "-LogFile", "runs/today.txt"}, true, 2, "runs/today.txt", 1, true},
        {{"-LOGLEV", "q"}, true, 0, "<No File>", 1, true},
        {{"-LOGLEV", "Silent"}, true, 1, "<No File>", 1, true},
        {{"-LOGLEVEL", "d"}, true, 2, "<No File>", 1, true},
        {{"-loglev", "verbose"}, true, 3, "<No File>", 1, true},
        {{"-LOGLEV", "x"}, true, 1, "<No File>", 1, true},
        {{"-LOGLEV", ""}, true, 1, "<No File>", 1, true},
        {{"-LOGX", "v"}, true, 2, "<No File>", 0, false},
        {{"-NOLOGS", ""}, true, 2, "<No File>", 0, false},
        {{"-GASC", ""}, true, 2, "<No File>", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        // Each case starts from default settings, so no switch of the case before it carries over.
        log_settings() = LogSettings{};
        int index = 0;
        bool known = false;
        for (std::size_t i = 0; i < c.args.size(); i += 2) {
            // Reset for each switch, so that the final value is 1 if the last switch used its next
            // argument and 0 if it stood alone.
            index = 0;
            known = LogOptions(index, c.args[i], c.args[i + 1]);
        }
        EXPECT_EQ(log_settings().log_requested, c.requested);
        EXPECT_EQ(log_settings().log_level, c.level);
        EXPECT_EQ(log_settings().main_log_name, c.main_name);
        EXPECT_EQ(index, c.index_after);
        EXPECT_EQ(known, c.known);
    }
}

TEST_F(LogsTest, MainLogIsNamedByTheStampInTheStartupDirectory) {
    // The object must live until the log is opened, because OpenMainLog takes the folder from the
    // start-up directory.
    StartupDirectoryAt startup(dir.path());
    OpenMainLog();
    const fs::path expected = dir.path() / "Zanto_20191218103005.log";
    EXPECT_EQ(log_settings().main_log_name, expected.string());
    EXPECT_TRUE(log_settings().main_log_open);
    EXPECT_EQ(log_settings().main_log_channel, 72);
    EXPECT_EQ(log_settings().current_log_channel, 72);
    EXPECT_TRUE(log_settings().logging_on);
    EXPECT_TRUE(MainLogIsCurrent());
    InfoMsgConLog("Start", "hello");
    // The file is read while the log is still open and without a FlushLog, so the message must
    // have reached it by itself.
    EXPECT_EQ(file_lines(expected), (std::vector<std::string>{kFirstLine, "Info from Start:", "  hello"}));
}

TEST_F(LogsTest, ASecondStartInTheSameSecondKeepsTheFirstMainLog) {
    StartupDirectoryAt startup(dir.path());
    OpenMainLog();
    InfoMsgConLog("First", "start");
    // Copied now, because the second OpenMainLog puts its own name into the same setting.
    const std::string first = log_settings().main_log_name;
    CloseMainLog();
    // OpenMainLog leaves the full stamped name in the setting. Left there, it would be taken as a
    // name given by the user and stamped a second time.
    log_settings().main_log_name = std::string(kNoLogFile);
    OpenMainLog();
    InfoMsgConLog("Second", "start");
    CloseMainLog();
    EXPECT_EQ(first, dir.file("Zanto_20191218103005.log"));
    // The stamp is the same, so the name is already taken and the second log gets "_2" before its
    // extension.
    EXPECT_EQ(log_settings().main_log_name, dir.file("Zanto_20191218103005_2.log"));
    EXPECT_EQ(file_lines(first), (std::vector<std::string>{kFirstLine, "Info from First:", "  start"}));
    EXPECT_EQ(file_lines(log_settings().main_log_name),
              (std::vector<std::string>{kFirstLine, "Info from Second:", "  start"}));
}

TEST_F(LogsTest, LogfilNameLosesItsExtensionAndGainsTheStamp) {
    // The folders are made first because opening a log does not create them.
    fs::create_directories(dir.path() / "logs");
    fs::create_directories(dir.path() / "runs.d");
    // The dot in "runs.d" belongs to the folder and is kept. In "today.txt   " the blanks and the
    // extension go, so the last two cases end at the same file.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"logs/run.log", "logs/run_20191218103005.log"},
        {"mylog", "mylog_20191218103005.log"},
        {"runs.d/today", "runs.d/today_20191218103005.log"},
        {"runs.d/today.txt   ", "runs.d/today_20191218103005.log"},
    };
    for (const auto& [given, expected] : cases) {
        SCOPED_TRACE(given);
        log_settings().main_log_name = dir.file(given);
        OpenMainLog();
        EXPECT_EQ(log_settings().main_log_name, dir.file(expected));
        EXPECT_EQ(file_lines(dir.file(expected)), std::vector<std::string>{kFirstLine});
        CloseMainLog();
        // Without this the last case would find the file of the one before it and get a name with
        // "_2".
        fs::remove(dir.file(expected));
    }
}

TEST_F(LogsTest, NoLogCreatesNoFileUntilLogAsksAgain) {
    StartupDirectoryAt startup(dir.path());
    int index = 0;
    // The switch only sets the request; the two open calls after it then do nothing.
    LogOptions(index, "-NOLOG", "");
    OpenMainLog();
    OpenScenLog(dir.file("base.inp"));
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_FALSE(log_settings().logging_on);
    EXPECT_EQ(log_settings().current_log_channel, -1);
    // The message still reaches the console, as a heading and a text line, and a box.
    ErrorMsg("R", "console and box only");
    EXPECT_EQ(console().size(), 2u);
    EXPECT_EQ(boxes().size(), 1u);

    // The switch alone opens nothing, so OpenMainLog has to be called again.
    LogOptions(index, "-LOG", "");
    OpenMainLog();
    EXPECT_TRUE(fs::exists(dir.path() / "Zanto_20191218103005.log"));
    EXPECT_TRUE(MainLogIsCurrent());
}

TEST_F(LogsTest, PerFileLogLiesBesideItsInputAndIsCurrentWhileOpen) {
    // The main log is opened first, so that there is a log to become current again each time a
    // per-file log closes.
    const fs::path main = open_main_log();
    fs::create_directories(dir.path() / "scen.old");
    // The input's extension is replaced by ".log", or ".log" is added where there is none:
    // "scen.old/input" keeps the dot of its folder, and "two.dots.scn" loses only its last part.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"base.inp", "base.log"},
        {"scen.old/input", "scen.old/input.log"},
        {"two.dots.scn", "two.dots.log"},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        OpenScenLog(dir.file(input));
        EXPECT_EQ(log_settings().file_log_name, dir.file(expected));
        EXPECT_TRUE(log_settings().file_log_open);
        EXPECT_EQ(log_settings().file_log_channel, 71);
        // The per-file log on channel 71 takes precedence over the main log on 72, which stays
        // open meanwhile.
        EXPECT_EQ(log_settings().current_log_channel, 71);
        EXPECT_FALSE(MainLogIsCurrent());
        WarningMsg("Run", "into the file's log", true);
        CloseScenLog();
        EXPECT_TRUE(MainLogIsCurrent());
        EXPECT_EQ(file_lines(dir.file(expected)),
                  (std::vector<std::string>{kFirstLine, "Warning from Run:", "  into the file's log"}));
    }
    // Nothing of the files' messages reached the main log.
    EXPECT_EQ(file_lines(main), std::vector<std::string>{kFirstLine});

    // A second run of the same input replaces its log.
    OpenScenLog(dir.file("base.inp"));
    CloseScenLog();
    // The first line alone shows that the warning logged earlier is gone. Unlike the main log, a
    // per-file log is overwritten and gets no "_2" name.
    EXPECT_EQ(file_lines(dir.file("base.log")), std::vector<std::string>{kFirstLine});

    // With both closed no log is current.
    CloseMainLog();
    EXPECT_FALSE(log_settings().logging_on);
    EXPECT_EQ(log_settings().current_log_channel, -1);
}

TEST_F(LogsTest, AnInputNamedLikeItsLogIsNeverWrittenOver) {
    // Replacing the extension of "run.log" by ".log" would give the input's own name. In that case
    // ".log" is appended instead, giving "run.log.log".
    const fs::path input = dir.path() / "run.log";
    write_text(input, "SCENARIO DATA\n");
    OpenScenLog(input.string());
    ErrorMsg("Run", "logged beside the input");
    CloseScenLog();
    EXPECT_EQ(test::read_file(input), "SCENARIO DATA\n");
    EXPECT_EQ(log_settings().file_log_name, input.string() + ".log");
    EXPECT_EQ(file_lines(input.string() + ".log"),
              (std::vector<std::string>{kFirstLine, "ERROR from Run:", "  logged beside the input"}));
}

TEST_F(LogsTest, ALogThatCannotBeOpenedIsReportedOnTheConsole) {
    const fs::path main = open_main_log();
    const std::string missing_dir_input = dir.file("no_such_dir/base.inp");
    // A per-file log that cannot be opened is an error: it fails its input file.
    StartInputFileRecord();
    // The record has to be started before this call for the failure to be counted against the
    // input file, and it is read before the record ends.
    OpenScenLog(missing_dir_input);
    EXPECT_TRUE(InputFileHasFailed());
    EndInputFileRecord();
    EXPECT_FALSE(log_settings().file_log_open);
    // A failed open leaves no channel number behind, and the main log stays current.
    EXPECT_EQ(log_settings().file_log_channel, -1);
    EXPECT_TRUE(MainLogIsCurrent());
    ASSERT_EQ(console().size(), 2u);
    EXPECT_EQ(console()[0], "ERROR from OpenScenLog:");
    const std::string expected_text =
        "  " + OpenErrText(ENOENT, dir.file("no_such_dir/base.log"), "WRITE") + " (No such file or directory)";
    EXPECT_EQ(console()[1], expected_text);
    // The file's messages then go to the main log, the error first.
    InfoMsgConLog("Run", "to the main log");
    // The error itself is in the main log because no per-file log was open when it was reported.
    EXPECT_EQ(file_lines(main), (std::vector<std::string>{kFirstLine, "ERROR from OpenScenLog:", expected_text,
                                                          "Info from Run:", "  to the main log"}));

    // The main log's is an error on the console that fails no input file:
    // the program runs on without it, and its exit status is 1.
    CloseMainLog();
    headless().console.clear();
    // The ".txt" is replaced by the stamp and ".log", so the error below names
    // main_20191218103005.log.
    log_settings().main_log_name = dir.file("no_such_dir/main.txt");
    // A record is running during the open, so the check after it shows that this error is kept out
    // of the input file's record.
    StartInputFileRecord();
    // Checked before the open as well, so that the flag is seen to change because of it.
    EXPECT_FALSE(MainLogFailed());
    OpenMainLog();
    EXPECT_FALSE(InputFileHasFailed());
    EndInputFileRecord();
    EXPECT_TRUE(MainLogFailed());
    EXPECT_FALSE(log_settings().main_log_open);
    EXPECT_FALSE(log_settings().logging_on);
    ASSERT_EQ(console().size(), 2u);
    EXPECT_EQ(console()[0], "ERROR from OpenMainLog:");
    EXPECT_EQ(console()[1], "  " + OpenErrText(ENOENT, dir.file("no_such_dir/main_20191218103005.log"), "WRITE") +
                                " (No such file or directory) The run goes on without a main log; its exit status "
                                "will be 1.");
}

TEST_F(LogsTest, ALogThatLosesAWriteIsAnErrorAndItsFileGoesOnInTheMainLog) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    const fs::path main = open_main_log();
    const std::string input = dir.file("full.inp");
    // For "full.inp" the log is named "full.log", so OpenScenLog follows this link to the device,
    // which accepts an open but refuses data with error 28.
    fs::create_symlink("/dev/full", dir.file("full.log"));
    StartInputFileRecord();
    OpenScenLog(input);
    // Opening succeeds; the loss can be noticed only after something has been written.
    ASSERT_TRUE(log_settings().file_log_open);
    InfoMsgConLog("Run", "lost in the full log");
    // This call finds the lost write, reports it and closes the log. From then on the main log is
    // current and receives both the error and the next message.
    CheckScenLog();
    EXPECT_TRUE(InputFileHasFailed());
    EXPECT_FALSE(log_settings().file_log_open);
    InfoMsgConLog("Run", "to the main log");
    const std::string expected = "  Error 28 writing to file: \"" + dir.file("full.log") +
                                 "\" (No space left on device)";
    // The message written to the full log is not repeated in the main log; the error stands as the
    // sign of the loss.
    EXPECT_EQ(test::tail(file_lines(main), 4),
              (std::vector<std::string>{"ERROR from CheckScenLog:", expected, "Info from Run:", "  to the main log"}));
    // Reported once; the close of a log that is gone has nothing to add.
    CloseScenLogChecked();
    // Five lines are the main log's first line and the four compared above, so the close added
    // none.
    EXPECT_EQ(file_lines(main).size(), 5u);

    // A loss found only at the close of the log is reported then.
    headless().console.clear();
    // Starts a fresh record, so that the first error read below is the one from the close and not
    // the earlier one from CheckScenLog.
    StartInputFileRecord();
    OpenScenLog(input);
    InfoMsgConLog("Run", "lost as well");
    // No CheckScenLog comes before this, so the close is the first to look for the loss.
    CloseScenLogChecked();
    EXPECT_TRUE(InputFileHasFailed());
    // The record holds the routine and the text on one line, so the two blanks that indent the
    // text in a log are cut off.
    EXPECT_EQ(InputFileFirstError(), "CloseScenLog: " + expected.substr(2));
    EndInputFileRecord();
    EXPECT_TRUE(MainLogIsCurrent());
    // The main log itself lost nothing; the failure stayed with the per-file log.
    EXPECT_TRUE(CheckMainLog());
}

}  // namespace
}  // namespace zanto
