// Small array routines: unit-sum scaling, ratio presets and numbered labels.
#include "engine/factors/array_utils.hpp"

#include "core/text.hpp"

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

void NormMat(int rows, int cols, std::span<float> block) {
    if (rows <= 0 || cols <= 0) return;
    const long long cells = static_cast<long long>(rows) * cols;
    const std::size_t n = std::min(static_cast<std::size_t>(cells), block.size());
    NormVec(static_cast<int>(n), block.first(n));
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

void NumberLabels(int n, std::span<const std::string> texts, std::size_t label_width,
                  std::vector<std::string>& labels) {
    if (n <= 0) return;
    const std::size_t count = std::min(static_cast<std::size_t>(n), texts.size());
    labels.resize(std::max(labels.size(), count));
    for (std::size_t i = 0; i < count; ++i) {
        std::string label = IntToTextMinW(static_cast<int>(i + 1), 2) + ": " + texts[i];
        label.resize(label_width, ' ');
        labels[i] = std::move(label);
    }
}

}  // namespace zanto::engine
