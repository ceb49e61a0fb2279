// Regime fractions by odometer: the built-in regime-growth tables and
// polynomials (checked on the loaded arrays), their reset, the table
// interpolation, the regime-size factors, the fractions of one age and
// pollutant worked out by hand, and the diagnostic listings.
#include "engine/factors/regime_fractions.hpp"

#include "core/channels.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/engine_fixture.hpp"

#include <cmath>
#include <sstream>
#include <type_traits>
#include <vector>

namespace {

using namespace zanto::engine;
using zanto::OptionFlag;
using zanto::Fuel;
using zanto::Pollutant;
using zanto::VehClass;

// The table checks walk through the pollutants without a table too, so a value loaded into the
// wrong column shows up.
constexpr Pollutant kAllPols[] = {Pollutant::THC, Pollutant::CO,  Pollutant::NOx, Pollutant::EvapHC,
                                  Pollutant::SOx, Pollutant::PM,  Pollutant::Pb,  Pollutant::TOG,
                                  Pollutant::VOC, Pollutant::CO2, Pollutant::CH4};

// The four pollutants named here must have bin width 0 in every group; the others need a positive
// width wherever the group has a fuel.
bool HasTable(Pollutant p) {
    return p != Pollutant::EvapHC && p != Pollutant::TOG && p != Pollutant::VOC && p != Pollutant::CH4;
}

// The growth tables, the polynomials and the scenario inputs are globals that the tests overwrite.
// They are reset before each test, to start from known values, and again afterwards, so that group
// 75 and the I/M rows do not leak into other tests.
class RegimeFractions : public zanto::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Reset_RegimeGrowth_Defaults();
        zanto::scenario::IM_REGIME_INPUTS() = zanto::scenario::IMRegimeInputs{};
        // A factor of 1 leaves a regime at its full size, so a test sees a reduction only if it
        // sets one.
        REGIME_FRACTION_STATE().RegSizeFac.fill(1.0f);
        // 45 is the starting value of both records of the youngest age with a negative Normal
        // share. Calc_RegFrac only lowers them, so without this refill an age from an earlier test
        // would remain.
        NEGNORM_AGE_SLOT().fill(45);
        NEGNORM_AGE_MY().fill(45);
    }
    void TearDown() override {
        Reset_RegimeGrowth_Defaults();
        zanto::scenario::IM_REGIME_INPUTS() = zanto::scenario::IMRegimeInputs{};
        EngineFixture::TearDown();
    }

    // Group 75 has no built-in table: a test writes its own record there.
    static constexpr int kGroup = 75;
    // Sets the record of (regime, pollutant) of group 75 in REGG_TAB to bin
    // width w and the same percentage in every bin.
    static void set_flat(Regime r, Pollutant p, float w, float pct) {
        // Index 0 of a record holds the bin width and 1 to 30 hold the percentages. With equal
        // bins the interpolation gives pct at any odometer reading, so the tests may choose the
        // mileage freely.
        REGG_TAB()(0, r, p, kGroup) = w;
        for (int k = 1; k <= 30; ++k) REGG_TAB()(k, r, p, kGroup) = pct;
    }
    // Reads the final shares, after normalisation and the regime-size reduction; the unreduced
    // ones are in REGFRAC_TAB.
    static float final_frac(Regime r, int age, Pollutant p) { return REGFRAC()(r, age, p); }
};

