// Tests of a report set put in place as one: a process stopped at every step
// of the putting in place (killed, or asked to end) leaves, once the next run
// of the set has taken its lock, the reports of one run under their names,
// their permission bits, and no temporary or lock file; a set whose folder
// is moved away at the renames has no more of its reports put in place
// later than it said.
#include "core/report_set.hpp"

#include "core/channels.hpp"
#include "core/child_process.hpp"
#include "platform/termination.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

namespace zanto {
namespace {

namespace fs = std::filesystem;

// The reports of the set: channel and name.
const std::vector<std::pair<int, std::string>> kReports = {{31, "a.tvk"}, {33, "a.csv"}, {35, "a.ctf"}};
const std::vector<std::string> kReportNames = {"a.tvk", "a.csv", "a.ctf"};
constexpr int kUnits[] = {31, 33, 35};
// A stop before the putting in place begins.
constexpr int kBeforeCommit = -1;
// No stop.
constexpr int kNoStop = 1000;

std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ReportSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& r : kReportNames) {
            std::error_code ec;
            fs::permissions(dir.path() / r, fs::perms(0644), ec);
            std::ofstream(dir.path() / r) << "old " << r << "\n";
        }
        // A report the user made read-only, and one only the group may read.
        fs::permissions(dir.path() / "a.tvk", fs::perms(0444));
        fs::permissions(dir.path() / "a.csv", fs::perms(0640));
    }

    std::string lock_name() const { return dir.file("a.lock"); }

    // In a child: writes the set anew and puts it in place, stopped by the
    // signal at the step (kBeforeCommit, a step of ReportCommitStepHook,
    // kNoStop). The child's end (RunInChild).
    int write_set_in_child(int stop_at, int signal, bool with_handlers) {
        return test::RunInChild([&] {
            if (with_handlers) platform::install_termination_cleanup();
            std::string other;
            LockRecovery found;
            if (BeginReportSet(lock_name(), "input file a.inp", kReportNames, other, found) != 0) return 10;
            for (const auto& [unit, name] : kReports) {
                if (OpenSetReport(unit, dir.file(name)) != 0) return 11;
                if (channels().write_line(unit, "new " + name) != 0) return 12;
            }
            ReportCommitStepHook() = [=](int step) {
                if (step == stop_at) std::raise(signal);
            };
            if (stop_at == kBeforeCommit) std::raise(signal);
            if (CommitReportSet(kUnits).status != 0) return 13;
            EndReportSet();
            return 0;
        });
    }

    // "old" or "new" when every report holds that run's text, else "mixed".
    std::string which_run() const {
        std::string run;
        for (const std::string& r : kReportNames) {
            const std::string text = test::read_file(dir.path() / r);
            const std::string of = text == "old " + r + "\n" ? "old" : text == "new " + r + "\n" ? "new" : "other";
            if (run.empty()) run = of;
            if (run != of) return "mixed";
        }
        return run;
    }

    void expect_bits_kept() const {
        EXPECT_EQ(fs::status(dir.path() / "a.tvk").permissions() & fs::perms::mask, fs::perms(0444));
        EXPECT_EQ(fs::status(dir.path() / "a.csv").permissions() & fs::perms::mask, fs::perms(0640));
    }

    test::TempDir dir;
};

TEST_F(ReportSetTest, AKillAtAnyStepLeavesTheReportsOfOneRunOnceTheNextRunTakesTheLock) {
    const struct {
        int stop_at;
        const char* run;        // the reports once the next run took the lock
        std::size_t completed;  // reports the next run put in place
    } cases[] = {
        {kBeforeCommit, "old", 0},
        {0, "old", 0},  // written and synced, no rename noted
        {1, "new", 3},  // renames noted, none done
        {2, "new", 2},  // the first done
        {3, "new", 1},
        {4, "new", 0},  // every rename done, the folder not yet synced
        {99, "new", 0},
        {kNoStop, "new", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stop_at);
        SetUp();
        EXPECT_EQ(write_set_in_child(c.stop_at, SIGKILL, false), c.stop_at == kNoStop ? 0 : -SIGKILL);
        // A stop leaves the lock file, in the middle of the renames with the
        // renames noted, and the reports of two runs until the next run.
        EXPECT_EQ(fs::exists(lock_name()), c.stop_at != kNoStop);
        EXPECT_EQ(which_run() == "mixed", c.stop_at == 2 || c.stop_at == 3);

        std::string other;
        LockRecovery found;
        ASSERT_EQ(BeginReportSet(lock_name(), "input file a.inp", kReportNames, other, found), 0);
        EXPECT_EQ(found.completed.size(), c.completed);
        EndReportSet();
        EXPECT_EQ(which_run(), c.run);
        expect_bits_kept();
        EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"a.csv", "a.ctf", "a.tvk"}));
    }
}

