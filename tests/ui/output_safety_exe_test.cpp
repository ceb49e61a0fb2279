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
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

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
class ZantoChild {
public:
    ZantoChild(const fs::path& dir, const std::vector<std::string>& args,
               const std::function<void()>& before_start = {}) {
        const fs::path console = console_dir_.path() / "console.txt";
        std::vector<std::string> argv_text = {ZANTO_EXE};
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            std::vector<char*> argv;
            for (std::string& a : argv_text) argv.push_back(a.data());
            argv.push_back(nullptr);
            if (::chdir(dir.c_str()) != 0) ::_exit(120);
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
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
    bool running() const {
        int status = 0;
        return !waited_ && ::waitpid(pid_, &status, WNOHANG) == 0;
    }
    std::string console() const { return test::read_file(console_dir_.path() / "console.txt"); }

private:
    test::TempDir console_dir_;
    pid_t pid_ = -1;
    bool waited_ = false;
};

// Waits (at most two minutes) until the condition holds; false when it never did.
bool WaitUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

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
};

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
    const std::vector<Case> cases = {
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
    };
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
        s.run = std::make_unique<ZantoChild>(s.dir.path(), args);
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
    ASSERT_TRUE(WaitUntil([&] { return TemporaryBytes(dir.path()) > 0; })) << run.console();
    ASSERT_TRUE(run.running());
    ::kill(run.pid(), SIGKILL);
    EXPECT_EQ(run.wait(), -SIGKILL);

    const Files after = TakeFiles(dir.path());
    for (const char* kept : {"k.inp", "k.tvk", "k.csv"}) EXPECT_EQ(after.at(kept), before.at(kept)) << kept;
    // The log shows how far the run came.
    EXPECT_THAT(after.at("k.log"), HasSubstr("Logging for scenario file: k.inp"));

    // The next run takes over the lock file the killed one left and
    // replaces the reports.
    Write(dir.path() / "k.inp", SmallInput());
    ZantoChild again(dir.path(), {"-BATCH", "k.inp"});
    EXPECT_EQ(again.wait(), 0) << again.console();
    const Files last = TakeFiles(dir.path());
    for (const char* report : {"k.tvk", "k.csv"})
        EXPECT_EQ(WithoutDates(last.at(report)), WithoutDates(before.at(report))) << report;
    EXPECT_FALSE(last.count("k.lock"));
    // The killed run's temporary files went with it.
    EXPECT_THAT(TemporaryFiles(dir.path()), ::testing::IsEmpty());
}

TEST(OutputSafetyTest, ASecondRunOfOneInputFailsNamingTheFirst) {
    test::TempDir dir;
    Write(dir.path() / "long.inp", LongInput());
    Write(dir.path() / "long.scn", SmallInput());
    ZantoChild first(dir.path(), {"-BATCH", "long.inp"});
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(dir.path() / "long.lock"); })) << first.console();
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

}  // namespace
}  // namespace zanto
