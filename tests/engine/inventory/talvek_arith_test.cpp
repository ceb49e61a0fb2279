// Tests of the inventory arithmetic of one technology group on hand-filled
// rates, factors and activity: the start-rate set-up, the heavy-duty I/M
// benefit, the particulate size shares, the idle activity, NO2, the
// hydrocarbon species, the evaporative process rates, the derived fuel,
// sulfur dioxide and lead; and, on whole runs, the running-exhaust tonnes of
// a class against its groups' travel, rates and factors.
#include "engine/inventory/talvek_arith.hpp"

#include "core/options.hpp"
#include "data/basic_rate_tables.hpp"
#include "data/default_tables.hpp"
#include "data/defaults/fuel_content.hpp"
#include "data/hourly_profiles.hpp"
#include "data/im_benefit.hpp"
#include "data/profile_tables.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/activity/population_steps.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/factors/no2_ratio.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/inventory/inv_results.hpp"
#include "engine/inventory/talvek_calc.hpp"
#include "engine/work/inv_acc.hpp"
#include "engine/work/work_arrays.hpp"
#include "engine/run_fixture.hpp"
#include "run/step_zeroing.hpp"
#include "scenario/areas.hpp"
#include "scenario/im_evaluation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace zanto::test {

using scenario::TalvekReport;

namespace {

using engine::InvAcc;
using engine::RUN_ARRAYS;
using engine::TalvekHour;

constexpr int kModelYear = 2015;
constexpr int kAge = 6;  // in 2020
constexpr std::array<int, 7> kExhaustPollutants = {1, 2, 3, 5, 6, 7, 10};

// The accumulators' indices from the numbers the tests count in.
engine::InvPolSlot slot(int p) { return index_from<engine::InvPolSlot>(p); }
Process proc(int q) { return index_from<Process>(q); }
engine::DetailTable tab(int tb) { return index_from<engine::DetailTable>(tb); }
SpeedBin bin(int b) { return index_from<SpeedBin>(b); }

std::vector<TalvekHour>& seen() {
    static std::vector<TalvekHour> hours;
    return hours;
}
std::function<void(const TalvekHour&, const engine::TalvekFrame&)>& on_hour() {
    static std::function<void(const TalvekHour&, const engine::TalvekFrame&)> f;
    return f;
}
void record(const TalvekHour& h, const engine::TalvekFrame& f) {
    seen().push_back(h);
    if (on_hour()) on_hour()(h, f);
}

bool near_rel(double got, double want, double rel) {
    return std::fabs(got - want) <= rel * std::max(std::fabs(want), 1e-12);
}

// The first group of a fuel letter whose catalyst code passes the test.
int find_group(bool evap, char fuel, const std::function<bool(std::string_view)>& cat_ok) {
    for (int g = 1; g <= 330; ++g) {
        const char f = evap ? engine::EVAP_TG_FUEL(g) : engine::EXH_TG_FUEL(g);
        const std::string_view c = evap ? engine::EVAP_TG_CAT(g) : engine::EXH_TG_CAT(g);
        if (f == fuel && cat_ok(TrimRight(c))) return g;
    }
    return 0;
}
bool no_cat(std::string_view c) { return c == "NONE"; }
bool cat_not_scr(std::string_view c) { return c != "NONE" && c != "SCR" && !c.empty(); }
bool any_cat(std::string_view c) { return !c.empty(); }
bool scr(std::string_view c) { return c == "SCR"; }

class TalvekArithTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        scen = scen_of_mode(scenario::kModeTalvek);
        scen.area_method = scenario::kAreaMethodAverage;
        scen.talvek_speed_bin = 5;
        scen.hc_mode = 9;
        scen.pm_mode = 3;
        ASSERT_TRUE(engine::AllocRunArrays(scen));
        run::PlaceMYWork(scen, kAge);
        // The built-in hourly profiles: trip-duration weights and soak times.
        data::Load_Hourly_Profiles();
        for (int l = 1; l <= 5; ++l) {
            engine::MarkLevelWritten(l);
            engine::ZeroAreaResults(l);
        }
        engine::ZeroAreaStage();
        scenario::IMStepParams().fill(scenario::IMStepEntry{});
        engine::ResetTalvekWarnings();
        seen().clear();
        on_hour() = nullptr;
        engine::SetTalvekHourObserver(record);

        // Every class and fuel: 10 vehicles of the age, 100 miles and 20
        // trips in every hour, 30 minutes of idling per vehicle and hour.
        engine::AreaAverages& area = engine::Area1();
        area.pop.fill(0.0f);
        area.vkt.fill(0.0f);
        area.starts.fill(0.0f);
        area.idle.fill(0.0f);
        for (int v = 1; v <= 21; ++v)
            for (Fuel f : {Fuel::Petrol, Fuel::Diesel, Fuel::LPG}) {
                const VehClass c = index_from<VehClass>(v);
                area.pop(Age{kAge}, c, f) = 10.0f;
                for (int h = 1; h <= 24; ++h) {
                    area.vkt(Hour{h}, Age{kAge}, c, f) = 100.0f;
                    area.starts(Age{kAge}, Hour{h}, c, f) = 20.0f;
                    area.idle(Age{kAge}, Hour{h}, c, f) = 30.0f;
                }
            }
        engine::TG_SLOTS().exh = {};
        engine::TG_SLOTS().evap = {};
        engine::TG_FUEL_FRAC_EXH().fill(0.0f);
        engine::TG_FUEL_FRAC_EVAP().fill(0.0f);

