// Basic emission rates of an exhaust technology group: the odometer repair
// reset, the PM forms and caps, the diesel PM Normal cap, the heavy-duty
// factor, the regime sets and the composite mode, the age range, the groups
// without fuel letter, refused steps and the regime-fraction rows. Probe
// coefficients (zero-mile rate 0, deterioration 1) make a regime rate show
// the odometer the step used.
#include "engine/factors/basic_rates.hpp"

#include "core/channels.hpp"
#include "core/checked_output.hpp"
#include "data/basic_rate_tables.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/engine_fixture.hpp"
#include "engine/factors/hd_adjust.hpp"
#include "engine/factors/regime_fractions.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/rates/check_tech_fracs.hpp"
#include "engine/work/work_arrays.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <filesystem>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using zanto::scenario::QuilmardReport;


using namespace zanto::engine;
using zanto::BasicMode;
using zanto::Fuel;
using zanto::OptionFlag;
using zanto::Pollutant;
using zanto::TechGroup;
using zanto::VehClass;
using zanto::index_from;

// One-based class indices, turned into VehClass by Run. They stay plain ints so that a test can
// also pass an index past the last class.
constexpr int kPC = 1, kTAXI = 2, kHGV7 = 6, kPV5 = 10;

// The engine's tables, slots and age range are global state. The fixture therefore sets them to
// known values before each test and puts back the slots and the age range afterwards; a test may
// change any of them freely in between.
class BasicRates : public zanto::test::EngineFixture {
protected:
    // The base fixture goes first, since the steps after it overwrite parts of the engine state.
    // Every fuel and class gets the same odometer curve, so an expected value depends on the age
    // alone.
    void SetUp() override {
        EngineFixture::SetUp();
        zanto::data::Load_BER_Defaults();
        Reset_RegimeGrowth_Defaults();
        zanto::scenario::IM_REGIME_INPUTS() = zanto::scenario::IMRegimeInputs{};
        saved_slots_ = TG_SLOTS();
        saved_range_ = AgeRange();
        TG_SLOTS() = TgSlots{};
        // Rates are filled up to one age past the last one, so a last age of 44 just reaches the
        // array's upper bound of 45.
        AgeRange() = {1, 44};
        // The dimensions are age, pollutant, mode, exhaust slot and regime set, in the order in
        // which Set reads them. Zeroing afterwards lets a test take a 0 as "nothing was written
        // here".
        ASSERT_TRUE(RUN_ARRAYS().TG_BER_NO_IM.allocate({{1, 45}, {1, 11}, {1, 10}, {1, 10}, {0, 4}}));
        RUN_ARRAYS().TG_BER_NO_IM.zero();
        NEGNORM_AGE_SLOT().fill(45);
        NEGNORM_AGE_MY().fill(45);
        // Warnings are given once until this reset, so without it a notice raised by an earlier
        // test could suppress one that this test counts.
        Reset_BER_Notices();
        for (int a = 1; a <= 45; ++a)
            for (int f = 1; f <= 3; ++f)
                for (int c = 1; c <= 21; ++c)
                    AREA1_ODO()(zanto::Age{a}, index_from<Fuel>(f), index_from<VehClass>(c)) = Odo(a);
    }
    // The heavy-duty programmes and the coefficients go back to their defaults before the saved
    // slots and age range return. A test may already have released the array itself, so release
    // has to bear a second call.
    void TearDown() override {
        RUN_ARRAYS().TG_BER_NO_IM.release();
        for (int k = 1; k <= kHDAdjPrograms; ++k) HDAdj_SetActiveForTest(k, false);
        zanto::data::Load_BER_Defaults();
        TG_SLOTS() = saved_slots_;
        AgeRange() = saved_range_;
        EngineFixture::TearDown();
    }

    // The odometer at the end of each age (10,000 miles), growing faster
    // than linearly so that differences tell the ages apart.
    static float Odo(int a) { return 0.9f * static_cast<float>(a) + 0.01f * static_cast<float>(a * a); }

