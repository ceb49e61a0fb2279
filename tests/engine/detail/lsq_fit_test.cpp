// The deterioration line fit: the ordinary line, the line through the
// origin, the mean, and every fall-back for degenerate data.
#include "engine/detail/lsq_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zanto::engine {
namespace {

struct FitCase {
    const char* what;
    int mode;
    int first, last;
    std::vector<float> x, y, w;
    float intercept, slope;
};

TEST(LsqFit, TableOfCases) {
    // y = 2x - 1 at x = 1, 2, 3 rises from a negative intercept while the
    // first y is positive: the line goes through the origin instead.
    const float origin_slope = (1.0f * 1.0f + 2.0f * 3.0f + 3.0f * 5.0f) / (1.0f + 4.0f + 9.0f);
    const FitCase cases[] = {
        {"y = 3 + 2x, equal weights", 1, 1, 4, {1, 2, 3, 4}, {5, 7, 9, 11}, {1, 1, 1, 1}, 3.0f, 2.0f},
        {"y = 3 + 2x, unequal weights", 1, 1, 4, {1, 2, 3, 4}, {5, 7, 9, 11}, {0.1f, 0.4f, 0.3f, 0.2f}, 3.0f, 2.0f},
        {"y = 2x - 1: through the origin", 1, 1, 3, {1, 2, 3}, {1, 3, 5}, {1, 1, 1}, 0.0f, origin_slope},
        {"a sub-range only", 1, 2, 3, {9, 1, 2, 9}, {-4, 5, 7, 100}, {1, 1, 1, 1}, 3.0f, 2.0f},
        {"empty range", 1, 3, 2, {1, 2, 3}, {1, 2, 3}, {1, 1, 1}, 0.0f, 0.0f},
        {"last below first - 1", 1, 3, 0, {1, 2, 3}, {1, 2, 3}, {1, 1, 1}, 0.0f, 0.0f},
        {"all weights 0", 1, 1, 3, {1, 2, 3}, {5, 7, 9}, {0, 0, 0}, 0.0f, 0.0f},
        {"all x 0", 2, 1, 3, {0, 0, 0}, {5, 7, 9}, {1, 1, 1}, 0.0f, 0.0f},
        {"all y 0", 3, 1, 3, {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, 0.0f, 0.0f},
        {"constant y, mode 1", 1, 1, 3, {1, 2, 3}, {4, 4, 4}, {1, 2, 3}, 4.0f, 0.0f},
        {"constant y, mode 2", 2, 1, 3, {1, 2, 3}, {4, 4, 4}, {1, 2, 3}, 4.0f, 0.0f},
        {"constant y, unknown mode", 7, 1, 3, {1, 2, 3}, {4, 4, 4}, {1, 2, 3}, 4.0f, 0.0f},
        {"one non-zero x", 1, 1, 3, {0, 2, 0}, {1, 6, 3}, {1, 1, 1}, 6.0f, 0.0f},
        {"one non-zero weight", 1, 1, 3, {1, 2, 3}, {1, 6, 3}, {0, 1, 0}, 1.0f, 0.0f},
        // x constant makes D1 = Sw Swxy - Swx Swy vanish with D2, so the mean
        // of y is the line.
        {"x constant, y varying", 1, 1, 3, {2, 2, 2}, {1, 3, 8}, {1, 1, 1}, 4.0f, 0.0f},
        {"mode 2 ignores the intercept", 2, 1, 4, {1, 2, 3, 4}, {5, 7, 9, 11}, {1, 1, 1, 1}, 0.0f,
         (5.0f + 14.0f + 27.0f + 44.0f) / 30.0f},
        {"mode 3 the plain mean", 3, 1, 4, {1, 2, 3, 4}, {5, 7, 9, 11}, {4, 1, 1, 1}, 8.0f, 0.0f},
        {"negative data, negative intercept kept", 1, 1, 3, {1, 2, 3}, {-3, -5, -7}, {1, 1, 1}, -1.0f, -2.0f},
        {"zero first y counts as positive", 1, 1, 3, {1, 2, 3}, {0, 3, 6}, {1, 1, 1}, 0.0f,
         (0.0f + 6.0f + 18.0f) / 14.0f},
    };
    for (const FitCase& c : cases) {
        float a = -99.0f, b = -99.0f;
        LSQ_Fit(c.mode, 0, c.first, c.last, c.x, c.y, c.w, a, b);
        EXPECT_NEAR(a, c.intercept, 1e-5f) << c.what;
        EXPECT_NEAR(b, c.slope, 1e-5f) << c.what;
    }
}

TEST(LsqFit, UnknownModeLeavesTheOutputsOfAProperFit) {
    const std::vector<float> x{1, 2, 3}, y{5, 7, 9}, w{1, 1, 1};
    float a = -99.0f, b = -98.0f;
    LSQ_Fit(4, 0, 1, 3, x, y, w, a, b);
    EXPECT_EQ(a, -99.0f);
    EXPECT_EQ(b, -98.0f);
}

// The relative tests: an infinite ratio is not small, a relative 1e-7 is.
TEST(LsqFit, RelativeTests) {
    const std::vector<float> w{1, 1};
    float a = -1.0f, b = -1.0f;
    // y = 3 - x at x = 1, 2: Swy + Swx b is 0 and the intercept's relative
    // test's ratio infinite, so the ordinary line stands.
    LSQ_Fit(1, 0, 1, 2, std::vector<float>{1, 2}, std::vector<float>{2, 1}, w, a, b);
    EXPECT_NEAR(a, 3.0f, 1e-6f);
    EXPECT_NEAR(b, -1.0f, 1e-6f);
    // Two x a relative 1e-6 apart count as equal: D1 vanishes as well, so
    // the mean of y.
    LSQ_Fit(1, 0, 1, 2, std::vector<float>{1000.0f, 1000.001f}, std::vector<float>{1, 2}, w, a, b);
    EXPECT_FLOAT_EQ(a, 1.5f);
    EXPECT_EQ(b, 0.0f);
    // 1e-2 apart they do not; the intercept would be negative against a
    // positive first y, so the line runs through the origin.
    LSQ_Fit(1, 0, 1, 2, std::vector<float>{10.0f, 10.1f}, std::vector<float>{1, 2}, w, a, b);
    EXPECT_EQ(a, 0.0f);
    EXPECT_NEAR(b, (10.0f + 20.2f) / (100.0f + 102.01f), 1e-5f);
}

// Odometers so small that their squares underflow make D2 and its
// relative test 0 / 0: the fit still never divides by zero.
TEST(LsqFit, NeverGivesANonFiniteResult) {
    const std::vector<float> x{1e-30f, 2e-30f, 3e-30f}, y{-1, -2, -4}, w{1, 1, 1};
    for (int mode : {1, 2, 3}) {
        float a = 0.0f, b = 0.0f;
        LSQ_Fit(mode, 0, 1, 3, x, y, w, a, b);
        EXPECT_TRUE(std::isfinite(a)) << mode;
        EXPECT_TRUE(std::isfinite(b)) << mode;
    }
}

}  // namespace
}  // namespace zanto::engine