        pos = RunPosition{};
        pos.cal_year = 2020;
        pos.season = 7;
        pos.model_year = kModelYear;
        pos.model_year_index = kModelYear - 1964;
        pos.tg_slot = 1;
    }
    void TearDown() override {
        engine::SetTalvekHourObserver(nullptr);
        on_hour() = nullptr;
        scenario::IMStepParams().fill(scenario::IMStepEntry{});
        RunFixture::TearDown();
    }

    // Slot 1 holds the group with 40 % of a class whose fuel share is 0.8.
    void use_group(VehClass v, int group, bool evap = false) {
        ASSERT_GT(group, 0);
        engine::TgSlotList& list = evap ? engine::TG_SLOTS().evap : engine::TG_SLOTS().exh;
        list.id(1) = group;
        list.frac(1) = 40.0f;
        pos.veh_class = index_from<VehClass>(index_value(v));
        pos.tg = group;
        pos.evap_tg = evap;
        pos.fuel = engine::Get_TG_Fuel(group, evap);
        auto& shares = evap ? engine::TG_FUEL_FRAC_EVAP() : engine::TG_FUEL_FRAC_EXH();
        shares(pos.fuel, kModelYear, v) = 0.8f;
    }
    static float ber_value(int p, int mode, int g) { return 0.5f + 0.1f * p + 0.01f * mode + 0.001f * g; }
    // Distinct exhaust rates in the three arrays and factors rising by hour.
    static void fill_exhaust() {
        engine::RunArrays& ra = RUN_ARRAYS();
        for (int p : kExhaustPollutants)
            for (int m = 1; m <= 10; ++m)
                for (int g = 0; g <= 3; ++g) {
                    const float b = ber_value(p, m, g);
                    ra.TG_BER_NO_IM(Age{kAge}, Pollutant{p}, BasicMode{m}, TgSlot{1}, RegimeSet{g}) = b;
                    ra.TG_BER_PRE_IM(Age{kAge}, Pollutant{p}, BasicMode{m}, TgSlot{1}, RegimeSet{g}) = 0.8f * b;
                    ra.TG_BER_POST_IM(Age{kAge}, Pollutant{p}, BasicMode{m}, TgSlot{1}, RegimeSet{g}) = 0.6f * b;
                    for (int h = 1; h <= 26; ++h) ra.ALLCF(Age{kAge}, Pollutant{p}, BasicMode{m}, TgSlot{1}, Hour{h}, RegimeSet{g}) = 1.0f + 0.01f * h;
                }
    }
    void calc() {
        engine::ZeroAreaResults(1);
        engine::Talvek_Calc(scen, pos);
    }
    std::vector<TalvekHour> hours_of(Pollutant p, Process process) const {
        std::vector<TalvekHour> out;
        for (const TalvekHour& h : seen())
            if (h.pollutant == p && h.process == process) out.push_back(h);
        return out;
    }

    scenario::ScenRec scen;
    RunPosition pos;
};

