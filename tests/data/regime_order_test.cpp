// The order of the regimes in the built-in basic rates, checked on the loaded
// tables: among the regimes that carry a rate, Normal <= Moderate <= High <=
// Very High <= Super High at every age, odometer and basic mode, exhaust
// (every pollutant) and evaporative (hot soak, running loss at every trip
// duration bin, resting and diurnal losses over the temperatures of a run).
// An inspection moves vehicles to cleaner regimes only, so this order is what
// keeps a repair from raising a basic rate. Running loss keeps it after its
// correction factors as well: the temperature and vapour-pressure factors of
// Normal and Moderate are the same, and their ethanol factors (1 - w + w E,
// E 2.4 and 1.2) differ, so Moderate's running loss is at least the largest
// ratio of the two above Normal's. Group 1, whose given trip coefficients put
// Normal's loss per trip minute above Moderate's, keeps it over the
// temperatures the model computes (up to 110 F) and the trips of the classes
// that carry it (up to 200 minutes), by the bases of its two regimes.
#include "data/basic_rate_tables.hpp"
#include "data/evap_rate_tables.hpp"
#include "data/evap_tables.hpp"
#include "data/hourly_profiles.hpp"
#include "data/reset.hpp"
#include "engine/factors/tg_slots.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace zanto::data {
namespace {

using zanto::Regime;
using Faults = std::vector<std::string>;
using Rates = std::array<double, 5>;

constexpr Pollutant kP4 = Pollutant::EvapHC;
constexpr int kOdometers[] = {0, 1, 2, 5, 10, 15, 20, 30, 45, 60, 100, 200, 500};  // 10,000 miles
constexpr double kTripCeiling = 350.0;  // g per trip

Regime rg(int r) { return static_cast<Regime>(r); }
float zm(int r, int p, int m, int g) {
    return BER_ZM(rg(r))(index_from<Pollutant>(p), index_from<BasicMode>(m), index_from<TechGroup>(g));
}
float dr(int r, int p, int m, int g) {
    return BER_DR(rg(r))(index_from<Pollutant>(p), index_from<BasicMode>(m), index_from<TechGroup>(g));
}

// The regimes of a cell that carry a rate (a regime the group never
// populates holds 0 in both coefficients).
std::vector<int> carried(int p, int m, int g) {
    std::vector<int> out;
    for (int r = 1; r <= 5; ++r)
        if (zm(r, p, m, g) != 0.0f || dr(r, p, m, g) != 0.0f) out.push_back(r);
    return out;
}

// True when the carried regimes' values never fall towards Super High; at
// the trip ceiling two regimes may meet.
bool ordered(const Rates& v, const std::vector<int>& regimes) {
    for (std::size_t i = 1; i < regimes.size(); ++i) {
        const double lo = v[static_cast<std::size_t>(regimes[i - 1] - 1)];
        const double hi = v[static_cast<std::size_t>(regimes[i] - 1)];
        if (lo > hi * (1.0 + 1e-6)) return false;
    }
    return true;
}

template <typename... T>
void fault(Faults& f, const T&... parts) {
    std::ostringstream s;
    (s << ... << parts);
    f.push_back(s.str());
}

// The exhaust rate form of the basic-rate step at odometer x, for a cell's
// coefficients z and d.
struct ExhaustForm {
    bool petrol_pm;  // petrol particulate of a mode up to 5
    bool exponential;  // of those, modes 1 and 4 of a catalyst group
};
ExhaustForm exhaust_form(int p, int m, int g) {
    const bool petrol_pm = p == 6 && engine::EXH_TG_FUEL(g) != 'D' && m <= 5;
    return {petrol_pm, petrol_pm && (m == 1 || m == 4) && engine::EXH_TG_CAT(g) != "NONE"};
}
double exhaust_rate(ExhaustForm form, double z, double d, double x) {
    if (form.exponential) return z * std::exp(d * std::min(x, 19.82));
    if (form.petrol_pm) return d * std::min(x, 33.23) + z;
    return d * x + z;
}

void check_exhaust(Faults& f) {
    for (int g = 1; g <= kTechGroupCount; ++g)
        for (int p = 1; p <= 11; ++p) {
            if (p == 4) continue;
            for (int m = 1; m <= 10; ++m) {
                const std::vector<int> regs = carried(p, m, g);
                if (regs.size() < 2) continue;
                const ExhaustForm form = exhaust_form(p, m, g);
                Rates z{}, d{};
                for (int r : regs) {
                    z[static_cast<std::size_t>(r - 1)] = zm(r, p, m, g);
                    d[static_cast<std::size_t>(r - 1)] = dr(r, p, m, g);
                }
                for (int x : kOdometers) {
                    Rates v{};
                    for (int r : regs) {
                        const auto i = static_cast<std::size_t>(r - 1);
                        v[i] = exhaust_rate(form, z[i], d[i], x);
                    }
                    if (!ordered(v, regs)) {
                        fault(f, "exhaust group ", g, " pollutant ", p, " mode ", m, " out of order at ", x * 10000, " miles");
                        break;
                    }
                }
            }
        }
}

double trip_increment(double A, double B, double base, double t) {
    double d = t <= 25 ? (B * t + A) * t : (t / 25 - 1) * base + (A * 25 + B * 625) * t / 25;
    if (t > 25) d = std::min(d, kTripCeiling - base);
    if (d + base < 0) d = -base;
    return d;
}

// The resting or diurnal curve of a regime at temperature t (F), before the
// RVP factor.
double parked_curve(const EvTempCoefTable& c, int r, int g, double b, double t) {
    const bool high = r == 3;
    const double start = high ? 40 : 55, brk = high ? 70 : 65;
    const double tl = std::max(start, t);
    const auto k = [&](int i) { return static_cast<double>(c(i, rg(r), index_from<TechGroup>(g))); };
    if (tl > brk) return k(3) * tl * tl * tl + k(2) * tl * tl + k(1) * tl + b;
    return k(4) * (tl - start);
}

// The largest ratio over temperature of Normal's running-loss ethanol factor
// to Moderate's for evaporative group g.
double ethanol_ratio(int g, double top = 160.0) {
    const EvapWeightTable& e = EVAP_TEMP_WEIGHT();
    const EvapPolyTable& share = EVAP_TEMP_POLY_B();
    double worst = 1.0;
    for (double t = 40.0; t <= top; t += 0.5) {
        const double w1 = share(1, g).value_at(static_cast<float>(t)), w2 = share(2, g).value_at(static_cast<float>(t));
        worst = std::max(worst, (1.0 - w1 + w1 * e(1)) / (1.0 - w2 + w2 * e(2)));
    }
    return worst;
}

void check_evaporative(Faults& f) {
    const EvEqTypeTable& eq = EV_HTSK_EQTYPE();
    const EvRegimeGroupTable& age = EV_AGE_COEF();
    const EvRegimeGroupTable& ta = EV_RUNLS_TRIP_A();
    const EvRegimeGroupTable& tb = EV_RUNLS_TRIP_B();
    const int p = index_value(kP4);
    std::array<double, kTripDurBins> trip_minutes{};
    for (int bin = 1; bin <= kTripDurBins; ++bin) trip_minutes[static_cast<std::size_t>(bin - 1)] = TRIP_DUR_BINS()(bin);
    // A regime's coefficients of a group, read once per group (in their
    // tables' own types, so the rates below are computed as before).
    struct Coefs {
        int hs_type = 0;
        float hs_zm = 0, hs_dr = 0;
        float rl_age = 0, rl_zm = 0, rl_dr = 0, trip_a = 0, trip_b = 0;
    };
    for (int g = 1; g <= kTechGroupCount; ++g) {
        const TechGroup tg = index_from<TechGroup>(g);
        const std::vector<int> hs = carried(p, 1, g), rl = carried(p, 2, g);
        const double rho = rl.size() >= 2 ? ethanol_ratio(g, g == 1 ? 110.0 : 160.0) : 1.0;
        const double longest = g == 1 ? 200.0 : 600.0;
        std::array<Coefs, 5> c{};
        for (int r = 1; r <= 5; ++r) {
            Coefs& k = c[static_cast<std::size_t>(r - 1)];
            k = {eq(rg(r), tg), zm(r, p, 1, g), dr(r, p, 1, g), age(rg(r), tg), zm(r, p, 2, g), dr(r, p, 2, g),
                 ta(rg(r), tg), tb(rg(r), tg)};
        }
        for (int a = 1; a <= 45; ++a)
            for (int o : kOdometers) {
                Rates v{};
                for (int r : hs) {
                    const Coefs& k = c[static_cast<std::size_t>(r - 1)];
                    const double x = k.hs_type == 1 || k.hs_type == 3 ? a : o;
                    const double y = x * k.hs_dr + k.hs_zm;
                    v[static_cast<std::size_t>(r - 1)] = k.hs_type >= 3 ? std::exp(y) : y;
                }
                if (!ordered(v, hs)) fault(f, "hot soak group ", g, " out of order at age ", a, ", ", o * 10000, " miles");
                Rates base{};
                for (int r : rl) {
                    const Coefs& k = c[static_cast<std::size_t>(r - 1)];
                    base[static_cast<std::size_t>(r - 1)] = k.rl_age * a + k.rl_zm + k.rl_dr * 10000.0 * o;
                }
                for (const double t : trip_minutes) {
                    for (int r : rl) {
                        const auto i = static_cast<std::size_t>(r - 1);
                        v[i] = base[i] + trip_increment(c[i].trip_a, c[i].trip_b, base[i], t);
                    }
                    if (!ordered(v, rl)) {
                        fault(f, "running loss group ", g, " out of order at age ", a, ", ", o * 10000, " miles, trip of ", t,
                              " minutes");
                        break;
                    }
                    if (t <= longest && rl.size() >= 2 && rl[0] == 1 && rl[1] == 2 &&
                        v[1] < std::min(rho * v[0], kTripCeiling) * (1.0 - 1e-6)) {
                        fault(f, "corrected running loss group ", g, " Moderate below Normal at age ", a, ", ",
                              o * 10000, " miles, trip of ", t, " minutes (ethanol factor ratio ", rho, ")");
                        break;
                    }
                }
            }
        for (int mode : {3, 6}) {
            const EvTempCoefTable& c = mode == 3 ? EV_REST_TCOEF() : EV_DIUR_TCOEF();
            const std::vector<int> regs = carried(p, mode, g);
            for (double t = 20.0; t <= 115.0; t += 0.5) {
                Rates v{};
                for (int r : regs) v[static_cast<std::size_t>(r - 1)] = parked_curve(c, r, g, zm(r, p, mode, g), t);
                if (!ordered(v, regs)) {
                    fault(f, mode == 3 ? "resting" : "diurnal", " loss group ", g, " out of order at ", t, " F");
                    break;
                }
            }
        }
    }
}

Faults check_regime_order() {
    Faults f;
    check_exhaust(f);
    check_evaporative(f);
    return f;
}

std::string joined(const Faults& f) {
    std::string s;
    for (std::size_t i = 0; i < f.size() && i < 20; ++i) s += f[i] + "\n";
    return s;
}

class RegimeOrder : public ::testing::Test {
protected:
    void SetUp() override { Reset_All_ProgData(); }
    void TearDown() override { Reset_All_ProgData(); }
};

TEST_F(RegimeOrder, BuiltInRatesKeepTheOrderOfTheRegimes) {
    const Faults f = check_regime_order();
    EXPECT_TRUE(f.empty()) << f.size() << " faults:\n" << joined(f);
}

// A cleaner regime deteriorating faster than the next one passes it at some
// mileage; a High running loss below Moderate at long trips; a corrected
// Normal running loss above Moderate's; a resting curve of Moderate above
// High.
TEST_F(RegimeOrder, CheckerCatchesALostOrder) {
    const auto co = index_from<Pollutant>(2);
    const auto hot = index_from<BasicMode>(2);
    int exh = 1;
    while (exh < kTechGroupCount && !(zm(2, 2, 2, exh) > 0.0f)) ++exh;
    const TechGroup e = index_from<TechGroup>(exh);
    ASSERT_GT(BER_ZM(Regime::Moderate)(co, hot, e), 0.0f);
    BER_DR(Regime::Normal)(co, hot, e) = BER_ZM(Regime::Moderate)(co, hot, e);
    EXPECT_FALSE(check_regime_order().empty());
    const TechGroup g = index_from<TechGroup>(9);
    Reset_All_ProgData();
    EV_RUNLS_TRIP_A()(Regime::Normal, g) = EV_RUNLS_TRIP_A()(Regime::Moderate, g) + 1.0f;
    EXPECT_FALSE(check_regime_order().empty());
    Reset_All_ProgData();
    EVAP_TEMP_POLY_B()(1, 9).x0 += 0.5f;  // a larger ethanol share of Normal's running loss
    EXPECT_FALSE(check_regime_order().empty());
    Reset_All_ProgData();
    EV_REST_TCOEF()(2, Regime::Moderate, g) *= 3.0f;
    EXPECT_FALSE(check_regime_order().empty());
    Reset_All_ProgData();
    EXPECT_TRUE(check_regime_order().empty());
}

}  // namespace
}  // namespace zanto::data
