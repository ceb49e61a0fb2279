// Runs the built zanto program on batches that must lose no file: outputs
// that would overwrite an input or an earlier input's output, names too long
// to open uncut, inputs that are no regular files, argument files that cannot
// be read, a write that fails, a run killed in the middle and two runs of one
// input at once. Each case compares every file of the folder before and
// after, byte for byte.
#include "support/test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Every regular file under the folder (relative name -> bytes).
using Files = std::map<std::string, std::string>;

Files TakeFiles(const fs::path& dir) {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && !entry.is_symlink())
            files[fs::relative(entry.path(), dir).string()] = test::read_file(entry.path());
    return files;
}

std::vector<std::string> Names(const Files& files) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    return names;
}

// The zanto program started in the folder; its console goes to a file of
// its own folder. `before_start` runs in the new process, in the folder,
// before the program starts in it (under the program's process number).
// With a `wrapper` (a program's full name and its arguments) that program
// runs the zanto program. The program is one that every user can start, so
// `before_start` may take on another user.
class ZantoChild {
public:
    ZantoChild(const fs::path& dir, const std::vector<std::string>& args,
               const std::function<void()>& before_start = {}, const std::vector<std::string>& wrapper = {}) {
        const fs::path console = console_dir_.path() / "console.txt";
        std::vector<std::string> argv_text = wrapper;
        argv_text.push_back(test::ZantoForAnyUser());
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        // A sanitizer build's leak check cannot run under a tracer (it ends
        // the program with status 1 at its exit): it is left out there.
        std::string sanitizer_options;
        if (!wrapper.empty()) {
            const char* given = std::getenv("ASAN_OPTIONS");
            sanitizer_options = std::string(given != nullptr ? given : "") + (given != nullptr && *given ? ":" : "") +
                                "detect_leaks=0";
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            std::vector<char*> argv;
            for (std::string& a : argv_text) argv.push_back(a.data());
            argv.push_back(nullptr);
            if (::chdir(dir.c_str()) != 0) ::_exit(120);
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            if (!sanitizer_options.empty()) ::setenv("ASAN_OPTIONS", sanitizer_options.c_str(), 1);
            const int fd = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0 || ::dup2(fd, STDOUT_FILENO) < 0) ::_exit(121);
            if (before_start) before_start();
            ::execv(argv[0], argv.data());
            ::_exit(122);
        }
    }
    ~ZantoChild() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }
    ZantoChild(const ZantoChild&) = delete;
    ZantoChild& operator=(const ZantoChild&) = delete;

    pid_t pid() const { return pid_; }
    // The exit status; -(signal) when a signal ended it.
    int wait() {
        int status = 0;
        waited_ = true;
        if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1000;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    bool running() const { return !waited_ && test::ChildRunning(pid_); }
    std::string console() const { return test::read_file(console_dir_.path() / "console.txt"); }

private:
    test::TempDir console_dir_;
    pid_t pid_ = -1;
    bool waited_ = false;
};

std::string SmallInput() { return test::read_file(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp"); }

// The small input over every calendar year: a run of a minute or more.
std::string LongInput() {
    std::string text = SmallInput();
    const auto at = text.find("CYr 2020");
    text.replace(at, 8, "CYr All");
    return text;
}

// The small input for the passenger cars of three model years: a log of
// less than a kilobyte, a .tvk report of about 11 KB and a .csv report of
// about 34 KB.
std::string PassengerCarInput() {
    std::string text = SmallInput();
    text.replace(text.find("Vehicles All"), 12, "Vehicles PC");
    text.replace(text.find("MYr All"), 7, "MYr 2010 2011 2012");
    return text;
}

// The largest file a process limited by LimitFileSize may write.
constexpr std::size_t kFileSizeLimit = 20000;

// Run in a child before the program starts: a write past kFileSizeLimit
// bytes fails (EFBIG) instead of ending the process.
void LimitFileSize() {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kFileSizeLimit, kFileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(124);
}

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The names of the temporary files in the folder (".~" in the name).
std::vector<std::string> TemporaryFiles(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".~") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

// The bytes the temporary files of the folder hold.
std::uintmax_t TemporaryBytes(const fs::path& dir) {
    std::uintmax_t bytes = 0;
    for (const std::string& name : TemporaryFiles(dir)) {
        std::error_code ec;
        const std::uintmax_t n = fs::file_size(dir / name, ec);
        if (!ec) bytes += n;
    }
    return bytes;
}

// The number of a process that has ended.
long GonePid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return static_cast<long>(pid);
}

// Report texts without the run's date, for comparing two good runs.
std::string WithoutDates(const std::string& text) {
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with("Run Date : ")) out += line + "\n";
    return out;
}

struct Case {
    const char* what;
    // Lays out the folder; returns the arguments.
    std::function<std::vector<std::string>(const fs::path&)> lay_out;
    int exit_status;
    std::vector<std::string> messages;
    // Files that the run may add (relative names); every other file stays
    // byte for byte as it was, and none is removed.
    std::vector<std::string> added;
    // Run in the program's process before it starts (ZantoChild).
    std::function<void()> before_start = {};
};

// The small input reading the population growth file `pop_g`.
std::string ReadingPopG(const std::string& pop_g) {
    std::string text = PassengerCarInput();
    text.replace(text.find("End-Scenario"), 12, "FilePopG " + pop_g + "\nEnd-Scenario");
    return text;
}

// A population growth file that changes nothing.
constexpr const char* kNoGrowth = "# no growth rates\n";

// A file of two rate scenarios: a small one, then the largest, whose work
// arrays take more memory than a process limited by LimitMemory has.
std::string SmallThenLargestRates() {
    const std::string largest = test::read_file(fs::path(ZANTO_SOURCE_DIR) / "tests/golden/zanto-largest.inp");
    const auto begin = largest.find("Begin-Scenario 1");
    std::string head = largest.substr(0, begin);
    head.replace(head.find("Scenario-Count 1"), 16, "Scenario-Count 2");
    std::string small = largest.substr(begin);
    for (const char* key : {"Zanto-Speed ", "Zanto-Temps ", "Zanto-RH "}) {
        const auto at = small.find(key);
        small.replace(at, small.find('\n', at) - at, std::string(key) + "20");
    }
    std::string big = largest.substr(begin);
    big.replace(0, 16, "Begin-Scenario 2");
    return head + small + big;
}

