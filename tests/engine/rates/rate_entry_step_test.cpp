// The rate entry step: its body on hand-filled step and entry values, and
// the entry on small run arrays (where it reads its factors and which cells
// it adds to).
#include "engine/rates/rate_entry_step.hpp"

#include "engine/engine_fixture.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/rates/zanto_calc.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/scen_rec.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace zanto::engine {
namespace {

ZantoStep ExhaustStep(Pollutant pollutant, Process process) {
    ZantoStep st;
    st.pollutant = pollutant;
    st.process = process;
    st.mode = process == Process::StartExhaust ? 6 : 2;
    st.fuel = 1;
    st.fuel_era = 2;
    st.cat_flag = 2;
    st.etech = 2;
    st.slot = 1;
    st.tech_pop_frac = 0.5f;
    st.activity = 10.0f;
    st.std_ratio = 2.0f;
    st.no2_ratio = 0.25f;
    st.ber_no_im = {1.0f, 0.5f, 2.0f, 4.0f};
    st.ber_im = {0.8f, 0.5f, 1.0f, 2.0f};
    st.species_rows = HC_SpeciesRows(kSpeciesExhaust, Fuel::Petrol, 2, 2, VehClass::PC, st.mode);
    return st;
}

RateEntryInputs ExhaustEntry() {
    RateEntryInputs e;
    const float cf[4] = {1.5f, 1.0f, 2.0f, 3.0f};
    for (int k = 0; k < 4; ++k) e.cfac[k] = cf[k];
    e.start_soak_cf = 0.5f;
    return e;
}

TEST(RateEntryBody, RegimeSumWithoutCfnoAllColumnWithIt) {
    ZantoStep st = ExhaustStep(Pollutant::CO, Process::RunningExhaust);
    const RateEntryInputs e = ExhaustEntry();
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
    // The air-conditioning offset is added to every column's basic rate.
    RateEntryInputs ac = e;
    ac.ac_offset = 1.0f;
    EXPECT_FLOAT_EQ(ComputeRateEntry(st, ac).rn, 2.0f * 2.0f * 1.5f);
}

TEST(RateEntryBody, StartsScaleEveryColumnByTheSoakFactorAndWearHasUnitRatio) {
    const RateEntryRates start = ComputeRateEntry(ExhaustStep(Pollutant::CO, Process::StartExhaust), ExhaustEntry());
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(start.cfac[k], ExhaustEntry().cfac[k] * 0.5f);
    EXPECT_FLOAT_EQ(start.rn, 16.5f);
    const RateEntryRates wear = ComputeRateEntry(ExhaustStep(Pollutant::PM, Process::TyreWear), ExhaustEntry());
    EXPECT_EQ(wear.std_ratio, 1.0f);
    EXPECT_FLOAT_EQ(wear.rn, 16.5f);
}

ZantoStep EvapStep(Process process) {
    ZantoStep st;
    st.pollutant = Pollutant::EvapHC;
    st.evap = true;
    st.process = process;
    st.mode = 3;
    st.fuel = 1;
    st.fuel_era = 2;
    st.cat_flag = 2;
    st.etech = 2;
    st.slot = 1;
    st.tech_pop_frac = 1.0f;
    st.activity = 2.0f;
    st.evap_regfrac = {0.5f, 0.2f, 0.1f, 0.1f, 0.1f};
    st.evap_im_regfrac = {0.6f, 0.2f, 0.1f, 0.1f, 0.0f};
    for (int k = 0; k < 5; ++k) st.evap_ber[static_cast<std::size_t>(k)] = static_cast<float>(k + 1);
    st.species_rows = HC_SpeciesRows(kSpeciesEvap, Fuel::Petrol, 2, 2, VehClass::PC, st.mode);
    return st;
}

TEST(RateEntryBody, EvaporativeRegimesFoldIntoThreeColumns) {
    RateEntryInputs e;
    for (float& f : e.evap_cfac) f = 1.0f;
    const RateEntryRates r = ComputeRateEntry(EvapStep(Process::PartialDayResting), e);
    const float w = 0.5f * 1 + 0.2f * 2 + 0.1f * 3 + 0.1f * 4 + 0.1f * 5;
    EXPECT_FLOAT_EQ(r.ber_x_cfac, w);
    EXPECT_FLOAT_EQ(r.ber_x_cfac_reg[0], w);
    EXPECT_FLOAT_EQ(r.ber_x_cfac_reg[1], 0.5f);
    EXPECT_FLOAT_EQ(r.ber_x_cfac_reg[2], 0.2f * 2 + 0.1f * 3 + 0.1f * 4);
    EXPECT_FLOAT_EQ(r.ber_x_cfac_reg[3], 0.5f);
    EXPECT_FLOAT_EQ(r.imber_x_cfac, r.imber_x_cfac_reg[0]);
    EXPECT_FLOAT_EQ(r.species_no_im.tog, 1.0862f * w);  // evaporative petrol mode 3
}

TEST(RateEntryBody, MultiDayDiurnalWeighsDaysTwoAndThreeBySoakShares) {
    ZantoStep st = EvapStep(Process::MultiDayDiurnal);
    st.evap_ber.fill(100.0f);  // not used by the multi-day diurnal loss
    RateEntryInputs e;
    for (int k = 0; k < 5; ++k) {
        e.diur_day2[k] = 1.0f;
        e.diur_day3[k] = 3.0f;
        e.evap_cfac[k] = 1.0f;
    }
    EXPECT_EQ(ComputeRateEntry(st, e).rn, 0.0f);
    st.soak_day_share2 = 0.25f;
    st.soak_day_share3 = 0.5f;
    EXPECT_FLOAT_EQ(ComputeRateEntry(st, e).rn, 1.75f);
}

// A repaired vehicle's regime weighed more by its correction factors than
// the regime it left: the rate with I/M is held at the rate without (never
// above it), and its species follow the held rate; a rate with I/M below the
// one without is kept.
TEST(RateEntryBody, RateWithIMNeverAboveRateWithout) {
    struct Case {
        const char* what;
        std::array<float, 5> evap_cfac;
        bool held;
    };
    const Case cases[] = {
        {"Normal weighed five times Super High", {10.0f, 1.0f, 1.0f, 1.0f, 2.0f}, true},
        {"factors rising with the regime", {1.0f, 1.0f, 1.0f, 1.0f, 2.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RateEntryInputs e;
        for (int k = 0; k < 5; ++k) e.evap_cfac[k] = c.evap_cfac[static_cast<std::size_t>(k)];
        // With I/M the Super High tenth is repaired to Normal.
        const RateEntryRates r = ComputeRateEntry(EvapStep(Process::HotSoak), e);
        const float rn = 0.5f * 1 * c.evap_cfac[0] + 0.2f * 2 + 0.1f * 3 + 0.1f * 4 + 0.1f * 5 * c.evap_cfac[4];
        const float ri = 0.6f * 1 * c.evap_cfac[0] + 0.2f * 2 + 0.1f * 3 + 0.1f * 4;
        EXPECT_FLOAT_EQ(r.rn, rn);
        EXPECT_FLOAT_EQ(r.ri, c.held ? rn : ri);
        EXPECT_LE(r.ri, r.rn);
        EXPECT_FLOAT_EQ(r.species_im.tog, r.ri * (r.species_no_im.tog / r.rn));
    }
    // The same for an exhaust step whose Normal factor outweighs the others.
    ZantoStep st = ExhaustStep(Pollutant::CO, Process::RunningExhaust);
    st.ber_im = {0.9f, 0.9f, 0.0f, 0.0f};  // all lower, Normal higher
    RateEntryInputs e = ExhaustEntry();
    e.cfac[1] = 50.0f;
    const RateEntryRates r = ComputeRateEntry(st, e);
    EXPECT_FLOAT_EQ(r.rn, 2.0f * (0.5f * 50 + 2.0f * 2 + 4.0f * 3));
    EXPECT_FLOAT_EQ(r.ri, r.rn);
}

// The entry on the run arrays of a scenario of 3 speeds, 2 temperatures and
// 2 (or 0) humidities.
class RateEntryOnRunArrays : public test::EngineFixture {
protected:
    scenario::ScenRec scen;

    void SetUp() override {
        EngineFixture::SetUp();
        scenario::InitScenRec(scen);
        scen.mode = scenario::kModeZanto;
        scen.zanto_rpt.fill(false);
        scen.speed_count = 3;
        scen.temp_count = 2;
        scen.rh_count = 2;
    }
    void TearDown() override {
        EV_REGFRAC().zero();
        DeallocRunArrays();
        EngineFixture::TearDown();
    }
    void alloc() {
        ASSERT_TRUE(AllocRunArrays(scen));
        RunArrays& ra = RUN_ARRAYS();
        // A factor that tells its cell: 1 + t/10 + s/100 + h/1000 + k/10000.
        for (int k = 0; k <= 3; ++k)
            for (int h = 1; h <= scen.rh_count; ++h)
                for (int s = 1; s <= 30; ++s)
                    for (int t = 1; t <= scen.temp_count; ++t)
                        for (int p : {1, 3})
                            for (int m : {2, 6}) ra.E_ALLCF(t, s, h, p, m, 1, k) = 1.0f + 0.1f * t + 0.01f * s + 0.001f * h + 0.0001f * k;
        for (int s = 1; s <= 37; ++s) ra.START_SOAK_CF(1, 1, s) = 0.5f;
        for (int s = 1; s <= 180; ++s)
            for (int k = 1; k <= 5; ++k)
                for (int t = 1; t <= scen.temp_count; ++t) ra.EVAP_CF(t, k, 3, 1, s) = 1.0f;
    }
    ZantoStep prepared(ZantoStep st) {
        const ZantoExtents ext = ZantoLoopExtents(st.process, scen);
        st.h_count = ext.h;
        st.t_count = ext.t;
        st.s_count = ext.s;
        st.veh_class = VehClass::PC;
        st.age = 5;
        PrepareRateEntryStep(st);
        return st;
    }
    static void entry(ZantoStep& st, int h, int t, int s) {
        st.h = h;
        st.t = t;
        st.s = s;
        Zanto_RateEntry(st);
    }
};

TEST_F(RateEntryOnRunArrays, AnEntryReadsAndAddsItsOwnCells) {
    alloc();
    TG_SLOTS() = TgSlots{};
    ZantoStep st = prepared(ExhaustStep(Pollutant::NOx, Process::RunningExhaust));
    ASSERT_TRUE(st.cells.ok);
    st.std_ratio = 1.0f;
    st.no2_ratio = 0.25f;
    entry(st, 2, 1, 3);
    entry(st, 2, 1, 3);
    const RunArrays& ra = RUN_ARRAYS();
    const float f[4] = {1.1320f, 1.1321f, 1.1322f, 1.1323f};  // t 1, s 3, h 2
    const float rn = 0.5f * f[1] + 2.0f * f[2] + 4.0f * f[3];
    EXPECT_FLOAT_EQ(ra.Grams_NO_IM(3, 1, 2, 1, 3, 2), 2 * 5.0f * rn);
    EXPECT_FLOAT_EQ(ra.Grams_NO2_NO_IM(3, 1, 2, 1, 2), 2 * rn * 0.5f * 0.25f * 10.0f);
    EXPECT_EQ(ra.Grams_NO_IM(3, 1, 1, 1, 3, 2), 0.0f);  // another humidity
    EXPECT_EQ(ra.Grams_NO_IM(3, 1, 2, 1, 3, 1), 0.0f);  // another column
    EXPECT_EQ(ra.Grams_NO_IM(3, 1, 2, 1, 8, 2), 0.0f);  // NOx adds no species

    // THC adds its species rows; the start entry takes the soak factor.
    ZantoStep thc = prepared(ExhaustStep(Pollutant::THC, Process::StartExhaust));
    ASSERT_TRUE(thc.cells.ok);
    thc.std_ratio = 1.0f;
    entry(thc, 1, 2, 30);
    const float g[4] = {1.5010f, 1.5011f, 1.5012f, 1.5013f};  // t 2, s 30, h 1
    const float rn_start = 0.5f * (0.5f * g[1] + 2.0f * g[2] + 4.0f * g[3]);
    EXPECT_FLOAT_EQ(ra.Grams_NO_IM(30, 2, 1, 3, 1, 2), 5.0f * rn_start);
    const HcSpecies sp = HC_Species(rn_start, kSpeciesExhaust, Fuel::Petrol, 2, 2, VehClass::PC, 6);
    EXPECT_FLOAT_EQ(ra.Grams_NO_IM(30, 2, 1, 3, 8, 2), 0.5f * sp.tog * 10.0f);
    EXPECT_FLOAT_EQ(ra.Grams_NO_IM(30, 2, 1, 3, 9, 2), 0.5f * sp.voc * 10.0f);
    EXPECT_FLOAT_EQ(ra.Grams_NO_IM(30, 2, 1, 3, 11, 2), 0.5f * sp.ch4 * 10.0f);
}

// The loop over a whole exhaust step adds to every cell exactly what the
// entries one by one add (bit for bit), with and without CFNO, for running,
// start and NOx steps, and hands every entry to the observer in order.
std::vector<std::array<int, 3>>& seen_entries() {
    static std::vector<std::array<int, 3>> v;
    return v;
}
void note_entry(const ZantoStep& st) { seen_entries().push_back({st.h, st.t, st.s}); }

TEST_F(RateEntryOnRunArrays, AStepLoopAddsWhatItsEntriesAdd) {
    alloc();
    TG_SLOTS() = TgSlots{};
    struct Case {
        Pollutant p;
        Process x;
        bool cfno;
    };
    const Case cases[] = {{Pollutant::THC, Process::RunningExhaust, false}, {Pollutant::THC, Process::StartExhaust, true},
                          {Pollutant::NOx, Process::RunningExhaust, false}, {Pollutant::NOx, Process::StartExhaust, false}};
    RunArrays& ra = RUN_ARRAYS();
    RunArray* cells[] = {&ra.Grams_NO_IM, &ra.Grams_IM, &ra.Grams_NO2_NO_IM, &ra.Grams_NO2_IM};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.p) * 100 + static_cast<int>(c.x));
        ZantoStep st = prepared(ExhaustStep(c.p, c.x));
        ASSERT_TRUE(st.cells.ok);
        st.cfno = c.cfno;
        st.ber_im = {0.8f, 4.0f, 1.0f, 2.0f};  // Normal above: without CFNO the rate with I/M is held
        std::vector<std::vector<float>> one_by_one;
        for (RunArray* a : cells) a->zero();
        for (int h = 1; h <= st.h_count; ++h)
            for (int t = 1; t <= st.t_count; ++t)
                for (int s = 1; s <= st.s_count; ++s) entry(st, h, t, s);
        for (RunArray* a : cells) one_by_one.emplace_back(a->data(), a->data() + a->size());
        for (RunArray* a : cells) a->zero();
        seen_entries().clear();
        SetZantoEntryObserver(note_entry);
        Zanto_RateEntries(st);
        SetZantoEntryObserver(nullptr);
        for (std::size_t i = 0; i < std::size(cells); ++i)
            EXPECT_TRUE(std::equal(one_by_one[i].begin(), one_by_one[i].end(), cells[i]->data())) << "array " << i;
        ASSERT_EQ(seen_entries().size(), static_cast<std::size_t>(st.h_count * st.t_count * st.s_count));
        EXPECT_EQ(seen_entries().front(), (std::array<int, 3>{1, 1, 1}));
        EXPECT_EQ(seen_entries()[1], (std::array<int, 3>{1, 1, 2}));
        EXPECT_EQ(seen_entries().back(), (std::array<int, 3>{st.h_count, st.t_count, st.s_count}));
    }
}

