// The cohorts of the I/M regime model: seeding age 1 at the start of a call,
// and carrying the shares of one simulated age into the next, by the no-I/M
// regime fractions until the first inspection and from the effective age of
// each inspected cohort afterwards (of an evaporative cohort, only the
// regimes an inspection moved: the others keep their shares without I/M);
// with the rates and evaporative fractions before each year's inspection.
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/im_regime_internal.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "scenario/im_evaluation.hpp"

#include <algorithm>
#include <utility>

namespace zanto::engine {

using namespace im_detail;

namespace {

// A cohort's mean is compared with the fleet without I/M allowing for the
// rounding of single-precision shares: a few parts in a million.
constexpr float kSameRate = 1.0f + 1e-5f;

}  // namespace

// The regime-weighted sets of one mode from the cohorts' shares at an age.
void im_detail::WeightedSets(const BerView& to, float* out, const float* share, const RegBerTable& ber, int age,
                             Pollutant p, BasicMode mode) noexcept {
    float f[kRegimes];
    for (Regime r : kRegimeRange) f[RegimePlace(r)] = share[RegimePlace(r)] * ber(age, p, mode, r);
    out[to.to_set(RegimeSet::ALL)] = f[0] + f[1] + f[2] + f[3] + f[4];
    out[to.to_set(RegimeSet::NORM)] = f[0];
    out[to.to_set(RegimeSet::MODR)] = f[1] + f[2] + f[3];
    out[to.to_set(RegimeSet::HIGH)] = f[4];
}

void IMBER_Setup(const RunPosition& pos) {
    IMModelState& st = IM_MODEL_STATE();
    st.work = pos;
    st.evap = pos.evap_tg;
    st.model_year_index = pos.model_year_index;
    st.fuel = pos.fuel;
    st.veh_class = pos.veh_class;
    st.tg = pos.tg;
    st.slot = pos.tg_slot;
    scenario::IMResetStepTables(pos);

    // The call reads and writes ages 1 to its age + 1 only: those are
    // cleared, the ages past them are neither written nor read.
    const int n = std::min(std::max(pos.age, 1) + 1, kAgeCount);
    NoteEvRegFracImWritten(st.slot, n);
    const RegFracTable& rf = REGFRAC();
    constexpr Age first = kFirstAge;
    for (Pollutant p : index_range<Pollutant>(1, 11)) {
        std::fill_n(&st.REGDIST_EX(1, Regime::Normal, first, p), 10 * n, 0.0f);
        std::fill_n(&st.REGDIST_EX_IM(1, Regime::Normal, first, p), 10 * n, 0.0f);
        for (Regime r : kRegimeRange) {
            const float v = 0.5f * rf(r, 1, p);
            st.REGDIST_EX(1, r, first, p) = v;
            st.REGDIST_EX(2, r, first, p) = v;
        }
    }
    const EvRegFracTable& ev = EV_REGFRAC();
    EvRegFracImTable& pre = EV_REGFRAC_PRE_IM();
    const int s = st.slot;
    const TgSlot slot = index_from<TgSlot>(s);
    for (BasicMode m : index_range<BasicMode>(1, kBasicModes)) {
        std::fill_n(&st.REGDIST_EV(1, Regime::Normal, first, m), 10 * n, 0.0f);
        std::fill_n(&st.REGDIST_EV_IM(1, Regime::Normal, first, m), 10 * n, 0.0f);
        for (Regime r : kRegimeRange) {
            const float v = 0.5f * ev(r, first, m, slot);
            st.REGDIST_EV(1, r, first, m) = v;
            st.REGDIST_EV(2, r, first, m) = v;
            pre(r, first, m, slot) = v + v;
        }
    }
    BerViews& v = CallViews();
    RunArrays& ra = RUN_ARRAYS();
    if (!ViewOf(ra.TG_BER_NO_IM, v.no_im) || !ViewOf(ra.TG_BER_PRE_IM, v.pre_im) ||
        !ViewOf(ra.TG_BER_POST_IM, v.post_im))
        return;
    for (Pollutant p : index_range<Pollutant>(1, 11))
        for (BasicMode m : index_range<BasicMode>(1, kBasicModes))
            CopySets(v.pre_im, v.pre_im.at(1, p, m, s), v.no_im, v.no_im.at(1, p, m, s));
}

namespace {

// The shares of age k from those of age j (k = j + 1, or any later age of
// cohorts never inspected, whose shares at k do not depend on the ages
// before it).
void AgeStep(IMModelState& st, int j, int k) {
    const Pollutant p = st.pol;
    const int s = st.slot;
    const TgSlot slot = index_from<TgSlot>(s);
    const Age age_j = index_from<Age>(j), age_k = index_from<Age>(k);
    const RegFracTable& rf = REGFRAC();
    const EvRegFracTable& ev = EV_REGFRAC();

    if (st.year_active && !st.evap)
        for (Regime r : kRegimeRange) {
            st.IM_SHARE_PREV(st.CohortOff, r) = st.IM_SHARE_EX(st.CohortDue, r);
            st.IM_SHARE_PREV(st.CohortDue, r) = st.IM_SHARE_EX(st.CohortOff, r);
        }

    if (!st.IMSeen) {
        if (!st.evap) {
            for (Regime r : kRegimeRange) {
                const float v = 0.5f * rf(r, k, p);
                st.REGDIST_EX(1, r, age_k, p) = v;
                st.REGDIST_EX(2, r, age_k, p) = v;
            }
        } else {
            for (BasicMode m : index_range<BasicMode>(1, kBasicModes))
                for (Regime r : kRegimeRange) {
                    const float v = 0.5f * ev(r, age_k, m, slot);
                    st.REGDIST_EV(1, r, age_k, m) = v;
                    st.REGDIST_EV(2, r, age_k, m) = v;
                }
        }
    } else if (!st.evap) {
        const BasicMode q = RunningExhaustMode(st.veh_class);
        const RegBerTable& ber = REG_BER();
        const BerView& no_im = CallViews().no_im;
        for (int h = 1; h <= 2; ++h) {
            float rate = 0.0f, sum = 0.0f;
            for (Regime r : kRegimeRange) {
                const float d = st.REGDIST_EX_IM(h, r, age_j, p);
                rate += ber(j, p, q, r) * d;
                sum += d;
            }
            // A cohort with nothing left ages from age 1. A cohort running at
            // the rate without I/M of its own age (within the rounding of its
            // shares) ages from that age, as the fleet without I/M does.
            int a = 1;
            if (sum != 0.0f) {
                const float mean = rate / sum * kSameRate;
                for (int b = j; b >= 2; --b)
                    if (*no_im.at(b, p, q, s) <= mean) {
                        a = b;
                        break;
                    }
            }
            for (Regime r : kRegimeRange)
                st.REGDIST_EX(h, r, age_k, p) = st.REGDIST_EX_IM(h, r, age_j, p) + 0.5f * (rf(r, a + 1, p) - rf(r, a, p));
        }
    } else {
        EvRegFracImTable& pre = EV_REGFRAC_PRE_IM();
        for (BasicMode m : index_range<BasicMode>(1, kBasicModes)) {
            if (!MODE_ON(m, Pollutant::EvapHC)) continue;
            for (int h = 1; h <= 2; ++h) {
                const unsigned moved =
                    st.EvMoved[static_cast<std::size_t>(h - 1)][static_cast<std::size_t>(index_value(m) - 1)];
                // The cohort's gas-cap share as a fraction of the cohort (its
                // shares sum to one half), so that it compares with the
                // fractions of the fleet without I/M.
                float sum = 0.0f;
                for (Regime r : kRegimeRange) sum += st.REGDIST_EV_IM(h, r, age_j, m);
                const float held = sum > 0.0f ? st.REGDIST_EV_IM(h, kGasCapRegime, age_j, m) / sum : 0.0f;
                const float gas_cap = held * kSameRate;
                // The effective age: the oldest age from j down to 2 at or
                // below the cohort's gas-cap share, else age 1.
                Age a = kFirstAge;
                for (Age b = age_j; b >= index_from<Age>(2); b = prev_index(b))
                    if (ev(kGasCapRegime, b, m, slot) <= gas_cap) {
                        a = b;
                        st.GCAge[static_cast<std::size_t>(index_value(m) - 1)] = index_value(next_index(a));
                        break;
                    }
                // The effective age between a and a + 1 (never past j): where
                // the gas-cap fraction without I/M, read as a straight line
                // between the two ages, reaches the cohort's.
                float t = 0.0f;
                if (a < age_j) {
                    const float lo = ev(kGasCapRegime, a, m, slot), hi = ev(kGasCapRegime, next_index(a), m, slot);
                    if (hi > lo) t = std::clamp((gas_cap - lo) / (hi - lo), 0.0f, 1.0f);
                }
                const auto fraction_at = [&](Regime r, Age b) {
                    const float at = ev(r, b, m, slot);
                    return t == 0.0f ? at : at + t * (ev(r, next_index(b), m, slot) - at);
                };
                // A cohort holding the fleet's gas-cap fraction of its own age
                // (within the rounding of its shares) ages as the fleet
                // without I/M does.
                const bool as_fleet = a == age_j && held <= ev(kGasCapRegime, age_j, m, slot) * kSameRate;
                // A regime no inspection has moved holds, as the whole of a
                // cohort never repaired does, its share without I/M: a
                // repair of gas caps leaves the liquid leaks (High) where
                // they are. A regime moved ages a year from the effective
                // age: the share of the effective age plus one, and what
                // the cohort holds beyond the effective age's share, so a
                // repaired cohort's gas caps fail again as the fleet's did
                // from the fraction it holds (never faster than the fleet's
                // at its own age). Normal, where the repairs go, takes what
                // the others hold below their shares without I/M, so the
                // cohort sums to what it sums to without I/M.
                float given_up = 0.0f;
                for (Regime r : kRegimeRange) {
                    if (r == Regime::Normal) continue;
                    const float without = 0.5f * ev(r, age_k, m, slot);
                    float& v = st.REGDIST_EV(h, r, age_k, m);
                    if ((moved & (1U << (index_value(r) - 1))) == 0U || as_fleet) {
                        v = without;
                    } else {
                        v = 0.5f * fraction_at(r, next_index(a)) + (st.REGDIST_EV_IM(h, r, age_j, m) - 0.5f * fraction_at(r, a));
                        given_up += without - v;
                    }
                }
                st.REGDIST_EV(h, Regime::Normal, age_k, m) = 0.5f * ev(Regime::Normal, age_k, m, slot) + given_up;
            }
        }
        for (BasicMode m : index_range<BasicMode>(1, kBasicModes))
            for (Regime r : kRegimeRange) pre(r, age_k, m, slot) = st.REGDIST_EV(1, r, age_k, m) + st.REGDIST_EV(2, r, age_k, m);
    }

    // Normalisation of the new start-of-year shares.
    if (!st.evap) {
        for (int h = 1; h <= 2; ++h) NormalizeCohort(&st.REGDIST_EX(h, Regime::Normal, age_k, p), 2);
    } else {
        for (BasicMode m : index_range<BasicMode>(1, kBasicModes))
            if (MODE_ON(m, Pollutant::EvapHC))
                for (int h = 1; h <= 2; ++h) NormalizeCohort(&st.REGDIST_EV(h, Regime::Normal, age_k, m), 2);
    }

    // The rates and fractions before the inspection of age k.
    if (!st.evap) {
        const RegBerTable& ber = REG_BER();
        const BerViews& v = CallViews();
        float share[5];
        FullYearExhaustShares(st.REGDIST_EX, k, share);
        for (BasicMode bm : index_range<BasicMode>(1, kBasicModes)) {
            if (!MODE_ON(bm, p) || bm == COMP_MODE(p)) continue;
            float* out = v.pre_im.at(k, p, bm, s);
            if (bm == exh_mode::Idle) {
                // Idle keeps the rate of the year before once a year was
                // inspected; until then the fleet is the one without I/M,
                // and so is its idle rate (as its regime shares are), so a
                // schedule under which no year is inspected leaves every
                // mode at its rate without I/M.
                if (st.IMSeen) CopySets(v.pre_im, out, v.post_im, v.post_im.at(j, p, bm, s));
                else CopySets(v.pre_im, out, v.no_im, v.no_im.at(k, p, bm, s));
            } else {
                WeightedSets(v.pre_im, out, share, ber, k, p, bm);
            }
        }
    } else {
        EvRegFracImTable& pre = EV_REGFRAC_PRE_IM();
        for (BasicMode m : index_range<BasicMode>(1, kBasicModes)) {
            if (!MODE_ON(m, Pollutant::EvapHC)) continue;
            float share[kRegimes];
            FullYearEvapShares(st.REGDIST_EV, k, m, share);
            for (Regime r : kRegimeRange) pre(r, age_k, m, slot) = share[RegimePlace(r)];
        }
    }
}

}  // namespace

void IM_Age_Step(int j, int k) {
    if (j < 1 || k != j + 1 || k > kAgeCount) return;
    AgeStep(IM_MODEL_STATE(), j, k);
}

void IM_Age_StepUninspected(int k) {
    IMModelState& st = IM_MODEL_STATE();
    if (k < 2 || k > kAgeCount || st.IMSeen) return;
    // No year before k was inspected, whatever the year found for k is: the
    // cohorts, and the idle rate, are those without I/M of age k.
    const bool found_active = std::exchange(st.year_active, false);
    AgeStep(st, 1, k);
    st.year_active = found_active;
}

}  // namespace zanto::engine
