// Text and number conversion: free-format reading with sentinels, the number
// layouts of reports, logs and the scenario file, text operations and the
// time stamps.
#include "core/text.hpp"
#include "core/text_digits.hpp"

#include "core/digit_words.hpp"
#include "core/numeric.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace zanto {

namespace {

constexpr std::size_t kUpperCaseWidth = 256;
constexpr int kFixedFieldWidth = 30;  // field of the fixed-notation conversions

bool IsItemSpace(char c) noexcept { return c == ' ' || c == '\t'; }
bool EndsItem(char c) noexcept { return IsItemSpace(c) || c == ',' || c == '/'; }

char ToUpper(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The first value of a free-format text: leading blanks skipped, ended by a
// blank, a comma or a slash. Empty when the text starts with a separator.
std::string_view FirstItem(std::string_view text) noexcept {
    std::size_t i = 0;
    while (i < text.size() && IsItemSpace(text[i])) ++i;
    std::size_t j = i;
    while (j < text.size() && !EndsItem(text[j])) ++j;
    return text.substr(i, j - i);
}

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

std::optional<int> ParseIntItem(std::string_view item) noexcept {
    std::size_t i = 0;
    bool negative = false;
    if (i < item.size() && (item[i] == '+' || item[i] == '-')) {
        negative = item[i] == '-';
        ++i;
    }
    if (i == item.size()) return std::nullopt;
    long long v = 0;
    for (; i < item.size(); ++i) {
        if (!IsDigit(item[i])) return std::nullopt;
        v = v * 10 + (item[i] - '0');
        if (v > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
}

// Writes printf output into buf; returns its length.
template <class... Args>
int Format(char* buf, std::size_t size, const char* fmt, Args... args) noexcept {
    const int n = std::snprintf(buf, size, fmt, args...);
    return n < 0 ? 0 : n;
}

// The text of a value that is infinite or not a number, as the fixed and free
// forms write it.
std::string_view NonFiniteText(float v) noexcept {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

// The decimal digits of a finite real: value = 0.d1d2d3... * 10^exp10 with
// d1 not 0 (zero has no digits). Rounding works on the exact digits, so a
// value exactly half-way rounds away from zero, as report layouts expect.
struct Digits {
    char d[136];
    int count = 0;   // significant digits held
    int exp10 = 0;   // decimal exponent of the point before d[0]
    bool negative = false;
};

// Where a layout rounds: after a number of significant digits, or after a
// number of decimals behind the point.
struct RoundAt {
    int keep = 0;
    bool decimals = false;
};
constexpr RoundAt Significant(int n) noexcept { return {n, false}; }
constexpr RoundAt Decimals(int n) noexcept { return {n, true}; }
int KeptDigits(const Digits& g, RoundAt at) noexcept { return at.decimals ? g.exp10 + at.keep : at.keep; }

// The digits of a positive value in scientific form with `precision` digits
// after the first, correctly rounded from the exact value.
void ScientificDigits(double a, int precision, Digits& g) noexcept {
    char buf[160];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, precision);
    const char* e = std::find(buf, r.ptr, 'e');
    g.count = 0;
    g.d[g.count++] = buf[0];
    for (const char* p = buf + 2; p < e; ++p) g.d[g.count++] = *p;
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exponent);
    g.exp10 = exponent + 1;
}

// Seventeen digits are read first: enough to decide the rounding of every
// layout but the widest fixed ones.
constexpr int kFirstDigits = 17;

// The exact expansion. A single-precision value is M * 2^E with M odd and
// below 2^24: a whole number (E >= 0) has at most 39 digits, any other value
// ends with its digit at the place 10^E, so that many digits are exact.
Digits ExactDigits(float v) noexcept {
    Digits g;
    g.negative = std::signbit(v);
    if (v == 0.0f) return g;
    const double a = std::fabs(static_cast<double>(v));
    int e2 = 0;
    auto mantissa = static_cast<std::uint32_t>(std::ldexp(std::frexp(a, &e2), 24));
    int e = e2 - 24;
    while ((mantissa & 1U) == 0U) {
        mantissa >>= 1U;
        ++e;
    }
    ScientificDigits(a, kFirstDigits - 1, g);
    // The exponent read with 17 digits is the exact one or one above it.
    const int precision = e >= 0 ? 39 : std::min(g.exp10 - e, 120);
    ScientificDigits(a, precision, g);
    while (g.count > 1 && g.d[g.count - 1] == '0') --g.count;
    return g;
}

// Rounds to `keep` significant digits (keep may be 0 or negative: the value
// then rounds to nothing or to one unit at the kept position).
void RoundDigits(Digits& g, int keep, Tie tie = Tie::AwayFromZero) noexcept {
    if (g.count == 0 || keep >= g.count) return;
    // Exact digits end with their last non-zero one: a "5" there is half-way.
    const bool half = keep >= 0 && g.d[keep] == '5' && keep + 1 == g.count;
    const bool even = keep <= 0 || (g.d[keep - 1] - '0') % 2 == 0;
    const bool up = keep >= 0 && g.d[keep] >= '5' && !(half && tie == Tie::ToEven && even);
    if (keep <= 0) {
        // Everything is dropped; "up" (only possible at keep 0) leaves one unit.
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
        if (i < 0) {
            g.d[0] = '1';
            g.count = 1;
            g.exp10 += 1;
        } else {
            g.d[i] = static_cast<char>(g.d[i] + 1);
            g.count = i + 1;
        }
    }
    while (g.count > 0 && g.d[g.count - 1] == '0') --g.count;
}

// The slow way to the rounded digits: the 17 correctly rounded digits are
// the exact ones up to the kept digit and the one after it unless their
// rounding carried that far, which leaves only zeros behind that digit:
// then, and where more digits are kept, the exact expansion decides.
Digits ExpansionRoundedDigits(float v, RoundAt at) noexcept {
    Digits g;
    g.negative = std::signbit(v);
    if (v == 0.0f) return g;
    ScientificDigits(std::fabs(static_cast<double>(v)), kFirstDigits - 1, g);
    const int keep = KeptDigits(g, at);
    bool settled = false;
    for (int i = std::max(keep + 1, 1); i < kFirstDigits && !settled; ++i) settled = g.d[i] != '0';
    if (!settled || keep >= kFirstDigits - 1) {
        g = ExactDigits(v);
        RoundDigits(g, KeptDigits(g, at));
        return g;
    }
    RoundDigits(g, keep);
    return g;
}

constexpr std::array<std::uint64_t, 20> kPow10 = [] {
    std::array<std::uint64_t, 20> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10U;
    return p;
}();
// 10^0 to 10^22, each exact in double (5^22 < 2^53).
constexpr std::array<double, 23> kPow10Double = [] {
    std::array<double, 23> p{};
    p[0] = 1.0;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10.0;
    return p;
}();

#if defined(__SIZEOF_INT128__)

// ---- The rounded digits in integer arithmetic ----
// A single-precision magnitude is m x 2^e2 with m below 2^24. Times 10^s it
// is m x 5^s x 2^(e2 + s), or m x 2^e2 / 10^-s for negative s: whenever the
// powers fit 128 bits, its whole part and the place of what is left against
// one half are exact, and so is every rounding of the layouts. Values
// beyond that (below about 1.0E-31, or more than 19 digits kept) take the
// decimal expansion.
using Wide = unsigned __int128;

constexpr int kMaxPow5 = 44;    // m x 5^44 < 2^127
constexpr int kMaxPow10 = 38;   // 10^38 < 2^127
constexpr int kMaxFastKept = 18;  // a rounded whole number below 10^19

constexpr std::array<Wide, kMaxPow5 + 1> kPow5 = [] {
    std::array<Wide, kMaxPow5 + 1> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5U;
    return p;
}();
constexpr std::array<std::uint64_t, 28> kPow5Narrow = [] {  // 5^27 < 2^64
    std::array<std::uint64_t, 28> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5U;
    return p;
}();
constexpr std::array<Wide, kMaxPow10 + 1> kPow10Wide = [] {
    std::array<Wide, kMaxPow10 + 1> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10U;
    return p;
}();

int BitWidth(Wide x) noexcept {
    const auto high = static_cast<std::uint64_t>(x >> 64);
    return high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(x));
}

// What is left of a scaled value below its whole part, against one half.
enum class Rest { Zero, BelowHalf, Half, AboveHalf };

Rest RestOf(Wide left, Wide whole_unit) noexcept {
    if (left == 0) return Rest::Zero;
    const Wide other = whole_unit - left;
    return left < other ? Rest::BelowHalf : left == other ? Rest::Half : Rest::AboveHalf;
}

struct Scaled {
    std::uint64_t whole = 0;
    Rest rest = Rest::Zero;
};

// m x 2^e2 x 10^s as its whole part and the rest; false when the powers or
// the whole part do not fit.
bool ScaleBy(std::uint64_t m, int e2, int s, Scaled& out) noexcept {
    Wide whole = 0;
    if (s >= 0) {
        if (s > kMaxPow5) return false;
        const auto si = static_cast<std::size_t>(s);
        const Wide p = si < kPow5Narrow.size() ? Wide{m} * kPow5Narrow[si] : Wide{m} * kPow5[si];
        const int shift = e2 + s;
        if (shift >= 0) {
            if (BitWidth(p) + shift > 64) return false;
            whole = p << shift;
            out.rest = Rest::Zero;
        } else if (-shift >= 128) {
            whole = 0;  // p is below 2^127, half a unit here
            out.rest = Rest::BelowHalf;
        } else {
            const int r = -shift;
            whole = p >> r;
            out.rest = RestOf(p & ((Wide{1} << r) - 1), Wide{1} << r);
        }
    } else {
        if (-s > kMaxPow10) return false;
        const Wide ten = kPow10Wide[static_cast<std::size_t>(-s)];
        Wide a = m, b = ten;
        if (e2 >= 0) {
            a = Wide{m} << e2;
        } else if (BitWidth(ten) - e2 > 126) {
            out.whole = 0;  // m is below 2^24, the divisor at least 2^126
            out.rest = Rest::BelowHalf;
            return true;
        } else {
            b = ten << -e2;
        }
        if ((a >> 64) == 0 && (b >> 64) == 0) {
            const auto a64 = static_cast<std::uint64_t>(a), b64 = static_cast<std::uint64_t>(b);
            whole = a64 / b64;
            out.rest = RestOf(a64 % b64, b64);
        } else {
            whole = a / b;
            out.rest = RestOf(a % b, b);
        }
    }
    if ((whole >> 64) != 0) return false;
    out.whole = static_cast<std::uint64_t>(whole);
    return true;
}

// The whole part and the rest of the scaled value divided by ten.
void DropDigit(Scaled& x) noexcept {
    const auto digit = static_cast<unsigned>(x.whole % 10U);
    x.whole /= 10U;
    if (digit == 0) x.rest = x.rest == Rest::Zero ? Rest::Zero : Rest::BelowHalf;
    else if (digit < 5) x.rest = Rest::BelowHalf;
    else if (digit == 5) x.rest = x.rest == Rest::Zero ? Rest::Half : Rest::AboveHalf;
    else x.rest = Rest::AboveHalf;
}

std::uint64_t Rounded(const Scaled& x, Tie tie) noexcept {
    const bool up = x.rest == Rest::AboveHalf ||
                    (x.rest == Rest::Half && (tie == Tie::AwayFromZero || (x.whole & 1U) != 0));
    return x.whole + (up ? 1U : 0U);
}

// The digits of a whole number n of `length` digits (n not 0) without its
// trailing zeros.
void PutWhole(std::uint64_t n, int length, Digits& g) noexcept {
    while (n % 10U == 0) {
        n /= 10U;
        --length;
    }
    g.count = length;
    for (int i = length - 1; i >= 0; --i) {
        g.d[i] = static_cast<char>('0' + n % 10U);
        n /= 10U;
    }
}

int DigitCount(std::uint64_t n) noexcept {
    int length = 1;
    while (length < 20 && n >= kPow10[static_cast<std::size_t>(length)]) ++length;
    return length;
}

// A finite magnitude other than zero as m x 2^e2 (m below 2^24) and the
// place of its first digit: floor(log10 |v|) is t or t + 1.
struct Binary {
    std::uint64_t m = 0;
    int e2 = 0;
    int t = 0;
};
Binary BinaryOf(float v) noexcept {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v) & 0x7FFFFFFFU;
    const std::uint32_t field = bits >> 23;
    Binary b;
    b.m = bits & 0x7FFFFFU;
    b.e2 = -149;
    if (field != 0) {
        b.m |= 0x800000U;
        b.e2 = static_cast<int>(field) - 150;
    }
    b.t = ((b.e2 + std::bit_width(b.m) - 1) * 78913) >> 18;  // floor(log10 2^floor(log2 |v|))
    return b;
}

// The value rounded to `keep` significant digits (1 to 18): n of exactly
// `keep` digits and value ~ 0.n x 10^exp10 (a rounding that carried to
// 10^keep gives 10^(keep - 1) one place up). False where the integers do
// not reach.
bool SignificantWhole(const Binary& b, int keep, Tie tie, std::uint64_t& n, int& exp10) noexcept {
    // With the lower exponent the whole part has keep or keep + 1 digits.
    exp10 = b.t + 1;
    Scaled x;
    if (!ScaleBy(b.m, b.e2, keep - exp10, x)) return false;
    const std::uint64_t top = kPow10[static_cast<std::size_t>(keep)];
    if (x.whole >= top) {
        DropDigit(x);
        ++exp10;
    }
    n = Rounded(x, tie);
    if (n == top) {
        n = kPow10[static_cast<std::size_t>(keep - 1)];
        ++exp10;
    }
    return true;
}

// The rounded digits of a finite value other than zero; false where the
// integers do not reach (the caller then takes the decimal expansion).
bool WholeNumberDigits(float v, RoundAt at, Tie tie, Digits& g) noexcept {
    const Binary b = BinaryOf(v);
    if (!at.decimals) {
        const int keep = at.keep;
        std::uint64_t n = 0;
        if (keep < 1 || keep > kMaxFastKept || !SignificantWhole(b, keep, tie, n, g.exp10)) return false;
        PutWhole(n, keep, g);
        return true;
    }
    const int decimals = at.keep;
    Scaled x;
    if (b.t + 2 + decimals > kMaxFastKept || !ScaleBy(b.m, b.e2, decimals, x)) return false;
    const std::uint64_t n = Rounded(x, tie);
    if (n != 0) {
        const int length = DigitCount(n);
        PutWhole(n, length, g);
        g.exp10 = length - decimals;
        return true;
    }
    // Rounded to nothing: the exponent stays that of the value.
    Scaled unit;
    if (!ScaleBy(b.m, b.e2, -(b.t + 1), unit)) return false;
    g.count = 0;
    g.exp10 = unit.whole >= 1 ? b.t + 2 : b.t + 1;
    return true;
}

#endif

// The digit characters of n (below 10^8), eight of them with leading zeros.
void PutEight(std::uint32_t n, char* out) noexcept { Store8(out, EightDigits(n) + kEightZeros); }

// The `keep` (7 or 8) significant digits of a finite value other than zero,
// rounded half away from zero, from double arithmetic where that decides
// them as the exact value does: n of exactly `keep` digits and the
// exponent of the value ~ 0.n x 10^exp10. A float times 10^k (k up to 12)
// is exact in double, and so is its rounding; for other scales, and
// divisions, the one rounding of the double is far below the margins
// asked of the fraction (a part near 0 or 1, half-way, or a digit count in
// doubt gives false, and the caller takes the exact path).
bool DoubleSignificant(float value, int keep, std::uint32_t& n, int& exp10) noexcept {
    constexpr int kExactScale = 12;       // 5^12 < 2^29: 24 + 29 bits
    constexpr double kMargin = 0x1p-20;   // far above one rounding of a product below 10^9 (2^-23)
    // floor(log10 |v|) is t or t + 1.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFU;
    const double a = static_cast<double>(std::bit_cast<float>(bits));
    if ((bits >> 23) == 0) return false;  // subnormal: the exact path
    const int e2 = static_cast<int>(bits >> 23) - 127;
    const int t = (e2 * 78913) >> 18;
    const double top = kPow10Double[static_cast<std::size_t>(keep)];
    for (int e = t + 1; e <= t + 2; ++e) {
        const int k = keep - e;
        if (k > 22 || k < -22) return false;
        const bool exact = k >= 0 && k <= kExactScale;
        const double p = k >= 0 ? a * kPow10Double[static_cast<std::size_t>(k)]
                                : a / kPow10Double[static_cast<std::size_t>(-k)];
        if (!exact && std::fabs(p - top) < kMargin) return false;
        if (p >= top) continue;  // one more digit before the point
        // p is below 10^8: its whole part is its truncation.
        auto m = static_cast<std::uint32_t>(p);
        const double frac = p - static_cast<double>(m);
        if (!exact && (frac < kMargin || frac > 1.0 - kMargin || std::fabs(frac - 0.5) < kMargin)) return false;
        if (frac >= 0.5) ++m;
        exp10 = e;
        if (m == static_cast<std::uint32_t>(top)) {
            m /= 10U;
            ++exp10;
        }
        n = m;
        return true;
    }
    return false;
}

// The digits of a value rounded where `at` says, a value exactly half-way
// as `tie` says.
Digits RoundedDigits(float v, RoundAt at, Tie tie = Tie::AwayFromZero) noexcept {
#if defined(__SIZEOF_INT128__)
    if (v != 0.0f) {
        Digits g;
        g.negative = std::signbit(v);
        if (WholeNumberDigits(v, at, tie, g)) return g;
    }
#endif
    if (tie == Tie::AwayFromZero) return ExpansionRoundedDigits(v, at);
    Digits g = ExactDigits(v);
    RoundDigits(g, KeptDigits(g, at), tie);
    return g;
}

char DigitAt(const Digits& g, int i) noexcept { return (i >= 0 && i < g.count) ? g.d[i] : '0'; }

// "E", the exponent's sign and at least two digits; returns the end.
char* PutExponent(char* p, int exponent) noexcept {
    *p++ = 'E';
    *p++ = exponent < 0 ? '-' : '+';
    unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    if (magnitude >= 100) {
        *p++ = static_cast<char>('0' + magnitude / 100);
        magnitude %= 100;
    }
    *p++ = static_cast<char>('0' + magnitude / 10);
    *p++ = static_cast<char>('0' + magnitude % 10);
    return p;
}

// Appends digits rounded at `decimals` decimals in fixed notation (the point
// always written).
void AppendFixed(std::string& out, const Digits& g, int decimals) {
    if (g.negative) out += '-';
    if (g.count == 0 || g.exp10 <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < g.exp10; ++i) out += DigitAt(g, i);
    }
    out += '.';
    for (int k = 1; k <= decimals; ++k) out += DigitAt(g, g.exp10 + k - 1);
}

