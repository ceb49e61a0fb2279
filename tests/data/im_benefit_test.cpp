// The heavy-duty I/M benefit table and the particulate size fractions, checked
// on the loaded arrays: where shares may be, the reference block's values, the
// maxima, and the shape of every block over the calendar years.
#include "data/im_benefit.hpp"
#include "data/pm_size.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace zanto::test {
namespace {

using data::IM_BEN_TABLE;

// Six pairs qualify: (1,2), (1,3), (2,2), (2,3), (4,1) and (4,2). An i1 of 3 has no shares at all,
// and the block count further down relies on there being exactly six.
bool pair_with_shares(int i1, int i2) {
    return (i1 == 1 && (i2 == 2 || i2 == 3)) || (i1 == 2 && (i2 == 2 || i2 == 3)) || (i1 == 4 && (i2 == 1 || i2 == 2));
}

TEST(ImBenefitTable, Invariants) {
    const data::ImBenTable& t = IM_BEN_TABLE();
    // One maximum for each of pollutants 1 to 3, taken over every block and year and compared
    // exactly.
    const float maxima[3] = {0.398765f, 0.28012f, 0.483747f};
    float seen_max[3] = {0, 0, 0};
    int blocks = 0;
    for (int i3 = 1; i3 <= 4; ++i3)
        for (int i2 = 1; i2 <= 3; ++i2)
            for (int i1 = 1; i1 <= 4; ++i1)
                for (int p = 1; p <= 11; ++p) {
                    const Pollutant pl = static_cast<Pollutant>(p);
                    // Shares need all three conditions: one of the first three pollutants, an i3
                    // of at least 2 and a listed pair.
                    const bool may = p <= 3 && i3 >= 2 && pair_with_shares(i1, i2);
                    bool any = false;
                    for (int y = data::kImBenFirstYear; y <= data::kImBenLastYear; ++y) {
                        const float v = t(pl, y, i1, i2, i3);
                        // ASSERT ends the test at the first bad value. The table is large, and a
                        // NaN or a value outside 0 to 1 would make the later comparisons
                        // meaningless.
                        ASSERT_TRUE(std::isfinite(v) && v >= 0.0f && v < 1.0f) << p << " " << y;
                        // Even a block that may hold shares must be zero before 1990.
                        if (!may || y < 1990) {
                            ASSERT_EQ(v, 0.0f) << p << " " << y << " " << i1 << i2 << i3;
                        }
                        any = any || v > 0.0f;
                        if (p <= 3) seen_max[p - 1] = std::max(seen_max[p - 1], v);
                    }
                    if (!may) continue;
                    ASSERT_TRUE(any);
                    ++blocks;
                    // Nonzero from the first year; rises to 2023, falls after.
                    EXPECT_GT(t(pl, 1990, i1, i2, i3), 0.0f);
                    // Equal neighbours are allowed, so a block may stay level for some years, but
                    // 2023 has to be among its highest.
                    for (int y = 1991; y <= 2023; ++y) EXPECT_GE(t(pl, y, i1, i2, i3), t(pl, y - 1, i1, i2, i3));
                    for (int y = 2024; y <= 2040; ++y) EXPECT_LE(t(pl, y, i1, i2, i3), t(pl, y - 1, i1, i2, i3));
                }
    // Three pollutants, the i3 values 2 to 4 and six pairs make 54 blocks. The count catches a
    // condition in may that lets through too few or too many.
    EXPECT_EQ(blocks, 3 * 3 * 6);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(seen_max[p], maxima[p]) << p + 1;

    // The reference block (4, 1, 2).
    const auto ref = [&](Pollutant p, int y) { return t(p, y, 4, 1, 2); };
    const struct { int year; float thc; } thc[] = {{1990, 0.00313f}, {1997, 0.24f}, {2010, 0.298f}, {2023, 0.374f},
                                                    {2040, 0.286f}};
    for (const auto& c : thc) EXPECT_EQ(ref(Pollutant::THC, c.year), c.thc) << c.year;
    // Rounds to four decimals: 0.00313 becomes 31.3, then 31, then 0.0031. The exact 1990 value is
    // already compared above.
    const auto four = [](float v) { return std::round(v * 10000.0f) / 10000.0f; };
    EXPECT_FLOAT_EQ(four(ref(Pollutant::THC, 1990)), 0.0031f);
    EXPECT_FLOAT_EQ(four(ref(Pollutant::CO, 1990)), 0.0027f);
    EXPECT_FLOAT_EQ(four(ref(Pollutant::NOx, 1990)), 0.0019f);
    EXPECT_FLOAT_EQ(four(ref(Pollutant::THC, 2003)), 0.2632f);
    EXPECT_FLOAT_EQ(four(ref(Pollutant::CO, 2003)), 0.1928f);
    EXPECT_FLOAT_EQ(four(ref(Pollutant::NOx, 2003)), 0.1819f);
    // The year before the first share must still read zero, which shows that the block does not
    // start early.
    EXPECT_EQ(ref(Pollutant::THC, 1989), 0.0f);
}

TEST(PmSizeFractions, TheBuiltInValues) {
    // Puts size first and process last, the order PM_SIZE_FRAC expects.
    const auto f = [](int size, int table, auto process) { return data::PM_SIZE_FRAC(size, table, process); };
    struct Row { Process pr; int col; float v[3]; };
    const Row rows[] = {
        {Process::RunningExhaust, 1, {1.0f, 0.9f, 0.68f}}, {Process::IdleExhaust, 2, {1.0f, 0.97f, 0.9f}},
        {Process::StartExhaust, 4, {1.0f, 1.0f, 0.92f}},   {Process::TyreWear, 2, {1.0f, 1.0f, 0.25f}},
        {Process::BrakeWear, 4, {1.0f, 0.98f, 0.42f}},     {Process::BrakeWear, 1, {1.0f, 0.98f, 0.42f}},
    };
    // Size c counts from 1 and the row's values from 0. Brake wear appears twice to show that
    // columns 1 and 4 hold the same values.
    for (const Row& r : rows)
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(f(c, r.col, r.pr), r.v[c - 1]);
    float other = 0.0f;
    for (int p = 1; p <= 15; ++p)
        for (int col = 1; col <= 6; ++col)
            for (int c = 1; c <= 3; ++c) {
                const Process pr = static_cast<Process>(p);
                // Five processes times columns 1, 2 and 4 make 15 filled combinations of three
                // sizes each. Everything else goes into other, which must end at zero.
                const bool listed = (p <= 3 || p == 14 || p == 15) && (col == 1 || col == 2 || col == 4);
                if (!listed) other += f(c, col, pr);
                else EXPECT_GT(f(c, col, pr), 0.0f);
            }
    EXPECT_EQ(other, 0.0f);
}

}  // namespace
}  // namespace zanto::test
