// The number layouts of core/text.hpp, whose digits come from integer
// arithmetic on the value's own bits, against a frozen copy of the layouts
// as they were built on the correctly rounded decimal expansion (kept below
// as the reference): the same text for every float of several whole
// binades, a stride through every finite float, every value exactly
// half-way at the kept digits, the powers of ten and their neighbours,
// zeros, subnormals and the values too wide for their fields. The
// half-to-even fixed form is checked against the C library's "%.*f".
#include "core/text.hpp"

#include "core/float_sweep.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using zanto::test::BitsOf;
using zanto::test::ForAll;
using zanto::test::FromBits;
using zanto::test::kSparse;

namespace reference {

// Column count of the fixed field. FixedText fills it with asterisks when the text is longer, and
// RealToTextND and RealToTextE take their limits from it.
constexpr int kFixedFieldWidth = 30;

// NaN is tested first because it compares false with 0 and would otherwise come out as "Infinity".
std::string_view NonFiniteText(float v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

// A magnitude as the fraction 0.d0d1d2... times 10^exp10, with the sign apart: 12.5 is "125",
// count 3, exp10 2. A count of 0 stands for zero. The characters from count on are leftovers or
// unset, so the layouts read digits through DigitAt.
struct Digits {
    char d[136];
    int count = 0;
    int exp10 = 0;
    bool negative = false;
};
// Where to round: after keep significant digits, or after keep decimals when decimals is true.
struct RoundAt {
    int keep = 0;
    bool decimals = false;
};
constexpr RoundAt Significant(int n) { return {n, false}; }
constexpr RoundAt Decimals(int n) { return {n, true}; }
// Turns a rounding place into a number of leading digits. 0.00123 has exp10 -2, so five decimals
// keep 3 digits. The result is zero or negative when the last kept decimal lies before the first
// digit, which RoundDigits has to handle.
int KeptDigits(const Digits& g, RoundAt at) { return at.decimals ? g.exp10 + at.keep : at.keep; }

// Fills g with precision + 1 correctly rounded digits of a. The value must be positive, since
// buf[0] is taken as the first digit and buf[1] as the point. The sign in g is left alone.
void ScientificDigits(double a, int precision, Digits& g) {
    char buf[160];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, precision);
    const char* e = std::find(buf, r.ptr, 'e');
    g.count = 0;
    g.d[g.count++] = buf[0];
    for (const char* p = buf + 2; p < e; ++p) g.d[g.count++] = *p;
    int exponent = 0;
    // std::from_chars rejects a leading plus, so that is stepped over, while a minus stays part of
    // the number.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exponent);
    // The scientific form has one digit before the point and Digits has none, hence the extra 1:
    // 1.25e+01 becomes 0.125 x 10^2.
    g.exp10 = exponent + 1;
}

// Length of the first, cheap expansion. RoundedDigits goes on to the exact digits when these
// cannot decide the rounding.
constexpr int kFirstDigits = 17;

// Gives all decimal digits of v without rounding, trailing zeros removed. It first finds v as an
// odd integer times 2^e, because e tells how many decimals the value has.
Digits ExactDigits(float v) {
    Digits g;
    g.negative = std::signbit(v);
    if (v == 0.0f) return g;
    const double a = std::fabs(static_cast<double>(v));
    int e2 = 0;
    // frexp gives a fraction in [0.5, 1), and a float has at most 24 significant bits, so scaling
    // by 2^24 yields a whole number with nothing lost.
    auto mantissa = static_cast<std::uint32_t>(std::ldexp(std::frexp(a, &e2), 24));
    int e = e2 - 24;
    // Ends because a is not zero, so some bit of the mantissa is set.
    while ((mantissa & 1U) == 0U) {
        mantissa >>= 1U;
        ++e;
    }
    // This pass serves to find exp10, which the precision of the exact pass depends on.
    ScientificDigits(a, kFirstDigits - 1, g);
    // With e negative the value has exactly -e decimals, hence exp10 - e significant digits. 0.375
    // is 3 x 2^-3 with exp10 0, so precision 3 gives 3.750 and the zero is trimmed. With e not
    // negative the value is whole and has at most 39 digits.
    const int precision = e >= 0 ? 39 : std::min(g.exp10 - e, 120);
    ScientificDigits(a, precision, g);
    while (g.count > 1 && g.d[g.count - 1] == '0') --g.count;
    return g;
}

// Rounds the digits in place to keep places, halves away from zero. The first dropped digit alone
// decides, so the caller must make sure that the digits are exact or the tail beyond it is
// settled.
void RoundDigits(Digits& g, int keep) {
    if (g.count == 0 || keep >= g.count) return;
    const bool up = keep >= 0 && g.d[keep] >= '5';
    // Nothing is kept, so the result is zero or a single 1 one place higher. 0.5 at no decimals
    // has keep 0 and first digit 5, and becomes "1" with exp10 1, which is 1. A negative keep
    // gives zero.
    if (keep <= 0) {
        g.count = 0;
        if (up) {
            g.d[0] = '1';
            g.count = 1;
            g.exp10 += 1;
        }
        return;
    }
    g.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && g.d[i] == '9') --i;
        // All kept digits were nines: 9.996 at three digits becomes "1" with exp10 raised from 1
        // to 2, which is 10.
        if (i < 0) {
            g.d[0] = '1';
            g.count = 1;
            g.exp10 += 1;
        } else {
            g.d[i] = static_cast<char>(g.d[i] + 1);
            // The nines after the raised digit turn to zeros, which are dropped: 1.296 at three
            // digits becomes "13".
            g.count = i + 1;
        }
    }
    while (g.count > 0 && g.d[g.count - 1] == '0') --g.count;
}