// The value in fixed notation with `decimals` decimals in a 30-column field:
// the text when it fits, else 30 "*". A decimal count of 0 keeps the point.
std::string FixedText(float v, int decimals) {
    if (std::isnan(v) || std::isinf(v)) return std::string(NonFiniteText(v));
    if (decimals < 0) decimals = 0;
    if (decimals > kFixedFieldWidth) return std::string(kFixedFieldWidth, '*');
    Digits g = RoundedDigits(v, Decimals(decimals));
    if (v == 0.0f) g.negative = false;
    std::string s;
    AppendFixed(s, g, decimals);
    if (s.size() > static_cast<std::size_t>(kFixedFieldWidth)) return std::string(kFixedFieldWidth, '*');
    return s;
}

// Blanks trailing "0" digits after the point of a text in fixed notation while
// more than `keep` digits follow the point. Texts in exponent form stay.
void TrimFixedZeros(std::string& s, std::size_t keep) {
    const std::size_t point = s.find('.');
    if (point == std::string::npos || s.find_first_of("Ee") != std::string::npos) return;
    while (s.size() > point + 1 + keep && s.back() == '0') s.pop_back();
}

// The whole number of a large value: its six significant digits followed by
// zeros up to its magnitude and a point (2.3456789E+06 -> 2345680.).
std::string WholeNumber(float v) {
    const Digits g = RoundedDigits(v, Significant(6));
    std::string s;
    for (int i = 0; i < std::max(g.exp10, 6); ++i) s += DigitAt(g, i);
    s += '.';
    return s;
}

