// Tests of the report edits and the record builder: the Iw, Fw.d and 1PEw.d
// layouts with their rounding, asterisks and zero sign, the one overflow
// warning per file, and the refusal of values that are not finite.
#include "reports/report_output.hpp"

#include "core/channels.hpp"
#include "core/checked_output.hpp"
#include "core/message_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>

#include <cstdio>

#include <cmath>
#include <filesystem>
#include <limits>

namespace zanto::reports {
namespace {

using test::MessageFixture;

TEST(ReportEdits, IntegerFields) {
    struct Case {
        long long value;
        int width;
        const char* text;
    };
    const Case cases[] = {
        {42, 5, "   42"}, {-7, 4, "  -7"},   {0, 3, "  0"},     {2020, 4, "2020"},
        {12345, 4, "****"}, {-100, 3, "***"}, {-100, 4, "-100"},
    };
    for (const Case& c : cases) {
        bool overflow = false;
        EXPECT_EQ(EditI(c.value, c.width, &overflow), c.text) << c.value << " I" << c.width;
        EXPECT_EQ(overflow, std::string(c.text).find('*') != std::string::npos) << c.value;
    }
}

TEST(ReportEdits, FixedFields) {
    struct Case {
        double value;
        int width, decimals;
        const char* text;
    };
    const Case cases[] = {
        {1.5, 6, 2, "  1.50"},
        {12.0, 4, 0, " 12."},
        {123456.0, 12, 5, "123456.00000"},
        // Exactly half-way rounds away from zero, on both sides.
        {0.125, 5, 2, " 0.13"},
        {-0.125, 6, 2, " -0.13"},
        {2.5, 3, 0, " 3."},
        {0.25, 4, 1, " 0.3"},
        {9.995, 6, 2, "  9.99"},  // 9.99499999999999957...: not half-way
        {99.5, 4, 0, "100."},
        // The exact value of the number decides: 0.35 is 0.3499999...
        {0.35, 4, 1, " 0.3"},
        {static_cast<double>(0.1f), 12, 5, "     0.10000"},
        {static_cast<double>(1234.5677f), 12, 5, "  1234.56775"},
        // No minus sign on a value that rounds to zero.
        {-0.001, 6, 2, "  0.00"},
        {-0.0, 5, 1, "  0.0"},
        {-0.4, 3, 0, " 0."},
        // The zero before the point goes only when the field has no room.
        {0.5, 4, 3, ".500"},
        {-0.5, 5, 3, "-.500"},
        {0.5, 5, 3, "0.500"},
        // Too wide: asterisks.
        {1234567.0, 12, 5, "************"},
        {99.999, 5, 2, "*****"},
        {-10.0, 4, 1, "****"},
        {1.0e30, 12, 5, "************"},
    };
    for (const Case& c : cases) {
        bool overflow = false;
        EXPECT_EQ(EditF(c.value, c.width, c.decimals, &overflow), c.text)
            << c.value << " F" << c.width << "." << c.decimals;
        EXPECT_EQ(overflow, std::string(c.text).find('*') != std::string::npos) << c.value;
    }
}

TEST(ReportEdits, ExponentFields) {
    struct Case {
        double value;
        int width, decimals;
        const char* text;
    };
    const Case cases[] = {
        {1234.5678, 14, 7, " 1.2345678E+03"},
        {-1234.5678, 14, 7, "-1.2345678E+03"},
        {0.0, 14, 7, " 0.0000000E+00"},
        {-0.0, 14, 7, " 0.0000000E+00"},
        {1.0e-5, 10, 3, " 1.000E-05"},
        {static_cast<double>(0.1f), 14, 7, " 1.0000000E-01"},
        {1.0, 7, 0, " 1.E+00"},
        // Half-way cases round away from zero, with a carry into the exponent.
        {0.375, 8, 1, " 3.8E-01"},
        {9.75, 7, 1, "9.8E+00"},
        {9.5, 7, 0, " 1.E+01"},
        {99.5, 8, 1, " 1.0E+02"},
        {125.0, 8, 1, " 1.3E+02"},
        {-125.0, 8, 1, "-1.3E+02"},
        {126.0, 8, 1, " 1.3E+02"},
        {124.0, 8, 1, " 1.2E+02"},
        // Three exponent digits take the place of the "E".
        {1.0e100, 12, 4, "  1.0000+100"},
        {1.0e-100, 12, 4, "  1.0000-100"},
        // Too narrow: asterisks.
        {-1234.5678, 13, 7, "*************"},
    };
    for (const Case& c : cases) {
        bool overflow = false;
        EXPECT_EQ(EditE(c.value, c.width, c.decimals, &overflow), c.text)
            << c.value << " 1PE" << c.width << "." << c.decimals;
        EXPECT_EQ(overflow, std::string(c.text).find('*') != std::string::npos) << c.value;
    }
}

TEST(ReportEdits, HalfWayRoundingMatchesExactDecimalArithmetic) {
    // Every multiple of 1/1024 below 8 is exact in binary; its F.d text is
    // compared with rounding done on its exact decimal digits.
    for (int k = -8192; k <= 8192; ++k) {
        const double v = k / 1024.0;
        for (int d = 0; d <= 4; ++d) {
            // The exact value has 10 decimals: round them by hand.
            const long long scaled = static_cast<long long>(std::llround(std::fabs(v) * 1e10));
            long long unit = 1;
            for (int i = 0; i < 10 - d; ++i) unit *= 10;
            const long long q = scaled / unit + (scaled % unit * 2 >= unit ? 1 : 0);
            long long whole = q, frac = 0, pow10 = 1;
            for (int i = 0; i < d; ++i) pow10 *= 10;
            whole = q / pow10;
            frac = q % pow10;
            std::string want = (v < 0 && q != 0 ? "-" : "") + std::to_string(whole) + ".";
            if (d > 0) {
                std::string f = std::to_string(frac);
                want += std::string(static_cast<std::size_t>(d) - f.size(), '0') + f;
            }
            EXPECT_EQ(EditF(v, 20, d), std::string(20 - want.size(), ' ') + want) << v << " d=" << d;
        }
    }
}

TEST(ReportEdits, SinglePrecisionValuesRoundOnTheirExactDigits) {
    // Reals of the reports are single precision: their F.d texts, for widths
    // and decimals the reports use, against rounding done on the exact
    // decimal expansion of each value (half-way away from zero).
    const auto reference = [](float value, int width, int decimals) {
        char buf[256];
        std::snprintf(buf, sizeof buf, "%.80f", std::fabs(static_cast<double>(value)));
        std::string digits(buf);
        const std::size_t point = digits.find('.');
        std::string kept = digits.substr(0, point) + digits.substr(point + 1, static_cast<std::size_t>(decimals));
        const bool up = digits[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
        if (up) {
            int i = static_cast<int>(kept.size()) - 1;
            while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
            if (i < 0) kept.insert(kept.begin(), '1');
            else ++kept[static_cast<std::size_t>(i)];
        }
        std::string whole = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
        whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
        std::string text = whole + "." + kept.substr(kept.size() - static_cast<std::size_t>(decimals));
        if (std::signbit(value) && kept.find_first_not_of('0') != std::string::npos) text = "-" + text;
        if (text.size() == static_cast<std::size_t>(width) + 1 && decimals > 0 && text.rfind("0.", 0) == 0) text.erase(0, 1);
        if (text.size() > static_cast<std::size_t>(width)) return std::string(static_cast<std::size_t>(width), '*');
        return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
    };
    std::uint32_t state = 12345u;
    const auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    const int widths[][2] = {{12, 5}, {12, 6}, {12, 4}, {8, 2}, {10, 0}, {14, 7}, {6, 3}, {10, 3}, {20, 1}, {40, 2}};
    for (int i = 0; i < 200000; ++i) {
        // Magnitudes from 1.0E-8 to 1.0E8, both signs; every fifth value a
        // multiple of a power of two, where half-way cases lie.
        const double mag = std::pow(10.0, static_cast<double>(next() % 1600) / 100.0 - 8.0);
        float v = static_cast<float>(mag * (next() % 2 ? 1.0 : -1.0));
        if (i % 5 == 0) v = static_cast<float>(static_cast<int>(next() % 200000) - 100000) / 64.0f;
        for (const auto& wd : widths)
            ASSERT_EQ(EditF(v, wd[0], wd[1]), reference(v, wd[0], wd[1])) << v << " F" << wd[0] << "." << wd[1];
    }
}

class ReportLineTest : public MessageFixture {
protected:
    int warnings() const {
        int n = 0;
        for (const std::string& l : console()) n += l.rfind("Warning", 0) == 0;
        return n;
    }
    bool console_has(std::string_view part) const {
        for (const std::string& l : console())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(ReportLineTest, BuildsAndWritesOneRecordPerWrite) {
    const std::string name = dir.file("a.rpt");
    ASSERT_EQ(channels().open(40, name, OpenMode::Write), kStatusOk);
    ReportLine line(40, "Writer");
    line.blanks(2).i(7, 2, "VEH").blanks(1).text("MC", 4).ch('|').f(1.5, 6, 2, "ODOM").e(250.0, 12, 4, "CO");
    EXPECT_EQ(line.str(), "   7 MC  |  1.50  2.5000E+02");
    line.write();
    EXPECT_TRUE(line.empty());
    line.text("cut", 2).text("x  ").trim_right().write();
    line.num(false, 0.5, 5, 2, "a").num(true, 0.5, 10, 2, "b").write();
    WriteRule(40, 5, '*', "Writer");
    WriteRule(40, 0, '*', "Writer");
    WriteRecord(40, "", "Writer");
    CheckedClose(40, "Writer");
    EXPECT_EQ(test::read_file(name), "   7 MC  |  1.50  2.5000E+02\ncux\n 0.50  5.00E-01\n*****\n\n");
    EXPECT_EQ(warnings(), 0);
}

// Each binary record is its byte count, its payload and the count again;
// the builder's buffer grows for a long record and is reused after it.
TEST_F(ReportLineTest, BinaryRecordsAreFramedByTheirByteCount) {
    const std::string name = dir.file("a.bin");
    ASSERT_EQ(channels().open(41, name, OpenMode::Write), kStatusOk);
    BinaryRecord rec(41, "Writer");
    const float value = 1.5f;
    rec.chars("9B").i32(-2).f32s(&value, 1, "a value");
    EXPECT_EQ(rec.payload().size(), 10u);
    rec.write();
    EXPECT_TRUE(rec.payload().empty());
    const std::string long_text(300, 'x');
    rec.chars(long_text).i32(0x01020304).write();
    rec.chars("").write();
    CheckedClose(41, "Writer");
    const auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    };
    const std::string want = le32(10) + "9B" + le32(0xFFFFFFFEu) + le32(0x3FC00000u) + le32(10) + le32(304) +
                             long_text + le32(0x01020304) + le32(304) + le32(0) + le32(0);
    EXPECT_EQ(test::read_file(name), want);
}

// Records written in batches give the file the bytes of records written
// one by one: through many batches of every record length (the buffers
// growing past their first size), a partial record kept across a flush and
// a clearing within the batch; a batch begun again drops what an earlier
// one left.
TEST_F(ReportLineTest, BatchedRecordsAreTheRecordsWrittenOneByOne) {
    std::string text[2], bytes[2];
    for (int batched = 0; batched <= 1; ++batched) {
        const std::string a = dir.file("t" + std::to_string(batched) + ".rpt");
        const std::string b = dir.file("b" + std::to_string(batched) + ".bin");
        ASSERT_EQ(channels().open(40, a, OpenMode::Write), kStatusOk);
        ASSERT_EQ(channels().open(41, b, OpenMode::Write), kStatusOk);
        ReportLine line(40, "Writer");
        BinaryRecord rec(41, "Writer");
        if (batched == 1) {
            // What a batch stopped half-way left is not written.
            line.begin_batch();
            rec.begin_batch();
            line.text("dropped").write();
            rec.chars("dropped").write();
            line.begin_batch();
            rec.begin_batch();
        }
        for (int i = 0; i < 4000; ++i) {
            const std::string part(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26));
            line.i(i, 6, "N").text(part).f(i * 0.25, 9, 2, "V");
            if (i % 500 == 7) line.clear();
            line.text("  ").trim_right().write();
            if (i % 1000 == 999) {
                line.text("part");
                line.flush();
                line.text(" of it").write();
            }
            const float v = static_cast<float>(i) * 0.5f;
            rec.chars(part).i32(i).f32s(&v, 1, "V").write();
        }
        if (batched == 1) {
            line.end_batch();
            rec.end_batch();
        }
        CheckedClose(40, "Writer");
        CheckedClose(41, "Writer");
        text[batched] = test::read_file(a);
        bytes[batched] = test::read_file(b);
    }
    EXPECT_GT(text[0].size(), 100000u);
    EXPECT_GT(bytes[0].size(), 100000u);
    EXPECT_TRUE(text[0] == text[1]);
    EXPECT_TRUE(bytes[0] == bytes[1]);
    EXPECT_NE(text[0].find("part of it\n"), std::string::npos);
}

TEST_F(ReportLineTest, FirstOverflowOfEachFileGivesOneQuietWarning) {
    const std::string a = dir.file("a.rpt"), b = dir.file("b.rpt");
    ASSERT_EQ(channels().open(40, a, OpenMode::Write), kStatusOk);
    ASSERT_EQ(channels().open(41, b, OpenMode::Write), kStatusOk);
    ReportLine la(40, "Writer"), lb(41, "Writer");
    la.f(1.0e7, 8, 2, "VKT").i(123, 2, "Year").write();
    la.f(2.0e7, 8, 2, "Trips").write();
    EXPECT_EQ(warnings(), 1);
    EXPECT_TRUE(console_has("VKT"));
    EXPECT_TRUE(console_has(a));
    EXPECT_FALSE(console_has("Trips"));
    EXPECT_TRUE(boxes().empty());
    // Another file has its own warning.
    lb.e(1.0, 4, 2, "CO").write();
    EXPECT_EQ(warnings(), 2);
    EXPECT_TRUE(console_has(b));
    // The asterisks are written.
    CheckedClose(40, "Writer");
    EXPECT_EQ(test::read_file(a), "**********\n********\n");
    // A new file on the same channel warns afresh.
    const std::string c = dir.file("c.rpt");
    ASSERT_EQ(channels().open(40, c, OpenMode::Write), kStatusOk);
    la.f(1.0e7, 8, 2, "VKT").write();
    EXPECT_EQ(warnings(), 3);
    // The same file again: no new warning until the next input file starts.
    lb.e(1.0, 4, 2, "CO").write();
    EXPECT_EQ(warnings(), 3);
    ResetReportWarnings();
    lb.e(1.0, 4, 2, "CO").write();
    EXPECT_EQ(warnings(), 4);
    channels().close(40);
    channels().close(41);
    ResetReportWarnings();
}

TEST_F(ReportLineTest, NonFiniteValuesFailTheInputFileAndAreNotWritten) {
    const std::string name = dir.file("a.rpt");
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (const double v : bad) {
        for (const bool exponent : {false, true}) {
            ASSERT_EQ(channels().open(40, name, OpenMode::Write), kStatusOk);
            ReportLine line(40, "Writer");
            bool thrown = false;
            try {
                line.text("row").num(exponent, v, 12, 5, "NOx").write();
            } catch (const InputFileFailed& f) {
                thrown = true;
                EXPECT_EQ(f.routine, "Writer");
                EXPECT_NE(f.text.find("NOx"), std::string::npos) << f.text;
                EXPECT_NE(f.text.find(name), std::string::npos) << f.text;
            }
            EXPECT_TRUE(thrown) << v;
            channels().close(40);
            EXPECT_EQ(test::read_file(name), "") << v;
        }
    }
    EXPECT_TRUE(console_has("ERROR"));
    // A writer that builds its own field checks through the same rule.
    EXPECT_NO_THROW(RequireFinite(40, 1.0, "x", "Writer"));
    EXPECT_THROW(RequireFinite(40, std::nan(""), "x", "Writer"), InputFileFailed);
}

TEST_F(ReportLineTest, AFailedWriteFailsTheInputFileNamingTheFile) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    ASSERT_EQ(channels().open(40, "/dev/full", OpenMode::Write), kStatusOk);
    ReportLine line(40, "Writer");
    bool thrown = false;
    try {
        for (int i = 0; i < 100000; ++i) line.text(std::string(100, 'x')).write();
        CheckedClose(40, "Writer");
    } catch (const InputFileFailed& f) {
        thrown = true;
        EXPECT_NE(f.text.find("/dev/full"), std::string::npos) << f.text;
    }
    EXPECT_TRUE(thrown);
    channels().close(40);
}

}  // namespace
}  // namespace zanto::reports
