// Invariant checkers of the evaporative temperature polynomials and weights,
// run on the tables as a reset leaves them.
#include "data/evap_tables.hpp"
#include "data/profile_tables.hpp"
#include "data/reset.hpp"
#include "profile_checks.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace zanto::data {
namespace {

using test::Faults;
using test::check;

// Both ends of each pair count, so {17, 17} adds one group and {1, 15} adds fifteen. Because the
// result is a set, ranges that overlap do no harm.
std::set<EvapGroup> groups(std::initializer_list<std::pair<int, int>> ranges) {
    std::set<EvapGroup> s;
    for (auto [a, b] : ranges)
        for (int g = a; g <= b; ++g) s.insert(g);
    return s;
}

// 32 groups hold records in the first table. Groups 16 and 36 and everything above 37 are left
// out, which is why the tests below use 16, 36 and 200 as empty groups.
const std::set<EvapGroup> kGroupsA = groups({{1, 15}, {17, 17}, {21, 35}, {37, 37}});
// Differs from the first set by leaving out groups 2 and 3.
const std::set<EvapGroup> kGroupsB = groups({{1, 1}, {4, 15}, {17, 17}, {21, 35}, {37, 37}});
// Groups whose case 2 record ends at 110 instead of 150. Groups 21 to 25 stay out of it; 21 to 23
// must repeat group 1, whose bound is 150.
const std::set<EvapGroup> kShortCase2B = groups({{6, 15}, {17, 17}, {26, 35}, {37, 37}});

// Compares bytes, so the bounds must be zero as well as the coefficients, and a field holding
// -0.0f counts as damage although it equals 0.
bool zero_record(const EVAP_POLY_REC& r) {
    static const EVAP_POLY_REC kZero{};
    return std::memcmp(&r, &kZero, sizeof r) == 0;
}

bool same_record(const EVAP_POLY_REC& a, const EVAP_POLY_REC& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Coverage, bounds and the range of the values over the bounds.
Faults check_evap_poly(const EvapPolyTable& t, const std::set<EvapGroup>& filled,
                       const std::set<EvapGroup>& short_case2, double vmax) {
    Faults f;
    for (EvapGroup g = 1; g <= 330; ++g)
        for (EvapCase k = 1; k <= 5; ++k) {
            // The table takes the case first and the group second, the reverse of the loop order.
            const EVAP_POLY_REC& r = t(k, g);
            // A record that must be empty is done once it is known to be zero. Going on would
            // report its bounds, which are 0 and not 65 and 150.
            if (k > 3 || !filled.count(g)) {
                check(f, zero_record(r), "record case ", k, " group ", g, " should be all zero");
                continue;
            }
            const float upper = (k == 2 && short_case2.count(g)) ? 110.0f : 150.0f;
            check(f, r.lower == 65.0f, "case ", k, " group ", g, " lower bound ", r.lower);
            check(f, r.upper == upper, "case ", k, " group ", g, " upper bound ", r.upper);
            // Whole degrees are exact in float, so the loop reaches the upper bound itself: 86
            // points from 65 to 150, 46 points up to 110. The lower limit of -1e-3 tolerates a fit
            // that dips slightly below zero.
            for (float temp = r.lower; temp <= r.upper; temp += 1.0f)
                check(f, test::within(r.value_at(temp), -1e-3, vmax), "case ", k, " group ", g, " value ",
                        r.value_at(temp), " at ", temp);
        }
    return f;
}

// The first table passes no short groups, so each filled record must reach 150, and its values
// must stay below 0.05 where the second table may go to 1.1.
Faults check_evap_poly_a(const EvapPolyTable& t) {
    Faults f = check_evap_poly(t, kGroupsA, {}, 0.05);
    const EVAP_POLY_REC want{0.0f, 0.0f, 1.8484E-06f, -7.9614E-06f, -0.0057824f, 65.0f, 150.0f};
    check(f, same_record(t(1, 1), want), "telling record case 1 group 1 differs");
    return f;
}

Faults check_evap_poly_b(const EvapPolyTable& t) {
    Faults f = check_evap_poly(t, kGroupsB, kShortCase2B, 1.1);
    const EVAP_POLY_REC want{6.7473E-08f, -2.7737E-05f, 0.0041488f, -0.2567f, 5.679f, 65.0f, 150.0f};
    check(f, same_record(t(1, 1), want), "telling record case 1 group 1 differs");
    // Cases 4 and 5 are zero in all these groups, so the comparison holds there as well and the
    // loop needs no exception.
    for (EvapGroup g : {21, 22, 23})
        for (EvapCase k = 1; k <= 5; ++k)
            check(f, same_record(t(k, g), t(k, 1)), "group ", g, " case ", k, " should repeat group 1");
    return f;
}

// The alternate weight is tested twice: bit for bit against the single-precision formula, and
// against its decimal value within 1e-6. For case 1 that is 0.1 + 0.9 * 2.4 = 2.26, for case 3 it
// is 0.1 + 0.9 * 1.02 = 1.018.
Faults check_evap_weights(const EvapWeightTable& w, const EvapWeightTable& alt) {
    Faults f;
    const float want[5] = {2.4f, 1.2f, 1.02f, 1.0f, 1.0f};
    const double want_alt[5] = {2.26, 1.18, 1.018, 1.0, 1.0};
    for (EvapCase k = 1; k <= 5; ++k) {
        check(f, w(k) == want[k - 1], "weight ", k, " is ", w(k));
        check(f, alt(k) == 0.1f + 0.9f * want[k - 1], "alternate weight ", k, " is not 0.1 + 0.9 w in single precision");
        check(f, test::within(alt(k), want_alt[k - 1], want_alt[k - 1], 1e-6), "alternate weight ", k, " is ", alt(k));
    }
    return f;
}

class EvapTables : public ::testing::Test {
protected:
    // Runs once for the suite, not before each test, so the tests share the global tables. A test
    // that writes to them has to put them back; the others work on copies.
    static void SetUpTestSuite() { Reset_All_ProgData(); }
};

TEST_F(EvapTables, CheckersPassAfterReset) {
    Faults a = check_evap_poly_a(EVAP_TEMP_POLY_A());
    EXPECT_TRUE(a.empty()) << test::describe(a);
    Faults b = check_evap_poly_b(EVAP_TEMP_POLY_B());
    EXPECT_TRUE(b.empty()) << test::describe(b);
    Faults w = check_evap_weights(EVAP_TEMP_WEIGHT(), EVAP_TEMP_WEIGHT_ALT());
    EXPECT_TRUE(w.empty()) << test::describe(w);
}

TEST_F(EvapTables, TellingRecordEvaluatesAsStated) {
    // The five coefficients run from the fourth power down to the constant. At 100 the record
    // pinned above gives 6.747 - 27.737 + 41.488 - 25.67 + 5.679 = 0.507.
    const EVAP_POLY_REC& r = EVAP_TEMP_POLY_B()(1, 1);
    EXPECT_NEAR(r.value_at(75.0f), 0.197, 0.001);
    EXPECT_NEAR(r.value_at(100.0f), 0.507, 0.001);
    // At or below the lower bound the answer is the value at 65, 0.109, even at -40, where the
    // bare polynomial would be far off.
    for (float t : {-40.0f, 0.0f, 64.9f, 65.0f}) EXPECT_NEAR(r.value_at(t), 0.109, 0.001) << t;
}

TEST_F(EvapTables, TemperaturesAreHeldToTheRecordBounds) {
    const EVAP_POLY_REC& wide = EVAP_TEMP_POLY_B()(1, 4);
    EXPECT_EQ(wide.value_at(30.0f), wide.value_at(65.0f));
    EXPECT_EQ(wide.value_at(200.0f), wide.value_at(150.0f));
    const EVAP_POLY_REC& narrow = EVAP_TEMP_POLY_B()(2, 6);
    // Stops the test if the bound is not the short one, since the comparison of 130 with 110 below
    // means something only for a record that ends at 110.
    ASSERT_EQ(narrow.upper, 110.0f);
    EXPECT_EQ(narrow.value_at(130.0f), narrow.value_at(110.0f));
}

// Groups without records and cases 4 and 5 give the value 0, so the weighted
// form (1 - q) + q w is 1 at any temperature.
TEST_F(EvapTables, EmptyRecordsLeaveTheWeightedFormAtOne) {
    for (EvapGroup g : {16, 36, 1})
        for (EvapCase k : {4, 5})
            for (float temp : {40.0f, 90.0f, 140.0f}) {
                const float q = EVAP_TEMP_POLY_A()(k, g).value_at(temp);
                EXPECT_EQ((1.0f - q) + q * EVAP_TEMP_WEIGHT()(k), 1.0f);
            }
    // The weights of cases 4 and 5 are 1 themselves, so the loop above says little about q. Here
    // the value 0 is checked directly, in cases 1 and 2, whose weights are not 1.
    for (EvapGroup g : {16, 36}) {
        EXPECT_EQ(EVAP_TEMP_POLY_A()(1, g).value_at(90.0f), 0.0f);
        EXPECT_EQ(EVAP_TEMP_POLY_B()(2, g).value_at(90.0f), 0.0f);
    }
}

TEST_F(EvapTables, LoadClearsBothPolynomialTablesAndIsRepeatable) {
    // Taken by value: these are snapshots that the writes below do not reach.
    const EvapPolyTable a = EVAP_TEMP_POLY_A();
    const EvapPolyTable b = EVAP_TEMP_POLY_B();
    // Both writes hit records that must be empty (case 4, and group 16). A load that wrote only
    // its own records and did not clear first would leave them behind, and the comparison would
    // fail.
    EVAP_TEMP_POLY_A()(4, 200).x0 = 3.0f;
    EVAP_TEMP_POLY_B()(1, 16).upper = 99.0f;
    Load_EvapTemp_Defaults();
    EXPECT_TRUE(bit_equal(a, EVAP_TEMP_POLY_A()));
    EXPECT_TRUE(bit_equal(b, EVAP_TEMP_POLY_B()));
}

TEST_F(EvapTables, CheckersCatchDamage) {
    auto a = EVAP_TEMP_POLY_A();
    a(5, 1).x0 = 0.01f;                      // case 5 must stay empty
    EXPECT_FALSE(check_evap_poly_a(a).empty());
    auto b = EVAP_TEMP_POLY_B();
    b(2, 26).upper = 150.0f;                 // must be the short bound
    EXPECT_FALSE(check_evap_poly_b(b).empty());
    // A fresh copy drops the damage done above, so the next fault can come only from group 22.
    b = EVAP_TEMP_POLY_B();
    b(3, 22).x0 += 0.5f;                     // breaks the repeat of group 1
    EXPECT_FALSE(check_evap_poly_b(b).empty());
    auto alt = EVAP_TEMP_WEIGHT_ALT();
    // 2.4 is the plain weight of case 1; the alternate table must hold 2.26 there.
    alt(1) = 2.4f;
    EXPECT_FALSE(check_evap_weights(EVAP_TEMP_WEIGHT(), alt).empty());
}

}  // namespace
}  // namespace zanto::data