// The fixed form of the report fields: no decimals, with the point; values
// that are not finite (subnormal ones included) also take it.
std::string ReportFixed(float v, std::size_t width) {
    std::string s = FixedText(v, 0);
    if (s.size() > width) return std::string(width, '*');
    return PadLeft(s, width);
}

bool BelowThreshold(float v, float threshold) noexcept {
    return !IsFiniteReal(v) || v < threshold;
}

}  // namespace

std::string text_digits::RoundedText(float value, int keep, bool decimals) {
    const Digits g = RoundedDigits(value, decimals ? Decimals(keep) : Significant(keep));
    std::string s = g.negative ? "-" : "";
    s.append(g.d, static_cast<std::size_t>(g.count));
    return s + "e" + std::to_string(g.exp10);
}

// ---- Small text helpers ----------------------------------------------------

std::string_view TrimRight(std::string_view text) noexcept {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

std::string_view Trim(std::string_view text) noexcept {
    text = TrimRight(text);
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

bool IsBlank(std::string_view text) noexcept { return text.find_first_not_of(' ') == std::string_view::npos; }

std::string PadRight(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, width));
    s.resize(width, ' ');
    return s;
}

std::string PadLeft(std::string_view text, std::size_t width) {
    if (text.size() >= width) return std::string(text.substr(text.size() - width));
    std::string s(width - text.size(), ' ');
    s += text;
    return s;
}

