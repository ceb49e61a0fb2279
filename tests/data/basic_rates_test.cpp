// The built-in exhaust basic-rate coefficients, checked on the loaded tables:
// which regimes carry a rate, rates that never fall with the odometer (the
// order of the regimes has its own checker), the exponential PM
// cells, and the plausible ranges of the measured fleet at 0 and 100,000
// miles.
#include "data/basic_rate_tables.hpp"

#include "data/tg_fractions.hpp"
#include "engine/factors/regime_fractions.hpp"
#include "engine/factors/tg_slots.hpp"
#include "scenario/model_dims.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zanto::data {
namespace {

using engine::Regime;
using Faults = std::vector<std::string>;

// Pollutants 4, 8, 9 and 11 are absent. Cells of 8, 9 and 11 must therefore be zero in every
// group, while 4 is exempted from that check by its own test in CheckBasicRates.
constexpr int kExhPols[] = {1, 2, 3, 5, 6, 7, 10};

// Must stay in step with the `read` condition in CheckBasicRates: modes 6 and 10 belong to no
// pollutant, and modes 8 and 9 to pollutant 6 alone.
std::vector<int> ModesRead(int p) {
    std::vector<int> m = {1, 2, 3, 4, 5, 7};
    if (p == 6) m.insert(m.end(), {8, 9});
    return m;
}

// Zm and Dr read the loaded tables on each call, so a cell edited by a test is seen at once. All
// numbers are 1-based.
float Zm(Regime r, int p, int n, int g) {
    return BER_ZM(r)(index_from<Pollutant>(p), index_from<BasicMode>(n), index_from<TechGroup>(g));
}
float Dr(Regime r, int p, int n, int g) {
    return BER_DR(r)(index_from<Pollutant>(p), index_from<BasicMode>(n), index_from<TechGroup>(g));
}

// EXH_TG_CAT gives four-character codes padded with blanks, as in "SCR ", so a comparison with a
// shorter text would not match.
bool Exponential(int p, int n, int g) {
    return p == 6 && engine::EXH_TG_FUEL(g) != 'D' && (n == 1 || n == 4) && engine::EXH_TG_CAT(g) != "NONE";
}

// The rate of the basic-rate step at odometer x (10,000 miles).
float Rate(Regime r, int p, int n, int g, float x) {
    const float z = Zm(r, p, n, g), d = Dr(r, p, n, g);
    // Only modes 1 to 5 of non-diesel PM have an odometer cap; modes 7 to 9 go on to the uncapped
    // line below. At x = 45 an exponential cell still uses 19.82, so with d = 0.05 the rate stays
    // at z * exp(0.991), about 2.7 z.
    if (p == 6 && engine::EXH_TG_FUEL(g) != 'D' && n <= 5) {
        if (Exponential(p, n, g)) return z * std::exp(d * std::min(x, 19.82f));
        return d * std::min(x, 33.23f) + z;
    }
    return d * x + z;
}

// The regimes the group's regime-growth table populates for the pollutant.
std::vector<Regime> Populated(int p, int g) {
    // One positive share at any of the 30 steps of the table is enough to count a regime. The
    // result depends on the regime-growth table being loaded, which SetUp sees to.
    std::vector<Regime> out;
    for (Regime r : engine::kAllRegimes) {
        bool any = false;
        for (int k = 1; k <= 30 && !any; ++k) any = engine::REGG_TAB()(k, r, index_from<Pollutant>(p), g) > 0.0f;
        if (any) out.push_back(r);
    }
    return out;
}

// CheckerCatchesBrokenCells compares these texts word for word, so a change of wording here must
// be made there too. Mode 0 stands for a fault that belongs to no single mode.
std::string Cell(const char* what, int g, int p, int n) {
    std::ostringstream s;
    s << what << ": group " << g << ", pollutant " << p << ", mode " << n;
    return s.str();
}

// Faults are collected and returned instead of asserted, so that one test can demand an empty list
// and another can damage the tables and look for particular entries. A cell adds one entry per
// offending regime or odometer step, so the list can hold duplicates.
Faults CheckBasicRates() {
    Faults f;
    for (int g = 1; g <= kTechGroupCount; ++g) {
        for (int p = 1; p <= 11; ++p) {
            for (int n = 1; n <= 10; ++n) {
                // Pollutant 6 in mode 8 counts as read; pollutant 3 in mode 8 does not, and
                // neither does any pollutant in mode 10.
                const bool read = std::find(std::begin(kExhPols), std::end(kExhPols), p) != std::end(kExhPols) &&
                                  n != 6 && n != 10 && (n <= 7 || p == 6);
                const char fuel = engine::EXH_TG_FUEL(g);
                const bool has_fuel = fuel == 'G' || fuel == 'D' || fuel == 'L';
                // A group with no G, D or L fuel must be empty in its otherwise readable cells
                // too, because the rate checks below skip such a group.
                if (p != 4 && (!read || !has_fuel))
                    for (Regime r : engine::kAllRegimes)
                        if (Zm(r, p, n, g) != 0.0f || Dr(r, p, n, g) != 0.0f)
                            f.push_back(Cell("a cell the step never reads holds a value", g, p, n));
            }
        }
        const char fuel = engine::EXH_TG_FUEL(g);
        if (fuel != 'G' && fuel != 'D' && fuel != 'L') continue;
        const bool catalyst = engine::EXH_TG_CAT(g) != "NONE";
        for (int p : kExhPols) {
            const std::vector<Regime> pop = Populated(p, g);
            if (pop.empty()) f.push_back(Cell("no populated regime", g, p, 0));
            for (int n : ModesRead(p)) {
                for (Regime r : engine::kAllRegimes) {
                    // Sign and finiteness are checked in all regimes, populated or not. NaN
                    // compares false with zero and would pass the sign test, hence the separate
                    // isfinite test.
                    if (Zm(r, p, n, g) < 0.0f || Dr(r, p, n, g) < 0.0f) f.push_back(Cell("negative coefficient", g, p, n));
                    if (!std::isfinite(Zm(r, p, n, g)) || !std::isfinite(Dr(r, p, n, g)))
                        f.push_back(Cell("coefficient not finite", g, p, n));
                }
                // A regime that vehicles can reach must have a rate above zero. Pollutant 7 with a
                // catalyst is the exception, and has to be exactly zero instead.
                for (Regime r : pop)
                    if (Zm(r, p, n, g) <= 0.0f && !(p == 7 && catalyst))
                        f.push_back(Cell("populated regime without a rate", g, p, n));
                // The limit of 3 at the capped odometer means d must stay below ln 3 / 19.82,
                // about 0.0554. Writing the test as a negated "less than" makes NaN a fault as
                // well.
                if (Exponential(p, n, g))
                    for (Regime r : engine::kAllRegimes)
                        if (!(std::exp(19.82f * Dr(r, p, n, g)) < 3.0f)) f.push_back(Cell("exponential PM cell grows 3-fold", g, p, n));
                if (p == 7 && catalyst)
                    for (Regime r : engine::kAllRegimes)
                        if (Zm(r, p, n, g) != 0.0f) f.push_back(Cell("Pb with a catalyst", g, p, n));
                // Pollutants 5, 7 and 10 skip the odometer check. The others are stepped from 0 to
                // 450,000 miles in steps of 10,000; equal neighbours pass, which the capped PM
                // rates need once they turn flat.
                if (p > 3 && p != 6) continue;
                // The order of the regimes has its own checker.
                for (int x = 1; x <= 45; ++x)
                    for (Regime r : pop)
                        if (Rate(r, p, n, g, static_cast<float>(x)) < Rate(r, p, n, g, static_cast<float>(x - 1)))
                            f.push_back(Cell("rate falls with the odometer", g, p, n));
            }
        }
    }
    return f;
}

// Prints at most 20 entries, since one bad coefficient can add dozens of faults.
std::string Joined(const Faults& f) {
    std::string s;
    for (std::size_t i = 0; i < f.size() && i < 20; ++i) s += f[i] + "\n";
    return s;
}

class BasicRateTables : public ::testing::Test {
protected:
    // All three tables are needed: CheckBasicRates takes its populated regimes from the
    // regime-growth table, and GroupsOf reads the group fractions.
    void SetUp() override {
        Load_BER_Defaults();
        Load_Exh_TG_Fracs();
        engine::Reset_RegimeGrowth_Defaults();
    }
    // The coefficient tables outlive the fixture, so edits made by a test are undone here before
    // other tests see them.
    void TearDown() override { Load_BER_Defaults(); }

