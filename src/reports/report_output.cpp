// Report output: the number edits and the record builder (see the header).
#include "reports/report_output.hpp"

#include "core/channels.hpp"
#include "core/checked_output.hpp"
#include "core/messages.hpp"
#include "core/text.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <mutex>

namespace zanto::reports {

namespace {

// Room for any field a report layout uses and the digits printf gives for it.
constexpr int kMaxWidth = 256;
constexpr int kMaxDecimals = 100;
constexpr int kBufSize = 512;

void AppendStars(std::string& out, int width) { out.append(static_cast<std::size_t>(width), '*'); }

// Appends `text` right-aligned in `width` columns; false (and asterisks) when
// it does not fit.
bool AppendRight(std::string& out, const char* text, std::size_t length, int width) {
    if (length > static_cast<std::size_t>(width)) {
        AppendStars(out, width);
        return false;
    }
    out.append(static_cast<std::size_t>(width) - length, ' ');
    out.append(text, length);
    return true;
}

// The finite, non-zero magnitude as m * 2^e with m odd.
struct OddBinary {
    std::uint64_t m;
    int e;
};
OddBinary ToOddBinary(double a) {
    int ex = 0;
    const double f = std::frexp(a, &ex);  // a = f * 2^ex, 0.5 <= f < 1
    std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(f, 53));
    int e = ex - 53;
    const int tz = std::countr_zero(m);
    m >>= tz;
    e += tz;
    return {m, e};
}

// True when the magnitude lies exactly half-way between two numbers of
// `decimals` decimals (decimals may be negative: half-way between multiples
// of 10^-decimals). Only then do printf's round-to-even and the reports'
// round-away-from-zero differ.
bool IsHalfWay(double a, int decimals) {
    if (a == 0.0) return false;
    const OddBinary b = ToOddBinary(a);
    if (decimals >= 0) return b.e == -(decimals + 1);
    // a / 10^p has the fraction 1/2 exactly: a = m * 2^(p-1) with 5^p | m.
    const int p = -decimals;
    if (b.e != p - 1 || p > 22) return false;
    std::uint64_t five = 1;
    for (int i = 0; i < p; ++i) five *= 5;
    return b.m % five == 0;
}

// Adds one unit of the last digit to a digit text ("12.3", "9.99"); the
// point stays where it is. Returns true when a new leading "1" was needed.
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

// Fw.d of a single-precision value with at most 7 decimals below 1.0E7, in
// integer arithmetic: a float times 10^d (d <= 7) is exact in double, so the
// whole and the fraction below the last decimal are exact and the rounding
// (half-way away from zero) is that of the general path. Returns false when
// the case is not one it serves (the caller then takes the general path).
bool AppendFloatF(std::string& out, double v, int width, int decimals, bool& fits) {
    static constexpr double kPow10[] = {1.0, 1.0e1, 1.0e2, 1.0e3, 1.0e4, 1.0e5, 1.0e6, 1.0e7};
    if (decimals < 0 || decimals > 7 || width > 64 || !(std::fabs(v) < 1.0e7) ||
        static_cast<double>(static_cast<float>(v)) != v)
        return false;
    const double scaled = std::fabs(v) * kPow10[decimals];
    // scaled < 1.0E14: its whole part converts exactly, and so does that
    // back, so the fraction is exact as before.
    auto n = static_cast<std::uint64_t>(scaled);
    const double fraction = scaled - static_cast<double>(n);
    if (fraction >= 0.5) ++n;
    const bool negative = std::signbit(v) && n != 0;
    // The field built from its right end over blanks: the decimals, the
    // point, the whole part (a zero before the point at least) and the
    // sign, the digits two at a time.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    constexpr int kBlank = 16;
    char field[72];
    char* const end = field + sizeof field;
    std::memcpy(end - kBlank, "                ", kBlank);
    char* p = end;
    const auto pair = [&](std::uint64_t two) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * two, 2);
    };
    int d = decimals;
    for (; d >= 2; d -= 2) {
        pair(n % 100);
        n /= 100;
    }
    if (d == 1) {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    *--p = '.';
    for (; n >= 100; n /= 100) pair(n % 100);
    if (n >= 10) pair(n);
    else *--p = static_cast<char>('0' + n);
    if (negative) *--p = '-';
    const auto len = static_cast<int>(end - p);
    // Too wide (or a zero that must go): the general path decides.
    if (len > width) return false;
    // Blanks beyond those laid down already.
    for (char* q = std::min(p, end - kBlank); q > end - width;) *--q = ' ';
    out.append(end - width, static_cast<std::size_t>(width));
    fits = true;
    return true;
}

