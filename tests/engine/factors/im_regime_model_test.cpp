// Tests of the I/M regime model with hand-filled basic rates, regime
// fractions and evaporative fractions: what a call leaves untouched, a
// schedule without I/M, the normalisation, the inspection shares of the
// cohorts, the phase-in, the interim blend, the repair transitions, the gas
// caps, and the state that must not leak from one pollutant or group into
// the next.
#include "engine/factors/im_regime_model.hpp"

#include "core/channels.hpp"
#include "core/checked_output.hpp"
#include "core/options.hpp"
#include "data/im_rate_tables.hpp"
#include "data/im_repair_tables.hpp"
#include "data/reset.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/im_regime_internal.hpp"
#include "engine/work/work_arrays.hpp"
#include "engine/engine_fixture.hpp"
#include "scenario/im_evaluation.hpp"
#include "scenario/scen_rec.hpp"

#include <gtest/gtest.h>
#include <utility>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <random>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <type_traits>
#include <vector>

namespace zanto::test {
namespace {

using engine::IM_MODEL_STATE;
using engine::IMModelState;
using engine::Regime;
using engine::RUN_ARRAYS;
using scenario::IMAreaSched;
using scenario::IMProgramTable;
using scenario::IMSubprogram;

// The with-I/M regime-fraction row as the listing writes it.
std::string RegFracRow(int im_set, VehClass veh_class, int model_year_index, int tg, int age, Pollutant pollutant,
                       const std::array<float, 5>& shares) {
    std::string row;
    engine::RegFracRowInto(row, im_set, veh_class, model_year_index, tg, age, pollutant, shares);
    return row;
}

// Group 23 has to carry identification rates in the data tables: the interim blend test asserts
// that one of them is above zero, as a table of zeros would make its comparison empty.
constexpr int kGroup = 23;      // a catalyst petrol car group with identification rates
constexpr int kEvapGroup = 40;  // an evaporative group that is not one of the gas-cap groups
constexpr int kSlot = 2;
constexpr int kCalYear = 2020;
// Age 1 is the model year itself, so 2020 - 2001 + 1 = 20, and the programme start in 2005 falls
// at age 2005 - 2001 + 1 = 5. The tests that expect the first inspection at age 5 depend on this
// pair of years.
constexpr int kModelYear = 2001;  // age 20

// Regime fractions by age: the dirty regimes grow with the age.
float regfrac(int r, int a) {
    // At age 45 x is 1 and the five shares are 0.77, 0.10, 0.06, 0.04 and 0.03. At age 9 x is 0.2,
    // which gives 0.954, 0.02, 0.012, 0.008 and 0.006. Regime 1 takes the remainder, so the shares
    // sum to 1 at any age.
    const float x = static_cast<float>(a) / 45.0f;
    const float dirty[5] = {0.0f, 0.10f * x, 0.06f * x, 0.04f * x, 0.03f * x};
    if (r > 1) return dirty[r - 1];
    return 1.0f - dirty[1] - dirty[2] - dirty[3] - dirty[4];
}
// Regime rates rising with the regime and the age.
float regber(int a, int p, int m, int r) {
    // For p = 1, m = 2, r = 3 and a = 10 this is 0.1 x 1.2 x 4 x 1.2 = 0.576. Because the
    // multiplier doubles from regime to regime, moving vehicles to a lower regime must lower the
    // weighted rate, which the inspection test relies on.
    const float mult[5] = {1.0f, 2.0f, 4.0f, 8.0f, 16.0f};
    return 0.1f * static_cast<float>(p) * (1.0f + 0.1f * static_cast<float>(m)) * mult[r - 1] *
           (1.0f + 0.02f * static_cast<float>(a));
}
float evfrac(int r, int a) {
    // Just two regimes are filled, with regime 2 holding the failed gas caps: 0.3 x 10 / 45 =
    // 0.0667 at age 10 and 0.1 at age 15. The share rises strictly with age, so a given share
    // points back to a single age.
    const float x = static_cast<float>(a) / 45.0f;
    const float v[5] = {1.0f - 0.3f * x, 0.3f * x, 0.0f, 0.0f, 0.0f};
    return v[r - 1];
}

// Holds one set of inputs for Calc_TG_IMBER: scenario, programmes, area schedule and position. A
// test edits these members or the shared tables and then uses call(), or it fills the model state
// by hand and runs a single step of the model. Results are read back from the shared run arrays,
// not from a return value.
class ImModelTest : public EngineFixture {
protected:
    // The data tables are loaded once for the whole suite, and SetUp does not load them again. A
    // test that writes to them, such as the one on repair transitions, has to put the old contents
    // back itself.
    static void SetUpTestSuite() { data::Reset_All_ProgData(); }

    // Some tests also call this by hand inside their loops to start a case from fresh inputs.
    // Anything a case changes in scen, programs, sched or pos must therefore be assigned after
    // this call. The run arrays have to exist before fill_inputs, which writes the rates without
    // I/M into them.
    void SetUp() override {
        EngineFixture::SetUp();
        scen = scenario::ScenRec{};
        scenario::InitScenRec(scen);
        // The detailed type works out every age, which the tests read; the
        // inventory's own age is compared with it below.
        scen.mode = scenario::kModeQuilmard;
        scen.quilmard_rpt.fill(false);
        ASSERT_TRUE(engine::AllocRunArrays(scen));
        // The run zeroes these per model year; a fresh allocation leaves them unset.
        for (engine::RunArray* a : RUN_ARRAYS().all()) a->zero();
        fill_inputs();
        programs = IMProgramTable{};
        programs.count = 1;
        programs.slot(1) = programme();
        sched = IMAreaSched{};
        sched.area = 43;
        sched.item_count = 1;
        // The key 3001 must equal the key of the programme in slot 1, since an item with an
        // unmatched key gives no inspections. The item starts in January 2005, and its area 43 is
        // the sub-area of the position.
        sched.item(1) = {3001, 2005, 1};
        pos = position(false);
        engine::SetIMBERObserver({});
    }
    void TearDown() override {
        engine::DeallocRunArrays();
        // An observer may capture locals of a test by reference, as the counter in the test of
        // ages below one is. Dropping it here keeps a later test from calling into a variable that
        // is gone.
        engine::SetIMBERObserver({});
        EngineFixture::TearDown();
    }

    // The model-year and age limits are wide enough for the positions used here, so a test narrows
    // one condition at a time. The inspection is annual, with 4 free years for the periodic part
    // and 2 for the change of ownership, whose rate of 0.17 appears again in a worked expectation
    // below.
    static IMSubprogram subprogramme() {
        IMSubprogram s;
        s.min_myr = 1965;
        s.max_myr = 2040;
        s.min_age = 0;
        s.max_age = 45;
        s.frequency = 1;
        s.test_type = 3;
        s.visual_functional = 2;
        s.stringency = 1;
        s.repair_cost_limit = 3;
        s.insp_effectiveness = 2;
        s.repair_effectiveness = 2;
        s.free_years = 4;
        s.skip = 0;
        s.free_years_coo = 2;
        s.veh_included.fill(true);
        s.evap_test_type = 2;
        s.coo_rate = 0.17f;
        return s;
    }
    static scenario::IMProgram programme() {
        scenario::IMProgram p;
        p.key = 3001;
        p.description = "Test programme";
        p.start_year = 2005;
        p.start_month = 1;
        p.subprogram_count = 1;
        p.subprog(1) = subprogramme();
        return p;
    }
    // The flag selects the exhaust or the evaporative group, and the rest is the same for both.
    // The model year index counts from 1964, so 2001 gives 37, the index that the repair
    // transition test passes by hand.
    static RunPosition position(bool evap) {
        RunPosition p;
        p.scenario = 1;
        p.cal_year = kCalYear;
        p.area_number = 38;
        p.sub_area = 43;
        p.veh_class = index_from<VehClass>(1);
        p.model_year = kModelYear;
        p.model_year_index = kModelYear - 1964;
        p.age = kCalYear - kModelYear + 1;
        p.evap_tg = evap;
        p.tg_slot = kSlot;
        p.tg = evap ? kEvapGroup : kGroup;
        p.fuel = Fuel::Petrol;
        return p;
    }

