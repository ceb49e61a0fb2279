// Version numbers, the field reader of user data files and the numeric guards
// of the calculation.
#include "core/numeric.hpp"

#include "core/text.hpp"
#include "platform/version_info.hpp"

#include <cmath>

namespace zanto {

namespace {

std::string JoinVersion(const Version& v, char separator) {
    std::string s = IntToText(v[0]);
    for (std::size_t i = 1; i < v.size(); ++i) {
        s += separator;
        s += IntToText(v[i]);
    }
    return s;
}

// Cuts to width before trimming, so blanks that the cut leaves at the end go too.
std::string Field(std::string_view text, std::size_t width) {
    return std::string(TrimRight(text.substr(0, width)));
}

}  // namespace

int VersionCmp(const Version& a, const Version& b) noexcept {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] < b[i]) return -1;
        if (a[i] > b[i]) return 1;
    }
    return 0;
}

bool VersionAtLeast(const Version& a, const Version& b) noexcept { return VersionCmp(a, b) >= 0; }

std::string VersionText(const Version& v) { return JoinVersion(v, ' '); }

std::string VersionTextDot(const Version& v) { return JoinVersion(v, '.'); }

Version ProgramVersion() noexcept {
    const auto& p = platform::version::product_version;
    return {p[0], p[1], p[2], p[3]};
}

// Reads the field at the 1-based pos and moves pos to the start of the next: "a,,b" read from 1
// gives "a" (pos 3), "" (pos 4) and "b" (pos 6, L+2).
std::string NextField(std::string_view line, int& pos, std::size_t width, std::string_view delimiters,
                      std::string_view quotes) {
    if (delimiters.empty()) delimiters = ",";
    const std::size_t length = line.size();
    const int past_end = static_cast<int>(length) + 1;   // position L+1
    const int beyond_end = static_cast<int>(length) + 2; // position L+2
    std::size_t i = pos < 1 ? 0 : static_cast<std::size_t>(pos - 1);  // 0-based
    while (i < length && static_cast<unsigned char>(line[i]) <= 32) ++i;
    // Nothing but blanks was left; pos L+1 tells this apart from a last field that ended without a
    // separator, which gives L+2.
    if (i >= length) {
        pos = past_end;
        return {};
    }
    const std::size_t start = i;
    for (std::size_t j = start; j < length; ++j) {
        const char c = line[j];
        // Quotes are tested before delimiters, so "a,b" in quotes is one field. Text before the
        // opening quote is dropped.
        if (quotes.find(c) != std::string_view::npos) {
            const std::size_t close = line.find(c, j + 1);
            if (close == std::string_view::npos) {
                // Without a matching closing quote, the rest of the line is the field.
                pos = past_end;
                return Field(line.substr(j + 1), width);
            }
            // Text between the closing quote and the next separator is dropped.
            pos = beyond_end;
            for (std::size_t k = close + 1; k < length; ++k)
                if (line[k] == ' ' || delimiters.find(line[k]) != std::string_view::npos) {
                    // k is 0-based, so k + 2 is the 1-based position after the separator.
                    pos = static_cast<int>(k) + 2;
                    break;
                }
            return Field(line.substr(j + 1, close - j - 1), width);
        }
        if (delimiters.find(c) != std::string_view::npos) {
            pos = static_cast<int>(j) + 2;
            return Field(line.substr(start, j - start), width);
        }
    }
    pos = beyond_end;
    return Field(line.substr(start), width);
}

// Subnormal values give false as well as NaN and infinity; zero passes.
bool IsFiniteReal(float x) noexcept {
    const int c = std::fpclassify(x);
    return c == FP_NORMAL || c == FP_ZERO;
}

}  // namespace zanto
