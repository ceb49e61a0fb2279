// The fleet-rate routine on a hand-made model year: a catalyst petrol slot, an
// SCR diesel slot and evaporative slots, with known basic rates, regime
// fractions and activity. The rate entry step records what it is handed.
#include "engine/rates/zanto_calc.hpp"

#include "core/checked_output.hpp"
#include "core/hooks.hpp"
#include "data/im_benefit.hpp"
#include "data/pm_size.hpp"
#include "data/profile_tables.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/activity/population_steps.hpp"
#include "engine/engine_fixture.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/im_evaluation.hpp"
#include "scenario/scen_rec.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace zanto::test {
namespace {

using engine::RUN_ARRAYS;
using engine::ZantoStep;

// The observer is a free function with no access to the fixture, so the steps it sees are kept in
// one static list. The list outlives a test: SetUp empties it, and a test that wants the steps of
// its latest run alone clears it first.
std::vector<ZantoStep>& recorded() {
    static std::vector<ZantoStep> steps;
    return steps;
}
// Stores a copy, so a step can still be read after the routine has moved on to the next one.
void record(const ZantoStep& s) { recorded().push_back(s); }

// The first group whose attributes pass the test, 0 when none.
template <class F>
int find_group(F&& ok) {
    // Group numbers start at 1, which leaves 0 free to mean "not found"; SetUp asserts that the
    // groups it needs are above 0.
    for (int g = 1; g <= 330; ++g)
        if (ok(g)) return g;
    return 0;
}

int petrol_cat_group() {
    return find_group([](int g) { return engine::EXH_TG_FUEL(g) == 'G' && engine::EXH_TG_CAT(g) == "TWCC"; });
}
// The trailing blank in "SCR " belongs to the four-character catalyst code that is compared.
int scr_group() {
    return find_group([](int g) { return engine::EXH_TG_FUEL(g) == 'D' && engine::EXH_TG_CAT(g) == "SCR "; });
}
int evap_petrol_group() { return find_group([](int g) { return engine::EVAP_TG_FUEL(g) == 'G'; }); }

// A known value of each cell.
float ber_value(int age, int p, int m, int slot, int set, int array) {
    // Each index has its own weight, so a step that reads a neighbouring cell shows up as a wrong
    // value. Age 6, pollutant 2, mode 5, slot 1, set 1, array 0 gives 6 + 6 + 35 + 11 + 13 = 71,
    // hence 0.071. The values are not unique: three more years of age weigh as much as the next
    // pollutant.
    return 0.001f * static_cast<float>(age + 3 * p + 7 * m + 11 * slot + 13 * set + 17 * array);
}

constexpr int kCalYear = 2010;

// SetUp leaves a passenger car of model year 2005 with rates and activity filled in, but with no
// technology slots. A test therefore calls set_slots (or writes TG_SLOTS itself) and then run, and
// checks what the observer recorded.
class ZantoCalcTest : public EngineFixture {
protected:
    scenario::ScenRec scen;
    RunPosition pos;
    int pet = 0, scr = 0, ev = 0;

    // The order matters: the scenario counts are set before the arrays are allocated from the
    // scenario, and fill_rates needs both the arrays and temp_count. The groups are looked up here
    // too, because set_slots uses their numbers.
    void SetUp() override {
        EngineFixture::SetUp();
        scenario::InitScenRec(scen);
        scen.mode = scenario::kModeZanto;
        scen.zanto_rpt.fill(false);
        scen.speed_count = 3;
        scen.temp_count = 2;
        scen.rh_count = 2;
        scen.pm_mode = 3;
        ASSERT_TRUE(engine::AllocRunArrays(scen));
        pet = petrol_cat_group();
        scr = scr_group();
        ev = evap_petrol_group();
        // Starts from default inspection entries, so a benefit applies only where a test stores an
        // entry of its own.
        scenario::IMStepParams().fill(scenario::IMStepEntry{});
        ASSERT_GT(pet, 0);
        ASSERT_GT(scr, 0);
        ASSERT_GT(ev, 0);
        recorded().clear();
        engine::SetZantoEntryObserver(record);
        pos.cal_year = kCalYear;
        set_model_year(VehClass::PC, 2005);
        fill_rates();
        fill_activity();
    }
    // The slots, activity, fuel shares, regime fractions and inspection entries are reached
    // through global accessors and would carry over into the next test, so whatever the fixture or
    // a test wrote there is reset. The observer goes first, and the run arrays are released before
    // the base fixture is torn down.
    void TearDown() override {
        engine::SetZantoEntryObserver(nullptr);
        engine::TG_SLOTS() = engine::TgSlots{};
        engine::Area1() = engine::AreaAverages{};
        engine::TG_FUEL_FRAC_EXH().zero();
        engine::TG_FUEL_FRAC_EVAP().zero();
        engine::EV_REGFRAC_PRE_IM().zero();
        engine::EV_REGFRAC_POST_IM().zero();
        engine::EV_RUNLS_TRIP().zero();
        scenario::IMStepParams().fill(scenario::IMStepEntry{});
        engine::DeallocRunArrays();
        EngineFixture::TearDown();
    }