// Start rates: an SCR group's NOx start rate of ALL and NORM is its
// zero-mile NOx rate of mode 1 (the rest of mode 6 untouched); any other
// group's start rates are its mode-4 rates in the unified-cycle classes and
// its mode-1 rates elsewhere, in all sets of the three arrays.
TEST_F(TalvekArithTest, StartRatesOfTheAgeBeforeTheHours) {
    struct Case {
        VehClass cls;
        char fuel;
        bool (*cat)(std::string_view);
        int source_mode;  // 0: SCR substitution
    };
    const std::vector<Case> cases = {
        {VehClass::PC, 'G', cat_not_scr, 4},
        {VehClass::LGV6, 'G', cat_not_scr, 1},
        {VehClass::MC, 'G', no_cat, 4},
        {VehClass::HGV7, 'D', scr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(index_value(c.cls));
        const int group = find_group(false, c.fuel, c.cat);
        use_group(c.cls, group);
        fill_exhaust();
        engine::RunArrays& ra = RUN_ARRAYS();
        for (engine::RunArray* a : {&ra.TG_BER_NO_IM, &ra.TG_BER_PRE_IM, &ra.TG_BER_POST_IM})
            for (int p : kExhaustPollutants)
                for (int g = 0; g <= 3; ++g) (*a)(kAge, p, 6, 1, g) = 9.0f;
        calc();
        for (engine::RunArray* a : {&ra.TG_BER_NO_IM, &ra.TG_BER_PRE_IM, &ra.TG_BER_POST_IM}) {
            const float k = a == &ra.TG_BER_NO_IM ? 1.0f : (a == &ra.TG_BER_PRE_IM ? 0.8f : 0.6f);
            for (int p : kExhaustPollutants)
                for (int g = 0; g <= 3; ++g) {
                    const float got = (*a)(kAge, p, 6, 1, g);
                    if (c.source_mode == 0) {
                        const float zm = data::BER_ZM(engine::Regime::Normal)(Pollutant::NOx, BasicMode{1},
                                                                              TechGroup{group});
                        EXPECT_EQ(got, p == 3 && g <= 1 ? zm : 9.0f) << a->name() << " " << p << " " << g;
                    } else {
                        EXPECT_EQ(got, k * ber_value(p, c.source_mode, g)) << a->name() << " " << p << " " << g;
                    }
                }
        }
    }
}

// The heavy-duty I/M benefit: a heavy-duty petrol group takes (1 - IM_Ben)
// times its rates without I/M as its with-I/M rates (the rates without I/M
// when its record is off or its codes lie outside the table, with one
// warning per scenario; 0, never below, when the record's factor takes the
// benefit past 1); a diesel group keeps the mean of the two after-I/M sets,
// group 0 the sum of groups 1 to 3.
TEST_F(TalvekArithTest, HeavyDutyPetrolBenefitReplacesTheWithImRates) {
    const float table = data::IM_BEN_TABLE()(Pollutant::THC, 2020, 4, 1, 2);
    ASSERT_GT(table, 0.0f);
    struct Case {
        VehClass cls;
        char fuel;
        scenario::IMStepEntry rec;
        float want_benefit;  // < 0: the mean of the after-I/M sets
        bool warns;
    };
    const std::vector<Case> cases = {
        {VehClass::HGV7, 'G', {false, 4, 1, 2, 1.0f}, 0.0f, false},
        {VehClass::HGV7, 'G', {true, 4, 1, 2, 0.25f / table}, 0.25f, false},
        {VehClass::HGV7, 'G', {true, 4, 1, 2, 1.5f / table}, 1.0f, false},
        {VehClass::HGV7, 'D', {true, 4, 1, 2, 0.25f / table}, -1.0f, false},
        {VehClass::LGV6, 'G', {true, 5, 1, 2, 1.0f}, 0.0f, true},
        {VehClass::PC, 'G', {true, 4, 1, 2, 0.25f / table}, -1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.fuel) + " " + std::to_string(index_value(c.cls)));
        headless().console.clear();
        engine::ResetTalvekWarnings();
        use_group(c.cls, find_group(false, c.fuel, c.fuel == 'G' ? cat_not_scr : any_cat));
        fill_exhaust();
        scenario::IMStepParams()(1, kAge) = c.rec;
        seen().clear();
        calc();
        calc();  // a second call of the same scenario warns no more
        const std::vector<TalvekHour> hours = hours_of(Pollutant::THC, Process::RunningExhaust);
        ASSERT_EQ(hours.size(), 48u);
        for (const TalvekHour& h : hours) {
            if (c.want_benefit >= 0.0f) {
                EXPECT_NEAR(h.im_ben, c.want_benefit, 1e-6f);
                for (std::size_t g = 0; g < 4; ++g) {
                    EXPECT_TRUE(near_rel(h.imber[g], (1.0 - c.want_benefit) * h.ber[g], 1e-6)) << g;
                    EXPECT_GE(h.imber[g], 0.0f) << g;
                }
                EXPECT_GE(h.rate_im, 0.0f);
            } else {
                float sum = 0.0f;
                for (std::size_t g = 1; g < 4; ++g) {
                    EXPECT_FLOAT_EQ(h.imber[g], 0.7f * h.ber[g]);
                    sum += h.imber[g];
                }
                EXPECT_EQ(h.imber[0], sum);
                EXPECT_NE(h.imber[0], 0.7f * h.ber[0]);
            }
        }
        int warnings = 0;
        for (const std::string& line : headless().console.lines())
            warnings += line.find("I/M benefit codes outside") != std::string::npos;
        EXPECT_EQ(warnings, c.warns ? 1 : 0);
        if (c.warns) {
            EXPECT_TRUE(console_has("test type 5, stringency 1, repair-cost limit 2"));
            EXPECT_TRUE(console_has("for group " + std::to_string(pos.tg)));
        }
    }
}

// PM2.5: running exhaust of a catalyst group at 0.9 of its rate, brake wear
// of a diesel at 0.42, tyre wear at 0.25; an LPG group has no particulate.
TEST_F(TalvekArithTest, ParticulateSizeSharesByTableAndProcess) {
    struct Case {
        VehClass cls;
        char fuel;
        bool (*cat)(std::string_view);
        Process process;
        int mode;
        float share;
    };
    constexpr Process kRunEx = Process::RunningExhaust, kStartEx = Process::StartExhaust,
                      kTyre = Process::TyreWear, kBrake = Process::BrakeWear;
    const std::vector<Case> cases = {
        {VehClass::LGV6, 'G', cat_not_scr, kRunEx, 2, 0.9f},  {VehClass::PC, 'G', no_cat, kRunEx, 5, 0.68f},
        {VehClass::HGV7, 'D', any_cat, kBrake, 9, 0.42f},     {VehClass::HGV7, 'D', any_cat, kTyre, 8, 0.25f},
        {VehClass::HGV7, 'D', any_cat, kStartEx, 6, 0.92f},   {VehClass::PC, 'L', any_cat, kRunEx, 5, 0.0f},
        {VehClass::PC, 'L', any_cat, kBrake, 9, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(index_value(c.process)) + " " + std::string(1, c.fuel));
        use_group(c.cls, find_group(false, c.fuel, c.cat));
        fill_exhaust();
        seen().clear();
        calc();
        const std::vector<TalvekHour> hours = hours_of(Pollutant::PM, c.process);
        ASSERT_EQ(hours.size(), 24u);
        const float start_src = engine::UC_CLASS(c.cls) ? 4 : 1;
        const int read_mode = c.process == kStartEx ? static_cast<int>(start_src) : c.mode;
        for (const TalvekHour& h : hours) {
            EXPECT_EQ(h.mode, BasicMode{c.mode});
            for (std::size_t g = 0; g < 4; ++g)
                EXPECT_EQ(h.ber[g], ber_value(6, read_mode, static_cast<int>(g)) * c.share) << g;
            if (c.process == kTyre || c.process == kBrake) {
                EXPECT_EQ(h.std_ratio, 1.0f);
                EXPECT_EQ(h.activity, 100.0f);
            }
        }
        if (c.share == 0.0f) {
            const engine::DetailTable tb = tab(engine::TG_Class_Flag(false, 1));
            for (int q = 1; q <= 15; ++q)
                for (int t = 1; t <= 24; ++t) EXPECT_EQ(InvAcc().emissions(1, slot(6), proc(q), tb, Hour{t}, 1), 0.0f);
        }
    }
}