TEST_F(RegimeFractions, BuiltInTablesMeetTheirInvariants) {
    const RegGrowthTable* tables[] = {&REGG_TAB(), &REGG_TAB_2014(), &REGG_TAB_PRE2014()};
    float wmin = 1e9f, wmax = 0.0f;
    int over_100 = 0;
    for (const RegGrowthTable* t : tables) {
        for (int g = 1; g <= 330; ++g) {
            // A group without an exhaust fuel has no data, and its records must then be empty for
            // all pollutants.
            const bool data = EXH_TG_FUEL(g) != '\0';
            for (Pollutant p : kAllPols) {
                // The five regimes of a group and pollutant share one bin width; otherwise one
                // odometer reading would fall into different bins and the shares would not belong
                // together. Normal serves as the reference.
                const float w = (*t)(0, Regime::Normal, p, g);
                for (Regime r : kAllRegimes) {
                    ASSERT_EQ((*t)(0, r, p, g), w) << "width differs across regimes: group " << g;
                    float prev = 0.0f;
                    for (int k = 1; k <= 30; ++k) {
                        const float v = (*t)(k, r, p, g);
                        ASSERT_GE(v, 0.0f);
                        if (w == 0.0f) {
                            ASSERT_EQ(v, 0.0f);
                        }
                        // The share of an emitting regime may only grow with mileage. Normal is
                        // exempt, as it gives way to the others, and its values above 100 are
                        // counted instead of refused.
                        if (r != Regime::Normal) {
                            ASSERT_GE(v, prev) << "emitting regime falls: group " << g;
                            prev = v;
                        } else if (v > 100.0f) {
                            ++over_100;
                        }
                    }
                }
                if (data && HasTable(p)) {
                    ASSERT_GT(w, 0.0f) << "group " << g << " pollutant " << static_cast<int>(p);
                    wmin = std::min(wmin, w);
                    wmax = std::max(wmax, w);
                } else {
                    ASSERT_EQ(w, 0.0f) << "group " << g << " pollutant " << static_cast<int>(p);
                }
            }
        }
    }
    // The exact extremes pin the loaded widths: a lost or shifted record at either end would
    // change them.
    EXPECT_EQ(wmin, 0.50006f);
    EXPECT_EQ(wmax, 9.5378f);
    // Percentages above 100 do occur for Normal and must survive loading unclamped; Calc_RegFrac
    // brings the sum of the regimes to 1 later.
    EXPECT_GT(over_100, 0);
    // Fuel-based pollutants: all Normal.
    EXPECT_EQ(REGG_TAB()(17, Regime::Normal, Pollutant::CO2, 1), 100.0f);
    EXPECT_EQ(REGG_TAB()(17, Regime::SuperHigh, Pollutant::SOx, 1), 0.0f);
    // Diesel THC and CO have no Moderate and no Very High regime.
    EXPECT_EQ(REGG_TAB()(30, Regime::Moderate, Pollutant::THC, 42), 0.0f);
    EXPECT_EQ(REGG_TAB()(30, Regime::VeryHigh, Pollutant::CO, 42), 0.0f);
    // High is populated although its neighbours are empty. Calc_RegFrac has a special case for
    // this pattern, tested further down.
    EXPECT_GT(REGG_TAB()(30, Regime::High, Pollutant::CO, 42), 0.0f);
}

TEST_F(RegimeFractions, EarlierReleasesDifferOnlyInModernGroupsForThcCoNox) {
    int differing = 0;
    for (int g = 1; g <= 330; ++g) {
        const std::string_view cat = EXH_TG_CAT(g);
        // The blank in "SCR " belongs to the category, which is compared at its full four
        // characters; without it no SCR group would match.
        const bool modern = cat == "TWCF" || cat == "ATWC" || cat == "SCR ";
        for (Pollutant p : kAllPols) {
            const bool revised = modern && (p == Pollutant::THC || p == Pollutant::CO || p == Pollutant::NOx);
            for (Regime r : kAllRegimes) {
                // Starts at 0 so that the bin widths are compared along with the percentages.
                for (int k = 0; k <= 30; ++k) {
                    const float now = REGG_TAB()(k, r, p, g);
                    if (!revised) {
                        ASSERT_EQ(REGG_TAB_2014()(k, r, p, g), now) << g;
                        ASSERT_EQ(REGG_TAB_PRE2014()(k, r, p, g), now) << g;
                    }
                }
            }
            if (revised) {
                ++differing;
                // Bin 30 is the highest mileage bin, where the Super High share has grown
                // furthest. The later the release, the smaller that share: pre-2014 above 2014
                // above the current table.
                const float sh = REGG_TAB()(30, Regime::SuperHigh, p, g);
                EXPECT_GT(REGG_TAB_2014()(30, Regime::SuperHigh, p, g), sh) << g;
                EXPECT_GT(REGG_TAB_PRE2014()(30, Regime::SuperHigh, p, g),
                          REGG_TAB_2014()(30, Regime::SuperHigh, p, g)) << g;
            }
        }
    }
    // Without this the test would also pass if no group matched the modern categories.
    EXPECT_GT(differing, 0);
    // Comparing addresses shows which table was picked, even where the contents agree: up to 2013
    // the oldest, for 2014 its own, from 2015 the current one.
    EXPECT_EQ(&RegGrowthTableFor(2013), &REGG_TAB_PRE2014());
    EXPECT_EQ(&RegGrowthTableFor(2014), &REGG_TAB_2014());
    EXPECT_EQ(&RegGrowthTableFor(2015), &REGG_TAB());
}

