// Tests of the technology-group inventory step and its calculation frame: the
// group's activity in level 1 (the oldest model year carrying every older
// age), the group's share, the guards and the unknown fuel, the speed-bin
// travel, the area accumulators by vehicle class after an area's groups, the
// "TG" records, the calendar-year level as the sum of the groups, and the
// narrowed clearing giving exactly the results of the full one.
#include "engine/inventory/talvek_calc.hpp"

#include "core/messages.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/activity/population_steps.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/inventory/inv_results.hpp"
#include "engine/work/inv_acc.hpp"
#include "engine/run_fixture.hpp"
#include "scenario/areas.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace zanto::test {
namespace {

using engine::InvAcc;
using engine::kActPop;
using engine::kActTravel;
using engine::kActTrips;

using engine::DetailTable;
constexpr DetailTable kCAT = engine::kTabCat, kDSL = engine::kTabDiesel;

// The accumulators' indices from the numbers the loops below count in.
DetailTable tab(int tb) { return index_from<DetailTable>(tb); }
engine::ActivityQuantity quantity(int k) { return index_from<engine::ActivityQuantity>(k); }
SpeedBin bin(int b) { return index_from<SpeedBin>(b); }

bool close_rel(double got, double want, double rel) {
    return std::fabs(got - want) <= rel * std::max(std::fabs(want), 1e-3);
}

// ---- The frame on hand-filled inputs ----

class TalvekCalcTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        scen = scen_of_mode(scenario::kModeTalvek);
        scen.area_method = scenario::kAreaMethodAverage;
        scen.talvek_speed_bin = 5;
        scen.hc_mode = 9;
        for (int l = 1; l <= 5; ++l) {
            engine::MarkLevelWritten(l);
            engine::ZeroAreaResults(l);
        }
        engine::ZeroAreaStage();
        // Class PC: age a, fuel f has a vehicles, a x f miles in every hour
        // and 2 trips per vehicle in hour 8.
        engine::AreaAverages& area = engine::Area1();
        area.pop.fill(0.0f);
        area.vkt.fill(0.0f);
        area.starts.fill(0.0f);
        for (int a = 1; a <= 45; ++a)
            for (Fuel f : {Fuel::Petrol, Fuel::Diesel}) {
                area.pop(Age{a}, VehClass::PC, f) = static_cast<float>(a);
                for (int h = 1; h <= 24; ++h) area.vkt(Hour{h}, Age{a}, VehClass::PC, f) = static_cast<float>(a * index_value(f));
                area.starts(Age{a}, Hour{8}, VehClass::PC, f) = 2.0f * static_cast<float>(a);
            }
        // 18 bins, a quarter of each hour in bins 4 and 7, half in bin 10.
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

        // Slot 1 a diesel exhaust group with 30 % of a class whose diesel
        // share is 0.6 (so half the diesel vehicles).
        engine::TgSlots& slots = engine::TG_SLOTS();
        slots.exh = {};
        slots.evap = {};
        diesel_group = first_group('D', false);
        evap_group = first_group('G', true);
        ASSERT_GT(diesel_group, 0);
        slots.exh.id(1) = diesel_group;
        slots.exh.frac(1) = 30.0f;
        slots.evap.id(1) = evap_group;
        slots.evap.frac(1) = 30.0f;
        engine::TG_FUEL_FRAC_EXH().fill(0.0f);
        engine::TG_FUEL_FRAC_EVAP().fill(0.0f);