// Activity by process: travel for running exhaust and wear, trips for
// starts, vehicles times the idle hours for idling; no vehicles, no idling.
TEST_F(TalvekArithTest, ActivityOfEachProcess) {
    use_group(VehClass::HGV7, find_group(false, 'D', any_cat));
    fill_exhaust();
    calc();
    for (const auto& [process, want] : std::vector<std::pair<Process, float>>{
             {Process::RunningExhaust, 100.0f}, {Process::StartExhaust, 20.0f}, {Process::IdleExhaust, 5.0f}})
        for (const TalvekHour& h : hours_of(Pollutant::CO, process))
            EXPECT_EQ(h.activity, want) << index_value(process);
    // Emissions are rate x activity x TechPopFrac (0.5) / 1E6 for each hour.
    const engine::DetailTable tb = tab(engine::TG_Class_Flag(false, 1));
    for (const TalvekHour& h : hours_of(Pollutant::CO, Process::IdleExhaust)) {
        EXPECT_FLOAT_EQ(h.emis_weight, 5.0f * 0.5f / 1.0e6f);
        EXPECT_EQ(InvAcc().emissions(1, slot(2), Process::IdleExhaust, tb, Hour{h.hour}, 1), h.rate_no_im * h.emis_weight);
        EXPECT_EQ(InvAcc().emissions(2, slot(2), Process::IdleExhaust, tb, Hour{h.hour}, 1), h.rate_im * h.emis_weight);
    }
    engine::Area1().pop(Age{kAge}, VehClass::HGV7, Fuel::Diesel) = 0.0f;
    seen().clear();
    calc();
    for (const TalvekHour& h : hours_of(Pollutant::CO, Process::IdleExhaust)) EXPECT_EQ(h.activity, 0.0f);
}

// NO2 of every NOx cell is the group's NO2 share times the cell's NOx after
// every hour; the NO2 share is asked once per call.
TEST_F(TalvekArithTest, NitrogenDioxideFollowsNoxEveryHour) {
    use_group(VehClass::HGV7, find_group(false, 'D', any_cat));
    fill_exhaust();
    static float share = 0.0f;
    share = static_cast<float>(engine::NO2_Ratio(VehClass::HGV7, 1, kAge));
    static int checked = 0;
    checked = 0;
    on_hour() = [](const TalvekHour& h, const engine::TalvekFrame& f) {
        if (h.pollutant != Pollutant::NOx) return;
        const Process q = h.process;
        for (int s = 1; s <= 2; ++s) {
            EXPECT_EQ(InvAcc().no2(s, q, f.table, Hour{h.hour}, 1),
                      share * InvAcc().emissions(s, slot(3), q, f.table, Hour{h.hour}, 1));
            EXPECT_GT(InvAcc().no2(s, q, f.table, Hour{h.hour}, 1), 0.0f);
        }
        ++checked;
    };
    calc();
    EXPECT_EQ(checked, 72);
}

