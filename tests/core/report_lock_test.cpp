// Tests of the report-set lock file: one holder at a time, lock files left
// by runs that are gone, lock files this run may not write, names cut to
// fit their folder, and the journal a gone run left (its renames completed
// only when closed and only onto reports of the set, its temporary files
// and the old-form ones of gone processes removed, nothing of the user's).
#include "core/report_lock.hpp"

#include "core/channels.hpp"
#include "core/child_process.hpp"
#include "support/test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReportLockTest, OneRunHoldsAReportSetAtATime) {
    test::TempDir dir;
    EXPECT_EQ(ReportLockName(dir.file("x.inp")), dir.file("x.lock"));
    EXPECT_EQ(ReportLockName(dir.file("x.lock")), dir.file("x.lock.lock"));
    const std::string name = ReportLockName(dir.file("x.inp"));

    ReportSetLock first, second;
    std::string other;
    LockRecovery found;
    ASSERT_EQ(first.acquire(name, "input file x.inp", {}, other, found), 0);
    EXPECT_TRUE(first.held());
    EXPECT_THAT(test::read_file(name), HasSubstr("input file x.inp"));
    // A second holder in this process (or another one) is refused and told
    // who holds it.
    EXPECT_EQ(second.acquire(name, "input file x.scn", {}, other, found), EWOULDBLOCK);
    EXPECT_FALSE(second.held());
    EXPECT_THAT(other, HasSubstr("process "));
    EXPECT_THAT(other, HasSubstr("input file x.inp"));
    first.release();
    EXPECT_FALSE(fs::exists(name));
    ASSERT_EQ(second.acquire(name, "input file x.scn", {}, other, found), 0);
    second.release();

    // A lock file a killed run left is taken over; a file of the name that
    // is no lock file is left as it is.
    std::ofstream(name) << kLockLineStart << "process 1, input file x.inp\n";
    ASSERT_EQ(first.acquire(name, "input file x.inp", {}, other, found), 0);
    first.release();
    EXPECT_FALSE(fs::exists(name));
    std::ofstream(name) << "my notes\n";
    EXPECT_EQ(first.acquire(name, "input file x.inp", {}, other, found), EEXIST);
    EXPECT_EQ(test::read_file(name), "my notes\n");
}

// In a child as another user (test::BecomeAnotherUser): takes the lock as
// the run of x.scn; 0 when `check` accepts the status, what the other run
// was and what was found of a gone run, else 1 (90 when the child could not
// become another user).
int AcquireAsAnotherUser(const std::string& name,
                         const std::function<bool(int, const std::string&, const LockRecovery&)>& check) {
    return test::RunInChild([&] {
        if (!test::BecomeAnotherUser()) return 90;
        ReportSetLock lock;
        std::string other;
        LockRecovery found;
        const int status = lock.acquire(name, "input file x.scn", {}, other, found);
        return check(status, other, found) ? 0 : 1;
    });
}

TEST(ReportLockTest, ALockFileThisRunMayNotWriteStillKeepsTheSet) {
    test::TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    const std::string name = ReportLockName(dir.file("x.inp"));
    // As another user, or (for a test that is not run as the superuser) as
    // the same user with the lock file made read-only.
    auto read_only = [&] {
        if (!test::RunsAsSuperuser()) fs::permissions(name, fs::perms(0444));
    };
    ReportSetLock held;
    std::string other;
    LockRecovery found;
    ASSERT_EQ(held.acquire(name, "input file x.inp", {}, other, found), 0);
    read_only();
    EXPECT_EQ(AcquireAsAnotherUser(name,
                                   [](int status, const std::string& holder, const LockRecovery&) {
                                       return status == EWOULDBLOCK &&
                                              holder.find("input file x.inp") != std::string::npos;
                                   }),
              0);
    held.release();

    // The same lock file left by a run that is gone is taken over and
    // replaced by one of this run, which removes it at its end.
    const std::string temp = NewTemporaryName();
    Write(name, std::string(kLockLineStart) + "process 1, input file x.inp\ntemporary " + temp + "\n");
    Write(dir.path() / temp, "half a report");
    read_only();
    EXPECT_EQ(AcquireAsAnotherUser(name,
                                   [](int status, const std::string&, const LockRecovery& left) {
                                       return status == 0 && left.removed == 1 &&
                                              left.holder == "process 1, input file x.inp";
                                   }),
              0);
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{});
}

TEST(ReportLockTest, AFolderThatTakesNoNewFileFailsTheLock) {
    test::TempDir dir;
    const fs::path folder = dir.path() / "kept";
    fs::create_directory(folder);
    // Another user may not write the folder; its owner may not once it is
    // read-only.
    fs::permissions(folder, test::RunsAsSuperuser() ? fs::perms(0755) : fs::perms(0555));
    fs::permissions(dir.path(), fs::perms(0755));
    const std::string name = ReportLockName((folder / "x.inp").string());
    EXPECT_EQ(AcquireAsAnotherUser(name, [](int status, const std::string&, const LockRecovery&) {
                  return status == EACCES;
              }),
              0);
    fs::permissions(folder, fs::perms(0755));
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{});
}