    // Works out one step for one group: the group is put in the slot with a share of 100 percent,
    // the position is filled to match, and Calc_TG_BER is called. The model year follows from its
    // index, so the default 50 means 2014. The slot and pos_.tg get the same group here. Results
    // are left in the global arrays, which Reg and Set read.
    void Run(int year, int veh_class, int group, int model_year_index = 50, int slot = 1) {
        TG_SLOTS().exh.id(slot) = group;
        TG_SLOTS().exh.frac(slot) = 100.0f;
        pos_.cal_year = year;
        pos_.veh_class = index_from<VehClass>(veh_class);
        pos_.model_year_index = model_year_index;
        pos_.model_year = model_year_index + 1964;
        pos_.tg_slot = slot;
        pos_.tg = group;
        pos_.evap_tg = false;
        pos_.fuel = Get_TG_Fuel(group, false);
        Calc_TG_BER(scen_, pos_);
    }

    // Sets the coefficients of (pollutant, mode, group) in every regime.
    static void SetCell(Pollutant p, int mode, int group, float z, float d) {
        // Equal coefficients in all regimes give equal rates, so a difference between regimes must
        // come from the calculation and not from the input.
        for (Regime r : kAllRegimes) {
            zanto::data::BER_ZM(r)(p, index_from<BasicMode>(mode), index_from<TechGroup>(group)) = z;
            zanto::data::BER_DR(r)(p, index_from<BasicMode>(mode), index_from<TechGroup>(group)) = d;
        }
    }
    // Reads the rate per regime, before weighting by the regime fractions. This table has no slot
    // index, so it shows the latest step.
    static float Reg(int age, Pollutant p, int mode, Regime r = Regime::Normal) {
        return REG_BER()(age, p, index_from<BasicMode>(mode), r);
    }
    // Reads the rates already weighted by the regime fractions. Set 1 is the first regime, set 2
    // the sum of the middle three, set 3 the fifth, and set 0 the total of all five.
    static float Set(int age, Pollutant p, int mode, int set, int slot = 1) {
        return static_cast<const RunArray&>(RUN_ARRAYS().TG_BER_NO_IM)(age, static_cast<int>(p), mode, slot, set);
    }

    zanto::scenario::ScenRec scen_;
    zanto::RunPosition pos_;
    TgSlots saved_slots_;
    AgeRangeRec saved_range_;
};

// One step and the odometer it should use. With zero-mile rate 0 and deterioration 1 the rate
// equals that odometer, so want is compared with the rate directly.
struct ResetCase {
    const char* what;
    int year, veh_class, group;
    Pollutant pol;
    int age;
    float want;
};