// Fw.d of a finite value; false on overflow.
bool AppendF(std::string& out, double v, int width, int decimals) {
    if (width < 1) return true;
    if (bool fits = false; AppendFloatF(out, v, width, decimals, fits)) return fits;
    if (decimals < 0) decimals = 0;
    if (!std::isfinite(v) || width > kMaxWidth || decimals > kMaxDecimals || decimals + 1 > width ||
        std::fabs(v) >= std::pow(10.0, width)) {
        AppendStars(out, width);
        return false;
    }
    const double a = std::fabs(v);
    char buf[kBufSize];
    // The magnitude's digits, without a sign.
    int n = 0;
    if (IsHalfWay(a, decimals)) {
        // Exactly half-way: one more decimal is exact (it ends in 5);
        // drop it and round the rest away from zero.
        n = std::snprintf(buf + 1, kBufSize - 2, "%.*f", decimals + 1, a) - 1;
        if (RoundUpLastDigit(buf + 1, n)) ++n;
    } else {
        n = std::snprintf(buf + 1, kBufSize - 2, "%#.*f", decimals, a);
    }
    char* text = buf + 1;
    // A value that rounds to zero has no minus sign.
    if (std::signbit(v) && !AllZeroDigits(text, n)) {
        --text;
        text[0] = '-';
        ++n;
    }
    // No room for the zero before the point: leave it out.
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
    return AppendRight(out, text, static_cast<std::size_t>(n), width);
}

// 1PEw.d of a finite value; false on overflow.
bool AppendE(std::string& out, double v, int width, int decimals) {
    if (width < 1) return true;
    if (decimals < 0) decimals = 0;
    if (!std::isfinite(v) || width > kMaxWidth || decimals > kMaxDecimals) {
        AppendStars(out, width);
        return false;
    }
    const double a = std::fabs(v);
    char buf[kBufSize];
    // Mantissa digits "d.ddd" and the decimal exponent.
    int exponent = 0;
    int n = 0;
    if (a == 0.0) {
        n = std::snprintf(buf, kBufSize, "%#.*f", decimals, 0.0);
    } else {
        char probe[64];
        std::snprintf(probe, sizeof probe, "%.40e", a);
        const int k = std::atoi(std::strchr(probe, 'e') + 1);
        if (IsHalfWay(a, decimals - k)) {
            // Exactly half-way: one more digit is exact (a 5); drop it and
            // round the rest away from zero.
            std::snprintf(buf, kBufSize, "%.*e", decimals + 1, a);
            const char* e = std::strchr(buf, 'e');
            exponent = std::atoi(e + 1);
            n = static_cast<int>(e - buf) - 1;
            if (RoundUpLastDigit(buf, n)) {
                // "10.00" becomes "1.000" with the exponent one higher.
                ++exponent;
                std::swap(buf[1], buf[2]);
            }
        } else {
            std::snprintf(buf, kBufSize, "%#.*e", decimals, a);
            const char* e = std::strchr(buf, 'e');
            n = static_cast<int>(e - buf);
            exponent = std::atoi(e + 1);
        }
    }
    char field[kBufSize + 8];
    int len = 0;
    if (std::signbit(v) && a != 0.0) field[len++] = '-';
    std::memcpy(field + len, buf, static_cast<std::size_t>(n));
    len += n;
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude <= 99) {
        len += std::snprintf(field + len, 8, "E%c%02d", exponent < 0 ? '-' : '+', magnitude);
    } else if (magnitude <= 999) {
        len += std::snprintf(field + len, 8, "%c%03d", exponent < 0 ? '-' : '+', magnitude);
    } else {
        AppendStars(out, width);
        return false;
    }
    return AppendRight(out, field, static_cast<std::size_t>(len), width);
}

bool AppendI(std::string& out, long long v, int width) {
    if (width < 1) return true;
    // Digits from the right; the magnitude as unsigned so the most negative
    // value has one too.
    char buf[24];
    char* end = buf + sizeof buf;
    char* p = end;
    unsigned long long m = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    do {
        *--p = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    if (v < 0) *--p = '-';
    return AppendRight(out, p, static_cast<std::size_t>(end - p), width);
}

// Files (by channel) that have had their overflow warning.
struct OverflowRecord {
    std::mutex mu;
    std::map<int, std::string> warned;
    // Once-per-file notes: (file name, key).
    std::set<std::pair<std::string, std::string>> noted;
};
OverflowRecord& overflow_record() {
    static OverflowRecord r;
    return r;
}

}  // namespace

std::string EditI(long long value, int width, bool* overflow) {
    std::string s;
    const bool ok = AppendI(s, value, width);
    if (overflow) *overflow = !ok;
    return s;
}

std::string EditF(double value, int width, int decimals, bool* overflow) {
    std::string s;
    const bool ok = AppendF(s, value, width, decimals);
    if (overflow) *overflow = !ok;
    return s;
}

std::string EditE(double value, int width, int decimals, bool* overflow) {
    std::string s;
    const bool ok = AppendE(s, value, width, decimals);
    if (overflow) *overflow = !ok;
    return s;
}

std::string UnitFileName(int unit) {
    std::string name(TrimRight(channels().name(unit)));
    if (name.empty()) name = "fort." + IntToText(unit);
    return name;
}

