// Invariant checker of the built-in evaporative rate and factor tables and
// of the evaporative (pollutant 4) cells of the basic-rate tables, run on the
// tables as a reset leaves them; with the plausibility ranges of the rates
// and the ethanol shares.
#include "data/basic_rate_tables.hpp"
#include "data/evap_rate_tables.hpp"
#include "data/evap_tables.hpp"
#include "data/hourly_profiles.hpp"
#include "data/reset.hpp"
#include "profile_checks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace zanto::data {
namespace {

using test::check;
using test::Faults;

// Each basic-rate cell indexed here has this pollutant; only the saved copy in the reload test
// takes in a whole table.
constexpr Pollutant kP4 = Pollutant::EvapHC;

// Groups 18 to 20 and 38 to 330 are the complement: the checkers require their cells to be exactly
// zero, so a group that gains data must be added here first.
bool data_group(int g) { return (g >= 1 && g <= 17) || (g >= 21 && g <= 37); }
// Catalyst petrol car groups with a canister.
bool cat_canister_car(int g) { return g == 3 || (g >= 5 && g <= 15) || g == 17; }

// These three casts let the checkers loop over plain integers. They check no range, so the loop
// bounds must stay within the table dimensions.
TechGroup tg(int g) { return static_cast<TechGroup>(g); }
BasicMode bm(int m) { return static_cast<BasicMode>(m); }
Regime rg(int r) { return static_cast<Regime>(r); }

// Holds no data: each call reads the global tables afresh. That is why CheckersCatchDamage can
// change a global cell and pass the same view again.
struct BerView {
    float zm(int r, int mode, int g) const { return BER_ZM(rg(r))(kP4, bm(mode), tg(g)); }
    float dr(int r, int mode, int g) const { return BER_DR(rg(r))(kP4, bm(mode), tg(g)); }
};

// ---- regime fractions ----

double frac_curve(const EvRegFracCoefTable& t, int r, int mode, int g, double a) {
    // Coefficient groups run opposite to regimes: regime 1 reads group 5, regime 2 group 4 and
    // regime 3 group 3. Groups 1 and 2 would belong to regimes 5 and 4, and check_regfrac requires
    // them to be empty.
    const int grp = 6 - r;
    const double c1 = t(1, grp, bm(mode), tg(g)), c2 = t(2, grp, bm(mode), tg(g));
    const double c3 = t(3, grp, bm(mode), tg(g)), c4 = t(4, grp, bm(mode), tg(g));
    double f = 0.0;
    // Regimes 1 and 2 are a quadratic in age capped at c4, while High is an S-shaped curve that
    // levels off at c1 / c2 when c4 is negative. For group 1 mode 1, Normal at age 10 is 0.645285
    // - 0.2903 = 0.354985, and High at age 12 is 0.06 / (1 + 120 * exp(-4.8)), about 0.030. The
    // test on c2 + c3 keeps an empty column at 0 instead of dividing 0 by 0.
    if (r <= 2) f = std::min(c1 + c2 * a + c3 * a * a, c4);
    else if (c2 + c3 > 0) f = c1 / (c2 + c3 * std::exp(c4 * a));
    // A falling Normal line crosses zero within the ages checked: for group 1 mode 1 it gives
    // about 0.007 at age 22 and -0.022 at age 23, which becomes 0 here.
    return std::max(f, 0.0);
}

// Takes the table as an argument so that a damaged copy can be checked without touching the global
// one. It compares sample rows exactly, then requires unused cells to be empty, and last evaluates
// the curves year by year.
Faults check_regfrac(const EvRegFracCoefTable& t) {
    Faults f;
    struct Row {
        int g, mode, grp;
        float c[4];
    };
    // The coefficients are float literals compared with ==, so a change in the last bit is
    // reported. Changing one of these cells on purpose means changing the row here too.
    const Row telling[] = {
        {1, 1, 5, {0.645285f, -0.02903f, 0, 1}}, {1, 1, 4, {0.38645f, 0.0192f, 0.00053f, 1}},
        {1, 1, 3, {0.06f, 1, 120, -0.4f}},       {1, 2, 5, {0.50918f, -0.005575f, 0, 1}},
        {1, 2, 4, {0.453626f, 0.006032f, 0, 1}}, {1, 2, 3, {0.06f, 1, 120, -0.4f}},
        {1, 3, 5, {0.92f, -0.0259f, 0, 1}},      {1, 3, 4, {0.060841f, 0.02468f, 0, 1}},
        {1, 3, 3, {0.06f, 1, 120, -0.4f}},       {14, 3, 5, {0.975f, -0.0189f, 0, 1}},
        {14, 3, 4, {-0.12747f, 0.01821f, 0, 1}}, {14, 3, 3, {0.03f, 1, 120, -0.4f}},
    };
    for (const Row& row : telling)
        for (int i = 1; i <= 4; ++i)
            check(f, t(i, row.grp, bm(row.mode), tg(row.g)) == row.c[i - 1], "telling row group ", row.g, " mode ",
                  row.mode, " regime group ", row.grp, " coefficient ", i);
    for (int g = 1; g <= 330; ++g)
        for (int m = 1; m <= 10; ++m) {
            // Modes 5, 8, 9 and 10 carry no fractions even for a group with data.
            const bool used = data_group(g) && (m <= 4 || m == 6 || m == 7);
            for (int grp = 1; grp <= 5; ++grp)
                for (int i = 1; i <= 4; ++i) {
                    const float v = t(i, grp, bm(m), tg(g));
                    if (!used || grp <= 2) check(f, v == 0.0f, "group ", g, " mode ", m, " regime group ", grp, " not empty");
                    // Modes 4, 6 and 7 must repeat mode 3 bit for bit, so an edit to mode 3 has to
                    // be carried into those three.
                    if (used && m >= 4) check(f, v == t(i, grp, bm(3), tg(g)), "group ", g, " mode ", m, " differs from mode 3");
                }
            if (!used) continue;
            // In groups 4 and 5 the fourth coefficient is the cap, and a cap of 0 would hold the
            // fraction at 0 for every age. Group 3 is exempt because its fourth coefficient is the
            // exponent's factor.
            for (int grp = 3; grp <= 5; ++grp) check(f, t(4, grp, bm(m), tg(g)) != 0.0f || grp == 3, "cap 0");
            // This is the condition under which frac_curve evaluates the High curve at all;
            // without it High would silently be 0.
            check(f, t(2, 3, bm(m), tg(g)) + t(3, 3, bm(m), tg(g)) > 0.0f, "group ", g, " mode ", m, " High curve empty");
            // Indexed by regime, with slots 1 to 3 in use. Age 1 only fills them, so comparisons
            // start at age 2.
            double prev[6] = {};
            for (int a = 1; a <= 45; ++a)
                for (int r = 1; r <= 3; ++r) {
                    const double v = frac_curve(t, r, m, g, a);
                    if (a > 1) {
                        if (r == 1) check(f, v <= prev[r] + 1e-7, "group ", g, " mode ", m, " Normal rises at age ", a);
                        else check(f, v >= prev[r] - 1e-7, "group ", g, " mode ", m, " regime ", r, " falls at age ", a);
                    }
                    prev[r] = v;
                }
            check(f, frac_curve(t, 1, m, g, 1) > 0.5, "group ", g, " mode ", m, " few Normal vehicles when new");
            // The made High curves keep rising faster up to 45 years (the
            // fractions as the model divides them by their sum): a repaired
            // cohort, which ages from a younger effective age and keeps its
            // High share through the gas-cap inspection, then never gains
            // more High share than the fleet without I/M. The given curves of
            // group 1 and of group 14's resting and diurnal modes flatten
            // after 12 years.
            if (g == 1 || (g == 14 && m >= 3)) continue;
            // The start value of -1 lets the first difference, at age 2, pass, since a share
            // between 0 and 1 cannot drop by more than 1. From age 3 on, each yearly gain must be
            // no smaller than the one before, with no tolerance.
            double step = -1.0, prev_high = 0.0;
            for (int a = 1; a <= 45; ++a) {
                double v[3], sum = 0.0;
                for (int r = 1; r <= 3; ++r) sum += v[r - 1] = frac_curve(t, r, m, g, a);
                // With all three fractions at 0 the shares stay 0 instead of becoming 0 / 0.
                if (sum == 0.0) sum = 1.0;
                // A sum within half a millionth of 1 counts as 1 and High is used undivided;
                // otherwise High is divided by the sum.
                const double high = (sum > 0.9999995 && sum < 1.0000005) ? v[2] : v[2] / sum;
                if (a > 1) {
                    check(f, high - prev_high >= step, "group ", g, " mode ", m, " High share rises slower at age ", a);
                    step = high - prev_high;
                }
                prev_high = high;
            }
        }
    return f;
}

// ---- hot soak and running loss ----

double trip_increment(double A, double B, double base, double t) {
    // Up to 25 minutes the increment is a quadratic through zero. Beyond that, base plus increment
    // is the 25-minute total scaled by t / 25, so the two parts meet at 25. With A = 1.1135, B = 0
    // and base 1, the total is 28.8375 at 25 minutes and 57.675 at 50.
    double d = t <= 25 ? (B * t + A) * t : (t / 25 - 1) * base + (A * 25 + B * 625) * t / 25;
    // Caps the total, base included, at 350, and only for trips longer than 25 minutes.
    if (t > 25) d = std::min(d, 350 - base);
    // Brings a negative total up to exactly 0, which is why callers test the sum of base and
    // increment and not the increment alone.
    if (d + base < 0) d = -base;
    return d;
}

constexpr double kOdoPerYear = 1.2;  // 10,000 miles a year of age, for the checks

// Deterioration here is multiplied by distance, not by age: at age 5 the factor is 10000 * 1.2 * 5
// = 60000. Hot soak multiplies its deterioration by the age itself, so the two kinds of rate are
// not on the same scale.
double runloss_base(const BerView& b, int r, int g, int a) {
    return EV_AGE_COEF()(rg(r), tg(g)) * a + b.zm(r, 2, g) + b.dr(r, 2, g) * 10000.0 * (kOdoPerYear * a);
}

// Only the basic rates come through the view; the age and trip coefficients are read straight from
// the global tables.
Faults check_trip_rates(const BerView& b) {
    Faults f;
    const EvRegimeGroupTable& age = EV_AGE_COEF();
    const EvRegimeGroupTable& ta = EV_RUNLS_TRIP_A();
    const EvRegimeGroupTable& tb = EV_RUNLS_TRIP_B();
    // Entry r - 1 belongs to regime r. The last two entries are 0 because regimes 4 and 5 hold no
    // data.
    const float a1[5] = {1.1135f, 1.085083f, 7.454137f, 0, 0}, a5[5] = {0.072626f, 0, 7.454137f, 0, 0};
    const float b5[5] = {0, 0.033239f, 0, 0, 0}, age30[5] = {0.021322f, 0.276796f, 0, 0, 0};
    for (int r = 1; r <= 5; ++r) {
        check(f, ta(rg(r), tg(1)) == a1[r - 1] && tb(rg(r), tg(1)) == 0.0f, "group 1 trip row, regime ", r);
        check(f, ta(rg(r), tg(5)) == a5[r - 1] && tb(rg(r), tg(5)) == b5[r - 1], "group 5 trip row, regime ", r);
        check(f, age(rg(r), tg(30)) == age30[r - 1], "group 30 age row, regime ", r);
    }
    const int minutes[] = {1, 2, 3, 4, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60};
    for (int g = 1; g <= 330; ++g) {
        for (int r = 1; r <= 5; ++r) {
            const bool used = data_group(g) && r <= 3;
            for (float v : {age(rg(r), tg(g)), ta(rg(r), tg(g)), tb(rg(r), tg(g))}) {
                if (!used) check(f, v == 0.0f, "group ", g, " regime ", r, " trip or age coefficient not 0");
                check(f, v >= 0.0f, "group ", g, " regime ", r, " negative trip or age coefficient");
            }
            for (int m = 1; m <= 10; ++m) {
                // Modes 4 and 7 have regime fractions but must hold no basic rate of their own.
                const bool cell = data_group(g) && (m == 1 || m == 2 || m == 3 || m == 6);
                if (!cell) check(f, b.zm(r, m, g) == 0.0f && b.dr(r, m, g) == 0.0f, "cell group ", g, " mode ", m, " regime ", r);
                // Hot soak deteriorates only in Normal (the only regime of 1
                // and 5 with data); the running-loss base of every regime
                // with a rate deteriorates at least as fast as Normal's.
                if (r != 1 && m != 2) check(f, b.dr(r, m, g) == 0.0f, "deterioration in regime ", r, " group ", g, " mode ", m);
                // Regime 1 is compared with itself here and passes trivially; the rule bears on
                // regimes 2 and 3.
                if (m == 2 && used) check(f, b.dr(r, m, g) >= b.dr(1, m, g), "running-loss deterioration of regime ", r, " group ", g, " below Normal's");
                if (r >= 4) check(f, b.zm(r, m, g) == 0.0f, "regime ", r, " group ", g, " mode ", m, " not empty");
            }
        }
        if (!data_group(g)) continue;
        check(f, b.dr(1, 1, g) > 0.0f && b.dr(1, 2, g) > 0.0f, "group ", g, " Normal does not deteriorate");
        // The order of the regimes has its own checker: here every regime's
        // rates are positive.
        for (int a = 1; a <= 45; ++a) {
            for (int r = 1; r <= 3; ++r)
                check(f, b.zm(r, 1, g) + a * b.dr(r, 1, g) > 0.0, "group ", g, " hot soak not positive at age ", a, " regime ", r);
            for (int t : minutes)
                for (int r = 1; r <= 3; ++r) {
                    const double base = runloss_base(b, r, g, a);
                    const double v = base + trip_increment(ta(rg(r), tg(g)), tb(rg(r), tg(g)), base, t);
                    // Group 1's Normal base is below 0: a trip too short to
                    // warm its fuel (under 15 minutes) may lose nothing.
                    if (g == 1 && r == 1 && t < 15)
                        check(f, v >= 0.0, "group ", g, " running loss negative at age ", a, " trip ", t, " regime ", r);
                    else
                        check(f, v > 0.0, "group ", g, " running loss not positive at age ", a, " trip ", t, " regime ", r);
                }
            // Hot soak of a catalyst car with canister, Normal, at 7.94 psi.
            if (cat_canister_car(g))
                check(f, (b.zm(1, 1, g) + a * b.dr(1, 1, g)) * std::exp(0.241183 * (7.94 - 9.0)) < 1.0,
                      "group ", g, " hot soak of 1 g or more at age ", a);
        }
    }
    return f;
}

// Group 9 also carries the motorcycles from 2020: a small tank's losses, in
// Normal at every age under 0.1 g of hot soak and 0.2 g of running loss in a
// 10-minute trip (9 psi, before the temperature factors).
Faults check_motorcycle_group(const BerView& b) {
    Faults f;
    const EvRegimeGroupTable& ta = EV_RUNLS_TRIP_A();
    const EvRegimeGroupTable& tb = EV_RUNLS_TRIP_B();
    for (int a = 1; a <= 45; ++a) {
        const double hs = b.zm(1, 1, 9) + a * b.dr(1, 1, 9);
        const double base = runloss_base(b, 1, 9, a);
        // Ten minutes lies in the quadratic part, so the loss is base + 10 A + 100 B, or 0 if that
        // is negative.
        const double rl = base + trip_increment(ta(rg(1), tg(9)), tb(rg(1), tg(9)), base, 10);
        check(f, hs < 0.1, "group 9 hot soak ", hs, " g at age ", a);
        check(f, rl < 0.2, "group 9 running loss of a 10-minute trip ", rl, " g at age ", a);
    }
    return f;
}

// ---- resting and diurnal curves ----

double curve(const EvTempCoefTable& c, int r, int g, double b, double t) {
    const bool high = r == 3;
    const double start = high ? 40 : 55, brk = high ? 70 : 65;
    // Temperature is held between the start and 110, so the loss is exactly 0 at or below the
    // start and constant above 110.
    const double tl = std::max(start, std::min(t, 110.0));
    // The zero-mile rate b is the constant term of the cubic and plays no part in the low line.
    // The break itself still belongs to the low line, so the two pieces join only if b fits the
    // coefficients.
    if (tl > brk) return c(3, rg(r), tg(g)) * tl * tl * tl + c(2, rg(r), tg(g)) * tl * tl + c(1, rg(r), tg(g)) * tl + b;
    return c(4, rg(r), tg(g)) * (tl - start);
}

// The ratio of one expression at pressure p and at 9, so it is exactly 1 at 9 psi, and
// coefficients 1, 0, 0, 0 give 1 at every pressure. With the mode 3 Normal coefficients at 75 F
// and 7.94 psi, u is 90 and the ratio is 1.3921 / 1.7359, about 0.80.
double rvp_factor(int mode, int r, int g, double t, double p) {
    const EvTgCoefTable& k = EV_TG_COEF();
    const int rec = EvTgRecord(BasicMode{mode}, rg(r));
    const double u = std::max(55.0, std::min(t, 110.0)) + 15;
    const double k1 = k(1, rec, tg(g)), k2 = k(2, rec, tg(g)), k3 = k(3, rec, tg(g)), k4 = k(4, rec, tg(g));
    const double d = k1 + k2 * u + k3 * 9 + k4 * 9 * u;
    // A zero or negative denominator would divide by zero or flip the sign, so the factor falls
    // back to 1.
    return d <= 0 ? 1.0 : (k1 + k2 * u + k3 * p + k4 * p * u) / d;
}

// The mode picks both the expected sample rows and the zero-mile rates, so it must match the table
// passed: 3 for resting, and 6 for diurnal, which takes the other branch of the choice below.
Faults check_curves(const EvTempCoefTable& c, int mode, const BerView& b) {
    Faults f;
    // Each row holds the linear, quadratic and cubic coefficients, then the slope of the low line,
    // in the index order that curve() reads.
    const float rest1[3][4] = {{-0.08648f, 0.000737f, 0, 0.01531f}, {-0.248127f, 0.002016f, 0, 0.04075f},
                               {-0.437958f, 0.003352f, 0, 0.08945f}};
    const float diur1[3][4] = {{-0.022091f, 0.000317f, 0, 0.02736f}, {2.597825f, -0.034665f, 0.000159f, 0.0893f},
                               {-0.690975f, 0.005452f, 0, 0.1118f}};
    for (int r = 1; r <= 3; ++r)
        for (int i = 1; i <= 4; ++i)
            check(f, c(i, rg(r), tg(1)) == (mode == 3 ? rest1 : diur1)[r - 1][i - 1], "mode ", mode,
                  " telling row group 1 regime ", r, " coefficient ", i);
    for (int g = 1; g <= 330; ++g) {
        for (int r = 1; r <= 5; ++r)
            if (!data_group(g) || r >= 4)
                for (int i = 1; i <= 4; ++i) check(f, c(i, rg(r), tg(g)) == 0.0f, "mode ", mode, " group ", g, " regime ", r, " not empty");
        if (!data_group(g)) continue;
        for (int r = 1; r <= 3; ++r) {
            // The breaks and starts repeat those inside curve() and must change together with
            // them.
            const double brk = r == 3 ? 70 : 65;
            const double bv = b.zm(r, mode, g);
            const double low = c(4, rg(r), tg(g)) * (brk - (r == 3 ? 40 : 55));
            const double hi = c(3, rg(r), tg(g)) * brk * brk * brk + c(2, rg(r), tg(g)) * brk * brk + c(1, rg(r), tg(g)) * brk + bv;
            // Ties the basic rate to the curve coefficients. For group 1 resting in Normal the low
            // line gives 0.01531 * 10 = 0.1531 at 65 F and the polynomial without its constant
            // gives -2.507375, so the rate must be about 2.6605. Changing either table alone
            // breaks the join.
            check(f, std::fabs(hi - low) <= 1e-4 * std::max(1.0, std::fabs(low)), "mode ", mode, " group ", g,
                  " regime ", r, " curve misses its low line at the break: ", hi, " vs ", low);
            // Starts from the low line's value at the break, so a downward jump onto the
            // polynomial is caught at the first half degree.
            double prev = curve(c, r, g, bv, brk);
            for (double t = brk + 0.5; t <= 110.0; t += 0.5) {
                const double v = curve(c, r, g, bv, t);
                check(f, v > prev, "mode ", mode, " group ", g, " regime ", r, " does not rise at ", t);
                prev = v;
            }
            // For the mode 3 and 6 coefficients in Normal and Moderate, the slope with pressure
            // has the sign of -1.2507 + 0.0175 u, positive only above about 56.5 F. At 56 F the
            // factor would fall as pressure rises, so this scan cannot simply be extended
            // downwards.
            for (double t = 60.0; t <= 110.0; t += 2.5) {
                double prev_p = -1.0;
                for (double p = 6.5; p <= 12.0; p += 0.5) {
                    const double v = rvp_factor(mode, r, g, t, p) * curve(c, r, g, bv, t);
                    check(f, v >= prev_p - 1e-9, "mode ", mode, " group ", g, " regime ", r, " falls with RVP at ", t, " F");
                    prev_p = v;
                }
            }
        }
        // The Normal and Moderate curves are exactly 0 at 55 F, where this strict test would fail.
        for (double t = 60.0; t <= 100.0; t += 0.5) {
            const double n = curve(c, 1, g, b.zm(1, mode, g), t), m = curve(c, 2, g, b.zm(2, mode, g), t);
            const double h = curve(c, 3, g, b.zm(3, mode, g), t);
            check(f, 0.0 < n && 0.0 < m && 0.0 < h, "mode ", mode, " group ", g, " a loss not positive at ", t);
        }
        // The factor at this temperature and pressure is about 0.80, so the limit of 0.3 allows a
        // loss of about 0.37 at 9 psi.
        if (cat_canister_car(g))
            check(f, rvp_factor(mode, 1, g, 75, 7.94) * curve(c, 1, g, b.zm(1, mode, g), 75) < 0.3, "mode ", mode,
                  " group ", g, " Normal loss at 75 F and 7.94 psi not well below 1 g/hour");
    }
    return f;
}

// ---- transcribed tables ----

Faults check_transcribed() {
    Faults f;
    const EvTgCoefTable& k = EV_TG_COEF();
    // Collects each record named by an expectation, so that whatever is left over can be required
    // to be zero at the end.
    std::set<std::pair<int, int>> filled;  // (group, record)
    // Checks each combination of group, mode and regime against one coefficient list. Give all six
    // values: a shorter list still marks the record as filled and leaves its remaining
    // coefficients unchecked.
    auto expect = [&](std::initializer_list<std::pair<int, int>> ranges, std::initializer_list<int> modes,
                      std::initializer_list<int> regimes, std::initializer_list<float> want) {
        for (auto [lo, hi] : ranges)
            for (int g = lo; g <= hi; ++g)
                for (int m : modes)
                    for (int r : regimes) {
                        const int rec = EvTgRecord(BasicMode{m}, rg(r));
                        filled.insert({g, rec});
                        int i = 1;
                        for (float w : want) check(f, k(i++, rec, tg(g)) == w, "EV_TG_COEF group ", g, " mode ", m, " regime ", r);
                    }
    };
    expect({{1, 5}, {21, 25}}, {1}, {1, 2}, {2.337071f, 0.0239f, 0.241183f, 0, 0, 0});
    expect({{2, 2}}, {1}, {3}, {1, 0, 0, 0, 0, 0});
    expect({{1, 5}, {21, 25}}, {2}, {1, 2}, {1.2293f, 0.0002f, -0.0091f, -0.0006f, 1.2293f, 0.00735f});
    expect({{6, 17}, {26, 35}, {37, 37}}, {1}, {1, 2}, {-0.480003f, 0.063063f, 0.355518f, 0, 0, 0});
    expect({{6, 17}, {26, 35}, {37, 37}}, {2}, {1, 2}, {1.0858f, 0.0003f, -0.0144f, -0.0009f, 1.0858f, 0.00615f});
    expect({{1, 17}, {21, 35}, {37, 37}}, {2}, {3}, {1, 0, 0, 0, 1, 0});
    expect({{1, 17}, {21, 35}, {37, 37}}, {3, 4, 6, 7}, {1, 2}, {6.2152f, -0.0822f, -1.2507f, 0.0175f, 0, 0});
    expect({{1, 17}, {21, 35}, {37, 37}}, {3, 4, 6, 7}, {3}, {1, 0, 0, 0, 0, 0});
    expect({{36, 36}}, {2}, {1, 2, 3}, {1, 0, 0, 0, 1, 0});
    expect({{36, 36}}, {3, 4, 6, 7}, {1, 2, 3}, {1, 0, 0, 0, 0, 0});
    // Must stay after the last expect call, or records not yet marked would be reported as not
    // zero.
    for (int g = 1; g <= 330; ++g)
        for (int rec = 1; rec <= 50; ++rec)
            if (!filled.count({g, rec}))
                for (int i = 1; i <= 6; ++i) check(f, k(i, rec, tg(g)) == 0.0f, "EV_TG_COEF group ", g, " record ", rec, " not 0");
    // Unlike the rates, the equation type is set for all five regimes of a group with data,
    // including the empty regimes 4 and 5.
    for (int g = 1; g <= 330; ++g)
        for (int r = 1; r <= 5; ++r)
            check(f, EV_HTSK_EQTYPE()(rg(r), tg(g)) == (data_group(g) ? 1 : 0), "EV_HTSK_EQTYPE group ", g, " regime ", r);
    // The soak-time split needs a bin of a day and one of two days.
    bool day = false, two = false;
    for (int b = 1; b <= kParkBins; ++b) {
        day = day || PARK_BINS()(b) >= 1440;
        two = two || (day && PARK_BINS()(b) >= 2880);
    }
    check(f, day && two, "the parked-time bins hold no 1440 or no 2880 minutes");
    return f;
}

// The ethanol-sensitive shares: 0..1 from the lower bound to 120 F, never
// below 0 up to the upper bound.
Faults check_shares(const EvapPolyTable& t, const char* name) {
    Faults f;
    for (int g = 1; g <= 330; ++g)
        for (int k = 1; k <= 5; ++k) {
            const EVAP_POLY_REC& r = t(k, g);
            // Samples the share every half unit over the record's own bounds. Above 120 only the
            // lower limit of 0 applies.
            for (float x = r.lower; x <= r.upper; x += 0.5f) {
                const float w = r.value_at(x);
                check(f, w >= 0.0f, name, " group ", g, " regime ", k, " share ", w, " at ", x);
                if (x <= 120.0f) check(f, w <= 1.0f, name, " group ", g, " regime ", k, " share ", w, " at ", x);
            }
        }
    return f;
}

class EvapRateTables : public ::testing::Test {
protected:
    // Runs once for the suite, not before each test. The tests share the global tables, so one
    // that changes them has to put them back.
    static void SetUpTestSuite() { Reset_All_ProgData(); }
};

TEST_F(EvapRateTables, CheckersPassAfterReset) {
    const BerView b;
    // The braced list is built before the loop starts, so every checker has run before the first
    // result is tested, and one failure does not hide the others.
    for (const Faults& f : {check_regfrac(EV_REGFRAC_COEF()), check_trip_rates(b), check_motorcycle_group(b),
                            check_curves(EV_REST_TCOEF(), 3, b),
                            check_curves(EV_DIUR_TCOEF(), 6, b), check_transcribed(),
                            check_shares(EVAP_TEMP_POLY_A(), "hot-soak share"),
                            check_shares(EVAP_TEMP_POLY_B(), "running-loss share")})
        EXPECT_TRUE(f.empty()) << test::describe(f);
}

TEST_F(EvapRateTables, LoadIsRepeatableAndClearsWhatItOwns) {
    // These are copies by value, taken before the damage, and serve as the reference after the
    // reload.
    const EvRegFracCoefTable frac = EV_REGFRAC_COEF();
    const EvTgCoefTable coef = EV_TG_COEF();
    const BerTable zm1 = BER_ZM(Regime::Normal);
    // The three planted values sit in cells that the checkers require to be empty. A loader that
    // wrote only the cells with data would leave them behind.
    EV_REGFRAC_COEF()(1, 1, bm(5), tg(200)) = 3.0f;
    EV_TG_COEF()(1, 40, tg(300)) = 2.0f;
    BER_ZM(Regime::Normal)(kP4, bm(9), tg(100)) = 1.0f;
    Load_Rate_Defaults();
    EXPECT_TRUE(bit_equal(frac, EV_REGFRAC_COEF()));
    EXPECT_TRUE(bit_equal(coef, EV_TG_COEF()));
    EXPECT_TRUE(bit_equal(zm1, BER_ZM(Regime::Normal)));
}

// Tables that a checker takes as an argument are damaged in a local copy. Basic rates are read
// from the globals, so those cells are saved, changed and restored. EXPECT, unlike ASSERT, carries
// on after a failure, so the restoring lines still run.
TEST_F(EvapRateTables, CheckersCatchDamage) {
    const BerView b;
    EvRegFracCoefTable frac = EV_REGFRAC_COEF();
    frac(2, 4, bm(1), tg(9)) = -0.01f;  // Moderate falling with age
    EXPECT_FALSE(check_regfrac(frac).empty());
    // Starts again from the intact table, so that the next failure comes from the High curve and
    // not from the earlier damage.
    frac = EV_REGFRAC_COEF();
    // With c2 = 1, as in group 1, such a curve is steepest at ln(120) / 0.4, about 12 years. Its
    // yearly gain then shrinks, which the High share test reports.
    frac(3, 3, bm(2), tg(9)) = 120.0f;  // High turning at 12 years, as group 1's
    frac(4, 3, bm(2), tg(9)) = -0.4f;
    EXPECT_FALSE(check_regfrac(frac).empty());
    EvTempCoefTable rest = EV_REST_TCOEF();
    rest(4, Regime::Normal, tg(9)) *= 1.5f;  // low line no longer meets the curve
    EXPECT_FALSE(check_curves(rest, 3, b).empty());
    const float keep = BER_DR(Regime::Moderate)(kP4, bm(1), tg(9));
    BER_DR(Regime::Moderate)(kP4, bm(1), tg(9)) = 0.01f;  // deterioration outside Normal
    EXPECT_FALSE(check_trip_rates(b).empty());
    BER_DR(Regime::Moderate)(kP4, bm(1), tg(9)) = keep;
    const float keep_zm = BER_ZM(Regime::Normal)(kP4, bm(1), tg(9));
    // Already twice the 0.1 limit at zero age, before deterioration is added.
    BER_ZM(Regime::Normal)(kP4, bm(1), tg(9)) = 0.2f;  // a car's hot soak
    EXPECT_FALSE(check_motorcycle_group(b).empty());
    BER_ZM(Regime::Normal)(kP4, bm(1), tg(9)) = keep_zm;
    EvapPolyTable share = EVAP_TEMP_POLY_B();
    share(1, 9).x0 += 1.0f;
    EXPECT_FALSE(check_shares(share, "damaged").empty());
}

}  // namespace
}  // namespace zanto::data
