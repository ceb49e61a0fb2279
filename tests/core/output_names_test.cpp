// Tests of the file kinds, the comparison of names as files, links out of
// their folder and the batch's book of names.
#include "core/output_names.hpp"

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
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before it is examined.
    std::ofstream(dir.path() / "plain.inp") << "x\n";
    fs::create_directory(dir.path() / "folder");
    // An assertion, not an expectation: without the pipe its case below would report a missing
    // file and mislead.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    fs::create_symlink(dir.path() / "folder", dir.path() / "folder.link");
    // The link to the folder is reported as what it points to. Regular and missing files both have
    // an empty text, since neither is an obstacle to name.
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
    // Covers one file under several spellings, through a symbolic link and through a hard link,
    // where the paths differ even when resolved. For files that do not exist yet the folders have
    // to be resolved instead, so sub and sublink must agree.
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
        // The answer must not depend on which name comes first.
        EXPECT_EQ(SameFileName(c.b, c.a), c.same);
    }
}

TEST(OutputNamesTest, LinksOutOfTheirFolderAreTold) {
    test::TempDir dir;
    fs::create_directory(dir.path() / "other");
    std::ofstream(dir.path() / "data.csv") << "x\n";
    std::ofstream(dir.path() / "other" / "notes.txt") << "x\n";
    // A relative target is taken from the folder of the link, so this one stays inside.
    fs::create_symlink("data.csv", dir.path() / "in.csv");
    fs::create_symlink(dir.path() / "other" / "notes.txt", dir.path() / "out.tvk");
    fs::create_symlink("other/missing.txt", dir.path() / "nowhere.tvk");
    // A link to a link: the end of the chain decides, and that is data.csv in the same folder.
    fs::create_symlink("in.csv", dir.path() / "chain.csv");
    // An empty result covers plain files, names that do not exist and links that stay in their
    // folder.
    EXPECT_EQ(LinkOutsideFolder(dir.file("data.csv")), "");
    EXPECT_EQ(LinkOutsideFolder(dir.file("new.csv")), "");
    EXPECT_EQ(LinkOutsideFolder(dir.file("in.csv")), "");
    EXPECT_EQ(LinkOutsideFolder(dir.file("chain.csv")), "");
    // The expected path is made canonical because the temporary folder may itself lie behind a
    // link.
    EXPECT_EQ(FileBehindName(dir.file("chain.csv")), fs::canonical(dir.path() / "data.csv").string());
    EXPECT_EQ(LinkOutsideFolder(dir.file("out.tvk")), fs::canonical(dir.path() / "other" / "notes.txt").string());
    // A link that points to no file counts where it points.
    EXPECT_EQ(LinkOutsideFolder(dir.file("nowhere.tvk")), fs::canonical(dir.path()).string() + "/other/missing.txt");
}

TEST(OutputNamesTest, TheBookNamesBothFilesOfAClash) {
    test::TempDir dir;
    OutputNameBook book;
    // Begins a batch with its input files. One of them, a.csv, has the name that a.inp would give
    // to an output.
    book.reset({dir.file("a.inp"), dir.file("a.csv")});
    // The first argument is the output about to be written, the second the input it belongs to.
    // The message names both, and an empty text means no clash.
    EXPECT_EQ(book.clash(dir.file("a.csv"), dir.file("a.inp")),
              "Output file \"" + dir.file("a.csv") + "\" of \"" + dir.file("a.inp") +
                  "\" would overwrite input file \"" + dir.file("a.csv") + "\" of the batch");
    EXPECT_EQ(book.clash(dir.file("a.tvk"), dir.file("a.inp")), "");
    // Asking with clash() did not claim the name; it counts as taken from this call on.
    book.add_written(dir.file("a.tvk"), dir.file("a.inp"));
    // Another spelling of the same file is recognised, and the message quotes each name as it was
    // given.
    EXPECT_EQ(book.clash(dir.file("./a.tvk"), dir.file("a.scn")),
              "Output file \"" + dir.file("./a.tvk") + "\" of \"" + dir.file("a.scn") + "\" would overwrite \"" +
                  dir.file("a.tvk") + "\", written by \"" + dir.file("a.inp") + "\" earlier in the batch");
    // The files that inputs and the command line read.
    book.add_read(dir.file("fleet.csv"), "user data file", dir.file("fleet.inp"));
    // With no input named as the reader, the message ends in "of the batch" instead of "read by".
    book.add_read(dir.file("list.arg"), "argument file", "");
    // Clashes even though fleet.inp itself reads the file: an input must not overwrite its own
    // data.
    EXPECT_EQ(book.clash(dir.file("fleet.csv"), dir.file("fleet.inp")),
              "Output file \"" + dir.file("fleet.csv") + "\" of \"" + dir.file("fleet.inp") +
                  "\" would overwrite user data file \"" + dir.file("fleet.csv") + "\", read by \"" +
                  dir.file("fleet.inp") + "\"");
    EXPECT_EQ(book.clash(dir.file("list.arg"), dir.file("list.inp")),
              "Output file \"" + dir.file("list.arg") + "\" of \"" + dir.file("list.inp") +
                  "\" would overwrite argument file \"" + dir.file("list.arg") + "\" of the batch");
    // An input queued later counts as well; a new batch forgets it all.
    book.add_input(dir.file("late.log"));
    EXPECT_THAT(book.clash(dir.file("late.log"), dir.file("late.inp")), HasSubstr("would overwrite input file"));
    // The checks after this take one name from each kind of entry: written, read and queued as
    // input.
    book.reset({});
    EXPECT_EQ(book.clash(dir.file("a.tvk"), dir.file("a.scn")), "");
    EXPECT_EQ(book.clash(dir.file("fleet.csv"), dir.file("fleet.inp")), "");
    EXPECT_EQ(book.clash(dir.file("late.log"), dir.file("late.inp")), "");
}

}  // namespace
}  // namespace zanto