bool SameTextNoCase(std::string_view a, std::string_view b) noexcept {
    a = TrimRight(a);
    b = TrimRight(b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ToUpper(a[i]) != ToUpper(b[i])) return false;
    return true;
}

// ---- Text to number --------------------------------------------------------

std::optional<float> ParseRealItem(std::string_view item) noexcept {
    // Validate the form and copy it with an "e" exponent for the conversion.
    char buf[512];
    if (item.empty() || item.size() >= sizeof buf) return std::nullopt;
    std::size_t i = 0, n = 0;
    bool negative = false;
    if (item[i] == '+' || item[i] == '-') {
        negative = item[i] == '-';
        ++i;
    }
    int digits = 0;
    while (i < item.size() && IsDigit(item[i])) { buf[n++] = item[i++]; ++digits; }
    if (i < item.size() && item[i] == '.') {
        buf[n++] = item[i++];
        while (i < item.size() && IsDigit(item[i])) { buf[n++] = item[i++]; ++digits; }
    }
    if (digits == 0) return std::nullopt;
    if (i < item.size()) {
        const char e = ToUpper(item[i]);
        if (e != 'E' && e != 'D') return std::nullopt;
        buf[n++] = 'e';
        ++i;
        if (i < item.size() && (item[i] == '+' || item[i] == '-')) buf[n++] = item[i++];
        int exp_digits = 0;
        while (i < item.size() && IsDigit(item[i])) { buf[n++] = item[i++]; ++exp_digits; }
        if (exp_digits == 0 || i != item.size()) return std::nullopt;
    }
    double d = 0.0;
    const auto res = std::from_chars(buf, buf + n, d, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow cannot be held.
        const char* e = std::find(buf, buf + n, 'e');
        if (e == buf + n || e[1] != '-') return std::nullopt;
        d = 0.0;
    } else if (res.ec != std::errc() || res.ptr != buf + n) {
        return std::nullopt;
    }
    // Values up to half a unit beyond the largest real round to it; beyond
    // that the value overflows.
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    constexpr double kFloatLimit = kFloatMax + 0x1p103;
    if (d >= kFloatLimit) return std::nullopt;
    const float f = d > kFloatMax ? std::numeric_limits<float>::max() : static_cast<float>(d);
    return negative ? -f : f;
}