TEST_F(RateEntryOnRunArrays, EvaporativeEntriesAddToTheirRowAndThc) {
    alloc();
    for (int r = 1; r <= 5; ++r) EV_REGFRAC()(index_from<Regime>(r), Age{5}, BasicMode{3}, TgSlot{1}) = 0.2f;
    ZantoStep st = prepared(EvapStep(Process::PartialDayResting));
    ASSERT_TRUE(st.cells.ok);
    EXPECT_FLOAT_EQ(st.evap_regfrac[0], 0.2f);
    st.std_ratio = 1.0f;
    entry(st, 1, 2, 1);
    const RunArrays& ra = RUN_ARRAYS();
    const float w = 0.2f * (1 + 2 + 3 + 4 + 5);
    EXPECT_FLOAT_EQ(ra.Grams_NO_IM(1, 2, 1, 7, 4, 2), 2.0f * w);
    EXPECT_FLOAT_EQ(ra.Grams_NO_IM(1, 2, 1, 7, 1, 2), 2.0f * w);
    EXPECT_FLOAT_EQ(ra.Grams_NO_IM(1, 2, 1, 7, 8, 2), 2.0f * 1.0862f * w);
}

TEST_F(RateEntryOnRunArrays, WithoutHumidityEntriesNoProcessHasCells) {
    scen.rh_count = 0;
    alloc();
    // Running exhaust has no entries at all; a start entry would lie outside
    // the arrays, so its step adds nothing.
    EXPECT_EQ(prepared(ExhaustStep(Pollutant::CO, Process::RunningExhaust)).h_count, 0);
    EXPECT_FALSE(prepared(ExhaustStep(Pollutant::CO, Process::RunningExhaust)).cells.ok);
    EXPECT_FALSE(prepared(ExhaustStep(Pollutant::CO, Process::StartExhaust)).cells.ok);
    EXPECT_EQ(RUN_ARRAYS().Grams_NO_IM.size(), 0u);
}

}  // namespace
}  // namespace zanto::engine