// Run in a child before the program starts: at most 300 MB of address space.
void LimitMemory() {
    const rlimit limit{300u << 20, 300u << 20};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// True when the test runs as the superuser, who may write any file: the
// program then runs as the user "nobody" to meet files it may not write.
bool RunsAsSuperuser() { return ::geteuid() == 0; }

// Run in a child before the program starts: another user when the test runs
// as the superuser.
void AsAnotherUser() {
    if (RunsAsSuperuser() && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(126);
}

TEST(OutputSafetyTest, BatchesThatWouldLoseAFileLeaveEveryFileAsItWas) {
    const std::string small = SmallInput();
    // A relative name of exactly 260 characters ending in `tail`.
    auto name_of_260 = [](const std::string& tail) {
        std::string name = std::string(200, 'd') + "/";
        name += std::string(260 - name.size() - tail.size(), 'f') + tail;
        return name;
    };
    const std::string n260_lo = name_of_260(".lo");
    const std::string n270 = name_of_260("") + "0123456789";  // its first 260 characters name a file
    std::vector<Case> cases = {
        {"a report would overwrite a later input",
         [&](const fs::path& d) {
             Write(d / "a.inp", small);
             Write(d / "a.csv", small);
             return std::vector<std::string>{"-BATCH", "a.inp", "a.csv"};
         },
         1,
         {"Output file \"a.csv\" of \"a.inp\" would overwrite input file \"a.csv\" of the batch; \"a.inp\" is not run.",
          "Output file \"a.log\" of \"a.csv\" would overwrite \"a.log\", written by \"a.inp\" earlier in the batch; "
          "\"a.csv\" is not run."},
         {"a.log"}},
        {"a report would overwrite an input through a link",
         [&](const fs::path& d) {
             Write(d / "b.inp", small);
             Write(d / "data/kept.inp", small);
             fs::create_symlink(d / "data/kept.inp", d / "b.tvk");
             return std::vector<std::string>{"-BATCH", "b.inp", "data/kept.inp"};
         },
         1,
         {"Output file \"b.tvk\" of \"b.inp\" would overwrite input file \"data/kept.inp\" of the batch"},
         {"b.log", "data/kept.log", "data/kept.tvk", "data/kept.csv"}},
        {"two inputs of one base name",
         [&](const fs::path& d) {
             Write(d / "x.inp", small);
             Write(d / "x.scn", small);
             return std::vector<std::string>{"-BATCH", "x.inp", "x.scn"};
         },
         1,
         {"Output file \"x.log\" of \"x.scn\" would overwrite \"x.log\", written by \"x.inp\" earlier in the batch"},
         {"x.log", "x.tvk", "x.csv"}},
        {"a log name that would be cut to the input's name",
         [&](const fs::path& d) {
             Write(d / n260_lo, small);
             return std::vector<std::string>{"-BATCH", n260_lo};
         },
         1,
         {"is longer than 260 characters; \"" + n260_lo + "\" is not run."},
         {}},
        {"an input name that would be cut to another file's name",
         [&](const fs::path& d) {
             Write(d / n270.substr(0, 260), small);
             return std::vector<std::string>{"-BATCH", n270};
         },
         1,
         {"Input file name longer than 260 characters: \"" + n270 + "\"; not run."},
         {}},
        {"a directory as input",
         [&](const fs::path& d) {
             fs::create_directories(d / "folder.inp");
             return std::vector<std::string>{"-BATCH", "folder.inp"};
         },
         1,
         {"Input file \"folder.inp\" is a directory; not run."},
         {}},
        {"a device as input",
         [&](const fs::path&) { return std::vector<std::string>{"-BATCH", "/dev/null"}; },
         1,
         {"Input file \"/dev/null\" is a device; not run."},
         {}},
        {"an argument file that cannot be read",
         [&](const fs::path&) { return std::vector<std::string>{"-BATCH", "@missing.arg"}; },
         1,
         {"I/O Error 2 in @missing.arg"},
         {}},
        {"an argument file that names itself",
         [&](const fs::path& d) {
             Write(d / "self.arg", "@self.arg\n");
             return std::vector<std::string>{"-BATCH", "@self.arg"};
         },
         1,
         {"Argument files nested more than 8 deep; not read: @self.arg"},
         {}},
        {"an empty batch",
         [&](const fs::path&) { return std::vector<std::string>{"-BATCH"}; },
         1,
         {"No input files to run."},
         {}},
        {"a report would overwrite the input's own user data file",
         [&](const fs::path& d) {
             Write(d / "fleet.inp", ReadingPopG("fleet.csv"));
             Write(d / "fleet.csv", kNoGrowth);
             return std::vector<std::string>{"-BATCH", "fleet.inp"};
         },
         1,
         {"Output file \"fleet.csv\" of \"fleet.inp\" would overwrite user data file \"fleet.csv\", read by "
          "\"fleet.inp\"; \"fleet.inp\" is not run."},
         {"fleet.log"}},
        {"the input's log would overwrite its user data file",
         [&](const fs::path& d) {
             Write(d / "u.inp", ReadingPopG("u.log"));
             Write(d / "u.log", kNoGrowth);
             return std::vector<std::string>{"-BATCH", "u.inp"};
         },
         1,
         {"Output file \"u.log\" of \"u.inp\" would overwrite user data file \"u.log\", read by \"u.inp\""},
         {}},
        {"a report would overwrite the user data file of a later input",
         [&](const fs::path& d) {
             Write(d / "a.inp", PassengerCarInput());
             Write(d / "b.inp", ReadingPopG("a.csv"));
             Write(d / "a.csv", kNoGrowth);
             return std::vector<std::string>{"-BATCH", "a.inp", "b.inp"};
         },
         1,
         {"Output file \"a.csv\" of \"a.inp\" would overwrite user data file \"a.csv\", read by \"b.inp\""},
         {"a.log", "b.log", "b.tvk", "b.csv"}},
        {"a report would overwrite an argument file",
         [&](const fs::path& d) {
             Write(d / "x.inp", PassengerCarInput());
             Write(d / "x.csv", "x.inp\n");
             return std::vector<std::string>{"-BATCH", "@x.csv"};
         },
         1,
         {"Output file \"x.csv\" of \"x.inp\" would overwrite argument file \"x.csv\" of the batch"},
         {"x.log"}},
        {"a report is a link to a file outside its folder",
         [&](const fs::path& d) {
             Write(d / "q.inp", PassengerCarInput());
             Write(d / "other/notes.txt", "my notes\n");
             fs::create_symlink("other/notes.txt", d / "q.tvk");
             return std::vector<std::string>{"-BATCH", "q.inp"};
         },
         1,
         {"Output file \"q.tvk\" of \"q.inp\" is a link to \"", "/other/notes.txt\", outside its own folder"},
         {"q.log"}},
        {"two reports of one input are one file",
         [&](const fs::path& d) {
             Write(d / "o.inp", PassengerCarInput());
             Write(d / "o.tvk", "an earlier report\n");
             fs::create_symlink("o.tvk", d / "o.csv");
             return std::vector<std::string>{"-BATCH", "o.inp"};
         },
         1,
         {"Output files \"o.tvk\" and \"o.csv\" of \"o.inp\" are one file; \"o.inp\" is not run."},
         {"o.log"}},
        {"a folder that takes no new file",
         [&](const fs::path& d) {
             Write(d / "r.inp", PassengerCarInput());
             Write(d / "r.tvk", "an earlier report\n");
             fs::permissions(d, RunsAsSuperuser() ? fs::perms(0755) : fs::perms(0555));
             return std::vector<std::string>{"-BATCH", "r.inp"};
         },
         1,
         {"The report files of \"r.inp\" cannot be locked: Error 13 opening file: \"r.lock\" for writing. "
          "\"r.inp\" is not run."},
         {},
         AsAnotherUser},
    };
    if (!kSanitized) {
        // The second scenario cannot get its work arrays: no report of the
        // file is replaced, although the first scenario wrote its part.
        cases.push_back({"a scenario cannot get its work arrays",
                         [&](const fs::path& d) {
                             Write(d / "two.inp", SmallThenLargestRates());
                             for (const char* ext : {"bin", "erp", "rts", "rtl.csv"})
                                 Write(d / ("two." + std::string(ext)), "an earlier report\n");
                             return std::vector<std::string>{"-BATCH", "two.inp"};
                         },
                         1,
                         {"Not enough memory for the work array", "Report file not replaced: \"two.bin\"",
                          "Report file not replaced: \"two.rtl.csv\""},
                         {"two.log"},
                         LimitMemory});
    }
    // Each case has a folder of its own, so the batches run side by side;
    // each folder is taken before its batch starts and after it has ended.
    struct Started {
        test::TempDir dir;
        Files before;
        std::unique_ptr<ZantoChild> run;
    };
    std::vector<std::unique_ptr<Started>> started;
    for (const Case& c : cases) {
        auto& s = *started.emplace_back(std::make_unique<Started>());
        const std::vector<std::string> args = c.lay_out(s.dir.path());
        s.before = TakeFiles(s.dir.path());
        s.run = std::make_unique<ZantoChild>(s.dir.path(), args, c.before_start);
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const test::TempDir& dir = started[i]->dir;
        const Files& before = started[i]->before;
        ZantoChild& run = *started[i]->run;
        EXPECT_EQ(run.wait(), c.exit_status);
        const std::string console = run.console();
        for (const std::string& m : c.messages) EXPECT_THAT(console, HasSubstr(m));
        EXPECT_THAT(console, ::testing::Not(HasSubstr("RUN COMPLETE --")));
        Files after = TakeFiles(dir.path());
        for (auto it = after.begin(); it != after.end();) {
            const bool main_log = it->first.starts_with("Zanto_") && it->first.ends_with(".log");
            const bool added = std::find(c.added.begin(), c.added.end(), it->first) != c.added.end();
            it = (main_log || (added && !before.count(it->first))) ? after.erase(it) : std::next(it);
        }
        EXPECT_EQ(Names(after), Names(before));
        EXPECT_TRUE(after == before);
        fs::permissions(dir.path(), fs::perms::owner_all);
    }
}

TEST(OutputSafetyTest, AFailedWriteKeepsThePreviousReports) {
    test::TempDir dir;
    Write(dir.path() / "w.inp", PassengerCarInput());
    {
        ZantoChild good(dir.path(), {"-BATCH", "w.inp"});
        ASSERT_EQ(good.wait(), 0) << good.console();
    }
    const Files before = TakeFiles(dir.path());
    ASSERT_GT(before.at("w.csv").size(), kFileSizeLimit);
    ASSERT_LT(before.at("w.tvk").size(), kFileSizeLimit);

    // The .csv report outgrows the largest file the process may write: its
    // writes fail.
    ZantoChild failing(dir.path(), {"-BATCH", "w.inp"}, LimitFileSize);
    EXPECT_EQ(failing.wait(), 1);
    const Files after = TakeFiles(dir.path());
    EXPECT_EQ(after.at("w.inp"), before.at("w.inp"));
    EXPECT_EQ(after.at("w.tvk"), before.at("w.tvk"));
    EXPECT_EQ(after.at("w.csv"), before.at("w.csv"));
    const std::string log = after.at("w.log");
    EXPECT_THAT(log, HasSubstr("Error 27 "));  // file too large
    EXPECT_THAT(log, HasSubstr(" file: \"w.csv\""));
    EXPECT_THAT(log, HasSubstr("Report file not replaced: \"w.tvk\""));
    EXPECT_THAT(log, HasSubstr("Report file not replaced: \"w.csv\""));
    const std::string console = failing.console();
    EXPECT_THAT(console, HasSubstr("Status: Finished with errors: 1 of 1 input files failed"));
    EXPECT_THAT(console, ::testing::Not(HasSubstr("Status: Finished\n")));
    std::vector<std::string> names = Names(after);
    std::erase_if(names, [](const std::string& n) { return n.starts_with("Zanto_"); });
    EXPECT_EQ(names, (std::vector<std::string>{"w.csv", "w.inp", "w.log", "w.tvk"}));
}

TEST(OutputSafetyTest, ANormalRunWritesTheSameFilesAsBefore) {
    // The reports of a run replaced by a second good run: the same names and,
    // apart from the date, the same bytes; no temporary or lock file stays.
    test::TempDir dir;
    Write(dir.path() / "n.inp", SmallInput());
    ZantoChild first(dir.path(), {"-BATCH", "n.inp"});
    ASSERT_EQ(first.wait(), 0) << first.console();
    Files once = TakeFiles(dir.path());
    ZantoChild second(dir.path(), {"-BATCH", "n.inp"});
    ASSERT_EQ(second.wait(), 0) << second.console();
    Files twice = TakeFiles(dir.path());
    std::erase_if(once, [](const auto& f) { return f.first.starts_with("Zanto_"); });
    std::erase_if(twice, [](const auto& f) { return f.first.starts_with("Zanto_"); });
    EXPECT_EQ(Names(twice), (std::vector<std::string>{"n.csv", "n.inp", "n.log", "n.tvk"}));
    for (const char* report : {"n.csv", "n.tvk"}) EXPECT_EQ(WithoutDates(twice[report]), WithoutDates(once[report]));
}

// Report options that write nothing (CSV_ModelYears, and the placeholder
// "None" of the inventory and detailed types) open no file: the earlier
// reports of those names stay as they were, byte for byte, and no other
// file appears.
TEST(OutputSafetyTest, OptionsThatWriteNothingReplaceNoReport) {
    struct Case {
        const char* mode;
        const char* writes;   // the reports line of the first run
        const char* nothing;  // the reports line of the second
    };
    const Case cases[] = {
        {"Talvek", "Talvek-Reports TVK_Standard CSV_Standard", "Talvek-Reports CSV_ModelYears"},
        {"Talvek", "Talvek-Reports TVK_Standard CSV_Standard", "Talvek-Reports None"},
        {"Quilmard", "Quilmard-Reports RGn_RegFracs MYn_ModelYearEF", "Quilmard-Reports None"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nothing);
        test::TempDir dir;
        std::string text = PassengerCarInput();
        text.replace(text.find("Program-Mode Talvek"), 19, std::string("Program-Mode ") + c.mode);
        const std::string reports = "Talvek-Reports TVK_Standard CSV_Standard";
        const std::size_t at = text.find(reports);
        Write(dir.path() / "p.inp", std::string(text).replace(at, reports.size(), c.writes));
        {
            ZantoChild first(dir.path(), {"-BATCH", "p.inp"});
            ASSERT_EQ(first.wait(), 0) << first.console();
        }
        Files before = TakeFiles(dir.path());
        Write(dir.path() / "p.inp", std::string(text).replace(at, reports.size(), c.nothing));
        ZantoChild second(dir.path(), {"-BATCH", "p.inp"});
        EXPECT_EQ(second.wait(), 0) << second.console();
        Files after = TakeFiles(dir.path());
        for (Files* files : {&before, &after})
            std::erase_if(*files, [](const auto& f) {
                return f.first.starts_with("Zanto_") || f.first == "p.inp" || f.first == "p.log";
            });
        EXPECT_GE(before.size(), 2u);
        EXPECT_EQ(Names(after), Names(before));
        EXPECT_TRUE(after == before);
        EXPECT_THAT(test::read_file(dir.path() / "p.log"), Not(HasSubstr("Opened output file type")));
    }
}

TEST(OutputSafetyTest, ARunKilledInTheMiddleLeavesThePreviousReports) {
    test::TempDir dir;
    Write(dir.path() / "k.inp", SmallInput());
    {
        ZantoChild good(dir.path(), {"-BATCH", "k.inp"});
        ASSERT_EQ(good.wait(), 0) << good.console();
    }
    // The same input over every year, killed while its reports are written.
    Write(dir.path() / "k.inp", LongInput());
    const Files before = TakeFiles(dir.path());
    ZantoChild run(dir.path(), {"-BATCH", "k.inp"});
    ASSERT_TRUE(test::WaitForChild(run.pid(), dir.path(), "its reports being written",
                                   [&] { return TemporaryBytes(dir.path()) > 0; }))
        << run.console();
    ASSERT_TRUE(run.running());
    ::kill(run.pid(), SIGKILL);
    EXPECT_EQ(run.wait(), -SIGKILL);

    const Files after = TakeFiles(dir.path());
    for (const char* kept : {"k.inp", "k.tvk", "k.csv"}) EXPECT_EQ(after.at(kept), before.at(kept)) << kept;
    // The log shows how far the run came.
    EXPECT_THAT(after.at("k.log"), HasSubstr("Logging for scenario file: k.inp"));

    // The next run takes over the lock file the killed one left, removes
    // the killed run's temporary files and those earlier versions of the
    // program left for reports of the set (named after a process that is
    // gone), and replaces the reports. Files of the user's stay.
    const std::string gone = std::to_string(GonePid());
    const std::vector<std::string> users = {"k.tvk.~notes", "other.tvk.~" + gone, "k.tvk.~" + std::to_string(::getpid())};
    for (const std::string& u : users) Write(dir.path() / u, "mine\n");
    Write(dir.path() / ("k.csv.~" + gone), "left by an earlier version\n");
    Write(dir.path() / "k.inp", SmallInput());
    ZantoChild again(dir.path(), {"-BATCH", "k.inp"});
    EXPECT_EQ(again.wait(), 0) << again.console();
    EXPECT_THAT(again.console(), HasSubstr("Removed 3 temporary files left by stopped runs of the reports of "
                                           "\"k.inp\"."));
    const Files last = TakeFiles(dir.path());
    for (const char* report : {"k.tvk", "k.csv"})
        EXPECT_EQ(WithoutDates(last.at(report)), WithoutDates(before.at(report))) << report;
    EXPECT_FALSE(last.count("k.lock"));
    std::vector<std::string> left = TemporaryFiles(dir.path()), expected = users;
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    for (const std::string& u : users) EXPECT_EQ(last.at(u), "mine\n") << u;
}

TEST(OutputSafetyTest, ASecondRunOfOneInputFailsNamingTheFirst) {
    test::TempDir dir;
    Write(dir.path() / "long.inp", LongInput());
    Write(dir.path() / "long.scn", SmallInput());
    ZantoChild first(dir.path(), {"-BATCH", "long.inp"});
    // Once its reports are being written, the lock file names every
    // temporary file of the run.
    ASSERT_TRUE(test::WaitForChild(first.pid(), dir.path(), "its lock file and its reports being written", [&] {
        return fs::exists(dir.path() / "long.lock") && TemporaryBytes(dir.path()) > 0;
    })) << first.console();
    const Files before = TakeFiles(dir.path());
    for (const char* input : {"long.inp", "long.scn"}) {
        SCOPED_TRACE(input);
        ZantoChild second(dir.path(), {"-BATCH", input});
        EXPECT_EQ(second.wait(), 1);
        EXPECT_THAT(second.console(), HasSubstr("are in use by another run (process " + std::to_string(first.pid()) +
                                                ", input file \"long.inp\", since "));
    }
    ASSERT_TRUE(first.running());
    ::kill(first.pid(), SIGKILL);
    first.wait();
    // The second runs touched nothing of the first one's files but its log,
    // which the first run went on writing.
    Files after = TakeFiles(dir.path());
    for (const char* kept : {"long.inp", "long.scn", "long.lock"}) EXPECT_EQ(after.at(kept), before.at(kept)) << kept;
    EXPECT_FALSE(after.count("long.tvk"));
    EXPECT_FALSE(after.count("long.csv"));
}

TEST(OutputSafetyTest, ATerminationRequestRemovesTheRunsTemporaryAndLockFiles) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        test::TempDir dir;
        Write(dir.path() / "t.inp", SmallInput());
        {
            ZantoChild good(dir.path(), {"-BATCH", "t.inp"});
            ASSERT_EQ(good.wait(), 0) << good.console();
        }
        Write(dir.path() / "t.inp", LongInput());
        Files before = TakeFiles(dir.path());
        ZantoChild run(dir.path(), {"-BATCH", "t.inp"});
        ASSERT_TRUE(test::WaitForChild(run.pid(), dir.path(), "its reports being written",
                                       [&] { return TemporaryBytes(dir.path()) > 0; }))
            << run.console();
        ::kill(run.pid(), signal);
        EXPECT_EQ(run.wait(), -signal);
        // Every file as it was but the logs, which show how far the run came.
        Files after = TakeFiles(dir.path());
        for (Files* f : {&before, &after})
            std::erase_if(*f, [](const auto& e) { return e.first.ends_with(".log"); });
        EXPECT_EQ(Names(after), Names(before));
        EXPECT_TRUE(after == before);
    }
}