TEST_F(RegimeFractions, PolynomialsFollowTheTablesThroughTheReversedStorage) {
    // SOx is all Normal: its constant term sits in the last storage slot.
    EXPECT_EQ(REGFRAC_COEF()(1, 5, Pollutant::SOx, 1), 100.0f);
    // RegFracCoef takes the regime and undoes the reversal: regime r lies in slot 6 - r, so Normal
    // (1) is read from slot 5 and Super High (5) from slot 1.
    EXPECT_EQ(RegFracCoef(REGFRAC_COEF(), 1, Regime::Normal, Pollutant::SOx, 1), 100.0f);
    EXPECT_EQ(RegFracCoef(REGFRAC_COEF(), 1, Regime::SuperHigh, Pollutant::SOx, 1), 0.0f);
    // The fitted curves stay close to the table values at the bin centres.
    for (int g : {1, 24, 62, 177, 229, 263}) {
        for (Pollutant p : {Pollutant::THC, Pollutant::NOx, Pollutant::PM}) {
            const float w = REGG_TAB()(0, Regime::Normal, p, g);
            for (Regime r : kAllRegimes) {
                for (int k : {3, 15, 27}) {
                    // Odometer at the centre of bin k, where the table value holds without
                    // interpolation: for k = 3 and a width of 2 it is 5.
                    const float x = (k - 0.5f) * w;
                    // The fourth coefficient belongs to the square root of x, not to a cubic term.
                    const float poly = RegFracCoef(REGFRAC_COEF(), 1, r, p, g) +
                                       RegFracCoef(REGFRAC_COEF(), 2, r, p, g) * x +
                                       RegFracCoef(REGFRAC_COEF(), 3, r, p, g) * x * x +
                                       RegFracCoef(REGFRAC_COEF(), 4, r, p, g) * std::sqrt(x);
                    // The tolerance is 1.5 percentage points, since a smooth curve cannot hit each
                    // bin exactly.
                    EXPECT_NEAR(poly, REGG_TAB()(k, r, p, g), 1.5f) << g << " regime " << static_cast<int>(r);
                }
            }
        }
    }
    for (Pollutant p : {Pollutant::EvapHC, Pollutant::TOG, Pollutant::VOC, Pollutant::CH4})
        for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(REGFRAC_COEF()(1, slot, p, 24), 0.0f);
}

TEST_F(RegimeFractions, ResetRestoresWhatAUserFileChanged) {
    // These have to be copies, not references, or the reset would be compared with itself.
    const RegGrowthTable before = REGG_TAB();
    const RegGrowthTable before_pre = REGG_TAB_PRE2014();
    REGG_TAB()(0, Regime::High, Pollutant::CO, 24) = 3.0f;  // as a regime-growth file would
    REGG_TAB()(5, Regime::High, Pollutant::CO, 24) = 77.0f;
    // Group 75 has no built-in record, so the reset must clear the whole array first; writing the
    // built-in values over it would leave this cell at 1.
    REGG_TAB()(5, Regime::High, Pollutant::CO, 75) = 1.0f;   // a cell no built-in value covers
    REGG_TAB_PRE2014()(1, Regime::Normal, Pollutant::THC, 1) = -1.0f;
    Reset_RegimeGrowth_Defaults();
    EXPECT_TRUE(bit_equal(REGG_TAB(), before));
    EXPECT_TRUE(bit_equal(REGG_TAB_PRE2014(), before_pre));
}

