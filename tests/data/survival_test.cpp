// Survival-rate tables: built-in shape (every rate inside the 0 to 1 a
// survival file may hold), the once-per-run zero-to-one pass,
// the restore of the tables at every program-data reset, and the rows'
// agreement with the base population they continue.
#include "data/survival.hpp"

#include "data/default_tables.hpp"
#include "data/reset.hpp"
#include "table_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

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

    // The checker sees a rate a survival file may not hold, in a row with
    // data and in one without.
    const std::pair<float, std::string> outside_rates[] = {{1.5f, "1.5"}, {-0.5f, "-0.5"}};
    for (const auto& [bad, written] : outside_rates) {
        SurvivalTable outside = LT_Survival_Rate();
        outside(Age{10}, VehClass::PC, Fuel::Petrol) = bad;
        outside(Age{10}, VehClass::P1, Fuel::LPG) = bad;
        const std::string found = test::joined(test::check_survival(outside, false, true));
        for (const char* row : {"class 1 fuel 1", "class 17 fuel 3"})
            EXPECT_NE(found.find(std::string("survival ") + row + " age 10: " + written + " outside 0 to 1"),
                      std::string::npos)
                << found;
    }

    // The checker sees a row whose scrappage falls with age: the taxis'
    // vehicles of 20 and more years all kept from one year to the next.
    SurvivalTable probe = ST_Survival_Rate();
    for (int a = 21; a <= 45; ++a) probe(Age{a}, VehClass::TAXI, Fuel::LPG) = probe(Age{20}, VehClass::TAXI, Fuel::LPG);
    const auto faults = test::check_survival(probe, false, true);
    ASSERT_EQ(faults.size(), 1u) << test::joined(faults);
    EXPECT_NE(faults[0].find("retention rises at age 21"), std::string::npos) << faults[0];
}

// The forecast ages the fleet as the base data years did: the LPG taxis of
// 2002 carried to 2016 along the short-term row, as the forecast carries a
// model year, are those of the given 2016 column, each model year up to 2001
// within 2 % (of the model year 2002 the forecast misses those registered
// after its first year) and all of them within a few per cent.
TEST_F(Survival, LpgTaxisOf2002CarriedTo2016AreThoseOfThe2016Column) {
    Reset_All_ProgData();
    const PopBaseTable& pb = POP_BASE();
    const SurvivalTable& st = ST_Survival_Rate();
    double carried = 0.0, held = 0.0;
    for (int a = 1; a <= 6; ++a) {  // model years 2002 down to 1997
        const double then = pb(Age{a}, VehClass::TAXI, Fuel::LPG, 2002, kTerritorySlot);
        const double now = pb(Age{a + 14}, VehClass::TAXI, Fuel::LPG, 2016, kTerritorySlot);
        const double c = then * st(Age{a + 13}, VehClass::TAXI, Fuel::LPG) / st(Age{a - 1}, VehClass::TAXI, Fuel::LPG);
        if (a > 1 && now >= 500.0) {
            EXPECT_NEAR(c, now, 0.02 * now) << "model year " << 2003 - a;
        }
        carried += c;
        held += now;
    }
    EXPECT_EQ(held, 7094.0);
    EXPECT_NEAR(carried / held, 1.0, 0.05) << carried;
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