void FailNotFinite(int unit, double value, std::string_view field, std::string_view routine) {
    FailInputFile(routine, std::string("Value not finite (") + (std::isnan(value) ? "NaN" : "infinity") +
                               ") for field " + std::string(field) + " of file: \"" + UnitFileName(unit) +
                               "\"; it is not written.");
}

void NoteOverflow(int unit, std::string_view field, std::string_view routine) {
    const std::string name = UnitFileName(unit);
    {
        OverflowRecord& r = overflow_record();
        std::lock_guard guard(r.mu);
        auto [it, fresh] = r.warned.try_emplace(unit, name);
        if (!fresh) {
            if (it->second == name) return;
            it->second = name;
        }
    }
    WarningMsg(routine,
               "Value too wide for field " + std::string(field) + " written as asterisks in file: \"" + name +
                   "\"; further values too wide for their field in this file are not reported.",
               true);
}

bool FirstInFile(int unit, std::string_view key) {
    std::string name = UnitFileName(unit);
    OverflowRecord& r = overflow_record();
    std::lock_guard guard(r.mu);
    return r.noted.emplace(std::move(name), std::string(key)).second;
}

void ResetReportWarnings() {
    OverflowRecord& r = overflow_record();
    std::lock_guard guard(r.mu);
    r.warned.clear();
    r.noted.clear();
}

void WriteRecord(int unit, std::string_view record, std::string_view routine) {
    CheckedWriteLine(unit, record, routine);
}

void WriteRule(int unit, std::size_t width, char mark, std::string_view routine) {
    if (width == 0) return;
    CheckedWriteLine(unit, std::string(width, mark), routine);
}

ReportLine& ReportLine::text(std::string_view s) {
    line_.append(s);
    return *this;
}

ReportLine& ReportLine::text(std::string_view s, std::size_t width) {
    if (s.size() >= width) {
        line_.append(s.substr(0, width));
    } else {
        line_.append(s);
        line_.append(width - s.size(), ' ');
    }
    return *this;
}

ReportLine& ReportLine::a(std::string_view s, std::size_t width) {
    if (s.size() >= width) {
        line_.append(s.substr(0, width));
    } else {
        line_.append(width - s.size(), ' ');
        line_.append(s);
    }
    return *this;
}

ReportLine& ReportLine::blanks(std::size_t count) {
    line_.append(count, ' ');
    return *this;
}

ReportLine& ReportLine::ch(char c) {
    line_.push_back(c);
    return *this;
}

ReportLine& ReportLine::i(long long value, int width, std::string_view field) {
    if (!AppendI(line_, value, width)) NoteOverflow(unit_, field, routine_);
    return *this;
}

ReportLine& ReportLine::f(double value, int width, int decimals, std::string_view field) {
    RequireFinite(unit_, value, field, routine_);
    if (!AppendF(line_, value, width, decimals)) NoteOverflow(unit_, field, routine_);
    return *this;
}

ReportLine& ReportLine::e(double value, int width, int decimals, std::string_view field) {
    RequireFinite(unit_, value, field, routine_);
    if (!AppendE(line_, value, width, decimals)) NoteOverflow(unit_, field, routine_);
    return *this;
}

ReportLine& ReportLine::num(bool exponent, double value, int width, int decimals, std::string_view field) {
    return exponent ? e(value, width, decimals, field) : f(value, width, decimals, field);
}

ReportLine& ReportLine::trim_right() {
    line_.resize(TrimRight(line_).size());
    return *this;
}

void ReportLine::write() {
    CheckedWriteLine(unit_, line_, routine_);
    line_.clear();
}

namespace {

void AppendLE32(std::string& out, std::uint32_t v) {
    const char bytes[4] = {static_cast<char>(v & 0xFFu), static_cast<char>((v >> 8) & 0xFFu),
                           static_cast<char>((v >> 16) & 0xFFu), static_cast<char>((v >> 24) & 0xFFu)};
    out.append(bytes, 4);
}

}  // namespace

BinaryRecord& BinaryRecord::chars(std::string_view s) {
    payload_.append(s);
    return *this;
}

BinaryRecord& BinaryRecord::i32(std::int32_t v) {
    AppendLE32(payload_, static_cast<std::uint32_t>(v));
    return *this;
}

BinaryRecord& BinaryRecord::f32(float v, std::string_view field) {
    RequireFinite(unit_, v, field, routine_);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    AppendLE32(payload_, bits);
    return *this;
}

void BinaryRecord::write() {
    framed_.clear();
    const auto n = static_cast<std::uint32_t>(payload_.size());
    AppendLE32(framed_, n);
    framed_.append(payload_);
    AppendLE32(framed_, n);
    CheckedWriteBytes(unit_, std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(framed_.data()), framed_.size()),
                      routine_);
    payload_.clear();
}

}  // namespace zanto::reports
