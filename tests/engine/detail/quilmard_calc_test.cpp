// The per-model-year calculation on hand-filled inputs: two exhaust groups
// of fractions 0.3 and 0.7 and one evaporative group, the area's activity
// and odometers set by hand.
#include "engine/detail/quilmard_calc.hpp"

#include "data/pm_size.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/detail/lsq_fit.hpp"
#include "engine/detail/quilmard_species.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/rates/check_tech_fracs.hpp"
#include "engine/work/work_arrays.hpp"
#include "engine/run_fixture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace zanto::test {

using scenario::QuilmardReport;

namespace {

using namespace engine;
using namespace run;

// Ages count back from this year with the newest model year as age 1, so model year 2011 has the
// upper age 10 and model year 2020 the upper age 1.
constexpr int kCalYear = 2020;

// The first groups with the wanted fuel letter (and catalyst flag).
int FirstGroup(char fuel, bool evap, int skip = 0) {
    // Groups are searched in number order, so the result depends on the order of the group tables.
    // A search that finds nothing returns 0, which SetUp rejects.
    for (int g = 1; g <= 330; ++g) {
        const char f = evap ? EVAP_TG_FUEL(g) : EXH_TG_FUEL(g);
        if (f != fuel) continue;
        if (!evap && EXH_TG_CAT(g) == "NONE") continue;
        // The count drops after the comparison: with skip 1 the first match compares 1 with 0 and
        // is passed over, and the second match compares 0 with 0 and is returned. This gives g1_
        // and g2_ different groups.
        if (skip-- == 0) return g;
    }
    return 0;
}

// The basic rate of the fixture: grows with the square of the age, so a
// line fit sees a bend.
float Base(int a, int p, int m, int j) {
    // The factor 1 or 3 by slot makes exchanged slots or fractions show up in a weighted sum, and
    // the product with the mode tells the modes of one pollutant apart. Age 10, pollutant 2, mode
    // 1, slot 1: 0.01 * (1 + 0.02 * 100) * 2 = 0.06.
    return 0.01f * (1.0f + 0.02f * static_cast<float>(a * a)) * static_cast<float>(p) * static_cast<float>(m) *
           (j == 1 ? 1.0f : 3.0f);
}

// SetUp writes the inputs into the engine's global tables, calc() runs one class and model year
// over them, and no_im(), im() and slice() read the results back for the model year in pos_. A
// test changes scen_, flex_ or the tables first and then calls calc(); reading before calc() would
// use an unset position.
class QuilmardCalc : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        scen_ = scen_of_mode(scenario::kModeQuilmard);
        scen_.hc_mode = 1;
        scen_.pm_mode = 2;
        scen_.bag_option = 2;
        scen_.correction_option = 1;
        scen_.area_method = 3;
        // The arrays are allocated from the scenario, so its options are set before this call, and
        // the allocation must come before fill_rates() writes into the arrays.
        ASSERT_TRUE(AllocRunArrays(scen_));
        g1_ = FirstGroup('G', false);
        g2_ = FirstGroup('G', false, 1);
        ge_ = FirstGroup('G', true);
        // A fatal failure in SetUp keeps the test body from running, so no test works with group
        // number 0.
        ASSERT_GT(g1_, 0);
        ASSERT_GT(g2_, 0);
        ASSERT_GT(ge_, 0);
        TgSlots& slots = TG_SLOTS();
        // Clearing first leaves the other slots with no group, which the tests rely on when they
        // expect slot 3 to report group 0 and a zero line.
        slots = TgSlots{};
        slots.exh.id(1) = g1_;
        // Slot fractions are held in percent: 30 and 70 here are the weights 0.3 and 0.7 of the
        // expected values.
        slots.exh.frac(1) = 30.0f;
        slots.exh.id(2) = g2_;
        slots.exh.frac(2) = 70.0f;
        slots.evap.id(1) = ge_;
        slots.evap.frac(1) = 100.0f;
        fill_rates();
        for (int v = 1; v <= 21; ++v) fill_area(index_from<VehClass>(v));
    }
    // The tables are global and outlive the fixture object, so what SetUp filled is cleared here;
    // otherwise the next test would start with this one's slots, activity and regime fractions.
    void TearDown() override {
        TG_SLOTS() = TgSlots{};
        AgeRange() = AgeRangeRec{};
        AREA1_POP().zero();
        AREA1_VKT().zero();
        AREA1_STARTS().zero();
        AREA1_ODO().zero();
        AREA1_ODO_AVG().zero();
        Area1().vkt_agefrac.zero();
        EV_REGFRAC().zero();
        EV_REGFRAC_PRE_IM().zero();
        EV_REGFRAC_POST_IM().zero();
        RunFixture::TearDown();
    }
    void fill_rates() {
        RunArrays& ra = RUN_ARRAYS();
        // Rates are filled for all 45 ages, also those above the upper age of a run. A result of 0
        // beyond the upper age therefore shows that the calculation stopped there, not that its
        // input was empty.
        for (int a = 1; a <= 45; ++a)
            for (int p = 1; p <= 11; ++p)
                for (int m = 1; m <= 10; ++m)
                    for (int j = 1; j <= 2; ++j) {
                        const float b = Base(a, p, m, j);
                        ra.TG_BER_NO_IM(Age{a}, Pollutant{p}, BasicMode{m}, TgSlot{j}, RegimeSet::ALL) = b;
                        // With I/M the tests expect the mean of the rates before and after
                        // inspection: (0.9 + 0.7) / 2 = 0.8 of the basic rate.
                        ra.TG_BER_PRE_IM(Age{a}, Pollutant{p}, BasicMode{m}, TgSlot{j}, RegimeSet::ALL) = 0.9f * b;
                        ra.TG_BER_POST_IM(Age{a}, Pollutant{p}, BasicMode{m}, TgSlot{j}, RegimeSet::ALL) = 0.7f * b;
                        // Hour 5 has a factor of 0 on purpose: for exhaust rates the tests expect
                        // it to count as 1, leaving the rate uncorrected. The other hours run from
                        // 1.05 to 2.2.
                        for (int h = 1; h <= 24; ++h) ra.ALLCF(Age{a}, Pollutant{p}, BasicMode{m}, TgSlot{j}, Hour{h}, RegimeSet::ALL) = h == 5 ? 0.0f : 1.0f + 0.05f * h;
                    }
        // These start factors run from 0.51 at hour 1 to 0.74 at hour 24, a range apart from that
        // of the general factors, so a mix-up of the two tables changes the result.
        for (int p = 1; p <= 11; ++p)
            for (int j = 1; j <= 2; ++j)
                for (int h = 1; h <= 24; ++h) ra.START_SOAK_CF(Pollutant{p}, TgSlot{j}, h) = 0.5f + 0.01f * h;
        // The evaporative group: hot soak 0.2 g per trip end, all Normal.
        for (int a = 1; a <= 45; ++a) {
            ra.EV_HTSK(Age{a}, Regime{1}, TgSlot{1}) = 0.2f;
            for (int m = 1; m <= 10; ++m) {
                // The three regime tables share one index order, so one generic lambda addresses
                // them all. It must return a reference, since the lines below assign through it.
                const auto at = [&](auto& t) -> float& {
                    return t(Regime::Normal, index_from<Age>(a), index_from<BasicMode>(m), index_from<TgSlot>(1));
                };
                at(EV_REGFRAC()) = 1.0f;
                // The shares before and after inspection differ, so their mean 0.375 can come from
                // neither table alone. With the hot soak rate 0.2 it gives 0.075 with I/M.
                at(EV_REGFRAC_PRE_IM()) = 0.5f;
                at(EV_REGFRAC_POST_IM()) = 0.25f;
            }
        }
    }
    void fill_area(VehClass v) {
        for (int a = 1; a <= 45; ++a) {
            AREA1_POP()(Age{a}, v, Fuel::All) = 100.0f;
            // The two odometers differ, 1.2 and 1.1 per year of age, because they serve different
            // fits: the lines of the model year are expected on the average odometer, the lines of
            // the single groups on the one by fuel.
            AREA1_ODO_AVG()(Age{a}, v) = 1.2f * static_cast<float>(a);
            for (int f = 1; f <= 3; ++f) AREA1_ODO()(Age{a}, index_from<Fuel>(f), v) = 1.1f * static_cast<float>(a);
            // The weight falls with age as 1/a, so a fit that left out the weights would give
            // another line on the curved rates.
            Area1().vkt_agefrac(Age{a}, v, Fuel::All) = 1.0f / static_cast<float>(a);
            for (int h = 1; h <= 24; ++h) {
                // Travel rises over the day and starts fall, both with the sum 1 + 2 + ... + 24 =
                // 300. Hour 1 thus has 1/300 of the travel but 24/300 of the starts, and a day
                // value formed with the wrong profile stands out.
                AREA1_VKT()(Hour{h}, Age{a}, v, Fuel::All) = static_cast<float>(h);
                AREA1_STARTS()(Age{a}, Hour{h}, v, Fuel::All) = static_cast<float>(25 - h);
            }
        }
    }
    // Runs the model year of the class; the upper age as the check sets it.
    void calc(int veh_class, int model_year) {
        // A fresh position drops whatever the run before left in it, since several tests call
        // calc() more than once.
        pos_ = RunPosition{};
        pos_.cal_year = kCalYear;
        pos_.season = 15;
        pos_.veh_class = index_from<VehClass>(veh_class);
        pos_.model_year = model_year;
        // Index 1 is model year 1965; 2011 becomes 47 and 2020 becomes 56.
        pos_.model_year_index = model_year - 1964;
        // The run's age, and the range the technology-fraction check sets:
        // one age beyond it.
        pos_.age = std::min(kCalYear - model_year + 1, 45);
        // For model year 2011 the run's age is 10 and the range is 1 to 11; at age 45 both ends
        // meet, as the tables hold no age 46.
        AgeRange() = {1, std::min(pos_.age + 1, 45)};
        // A flex age at the end of the range means no bend: it lies at or beyond the run's age, so
        // the first line covers all ages. The first index is 1 for the rates without I/M and 2 for
        // those with I/M.
        for (int p = 1; p <= 11; ++p) {
            NEGNORM_AGE_MY()(1, pos_.model_year_index, index_from<Pollutant>(p)) = AgeRange().last;
            NEGNORM_AGE_MY()(2, pos_.model_year_index, index_from<Pollutant>(p)) = AgeRange().last;
        }
        NEGNORM_AGE_SLOT().fill(AgeRange().last);
        // Just entry 1 of CO and slot 2 get the flex age. Entry 2 keeps the end of the range, so a
        // test can see whether the calculation brings it into line with entry 1.
        if (flex_ > 0) {
            NEGNORM_AGE_MY()(1, pos_.model_year_index, Pollutant::CO) = flex_;
            NEGNORM_AGE_SLOT()(2, Pollutant::CO) = flex_;
        }
        Quilmard_Calc(scen_, pos_);
    }
    // Hours 1 to 24 are the hourly rates and 25 is the day value.
    float no_im(int h, int m, int p, int a) const {
        return RUN_ARRAYS().MYR_RATE_NOIM(Hour{h}, BasicMode{m}, Pollutant{p}, Age{a}, ModelYearIdx{pos_.model_year_index});
    }
    float im(int h, int m, int p, int a) const {
        return RUN_ARRAYS().MYR_RATE_IM(Hour{h}, BasicMode{m}, Pollutant{p}, Age{a}, ModelYearIdx{pos_.model_year_index});
    }
    // Flattens both rate tables for the current model year, without I/M first, in a fixed order.
    // Two results can then be compared element by element, and a check for zero or finite values
    // covers hours 25 and 26 too.
    std::vector<float> slice() const {
        std::vector<float> v;
        for (const RunArrays::MyRateArray* arr : {&RUN_ARRAYS().MYR_RATE_NOIM, &RUN_ARRAYS().MYR_RATE_IM})
            for (int a = 1; a <= 45; ++a)
                for (Pollutant p : index_range<Pollutant>(1, 11))
                    for (BasicMode m : index_range<BasicMode>(1, 10))
                        for (int h = 1; h <= 26; ++h) v.push_back((*arr)(Hour{h}, m, p, Age{a}, ModelYearIdx{pos_.model_year_index}));
        return v;
    }

    scenario::ScenRec scen_;
    RunPosition pos_;
    int g1_ = 0, g2_ = 0, ge_ = 0;
    // 0 means that calc() leaves the flex ages at the end of the range; a positive age is used
    // from the next calc() on.
    int flex_ = 0;
};