// The cases fit one rule: from 2013 on, the odometer at age k is subtracted, where k is the age
// less the years since 2013, counted as at least one. For age 5 in 2016, k is 5 - 3 = 2, giving
// 4.75 - 1.84 = 2.91; in 2013 and 2014 alike k is 4, giving 4.75 - 3.76 = 0.99. At k = 0 or below
// the full odometer stays. TAXI in group 19 loses the reset for NOx from 2015 but keeps it for CO.
TEST_F(BasicRates, OdometerRepairResetByYearGroupClassAndPollutant) {
    const ResetCase cases[] = {
        {"2012: no reset", 2012, kPV5, 140, Pollutant::NOx, 5, Odo(5)},
        {"2013, group 140, age 5", 2013, kPV5, 140, Pollutant::NOx, 5, Odo(5) - Odo(4)},
        {"2014, group 140, age 5", 2014, kPV5, 140, Pollutant::NOx, 5, Odo(5) - Odo(4)},
        {"2016, group 140, age 5", 2016, kPV5, 140, Pollutant::NOx, 5, Odo(5) - Odo(2)},
        {"2016, group 140, age 2", 2016, kPV5, 140, Pollutant::NOx, 2, Odo(2)},
        {"2016, group 140, age 3 (k = 0)", 2016, kPV5, 140, Pollutant::NOx, 3, Odo(3)},
        {"TAXI 19 NOx 2013", 2013, kTAXI, 19, Pollutant::NOx, 5, Odo(5) - Odo(4)},
        {"TAXI 19 NOx 2014", 2014, kTAXI, 19, Pollutant::NOx, 5, Odo(5) - Odo(4)},
        {"TAXI 19 NOx 2015", 2015, kTAXI, 19, Pollutant::NOx, 5, Odo(5)},
        {"TAXI 19 CO 2013", 2013, kTAXI, 19, Pollutant::CO, 5, Odo(5) - Odo(4)},
        {"TAXI 19 CO 2015", 2015, kTAXI, 19, Pollutant::CO, 5, Odo(5) - Odo(3)},
        {"TAXI 19 CO 2020", 2020, kTAXI, 19, Pollutant::CO, 10, Odo(10) - Odo(3)},
        {"PV5 19 NOx 2016 (only TAXI keeps NOx)", 2016, kPV5, 19, Pollutant::NOx, 5, Odo(5) - Odo(2)},
        {"group 24: no reset", 2016, kPC, 24, Pollutant::NOx, 5, Odo(5)},
    };
    for (const ResetCase& c : cases) {
        SetCell(c.pol, 2, c.group, 0.0f, 1.0f);
        Run(c.year, c.veh_class, c.group);
        EXPECT_FLOAT_EQ(Reg(c.age, c.pol, 2), c.want) << c.what;
        // The first and the last regime must agree, because the reset belongs to the odometer and
        // not to a regime.
        EXPECT_FLOAT_EQ(Reg(c.age, c.pol, 2, Regime::SuperHigh), c.want) << c.what;
        // Drops the probe coefficients, so that the next case starts from the built-in ones.
        zanto::data::Load_BER_Defaults();
    }
}

TEST_F(BasicRates, OdometerAfterTheResetIsNeverNegative) {
    // An odometer that falls from age 4 to age 5 (an edited table).
    AREA1_ODO()(zanto::Age{4}, Fuel::LPG, VehClass::PV5) = Odo(5) + 1.0f;
    // In 2013 the reset at age 5 subtracts the odometer of age 4. With the edited table that is
    // 4.75 - 5.75 = -1, which has to be held at 0; a zero-mile rate of 0 then makes the rate
    // exactly 0.
    SetCell(Pollutant::THC, 2, 140, 0.0f, 1.0f);
    Run(2013, kPV5, 140);
    EXPECT_EQ(Reg(5, Pollutant::THC, 2), 0.0f);
    // The regime fractions of the same step must not turn negative either.
    for (Regime r : kAllRegimes) EXPECT_GE(REGFRAC()(r, 5, Pollutant::THC), 0.0f);
}

TEST_F(BasicRates, PmFormsAndCaps) {
    // Age 30: odometer 36, beyond both caps.
    const float x = Odo(30);
    // If the odometer did not exceed the linear cap, the capped and uncapped forms would give the
    // same number and the checks below would prove nothing.
    ASSERT_GT(x, kPmCapLinear);
    // Modes 1 and 2 are the capped ones for the LPG group, mode 7 is not. The small deterioration
    // keeps the two forms comparable: uncapped, 0.01 * 36 + 2 = 2.36.
    for (int mode : {1, 2, 7}) {
        SetCell(Pollutant::PM, mode, 140, 2.0f, 0.01f);  // LPG, "TWCF"
        SetCell(Pollutant::PM, mode, 1, 2.0f, 0.01f);    // petrol, "NONE"
        SetCell(Pollutant::PM, mode, 175, 2.0f, 0.01f);  // diesel
    }
    // The year 2012 lies before the repair reset, so age 30 shows its full odometer.
    Run(2012, kPV5, 140);
    // In mode 1 this group takes the exponential form with its own cap, while mode 2 takes the
    // linear form with the other cap and mode 7 the linear form without one.
    EXPECT_FLOAT_EQ(Reg(30, Pollutant::PM, 1), 2.0f * std::exp(0.01f * kPmCapExponential));
    EXPECT_FLOAT_EQ(Reg(30, Pollutant::PM, 2), 0.01f * kPmCapLinear + 2.0f);
    EXPECT_FLOAT_EQ(Reg(30, Pollutant::PM, 7), 0.01f * x + 2.0f);
    Run(2012, kPC, 1);
    // The petrol group differs from the LPG group in mode 1, where it is linear instead of
    // exponential.
    EXPECT_FLOAT_EQ(Reg(30, Pollutant::PM, 1), 0.01f * kPmCapLinear + 2.0f);
    EXPECT_FLOAT_EQ(Reg(30, Pollutant::PM, 7), 0.01f * x + 2.0f);
    Run(2012, kPC, 175);
    // The diesel group is linear and uncapped even in modes 1 and 2.
    EXPECT_FLOAT_EQ(Reg(30, Pollutant::PM, 1), 0.01f * x + 2.0f);
    EXPECT_FLOAT_EQ(Reg(30, Pollutant::PM, 2), 0.01f * x + 2.0f);
}

