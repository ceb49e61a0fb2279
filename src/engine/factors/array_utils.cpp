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

float SumInOrder(const float* v, std::size_t n) noexcept {
    // From +0.0, a term of either zero leaves the running sum's bits as they
    // are (x + 0 = x, +0 + -0 = +0, NaN and infinity stay), so zero terms are
    // passed over: eight at a time where a group holds nothing else (its
    // sign-cleared bit patterns all 0), one by one in the rest. The other
    // terms are added in their order.
    constexpr std::size_t kGroup = 8;
    const auto magnitude = [](float x) { return std::bit_cast<std::uint32_t>(x) & 0x7FFFFFFFu; };
    float sum = 0.0f;
    std::size_t i = 0;
    for (; i + kGroup <= n; i += kGroup) {
        std::uint32_t any = 0;
        for (std::size_t j = 0; j < kGroup; ++j) any |= magnitude(v[i + j]);
        if (any == 0) continue;
        for (std::size_t j = 0; j < kGroup; ++j)
            if (magnitude(v[i + j]) != 0) sum += v[i + j];
    }
    for (; i < n; ++i)
        if (magnitude(v[i]) != 0) sum += v[i];
    return sum;
}

void FillOnes10x11(int /*veh_class*/, int /*model_year_index*/, std::span<float, 110> block) {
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
