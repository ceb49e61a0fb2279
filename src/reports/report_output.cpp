// Report output: the number edits and the record builder (see the header).
#include "reports/report_output.hpp"

#include "core/channels.hpp"
#include "core/checked_output.hpp"
#include "core/digit_words.hpp"
#include "core/messages.hpp"
#include "core/text.hpp"

#include <algorithm>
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

constexpr std::uint64_t kZeros = kEightZeros;

// Blanks over dst[0..count) in eight-byte stores, which may run on past
// `count` (at least 16 characters) into what the caller writes next.
void PutBlanks(char* dst, int count) noexcept {
    constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
    Store8(dst, kBlanks);
    Store8(dst + 8, kBlanks);
    for (int i = 16; i < count; i += 8) Store8(dst + i, kBlanks);
}

// The text of `length` <= 24 characters at text[0..length) right-aligned in
// dst[0..width) behind blanks, in eight-byte stores that may run up to
// kFieldSlack characters past the field.
void PutRight(char* dst, int width, const char* text, int length) noexcept {
    PutBlanks(dst, width - length);
    std::memcpy(dst + (width - length), text, 24);
}

}  // namespace

namespace edit_detail {

bool PutFloatF(char* dst, double v, int width, int decimals) noexcept {
    static constexpr double kPow10[] = {1.0, 1.0e1, 1.0e2, 1.0e3, 1.0e4, 1.0e5, 1.0e6, 1.0e7};
    static constexpr std::uint32_t kUnit[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    if (decimals < 0 || decimals > 7 || width < 1 || width > kFastWidth) return false;
    // Zero, and a value that rounds to it: "0." and the decimals, no sign.
    static constexpr char kZero[24] = "0.0000000";
    if (v == 0.0) {
        if (decimals + 2 > width) return false;
        PutRight(dst, width, kZero, decimals + 2);
        return true;
    }
    if (!(std::fabs(v) < 1.0e7) || static_cast<double>(static_cast<float>(v)) != v) return false;
    // A float times 10^d (d <= 7) is exact in double and below 1.0E14: its
    // whole part converts exactly, and so does that back, so the fraction
    // below the last decimal is exact and decides the rounding (half-way
    // away from zero), as on the exact digits.
    const double scaled = std::fabs(v) * kPow10[decimals];
    auto n = static_cast<std::int64_t>(scaled);
    if (scaled - static_cast<double>(n) >= 0.5) ++n;
    const bool negative = std::signbit(v) && n != 0;
    if (n < 100000000 && decimals > 0) {
        // All the digits in one word (the first digit the lowest byte): the
        // whole part, its leading zeros included, shifted up to end at 16,
        // the decimals shifted down to start at 17.
        const std::uint64_t digits = EightDigits(static_cast<std::uint32_t>(n));
        const int whole_digits = std::max(SignificantDigits(digits) - decimals, 1);
        const int length = static_cast<int>(negative) + whole_digits + 1 + decimals;
        if (length > width) return false;  // the general path decides
        const std::uint64_t chars = digits + kZeros;
        char text[48];
        Store8(text + 8, chars << (8 * decimals));
        text[16] = '.';
        Store8(text + 17, chars >> (8 * (8 - decimals)));
        char* first = text + 16 - whole_digits;
        if (negative) *--first = '-';
        PutRight(dst, width, first, length);
        return true;
    }
    const auto unit = static_cast<std::int64_t>(kUnit[decimals]);
    const auto whole = static_cast<std::uint32_t>(n / unit);  // at most 10^7
    const auto fraction = static_cast<std::uint32_t>(n % unit);
    // The text laid out in a scratch: the whole part's digits end at 16, the
    // point at 16, the decimals (the fraction's last d) from 17.
    char text[48];
    int whole_digits = 1;
    if (whole < 100) {
        std::memcpy(text + 14, kDigitPairs + 2 * whole, 2);
        whole_digits = whole < 10 ? 1 : 2;
    } else {
        const std::uint64_t digits = EightDigits(whole);
        Store8(text + 8, digits + kZeros);
        whole_digits = SignificantDigits(digits);
    }
    const int length = static_cast<int>(negative) + whole_digits + 1 + decimals;
    if (length > width) return false;  // the general path decides
    // The decimals: the last `decimals` of the fraction's eight digits (the
    // first digit is the lowest byte: the word shifted down by the others).
    if (decimals > 0) Store8(text + 17, (EightDigits(fraction) + kZeros) >> (8 * (8 - decimals)));
    text[16] = '.';
    char* first = text + 16 - whole_digits;
    if (negative) *--first = '-';
    PutRight(dst, width, first, length);
    return true;
}

bool PutI(char* dst, long long v, int width) noexcept {
    // The magnitude as unsigned so the most negative value has one too.
    const unsigned long long m = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    char text[48];
    int length = 0;
    char* first = nullptr;
    if (m < 10000) {
        const auto k = static_cast<std::uint32_t>(m);
        std::memcpy(text + 20, kDigitPairs + 2 * (k / 100), 2);
        std::memcpy(text + 22, kDigitPairs + 2 * (k % 100), 2);
        length = 1 + (k >= 10) + (k >= 100) + (k >= 1000);
        first = text + 24 - length;
    } else if (m < 100000000ull) {
        const std::uint64_t digits = EightDigits(static_cast<std::uint32_t>(m));
        Store8(text + 16, digits + kZeros);
        length = SignificantDigits(digits);
        first = text + 24 - length;
    } else {
        first = text + 24;
        for (unsigned long long rest = m; rest != 0; rest /= 10) *--first = static_cast<char>('0' + rest % 10);
        length = static_cast<int>(text + 24 - first);
    }
    if (v < 0) {
        *--first = '-';
        ++length;
    }
    if (length > width) {
        std::memset(dst, '*', static_cast<std::size_t>(width));
        return false;
    }
    if (width <= kFastWidth) {
        PutRight(dst, width, first, length);
    } else {
        std::memset(dst, ' ', static_cast<std::size_t>(width - length));
        std::memcpy(dst + (width - length), first, static_cast<std::size_t>(length));
    }
    return true;
}

}  // namespace edit_detail

namespace {

using edit_detail::kFieldSlack;
using edit_detail::PutFloatF;
using edit_detail::PutI;

// Fw.d of a finite value; false on overflow.
bool AppendF(std::string& out, double v, int width, int decimals) {
    if (width < 1) return true;
    if (char field[edit_detail::kFastWidth + kFieldSlack]; PutFloatF(field, v, width, decimals)) {
        out.append(field, static_cast<std::size_t>(width));
        return true;
    }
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
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(width) + kFieldSlack);
    const bool fits = PutI(out.data() + at, v, width);
    out.resize(at + static_cast<std::size_t>(width));
    return fits;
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

void ReportLine::grow(std::size_t count) {
    line_.resize(std::max<std::size_t>(2 * line_.size(), size_ + count + kFieldSlack + 256));
}

ReportLine& ReportLine::edited(Edit edit, double value, int width, int decimals, std::string_view field) {
    RequireFinite(unit_, value, field, routine_);
    scratch_.clear();
    const bool fits = edit(scratch_, value, width, decimals);
    if (!scratch_.empty()) std::memcpy(room(scratch_.size()), scratch_.data(), scratch_.size());
    if (!fits) NoteOverflow(unit_, field, routine_);
    return *this;
}

ReportLine& ReportLine::text(std::string_view s, std::size_t width) {
    const std::size_t n = std::min(s.size(), width);
    char* at = room(width);
    if (n > 0) std::memcpy(at, s.data(), n);
    std::memset(at + n, ' ', width - n);
    return *this;
}

ReportLine& ReportLine::a(std::string_view s, std::size_t width) {
    const std::size_t n = std::min(s.size(), width);
    char* at = room(width);
    std::memset(at, ' ', width - n);
    if (n > 0) std::memcpy(at + (width - n), s.data(), n);
    return *this;
}

ReportLine& ReportLine::i_edited(long long value, int width, std::string_view field) {
    if (width < 1) return *this;
    const bool fits = PutI(field_room(width), value, width);
    size_ += static_cast<std::size_t>(width);
    if (!fits) NoteOverflow(unit_, field, routine_);
    return *this;
}

ReportLine& ReportLine::f_edited(double value, int width, int decimals, std::string_view field) {
    return edited(AppendF, value, width, decimals, field);
}

ReportLine& ReportLine::fields(const float* values, std::size_t n, int width, int decimals,
                               std::string_view separator, std::string_view field) {
    if (width < 1 || width > edit_detail::kFastWidth) {
        for (std::size_t i = 0; i < n; ++i) f(values[i], width, decimals, field).text(separator);
        return *this;
    }
    // Room for all of them at once; a value the direct writer does not
    // serve takes the general edit where it stands.
    const std::size_t step = static_cast<std::size_t>(width) + separator.size();
    for (std::size_t i = 0; i < n;) {
        const std::size_t need = (n - i) * step + kFieldSlack;
        if (line_.size() - size_ < need) grow(need);
        char* at = line_.data() + size_;
        for (; i < n; ++i) {
            const double v = values[i];
            if (!std::isfinite(v) || !PutFloatF(at, v, width, decimals)) break;
            at += width;
            if (separator.size() == 1) *at = separator[0];
            else if (!separator.empty()) std::memcpy(at, separator.data(), separator.size());
            at += separator.size();
        }
        size_ = static_cast<std::size_t>(at - line_.data());
        if (i < n) {
            f_edited(values[i], width, decimals, field).text(separator);
            ++i;
        }
    }
    return *this;
}

ReportLine& ReportLine::e(double value, int width, int decimals, std::string_view field) {
    return edited(AppendE, value, width, decimals, field);
}

ReportLine& ReportLine::num(bool exponent, double value, int width, int decimals, std::string_view field) {
    return exponent ? e(value, width, decimals, field) : f(value, width, decimals, field);
}

ReportLine& ReportLine::trim_right() {
    size_ = start_ + TrimRight(str()).size();
    return *this;
}

void ReportLine::write() {
    text(kLineEnd);
    if (batching_) {
        start_ = size_;
        if (start_ >= kBatch) flush_batch();
        return;
    }
    const std::string_view record = str();
    size_ = 0;
    CheckedWrite(unit_, record, routine_);
}

void ReportLine::flush_batch() {
    const std::size_t kept = start_;
    const std::size_t current = size_ - start_;
    start_ = 0;
    size_ = current;
    if (kept > 0) {
        // Written before the partial record is moved over it.
        CheckedWrite(unit_, std::string_view(line_.data(), kept), routine_);
        std::memmove(line_.data(), line_.data() + kept, current);
    }
}

void ReportLine::end_batch() {
    flush_batch();
    batching_ = false;
}

void BinaryRecord::write() {
    const auto n = static_cast<std::uint32_t>(size_ - start_ - kCount);
    put32(n);
    for (std::size_t k = 0; k < kCount; ++k) record_[start_ + k] = static_cast<char>((n >> (8 * k)) & 0xFFu);
    if (batching_) {
        start_ = size_;
        room(kCount);  // the next record's count
        if (start_ >= kBatch) flush_batch();
        return;
    }
    const std::size_t size = size_;
    size_ = kCount;
    CheckedWriteBytes(unit_, std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(record_.data()), size),
                      routine_);
}

void BinaryRecord::flush_batch() {
    const std::size_t kept = start_;
    const std::size_t current = size_ - start_;
    start_ = 0;
    size_ = current;
    if (kept > 0) {
        CheckedWriteBytes(unit_, std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(record_.data()), kept),
                          routine_);
        std::memmove(record_.data(), record_.data() + kept, current);
    }
}

void BinaryRecord::end_batch() {
    flush_batch();
    batching_ = false;
}

}  // namespace zanto::reports
