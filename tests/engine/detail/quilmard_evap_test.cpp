// Evaporative slot rates of the per-model-year calculation on hand-filled
// per-regime inputs.
#include "engine/detail/quilmard_evap.hpp"

#include "data/hourly_profiles.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/work/work_arrays.hpp"
#include "engine/run_fixture.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

namespace zanto::test {
namespace {

using namespace engine;
using namespace run;

constexpr int kSlot = 2;
constexpr int kAge = 7;
constexpr int kHour = 9;
constexpr VehClass kClass = VehClass::PC;

class QuilmardEvap : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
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
                ra.EVAP_CF(kAge, g, bm, TgSlot{kSlot}, kHour) = 2.0f;
            }
        }
        data::TRIP_DUR_PCT().zero();
        soak_.zero();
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
    SlotRates rates(int mode, int option) {
        EvapRateContext ctx;
        PrepareEvapContext(kClass, soak_, ctx);
        return Quilmard_EvapRates(ctx, BasicMode{mode}, kSlot, kHour, kAge, Fuel::Petrol, option);
    }
    // Expected rates from per-regime values v.
    static SlotRates weigh(const float (&v)[5]) {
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
    static constexpr float kNoIm[5] = {0.5f, 0.2f, 0.15f, 0.1f, 0.05f};
    static constexpr float kPre[5] = {0.6f, 0.2f, 0.1f, 0.05f, 0.05f};
    static constexpr float kPost[5] = {0.8f, 0.1f, 0.05f, 0.05f, 0.0f};
    data::TripDurPctTable saved_trips_;
    SoakHourShares soak_;
};

void ExpectRates(const SlotRates& got, const SlotRates& want, const char* what) {
    EXPECT_NEAR(got.no_im, want.no_im, 1e-4f * (1.0f + want.no_im)) << what;
    EXPECT_NEAR(got.im, want.im, 1e-4f * (1.0f + want.im)) << what;
}

TEST_F(QuilmardEvap, ModesUncorrectedAndCorrected) {
    const float hot[5] = {10, 20, 30, 40, 50};
    const float prl[5] = {101 * 0.5f, 102 * 0.5f, 103 * 0.5f, 104 * 0.5f, 105 * 0.5f};
    float mdrl[5], pdi[5], mddi[5];
    for (int r = 1; r <= 5; ++r) {
        const float fr = static_cast<float>(r);
        mdrl[r - 1] = (200 + fr) * 0.3f + (300 + fr) * 0.2f;
        pdi[r - 1] = (200 + fr) * 0.5f;
        mddi[r - 1] = (400 + fr) * 0.3f + (600 + fr) * 0.2f;
    }
    ExpectRates(rates(1, 1), weigh(hot), "hot soak");
    ExpectRates(rates(3, 1), weigh(prl), "partial-day resting");
    ExpectRates(rates(4, 1), weigh(mdrl), "multi-day resting");
    ExpectRates(rates(6, 1), weigh(pdi), "partial-day diurnal");
    ExpectRates(rates(7, 1), weigh(mddi), "multi-day diurnal");
    // Corrected: every regime's value doubled by its factor.
    float hot2[5];
    for (int r = 0; r < 5; ++r) hot2[r] = 2.0f * hot[r];
    ExpectRates(rates(1, 2), weigh(hot2), "hot soak corrected");
    // Modes without an evaporative rate.
    for (int m : {5, 8, 9, 10}) ExpectRates(rates(m, 2), SlotRates{}, "no such mode");
}

