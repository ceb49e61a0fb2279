// Shared test helpers.
#include "support/test_support.hpp"

#include "run/run_status.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

namespace zanto::test {

// Runs the built program in child processes, waits for runs to reach a state, and compares the
// text they leave. RunZanto is the centre: it forks, sends the child's output to files in a
// TempDir and reads them back once the child has ended; RunEachFile calls it from one thread per
// text. WaitForChild and WaitForCalcRun only fill in a ProgressWait, and the loop in
// WaitForProgress does the waiting for both. The platform object returned here is built on the
// first call and shared by the whole process, so a change a test makes to it stays for later
// tests.
platform::HeadlessPlatform& headless() {
    static platform::HeadlessPlatform p;
    return p;
}

// The process id keeps test programs running side by side apart, and the counter keeps the folders
// of one process apart. The counter is atomic because RunEachFile's threads each construct a
// TempDir inside RunZanto.
TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("zanto_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Process ids are reused, so a folder of the same name may remain from an earlier process that
    // ended without its destructors.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do; a folder that cannot be removed simply stays.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string FirstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "";
    std::istringstream x(a), y(b);
    std::string p, q;
    for (int line = 1;; ++line) {
        // Both texts are read before either result is tested, so p and q hold the same line
        // number.
        const bool more_a = static_cast<bool>(std::getline(x, p));
        const bool more_b = static_cast<bool>(std::getline(y, q));
        if (!more_a) p = "(end)";
        if (!more_b) q = "(end)";
        if (p != q || !more_a || !more_b)
            return "line " + std::to_string(line) + ":\n  " + p.substr(0, 120) + "\n  " + q.substr(0, 120);
    }
}

std::vector<std::string> MessageTexts(const std::string& text, const std::string& head) {
    std::vector<std::string> found;
    std::istringstream in(text);
    std::string line;
    bool more = static_cast<bool>(std::getline(in, line));
    while (more) {
        if (line != head) {
            more = static_cast<bool>(std::getline(in, line));
            continue;
        }
        std::string message;
        // The line that ends a message stays in `line` for the outer loop to test, so a head
        // directly after a message is not lost. Head, "  a", "  b", head, "  c" gives "a b" and
        // "c"; a head with no indented line after it gives an empty message.
        while ((more = static_cast<bool>(std::getline(in, line))) && line.starts_with("  "))
            message += (message.empty() ? "" : " ") + line.substr(2);
        found.push_back(message);
    }
    return found;
}

std::string EditedText(const std::string& text, const LineEdits& edits, std::string_view indent) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        // The edits apply in order, each to the line as the earlier ones left it, so a later
        // `from` can match text that an earlier `to` put in.
        for (const auto& [from, to] : edits)
            if (line.find(from) != std::string::npos) line = std::string(indent) + to;
        // The last line gets a newline too, even when the text had none there.
        out += line + "\n";
    }
    return out;
}

std::string EditedLines(const std::filesystem::path& file, const LineEdits& edits) {
    return EditedText(read_file(file), edits);
}

std::string GoldenUpdateCommand() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string command = "ZANTO_UPDATE_GOLDEN=1 " + (ec ? std::string("<the test program>") : program.string());
    // There is no current test outside a running one, and the command then carries no filter.
    if (test != nullptr) command += " --gtest_filter='" + std::string(test->test_suite_name()) + "." + test->name() + "'";
    return command;
}

