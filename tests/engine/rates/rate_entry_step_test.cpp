// The rate entry step on hand-filled step and entry values.
#include "engine/rates/rate_entry_step.hpp"

#include <gtest/gtest.h>

namespace zanto::engine {
namespace {

struct Cells {
    float no_im[12] = {}, im[12] = {};
    float no2_no_im = 0.0f, no2_im = 0.0f;
    RateEntryCells ptrs() {
        RateEntryCells c;
        for (int i = 1; i <= 11; ++i) {
            c.grams_no_im[i] = &no_im[i];
            c.grams_im[i] = &im[i];
        }
        c.no2_no_im = &no2_no_im;
        c.no2_im = &no2_im;
        return c;
    }
};

RateStepValues ExhaustStep(int pollutant, int process) {
    RateStepValues st;
    st.pollutant = pollutant;
    st.process = process;
    st.mode = process == 3 ? 6 : 2;
    st.tech_pop_frac = 0.5f;
    st.activity = 10.0f;
    st.std_ratio = 2.0f;
    st.no2_ratio = 0.25f;
    const float ber[4] = {1.0f, 0.5f, 2.0f, 4.0f};
    const float ber_im[4] = {0.8f, 0.5f, 1.0f, 2.0f};
    for (int k = 0; k < 4; ++k) {
        st.ber_no_im[k] = ber[k];
        st.ber_im[k] = ber_im[k];
    }
    return st;
}

RateEntryValues ExhaustEntry() {
    RateEntryValues e;
    const float cf[4] = {1.5f, 1.0f, 2.0f, 3.0f};
    for (int k = 0; k < 4; ++k) e.cfac[k] = cf[k];
    e.start_soak_cf = 0.5f;
    return e;
}

TEST(RateEntryStep, RegimeSumWithoutCfnoAllColumnWithIt) {
    RateStepValues st = ExhaustStep(2, 1);
    const RateEntryValues e = ExhaustEntry();
    RateEntryRates r = ComputeRateEntry(st, e);
    // NORM + MODR + HIGH: 2 x (0.5 x 1 + 2 x 2 + 4 x 3) = 33; ALL: 2 x 1 x 1.5 = 3.
    EXPECT_FLOAT_EQ(r.ber_x_cfac_reg[0], 33.0f);
    EXPECT_FLOAT_EQ(r.ber_x_cfac, 3.0f);
    EXPECT_FLOAT_EQ(r.rn, 33.0f);
    EXPECT_FLOAT_EQ(r.ri, 2.0f * (0.5f + 2.0f + 6.0f));
    st.cfno = true;
    r = ComputeRateEntry(st, e);
    EXPECT_FLOAT_EQ(r.rn, 3.0f);
    EXPECT_FLOAT_EQ(r.ri, 2.0f * 0.8f * 1.5f);
    Cells c;
    AccumulateRateEntry(st, r, c.ptrs());
    EXPECT_FLOAT_EQ(c.no_im[2], 5.0f * 3.0f);
    EXPECT_FLOAT_EQ(c.im[2], 5.0f * 2.4f);
    EXPECT_EQ(c.no2_no_im, 0.0f);  // only NOx adds NO2
    EXPECT_EQ(c.no_im[8], 0.0f);   // only THC and evaporative HC add species
}

TEST(RateEntryStep, StartsScaleEveryColumnByTheSoakFactorAndWearHasUnitRatio) {
    const RateEntryRates start = ComputeRateEntry(ExhaustStep(2, 3), ExhaustEntry());
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(start.cfac[k], ExhaustEntry().cfac[k] * 0.5f);
    EXPECT_FLOAT_EQ(start.rn, 16.5f);
    const RateEntryRates wear = ComputeRateEntry(ExhaustStep(6, 14), ExhaustEntry());
    EXPECT_EQ(wear.std_ratio, 1.0f);
    EXPECT_FLOAT_EQ(wear.rn, 16.5f);
}

TEST(RateEntryStep, NoxAddsNo2AndThcAddsSpecies) {
    Cells c;
    RateStepValues nox = ExhaustStep(3, 1);
    Zanto_RateEntry(nox, ExhaustEntry(), c.ptrs(), false);
    EXPECT_FLOAT_EQ(c.no_im[3], 5.0f * 33.0f);
    EXPECT_FLOAT_EQ(c.no2_no_im, 33.0f * 0.5f * 0.25f * 10.0f);
    RateStepValues thc = ExhaustStep(1, 1);
    Zanto_RateEntry(thc, ExhaustEntry(), c.ptrs(), false);
    const HcSpecies s = HC_Species(33.0f, 1, Fuel::Petrol, 2, 2, VehClass::PC, 2);
    EXPECT_FLOAT_EQ(c.no_im[8], 5.0f * s.tog);
    EXPECT_FLOAT_EQ(c.no_im[9], 5.0f * s.voc);
    EXPECT_FLOAT_EQ(c.no_im[11], 5.0f * s.ch4);
    EXPECT_GT(c.im[8], 0.0f);
}

RateStepValues EvapStep(int process) {
    RateStepValues st;
    st.pollutant = 4;
    st.process = process;
    st.mode = 3;
    st.tech_pop_frac = 1.0f;
    st.activity = 2.0f;
    const float rf[5] = {0.5f, 0.2f, 0.1f, 0.1f, 0.1f};
    const float rfi[5] = {0.6f, 0.2f, 0.1f, 0.1f, 0.0f};
    for (int k = 0; k < 5; ++k) {
        st.evap_regfrac[k] = rf[k];
        st.evap_im_regfrac[k] = rfi[k];
    }
    return st;
}

TEST(RateEntryStep, EvaporativeRegimesFoldIntoThreeColumnsAndAddToThc) {
    RateEntryValues e;
    for (int k = 0; k < 5; ++k) {
        e.evap_ber[k] = static_cast<float>(k + 1);
        e.evap_cfac[k] = 1.0f;
    }
    const RateEntryRates r = ComputeRateEntry(EvapStep(7), e);
    const float w = 0.5f * 1 + 0.2f * 2 + 0.1f * 3 + 0.1f * 4 + 0.1f * 5;
    EXPECT_FLOAT_EQ(r.ber_x_cfac, w);
    EXPECT_FLOAT_EQ(r.ber_x_cfac_reg[0], w);
    EXPECT_FLOAT_EQ(r.ber_x_cfac_reg[1], 0.5f);
    EXPECT_FLOAT_EQ(r.ber_x_cfac_reg[2], 0.2f * 2 + 0.1f * 3 + 0.1f * 4);
    EXPECT_FLOAT_EQ(r.ber_x_cfac_reg[3], 0.5f);
    EXPECT_FLOAT_EQ(r.imber_x_cfac, r.imber_x_cfac_reg[0]);
    Cells c;
    AccumulateRateEntry(EvapStep(7), r, c.ptrs());
    EXPECT_FLOAT_EQ(c.no_im[4], 2.0f * w);
    EXPECT_FLOAT_EQ(c.no_im[1], 2.0f * w);
    EXPECT_FLOAT_EQ(c.no_im[8], 2.0f * 1.0862f * w);
}

TEST(RateEntryStep, MultiDayDiurnalWeighsDaysTwoAndThreeBySoakShares) {
    RateEntryValues e;
    for (int k = 0; k < 5; ++k) {
        e.evap_ber[k] = 100.0f;  // not used by process 11
        e.diur_day2[k] = 1.0f;
        e.diur_day3[k] = 3.0f;
        e.evap_cfac[k] = 1.0f;
    }
    EXPECT_EQ(ComputeRateEntry(EvapStep(11), e).rn, 0.0f);
    e.soak_day_share2 = 0.25f;
    e.soak_day_share3 = 0.5f;
    EXPECT_FLOAT_EQ(ComputeRateEntry(EvapStep(11), e).rn, 1.75f);
}

}  // namespace
}  // namespace zanto::engine