// The expected rate is built from the inputs: each slot's basic rate times its correction factor,
// weighted by the slot's fraction. Both correction options run over the same arrays, so the second
// must fully replace the results of the first.
TEST_F(QuilmardCalc, FractionWeightedSlotRates) {
    for (int option : {1, 2}) {
        SCOPED_TRACE(option);
        scen_.correction_option = option;
        calc(1, 2011);
        for (int a = 1; a <= 10; ++a)
            for (int m : {1, 2, 3, 6, 7})
                for (int h = 1; h <= 24; ++h) {
                    float cf = 1.0f;
                    // Option 2 applies the hourly factor to all the modes checked; option 1
                    // corrects mode 6 alone, with the start factor. Hour 7 thus gives 1.35 under
                    // option 2, and under option 1 it gives 0.57 for mode 6 and 1 elsewhere.
                    if (option == 2) cf = h == 5 ? 1.0f : 1.0f + 0.05f * h;
                    else if (m == 6) cf = 0.5f + 0.01f * h;
                    // Mode 6 of a light-duty class carries the mode-4 rates.
                    const int src = m == 6 ? 4 : m;
                    // Option 1, age 5, mode 6, hour 7: the mode-4 rates are 0.12 and 0.36, so the
                    // result is 0.57 * (0.3 * 0.12 + 0.7 * 0.36) = 0.164.
                    const float want = 0.3f * cf * Base(a, 2, src, 1) + 0.7f * cf * Base(a, 2, src, 2);
                    const float want_im = 0.3f * cf * 0.8f * Base(a, 2, src, 1) + 0.7f * cf * 0.8f * Base(a, 2, src, 2);
                    ASSERT_NEAR(no_im(h, m, 2, a), want, want * 1e-5f) << a << " " << m << " " << h;
                    ASSERT_NEAR(im(h, m, 2, a), want_im, want_im * 1e-5f) << a << " " << m << " " << h;
                }
        // Ages beyond the upper age and the hour slot 26 stay 0.
        EXPECT_EQ(no_im(3, 2, 2, 11), 0.0f);
        for (int m = 1; m <= 10; ++m) EXPECT_EQ(no_im(26, m, 2, 5), 0.0f);
        // Pollutants not computed stay 0.
        for (int p : {8, 9, 11}) EXPECT_EQ(no_im(3, 2, p, 5), 0.0f);
    }
    // The groups, fuels and flex ages beside the rates.
    const RunArrays& ra = RUN_ARRAYS();
    const int y = pos_.model_year_index;
    EXPECT_EQ(ra.TG_ID_MY(TgSlot{1}, ModelYearIdx{y}), static_cast<float>(g1_));
    EXPECT_EQ(ra.TG_ID_MY(TgSlot{2}, ModelYearIdx{y}), static_cast<float>(g2_));
    EXPECT_EQ(ra.TG_ID_MY(TgSlot{3}, ModelYearIdx{y}), 0.0f);
    // Evaporative slots follow the ten exhaust slots in the per-model-year tables, so evaporative
    // slot 1 is found at position 11.
    EXPECT_EQ(ra.TG_ID_MY(TgSlot{11}, ModelYearIdx{y}), static_cast<float>(ge_));
    EXPECT_EQ(ra.TG_FUEL_MY(TgSlot{1}, ModelYearIdx{y}), 1.0f);
    EXPECT_EQ(ra.TG_FUEL_MY(TgSlot{11}, ModelYearIdx{y}), 1.0f);
    // The stored flex age is 11, the end of the range, but the reported one is cut to the run's
    // upper age 10.
    EXPECT_EQ(ra.TG_FLEX_AGE_MY(TgSlot{2}, ModelYearIdx{y}, Pollutant::CO), 10.0f);
}

