// Tests of the file kinds, the comparison of names as files, the batch's book
// of names and the report-set lock file.
#include "core/output_names.hpp"

#include "core/report_lock.hpp"
#include "support/test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

TEST(OutputNamesTest, KindsOfFiles) {
    test::TempDir dir;
    std::ofstream(dir.path() / "plain.inp") << "x\n";
    fs::create_directory(dir.path() / "folder");
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    fs::create_symlink(dir.path() / "folder", dir.path() / "folder.link");
    const struct {
        std::string name;
        FileKind kind;
        const char* text;
    } cases[] = {
        {dir.file("plain.inp"), FileKind::Regular, ""},
        {dir.file("none.inp"), FileKind::Missing, ""},
        {dir.file("folder"), FileKind::Directory, "is a directory"},
        {dir.file("folder.link"), FileKind::Directory, "is a directory"},
        {"/dev/zero", FileKind::Device, "is a device"},
        {dir.file("pipe"), FileKind::Fifo, "is a FIFO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KindOfFile(c.name), c.kind);
        EXPECT_EQ(NotRegularFileText(KindOfFile(c.name)), c.text);
    }
}

TEST(OutputNamesTest, NamesAreComparedAsTheFilesTheyOpen) {
    test::TempDir dir;
    fs::create_directory(dir.path() / "sub");
    std::ofstream(dir.path() / "a.csv") << "x\n";
    fs::create_symlink(dir.path() / "a.csv", dir.path() / "soft.csv");
    fs::create_hard_link(dir.path() / "a.csv", dir.path() / "hard.csv");
    fs::create_directory_symlink(dir.path() / "sub", dir.path() / "sublink");
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {dir.file("a.csv"), dir.file("a.csv"), true},
        {dir.file("a.csv"), dir.file("sub/../a.csv"), true},
        {dir.file("a.csv"), dir.file("./a.csv"), true},
        {dir.file("a.csv"), dir.file("soft.csv"), true},
        {dir.file("a.csv"), dir.file("hard.csv"), true},
        {dir.file("sub/new.tvk"), dir.file("sublink/new.tvk"), true},  // neither exists yet
        {dir.file("a.csv"), dir.file("a.tvk"), false},
        {dir.file("sub/a.csv"), dir.file("a.csv"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(SameFileName(c.a, c.b), c.same);
        EXPECT_EQ(SameFileName(c.b, c.a), c.same);
    }
}

TEST(OutputNamesTest, TheBookNamesBothFilesOfAClash) {
    test::TempDir dir;
    OutputNameBook book;
    book.reset({dir.file("a.inp"), dir.file("a.csv")});
    EXPECT_EQ(book.clash(dir.file("a.csv"), dir.file("a.inp")),
              "Output file \"" + dir.file("a.csv") + "\" of \"" + dir.file("a.inp") +
                  "\" would overwrite input file \"" + dir.file("a.csv") + "\" of the batch");
    EXPECT_EQ(book.clash(dir.file("a.tvk"), dir.file("a.inp")), "");
    book.add_written(dir.file("a.tvk"), dir.file("a.inp"));
    EXPECT_EQ(book.clash(dir.file("./a.tvk"), dir.file("a.scn")),
              "Output file \"" + dir.file("./a.tvk") + "\" of \"" + dir.file("a.scn") + "\" would overwrite \"" +
                  dir.file("a.tvk") + "\", written by \"" + dir.file("a.inp") + "\" earlier in the batch");
    // An input queued later counts as well; a new batch forgets it all.
    book.add_input(dir.file("late.log"));
    EXPECT_THAT(book.clash(dir.file("late.log"), dir.file("late.inp")), HasSubstr("would overwrite input file"));
    book.reset({});
    EXPECT_EQ(book.clash(dir.file("a.tvk"), dir.file("a.scn")), "");
    EXPECT_EQ(book.clash(dir.file("late.log"), dir.file("late.inp")), "");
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

}  // namespace
}  // namespace zanto