    // The exhaust groups with a share in a class in model years y0..y1.
    static std::set<int> GroupsOf(std::initializer_list<int> classes, int y0, int y1) {
        // A positive share in a single class and year puts a group in the set, so the result can
        // mix fuels and catalyst types; the caller has to filter it.
        std::set<int> out;
        for (int c : classes)
            for (int y = y0; y <= y1; ++y)
                for (int g = 1; g <= kTechGroupCount; ++g)
                    if (EXH_TG_FRAC()(g, y, index_from<VehClass>(c)) > 0.0f) out.insert(g);
        return out;
    }
};

TEST_F(BasicRateTables, LoadedTablesMeetEveryInvariant) {
    const Faults f = CheckBasicRates();
    EXPECT_TRUE(f.empty()) << f.size() << " faults, first:\n" << Joined(f);
}

TEST_F(BasicRateTables, CheckerCatchesBrokenCells) {
    // A negative deterioration, a rate in a cell the step never reads, and
    // an exponential PM cell that grows too fast (the order of the regimes
    // has its own checker).
    BER_DR(Regime::Moderate)(Pollutant::CO, index_from<BasicMode>(2), index_from<TechGroup>(24)) = -0.1f;
    BER_ZM(Regime::Normal)(Pollutant::NOx, index_from<BasicMode>(10), index_from<TechGroup>(175)) = 0.5f;
    // Just over the limit: exp(19.82 * 0.06) is about 3.28, where 3 is the bound.
    BER_DR(Regime::Normal)(Pollutant::PM, index_from<BasicMode>(1), index_from<TechGroup>(140)) = 0.06f;
    const Faults all = CheckBasicRates();
    // The set folds repeated entries into one, as the falling rate is reported once for each
    // odometer step.
    const std::set<std::string> f(all.begin(), all.end());
    EXPECT_EQ(f.count("negative coefficient: group 24, pollutant 2, mode 2"), 1u);
    EXPECT_EQ(f.count("a cell the step never reads holds a value: group 175, pollutant 3, mode 10"), 1u);
    EXPECT_EQ(f.count("exponential PM cell grows 3-fold: group 140, pollutant 6, mode 1"), 1u);
    // The negative deterioration also lets the rate fall with the odometer.
    EXPECT_EQ(f.count("rate falls with the odometer: group 24, pollutant 2, mode 2"), 1u);
    // Three edits give four distinct faults, and the exact count shows that they set off no other
    // check.
    EXPECT_EQ(f.size(), 4u) << Joined(Faults(f.begin(), f.end()));
}

struct Range {
    int pollutant;
    float lo, hi;
};

TEST_F(BasicRateTables, RatesOfTheMeasuredFleetAtZeroAndOneHundredThousandMiles) {
    struct Fleet {
        const char* what;
        std::set<int> groups;
        char fuel;
        bool catalyst;
        std::vector<Range> ranges;
    };
    // The catalyst flag is compared for petrol only, so its value in the diesel entry has no
    // effect. Range bounds are inclusive.
    const Fleet fleets[] = {
        {"catalyst petrol car from 2010", GroupsOf({1}, 2010, 2040), 'G', true,
         {{10, 250, 400}, {3, 0.01f, 0.1f}, {1, 0.01f, 0.05f}, {2, 0.2f, 1.5f}}},
        {"non-catalyst car of the 1970s", GroupsOf({1}, 1970, 1979), 'G', false,
         {{1, 2, 6}, {2, 5, 20}, {3, 2, 4}}},
        {"heavy diesel before 2010", GroupsOf({6, 7, 12, 13, 14, 15}, 1965, 2009), 'D', false,
         {{3, 5, 25}, {10, 1500, 2500}, {6, 0.1f, 1}}},
    };
    for (const Fleet& fl : fleets) {
        // Counts the groups left after the filters; without the check after the loop, a fleet that
        // matched no group would pass with nothing tested.
        int checked = 0;
        for (int g : fl.groups) {
            if (engine::EXH_TG_FUEL(g) != fl.fuel) continue;
            if (fl.fuel == 'G' && (engine::EXH_TG_CAT(g) != "NONE") != fl.catalyst) continue;
            ++checked;
            for (const Range& r : fl.ranges)
                for (float x : {0.0f, 10.0f}) {
                    // x is in units of 10,000 miles, so 10 stands for the 100,000 miles of the
                    // test name.
                    const float v = Rate(Regime::Normal, r.pollutant, 2, g, x);
                    EXPECT_TRUE(v >= r.lo && v <= r.hi)
                        << fl.what << ": group " << g << ", pollutant " << r.pollutant << " at " << x << ": " << v;
                }
        }
        EXPECT_GT(checked, 0) << fl.what;
    }
}

TEST_F(BasicRateTables, ColdBagsWearAndStartNox) {
    for (int g = 1; g <= kTechGroupCount; ++g) {
        const char fuel = engine::EXH_TG_FUEL(g);
        if (fuel != 'G' && fuel != 'D' && fuel != 'L') continue;
        for (int p : {1, 2})
            for (Regime r : Populated(p, g))
                for (float x : {0.0f, 10.0f}) {
                    // The lower of modes 1 and 4 must exceed the highest of modes 2, 3 and 5, so
                    // every cold mode is above every hot one at both odometer readings.
                    const float cold = std::min(Rate(r, p, 1, g, x), Rate(r, p, 4, g, x));
                    const float hot = std::max({Rate(r, p, 2, g, x), Rate(r, p, 3, g, x), Rate(r, p, 5, g, x)});
                    EXPECT_GT(cold, hot) << "group " << g << ", pollutant " << p;
                }
        for (int n : {8, 9})
            for (Regime r : engine::kAllRegimes) {
                EXPECT_GE(Zm(r, 6, n, g), 0.005f) << "wear, group " << g << ", mode " << n;
                EXPECT_LE(Zm(r, 6, n, g), 0.03f) << "wear, group " << g << ", mode " << n;
            }
        // The start NOx of an SCR group (its first bag): with the start
        // factor of an SCR group, 3.591 after a long soak, 0.15 to 1.5 g a
        // start, before its catalyst lights.
        if (engine::EXH_TG_CAT(g) == "SCR ") {
            // The bounds are the grams per start divided by the start factor: 0.04 * 3.591 is
            // about 0.14 and 0.4 * 3.591 about 1.44.
            EXPECT_GE(Zm(Regime::Normal, 3, 1, g), 0.04f) << g;
            EXPECT_LE(Zm(Regime::Normal, 3, 1, g), 0.4f) << g;
        }
    }
}

TEST_F(BasicRateTables, EveryResetRestoresTheBuiltInCells) {
    // A reference, so the edits below go to the loaded table itself and the later reads see what
    // the reload left there.
    BerTable& zm = BER_ZM(Regime::Normal);
    const float was = zm(Pollutant::CO2, index_from<BasicMode>(2), index_from<TechGroup>(39));
    ASSERT_GT(was, 0.0f);
    zm(Pollutant::CO2, index_from<BasicMode>(2), index_from<TechGroup>(39)) = 1.0f;
    BerTable& dr = BER_DR(Regime::High);
    const float dr_was = dr(Pollutant::THC, index_from<BasicMode>(1), index_from<TechGroup>(1));
    dr(Pollutant::THC, index_from<BasicMode>(1), index_from<TechGroup>(1)) = 3.0f;
    // A cell no group reads (pollutant 3, mode 10) comes back empty.
    dr(Pollutant::NOx, index_from<BasicMode>(10), index_from<TechGroup>(1)) = 3.0f;
    // Restoring the first two cells takes only a rewrite of the built-in values; the third also
    // needs the loader to clear cells for which it has no data.
    Load_BER_Defaults();
    EXPECT_EQ(zm(Pollutant::CO2, index_from<BasicMode>(2), index_from<TechGroup>(39)), was);
    EXPECT_EQ(dr(Pollutant::THC, index_from<BasicMode>(1), index_from<TechGroup>(1)), dr_was);
    EXPECT_EQ(dr(Pollutant::NOx, index_from<BasicMode>(10), index_from<TechGroup>(1)), 0.0f);
}

}  // namespace
}  // namespace zanto::data