TEST_F(QuilmardCalc, EvaporativeSlotAndItsDayValue) {
    calc(1, 2011);
    for (int h = 1; h <= 24; ++h) {
        EXPECT_FLOAT_EQ(no_im(h, 1, 4, 3), 0.2f);
        // Under correction option 1 the evaporative rate is not corrected, so it is the same in
        // all hours: 0.2 without I/M and 0.2 * 0.375 = 0.075 with it.
        EXPECT_FLOAT_EQ(im(h, 1, 4, 3), 0.5f * (0.5f + 0.25f) * 0.2f);
    }
    // Hot soak forms its day with the starts profile: the hours are equal,
    // so the day is the hour's value.
    EXPECT_NEAR(no_im(25, 1, 4, 3), 0.2f, 1e-6f);
    // Mode numbers mean something else for pollutant 4: mode 1 is hot soak, and no composite is
    // formed in mode 10.
    EXPECT_EQ(no_im(3, 10, 4, 3), 0.0f);
}

TEST_F(QuilmardCalc, DayIsTheProfileWeightedSumOfTheHours) {
    scen_.correction_option = 2;
    calc(1, 2011);
    // Profile 1 travel (h / 300), 2 starts ((25 - h) / 300), 3 flat.
    struct Pair {
        int p, m;
        int profile;
    };
    // The profile goes with the process: travel for the driving modes 2, 8 and 10, starts for mode
    // 6 and for hot soak, and a flat day for mode 7 and evaporative mode 3.
    for (const Pair& c : {Pair{2, 2, 1}, Pair{3, 10, 1}, Pair{2, 6, 2}, Pair{2, 7, 3}, Pair{6, 8, 1}, Pair{4, 1, 2},
                          Pair{4, 3, 3}}) {
        for (int a : {1, 5, 10}) {
            float want = 0.0f, want_im = 0.0f;
            for (int h = 1; h <= 24; ++h) {
                const float w = c.profile == 1 ? static_cast<float>(h) / 300.0f
                                : c.profile == 2 ? static_cast<float>(25 - h) / 300.0f
                                                 : 1.0f / 24.0f;
                // The sum uses the calculated hourly rates, so the correction factors are already
                // in them and the test isolates the step from hours to day.
                want += w * no_im(h, c.m, c.p, a);
                want_im += w * im(h, c.m, c.p, a);
            }
            EXPECT_NEAR(no_im(25, c.m, c.p, a), want, std::fabs(want) * 1e-5f) << c.p << " " << c.m;
            EXPECT_NEAR(im(25, c.m, c.p, a), want_im, std::fabs(want_im) * 1e-5f) << c.p << " " << c.m;
        }
    }
}

