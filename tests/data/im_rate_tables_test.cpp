// Invariant checkers of the three I/M regime-rate tables, run on the tables
// as a reset leaves them, and the faults the checkers must catch.
#include "data/im_rate_tables.hpp"
#include "data/profile_tables.hpp"
#include "data/reset.hpp"
#include "profile_checks.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace zanto::data {
namespace {

using test::Faults;
using test::check;

// The limits of each range belong to it. The seven ranges hold 37, 12, 12, 9, 9, 25 and 10 groups,
// together the 114 that check_coverage counts.
bool covered(TechGroup g) {
    static constexpr std::array<std::array<int, 2>, 7> kRanges = {
        {{1, 37}, {46, 57}, {76, 87}, {106, 114}, {136, 144}, {170, 194}, {228, 237}}};
    for (const auto& r : kRanges)
        if (g >= r[0] && g <= r[1]) return true;
    return false;
}

using Row = std::array<float, 5>;

// A group's block: the raw values of all its cells (the group is the last index).
template <class TableT>
std::span<const float> group_block(const TableT& t, TechGroup g) {
    // With the group as the slowest index, the cells of one group lie side by side and each block
    // has the table's size divided by 330. Group 1 starts at offset 0, hence the g - 1 below.
    constexpr std::size_t per_group = TableT::size() / 330;
    return std::span<const float>(t.data() + per_group * static_cast<std::size_t>(g - 1), per_group);
}

// Shared part of the three checkers: values are fractions, groups outside the
// coverage are zero, covered groups carry data unless listed as empty.
template <class TableT>
void check_coverage(Faults& f, const TableT& t, std::initializer_list<TechGroup> empty_groups) {
    // Tests every cell first, including those of groups that should be empty.
    for (float v : t.raw()) check(f, test::within(v, 0.0, 1.0), "value ", v, " outside 0..1");
    int blocks = 0;
    for (TechGroup g = 1; g <= 330; ++g) {
        const bool zero = test::all_zero(group_block(t, g));
        // A group in empty_groups has to be inside the coverage for the list to matter, since the
        // uncovered case is tested first.
        bool listed_empty = false;
        for (TechGroup e : empty_groups) listed_empty = listed_empty || e == g;
        if (!covered(g)) check(f, zero, "group ", g, " is outside the coverage but not zero");
        else if (listed_empty) check(f, zero, "group ", g, " should be an all-zero block");
        else check(f, !zero, "covered group ", g, " has no data");
        blocks += covered(g) ? 1 : 0;
    }
    // This guards the list of ranges in covered and not the table: a mistyped limit would
    // otherwise quietly change which groups are checked.
    check(f, blocks == 114, "coverage lists ", blocks, " groups");
}

// The getter fixes all indices but the regime, so one helper serves tables with different numbers
// of indices. The comparison is exact, and regime r is compared with element r - 1.
template <class Get>
void check_row(Faults& f, const char* what, const Row& want, Get get) {
    for (Regime r = 1; r <= 5; ++r)
        check(f, get(r) == want[static_cast<std::size_t>(r - 1)], what, " regime ", r, ": ", get(r), " != ",
                want[static_cast<std::size_t>(r - 1)]);
}

Faults check_im_test_rate(const ImTestRateTable& t) {
    Faults f;
    // Group 170 lies in the covered range 170 to 194 but has no test rates, so it must be all zero
    // here. The two other tables must have data for it.
    check_coverage(f, t, {170});
    check_row(f, "THC test 4 group 1", {0.038f, 0.1824f, 0.55f, 0.75f, 1.0f},
              [&](Regime r) { return t(r, Pollutant::THC, 4, 1); });
    // Regime 5 is 0 in this row although the rates rise up to regime 4, so rising rates are no
    // rule of this table.
    check_row(f, "THC test 2 group 1", {0.125f, 0.17f, 0.6f, 0.8f, 0.0f},
              [&](Regime r) { return t(r, Pollutant::THC, 2, 1); });
    // Group 1 has no rates for test types 1 and 3, and the loops make sure that nothing slipped in
    // from a neighbouring type.
    for (Pollutant p : index_range<Pollutant>(1, 3))
        for (TestType tt : {1, 3})
            for (Regime r = 1; r <= 5; ++r)
                check(f, t(r, p, tt, 1) == 0.0f, "group 1 test type ", tt, " should be zero");
    return f;
}

Faults check_im_stringency_rate(const ImStringencyRateTable& t) {
    Faults f;
    check_coverage(f, t, {});
    // After the regime and pollutant come the test type, the stringency and the group. Regime 5
    // lies slightly below regime 4 here (0.8182 against 0.8333).
    check_row(f, "THC test 1 stringency 1 group 1", {0.2029f, 0.519f, 0.7143f, 0.8333f, 0.8182f},
              [&](Regime r) { return t(r, Pollutant::THC, 1, 1, 1); });
    return f;
}

Faults check_im_checks_rate(const ImChecksRateTable& t) {
    Faults f;
    check_coverage(f, t, {});
    check_row(f, "THC test 1 stringency 1 visual 2 mechanic 1 group 1",
              {0.3478f, 0.1266f, 0.0952f, 0.0952f, 0.0909f},
              [&](Regime r) { return t(r, Pollutant::THC, 1, 1, 2, 1, 1); });
    // The visual index alone decides between these two rows. Reading visual 1 as zero shows that
    // the row above was not stored one place too early.
    check_row(f, "the same cell with visual 1", {0, 0, 0, 0, 0},
              [&](Regime r) { return t(r, Pollutant::THC, 1, 1, 1, 1, 1); });
    // The mechanics' effectiveness 1 INITIAL, 2 ENHANCED, 3 BEST: a better
    // code finds more in every cell that finds anything.
    for (TechGroup g = 1; g <= 330; ++g) {
        // Uncovered groups are already known to be zero from check_coverage and would add nothing.
        if (!covered(g)) continue;
        for (Pollutant p : index_range<Pollutant>(1, 3))
            for (TestType tt = 1; tt <= 4; ++tt)
                for (int s = 1; s <= 3; ++s)
                    for (int v = 2; v <= 3; ++v)
                        for (Regime r = 1; r <= 5; ++r) {
                            const float e1 = t(r, p, tt, s, v, 1, g), e2 = t(r, p, tt, s, v, 2, g),
                                        e3 = t(r, p, tt, s, v, 3, g);
                            // A cell with zero at effectiveness 1 passes whatever the other two
                            // hold. Otherwise both steps must rise strictly, so equal values at
                            // two levels count as a fault.
                            check(f, e1 == 0.0f || (e1 < e2 && e2 < e3), "group ", g, " test type ", tt,
                                  " visual ", v, " regime ", r, ": effectiveness not rising");
                        }
    }
    return f;
}

class ImRateTables : public ::testing::Test {
protected:
    // The tables are loaded once for the whole suite, so the tests that write to them must leave
    // them as they found them.
    static void SetUpTestSuite() { Reset_All_ProgData(); }
};

TEST_F(ImRateTables, CheckersPassAfterReset) {
    Faults a = check_im_test_rate(IM_TEST_RATE());
    EXPECT_TRUE(a.empty()) << test::describe(a);
    Faults b = check_im_stringency_rate(IM_STRINGENCY_RATE());
    EXPECT_TRUE(b.empty()) << test::describe(b);
    Faults c = check_im_checks_rate(IM_CHECKS_RATE());
    EXPECT_TRUE(c.empty()) << test::describe(c);
}

TEST_F(ImRateTables, GroupsOutsideTheCoverageAreZeroInEveryCell) {
    // The groups stand at the edges of the gaps: 38 and 45 enclose the first one, 58 and 169
    // follow and precede a covered range, 238 comes right after the last range and 330 is the
    // final group.
    for (TechGroup g : {38, 45, 58, 169, 238, 330}) {
        EXPECT_TRUE(test::all_zero(group_block(IM_TEST_RATE(), g))) << g;
        EXPECT_TRUE(test::all_zero(group_block(IM_STRINGENCY_RATE(), g))) << g;
        EXPECT_TRUE(test::all_zero(group_block(IM_CHECKS_RATE(), g))) << g;
    }
}

// Each checker must notice a damaged table, not just pass everything.
TEST_F(ImRateTables, CheckersCatchDamage) {
    struct Case {
        const char* what;
        // Returns the number of faults found after the damage, so a case passes with any count
        // above zero.
        std::function<std::size_t()> faults;
    };
    // Each lambda damages its own copy, so the cases do not affect one another. For the lost group
    // the pointer skips 79 blocks to reach group 80, which lies in the covered range 76 to 87. The
    // case with BEST below ENHANCED needs a cell whose first effectiveness is not zero, since the
    // checker passes over the others.
    const Case cases[] = {
        {"value above 1", [] { auto t = IM_TEST_RATE(); t(3, Pollutant::CO, 4, 20) = 1.5f; return check_im_test_rate(t).size(); }},
        {"uncovered group written", [] { auto t = IM_TEST_RATE(); t(1, Pollutant::NOx, 3, 40) = 0.1f; return check_im_test_rate(t).size(); }},
        {"group 170 given data", [] { auto t = IM_TEST_RATE(); t(1, Pollutant::THC, 4, 170) = 0.1f; return check_im_test_rate(t).size(); }},
        {"telling row changed", [] { auto t = IM_STRINGENCY_RATE(); t(2, Pollutant::THC, 1, 1, 1) = 0.5f; return check_im_stringency_rate(t).size(); }},
        {"covered group lost", [] { auto t = IM_CHECKS_RATE(); auto* p = t.data() + (t.size() / 330) * 79;  /* group 80 */ std::fill_n(p, t.size() / 330, 0.0f); return check_im_checks_rate(t).size(); }},
        {"BEST finds less than ENHANCED", [] { auto t = IM_CHECKS_RATE(); t(2, Pollutant::CO, 4, 2, 3, 3, 30) = t(2, Pollutant::CO, 4, 2, 3, 2, 30) * 0.9f; return check_im_checks_rate(t).size(); }},
        {"visual 1 of group 1 written", [] { auto t = IM_CHECKS_RATE(); t(4, Pollutant::THC, 1, 1, 1, 1, 1) = 0.2f; return check_im_checks_rate(t).size(); }},
    };
    for (const Case& c : cases) EXPECT_GT(c.faults(), 0u) << c.what;
}

TEST_F(ImRateTables, LoadersWriteOnlyTheCoveredGroups) {
    // A reference to the live table, not a copy, because the loader writes to the global one.
    ImTestRateTable& t = IM_TEST_RATE();
    t(1, Pollutant::THC, 1, 38) = 0.25f;   // never written by the loader
    t(1, Pollutant::THC, 4, 1) = 0.25f;    // restored by the loader
    Load_IM_TestRate_Defaults();
    // The 0.25 surviving shows that the loader neither clears the table nor writes beyond group
    // 37, the end of the first range.
    EXPECT_EQ(t(1, Pollutant::THC, 1, 38), 0.25f);
    // The other cell returns to 0.038, the regime 1 value that check_im_test_rate also expects.
    EXPECT_EQ(t(1, Pollutant::THC, 4, 1), 0.038f);
    // Group 38 is outside the coverage, so the cell has to be zero again for the tests that run
    // after this one.
    t(1, Pollutant::THC, 1, 38) = 0.0f;
}

TEST_F(ImRateTables, SecondLoadLeavesTablesUnchanged) {
    // The copies are taken before any loader runs. The comparison afterwards is bit by bit, so a
    // load that added to the old values or rounded differently would show.
    const ImTestRateTable t = IM_TEST_RATE();
    const ImStringencyRateTable s = IM_STRINGENCY_RATE();
    const ImChecksRateTable c = IM_CHECKS_RATE();
    Load_IM_StringencyRate_Defaults();
    Load_IM_ChecksRate_Defaults();
    Load_IM_TestRate_Defaults();
    EXPECT_TRUE(bit_equal(t, IM_TEST_RATE()));
    EXPECT_TRUE(bit_equal(s, IM_STRINGENCY_RATE()));
    EXPECT_TRUE(bit_equal(c, IM_CHECKS_RATE()));
}

}  // namespace
}  // namespace zanto::data