        pos = RunPosition{};
        pos.cal_year = 2000;
        pos.season = 15;
        pos.veh_class = index_from<VehClass>(1);
        pos.tg_slot = 1;
        pos.tg = diesel_group;
        pos.fuel = Fuel::Diesel;
        pos.evap_tg = false;
    }

    static int first_group(char fuel, bool evap) {
        for (int g = 1; g <= 330; ++g)
            if ((evap ? engine::EVAP_TG_FUEL(g) : engine::EXH_TG_FUEL(g)) == fuel) return g;
        return 0;
    }
    void at_model_year(int my, float diesel_share) {
        pos.model_year = my;
        pos.model_year_index = my - 1964;
        engine::TG_FUEL_FRAC_EXH()(Fuel::Diesel, my, VehClass::PC) = diesel_share;
        engine::TG_FUEL_FRAC_EVAP()(Fuel::Diesel, my, VehClass::PC) = diesel_share;
    }
    void calc() {
        engine::ZeroAreaResults(1);
        engine::Talvek_Calc(scen, pos);
    }
    static bool level_one_zero() {
        const engine::InvAccRec& a = InvAcc();
        for (int tb = 1; tb <= 6; ++tb)
            for (int t = 1; t <= 25; ++t) {
                for (int k = 1; k <= 3; ++k)
                    if (a.activity(tab(tb), Hour{t}, quantity(k), 1) != 0.0f) return false;
                for (int b = 1; b <= 90; ++b)
                    if (a.speed_travel(tab(tb), Hour{t}, bin(b), 1) != 0.0f) return false;
            }
        return true;
    }

    scenario::ScenRec scen;
    RunPosition pos;
    int diesel_group = 0;
    int evap_group = 0;  // a petrol evaporative group, computed on the diesel activity
};

// Population, travel and trips of the fuel times the group's share; the
// oldest model year sums its age and every older one.
TEST_F(TalvekCalcTest, GroupActivityIsItsShareOfTheFuelsActivity) {
    struct Case {
        int model_year;
        float pop, vkt_hour, trips_hour8;  // of the whole fuel
    };
    auto ages = [](int from) {
        float s = 0.0f;
        for (int a = from; a <= 45; ++a) s += static_cast<float>(a);
        return s;
    };
    const std::vector<Case> cases = {
        {1990, 11.0f, 22.0f, 22.0f},                              // age 11
        {1965, ages(36), 2.0f * ages(36), 2.0f * ages(36)},       // ages 36..45 in 2000
        {2000, 1.0f, 2.0f, 2.0f},                                 // age 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model_year);
        at_model_year(c.model_year, 0.6f);
        calc();
        const float share = 0.3f / 0.6f;
        const engine::InvAccRec& a = InvAcc();
        for (int t = 1; t <= 25; ++t) EXPECT_FLOAT_EQ(a.activity(kDSL, Hour{t}, kActPop, 1), c.pop * share);
        for (int h = 1; h <= 24; ++h) EXPECT_FLOAT_EQ(a.activity(kDSL, Hour{h}, kActTravel, 1), c.vkt_hour * share);
        EXPECT_EQ(a.activity(kDSL, Hour{25}, kActTravel, 1), 0.0f);
        EXPECT_FLOAT_EQ(a.activity(kDSL, Hour{8}, kActTrips, 1), c.trips_hour8 * share);
        EXPECT_EQ(a.activity(kDSL, Hour{9}, kActTrips, 1), 0.0f);
        // The hour's travel spread over its bins.
        EXPECT_FLOAT_EQ(a.speed_travel(kDSL, Hour{5}, bin(4), 1), 0.25f * c.vkt_hour * share);
        EXPECT_FLOAT_EQ(a.speed_travel(kDSL, Hour{5}, bin(10), 1), 0.5f * c.vkt_hour * share);
        float bins = 0.0f;
        for (int b = 1; b <= 90; ++b) bins += a.speed_travel(kDSL, Hour{5}, bin(b), 1);
        EXPECT_FLOAT_EQ(bins, a.activity(kDSL, Hour{5}, kActTravel, 1));
        // Nothing outside the group's table.
        EXPECT_EQ(a.activity(kCAT, Hour{5}, kActTravel, 1), 0.0f);
    }
}