// Where a run's log shows it: its last "Beginning calendar year" line.
std::string LastCalendarYear(const std::string& log) {
    const std::size_t at = log.rfind("\nBeginning calendar year ");
    if (at == std::string::npos) return "no calendar year begun in the log";
    return "the log at \"" + log.substr(at + 1, log.find('\n', at + 1) - at - 1) + "\"";
}

// A 19-year inventory stopped by a signal once its log shows it in the
// seventh of its calendar years (a second or two in, twelve years still to
// go), the next file of its batch still waiting: both logs end with a line that says the run was
// stopped and by what, the input file's result (no report replaced), and in
// the main log the file left unrun; the main log lost none of the lines
// written before (the start of the file among them). The program ends by
// the signal, as a signal ends it, its lock and temporary files removed.
TEST(OutputSafetyTest, ASignalWellIntoALongInventoryLeavesLogsThatSayItStopped) {
    std::string years;
    for (int y = 2020; y <= 2038; ++y) years += " " + std::to_string(y);
    std::string inventory = SmallInput();
    inventory.replace(inventory.find("CYr 2020"), 8, "CYr" + years);
    const struct {
        int signal;
        const char* name;
    } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        Write(dir.path() / "y19.inp", SmallInput());
        Write(dir.path() / "next.inp", PassengerCarInput());
        {
            ZantoChild earlier(dir.path(), {"-BATCH", "y19.inp"});
            ASSERT_EQ(earlier.wait(), 0) << earlier.console();
        }
        Write(dir.path() / "y19.inp", inventory);
        const Files before = TakeFiles(dir.path());
        ZantoChild run(dir.path(), {"-BATCH", "y19.inp", "next.inp"});
        // The log shows the run in its seventh calendar year: twelve to go.
        ASSERT_TRUE(test::WaitForChild(
            run.pid(), dir.path(), "its log in calendar year 2026",
            [&] {
                return test::read_file(dir.path() / "y19.log").find("\nBeginning calendar year 2026 ") !=
                       std::string::npos;
            },
            [&] { return LastCalendarYear(test::read_file(dir.path() / "y19.log")); }))
            << run.console();
        ASSERT_TRUE(run.running()) << run.console();
        ASSERT_TRUE(fs::exists(dir.path() / "y19.lock"));
        // It ends by the signal, though the calculation is in the middle of
        // a step.
        ::kill(run.pid(), c.signal);
        EXPECT_EQ(run.wait(), -c.signal);
        const std::string stopped = std::string("Stopped by ") + c.name + " ";
        const std::string result = std::string("stopped by ") + c.name + " -- no report replaced";

        const std::string log = test::read_file(dir.path() / "y19.log");
        const std::size_t at = log.rfind("\n\n" + stopped);
        ASSERT_NE(at, std::string::npos) << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
        // The stamp, then the result: the log's last lines.
        EXPECT_EQ(log.substr(at + 2 + stopped.size() + 19), "\nResult: " + result + "\n");
        EXPECT_THAT(log, HasSubstr("Beginning calendar year 2020"));
        EXPECT_THAT(log, Not(HasSubstr("Finishing scenario file")));

        std::string main_log;
        for (const auto& [name, bytes] : TakeFiles(dir.path()))
            if (name.starts_with("Zanto_")) main_log = bytes;
        const std::size_t m = main_log.rfind("\n\n" + stopped);
        ASSERT_NE(m, std::string::npos) << main_log;
        EXPECT_EQ(main_log.substr(m + 2 + stopped.size() + 19),
                  "\nFile: y19.inp\n  Result: " + result + "\nFile: next.inp\n  Result: not run\n");
        EXPECT_THAT(main_log.substr(0, m + 1), HasSubstr("Files in batch run list:\n  y19.inp\n  next.inp\n"
                                                     "Logging for scenario file: y19.inp\n"));
        EXPECT_THAT(run.console(), HasSubstr(stopped));
        EXPECT_THAT(run.console(), HasSubstr("\"y19.inp\": " + result + "\n"));

        // Every other file as it was: the reports of the earlier run, no
        // lock file, no temporary file, nothing of the file left unrun.
        Files after = TakeFiles(dir.path());
        Files kept = before;
        for (Files* f : {&kept, &after})
            std::erase_if(*f, [](const auto& e) { return e.first.ends_with(".log"); });
        EXPECT_EQ(Names(after), Names(kept));
        EXPECT_TRUE(after == kept);
    }
}