TEST_F(RegimeFractions, TableInterpolationByHand) {
    // Width 2, bin k holds 100 - k percent: centres at 1, 3, 5, ...
    RegGrowthTable& t = REGG_TAB();
    // Only THC Normal gets a width, so CO in the same group still counts as having no table
    // further down.
    t(0, Regime::Normal, Pollutant::THC, kGroup) = 2.0f;
    for (int k = 1; k <= 30; ++k) t(k, Regime::Normal, Pollutant::THC, kGroup) = 100.0f - k;
    struct C { float x; float expected; };
    // The results are fractions, not percentages. At 58 the value lies halfway between the centres
    // 57 (71 percent) and 59 (70 percent), hence 0.705; at 2.5 it is 99 less three quarters of a
    // point, 0.9825.
    const C cases[] = {
        {0.0f, 0.99f},    // below the centre of bin 1: bin 1 holds
        {0.3f, 0.99f},
        {0.999f, 0.99f},
        {1.0f, 0.99f},    // centre of bin 1
        {2.0f, 0.985f},   // halfway between bins 1 and 2
        {2.5f, 0.9825f},  // rounds to bin 1, a quarter of the way back from bin 2
        {3.5f, 0.9775f},  // rounds to bin 2, towards bin 3
        {58.0f, 0.705f},
        {59.0f, 0.70f},   // centre of bin 30
        {120.0f, 0.70f},  // beyond: bin 30 holds
    };
    for (const C& c : cases)
        EXPECT_NEAR(RegSizeInterp(Regime::Normal, Pollutant::THC, kGroup, c.x, t), c.expected, 2e-6f) << c.x;
    // No table, evaporative HC, and a group outside the tables.
    EXPECT_EQ(RegSizeInterp(Regime::Normal, Pollutant::CO, kGroup, 3.0f, t), 0.0f);
    // Evaporative HC gets a width and a value on purpose: the 0 then comes from the pollutant
    // itself and not from a missing table.
    t(0, Regime::Normal, Pollutant::EvapHC, kGroup) = 2.0f;
    t(1, Regime::Normal, Pollutant::EvapHC, kGroup) = 50.0f;
    EXPECT_EQ(RegSizeInterp(Regime::Normal, Pollutant::EvapHC, kGroup, 3.0f, t), 0.0f);
    // 331 is one past the last group; it yields 0 and an error line instead of a read beyond the
    // array.
    EXPECT_EQ(RegSizeInterp(Regime::Normal, Pollutant::THC, 331, 3.0f, t), 0.0f);
    EXPECT_TRUE(console_has("ERROR from RegSizeInterp:"));
}

