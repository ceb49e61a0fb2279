// Survival-rate tables: built-in shape, the once-per-run zero-to-one pass,
// and the restore of the tables at every program-data reset.
#include "data/survival.hpp"

#include "data/reset.hpp"
#include "table_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zanto;
using namespace zanto::data;

namespace {

class Survival : public ::testing::Test {
protected:
    void SetUp() override { data::detail::Surv_Program_Start(); }
    void TearDown() override { data::detail::Surv_Program_Start(); }
};


}  // namespace

TEST_F(Survival, BuiltInTablesBeforeAndAfterTheFirstReset) {
    EXPECT_EQ(ST_Survival_Rate()(Age{0}, VehClass::P1, Fuel::Petrol), 0.0f);
    for (bool fixed : {false, true}) {
        if (fixed) Reset_All_ProgData();
        const auto st = test::check_survival(ST_Survival_Rate(), false, fixed);
        const auto lt = test::check_survival(LT_Survival_Rate(), false, fixed);
        const auto vq = test::check_survival(VQ25_Survival_Rate(), true, fixed);
        EXPECT_TRUE(st.empty()) << test::joined(st);
        EXPECT_TRUE(lt.empty()) << test::joined(lt);
        EXPECT_TRUE(vq.empty()) << test::joined(vq);
    }
    for (int a = 0; a <= 45; ++a) EXPECT_EQ(ST_Survival_Rate()(Age{a}, VehClass::P1, Fuel::Petrol), 1.0f);
    // Plausible scrappage: most cars of 10 years survive, few of 30.
    EXPECT_GT(LT_Survival_Rate()(Age{10}, VehClass::PC, Fuel::Petrol), 0.7f);
    EXPECT_LT(LT_Survival_Rate()(Age{30}, VehClass::PC, Fuel::Petrol), 0.05f);
}

TEST_F(Survival, ZeroToOneRunsOnceAndSparesNaN) {
    SurvivalTable& lt = LT_Survival_Rate();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    lt(Age{5}, VehClass::PC, Fuel::Petrol) = -0.0f;
    lt(Age{6}, VehClass::PC, Fuel::Petrol) = nan;
    Surv_Zero_To_One();
    EXPECT_EQ(lt(Age{5}, VehClass::PC, Fuel::Petrol), 1.0f);
    EXPECT_TRUE(std::isnan(lt(Age{6}, VehClass::PC, Fuel::Petrol)));
    // Later calls change nothing, a zero written after the pass included.
    lt(Age{7}, VehClass::PC, Fuel::Petrol) = 0.0f;
    Surv_Zero_To_One();
    EXPECT_EQ(lt(Age{7}, VehClass::PC, Fuel::Petrol), 0.0f);
}

TEST_F(Survival, EveryResetRestoresTheTablesOfTheFirst) {
    Reset_All_ProgData();
    const SurvivalTable st0 = ST_Survival_Rate(), lt0 = LT_Survival_Rate(), vq0 = VQ25_Survival_Rate();

    // A user survival file of one input file replaces rows, zeros included.
    for (int a = 0; a <= 45; ++a) {
        LT_Survival_Rate()(Age{a}, VehClass::PC, Fuel::Petrol) = 0.5f;
        ST_Survival_Rate()(Age{a}, VehClass::P1, Fuel::Petrol) = 0.0f;
    }
    VQ25_Survival_Rate()(Age{3}, VehClass::MC, Fuel::Diesel) = 0.25f;
    Surv_Zero_To_One();  // the reader's call before its dumps changes nothing
    EXPECT_EQ(ST_Survival_Rate()(Age{3}, VehClass::P1, Fuel::Petrol), 0.0f);

    // The next input file starts from the same tables as the first.
    Reset_All_ProgData();
    EXPECT_TRUE(bit_equal(st0, ST_Survival_Rate()));
    EXPECT_TRUE(bit_equal(lt0, LT_Survival_Rate()));
    EXPECT_TRUE(bit_equal(vq0, VQ25_Survival_Rate()));
    EXPECT_EQ(ST_Survival_Rate()(Age{3}, VehClass::P1, Fuel::Petrol), 1.0f);
}