// Species of the THC rate: 0.05 of a catalyst petrol group in running
// exhaust (mode 2) is a low rate: TOG 1.083 x 0.05, VOC 0.6851339 x TOG, CH4
// 0.15 x 0.05^0.8644; they are added into slots 8, 9 and 11 of both I/M
// slots. Other pollutants have none.
TEST_F(TalvekArithTest, HydrocarbonSpeciesOfTheHourlyRate) {
    use_group(VehClass::LGV6, find_group(false, 'G', cat_not_scr));
    engine::RunArrays& ra = RUN_ARRAYS();
    for (int p : kExhaustPollutants)
        for (int m = 1; m <= 10; ++m)
            for (int g = 0; g <= 3; ++g)
                for (int h = 1; h <= 26; ++h) ra.ALLCF(Age{kAge}, Pollutant{p}, BasicMode{m}, TgSlot{1}, Hour{h}, RegimeSet{g}) = 1.0f;
    ra.TG_BER_NO_IM(Age{kAge}, Pollutant::THC, BasicMode{2}, TgSlot{1}, RegimeSet::NORM) = 0.05f;
    calc();
    const std::vector<TalvekHour> hours = hours_of(Pollutant::THC, Process::RunningExhaust);
    ASSERT_EQ(hours.size(), 24u);
    const engine::DetailTable tb = tab(engine::TG_Class_Flag(false, 1));
    ASSERT_EQ(tb, engine::kTabCat);
    for (const TalvekHour& h : hours) {
        EXPECT_FLOAT_EQ(h.rate_no_im, 0.05f);
        EXPECT_NEAR(h.species_no_im.tog, 0.05415f, 1e-7f);
        EXPECT_NEAR(h.species_no_im.voc, 0.6851339f * 0.05415f, 1e-7f);
        EXPECT_NEAR(h.species_no_im.ch4, 0.011259f, 1e-6f);
        EXPECT_EQ(h.species_im.tog, h.species_no_im.tog);  // record off: with I/M = without
        for (int s = 1; s <= 2; ++s) {
            const Process runex = Process::RunningExhaust;
            EXPECT_EQ(InvAcc().emissions(s, slot(8), runex, tb, Hour{h.hour}, 1), h.species_no_im.tog * h.emis_weight);
            EXPECT_EQ(InvAcc().emissions(s, slot(9), runex, tb, Hour{h.hour}, 1), h.species_no_im.voc * h.emis_weight);
            EXPECT_EQ(InvAcc().emissions(s, slot(11), runex, tb, Hour{h.hour}, 1), h.species_no_im.ch4 * h.emis_weight);
        }
    }
    for (const TalvekHour& h : seen())
        if (h.pollutant != Pollutant::THC) {
            EXPECT_EQ(h.species_no_im.tog, 0.0f) << index_value(h.pollutant);
        }
}

// An evaporative group: pollutant 4 in the six evaporative processes; the
// running loss is the weighted mean of the binned rates plus the added rate
// (only the added rate without weights); resting and diurnal losses are the
// soak-length rates times the class's soak shares; the rates fold into
// regime groups with the fractions without and with I/M.
TEST_F(TalvekArithTest, EvaporativeProcessRates) {
    struct Case {
        VehClass cls;
        char fuel;
        bool weights;  // the class and fuel have running-loss bin weights
    };
    for (const Case& c : {Case{VehClass::PC, 'G', true}, Case{VehClass::LGV6, 'G', false}}) {
        SCOPED_TRACE(index_value(c.cls));
        const int group = find_group(true, c.fuel, any_cat);
        use_group(c.cls, group, true);
        if (!c.weights)
            for (int h = 1; h <= 24; ++h)
                for (int k = 1; k <= engine::kEvTripBins; ++k) data::TRIP_DUR_PCT()(k, Hour{h}, c.cls, Fuel::Petrol) = 0.0f;
        engine::RunArrays& ra = RUN_ARRAYS();
        for (int r = 1; r <= 5; ++r) {
            const engine::Regime rg = index_from<engine::Regime>(r);
            ra.EV_HTSK(Age{kAge}, Regime{r}, TgSlot{1}) = 0.3f * r;
            ra.EV_RUNLS(Age{kAge}, Regime{r}, TgSlot{1}) = 0.02f * r;
            for (int k = 1; k <= engine::kEvTripBins; ++k)
                engine::EV_RUNLS_TRIP()(k, rg, index_from<Age>(kAge), TgSlot{1}) = 0.001f * k + r;
            for (int d = 1; d <= 3; ++d)
                for (int h = 1; h <= 24; ++h) {
                    ra.EV_REST(d, h, Regime{r}, TgSlot{1}) = 0.1f * d + 0.01f * h + r;
                    ra.EV_DIUR(d, h, Regime{r}, TgSlot{1}) = 0.2f * d + 0.02f * h + r;
                }
            for (int m = 1; m <= 10; ++m) {
                const BasicMode bm = index_from<BasicMode>(m);
                engine::EV_REGFRAC()(rg, index_from<Age>(kAge), bm, TgSlot{1}) = 0.2f;
                engine::EV_REGFRAC_PRE_IM()(rg, index_from<Age>(kAge), bm, TgSlot{1}) = r == 1 ? 0.6f : 0.1f;
                engine::EV_REGFRAC_POST_IM()(rg, index_from<Age>(kAge), bm, TgSlot{1}) = r == 1 ? 0.8f : 0.05f;
                for (int h = 1; h <= 26; ++h) ra.EVAP_CF(kAge, rg, bm, TgSlot{1}, h) = 1.0f + 0.1f * r;
            }
        }
        seen().clear();
        static int rows = 0;
        rows = 0;
        static bool with_weights = false;
        with_weights = c.weights;
        on_hour() = [](const TalvekHour& h, const engine::TalvekFrame& f) {
            ++rows;
            EXPECT_EQ(h.pollutant, Pollutant::EvapHC);
            engine::RunArrays& r = RUN_ARRAYS();
            const auto split = [&](int d) { return f.soak_day_split(d, index_from<Hour>(h.hour), f.fuel); };
            float wsum = 0.0f;
            for (int k = 1; k <= engine::kEvTripBins; ++k) wsum += data::TRIP_DUR_PCT()(k, Hour{h.hour}, f.veh, f.fuel);
            EXPECT_EQ(wsum > 0.0f, with_weights);
            for (int g = 1; g <= 5; ++g) {
                const auto i = static_cast<std::size_t>(g - 1);
                float want = 0.0f;
                switch (h.process) {
                case Process::HotSoak: want = r.EV_HTSK(Age{kAge}, Regime{g}, TgSlot{1}); break;
                case Process::RunningLoss: {
                    float w = 0.0f;
                    if (wsum > 0.0f) {
                        float s = 0.0f;
                        for (int k = 1; k <= engine::kEvTripBins; ++k)
                            s += data::TRIP_DUR_PCT()(k, Hour{h.hour}, f.veh, f.fuel) *
                                 engine::EV_RUNLS_TRIP()(k, index_from<engine::Regime>(g), index_from<Age>(kAge), TgSlot{1});
                        w = s / wsum;
                    }
                    want = w + r.EV_RUNLS(Age{kAge}, Regime{g}, TgSlot{1});
                    break;
                }
                case Process::PartialDayResting: want = r.EV_REST(1, h.hour, Regime{g}, TgSlot{1}) * split(1); break;
                case Process::MultiDayResting:
                    want = r.EV_REST(3, h.hour, Regime{g}, TgSlot{1}) * split(3) + r.EV_REST(2, h.hour, Regime{g}, TgSlot{1}) * split(2);
                    break;
                case Process::PartialDayDiurnal: want = r.EV_DIUR(1, h.hour, Regime{g}, TgSlot{1}) * split(1); break;
                case Process::MultiDayDiurnal:
                    want = r.EV_DIUR(3, h.hour, Regime{g}, TgSlot{1}) * split(3) + r.EV_DIUR(2, h.hour, Regime{g}, TgSlot{1}) * split(2);
                    break;
                default: ADD_FAILURE() << "process " << index_value(h.process);
                }
                EXPECT_EQ(h.ev_ber[i], want) << index_value(h.process) << " " << g;
                EXPECT_FLOAT_EQ(h.ev_imfrac[i], g == 1 ? 0.7f : 0.075f);
                EXPECT_EQ(h.ev_cfac[i], 1.0f + 0.1f * g);
            }
            // Regime group 1 is the Normal regime, 2 regimes 2-4, 3 regime 5.
            const float p1 = h.ev_ber[0] * h.ev_cfac[0];
            EXPECT_FLOAT_EQ(h.reg_ber_x_cfac[1], 0.2f * p1);
            EXPECT_FLOAT_EQ(h.reg_imber_x_cfac[1], 0.7f * p1);
            EXPECT_FLOAT_EQ(h.reg_ber_x_cfac[3], 0.2f * h.ev_ber[4] * h.ev_cfac[4]);
            EXPECT_FLOAT_EQ(h.ber_x_cfac, h.reg_ber_x_cfac[0]);
            EXPECT_FLOAT_EQ(h.reg_ber_x_cfac[0],
                            h.reg_ber_x_cfac[1] + h.reg_ber_x_cfac[2] + h.reg_ber_x_cfac[3]);
            // Hot soak and running loss by trips, resting and diurnal by vehicles.
            const float act = h.process == Process::HotSoak || h.process == Process::RunningLoss ? 20.0f : 10.0f;
            EXPECT_EQ(h.activity, act);
        };
        calc();
        EXPECT_EQ(rows, 6 * 24);
        for (Process q : {Process::HotSoak, Process::RunningLoss, Process::PartialDayResting, Process::MultiDayResting,
                          Process::PartialDayDiurnal, Process::MultiDayDiurnal})
            EXPECT_EQ(hours_of(Pollutant::EvapHC, q).size(), 24u) << index_value(q);
        on_hour() = nullptr;
    }
}