TEST_F(RegimeFractions, RegimeSizeFactors) {
    // The class and fuel are taken as their enums only.
    static_assert(std::is_invocable_v<decltype(&Set_RegSizeFac), int, VehClass, Fuel>);
    // Plain integers, or class and fuel in swapped order, must not compile, since a mix-up would
    // silently pick another I/M row.
    static_assert(!std::is_invocable_v<decltype(&Set_RegSizeFac), int, int, int>);
    static_assert(!std::is_invocable_v<decltype(&Set_RegSizeFac), int, Fuel, VehClass>);
    static_assert(!std::is_invocable_v<decltype(&zanto::scenario::IMRegimeRowOf), int, int>);
    static_assert(!std::is_invocable_v<decltype(&Calc_RegFrac), int, int, int, Pollutant, int, float, int, int, int,
                                       float>);
    zanto::scenario::IMRegimeInputs& in = zanto::scenario::IM_REGIME_INPUTS();
    // A row holds the percentage reductions of Very High and Super High and the first year they
    // apply. {20, 10, 2020} therefore gives factors 1 - 0.20 = 0.8 and 1 - 0.10 = 0.9 from 2020
    // on; the other three regimes keep 1.
    in.IMRegimeParams[0] = {20, 10, 2020};  // row 1: PC petrol
    in.IMRegimeParams[5] = {30, 40, 2013};  // row 6: LGV3 and LGV4 diesel
    // Returns a copy of the factors as they stand at the time of the call.
    auto fac = [] { return REGIME_FRACTION_STATE().RegSizeFac; };
    const std::array<float, 5> none = {1, 1, 1, 1, 1};

    Set_RegSizeFac(2020, VehClass::PC, Fuel::Petrol);
    EXPECT_EQ(fac(), none);  // switch off
    in.IMRegimeSwitch = true;
    Set_RegSizeFac(2020, VehClass::PC, Fuel::Petrol);
    EXPECT_EQ(fac(), (std::array<float, 5>{1, 1, 1, 0.8f, 0.9f}));
    // The 0.8 and 0.9 of the call before must be gone: each call starts again from 1, so a vehicle
    // without a reduction does not inherit one.
    Set_RegSizeFac(2019, VehClass::PC, Fuel::Petrol);
    EXPECT_EQ(fac(), none);  // before the row's start year
    Set_RegSizeFac(2012, VehClass::LGV4, Fuel::Diesel);
    EXPECT_EQ(fac(), none);  // before 2013 whatever the rows say
    Set_RegSizeFac(2013, VehClass::LGV4, Fuel::Diesel);
    EXPECT_FLOAT_EQ(fac()[3], 0.7f);
    EXPECT_FLOAT_EQ(fac()[4], 0.6f);
    Set_RegSizeFac(2020, VehClass::TAXI, Fuel::Petrol);
    EXPECT_EQ(fac(), none);  // petrol TAXI has no row
    // The fuel takes part in the choice of row: PLB has row 3 for LPG and row 5 for diesel. Row 0
    // means that no row applies.
    EXPECT_EQ(zanto::scenario::IMRegimeRowOf(VehClass::PLB, Fuel::LPG), 3);
    EXPECT_EQ(zanto::scenario::IMRegimeRowOf(VehClass::PLB, Fuel::Diesel), 5);
    EXPECT_EQ(zanto::scenario::IMRegimeRowOf(VehClass::MC, Fuel::Petrol), 13);
    EXPECT_EQ(zanto::scenario::IMRegimeRowOf(VehClass::FBSD, Fuel::Diesel), 0);
    // Class 22 is out of range; it is reported and the factors stay at 1.
    Set_RegSizeFac(2020, zanto::index_from<VehClass>(22), Fuel::Petrol);
    EXPECT_EQ(fac(), none);
    EXPECT_TRUE(console_has("ERROR from Set_RegSizeFac:"));
}

