// NO2 share of NOx: the fuel constants, the diesel table and its power law,
// the LPG buses and taxis, the floor, and the fallback without a match (one
// quiet warning per class and group and scenario).
#include "engine/factors/no2_ratio.hpp"

#include "engine/engine_fixture.hpp"
#include "engine/factors/tg_slots.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zanto::engine;
using zanto::kNoVehClass;
using zanto::VehClass;

// The slot table is shared by the whole process, so it is saved and emptied before each test and
// put back afterwards. Clearing the notices matters as well: a class and group that another test
// has already warned about would otherwise stay silent here and upset the warning counts.
class NO2Ratio : public zanto::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        saved_ = TG_SLOTS();
        TG_SLOTS() = TgSlots{};
        Reset_NO2_Notices();
    }
    void TearDown() override {
        TG_SLOTS() = saved_;
        EngineFixture::TearDown();
    }
    // Writes the group into exhaust slot 1 and asks for that same slot, so a case needs only
    // class, group and age. The slot keeps the group until the next call.
    static double ratio(VehClass veh_class, int group, int age) {
        TG_SLOTS().exh.id(1) = group;
        return NO2_Ratio(veh_class, 1, age);
    }
    TgSlots saved_;
};

// A tol of 0 asks for exact equality. The wanted values are float constants widened to double,
// because 0.05f widened is not the same double as 0.05.
struct Case {
    const char* what;
    VehClass veh_class;
    int group, age;
    double want, tol;
};

TEST_F(NO2Ratio, SharesByFuelClassGroupAndAge) {
    // Power law of group 175 in the age: at 1 the power is 1 and the share is 0.1339 itself, at 45
    // it is 0.1339 * 0.102, about 0.013657.
    const float f45 = 0.1339f * std::pow(45.0f, -0.5997f);
    const Case cases[] = {
        {"petrol car", VehClass::PC, 24, 7, static_cast<double>(0.05f), 0},
        {"petrol motorcycle at 45", VehClass::MC, 277, 45, static_cast<double>(0.05f), 0},
        {"empty slot", VehClass::HGV7, 0, 3, static_cast<double>(0.05f), 0},
        {"PC diesel 175 at 1", VehClass::PC, 175, 1, static_cast<double>(0.1339f), 0},
        {"PC diesel 175 at 45", VehClass::PC, 175, 45, static_cast<double>(f45), 0},
        {"PC diesel 175 at 45, about", VehClass::PC, 175, 45, 0.013657, 5e-6},
        {"PC diesel 174", VehClass::PC, 174, 9, static_cast<double>(0.20f), 0},
        {"HGV7 diesel 130", VehClass::HGV7, 130, 9, static_cast<double>(0.33f), 0},
        {"HGV8 diesel 155", VehClass::HGV8, 155, 9, static_cast<double>(0.051f), 0},
        {"FBSD diesel 230", VehClass::FBSD, 230, 2, static_cast<double>(0.29f), 0},
        {"TAXI diesel 74", VehClass::TAXI, 74, 2, static_cast<double>(0.062f), 0},
        {"NFB7 diesel 99", VehClass::NFB7, 99, 2, static_cast<double>(0.052f), 0},
        {"PLB LPG at 45 (floor)", VehClass::PLB, 50, 45, static_cast<double>(0.005f), 0},
        {"PV5 LPG at 1", VehClass::PV5, 141, 1, static_cast<double>(0.0319f), 0},
        {"TAXI LPG 19", VehClass::TAXI, 19, 5, static_cast<double>(0.014f), 0},
        {"TAXI LPG 47", VehClass::TAXI, 47, 5, static_cast<double>(0.0273f), 0},
    };
    for (const Case& c : cases) {
        const double r = ratio(c.veh_class, c.group, c.age);
        if (c.tol == 0) {
            EXPECT_EQ(r, c.want) << c.what;
        } else {
            EXPECT_NEAR(r, c.want, c.tol) << c.what;
        }
    }
    // Every case above finds a match, the empty slot and the floor included, so no warning may
    // appear.
    EXPECT_TRUE(zanto::test::headless().console.lines().empty());
}

TEST_F(NO2Ratio, WithoutAMatchAllNOxIsNO2WithOneWarningPerClassAndGroup) {
    EXPECT_EQ(ratio(VehClass::MC, 175, 1), 1.0);  // MC has no diesel groups
    EXPECT_EQ(ratio(VehClass::MC, 175, 2), 1.0);
    EXPECT_EQ(ratio(VehClass::TAXI, 40, 40), 1.0);  // TAXI LPG 40
    EXPECT_EQ(ratio(VehClass::LGV6, 123, 3), 1.0);  // 123 belongs to HGV7
    EXPECT_EQ(ratio(VehClass::HGV7, 123, 3), static_cast<double>(0.051f));
    // Four calls fail but three lines appear: the age is not part of the key, so MC 175 at age 2
    // adds nothing to the line written at age 1.
    EXPECT_EQ(console_count("Failed TG Match in NO2_Ratio (iVeh,iTG,iAge): "), 3);
    EXPECT_TRUE(console_has("Failed TG Match in NO2_Ratio (iVeh,iTG,iAge): 16 175 1"));
    EXPECT_TRUE(console_has("Failed TG Match in NO2_Ratio (iVeh,iTG,iAge): 2 40 40"));
    EXPECT_TRUE(zanto::test::headless().boxes.records().empty());  // quiet
    // The next scenario warns again.
    Reset_NO2_Notices();
    EXPECT_EQ(ratio(VehClass::MC, 175, 4), 1.0);
    // The age is left out of the searched text since the two lines differ in it, 1 before the
    // reset and 4 after.
    EXPECT_EQ(console_count("Failed TG Match in NO2_Ratio (iVeh,iTG,iAge): 16 175"), 2);
}

TEST_F(NO2Ratio, ArgumentsOutOfRangeAreRefused) {
    // Group 175 is valid for PC, so each 1.0 below comes from the one bad argument of its call.
    // Unlike the missing matches, these errors are written for each call.
    TG_SLOTS().exh.id(1) = 175;
    EXPECT_EQ(NO2_Ratio(VehClass{0}, 1, 1), 1.0);
    EXPECT_EQ(NO2_Ratio(kNoVehClass, 1, 1), 1.0);
    EXPECT_EQ(NO2_Ratio(VehClass::PC, 11, 1), 1.0);
    EXPECT_EQ(NO2_Ratio(VehClass::PC, 1, 46), 1.0);
    EXPECT_EQ(console_count("ERROR from NO2_Ratio"), 4);
    EXPECT_TRUE(console_has("Vehicle class, slot or age out of range: 0, 1, 1"));
}

}  // namespace
