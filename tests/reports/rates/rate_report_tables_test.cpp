// Tests of the rate-table completion of the fleet-rate reports: the group
// averages of one table, the activity shares of an area, the ALL column of
// the km-per-litre slots, the heading values (speed, temperature and
// humidity labels, the model-year note, the area labels) and the class
// activity a two-class run leaves for the reports.
#include "reports/rates/rate_report_tables.hpp"

#include "core/units.hpp"
#include "engine/work/work_arrays.hpp"
#include "engine/run_fixture.hpp"
#include "core/name_tables.hpp"
#include "scenario/areas.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace zanto::reports {

using scenario::ZantoReport;

namespace {

using engine::RUN_ARRAYS;

// The class row of rate-table row j (1..28).
ClassRow row_of(int j) { return index_from<ClassRow>(j); }

// A 28 x 5 rate table and its weights, stored column by column.
struct Tables {
    std::array<float, 28 * 5> r{};
    std::array<float, 28 * 5> v{};
    std::array<float, 28 * 4> w{};
    float& R(int row, int col) { return r[static_cast<std::size_t>((col - 1) * 28 + row - 1)]; }
    float& V(int row, int col) { return v[static_cast<std::size_t>((col - 1) * 28 + row - 1)]; }
    float& W(int row, int col) { return w[static_cast<std::size_t>((col - 1) * 28 + row - 1)]; }
    void run() { Rates_GroupAvg({r.data(), 1, 28, 1}, {v.data(), 1, 28}, {w.data(), 1, 28}); }
};

TEST(RatesGroupAvgTest, GroupRowsFromWeightedMembersOnly) {
    // Rates 10 * class + column everywhere; weights chosen per case.
    const auto fill = [](Tables& t) {
        for (int j = 1; j <= 28; ++j)
            for (int k = 1; k <= 5; ++k) t.R(j, k) = static_cast<float>(10 * j + k);
    };
    {
        // No weight in a group: 0, whatever its members' rates.
        Tables t;
        fill(t);
        t.run();
        for (int g = 22; g <= 28; ++g)
            for (int k = 1; k <= 4; ++k) EXPECT_EQ(t.R(g, k), 0.0f) << g << " " << k;
    }
    {
        // One weighted member (class 2 in NCAT): LDT and ALL take its rate.
        Tables t;
        fill(t);
        t.W(2, 1) = 7.0f;
        t.run();
        EXPECT_EQ(t.R(22, 1), 21.0f);
        EXPECT_EQ(t.R(28, 1), 21.0f);
        EXPECT_EQ(t.R(23, 1), 0.0f);
        EXPECT_EQ(t.R(22, 2), 0.0f);
    }
    {
        // Class 15 counts in BUS and ALL, never in HDT; class 1 only in ALL.
        Tables t;
        fill(t);
        t.W(15, 3) = 2.0f;
        t.W(14, 3) = 2.0f;
        t.W(1, 3) = 4.0f;
        t.run();
        EXPECT_EQ(t.R(26, 3), t.R(14, 3));
        EXPECT_EQ(t.R(27, 3), (t.R(14, 3) * 2.0f + t.R(15, 3) * 2.0f) / 4.0f);
        EXPECT_EQ(t.R(28, 3), (t.R(1, 3) * 4.0f + t.R(14, 3) * 2.0f + t.R(15, 3) * 2.0f) / 8.0f);
        for (int g = 22; g <= 25; ++g) EXPECT_EQ(t.R(g, 3), 0.0f) << g;
        // The class rows of the four columns are only read.
        for (int j = 1; j <= 21; ++j)
            for (int k = 1; k <= 4; ++k) EXPECT_EQ(t.R(j, k), static_cast<float>(10 * j + k));
    }
}

TEST(RatesGroupAvgTest, AllColumnIsTheRowWeightedMean) {
    Tables t;
    for (int j = 1; j <= 21; ++j)
        for (int k = 1; k <= 4; ++k) t.R(j, k) = static_cast<float>(j + k);
    // Row 3 has activity only in DSL: its ALL shows DSL.
    t.V(3, 3) = 5.0f;
    t.V(3, 5) = 5.0f;
    // Row 4: the mean of NCAT and CAT by 1 : 3.
    t.V(4, 1) = 1.0f;
    t.V(4, 2) = 3.0f;
    t.V(4, 5) = 4.0f;
    // Row 5: weights in the columns but none in ALL, and a negative total.
    t.V(5, 1) = 2.0f;
    t.V(6, 1) = 2.0f;
    t.V(6, 5) = -1.0f;
    // A stale ALL value of a row without weight is overwritten.
    t.R(7, 5) = 99.0f;
    t.run();
    EXPECT_EQ(t.R(3, 5), t.R(3, 3));
    EXPECT_EQ(t.R(4, 5), (t.R(4, 1) * 1.0f + t.R(4, 2) * 3.0f) / 4.0f);
    EXPECT_EQ(t.R(5, 5), 0.0f);
    EXPECT_EQ(t.R(6, 5), 0.0f);
    EXPECT_EQ(t.R(7, 5), 0.0f);
}

TEST(RatesGroupAvgTest, RunOfTablesEqualsEachTableAlone) {
    // Three tables interleaved as in a run work array: cell (row, col) of
    // table i at i + 3 * (row - 1) + 84 * (col - 1).
    std::vector<float> run(3 * 28 * 5);
    Tables single[3];
    for (int i = 0; i < 3; ++i)
        for (int j = 1; j <= 28; ++j)
            for (int k = 1; k <= 5; ++k) {
                const float x = 0.37f * static_cast<float>(i + 1) * static_cast<float>(j) + 0.11f * static_cast<float>(k);
                single[i].R(j, k) = x;
                run[static_cast<std::size_t>(i + 3 * (j - 1) + 84 * (k - 1))] = x;
            }
    Tables weights;
    for (int j = 1; j <= 21; ++j)
        for (int k = 1; k <= 4; ++k) weights.W(j, k) = static_cast<float>((j * 7 + k * 3) % 5);
    for (int j = 1; j <= 28; ++j) {
        for (int k = 1; k <= 4; ++k) weights.V(j, k) = static_cast<float>((j + k) % 4);
        weights.V(j, 5) = weights.V(j, 1) + weights.V(j, 2) + weights.V(j, 3) + weights.V(j, 4);
    }
    Rates_GroupAvg({run.data(), 3, 84, 3}, {weights.v.data(), 1, 28}, {weights.w.data(), 1, 28});
    for (int i = 0; i < 3; ++i) {
        single[i].v = weights.v;
        single[i].w = weights.w;
        single[i].run();
        for (int j = 1; j <= 28; ++j)
            for (int k = 1; k <= 5; ++k)
                ASSERT_EQ(run[static_cast<std::size_t>(i + 3 * (j - 1) + 84 * (k - 1))], single[i].R(j, k))
                    << i << " " << j << " " << k;
    }
}

TEST(RateHeadingsTest, LabelIntegers) {
    // Speeds in mph as the run holds them; 0, 65 and unset.
    const struct {
        float mph;
        int kmh;
    } speeds[] = {{0.0f, 0}, {65.0f, 105}, {-1.0f, -1}, {50.0f * units::kMilesPerKm, 50}};
    for (const auto& c : speeds) EXPECT_EQ(RptSpeedKmh(c.mph), c.kmh) << c.mph;
    // Temperatures entered in degrees C and held in F.
    const struct {
        float celsius;
        int label;
    } temps[] = {{25.0f, 25}, {0.0f, 0}, {-2.0f, -2}, {-5.0f, -5}, {-1.0f, 0}, {20.0f, 20}, {-20.0f, -20}};
    for (const auto& c : temps) EXPECT_EQ(RptTempC(units::CelsiusToFahrenheit(c.celsius)), c.label) << c.celsius;
    EXPECT_EQ(RptTempC(-999.0f), -573);
    EXPECT_EQ(RptRH(49.6f), 50);
    EXPECT_EQ(RptRH(-1.0f), 0);
    // Nothing undefined for values no list holds.
    EXPECT_EQ(RptSpeedKmh(std::nanf("")), 0);
    EXPECT_EQ(RptSpeedKmh(1.0e30f), 1000000);
}

class RateTablesTest : public test::RunFixture {
protected:
    static scenario::ScenRec zanto(int nt, int nh, int ns) {
        scenario::ScenRec s = test::scen_of_mode(scenario::kModeZanto);
        s.zanto_rpt(ZantoReport::RTS) = true;
        s.temp_count = nt;
        s.rh_count = nh;
        s.speed_count = ns;
        s.hc_mode = 9;
        s.pm_mode = 2;
        return s;
    }
};

TEST_F(RateTablesTest, ModelYearNoteAndAreaLabels) {
    scenario::ScenRec s = zanto(1, 1, 1);
    s.myr.fill(false);
    for (int y = 2000; y <= 2010; ++y) s.myr(y) = true;
    RunPosition p;
    p.cal_year = 2010;
    p.area_type = scenario::kAreaTypeState;
    p.sub_area = 0;
    Set_Rate_Headings(s, p);
    const RateHeadings& h = RATE_HEADINGS();
    EXPECT_EQ(h.myr_note, " Inclusive --");
    EXPECT_EQ(h.myr_lowest, 2000);
    EXPECT_EQ(h.myr_highest, 2010);
    s.myr(2005) = false;
    Set_Rate_Headings(s, p);
    EXPECT_EQ(h.myr_note, " --          ");
    s.myr.fill(false);
    Set_Rate_Headings(s, p);
    EXPECT_EQ(h.myr_note, " --          ");
    EXPECT_EQ(h.myr_lowest, 2041);

    const struct {
        int method, type, number, sub_area;
        std::string basin, place, district;
    } cases[] = {
        {scenario::kAreaMethodAverage, 1, 0, 0, "", "State Average", ""},
        {scenario::kAreaMethodAverage, 2, 12, 0, "", std::string(scenario::BasinName(12)) + " AB", "Basin Average"},
        {scenario::kAreaMethodAverage, 3, 3, 0, "", std::string(scenario::DistrictName(3)).substr(0, 21),
         "District Average"},
        {scenario::kAreaMethodOneCounty, 4, 38, 43, "", "Tarvessia", "ZUR Average"},
        // By-Area: the sub-area's own labels; a short name gets "    ZUR".
        {scenario::kAreaMethodByArea, 2, 12, 43, std::string(scenario::BasinName(12)) + " AB", "Tarvessia     (VQ)",
         std::string(scenario::DistrictName(3))},
        {scenario::kAreaMethodByArea, 1, 0, 70, " AB", "ExtraGAI 70    ZUR", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type * 100 + c.sub_area);
        s.area_method = c.method;
        p.area_type = c.type;
        p.area_number = c.number;
        p.sub_area = c.sub_area;
        Set_Rate_Headings(s, p);
        EXPECT_EQ(h.basin_label, c.basin.substr(0, 21));
        EXPECT_EQ(h.place_label, c.place.substr(0, 21));
        EXPECT_EQ(h.district_label, c.district);
    }
    // Another area type keeps the labels as they were.
    s.area_method = scenario::kAreaMethodAverage;
    p.area_type = 9;
    p.sub_area = 0;
    Set_Rate_Headings(s, p);
    EXPECT_EQ(h.place_label, "ExtraGAI 70    ZUR");
    // The HC line is the HC choice; the particulate lines stay code 6.
    EXPECT_EQ((std::vector<int>(h.line_codes[0].begin(), h.line_codes[0].begin() + 9)),
              (std::vector<int>{9, 2, 3, 10, 6, 6, 6, 12, 0}));
    EXPECT_EQ(h.line_codes[3][0], 9);
    EXPECT_EQ(h.line_codes[2][0], 0);
    EXPECT_EQ(h.line_codes[8][0], 0);
}

TEST_F(RateTablesTest, SharesOfTheAreaAndKmPerLitre) {
    scenario::ScenRec s = zanto(1, 1, 1);
    ASSERT_TRUE(engine::AllocRunArrays(s));
    engine::RunArrays& ra = RUN_ARRAYS();
    ASSERT_TRUE(Complete_Rate_Tables(s));
    // No activity at all: every share is 0, nothing divided by zero.
    for (int a = 1; a <= 3; ++a)
        for (int r = 1; r <= 28; ++r)
            for (int k = 1; k <= 5; ++k) ASSERT_EQ(ra.ACT_SHARE(a, row_of(r), k), 0.0f);

    // VKT in classes 1, 2 and 15; trips and vehicles in class 3 only.
    ra.VKT_CLS(ClassRowOf(VehClass::PC), 1) = 10.0f;
    ra.VKT_CLS(ClassRowOf(VehClass::PC), 2) = 30.0f;
    ra.VKT_CLS(ClassRowOf(VehClass::TAXI), 3) = 20.0f;
    ra.VKT_CLS(ClassRowOf(VehClass::FBDD), 3) = 40.0f;
    ra.TRIP_CLS(ClassRowOf(VehClass::LGV3), 2) = 8.0f;
    ra.VEH_CLS(ClassRowOf(VehClass::LGV3), 4) = 2.0f;
    // Km per litre of class 1: NCAT 10, CAT 14, DSL 30 (ignored in ALL).
    ra.RATE_SPD(1, 1, 1, 16, ClassRowOf(VehClass::PC), 1) = 10.0f;
    ra.RATE_SPD(1, 1, 1, 16, ClassRowOf(VehClass::PC), 2) = 14.0f;
    ra.RATE_SPD(1, 1, 1, 17, ClassRowOf(VehClass::TAXI), 3) = 12.5f;
    ra.RATE_SPD(1, 1, 1, 18, ClassRowOf(VehClass::LGV3), 4) = 9.0f;
    ASSERT_TRUE(Complete_Rate_Tables(s));
    EXPECT_EQ(ra.ACT_SHARE(4, ClassRow::ALL, 5), 100.0f);
    EXPECT_EQ(ra.ACT_SHARE(1, ClassRow::ALL, 5), 1.0f);
    EXPECT_EQ(ra.ACT_SHARE(2, ClassRow::ALL, 5), 1.0f);
    EXPECT_EQ(ra.ACT_SHARE(3, ClassRow::ALL, 5), 1.0f);
    float sum = 0.0f;
    for (int j = 1; j <= 21; ++j) sum += ra.ACT_SHARE(1, row_of(j), 5);
    EXPECT_FLOAT_EQ(sum, 1.0f);
    const ClassRow pc = ClassRowOf(VehClass::PC);
    EXPECT_FLOAT_EQ(ra.ACT_SHARE(1, pc, 1) + ra.ACT_SHARE(1, pc, 2), ra.ACT_SHARE(1, pc, 5));
    EXPECT_FLOAT_EQ(ra.ACT_SHARE(1, ClassRow::BUS, 5), 0.4f);  // BUS: class 15
    EXPECT_EQ(ra.ACT_SHARE(1, ClassRow::HDT, 5), 0.0f);        // HDT: not class 15
    EXPECT_EQ(ra.ACT_SHARE(4, ClassRow::LDT, 3), 20.0f);       // LDT: class 2
    EXPECT_EQ(ra.ACT_SHARE(2, ClassRow::MDT, 2), 1.0f);
    EXPECT_EQ(ra.ACT_SHARE(3, ClassRow::MDT, 4), 1.0f);
    EXPECT_EQ(ra.RATE_SPD(1, 1, 1, 16, ClassRowOf(VehClass::PC), 5), (10.0f * 10.0f + 14.0f * 30.0f) / 40.0f);
    EXPECT_EQ(ra.RATE_SPD(1, 1, 1, 17, ClassRowOf(VehClass::TAXI), 5), 12.5f);
    EXPECT_EQ(ra.RATE_SPD(1, 1, 1, 18, ClassRowOf(VehClass::LGV3), 5), 9.0f);
    EXPECT_EQ(ra.RATE_SPD(1, 1, 1, 16, ClassRowOf(VehClass::TAXI), 5), 0.0f);  // no petrol travel
}

TEST_F(RateTablesTest, MissingOrMisshapenTablesAreAnError) {
    scenario::ScenRec s = zanto(2, 1, 1);
    EXPECT_FALSE(Complete_Rate_Tables(s));
    ASSERT_TRUE(engine::AllocRunArrays(s));
    s.temp_count = 3;
    EXPECT_FALSE(Complete_Rate_Tables(s));
    EXPECT_TRUE(console_has("is not allocated for the scenario's speeds"));
}

// A ZANTO run of two classes: the activity of both stays to the area's end,
// so the ALL row weights the rates of both.
TEST_F(RateTablesTest, TwoClassRunWeightsAllByBoth) {
    const std::string file = write_scen(
        "two.inp", {small_body("Zanto", "    Zanto-Reports RTS\n", "2015 2016 2017 2018 2019 2020")});
    {
        // Both classes.
        std::string text = test::read_file(file);
        const std::string from = "    Vehicles PC\n";
        text.replace(text.find(from), from.size(), "    Vehicles PC TAXI\n");
        std::ofstream(file) << text;
    }
    std::array<float, 2> vkt{};
    float all = -1.0f;
    on_step = [&](std::string_view routine, int arg) {
        engine::RunArrays& ra = RUN_ARRAYS();
        if (routine == "Print_Rates") {
            // The class rates as the class steps would leave them.
            for (int k = 1; k <= 4; ++k) {
                ra.RATE_SPD(1, 1, 1, 2, ClassRowOf(VehClass::PC), k) = 1.0f;
                ra.RATE_SPD(1, 1, 1, 2, ClassRowOf(VehClass::TAXI), k) = 3.0f;
            }
            for (int j = 1; j <= 2; ++j)
                for (int k = 1; k <= 4; ++k) vkt[static_cast<std::size_t>(j - 1)] += ra.VKT_CLS(row_of(j), k);
        } else if (routine == "StopPoint" && arg == 9) {
            all = ra.RATE_SPD(1, 1, 1, 2, ClassRow::ALL, 5);
        }
    };
    ASSERT_TRUE(run({file}));
    ASSERT_GT(vkt[0], 0.0f);
    ASSERT_GT(vkt[1], 0.0f);
    EXPECT_NEAR(all, (1.0f * vkt[0] + 3.0f * vkt[1]) / (vkt[0] + vkt[1]), 1e-5);
}

}  // namespace
}  // namespace zanto::reports
