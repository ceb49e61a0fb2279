// Tests of the numbered channel table: open, read, step back, rewind, append,
// free-format reads, the fort.N files of unnamed channels, and two threads.
#include "core/channels.hpp"

#include "core/files.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <thread>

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
    EXPECT_EQ(ch.rewind(9), 0);
    ASSERT_EQ(ch.read_line(9, line), 0);
    EXPECT_EQ(line, "first");
    EXPECT_EQ(ch.write_line(9, "x"), EBADF);  // opened for reading
    EXPECT_EQ(ch.close(9), 0);
    EXPECT_FALSE(ch.is_open(9));
    EXPECT_EQ(ch.read_line(9, line), EBADF);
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

TEST_F(ChannelTest, FreeFormatRealsAcrossLines) {
    const std::string name = dir.file("data.inp");
    write_file(name, "1.5 2,3\n\n  4.0E1 5 rest ignored\n6,,8\n9 / 10\n7 x\n1 2");
    ChannelTable& ch = channels();
    ASSERT_EQ(ch.open(9, name, OpenMode::Read), 0);
    float a[5] = {};
    ASSERT_EQ(ch.read_reals(9, a), 0);
    EXPECT_EQ(a[0], 1.5f);
    EXPECT_EQ(a[1], 2.0f);
    EXPECT_EQ(a[2], 3.0f);
    EXPECT_EQ(a[3], 40.0f);
    EXPECT_EQ(a[4], 5.0f);  // the rest of that line is skipped

    float b[3] = {0, -1, 0};
    ASSERT_EQ(ch.read_reals(9, b), 0);
    EXPECT_EQ(b[0], 6.0f);
    EXPECT_EQ(b[1], -1.0f);  // empty item keeps its value
    EXPECT_EQ(b[2], 8.0f);

    float c[3] = {0, -1, -1};
    ASSERT_EQ(ch.read_reals(9, c), 0);  // "/" ends the read
    EXPECT_EQ(c[0], 9.0f);
    EXPECT_EQ(c[1], -1.0f);

    float d[2] = {};
    EXPECT_EQ(ch.read_reals(9, d), EINVAL);
    float e[3] = {};
    EXPECT_EQ(ch.read_reals(9, e), kStatusEof);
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

}  // namespace
}  // namespace zanto