void ExpectGolden(const std::vector<std::string>& lines, const std::filesystem::path& golden) {
    // Only the variable's presence counts, not its value. The stream closes at the end of this
    // block, so the read below sees the complete new file and the comparison still runs on it.
    if (std::getenv("ZANTO_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(golden.parent_path());
        std::ofstream out(golden, std::ios::binary);
        for (const std::string& l : lines) out << l << '\n';
    }
    std::vector<std::string> want;
    std::istringstream in(read_file(golden));
    for (std::string line; std::getline(in, line);) want.push_back(line);

    // The differences, the first few of them shown.
    constexpr int kShown = 8;
    std::ostringstream diff;
    // An empty golden file fails even when no lines were made, so a missing file cannot pass as a
    // match.
    if (want.empty()) diff << "  the file is missing or empty\n";
    else if (lines.size() != want.size())
        diff << "  " << lines.size() << " lines made, " << want.size() << " in the file\n";
    int differing = 0;
    for (std::size_t i = 0; !want.empty() && i < std::max(lines.size(), want.size()); ++i) {
        const std::string* made = i < lines.size() ? &lines[i] : nullptr;
        const std::string* kept = i < want.size() ? &want[i] : nullptr;
        if (made != nullptr && kept != nullptr && *made == *kept) continue;
        // Counting goes on past the limit so that the remainder is right: 11 differing lines show
        // 8 and then "3 more lines differ".
        if (differing++ < kShown)
            diff << "  line " << i + 1 << "\n    made: " << (made ? *made : "(none)") << "\n    file: "
                 << (kept ? *kept : "(none)") << "\n";
    }
    if (differing > kShown) diff << "  ... " << differing - kShown << " more lines differ\n";
    if (diff.str().empty()) return;
    const std::string file = golden.string();
    ADD_FAILURE() << "The report lines differ from the golden file " << file << ":\n"
                  << diff.str() << "Read the whole diff before taking the new lines: write the file anew from them and "
                  << "compare it with the committed one,\n    " << GoldenUpdateCommand() << "\n    git diff -- " << file
                  << "\nand commit it only when every change is meant (otherwise git checkout -- " << file << ").";
}

ProgramRun RunZanto(const std::filesystem::path& dir, const std::vector<std::string>& args,
                    const RunOptions& options) {
    const TempDir streams;
    const std::string out_file = streams.file("out.txt"), err_file = streams.file("err.txt");
    // The wrapper's words come first, so its first word becomes argv[0]. execv does not search the
    // PATH, which is why that word must be a full name.
    std::vector<std::string> argv_text = options.wrapper;
    // An explicit program takes precedence, even with before_start set. ZantoForAnyUser is called
    // here, before the fork, so any copy it makes belongs to the parent and serves later runs.
    argv_text.push_back(!options.program.empty() ? options.program
                        : options.before_start  ? ZantoForAnyUser()
                                                : std::string(ZANTO_EXE));
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into argv_text's strings, so argv_text must not change from here until
    // the child has called execv.
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    ProgramRun result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child leaves by _exit so that it neither flushes the test program's copied buffers
        // nor runs its exit handlers. The status tells which step failed: 120 the folder, 121 the
        // redirection, 122 the start of the program.
        if (::chdir(dir.c_str()) != 0) ::_exit(120);
        ::unsetenv("WAYLAND_DISPLAY");
        if (options.display.empty())
            ::unsetenv("DISPLAY");
        else
            ::setenv("DISPLAY", options.display.c_str(), 1);
        const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Without split both streams share one open file and its offset, so their output stands in
        // the order written and neither overwrites the other.
        const int err = options.split ? ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : out;
        if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(121);
        // Runs after the redirection, so whatever it prints lands in the captured output.
        if (options.before_start) options.before_start();
        ::execv(argv[0], argv.data());
        ::_exit(122);
    }
    int status = 0;
    // When fork fails, pid is -1 and the result keeps its defaults: exit status -1, signal 0 and
    // empty texts.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
        if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    }
    result.console = read_file(out_file);
    if (options.split) {
        result.out = result.console;
        result.err = read_file(err_file);
        // With split, the console is all of the output followed by all of the errors, not the
        // order in which they were written.
        result.console += result.err;
    }
    return result;
}

std::vector<std::unique_ptr<StartedRun>> RunEachFile(const std::vector<std::string>& files,
                                                     const std::function<void(const std::filesystem::path&)>& prepare) {
    std::vector<std::unique_ptr<StartedRun>> runs;
    for (const std::string& text : files) {
        // Each run lives on the heap because its thread holds a reference to it while the vector
        // grows. In StartedRun the future is declared after the folder and so destroyed first; a
        // future from std::async waits for its thread, so the folder outlasts the run.
        StartedRun& r = *runs.emplace_back(std::make_unique<StartedRun>());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the run starts.
        std::ofstream(r.dir.path() / "f.inp", std::ios::binary) << text;
        if (prepare) prepare(r.dir.path());
        r.run = std::async(std::launch::async, [&r] { return RunZanto(r.dir.path(), {"-BATCH", "f.inp"}); });
    }
    return runs;
}