    // Regime-weighted rates of a share vector.
    static void weighted(engine::RunArray& a, int age, int p, int m, const float* share) {
        // Set 0 is the whole fleet, set 1 regime 1, set 2 regimes 2 to 4 and set 3 regime 5. The
        // parts are contributions and are not divided by their own shares, so sets 1 to 3 add up
        // to set 0.
        float f[5];
        for (int r = 1; r <= 5; ++r) f[r - 1] = share[r - 1] * engine::REG_BER()(age, Pollutant{p}, BasicMode{m}, Regime{r});
        a(age, p, m, kSlot, 0) = f[0] + f[1] + f[2] + f[3] + f[4];
        a(age, p, m, kSlot, 1) = f[0];
        a(age, p, m, kSlot, 2) = f[1] + f[2] + f[3];
        a(age, p, m, kSlot, 3) = f[4];
    }

    // The order matters: regime rates and regime fractions come first, because the rates without
    // I/M are then computed from them through weighted(). A test that changes a fraction
    // afterwards leaves those rates as they were.
    static void fill_inputs() {
        engine::RegBerTable& ber = engine::REG_BER();
        engine::RegFracTable& rf = engine::REGFRAC();
        engine::EvRegFracTable& ev = engine::EV_REGFRAC();
        engine::EV_REGFRAC_PRE_IM().zero();
        engine::EV_REGFRAC_POST_IM().zero();
        ev.zero();
        for (int a = 1; a <= 45; ++a) {
            for (int p = 1; p <= 11; ++p) {
                // A pollutant that the run does not calculate gets zero shares, and its weighted
                // rates become zero with them.
                for (int r = 1; r <= 5; ++r) rf(Regime{r}, a, Pollutant{p}) = engine::POL_CALC(Pollutant{p}) ? regfrac(r, a) : 0.0f;
                for (int m = 1; m <= 10; ++m)
                    for (int r = 1; r <= 5; ++r) ber(a, Pollutant{p}, BasicMode{m}, Regime{r}) = m == 6 ? 0.0f : regber(a, p, m, r);
            }
            // The evaporative fractions are kept by mode and slot instead of by pollutant, and
            // just the slot under test is filled; the rest of the table stays at the zero set
            // above.
            for (int m = 1; m <= 10; ++m)
                for (int r = 1; r <= 5; ++r) ev(Regime{r}, Age{a}, BasicMode{m}, TgSlot{kSlot}) = evfrac(r, a);
        }
        engine::RunArray& no_im = RUN_ARRAYS().TG_BER_NO_IM;
        for (int a = 1; a <= 45; ++a)
            for (int p = 1; p <= 11; ++p)
                for (int m = 1; m <= 10; ++m) {
                    float share[5];
                    for (int r = 1; r <= 5; ++r) share[r - 1] = rf(Regime{r}, a, Pollutant{p});
                    weighted(no_im, a, p, m, share);
                }
        for (int a = 1; a <= 45; ++a) {
            engine::AREA1_POP()(Age{a}, VehClass::PC, Fuel::Petrol) = 1000.0f;
            engine::AREA1_POP_AUX()(Age{a}, VehClass::PC, Fuel::Petrol) = 0.0f;
            // The odometer counts in units of 10,000 miles, so 1.2 per year of age is 12,000 miles
            // and age 20 stands at 24.0. The gas-cap tests replace this with slower growth or
            // single values to reach their 7.0 threshold where they want it.
            engine::AREA1_ODO()(Age{a}, Fuel::Petrol, VehClass::PC) = 1.2f * static_cast<float>(a);
        }
    }

    void call() { engine::Calc_TG_IMBER(scen, pos, programs, sched); }

    // These readers fix the slot and take plain integers so that loops stay short. Set 0 is
    // RegimeSet::ALL, the value for the whole fleet.
    static float post(int a, int p, int m, int set) { return RUN_ARRAYS().TG_BER_POST_IM(Age{a}, Pollutant{p}, BasicMode{m}, TgSlot{kSlot}, RegimeSet{set}); }
    static float pre(int a, int p, int m, int set) { return RUN_ARRAYS().TG_BER_PRE_IM(Age{a}, Pollutant{p}, BasicMode{m}, TgSlot{kSlot}, RegimeSet{set}); }
    static float no_im(int a, int p, int m, int set) { return RUN_ARRAYS().TG_BER_NO_IM(Age{a}, Pollutant{p}, BasicMode{m}, TgSlot{kSlot}, RegimeSet{set}); }