// Rounds v at the given place from 17 digits where they suffice and from the exact expansion
// otherwise, so that no value is rounded twice.
Digits RoundedDigits(float v, RoundAt at) {
    Digits g;
    g.negative = std::signbit(v);
    if (v == 0.0f) return g;
    ScientificDigits(std::fabs(static_cast<double>(v)), kFirstDigits - 1, g);
    const int keep = KeptDigits(g, at);
    bool settled = false;
    // Looks for a nonzero digit after the one that decides. If there is none, the 17 digits may
    // show an exact half or a tail that was itself rounded to zeros. 0.125 at two decimals has
    // only zeros after the 5, so the exact digits are fetched, and they round to 0.13.
    for (int i = std::max(keep + 1, 1); i < kFirstDigits && !settled; ++i) settled = g.d[i] != '0';
    if (!settled || keep >= kFirstDigits - 1) {
        g = ExactDigits(v);
        RoundDigits(g, KeptDigits(g, at));
        return g;
    }
    RoundDigits(g, keep);
    return g;
}

// Positions before the first digit or after the last read as zero, which supplies both leading
// zeros and trimmed trailing ones.
char DigitAt(const Digits& g, int i) { return (i >= 0 && i < g.count) ? g.d[i] : '0'; }

// The minus depends on the sign flag alone, so a negative value whose digits round away keeps it:
// -0.001 with two decimals is "-0.00".
void AppendFixed(std::string& out, const Digits& g, int decimals) {
    if (g.negative) out += '-';
    if (g.count == 0 || g.exp10 <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < g.exp10; ++i) out += DigitAt(g, i);
    }
    out += '.';
    // The index goes negative for small values: with exp10 -2 the first two decimals are zeros and
    // the third is d[0].
    for (int k = 1; k <= decimals; ++k) out += DigitAt(g, g.exp10 + k - 1);
}

std::string FixedText(float v, int decimals) {
    if (std::isnan(v) || std::isinf(v)) return std::string(NonFiniteText(v));
    if (decimals < 0) decimals = 0;
    if (decimals > kFixedFieldWidth) return std::string(kFixedFieldWidth, '*');
    Digits g = RoundedDigits(v, Decimals(decimals));
    // Both zeros print without a sign, unlike nonzero values that round to zero.
    if (v == 0.0f) g.negative = false;
    std::string s;
    AppendFixed(s, g, decimals);
    // Sign and point count toward the width. A value below 10 without a sign fits with 28
    // decimals, since "0." and 28 digits make 30.
    if (s.size() > static_cast<std::size_t>(kFixedFieldWidth)) return std::string(kFixedFieldWidth, '*');
    return s;
}

