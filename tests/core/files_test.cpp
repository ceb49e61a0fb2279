// Tests of the path helpers and the file error texts.
#include "core/files.hpp"

#include "core/channels.hpp"
#include "platform/platform.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace zanto {
namespace {

// The path with "/" replaced by the platform's separator.
std::string P(std::string path) {
    // The loop changes the function's own copy of the path, so literals can be passed in.
    for (char& c : path)
        if (c == '/') c = platform::kPathSeparator;
    return path;
}

TEST(Paths, StripExtension) {
    struct Case {
        std::string name, expected;
    };
    // Only a dot after the last separator starts an extension: "runs.old/base" stays whole, while
    // "a.b/c.d" loses ".d". Of several dots the last one counts, trailing blanks are dropped
    // first, and a name that is all extension becomes empty.
    const Case cases[] = {
        {P("runs/base.inp"), P("runs/base")},
        {P("runs.old/base"), P("runs.old/base")},
        {P("scen.old/input"), P("scen.old/input")},
        {"base.old.inp", "base.old"},
        {"base.inp   ", "base"},
        {".inp", ""},
        {"plain", "plain"},
        {P("a.b/c.d"), P("a.b/c")},
    };
    for (const auto& c : cases) EXPECT_EQ(StripExtension(c.name), c.expected) << c.name;
}

TEST(Paths, SplitPathDir) {
    // The result keeps its closing separator, so a file name can be appended directly. A name
    // without a folder, or a blank one, gives an empty string.
    EXPECT_EQ(SplitPathDir(P("/runs/base.inp")), P("/runs/"));
    EXPECT_EQ(SplitPathDir(P("runs/sub/")), P("runs/sub/"));
    EXPECT_EQ(SplitPathDir("base.inp"), "");
    EXPECT_EQ(SplitPathDir("   "), "");
    EXPECT_EQ(SplitPathDir(std::string(P("/runs/x\0yz"), 0, 10)), P("/runs/"));
#if defined(_WIN32)
    EXPECT_EQ(SplitPathDir("D:\\runs\\base.inp"), "D:\\runs\\");
    // A drive letter without a separator still counts as the folder part.
    EXPECT_EQ(SplitPathDir("D:base.inp"), "D:");
#endif
}

TEST(Paths, StartDirPath) {
    const std::string& dir = platform::startup_directory();
    // The result depends on whether a start-up directory is known, so both outcomes are covered;
    // without one the name comes back unchanged.
    if (dir.empty()) {
        EXPECT_EQ(StartDirPath("x.log"), "x.log");
    } else {
        std::string expected = dir;
        // A separator is added only when the directory lacks one, as a root directory already ends
        // in it.
        if (!platform::is_path_separator(expected.back())) expected += platform::kPathSeparator;
        EXPECT_EQ(StartDirPath("x.log"), expected + "x.log");
    }
}

TEST(FileErrors, OpenTexts) {
    EXPECT_EQ(OpenErrText(29, "x.inp", "read"), "Error 29 opening file: \"x.inp\" for reading.");
    // The action word is matched in any case and trailing blanks of the name are cut. A word
    // outside the three known ones, such as READWRITE below, leaves out the "for ..." part.
    EXPECT_EQ(OpenErrText(2, "out.tvk  ", "WRITE"), "Error 2 opening file: \"out.tvk\" for writing.");
    EXPECT_EQ(OpenErrText(13, "a.log", "Append"), "Error 13 opening file: \"a.log\" for appending.");
    EXPECT_EQ(OpenErrText(-1, "a.log", "READWRITE"), "Error -1 opening file: \"a.log\"");
}

TEST(FileErrors, ReadAndWriteTextsNameTheChannelsFile) {
    test::TempDir dir;
    const std::string name = dir.file("base.inp");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // channel opens it.
    std::ofstream(name) << "x\n";
    ASSERT_EQ(channels().open(kScenFileUnit, name, OpenMode::Read), 0);
    EXPECT_TRUE(UnitIsOpen(kScenFileUnit));
    // Two codes have words of their own: -1 is the end of the file and 0 is no error. Other codes
    // are shown as numbers.
    EXPECT_EQ(ReadErrText(-1, kScenFileUnit), "Unexpected end-of-file reading from file: \"" + name + "\"");
    EXPECT_EQ(ReadErrText(0, kScenFileUnit), "NO ERROR reading from file: \"" + name + "\"");
    // The text is built from the code and the channel's file name alone, so it also works on a
    // channel opened for reading.
    EXPECT_EQ(WriteErrText(28, kScenFileUnit), "Error 28 writing to file: \"" + name + "\"");
    channels().close(kScenFileUnit);
    EXPECT_FALSE(UnitIsOpen(kScenFileUnit));
    // A closed channel has no file name, which leaves the quotes empty. For the invalid unit -3
    // the name lookup itself fails, and its error text stands in place of the name.
    EXPECT_EQ(ReadErrText(5, kScenFileUnit), "Error 5 reading from file: \"\"");
    EXPECT_EQ(ReadErrText(5, -3), "Error 5 reading from file: \"Error 9 determining name for unit -3\"");
}

TEST(FileErrors, CauseNotesAndFilesThatAreNoText) {
    EXPECT_EQ(ErrorCauseNote(28), " (No space left on device)");
    EXPECT_EQ(ErrorCauseNote(21), " (Is a directory)");
    EXPECT_EQ(ErrorCauseNote(0), "");
    EXPECT_EQ(ErrorCauseNote(-1), "");

    test::TempDir dir;
    const std::string utf16 = "is not a text file (UTF-16)";
    const std::string nul = "is not a text file (it holds NUL bytes)";
    // Widens each character to two bytes by adding a zero byte, in front for big-endian and behind
    // for little-endian.
    const auto wide = [](const std::string& text, bool big_endian) {
        std::string out;
        for (char c : text) out += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
        return out;
    };
    const std::string header = "ZantoVQ42-Header\r\n    Version 3 1 0 0\r\n";
    // The literals are split after \xDF and \x7F because a hex escape would otherwise take in the
    // letter E that follows. Texts with NUL bytes are given an explicit length, since a plain
    // literal would end at the first one.
    const struct {
        const char* what;
        std::string bytes;
        std::string want;
    } cases[] = {
        {"8-bit text", header, ""},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + header, ""},
        {"Latin-1 letters", "Title Stra\xDF" "e\n", ""},
        {"empty", "", ""},
        {"UTF-16 LE with its mark", "\xFF\xFE" + wide(header, false), utf16},
        {"UTF-16 BE with its mark", "\xFE\xFF" + wide(header, true), utf16},
        {"UTF-16 LE without a mark", wide(header, false), utf16},
        {"UTF-16 BE without a mark", wide(header, true), utf16},
        {"a NUL at the start", std::string("\0", 1) + header, nul},
        {"binary", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0", 20) + header, nul},
    };
    for (const auto& c : cases) {
        const std::string name = dir.file("f.inp");
        // Binary mode keeps the bytes as they are, and each case replaces the file of the one
        // before.
        std::ofstream(name, std::ios::binary) << c.bytes;
        EXPECT_EQ(NotTextFileText(name), c.want) << c.what;
    }
    // A missing file also gives the empty text, so an empty result doesn't show that the file
    // exists.
    EXPECT_EQ(NotTextFileText(dir.file("missing.inp")), "");
}

}  // namespace
}  // namespace zanto