// The fields mode2 and mode5 are the Normal PM rates wanted in those modes: 5 where the cap leaves
// the rate alone, 1 where it applies.
struct CapCase {
    const char* what;
    int veh_class, group, model_year_index;
    float mode2, mode5;
};

// The cap takes the smaller of the Normal and SuperHigh rates, here min(5, 1) = 1. It applies in
// mode 5 for PC and in mode 2 for HGV7, up to model year index 37 (2001); from index 38 both modes
// keep 5.
TEST_F(BasicRates, DieselPmNormalCappedBySuperHighInTheRunningMode) {
    const CapCase cases[] = {
        {"PC, index 37", kPC, 175, 37, 5.0f, 1.0f},
        {"HGV7, index 37", kHGV7, 137, 37, 1.0f, 5.0f},
        {"PC, index 38", kPC, 175, 38, 5.0f, 5.0f},
        {"HGV7, index 38", kHGV7, 137, 38, 5.0f, 5.0f},
    };
    for (const CapCase& c : cases) {
        for (int mode : {2, 5}) {
            // First all regimes get 3, then Normal and SuperHigh are overwritten, so the order
            // matters. Deterioration 0 makes the rates independent of age and odometer.
            SetCell(Pollutant::PM, mode, c.group, 3.0f, 0.0f);
            zanto::data::BER_ZM(Regime::Normal)(Pollutant::PM, index_from<BasicMode>(mode), index_from<TechGroup>(c.group)) = 5.0f;
            zanto::data::BER_ZM(Regime::SuperHigh)(Pollutant::PM, index_from<BasicMode>(mode), index_from<TechGroup>(c.group)) = 1.0f;
        }
        Run(2020, c.veh_class, c.group, c.model_year_index);
        EXPECT_EQ(Reg(3, Pollutant::PM, 2), c.mode2) << c.what;
        EXPECT_EQ(Reg(3, Pollutant::PM, 5), c.mode5) << c.what;
        // High stays at 3 although it also exceeds the SuperHigh rate of 1: the cap concerns the
        // Normal regime.
        EXPECT_EQ(Reg(3, Pollutant::PM, 5, Regime::High), 3.0f) << c.what;
    }
}