// An exhaust group reaches the class's area activity once, an evaporative one
// not at all; no table but its own, no report row, no whole day.
TEST_F(TalvekCalcTest, ExhaustGroupsAloneFeedTheAreaActivity) {
    at_model_year(1990, 0.6f);
    calc();
    const auto pop = engine::AREA_CLASS_POP();
    const auto vkt = engine::AREA_CLASS_VKT();
    const engine::DetailTable dsl = engine::kTabDiesel;
    const ClassRow pc = ClassRowOf(VehClass::PC);
    EXPECT_FLOAT_EQ(pop(pc, dsl), 5.5f);
    EXPECT_FLOAT_EQ(vkt(index_from<Hour>(3), pc, dsl), 11.0f);
    EXPECT_EQ(vkt(index_from<Hour>(25), pc, dsl), 0.0f);
    ASSERT_GT(evap_group, 0);
    pos.evap_tg = true;
    pos.tg = evap_group;
    calc();
    EXPECT_FLOAT_EQ(pop(pc, dsl), 5.5f);
    EXPECT_FLOAT_EQ(vkt(index_from<Hour>(3), pc, dsl), 11.0f);
    const DetailTable evap_table = tab(engine::TG_Class_Flag(true, 1));
    EXPECT_FLOAT_EQ(InvAcc().activity(evap_table, Hour{3}, kActTravel, 1), 11.0f);  // scaled all the same
    float others = 0.0f;
    for (int tb = 1; tb <= 6; ++tb)
        for (int row = 1; row <= 28; ++row) {
            if (tab(tb) == kDSL && row == 1) continue;
            others += pop(index_from<ClassRow>(row), static_cast<engine::DetailTable>(tb));
        }
    EXPECT_EQ(others, 0.0f);
}

// The guards: nothing for a model year 46 years old or an empty slot; a share
// of 0 when the fuel has no share; a group without a fuel stops the run.
TEST_F(TalvekCalcTest, GuardsShareWithoutFuelShareAndUnknownFuel) {
    pos.cal_year = 2010;
    at_model_year(1965, 0.6f);  // age 46
    calc();
    EXPECT_TRUE(level_one_zero());
    pos.cal_year = 2000;
    EXPECT_TRUE(level_one_zero());

    at_model_year(1990, 0.6f);
    engine::TG_SLOTS().exh.id(1) = 0;
    calc();
    EXPECT_TRUE(level_one_zero());
    engine::TG_SLOTS().exh.id(1) = diesel_group;

    at_model_year(1990, 0.0f);
    calc();
    EXPECT_TRUE(level_one_zero());
    EXPECT_EQ(engine::TechPopFrac(30.0f, 0.0f), 0.0f);
    EXPECT_EQ(engine::TechPopFrac(30.0f, -0.5f), 0.0f);
    EXPECT_FLOAT_EQ(engine::TechPopFrac(30.0f, 0.6f), 0.5f);

    at_model_year(1990, 0.6f);
    pos.fuel = index_from<Fuel>(0);
    EXPECT_FALSE(RunCalcThreadBody([this] { calc(); }));
    EXPECT_TRUE(console_has("Unknown fuel type"));
}

TEST(TechGroupLabel, ExhaustAndEvaporativeLabels) {
    struct Case {
        bool evap;
        int id;
        const char* label;
    };
    for (const Case& c : {Case{false, 5, "Ex005"}, Case{true, 330, "Ev330"}, Case{false, 42, "Ex042"}}) {
        RunPosition p;
        p.evap_tg = c.evap;
        p.tg = c.id;
        EXPECT_EQ(scenario::TGLabel(p), c.label);
    }
}

// ---- Whole runs ----

class TalvekRunTest : public RunFixture {
protected:
    void TearDown() override {
        engine::SetInvAccFullClearing(false);
        RunFixture::TearDown();
    }
    std::string scen_file(const std::string& name, const std::string& reports, const std::string& myrs,
                          const std::string& vehicles = "PC") {
        std::string body = small_body("Talvek", reports, myrs);
        const std::string from = "    Vehicles PC\n";
        body.replace(body.find(from), from.size(), "    Vehicles " + vehicles + "\n");
        return write_scen(name, {body});
    }
};