TEST(OutputSafetyTest, ALockFileThisRunMayNotWriteStillKeepsTheSet) {
    test::TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    Write(dir.path() / "x.inp", LongInput());
    Write(dir.path() / "x.scn", PassengerCarInput());
    ZantoChild first(dir.path(), {"-BATCH", "x.inp"});
    ASSERT_TRUE(test::WaitForChild(first.pid(), dir.path(), "its lock file and its reports being written", [&] {
        return fs::exists(dir.path() / "x.lock") && TemporaryBytes(dir.path()) > 0;
    })) << first.console();
    // Another user's run, or (when the test does not run as the superuser)
    // a lock file made read-only.
    if (!RunsAsSuperuser()) fs::permissions(dir.path() / "x.lock", fs::perms(0444));
    const Files before = TakeFiles(dir.path());
    {
        ZantoChild second(dir.path(), {"-BATCH", "x.scn"}, AsAnotherUser);
        EXPECT_EQ(second.wait(), 1);
        EXPECT_THAT(second.console(), HasSubstr("The report files of \"x.scn\" are in use by another run (process " +
                                                std::to_string(first.pid()) + ", input file \"x.inp\", since "));
    }
    const Files after = TakeFiles(dir.path());
    for (const char* kept : {"x.inp", "x.scn", "x.lock"}) EXPECT_EQ(after.at(kept), before.at(kept)) << kept;
    EXPECT_FALSE(after.count("x.tvk"));
    EXPECT_FALSE(after.count("x.csv"));

    // The first run dies and leaves a lock file the next run may not write:
    // that run takes it over, alone.
    ::kill(first.pid(), SIGKILL);
    first.wait();
    ASSERT_TRUE(fs::exists(dir.path() / "x.lock"));
    fs::permissions(dir.path() / "x.log", fs::perms(0666));
    ZantoChild third(dir.path(), {"-BATCH", "x.scn"}, AsAnotherUser);
    EXPECT_EQ(third.wait(), 0) << third.console();
    EXPECT_THAT(third.console(), HasSubstr("Removed 2 temporary files left by stopped runs"));
    const Files last = TakeFiles(dir.path());
    EXPECT_TRUE(last.count("x.tvk"));
    EXPECT_TRUE(last.count("x.csv"));
    EXPECT_FALSE(last.count("x.lock"));
    EXPECT_EQ(last.at("x.log").find('\0'), std::string::npos);
    EXPECT_THAT(last.at("x.log"), HasSubstr("Finishing scenario file"));
    EXPECT_THAT(TemporaryFiles(dir.path()), ::testing::IsEmpty());
}

