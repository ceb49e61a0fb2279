// The rounded digits of the number layouts against the exact expansion that
// printf gives with 120 digits (a single-precision value has at most 112
// significant ones), rounded half away from zero on those digits.
#include "core/text_digits.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The exact expansion of a value: its significant digits without trailing
// zeros and the power of ten above the first one.
struct Expansion {
    bool negative = false;
    std::string digits;
    int exp10 = 0;
};

Expansion Expand(float v) {
    Expansion x;
    x.negative = std::signbit(v);
    if (v != 0.0f) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%.120e", static_cast<double>(std::fabs(v)));
        char* e = std::find(buf, buf + sizeof buf, 'e');
        x.digits += buf[0];
        x.digits.append(buf + 2, e);
        while (x.digits.size() > 1 && x.digits.back() == '0') x.digits.pop_back();
        x.exp10 = std::atoi(e + 1) + 1;
    }
    return x;
}

std::string ExpansionRounded(const Expansion& x, int keep, bool decimals) {
    std::string d = x.digits;
    int exp10 = x.exp10;
    if (decimals) keep += exp10;
    if (!d.empty() && keep < static_cast<int>(d.size())) {
        const bool up = keep >= 0 && d[static_cast<std::size_t>(keep)] >= '5';
        d.resize(static_cast<std::size_t>(std::max(keep, 0)));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && d[static_cast<std::size_t>(i)] == '9') --i;
            if (i < 0) {
                d = "1";
                exp10 += 1;
            } else {
                d.resize(static_cast<std::size_t>(i) + 1);
                ++d.back();
            }
        }
        while (!d.empty() && d.back() == '0') d.pop_back();
    }
    return (x.negative ? "-" : "") + d + "e" + std::to_string(exp10);
}

// The kept digits the layouts use: 6, 7 and 8 significant ones, up to 30
// decimals, and the far ends.
void ExpectSameDigits(float v) {
    using zanto::text_digits::RoundedText;
    const Expansion x = Expand(v);  // once: printing 120 digits is the slow part
    for (int keep : {-1, 0, 1, 6, 7, 8, 9, 16, 17})
        ASSERT_EQ(RoundedText(v, keep, false), ExpansionRounded(x, keep, false)) << v << " significant " << keep;
    for (int keep : {-2, 0, 1, 2, 3, 5, 7, 10, 20, 30})
        ASSERT_EQ(RoundedText(v, keep, true), ExpansionRounded(x, keep, true)) << v << " decimals " << keep;
}

TEST(RoundedDigits, RandomValuesMatchTheExactExpansion) {
    std::mt19937 rng(20261217);
    std::uniform_int_distribution<std::uint32_t> bits;
    int checked = 0;
    while (checked < 50000) {
        const float v = std::bit_cast<float>(bits(rng));
        if (!std::isfinite(v)) continue;
        ExpectSameDigits(v);
        ++checked;
    }
    // Magnitudes the reports hold, more densely.
    std::uniform_real_distribution<float> mantissa(1.0f, 10.0f);
    std::uniform_int_distribution<int> exponent(-8, 9);
    for (int i = 0; i < 50000; ++i)
        ExpectSameDigits(mantissa(rng) * std::pow(10.0f, static_cast<float>(exponent(rng))));
}

TEST(RoundedDigits, TiesCarriesAndShortValuesMatchTheExactExpansion) {
    std::vector<float> values = {0.0f, -0.0f, std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::lowest()};
    // Whole numbers, halves and eighths: exact ties at many places.
    for (int n = 0; n < 3000; ++n) {
        values.push_back(static_cast<float>(n));
        values.push_back(static_cast<float>(n) + 0.5f);
        values.push_back(static_cast<float>(n) / 8.0f);
        values.push_back(-static_cast<float>(n) * 1.25f);
        values.push_back(static_cast<float>(n) * 1000.5f);
    }
    // Around every power of ten, and runs of nines that carry into the next
    // digit or the next power.
    for (int k = -45; k <= 38; ++k) {
        float p = std::pow(10.0f, static_cast<float>(k));
        for (int step = 0; step < 8; ++step) {
            values.push_back(p);
            values.push_back(std::nextafter(p, 0.0f));
            p = std::nextafter(p, std::numeric_limits<float>::infinity());
        }
    }
    for (float v : {0.99999994f, 9999999.0f, 99999.99609375f, 1234566.5f, 0.125f, 0.05f, 0.1f, 2.5e-7f,
                    999999.94f, 0.9999999f, 123456.75f, 1.0e-30f})
        values.push_back(v);
    for (float v : values) ExpectSameDigits(v);
}

}  // namespace
