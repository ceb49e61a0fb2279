// Evaporative slot rates of the per-model-year calculation on hand-filled
// per-regime inputs.
#include "engine/detail/quilmard_evap.hpp"

#include "core/basic_modes.hpp"
#include "data/hourly_profiles.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/work/work_arrays.hpp"
#include "engine/run_fixture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <tuple>

namespace zanto::test {
namespace {

using namespace engine;
using namespace run;

// The fixture fills its inputs for this one slot, age, hour and class, so the tests read their
// results at the same place.
constexpr int kSlot = 2;
constexpr int kAge = 7;
constexpr int kHour = 9;
constexpr VehClass kClass = VehClass::PC;

// The rates without and with I/M of one hour.
struct SlotRates {
    float no_im = 0.0f;
    float im = 0.0f;
};

// The rates of hour kHour of a slot and age.
SlotRates HourRates(const EvapRateContext& ctx, BasicMode mode, int slot, int age, Fuel fuel, int option) {
    // The engine fills whole days, one value per hour. The arrays start at zero, so a call that
    // writes nothing reads as a rate of 0, and hour 9 sits at index 8.
    std::array<float, kHourCount> no_im{}, im{};
    Quilmard_EvapDayRates(ctx, mode, TgSlot{slot}, Age{age}, fuel, option, no_im, im);
    return {no_im[kHour - 1], im[kHour - 1]};
}

// SetUp fills rates, regime shares, correction factors and soak shares; rates() turns them into
// the engine's result and weigh() into the expected one. Tests may change soak_ or the global
// tables between calls, because rates() prepares a new context each time.
class QuilmardEvap : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        // The trip table is shared data which SetUp zeroes, so the original is kept here and put
        // back in TearDown.
        saved_trips_ = data::TRIP_DUR_PCT();
        scenario::ScenRec s = scen_of_mode(scenario::kModeQuilmard);
        ASSERT_TRUE(AllocRunArrays(s));
        EV_REGFRAC().zero();
        EV_REGFRAC_PRE_IM().zero();
        EV_REGFRAC_POST_IM().zero();
        EV_RUNLS_TRIP().zero();
        RunArrays& ra = RUN_ARRAYS();
        // Regime r has rates 10 r (hot soak), r (running-loss term), and
        // resting and diurnal losses 100 k + r by soak class k.
        for (int r = 1; r <= 5; ++r) {
            ra.EV_HTSK(Age{kAge}, Regime{r}, TgSlot{kSlot}) = 10.0f * static_cast<float>(r);
            ra.EV_RUNLS(Age{kAge}, Regime{r}, TgSlot{kSlot}) = static_cast<float>(r);
            for (int k = 1; k <= 3; ++k) {
                // The hundreds show the soak class and the units the regime: class 2 in regime 3
                // gives 203 for resting and 403 for diurnal loss, so a wrong index can be read off
                // the result.
                ra.EV_REST(k, kHour, Regime{r}, TgSlot{kSlot}) = 100.0f * static_cast<float>(k) + static_cast<float>(r);
                ra.EV_DIUR(k, kHour, Regime{r}, TgSlot{kSlot}) = 200.0f * static_cast<float>(k) + static_cast<float>(r);
            }
            for (int m = 1; m <= 10; ++m) {
                const Regime g = index_from<Regime>(r);
                const Age a = index_from<Age>(kAge);
                const BasicMode bm = index_from<BasicMode>(m);
                const TgSlot j = index_from<TgSlot>(kSlot);
                EV_REGFRAC()(g, a, bm, j) = kNoIm[r - 1];
                EV_REGFRAC_PRE_IM()(g, a, bm, j) = kPre[r - 1];
                EV_REGFRAC_POST_IM()(g, a, bm, j) = kPost[r - 1];
                // A factor of 2 in all regimes and modes makes a corrected rate exactly twice the
                // uncorrected one.
                ra.EVAP_CF(kAge, g, bm, TgSlot{kSlot}, kHour) = 2.0f;
            }
        }
        data::TRIP_DUR_PCT().zero();
        soak_.zero();
        // The soak classes have unequal shares that add up to 1, so exchanged classes show. Fuels
        // other than petrol keep the share 0.
        soak_(1, index_from<Hour>(kHour), Fuel::Petrol) = 0.5f;
        soak_(2, index_from<Hour>(kHour), Fuel::Petrol) = 0.3f;
        soak_(3, index_from<Hour>(kHour), Fuel::Petrol) = 0.2f;
    }
    void TearDown() override {
        data::TRIP_DUR_PCT() = saved_trips_;
        EV_REGFRAC().zero();
        EV_REGFRAC_PRE_IM().zero();
        EV_REGFRAC_POST_IM().zero();
        EV_RUNLS_TRIP().zero();
        RunFixture::TearDown();
    }
    SlotRates rates(BasicMode mode, int option) {
        EvapRateContext ctx;
        PrepareEvapContext(kClass, soak_, ctx);
        return HourRates(ctx, mode, kSlot, kAge, Fuel::Petrol, option);
    }
    // Expected rates from per-regime values v.
    static SlotRates weigh(const float (&v)[5]) {
        // The rate without I/M is the sum of the regime values times their shares; with I/M it is
        // the mean of the sums before and after inspection. Hot soak values of 10 to 50 give 20
        // without I/M and (17.5 + 13.5) / 2 = 15.5 with it.
        SlotRates s;
        float a = 0.0f, b = 0.0f;
        for (int r = 0; r < 5; ++r) {
            s.no_im += kNoIm[r] * v[r];
            a += kPre[r] * v[r];
            b += kPost[r] * v[r];
        }
        s.im = 0.5f * (a + b);
        return s;
    }
    // Each set of regime shares adds up to 1. The sets differ from one another, so a result built
    // from the wrong set does not match.
    static constexpr float kNoIm[5] = {0.5f, 0.2f, 0.15f, 0.1f, 0.05f};
    static constexpr float kPre[5] = {0.6f, 0.2f, 0.1f, 0.05f, 0.05f};
    static constexpr float kPost[5] = {0.8f, 0.1f, 0.05f, 0.05f, 0.0f};
    data::TripDurPctTable saved_trips_;
    SoakHourShares soak_;
};