// Removes trailing zeros but leaves at least keep decimals and the point itself: "2.000" with keep
// 0 becomes "2.". Words, asterisks and exponent forms pass through unchanged.
void TrimFixedZeros(std::string& s, std::size_t keep) {
    const std::size_t point = s.find('.');
    if (point == std::string::npos || s.find_first_of("Ee") != std::string::npos) return;
    while (s.size() > point + 1 + keep && s.back() == '0') s.pop_back();
}

// Six significant digits filled up with zeros and closed by a point: 1234567 becomes "1234570.".
// No sign is written, and the callers pass values from 1.0E6 up.
std::string WholeNumber(float v) {
    const Digits g = RoundedDigits(v, Significant(6));
    std::string s;
    for (int i = 0; i < std::max(g.exp10, 6); ++i) s += DigitAt(g, i);
    s += '.';
    return s;
}

std::string ReportFixed(float v, std::size_t width) {
    std::string s = FixedText(v, 0);
    if (s.size() > width) return std::string(width, '*');
    return zanto::PadLeft(s, width);
}

// True for infinities and NaN too, so they go to ReportFixed and not to the digit code. Negative
// values are below the threshold at any size.
bool BelowThreshold(float v, float threshold) { return !std::isfinite(v) || v < threshold; }

std::string RealToTextFree(float value) {
    if (std::isnan(value) || std::isinf(value)) return std::string(NonFiniteText(value));
    const float a = std::fabs(value);
    if (a == 0.0f) return "0.000000";
    std::string s;
    // Seven significant digits: exp10 runs from 0 to 7 here, so 7 - exp10 decimals are left. 12.5
    // has exp10 2 and prints as "12.50000".
    if (a >= 0.1f && a < 1.0e7f) {
        const Digits g = RoundedDigits(value, Significant(7));
        AppendFixed(s, g, 7 - g.exp10);
        return s;
    }
    // Outside the fixed range eight digits are kept, one before the point. The exponent is exp10 -
    // 1 for that reason: 1.0E7 prints as "1.0000000E+07".
    const Digits g = RoundedDigits(value, Significant(8));
    if (g.negative) s += '-';
    s += DigitAt(g, 0);
    s += '.';
    for (int i = 1; i < 8; ++i) s += DigitAt(g, i);
    const int exponent = g.exp10 - 1;
    char buf[8];
    const int n =
        std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    s.append(buf, static_cast<std::size_t>(n));
    return s;
}

// The zero text is considered first and also replaces -0.0, then a number of decimals, and the
// free form is what remains.
std::string RealToTextF(float value, std::optional<int> decimals, std::optional<std::string_view> zero_text) {
    if (value == 0.0f && zero_text) return std::string(*zero_text);
    if (decimals) return FixedText(value, *decimals);
    return RealToTextFree(value);
}

std::string RealToTextND(float value, int min_decimals, int decimals) {
    // 28 decimals with "0." fill the 30 columns, so 29 or more are refused whatever the value.
    if (decimals < 0 || decimals > kFixedFieldWidth - 2) return "Error";
    std::string s = FixedText(value, decimals);
    TrimFixedZeros(s, min_decimals < 0 ? 0 : static_cast<std::size_t>(min_decimals));
    return s;
}

std::string RealToTextE(float value) {
    if (value == 0.0f) return "0";
    std::string s = RealToTextFree(value);
    const std::size_t e = s.find('E');
    // Large positive values in exponent form are written out as whole numbers. 1.5E7 comes as
    // "1.5000000E+07"; its digits without the point are "15000000", which is n + 1 = 8 places, and
    // the result is "15000000.". Larger exponents are filled with zeros, and from 1.0E29 the
    // exponent form stays.
    if (value > 1.0e6f && e != std::string::npos) {
        const int n = zanto::TextToInt(std::string_view(s).substr(e + 1));
        if (n > 5 && n + 1 <= kFixedFieldWidth - 1) {
            std::string digits;
            digits += s[0];
            digits.append(s, 2, e - 2);
            digits.resize(static_cast<std::size_t>(n) + 1, '0');
            digits += '.';
            return digits;
        }
    }
    TrimFixedZeros(s, 0);
    return s;
}