    void set_model_year(VehClass c, int model_year) {
        pos.veh_class = index_from<VehClass>(static_cast<int>(c));
        pos.model_year = model_year;
        // Model year 1965 has index 1, so 2005 has index 41.
        pos.model_year_index = model_year - 1964;
    }
    // A vehicle of the current calendar year has age 1, so model year 2005 in 2010 has age 6, the
    // value behind most of the expected rates below.
    int age() const { return pos.cal_year - pos.model_year + 1; }

    // Slots: 1 catalyst petrol (60 %) with an evaporative petrol group, 2 SCR
    // diesel (40 %).
    void set_slots(bool swapped = false) {
        // Assigning a fresh TgSlots first removes whatever an earlier call or a test left in the
        // other slots. With swapped set, the two exhaust groups trade places together with their
        // percentages, while the evaporative group stays in slot 1.
        engine::TgSlots& s = engine::TG_SLOTS();
        s = engine::TgSlots{};
        s.exh.id(swapped ? 2 : 1) = pet;
        // The percentage matches the petrol share of 0.6 in fill_activity, as 40 matches the
        // diesel share of 0.4. Each exhaust group is then the whole of its fuel: 0.6 / 0.6 gives a
        // technology share of 1.
        s.exh.frac(swapped ? 2 : 1) = 60.0f;
        s.exh.id(swapped ? 1 : 2) = scr;
        s.exh.frac(swapped ? 1 : 2) = 40.0f;
        s.evap.id(1) = ev;
        s.evap.frac(1) = 100.0f;
    }

    void fill_rates() {
        engine::RunArrays& ra = RUN_ARRAYS();
        // The position in this list is the last argument of ber_value: 0 for rates without I/M, 1
        // before inspection, 2 after it. The tests rebuild their expected values with the same
        // numbers.
        engine::RunArray* arrays[3] = {&ra.TG_BER_NO_IM, &ra.TG_BER_PRE_IM, &ra.TG_BER_POST_IM};
        for (int k = 0; k < 3; ++k)
            for (int set = 0; set <= 3; ++set)
                for (int slot = 1; slot <= 10; ++slot)
                    for (int m = 1; m <= 10; ++m)
                        for (int p = 1; p <= 11; ++p)
                            for (int a = 1; a <= 45; ++a) (*arrays[k])(a, p, m, slot, set) = ber_value(a, p, m, slot, set, k);
        for (int slot = 1; slot <= 10; ++slot)
            for (int r = 1; r <= 5; ++r) {
                for (int a = 1; a <= 45; ++a) {
                    // Hot soak varies with regime and age, while running loss below varies with
                    // the regime alone, so the trip increment a test adds to it stands out.
                    ra.EV_HTSK(Age{a}, Regime{r}, TgSlot{slot}) = 0.1f * static_cast<float>(r) + 0.001f * static_cast<float>(a);
                    ra.EV_RUNLS(Age{a}, Regime{r}, TgSlot{slot}) = 0.2f * static_cast<float>(r);
                    for (int m = 1; m <= 10; ++m) {
                        const auto rg = static_cast<engine::Regime>(r);
                        // The fractions are not meant to add up to 1. They differ before and after
                        // inspection so that their mean, 0.075 times the regime, can be told from
                        // either one: regime 2 has 0.2 and 0.1, mean 0.15.
                        engine::EV_REGFRAC_PRE_IM()(rg, Age{a}, BasicMode{m}, TgSlot{slot}) = 0.1f * static_cast<float>(r);
                        engine::EV_REGFRAC_POST_IM()(rg, Age{a}, BasicMode{m}, TgSlot{slot}) = 0.05f * static_cast<float>(r);
                    }
                }
                for (int d = 1; d <= 3; ++d)
                    for (int t = 1; t <= scen.temp_count; ++t) {
                        // The whole part tells the day and the decimal the temperature entry: day
                        // 2 at temperature 1 is 2.1. Diurnal rates double the whole part, giving
                        // 4.1, so the two loss kinds cannot be mistaken for each other.
                        ra.EV_REST(d, t, Regime{r}, TgSlot{slot}) = static_cast<float>(d) + 0.1f * static_cast<float>(t);
                        ra.EV_DIUR(d, t, Regime{r}, TgSlot{slot}) = 2.0f * static_cast<float>(d) + 0.1f * static_cast<float>(t);
                    }
            }
    }

    void fill_activity() {
        for (int c = 1; c <= 21; ++c)
            for (int f = 1; f <= 3; ++f) {
                const VehClass vc = static_cast<VehClass>(c);
                const Fuel fu = static_cast<Fuel>(f);
                for (int a = 1; a <= 45; ++a) {
                    // The bases 100, 3000 and 500 tell population, travel and starts apart, and
                    // the added age shows which age was read. Age and hour come in a different
                    // order in the travel array than in the starts and idle arrays.
                    engine::AREA1_POP()(Age{a}, vc, fu) = 100.0f + static_cast<float>(a);
                    engine::AREA1_VKT()(Hour{25}, Age{a}, vc, fu) = 3000.0f + static_cast<float>(a);
                    engine::AREA1_STARTS()(Age{a}, Hour{25}, vc, fu) = 500.0f + static_cast<float>(a);
                    engine::AREA1_IDLE()(Age{a}, Hour{25}, vc, fu) = 120.0f;
                }
                for (int y = 1965; y <= 2040; ++y) {
                    // Fuel 1 gets 0.6, fuel 2 gets 0.4 and fuel 3 nothing, so a test that adds an
                    // LPG group has to set that fuel's share as well.
                    engine::TG_FUEL_FRAC_EXH()(fu, y, vc) = f == 1 ? 0.6f : (f == 2 ? 0.4f : 0.0f);
                    engine::TG_FUEL_FRAC_EVAP()(fu, y, vc) = f == 1 ? 1.0f : 0.0f;
                }
            }
    }