TEST_F(BasicRates, RegimeSetsAndTheCompositeMode) {
    Run(2020, kPC, 24);  // built-in data, a unified-cycle class
    // Age 45 is the extra age after the last one of the range; the other two lie inside it.
    for (int age : {1, 20, 45}) {
        for (Pollutant p : {Pollutant::THC, Pollutant::NOx, Pollutant::PM, Pollutant::CO2}) {
            float f[5];
            for (int r = 0; r < 5; ++r) f[r] = REGFRAC()(kAllRegimes[r], age, p);
            for (int n : {1, 2, 5, 7}) {
                float w[5];
                // The products are added below from left to right, in regime order. Float addition
                // depends on the order, so the exact comparisons hold only while the engine adds
                // in the same order.
                for (int r = 0; r < 5; ++r) w[r] = f[r] * Reg(age, p, n, kAllRegimes[r]);
                EXPECT_EQ(Set(age, p, n, 1), w[0]);
                EXPECT_EQ(Set(age, p, n, 2), w[1] + w[2] + w[3]);
                EXPECT_EQ(Set(age, p, n, 3), w[4]);
                // The total comes from the five products themselves. Adding up sets 1 to 3 instead
                // could differ in the last bit.
                EXPECT_EQ(Set(age, p, n, 0), w[0] + w[1] + w[2] + w[3] + w[4]);
                EXPECT_GT(Set(age, p, n, 0), 0.0f);
            }
            EXPECT_EQ(Set(age, p, 6, 0), 0.0f);  // the start mode is filled elsewhere
            const float b1 = Set(age, p, 1, 1), b2 = Set(age, p, 2, 1), b3 = Set(age, p, 3, 1);
            // Modes 1 and 3 share the weight 3.59 as 0.43 and 0.57, and mode 2 has 3.91. As 3.59 +
            // 3.91 = 7.5, equal rates in the three modes give that same rate as composite.
            EXPECT_FLOAT_EQ(Set(age, p, 10, 1), ((0.43f * b1 + 0.57f * b3) * 3.59f + 3.91f * b2) / 7.5f);
            // In the composite mode, unlike the modes above, the total is the sum of the three
            // sets.
            EXPECT_EQ(Set(age, p, 10, 0), Set(age, p, 10, 1) + Set(age, p, 10, 2) + Set(age, p, 10, 3));
        }
        // These two pollutants get no basic rate from this step, so their entries keep the zero of
        // SetUp.
        EXPECT_EQ(Set(age, Pollutant::TOG, 2, 0), 0.0f);
        EXPECT_EQ(Set(age, Pollutant::EvapHC, 1, 0), 0.0f);
    }
    // PM wear and the composite of a class measured on FTP bag 2: a copy.
    Run(2020, kHGV7, 137, 50, 2);
    for (int set = 1; set <= 3; ++set) EXPECT_EQ(Set(7, Pollutant::NOx, 10, set, 2), Set(7, Pollutant::NOx, 2, set, 2));
    // The sets are copied from mode 2, but the total is again added up from them, so it is checked
    // against the sum and not against the total of mode 2.
    EXPECT_EQ(Set(7, Pollutant::NOx, 10, 0, 2),
              Set(7, Pollutant::NOx, 2, 1, 2) + Set(7, Pollutant::NOx, 2, 2, 2) + Set(7, Pollutant::NOx, 2, 3, 2));
    EXPECT_GT(Set(7, Pollutant::PM, 8, 0, 2), 0.0f);
    EXPECT_GT(Set(7, Pollutant::PM, 9, 0, 2), 0.0f);
    // The earlier slot keeps its entries.
    EXPECT_GT(Set(7, Pollutant::NOx, 2, 0, 1), 0.0f);
}

TEST_F(BasicRates, AgesUpToOneAfterTheLastAgeOfTheStep) {
    // With last age 3 the step fills ages 1 to 4 and leaves age 5 at zero.
    AgeRange() = {1, 3};
    Run(2020, kPC, 24);
    EXPECT_GT(Set(4, Pollutant::CO, 2, 0), 0.0f);
    EXPECT_EQ(Set(5, Pollutant::CO, 2, 0), 0.0f);
    // One age after 45 would lie outside the array, so filling has to stop at 45 while still
    // covering it.
    AgeRange() = {1, 45};
    Run(2020, kPC, 24);
    EXPECT_GT(Set(45, Pollutant::CO, 2, 0), 0.0f);
}

TEST_F(BasicRates, HeavyDutyFactorScalesEveryRegime) {
    // Model year 1998 in calendar year 2005, worked out first with no programme active, to have
    // the plain rates for comparison.
    Run(2005, kHGV7, 137, 1998 - 1964);
    float before[5];
    for (int r = 0; r < 5; ++r) before[r] = Reg(6, Pollutant::NOx, 2, kAllRegimes[r]);
    // Programme 3 is switched on between two otherwise equal steps, so rates kept from the first
    // one must not be reused unscaled.
    HDAdj_SetActiveForTest(3, true);
    Run(2005, kHGV7, 137, 1998 - 1964);
    for (int r = 0; r < 5; ++r) EXPECT_FLOAT_EQ(Reg(6, Pollutant::NOx, 2, kAllRegimes[r]), before[r] * 0.91375f);
}