TEST(OutputSafetyTest, TheLongestNamesASystemTakesWork) {
    test::TempDir dir;
    // Names of 255 bytes (.inp, .log, .tvk, .csv), whose lock file name is
    // cut to fit; and an input of 260 characters, whose lock file has 261.
    const std::string longest(251, 'a');
    const std::string of260 = std::string(200, 'd') + "/" + std::string(55, 'f');
    ASSERT_EQ((of260 + ".inp").size(), 260u);
    for (const std::string& base : {longest, of260}) Write(dir.path() / (base + ".inp"), PassengerCarInput());
    ZantoChild run(dir.path(), {"-BATCH", longest + ".inp", of260 + ".inp"});
    EXPECT_EQ(run.wait(), 0) << run.console();
    const Files files = TakeFiles(dir.path());
    std::vector<std::string> names = Names(files);
    std::erase_if(names, [](const std::string& n) { return n.starts_with("Zanto_"); });
    std::vector<std::string> expected;
    for (const std::string& base : {longest, of260})
        for (const char* ext : {".csv", ".inp", ".log", ".tvk"}) expected.push_back(base + ext);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_THAT(files.at(longest + ".tvk"), HasSubstr("Scen Year: 2020"));
}

TEST(OutputSafetyTest, AReplacedReportKeepsItsPermissionBitsAndALinkIntoItsFolderIsWrittenThrough) {
    test::TempDir dir;
    Write(dir.path() / "p.inp", PassengerCarInput());
    Write(dir.path() / "p.tvk", "old\n");
    fs::permissions(dir.path() / "p.tvk", fs::perms(0444));
    Write(dir.path() / "data" / "p-data.csv", "old\n");
    fs::permissions(dir.path() / "data" / "p-data.csv", fs::perms(0640));
    fs::create_symlink("p-data.csv", dir.path() / "p-data-link.csv");
    Write(dir.path() / "p-data.csv", "old\n");
    fs::permissions(dir.path() / "p-data.csv", fs::perms(0640));
    fs::create_symlink("p-data-link.csv", dir.path() / "p.csv");
    ZantoChild run(dir.path(), {"-BATCH", "p.inp"});
    EXPECT_EQ(run.wait(), 0) << run.console();
    EXPECT_THAT(test::read_file(dir.path() / "p.tvk"), HasSubstr("Scen Year: 2020"));
    EXPECT_EQ(fs::status(dir.path() / "p.tvk").permissions() & fs::perms::mask, fs::perms(0444));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "p.csv"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "p-data-link.csv"));
    EXPECT_THAT(test::read_file(dir.path() / "p-data.csv"), HasSubstr("Scen Year: 2020"));
    EXPECT_EQ(fs::status(dir.path() / "p-data.csv").permissions() & fs::perms::mask, fs::perms(0640));
    EXPECT_EQ(test::read_file(dir.path() / "data" / "p-data.csv"), "old\n");
    EXPECT_THAT(TemporaryFiles(dir.path()), ::testing::IsEmpty());
}

