// Small array routines: unit-sum scaling, ratio presets and numbered labels.
#include "engine/factors/array_utils.hpp"

#include "core/text.hpp"

#include <algorithm>
#include <cmath>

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
