// Tests of the numbered channel table: open, read, step back, rewind, append,
// free-format reads, the fort.N files of unnamed channels, two threads, writes
// that follow the table's changes, and files replaced only when closed whole.
#include "core/channels.hpp"

#include "core/files.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace zanto {
namespace {

class ChannelTest : public ::testing::Test {
protected:
    void TearDown() override { channels().close_all(); }
    void write_file(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    test::TempDir dir;
};

TEST_F(ChannelTest, ReadsLinesStepsBackAndRewinds) {
    const std::string name = dir.file("a.inp");
    write_file(name, "first\r\nsecond\n\nlast");
    ChannelTable& ch = channels();
    ASSERT_EQ(ch.open(9, name, OpenMode::Read), 0);
    EXPECT_EQ(ch.name(9), name);
    std::string line;
    EXPECT_EQ(ch.backspace(9), 0);  // at the start: nothing happens
    ASSERT_EQ(ch.read_line(9, line), 0);
    EXPECT_EQ(line, "first");
    ASSERT_EQ(ch.read_line(9, line), 0);
    EXPECT_EQ(line, "second");
    EXPECT_EQ(ch.backspace(9), 0);
    ASSERT_EQ(ch.read_line(9, line), 0);
    EXPECT_EQ(line, "second");
    ASSERT_EQ(ch.read_line(9, line), 0);
    EXPECT_EQ(line, "");
    ASSERT_EQ(ch.read_line(9, line), 0);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(ch.read_line(9, line), kStatusEof);
    EXPECT_EQ(ch.read_line(9, line), kStatusEof);
    EXPECT_EQ(ch.backspace(9), 0);  // after the end: the last line again
    ASSERT_EQ(ch.read_line(9, line), 0);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(ch.backspace(9), 0);
    EXPECT_EQ(ch.backspace(9), 0);
    ASSERT_EQ(ch.read_line(9, line), 0);
    EXPECT_EQ(line, "");
    EXPECT_EQ(ch.write_line(9, "x"), EBADF);  // opened for reading
    EXPECT_EQ(ch.close(9), 0);
    EXPECT_FALSE(ch.is_open(9));
    EXPECT_EQ(ch.read_line(9, line), EBADF);
}

TEST_F(ChannelTest, LoneCarriageReturnsEndLinesAsLineFeedsDo) {
    // A file of old-style line ends, and one of every kind mixed.
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"one\rtwo\r\rfour\r", {"one", "two", "", "four"}},
        {"a\r\nb\nc\rd\n\re", {"a", "b", "c", "d", "", "e"}},
        {"tail\r", {"tail"}},
    };
    ChannelTable& ch = channels();
    for (const auto& c : cases) {
        const std::string name = dir.file("cr.inp");
        write_file(name, c.text);
        ASSERT_EQ(ch.open(9, name, OpenMode::Read), 0);
        std::vector<std::string> got;
        std::string line;
        while (ch.read_line(9, line) == 0) got.push_back(line);
        EXPECT_EQ(got, c.lines);
        // Stepping back gives the last line again, whatever ended it.
        EXPECT_EQ(ch.backspace(9), 0);
        ASSERT_EQ(ch.read_line(9, line), 0);
        EXPECT_EQ(line, c.lines.back());
        ch.close(9);
    }
    // A row across lines that end in lone CRs.
    write_file(dir.file("r.txt"), "1 2\r3\r\r4 5\r");
    ASSERT_EQ(ch.open(9, dir.file("r.txt"), OpenMode::Read), 0);
    std::vector<float> v(5);
    EXPECT_EQ(ch.read_row(9, v), 0);
    EXPECT_EQ(v, (std::vector<float>{1, 2, 3, 4, 5}));
}