TEST(OutputSafetyTest, AStopWhileTheReportsArePutInPlaceLeavesTheReportsOfOneRun) {
    // The system-call tracer stops the program at its n-th rename.
    ASSERT_TRUE(test::ToolsInstalled({test::kStrace}));
    const std::string strace = test::ProgramPath("strace");
    auto stopping = [&](int signal, int n) {
        return std::vector<std::string>{strace, "-f", "-o", "/dev/null", "-e",
                                        "inject=/^rename:signal=" + std::to_string(signal) + ":when=" +
                                            std::to_string(n)};
    };
    {
        test::TempDir probe;
        ZantoChild traced(probe.path(), {"-BATCH"}, {}, stopping(SIGKILL, 1000));
        const int status = traced.wait();
        const std::string console = traced.console();
        if (status != 1 || console.find("No input files to run.") == std::string::npos ||
            console.find("strace:") != std::string::npos)
            GTEST_SKIP() << "strace cannot stop the program here: " << console;
    }
    std::string later = PassengerCarInput();
    later.replace(later.find("CYr 2020"), 8, "CYr 2035");
    // The reports of a whole run of the later input.
    test::TempDir reference;
    Write(reference.path() / "a.inp", later);
    {
        ZantoChild whole(reference.path(), {"-BATCH", "a.inp"});
        ASSERT_EQ(whole.wait(), 0) << whole.console();
    }
    for (int signal : {SIGKILL, SIGTERM}) {
        for (int n : {1, 2}) {
            SCOPED_TRACE(std::to_string(signal) + " at rename " + std::to_string(n));
            test::TempDir dir;
            Write(dir.path() / "a.inp", PassengerCarInput());
            {
                ZantoChild earlier(dir.path(), {"-BATCH", "a.inp"});
                ASSERT_EQ(earlier.wait(), 0) << earlier.console();
            }
            Write(dir.path() / "a.inp", later);
            ZantoChild stopped(dir.path(), {"-BATCH", "a.inp"}, {}, stopping(signal, n));
            stopped.wait();
            // The request took effect once the reports were in place, and
            // the logs say so.
            if (signal == SIGTERM) {
                EXPECT_THAT(test::read_file(dir.path() / "a.log"),
                            ::testing::EndsWith("\nResult: stopped by SIGTERM -- its reports are in place\n"));
            }
            if (signal == SIGKILL) {
                // The next run of the set (here one whose input cannot be
                // read) completes the renames.
                Write(dir.path() / "a.scn", "no scenario file\n");
                ZantoChild next(dir.path(), {"-BATCH", "a.scn"});
                EXPECT_EQ(next.wait(), 1);
                EXPECT_THAT(next.console(), HasSubstr("stopped while putting its reports in place; they are now all "
                                                      "in place"));
            }
            for (const char* report : {"a.tvk", "a.csv"})
                EXPECT_EQ(WithoutDates(test::read_file(dir.path() / report)),
                          WithoutDates(test::read_file(reference.path() / report)))
                    << report;
            EXPECT_FALSE(fs::exists(dir.path() / "a.lock"));
            EXPECT_THAT(TemporaryFiles(dir.path()), ::testing::IsEmpty());
        }
    }
}