TEST_F(QuilmardEvap, RunningLossByTripDuration) {
    // No trips in the hour: the added term alone.
    const float add[5] = {1, 2, 3, 4, 5};
    ExpectRates(rates(2, 1), weigh(add), "no trips");
    // Trips in bins 3 (60 %) and 10 (40 %), rates 0.2 r and 0.7 r.
    data::TRIP_DUR_PCT()(3, kHour, kClass, Fuel::Petrol) = 60.0f;
    data::TRIP_DUR_PCT()(10, kHour, kClass, Fuel::Petrol) = 40.0f;
    float v[5];
    NoteRunLossTripWritten(kSlot, kAge);
    for (int r = 1; r <= 5; ++r) {
        const float fr = static_cast<float>(r);
        EV_RUNLS_TRIP()(3, index_from<Regime>(r), index_from<Age>(kAge), index_from<TgSlot>(kSlot)) = 0.2f * fr;
        EV_RUNLS_TRIP()(10, index_from<Regime>(r), index_from<Age>(kAge), index_from<TgSlot>(kSlot)) = 0.7f * fr;
        v[r - 1] = (60.0f * 0.2f * fr + 40.0f * 0.7f * fr) / 100.0f + fr;
    }
    ExpectRates(rates(2, 1), weigh(v), "two bins");
    // Another fuel's row is not read.
    EvapRateContext ctx;
    PrepareEvapContext(kClass, soak_, ctx);
    const SlotRates diesel = Quilmard_EvapRates(ctx, BasicMode{2}, kSlot, kHour, kAge, Fuel::Diesel, 1);
    ExpectRates(diesel, weigh(add), "diesel row empty");
}

TEST_F(QuilmardEvap, FactorOfZeroStaysZeroAndUncorrectedIgnoresIt) {
    RunArrays& ra = RUN_ARRAYS();
    for (int r = 1; r <= 5; ++r) ra.EVAP_CF(kAge, Regime{r}, BasicMode{1}, TgSlot{kSlot}, kHour) = r == 1 ? 0.0f : 1.0f;
    const float corrected[5] = {0, 20, 30, 40, 50};
    ExpectRates(rates(1, 2), weigh(corrected), "regime 1 factor 0");
    const float plain[5] = {10, 20, 30, 40, 50};
    ExpectRates(rates(1, 1), weigh(plain), "uncorrected");
    // Even a factor that is not a number is not read uncorrected.
    for (int r = 1; r <= 5; ++r) ra.EVAP_CF(kAge, Regime{r}, BasicMode{1}, TgSlot{kSlot}, kHour) = std::numeric_limits<float>::quiet_NaN();
    ExpectRates(rates(1, 1), weigh(plain), "uncorrected ignores EVAP_CF");
}

TEST_F(QuilmardEvap, MultiDayModesZeroWhenEverySoakIsADayOrShorter) {
    soak_(1, index_from<Hour>(kHour), Fuel::Petrol) = 1.0f;
    soak_(2, index_from<Hour>(kHour), Fuel::Petrol) = 0.0f;
    soak_(3, index_from<Hour>(kHour), Fuel::Petrol) = 0.0f;
    for (int option : {1, 2}) {
        ExpectRates(rates(4, option), SlotRates{}, "multi-day resting");
        ExpectRates(rates(7, option), SlotRates{}, "multi-day diurnal");
        EXPECT_GT(rates(3, option).no_im, 0.0f);
    }
    soak_(1, index_from<Hour>(kHour), Fuel::Petrol) = 0.0f;
    ExpectRates(rates(3, 1), SlotRates{}, "partial-day resting without short soaks");
    ExpectRates(rates(6, 1), SlotRates{}, "partial-day diurnal without short soaks");
}

TEST_F(QuilmardEvap, OutOfRangeGivesZero) {
    EvapRateContext ctx;
    PrepareEvapContext(kClass, soak_, ctx);
    for (auto [slot, hour, age] : {std::tuple{0, kHour, kAge}, std::tuple{11, kHour, kAge}, std::tuple{kSlot, 0, kAge},
                                   std::tuple{kSlot, 25, kAge}, std::tuple{kSlot, kHour, 46}}) {
        const SlotRates r = Quilmard_EvapRates(ctx, BasicMode{1}, slot, hour, age, Fuel::Petrol, 1);
        EXPECT_EQ(r.no_im, 0.0f);
        EXPECT_EQ(r.im, 0.0f);
    }
}

}  // namespace
}  // namespace zanto::test