TEST_F(ChannelTest, OpenFailuresGiveTheSystemStatus) {
    ChannelTable& ch = channels();
    const int missing = ch.open(16, dir.file("missing.dat"), OpenMode::Read);
    EXPECT_EQ(missing, ENOENT);
    EXPECT_FALSE(ch.is_open(16));
    EXPECT_EQ(OpenErrText(missing, "missing.dat", "READ"),
              "Error " + std::to_string(ENOENT) + " opening file: \"missing.dat\" for reading.");
    EXPECT_NE(ch.open(16, dir.path().string(), OpenMode::Read), 0);      // a folder
    EXPECT_NE(ch.open(16, dir.file("no/such/x.log"), OpenMode::Write), 0);
    EXPECT_EQ(ch.open(-2, dir.file("x"), OpenMode::Write), EBADF);
}

TEST_F(ChannelTest, WriteReplacesAndAppendAdds) {
    const std::string name = dir.file("run.log");
    write_file(name, "old contents\n");
    ChannelTable& ch = channels();
    ASSERT_EQ(ch.open(71, name, OpenMode::Write), 0);
    EXPECT_EQ(ch.write_line(71, "Begin log file"), 0);
    EXPECT_EQ(ch.write(71, "part "), 0);
    EXPECT_EQ(ch.write_line(71, "two"), 0);
    EXPECT_EQ(ch.flush(71), 0);
    EXPECT_EQ(test::read_file(name), "Begin log file\npart two\n");
    ch.close(71);
    ASSERT_EQ(ch.open(71, name, OpenMode::Append), 0);
    ch.write_line(71, "more");
    const unsigned char bytes[] = {1, 0, 255};
    EXPECT_EQ(ch.write_bytes(71, bytes), 0);
    ch.close(71);
    EXPECT_EQ(test::read_file(name), std::string("Begin log file\npart two\nmore\n\x01\x00\xff", 32));
}

TEST_F(ChannelTest, UnnamedChannelWritesFortFileInWorkingFolder) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    write_file("fort.7180", "stale\n");
    ChannelTable& ch = channels();
    EXPECT_EQ(ch.write_line(7180, "row\t1"), 0);
    EXPECT_EQ(ch.write_line(7180, "row\t2"), 0);
    EXPECT_TRUE(ch.is_open(7180));
    EXPECT_EQ(ch.name(7180), "fort.7180");
    ch.close(7180);
    std::filesystem::current_path(previous);
    EXPECT_EQ(test::read_file(dir.path() / "fort.7180"), "row\t1\nrow\t2\n");
}

// A row is read whole: numbers separated by blanks, over as many lines as it
// takes, its last number last on its line. A word that is not one number, a
// comma or a slash in it, or one more word after the last number, stops it
// with the word and its place in the row, on the line it stands on.
TEST_F(ChannelTest, RowsAreReadWholeOrStopAtTheWordThatIsNotOfThem) {
    const std::string name = dir.file("data.inp");
    write_file(name, "1.5 2\t3\n\n  4.0E1 5  \n6 7\n8\n1,000 2\n9 / 10\n1 2 3\n24,,5\n7 x\n1 2");
    ChannelTable& ch = channels();
    ASSERT_EQ(ch.open(9, name, OpenMode::Read), 0);
    float a[5] = {};
    ASSERT_EQ(ch.read_row(9, a), 0);
    EXPECT_EQ(std::vector<float>(a, a + 5), (std::vector<float>{1.5f, 2.0f, 3.0f, 40.0f, 5.0f}));
    EXPECT_EQ(ch.line_number(9), 3);
    float b[3] = {};
    ASSERT_EQ(ch.read_row(9, b), 0);  // a row of three on two lines
    EXPECT_EQ(std::vector<float>(b, b + 3), (std::vector<float>{6.0f, 7.0f, 8.0f}));

    struct Stop {
        std::size_t count;
        std::string word;
        std::size_t index;
        int line;
    };
    const Stop stops[] = {
        {2, "1,000", 0, 6},  // a comma in a number
        {3, "/", 1, 7},      // a slash where a number is due
        {2, "3", 2, 8},      // a number after the row's last
        {3, "24,,5", 0, 9},  // an empty item between commas
        {2, "x", 1, 10},     // a letter
    };
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.word);
        std::vector<float> row(s.count, -1.0f);
        RowStop stop;
        EXPECT_EQ(ch.read_row(9, row, &stop), EINVAL);
        EXPECT_EQ(stop.word, s.word);
        EXPECT_EQ(stop.index, s.index);
        EXPECT_EQ(ch.line_number(9), s.line);
    }
    float e[3] = {};
    EXPECT_EQ(ch.read_row(9, e), kStatusEof);
}

