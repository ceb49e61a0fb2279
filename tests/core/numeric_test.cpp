// Tests of version numbers, the data-file field reader and the numeric guards.
#include "core/numeric.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zanto {
namespace {

TEST(Versions, CompareAndPrint) {
    const Version a{2, 1, 1, 120510};
    EXPECT_EQ(VersionCmp(a, Version{2, 1, 2, 0}), -1);
    EXPECT_EQ(VersionCmp(Version{2, 1, 2, 0}, a), 1);
    EXPECT_EQ(VersionCmp(a, a), 0);
    // The first part that differs decides, so the large later parts of 2.9.9.999999 do not count.
    EXPECT_EQ(VersionCmp(Version{3, 0, 0, 0}, Version{2, 9, 9, 999999}), 1);
    EXPECT_TRUE(VersionAtLeast(a, a));
    EXPECT_FALSE(VersionAtLeast(Version{2, 1, 1, 120509}, a));
    EXPECT_TRUE(VersionAtLeast(Version{2, 1, 1, 120511}, a));
    EXPECT_EQ(VersionText(a), "2 1 1 120510");
    EXPECT_EQ(VersionTextDot(a), "2.1.1.120510");
    // Tied to the current program version, so this line has to change along with it.
    EXPECT_EQ(VersionTextDot(ProgramVersion()), "3.1.0.0");
}

// All fields of a line, read the way a caller loops.
std::vector<std::string> Fields(std::string_view line, std::string_view delims = {}, std::string_view quotes = {},
                                std::size_t width = 512) {
    std::vector<std::string> out;
    int pos = 1;
    while (pos <= static_cast<int>(line.size())) out.push_back(NextField(line, pos, width, delims, quotes));
    return out;
}

TEST(NextField, DelimitersBlanksAndQuotes) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Fields("12, 3.5,,abc"), (V{"12", "3.5", "", "abc"}));
    EXPECT_EQ(Fields("\"a, b\",5", {}, "\""), (V{"a, b", "5"}));
    EXPECT_EQ(Fields("\"open quote, rest", {}, "\""), (V{"open quote, rest"}));
    EXPECT_EQ(Fields("'x'junk,7", {}, "'"), (V{"x", "7"}));  // text after the closing quote is dropped
    EXPECT_EQ(Fields("1 2\t3", " "), (V{"1", "2\t3"}));
    EXPECT_EQ(Fields("1;2 ,3", ";,"), (V{"1", "2", "3"}));
    // The width cuts the text of the field, not the reading: "def" is skipped and the next field
    // starts after the comma.
    EXPECT_EQ(Fields("abcdef,g", {}, {}, 3), (V{"abc", "g"}));
}

TEST(NextField, PositionsAtTheEndOfTheLine) {
    int pos = 1;
    EXPECT_EQ(NextField("    ", pos, 32), "");
    EXPECT_EQ(pos, 5);  // past the line

    const std::string line = "12,";
    pos = 1;
    EXPECT_EQ(NextField(line, pos, 32), "12");
    // One past the three characters. The next call finds nothing there and leaves pos where it is.
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(NextField(line, pos, 32), "");
    EXPECT_EQ(pos, 4);

    pos = 1;
    EXPECT_EQ(NextField("abc", pos, 32), "abc");
    EXPECT_EQ(pos, 5);  // no delimiter: two past the end

    pos = 1;
    EXPECT_EQ(NextField("\"q\"", pos, 32, {}, "\""), "q");
    EXPECT_EQ(pos, 5);
}

TEST(Numerics, FiniteTest) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(IsFiniteReal(0.0f));
    EXPECT_TRUE(IsFiniteReal(-3.4e38f));
    // A subnormal is rejected although std::isfinite would accept it.
    EXPECT_FALSE(IsFiniteReal(1.0e-40f));
    EXPECT_FALSE(IsFiniteReal(inf));
    EXPECT_FALSE(IsFiniteReal(nan));
}

}  // namespace
}  // namespace zanto