TEST_F(BasicRates, GroupWithoutFuelLetterKeepsRatesOfZeroWithOneWarningPerScenario) {
    // A group with data goes first and leaves rates above 0 behind. The zeros checked later then
    // show that the step for group 75 cleared the per-regime rates and fractions.
    Run(2020, kPC, 24);
    ASSERT_GT(Reg(3, Pollutant::CO, 2), 0.0f);
    RUN_ARRAYS().TG_BER_NO_IM.zero();
    // Two steps for the same group must give one warning together.
    Run(2020, kPC, 75);  // group 75 has no data
    Run(2020, kPC, 75);
    EXPECT_EQ(console_count("Technology group 75 has no exhaust fuel letter: its basic rates are 0"), 1);
    // The warning goes to the console alone and must not open a message box.
    EXPECT_TRUE(zanto::test::headless().boxes.records().empty());
    EXPECT_EQ(Reg(3, Pollutant::CO, 2), 0.0f);
    EXPECT_EQ(REGFRAC()(Regime::Normal, 3, Pollutant::CO), 0.0f);
    EXPECT_EQ(Set(3, Pollutant::CO, 2, 0), 0.0f);
    // Resetting the notices stands for the start of a new scenario. The console count runs on, so
    // the second warning makes it 2.
    Reset_BER_Notices();
    Run(2020, kPC, 75);
    EXPECT_EQ(console_count("Technology group 75 has no exhaust fuel letter"), 2);
}

TEST_F(BasicRates, StepsOutOfRangeAreRefused) {
    // Slot 11 exceeds the ten slots of the array, class 22 the 21 classes, and the third step has
    // model year index 77. A refused step leaves one error message and does not abort the run.
    Run(2020, kPC, 24, 50, 11);
    Run(2020, 22, 24);
    Run(2020, kPC, 24, 77);
    TG_SLOTS().exh.id(1) = 24;
    pos_.tg = 29;
    Calc_TG_BER(scen_, pos_);
    EXPECT_EQ(console_count("ERROR from Calc_TG_BER"), 4);
    // Without its output array a step that is otherwise valid must be refused too, which raises
    // the running count to 5.
    RUN_ARRAYS().TG_BER_NO_IM.release();
    Run(2020, kPC, 24);
    EXPECT_EQ(console_count("ERROR from Calc_TG_BER"), 5);
}

TEST_F(BasicRates, ZeroBinWidthUnderRegl) {
    // Row 0 of the regime-growth table holds the bin width. A width of 0 cannot be used to find a
    // bin, so it has to be caught before the lookup.
    for (Regime r : kAllRegimes) REGG_TAB()(0, r, Pollutant::NOx, 24) = 0.0f;
    Run(2020, kPC, 24);
    Run(2020, kPC, 24);
    EXPECT_EQ(console_count("The regime-growth table of technology group 24, pollutant 3 has bin width 0"), 1);
    // The affected pollutant gets rates of 0, while CO in the same step is still worked out.
    EXPECT_EQ(Set(4, Pollutant::NOx, 2, 0), 0.0f);
    EXPECT_GT(Set(4, Pollutant::CO, 2, 0), 0.0f);
    // The next input file starts from the built-in tables and warns again.
    Reset_RegimeGrowth_Defaults();
    for (Regime r : kAllRegimes) REGG_TAB()(0, r, Pollutant::NOx, 24) = 0.0f;
    Run(2020, kPC, 24);
    EXPECT_EQ(console_count("has bin width 0"), 2);
}