// With a comment mark, a line's text from its first mark on is passed over
// (a line of nothing else as a blank one), in a row on one line or over
// several; without one the mark is a word like any other. A stop tells the
// lines around it: where in the row its line began, the words the line
// holds, and the last line before it that held the row's numbers.
TEST_F(ChannelTest, ACommentOfARowIsPassedOverAndAStopTellsItsLines) {
    const std::string name = dir.file("rows.inp");
    write_file(name, "1 2 3 ! a row ! of three\n1 2 ! its first half\n! a comment line\n\n3\n"
                     "1 2 3 !\n1 2\n\n3 4 5\n1\nEnd x\n1 2 ! x\n");
    ChannelTable& ch = channels();
    ASSERT_EQ(ch.open(9, name, OpenMode::Read), 0);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        float v[3] = {};
        ASSERT_EQ(ch.read_row(9, v, nullptr, '!'), 0);
        EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    }
    struct Stop {
        std::string word;
        std::size_t index, line_first, line_words;
        int row_line, line;
    };
    // A row short on its own line: the next row's numbers past its end, or
    // the word that closes the array first on the next line.
    const Stop stops[] = {{"4", 3, 2, 3, 7, 9}, {"End", 1, 1, 2, 10, 11}};
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.word);
        float v[3] = {};
        RowStop stop;
        EXPECT_EQ(ch.read_row(9, v, &stop, '!'), EINVAL);
        EXPECT_EQ(stop.word, s.word);
        EXPECT_EQ(stop.index, s.index);
        EXPECT_EQ(stop.line_first, s.line_first);
        EXPECT_EQ(stop.line_words, s.line_words);
        EXPECT_EQ(stop.row_line, s.row_line);
        EXPECT_EQ(ch.line_number(9), s.line);
    }
    // No mark given: "!" stops the row as a word after its last number, on
    // the line that began it.
    float v[2] = {};
    RowStop stop;
    EXPECT_EQ(ch.read_row(9, v, &stop), EINVAL);
    EXPECT_EQ(stop.word, "!");
    EXPECT_EQ(stop.index, 2u);
    EXPECT_EQ(stop.line_first, 0u);
    EXPECT_EQ(stop.line_words, 4u);
    EXPECT_EQ(stop.row_line, 0);
}

TEST_F(ChannelTest, TwoThreadsOnDifferentChannels) {
    const std::string a = dir.file("a.txt"), b = dir.file("b.txt");
    ChannelTable& ch = channels();
    ASSERT_EQ(ch.open(21, a, OpenMode::Write), 0);
    ASSERT_EQ(ch.open(22, b, OpenMode::Write), 0);
    auto writer = [&ch](int unit) {
        for (int i = 0; i < 2000; ++i) ch.write_line(unit, std::to_string(i));
    };
    std::thread t1(writer, 21), t2(writer, 22);
    t1.join();
    t2.join();
    ch.close(21);
    ch.close(22);
    std::string expected;
    for (int i = 0; i < 2000; ++i) expected += std::to_string(i) + "\n";
    EXPECT_EQ(test::read_file(a), expected);
    EXPECT_EQ(test::read_file(b), expected);
}