TEST_F(ReportSetTest, ATerminationRequestRemovesTheTemporaryAndLockFilesAndWaitsForTheRenames) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (const auto& [stop_at, run] : {std::pair{kBeforeCommit, "old"}, std::pair{2, "new"}}) {
            SCOPED_TRACE(std::to_string(signal) + " at " + std::to_string(stop_at));
            SetUp();
            EXPECT_EQ(write_set_in_child(stop_at, signal, true), -signal);
            // Nothing left for a next run to do.
            EXPECT_EQ(which_run(), run);
            expect_bits_kept();
            EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"a.csv", "a.ctf", "a.tvk"}));
        }
    }
}

TEST_F(ReportSetTest, AReportThatFailsKeepsTheWholeSet) {
    std::string other;
    LockRecovery found;
    ASSERT_EQ(BeginReportSet(lock_name(), "input file a.inp", kReportNames, other, found), 0);
    for (const auto& [unit, name] : kReports) {
        ASSERT_EQ(OpenSetReport(unit, dir.file(name)), 0);
        ASSERT_EQ(channels().write_line(unit, "new " + name), 0);
    }
    // The reports' last writes fail: the process may write no byte more.
    std::string temp;
    for (const std::string& f : FilesIn(dir.path()))
        if (IsTemporaryName(f)) temp = f;
    ASSERT_FALSE(temp.empty());
    {
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        // The soft limit only: the hard one could not be raised again
        // without a privilege, and the tests after this one write files.
        const rlimit none{0, old.rlim_max};
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &none);
        const SetCommit set = CommitReportSet(kUnits);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, handler);
        EXPECT_EQ(set.status, EFBIG);
        EXPECT_EQ(set.step, SetCommit::Step::Write);
        EXPECT_EQ(set.kept.size(), 3u);
    }
    EndReportSet();
    EXPECT_EQ(which_run(), "old");
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"a.csv", "a.ctf", "a.tvk"}));
}

TEST(ReportSetMovedTest, AFolderMovedAwayAtTheRenamesHasOnlyWhatThisRunSaidPutInPlaceLater) {
    const struct {
        int moved_at;                 // the step of ReportCommitStepHook
        bool temporary_removed;       // a temporary file removed there instead
        SetCommit::Step step;         // the step that failed
        bool partly;
        std::size_t completed;        // reports the next run there put in place
        int removed;                  // temporary files the next run removed
        std::size_t new_reports;      // reports of this run in the end
    } cases[] = {
        {0, false, SetCommit::Step::Sync, false, 0, 3, 0},    // before the renames are noted
        {0, true, SetCommit::Step::Ready, false, 0, 0, 0},    // a report not ready: nothing noted
        {1, false, SetCommit::Step::Rename, false, 0, 3, 0},  // noted, none done: taken back
        {2, false, SetCommit::Step::Rename, true, 2, 0, 3},   // the first done: the others by the next run
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.moved_at) + (c.temporary_removed ? ", a temporary file removed" : ""));
        test::TempDir top;
        const fs::path set = top.path() / "set", moved = top.path() / "moved";
        fs::create_directories(set);
        for (const std::string& r : kReportNames) std::ofstream(set / r) << "old " << r << "\n";
        std::string other;
        LockRecovery found;
        ASSERT_EQ(BeginReportSet((set / "a.lock").string(), "input file a.inp", kReportNames, other, found), 0);
        for (const auto& [unit, name] : kReports) {
            ASSERT_EQ(OpenSetReport(unit, (set / name).string()), 0);
            ASSERT_EQ(channels().write_line(unit, "new " + name), 0);
        }
        ReportCommitStepHook() = [&](int step) {
            if (step != c.moved_at) return;
            if (!c.temporary_removed) {
                fs::rename(set, moved);
                return;
            }
            for (const std::string& f : FilesIn(set))
                if (IsTemporaryName(f)) {
                    fs::remove(set / f);
                    break;
                }
        };
        const fs::path there = c.temporary_removed ? set : moved;
        const SetCommit result = CommitReportSet(kUnits);
        ReportCommitStepHook() = nullptr;
        EndReportSet();
        EXPECT_EQ(result.status, ENOENT);
        EXPECT_EQ(result.step, c.step);
        EXPECT_EQ(result.partly, c.partly);
        EXPECT_EQ(result.withdrawn, 0);
        EXPECT_EQ(result.kept.size(), c.partly ? 2u : 3u);

        // The next run of the set where the set's files are.
        ASSERT_EQ(BeginReportSet((there / "a.lock").string(), "input file a.inp", kReportNames, other, found), 0);
        EXPECT_EQ(found.completed.size(), c.completed);
        EXPECT_EQ(found.removed, c.removed);
        EndReportSet();
        std::size_t new_reports = 0;
        for (const std::string& r : kReportNames) new_reports += test::read_file(there / r) == "new " + r + "\n";
        EXPECT_EQ(new_reports, c.new_reports);
        EXPECT_EQ(FilesIn(there), (std::vector<std::string>{"a.csv", "a.ctf", "a.tvk"}));
    }
}

}  // namespace
}  // namespace zanto