TEST_F(BasicRates, RegimeFractionRowLayout) {
    // The class and the pollutant must be passed as their enum types. Plain ints would let swapped
    // arguments compile unnoticed, as the row consists mostly of integers.
    static_assert(!std::is_invocable_v<decltype(&RegFracRow), int, int, int, int, int, int, const float (&)[5]>);
    static_assert(!std::is_invocable_v<decltype(&RegFracRow), int, VehClass, int, int, int, int, const float (&)[5]>);
    // The fields are two characters wide, the group three, each set off by a blank; the fractions
    // have five decimals and the row ends in a blank.
    EXPECT_EQ(RegFracRow(0, VehClass::PC, 56, 29, 1, Pollutant::THC, {0.97f, 0.015f, 0.01f, 0.004f, 0.001f}),
              " 0  1 56  29  1  1 0.97000 0.01500 0.01000 0.00400 0.00100 ");
    // Three-digit groups and two-digit classes fill their columns without shifting the rest, and a
    // negative zero is printed without its sign.
    EXPECT_EQ(RegFracRow(0, VehClass::P5, 76, 330, 45, Pollutant::NOx, {1.0f, -0.0f, 0.0f, 0.0f, 0.0f}),
              " 0 21 76 330 45  3 1.00000 0.00000 0.00000 0.00000 0.00000 ");
}