// A write goes to what is open on the channel now: after a close, a reopen
// on another file, a discard, another thread's close, or in another table.
TEST_F(ChannelTest, WritesFollowEveryChangeOfTheTable) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    ChannelTable& ch = channels();
    const std::string a = dir.file("a.txt"), b = dir.file("b.txt"), c = dir.file("c.txt");
    ASSERT_EQ(ch.open(31, a, OpenMode::Write), 0);
    EXPECT_EQ(ch.write_line(31, "a1"), 0);
    EXPECT_EQ(ch.write_line(31, "a2"), 0);
    ASSERT_EQ(ch.open(31, b, OpenMode::Write), 0);  // closes a first
    EXPECT_EQ(ch.write_line(31, "b1"), 0);
    ch.close(31);
    EXPECT_EQ(ch.write_line(31, "fort"), 0);  // closed: the fort file
    ch.close(31);
    ASSERT_EQ(ch.open(31, c, OpenMode::Replace), 0);
    EXPECT_EQ(ch.write_line(31, "c1"), 0);
    ch.discard(31);
    std::thread([&] { EXPECT_EQ(ch.write_line(31, "fort 2"), 0); }).join();
    // Closed by another thread between two writes of this one.
    ASSERT_EQ(ch.open(32, a, OpenMode::Append), 0);
    EXPECT_EQ(ch.write_line(32, "a3"), 0);
    std::thread([&] { ch.close(32); }).join();
    EXPECT_EQ(ch.write_line(32, "fort 3"), 0);
    ASSERT_EQ(ch.open(32, c, OpenMode::Write), 0);
    {
        ChannelTable other;
        ASSERT_EQ(other.open(32, b, OpenMode::Append), 0);
        EXPECT_EQ(other.write_line(32, "b2"), 0);
        EXPECT_EQ(ch.write_line(32, "c2"), 0);
        EXPECT_EQ(other.write_line(32, "b3"), 0);
    }
    EXPECT_EQ(ch.write_line(32, "c3"), 0);
    // Files written side by side, one of them closed and opened again.
    const std::string d = dir.file("d.txt"), e = dir.file("e.txt");
    ASSERT_EQ(ch.open(33, d, OpenMode::Write), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ch.write_line(32, "c" + std::to_string(i + 4)), 0);
        EXPECT_EQ(ch.write_line(33, "d" + std::to_string(i + 1)), 0);
    }
    ASSERT_EQ(ch.open(33, e, OpenMode::Write), 0);
    EXPECT_EQ(ch.write_line(33, "e1"), 0);
    EXPECT_EQ(ch.write_line(32, "c7"), 0);
    ch.close_all();
    std::filesystem::current_path(previous);
    EXPECT_EQ(test::read_file(a), "a1\na2\na3\n");
    EXPECT_EQ(test::read_file(b), "b1\nb2\nb3\n");
    EXPECT_EQ(test::read_file(c), "c2\nc3\nc4\nc5\nc6\nc7\n");
    EXPECT_EQ(test::read_file(d), "d1\nd2\nd3\n");
    EXPECT_EQ(test::read_file(e), "e1\n");
    const std::string fort31 = test::read_file(dir.path() / "fort.31");
    EXPECT_TRUE(fort31.ends_with("fort 2\n")) << fort31;  // after "fort" when a channel's file adds up
    EXPECT_EQ(fort31.find("c1"), std::string::npos) << fort31;
    EXPECT_EQ(test::read_file(dir.path() / "fort.32"), "fort 3\n");
}

// The files of the folder other than the listed ones (temporary files left).
std::vector<std::string> OtherFiles(const std::filesystem::path& dir, const std::vector<std::string>& known) {
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    }
    return others;
}

// Lowers the file-size limit of the process for its lifetime, so that a
// write past it fails (EFBIG) instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