// Speed detail: each hour's running exhaust of a pollutant (and the THC
// species) spread over the speed bins adds up to the hour's emissions; the
// other processes have no speed bins.
TEST_F(TalvekArithTest, SpeedBinsOfRunningExhaustAddUpToTheHour) {
    scen.talvek_rpt(TalvekReport::Detail_Speeds) = true;
    std::vector<float> fracs(18 * 24, 0.0f);
    for (int h = 0; h < 24; ++h) {
        fracs[static_cast<std::size_t>(h * 18 + 3)] = 0.25f;
        fracs[static_cast<std::size_t>(h * 18 + 6)] = 0.25f;
        fracs[static_cast<std::size_t>(h * 18 + 9)] = 0.5f;
    }
    engine::SpeedFracTarget where;
    where.area_average = true;
    where.veh_class = VehClass::PC;
    ASSERT_TRUE(engine::Put_SpeedFracs24(where, 5, 18, 1, fracs));
    data::Load_SCF_Defaults();  // the speed-correction equations
    use_group(VehClass::PC, find_group(false, 'G', cat_not_scr));
    fill_exhaust();
    ASSERT_TRUE(RunCalcThreadBody([this] { calc(); })) << headless().console.lines().size();
    const engine::DetailTable tb = tab(engine::TG_Class_Flag(false, 1));
    EXPECT_NE(engine::WrittenTables(engine::InvMember::SpeedEmissions, 1) & engine::TableBit(tb), 0);
    const auto& se = InvAcc().speed_emissions;
    for (int s = 1; s <= 2; ++s)
        for (int p : {1, 2, 3, 8, 10, 11})
            for (int h = 1; h <= 24; ++h) {
                double bins = 0.0;
                int used = 0;
                for (int b = 1; b <= 90; ++b) {
                    bins += se(s, slot(p), bin(b), tb, Hour{h}, 1);
                    used += se(s, slot(p), bin(b), tb, Hour{h}, 1) != 0.0f;
                }
                const float hour = InvAcc().emissions(s, slot(p), Process::RunningExhaust, tb, Hour{h}, 1);
                EXPECT_GT(hour, 0.0f);
                EXPECT_GE(used, 1);
                EXPECT_TRUE(near_rel(bins, hour, 1e-5)) << s << " " << p << " " << h << " " << bins << " " << hour;
            }
    // Without the option, no speed bins at all.
    scen.talvek_rpt(TalvekReport::Detail_Speeds) = false;
    calc();
    double any = 0.0;
    for (float v : se.raw()) any += std::fabs(v);
    EXPECT_EQ(any, 0.0);
}

