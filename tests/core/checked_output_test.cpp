// Tests of the write-failure path: a failed write, flush or close is an error
// naming the file, and InputFileFailed carries it to the run loop.
#include "core/checked_output.hpp"

#include "core/channels.hpp"
#include "message_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace zanto {
namespace {

using test::MessageFixture;

class CheckedOutput : public MessageFixture {};

// The match is on a substring, so a caller can look for the tail of a message without knowing the
// indent or the error number before it.
bool console_has(const std::vector<std::string>& lines, std::string_view part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

TEST_F(CheckedOutput, GoodWritesPassAndReachTheFile) {
    const std::string name = dir.file("ok.txt");
    ASSERT_EQ(channels().open(40, name, OpenMode::Write), kStatusOk);
    CheckedWrite(40, "a", "Writer");
    CheckedWriteLine(40, "b", "Writer");
    const unsigned char bytes[] = {'c'};
    CheckedWriteBytes(40, bytes, "Writer");
    CheckedFlush(40, "Writer");
    CheckedClose(40, "Writer");
    EXPECT_FALSE(channels().is_open(40));
    // The first three bytes show that the "a" was written without a line end and that "b" brought
    // one; the byte "c" comes after them.
    EXPECT_EQ(test::read_file(name).substr(0, 3), "ab\n");
    // Closing a channel that is not open is no error.
    CheckedClose(40, "Writer");
}

TEST_F(CheckedOutput, FailuresOnAFullDeviceNameTheFile) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    struct Case {
        const char* what;
        void (*act)(int unit);
        const char* text;
    };
    // One short line passes its write, so the error appears at the flush or at the close. The 1 <<
    // 20 = 1048576 characters of the last case fail in the write itself. The lambdas capture
    // nothing, which lets them convert to plain function pointers.
    const Case cases[] = {
        {"flush", [](int u) { CheckedWriteLine(u, "line", "Writer"); CheckedFlush(u, "Writer"); }, " flushing file: \"/dev/full\""},
        {"close", [](int u) { CheckedWriteLine(u, "line", "Writer"); CheckedClose(u, "Writer"); }, " closing file: \"/dev/full\""},
        {"big write", [](int u) { CheckedWrite(u, std::string(1 << 20, 'x'), "Writer"); }, " writing to file: \"/dev/full\""},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that a line found below comes from this case.
        test::headless().console.clear();
        ASSERT_EQ(channels().open(41, "/dev/full", OpenMode::Write), kStatusOk) << c.what;
        bool thrown = false;
        try {
            c.act(41);
        } catch (const InputFileFailed& f) {
            thrown = true;
            EXPECT_EQ(f.routine, "Writer") << c.what;
            EXPECT_NE(f.text.find(c.text), std::string::npos) << c.what << ": " << f.text;
            // A search with rfind from position 0 can match at the start alone, so this checks how
            // the text begins.
            EXPECT_EQ(f.text.rfind("Error ", 0), 0u) << c.what << ": " << f.text;
        }
        EXPECT_TRUE(thrown) << c.what;
        EXPECT_TRUE(console_has(console(), c.text)) << c.what;
        // The next case opens channel 41 again, so it must not stay open after a failure.
        channels().close(41);
    }
}

}  // namespace
}  // namespace zanto