    scenario::ScenRec scen;
    IMProgramTable programs;
    IMAreaSched sched;
    RunPosition pos;
};

TEST_F(ImModelTest, AnAgeOfZeroOrBelowDoesNothing) {
    for (int age : {0, -1, -30}) {
        SCOPED_TRACE(age);
        // Markers placed at age 1, where a replay of the ages would overwrite them. They must
        // survive unchanged, and the observer must stay silent, for the call to count as having
        // done nothing.
        RUN_ARRAYS().TG_BER_POST_IM(Age{1}, Pollutant::THC, BasicMode{2}, TgSlot{kSlot}, RegimeSet::ALL) = 123.0f;
        RUN_ARRAYS().TG_BER_PRE_IM(Age{1}, Pollutant::THC, BasicMode{2}, TgSlot{kSlot}, RegimeSet::ALL) = 321.0f;
        engine::EV_REGFRAC_PRE_IM()(Regime{2}, Age{1}, BasicMode{1}, TgSlot{kSlot}) = 7.0f;
        int calls = 0;
        engine::SetIMBERObserver([&](const RunPosition&) { ++calls; });
        pos.age = age;
        call();
        EXPECT_EQ(post(1, 1, 2, 0), 123.0f);
        EXPECT_EQ(pre(1, 1, 2, 0), 321.0f);
        EXPECT_EQ(engine::EV_REGFRAC_PRE_IM()(Regime{2}, Age{1}, BasicMode{1}, TgSlot{kSlot}), 7.0f);
        EXPECT_EQ(calls, 0);
    }
}

// Schedules under which no simulated year has I/M.
TEST_F(ImModelTest, NoInspectedYearGivesTheRatesWithoutIM) {
    struct Case {
        const char* what;
        std::function<void(IMProgramTable&, IMAreaSched&)> set;
    };
    // Five independent reasons for no inspection. The late item starts in 2030 against a run year
    // of 2020, the other group is 24 against 23, and the key 4444 matches no programme, which has
    // to behave like an empty schedule and not like an error.
    const std::vector<Case> cases = {
        {"no schedule item", [](IMProgramTable&, IMAreaSched& sc) { sc.item_count = 0; }},
        {"item starts after the run's year", [](IMProgramTable&, IMAreaSched& sc) { sc.item(1).start_year = 2030; }},
        {"class not included", [](IMProgramTable& pr, IMAreaSched&) { pr.slot(1).subprog(1).veh_included.fill(false); }},
        {"another group only", [](IMProgramTable& pr, IMAreaSched&) { pr.slot(1).subprog(1).tech_group = kGroup + 1; }},
        {"unknown programme key", [](IMProgramTable&, IMAreaSched& sc) { sc.item(1).key = 4444; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case has altered the programme or the schedule and filled the shared
        // arrays, so the inputs are built again before this case applies its own change.
        SetUp();
        c.set(programs, sched);
        TempDir d;
        ASSERT_EQ(channels().open(64, d.file("t.rg4"), OpenMode::Write), 0);
        ASSERT_EQ(channels().open(65, d.file("t.rg5"), OpenMode::Write), 0);
        ASSERT_EQ(channels().open(66, d.file("t.rg6"), OpenMode::Write), 0);
        // The listing rows are written during the call, so the three channels have to be open
        // before it. They are closed again before the .rg4 file is read further down.
        option_flags().set(OptionFlag::TEST, true);
        call();
        for (int u : {64, 65, 66}) channels().close(u);
        option_flags().set(OptionFlag::TEST, false);
        const IMModelState& st = IM_MODEL_STATE();
        EXPECT_FALSE(st.IMSeen);
        // Pollutants 8, 9 and 11 are absent because the call does not write their rates; the test
        // of lowered rates checks that separately.
        for (int p : {1, 2, 3, 5, 6, 7, 10})
            for (int a = 1; a <= pos.age; ++a) {
                for (int h = 1; h <= 2; ++h)
                    for (int r = 1; r <= 5; ++r) {
                        // With nothing inspected, the shares after inspection must equal those
                        // before it exactly. Each of the two cohorts holds half of the fleet,
                        // hence the factor 0.5 on the fleet's fractions.
                        ASSERT_EQ(st.REGDIST_EX_IM(h, Regime{r}, Age{a}, Pollutant{p}), st.REGDIST_EX(h, Regime{r}, Age{a}, Pollutant{p}));
                        ASSERT_NEAR(st.REGDIST_EX(h, Regime{r}, Age{a}, Pollutant{p}), 0.5f * regfrac(r, a), 1e-7);
                    }
                for (int m = 1; m <= 9; ++m) {
                    if (!engine::MODE_ON(BasicMode{m}, Pollutant{p})) continue;
                    for (int set = 0; set < 4; ++set) {
                        // Idle too: no inspection holds it at an earlier age's rate.
                        const float want = no_im(a, p, m, set);
                        // The tolerance is relative, about 6e-7 for a rate of 0.576. The small
                        // absolute term keeps the bound above zero where the expected rate is
                        // itself zero.
                        ASSERT_NEAR(post(a, p, m, set), want, 1e-6f * std::fabs(want) + 1e-9f) << p << " " << a << " " << m;
                        ASSERT_NEAR(pre(a, p, m, set), want, 1e-6f * std::fabs(want) + 1e-9f) << p << " " << a << " " << m;
                    }
                }
            }
        // The .rg4 rows show the shares without I/M, age by age.
        std::istringstream rows(read_file(d.path() / "t.rg4"));
        std::string line;
        int age = 0;
        while (std::getline(rows, line)) {
            // Rows carry ages 1, 2, 3 and so on without gaps, so the line count serves as the
            // expected age. The final check on the count catches a listing that is cut short or
            // empty, which the loop alone would let pass.
            ++age;
            std::array<float, 5> want{};
            for (int r = 1; r <= 5; ++r) want[static_cast<std::size_t>(r - 1)] = regfrac(r, age);
            EXPECT_EQ(line,
                      RegFracRow(1, VehClass::PC, kModelYear - 1964, kGroup, age, Pollutant::THC, want));
        }
        EXPECT_EQ(age, pos.age);
    }
}

// The inventory works out the ages before the first inspected year from
// age 1 instead of one by one: what it stores at the model year's own age,
// and the shares it leaves for the next age, are bit for bit those of the
// replay of every age, with inspections from the first year, from some
// later year, with the look-back of a skip, every other year, or none.
TEST_F(ImModelTest, TheInventoryOwnAgeIsThatOfTheReplayOfEveryAge) {
    struct Schedule {
        const char* what;
        std::function<void(IMProgramTable&, IMAreaSched&)> set;
    };
    const std::vector<Schedule> schedules = {
        {"no schedule item", [](IMProgramTable&, IMAreaSched& sc) { sc.item_count = 0; }},
        {"inspected from 2005", [](IMProgramTable&, IMAreaSched&) {}},
        {"inspected from 2005 with a skip", [](IMProgramTable& pr, IMAreaSched&) { pr.slot(1).subprog(1).skip = 1; }},
        {"inspected every other year from 2012",
         [](IMProgramTable& pr, IMAreaSched& sc) {
             // The start year is held both by the programme and by the schedule item, and the two
             // are moved together.
             pr.slot(1).start_year = 2012;
             sc.item(1).start_year = 2012;
             pr.slot(1).subprog(1).frequency = 2;
             pr.slot(1).subprog(1).skip = 1;
         }},
        {"item after the run's year", [](IMProgramTable&, IMAreaSched& sc) { sc.item(1).start_year = 2030; }},
        {"another group only", [](IMProgramTable& pr, IMAreaSched&) { pr.slot(1).subprog(1).tech_group = kGroup + 1; }},
    };
    // Compares the stored bits and not the values: as floats, -0.0 would equal 0.0 and a NaN would
    // differ from itself, so == could hide a difference or report one that is not there.
    const auto bits = [](float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    // What the inventory reads, and the state the next age starts from.
    const auto cut = [&](bool evap) {
        std::vector<std::uint32_t> c;
        const int a = std::min(pos.age, 45);  // older vehicles are counted at 45
        // For ages of 45 and above both indices are 45, and the same cells are recorded twice. An
        // age of 50 is read at 45, where the arrays end.
        const int next = std::min(a + 1, 45);
        const IMModelState& st = IM_MODEL_STATE();
        for (int p = 1; p <= 11; ++p)
            for (int m = 1; m <= 10; ++m)
                for (int set = 0; set < 4; ++set) {
                    c.push_back(bits(pre(a, p, m, set)));
                    c.push_back(bits(post(a, p, m, set)));
                    c.push_back(bits(pre(next, p, m, set)));
                }
        for (int m = 1; m <= 10; ++m)
            for (int r = 1; r <= 5; ++r)
                for (int age : {a, next}) {
                    c.push_back(bits(engine::EV_REGFRAC_PRE_IM()(Regime{r}, Age{age}, BasicMode{m}, TgSlot{kSlot})));
                    c.push_back(bits(engine::EV_REGFRAC_POST_IM()(Regime{r}, Age{age}, BasicMode{m}, TgSlot{kSlot})));
                }
        for (int h = 1; h <= 2; ++h)
            for (int r = 1; r <= 5; ++r) {
                // Just the share table of the kind of call under test is recorded. The other one
                // is not part of this call's result.
                if (evap) {
                    for (int m = 1; m <= 10; ++m) c.push_back(bits(st.REGDIST_EV(h, Regime{r}, Age{next}, BasicMode{m})));
                } else {
                    for (int p = 1; p <= 11; ++p) c.push_back(bits(st.REGDIST_EX(h, Regime{r}, Age{next}, Pollutant{p})));
                }
            }
        // These two also carry over from one age to the next, so they belong to the state that
        // both ways of working must leave alike.
        for (int g : st.GCAge) c.push_back(static_cast<std::uint32_t>(g));
        c.push_back(st.IMSeen);
        return c;
    };
    // Counts the runs in which an inspection took place. Without the check at the end, a setup
    // that inspected nothing would let the 96 comparisons agree for a trivial reason.
    int inspected = 0;
    for (const Schedule& sc : schedules)
        for (bool evap : {false, true})
            for (int age : {1, 2, 3, 9, 20, 44, 45, 50}) {
                SCOPED_TRACE(std::string(sc.what) + ", age " + std::to_string(age) + (evap ? ", evaporative" : ""));
                // SetUp puts back the schedule, the mode and the position, so the changes for this
                // run have to follow it. The model year is moved with the age to keep the calendar
                // year at 2020: age 50 gives 1971 and index 7, age 1 gives 2020 and index 56.
                const auto run = [&](int mode) {
                    SetUp();
                    sc.set(programs, sched);
                    scen.mode = mode;
                    pos = position(evap);
                    pos.age = age;
                    pos.model_year = kCalYear - age + 1;
                    pos.model_year_index = pos.model_year - 1964;
                    call();
                    return cut(evap);
                };
                const std::vector<std::uint32_t> own = run(scenario::kModeTalvek);
                // Has to be read before the second run, which overwrites the shared model state.
                // The values in own are already copies and are not affected.
                inspected += IM_MODEL_STATE().IMSeen;
                const std::vector<std::uint32_t> every = run(scenario::kModeQuilmard);
                ASSERT_EQ(own.size(), every.size());
                for (std::size_t i = 0; i < own.size(); ++i) ASSERT_EQ(own[i], every[i]) << i;
            }
    EXPECT_GT(inspected, 20);
}

// The rows, the model's state and the views of the basic rates take the
// class, fuel, pollutant and mode as their enums, and a view finds each
// element of every regime set where the typed array keeps it.
TEST_F(ImModelTest, TheRowsAndViewsTakeTheEnums) {
    using engine::im_detail::BerView;
    static_assert(std::is_same_v<decltype(IMModelState::fuel), Fuel>);
    // The accepted argument list is checked first, because a negated check also passes when the
    // number of arguments is wrong. Together they show that the rejected lists fail on an int
    // standing where an enum is required.
    static_assert(std::is_invocable_v<decltype(&engine::RegFracRowInto), std::string&, int, VehClass, int, int, int,
                                      Pollutant, const std::array<float, 5>&>);
    static_assert(!std::is_invocable_v<decltype(&engine::RegFracRowInto), std::string&, int, int, int, int, int,
                                       Pollutant, const std::array<float, 5>&>);
    static_assert(!std::is_invocable_v<decltype(&engine::RegFracRowInto), std::string&, int, VehClass, int, int, int,
                                       int, const std::array<float, 5>&>);
    // The accepted form of the two gas-cap rows is shown by the calls in the test of the gas-cap
    // listings, which pass a VehClass at the place where these lists have an int.
    static_assert(
        !std::is_invocable_v<decltype(&engine::GasCapRow7171), int, int, int, int, float, float, float, float>);
    static_assert(!std::is_invocable_v<decltype(&engine::GasCapRow7172), int, int, int, int, int, int, int, float,
                                       float, float, float>);
    static_assert(std::is_invocable_v<decltype(&BerView::at), const BerView&, int, Pollutant, BasicMode, int>);
    static_assert(!std::is_invocable_v<decltype(&BerView::at), const BerView&, int, int, int, int>);
    // With the pollutant and the mode as distinct types, swapping them fails to compile instead of
    // reading a wrong element.
    static_assert(!std::is_invocable_v<decltype(&BerView::at), const BerView&, int, BasicMode, Pollutant, int>);
    static_assert(!std::is_invocable_v<decltype(&engine::im_detail::FullYearEvapShares), const engine::RegDistEvTable&,
                                       int, int, float*>);

    engine::RunArrays::BasicRateArray& a = RUN_ARRAYS().TG_BER_POST_IM;
    BerView v;
    ASSERT_TRUE(engine::im_detail::ViewOf(a, v));
    struct Cell {
        int age;
        Pollutant p;
        BasicMode m;
        int slot;
    };
    // The first and the last element of the array, with two cells between them whose indices
    // differ. A wrong start or a mixed-up step between dimensions would move at least one of them.
    const Cell cells[] = {{1, Pollutant::THC, BasicMode{1}, 1},
                          {45, Pollutant::CH4, BasicMode{10}, 10},
                          {20, Pollutant::NOx, BasicMode{7}, kSlot},
                          {3, Pollutant::PM, BasicMode{2}, 9}};
    for (const Cell& c : cells)
        for (RegimeSet k : index_range(RegimeSet::ALL, RegimeSet::HIGH))
            EXPECT_EQ(v.at(c.age, c.p, c.m, c.slot) + v.to_set(k), a.data() + a.offset_of(Age{c.age}, c.p, c.m, TgSlot{c.slot}, k))
                << c.age << " " << index_value(c.p) << " " << index_value(c.m) << " " << c.slot << " "
                << index_value(k);
    // An array without the model's shape gives no view.
    engine::RunArrays::BasicRateArray narrow{"narrow"};
    // This array stops at slot 9, while a cell checked above lies in slot 10. The view passed in
    // is still the valid one from before, so the null pointer expected below shows that a refusal
    // also clears the old view.
    ASSERT_TRUE(narrow.allocate({{1, kAgeCount}, {1, 11}, {1, 10}, {1, 9}, {0, 4}}));
    EXPECT_FALSE(engine::im_detail::ViewOf(narrow, v));
    EXPECT_EQ(v.d, nullptr);
}

TEST_F(ImModelTest, RowLayoutOfTheRegimeFractionFiles) {
    // Six integers of widths 2, 2, 2, 3, 2 and 2, then five shares of width 7 with five decimals.
    // One blank separates the fields and another ends the row.
    EXPECT_EQ(RegFracRow(1, VehClass::PC, 56, 29, 5, Pollutant::NOx,
                                     {0.98f, 0.01f, 0.006f, 0.003f, 0.001f}),
              " 1  1 56  29  5  3 0.98000 0.01000 0.00600 0.00300 0.00100 ");
    // The widest regular values, class 21 and group 330, fill their fields. The negative zero has
    // to appear without a sign.
    EXPECT_EQ(RegFracRow(1, VehClass::P5, 76, 330, 45, Pollutant::THC, {1.0f, -0.0f, 0.0f, 0.0f, 0.0f}),
              " 1 21 76 330 45  1 1.00000 0.00000 0.00000 0.00000 0.00000 ");
}

// The row as the C library's "%*d" and "%*.*f" write its fields.
std::string PrintfRow(int im, int v, int my, int tg, int age, int p, const std::array<float, 5>& shares) {
    std::string row;
    char buf[64];
    // snprintf returns the full length of the number, which may exceed the width asked for. Such a
    // field is replaced by asterisks over its whole width, so that 1234 in three columns becomes
    // *** and the later columns stay in place.
    const auto field = [&](int n, int width) {
        row.append(n > width ? std::string(static_cast<std::size_t>(width), '*') : std::string(buf, static_cast<std::size_t>(n)));
    };
    const std::pair<int, int> ints[] = {{im, 2}, {v, 2}, {my, 2}, {tg, 3}, {age, 2}, {p, 2}};
    for (std::size_t i = 0; i < 6; ++i) {
        if (i > 0) row += ' ';
        field(std::snprintf(buf, sizeof buf, "%*d", ints[i].second, ints[i].first), ints[i].second);
    }
    for (float x : shares) {
        row += ' ';
        // Adding 0.0f turns -0.0 into +0.0 and changes no other value. Other negative shares need
        // eight characters, as in -0.10000, and become asterisks, as do shares that round to 10 or
        // more.
        field(std::snprintf(buf, sizeof buf, "%*.*f", 7, 5, static_cast<double>(x + 0.0f)), 7);
    }
    return row + ' ';
}

TEST_F(ImModelTest, RowFieldsAreThoseOfTheCLibrary) {
    // Shares exactly half-way at the fifth decimal (m / 64), negative ones,
    // ones too wide, and random ones; integers too wide and negative.
    std::mt19937 rng(67);
    std::uniform_real_distribution<float> share(-0.2f, 1.2f);
    std::uniform_int_distribution<int> odd(0, 2047);
    for (int i = 0; i < 20000; ++i) {
        std::array<float, 5> f{};
        for (float& x : f) x = share(rng);
        // An odd number of 64ths has exactly six decimals ending in 5: 1/64 is 0.015625, half-way
        // between 0.01562 and 0.01563. Binary floats hold it exactly, so the way ties are rounded
        // becomes visible. Odd rows are shifted down by 16, which brings in negative values.
        f[static_cast<std::size_t>(i % 5)] = static_cast<float>(2 * odd(rng) + 1) / 64.0f - 16.0f * static_cast<float>(i % 2);
        if (i % 7 == 0) f[static_cast<std::size_t>((i + 1) % 5)] = i % 3 == 0 ? -0.0f : 10.0f + share(rng);
        // The group 1234 overflows its three columns, while the age of -5 just fits into two.
        const int tg = i % 11 == 0 ? 1234 : i % 331, age = i % 13 == 0 ? -5 : i % 46;
        ASSERT_EQ(RegFracRow(i % 2, index_from<VehClass>(1 + i % 21), i % 77, tg, age,
                                         index_from<Pollutant>(1 + i % 3), f),
                  PrintfRow(i % 2, 1 + i % 21, i % 77, tg, age, 1 + i % 3, f));
    }
}

TEST_F(ImModelTest, NormalisationOfACohort) {
    struct Case {
        std::array<float, 5> in, want;
    };
    // T is twice the cohort's sum, because a full cohort holds one half. With 0.3 and 0.3, T is
    // 1.2 and both shares become 0.25. Negative shares are set to 0 before the sum: 0.6 and -0.1
    // give T = 1.2 and a first share of 0.5. The replacement of T = 0 avoids dividing zero by
    // zero.
    const Case cases[] = {
        {{0.25f, 0.25f, 0, 0, 0}, {0.25f, 0.25f, 0, 0, 0}},           // T = 1: kept
        {{0.3f, 0.3f, 0, 0, 0}, {0.25f, 0.25f, 0, 0, 0}},             // T = 1.2
        {{0.6f, -0.1f, 0, 0, 0}, {0.5f, 0, 0, 0, 0}},                 // negative share stored as 0
        {{0.2f, 0.2f, 0.1f, 0, -0.2f}, {0.2f, 0.2f, 0.1f, 0, 0}},     // clamped, T = 1 then kept
        {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},                           // T = 0 becomes 0.5
        {{0.2500002f, 0.25f, 0, 0, 0}, {0.2500002f, 0.25f, 0, 0, 0}}, // within the tolerance
    };
    for (const Case& c : cases) {
        // The second argument is the step between two regimes of one cohort, so the five shares
        // lie at the even positions. The odd positions belong to the neighbouring cohort and must
        // remain zero.
        float v[10] = {};
        for (int r = 0; r < 5; ++r) v[2 * r] = c.in[static_cast<std::size_t>(r)];
        engine::NormalizeCohort(v, 2);
        for (int r = 0; r < 5; ++r) {
            EXPECT_NEAR(v[2 * r], c.want[static_cast<std::size_t>(r)], 2e-7f) << r;
            EXPECT_EQ(v[2 * r + 1], 0.0f);
        }
    }
}

TEST_F(ImModelTest, InspectionLowersTheRatesAndLeavesOtherPollutantsAlone) {
    // Marks pollutants 8, 9 and 11 in mode 2. After the call the mark must still be there, and
    // mode 1 must still hold the zero from the setup, so these pollutants were neither computed
    // nor cleared.
    for (Pollutant p : {Pollutant::TOG, Pollutant::VOC, Pollutant::CH4}) RUN_ARRAYS().TG_BER_POST_IM(Age{5}, p, BasicMode{2}, TgSlot{kSlot}, RegimeSet::ALL) = 42.0f;
    call();
    const IMModelState& st = IM_MODEL_STATE();
    EXPECT_TRUE(st.IMSeen);
    for (int p : {8, 9, 11}) {
        EXPECT_EQ(post(5, p, 2, 0), 42.0f);
        EXPECT_EQ(post(5, p, 1, 0), 0.0f);
    }
    for (int p : {1, 2, 3}) {
        for (int a = 1; a <= pos.age; ++a) {
            // Before the first inspection the two rates are meant to be equal, so rounding is
            // allowed for here. The strict comparison starts at age 5.
            EXPECT_LE(post(a, p, 2, 0), no_im(a, p, 2, 0) * (1.0f + 1e-6f)) << p << " " << a;
            float sum = 0.0f;
            for (int h = 1; h <= 2; ++h)
                for (int r = 1; r <= 5; ++r) sum += st.REGDIST_EX_IM(h, Regime{r}, Age{a}, Pollutant{p});
            EXPECT_NEAR(sum, 1.0f, 5e-6f);
        }
        // From the first inspection (the programme starts in 2005, age 5) on.
        for (int a = 5; a <= pos.age; ++a) EXPECT_LT(post(a, p, 2, 0), no_im(a, p, 2, 0)) << p << " " << a;
        // Idle follows the fleet without I/M up to the first inspected year
        // and keeps that year's rate from then on.
        for (int a = 1; a <= pos.age; ++a)
            for (int set = 0; set < 4; ++set) {
                // Mode 7 is idle. At age 20 the expected rate is that of age 5, and at age 3 that
                // of age 3. The comparison is exact for the fleet and for its three parts.
                const float want = no_im(std::min(a, 5), p, 7, set);
                EXPECT_EQ(post(a, p, 7, set), want) << p << " " << a << " " << set;
                EXPECT_EQ(pre(a, p, 7, set), want) << p << " " << a << " " << set;
            }
        // Unless the run goes past the first inspected year, the held rate and the fleet's own
        // rate would be the same and the strict comparison below could not hold.
        ASSERT_GT(pos.age, 6);
        EXPECT_LT(post(pos.age, p, 7, 0), no_im(pos.age, p, 7, 0)) << p;
    }
}

// Puts the state of one active exhaust year at age j by hand.
void active_year(IMModelState& st, const IMProgramTable& programs, int j, Pollutant p) {
    st.evap = false;
    st.pol = p;
    st.tg = kGroup;
    st.slot = kSlot;
    st.veh_class = VehClass::PC;
    st.model_year_index = kModelYear - 1964;
    st.age = j;
    st.sim_year = kModelYear + j - 1;
    // Odd ages make cohort 1 due and even ages cohort 2; 3 minus the due cohort gives the other
    // one.
    st.CohortDue = j % 2 == 1 ? 1 : 2;
    st.CohortOff = 3 - st.CohortDue;
    // Pointers into the caller's table, not copies. Later changes to the subprogramme are seen by
    // the step, and the table has to live as long as the state is used.
    st.prog = &programs.slot(1);
    st.sub = &programs.slot(1).subprog(1);
    // Position 2 keeps the year out of the phase-in, which applies to position 1.
    st.IMSchedPos = 2;
    st.IMCoverage = 1.0f;
    st.terr_found = false;
    st.IM_SHARE_PREV.zero();
    st.E = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
    st.Et.fill(0.0f);
    for (auto& x : st.X) x.fill(0.0f);
    // Cohort 2 is made a tenth smaller than cohort 1, so an expectation computed with the wrong
    // cohort would not match.
    for (int a = 1; a <= 45; ++a)
        for (int h = 1; h <= 2; ++h)
            for (int r = 1; r <= 5; ++r) st.REGDIST_EX(h, Regime{r}, Age{a}, p) = 0.5f * regfrac(r, a) * (h == 1 ? 1.0f : 0.9f);
}

TEST_F(ImModelTest, BiennialInspectionCatchesTheDueCohortOnly) {
    IMSubprogram& sub = programs.slot(1).subprog(1);
    sub.frequency = 2;
    sub.coo_rate = 0.0f;
    IMModelState& st = IM_MODEL_STATE();
    // The two ages swap the roles of the cohorts. At age 9, regime 3 of the due cohort holds 0.5 x
    // 0.012 = 0.006, of which E = 0.5 catches 0.003.
    for (int j : {9, 10}) {
        active_year(st, programs, j, Pollutant::CO);
        engine::IM_Inspect_Step(sched);
        const int d = st.CohortDue, o = st.CohortOff;
        for (int r = 1; r <= 5; ++r) {
            EXPECT_EQ(st.IM_SHARE_EX(o, Regime{r}), 0.0f) << j;
            EXPECT_FLOAT_EQ(st.IM_SHARE_EX(d, Regime{r}), st.E[static_cast<std::size_t>(r - 1)] *
                                                          st.REGDIST_EX(d, Regime{r}, Age{j}, Pollutant::CO));
        }
    }
    // Change of ownership reaches the off cohort.
    sub.coo_rate = 0.2f;
    active_year(st, programs, 9, Pollutant::CO);
    engine::IM_Inspect_Step(sched);
    EXPECT_GT(st.IM_SHARE_EX(st.CohortOff, Regime{5}), 0.0f);
}

TEST_F(ImModelTest, LookBackTermOnlyWithSkip) {
    IMSubprogram& sub = programs.slot(1).subprog(1);
    IMModelState& st = IM_MODEL_STATE();
    const int j = 9;
    for (int skip : {0, 1}) {
        SCOPED_TRACE(skip);
        sub.skip = skip;
        active_year(st, programs, j, Pollutant::THC);
        // One cell gets a previous inspection share, so its expected value differs from what the
        // other cells would give and shows which cohort and regime the step reads.
        st.IM_SHARE_PREV(1, Regime{3}) = 0.2f;
        engine::IM_Inspect_Step(sched);
        for (int h = 1; h <= 2; ++h)
            for (int r = 1; r <= 5; ++r) {
                const float e = st.E[static_cast<std::size_t>(r - 1)];
                const float dj = st.REGDIST_EX(h, Regime{r}, Age{j}, Pollutant::THC);
                const float db = st.REGDIST_EX(h, Regime{r}, Age{j - 1}, Pollutant::THC);
                // For cohort 1, regime 3 at age 9: dj is 0.006, db is 0.005333 and the previous
                // share is 0.2, so back is 0.004267 and the result is 0.5 x 0.001733 = 0.000867.
                // Without the skip it is 0.003.
                const float back = skip ? db * (1.0f - st.IM_SHARE_PREV(h, Regime{r})) : 0.0f;
                EXPECT_FLOAT_EQ(st.IM_SHARE_EX(h, Regime{r}), e * (dj - back));
            }
    }
}

TEST_F(ImModelTest, PhaseInOfTheFirstScheduleYear) {
    struct Case {
        OptionFlag flag;
        bool on;
        int sched_pos, year;
        float want;
    };
    // The item starts in month 10. GEN7 takes the months left from October on, 3 / 12 = 0.25, and
    // GEN6 takes 10 / 12. The factor is 1 with the flag off, in the year after the start, and at a
    // later schedule position.
    const Case cases[] = {
        {OptionFlag::GEN7, true, 1, 2005, 0.25f},      {OptionFlag::GEN6, true, 1, 2005, 10.0f / 12.0f},
        {OptionFlag::GEN7, false, 1, 2005, 1.0f},      {OptionFlag::GEN7, true, 1, 2006, 1.0f},
        {OptionFlag::GEN7, true, 2, 2005, 1.0f},
    };
    sched.item(1).start_month = 10;
    IMModelState& st = IM_MODEL_STATE();
    for (const Case& c : cases) {
        // Clears the flag of the previous case, which would otherwise still be set when this one
        // runs.
        option_flags().reset();
        option_flags().set(c.flag, c.on);
        active_year(st, programs, c.year - kModelYear + 1, Pollutant::THC);
        // Has to follow active_year, which sets the position to 2.
        st.IMSchedPos = c.sched_pos;
        engine::IM_Inspect_Step(sched);
        EXPECT_FLOAT_EQ(st.IMPhaseIn, c.want) << c.year << " " << c.sched_pos;
    }
}

TEST_F(ImModelTest, GrossPolluterFlagsAndYoungVehicles) {
    IMSubprogram& sub = programs.slot(1).subprog(1);
    IMModelState& st = IM_MODEL_STATE();
    // With 4 years the first four regimes are flagged and with 2 the first two. A count of 9 is
    // larger than the number of regimes and flags all five.
    const std::array<std::array<float, 5>, 3> want = {{{1, 1, 1, 1, 0}, {1, 1, 0, 0, 0}, {1, 1, 1, 1, 1}}};
    const int years[] = {4, 2, 9};
    for (int i = 0; i < 3; ++i) {
        sub.gross_polluter_years = years[i];
        active_year(st, programs, 9, Pollutant::THC);
        engine::IM_Inspect_Step(sched);
        for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(st.G[k], want[static_cast<std::size_t>(i)][k]) << years[i];
    }
    // Younger than both free-year limits: nothing caught, whatever came before.
    sub.gross_polluter_years = 0;
    active_year(st, programs, 1, Pollutant::THC);
    // Old shares are put in on purpose: a step that left early without clearing them would show
    // 0.3 here. At age 1 the vehicle is below both limits, 4 and 2 years.
    st.IM_SHARE_EX.fill(0.3f);
    engine::IM_Inspect_Step(sched);
    for (int h = 1; h <= 2; ++h)
        for (int r = 1; r <= 5; ++r) EXPECT_EQ(st.IM_SHARE_EX(h, Regime{r}), 0.0f);
}

TEST_F(ImModelTest, InterimBlendHoldsItsYearsTo2001And2040) {
    IMSubprogram& sub = programs.slot(1).subprog(1);
    sub.test_type = 4;
    sub.stringency = 1;
    programs.slot(1).start_year = 2001;
    // The two end years get different weights in a shared table, so the result tells which entry
    // was used. The defaults are copied back at the end of the test.
    scenario::IM_INTERIM_CONST()(2001, Pollutant::THC) = 0.25f;
    scenario::IM_INTERIM_CONST()(2040, Pollutant::THC) = 0.75f;
    IMModelState& st = IM_MODEL_STATE();
    const data::ImStringencyRateTable& idr = data::IM_STRINGENCY_RATE();
    for (int year : {2000, 2041}) {
        active_year(st, programs, 5, Pollutant::THC);
        st.sim_year = year;
        engine::IM_Prepare_Exhaust();
        // Year 2000 has to use the entry of 2001 and year 2041 that of 2040. A weight of 0.25
        // means a quarter of p1 and three quarters of p2.
        const float w = year == 2000 ? 0.25f : 0.75f;
        for (int r = 1; r <= 5; ++r) {
            const float p1 = idr(r, Pollutant::THC, 4, 2, kGroup), p2 = idr(r, Pollutant::THC, 2, 3, kGroup);
            EXPECT_FLOAT_EQ(st.A[static_cast<std::size_t>(r - 1)], p2 + w * (p1 - p2)) << year;
        }
        ASSERT_GT(idr(5, Pollutant::THC, 4, 2, kGroup), 0.0f);
    }
    scenario::IMCopyConstDefaults();
}

TEST_F(ImModelTest, RepairTransitionsAreNormalisedAndScaled) {
    // A full copy of the shared table, written back on the last line. The checks between are
    // EXPECT and not ASSERT, since an early return would leave the altered table to later tests.
    data::ImRepairTable saved = data::IM_REPAIR();
    const float f = data::IM_REPFAC()(2, 3, Pollutant::CO, ModelYearIdx{37});
    data::ImRepairTable& rep = data::IM_REPAIR();
    const TechGroup g{kGroup};
    for (int d = 1; d <= 5; ++d)
        for (int s = 1; s <= 5; ++s) rep(Regime{d}, Regime{s}, Pollutant::CO, 3, g) = 0.0f;
    // The first index is the regime after repair and the second the regime before it. Column 4
    // sums to 4 and becomes 0.75 and 0.25. Scaled by f, with 1 - f staying in regime 4, a value of
    // f = 0.8 would give 0.6, 0.2 and 0.2. Columns without any entry leave the vehicle in its own
    // regime.
    rep(Regime{1}, Regime{1}, Pollutant::CO, 3, g) = 2.0f;  // column sum 2
    rep(Regime{1}, Regime{4}, Pollutant::CO, 3, g) = 3.0f;
    rep(Regime{2}, Regime{4}, Pollutant::CO, 3, g) = 1.0f;
    engine::ImTransExTable t;
    engine::Build_IM_Trans_Ex(Pollutant::CO, 3, kGroup, 2, 3, 37, t);
    EXPECT_FLOAT_EQ(t(Regime{1}, Regime{1}), 1.0f);
    EXPECT_FLOAT_EQ(t(Regime{1}, Regime{4}), 0.75f * f);
    EXPECT_FLOAT_EQ(t(Regime{2}, Regime{4}), 0.25f * f);
    EXPECT_FLOAT_EQ(t(Regime{4}, Regime{4}), 1.0f - f);
    for (int s = 2; s <= 5; ++s) {
        if (s != 4) {
            EXPECT_FLOAT_EQ(t(Regime{s}, Regime{s}), 1.0f) << s;
        }
        float sum = 0.0f;
        for (int d = 1; d <= 5; ++d) sum += t(Regime{d}, Regime{s});
        EXPECT_NEAR(sum, 1.0f, 1e-6f);
    }
    rep = saved;
}

// Nothing of a call's inspections reaches the next group's call.
TEST_F(ImModelTest, EarlierGroupsLeaveNoTrace) {
    IMSubprogram& sub = programs.slot(1).subprog(1);
    // A skip and a two-year cycle make a year depend on earlier inspections, so leftovers from
    // another group would change the rates.
    sub.skip = 1;
    sub.frequency = 2;
    const auto run_b = [&] {
        pos.tg = 24;
        call();
        std::vector<float> out;
        for (int a = 1; a <= pos.age; ++a) out.push_back(post(a, 2, 2, 0));
        return out;
    };
    // The setup is deliberately not repeated between these calls. The call in the middle uses
    // another group and stops at age 13, and the age is put back before the comparison because
    // run_b reads it. Equality is exact.
    const std::vector<float> fresh = run_b();
    pos.tg = kGroup;
    pos.age = 13;
    call();
    pos.age = kCalYear - kModelYear + 1;
    EXPECT_EQ(run_b(), fresh);
}

TEST_F(ImModelTest, ZeroCohortAgesFromAgeOne) {
    IMModelState& st = IM_MODEL_STATE();
    call();  // the views and the state of a call
    // Comes after the full call, which would otherwise overwrite the state set here.
    active_year(st, programs, 6, Pollutant::THC);
    st.IMSeen = true;
    st.year_active = true;
    for (int r = 1; r <= 5; ++r) {
        // Cohort 1 is completely empty while cohort 2 looks like the fleet. Scaling the empty one
        // by its own sum would divide by zero, so the step has to start it again from the shares
        // of age one and still give it its half.
        st.REGDIST_EX_IM(1, Regime{r}, Age{6}, Pollutant::THC) = 0.0f;
        st.REGDIST_EX_IM(2, Regime{r}, Age{6}, Pollutant::THC) = 0.5f * regfrac(r, 6);
    }
    engine::IM_Age_Step(6, 7);
    float sum1 = 0.0f;
    for (int r = 1; r <= 5; ++r) {
        const float v = st.REGDIST_EX(1, Regime{r}, Age{7}, Pollutant::THC);
        EXPECT_TRUE(std::isfinite(v));
        sum1 += v;
    }
    EXPECT_NEAR(sum1, 0.5f, 1e-6f);
    for (int r = 2; r <= 5; ++r) EXPECT_GE(st.REGDIST_EX(1, Regime{r}, Age{7}, Pollutant::THC), 0.0f);
}

// A cohort whose gas-cap share is that of the fleet without I/M at its age
// (nothing was caught) ages from that age: its share is compared as a
// fraction of the cohort, which holds one half of the fleet.
TEST_F(ImModelTest, EvaporativeCohortLikeTheFleetAgesFromItsOwnAge) {
    pos = position(true);
    call();
    IMModelState& st = IM_MODEL_STATE();
    st.evap = true;
    st.pol = Pollutant::EvapHC;
    st.slot = kSlot;
    st.IMSeen = true;
    st.year_active = true;
    // Starts the stored ages at a wrong value, so the 11 expected below must come from matching
    // the share to age 10 and then moving on by one year.
    st.GCAge.fill(1);
    for (int m = 1; m <= 10; ++m)
        for (int h = 1; h <= 2; ++h)
            for (int r = 1; r <= 5; ++r) st.REGDIST_EV_IM(h, Regime{r}, Age{10}, BasicMode{m}) = 0.5f * evfrac(r, 10);
    engine::IM_Age_Step(10, 11);
    for (int m : {1, 2, 3, 4, 6, 7}) {
        EXPECT_EQ(st.GCAge[static_cast<std::size_t>(m - 1)], 11) << m;
        for (int r = 1; r <= 5; ++r)
            EXPECT_NEAR(st.REGDIST_EV(1, Regime{r}, Age{11}, BasicMode{m}), 0.5f * evfrac(r, 11), 1e-6f) << m << " " << r;
    }
}

TEST_F(ImModelTest, GasCapCurves) {
    // The curves are checked at both ends: the starting value at zero, 0.3531114 / 3776.431 =
    // 9.350e-05 for the odometer curve, and the level they approach for very large arguments.
    EXPECT_NEAR(engine::GCF_ODO(0.0f), 9.350e-05f, 0.0005e-05f);
    EXPECT_NEAR(engine::GCF_ODO(0.0f), 0.3531114f / 3776.431f, 1e-10f);
    EXPECT_NEAR(engine::GCF_AGE(0.0f), 1.300e-03f, 0.0005e-03f);
    EXPECT_NEAR(engine::GCF_ODO(1000.0f), 0.3531114f, 1e-7f);
    EXPECT_NEAR(engine::GCF_AGE(1000.0f), 0.347f, 1e-7f);
    EXPECT_FLOAT_EQ(engine::GCF_MILES_PER_YEAR(VehClass::PC), 0.705728f);
    EXPECT_FLOAT_EQ(engine::GCF_MILES_PER_YEAR(VehClass::FBSD), 3.789365f);
    EXPECT_EQ(engine::GCF_MILES_PER_YEAR(VehClass::P2), 0.0f);
    EXPECT_FLOAT_EQ(engine::GCF_MILES_PER_YEAR(VehClass::P5), 0.245665f);
    EXPECT_FLOAT_EQ(engine::GCF_AGE_CLASS(0.0f, VehClass::PC), engine::GCF_ODO(0.0f));
}

// The first active evaporative year: the share min(g / x, 1) x 0.95.
TEST_F(ImModelTest, GasCapIdentification) {
    pos = position(true);
    IMModelState& st = IM_MODEL_STATE();
    struct Case {
        int group;
        float x, odo;
        bool by_age;
    };
    // Group 40 uses the ratio of curve to share, with a share of 0 to cover the division. Groups
    // 14 and 37 are gas-cap items and depend on the odometer alone: nothing at 6.99, 0.95 from 7.0
    // on, even with no failed share at all.
    const Case cases[] = {{kEvapGroup, 0.02f, 6.0f, false}, {kEvapGroup, 0.0005f, 6.0f, false},
                          {kEvapGroup, 0.0f, 6.0f, false},  {kEvapGroup, 0.02f, 6.0f, true},
                          {14, 0.02f, 6.99f, false},        {14, 0.02f, 7.0f, false},
                          {37, 0.0f, 9.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group * 1000 + static_cast<int>(c.x * 1e4f));
        option_flags().set(OptionFlag::GASC, c.by_age);
        pos.tg = c.group;
        // Runs after the group is set and before the state is filled by hand, so the values below
        // are the ones the step sees.
        engine::IMBER_Setup(pos);
        st.pol = Pollutant::EvapHC;
        st.age = 8;
        st.IMSeen = false;
        st.GCPrev.fill(0.0f);
        engine::AREA1_ODO()(Age{8}, Fuel::Petrol, VehClass::PC) = c.odo;
        // The gas-cap share of the year's start, half in each cohort.
        for (int m = 1; m <= 10; ++m)
            for (int h = 1; h <= 2; ++h) st.REGDIST_EV(h, Regime{2}, Age{8}, BasicMode{m}) = 0.5f * c.x;
        engine::IM_Prepare_Evap(true);
        // The flag chooses the curve: by age it is evaluated at 8, otherwise at the odometer value
        // of the case.
        const float g = c.by_age ? engine::GCF_AGE(8.0f) : engine::GCF_ODO(c.odo);
        for (int m = 1; m <= 10; ++m) {
            float want = 0.0f;
            if (scenario::IMIsEvapItem(c.group)) want = c.odo >= 7.0f ? 0.95f : 0.0f;
            else if (engine::MODE_ON(BasicMode{m}, Pollutant::EvapHC) && c.x > 0.0f) want = std::min(g / c.x, 1.0f) * 0.95f;
            EXPECT_FLOAT_EQ(st.IM_ID_EV(Regime{2}, BasicMode{m}), want) << m;
            EXPECT_EQ(st.GCAge[static_cast<std::size_t>(m - 1)], 8);
            for (int r : {1, 3, 4, 5}) EXPECT_EQ(st.IM_ID_EV(Regime{r}, BasicMode{m}), 0.0f);
            // A repaired cap goes to regime 1 whatever regime it came from, with no part left
            // behind.
            for (int src = 1; src <= 5; ++src) EXPECT_EQ(st.IM_TRANS_EV(Regime{1}, Regime{src}, BasicMode{m}), 1.0f);
        }
    }
    engine::AREA1_ODO()(Age{8}, Fuel::Petrol, VehClass::PC) = 1.2f * 8.0f;
}

TEST_F(ImModelTest, EvaporativeCallMovesFailedCapsToRegimeOne) {
    pos = position(true);
    pos.tg = 14;  // gas-cap group: 0.95 identified from 70,000 miles
    // Half a unit per year reaches the threshold of 7.0 at age 14 exactly; age 13 stands at 6.5
    // and age 15 at 7.5.
    for (int a = 1; a <= 45; ++a) engine::AREA1_ODO()(Age{a}, Fuel::Petrol, VehClass::PC) = 0.5f * static_cast<float>(a);
    call();
    const engine::EvRegFracImTable& post_ev = engine::EV_REGFRAC_POST_IM();
    const engine::EvRegFracImTable& pre_ev = engine::EV_REGFRAC_PRE_IM();
    for (int m : {1, 2, 3, 4, 6, 7}) {
        // Before 70,000 miles (age 14) nothing is caught.
        EXPECT_NEAR(post_ev(Regime{2}, Age{13}, BasicMode{m}, TgSlot{kSlot}), evfrac(2, 13), 1e-6f);
        // With 0.95 identified, about 0.05 of the share before inspection is left, and the limit
        // of 0.1 leaves room for rounding.
        EXPECT_LT(post_ev(Regime{2}, Age{15}, BasicMode{m}, TgSlot{kSlot}), 0.1f * pre_ev(Regime{2}, Age{15}, BasicMode{m}, TgSlot{kSlot}));
        for (int a = 1; a <= pos.age; ++a) {
            float sum = 0.0f;
            for (int r = 1; r <= 5; ++r) sum += post_ev(Regime{r}, Age{a}, BasicMode{m}, TgSlot{kSlot});
            EXPECT_NEAR(sum, 1.0f, 5e-6f) << m << " " << a;
        }
    }
    // An exhaust-only programme leaves a group outside the gas-cap list alone.
    programs.slot(1).subprog(1).evap_test_type = 1;
    // Group 40 is outside the gas-cap list, so the evaporative test type decides. The references
    // taken above still point to the shared tables and show the result of this second call.
    pos.tg = kEvapGroup;
    call();
    for (int a = 1; a <= pos.age; ++a)
        EXPECT_NEAR(post_ev(Regime{2}, Age{a}, BasicMode{1}, TgSlot{kSlot}), evfrac(2, a), 1e-6f) << a;
}

TEST_F(ImModelTest, EvaporativeOffCohortOutsidePeriodicInspection) {
    pos = position(true);
    IMModelState& st = IM_MODEL_STATE();
    IMSubprogram& sub = programs.slot(1).subprog(1);
    sub.frequency = 0;  // change of ownership only
    engine::IMBER_Setup(pos);
    st.pol = Pollutant::EvapHC;
    st.age = 6;
    st.CohortDue = 2;
    st.CohortOff = 1;
    st.prog = &programs.slot(1);
    st.sub = &sub;
    st.IMSchedPos = 2;
    st.IMCoverage = 1.0f;
    // Old values in both cohorts: the off cohort must end at zero because the step clears it, not
    // because it was empty.
    st.IM_SHARE_EV.fill(0.4f);
    for (int m = 1; m <= 10; ++m) {
        st.IM_ID_EV(Regime{2}, BasicMode{m}) = 0.5f;
        // Both cohorts have the same share to lose, so the difference between them comes from
        // their roles. The due cohort 2 loses 0.1 x 0.17 x 0.5 = 0.0085, with the ownership rate
        // taking the place of the periodic inspection.
        for (int h = 1; h <= 2; ++h) st.REGDIST_EV(h, Regime{2}, Age{6}, BasicMode{m}) = 0.1f;
    }
    engine::IM_Inspect_Step(sched);
    for (int m : {1, 2, 3, 4, 6, 7}) {
        EXPECT_FLOAT_EQ(st.IM_SHARE_EV(2, Regime{2}, BasicMode{m}), 0.1f * 0.17f * 0.5f);
        for (int r = 1; r <= 5; ++r) EXPECT_EQ(st.IM_SHARE_EV(1, Regime{r}, BasicMode{m}), 0.0f);
    }
}

// A share that is not a finite number stops at the write-failure path.
TEST_F(ImModelTest, NonFiniteResultsFailTheInputFile) {
    // One NaN at age 1, with no schedule, shows that the check also covers years without
    // inspection. The infinity below tests the row writer directly, without a model call.
    engine::REGFRAC()(Regime{3}, 1, Pollutant::THC) = std::nanf("");
    sched.item_count = 0;
    EXPECT_THROW(call(), InputFileFailed);
    EXPECT_TRUE(console_has("not a finite number"));
    std::array<float, 5> shares{};
    shares[1] = std::numeric_limits<float>::infinity();
    EXPECT_THROW(RegFracRow(1, VehClass::PC, 1, 1, 1, Pollutant::THC, shares), InputFileFailed);
}

TEST_F(ImModelTest, GasCapListings) {
    // The numbers have seven decimals, which shows the nearest float: 9.35f is printed as
    // 9.3500004. Every number field is 14 wide, so the minus sign in the second row takes the
    // place of the leading blank.
    EXPECT_EQ(engine::GasCapRow7171(VehClass::PC, 14, 12, 9, 9.35f, 0.0123f, 0.25f, 0.0f),
              "GCF Age and Odo,  1, 14, 12,  9, 9.3500004E+00, 1.2300000E-02, 2.5000000E-01, 0.0000000E+00");
    EXPECT_EQ(engine::GasCapRow7172(1, 38, 2001, 9, 12, VehClass::PC, 14, 1.0f, -2.5e-5f, 1234.5f, 0.5f),
              "GCF Age and Odo,   1,  38,2001,   9,  12,   1,  14, 1.0000000E+00,-2.4999999E-05, 1.2345000E+03, "
              "5.0000000E-01");
    // The rows of an evaporative call under GCDE: two per mode and active year.
    TempDir d;
    ASSERT_EQ(channels().open(7171, d.file("fort.7171"), OpenMode::Write), 0);
    ASSERT_EQ(channels().open(7172, d.file("fort.7172"), OpenMode::Write), 0);
    // Both files must be open before the call, since the rows are written while it runs, and
    // closed before they are read.
    option_flags().set(OptionFlag::GCDE, true);
    pos = position(true);
    call();
    channels().close(7171);
    channels().close(7172);
    const std::string a = read_file(d.path() / "fort.7171"), b = read_file(d.path() / "fort.7172");
    const auto lines = [](const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); };
    // Ages 5 to 20 make 16 active years. With six evaporative modes each file gets 96 rows, one of
    // the two rows per mode and year.
    const int active_years = pos.age - 5 + 1;  // from the programme's start in 2005 (age 5) on
    EXPECT_EQ(lines(a), 6 * active_years);
    EXPECT_EQ(lines(b), 6 * active_years);
    // The first row belongs to age 5, so the four years before the programme wrote nothing.
    EXPECT_EQ(a.substr(0, 32), "GCF Age and Odo,  1, 40,  5,  5,");
    EXPECT_EQ(b.substr(0, 41), "GCF Age and Odo,   1,  38,2001,   5,   5,");
}

}  // namespace
}  // namespace zanto::test
