// Invariant checker of the exhaust correction-factor coefficient tables,
// run on the tables as a reset leaves them, and a check that it catches a
// broken table.
#include "data/exh_cf_tables.hpp"

#include "data/reset.hpp"
#include "data/tg_fractions.hpp"
#include "engine/factors/exh_cf_eval.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/tg_slots.hpp"
#include "profile_checks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace zanto::data {
namespace {

using engine::RegimeSet;
using test::check;
using test::Faults;

// NORM is the reference: the checkers below compare the other two sets with it.
constexpr RegimeSet kSets[] = {RegimeSet::NORM, RegimeSet::MODR, RegimeSet::HIGH};

// A group without attributes shows itself by a null fuel character. The checkers use this to
// decide which cells must be zero.
bool HasAttributes(int g) { return engine::EXH_TG_FUEL(g) != '\0'; }
char FuelOf(int g) { return engine::EXH_TG_FUEL(g); }

// One expected row: group, pollutant and mode, with coefficients 1 to 3 in c[0] to c[2].
struct Given {
    int g;
    Pollutant p;
    int m;
    float c[3];
};
// Compared with == in the NORM set, so each literal must stay exactly as the table has it.
const Given kGiven[] = {
    {1, Pollutant::THC, 2, {-0.011131f, 0.0048358f, 0.0f}},  {1, Pollutant::THC, 1, {-0.029798f, 0.004427f, 0.0f}},
    {1, Pollutant::CO, 2, {-0.014584f, 0.014943f, 0.0f}},    {1, Pollutant::NOx, 2, {-0.005859f, 0.0f, 0.0f}},
    {10, Pollutant::THC, 2, {0.002845f, 4.439e-05f, 5.637e-07f}},
    {10, Pollutant::CO, 1, {-0.03282f, 0.001126f, 1.608e-05f}},
    {10, Pollutant::NOx, 2, {-0.00428f, 0.0002846f, 4.18e-06f}},
};

// The classes whose built-in exhaust fractions hold each group.
std::map<int, std::set<int>> HeldBy(const TgFracTable& fractions) {
    // One model year with a positive fraction is enough for a class to hold a group. A group held
    // by no class gets no entry at all, and the callers rely on that: one looks for a missing key,
    // the other walks only the keys present.
    std::map<int, std::set<int>> held;
    for (int v = 1; v <= kVehClassCount; ++v)
        for (int y = kFirstModelYear; y <= kLastModelYear; ++y)
            for (int g = 1; g <= 330; ++g)
                if (fractions(g, y, VehClass{v}) > 0.0f) held[g].insert(v);
    return held;
}

Faults CheckTmprCoef(const TmprCoefTable& t, const TgFracTable& fractions) {
    const std::map<int, std::set<int>> held = HeldBy(fractions);
    Faults f;
    // Reads from the table passed in. The factors further down come from TmprCF_Eval, which is not
    // given this table and reads the loaded one, so a damaged copy shows up in the cell checks but
    // not in the factor checks.
    const auto c = [&](int k, int m, Pollutant p, int g, RegimeSet r) { return t(k, BasicMode{m}, p, TechGroup{g}, r); };
    int pm_unit = 0, pm_other = 0, differing = 0;
    for (int g = 1; g <= 330; ++g)
        for (int pi = 1; pi <= 11; ++pi)
            for (int m = 1; m <= 10; ++m) {
                const Pollutant p = static_cast<Pollutant>(pi);
                // Says where a coefficient may be non-zero: a group with attributes, a mode other
                // than 7, and one of four pollutants. Everything else must be exactly zero in all
                // three sets.
                const bool may = HasAttributes(g) && m != 7 &&
                                 (p == Pollutant::THC || p == Pollutant::CO || p == Pollutant::NOx || p == Pollutant::PM);
                // Gathers over the three coefficients, so a combination of group, pollutant and
                // mode counts once however many of its coefficients differ between sets.
                bool differs = false;
                for (int k = 1; k <= 3; ++k) {
                    for (RegimeSet r : kSets) check(f, may || c(k, m, p, g, r) == 0.0f, "coefficient ", k, " mode ", m, " pollutant ", pi, " group ", g, " set ", static_cast<int>(r), " not zero");
                    differs = differs || c(k, m, p, g, RegimeSet::MODR) != c(k, m, p, g, RegimeSet::NORM) ||
                              c(k, m, p, g, RegimeSet::HIGH) != c(k, m, p, g, RegimeSet::NORM);
                }
                differing += differs;
                // Only the NORM set is counted, one count per group with attributes. The totals
                // are judged after the loops, because one group is expected to have another row.
                if (p == Pollutant::PM && m == 2 && HasAttributes(g)) {
                    const bool unit = c(1, m, p, g, RegimeSet::NORM) == 1.0f && c(2, m, p, g, RegimeSet::NORM) == 0.0f &&
                                      c(3, m, p, g, RegimeSet::NORM) == 0.0f;
                    (unit ? pm_unit : pm_other) += 1;
                }
                // PM has been dealt with by the counts above, and cells that must be zero have no
                // shape to test.
                if (!may || p == Pollutant::PM) continue;
                // Plausible shape: positive and moderate from 20 to 110 F in
                // the form each class that holds the group reads (a group of
                // no class as a car's); cold raises THC and CO in the
                // cold-start modes.
                const int k = engine::TG_CatFlagById(Pollutant::THC, g);
                const Fuel fuel = engine::Get_TG_Fuel(g, false);
                const auto h = held.find(g);
                const std::set<int> classes = h == held.end() ? std::set<int>{1} : h->second;
                // The evaluation takes the class as an argument, so a group shared by several
                // classes is tested once for each of them.
                for (const int v : classes)
                    for (RegimeSet r : kSets) {
                        // Nineteen temperatures, from 20 to 110 in steps of 5. The limits are
                        // written as a condition to be met, so a NaN fails too.
                        for (float temp = 20.0f; temp <= 110.0f; temp += 5.0f) {
                            const float x = engine::TmprCF_Eval(temp, p, BasicMode{m}, g, r, VehClass{v}, k, fuel);
                            check(f, x >= 0.3f && x <= 6.0f, "temperature factor ", x, " at ", temp, " mode ", m,
                                  " pollutant ", pi, " group ", g, " class ", v);
                        }
                        // NOx is left out, as its factor need not exceed 1 in the cold.
                        if ((m == 1 || m == 4) && p != Pollutant::NOx)
                            check(f, engine::TmprCF_Eval(40.0f, p, BasicMode{m}, g, r, VehClass{v}, k, fuel) > 1.0f,
                                  "cold start mode ", m, " pollutant ", pi, " group ", g, " not raised at 40 F");
                    }
            }
    int attributed = 0;
    for (int g = 1; g <= 330; ++g) attributed += HasAttributes(g);
    // With N attributed groups the split must be N - 1 and 1. Checking both counts also notices a
    // second unusual group or the loss of the only one.
    check(f, pm_other == 1 && pm_unit == attributed - 1, "PM mode 2 is (1, 0, 0) in ", pm_unit, " groups, other in ", pm_other);
    // The 31 is a pinned count: a change to the table that makes one more or one fewer cell depend
    // on the regime set must change this number too.
    check(f, differing == 31, "regime sets differ in ", differing, " cells, not 31");
    for (const Given& gv : kGiven)
        for (int k = 1; k <= 3; ++k)
            check(f, c(k, gv.m, gv.p, gv.g, RegimeSet::NORM) == gv.c[k - 1], "given row group ", gv.g, " pollutant ",
                  static_cast<int>(gv.p), " mode ", gv.m, " coefficient ", k);
    return f;
}

// The start rows: modes 3 and 4 of THC, CO and NOx hold one row, whose
// factor never rises from 20 to 110 F in the form any class that holds the
// group reads it, so starts fall as it gets warmer and rise with the soak
// time at every temperature; the starts of the classes outside the unified
// cycle blend in mode 1 for short soaks, so their groups hold the same row in
// mode 1 as well.
Faults CheckStartRows(const TmprCoefTable& t, const TgFracTable& fractions) {
    Faults f;
    const std::map<int, std::set<int>> held = HeldBy(fractions);
    const auto row = [&](int m, Pollutant p, int g, RegimeSet r) {
        // An array, so that == compares all three coefficients at once.
        return std::array<float, 3>{t(1, BasicMode{m}, p, TechGroup{g}, r), t(2, BasicMode{m}, p, TechGroup{g}, r),
                                    t(3, BasicMode{m}, p, TechGroup{g}, r)};
    };
    // Walks only groups that some class holds; a group of no class is not tested as a car's here,
    // unlike in CheckTmprCoef.
    for (const auto& [g, classes] : held)
        for (const Pollutant p : {Pollutant::THC, Pollutant::CO, Pollutant::NOx})
            for (RegimeSet r : kSets) {
                check(f, row(3, p, g, r) == row(4, p, g, r), "start modes 3 and 4 differ, group ", g, " pollutant ",
                      static_cast<int>(p));
                // One class outside the unified cycle is enough to require the mode 1 row, even if
                // other classes that share the group are inside it.
                const bool outside_uc = std::any_of(classes.begin(), classes.end(),
                                                    [](int v) { return !engine::UC_CLASS(VehClass{v}); });
                if (outside_uc)
                    check(f, row(1, p, g, r) == row(3, p, g, r), "mode 1 of group ", g, " pollutant ",
                          static_cast<int>(p), " is not its start row");
                const int k = engine::TG_CatFlagById(Pollutant::THC, g);
                const Fuel fuel = engine::Get_TG_Fuel(g, false);
                for (const int v : classes) {
                    // Mode 3 alone is evaluated, since mode 4 has just been compared row for row
                    // with it.
                    float prev = engine::TmprCF_Eval(20.0f, p, BasicMode{3}, g, r, VehClass{v}, k, fuel);
                    for (float temp = 21.0f; temp <= 110.0f; temp += 1.0f) {
                        const float x = engine::TmprCF_Eval(temp, p, BasicMode{3}, g, r, VehClass{v}, k, fuel);
                        // Equal neighbours pass, so a flat stretch is allowed. Only a rise from
                        // one whole degree to the next is a fault.
                        check(f, x <= prev, "start factor of group ", g, " pollutant ", static_cast<int>(p), " class ",
                              v, " rises at ", temp, " F");
                        // Moves on even after a fault, so each step is judged against its own
                        // neighbour and not against the lowest value so far.
                        prev = x;
                    }
                }
            }
    return f;
}

Faults CheckNoxHumidity(const NoxHumTable& base, const NoxHumTable& coef) {
    Faults f;
    // Collects the fuels that use a base other than 75, for the comparison at the end.
    std::set<char> low_fuels;
    int diesel_low_coef = 0, diesel_high_coef = 0;
    for (int g = 1; g <= 330; ++g)
        for (int m = 1; m <= 10; ++m)
            for (RegimeSet r : kSets) {
                const float a = base(BasicMode{m}, TechGroup{g}, r), b = coef(BasicMode{m}, TechGroup{g}, r);
                // Modes 6 to 10, and groups without attributes in any mode, must hold zero in both
                // tables, so nothing below applies to them.
                if (m > 5 || !HasAttributes(g)) {
                    check(f, a == 0.0f && b == 0.0f, "mode ", m, " group ", g, " not zero");
                    continue;
                }
                // Two kinds of base are accepted: exactly 75, or a value from 57.5 to 59.1.
                // Something between them, such as 65, is a fault.
                check(f, a == 75.0f || (a >= 57.5f && a <= 59.1f), "base ", a, " group ", g);
                if (a != 75.0f) low_fuels.insert(FuelOf(g));
                // Diesel groups may have either coefficient and are counted by which one they
                // hold; other fuels must have -0.0047.
                if (FuelOf(g) == 'D') {
                    check(f, b == -0.0026f || b == -0.0047f, "diesel coefficient ", b, " group ", g);
                    (b == -0.0026f ? diesel_high_coef : diesel_low_coef) += 1;
                } else {
                    check(f, b == -0.0047f, "coefficient ", b, " group ", g);
                }
                // For NORM itself this compares a cell with itself and holds; the work is done for
                // the other two sets.
                check(f, a == base(BasicMode{m}, TechGroup{g}, RegimeSet::NORM) && b == coef(BasicMode{m}, TechGroup{g}, RegimeSet::NORM),
                      "regime sets differ, group ", g);
            }
    // Equality of sets works both ways: a fuel that loses its low bases fails, and so does a
    // further fuel that gains one.
    check(f, low_fuels == std::set<char>{'D', 'G', 'L'}, "low bases not in petrol, LPG and diesel groups");
    // The counts are of cells, not groups: a diesel group adds fifteen, five modes by three sets.
    // With 15 cells at -0.0047 there would have to be more than 60 at -0.0026.
    check(f, diesel_low_coef > 0 && diesel_high_coef > 4 * diesel_low_coef, "diesel coefficients: ", diesel_high_coef, " at -0.0026, ", diesel_low_coef, " at -0.0047");
    return f;
}

Faults CheckFuelEffect(const FuelEffectTable& gt, const FuelEffectTable& dt) {
    Faults f;
    // The only two rows a diesel group may hold for NOx, eight factors each, compared exactly. The
    // PM pair below works the same way.
    const std::array<std::array<float, 8>, 2> nox = {{{1, 1, 0.876f, 0.876f, 1, 1, 1, 1}, {1, 1, 0.944f, 0.944f, 1, 1, 0.95f, 0.95f}}};
    const std::array<std::array<float, 8>, 2> pm = {
        {{1, 0.961f, 0.794f, 0.7622f, 1, 1, 0.85f, 0.8075f}, {1, 0.899f, 0.899f, 0.863f, 1, 1, 0.899f, 0.863f}}};
    std::set<int> unattributed;
    std::array<int, 2> nox_rows{}, pm_rows{};
    for (int g = 1; g <= 330; ++g)
        for (int pi = 1; pi <= 11; ++pi)
            for (int m = 1; m <= 10; ++m) {
                const Pollutant p = static_cast<Pollutant>(pi);
                // Copies the eight factors into zero-based arrays, factor k at k - 1, so that a
                // whole row can be tested or compared in one step.
                std::array<float, 8> grow{}, drow{};
                for (int k = 1; k <= 8; ++k) {
                    grow[static_cast<std::size_t>(k - 1)] = gt(BasicMode{m}, p, k, TechGroup{g});
                    drow[static_cast<std::size_t>(k - 1)] = dt(BasicMode{m}, p, k, TechGroup{g});
                }
                // The test is for "not diesel", so groups without attributes, whose fuel character
                // is null, also fall in here.
                const bool seasonal = pi <= 3 && m <= 5 && FuelOf(g) != 'D';
                const bool all_one = std::all_of(grow.begin(), grow.end(), [](float v) { return v == 1.0f; });
                const bool all_zero = std::all_of(grow.begin(), grow.end(), [](float v) { return v == 0.0f; });
                // In the seasonal cells a row is all ones or, for a group without attributes only,
                // all zeros. A mixture fails, and outside those cells only zeros pass.
                check(f, seasonal ? all_one || (all_zero && !HasAttributes(g)) : all_zero, "seasonal factors mode ", m,
                      " pollutant ", pi, " group ", g);
                // A set, so a group counts once however many modes and pollutants hold its ones.
                // Exactly two such groups are expected after the loops.
                if (seasonal && all_one && !HasAttributes(g)) unattributed.insert(g);
                // The diesel programme applies to NOx and PM in modes 1 to 5 of diesel groups; a
                // non-zero factor elsewhere in that table is a fault.
                const bool programme = FuelOf(g) == 'D' && (p == Pollutant::NOx || p == Pollutant::PM) && m <= 5;
                const bool d_zero = std::all_of(drow.begin(), drow.end(), [](float v) { return v == 0.0f; });
                if (!programme) {
                    check(f, d_zero, "diesel programme factors mode ", m, " pollutant ", pi, " group ", g);
                    continue;
                }
                const auto& rows = p == Pollutant::NOx ? nox : pm;
                // Gives 0 or 1 for the matching row and -1 for none. The -1 is reported and must
                // not be used as an index, hence the second test of which below.
                const int which = drow == rows[0] ? 0 : drow == rows[1] ? 1 : -1;
                check(f, which >= 0, "diesel programme row of mode ", m, " pollutant ", pi, " group ", g);
                // Only mode 2 is counted, so a group adds one and not one per mode.
                if (which >= 0 && m == 2) (p == Pollutant::NOx ? nox_rows : pm_rows)[static_cast<std::size_t>(which)] += 1;
            }
    check(f, unattributed.size() == 2, "seasonal factors in ", unattributed.size(), " groups without attributes");
    check(f, nox_rows[0] > 0 && nox_rows[1] > 0 && pm_rows[0] > 0 && pm_rows[1] > 0, "a diesel programme row unused");
    return f;
}

class ExhCfTables : public ::testing::Test {
protected:
    // Loads the rate tables and the exhaust fractions once for the suite; the checkers need both.
    // Tests that change the global tables reload them before they end.
    static void SetUpTestSuite() {
        Load_Rate_Defaults();
        Load_Exh_TG_Fracs();
    }
};

TEST_F(ExhCfTables, LoadedTablesMeetEveryInvariant) {
    Faults f = CheckTmprCoef(TMPR_COEF(), EXH_TG_FRAC());
    EXPECT_TRUE(f.empty()) << test::describe(f);
    f = CheckStartRows(TMPR_COEF(), EXH_TG_FRAC());
    EXPECT_TRUE(f.empty()) << test::describe(f);
    f = CheckNoxHumidity(NOX_HUM_BASE(), NOX_HUM_COEF());
    EXPECT_TRUE(f.empty()) << test::describe(f);
    f = CheckFuelEffect(FUEL_EFFECT_G(), FUEL_EFFECT_D());
    EXPECT_TRUE(f.empty()) << test::describe(f);
}

TEST_F(ExhCfTables, CheckerCatchesBrokenCells) {
    TmprCoefTable t = TMPR_COEF();
    // A single cell set in a copy. Its value stands in one regime set only, so besides breaking
    // the rule for zero cells it makes the sets differ there and upsets the count of 31.
    t(1, BasicMode{7}, Pollutant::THC, TechGroup{20}, RegimeSet::NORM) = 0.01f;  // idle
    t(2, BasicMode{2}, Pollutant::CO2, TechGroup{20}, RegimeSet::HIGH) = 0.01f;  // CO2
    EXPECT_GE(CheckTmprCoef(t, EXH_TG_FRAC()).size(), 3u);  // and a 32nd differing cell
    // A start of group 20 (cars, taxis) rising above 75 F; group 187 (light
    // buses) with a mode-1 row of its own. The factors are evaluated on the
    // loaded table, which a reset restores right after.
    TMPR_COEF()(2, BasicMode{3}, Pollutant::CO, TechGroup{20}, RegimeSet::NORM) = 0.01f;
    // Changes only mode 1, so that the row no longer equals the mode 3 row, while modes 3 and 4 of
    // this group still agree.
    TMPR_COEF()(2, BasicMode{1}, Pollutant::CO, TechGroup{187}, RegimeSet::NORM) = 0.01f;
    // The faults are turned into text while the damage is in place; after that the loaded table
    // can be restored before anything is asserted.
    const std::string text = test::describe(CheckStartRows(TMPR_COEF(), EXH_TG_FRAC()));
    Load_Rate_Defaults();
    EXPECT_NE(text.find("start modes 3 and 4 differ, group 20"), std::string::npos) << text;
    EXPECT_NE(text.find("start factor of group 20"), std::string::npos) << text;
    EXPECT_NE(text.find("mode 1 of group 187"), std::string::npos) << text;
    NoxHumTable b = NOX_HUM_BASE();
    // 75 is a legal base in modes 1 to 5, but mode 6 has to be zero, so the value is wrong because
    // of its place.
    b(BasicMode{6}, TechGroup{10}, RegimeSet::NORM) = 75.0f;
    EXPECT_FALSE(CheckNoxHumidity(b, NOX_HUM_COEF()).empty());
    FuelEffectTable d = FUEL_EFFECT_D();
    // The third NOx factor is 0.876 in one permitted row and 0.944 in the other, so 0.9 matches
    // neither.
    d(BasicMode{2}, Pollutant::NOx, 3, TechGroup{42}) = 0.9f;
    EXPECT_FALSE(CheckFuelEffect(FUEL_EFFECT_G(), d).empty());
}

TEST_F(ExhCfTables, ResetRestoresTheBuiltInCells) {
    const TmprCoefTable before = TMPR_COEF();
    TMPR_COEF()(1, BasicMode{2}, Pollutant::THC, TechGroup{1}, RegimeSet::NORM) = 3.0f;
    // Overwrites the whole table, so the load has to bring back the zeros as well as the ones. The
    // result is tested by the invariants, the temperature table by comparison with its snapshot.
    FUEL_EFFECT_G().fill(2.0f);
    Load_Rate_Defaults();
    EXPECT_TRUE(bit_equal(before, TMPR_COEF()));
    EXPECT_TRUE(CheckFuelEffect(FUEL_EFFECT_G(), FUEL_EFFECT_D()).empty());
}

}  // namespace
}  // namespace zanto::data