    // Handles the one class and model year held in pos and appends to the recorded steps; it does
    // not clear them.
    void run() { engine::Zanto_Calc(scen, pos); }

    // Selects by technology group rather than by slot, so the same call works after the slots are
    // swapped. The result is a copy that survives clearing the list. Checks looped over an empty
    // result pass without testing anything, which is why several tests first assert that it is not
    // empty.
    std::vector<ZantoStep> steps_of(int pollutant, int mode, int group) const {
        std::vector<ZantoStep> out;
        for (const ZantoStep& s : recorded())
            if (static_cast<int>(s.pollutant) == pollutant && index_value(s.mode) == mode && s.tg == group)
                out.push_back(s);
        return out;
    }
};

TEST_F(ZantoCalcTest, ProcessesAndLoopExtentsByTheTable) {
    set_slots();
    run();
    ASSERT_FALSE(recorded().empty());
    // (pollutant, mode) -> process, and entries per step.
    std::map<std::tuple<int, int, int>, int> procs;  // (pollutant, mode, group) -> process
    std::map<std::tuple<int, int, int>, int> entries;
    for (const ZantoStep& s : recorded()) {
        const auto key = std::make_tuple(static_cast<int>(s.pollutant), index_value(s.mode), s.tg);
        procs[key] = static_cast<int>(s.process);
        ++entries[key];
        // The loop indices start at 1 and stay within the extents the step itself carries.
        EXPECT_TRUE(s.h >= 1 && s.h <= s.h_count && s.t >= 1 && s.t <= s.t_count && s.s >= 1 && s.s <= s.s_count);
        EXPECT_NE(static_cast<int>(s.pollutant), 8);
        EXPECT_NE(static_cast<int>(s.pollutant), 9);
        EXPECT_NE(static_cast<int>(s.pollutant), 11);
    }
    const int nh = scen.rh_count, nt = scen.temp_count, ns = scen.speed_count;
    struct Want { int p, m, process, h, t, s; };
    // The last three numbers are the humidity, temperature and speed or time extents, and their
    // product is the expected number of entries. THC in mode 5 gives 2 x 2 x 3 = 12; in mode 6 it
    // has one humidity entry and 30 time entries, so 1 x 2 x 30 = 60.
    const Want exh[] = {{1, 5, 1, nh, nt, ns}, {1, 7, 2, nh, nt, ns}, {1, 6, 3, 1, nt, 30},
                        {6, 8, 14, nh, nt, ns}, {6, 9, 15, nh, nt, ns}, {10, 5, 1, nh, nt, ns}};
    for (const Want& w : exh) {
        const auto key = std::make_tuple(w.p, w.m, pet);
        // Presence is asserted before the lookups because operator[] inserts a missing key, which
        // would hide the absence behind a process of 0.
        ASSERT_TRUE(procs.count(key)) << w.p << "/" << w.m;
        EXPECT_EQ(procs[key], w.process);
        EXPECT_EQ(entries[key], w.h * w.t * w.s) << w.p << "/" << w.m;
    }
    // Modes 1-4 of a unified-cycle class map to no process; mode 10 is the composite.
    for (int m : {1, 2, 3, 4, 10}) EXPECT_FALSE(procs.count(std::make_tuple(1, m, pet))) << m;
    // Evaporative modes do not use the speed count. Mode 1 gives 1 x 2 x 35 = 70 entries, mode 2
    // gives 2 x 2 x 30 = 120, and the remaining modes listed one entry per temperature.
    const Want evp[] = {{4, 1, 5, 1, nt, 35}, {4, 2, 6, nh, nt, 30}, {4, 3, 7, 1, nt, 1},
                        {4, 4, 8, 1, nt, 1},  {4, 6, 10, 1, nt, 1},  {4, 7, 11, 1, nt, 1}};
    for (const Want& w : evp) {
        const auto key = std::make_tuple(w.p, w.m, ev);
        ASSERT_TRUE(procs.count(key)) << w.m;
        EXPECT_EQ(procs[key], w.process);
        EXPECT_EQ(entries[key], w.h * w.t * w.s) << w.m;
    }
    // A class off the unified cycle takes running exhaust from mode 2.
    recorded().clear();
    set_model_year(VehClass::HGV8, 2005);
    run();
    EXPECT_FALSE(steps_of(1, 2, pet).empty());
    EXPECT_TRUE(steps_of(1, 5, pet).empty());
    EXPECT_EQ(engine::ZantoProcessOf(Pollutant::CH4, BasicMode{5}, VehClass::PC), kNoProcess);
    EXPECT_EQ(engine::ZantoProcessOf(Pollutant::THC, BasicMode{5}, VehClass::PC), Process::RunningExhaust);
    EXPECT_EQ(engine::ZantoProcessOf(Pollutant::THC, BasicMode{5}, VehClass::HGV8), kNoProcess);
    EXPECT_EQ(engine::ZantoProcessOf(Pollutant::PM, BasicMode{9}, VehClass::HGV8), Process::BrakeWear);
}

// Sets 1 to 3 with I/M are the mean of the cells before and after inspection. Set 0 is the sum of
// those three means, not the mean of its own cells: for CO in mode 5 at age 6 the means are
// 0.0965, 0.1095 and 0.1225, sum 0.3285, while set 0's own cells would average 0.0835.
TEST_F(ZantoCalcTest, RatesWithIMAreTheMeanBeforeAndAfterInspection) {
    set_slots();
    run();
    const int a = age();
    for (const ZantoStep& s : steps_of(2, 5, pet)) {
        float sum = 0.0f;
        for (int k = 0; k <= 3; ++k) {
            EXPECT_EQ(s.ber_no_im[static_cast<std::size_t>(k)], ber_value(a, 2, 5, 1, k, 0));
            // Set 0 is compared after the loop, once the three means have been summed.
            if (k == 0) continue;
            const float mean = 0.5f * (ber_value(a, 2, 5, 1, k, 1) + ber_value(a, 2, 5, 1, k, 2));
            EXPECT_EQ(s.ber_im[static_cast<std::size_t>(k)], mean);
            sum += mean;
        }
        EXPECT_EQ(s.ber_im[0], sum);
    }
    // Evaporative steps: the mean of the regime fractions before and after.
    for (const ZantoStep& s : steps_of(4, 1, ev))
        for (int r = 1; r <= 5; ++r)
            EXPECT_FLOAT_EQ(s.evap_im_regfrac[static_cast<std::size_t>(r - 1)], 0.075f * static_cast<float>(r));
}

TEST_F(ZantoCalcTest, HeavyDutyPetrolBenefitReplacesTheInspectionMean) {
    set_slots();
    set_model_year(VehClass::PV5, 2005);
    run();
    // With no inspection entry that applies, this class has the same rates with and without I/M,
    // although the cells before and after inspection hold other values. The inspection mean is not
    // used for it.
    for (const ZantoStep& s : steps_of(1, 2, pet)) EXPECT_EQ(s.ber_im, s.ber_no_im);
    scenario::IMStepEntry e;
    e.applies = true;
    e.test_type = 4;
    e.stringency = 1;
    e.repair_cost_limit = 2;
    // The frequency factor scales the benefit from the table, so 0.298 becomes 0.149 and the rates
    // with I/M are 0.851 of those without.
    e.freq_factor = 0.5f;
    scenario::IMStepParams()(1, age()) = e;
    recorded().clear();
    run();
    const float b = 0.5f * data::IM_BEN_TABLE()(Pollutant::THC, kCalYear, 4, 1, 2);
    // Pins the table value itself; without this, a benefit of 0 would satisfy the comparison of
    // rates below.
    EXPECT_NEAR(data::IM_BEN_TABLE()(Pollutant::THC, kCalYear, 4, 1, 2), 0.298f, 1e-6f);
    const std::vector<ZantoStep> st = steps_of(1, 2, pet);
    ASSERT_FALSE(st.empty());
    for (const ZantoStep& s : st)
        for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(s.ber_im[k], (1.0f - b) * s.ber_no_im[k]);
    // A factor that takes the benefit past 1 (1.5 here) gives rates with I/M
    // of 0, not below.
    e.freq_factor = 1.5f / data::IM_BEN_TABLE()(Pollutant::THC, kCalYear, 4, 1, 2);
    // The table holds a copy, so the changed entry has to be stored again before the next run.
    scenario::IMStepParams()(1, age()) = e;
    recorded().clear();
    run();
    const std::vector<ZantoStep> all = steps_of(1, 2, pet);
    ASSERT_FALSE(all.empty());
    for (const ZantoStep& s : all)
        for (std::size_t k = 0; k < 4; ++k) {
            // The rate without I/M must be positive, or a 0 with I/M would say nothing about the
            // lower limit.
            EXPECT_GT(s.ber_no_im[k], 0.0f) << k;
            EXPECT_EQ(s.ber_im[k], 0.0f) << k;
        }
    // Codes outside the table: no benefit, one warning.
    e.test_type = 7;
    scenario::IMStepParams()(1, age()) = e;
    recorded().clear();
    // Two runs with the same codes show that the warning is not repeated; the steps of both are
    // checked below.
    run();
    run();
    for (const ZantoStep& s : steps_of(1, 2, pet)) EXPECT_EQ(s.ber_im, s.ber_no_im);
    EXPECT_EQ(console_count("I/M benefit codes outside"), 1);
}

TEST_F(ZantoCalcTest, ParticulatesTakeTheSizeFractionOfTheirColumn) {
    set_slots();
    const int lpg = find_group([](int g) { return engine::EXH_TG_FUEL(g) == 'L'; });
    ASSERT_GT(lpg, 0);
    engine::TG_SLOTS().exh.id(3) = lpg;
    // Goes with the LPG share of 0.1 set next: 10 % of the fleet over a fuel share of 0.1 makes
    // this group the whole of its fuel.
    engine::TG_SLOTS().exh.frac(3) = 10.0f;
    for (int y = 1965; y <= 2040; ++y) engine::TG_FUEL_FRAC_EXH()(Fuel::LPG, y, VehClass::PC) = 0.1f;
    run();
    const int a = age();
    for (const ZantoStep& s : steps_of(6, 5, pet)) {
        const float f = data::PM_SIZE_FRAC(3, 2, Process::RunningExhaust);
        // Pinning the fraction at a value other than 1 makes sure that the product below really
        // shows it being applied: at age 6 the cell 0.083 becomes 0.0747.
        EXPECT_EQ(f, 0.9f);
        EXPECT_EQ(s.ber_no_im[1], ber_value(a, 6, 5, 1, 1, 0) * f);
    }
    for (const ZantoStep& s : steps_of(6, 9, scr)) EXPECT_EQ(s.ber_no_im[1], ber_value(a, 6, 9, 2, 1, 0) * 0.42f);
    const std::vector<ZantoStep> l = steps_of(6, 5, lpg);
    ASSERT_FALSE(l.empty());
    for (const ZantoStep& s : l) {
        EXPECT_EQ(s.etech, 4);
        // Slot 3 has non-zero basic rates from fill_rates, so the zeros come from the LPG column
        // and not from empty cells.
        for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(s.ber_no_im[k], 0.0f);
    }
}

TEST_F(ZantoCalcTest, MultiDayRestingWeighsDaysTwoAndThreeBySoakShares) {
    // Loaded before the run because the soak-day shares that weigh the two days come out of it;
    // they are read back after the run.
    data::Load_Hourly_Profiles();
    set_slots();
    run();
    const engine::SoakDayShares& sh = engine::SOAK_DAY_SHARE();
    const float s2 = sh(2, Fuel::Petrol), s3 = sh(3, Fuel::Petrol);
    // With both shares at 0 the weighted rate would be 0 on either side, and the comparison would
    // prove nothing.
    EXPECT_GT(s2 + s3, 0.0f);
    const std::vector<ZantoStep> st = steps_of(4, 4, ev);
    ASSERT_EQ(st.size(), static_cast<std::size_t>(scen.temp_count));
    for (const ZantoStep& s : st) {
        const float t = 0.1f * static_cast<float>(s.t);
        // Index 2 is regime 3, as the arrays in a step count from 0. Days 2 and 3 hold 2 + t and 3
        // + t with t a tenth of the temperature entry, so temperature 1 gives 2.1 and 3.1 times
        // their shares. Day 1 has no part in it.
        EXPECT_EQ(s.evap_ber[2], (2.0f + t) * s2 + (3.0f + t) * s3);
    }
    // Running loss adds the trip increment of the time bin; process 11 is
    // left to the entry step.
    for (const ZantoStep& s : steps_of(4, 7, ev)) EXPECT_EQ(s.evap_ber[0], 0.0f);
    for (const ZantoStep& s : steps_of(4, 1, ev)) EXPECT_FLOAT_EQ(s.evap_ber[1], 0.2f + 0.001f * static_cast<float>(age()));
}

// An evaporative step's basic rates are taken once per entry value they
// depend on: every entry of a running-loss step has the trip increment of
// its own time entry (at every humidity and temperature), a resting step
// the rates of its own temperature, and the next step none of the step
// before's.
TEST_F(ZantoCalcTest, EveryEvaporativeEntryHasTheBasicRatesOfItsOwnEntry) {
    set_slots();
    const int a = age();
    for (int k = 1; k <= 30; ++k)
        for (int r = 1; r <= 5; ++r)
            engine::EV_RUNLS_TRIP()(k, static_cast<engine::Regime>(r), Age{a}, TgSlot{1}) =
                0.01f * static_cast<float>(k) + 0.0001f * static_cast<float>(r);
    run();
    const std::vector<ZantoStep> loss = steps_of(4, 2, ev);
    // One entry for each humidity, temperature and time combination: 2 x 2 x 30 = 120.
    ASSERT_EQ(loss.size(), static_cast<std::size_t>(scen.rh_count * scen.temp_count * 30));
    // Regime 1 at time entry 3 expects 0.2 + (0.03 + 0.0001) = 0.2301. The comparison is exact, so
    // the increment is added up first, as it was when stored, and then added to the base rate.
    for (const ZantoStep& s : loss)
        for (int r = 1; r <= 5; ++r)
            ASSERT_EQ(s.evap_ber[static_cast<std::size_t>(r - 1)],
                      0.2f * static_cast<float>(r) + (0.01f * static_cast<float>(s.s) + 0.0001f * static_cast<float>(r)))
                << s.h << " " << s.t << " " << s.s;
    const std::vector<ZantoStep> rest = steps_of(4, 3, ev);
    ASSERT_EQ(rest.size(), static_cast<std::size_t>(scen.temp_count));
    // Mode 3 takes the day 1 resting rate, 1.1 at temperature 1 and 1.2 at temperature 2; a rate
    // left over from another temperature or from the running-loss step would differ.
    for (const ZantoStep& s : rest) EXPECT_EQ(s.evap_ber[0], 1.0f + 0.1f * static_cast<float>(s.t));
    const std::vector<ZantoStep> diurnal = steps_of(4, 6, ev);
    ASSERT_EQ(diurnal.size(), static_cast<std::size_t>(scen.temp_count));
    for (const ZantoStep& s : diurnal) EXPECT_EQ(s.evap_ber[4], 2.0f + 0.1f * static_cast<float>(s.t));
    const std::vector<ZantoStep> soak = steps_of(4, 1, ev);
    ASSERT_EQ(soak.size(), static_cast<std::size_t>(scen.temp_count * 35));
    for (const ZantoStep& s : soak) EXPECT_EQ(s.evap_ber[4], 0.5f + 0.001f * static_cast<float>(a));
}

// The first model year also stands for everything older, so its travel and population are summed
// from its own age up to 45. Here that is 20 ages, with totals of 60710 for travel and 2710 for
// population.
TEST_F(ZantoCalcTest, ActivityOfTheFirstModelYearSumsTheOlderAges) {
    set_slots();
    pos.cal_year = 1990;
    set_model_year(VehClass::PC, 1965);  // index 1, age 26
    run();
    float vmt = 0.0f, pop = 0.0f;
    for (int a = 26; a <= 45; ++a) {
        vmt += 3000.0f + static_cast<float>(a);
        pop += 100.0f + static_cast<float>(a);
    }
    const std::vector<ZantoStep> run_steps = steps_of(2, 5, pet);
    ASSERT_FALSE(run_steps.empty());
    EXPECT_EQ(run_steps.front().activity, vmt);
    const std::vector<ZantoStep> idle = steps_of(2, 7, pet);
    ASSERT_FALSE(idle.empty());
    // The factor 2/24 equals 120/1440 for the idle value of 120 that fill_activity stores, so the
    // activity is about 225.8.
    EXPECT_FLOAT_EQ(idle.front().activity, pop * 2.0f / 24.0f);
    EXPECT_FLOAT_EQ(RUN_ARRAYS().VKT_CLS(ClassRowOf(VehClass::PC), 2), vmt);
    // Idle exhaust without population at the step's own age adds nothing.
    engine::AREA1_POP()(Age{26}, VehClass::PC, Fuel::Petrol) = 0.0f;
    recorded().clear();
    run();
    // Ages 27 to 45 still have population; the zero at the step's own age alone suppresses the
    // idle activity.
    for (const ZantoStep& s : steps_of(2, 7, pet)) EXPECT_EQ(s.activity, 0.0f);
}

// The entries keyed by group, pollutant, mode and entry.
std::map<std::tuple<int, int, int, int, int, int>, ZantoStep> by_key(const std::vector<ZantoStep>& v) {
    std::map<std::tuple<int, int, int, int, int, int>, ZantoStep> m;
    // Entries with the same key overwrite one another and the last one stays, so the maps compare
    // final values and not the order or number of recordings.
    for (const ZantoStep& s : v)
        m[std::make_tuple(s.tg, static_cast<int>(s.pollutant), index_value(s.mode), s.h, s.t, s.s)] = s;
    return m;
}

// Compares everything that must not depend on the slot. The exhaust basic rates are left out
// because ber_value changes with the slot, so the caller checks them against the cells of the new
// slot.
void expect_same_values(const std::vector<ZantoStep>& a, const std::vector<ZantoStep>& b) {
    const auto ma = by_key(a), mb = by_key(b);
    ASSERT_EQ(ma.size(), mb.size());
    for (const auto& [k, s] : ma) {
        // Equal sizes do not prove equal keys; at() throws for a key missing from the second map,
        // which fails the test instead of comparing with an empty step.
        const ZantoStep& o = mb.at(k);
        EXPECT_EQ(s.activity, o.activity);
        EXPECT_EQ(s.tech_pop_frac, o.tech_pop_frac);
        EXPECT_EQ(s.etech, o.etech);
        EXPECT_EQ(s.process, o.process);
        EXPECT_EQ(s.evap_ber, o.evap_ber);
        EXPECT_EQ(s.evap_im_regfrac, o.evap_im_regfrac);
    }
}

TEST_F(ZantoCalcTest, ValuesAndTotalsDoNotDependOnSlotOrderOrThePreviousCall) {
    set_slots();
    run();
    // A copy, since the list is cleared before the final run.
    const std::vector<ZantoStep> first = recorded();
    engine::RunArrays& ra = RUN_ARRAYS();
    float cls[3][4];
    for (int k = 1; k <= 4; ++k) {
        cls[0][k - 1] = ra.VKT_CLS(ClassRowOf(VehClass::PC), k);
        cls[1][k - 1] = ra.TRIP_CLS(ClassRowOf(VehClass::PC), k);
        cls[2][k - 1] = ra.VEH_CLS(ClassRowOf(VehClass::PC), k);
    }
    // Class totals: the activity x TechPopFrac of each exhaust slot.
    const int a = age();
    // Column 2 holds petrol and column 3 diesel. At age 6 both expect 3006 of travel, as each
    // group has a technology share of 1.
    EXPECT_FLOAT_EQ(cls[0][1], (3000.0f + static_cast<float>(a)) * (0.6f / 0.6f));
    EXPECT_FLOAT_EQ(cls[0][2], (3000.0f + static_cast<float>(a)) * (0.4f / 0.4f));
    EXPECT_FLOAT_EQ(cls[1][2], (500.0f + static_cast<float>(a)));
    EXPECT_FLOAT_EQ(cls[2][1], (100.0f + static_cast<float>(a)));

    // The slots swapped, after an evaporative-only call and another model year.
    const int keep_year = pos.model_year;
    // The calls from here to the model year 1998 run exist to leave other state behind. If the
    // routine reused slot or activity values from them, the last run would differ from the first.
    engine::TG_SLOTS() = engine::TgSlots{};
    engine::TG_SLOTS().evap.id(1) = ev;
    engine::TG_SLOTS().evap.frac(1) = 100.0f;
    run();
    set_model_year(VehClass::PC, 1998);
    set_slots();
    run();
    set_model_year(VehClass::PC, keep_year);
    set_slots(true);
    // Puts the rate cells back to their ber_value, so that nothing the earlier calls left in the
    // arrays reaches the final comparison. The class totals are zeroed next for the same reason.
    fill_rates();
    ra.VKT_CLS.zero();
    ra.TRIP_CLS.zero();
    ra.VEH_CLS.zero();
    recorded().clear();
    run();
    expect_same_values(first, recorded());
    // Basic rates by group: the slot index moved, so compare with the slot's own cells.
    // (Mode 6 of the petrol group is its own copy of UC bag 1.)
    for (const ZantoStep& s : recorded()) {
        if (s.evap || s.tg != pet) continue;
        // For CO, mode 6 expects the mode 4 cell of slot 2, 6 + 6 + 28 + 22 + 13 = 75 or 0.075,
        // where its own cell would give 0.087.
        const int src = s.mode == BasicMode{6} ? 4 : index_value(s.mode);
        EXPECT_EQ(s.ber_no_im[1], ber_value(a, static_cast<int>(s.pollutant), src, 2, 1, 0) * s.pm_size_frac);
    }
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(ra.VKT_CLS(ClassRowOf(VehClass::PC), k), cls[0][k - 1]);
        EXPECT_EQ(ra.TRIP_CLS(ClassRowOf(VehClass::PC), k), cls[1][k - 1]);
        EXPECT_EQ(ra.VEH_CLS(ClassRowOf(VehClass::PC), k), cls[2][k - 1]);
    }
}

