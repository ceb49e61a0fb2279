// The invariant checker of the I/M repair and detection tables, run on the
// tables as a reset leaves them, and the faults it must catch: repairs only
// towards cleaner regimes, mostly to Normal and never into a regime the
// group's regime-growth tables leave empty; repair factors rising with the
// repair effectiveness and the cost limit; missed-test shares and profiling
// rates in their ranges; the detection tables zero; and every transition
// matrix the inspection step can build from them with columns summing to 1.
#include "data/im_repair_tables.hpp"

#include "data/reset.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/factors/regime_fractions.hpp"
#include "profile_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace zanto::data {
namespace {

using engine::Regime;
using test::check;
using test::Faults;

// Pollutants whose transitions the exhaust inspection builds.
constexpr int kExhaustPols[] = {1, 2, 3, 5, 6, 7, 10};

// True when the group's regime-growth tables put vehicles in the regime
// (worked out once from the loaded tables).
bool occupied(int r, Pollutant p, int g) {
    // Filled on the first call and kept for the rest of the program, so the regime-growth tables
    // must be loaded before anything calls this. Later changes to them are not seen.
    static const std::vector<bool> occ = [] {
        std::vector<bool> o(5 * 11 * kTechGroupCount, false);
        // A regime counts as occupied as soon as one of the three tables holds a positive value at
        // one of the 30 positions, so a group needs data in only one of them.
        for (const engine::RegGrowthTable* t : {&engine::REGG_TAB(), &engine::REGG_TAB_2014(), &engine::REGG_TAB_PRE2014()})
            for (int gg = 1; gg <= kTechGroupCount; ++gg)
                for (int pp = 1; pp <= 11; ++pp)
                    for (int rr = 1; rr <= 5; ++rr)
                        for (int k = 1; k <= 30; ++k)
                            if ((*t)(k, Regime{rr}, Pollutant{pp}, gg) > 0.0f) {
                                // The regime runs fastest, then the pollutant, then the group.
                                // Regime 2 of pollutant 2 in group 1 lands at 1 + 5 * (1 + 11 * 0)
                                // = 6. The read at the end of the function must use the same
                                // formula.
                                o[static_cast<std::size_t>((rr - 1) + 5 * ((pp - 1) + 11 * (gg - 1)))] = true;
                                // Leaves only the loop over k, because one positive value settles
                                // the matter for this regime.
                                break;
                            }
        return o;
    }();
    return occ[static_cast<std::size_t>((r - 1) + 5 * ((index_value(p) - 1) + 11 * (g - 1)))];
}
// Starts at regime 2: vehicles in Normal alone leave nothing to repair, so such a group and
// pollutant need no repair shares.
bool has_regime_data(Pollutant p, int g) {
    for (int r = 2; r <= 5; ++r)
        if (occupied(r, p, g)) return true;
    return false;
}

// Holds references, not copies, so the tables must outlive it. That lets the same checkers run on
// the loaded tables and on damaged local ones.
struct Tables {
    const ImRepairTable& rep;
    const ImRepFacTable& fac;
    const ImBadTestTable& bad;
    const ImRegimeRateTable& hep;
    const ImRegimeRateTable& roadside;
    const ImRegimeRateTable& rsd;
    const ImRegimeRateTable& td;
};

Tables loaded() {
    return {IM_REPAIR(), IM_REPFAC(), IM_BADTEST(), IM_HEP(), IM_ROADSIDE(), IM_RSD(), IM_TD()};
}

void check_repair(Faults& f, const ImRepairTable& rep) {
    for (int g = 1; g <= kTechGroupCount; ++g)
        for (int p = 1; p <= 11; ++p)
            for (int t = 1; t <= 4; ++t) {
                // The regime after the repair comes first and the one before it second, so a
                // column is the fixed second index.
                auto at = [&](int d, int s) { return rep(Regime{d}, Regime{s}, Pollutant{p}, t, zanto::TechGroup{g}); };
                // Vehicles in Normal must all stay there: 1 on the diagonal and, in the loop
                // below, 0 in every dirtier regime.
                check(f, at(1, 1) == 1.0f, "group ", g, " pollutant ", p, " test ", t, ": Normal column not the unit column");
                for (int d = 2; d <= 5; ++d)
                    check(f, at(d, 1) == 0.0f, "group ", g, " pollutant ", p, " test ", t, ": Normal moved to ", d);
                const bool data = has_regime_data(Pollutant{p}, g);
                for (int s = 2; s <= 5; ++s) {
                    // moves adds up what goes to cleaner regimes and largest keeps the biggest
                    // single share among them. The part that stays in s is in neither.
                    float moves = 0.0f, largest = 0.0f;
                    for (int d = 1; d <= 5; ++d) {
                        const float v = at(d, s);
                        check(f, test::within(v, 0.0, 1.0), "group ", g, " block value ", v, " outside 0..1");
                        // Staying in the same regime is allowed here, as only d above s is a move
                        // to a dirtier one.
                        if (d > s) check(f, v == 0.0f, "group ", g, " pollutant ", p, ": repair from ", s, " to dirtier ", d);
                        if (d < s && v > 0.0f) {
                            moves += v;
                            largest = std::max(largest, v);
                            // Normal is always a permitted target, whereas any other regime must
                            // hold vehicles in the growth tables. Otherwise a repair would fill a
                            // regime for which the group has no data.
                            check(f, d == 1 || occupied(d, Pollutant{p}, g), "group ", g, " pollutant ", p, ": repair into empty regime ", d);
                        }
                    }
                    // Normal must receive the largest share and at least half of everything that
                    // moves or stays. With 0.6 to Normal, 0.1 to regime 2 and 0.3 staying, 0.6
                    // passes against 0.5; with 0.4, 0.1 and 0.5 it fails. Columns without any
                    // repair are left to the next check.
                    if (moves > 0.0f)
                        check(f, at(1, s) == largest && at(1, s) >= 0.5f * (moves + at(s, s)), "group ", g, " pollutant ", p,
                              " test ", t, ": repairs from ", s, " not mostly to Normal");
                    // Once the group has any regime above Normal, all four source regimes need a
                    // repair, including those that hold no vehicles themselves.
                    if (data) check(f, moves > 0.0f, "group ", g, " pollutant ", p, " test ", t, ": no repair from ", s);
                }
            }
}

// Each factor is compared with its neighbour one step lower in effectiveness and one step lower in
// cost limit. Those steps prove the rise over the whole range. Nothing is demanded between model
// years.
void check_repfac(Faults& f, const ImRepFacTable& fac) {
    for (int p = 1; p <= 11; ++p)
        for (int m = 1; m <= 76; ++m)
            for (int c = 1; c <= 4; ++c)
                for (int e = 1; e <= 3; ++e) {
                    const ModelYearIdx my{m};
                    const float v = fac(e, c, Pollutant{p}, my);
                    check(f, test::within(v, 0.3, 1.0), "repair factor ", v, " outside 0.3..1");
                    // The rise must be strict, so two equal neighbours are a fault. The guard on e
                    // keeps the lookup from reading index 0.
                    if (e > 1) check(f, v > fac(e - 1, c, Pollutant{p}, my), "repair factor not rising with effectiveness at ", e);
                    if (c > 1) check(f, v > fac(e, c - 1, Pollutant{p}, my), "repair factor not rising with the cost limit at ", c);
                }
}

void check_rates(Faults& f, const Tables& t) {
    for (float v : t.bad.raw()) check(f, test::within(v, 0.0, 0.2), "missed-test share ", v, " outside 0..0.2");
    for (int g = 1; g <= kTechGroupCount; ++g)
        for (int p = 1; p <= 11; ++p) {
            // A vehicle in Normal must not be picked out by profiling, so its rate is fixed at
            // exactly 0.
            check(f, t.hep(Regime{1}, Pollutant{p}, zanto::TechGroup{g}) == 0.0f, "profiling rate of Normal not 0, group ", g);
            for (int r = 2; r <= 5; ++r) {
                const float v = t.hep(Regime{r}, Pollutant{p}, zanto::TechGroup{g});
                // Each regime is compared with the one below it, and equal rates are accepted
                // here, unlike with the repair factors. A row such as 0, 0.1, 0.1, 0.3, 0.4
                // passes.
                check(f, test::within(v, 0.0, 1.0) && v >= t.hep(Regime{r - 1}, Pollutant{p}, zanto::TechGroup{g}), "profiling rate of group ", g,
                      " regime ", r, " not rising in 0..1");
            }
        }
    // Any value in these three tables is a fault, whichever regime or group it belongs to.
    for (const ImRegimeRateTable* z : {&t.roadside, &t.rsd, &t.td})
        check(f, test::all_zero(z->raw()), "a detection table is not zero");
}

// Every transition matrix the exhaust inspection can build. A matrix is
// fixed by its repair block and the repair factor f; its entries and column
// sums are affine in f, so checking each block at the smallest and the
// largest factor of its pollutant covers every factor in between.
void check_transitions(Faults& f) {
    // The factors are read from the live table, and the matrices come from a call that is given no
    // repair table. This checker therefore takes no Tables argument, and a test has to damage the
    // global table to reach it.
    const ImRepFacTable& fac = IM_REPFAC();
    engine::ImTransExTable m;
    for (int p : kExhaustPols) {
        // lo and hi keep the indices of the extreme factors rather than their values, because the
        // builder is called with indices.
        std::array<int, 3> lo{1, 1, 1}, hi{1, 1, 1};  // effectiveness, cost limit, model-year index
        for (int my = 1; my <= 76; ++my)
            for (int c = 1; c <= 4; ++c)
                for (int e = 1; e <= 3; ++e) {
                    const float v = fac(e, c, Pollutant{p}, ModelYearIdx{my});
                    // The strict comparison keeps the first position among equal factors, which is
                    // enough since only the factor itself matters.
                    if (v < fac(lo[0], lo[1], Pollutant{p}, ModelYearIdx{lo[2]})) lo = {e, c, my};
                    if (v > fac(hi[0], hi[1], Pollutant{p}, ModelYearIdx{hi[2]})) hi = {e, c, my};
                }
        for (int g = 1; g <= kTechGroupCount; ++g)
            for (int t = 1; t <= 4; ++t)
                for (const std::array<int, 3>& x : {lo, hi}) {
                    // The triple is passed on in the order in which it was stored: effectiveness,
                    // cost limit, model-year index.
                    engine::Build_IM_Trans_Ex(Pollutant{p}, t, g, x[0], x[1], x[2], m);
                    for (int s = 1; s <= 5; ++s) {
                        float sum = 0.0f;
                        // The sum alone is not enough, as a negative entry could be balanced by
                        // one above 1. Each entry is therefore held to 0..1 as well, and a column
                        // gives a single message.
                        bool ok = true;
                        for (int d = 1; d <= 5; ++d) {
                            sum += m(Regime{d}, Regime{s});
                            ok = ok && m(Regime{d}, Regime{s}) >= 0.0f && m(Regime{d}, Regime{s}) <= 1.0f;
                        }
                        // The sum of five floats is rarely exactly 1, hence the tolerance of one
                        // millionth.
                        check(f, ok && std::fabs(sum - 1.0f) <= 1e-6f, "transition column ", s, " of group ", g,
                              " pollutant ", p, " test ", t, " sums to ", sum);
                    }
                }
    }
}

// check_transitions is left out because it looks at the global tables and not at those passed in
// t.
Faults check_im_repair_tables(const Tables& t) {
    Faults f;
    check_repair(f, t.rep);
    check_repfac(f, t.fac);
    check_rates(f, t);
    return f;
}

class ImRepairTables : public ::testing::Test {
protected:
    // One reset serves all tests of the suite, and occupied also relies on it when it is first
    // called.
    static void SetUpTestSuite() { Reset_All_ProgData(); }
};

TEST_F(ImRepairTables, CheckerPassesAfterReset) {
    const Faults f = check_im_repair_tables(loaded());
    EXPECT_TRUE(f.empty()) << test::describe(f);
    Faults t;
    check_transitions(t);
    EXPECT_TRUE(t.empty()) << test::describe(t);
}

TEST_F(ImRepairTables, TellingValues) {
    // Diesel THC has no Moderate and no Very High regime: no repair leads there.
    const int diesel = 42;
    // Stops the test if its premise no longer holds: with an occupied regime 2 the zeros expected
    // below would mean nothing.
    ASSERT_FALSE(occupied(2, Pollutant::THC, diesel));
    for (int t = 1; t <= 4; ++t)
        for (int s = 3; s <= 5; ++s) {
            EXPECT_EQ(IM_REPAIR()(Regime{2}, Regime{s}, Pollutant::THC, t, zanto::TechGroup{diesel}), 0.0f);
            EXPECT_EQ(IM_REPAIR()(Regime{4}, Regime{5}, Pollutant::THC, t, zanto::TechGroup{diesel}), 0.0f);
        }
    // The best repairs without a cost limit on a recent car.
    EXPECT_GT(IM_REPFAC()(3, 4, Pollutant::THC, ModelYearIdx{50}), 0.9f);
    // The opposite corner: the lowest effectiveness and cost limit on an early model-year index
    // must stay well below the value above.
    EXPECT_LT(IM_REPFAC()(1, 1, Pollutant::NOx, ModelYearIdx{5}), 0.45f);
}

TEST_F(ImRepairTables, CheckerCatchesDamage) {
    struct Case {
        const char* what;
        // The five parameters are the repair, factor, missed-test, profiling and remote sensing
        // tables, in that order. A case names only the one it alters.
        std::function<void(ImRepairTable&, ImRepFacTable&, ImBadTestTable&, ImRegimeRateTable&, ImRegimeRateTable&)> harm;
    };
    // Several values are chosen to slip past the plain range checks. A factor of 0.31 is inside
    // 0.3..1 and fails only because it no longer rises, and a 0.01 repair share is harmless except
    // that its target regime is empty.
    const Case cases[] = {
        {"repair to a dirtier regime", [](auto& rep, auto&, auto&, auto&, auto&) { rep(Regime{4}, Regime{2}, Pollutant::CO, 2, zanto::TechGroup{23}) = 0.1f; }},
        {"Normal column lost", [](auto& rep, auto&, auto&, auto&, auto&) { rep(Regime{1}, Regime{1}, Pollutant::NOx, 1, zanto::TechGroup{200}) = 0.0f; }},
        {"repair into an empty regime", [](auto& rep, auto&, auto&, auto&, auto&) { rep(Regime{2}, Regime{5}, Pollutant::CO, 3, zanto::TechGroup{42}) = 0.01f; }},
        {"mostly to High", [](auto& rep, auto&, auto&, auto&, auto&) { rep(Regime{3}, Regime{5}, Pollutant::THC, 4, zanto::TechGroup{23}) = 0.9f; }},
        {"repair factor above 1", [](auto&, auto& fac, auto&, auto&, auto&) { fac(3, 4, Pollutant::CO, ModelYearIdx{60}) = 1.2f; }},
        {"repair factor falling", [](auto&, auto& fac, auto&, auto&, auto&) { fac(2, 2, Pollutant::THC, ModelYearIdx{10}) = 0.31f; }},
        {"missed tests 0.3", [](auto&, auto&, auto& bad, auto&, auto&) { bad(Regime{1}, Pollutant::THC, 1, zanto::TechGroup{5}) = 0.3f; }},
        {"profiling in Normal", [](auto&, auto&, auto&, auto& hep, auto&) { hep(Regime{1}, Pollutant::CO, zanto::TechGroup{5}) = 0.01f; }},
        {"remote sensing set", [](auto&, auto&, auto&, auto&, auto& rsd) { rsd(Regime{3}, Pollutant::THC, zanto::TechGroup{5}) = 0.1f; }},
    };
    for (const Case& c : cases) {
        // Fresh copies for every case keep the damage of one from hiding a checker's silence in
        // the next.
        ImRepairTable rep = IM_REPAIR();
        ImRepFacTable fac = IM_REPFAC();
        ImBadTestTable bad = IM_BADTEST();
        ImRegimeRateTable hep = IM_HEP();
        ImRegimeRateTable rsd = IM_RSD();
        c.harm(rep, fac, bad, hep, rsd);
        // The roadside and TD tables come straight from the loaded data, because no case changes
        // them.
        const Faults f = check_im_repair_tables({rep, fac, bad, hep, IM_ROADSIDE(), rsd, IM_TD()});
        EXPECT_FALSE(f.empty()) << c.what;
    }
    // A transition column that no longer sums to 1.
    ImRepairTable saved = IM_REPAIR();
    // Removes the 1 from the Normal column, so the transitions built from this block lose their
    // sum. The write goes to the global table because check_transitions reads nothing else.
    IM_REPAIR()(Regime{1}, Regime{1}, Pollutant::PM, 2, zanto::TechGroup{300}) = 0.0f;
    Faults t;
    check_transitions(t);
    // The saved copy goes back as soon as the check has run, because the other tests use the same
    // global table.
    IM_REPAIR() = saved;
    EXPECT_FALSE(t.empty());
}

TEST_F(ImRepairTables, ResetRestoresTheBuiltInValues) {
    const ImRepairTable rep = IM_REPAIR();
    // One cell that should hold a value and one that should be zero are both altered, since a
    // loader could restore the first and forget the second.
    IM_REPAIR()(Regime{1}, Regime{3}, Pollutant::THC, 1, zanto::TechGroup{1}) = 0.0f;
    IM_TD()(Regime{5}, Pollutant::THC, zanto::TechGroup{1}) = 0.5f;
    Load_Rate_Defaults();
    EXPECT_TRUE(bit_equal(rep, IM_REPAIR()));
    // The zero has to be written again by the load. It is not enough for the loader to fill the
    // tables that have values and leave the detection tables alone.
    EXPECT_EQ(IM_TD()(Regime{5}, Pollutant::THC, zanto::TechGroup{1}), 0.0f);
}

}  // namespace
}  // namespace zanto::data