TEST_F(QuilmardCalc, CompositeModeByClass) {
    scen_.correction_option = 2;
    for (int v : {1, 6}) {
        calc(v, 2011);
        for (int p : {1, 2, 3, 6})
            for (int h = 1; h <= 24; ++h) {
                // Class 1 combines modes 1 to 3 in the composite, while class 6 takes mode 2
                // unchanged. The inputs are the hourly results of the same run, so just the
                // combination is tested, hour by hour.
                const float want = v == 1 ? HDComposite(no_im(h, 1, p, 4), no_im(h, 2, p, 4), no_im(h, 3, p, 4))
                                          : no_im(h, 2, p, 4);
                const float want_im =
                    v == 1 ? HDComposite(im(h, 1, p, 4), im(h, 2, p, 4), im(h, 3, p, 4)) : im(h, 2, p, 4);
                EXPECT_FLOAT_EQ(no_im(h, 10, p, 4), want) << v << " " << p << " " << h;
                EXPECT_FLOAT_EQ(im(h, 10, p, 4), want_im) << v << " " << p << " " << h;
            }
    }
}

TEST_F(QuilmardCalc, BagOptionFourCopiesModeFourIntoTheStartMode) {
    // The same position leads to different modes by class: position 4 is mode 6 for PC but mode 1
    // for LGV4.
    EXPECT_EQ(BAGMODE(VehClass::PC, 4), BasicMode{6});
    EXPECT_EQ(BAGMODE(VehClass::P1, 4), BasicMode{6});
    EXPECT_EQ(BAGMODE(VehClass::LGV4, 4), BasicMode{1});
    EXPECT_EQ(BAGMODE(VehClass::LGV4, 5), BasicMode{3});
    EXPECT_EQ(BAGMODE(VehClass::MC, 6), BasicMode{10});
    // Class 17 takes its start rates from mode 1, or from mode 4 under bag
    // option 4; class 4 keeps mode 4 (its own start source) either way.
    struct Case {
        int veh_class, bag, src;
    };
    // Class 17 is the one whose source changes with the bag option. Classes 1 and 4 use mode 4 and
    // class 6 stays with mode 1 even under option 4.
    for (const Case& c : {Case{17, 1, 1}, Case{17, 4, 4}, Case{1, 4, 4}, Case{4, 4, 4}, Case{6, 4, 1}}) {
        scen_.bag_option = c.bag;
        // The rates are refilled before each run so that no case starts from rates which the case
        // before it changed.
        fill_rates();
        calc(c.veh_class, 2011);
        for (int p : {1, 2, 3, 5, 6, 7, 10}) {
            const float cf = 0.5f + 0.01f * 7.0f;
            // Particulate in the scenario's size (PM10) of the start process.
            const float size = p == 6 ? data::PM_SIZE_FRAC(2, TG_Class(Pollutant::THC, 1), 3) : 1.0f;
            // The source modes are a factor of four apart. For pollutant 2 at age 6 and hour 7,
            // mode 1 gives about 0.047 and mode 4 about 0.188, far outside the tolerance.
            const float want = size * cf * (0.3f * Base(6, p, c.src, 1) + 0.7f * Base(6, p, c.src, 2));
            EXPECT_NEAR(no_im(7, 6, p, 6), want, want * 1e-5f) << c.veh_class << " " << c.bag << " " << p;
        }
    }
}