// One "TG" record per group and day, 25 with hourly output, from level 1 of
// the group's own table; a 46-year-old model year gives all zeros.
TEST_F(TalvekRunTest, TechGroupRecordsFollowEachGroup) {
    for (bool hourly : {false, true}) {
        SCOPED_TRACE(hourly);
        const std::string reports =
            std::string("    Talvek-Reports Detail_TechGroup\n") + (hourly ? "    Talvek-Hourly\n" : "    Talvek-Daily\n");
        int groups = 0, bad = 0, nonzero_old = 0;
        std::vector<int> per_group;
        bool old_year = false;
        on_step = [&](std::string_view routine, int arg) {
            if (routine == "Talvek_Ex_TG" || routine == "Talvek_Ev_TG") {
                ++groups;
                per_group.push_back(0);
            } else if (routine == "Print_Tkn_Rec" && arg / 1000 == 1) {
                ++per_group.back();
                const int tb = arg / 100 % 10, t = arg % 100;
                if (tb == 3 || tb == 6 || t < (hourly ? 1 : 25)) ++bad;
                if (old_year)
                    for (int k = 1; k <= 3; ++k) nonzero_old += InvAcc().activity(tab(tb), Hour{25}, quantity(k), 1) != 0.0f;
            }
        };
        old_year = true;
        ASSERT_TRUE(run({scen_file("old.inp", reports, "1975")}));
        EXPECT_GT(groups, 0);
        EXPECT_EQ(nonzero_old, 0);
        old_year = false;
        groups = 0;
        per_group.clear();
        ASSERT_TRUE(run({scen_file("tg.inp", reports, "2019 2020")}));
        EXPECT_GT(groups, 1);
        for (int n : per_group) EXPECT_EQ(n, hourly ? 25 : 1);
        EXPECT_EQ(bad, 0);
    }
}

// At the area's close-out the area arrays hold the classes' activity in
// their own tables only, and it matches the area averages.
TEST_F(TalvekRunTest, AreaArraysAfterTheLastGroupMatchTheAreaActivity) {
    bool checked = false;
    const std::vector<VehClass> classes = {VehClass::PC, VehClass::HGV7, VehClass::FBDD};
    on_step = [&](std::string_view routine, int) {
        if (routine != "Close_Area") return;
        checked = true;
        const auto vkt = engine::AREA_CLASS_VKT();
        const auto trips = engine::AREA_CLASS_TRIPS();
        const auto pop = engine::AREA_CLASS_POP();
        const auto emis = engine::AREA_EMIS_IM();
        const auto no2 = engine::AREA_NO2_NO_IM();
        // Never written: tables 3 and 6, report rows, the whole day.
        for (int row = 1; row <= 28; ++row)
            for (int tb = 1; tb <= 6; ++tb) {
                const ClassRow r = index_from<ClassRow>(row);
                const auto d = static_cast<engine::DetailTable>(tb);
                const bool never = tb == 3 || tb == 6 || row > 21;
                for (int t = 1; t <= 25; ++t) {
                    if (!never && t < 25) continue;
                    EXPECT_EQ(vkt(index_from<Hour>(t), r, d), 0.0f) << row << " " << tb << " " << t;
                    EXPECT_EQ(trips(index_from<Hour>(t), r, d), 0.0f);
                    EXPECT_EQ(emis(Pollutant::CO, Process::RunningExhaust, r, d, index_from<Hour>(t)), 0.0f);
                    EXPECT_EQ(no2(Process::RunningExhaust, r, d, index_from<Hour>(t)), 0.0f);
                }
                if (never) {
                    EXPECT_EQ(pop(r, d), 0.0f);
                }
            }
        // By class, fuel and hour against the area averages of the model
        // years whose fuel has groups.
        const engine::AreaAverages& area = engine::Area1();
        for (VehClass v : classes)
            for (Fuel f : {Fuel::Petrol, Fuel::Diesel, Fuel::LPG}) {
                double want_pop = 0.0, got_pop = 0.0;
                for (int a = 1; a <= 45; ++a)
                    if (engine::TG_FUEL_FRAC_EXH()(f, 2020 - a + 1, v) > 0.0f) want_pop += area.pop(Age{a}, v, f);
                const std::vector<int> tables =
                    f == Fuel::Petrol ? std::vector<int>{1, 2} : std::vector<int>{f == Fuel::Diesel ? 4 : 5};
                for (int tb : tables) got_pop += pop(ClassRowOf(v), static_cast<engine::DetailTable>(tb));
                EXPECT_TRUE(close_rel(got_pop, want_pop, 1e-5)) << index_value(v) << " " << index_value(f) << " "
                                                                << got_pop << " " << want_pop;
                for (int h = 1; h <= 24; ++h) {
                    double want = 0.0, got = 0.0;
                    for (int a = 1; a <= 45; ++a)
                        if (engine::TG_FUEL_FRAC_EXH()(f, 2020 - a + 1, v) > 0.0f) want += area.vkt(Hour{h}, Age{a}, v, f);
                    for (int tb : tables) got += vkt(index_from<Hour>(h), ClassRowOf(v), static_cast<engine::DetailTable>(tb));
                    EXPECT_TRUE(close_rel(got, want, 1e-5))
                        << index_value(v) << " " << index_value(f) << " " << h << " " << got << " " << want;
                }
            }
    };
    ASSERT_TRUE(run({scen_file("area.inp", "    Talvek-Reports TVK_Standard\n    Talvek-Hourly\n", "All",
                               "PC HGV7 FBDD")}));
    EXPECT_TRUE(checked);
}