TEST(OutputSafetyTest, ARunWhoseFolderIsMovedAwayAtItsRenamesHasNoReportPutInPlaceLater) {
    // The system-call tracer holds the program at its first rename while
    // the test moves the folder away: the rename then fails.
    ASSERT_TRUE(test::ToolsInstalled({test::kStrace}));
    test::TempDir dir;
    Write(dir.path() / "v" / "a.inp", PassengerCarInput());
    {
        ZantoChild earlier(dir.path(), {"-BATCH", "v/a.inp"});
        ASSERT_EQ(earlier.wait(), 0) << earlier.console();
    }
    const Files before = TakeFiles(dir.path() / "v");
    std::string later = PassengerCarInput();
    later.replace(later.find("CYr 2020"), 8, "CYr 2035");
    Write(dir.path() / "v" / "a.inp", later);
    const std::vector<std::string> held = {test::ProgramPath("strace"), "-f", "-o", "/dev/null", "-e",
                                           "inject=/^rename:delay_enter=5000000:when=1"};
    ZantoChild run(dir.path(), {"-BATCH", "v/a.inp"}, {}, held);
    // The renames are noted in the lock file, and the first one is held.
    ASSERT_TRUE(test::WaitForChild(run.pid(), dir.path(), "its renames noted in the lock file", [&] {
        return test::read_file(dir.path() / "v" / "a.lock").find("\ncommit ") != std::string::npos;
    })) << run.console();
    ASSERT_TRUE(run.running()) << run.console();
    fs::rename(dir.path() / "v", dir.path() / "w");
    EXPECT_EQ(run.wait(), 1);
    if (run.console().find("strace:") != std::string::npos) GTEST_SKIP() << "strace cannot hold the program here";
    EXPECT_THAT(run.console(), HasSubstr("Error 2 putting report file \"v/a.tvk\" in place; no report is replaced."));

    // The next run of the set there, one whose input cannot even be read,
    // removes what the failed run left and puts none of its reports in place.
    Write(dir.path() / "w" / "a.scn", "no scenario file\n");
    ZantoChild next(dir.path(), {"-BATCH", "w/a.scn"});
    EXPECT_EQ(next.wait(), 1);
    EXPECT_THAT(next.console(), HasSubstr("Removed 2 temporary files left by stopped runs of the reports of "
                                          "\"w/a.scn\"."));
    EXPECT_THAT(next.console(), Not(HasSubstr("they are now all in place")));
    const Files after = TakeFiles(dir.path() / "w");
    for (const char* report : {"a.tvk", "a.csv"}) EXPECT_EQ(after.at(report), before.at(report)) << report;
    EXPECT_FALSE(after.count("a.lock"));
    EXPECT_THAT(TemporaryFiles(dir.path() / "w"), ::testing::IsEmpty());
}