TEST(ReportLockTest, ALockNameLongerThanItsFolderTakesIsCutToFit) {
    test::TempDir dir;
    const std::string base(251, 'a');
    const std::string name = ReportLockName(dir.file(base + ".inp"));
    const std::string leaf = fs::path(name).filename().string();
    EXPECT_EQ(leaf.size(), 255u);
    EXPECT_TRUE(leaf.ends_with(".lock")) << leaf;
    EXPECT_TRUE(leaf.starts_with(std::string(200, 'a'))) << leaf;
    // The same input always gets the same name; another one another name.
    EXPECT_EQ(ReportLockName(dir.file(base + ".scn")), name);
    EXPECT_NE(ReportLockName(dir.file(std::string(250, 'a') + "b.inp")), name);
    ReportSetLock lock;
    std::string other;
    LockRecovery found;
    ASSERT_EQ(lock.acquire(name, "input file a.inp", {}, other, found), 0);
    lock.release();
    // A name that fits is the plain one.
    EXPECT_EQ(ReportLockName(dir.file(std::string(250, 'a') + ".inp")), dir.file(std::string(250, 'a') + ".lock"));
}

TEST(ReportLockTest, WhatAGoneRunLeftIsFinishedAndNothingOfTheUsersIsTouched) {
    const std::string tvk = NewTemporaryName(), csv = NewTemporaryName(), stray = NewTemporaryName();
    const std::string renames = "replace " + tvk + " a.tvk\nreplace " + csv + " a.csv\n";
    const std::string temporaries = "temporary " + tvk + "\ntemporary " + csv + "\n";
    const long gone = test::GonePid();
    const long alive = static_cast<long>(::getpid());
    struct Case {
        const char* what;
        // The lines after the first one; "{commit}" stands for the journal's
        // own closing line of the renames above it (made by a real journal).
        std::string journal;
        // The reports the taking run knows.
        std::vector<std::string> reports;
        std::string a_tvk, a_csv;
        std::vector<std::string> completed;
        // The gone run had renamed its .tvk report already.
        bool tvk_done = false;
    };
    const std::vector<std::string> set = {"a.tvk", "a.csv"};
    const std::vector<Case> cases = {
        {"closed renames", temporaries + renames + "{commit}", set, "new tvk", "new csv", {"a.tvk", "a.csv"}},
        {"closed renames, the first done", temporaries + renames + "{commit}", set, "new tvk", "new csv", {"a.csv"},
         true},
        {"renames not closed", temporaries + renames, set, "old tvk", "old csv", {}},
        {"a closing line cut by a stop", temporaries + renames + "{commit-cut}", set, "old tvk", "old csv", {}},
        {"a closing line of other renames", temporaries + renames + "{commit-wrong}", set, "old tvk", "old csv", {}},
        {"a rename onto a file that is no report of the set", temporaries + renames + "{commit}", {"a.tvk"}, "new tvk",
         "old csv", {"a.tvk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        Write(dir.path() / "a.tvk", c.tvk_done ? "new tvk" : "old tvk");
        Write(dir.path() / "a.csv", "old csv");
        if (!c.tvk_done) Write(dir.path() / tvk, "new tvk");
        Write(dir.path() / csv, "new csv");
        // Files of the user's, and temporary files of earlier versions.
        const std::vector<std::string> users = {"notes.txt", "a.tvk.~notes", "b.tvk.~" + std::to_string(gone),
                                                "a.tvk.~" + std::to_string(alive), stray};
        for (const std::string& u : users) Write(dir.path() / u, "mine");
        Write(dir.path() / ("a.csv.~" + std::to_string(gone)), "left by an earlier version");
        const std::string name = dir.file("a.lock");

        // The closing line as the journal writes it.
        std::string journal = c.journal;
        if (const auto at = journal.find("{commit"); at != std::string::npos) {
            test::TempDir scratch;
            ReportSetLock real;
            std::string other;
            LockRecovery none;
            const std::string scratch_lock = scratch.file("s.lock");
            EXPECT_EQ(real.acquire(scratch_lock, "scratch", {}, other, none), 0);
            EXPECT_EQ(real.note_replacements({{tvk, "a.tvk"}, {csv, "a.csv"}}), 0);
            std::string closing = test::read_file(scratch_lock);
            closing = closing.substr(closing.find("commit "));
            real.replacements_done();
            real.release();
            if (journal.substr(at).starts_with("{commit-cut}")) closing.pop_back();
            if (journal.substr(at).starts_with("{commit-wrong}")) closing = "commit 2 0123456789abcdef\n";
            journal = journal.substr(0, at) + closing;
        }
        Write(name, std::string(kLockLineStart) + "process " + std::to_string(gone) + ", input file a.inp\n" +
                        "temporary notes.txt\n" + journal);

        ReportSetLock lock;
        std::string other;
        LockRecovery found;
        ASSERT_EQ(lock.acquire(name, "input file a.inp", c.reports, other, found), 0);
        EXPECT_EQ(found.holder, "process " + std::to_string(gone) + ", input file a.inp");
        EXPECT_EQ(found.completed, c.completed);
        EXPECT_EQ(test::read_file(dir.path() / "a.tvk"), c.a_tvk);
        EXPECT_EQ(test::read_file(dir.path() / "a.csv"), c.a_csv);
        for (const std::string& u : users) EXPECT_EQ(test::read_file(dir.path() / u), "mine") << u;
        lock.release();
        std::vector<std::string> left = {"a.csv", "a.tvk"};
        left.insert(left.end(), users.begin(), users.end());
        // An old-form file of a name that is no report of the set is not the set's.
        if (std::find(c.reports.begin(), c.reports.end(), "a.csv") == c.reports.end())
            left.push_back("a.csv.~" + std::to_string(gone));
        std::sort(left.begin(), left.end());
        EXPECT_EQ(FilesIn(dir.path()), left);
    }
}

}  // namespace
}  // namespace zanto
