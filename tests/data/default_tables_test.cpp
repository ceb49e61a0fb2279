// The default-table drivers: the spare sub-area's growth columns, the speed
// distributions, the speed-correction presets and copies, and the cells that
// no default covers.
#include "data/default_tables.hpp"

#include "data/reset.hpp"
#include "table_checks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace zanto;
using namespace zanto::data;

TEST(DefaultTables, SpareSubAreaGrowthColumns) {
    PopGrowthRateTable& g = Pop_Growth_Rate();
    for (int y = 1969; y <= 2041; ++y) g(y, VehClass::PC, Fuel::LPG, kSpareSlot) = 9.0f;
    Reset_Growth_AllArea();
    struct Case { int year; Fuel fuel; float rate; };
    const Case cases[] = {
        {1969, Fuel::Petrol, -0.1073f}, {1982, Fuel::Petrol, -0.1073f}, {1983, Fuel::Petrol, -0.0248f},
        {1999, Fuel::Petrol, 0.0039047f}, {2003, Fuel::Petrol, 0.0f}, {2031, Fuel::Petrol, -0.0000699f},
        {2041, Fuel::Petrol, -0.0129f}, {1979, Fuel::Diesel, -0.0049745f}, {1980, Fuel::Diesel, -0.0162006f},
        {1998, Fuel::Diesel, -0.0708416f}, {1999, Fuel::Diesel, -0.0708416f}, {2015, Fuel::Diesel, 0.0067187f},
        {2041, Fuel::Diesel, 0.0180715f}, {2041, Fuel::LPG, 0.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(g(c.year, VehClass::P3, c.fuel, kSpareSlot), c.rate) << c.year;
    for (int y = 1969; y <= 2041; ++y) EXPECT_EQ(g(y, VehClass::PC, Fuel::LPG, kSpareSlot), 0.0f);
    // Exactly 146 cells of the spare sub-area are not zero: the two columns
    // less their zero years 2000..2005.
    const float* d = g.data() + static_cast<std::size_t>(kSpareSubArea - 1) * (g.size() / 70);
    EXPECT_EQ(std::count_if(d, d + g.size() / 70, [](float v) { return v != 0.0f; }), 2 * (73 - 6));
}

TEST(DefaultTables, SpeedDistributionsMeetTheirInvariants) {
    SPEED_DIST()(2).pct[3][4] = 55.0f;
    Load_SpeedDist_Defaults();
    const auto f = test::check_speed_dist(SPEED_DIST());
    EXPECT_TRUE(f.empty()) << test::joined(f);
    // Peak hours are slower than the night.
    auto mean_speed = [](const SpeedDistRec& r, int col) {
        float s = 0.0f;
        for (int b = 1; b < SpeedDistRec::kPositions; ++b)
            s += r.value(b + 1, col) * (5.0f * static_cast<float>(b) - 2.5f);
        return s / 100.0f;
    };
    const SpeedDistRec& night = SPEED_DIST()(19);  // 2010, hours 0..6, grade 1
    const SpeedDistRec& am = SPEED_DIST()(25);     // 2010, hours 8..9
    ASSERT_EQ(night.last_hour, 6.0f);
    ASSERT_EQ(am.last_hour, 9.0f);
    EXPECT_GT(mean_speed(night, 1), mean_speed(am, 1) + 5.0f);
}

TEST(DefaultTables, SpeedCorrectionPresetAndSetCopies) {
    ScfEqnTable& t = SCF_EQN();
    t(BasicMode{1}, Pollutant::THC, 75, 2, 3) = ScfEqnRec{120, {1, 2, 3, 4, 5, 6}};
    Load_SCF_Defaults();
    const auto f = test::check_scf_eqn(t);
    EXPECT_TRUE(f.empty()) << test::joined(f);
    EXPECT_EQ(t(BasicMode{1}, Pollutant::THC, 75, 2, 3).type, -1);
    EXPECT_EQ(std::memcmp(&t(BasicMode{1}, Pollutant::THC, 1, 2, 3), &t(BasicMode{1}, Pollutant::THC, 1, 2, 1),
                          sizeof(ScfEqnRec)),
              0);
    // A record of set 1 reaches sets 2 and 3 through the copy.
    ScfEqnTable probe = t;
    probe(BasicMode{4}, Pollutant::CO, 12, 3, 1).type = 130;
    EXPECT_FALSE(test::check_scf_eqn(probe).empty());
}

TEST(DefaultTables, CellsNoDefaultCoversKeepTheirValues) {
    // The accrual of sub-area 70 and the LPG columns outside the built-in
    // data are never loaded; a reset leaves them alone.
    ACCRUAL_AGE()(Age{3}, Fuel::LPG, VehClass::HGV7, SubArea{12}) = 1234.0f;
    ACCRUAL_AGE()(Age{1}, Fuel::Petrol, VehClass::PC, kSpareSlot) = 4321.0f;
    Reset_All_ProgData();
    EXPECT_EQ(ACCRUAL_AGE()(Age{3}, Fuel::LPG, VehClass::HGV7, SubArea{12}), 1234.0f);
    EXPECT_EQ(ACCRUAL_AGE()(Age{1}, Fuel::Petrol, VehClass::PC, kSpareSlot), 4321.0f);
    ACCRUAL_AGE().zero();
}