TEST(OutputSafetyTest, ALockFileThisRunMayNeitherWriteNorRemoveIsNamedWithTheReason) {
    if (!RunsAsSuperuser())
        GTEST_SKIP() << "a lock file of another user takes the superuser to make; this test runs as another user";
    test::TempDir dir;
    fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
    Write(dir.path() / "x.inp", PassengerCarInput());
    // The lock file of the superuser's run that is gone, which another user
    // may read but not write, and in a sticky folder not remove.
    Write(dir.path() / "x.lock", "Zanto-VQ run lock: process " + std::to_string(GonePid()) +
                                     ", input file \"x.inp\", since 2024/05/01 10:00:00\n");
    fs::permissions(dir.path() / "x.lock", fs::perms(0644));
    const Files before = TakeFiles(dir.path());
    ZantoChild run(dir.path(), {"-BATCH", "x.inp"}, AsAnotherUser);
    EXPECT_EQ(run.wait(), 1);
    EXPECT_THAT(run.console(), HasSubstr("The report files of \"x.inp\" cannot be locked: lock file \"x.lock\" "
                                         "(process "));
    EXPECT_THAT(run.console(), HasSubstr(", input file \"x.inp\", since 2024/05/01 10:00:00) is owned by another "
                                         "user (root) in a sticky folder, so this run may neither write nor remove "
                                         "it (Error 1); \"x.inp\" is not run."));
    EXPECT_THAT(run.console(), Not(HasSubstr("Error 1 opening file")));
    const Files after = TakeFiles(dir.path());
    for (const char* kept : {"x.inp", "x.lock"}) EXPECT_EQ(after.at(kept), before.at(kept)) << kept;
    EXPECT_FALSE(after.count("x.tvk"));
}

// A report is written back to the disk as it grows: the write-back of each
// few megabytes of a report's temporary file is started while the run goes
// on, and every report is still synced whole before the renames put the set
// in place (the sync then waits for little).
TEST(OutputSafetyTest, ALargeReportIsWrittenBackAsItGrowsAndSyncedBeforeItIsPutInPlace) {
    ASSERT_TRUE(test::ToolsInstalled({test::kStrace}));
    test::TempDir dir;
    // Rates of 24 speeds, 12 temperatures and two humidities: an .erp file
    // of some megabytes.
    std::string input = test::read_file(fs::path(ZANTO_SOURCE_DIR) / "examples" / "territory-rates.inp");
    const auto replace_line = [&](const std::string& key, const std::string& line) {
        const std::size_t at = input.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        input.replace(at, input.find('\n', at) - at, line);
    };
    std::string speeds = "Zanto-Speed", temps = "Zanto-Temps";
    for (int i = 1; i <= 24; ++i) speeds += " " + std::to_string(5 * i);
    for (int i = 0; i < 12; ++i) temps += " " + std::to_string(-10 + 4 * i);
    replace_line("Zanto-Speed", speeds);
    replace_line("Zanto-Temps", temps);
    Write(dir.path() / "r.inp", input);
    const fs::path trace = dir.path() / "calls.txt";
    const std::vector<std::string> tracer = {test::ProgramPath("strace"), "-f", "-y", "-o", trace.string(), "-e",
                                             "trace=sync_file_range,fsync,fdatasync,rename,renameat,renameat2"};
    ZantoChild run(dir.path(), {"-BATCH", "r.inp"}, {}, tracer);
    ASSERT_EQ(run.wait(), 0) << run.console();
    ASSERT_GT(fs::file_size(dir.path() / "r.erp"), std::uintmax_t{8} << 20);
    // The calls on the temporary files, in order.
    std::vector<std::string> calls;
    std::istringstream lines(test::read_file(trace));
    for (std::string l; std::getline(lines, l);)
        if (l.find(".~zanto-") != std::string::npos || l.find("rename") != std::string::npos) calls.push_back(l);
    const auto temp_of = [](const std::string& call) {
        const std::size_t at = call.find(".~zanto-");
        return at == std::string::npos ? std::string() : call.substr(at, 8 + 16);
    };
    std::size_t first_rename = calls.size();
    for (std::size_t i = 0; i < calls.size() && first_rename == calls.size(); ++i)
        if (calls[i].find("rename") != std::string::npos) first_rename = i;
    ASSERT_LT(first_rename, calls.size()) << "no rename";
    std::map<std::string, int> written_back;
    std::map<std::string, bool> synced_after;
    for (std::size_t i = 0; i < first_rename; ++i) {
        const std::string t = temp_of(calls[i]);
        if (calls[i].find("sync_file_range(") != std::string::npos) {
            ++written_back[t];
            synced_after[t] = false;
        } else if (calls[i].find("sync(") != std::string::npos) {
            synced_after[t] = true;
        }
    }
    // The .erp file's write-back was started several times; every file whose
    // write-back started was synced after it, before the renames.
    int most = 0;
    for (const auto& [t, n] : written_back) most = std::max(most, n);
    EXPECT_GE(most, 2);
    for (const auto& [t, synced] : synced_after) EXPECT_TRUE(synced) << t;
    EXPECT_THAT(TemporaryFiles(dir.path()), ::testing::IsEmpty());
}

}  // namespace
}  // namespace zanto
