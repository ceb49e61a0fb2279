// Tests of the text and number conversion: sentinels, free-format reading,
// the free format of reals, report fields, text operations and time stamps.
#include "core/text.hpp"

#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace zanto {
namespace {

// A blank text gives the caller's blank value if there is one, else the caller's error value, else
// kBlankInt. So "   " with error 7 reads as 7, and with error 7 and blank 3 as 3. Other text is
// cut at the first comma, blank or slash and that first item must be a whole integer: "12 apples"
// gives 12, but "12abc" and "1.5" give the error value.
TEST(TextToNumber, IntegersWithSentinelsAndCallerValues) {
    struct Case {
        const char* text;
        // Left empty, these let the conversion fall back on its own sentinels; the cases rely on
        // {} and a given value taking different paths.
        std::optional<int> error, blank;
        int expected;
    };
    const Case cases[] = {
        {"", {}, {}, kBlankInt},
        {"      ", {}, {}, -999},
        {"   ", 7, {}, 7},            // blank, no blank value: the error value
        {"   ", 7, 3, 3},
        {"abc", {}, {}, -400000000},
        {"abc", -400000000, {}, kBadInt},
        {"12,5", {}, {}, 12},
        {"1.5", {}, {}, kBadInt},
        {"1.5", 42, {}, 42},
        {"  -17  ", {}, {}, -17},
        {"+8", {}, {}, 8},
        {"12 apples", {}, {}, 12},
        {"12/", {}, {}, 12},
        {"12abc", {}, {}, kBadInt},
        {",5", {}, {}, kBadInt},      // empty first item
        {"-", {}, {}, kBadInt},
        {"2147483647", {}, {}, 2147483647},
        {"-2147483648", {}, {}, std::numeric_limits<int>::min()},
        {"2147483648", {}, {}, kBadInt},
        {"\t5", {}, {}, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToInt(c.text, c.error, c.blank), c.expected) << '"' << c.text << '"';
}

// Expected values are compared exactly, so each text must give the same single-precision number as
// the literal beside it. A D exponent counts as E. Magnitudes too small for a float become 0,
// while 1e39, above the largest float of about 3.4028235E+38, gives the error value.
TEST(TextToNumber, Reals) {
    struct Case {
        const char* text;
        std::optional<float> error, blank;
        float expected;
    };
    const Case cases[] = {
        {"2.5D1", {}, {}, 25.0f},
        {"2.5d1", {}, {}, 25.0f},
        {"   ", {}, 0.0f, 0.0f},
        {"   ", {}, {}, kBlankReal},
        {"   ", -1.0f, {}, -1.0f},
        {"x", {}, {}, kBadReal},
        {"x", -9.0E29f, {}, -9.0E29f},
        {"3", {}, {}, 3.0f},
        {"-.5", {}, {}, -0.5f},
        {"5.", {}, {}, 5.0f},
        {"1.5E+07", {}, {}, 1.5e7f},
        {"5.0000001E-02", {}, {}, 0.05f},
        {"1e-50", {}, {}, 0.0f},      // underflow reads as zero
        {"1e39", {}, {}, kBadReal},   // beyond single precision
        {"3.4028235E+38", {}, {}, std::numeric_limits<float>::max()},
        {"12,5", {}, {}, 12.0f},
        {"7.25 kg", {}, {}, 7.25f},
        {".", {}, {}, kBadReal},
        {"1e", {}, {}, kBadReal},
        {"1.2.3", {}, {}, kBadReal},
        {"inf", {}, {}, kBadReal},
        {"nan", {}, {}, kBadReal},
        {"0x10", {}, {}, kBadReal},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToReal(c.text, c.error, c.blank), c.expected) << '"' << c.text << '"';
}

// A number typed into a field is read whole: the spellings of one number
// keep their values, anything more is unreadable where the free-format read
// takes its first item.
TEST(TextToNumber, WholeTextReadsOneNumberAndNothingMore) {
    struct Case {
        const char* text;
        // The two results are held apart because a text can be readable as one and not the other:
        // "5." is 5 as a real but no integer, and "3000000000" is a real beyond the int range.
        std::optional<float> real;  // none: unreadable
        std::optional<int> integer;
    };
    const Case cases[] = {
        {"12", 12.0f, 12},
        {" 12 ", 12.0f, 12},
        {"\t12\t", 12.0f, 12},
        {"12.5", 12.5f, {}},
        {".5", 0.5f, {}},
        {"-3", -3.0f, -3},
        {"+3", 3.0f, 3},
        {"2.45e1", 24.5f, {}},
        {"1E3", 1000.0f, {}},
        {"25D0", 25.0f, {}},
        {"5.", 5.0f, {}},
        {"1e-50", 0.0f, {}},  // underflow reads as zero, as in the free format
        {"2147483647", 2147483648.0f, 2147483647},  // the real rounds to single precision
        {"-2147483648", -2147483648.0f, std::numeric_limits<int>::min()},
        {"1,000", {}, {}},
        {"1,000,000", {}, {}},
        {"55,5", {}, {}},
        {"12/3", {}, {}},
        {"12/", {}, {}},
        {"12 abc", {}, {}},
        {"12 13", {}, {}},
        {"12,", {}, {}},
        {",5", {}, {}},
        {"abc", {}, {}},
        {"12abc", {}, {}},
        {"1e999", {}, {}},  // beyond single precision
        {"3000000000", 3.0e9f, {}},  // beyond the int range
        {"-3000000000", -3.0e9f, {}},
        {"\t", {}, {}},
    };
    for (const auto& c : cases) {
        // Several expectations share one text, so the trace names it, in quotes to make tabs and
        // blanks stand out.
        SCOPED_TRACE(std::string("\"") + c.text + '"');
        // The free-format read takes the first item of the refused texts
        // that begin with a number; the whole read never does.
        EXPECT_EQ(WholeTextToReal(c.text), c.real ? *c.real : kBadReal);
        EXPECT_EQ(WholeTextToInt(c.text), c.integer ? *c.integer : kBadInt);
        // The same texts run again with the caller's own error values. No case reads as -1 or 7,
        // so these results can only come from the error path.
        EXPECT_EQ(WholeTextToReal(c.text, -1.0f), c.real ? *c.real : -1.0f);
        EXPECT_EQ(WholeTextToInt(c.text, 7), c.integer ? *c.integer : 7);
    }
    // A blank text keeps the meaning the free-format read gives it.
    EXPECT_EQ(WholeTextToReal("   "), kBlankReal);
    // With both values given, a blank text takes the blank value, here 0, and not the error value
    // before it.
    EXPECT_EQ(WholeTextToReal("   ", kBadReal, 0.0f), 0.0f);
    EXPECT_EQ(WholeTextToReal("", -1.0f), -1.0f);
    EXPECT_EQ(WholeTextToInt("  "), kBlankInt);
    EXPECT_EQ(WholeTextToInt("  ", kBadInt, 0), 0);
    // A number longer than its field takes, the blanks and tabs around it
    // not counted, is unreadable.
    EXPECT_EQ(WholeTextToInt(" \t12345 ", kBadInt, 0, 5), 12345);
    // Six digits against a limit of five: the text is refused as a whole, not cut to 12345.
    EXPECT_EQ(WholeTextToInt("123456", kBadInt, 0, 5), kBadInt);
    EXPECT_EQ(WholeTextToReal("  1.25  ", kBadReal, 0.0f, 4), 1.25f);
    // The limit counts characters and not the value: "1.250" has five with its point, one over the
    // limit, though it equals the "1.25" accepted above.
    EXPECT_EQ(WholeTextToReal("1.250", kBadReal, 0.0f, 4), kBadReal);
    // The free-format read itself is unchanged: its first item.
    EXPECT_EQ(TextToReal("1,000,000"), 1.0f);
    EXPECT_EQ(TextToInt("12 13"), 12);
}

TEST(NumberToText, IntegersAndLogicals) {
    EXPECT_EQ(LogicalToText(true), "T");
    EXPECT_EQ(LogicalToText(false), "F");
    EXPECT_EQ(IntToText(-42), "-42");
    // The width is a minimum, filled with leading zeros. Longer numbers keep all their digits, and
    // a minus sign takes one of the places, so -7 in width 3 becomes "-07".
    EXPECT_EQ(IntToTextMinW(7, 3), "007");
    EXPECT_EQ(IntToTextMinW(12345, 3), "12345");
    EXPECT_EQ(IntToTextMinW(142, 3), "142");
    EXPECT_EQ(IntToTextMinW(-7, 3), "-07");
    EXPECT_EQ(IntToTextMinW(5, 0), "5");
}

// Magnitudes from 0.1 up to just below 1E7 are written fixed with seven significant digits, others
// with an exponent and eight digits. Zero counts as fixed. 99999.99609375 rounds to seven digits
// as 100000.0, so the point must be placed after rounding; otherwise an eighth digit would appear.
TEST(FreeFormat, SevenSignificantDigitsInFixedOrExponentForm) {
    struct Case {
        float value;
        const char* expected;
    };
    const Case cases[] = {
        {35.0f, "35.00000"},
        {0.12345678f, "0.1234568"},
        {1234567.0f, "1234567."},
        {1.5e7f, "1.5000000E+07"},
        {0.05f, "5.0000001E-02"},
        {-35.0f, "-35.00000"},
        {-1.5e7f, "-1.5000000E+07"},
        {0.1f, "0.1000000"},                                  // lower limit: fixed
        {std::nextafter(0.1f, 0.0f), "9.9999994E-02"},        // just below: exponent
        {9999999.0f, "9999999."},                             // upper limit: fixed
        {1.0e7f, "1.0000000E+07"},
        {99999.99609375f, "100000.0"},                        // rounding moves the point
        {0.5f, "0.5000000"},
        {1.0e6f, "1000000."},
        {1234566.5f, "1234567."},                             // half-way rounds away
        {1.0e-30f, "1.0000000E-30"},
        {0.0f, "0.000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(RealToTextFree(c.value), c.expected) << c.value;
}

TEST(FreeFormat, EveryTextReadsBack) {
    // The constant seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> mantissa(1.0f, 10.0f);
    std::uniform_int_distribution<int> exponent(-35, 35);
    for (int i = 0; i < 20000; ++i) {
        // Odd rounds are negated, so both signs are covered. Magnitudes run from about 1E-35 to
        // 1E36, inside the normal single-precision range.
        const float v = mantissa(rng) * std::pow(10.0f, static_cast<float>(exponent(rng))) * (i % 2 ? -1.0f : 1.0f);
        if (!std::isfinite(v)) continue;
        for (const std::string& text : {RealToTextFree(v), RealToTextE(v)}) {
            const float back = TextToReal(text);
            // An unreadable text ends the test here, since comparing the sentinel with v would
            // only add a misleading second failure.
            ASSERT_NE(back, kBadReal) << text;
            // Seven significant digits are off by at most half a unit in the last one, a relative
            // 5E-7 for a number such as 1.000000. The tolerance of 1E-6 covers that and the
            // rounding on reading back, and scales with v.
            EXPECT_NEAR(back, v, std::fabs(v) * 1e-6f) << text;
        }
    }
}

// The second argument is the number of decimals; without it the free format is used. The third
// replaces the text of zero, negative zero included. The point stays even with no decimals, and a
// text wider than 30 characters turns into 30 asterisks.
TEST(NumberToText, RealToTextF) {
    EXPECT_EQ(RealToTextF(0.0f, {}, "0.00000"), "0.00000");
    EXPECT_EQ(RealToTextF(-0.0f, 2, "0"), "0");
    EXPECT_EQ(RealToTextF(2.5f, 2), "2.50");
    // 0.125 and 2.5 are exact in binary, so these are true ties and show the direction of
    // rounding.
    EXPECT_EQ(RealToTextF(0.125f, 2), "0.13");        // half-way rounds away from zero
    EXPECT_EQ(RealToTextF(-0.125f, 2), "-0.13");
    EXPECT_EQ(RealToTextF(2.5f, 0), "3.");
    EXPECT_EQ(RealToTextF(35.0f), "35.00000");
    EXPECT_EQ(RealToTextF(0.0f), "0.000000");
    EXPECT_EQ(RealToTextF(1.0e30f, 2), std::string(30, '*'));
    // The sign, 28 digits and the point already take 30 columns, so the two decimals no longer
    // fit.
    EXPECT_EQ(RealToTextF(-1.0e27f, 2).size(), 30u);  // "-1000000015047466219876688855." too wide
}

// The two numbers are the fewest and the most decimals: the value is rounded to the most, then
// trailing zeros go until the fewest remain. 3.0 with 1 and 4 goes from 3.0000 to "3.0". A maximum
// of 40 or -1 is refused with "Error".
TEST(NumberToText, RealToTextND) {
    EXPECT_EQ(RealToTextND(2.5f, 1, 4), "2.5");
    EXPECT_EQ(RealToTextND(3.0f, 1, 4), "3.0");
    EXPECT_EQ(RealToTextND(3.0f, 0, 4), "3.");
    EXPECT_EQ(RealToTextND(3.14159f, 2, 3), "3.142");
    EXPECT_EQ(RealToTextND(120.0f, 0, 2), "120.");  // zeros before the point stay
    EXPECT_EQ(RealToTextND(1.0f, 1, 40), "Error");
    EXPECT_EQ(RealToTextND(1.0f, 1, -1), "Error");
}

// This is the free format shortened: trailing zeros go, and a positive number with a positive
// exponent is written out if digits and point fit 30 characters. The digits come from the rounded
// text, so 1.2345678E+08 becomes "123456780." although the float itself holds 123456784.
TEST(NumberToText, RealToTextE) {
    struct Case {
        float value;
        const char* expected;
    };
    const Case cases[] = {
        {0.0f, "0"},
        {1.0e6f, "1000000."},
        {1.5e7f, "15000000."},
        {-1.5e7f, "-1.5000000E+07"},
        {35.0f, "35."},
        {0.5f, "0.5"},
        {10.0f, "10."},
        {0.05f, "5.0000001E-02"},
        {1.2345678e8f, "123456780."},
        {2.0e9f, "2000000000."},
        {-2.25f, "-2.25"},
        {0x1p94f, "19807041000000000000000000000."},  // 29 digits still fit
        {0x1p97f, "1.5845633E+29"},                   // 30 would not: exponent kept
    };
    for (const auto& c : cases) EXPECT_EQ(RealToTextE(c.value), c.expected) << c.value;
}

// From a million on, the ten-column fields keep six significant digits. 999999936 thus rounds to
// 1000000000., eleven characters with the point: RealToText10 fills its field with asterisks and
// RealToText10F grows wider.
TEST(ReportFields, FourteenAndTenColumns) {
    const float largest_below_1e9 = std::nextafter(1.0e9f, 0.0f);  // 999999936
    const float subnormal = 1.0e-40f;
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        const char* t14;
        const char* t10;
        const char* t10f;
    };
    const Case cases[] = {
        {12345.6f, "        12346.", "    12346.", "    12346."},
        {0.0f, "            0.", "        0.", "        0."},
        {-5.4f, "           -5.", "       -5.", "       -5."},
        {2.5f, "            3.", "        3.", "        3."},
        {999999.4f, "       999999.", "   999999.", "   999999."},
        {1.234567e6f, "      1234567.", "  1234570.", "  1234570."},
        {2.3456789e6f, "      2345679.", "  2345680.", "  2345680."},
        {1.23456789e8f, "    123456792.", "123457000.", "123457000."},
        {largest_below_1e9, "    999999936.", "**********", "1000000000."},
        {1.0e9f, "**********    ", "**********", "1000000000."},
        {2.0e9f, "**********    ", "**********", "2000000000."},
        {-2.0e9f, "  -2000000000.", "**********", "**********"},
        {inf, "      Infinity", "  Infinity", "  Infinity"},
        {subnormal, "            0.", "        0.", "        0."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RealToText14(c.value), c.t14) << c.value;
        EXPECT_EQ(RealToText10(c.value), c.t10) << c.value;
        EXPECT_EQ(RealToText10F(c.value), c.t10f) << c.value;
    }
    EXPECT_EQ(RealToText14(std::nanf("")), "           NaN");
    // 39 digits and the point: the field is widened as far as the number needs.
    EXPECT_EQ(RealToText10F(3.0e38f).size(), 40u);
}

TEST(TextOps, CharactersAndCase) {
    // The literal is split after \x7f because the following d is a hexadecimal digit and would be
    // taken into the escape.
    std::string t = "a\tb\rc\x7f" "d\xe9";
    CtrlToBlank(t);
    EXPECT_EQ(t, "a b c\x7f" "d ");

    // The length must be given; without it the string would end at the NUL. The result shows that
    // everything from the NUL on is blanked, not the NUL alone.
    std::string n("ab\0cd", 5);
    NulToBlank(n);
    EXPECT_EQ(n, "ab   ");

    EXPECT_EQ(UpperCase("pc-Taxi 9é"), "PC-TAXI 9é");
    // The result is cut at 256 characters.
    EXPECT_EQ(UpperCase(std::string(300, 'a')), std::string(256, 'A'));

    std::string r = "a,b,,c";
    EXPECT_EQ(ReplaceCharCount(r, ',', ' '), 3);
    EXPECT_EQ(r, "a b  c");
    ReplaceChar(r, ' ', '_');
    EXPECT_EQ(r, "a_b__c");
}

// Positions count from 1 and 0 means not found. Case and trailing blanks are ignored, but the
// whole entry must match, so "LGV" does not find "LGV3". A count limits the search to the first
// entries; zero or less searches none.
TEST(TextOps, FindInList) {
    const std::vector<std::string> list = {"PC  ", "TAXI", "LGV3"};
    EXPECT_EQ(FindInList(list, "pc"), 1);
    EXPECT_EQ(FindInList(list, "lgv3  "), 3);
    EXPECT_EQ(FindInList(list, "LGV"), 0);
    EXPECT_EQ(FindInList(list, 2, "LGV3"), 0);  // only the first two entries
    EXPECT_EQ(FindInList(list, 0, "PC"), 0);
    EXPECT_EQ(FindInList(list, -1, "PC"), 0);
    const std::vector<std::string_view> views = {"Q", "S", "D", "V"};
    EXPECT_EQ(FindInList(views, "d"), 3);
}

TEST(TextOps, CutAtLastMarkAndSplitWords) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cuts[] = {{"x ! y ! z", "x ! y "}, {"! comment", ""}, {"no mark", "no mark"}, {"a!", "a"}};
    for (const auto& c : cuts) {
        std::string s = c.text;
        CutAtLastMark(s, '!');
        EXPECT_EQ(s, c.expected) << c.text;
    }

    // The second argument is the longest word kept. The excess is dropped and does not start a new
    // word: "abcdef" with 3 gives "abc" and no "def".
    EXPECT_EQ(SplitWords("  SCENARIO   TITLE  x ", 32), (std::vector<std::string>{"SCENARIO", "TITLE", "x"}));
    EXPECT_EQ(SplitWords("last", 32), (std::vector<std::string>{"last"}));
    EXPECT_TRUE(SplitWords("    ", 32).empty());
    EXPECT_EQ(SplitWords("abcdef gh", 3), (std::vector<std::string>{"abc", "gh"}));
}

TEST(TextOps, PaddingHelpers) {
    EXPECT_EQ(TrimRight("ab  "), "ab");
    EXPECT_EQ(Trim("  ab  "), "ab");
    EXPECT_TRUE(IsBlank("   "));
    EXPECT_TRUE(IsBlank(""));
    EXPECT_FALSE(IsBlank(" a"));
    EXPECT_EQ(PadRight("ab", 4), "ab  ");
    // Padding also cuts: a text longer than the width loses its end.
    EXPECT_EQ(PadRight("abcdef", 4), "abcd");
    EXPECT_EQ(PadLeft("ab", 4), "  ab");
    EXPECT_TRUE(SameTextNoCase("Pc  ", "pC"));
}

// A fixed platform clock makes the expected stamps constants; it is dropped after each test so
// that the set time does not carry over.
class TimeStampTest : public ::testing::Test {
protected:
    void SetUp() override { test::headless().use_fixed_clock({2019, 12, 18, 10, 30, 5}); }
    void TearDown() override {
        test::headless().fixed_clock.reset();
        test::headless().install();
    }
};

TEST_F(TimeStampTest, StampsFollowThePlatformClock) {
    EXPECT_EQ(TimeStamp19(), "2019/12/18 10:30:05");
    EXPECT_EQ(TimeStamp14(), "20191218103005");
    EXPECT_EQ(DateMMDDYY(TimeStamp19()), "12/18/19");
    // Moving the clock within the test shows that a stamp is taken at the call, and the one-digit
    // parts show the zero padding.
    test::headless().use_fixed_clock({2031, 1, 2, 3, 4, 5});
    EXPECT_EQ(TimeStamp19(), "2031/01/02 03:04:05");
    EXPECT_EQ(DateMMDDYY("2031/01/02"), "01/02/31");
}

}  // namespace
}  // namespace zanto