std::string RealToText14(float value) {
    if (BelowThreshold(value, 1.0e9f)) return ReportFixed(value, 14);
    // From 1.0E9 on the field has fixed contents: ten asterisks and four blanks, 14 columns in
    // all.
    return "**********    ";
}

// Ten columns hold nine digits and the point, so whole numbers of ten digits or more become
// asterisks.
std::string RealToText10(float value) {
    if (BelowThreshold(value, 1.0e6f)) return ReportFixed(value, 10);
    const std::string s = WholeNumber(value);
    if (s.size() <= 10) return zanto::PadLeft(s, 10);
    return std::string(10, '*');
}

std::string RealToText10F(float value) {
    if (BelowThreshold(value, 1.0e6f)) return ReportFixed(value, 10);
    std::string s = WholeNumber(value);
    if (s.size() <= 10) return zanto::PadLeft(s, 10);
    // Differs from RealToText10 here: a number too wide is returned in full, longer than the
    // field.
    return s;
}

}  // namespace reference


::testing::AssertionResult Differ(std::string_view layout, float x, const std::string& got, const std::string& want) {
    char bits[16];
    // The bit pattern identifies the float exactly, so a failing value can be rebuilt with
    // FromBits.
    std::snprintf(bits, sizeof bits, "%08X", static_cast<unsigned>(BitsOf(x)));
    return ::testing::AssertionFailure() << layout << " of " << x << " (bits " << bits << "): \"" << got
                                         << "\", the reference \"" << want << '"';
}

// The free form (every report number of the detailed files).
::testing::AssertionResult SameFree(float x) {
    const std::string got = zanto::RealToTextFree(x), want = reference::RealToTextFree(x);
    if (got != want) return Differ("free form", x, got, want);
    return ::testing::AssertionSuccess();
}

// The fixed forms: with decimals (a field of 30 columns), trimmed, and
// half to even.
::testing::AssertionResult SameFixed(float x) {
    // The ends of the list reach the special cases: -1 counts as 0, 30 is too long once laid out,
    // and 31 is refused before any digits are made.
    for (int decimals : {-1, 0, 1, 2, 3, 5, 7, 9, 12, 20, 30, 31}) {
        const std::string got = zanto::RealToTextF(x, decimals), want = reference::RealToTextF(x, decimals, {});
        if (got != want) return Differ("fixed form with " + std::to_string(decimals) + " decimals", x, got, want);
    }
    // 28 is the largest number of decimals accepted, and 29 gives "Error".
    for (auto [lo, hi] : {std::pair{0, 2}, std::pair{2, 4}, std::pair{1, 7}, std::pair{0, 28}, std::pair{3, 29}}) {
        const std::string got = zanto::RealToTextND(x, lo, hi), want = reference::RealToTextND(x, lo, hi);
        if (got != want) return Differ("trimmed form " + std::to_string(lo) + "/" + std::to_string(hi), x, got, want);
    }
    // The C library spells infinities and NaN its own way, so the comparison is limited to finite
    // values.
    if (std::isfinite(x))
        for (int decimals : {0, 1, 3, 5, 7, 12, 30}) {
            char buf[zanto::kFixedHalfEvenChars];
            const std::string got(buf, zanto::PutFixedHalfEven(buf, x, decimals));
            char want[96];
            // The conversion to double is exact, so the library rounds the same value.
            std::snprintf(want, sizeof want, "%.*f", decimals, static_cast<double>(x));
            if (got != want) return Differ("half-even form with " + std::to_string(decimals) + " decimals", x, got, want);
        }
    return ::testing::AssertionSuccess();
}