int TextToInt(std::string_view text, std::optional<int> error_value, std::optional<int> blank_value) {
    if (IsBlank(text)) return blank_value ? *blank_value : (error_value ? *error_value : kBlankInt);
    if (const auto v = ParseIntItem(FirstItem(text))) return *v;
    return error_value ? *error_value : kBadInt;
}

float TextToReal(std::string_view text, std::optional<float> error_value, std::optional<float> blank_value) {
    if (IsBlank(text)) return blank_value ? *blank_value : (error_value ? *error_value : kBlankReal);
    if (const auto v = ParseRealItem(FirstItem(text))) return *v;
    return error_value ? *error_value : kBadReal;
}

namespace {

// The text without the blanks and tabs around it.
std::string_view WithoutItemSpace(std::string_view text) noexcept {
    std::size_t b = 0, e = text.size();
    while (b < e && IsItemSpace(text[b])) ++b;
    while (e > b && IsItemSpace(text[e - 1])) --e;
    return text.substr(b, e - b);
}

}  // namespace

int WholeTextToInt(std::string_view text, std::optional<int> error_value, std::optional<int> blank_value,
                   std::size_t max_length) {
    if (IsBlank(text)) return blank_value ? *blank_value : (error_value ? *error_value : kBlankInt);
    const std::string_view number = WithoutItemSpace(text);
    if (number.size() <= max_length)
        if (const auto v = ParseIntItem(number)) return *v;
    return error_value ? *error_value : kBadInt;
}