TEST_F(ZantoCalcTest, ClassLGV3TotalsSumTheEntries) {
    set_slots();
    set_model_year(VehClass::LGV3, 2005);
    engine::RunArrays& ra = RUN_ARRAYS();
    // The first extent is taken from the array and not from speed_count, so the whole dimension is
    // filled and summed.
    const int ns = ra.Grams_NO_IM.extent(0).count;
    float want = 0.0f;
    for (int h = 1; h <= scen.rh_count; ++h)
        for (int t = 1; t <= scen.temp_count; ++t)
            for (int s = 1; s <= ns; ++s) {
                const float v = static_cast<float>(s + 10 * t + 100 * h);
                ra.Grams_NO_IM(s, t, h, index_from<Process>(1), index_from<Pollutant>(3), 2) = v;
                ra.Grams_IM(s, t, h, index_from<Process>(1), index_from<Pollutant>(3), 2) = 2.0f * v;
                want += v;
            }
    // A stale total in a cell with no grams behind it: it shows when the totals are recomputed,
    // because it then turns to 0.
    ra.Grams_NO_IM_TOT(index_from<Process>(5), index_from<Pollutant>(5), 1) = 7.0f;
    run();
    // Worked out at the end of the class, as they stand after its model years.
    EXPECT_EQ(ra.Grams_NO_IM_TOT(index_from<Process>(5), index_from<Pollutant>(5), 1), 7.0f);
    engine::Zanto_EndClass(pos);
    EXPECT_EQ(ra.Grams_NO_IM_TOT(index_from<Process>(1), index_from<Pollutant>(3), 2), want);
    EXPECT_EQ(ra.Grams_IM_TOT(index_from<Process>(1), index_from<Pollutant>(3), 2), 2.0f * want);
    EXPECT_EQ(ra.Grams_NO_IM_TOT(index_from<Process>(5), index_from<Pollutant>(5), 1), 0.0f);
    // Another class leaves them as they are, and so does the end of a class
    // whose model years gave none since.
    ra.Grams_NO_IM_TOT(index_from<Process>(5), index_from<Pollutant>(5), 1) = 7.0f;
    set_model_year(VehClass::PC, 2005);
    run();
    engine::Zanto_EndClass(pos);
    EXPECT_EQ(ra.Grams_NO_IM_TOT(index_from<Process>(5), index_from<Pollutant>(5), 1), 7.0f);
    set_model_year(VehClass::LGV3, 2005);
    engine::Zanto_EndClass(pos);
    EXPECT_EQ(ra.Grams_NO_IM_TOT(index_from<Process>(5), index_from<Pollutant>(5), 1), 7.0f);
}

