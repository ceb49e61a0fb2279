// The inspection of a simulated year of the I/M regime model: the exhaust
// identification rates of the subprogramme with the interim blend, missed
// tests and the territory programme, the gross-polluter ring and the repair
// transitions; the evaporative gas-cap identification with its failure
// curves; and the shares each year's inspection catches in the two cohorts.
#include "core/checked_output.hpp"
#include "core/options.hpp"
#include "data/im_rate_tables.hpp"
#include "data/im_repair_tables.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/factors/im_regime_internal.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "scenario/im_evaluation.hpp"
#include "scenario/im_programs.hpp"

#include <algorithm>
#include <cmath>

namespace zanto::engine {

using namespace im_detail;
using scenario::IMSubprogram;

namespace {

// Yearly miles of the classes 1..21, in 10,000 miles per year of age.
constexpr std::array<float, kVehClassCount> kGcfMilesPerYear = {
    0.705728f, 0.721557f, 0.713405f, 0.724506f,                        // 1-4
    1.055814f, 1.044629f, 1.044948f, 1.044948f, 1.044948f,             // 5-9
    3.789365f, 3.789365f, 3.789365f, 3.789365f, 3.789365f, 3.789365f,  // 10-15
    3.789365f,                                                         // 16
    0.720942f, 0.0f,      0.0f,      0.720942f, 0.245665f};            // 17-21

// Identification of a test of a subprogramme's codes for THC, CO or NOx:
// (1 - missed) x test + (1 - test) x visual/functional check.
struct Identification {
    // The three rates stay separate, one entry per regime, because IM_Prepare_Exhaust may replace
    // the test rates by a blend while keeping the checks.
    std::array<float, 5> test{}, checks{}, missed{};
};

// Only looks the rates up; the callers combine them. The bad_test flag is passed apart from the
// codes because the territory programme's codes are used with the main subprogramme's flag.
Identification identify(Pollutant p, const IMSubprogram& codes, bool bad_test, int tg) {
    Identification id;
    const data::ImStringencyRateTable& idr = data::IM_STRINGENCY_RATE();
    const data::ImChecksRateTable& vf = data::IM_CHECKS_RATE();
    for (Regime r : kRegimeRange) {
        const std::size_t i = RegimePlace(r);
        const int ri = index_value(r);
        id.test[i] = idr(ri, p, codes.test_type, codes.stringency, tg);
        id.checks[i] = vf(ri, p, codes.test_type, codes.stringency, codes.visual_functional, codes.insp_effectiveness, tg);
        id.missed[i] = bad_test ? data::IM_BADTEST()(r, p, codes.test_type, index_from<TechGroup>(tg)) : 0.0f;
    }
    return id;
}

}  // namespace

float GCF_MILES_PER_YEAR(VehClass veh_class) noexcept {
    const int c = index_value(veh_class);
    // A class outside the table gives 0, which makes the curve of GCF_AGE_CLASS flat in age.
    return c >= 1 && c <= kVehClassCount ? kGcfMilesPerYear[static_cast<std::size_t>(c - 1)] : 0.0f;
}

// An S-shaped curve that rises with the odometer towards 0.3531 and reaches half of that near
// 14.9, where the exponential term equals 1.
float GCF_ODO(float odometer) noexcept { return 0.3531114f / (1.0f + 3775.431f * std::exp(-0.5529518f * odometer)); }

// The same shape by age, with a ceiling of 0.347 and its half near age 14.9.
float GCF_AGE(float age) noexcept { return 0.347f / (1.0f + 265.92307f * std::exp(-0.3758f * age)); }

float GCF_AGE_CLASS(float age, VehClass veh_class) noexcept {
    // Shares the ceiling and offset of GCF_ODO, but the exponent is age times the class's yearly
    // figure. A yearly figure of 0 leaves about 0.00009 at every age.
    return 0.3531114f / (1.0f + 3775.431f * std::exp(-age * GCF_MILES_PER_YEAR(veh_class)));
}

// Fills t(r, s), the share of regime s that ends in regime r after repair. Columns are first
// scaled to sum to 1, then the moves to cleaner regimes are scaled by the repair factor, and the
// diagonal takes up the difference.
void Build_IM_Trans_Ex(Pollutant p, int test_type, int tg, int repair_eff, int cost_limit, int model_year_index,
                       ImTransExTable& t) {
    const data::ImRepairTable& rep = data::IM_REPAIR();
    const TechGroup g = index_from<TechGroup>(tg);
    for (Regime s : kRegimeRange) {
        float sum = 0.0f;
        for (Regime r : kRegimeRange) {
            t(r, s) = rep(r, s, p, test_type, g);
            sum += t(r, s);
        }
        // A column without data stays at zero here instead of dividing by zero; above Normal the
        // last step then turns it into "stays where it is".
        if (sum != 0.0f)
            for (Regime r : kRegimeRange) t(r, s) /= sum;
    }
    // The regimes above Normal, and each one's cleaner regimes.
    constexpr IndexRange<Regime> kAboveNormal = index_range(Regime::Moderate, Regime::SuperHigh);
    const float f = data::IM_REPFAC()(repair_eff, cost_limit, p, index_from<ModelYearIdx>(model_year_index));
    // Only destinations cleaner than s are scaled, so a weaker repair means fewer vehicles moving
    // down. The Normal column has none and is left alone.
    for (Regime s : kAboveNormal)
        for (Regime r : index_range(Regime::Normal, prev_index(s))) t(r, s) *= f;
    for (Regime s : kAboveNormal) {
        float sum = 0.0f;
        for (Regime r : kRegimeRange) sum += t(r, s);
        // Restores the column sum to 1. With 0.6 to Normal, 0.4 staying and a factor of 0.5, the
        // column is 0.3 and 0.4, and the diagonal becomes 0.4 + 1 - 0.7 = 0.7.
        t(s, s) = t(s, s) + 1.0f - sum;
    }
}

// Needs the subprogramme, pollutant, technology group and simulated year already set in the state,
// and leaves there what IM_Inspect_Step reads. It turns the ring of test rates on each call, so it
// must run once for each simulated year.
void IM_Prepare_Exhaust() {
    IMModelState& st = IM_MODEL_STATE();
    const IMSubprogram& sub = *st.sub;
    const Pollutant p = st.pol;
    const int ip = index_value(p);
    st.B.fill(0.0f);
    for (int r = 0; r < 4; ++r) st.E[static_cast<std::size_t>(r)] = 0.0f;
    st.Et.fill(0.0f);
    // Pollutants from 4 up get no test or check rates, so their identification E comes out as 0.
    if (ip < 4) {
        st.E[4] = 0.0f;
        const Identification id = identify(p, sub, sub.bad_test, st.tg);
        st.A = id.test;
        if (scenario::IMIsType4Prog(*st.prog, sub)) {
            // The interim programme: a blend of two cutpoint sets by year.
            const int y = std::clamp(st.sim_year, 2001, 2040);
            // The weight runs from the second cutpoint set at 0 to the first at 1: with rates 0.8
            // and 0.4 and a weight of 0.25 the blend is 0.4 + 0.25 x 0.4 = 0.5.
            const float w = scenario::IM_INTERIM_CONST()(y, p);
            const data::ImStringencyRateTable& idr = data::IM_STRINGENCY_RATE();
            for (Regime r : kRegimeRange) {
                const float p1 = idr(index_value(r), p, 4, 2, st.tg);
                const float p2 = idr(index_value(r), p, 2, 3, st.tg);
                st.A[RegimePlace(r)] = p2 + w * (p1 - p2);
            }
        }
        // The checks keep the subprogramme's own codes even when the test rates were blended.
        st.B = id.checks;
    } else {
        st.A.fill(0.0f);
    }
    for (Regime r : kRegimeRange) {
        const std::size_t i = RegimePlace(r);
        st.M[i] = sub.bad_test ? data::IM_BADTEST()(r, p, sub.test_type, index_from<TechGroup>(st.tg)) : 0.0f;
        // With a test rate of 0.6, a missed share of 0.1 and a check rate of 0.2: 0.9 x 0.6 + 0.4
        // x 0.2 = 0.62. The checks add only to what the test rate leaves over.
        st.E[i] = (1.0f - st.M[i]) * st.A[i] + (1.0f - st.A[i]) * st.B[i];
    }
    // Without a territory subprogramme whose codes are in range, Et stays at the zeros set above.
    if (st.terr_found && ip < 4 && SubprogCodesInRange(st.terr_sub)) {
        const Identification t = identify(p, st.terr_sub, sub.bad_test, st.tg);
        for (std::size_t i = 0; i < 5; ++i)
            st.Et[i] = (1.0f - t.missed[i]) * t.test[i] + (1.0f - t.test[i]) * t.checks[i];
    }
    // The gross-polluter ring turns by one year.
    const std::array<float, 5> first = st.X[0];
    // After the turn, X[5] holds the set of the previous call and X[1] that of five calls ago.
    // X[0] is copied beforehand because the loop overwrites it.
    for (std::size_t k = 0; k < 5; ++k) st.X[k] = st.X[k + 1];
    st.X[5] = first;
    if (ip < 4)
        for (Regime r : kRegimeRange) st.X[0][RegimePlace(r)] = data::IM_TEST_RATE()(index_value(r), p, sub.test_type, st.tg);
    Build_IM_Trans_Ex(p, sub.test_type, st.tg, sub.repair_effectiveness, sub.repair_cost_limit, st.model_year_index,
                      st.IM_TRANS_EX);
}

// Sets the share of failed gas caps that this year's inspection identifies, by mode, from a
// failure curve at the effective age and the share the cohorts hold now. The cohort shares of this
// age must therefore be in place first.
void IM_Prepare_Evap(bool changed) {
    IMModelState& st = IM_MODEL_STATE();
    const int j = st.age;
    const Age age = index_from<Age>(j);
    const bool gcde = OptionIsSet(OptionFlag::GCDE);
    const bool by_age = OptionIsSet(OptionFlag::GASC);
    const AreaOdoAge& odo = AREA1_ODO();
    st.IM_ID_EV.zero();
    // Before any inspection the effective age is the vehicle's own age; afterwards the ageing step
    // supplies it.
    if (!st.IMSeen) st.GCAge.fill(j);
    // The value indexes the odometer table below, so it must be a valid age.
    for (int& a : st.GCAge) a = std::clamp(a, 1, kAgeCount);
    for (BasicMode m : index_range<BasicMode>(1, kBasicModes)) {
        if (!MODE_ON(m, Pollutant::EvapHC)) continue;
        const int a = st.GCAge[static_cast<std::size_t>(index_value(m) - 1)];
        const float o = odo(index_from<Age>(a), Fuel::Petrol, st.veh_class);
        const float fa = static_cast<float>(a);
        const float g = by_age ? GCF_AGE(fa) : GCF_ODO(o);
        // Writes the three curves side by side for comparison; the share worked out below does not
        // depend on it.
        if (gcde) {
            const float g1 = GCF_ODO(o), g2 = GCF_AGE(fa), g3 = GCF_AGE_CLASS(fa, st.veh_class);
            CheckedWriteLine(7171, GasCapRow7171(st.veh_class, st.tg, j, a, o, g2, g1, g3), "IM_Prepare_Evap");
            CheckedWriteLine(7172,
                             GasCapRow7172(st.work.scenario, st.work.area_number, st.work.model_year, a, j,
                                           st.veh_class, st.tg, g2, g1, o, odo(age, Fuel::Petrol, st.veh_class)),
                             "IM_Prepare_Evap");
        }
        // The gas-cap share at the start of the year, as the cohorts hold it.
        const float x = st.REGDIST_EV(1, kGasCapRegime, age, m) + st.REGDIST_EV(2, kGasCapRegime, age, m);
        float share = 0.0f;
        // With no gas-cap share there is nothing to identify, and the division below is avoided.
        if (x > 0.0f) {
            // The curve's fraction is taken relative to the share held, capped at 1 and cut to 95
            // percent. With g = 0.1, x = 0.2 and GCPrev = 0.3: 0.5 x 0.95 - 0.3 = 0.175.
            share = std::min(g / x, 1.0f) * 0.95f - st.GCPrev[static_cast<std::size_t>(index_value(m) - 1)];
            // Written as a negated test so that a NaN also becomes 0.
            if (!(share > 0.0f)) share = 0.0f;
        }
        st.IM_ID_EV(kGasCapRegime, m) = share;
    }
    // Runs after the loop above has read GCPrev and before the override below, so it keeps the
    // curve's result. Once IMSeen is set, this function leaves the value as it is.
    if (!st.IMSeen)
        for (BasicMode m : index_range<BasicMode>(1, kBasicModes))
            st.GCPrev[static_cast<std::size_t>(index_value(m) - 1)] = 1.0f - st.IM_ID_EV(kGasCapRegime, m);
    if (scenario::IMIsEvapItem(st.tg)) {
        // Replaces the curve's result in every mode by a step on the odometer at the vehicle's own
        // age, not the effective age.
        const float v = odo(age, Fuel::Petrol, st.veh_class) >= 7.0f ? 0.95f : 0.0f;
        for (BasicMode m : index_range<BasicMode>(1, kBasicModes)) st.IM_ID_EV(kGasCapRegime, m) = v;
    }
    // When nothing changed, the transitions of an earlier call stay in force.
    if (changed) {
        // Everything caught goes to Normal.
        st.IM_TRANS_EV.zero();
        for (BasicMode m : index_range<BasicMode>(1, kBasicModes))
            for (Regime src : kRegimeRange) st.IM_TRANS_EV(Regime::Normal, src, m) = 1.0f;
    }
}

// Turns the prepared identification rates into the share of each cohort and regime caught at this
// age. It changes no cohort shares itself; the results go to IM_SHARE_EV or IM_SHARE_EX.
void IM_Inspect_Step(const scenario::IMAreaSched& sched) {
    IMModelState& st = IM_MODEL_STATE();
    const IMSubprogram& sub = *st.sub;
    const int j = st.age;
    const Age age = index_from<Age>(j);
    const int d = st.CohortDue, o = st.CohortOff;

    float F = 1.0f;
    if (st.IMSchedPos == 1 && sched.item_count >= 1 && st.sim_year == sched.item(1).start_year) {
        const float month = static_cast<float>(sched.item(1).start_month);
        // Only the first schedule item's start year is partial. For a start in month 4 the first
        // option gives 4/12 = 0.33 and the second 9/12 = 0.75; with neither set the year counts
        // whole.
        if (OptionIsSet(OptionFlag::GEN6)) F = month / 12.0f;
        else if (OptionIsSet(OptionFlag::GEN7)) F = (13.0f - month) / 12.0f;
    }
    st.IMPhaseIn = F;
    const int gp_years = sub.gross_polluter_years;
    // Three years, for example, give the switches 1, 1, 1, 0, 0; anything above five acts as five.
    for (int k = 1; k <= 5; ++k) st.G[static_cast<std::size_t>(k - 1)] = k <= std::min(gp_years, 5) ? 1.0f : 0.0f;
    const float cov = st.IMCoverage;
    const float coo = sub.coo_rate;
    const bool periodic = j >= sub.free_years;

    if (st.evap) {
        for (BasicMode bm : index_range<BasicMode>(1, kBasicModes)) {
            if (!MODE_ON(bm, Pollutant::EvapHC)) continue;
            for (Regime r : kRegimeRange) {
                const float id = st.IM_ID_EV(r, bm);
                const float dd = st.REGDIST_EV(d, r, age, bm);
                const float od = st.REGDIST_EV(o, r, age, bm);
                float sd = 0.0f, so = 0.0f;
                if (sub.frequency == 2 && periodic) {
                    // The due cohort is caught at the programme's coverage: a share of 0.2 with F
                    // = 0.75, coverage 0.9 and identification 0.5 gives 0.0675.
                    sd = dd * F * cov * id;
                    so = j >= sub.free_years_coo ? od * F * coo * id : 0.0f;
                } else if (sub.frequency == 1 && periodic) {
                    sd = dd * F * cov * id;
                    so = od * F * cov * id;
                } else {
                    sd = j >= sub.free_years_coo ? dd * F * coo * id : 0.0f;
                }
                st.IM_SHARE_EV(d, r, bm) = sd;
                st.IM_SHARE_EV(o, r, bm) = so;
            }
        }
        // The evaporative call ends here and leaves the exhaust shares untouched.
        return;
    }

    const Pollutant p = st.pol;
    const TechGroup g = index_from<TechGroup>(st.tg);
    const float K = sub.skip != 0 ? 1.0f : 0.0f;
    const float hep = static_cast<float>(sub.hep);
    const auto& X = st.X;
    auto D = [&](int h, Regime r, Age b) { return st.REGDIST_EX(h, r, b, p); };
    float hp[5], O[5], u[5];
    for (Regime r : kRegimeRange) {
        const std::size_t i = RegimePlace(r);
        // Halved because each of the two cohorts holds half of the fleet.
        hp[i] = data::IM_HEP()(r, p, g) * hep / 2.0f;
        float gp = 0.0f;
        // One or two years use the first term alone, three or four add the second, and five or
        // more add the third.
        if (gp_years >= 1)
            gp = st.G[0] * X[1][i] * (1.0f - X[3][i] - X[3][i] * X[5][i]) + st.G[2] * X[3][i] * (1.0f - X[3][i] * X[5][i]) +
                 st.G[4] * X[5][i];
        // The share that escapes all four kinds of identification, treated as independent. If two
        // of them catch 0.1 and 0.2 and the others none, 0.9 x 0.8 = 0.72 escapes.
        O[i] = (1.0f - sub.roadside_rate * data::IM_ROADSIDE()(r, p, g)) *
               (1.0f - sub.rsd_rate * data::IM_RSD()(r, p, g)) * (1.0f - sub.td_rate * data::IM_TD()(r, p, g)) *
               (1.0f - gp);
        // Below free_years_coo this route catches nothing, so the whole share escapes it.
        u[i] = j < sub.free_years_coo ? 1.0f : 1.0f - coo * st.E[i];
    }
    auto V = [&](int h, Regime r, Age b) {
        const std::size_t i = RegimePlace(r);
        // The hp part is identified at the territory rate Et and so is taken out of the ordinary
        // tests. With K = 1, the share at age b that was not caught before is taken out too. For K
        // = 0, F = 1, D = 0.1, coverage 0.9, hp = 0.02, E = 0.6 and Et = 0.8: 0.016 + 0.6 x 0.07 =
        // 0.058.
        return st.Et[i] * hp[i] +
               F * st.E[i] * (D(h, r, age) * cov - K * D(h, r, b) * (1.0f - st.IM_SHARE_PREV(h, r)) - hp[i]);
    };
    auto W = [&](int h, Regime r, float q) {
        // A vehicle is caught unless it escapes both u and q: with D = 0.1, F = 1, u = 0.9 and q =
        // 0.72, that is 0.1 x (1 - 0.648) = 0.0352.
        const std::size_t i = RegimePlace(r);
        return F * D(h, r, age) * (1.0f - u[i] * q);
    };
    // The ages one and two years back, never before age 1.
    const Age back1 = std::max(kFirstAge, prev_index(age)), back2 = std::max(kFirstAge, prev_index(age, 2));
    for (Regime r : kRegimeRange) {
        const std::size_t i = RegimePlace(r);
        float sd = 0.0f, so = 0.0f;
        if (sub.frequency == 2 && periodic) {
            // The due cohort looks back two ages because its turn comes every second year; with
            // frequency 1, both cohorts look back one.
            sd = V(d, r, back2);
            so = W(o, r, O[i]);
        } else if (sub.frequency == 1 && periodic) {
            sd = V(d, r, back1);
            so = V(o, r, back1);
        } else if (j >= sub.free_years_coo || periodic) {
            // Before the periodic age limit, q = 1 switches off the escape product O, so only the
            // identification at the coo rate remains.
            const float q = periodic ? O[i] : 1.0f;
            sd = W(d, r, q);
            so = W(o, r, q);
        }
        // Younger than both free-year limits: nothing is caught.
        st.IM_SHARE_EX(d, r) = sd;
        // The next exhaust ageing step after an active year copies these shares into IM_SHARE_PREV
        // with the cohorts swapped, where V reads them again.
        st.IM_SHARE_EX(o, r) = so;
    }
}

}  // namespace zanto::engine