float WholeTextToReal(std::string_view text, std::optional<float> error_value, std::optional<float> blank_value,
                      std::size_t max_length) {
    if (IsBlank(text)) return blank_value ? *blank_value : (error_value ? *error_value : kBlankReal);
    const std::string_view number = WithoutItemSpace(text);
    if (number.size() <= max_length)
        if (const auto v = ParseRealItem(number)) return *v;
    return error_value ? *error_value : kBadReal;
}

// ---- Number to text --------------------------------------------------------

std::string LogicalToText(bool value) { return value ? "T" : "F"; }

std::string IntToText(int value) { return std::to_string(value); }

std::string IntToTextMinW(int value, int min_width) {
    std::string s = std::to_string(value);
    const std::size_t sign = value < 0 ? 1 : 0;
    if (min_width > 0 && s.size() < static_cast<std::size_t>(min_width))
        s.insert(sign, static_cast<std::size_t>(min_width) - s.size(), '0');
    return s;
}

namespace {

// The free form's digits: eight characters, the `keep` (7 or 8) rounded
// digits and zeros after them; returns the exponent of the rounded value.
int FreeFormDigits(float value, int keep, char* digits) noexcept {
    std::uint32_t m = 0;
    int e = 0;
    if (DoubleSignificant(value, keep, m, e)) {
        PutEight(m * (keep == 7 ? 10U : 1U), digits);
        return e;
    }
#if defined(__SIZEOF_INT128__)
    std::uint64_t n = 0;
    int exp10 = 0;
    if (SignificantWhole(BinaryOf(value), keep, Tie::AwayFromZero, n, exp10)) {
        PutEight(static_cast<std::uint32_t>(n * kPow10[static_cast<std::size_t>(8 - keep)]), digits);
        return exp10;
    }
#endif
    const Digits g = RoundedDigits(value, Significant(keep));
    for (int i = 0; i < 8; ++i) digits[i] = DigitAt(g, i);
    return g.exp10;
}

}  // namespace