// With a detailed-file option the calendar-year level holds, cell by cell,
// the sum of the exhaust groups' hourly activity.
TEST_F(TalvekRunTest, CalendarYearLevelIsTheSumOfTheGroups) {
    std::vector<double> sums(6 * 24 * 3, 0.0), speed(6 * 24 * 90, 0.0);
    bool exhaust = false;
    on_step = [&](std::string_view routine, int arg) {
        if (routine == "Talvek_Ex_TG") exhaust = true;
        if (routine == "Talvek_Ev_TG") exhaust = false;
        if (routine != "Rollup_Level" || arg != 1 || !exhaust) return;
        for (int tb = 1; tb <= 6; ++tb)
            for (int h = 1; h <= 24; ++h) {
                const std::size_t i = static_cast<std::size_t>((tb - 1) + 6 * (h - 1));
                for (int k = 1; k <= 3; ++k)
                    sums[i + 144 * static_cast<std::size_t>(k - 1)] += InvAcc().activity(tab(tb), Hour{h}, quantity(k), 1);
                for (int b = 1; b <= 90; ++b)
                    speed[i + 144 * static_cast<std::size_t>(b - 1)] += InvAcc().speed_travel(tab(tb), Hour{h}, bin(b), 1);
            }
    };
    ASSERT_TRUE(run({scen_file("cy.inp", "    Talvek-Reports Detail_ModelYear\n    Talvek-Hourly\n", "2005 2019 2020",
                               "PC HGV7")}));
    double total = 0.0;
    for (int tb : {1, 2, 4, 5})
        for (int h = 1; h <= 24; ++h) {
            const std::size_t i = static_cast<std::size_t>((tb - 1) + 6 * (h - 1));
            for (int k = 1; k <= 3; ++k) {
                const double want = sums[i + 144 * static_cast<std::size_t>(k - 1)];
                EXPECT_TRUE(close_rel(InvAcc().activity(tab(tb), Hour{h}, quantity(k), 5), want, 1e-5))
                    << tb << " " << h << " " << k;
                total += want;
            }
            for (int b = 1; b <= 90; ++b)
                EXPECT_TRUE(close_rel(InvAcc().speed_travel(tab(tb), Hour{h}, bin(b), 5),
                                      speed[i + 144 * static_cast<std::size_t>(b - 1)], 1e-5));
        }
    EXPECT_GT(total, 0.0);
}