TEST_F(QuilmardCalc, LinesOfTheModelYear) {
    const RunArrays& ra = RUN_ARRAYS();
    // Upper age 1: the line is the day rate of age 1 with slopes 0.
    calc(1, 2020);
    int y = pos_.model_year_index;
    for (int p : {1, 2, 4, 6}) {
        EXPECT_FLOAT_EQ(ra.BEF_ZML_NOIM(ModelYearIdx{y}, Pollutant{p}, BasicMode{2}), no_im(25, 2, p, 1)) << p;
        EXPECT_EQ(ra.BEF_DET1_NOIM(ModelYearIdx{y}, Pollutant{p}, BasicMode{2}), 0.0f);
        EXPECT_EQ(ra.BEF_DET2_NOIM(ModelYearIdx{y}, Pollutant{p}, BasicMode{2}), 0.0f);
        EXPECT_FLOAT_EQ(ra.BEF_ZML_IM(ModelYearIdx{y}, Pollutant{p}, BasicMode{2}), im(25, 2, p, 1)) << p;
    }
    // No flex point: the second slope is the first.
    calc(1, 2011);
    y = pos_.model_year_index;
    // Without this check the equal slopes below would also hold if both were 0.
    EXPECT_NE(ra.BEF_DET1_NOIM(ModelYearIdx{y}, Pollutant::CO, BasicMode{2}), 0.0f);
    for (int p : {1, 2, 3})
        for (int m : {1, 2, 6, 10}) {
            const Pollutant pol{p};
            const BasicMode mode{m};
            EXPECT_EQ(ra.BEF_DET2_NOIM(ModelYearIdx{y}, pol, mode), ra.BEF_DET1_NOIM(ModelYearIdx{y}, pol, mode));
            EXPECT_EQ(ra.BEF_DET2_IM(ModelYearIdx{y}, pol, mode), ra.BEF_DET1_IM(ModelYearIdx{y}, pol, mode));
        }
    // A flex point at age 4 of CO: both lines bend there, the with-I/M one
    // too though its own entry said otherwise.
    flex_ = 4;
    calc(1, 2011);
    // The calculation has overwritten entry 2, which calc() had set to 11, with the flex age of
    // entry 1. This is why both fits below split at age 4.
    EXPECT_EQ(NEGNORM_AGE_MY()(2, y, Pollutant::CO), 4);
    for (int k = 0; k < 2; ++k) {
        const RunArrays::MyRateArray& rates = k == 0 ? ra.MYR_RATE_NOIM : ra.MYR_RATE_IM;
        std::array<float, 45> x{}, r{}, w{}, xs{}, rs{};
        for (int a = 1; a <= 10; ++a) {
            // The test repeats the fit on the day rates, with the average odometer as x and the
            // weights 1/a of the area.
            x[a - 1] = 1.2f * static_cast<float>(a);
            r[a - 1] = rates(kDayHour, BasicMode{2}, Pollutant::CO, Age{a}, ModelYearIdx{y});
            w[a - 1] = 1.0f / static_cast<float>(a);
        }
        float zml = 0, det1 = 0, unused = 0, det2 = 0;
        // The first line is fitted with an intercept over ages 1 to 4, the flex age included.
        LSQ_Fit(1, 0, 1, 4, x, r, w, zml, det1);
        for (int a = 5; a <= 10; ++a) {
            // The second line starts at the flex point: x is counted from there, so age 5 lies at
            // 6.0 - 4.8 = 1.2, and the rate is counted from the first line's value at that point,
            // not from the rate of age 4. The fit without an intercept then makes the two lines
            // meet.
            xs[a - 1] = x[a - 1] - x[3];
            rs[a - 1] = r[a - 1] - (zml + det1 * x[3]);
        }
        LSQ_Fit(2, 0, 5, 10, xs, rs, w, unused, det2);
        EXPECT_FLOAT_EQ((k == 0 ? ra.BEF_ZML_NOIM : ra.BEF_ZML_IM)(ModelYearIdx{y}, Pollutant::CO, BasicMode{2}), zml) << k;
        EXPECT_FLOAT_EQ((k == 0 ? ra.BEF_DET1_NOIM : ra.BEF_DET1_IM)(ModelYearIdx{y}, Pollutant::CO, BasicMode{2}), det1) << k;
        EXPECT_FLOAT_EQ((k == 0 ? ra.BEF_DET2_NOIM : ra.BEF_DET2_IM)(ModelYearIdx{y}, Pollutant::CO, BasicMode{2}), det2) << k;
        // The rates grow with the square of the age, so a true bend gives two different slopes;
        // equal ones would mean the flex age had no effect.
        EXPECT_NE(det2, det1);
    }
    EXPECT_EQ(ra.BEF_DET2_NOIM(ModelYearIdx{y}, Pollutant::THC, BasicMode{2}), ra.BEF_DET1_NOIM(ModelYearIdx{y}, Pollutant::THC, BasicMode{2}));
    EXPECT_EQ(ra.TG_FLEX_AGE_MY(TgSlot{2}, ModelYearIdx{y}, Pollutant::CO), 4.0f);
    // The flex age belongs to a single slot: slot 1 has none of its own and reports the upper age
    // 10.
    EXPECT_EQ(ra.TG_FLEX_AGE_MY(TgSlot{1}, ModelYearIdx{y}, Pollutant::CO), 10.0f);
}

