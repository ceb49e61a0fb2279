// The deterioration line fit: y = a + b x by weighted least squares over a
// contiguous range of three parallel arrays, with a line through the origin,
// a mean-only mode and fixed fall-backs for degenerate data, so that it
// always gives an intercept and a slope and never divides by zero.
#pragma once

#include <span>

namespace zanto::engine {

inline constexpr int kFitLine = 1;        // full line
inline constexpr int kFitThroughZero = 2; // line through the origin
inline constexpr int kFitMean = 3;        // mean of y only

// Fits over the entries first..last (counted from 1) of x, y and w; an
// entry beyond the arrays' length ends the range there. Single precision
// throughout. `reserved` is not read. A mode other than 1..3 leaves the
// outputs as they were once the fall-backs are passed.
void LSQ_Fit(int mode, int reserved, int first, int last, std::span<const float> x, std::span<const float> y,
             std::span<const float> w, float& intercept, float& slope);

}  // namespace zanto::engine