TEST_F(RegimeFractions, FractionsOfOneAgeByHand) {
    // Table shares 80, 10, 5, 3, 4 percent (sum 102): normalised /1.02.
    const float pct[] = {80, 10, 5, 3, 4};
    for (int ri = 0; ri < 5; ++ri) set_flat(kAllRegimes[ri], Pollutant::THC, 1.0f, pct[ri]);
    // Set directly, so this test does not depend on the scenario rows or on Set_RegSizeFac.
    REGIME_FRACTION_STATE().RegSizeFac = {1, 1, 1, 0.8f, 0.9f};
    Calc_RegFrac(kGroup, 2, 50, Pollutant::THC, 7, 4.2f, 2020, VehClass::PC, Fuel::Petrol, 4.3f);
    const float f[] = {0.8f / 1.02f, 0.1f / 1.02f, 0.05f / 1.02f, 0.03f / 1.02f, 0.04f / 1.02f};
    // What the reduction takes from the two dirtiest regimes goes to Normal, which keeps the sum
    // at 1: 0.2 * 0.02941 + 0.1 * 0.03922 = 0.00980.
    const float to_normal = 0.2f * f[3] + 0.1f * f[4];
    EXPECT_NEAR(REGIME_FRACTION_STATE().TONORMALS, to_normal, 1e-7f);
    EXPECT_NEAR(final_frac(Regime::Normal, 7, Pollutant::THC), f[0] + to_normal, 1e-6f);
    EXPECT_NEAR(final_frac(Regime::Moderate, 7, Pollutant::THC), f[1], 1e-6f);
    EXPECT_NEAR(final_frac(Regime::High, 7, Pollutant::THC), f[2], 1e-6f);
    EXPECT_NEAR(final_frac(Regime::VeryHigh, 7, Pollutant::THC), 0.8f * f[3], 1e-6f);
    EXPECT_NEAR(final_frac(Regime::SuperHigh, 7, Pollutant::THC), 0.9f * f[4], 1e-6f);
    float sum = 0.0f;
    for (Regime r : kAllRegimes) sum += final_frac(r, 7, Pollutant::THC);
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    // The table fractions are kept unreduced.
    EXPECT_NEAR(REGIME_FRACTION_STATE().REGFRAC_TAB(Regime::VeryHigh, 7, Pollutant::THC), f[3], 1e-7f);
    EXPECT_EQ(NEGNORM_AGE_SLOT()(2, Pollutant::THC), 45);  // the polynomial of group 75 is 0, not negative

    // Below the centre of bin 1 (x < 0.5) the bin-1 shares hold.
    REGG_TAB()(1, Regime::Normal, Pollutant::THC, kGroup) = 90.0f;
    REGIME_FRACTION_STATE().RegSizeFac.fill(1.0f);
    Calc_RegFrac(kGroup, 2, 50, Pollutant::THC, 1, 0.2f, 2020, VehClass::PC, Fuel::Petrol, 0.2f);
    EXPECT_NEAR(final_frac(Regime::Normal, 1, Pollutant::THC), 0.90f / 1.12f, 1e-6f);
    EXPECT_NEAR(final_frac(Regime::SuperHigh, 1, Pollutant::THC), 0.04f / 1.12f, 1e-6f);
    // With all factors at 1 nothing moves to Normal, and the 0.0098 of the previous call must not
    // remain.
    EXPECT_EQ(REGIME_FRACTION_STATE().TONORMALS, 0.0f);
}

TEST_F(RegimeFractions, HighTakesTheVeryHighReductionWithoutModerateAndVeryHigh) {
    // The shares add up to 100, so normalisation changes nothing. High falls by the Very High
    // factor from 0.20 to 0.16 and Super High from 0.10 to 0.09; the 0.04 + 0.01 removed lifts
    // Normal from 0.70 to 0.75.
    const float pct[] = {70, 0, 20, 0, 10};
    for (int ri = 0; ri < 5; ++ri) set_flat(kAllRegimes[ri], Pollutant::CO, 1.0f, pct[ri]);
    REGIME_FRACTION_STATE().RegSizeFac = {1, 1, 1, 0.8f, 0.9f};
    Calc_RegFrac(kGroup, 1, 50, Pollutant::CO, 3, 2.0f, 2015, VehClass::LGV3, Fuel::Diesel, 2.0f);
    EXPECT_NEAR(final_frac(Regime::High, 3, Pollutant::CO), 0.16f, 1e-6f);
    EXPECT_NEAR(final_frac(Regime::SuperHigh, 3, Pollutant::CO), 0.09f, 1e-6f);
    EXPECT_NEAR(REGIME_FRACTION_STATE().TONORMALS, 0.05f, 1e-6f);
    EXPECT_NEAR(final_frac(Regime::Normal, 3, Pollutant::CO), 0.75f, 1e-6f);
    // The substitution holds for that age and pollutant only.
    EXPECT_EQ(REGIME_FRACTION_STATE().RegSizeFac[2], 1.0f);
}