TEST_F(ZantoCalcTest, AnAgeOutsideTheTableDoesNothing) {
    set_slots();
    set_model_year(VehClass::LGV3, kCalYear - 45);  // age 46
    // A marker in the class whose totals are summed at its end; an early return has to leave it
    // alone.
    RUN_ARRAYS().Grams_NO_IM_TOT(index_from<Process>(1), index_from<Pollutant>(1), 1) = 3.0f;
    run();
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(RUN_ARRAYS().VKT_CLS(ClassRowOf(VehClass::LGV3), 2), 0.0f);
    EXPECT_EQ(RUN_ARRAYS().Grams_NO_IM_TOT(index_from<Process>(1), index_from<Pollutant>(1), 1), 3.0f);
}

TEST_F(ZantoCalcTest, FuelLettersAndTheirErrors) {
    // The group table may hold no evaporative 'E' group, in which case this part is passed over.
    // Where one exists, its letter maps to the LPG fuel index.
    const int e_group = find_group([](int g) { return engine::EVAP_TG_FUEL(g) == 'E'; });
    if (e_group > 0) {
        set_slots();
        engine::TG_SLOTS().evap.id(1) = e_group;
        for (int y = 1965; y <= 2040; ++y) engine::TG_FUEL_FRAC_EVAP()(Fuel::LPG, y, VehClass::PC) = 1.0f;
        run();
        const std::vector<ZantoStep> st = steps_of(4, 1, e_group);
        ASSERT_FALSE(st.empty());
        EXPECT_EQ(st.front().fuel, Fuel::LPG);
        EXPECT_EQ(st.front().etech, 4);
    }
    // A fuel share of 0 gives TechPopFrac 0.
    set_slots();
    // The technology share divides by the fuel share, so a share of 0 has to be caught before it
    // yields an infinite or undefined value.
    for (int y = 1965; y <= 2040; ++y) engine::TG_FUEL_FRAC_EXH()(Fuel::Diesel, y, VehClass::PC) = 0.0f;
    recorded().clear();
    run();
    for (const ZantoStep& s : steps_of(3, 5, scr)) EXPECT_EQ(s.tech_pop_frac, 0.0f);
    // A group without a fuel letter is fatal.
    const int none = find_group([](int g) { return engine::EXH_TG_FUEL(g) == '\0'; });
    if (none == 0) GTEST_SKIP() << "every group has a fuel letter";
    engine::TG_SLOTS().exh.id(2) = none;
    // Reports the current thread as the calculation thread, under which the test expects the fatal
    // error as an exception it can catch. The hook and the error flag are global and are reset
    // below for the tests that follow.
    hooks::core_hooks().on_calc_thread = [] { return true; };
    try {
        run();
        ADD_FAILURE() << "no error";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.routine(), "Zanto_Calc");
        EXPECT_EQ(e.text(), "Unknown fuel type");
    }
    hooks::reset_core_hooks();
    ClearFatalErrorFlag();
}