// ---- Fuel, sulfur dioxide and lead ----

class DeriveFuelTest : public TalvekArithTest {
protected:
    // Level 1 of the table: THC 1, CO 2, CO2 3 (times the I/M slot) in
    // processes 1 to 3 of every time index; sentinels in slots 5, 7 and 12
    // of the other processes and in another table.
    void fill(int table) {
        engine::ZeroAreaResults(1);
        auto& e = InvAcc().emissions;
        const engine::DetailTable tb = tab(table), other = tab(table == 1 ? 2 : 1);
        for (int t = 1; t <= 25; ++t)
            for (int s = 1; s <= 2; ++s) {
                for (int q = 1; q <= 3; ++q) {
                    e(s, slot(1), proc(q), tb, Hour{t}, 1) = 1.0f * s;
                    e(s, slot(2), proc(q), tb, Hour{t}, 1) = 2.0f * s;
                    e(s, slot(10), proc(q), tb, Hour{t}, 1) = 3.0f * s;
                    for (int p : {5, 7, 12}) e(s, slot(p), proc(q), tb, Hour{t}, 1) = 99.0f;
                }
                for (int q = 4; q <= 15; ++q)
                    for (int p : {5, 7, 12}) e(s, slot(p), proc(q), tb, Hour{t}, 1) = 7.0f;
                for (int p : {5, 7, 12}) e(s, slot(p), Process::RunningExhaust, other, Hour{t}, 1) = 5.0f;
            }
        engine::MarkWritten(engine::InvMember::Emissions, 1, tb);
        engine::MarkWritten(engine::InvMember::Emissions, 1, other);
    }
};

TEST_F(DeriveFuelTest, FuelLeadAndSulfurDioxideByTableAndYear) {
    struct Case {
        int table;
        Fuel fuel;
        int year;
        float weight;  // SULFUR_MIX_FRAC of the fuel
        float lead_content;
        float ppm;  // the weighted sulfur content
    };
    const std::vector<Case> cases = {
        {1, Fuel::Petrol, 1990, 0.5f, 0.08f, 400.0f},
        {1, Fuel::Petrol, 1993, 0.5f, 0.0f, 151.0f},
        {1, Fuel::Petrol, 2005, 0.5f, 0.019f, 0.0f},
        {2, Fuel::Petrol, 1990, 1.0f, 0.0f, 220.0f},
        {5, Fuel::LPG, 2009, 0.0f, 0.0f, 31.0f},
        {4, Fuel::Diesel, 1988, 0.0f, 0.0f, 3000.0f},
        {4, Fuel::Diesel, 1988, 1.0f, 0.0f, 500.0f},
        {4, Fuel::Diesel, 1985, 0.25f, 0.0f, 0.25f * 1050.0f + 0.75f * 3000.0f},
        {4, Fuel::Diesel, 2050, 0.3f, 0.0f, 7.0f},
        {1, Fuel::Petrol, 1950, 0.0f, 2.08f, 610.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.table) + " " + std::to_string(c.year));
        fill(c.table);
        engine::SULFUR_MIX_FRAC().fill(0.0f);
        engine::SULFUR_MIX_FRAC()(c.fuel) = c.weight;
        engine::TalvekFrame f;
        f.table = tab(c.table);
        f.fuel = c.fuel;
        f.cal_year = c.year;
        engine::Derive_Fuel_SOx_Pb(scen, f);
        const auto& e = InvAcc().emissions;
        const float g = c.table == 4 ? 7.07157e-6f : 6.2501254e-6f;
        const engine::DetailTable tb = tab(c.table), other = tab(c.table == 1 ? 2 : 1);
        for (int t = 1; t <= 25; ++t)
            for (int s = 1; s <= 2; ++s) {
                const float k = static_cast<float>(s);
                for (int q = 1; q <= 3; ++q) {
                    const Process exh = proc(q);
                    const double fuel = c.table == 4 ? 3.0 * k * 0.09
                                                     : (3.0 * k * 0.273 + 2.0 * k * 0.429 + 1.0 * k * 0.866) * 0.375;
                    EXPECT_TRUE(near_rel(e(s, slot(12), exh, tb, Hour{t}, 1), fuel, 1e-6));
                    EXPECT_TRUE(near_rel(e(s, slot(7), exh, tb, Hour{t}, 1), fuel * 0.001101 * c.lead_content, 1e-5));
                    EXPECT_TRUE(near_rel(e(s, slot(5), exh, tb, Hour{t}, 1), fuel * c.ppm * g, 1e-5))
                        << e(s, slot(5), exh, tb, Hour{t}, 1) << " " << fuel * c.ppm * g;
                }
                for (int q = 4; q <= 15; ++q)
                    for (int p : {5, 7, 12}) EXPECT_EQ(e(s, slot(p), proc(q), tb, Hour{t}, 1), 7.0f);
                for (int p : {5, 7, 12}) EXPECT_EQ(e(s, slot(p), Process::RunningExhaust, other, Hour{t}, 1), 5.0f);
            }
        if (c.lead_content == 0.0f) {
            for (int q = 1; q <= 3; ++q) EXPECT_EQ(e(1, slot(7), proc(q), tb, Hour{5}, 1), 0.0f);
        }
    }
}