TEST_F(QuilmardCalc, GroupLinesOnlyWithTheGroupDetail) {
    const RunArrays& ra = RUN_ARRAYS();
    calc(1, 2011);
    int y = pos_.model_year_index;
    // Without the group detail in the scenario the group lines stay 0, though the model year's own
    // lines are fitted.
    EXPECT_EQ(ra.TG_BEF_ZML(TgSlot{1}, Pollutant::CO, BasicMode{2}, ModelYearIdx{y}), 0.0f);
    scen_.quilmard_rpt(QuilmardReport::OUT_TGDetail) = true;
    flex_ = 4;
    calc(1, 2011);
    for (int j = 1; j <= 2; ++j) {
        std::array<float, 45> x{}, r{}, w{};
        for (int a = 1; a <= 10; ++a) {
            x[a - 1] = 1.1f * static_cast<float>(a);
            // A group line is fitted to the basic rate itself, before the slot's fraction, the
            // correction factors and I/M come in.
            r[a - 1] = Base(a, 1, 2, j);
            w[a - 1] = 1.0f / static_cast<float>(a);
        }
        float zml = 0, det1 = 0;
        LSQ_Fit(1, 0, 1, 10, x, r, w, zml, det1);
        EXPECT_FLOAT_EQ(ra.TG_BEF_ZML(TgSlot{j}, Pollutant::THC, BasicMode{2}, ModelYearIdx{y}), zml) << j;
        EXPECT_FLOAT_EQ(ra.TG_BEF_DET1(TgSlot{j}, Pollutant::THC, BasicMode{2}, ModelYearIdx{y}), det1) << j;
        // THC has no flex age here although CO does, so the fit runs over all ten ages and the
        // second slope repeats the first.
        EXPECT_EQ(ra.TG_BEF_DET2(TgSlot{j}, Pollutant::THC, BasicMode{2}, ModelYearIdx{y}), det1) << j;
    }
    // The CO line of slot 2 bends at its own flex age.
    EXPECT_NE(ra.TG_BEF_DET2(TgSlot{2}, Pollutant::CO, BasicMode{2}, ModelYearIdx{y}), ra.TG_BEF_DET1(TgSlot{2}, Pollutant::CO, BasicMode{2}, ModelYearIdx{y}));
    EXPECT_EQ(ra.TG_BEF_DET2(TgSlot{1}, Pollutant::CO, BasicMode{2}, ModelYearIdx{y}), ra.TG_BEF_DET1(TgSlot{1}, Pollutant::CO, BasicMode{2}, ModelYearIdx{y}));
    EXPECT_EQ(ra.TG_BEF_ZML(TgSlot{3}, Pollutant::CO, BasicMode{2}, ModelYearIdx{y}), 0.0f);
}