TEST_F(RegimeFractions, NormalisationEdgesAndThePolynomialPath) {
    // No table (width 0): all table fractions 0, and with REGL all final 0.
    Calc_RegFrac(kGroup, 1, 50, Pollutant::NOx, 4, 2.0f, 2020, VehClass::PC, Fuel::Petrol, 2.0f);
    for (Regime r : kAllRegimes) EXPECT_EQ(final_frac(r, 4, Pollutant::NOx), 0.0f);
    EXPECT_EQ(REGIME_FRACTION_STATE().TONORMALS, 0.0f);

    // Polynomial path (REGL off): a negative Normal share is noted and
    // clamped; the others are scaled to unit sum.
    zanto::option_flags().set(OptionFlag::REGL, false);
    RegFracCoefTable& c = REGFRAC_COEF();
    // The coefficients are in percent. At x = 4 Normal is -10, Moderate 30 + 10 * 4 = 70 and Super
    // High 10 * sqrt(4) = 20. With Normal clamped to 0 the sum is 0.9, by which the other two are
    // divided.
    c(1, 5, Pollutant::NOx, kGroup) = -10.0f;  // Normal (stored last): -0.1
    c(1, 4, Pollutant::NOx, kGroup) = 30.0f;   // Moderate: 0.3 + 0.1 x
    c(2, 4, Pollutant::NOx, kGroup) = 10.0f;
    c(4, 1, Pollutant::NOx, kGroup) = 10.0f;   // Super High (stored first): 0.1 sqrt(x)
    Calc_RegFrac(kGroup, 3, 50, Pollutant::NOx, 9, 4.0f, 2020, VehClass::PC, Fuel::Petrol, 4.0f);
    EXPECT_EQ(final_frac(Regime::Normal, 9, Pollutant::NOx), 0.0f);
    EXPECT_NEAR(final_frac(Regime::Moderate, 9, Pollutant::NOx), 0.7f / 0.9f, 1e-6f);
    EXPECT_NEAR(final_frac(Regime::SuperHigh, 9, Pollutant::NOx), 0.2f / 0.9f, 1e-6f);
    // The age is noted twice, by slot and by model year. The entry with first index 2 was not
    // touched and still has its 45.
    EXPECT_EQ(NEGNORM_AGE_SLOT()(3, Pollutant::NOx), 9);
    EXPECT_EQ(NEGNORM_AGE_MY()(1, 50, Pollutant::NOx), 9);
    EXPECT_EQ(NEGNORM_AGE_MY()(2, 50, Pollutant::NOx), 45);
    // Normal is negative again at age 12, but the record keeps the youngest age, 9.
    Calc_RegFrac(kGroup, 3, 50, Pollutant::NOx, 12, 4.0f, 2020, VehClass::PC, Fuel::Petrol, 4.0f);
    EXPECT_EQ(NEGNORM_AGE_SLOT()(3, Pollutant::NOx), 9);  // only ever lowered

    // A sum within 5.0E-7 of 1 is left as it stands; 1.0000005 is divided out.
    c.zero();
    c(1, 5, Pollutant::NOx, kGroup) = 100.00004f;
    Calc_RegFrac(kGroup, 3, 50, Pollutant::NOx, 10, 1.0f, 2020, VehClass::PC, Fuel::Petrol, 1.0f);
    // Exact comparison is needed to tell the two outcomes apart: an untouched share keeps its
    // small excess, while one divided by itself is exactly 1.
    EXPECT_EQ(final_frac(Regime::Normal, 10, Pollutant::NOx), 100.00004f / 100.0f);
    c(1, 5, Pollutant::NOx, kGroup) = 100.00005f;
    Calc_RegFrac(kGroup, 3, 50, Pollutant::NOx, 10, 1.0f, 2020, VehClass::PC, Fuel::Petrol, 1.0f);
    EXPECT_EQ(final_frac(Regime::Normal, 10, Pollutant::NOx), 1.0f);

    // Indices outside the tables are refused.
    Calc_RegFrac(kGroup, 11, 50, Pollutant::NOx, 10, 1.0f, 2020, VehClass::PC, Fuel::Petrol, 1.0f);
    Calc_RegFrac(kGroup, 1, 50, Pollutant::NOx, 46, 1.0f, 2020, VehClass::PC, Fuel::Petrol, 1.0f);
    EXPECT_EQ(console_count("ERROR from Calc_RegFrac:"), 2);
}