TEST_F(ZantoCalcTest, ANonFiniteStepValueFailsTheInputFile) {
    set_slots();
    // A single cell that the run does read, slot 1 of the petrol group for CO in mode 5, is enough
    // to fail the whole input file.
    RUN_ARRAYS().TG_BER_NO_IM(Age{age()}, Pollutant::CO, BasicMode{5}, TgSlot{1}, RegimeSet::MODR) = std::nanf("");
    EXPECT_THROW(run(), InputFileFailed);
}

// Needs no fixture, as the activity type depends on pollutant and mode alone.
TEST(ZantoTables, ActivityTypes) {
    using engine::ACT_TYPE;
    using engine::ActivityQuantity;
    constexpr ActivityQuantity T = engine::kActTravel, S = engine::kActTrips, P = engine::kActPop,
                               N = engine::kActNone;
    // Leaves out 4 and 6, evaporative HC and PM, which have rows of their own below. The entries
    // of a row stand for modes 1 to 10, hence the m - 1.
    for (int p : {1, 2, 3, 5, 7, 8, 9, 10, 11}) {
        const Pollutant pl = static_cast<Pollutant>(p);
        const ActivityQuantity want[10] = {T, T, T, T, T, S, P, N, N, T};
        for (int m = 1; m <= 10; ++m) EXPECT_EQ(ACT_TYPE(pl, BasicMode{m}), want[m - 1]) << p << "/" << m;
    }
    // PM differs from the common row in modes 8 and 9, which go by travel instead of having no
    // activity.
    const ActivityQuantity pm[10] = {T, T, T, T, T, S, P, T, T, T};
    const ActivityQuantity evap[10] = {S, S, P, P, P, P, P, P, N, N};
    for (int m = 1; m <= 10; ++m) {
        EXPECT_EQ(ACT_TYPE(Pollutant::PM, BasicMode{m}), pm[m - 1]);
        EXPECT_EQ(ACT_TYPE(Pollutant::EvapHC, BasicMode{m}), evap[m - 1]);
    }
    // Modes just outside 1 to 10 give no activity instead of reading past the table.
    for (int m : {0, 11}) EXPECT_EQ(ACT_TYPE(Pollutant::THC, BasicMode{m}), N) << m;
}

}  // namespace
}  // namespace zanto::test
