// The Iw and Fw.d fields of the reports, put straight into the record by
// integer arithmetic, against a frozen copy of the edits as they were built
// on the C library's digits (kept below as the reference): the same text for
// a stride through every float of the binades the reports' values lie in,
// a stride through the values exactly half-way at 0 to 7 decimals, zeros
// and subnormals,
// the values the direct path hands on (too wide, too large, not a float),
// every width from 1 to 70 and the integers at the ends of their range. The
// record builder gives the same fields in a record and leaves its
// neighbours as they were.
#include "reports/report_output.hpp"

#include "core/float_sweep.hpp"
#include "core/message_fixture.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace zanto::reports {
namespace {

using test::BitsOf;
using test::ForAll;
using test::FromBits;
using test::kSparse;

namespace reference {

constexpr int kBufSize = 512;

bool AppendRight(std::string& out, const char* text, std::size_t length, int width) {
    if (length > static_cast<std::size_t>(width)) {
        out.append(static_cast<std::size_t>(width), '*');
        return false;
    }
    out.append(static_cast<std::size_t>(width) - length, ' ');
    out.append(text, length);
    return true;
}

bool IsHalfWay(double a, int decimals) {
    if (a == 0.0) return false;
    int ex = 0;
    const double f = std::frexp(a, &ex);
    std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(f, 53));
    int e = ex - 53;
    const int tz = std::countr_zero(m);
    m >>= tz;
    e += tz;
    if (decimals >= 0) return e == -(decimals + 1);
    const int p = -decimals;
    if (e != p - 1 || p > 22) return false;
    std::uint64_t five = 1;
    for (int i = 0; i < p; ++i) five *= 5;
    return m % five == 0;
}

bool RoundUpLastDigit(char* text, int length) {
    for (int i = length - 1; i >= 0; --i) {
        if (text[i] == '.') continue;
        if (text[i] != '9') {
            ++text[i];
            return false;
        }
        text[i] = '0';
    }
    std::memmove(text + 1, text, static_cast<std::size_t>(length));
    text[0] = '1';
    return true;
}

bool AllZeroDigits(const char* text, int length) {
    for (int i = 0; i < length; ++i)
        if (text[i] >= '1' && text[i] <= '9') return false;
    return true;
}

// Fw.d as the C library's digits give it, ties away from zero.
std::string EditF(double v, int width, int decimals) {
    std::string out;
    if (width < 1) return out;
    if (decimals < 0) decimals = 0;
    if (!std::isfinite(v) || width > 256 || decimals > 100 || decimals + 1 > width ||
        std::fabs(v) >= std::pow(10.0, width)) {
        out.append(static_cast<std::size_t>(width), '*');
        return out;
    }
    const double a = std::fabs(v);
    char buf[kBufSize];
    int n = 0;
    if (IsHalfWay(a, decimals)) {
        n = std::snprintf(buf + 1, kBufSize - 2, "%.*f", decimals + 1, a) - 1;
        if (RoundUpLastDigit(buf + 1, n)) ++n;
    } else {
        n = std::snprintf(buf + 1, kBufSize - 2, "%#.*f", decimals, a);
    }
    char* text = buf + 1;
    if (std::signbit(v) && !AllZeroDigits(text, n)) {
        --text;
        text[0] = '-';
        ++n;
    }
    if (n == width + 1 && decimals > 0) {
        if (text[0] == '0') {
            ++text;
            --n;
        } else if (text[0] == '-' && text[1] == '0') {
            text[1] = '-';
            ++text;
            --n;
        }
    }
    AppendRight(out, text, static_cast<std::size_t>(n), width);
    return out;
}

std::string EditI(long long v, int width) {
    std::string out;
    if (width < 1) return out;
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%lld", v);
    AppendRight(out, buf, static_cast<std::size_t>(n), width);
    return out;
}

}  // namespace reference

// The layouts of the reports' real fields, and a few beside them: the
// leading zero left out (F4.3, F5.3), too narrow (F3.1), wide (F40.2).
constexpr int kLayouts[][2] = {{10, 3}, {12, 5}, {12, 6}, {12, 4}, {8, 2}, {10, 0}, {14, 7},
                               {6, 3},  {4, 3},  {5, 3},  {3, 1},  {9, 1}, {40, 2}, {20, 7}};

::testing::AssertionResult SameF(double v) {
    for (const auto& [w, d] : kLayouts) {
        const std::string got = EditF(v, w, d), want = reference::EditF(v, w, d);
        if (got != want)
            return ::testing::AssertionFailure() << std::hexfloat << v << std::defaultfloat << " (" << v << ") F" << w
                                                 << "." << d << ": \"" << got << "\", not \"" << want << "\"";
    }
    return ::testing::AssertionSuccess();
}

// Every 1021st float (and its negative) of each binade from 2^-24 to 2^24.
TEST(ReportFieldLayouts, FixedFieldsOfAStrideThroughTheFloats) {
    constexpr std::uint32_t kStride = 1021;
    for (int e = -24; e < 24; ++e) {
        const std::uint32_t first = BitsOf(std::ldexp(1.0f, e));
        EXPECT_TRUE(ForAll((1U << 23) / (kStride * kSparse), [&](std::uint64_t i) {
            const float v = FromBits(first + static_cast<std::uint32_t>(i * kStride * kSparse));
            if (auto r = SameF(v); !r) return r;
            return SameF(-v);
        })) << "binade 2^" << e;
    }
}