TEST_F(QuilmardCalc, FlexAgeLiesWithinTheModelYearsAges) {
    const int y = 47;
    struct Case {
        int stored, upper, want;
    };
    for (const Case& c : {Case{0, 10, 1}, Case{-3, 10, 1}, Case{45, 10, 10}, Case{4, 10, 4}, Case{10, 10, 10}}) {
        // Both functions read just these tables, so no run is needed. A stored age below 1 becomes
        // 1 and one above the upper age becomes the upper age: 45 with the upper age 10 gives 10.
        NEGNORM_AGE_MY()(1, y, Pollutant::NOx) = c.stored;
        NEGNORM_AGE_SLOT()(3, Pollutant::NOx) = c.stored;
        EXPECT_EQ(FlexAge(1, y, Pollutant::NOx, c.upper), c.want) << c.stored;
        EXPECT_EQ(TgFlexAge(3, Pollutant::NOx, c.upper), c.want) << c.stored;
    }
}

TEST_F(QuilmardCalc, SpeciesByTheModelYearsEra) {
    scen_.hc_mode = 8;
    for (int model_year : {1990, 1992}) {
        // The upper ages are 31 and 29, so ages 1 and 20 exist in both model years.
        calc(1, model_year);
        const int era = model_year == 1990 ? 1 : 2;
        // The catalyst flag is taken slot by slot, since the conversion of the hydrocarbon species
        // depends on it. The conversion comes before the weighting by the fractions.
        const int cat1 = TG_CatFlag(Pollutant::THC, 1), cat2 = TG_CatFlag(Pollutant::THC, 2);
        for (int a : {1, 20}) {
            const float want = 0.3f * Quilmard_SpeciesHC(Base(a, 1, 2, 1), Pollutant::TOG, Pollutant::THC,
                                                         BasicMode{2}, VehClass::PC, Fuel::Petrol, era, cat1) +
                               0.7f * Quilmard_SpeciesHC(Base(a, 1, 2, 2), Pollutant::TOG, Pollutant::THC,
                                                         BasicMode{2}, VehClass::PC, Fuel::Petrol, era, cat2);
            EXPECT_NEAR(no_im(3, 2, 1, a), want, want * 1e-5f) << model_year << " " << a;
            // With this hydrocarbon mode, pollutant 8 is an exact copy of pollutant 1, in the
            // hours as in the composite day value; under the fixture's default mode it stays 0.
            EXPECT_EQ(no_im(3, 2, 8, a), no_im(3, 2, 1, a));
            EXPECT_EQ(no_im(25, 10, 8, a), no_im(25, 10, 1, a));
            // Evaporative species under pollutant 4 alone.
            EXPECT_NEAR(no_im(3, 1, 4, a),
                        Quilmard_SpeciesHC(0.2f, Pollutant::TOG, Pollutant::EvapHC, BasicMode{1}, VehClass::PC,
                                           Fuel::Petrol, era, 1),
                        1e-6f);
        }
    }
    // The two eras differ, so the test tells them apart.
    EXPECT_NE(Quilmard_SpeciesHC(0.5f, Pollutant::TOG, Pollutant::THC, BasicMode{2}, VehClass::PC, Fuel::Petrol, 1, 2),
              Quilmard_SpeciesHC(0.5f, Pollutant::TOG, Pollutant::THC, BasicMode{2}, VehClass::PC, Fuel::Petrol, 2, 2));
}