char* PutRealFree(char* out, float value) noexcept {
    if (std::isnan(value) || std::isinf(value)) {
        const std::string_view text = NonFiniteText(value);
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }
    const float a = std::fabs(value);
    char* p = out;
    if (a == 0.0f) {
        std::memcpy(p, "0.000000", 8);
        return p + 8;
    }
    if (std::signbit(value)) *p++ = '-';
    char digits[8];
    if (a >= 0.1f && a < 1.0e7f) {
        // Seven significant digits; the rounded value's magnitude decides the
        // place of the point, so 99999.996 becomes 100000.0.
        const int whole = std::min(FreeFormDigits(value, 7, digits), 8);  // below 1.0E7 before rounding
        if (whole <= 0) {
            // 0.ddddddd, the digits' eighth (a zero) written over after.
            std::memcpy(p, "0.", 2);
            std::memcpy(p + 2, digits, 8);
            return p + 9;
        }
        const auto w = static_cast<std::size_t>(whole);
        std::memcpy(p, digits, w);
        p[w] = '.';
        // The decimals, at most 7 - whole of them; the eighth digit is a zero
        // past the end.
        std::memcpy(p + w + 1, digits + w, 8 - w);
        return p + 1 + std::max<std::size_t>(7, w);
    }
    // d.dddddddE+nn: eight significant digits.
    const int exp10 = FreeFormDigits(value, 8, digits);
    *p++ = digits[0];
    *p++ = '.';
    std::memcpy(p, digits + 1, 7);
    return PutExponent(p + 7, exp10 - 1);
}

std::string RealToTextFree(float value) {
    char buf[kRealFreeChars];
    return std::string(buf, static_cast<std::size_t>(PutRealFree(buf, value) - buf));
}

char* PutInt(char* out, long long value) noexcept {
    if (value >= 0 && value < 100000000) {
        // Up to eight digits: the digits word without its leading zeros (the
        // first digit is the lowest byte), stored whole.
        const std::uint64_t digits = EightDigits(static_cast<std::uint32_t>(value));
        const int first = digits == 0 ? 7 : std::countr_zero(digits) / 8;
        Store8(out, (digits + kEightZeros) >> (8 * first));
        return out + (8 - first);
    }
    return std::to_chars(out, out + 20, value).ptr;
}

std::string RealToTextF(float value, std::optional<int> decimals, std::optional<std::string_view> zero_text) {
    if (value == 0.0f && zero_text) return std::string(*zero_text);
    if (decimals) return FixedText(value, *decimals);
    return RealToTextFree(value);
}

std::string RealToTextND(float value, int min_decimals, int decimals) {
    // F30.d needs room for at least "0." and the decimals.
    if (decimals < 0 || decimals > kFixedFieldWidth - 2) return "Error";
    std::string s = FixedText(value, decimals);
    TrimFixedZeros(s, min_decimals < 0 ? 0 : static_cast<std::size_t>(min_decimals));
    return s;
}

