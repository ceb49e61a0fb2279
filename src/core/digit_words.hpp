// Decimal digits of whole numbers eight at a time, for the number writers of
// the text layouts (core/text.cpp) and of the report fields: the digits split
// in parallel lanes of one 64-bit word and stored in one write.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace zanto {

// The pairs "00" to "99" in a row.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The eight decimal digits of n < 10^8 (leading zeros kept) as the values
// 0..9 of eight bytes in writing order, the first digit in the lowest byte:
// the halves, quarters and digits split in parallel lanes of one word.
inline std::uint64_t EightDigits(std::uint32_t n) noexcept {
    std::uint64_t v = (n / 10000) | (static_cast<std::uint64_t>(n % 10000) << 32);
    std::uint64_t q = ((v * 10486) >> 20) & 0x0000007F0000007Full;  // / 100 in each 32-bit lane
    v = q | ((v - q * 100) << 16);
    q = ((v * 103) >> 10) & 0x000F000F000F000Full;  // / 10 in each 16-bit lane
    return q | ((v - q * 10) << 8);
}

// Eight '0' characters as a word: added to EightDigits' word, its text.
inline constexpr std::uint64_t kEightZeros = 0x3030303030303030ull;

// The number of significant digits of EightDigits' word (1 for 0).
inline int SignificantDigits(std::uint64_t digits) noexcept {
    return digits == 0 ? 1 : 8 - std::countr_zero(digits) / 8;
}

// Stores a word's eight bytes at `at` (the lowest byte first).
inline void Store8(char* at, std::uint64_t v) noexcept { std::memcpy(at, &v, 8); }

static_assert(std::endian::native == std::endian::little, "the digit words are stored lowest byte first");

}  // namespace zanto