// The values exactly half-way at d decimals are the odd multiples of
// 2^-(d+1) (every 33rd of those below 2^23 units); each rounds away from
// zero.
TEST(ReportFieldLayouts, HalfWayValuesRoundAwayFromZero) {
    constexpr std::uint64_t kStride = 33;
    for (int d = 0; d <= 7; ++d) {
        const float unit = std::ldexp(1.0f, -(d + 1));
        const std::uint64_t odd = (std::uint64_t{1} << 22) / (kStride * kSparse);  // k < 2^23: exact
        EXPECT_TRUE(ForAll(odd, [&](std::uint64_t i) {
            const float v = static_cast<float>(2 * i * kStride * kSparse + 1) * unit;
            for (float x : {v, -v})
                for (int w : {d + 2, d + 3, 12, 20})
                    if (EditF(x, w, d) != reference::EditF(x, w, d))
                        return ::testing::AssertionFailure() << x << " F" << w << "." << d << ": \"" << EditF(x, w, d)
                                                             << "\", not \"" << reference::EditF(x, w, d) << "\"";
            return ::testing::AssertionSuccess();
        })) << "decimals " << d;
    }
}

TEST(ReportFieldLayouts, EdgesOfTheDirectPath) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    const double values[] = {0.0, -0.0, tiny, -tiny, std::numeric_limits<float>::min(), 0.0004999f, 0.0005f,
                             -0.0005f, 0.9995f, 9.9995f, 9999999.0f, 9999999.5f, -9999999.5f, 1.0e7f, -1.0e7f,
                             1.25e9f, std::numeric_limits<float>::max(), 0.1, 1.0 / 3.0, -2.675, 123456.789012};
    for (double v : values)
        for (int w = 1; w <= 70; ++w)
            for (int d = 0; d <= 8 && d < w + 2; ++d) EXPECT_EQ(EditF(v, w, d), reference::EditF(v, w, d)) << v << " F" << w << "." << d;
}

TEST(ReportFieldLayouts, IntegerFieldsOfEveryWidth) {
    std::vector<long long> values = {0, 1, -1, 9, 10, 99, 100, 999, 1000, 9999, 10000, -9999, -10000,
                                     99999999, 100000000, -100000000, 4294967295LL, 4294967296LL,
                                     std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min()};
    for (long long p = 1; p < 1000000000000000000LL; p *= 7) values.insert(values.end(), {p, -p, p + 1, -p - 1});
    for (long long v : values)
        for (int w = 0; w <= 70; ++w) EXPECT_EQ(EditI(v, w), reference::EditI(v, w)) << v << " I" << w;
}

class ReportFieldRecord : public test::MessageFixture {};

// The fields as the record builder puts them, between two marks: the same
// texts as the edits, and the marks kept.
TEST_F(ReportFieldRecord, FieldsInARecordAreTheEditsAndKeepTheirNeighbours) {
    ReportLine line(98, "ReportFieldRecord");
    std::uint32_t state = 2024u;
    const auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    for (int n = 0; n < 200000; ++n) {
        const float v = FromBits(next() & 0xCFFFFFFFu);  // magnitudes below 2^32
        const long long k = static_cast<long long>(next()) - (1LL << 31);
        const auto& [w, d] = kLayouts[n % std::size(kLayouts)];
        line.clear();
        line.ch('<').f(v, w, d, "a value").ch('|').i(k, w, "a count").ch('>');
        const std::string want = "<" + EditF(v, w, d) + "|" + EditI(k, w) + ">";
        ASSERT_EQ(line.str(), want) << v << " F" << w << "." << d << ", " << k << " I" << w;
    }
}

// A row of fields put at once: the fields one by one, with or without a
// separator, also across values the direct path hands on (asterisks, wide
// layouts) and rows longer than the record's buffer.
TEST_F(ReportFieldRecord, ARowOfFieldsIsItsFieldsOneByOne) {
    ReportLine row(98, "ReportFieldRecord"), single(98, "ReportFieldRecord");
    std::uint32_t state = 67u;
    const auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    const std::string_view separators[] = {"", ",", " ;"};
    std::vector<float> values;
    for (int n = 0; n < 3000; ++n) {
        const auto& [w, d] = kLayouts[static_cast<std::size_t>(n) % std::size(kLayouts)];
        const int width = n % 97 == 0 ? 70 : w;  // past the direct path's widths
        const std::string_view sep = separators[n % 3];
        values.assign(static_cast<std::size_t>(n % 7 == 0 ? 400 : n % 23), 0.0f);
        for (float& v : values) v = FromBits(next() & (n % 5 == 0 ? 0xDFFFFFFFu : 0xCBFFFFFFu));
        row.clear();
        single.clear();
        row.ch('<').fields(values.data(), values.size(), width, d, sep, "a value").ch('>');
        single.ch('<');
        for (float v : values) single.f(v, width, d, "a value").text(sep);
        single.ch('>');
        ASSERT_EQ(row.str(), single.str()) << "F" << width << "." << d << " of " << values.size();
    }
}

}  // namespace
}  // namespace zanto::reports