std::string RealToTextE(float value) {
    if (value == 0.0f) return "0";
    std::string s = RealToTextFree(value);
    const std::size_t e = s.find('E');
    if (value > 1.0e6f && e != std::string::npos) {
        const int n = TextToInt(std::string_view(s).substr(e + 1));
        // Whole numbers of more than 29 digits would not fit the 30-column
        // text; such values keep their exponent form, which reads back.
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

namespace {

// The fixed form of PutFixedHalfEven at `out` for a finite value and up
// to 12 decimals whose scaled value stays below 2^63: the value times
// 10^decimals is exact in double (5^12 < 2^29), so its whole part and what
// is left below one half decide the rounding exactly. The end of the text,
// or null for any other value (the general path).
char* FixedHalfEvenExact(char* out, float value, int decimals) noexcept {
    if (decimals < 0 || decimals > 12 || !std::isfinite(value)) return nullptr;
    const auto d = static_cast<std::size_t>(decimals);
    const double p = std::fabs(static_cast<double>(value)) * kPow10Double[d];
    if (!(p < 0x1p62)) return nullptr;
    auto n = static_cast<std::uint64_t>(p);
    const double rest = p - static_cast<double>(n);
    if (rest > 0.5 || (rest == 0.5 && (n & 1U) != 0)) ++n;
    const std::uint64_t unit = kPow10[d];
    const std::uint64_t whole = n / unit;
    std::uint64_t fraction = n % unit;
    char* q = out;
    if (std::signbit(value)) *q++ = '-';
    q = std::to_chars(q, q + 24, whole).ptr;
    if (decimals == 0) return q;
    *q++ = '.';
    for (int k = decimals - 1; k >= 0; --k) {
        q[k] = static_cast<char>('0' + fraction % 10U);
        fraction /= 10U;
    }
    return q + decimals;
}

}  // namespace

char* PutFixedHalfEven(char* out, float value, int decimals) noexcept {
    decimals = std::clamp(decimals, 0, kFixedFieldWidth);
    if (char* end = FixedHalfEvenExact(out, value, decimals)) return end;
    const Digits g = RoundedDigits(value, Decimals(decimals), Tie::ToEven);
    const int whole = std::min(g.exp10, 39);  // a single-precision value has at most 39
    char* p = out;
    if (std::signbit(value)) *p++ = '-';
    if (g.count == 0 || whole <= 0) *p++ = '0';
    for (int i = 0; i < whole; ++i) *p++ = DigitAt(g, i);
    if (decimals > 0) {
        *p++ = '.';
        for (int k = 1; k <= decimals; ++k) *p++ = DigitAt(g, g.exp10 + k - 1);
    }
    return p;
}

std::string RealToText14(float value) {
    if (BelowThreshold(value, 1.0e9f)) return ReportFixed(value, 14);
    return "**********    ";
}

std::string RealToText10(float value) {
    if (BelowThreshold(value, 1.0e6f)) return ReportFixed(value, 10);
    const std::string s = WholeNumber(value);
    if (s.size() <= 10) return PadLeft(s, 10);
    return std::string(10, '*');
}

std::string RealToText10F(float value) {
    if (BelowThreshold(value, 1.0e6f)) return ReportFixed(value, 10);
    std::string s = WholeNumber(value);
    if (s.size() <= 10) return PadLeft(s, 10);
    return s;
}

// ---- Text operations -------------------------------------------------------

void CtrlToBlank(std::string& text) noexcept {
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u > 127) c = ' ';
    }
}

void NulToBlank(std::string& text) noexcept {
    const std::size_t nul = text.find('\0');
    if (nul == std::string::npos) return;
    for (std::size_t i = nul; i < text.size(); ++i) text[i] = ' ';
}

std::string UpperCase(std::string_view text) {
    std::string s(text.substr(0, kUpperCaseWidth));
    for (char& c : s) c = ToUpper(c);
    return s;
}

namespace {
template <class Entry>
int FindIn(std::span<const Entry> list, int count, std::string_view text) noexcept {
    if (count <= 0) return 0;
    const std::size_t n = std::min(list.size(), static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < n; ++i)
        if (SameTextNoCase(list[i], text)) return static_cast<int>(i) + 1;
    return 0;
}
}  // namespace

int FindInList(std::span<const std::string> list, int count, std::string_view text) noexcept {
    return FindIn(list, count, text);
}
int FindInList(std::span<const std::string_view> list, int count, std::string_view text) noexcept {
    return FindIn(list, count, text);
}
int FindInList(std::span<const std::string> list, std::string_view text) noexcept {
    return FindIn(list, static_cast<int>(std::min<std::size_t>(list.size(), std::numeric_limits<int>::max())), text);
}
int FindInList(std::span<const std::string_view> list, std::string_view text) noexcept {
    return FindIn(list, static_cast<int>(std::min<std::size_t>(list.size(), std::numeric_limits<int>::max())), text);
}

int ReplaceCharCount(std::string& text, char from, char to) noexcept {
    int count = 0;
    for (char& c : text)
        if (c == from) {
            c = to;
            ++count;
        }
    return count;
}

void ReplaceChar(std::string& text, char from, char to) noexcept { ReplaceCharCount(text, from, to); }

void CutAtLastMark(std::string& text, char mark) {
    const std::size_t pos = text.rfind(mark);
    if (pos != std::string::npos) text.resize(pos);
}

std::vector<std::string> SplitWords(std::string_view text, std::size_t width) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > start) words.emplace_back(text.substr(start, std::min(i - start, width)));
    }
    return words;
}

// ---- Time stamps -----------------------------------------------------------

std::string TimeStamp19() {
    const platform::LocalTime t = platform::clock().now();
    char buf[64];
    const int n = Format(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                         t.minute, t.second);
    return std::string(buf, static_cast<std::size_t>(n));
}

std::string TimeStamp14() {
    const platform::LocalTime t = platform::clock().now();
    char buf[64];
    const int n =
        Format(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return std::string(buf, static_cast<std::size_t>(n));
}

std::string DateMMDDYY(std::string_view stamp19) {
    const std::string s = PadRight(stamp19, 19);
    return s.substr(5, 5) + "/" + s.substr(2, 2);
}

}  // namespace zanto