// The report fields and the shortest form.
::testing::AssertionResult SameFields(float x) {
    if (const std::string got = zanto::RealToTextE(x), want = reference::RealToTextE(x); got != want)
        return Differ("shortest form", x, got, want);
    if (const std::string got = zanto::RealToText14(x), want = reference::RealToText14(x); got != want)
        return Differ("14-column field", x, got, want);
    if (const std::string got = zanto::RealToText10(x), want = reference::RealToText10(x); got != want)
        return Differ("10-column field", x, got, want);
    if (const std::string got = zanto::RealToText10F(x), want = reference::RealToText10F(x); got != want)
        return Differ("10-column field in full", x, got, want);
    if (const std::string got = zanto::RealToTextF(x, std::nullopt, "0"), want = reference::RealToTextF(x, {}, "0");
        got != want)
        return Differ("free form with a zero text", x, got, want);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameEverywhere(float x) {
    // Both signs are needed: a negative value takes the ReportFixed path in the report fields at
    // sizes where the positive one takes another.
    for (float v : {x, -x}) {
        if (auto r = SameFree(v); !r) return r;
        if (auto r = SameFixed(v); !r) return r;
        if (auto r = SameFields(v); !r) return r;
    }
    return ::testing::AssertionSuccess();
}

// The free form of every float of the binade [2^e, 2^(e+1)), the other
// layouts of every 1009th, and the negative of every 16th.
::testing::AssertionResult WholeBinade(int e) {
    // Within a binade successive bit patterns are successive floats, 2^23 of them, so adding to
    // the first pattern walks through it.
    const std::uint32_t first = BitsOf(std::ldexp(1.0f, e));
    // The count is divided by kSparse and the step multiplied by it, so a thinned run still spans
    // the whole binade.
    return ForAll((1U << 23) / kSparse, [&](std::uint64_t i) {
        const float v = FromBits(first + static_cast<std::uint32_t>(i * kSparse));
        if (i % 1009 == 0) return SameEverywhere(v);
        if (i % 16 == 0) {
            if (auto r = SameFree(-v); !r) return r;
        }
        return SameFree(v);
    });
}

TEST(NumberLayouts, EveryFloatOfTheBinadesWhereTheFormsChange) {
    // 0.0625-0.125 (the free form turns fixed at 0.1), 8-16 (the carry of
    // 9.999999 to 10) and 2^23-2^24 (exponent form from 1.0E7).
    for (int e : {-4, 3, 23}) EXPECT_TRUE(WholeBinade(e)) << "binade 2^" << e;
    // 2^19-2^20: the 10-column fields turn to whole numbers at 1.0E6.
    const std::uint32_t first = BitsOf(std::ldexp(1.0f, 19));
    // Every seventh float is enough to cover both sides of 1.0E6, which lies inside this binade
    // (524288 to 1048576).
    EXPECT_TRUE(ForAll((1U << 23) / 7 / kSparse, [&](std::uint64_t i) {
        return SameFields(FromBits(first + static_cast<std::uint32_t>(i * 7 * kSparse)));
    }));
}

TEST(NumberLayouts, AStrideThroughEveryFiniteFloat) {
    // Subnormals, the smallest and largest normal values and all between.
    constexpr std::uint32_t kStride = 331;
    // The bit patterns of the non-negative finite floats run without a gap from 0 to that of
    // max(), so equal steps in bits reach every magnitude.
    const std::uint64_t count = BitsOf(std::numeric_limits<float>::max()) / (kStride * kSparse);
    EXPECT_TRUE(ForAll(count, [](std::uint64_t i) {
        // Starts at pattern 1, the smallest subnormal. Zero is in the list below.
        const float v = FromBits(static_cast<std::uint32_t>(1 + i * kStride * kSparse));
        if (i % 61 == 0) return SameEverywhere(v);
        return SameFree(v);
    }));
    for (float v : {0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                    std::nextafter(std::numeric_limits<float>::min(), 0.0f), std::numeric_limits<float>::max()})
        EXPECT_TRUE(SameEverywhere(v));
    for (float v : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(SameFree(v));
        EXPECT_TRUE(SameFields(v));
        EXPECT_EQ(zanto::RealToTextF(v, 2), reference::RealToTextF(v, 2, {}));
    }
}

TEST(NumberLayouts, EveryValueHalfWayAtTheKeptDigits) {
    // m / 2^j (m odd) has j decimals, the last a 5, and as many significant
    // digits as m x 5^j. Those of 8 and 9 digits are half-way at the 7 and 8
    // digits of the free form: all of them.
    for (int j = 1; j <= 40; ++j) {
        const double five = std::pow(5.0, j);
        // Bounds for m such that m x 5^j has 8 or 9 digits. For j = 10, 5^10 is 9765625 and m lies
        // in 2 to 102; m = 3 gives 29296875, the digits of 3 / 1024.
        const auto lo = static_cast<std::uint64_t>(std::max(1.0, std::ceil(1.0e7 / five)));
        // The cap is 2^24, below which every whole number is an exact float.
        const auto hi = static_cast<std::uint64_t>(std::min(std::ceil(1.0e9 / five), 16777216.0));
        // Holds from j = 13 on, where 5^j exceeds 10^9 and both bounds come out as 1.
        if (lo >= hi) continue;
        // Makes the start odd, and the even step below keeps it so. An even m would cancel to
        // fewer binary places.
        const std::uint64_t first = lo | 1U;
        EXPECT_TRUE(ForAll((hi - first + 1) / (2 * kSparse), [&](std::uint64_t i) {
            const float v = std::ldexp(static_cast<float>(first + 2 * kSparse * i), -j);
            if (i % 1024 == 0) return SameEverywhere(v);
            return SameFree(v);
        })) << "binary places " << j;
    }
    // Half-way at d decimals: d + 1 binary places, any magnitude.
    for (int d : {0, 1, 2, 3, 5, 7, 12}) {
        EXPECT_TRUE(ForAll((1U << 23) / 797, [&](std::uint64_t i) {
            // The odd numerator stays below 2^24, so v is exact. With d = 0 and i = 1 it is 1595 /
            // 2 = 797.5, half-way between two whole numbers.
            const float v = std::ldexp(static_cast<float>(2 * 797 * i + 1), -(d + 1));
            for (float x : {v, -v})
                if (auto r = SameFixed(x); !r) return r;
            return ::testing::AssertionSuccess();
        })) << "decimals " << d;
    }
    // Whole numbers half-way at the six digits of the 10-column fields.
    EXPECT_TRUE(ForAll((16777216 - 1000000) / 10 / kSparse, [](std::uint64_t i) {
        // n ends in 5, so with seven digits it is half-way at six: 1000005 lies between 1000000
        // and 1000010.
        const auto n = static_cast<std::uint32_t>(1000005 + 10 * kSparse * i);
        if (n >= 10000000 && n % 100 != 50 && n % 100 != 55) return ::testing::AssertionSuccess();
        return SameFields(static_cast<float>(n));
    }));
}

TEST(NumberLayouts, PowersOfTenAndTheirNeighbours) {
    for (int k = -45; k <= 38; ++k) {
        for (int i = 0; i < 16; ++i) {
            // Sixteen multiples of each power, from 1 to 8.5 in steps of a half.
            float p = std::pow(10.0f, static_cast<float>(k)) * (1.0f + static_cast<float>(i) * 0.5f);
            // The factors grow, so once one overflows the later ones would too.
            if (!std::isfinite(p)) break;
            // Three floats back and six tested cover the value itself, three below it and two
            // above. At the bottom of the range the walk back stops at zero.
            for (int back = 0; back < 3; ++back) p = std::nextafter(p, 0.0f);
            for (int step = 0; step < 6; ++step) {
                EXPECT_TRUE(SameEverywhere(p));
                p = std::nextafter(p, std::numeric_limits<float>::infinity());
            }
        }
    }
}

TEST(NumberLayouts, HalfEvenFixedFormIsTheCLibrarys) {
    // Ties both ways, a negative value that rounds to zero, -0.0, carries.
    struct Case {
        float v;
        int decimals;
        const char* text;
    };
    // 0.015625 and 0.046875 are exact ties at five decimals: the first goes down to the even 2,
    // the second up to the even 8. 0.999995f is no tie, as the nearest float lies slightly below
    // it.
    const Case cases[] = {{0.015625f, 5, "0.01562"}, {0.046875f, 5, "0.04688"}, {2.5f, 0, "2"},
                          {3.5f, 0, "4"},          {-0.5f, 0, "-0"},          {-1.0e-7f, 5, "-0.00000"},
                          {-0.0f, 5, "-0.00000"},  {0.999995f, 5, "0.99999"}, {9.999999f, 5, "10.00000"},
                          {0.0f, 0, "0"},          {1.0e20f, 2, "100000002004087734272.00"}};
    for (const Case& c : cases) {
        char buf[zanto::kFixedHalfEvenChars];
        EXPECT_EQ(std::string(buf, zanto::PutFixedHalfEven(buf, c.v, c.decimals)), c.text) << c.v;
    }
}

}  // namespace