void ExpectRates(const SlotRates& got, const SlotRates& want, const char* what) {
    // The tolerance grows with the expected value but never falls below 1e-4, so an expected 0 can
    // be checked as well.
    EXPECT_NEAR(got.no_im, want.no_im, 1e-4f * (1.0f + want.no_im)) << what;
    EXPECT_NEAR(got.im, want.im, 1e-4f * (1.0f + want.im)) << what;
}

TEST_F(QuilmardEvap, ModesUncorrectedAndCorrected) {
    const float hot[5] = {10, 20, 30, 40, 50};
    // Partial-day losses use soak class 1 with its share 0.5; regime 1 gives 101 * 0.5 = 50.5.
    const float prl[5] = {101 * 0.5f, 102 * 0.5f, 103 * 0.5f, 104 * 0.5f, 105 * 0.5f};
    float mdrl[5], pdi[5], mddi[5];
    for (int r = 1; r <= 5; ++r) {
        const float fr = static_cast<float>(r);
        // Multi-day losses add soak classes 2 and 3 with their shares as they stand, not scaled up
        // to 1. Regime 1 gives 201 * 0.3 + 301 * 0.2 = 120.5 for resting.
        mdrl[r - 1] = (200 + fr) * 0.3f + (300 + fr) * 0.2f;
        pdi[r - 1] = (200 + fr) * 0.5f;
        mddi[r - 1] = (400 + fr) * 0.3f + (600 + fr) * 0.2f;
    }
    ExpectRates(rates(evap_mode::HotSoak, 1), weigh(hot), "hot soak");
    ExpectRates(rates(evap_mode::PartialDayResting, 1), weigh(prl), "partial-day resting");
    ExpectRates(rates(evap_mode::MultiDayResting, 1), weigh(mdrl), "multi-day resting");
    ExpectRates(rates(evap_mode::PartialDayDiurnal, 1), weigh(pdi), "partial-day diurnal");
    ExpectRates(rates(evap_mode::MultiDayDiurnal, 1), weigh(mddi), "multi-day diurnal");
    // Corrected: every regime's value doubled by its factor.
    float hot2[5];
    for (int r = 0; r < 5; ++r) hot2[r] = 2.0f * hot[r];
    ExpectRates(rates(evap_mode::HotSoak, 2), weigh(hot2), "hot soak corrected");
    // Modes without an evaporative rate: the totals and the two that are no
    // evaporative mode.
    for (BasicMode m : {evap_mode::RestingTotal, evap_mode::DiurnalTotal, BasicMode{9}, BasicMode{10}})
        ExpectRates(rates(m, 2), SlotRates{}, "no such mode");
}

TEST_F(QuilmardEvap, RunningLossByTripDuration) {
    // No trips in the hour: the added term alone.
    const float add[5] = {1, 2, 3, 4, 5};
    // With no trip percentages in any bin the trip part is 0 and the regime's own running-loss
    // term remains.
    ExpectRates(rates(evap_mode::RunningLoss, 1), weigh(add), "no trips");
    // Trips in bins 3 (60 %) and 10 (40 %), rates 0.2 r and 0.7 r.
    data::TRIP_DUR_PCT()(3, Hour{kHour}, kClass, Fuel::Petrol) = 60.0f;
    data::TRIP_DUR_PCT()(10, Hour{kHour}, kClass, Fuel::Petrol) = 40.0f;
    float v[5];
    NoteRunLossTripWritten(kSlot, kAge);
    for (int r = 1; r <= 5; ++r) {
        const float fr = static_cast<float>(r);
        EV_RUNLS_TRIP()(3, index_from<Regime>(r), index_from<Age>(kAge), index_from<TgSlot>(kSlot)) = 0.2f * fr;
        EV_RUNLS_TRIP()(10, index_from<Regime>(r), index_from<Age>(kAge), index_from<TgSlot>(kSlot)) = 0.7f * fr;
        // The trip rates are weighted by percent, hence the division by 100. Regime 1 gives (12 +
        // 28) / 100 + 1 = 1.4, and the other regimes the same multiple of their number.
        v[r - 1] = (60.0f * 0.2f * fr + 40.0f * 0.7f * fr) / 100.0f + fr;
    }
    ExpectRates(rates(evap_mode::RunningLoss, 1), weigh(v), "two bins");
    // Another fuel's row is not read.
    EvapRateContext ctx;
    PrepareEvapContext(kClass, soak_, ctx);
    // The percentages were entered for petrol alone, so diesel falls back to the added term.
    const SlotRates diesel = HourRates(ctx, evap_mode::RunningLoss, kSlot, kAge, Fuel::Diesel, 1);
    ExpectRates(diesel, weigh(add), "diesel row empty");
}