TEST_F(BasicRates, RowsByAgeToTheRegimeFractionFiles) {
    zanto::test::TempDir dir;
    for (int p = 1; p <= 3; ++p)
        ASSERT_EQ(zanto::channels().open(60 + p, (dir.path() / ("t.rg" + std::to_string(p))).string(),
                                         zanto::OpenMode::Write),
                  zanto::kStatusOk);
    // Last age 3 gives rows for ages 1 to 4, the same extra age as in the rates.
    AgeRange() = {1, 3};
    Run(2020, kPC, 24);  // no report option, no REGF: no rows
    // The option is set after a first step that should write nothing, and the next step uses
    // another group and model year, so a stray row would show in the line count below.
    scen_.quilmard_rpt(QuilmardReport::RGn_RegFracs) = true;
    Run(2020, kPC, 29, 52);
    // The channels are closed before reading, so that buffered rows reach the files.
    for (int p = 1; p <= 3; ++p) zanto::CheckedClose(60 + p, "test");
    std::istringstream rows(zanto::test::read_file(dir.path() / "t.rg3"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(rows, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 4u);
    for (int a = 1; a <= 4; ++a) {
        float f[5];
        // REGFRAC still holds the fractions of the last step, the one that wrote the rows, so the
        // expected text can be built from it.
        for (int r = 0; r < 5; ++r) f[r] = REGFRAC()(kAllRegimes[r], a, Pollutant::NOx);
        EXPECT_EQ(lines[static_cast<std::size_t>(a - 1)], RegFracRow(0, VehClass::PC, 52, 29, a, Pollutant::NOx, f));
    }
}

// The kept rates of a group follow every input they are worked out from:
// each change (holding from then on) is made, two model years of the group
// are worked out with the kept rows, and the second's rates, regime
// fractions, regime sets and first negative-Normal ages equal those of a
// fresh evaluation bit for bit; each change moves them. (A heavy-duty
// programme made active between two model years of one class is
// HeavyDutyFactorScalesEveryRegime.)
TEST_F(BasicRates, KeptRatesFollowTheirInputs) {
    constexpr int kGroup = 24;
    // Gathers everything the comparison covers in one vector. The ages are small integers, which a
    // float holds exactly.
    const auto snapshot = [] {
        std::vector<float> v;
        const RunArray& ber = RUN_ARRAYS().TG_BER_NO_IM;
        v.insert(v.end(), ber.data(), ber.data() + ber.size());
        v.insert(v.end(), REG_BER().raw().begin(), REG_BER().raw().end());
        v.insert(v.end(), REGFRAC().raw().begin(), REGFRAC().raw().end());
        v.insert(v.end(), REGIME_FRACTION_STATE().REGFRAC_TAB.raw().begin(),
                 REGIME_FRACTION_STATE().REGFRAC_TAB.raw().end());
        v.push_back(REGIME_FRACTION_STATE().TONORMALS);
        for (int a : NEGNORM_AGE_SLOT().raw()) v.push_back(static_cast<float>(a));
        for (int a : NEGNORM_AGE_MY().raw()) v.push_back(static_cast<float>(a));
        return v;
    };
    // Compares bit patterns, not values: 0.0 and -0.0 count as different, and a NaN equals itself
    // when its bits match.
    const auto same_bits = [](const std::vector<float>& a, const std::vector<float>& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
    };
    // Two model years of the group, the second one year older.
    const auto two_model_years = [&](int year) {
        // The second step reaches age 14, one past the ages of the first, so it needs a newly
        // worked out row beside any kept ones.
        AgeRange() = {1, 12};
        Run(year, kPC, kGroup, 50);
        AgeRange() = {1, 13};
        Run(year, kPC, kGroup, 49);
    };
    // The polynomial takes over from the tables in the changes from "the
    // polynomial" on; the first ages of a negative Normal fraction show.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"first inputs", [] {}},
        {"odometer of some ages",
         [] {
             // Changing just ages 5 to 9 checks that kept rows notice an odometer that differs at
             // some ages only.
             for (int a = 5; a <= 9; ++a) AREA1_ODO()(zanto::Age{a}, Fuel::Petrol, VehClass::PC) += 0.75f;
         }},
        {"CO coefficients", [] { SetCell(Pollutant::CO, 2, kGroup, 0.5f, 0.125f); }},
        {"NOx regime-growth table",
         [] {
             // Starts at 1 because row 0 is the bin width and has to stay as it is.
             for (int k = 1; k <= 30; ++k) REGG_TAB()(k, Regime::High, Pollutant::NOx, kGroup) *= 1.5f;
         }},
        {"regime-size factors",
         [] {
             auto& in = zanto::scenario::IM_REGIME_INPUTS();
             in.IMRegimeSwitch = true;
             const int row = zanto::scenario::IMRegimeRowOf(VehClass::PC, Fuel::Petrol);
             // The row number counts from 1, the array from 0.
             in.IMRegimeParams[static_cast<std::size_t>(row - 1)] = {20, 40, 2015};
         }},
        {"the polynomial", [] { zanto::option_flags().set(OptionFlag::REGL, false); }},
        {"THC polynomial",
         [] {
             for (int k = 1; k <= 4; ++k) REGFRAC_COEF()(k, 5, Pollutant::THC, kGroup) -= 2.0f;
         }},
        {"first inputs again",
         [&] {
             // Undoes every change made above, including the odometer of petrol PC, the one curve
             // that was altered. Rates kept under the changed inputs must not survive the return.
             zanto::data::Load_BER_Defaults();
             Reset_RegimeGrowth_Defaults();
             zanto::scenario::IM_REGIME_INPUTS() = zanto::scenario::IMRegimeInputs{};
             zanto::option_flags().set(OptionFlag::REGL, true);
             for (int a = 1; a <= 45; ++a) AREA1_ODO()(zanto::Age{a}, Fuel::Petrol, VehClass::PC) = Odo(a);
         }},
    };
    std::vector<float> before;
    // Starts with nothing kept, so rows from an earlier test cannot take part.
    ForgetKeptBasicRates();
    for (const auto& [what, change] : changes) {
        change();
        // The first negative-Normal ages are part of the snapshot, so both evaluations have to
        // start from the same 45.
        NEGNORM_AGE_SLOT().fill(45);
        NEGNORM_AGE_MY().fill(45);
        two_model_years(2020);
        const std::vector<float> kept = snapshot();
        // The fresh evaluation repeats the two steps but forgets the kept rates before each, so
        // the second step cannot lean on the first. That is why two_model_years is not used here.
        ForgetKeptBasicRates();
        NEGNORM_AGE_SLOT().fill(45);
        NEGNORM_AGE_MY().fill(45);
        AgeRange() = {1, 12};
        Run(2020, kPC, kGroup, 50);
        ForgetKeptBasicRates();
        AgeRange() = {1, 13};
        Run(2020, kPC, kGroup, 49);
        const std::vector<float> fresh = snapshot();
        EXPECT_TRUE(same_bits(kept, fresh)) << what;
        // The first entry has nothing to be compared with. For the others an unchanged result
        // would mean that the change never reached the rates, and the equality above would then
        // prove nothing.
        if (!before.empty()) {
            EXPECT_FALSE(same_bits(kept, before)) << what;
        }
        before = kept;
    }
}

}  // namespace