TEST_F(ChannelTest, ReplaceModePutsTheFileInPlaceOnlyWhenClosedWhole) {
    const std::string big(64 * 1024, 'n');
    struct Case {
        const char* what;
        std::function<int(ChannelTable&)> finish;  // after "new" was written
        bool replaced;
        bool fails;
    };
    const std::vector<Case> cases = {
        {"closed", [](ChannelTable& ch) { return ch.close(31); }, true, false},
        {"discarded", [](ChannelTable& ch) { return ch.discard(31); }, false, false},
        {"closed with every channel", [](ChannelTable& ch) { ch.close_all(); return 0; }, false, false},
        {"a write failed",
         [&big](ChannelTable& ch) {
             {
                 const FileSizeLimit limit(16 * 1024);
                 EXPECT_EQ(ch.write(31, big), EFBIG);
             }
             return ch.close(31);
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = dir.file("r.tvk");
        write_file(name, "old report\n");
        ChannelTable& ch = channels();
        ASSERT_EQ(ch.open(31, name, OpenMode::Replace), 0);
        EXPECT_TRUE(ch.is_pending(31));
        EXPECT_EQ(ch.name(31), name);
        ASSERT_EQ(ch.write_line(31, "new"), 0);
        ASSERT_EQ(ch.flush(31), 0);
        // While open, the named file is the old one.
        EXPECT_EQ(test::read_file(name), "old report\n");
        const int status = c.finish(ch);
        EXPECT_EQ(status != 0, c.fails) << status;
        EXPECT_FALSE(ch.is_open(31));
        EXPECT_EQ(test::read_file(name), c.replaced ? "new\n" : "old report\n");
        EXPECT_EQ(OtherFiles(dir.path(), {"r.tvk"}), std::vector<std::string>{});
    }
}

TEST_F(ChannelTest, AReplacedFileKeepsItsPermissionBitsAndTheTemporaryNameIsShort) {
    const std::string t = NewTemporaryName();
    EXPECT_TRUE(IsTemporaryName(t)) << t;
    EXPECT_EQ(t.size(), kTemporaryPrefix.size() + 16);
    EXPECT_NE(NewTemporaryName(), t);
    for (const char* other : {"r.tvk.~1234", ".~zanto-0123456789ABCDEF", ".~zanto-0123", "x.~zanto-0123456789abcdef"})
        EXPECT_FALSE(IsTemporaryName(other)) << other;

    namespace fs = std::filesystem;
    ChannelTable& ch = channels();
    // The longest name a folder takes: a temporary name made from it would
    // be too long.
    const std::string longest(255, 'r');
    for (const auto mode : {fs::perms(0444), fs::perms(0640), fs::perms(0600)}) {
        for (const std::string& leaf : {std::string("r.tvk"), longest}) {
            SCOPED_TRACE(leaf.size());
            const std::string name = dir.file(leaf);
            write_file(name, "old\n");
            fs::permissions(name, mode);
            ASSERT_EQ(ch.open(31, name, OpenMode::Replace), 0);
            const std::vector<std::string> temps = OtherFiles(dir.path(), {leaf});
            ASSERT_EQ(temps.size(), 1u);
            EXPECT_TRUE(IsTemporaryName(temps[0])) << temps[0];
            ASSERT_EQ(ch.write_line(31, "new"), 0);
            ASSERT_EQ(ch.close(31), 0);
            EXPECT_EQ(test::read_file(name), "new\n");
            EXPECT_EQ(fs::status(name).permissions() & fs::perms::mask, mode);
            EXPECT_EQ(OtherFiles(dir.path(), {leaf}), std::vector<std::string>{});
            fs::remove(name);
        }
    }
}

TEST_F(ChannelTest, ReplaceModeWritesThroughLinksAndIntoDevices) {
    ChannelTable& ch = channels();
    const std::string target = dir.file("target.csv"), link = dir.file("link.csv");
    write_file(target, "old\n");
    std::filesystem::create_symlink(target, link);
    ASSERT_EQ(ch.open(33, link, OpenMode::Replace), 0);
    ASSERT_EQ(ch.write_line(33, "new"), 0);
    ASSERT_EQ(ch.close(33), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::read_file(target), "new\n");
    EXPECT_EQ(OtherFiles(dir.path(), {"target.csv", "link.csv"}), std::vector<std::string>{});

    // A device is written as it stands, never renamed over.
    const std::string null_link = dir.file("null.tvk");
    std::filesystem::create_symlink("/dev/null", null_link);
    ASSERT_EQ(ch.open(31, null_link, OpenMode::Replace), 0);
    EXPECT_FALSE(ch.is_pending(31));
    ASSERT_EQ(ch.write_line(31, "gone"), 0);
    ASSERT_EQ(ch.close(31), 0);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

}  // namespace
}  // namespace zanto