TEST_F(QuilmardEvap, FactorOfZeroStaysZeroAndUncorrectedIgnoresIt) {
    RunArrays& ra = RUN_ARRAYS();
    // Unlike the exhaust factors, an evaporative factor of 0 is applied as it is. Regime 1 then
    // adds nothing, and the rate without I/M drops from 20 to 15.
    for (int r = 1; r <= 5; ++r) ra.EVAP_CF(kAge, Regime{r}, BasicMode{1}, TgSlot{kSlot}, kHour) = r == 1 ? 0.0f : 1.0f;
    const float corrected[5] = {0, 20, 30, 40, 50};
    ExpectRates(rates(evap_mode::HotSoak, 2), weigh(corrected), "regime 1 factor 0");
    const float plain[5] = {10, 20, 30, 40, 50};
    ExpectRates(rates(evap_mode::HotSoak, 1), weigh(plain), "uncorrected");
    // Even a factor that is not a number is not read uncorrected.
    for (int r = 1; r <= 5; ++r) ra.EVAP_CF(kAge, Regime{r}, BasicMode{1}, TgSlot{kSlot}, kHour) = std::numeric_limits<float>::quiet_NaN();
    // A factor that is not a number would spread through the sum and fail the comparison, which
    // proves that option 1 does not touch the table.
    ExpectRates(rates(evap_mode::HotSoak, 1), weigh(plain), "uncorrected ignores EVAP_CF");
}

TEST_F(QuilmardEvap, MultiDayModesZeroWhenEverySoakIsADayOrShorter) {
    // With the whole share in soak class 1, classes 2 and 3 have no weight, and the multi-day
    // modes have no other source.
    soak_(1, index_from<Hour>(kHour), Fuel::Petrol) = 1.0f;
    soak_(2, index_from<Hour>(kHour), Fuel::Petrol) = 0.0f;
    soak_(3, index_from<Hour>(kHour), Fuel::Petrol) = 0.0f;
    for (int option : {1, 2}) {
        ExpectRates(rates(evap_mode::MultiDayResting, option), SlotRates{}, "multi-day resting");
        ExpectRates(rates(evap_mode::MultiDayDiurnal, option), SlotRates{}, "multi-day diurnal");
        // The partial-day rate must stay positive, so the zeros above come from the shares and not
        // from a missing input.
        EXPECT_GT(rates(evap_mode::PartialDayResting, option).no_im, 0.0f);
    }
    // Now all three shares are 0, and the partial-day modes lose their source too.
    soak_(1, index_from<Hour>(kHour), Fuel::Petrol) = 0.0f;
    ExpectRates(rates(evap_mode::PartialDayResting, 1), SlotRates{}, "partial-day resting without short soaks");
    ExpectRates(rates(evap_mode::PartialDayDiurnal, 1), SlotRates{}, "partial-day diurnal without short soaks");
}

TEST_F(QuilmardEvap, OutOfRangeGivesZero) {
    EvapRateContext ctx;
    PrepareEvapContext(kClass, soak_, ctx);
    // Each case has one index out of range and the others valid: slots run from 1 to 10 and ages
    // from 1 to 45, and Fuel::All names no single fuel. The mode is hot soak, which has a rate at
    // the valid position, so a zero comes from the bad index.
    for (auto [slot, age, fuel] : {std::tuple{0, kAge, Fuel::Petrol}, std::tuple{11, kAge, Fuel::Petrol},
                                   std::tuple{kSlot, 0, Fuel::Petrol}, std::tuple{kSlot, 46, Fuel::Petrol},
                                   std::tuple{kSlot, kAge, Fuel::All}}) {
        const SlotRates r = HourRates(ctx, evap_mode::HotSoak, slot, age, fuel, 1);
        EXPECT_EQ(r.no_im, 0.0f);
        EXPECT_EQ(r.im, 0.0f);
    }
    // Without the soak shares nothing is worked out.
    ctx.soak = nullptr;
    // Hot soak does not use the soak shares, yet it is 0 here as well: a context without them
    // turns off the whole calculation.
    EXPECT_EQ(HourRates(ctx, evap_mode::HotSoak, kSlot, kAge, Fuel::Petrol, 1).no_im, 0.0f);
}

}  // namespace
}  // namespace zanto::test