TEST_F(QuilmardCalc, ClassAfterAnotherGivesTheSameResultsAsAlone) {
    scen_.correction_option = 2;
    calc(1, 2011);
    const std::vector<float> alone = slice();
    // The hand-filled inputs are left out and all other allocated arrays are cleared, so the
    // second sequence starts from empty results and anything that differs later comes from the run
    // of class 6.
    for (RunArray* a : RUN_ARRAYS().all())
        if (a->allocated() && a != &RUN_ARRAYS().TG_BER_NO_IM && a != &RUN_ARRAYS().TG_BER_PRE_IM &&
            a != &RUN_ARRAYS().TG_BER_POST_IM && a != &RUN_ARRAYS().ALLCF && a != &RUN_ARRAYS().START_SOAK_CF &&
            a != &RUN_ARRAYS().EV_HTSK)
            a->zero();
    fill_rates();
    calc(6, 2011);
    fill_rates();
    calc(1, 2011);
    // The comparison is exact, without a tolerance: the same inputs must give the same bits, and a
    // single value left by class 6 would break it.
    EXPECT_EQ(slice(), alone);
}

// The groups stay in their slots and lose just their shares. The fits then see zeros at all ages
// and must return plain zeros, not the result of a division by a zero sum.
TEST_F(QuilmardCalc, GroupsOfFractionZeroGiveZeroRatesAndLines) {
    TG_SLOTS().exh.frac(1) = 0.0f;
    TG_SLOTS().exh.frac(2) = 0.0f;
    TG_SLOTS().evap.frac(1) = 0.0f;
    calc(1, 2011);
    const RunArrays& ra = RUN_ARRAYS();
    for (float v : slice()) ASSERT_EQ(v, 0.0f);
    for (int p = 1; p <= 11; ++p)
        for (int m = 1; m <= 10; ++m) {
            EXPECT_EQ(ra.BEF_ZML_NOIM(ModelYearIdx{pos_.model_year_index}, Pollutant{p}, BasicMode{m}), 0.0f);
            EXPECT_EQ(ra.BEF_DET1_IM(ModelYearIdx{pos_.model_year_index}, Pollutant{p}, BasicMode{m}), 0.0f);
        }
}

TEST_F(QuilmardCalc, WithoutAreaPopulationOrSubAreaEverythingStaysFinite) {
    AREA1_POP().zero();
    // TearDown does not restore this table, so the test keeps a copy and puts it back straight
    // after the run. A fatal assertion further down would otherwise leave it at zero for later
    // tests.
    const TgFuelFrac saved = TG_FUEL_FRAC_EXH();
    TG_FUEL_FRAC_EXH().zero();
    scen_.correction_option = 2;
    calc(1, 2011);
    TG_FUEL_FRAC_EXH() = saved;
    const RunArrays& ra = RUN_ARRAYS();
    for (float v : slice()) ASSERT_TRUE(std::isfinite(v));
    for (int p = 1; p <= 11; ++p)
        for (int m = 1; m <= 10; ++m) {
            EXPECT_TRUE(std::isfinite(ra.BEF_ZML_NOIM(ModelYearIdx{pos_.model_year_index}, Pollutant{p}, BasicMode{m})));
            EXPECT_TRUE(std::isfinite(ra.BEF_DET2_IM(ModelYearIdx{pos_.model_year_index}, Pollutant{p}, BasicMode{m})));
        }
    // No hourly profile to weigh by (no fuel shares): the day values are 0.
    EXPECT_EQ(no_im(25, 2, 2, 3), 0.0f);
    // The hourly rates do not need the profile and stay positive; it is the sum over the day that
    // loses its weights.
    EXPECT_GT(no_im(3, 2, 2, 3), 0.0f);
}

}  // namespace
}  // namespace zanto::test