// The levels above the group's are read by the detailed file's records
// alone: without a detailed-file option nothing is summed into them (and the
// planning reports come from the area arrays all the same).
TEST_F(TalvekRunTest, WithoutADetailedFileTheLevelsAboveTheGroupsStayEmpty) {
    bool area_closed = false;
    on_step = [&](std::string_view routine, int) {
        if (routine != "Close_Area") return;
        area_closed = true;
        const engine::InvAccRec& a = InvAcc();
        for (int l = 2; l <= 5; ++l)
            for (int m = 0; m < 5; ++m)
                EXPECT_EQ(engine::WrittenTables(static_cast<engine::InvMember>(m), l), 0) << l << " " << m;
        double in_levels = 0.0;
        for (int l = 2; l <= 5; ++l)
            for (int tb = 1; tb <= 6; ++tb)
                for (int t = 1; t <= 25; ++t)
                    in_levels += std::fabs(
                        a.emissions(1, engine::InvPolSlotOf(Pollutant::CO), Process::RunningExhaust, tab(tb), Hour{t}, l));
        EXPECT_EQ(in_levels, 0.0);
        double area_co = 0.0;
        const auto co = engine::AREA_EMIS_NO_IM();
        for (int t = 1; t <= 24; ++t)
            area_co += co(Pollutant::CO, Process::RunningExhaust, ClassRowOf(VehClass::PC), kCAT, static_cast<Hour>(t));
        EXPECT_GT(area_co, 0.0);
    };
    ASSERT_TRUE(run({scen_file("plain.inp", "    Talvek-Reports TVK_Standard\n", "1990 2019 2020")}));
    EXPECT_TRUE(area_closed);
}

// Narrowed and full clearing and roll-up: every level and the seven area
// arrays bit for bit the same, also after a scenario of more speed bins
// than the next one's.
TEST_F(TalvekRunTest, NarrowedClearingGivesTheResultsOfFullClearing) {
    std::vector<float> area[2], levels[2];
    for (int full = 0; full <= 1; ++full) {
        engine::SetInvAccFullClearing(full == 1);
        on_step = [&](std::string_view routine, int) {
            if (routine != "Close_Area") return;
            auto add = [&](const auto& view) {
                area[full].insert(area[full].end(), view.data(), view.data() + view.size());
            };
            add(engine::AREA_EMIS_IM());
            add(engine::AREA_EMIS_NO_IM());
            add(engine::AREA_NO2_IM());
            add(engine::AREA_NO2_NO_IM());
            add(engine::AREA_CLASS_VKT());
            add(engine::AREA_CLASS_TRIPS());
            add(engine::AREA_CLASS_POP());
        };
        std::string bodies[2];
        for (int k = 0; k < 2; ++k) {
            bodies[k] = small_body("Talvek",
                                   "    Talvek-Reports Detail_TechGroup Detail_Speeds\n    Talvek-Hourly\n"
                                   "    Talvek-Speeds " + std::string(k == 0 ? "10" : "5") + "\n",
                                   "1965 1990 2019 2020");
            bodies[k].replace(bodies[k].find("    Vehicles PC\n"), 16, "    Vehicles PC HGV7\n");
        }
        ASSERT_TRUE(run({write_scen("n.inp", {bodies[0], bodies[1]})}));
        const engine::InvAccRec& a = InvAcc();
        levels[full].insert(levels[full].end(), a.emissions.raw().begin(), a.emissions.raw().end());
        levels[full].insert(levels[full].end(), a.no2.raw().begin(), a.no2.raw().end());
        levels[full].insert(levels[full].end(), a.activity.raw().begin(), a.activity.raw().end());
        levels[full].insert(levels[full].end(), a.speed_emissions.raw().begin(), a.speed_emissions.raw().end());
        levels[full].insert(levels[full].end(), a.speed_travel.raw().begin(), a.speed_travel.raw().end());
    }
    ASSERT_EQ(area[0].size(), area[1].size());
    ASSERT_FALSE(area[0].empty());
    ASSERT_EQ(levels[0].size(), levels[1].size());
    EXPECT_EQ(std::memcmp(area[0].data(), area[1].data(), area[0].size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(levels[0].data(), levels[1].data(), levels[0].size() * sizeof(float)), 0);
    double pop5 = 0.0;
    for (int t = 1; t <= 24; ++t) pop5 += InvAcc().activity(engine::kTabTotal, Hour{t}, kActPop, 5);
    EXPECT_GT(pop5, 0.0);
}

}  // namespace
}  // namespace zanto::test
