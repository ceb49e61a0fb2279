// The rate entry step: its body on hand-filled step and entry values, and
// the entry on small run arrays (where it reads its factors and which cells
// it adds to).
#include "engine/rates/rate_entry_step.hpp"

#include "engine/engine_fixture.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/factors/zanto_cf.hpp"
#include "engine/rates/zanto_calc.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/scen_rec.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace zanto::engine {
namespace {

ZantoStep ExhaustStep(Pollutant pollutant, Process process) {
    ZantoStep st;
    st.pollutant = pollutant;
    st.process = process;
    st.mode = BasicMode{process == Process::StartExhaust ? 6 : 2};
    st.fuel = Fuel::Petrol;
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
    st.mode = BasicMode{3};
    st.fuel = Fuel::Petrol;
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

// The rate with I/M is the sum of its regimes' products whatever the rate
// without: where the correction factors weigh a repaired vehicle's regime
// more than the regime it left, it comes out above the rate without, and
// its species follow it.
TEST(RateEntryBody, RateWithIMIsItsRegimeSumEvenAboveTheRateWithout) {
    const std::array<float, 5> factor_cases[] = {
        {10.0f, 1.0f, 1.0f, 1.0f, 2.0f},  // Normal weighed five times Super High: above
        {1.0f, 1.0f, 1.0f, 1.0f, 2.0f},   // factors rising with the regime: below
    };
    for (const auto& cfac : factor_cases) {
        SCOPED_TRACE(cfac[0]);
        RateEntryInputs e;
        for (int k = 0; k < 5; ++k) e.evap_cfac[k] = cfac[static_cast<std::size_t>(k)];
        // With I/M the Super High tenth is repaired to Normal.
        const RateEntryRates r = ComputeRateEntry(EvapStep(Process::HotSoak), e);
        const float rn = 0.5f * 1 * cfac[0] + 0.2f * 2 + 0.1f * 3 + 0.1f * 4 + 0.1f * 5 * cfac[4];
        const float ri = 0.6f * 1 * cfac[0] + 0.2f * 2 + 0.1f * 3 + 0.1f * 4;
        EXPECT_FLOAT_EQ(r.rn, rn);
        EXPECT_FLOAT_EQ(r.ri, ri);
        EXPECT_FLOAT_EQ(r.species_im.tog, r.ri * (r.species_no_im.tog / r.rn));
    }
    // The same for an exhaust step whose Normal factor outweighs the others.
    ZantoStep st = ExhaustStep(Pollutant::CO, Process::RunningExhaust);
    st.ber_im = {0.9f, 0.9f, 0.0f, 0.0f};  // all lower, Normal higher
    RateEntryInputs e = ExhaustEntry();
    e.cfac[1] = 50.0f;
    const RateEntryRates r = ComputeRateEntry(st, e);
    EXPECT_FLOAT_EQ(r.rn, 2.0f * (0.5f * 50 + 2.0f * 2 + 4.0f * 3));
    EXPECT_FLOAT_EQ(r.ri, 2.0f * (0.9f * 50));
    EXPECT_GT(r.ri, r.rn);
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
        flat_at_first_temperature = false;
    }
    void TearDown() override {
        EV_REGFRAC().zero();
        DeallocRunArrays();
        EngineFixture::TearDown();
    }
    // Pieces that tell their cell: lead 1 + t/10 + set/10000, speed
    // 1 + s/100, humidity 1 + h/1000 (1 at temperature 1 when
    // flat_at_first_temperature), AC 1 (sets 1..3); a start blend
    // 1 + t/10 + s/100 + 1/1000 + set/10000.
    static inline bool flat_at_first_temperature = false;
    static float lead(int t, int set) { return 1.0f + 0.1f * static_cast<float>(t) + 0.0001f * static_cast<float>(set); }
    static float speed(int s) { return 1.0f + 0.01f * static_cast<float>(s); }
    static float humidity(int h, int t) {
        return flat_at_first_temperature && t == 1 ? 1.0f : 1.0f + 0.001f * static_cast<float>(h);
    }
    static float start_blend(int t, int s, int set) {
        return 1.0f + 0.1f * static_cast<float>(t) + 0.01f * static_cast<float>(s) + 0.001f + 0.0001f * static_cast<float>(set);
    }
    // The factor of column k (0..3; 0 is set 1) that the pieces give.
    static float product(int t, int s, int h, int k) { return lead(t, std::max(k, 1)) * speed(s) * humidity(h, t) * 1.0f; }
    static void form_product(Pollutant p, BasicMode m) {
        const ZantoCfShape& z = RUN_ARRAYS().e_allcf_shape;
        float* b = FormZantoCf(p, m, 1, ZantoCfKind::Product);
        ASSERT_NE(b, nullptr);
        for (RegimeSet r : index_range(RegimeSet::NORM, RegimeSet::HIGH)) {
            const int set = index_value(r);
            for (int t = 1; t <= z.nt; ++t) b[z.lead(r, t - 1)] = lead(t, set);
            for (int s = 1; s <= z.ns; ++s) b[z.spd(r, s - 1)] = speed(s);
            for (int h = 1; h <= z.nh; ++h)
                for (int t = 1; t <= z.nt; ++t) b[z.rh(r, h - 1, t - 1)] = humidity(h, t);
        }
        for (int h = 1; h <= z.nh; ++h)
            for (int t = 1; t <= z.nt; ++t) b[z.ac(h - 1, t - 1)] = 1.0f;
    }
    static void form_start(Pollutant p, float (*value)(int t, int s, int set)) {
        const ZantoCfShape& z = RUN_ARRAYS().e_allcf_shape;
        float* b = FormZantoCf(p, exh_mode::Start, 1, ZantoCfKind::Start);
        ASSERT_NE(b, nullptr);
        for (RegimeSet r : index_range(RegimeSet::NORM, RegimeSet::HIGH))
            for (int t = 1; t <= z.nt; ++t)
                for (int s = 1; s <= ZantoCfShape::kStartIndices; ++s)
                    b[z.start(r, t - 1, s - 1)] = value(t, s, index_value(r));
    }
    void alloc() {
        ASSERT_TRUE(AllocRunArrays(scen));
        RunArrays& ra = RUN_ARRAYS();
        for (Pollutant p : {Pollutant::THC, Pollutant::NOx}) {
            form_product(p, BasicMode{2});
            form_start(p, start_blend);
        }
        for (int s = 1; s <= 37; ++s)
            for (Pollutant p : {Pollutant::THC, Pollutant::NOx}) ra.START_SOAK_CF(p, TgSlot{1}, s) = 0.5f;
        for (int s = 1; s <= kZantoEvapBins; ++s)
            for (int k = 1; k <= 5; ++k)
                for (int t = 1; t <= scen.temp_count; ++t) ra.EVAP_CF(t, Regime{k}, BasicMode{3}, TgSlot{1}, s) = 1.0f;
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
    void step_loops_add_what_entries_add();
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
    const float f[4] = {product(1, 3, 2, 0), product(1, 3, 2, 1), product(1, 3, 2, 2), product(1, 3, 2, 3)};
    const float rn = 0.5f * f[1] + 2.0f * f[2] + 4.0f * f[3];
    EXPECT_FLOAT_EQ(ra.Grams_NO_IM(3, 1, 2, index_from<Process>(1), index_from<Pollutant>(3), 2), 2 * 5.0f * rn);
    EXPECT_FLOAT_EQ(ra.Grams_NO2_NO_IM(3, 1, 2, index_from<Process>(1), 2), 2 * rn * 0.5f * 0.25f * 10.0f);
    EXPECT_EQ(ra.Grams_NO_IM(3, 1, 1, index_from<Process>(1), index_from<Pollutant>(3), 2), 0.0f);  // another humidity
    EXPECT_EQ(ra.Grams_NO_IM(3, 1, 2, index_from<Process>(1), index_from<Pollutant>(3), 1), 0.0f);  // another column
    EXPECT_EQ(ra.Grams_NO_IM(3, 1, 2, index_from<Process>(1), index_from<Pollutant>(8), 2), 0.0f);  // NOx adds no species

    // THC adds its species rows; the start entry takes the soak factor.
    ZantoStep thc = prepared(ExhaustStep(Pollutant::THC, Process::StartExhaust));
    ASSERT_TRUE(thc.cells.ok);
    thc.std_ratio = 1.0f;
    entry(thc, 1, 2, 30);
    const float g[4] = {1.5010f, 1.5011f, 1.5012f, 1.5013f};  // t 2, s 30, h 1
    const float rn_start = 0.5f * (0.5f * g[1] + 2.0f * g[2] + 4.0f * g[3]);
    EXPECT_FLOAT_EQ(ra.Grams_NO_IM(30, 2, 1, index_from<Process>(3), index_from<Pollutant>(1), 2), 5.0f * rn_start);
    const HcSpecies sp = HC_SpeciesOf(HC_SpeciesRows(kSpeciesExhaust, Fuel::Petrol, 2, 2, VehClass::PC, BasicMode{6}), rn_start);
    EXPECT_FLOAT_EQ(ra.Grams_NO_IM(30, 2, 1, index_from<Process>(3), index_from<Pollutant>(8), 2), 0.5f * sp.tog * 10.0f);
    EXPECT_FLOAT_EQ(ra.Grams_NO_IM(30, 2, 1, index_from<Process>(3), index_from<Pollutant>(9), 2), 0.5f * sp.voc * 10.0f);
    EXPECT_FLOAT_EQ(ra.Grams_NO_IM(30, 2, 1, index_from<Process>(3), index_from<Pollutant>(11), 2), 0.5f * sp.ch4 * 10.0f);
}

// The loop over a whole exhaust step adds to every cell exactly what the
// entries one by one add (bit for bit), with and without CFNO, for running,
// start and NOx steps, with and without an observer (entry by entry, or a
// row's additions array by array), and hands every entry to the observer in
// order.
std::vector<std::array<int, 3>>& seen_entries() {
    static std::vector<std::array<int, 3>> v;
    return v;
}
void note_entry(const ZantoStep& st) { seen_entries().push_back({st.h, st.t, st.s}); }

// The arrays a step filled hold, byte for byte, what its entries one by one
// put there.
template <std::size_t N>
void ExpectAsOneByOne(const std::vector<std::vector<float>>& one_by_one, RunArray* (&cells)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        EXPECT_EQ(std::memcmp(one_by_one[i].data(), cells[i]->data(), cells[i]->bytes()), 0) << "array " << i;
}

// Without an observer no entry is seen; with one, every entry of the step
// once. True when the entries seen are there to be checked in order.
bool ExpectEntriesSeen(bool observed, const ZantoStep& st) {
    if (!observed) {
        EXPECT_TRUE(seen_entries().empty());
        return false;
    }
    const std::size_t all = static_cast<std::size_t>(st.h_count * st.t_count * st.s_count);
    EXPECT_EQ(seen_entries().size(), all);
    return seen_entries().size() == all;
}

TEST_F(RateEntryOnRunArrays, AStepLoopAddsWhatItsEntriesAdd) {
    step_loops_add_what_entries_add();
}

// THC rates that stay the same from one humidity entry to the next at the
// first temperature and change at the second: the species the loop keeps
// from the previous humidity entry serve only where the rate is the same.
TEST_F(RateEntryOnRunArrays, AStepLoopAddsWhatItsEntriesAddWhereRatesStayWithHumidity) {
    flat_at_first_temperature = true;
    scen.rh_count = 3;
    step_loops_add_what_entries_add();
}

// Longer rows than the loop takes at once (speed lists past 32 entries, of
// which the first 24 have factors formed).
TEST_F(RateEntryOnRunArrays, AStepLoopAddsWhatItsEntriesAddOverLongRows) {
    scen.speed_count = 40;
    step_loops_add_what_entries_add();
}

void RateEntryOnRunArrays::step_loops_add_what_entries_add() {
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
        st.std_ratio = 1.0f;  // the ratio table is not filled here
        st.cfno = c.cfno;
        st.ber_im = {0.8f, 4.0f, 1.0f, 2.0f};  // Normal above: without CFNO the rate with I/M is above
        std::vector<std::vector<float>> one_by_one;
        for (RunArray* a : cells) a->zero();
        for (int h = 1; h <= st.h_count; ++h)
            for (int t = 1; t <= st.t_count; ++t)
                for (int s = 1; s <= st.s_count; ++s) entry(st, h, t, s);
        for (RunArray* a : cells) one_by_one.emplace_back(a->data(), a->data() + a->size());
        double sum = 0.0;
        for (float v : one_by_one[0]) sum += v;
        EXPECT_GT(sum, 0.0);
        for (bool observed : {true, false}) {
            SCOPED_TRACE(observed ? "observed" : "not observed");
            // A step of other species rows just before: what it converted
            // serves the step in hand nowhere.
            ZantoStep diesel = st;
            diesel.species_rows = HC_SpeciesRows(kSpeciesExhaust, Fuel::Diesel, 2, 1, VehClass::PC, st.mode);
            Zanto_RateEntries(diesel);
            for (RunArray* a : cells) a->zero();
            seen_entries().clear();
            if (observed) SetZantoEntryObserver(note_entry);
            Zanto_RateEntries(st);
            SetZantoEntryObserver(nullptr);
            ExpectAsOneByOne(one_by_one, cells);
            if (!ExpectEntriesSeen(observed, st)) continue;
            EXPECT_EQ(seen_entries().front(), (std::array<int, 3>{1, 1, 1}));
            EXPECT_EQ(seen_entries()[1], (std::array<int, 3>{1, 1, 2}));
            EXPECT_EQ(seen_entries().back(), (std::array<int, 3>{st.h_count, st.t_count, st.s_count}));
        }
    }
}

// A running-loss step's entries of one temperature and time entry, added
// at every humidity entry at once, add what the entries one by one add;
// with an observer they go one by one (h = 1..h_count).
TEST_F(RateEntryOnRunArrays, AnEvaporativeEntryAtEveryHumidityAddsWhatItsEntriesAdd) {
    scen.rh_count = 3;
    alloc();
    RunArrays& ra = RUN_ARRAYS();
    for (int r = 1; r <= 5; ++r) EV_REGFRAC()(index_from<Regime>(r), Age{5}, BasicMode{3}, TgSlot{1}) = 0.1f * r;
    for (int s = 1; s <= 30; ++s)
        for (int k = 1; k <= 5; ++k)
            for (int t = 1; t <= scen.temp_count; ++t)
                ra.EVAP_CF(t, Regime{k}, BasicMode{3}, TgSlot{1}, s) = 1.0f + 0.1f * static_cast<float>(t) + 0.01f * static_cast<float>(s) +
                                            0.001f * static_cast<float>(k);
    ZantoStep st = prepared(EvapStep(Process::RunningLoss));
    ASSERT_TRUE(st.cells.ok);
    ASSERT_FALSE(st.ac);
    ASSERT_EQ(st.h_count, 3);
    st.std_ratio = 1.0f;
    const auto rates_of = [](int s) {
        std::array<float, 5> b{};
        for (int k = 0; k < 5; ++k) b[static_cast<std::size_t>(k)] = static_cast<float>(k + 1) + 0.1f * static_cast<float>(s);
        return b;
    };
    RunArray* cells[] = {&ra.Grams_NO_IM, &ra.Grams_IM};
    for (RunArray* a : cells) a->zero();
    for (int h = 1; h <= st.h_count; ++h)
        for (int t = 1; t <= st.t_count; ++t)
            for (int s = 1; s <= st.s_count; ++s) {
                st.evap_ber = rates_of(s);
                entry(st, h, t, s);
            }
    std::vector<std::vector<float>> one_by_one;
    for (RunArray* a : cells) one_by_one.emplace_back(a->data(), a->data() + a->size());
    EXPECT_GT(ra.Grams_NO_IM(30, 2, 3, index_from<Process>(6), index_from<Pollutant>(8), 2), 0.0f);
    for (bool observed : {false, true}) {
        SCOPED_TRACE(observed ? "observed" : "not observed");
        for (RunArray* a : cells) a->zero();
        seen_entries().clear();
        if (observed) SetZantoEntryObserver(note_entry);
        EXPECT_EQ(ZantoEntriesGoOneByOne(st), observed);
        for (st.t = 1; st.t <= st.t_count; ++st.t)
            for (st.s = 1; st.s <= st.s_count; ++st.s) {
                st.evap_ber = rates_of(st.s);
                Zanto_EvapEntryAtEveryHumidity(st);
                EXPECT_EQ(st.h, st.h_count + 1);
            }
        SetZantoEntryObserver(nullptr);
        ExpectAsOneByOne(one_by_one, cells);
        if (!ExpectEntriesSeen(observed, st)) continue;
        EXPECT_EQ(seen_entries()[0], (std::array<int, 3>{1, 1, 1}));
        EXPECT_EQ(seen_entries()[1], (std::array<int, 3>{2, 1, 1}));
        EXPECT_EQ(seen_entries()[3], (std::array<int, 3>{1, 1, 2}));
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
    EXPECT_FLOAT_EQ(ra.Grams_NO_IM(1, 2, 1, index_from<Process>(7), index_from<Pollutant>(4), 2), 2.0f * w);
    EXPECT_FLOAT_EQ(ra.Grams_NO_IM(1, 2, 1, index_from<Process>(7), index_from<Pollutant>(1), 2), 2.0f * w);
    EXPECT_FLOAT_EQ(ra.Grams_NO_IM(1, 2, 1, index_from<Process>(7), index_from<Pollutant>(8), 2), 2.0f * 1.0862f * w);
}

// Without humidity entries only the processes that run over them (running
// and idle exhaust, running loss, tyre and brake wear) have no entries; a
// start and the resting loss still add at humidity index 1.
TEST_F(RateEntryOnRunArrays, WithoutHumidityEntriesOnlyTheHumidityProcessesDrop) {
    scen.rh_count = 0;
    alloc();
    RunArrays& ra = RUN_ARRAYS();
    ASSERT_EQ(ra.Grams_NO_IM.extent(2).count, 1);
    for (Process x : {Process::RunningExhaust, Process::IdleExhaust, Process::TyreWear, Process::BrakeWear}) {
        const ZantoStep st = prepared(ExhaustStep(Pollutant::PM, x));
        EXPECT_EQ(st.h_count, 0) << static_cast<int>(x);
        EXPECT_FALSE(st.cells.ok) << static_cast<int>(x);
    }
    EXPECT_EQ(prepared(EvapStep(Process::RunningLoss)).h_count, 0);
    EXPECT_FALSE(prepared(EvapStep(Process::RunningLoss)).cells.ok);

    form_start(Pollutant::THC, [](int, int, int) { return 1.0f; });
    ZantoStep start = prepared(ExhaustStep(Pollutant::THC, Process::StartExhaust));
    ASSERT_TRUE(start.cells.ok);
    start.std_ratio = 1.0f;
    entry(start, 1, 2, 30);
    // 0.5 (soak) x 5 (weight) x (0.5 + 2 + 4).
    EXPECT_FLOAT_EQ(ra.Grams_NO_IM(30, 2, 1, index_from<Process>(3), index_from<Pollutant>(1), 2), 0.5f * 5.0f * 6.5f);

    for (int r = 1; r <= 5; ++r) EV_REGFRAC()(index_from<Regime>(r), Age{5}, BasicMode{3}, TgSlot{1}) = 0.2f;
    ZantoStep rest = prepared(EvapStep(Process::PartialDayResting));
    ASSERT_TRUE(rest.cells.ok);
    rest.std_ratio = 1.0f;
    entry(rest, 1, 2, 1);
    EXPECT_FLOAT_EQ(ra.Grams_NO_IM(1, 2, 1, index_from<Process>(7), index_from<Pollutant>(4), 2), 2.0f * 0.2f * (1 + 2 + 3 + 4 + 5));
}

}  // namespace
}  // namespace zanto::engine