// ---- Whole runs ----

class TalvekArithRunTest : public RunFixture {
protected:
    void TearDown() override {
        engine::SetTalvekHourObserver(nullptr);
        on_hour() = nullptr;
        RunFixture::TearDown();
    }
};

// A class's running-exhaust tonnes of each pollutant without I/M, hours
// summed, are the sum over its exhaust groups and hours of the group's own
// travel x BER x CFAC / 1E6: the all-regimes product with CFNO, the sum of
// the regime-group products without (a class without AC offsets; each
// season's area close-out against its own groups). Every value finite and
// none negative.
TEST_F(TalvekArithRunTest, RunningExhaustTonnesAreTheGroupsTravelTimesTheirRates) {
    constexpr std::array<int, 4> pols = {1, 2, 3, 10};
    static engine::TalvekFrame last;
    static bool exhaust_seen = false;
    for (bool cfno : {true, false}) {
        SCOPED_TRACE(cfno);
        option_flags().set(OptionFlag::CFNO, cfno);
        std::array<double, 4> want{};
        int closes = 0, groups = 0;
        exhaust_seen = false;
        on_hour() = [](const TalvekHour&, const engine::TalvekFrame& f) {
            last = f;
            exhaust_seen = !f.is_evap;
        };
        engine::SetTalvekHourObserver(record);
        on_step = [&](std::string_view routine, int arg) {
            if (routine == "Talvek_Ex_TG" || routine == "Talvek_Ev_TG") exhaust_seen = false;
            if (routine == "Rollup_Level" && arg == 1 && exhaust_seen) {
                ++groups;
                exhaust_seen = false;
                const engine::RunArrays& ra = RUN_ARRAYS();
                const int s = last.slot, a = last.age;
                const engine::DetailTable tb = last.table;
                for (std::size_t i = 0; i < pols.size(); ++i)
                    for (int h = 1; h <= 24; ++h) {
                        const int p = pols[i];
                        double rate = 0.0;
                        if (cfno) {
                            rate = static_cast<double>(ra.TG_BER_NO_IM(Age{a}, Pollutant{p}, BasicMode{2}, TgSlot{s}, RegimeSet::ALL)) * ra.ALLCF(Age{a}, Pollutant{p}, BasicMode{2}, TgSlot{s}, Hour{h}, RegimeSet::ALL);
                        } else {
                            for (int g = 1; g <= 3; ++g)
                                rate += static_cast<double>(ra.TG_BER_NO_IM(Age{a}, Pollutant{p}, BasicMode{2}, TgSlot{s}, RegimeSet{g})) * ra.ALLCF(Age{a}, Pollutant{p}, BasicMode{2}, TgSlot{s}, Hour{h}, RegimeSet{g});
                        }
                        want[i] += InvAcc().activity(tb, Hour{h}, engine::kActTravel, 1) * rate / 1.0e6;
                    }
            }
            if (routine == "Close_Area") {
                ++closes;
                const auto emis = engine::AREA_EMIS_NO_IM();
                for (std::size_t i = 0; i < pols.size(); ++i) {
                    double got = 0.0;
                    for (int tb : {1, 2, 4, 5})
                        for (int h = 1; h <= 24; ++h) {
                            const float v = emis(index_from<Pollutant>(pols[i]), Process::RunningExhaust,
                                                 ClassRowOf(VehClass::HGV7), static_cast<engine::DetailTable>(tb),
                                                 index_from<Hour>(h));
                            EXPECT_TRUE(std::isfinite(v));
                            EXPECT_GE(v, 0.0f);
                            got += v;
                        }
                    EXPECT_GT(want[i], 0.0) << pols[i];
                    EXPECT_TRUE(near_rel(got, want[i], 1e-5)) << pols[i] << " " << got << " " << want[i];
                    want[i] = 0.0;
                }
            }
        };
        // A detailed-file option has each group rolled up (traced) at its end.
        std::string body =
            small_body("Talvek", "    Talvek-Reports TVK_Standard Detail_ModelYear\n    Talvek-Hourly\n", "All");
        body.replace(body.find("Vehicles PC"), 11, "Vehicles HGV7");
        body.replace(body.find("Season Annual"), 13, "Season July");
        ASSERT_TRUE(run({write_scen("hgv.inp", {body})}));
        EXPECT_GE(closes, 1);
        EXPECT_GT(groups, 10);
    }
}

}  // namespace
}  // namespace zanto::test
