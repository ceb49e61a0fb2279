// Hydrocarbon species of exhaust and evaporative rates, case by case.
#include "engine/rates/hc_species.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace zanto::engine {
namespace {

// Checks how a hydrocarbon rate is turned into TOG, VOC and CH4. HC_SpeciesRows first picks the
// coefficient rows for a source, fuel, era, catalyst code, class and mode; HC_SpeciesOf then
// applies them to a rate, and HC_SpeciesPart does the same for one species. The tests compare
// worked values, look at the special form used for low rates, and require both ways of asking to
// agree. No state is shared, so the tests can run in any order.
struct Case {
    const char* what;
    float x;
    int source;
    Fuel fuel;
    int cat;
    VehClass cls;
    BasicMode mode;
    // VOC is held as a share of TOG because the rows define it that way; a CH4 of zero or more is
    // an absolute amount.
    float tog, voc_per_tog, ch4;  // ch4 < 0: -ch4 is CH4 per TOG
};

// About 17 times the spacing of floats near 1, which leaves room for rounding in a few
// multiplications and a power.
constexpr float kRel = 2e-6f;

// The added 1e-12 keeps the tolerance above zero when the expected value is 0.
void ExpectNear(float got, float want, const char* what, const char* name) {
    EXPECT_NEAR(got, want, std::fabs(want) * kRel + 1e-12f) << what << ": " << name;
}

TEST(HcSpecies, TableOfCases) {
    // CH4 of petrol follows a power of the rate and not a share of TOG, so it is worked out here
    // for the rates 0.05 and 0.5.
    const float ch4_05 = 0.15f * std::pow(0.05f, 0.8644f);
    const float ch4_5 = 0.15f * std::pow(0.5f, 0.8644f);
    // Worked example, diesel at rate 2.0: TOG is 1.4417 x 2 = 2.8834, VOC 0.8784 of that, about
    // 2.533, and CH4 0.0408 of it, about 0.1176. Rates of zero or below must give zero for all
    // three species.
    const Case cases[] = {
        {"exhaust CAT petrol mode 2 low rate", 0.05f, 1, Fuel::Petrol, 2, VehClass::PC, BasicMode{2}, 0.05415f, 0.6851339f, ch4_05},
        {"exhaust CAT petrol mode 2", 0.5f, 1, Fuel::Petrol, 2, VehClass::PC, BasicMode{2}, 1.083f * 0.5f, 0.6851339f, ch4_5},
        {"exhaust NCAT petrol mode 7 reads mode 2", 0.5f, 1, Fuel::Petrol, 1, VehClass::PC, BasicMode{7}, 1.072f * 0.5f, 0.9197761f, ch4_5},
        {"exhaust diesel mode 2", 2.0f, 1, Fuel::Diesel, 2, VehClass::HGV8, BasicMode{2}, 1.4417f * 2.0f, 0.8784f, -0.0408f},
        {"exhaust diesel mode 2 low rate", 0.02f, 1, Fuel::Diesel, 2, VehClass::HGV8, BasicMode{2}, 1.4417f * 0.02f, 0.8784f, -0.0408f},
        {"exhaust LPG mode 1", 1.0f, 1, Fuel::LPG, 2, VehClass::TAXI, BasicMode{1}, 1.044f, 0.9366f, 0.0f},
        {"evaporative petrol mode 3 below 0.1", 0.05f, 2, Fuel::Petrol, 2, VehClass::PC, BasicMode{3}, 1.0862f * 0.05f, 1.0f, ch4_05},
        {"evaporative mode 6 unified-cycle class", 2.0f, 2, Fuel::Petrol, 2, VehClass::PC, BasicMode{6}, 1.0862f * 2.0f, 1.0f, 0.15f * std::pow(2.0f, 0.8644f)},
        {"evaporative mode 6 other class", 2.0f, 2, Fuel::Petrol, 2, VehClass::LGV6, BasicMode{6}, 1.0691f * 2.0f, 1.0f, 0.15f * std::pow(2.0f, 0.8644f)},
        {"evaporative LPG mode 1", 2.0f, 2, Fuel::LPG, 1, VehClass::PC, BasicMode{1}, 1.0644f * 2.0f, 0.0f, 0.0f},
        {"evaporative diesel", 2.0f, 2, Fuel::Diesel, 2, VehClass::PC, BasicMode{3}, 0.0f, 0.0f, 0.0f},
        {"zero rate", 0.0f, 1, Fuel::Petrol, 2, VehClass::PC, BasicMode{2}, 0.0f, 0.0f, 0.0f},
        {"negative rate", -1.0f, 2, Fuel::Petrol, 2, VehClass::PC, BasicMode{3}, 0.0f, 0.0f, 0.0f},
        {"exhaust mode 8 row is zero", 1.0f, 1, Fuel::Petrol, 2, VehClass::PC, BasicMode{8}, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // The era is fixed at 2 for the whole table; era 1 rows are covered by the later tests.
        const HcSpecies s = HC_SpeciesOf(HC_SpeciesRows(c.source, c.fuel, 2, c.cat, c.cls, c.mode), c.x);
        ExpectNear(s.tog, c.tog, c.what, "TOG");
        // The share is applied to the TOG just returned, so this line tests the VOC ratio
        // independently of an error in TOG.
        ExpectNear(s.voc, c.voc_per_tog * s.tog, c.what, "VOC");
        ExpectNear(s.ch4, c.ch4 < 0.0f ? -c.ch4 * s.tog : c.ch4, c.what, "CH4");
    }
}

TEST(HcSpecies, GivenValuesAtLowRate) {
    const HcSpecies s = HC_SpeciesOf(HC_SpeciesRows(1, Fuel::Petrol, 2, 2, VehClass::PC, BasicMode{2}), 0.05f);
    EXPECT_NEAR(s.tog, 0.05415f, 1e-7f);
    EXPECT_NEAR(s.ch4, 0.011259f, 1e-6f);
}

// On this row the VOC share depends on the rate: about 0.857 at 1.0 but 0.537 at 0.05. In the
// low-rate form the share is frozen, so 0.001 gives the same ratio as 0.05.
TEST(HcSpecies, LpgInversePowerVocAndItsLowRateForm) {
    const HcSpecies at1 = HC_SpeciesOf(HC_SpeciesRows(1, Fuel::LPG, 2, 2, VehClass::PC, BasicMode{2}), 1.0f);
    EXPECT_NEAR(at1.voc / at1.tog, 0.856966f, 1e-6f);
    const HcSpecies low = HC_SpeciesOf(HC_SpeciesRows(1, Fuel::LPG, 2, 2, VehClass::PC, BasicMode{2}), 0.05f);
    EXPECT_NEAR(low.voc / low.tog, 0.537309f, 1e-6f);
    const HcSpecies low2 = HC_SpeciesOf(HC_SpeciesRows(1, Fuel::LPG, 2, 2, VehClass::PC, BasicMode{2}), 0.001f);
    EXPECT_FLOAT_EQ(low2.voc / low2.tog, low.voc / low.tog);
}

TEST(HcSpecies, OldPetrolRowLinearisedBelowATenthAndContinuousThere) {
    // Era 1 inverse-power rows: below 0.1 the value at 0.1 is scaled by x / 0.1.
    const HcSpecies at = HC_SpeciesOf(HC_SpeciesRows(1, Fuel::Petrol, 1, 2, VehClass::PC, BasicMode{2}), 0.1f);
    // One part in a million under the limit, far less than the 1e-5 tolerance, so a jump between
    // the two forms would show up.
    const HcSpecies below = HC_SpeciesOf(HC_SpeciesRows(1, Fuel::Petrol, 1, 2, VehClass::PC, BasicMode{2}), 0.0999999f);
    const HcSpecies half = HC_SpeciesOf(HC_SpeciesRows(1, Fuel::Petrol, 1, 2, VehClass::PC, BasicMode{2}), 0.05f);
    EXPECT_NEAR(below.tog, at.tog, at.tog * 1e-5f);
    EXPECT_NEAR(half.tog, at.tog * 0.5f, at.tog * 1e-5f);
    // TOG and VOC are scaled by the same 0.5, so their ratio stays that of the rate 0.1.
    EXPECT_NEAR(half.voc / half.tog, at.voc / at.tog, 1e-5f);
}

// An inverse power grows without bound as the rate nears zero, so rates like these would expose an
// overflow to infinity or a NaN.
TEST(HcSpecies, TinyEvaporativeRateGivesFiniteSpecies) {
    for (Fuel f : {Fuel::Petrol, Fuel::LPG}) {
        const HcSpecies s = HC_SpeciesOf(HC_SpeciesRows(2, f, 2, 2, VehClass::PC, BasicMode{3}), 1e-20f);
        EXPECT_TRUE(std::isfinite(s.tog) && std::isfinite(s.voc) && std::isfinite(s.ch4));
        EXPECT_GT(s.tog, 0.0f);
    }
    // A tiny exhaust rate on an inverse-power row goes through the low-rate form.
    const HcSpecies e = HC_SpeciesOf(HC_SpeciesRows(1, Fuel::LPG, 1, 2, VehClass::PC, BasicMode{2}), 1e-30f);
    EXPECT_TRUE(std::isfinite(e.tog) && std::isfinite(e.voc) && std::isfinite(e.ch4));
}

// One species asked for alone is, to the bit, that species of the three.
TEST(HcSpecies, OneSpeciesAloneIsThatOfTheThree) {
    // Covers both sides of zero and of the 0.1 limit, values likely to underflow or overflow,
    // infinity and NaN.
    const float xs[] = {-1.0f, 0.0f, 1e-30f, 1e-6f, 0.05f, 0.0999999f, 0.1f, 0.5f, 3.0f, 1e30f,
                        std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    int checked = 0;
    for (int source : {kSpeciesExhaust, kSpeciesEvap})
        for (Fuel fuel : {Fuel::Petrol, Fuel::Diesel, Fuel::LPG})
            for (int era : {1, 2})
                for (int cat : {1, 2})
                    for (VehClass cls : {VehClass::PC, VehClass::LGV6, VehClass::HGV8})
                        for (int mode = 1; mode <= 10; ++mode) {
                            const HcSpeciesRows rows = HC_SpeciesRows(source, fuel, era, cat, cls, BasicMode{mode});
                            for (float x : xs) {
                                const HcSpecies all = HC_SpeciesOf(rows, x);
                                const float one[3] = {HC_SpeciesPart(rows, x, HcPart::TOG),
                                                      HC_SpeciesPart(rows, x, HcPart::VOC),
                                                      HC_SpeciesPart(rows, x, HcPart::CH4)};
                                const float three[3] = {all.tog, all.voc, all.ch4};
                                // Bits are compared because NaN is not equal to itself and -0
                                // equals 0, so == would reject a correct NaN and miss a changed
                                // sign.
                                EXPECT_EQ(std::memcmp(one, three, sizeof one), 0)
                                    << "source " << source << " fuel " << static_cast<int>(fuel) << " era " << era
                                    << " cat " << cat << " class " << static_cast<int>(cls) << " mode " << mode
                                    << " x " << x;
                                ++checked;
                            }
                        }
    // 720 row choices times 12 rates, 8640 in all; this fails if a loop is shortened unnoticed.
    EXPECT_EQ(checked, 2 * 3 * 2 * 2 * 3 * 10 * 12);
}

}  // namespace
}  // namespace zanto::engine