TEST_F(RegimeFractions, DiagnosticListings) {
    zanto::test::TempDir dir;
    for (int unit : {8288, 8289, 8290, 8291})
        ASSERT_EQ(zanto::channels().open(unit, dir.file("u" + std::to_string(unit)), zanto::OpenMode::Write), 0);
    // The flag has to be on before Set_RegSizeFac and Calc_RegFrac run, as the rows are written
    // while they work.
    zanto::option_flags().set(OptionFlag::REGF, true);
    zanto::scenario::IM_REGIME_INPUTS().IMRegimeSwitch = true;
    zanto::scenario::IM_REGIME_INPUTS().IMRegimeParams[0] = {20, 10, 2020};
    Set_RegSizeFac(2021, VehClass::PC, Fuel::Petrol);
    const float pct[] = {80, 10, 5, 3, 4};
    for (int ri = 0; ri < 5; ++ri) set_flat(kAllRegimes[ri], Pollutant::THC, 1.0f, pct[ri]);
    // The polynomial gives Normal 100 percent and the table 80, so the two sources cannot be
    // confused in the listings. The two odometer readings, 4.25 and 4.5, differ for the same
    // reason, and both are exact in binary.
    REGFRAC_COEF()(1, 5, Pollutant::THC, kGroup) = 100.0f;
    Calc_RegFrac(kGroup, 2, 50, Pollutant::THC, 7, 4.25f, 2021, VehClass::PC, Fuel::Petrol, 4.5f);
    // The files are closed before they are read back, so that buffered output has reached them.
    for (int unit : {8288, 8289, 8290, 8291}) zanto::channels().close(unit);

    auto lines = [&](int unit) {
        std::vector<std::string> out;
        std::istringstream in(zanto::test::read_file(dir.path() / ("u" + std::to_string(unit))));
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    };
    const auto u8288 = lines(8288);
    ASSERT_EQ(u8288.size(), 2u);
    EXPECT_EQ(u8288[0], "CalYr,IVeh,IFuel,RegSizeFac1,RegSizeFac2,RegSizeFac3,RegSizeFac4,RegSizeFac5");
    EXPECT_EQ(u8288[1], "2021,01,1, 1.0000, 1.0000, 1.0000, 0.8000, 0.9000");
    const auto u8289 = lines(8289);
    // One row for each regime and no header, so row 0 is Normal.
    ASSERT_EQ(u8289.size(), 5u);
    EXPECT_EQ(u8289[0], "001,001,075,007,001,001, 100.00000,   0.00000,   0.00000,   0.00000,   4.50000,"
                        "   4.25000,   1.00000,   0.80000");
    const auto u8290 = lines(8290);
    ASSERT_EQ(u8290.size(), 5u);
    // The last row is Super High, with its normalised table share before any reduction: 0.04 /
    // 1.02 = 0.03922.
    EXPECT_EQ(u8290[4], "001,001,075,007,001,005,   0.00000,   0.00000,   0.00000,   0.00000,   4.50000,"
                        "   4.25000,   0.00000,   0.03922,F");
    const auto u8291 = lines(8291);
    ASSERT_EQ(u8291.size(), 6u);
    EXPECT_EQ(u8291[0], "IVEH, IFUEL, TechGrp, AGEYR, IPOL, IREG, RSF(IREG), REGFRAC(IREG,AGEYR,IPOL), TONORMALS");
    // The header takes row 0, so index 4 is regime 4, Very High: 0.8 * 0.03 / 1.02 = 0.02353,
    // followed by the 0.00980 moved to Normal.
    EXPECT_EQ(u8291[4], "001,001,075,007,001,004,   0.80000,   0.02353,   0.00980,");
}

}  // namespace
