// Small array routines: unit-sum scaling, ratio presets and the in-order sum.
#include "engine/factors/array_utils.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace zanto::engine {

void NormVec(int n, std::span<float> values) {
    if (n <= 0) return;
    const auto used = values.first(std::min(static_cast<std::size_t>(n), values.size()));
    float sum = 0.0f;
    for (float v : used) sum += v;
    if (sum > 0.0f) {  // false for zero, negative and NaN sums
        for (float& v : used) v /= sum;
    } else {
        std::fill(used.begin(), used.end(), 0.0f);
    }
}

namespace {

// Terms of the in-order sum looked at together: a group holding only zeros
// is passed over at once.
constexpr std::size_t kSumGroup = 64;

// Whether every value of a group is a zero of either sign: the bits of all
// of them but the signs are clear (one integer OR that goes several values
// at a time). Kept out of line, so that the values of a group that holds
// more are added straight from memory, not taken apart from the wide loads.
[[gnu::noinline]] bool AllZeros(const float* v) noexcept {
    std::uint32_t any = 0;
    for (std::size_t j = 0; j < kSumGroup; ++j) any |= std::bit_cast<std::uint32_t>(v[j]);
    return (any & 0x7FFFFFFFu) == 0;
}

}  // namespace

float SumInOrder(const float* v, std::size_t n) noexcept {
    // From +0.0, a term of either zero leaves the running sum's bits as they
    // are (x + 0 = x, +0 + -0 = +0, NaN and infinity stay): a group of zeros
    // is passed over, and a zero among the other terms of a group adds
    // nothing. The other terms are added in their order.
    float sum = 0.0f;
    std::size_t i = 0;
    for (; i + kSumGroup <= n; i += kSumGroup) {
        if (AllZeros(v + i)) continue;
        for (std::size_t j = 0; j < kSumGroup; ++j) sum += v[i + j];
    }
    for (; i < n; ++i) sum += v[i];
    return sum;
}

void FillOnes10x11(VehClass /*veh_class*/, int /*model_year_index*/, std::span<float, 110> block) {
    std::fill(block.begin(), block.end(), 1.0f);
}

}  // namespace zanto::engine
