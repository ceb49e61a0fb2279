// The deterioration line fit (see the header).
#include "engine/detail/lsq_fit.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zanto::engine {

namespace {

// |num / den| < 1e-5, strictly; a quotient that is not a number (0 / 0) is
// not below.
bool relatively_small(float num, float den) {
    const float r = num / den;
    return std::fabs(r) < 1e-5f;
}

// The weighted least-squares slope of y = b x; it is 0 when no weighted x squared remains to
// divide by.
float through_origin(float swxy, float swxx) { return swxx == 0.0f ? 0.0f : swxy / swxx; }

}  // namespace

// The fall-backs for degenerate data run before the mode is looked at, so a constant y gives its
// mean and slope 0 even for a line through the origin.
void LSQ_Fit(int mode, int /*reserved*/, int first, int last, std::span<const float> x, std::span<const float> y,
             std::span<const float> w, float& intercept, float& slope) {
    const int size = static_cast<int>(std::min({x.size(), y.size(), w.size()}));
    // Trims the range to the shortest array: 0..12 over ten entries becomes 1..10. An empty range
    // returns before any entry is read.
    first = std::max(first, 1);
    last = std::min(last, size);
    const int n = last - first + 1;
    if (n <= 0) {
        intercept = 0.0f;
        slope = 0.0f;
        return;
    }
    const auto at = [](std::span<const float> v, int i) { return v[static_cast<std::size_t>(i - 1)]; };
    float sw = 0.0f, swx = 0.0f, swy = 0.0f, swxy = 0.0f, swxx = 0.0f, sy = 0.0f;
    float ymin = at(y, first), ymax = ymin;
    int nonzero_x = 0, nonzero_w = 0;
    int first_x = 0;
    for (int i = first; i <= last; ++i) {
        const float xi = at(x, i), yi = at(y, i), wi = at(w, i);
        sw += wi;
        swx += wi * xi;
        swy += wi * yi;
        swxy += wi * xi * yi;
        swxx += wi * xi * xi;
        sy += yi;
        ymin = std::min(ymin, yi);
        ymax = std::max(ymax, yi);
        if (xi != 0.0f) {
            ++nonzero_x;
            if (first_x == 0) first_x = i;
        }
        nonzero_w += wi != 0.0f;
    }
    // Reached with all weights, x or y zero, and also when values of opposite sign cancel exactly.
    if (swx == 0.0f || swy == 0.0f || sw == 0.0f) {
        intercept = 0.0f;
        slope = 0.0f;
        return;
    }
    // The plain mean: weights play no part in it, and entries of weight 0 count too.
    const float mean_y = sy / static_cast<float>(n);
    if (ymin == ymax) {
        intercept = mean_y;
        slope = 0.0f;
        return;
    }
    // Too few points to define a line. Some x is nonzero here, since swx is.
    if (nonzero_x < 2 || nonzero_w < 2) {
        slope = 0.0f;
        intercept = first_x > 0 ? at(y, first_x) : 0.0f;
        return;
    }
    if (mode == kFitThroughZero) {
        intercept = 0.0f;
        slope = through_origin(swxy, swxx);
        return;
    }
    if (mode == kFitMean) {
        intercept = mean_y;
        slope = 0.0f;
        return;
    }
    if (mode != kFitLine) return;

    // The closed-form slope is d1 / d2. For x = 1, 2, 3, y = 3, 5, 7 and unit weights, d1 = 102 -
    // 90 = 12 and d2 = 42 - 36 = 6, so b = 2 and a = (15 - 12) / 3 = 1.
    const float p = sw * swxy, q = swx * swy;
    float d1 = p - q;
    // A difference this small against its terms is single-precision rounding noise and counts as
    // 0.
    if (relatively_small(d1, p + q)) d1 = 0.0f;
    const float r = sw * swxx, s = swx * swx;
    const float d2 = r - s;
    // An exact 0 (odometers whose squares underflow) counts as well, so that
    // the slope never divides by zero.
    if (d2 == 0.0f || relatively_small(d2, r + s)) {
        // Every x practically the same.
        intercept = d1 == 0.0f ? mean_y : 0.0f;
        slope = 0.0f;
        return;
    }
    const float b = d1 / d2;
    const float num = swy - swx * b;
    const float a = num / sw;
    // An intercept lost in rounding is taken as 0, and the slope is fitted again, because b was
    // the best slope only together with a.
    if (relatively_small(num, swy + swx * b)) {
        intercept = 0.0f;
        slope = through_origin(swxy, swxx);
        return;
    }
    slope = b;
    if (a == 0.0f) {
        intercept = 0.0f;
        return;
    }
    // A first y of 0 counts as positive.
    const bool y_positive = at(y, first) >= 0.0f;
    if ((a > 0.0f) == y_positive) {
        intercept = a;
        return;
    }
    // The intercept would take the sign opposite to the first observation.
    intercept = 0.0f;
    // For x = 1, 2, 3 and y = 1, 3, 5 with unit weights, the full line has a = -1 although the
    // first y is positive, so the result is intercept 0 and slope 22 / 14, about 1.57.
    slope = through_origin(swxy, swxx);
}

}  // namespace zanto::engine
