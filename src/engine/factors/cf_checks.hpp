// Checks shared by the exhaust correction-factor routines: caller indices
// inside their tables, and factors that must be finite before they reach a
// result array.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace zanto::engine {

// True when lo <= value <= hi; otherwise an error under the routine naming
// the index and its value, and false (the caller then reads nothing).
// IndexOutOfRange reports and gives false.
bool IndexOutOfRange(std::string_view routine, std::string_view what, int value, int lo, int hi);
inline bool IndexInRange(std::string_view routine, std::string_view what, int value, int lo, int hi) {
    return (value >= lo && value <= hi) || IndexOutOfRange(routine, what, value, lo, hi);
}

// A factor that is not finite ends the input file (FailInputFile) with an
// error naming the routine, the factor and the input value it came from.
void RequireFinite(std::string_view routine, std::string_view what, float value, std::string_view input_name,
                   float input);

// The largest magnitude of n values; infinity when one is not a number.
// Without its sign a float's bits order as its magnitude does, and those of
// a NaN lie above infinity's: the largest of the bit patterns (an integer
// maximum, which goes several values at a time) tells both.
inline float MaxMagnitude(const float* v, std::size_t n) noexcept {
    constexpr std::uint32_t kInfinity = 0x7F800000u;
    std::uint32_t m = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t a = std::bit_cast<std::uint32_t>(v[i]) & 0x7FFFFFFFu;
        m = a > m ? a : m;
    }
    return m > kInfinity ? std::numeric_limits<float>::infinity() : std::bit_cast<float>(m);
}

}  // namespace zanto::engine