::testing::AssertionResult WaitForProgress(const ProgressWait& wait) {
    using Clock = std::chrono::steady_clock;
    std::string last = wait.progress ? wait.progress() : std::string();
    Clock::time_point since = Clock::now();
    auto failure = [&](const std::string& why) {
        ::testing::AssertionResult r = ::testing::AssertionFailure();
        r << "not seen: " << wait.what << "; " << why;
        if (wait.seen) r << " (" << wait.seen() << ")";
        return r;
    };
    for (;;) {
        if (wait.reached()) return ::testing::AssertionSuccess();
        // What ended may have come to the state as it ended.
        if (wait.working && !wait.working())
            return wait.reached() ? ::testing::AssertionSuccess() : failure("it ended before");
        if (wait.progress) {
            std::string now = wait.progress();
            // Any change restarts the clock, so the limit bounds one silence and not the whole
            // wait: with a limit of 10 minutes, a change at minute 9 lets the wait go on to minute
            // 19.
            if (now != last) {
                last = std::move(now);
                since = Clock::now();
            }
        }
        if (Clock::now() - since > wait.no_progress_limit) {
            // The cast drops fractions, so a limit of 1500 ms is reported as 1 s.
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait.no_progress_limit).count();
            return failure("no sign of progress for " + std::to_string(seconds) + " s");
        }
        if (wait.between)
            wait.between();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool ChildRunning(pid_t pid) {
    siginfo_t info{};
    // With WNOHANG, waitid returns 0 and leaves si_pid at 0 while the child has not ended. A
    // process that is not a child, or was already reaped, makes it return -1 and counts as not
    // running.
    return pid > 0 && ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

std::uintmax_t FolderBytes(const std::filesystem::path& dir) {
    std::uintmax_t bytes = 0;
    std::error_code ec;
    // Files come and go while the run works: one that is gone counts nothing.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code size_ec;
        // A folder adds 0 here, while its files are counted as the walk reaches them. An error in
        // the walk itself ends it, and the sum so far is returned.
        const std::uintmax_t n = it->is_regular_file(size_ec) ? it->file_size(size_ec) : 0;
        if (!size_ec) bytes += n;
    }
    return bytes;
}

::testing::AssertionResult WaitForChild(pid_t pid, const std::filesystem::path& dir, const std::string& what,
                                        const std::function<bool()>& reached,
                                        const std::function<std::string()>& seen) {
    ProgressWait wait;
    wait.what = what + " (process " + std::to_string(pid) + ")";
    wait.reached = reached;
    wait.working = [pid] { return ChildRunning(pid); };
    // WaitForProgress only asks whether the text changed, so a shrinking total, as when a
    // temporary file is deleted, is a sign of progress too.
    wait.progress = [dir] { return std::to_string(FolderBytes(dir)); };
    wait.seen = seen;
    return WaitForProgress(wait);
}

::testing::AssertionResult WaitForCalcRun(const std::string& what, const std::function<bool()>& reached,
                                          const std::function<void()>& between,
                                          std::chrono::milliseconds no_progress_limit) {
    // The run's end is a state the caller names (the calculation thread's
    // flag goes down just before the run's last command), so no end of the
    // thread ends the wait by itself.
    ProgressWait wait;
    wait.what = what;
    wait.reached = reached;
    wait.progress = [] {
        const run::StatusPageView page = run::StatusPageNow();
        // State, control numbers and texts go into one string, so a change in any of them counts
        // as progress.
        std::string sign = std::to_string(static_cast<int>(page.state));
        for (const auto& [control, text] : page.texts) sign += "\n" + std::to_string(control) + ":" + text;
        return sign;
    };
    wait.seen = [] { return "the status page: " + run::StatusPageNow().texts[run::kCtlDescription]; };
    wait.between = between;
    wait.no_progress_limit = no_progress_limit;
    return WaitForProgress(wait);
}

const std::string& ZantoForAnyUser() {
    static const std::string program = [] {
        const std::filesystem::path built = ZANTO_EXE;
        bool reachable = true;
        // Climbs from the file to just below the root, whose parent is itself. For /home/a/zanto
        // it checks the file, /home/a and /home; the bit for others means execute on the file and
        // pass through on a folder.
        for (std::filesystem::path p = built; reachable && p != p.parent_path(); p = p.parent_path()) {
            struct stat st {};
            reachable = ::stat(p.c_str(), &st) == 0 && (st.st_mode & S_IXOTH) != 0;
        }
        if (reachable) return built.string();
        // Static, so the copy lasts until the test program exits and the returned name stays valid
        // for later callers.
        static TempDir copy;
        std::filesystem::permissions(copy.path(), std::filesystem::perms(0755));
        const std::filesystem::path to = copy.path() / built.filename();
        std::filesystem::copy_file(built, to);
        return to.string();
    }();
    return program;
}

std::string ProgramPath(std::string_view program) {
    const char* env = std::getenv("PATH");
    const std::string path = env != nullptr ? env : "/usr/bin:/bin";
    std::size_t from = 0;
    // The bound includes path.size() so that an empty last entry is seen: "a:" gives "a" and then,
    // from position 2, an empty entry. An empty entry stands for the current folder.
    while (from <= path.size()) {
        std::size_t to = path.find(':', from);
        if (to == std::string::npos) to = path.size();
        const std::string folder = to > from ? path.substr(from, to - from) : ".";
        const std::string file = folder + "/" + std::string(program);
        struct stat st {};
        // The regular-file test is needed because a folder of that name can also pass the execute
        // check.
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0) return file;
        from = to + 1;
    }
    return {};
}

::testing::AssertionResult ToolsInstalled(std::initializer_list<Tool> tools) {
    std::string missing;
    int count = 0;
    for (const Tool& t : tools) {
        if (!ProgramPath(t.program).empty()) continue;
        if (count++ > 0) missing += "; ";
        missing += std::string(t.program) + " is not installed (Debian package " + t.package + ")";
    }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << missing << ": tools/install-deps.sh installs "
                                         << (count > 1 ? "them" : "it");
}

}  // namespace zanto::test
