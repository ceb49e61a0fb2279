// HC species of the per-model-year rates: the loaded coefficient tables
// against the listed values, the fuel era by model year and the species
// rules the detailed type relies on.
#include "engine/detail/quilmard_species.hpp"

#include "data/hc_species_tables.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace zanto::engine {
namespace {

// One listed coefficient: table (0 TOG, 1 VOC, 2 CH4), kind, fuel, fuel
// era, catalyst flag (0 both), rows, coefficient c0..c4 and value.
struct Coef {
    // Here kind 1 selects the exhaust coefficients and kind 2 the evaporative ones.
    int table, kind;
    Fuel fuel;
    // Catalyst flag 0 is a shorthand of this list only: the tables have flags 1 and 2, and the
    // test below writes such an entry to both.
    int era, cat;
    std::initializer_list<int> rows;
    // Counted from 0 as in the formula, while the first index of the tables counts from 1; the
    // test adds 1, so c3 is looked up at index 4.
    int c;
    float value;
};

// The list is kept short by leaving out what does not vary: no entry names a vehicle class,
// because each value is expected for all 21 of them.
std::vector<Coef> ListedCoefficients() {
    const std::initializer_list<int> r14 = {1, 4}, r235 = {2, 3, 5}, r1to5 = {1, 2, 3, 4, 5}, r12 = {1, 2},
                                     r3to8 = {3, 4, 5, 6, 7, 8}, r1to8 = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<Coef> v;
    // Petrol and LPG agree in their TOG exhaust coefficients of both eras and in the era 1 VOC
    // exhaust and evaporative TOG ones. Where they part, in the era 2 VOC exhaust and evaporative
    // TOG values, they are listed one by one after this loop.
    for (Fuel f : {Fuel::Petrol, Fuel::LPG}) {
        // TOG, exhaust.
        v.push_back({0, 1, f, 1, 1, r14, 1, 1.0361f});
        v.push_back({0, 1, f, 1, 2, r14, 1, 1.0324f});
        // These four rows make up a polynomial, TOG = c0 + c1 x + c2 / x + c3 / x², which
        // TableOfCases evaluates by hand. The era 2 entries below have c1 alone, so there TOG is
        // just proportional to the rate.
        v.push_back({0, 1, f, 1, 0, r235, 0, 0.00721572f});
        v.push_back({0, 1, f, 1, 0, r235, 1, 1.04581f});
        v.push_back({0, 1, f, 1, 0, r235, 2, 0.000596997f});
        v.push_back({0, 1, f, 1, 0, r235, 3, 0.000107319f});
        v.push_back({0, 1, f, 2, 1, r14, 1, 1.05f});
        v.push_back({0, 1, f, 2, 2, r14, 1, 1.044f});
        v.push_back({0, 1, f, 2, 1, r235, 1, 1.072f});
        v.push_back({0, 1, f, 2, 2, r235, 1, 1.083f});
        // VOC, exhaust, era 1.
        v.push_back({1, 1, f, 1, 1, r14, 0, 0.8957f});
        v.push_back({1, 1, f, 1, 2, r14, 0, 0.923f});
        v.push_back({1, 1, f, 1, 0, r235, 0, 0.915753f});
        // No c1 is listed for these rows, so the comparison expects 0 in that cell: a value loaded
        // one coefficient too early or too late shows up as two wrong cells per class and flag.
        v.push_back({1, 1, f, 1, 0, r235, 2, -0.0570135f});
        v.push_back({1, 1, f, 1, 0, r235, 3, -0.00469847f});
        v.push_back({1, 1, f, 1, 0, r235, 4, 0.0008465052f});
        // TOG, evaporative, era 1.
        v.push_back({0, 2, f, 1, 0, r12, 1, 1.0026f});
        v.push_back({0, 2, f, 1, 0, r3to8, 1, 1.0038f});
    }
    v.push_back({0, 1, Fuel::Diesel, 1, 0, r14, 1, 1.0f});
    v.push_back({0, 1, Fuel::Diesel, 1, 0, r235, 1, 1.4417f});
    // From era 2 on, diesel rows 1 and 4 no longer differ from rows 2, 3 and 5; in era 1 they
    // still have a factor of 1.
    v.push_back({0, 1, Fuel::Diesel, 2, 0, r1to5, 1, 1.4417f});
    v.push_back({0, 2, Fuel::Petrol, 2, 0, r12, 1, 1.0691f});
    v.push_back({0, 2, Fuel::Petrol, 2, 0, r3to8, 1, 1.0862f});
    v.push_back({0, 2, Fuel::LPG, 2, 0, r12, 1, 1.0644f});
    v.push_back({0, 2, Fuel::LPG, 2, 0, r3to8, 1, 1.1248f});
    // The VOC values are ratios to TOG, not to the incoming THC rate. For row 2 with flag 2 the
    // whole conversion is 0.6851339 * 1.083, about 0.742 times the rate.
    v.push_back({1, 1, Fuel::Petrol, 2, 1, r14, 0, 0.9219048f});
    v.push_back({1, 1, Fuel::Petrol, 2, 2, r14, 0, 0.9128352f});
    v.push_back({1, 1, Fuel::Petrol, 2, 1, r235, 0, 0.9197761f});
    v.push_back({1, 1, Fuel::Petrol, 2, 2, r235, 0, 0.6851339f});
    v.push_back({1, 1, Fuel::LPG, 2, 1, r14, 0, 0.9248f});
    v.push_back({1, 1, Fuel::LPG, 2, 2, r14, 0, 0.9366f});
    v.push_back({1, 1, Fuel::LPG, 2, 0, r235, 0, 0.95015f});
    v.push_back({1, 1, Fuel::LPG, 2, 0, r235, 2, -0.105111f});
    v.push_back({1, 1, Fuel::LPG, 2, 0, r235, 3, 0.012543f});
    v.push_back({1, 1, Fuel::LPG, 2, 0, r235, 4, -0.000616031f});
    v.push_back({1, 1, Fuel::Diesel, 1, 0, r14, 0, 1.0f});
    v.push_back({1, 1, Fuel::Diesel, 1, 0, r235, 0, 0.8784f});
    v.push_back({1, 1, Fuel::Diesel, 2, 0, r1to5, 0, 0.8784f});
    // A ratio of 1 makes petrol evaporative VOC equal to TOG. LPG and diesel have no such entry,
    // and that is why their evaporative VOC comes out as 0 in TableOfCases.
    for (int era : {1, 2}) v.push_back({1, 2, Fuel::Petrol, era, 0, r1to8, 0, 1.0f});
    // Only diesel exhaust has listed CH4 ratios. The LPG cells of this table are therefore
    // expected to be 0, while the petrol ones are passed over in the comparison.
    v.push_back({2, 1, Fuel::Diesel, 1, 0, r14, 0, 1.0f});
    v.push_back({2, 1, Fuel::Diesel, 1, 0, r235, 0, 0.0408f});
    v.push_back({2, 1, Fuel::Diesel, 2, 0, r1to5, 0, 0.0408f});
    return v;
}

// Every cell of the three tables, for every class: the listed value, or 0
// for a cell that is not listed (the petrol CH4 rows aside).
TEST(QuilmardSpecies, LoadedTablesHoldTheListedValuesAndZerosElsewhere) {
    using T = data::HcSpecTable;
    T expected[3];
    for (const Coef& c : ListedCoefficients())
        for (int cat = 1; cat <= 2; ++cat) {
            // An entry with flag 0 passes for both values of cat; one with flag 1 or 2 passes only
            // for its own.
            if (c.cat != 0 && c.cat != cat) continue;
            for (int row : c.rows)
                for (int v = 1; v <= 21; ++v)
                    expected[c.table](c.c + 1, index_from<VehClass>(v), c.fuel, c.era, cat, c.kind,
                                      index_from<BasicMode>(row)) = c.value;
        }
    // The order must be that of Coef::table, TOG, VOC, CH4, because the same index picks the
    // expected table, the loaded one and its name.
    const T* loaded[3] = {&data::TOG_COEF(), &data::VOC_COEF(), &data::CH4_COEF()};
    const char* names[3] = {"TOG", "VOC", "CH4"};
    for (int t = 0; t < 3; ++t) {
        const auto want = expected[t].raw();
        const auto got = loaded[t]->raw();
        // Stops the test on a size mismatch, as the loop below indexes both tables by the size of
        // the expected one.
        ASSERT_EQ(want.size(), got.size());
        int wrong = 0;
        for (std::size_t i = 0; i < want.size(); ++i) {
            // CH4 of a petrol group comes from the power law: its rows are
            // never read.
            const std::size_t fuel = i / (5 * 21) % 3 + 1;
            // The first index runs fastest, 5 coefficients by 21 classes, so the fuel changes
            // every 105 cells: cells 0 to 104 give fuel 1, cell 105 gives 2 and cell 315 is back
            // at 1, which is petrol.
            if (t == 2 && fuel == 1) continue;
            // The comparison is exact, with no tolerance. The counter goes up at every mismatch,
            // but only the first five are printed, so a shifted table does not flood the log.
            if (want[i] != got[i] && wrong++ < 5)
                ADD_FAILURE() << names[t] << " cell " << i << ": " << got[i] << " not " << want[i];
        }
        EXPECT_EQ(wrong, 0) << names[t];
    }
}

// Pins both sides of each change of era: petrol and LPG go to era 2 with model year 1992, diesel
// two years later with 1994.
TEST(QuilmardSpecies, FuelEraByModelYear) {
    struct Case {
        Fuel fuel;
        int model_year, era;
    };
    for (const Case& c : {Case{Fuel::Petrol, 1990, 1}, Case{Fuel::Petrol, 1991, 1}, Case{Fuel::Petrol, 1992, 2},
                          Case{Fuel::LPG, 1991, 1}, Case{Fuel::LPG, 1992, 2}, Case{Fuel::Diesel, 1993, 1},
                          Case{Fuel::Diesel, 1994, 2}, Case{Fuel::Petrol, 2020, 2}})
        EXPECT_EQ(SpeciesModelYearClass(c.fuel, c.model_year), c.era)
            << static_cast<int>(c.fuel) << " " << c.model_year;
}

// One call of the conversion: x is the incoming rate, choice the HC species asked for and p the
// pollutant the rate belongs to. Only THC and EvapHC rates are converted.
struct SpeciesCase {
    const char* what;
    float x;
    Pollutant choice;
    Pollutant p;
    BasicMode mode;
    VehClass cls;
    Fuel fuel;
    int era, cat;
    float want;
};

TEST(QuilmardSpecies, TableOfCases) {
    // Petrol CAT exhaust of era 2, rows 2: TOG c1 = 1.083, VOC c0 = 0.6851339.
    const float tog_at_tenth = 1.083f * 0.1f;
    // The power law is applied to x itself, also below 0.1 where the other conversions turn
    // proportional: 0.05 gives about 0.01126.
    const float ch4_05 = 0.15f * std::pow(0.05f, 0.8644f);
    // Era 1 exhaust rows 2, 3, 5 are a full polynomial: its value at 0.1.
    const float era1_at_tenth = 0.00721572f + 1.04581f * 0.1f + 0.000596997f / 0.1f + 0.000107319f / 0.01f;
    using enum Pollutant;
    using enum VehClass;
    using enum Fuel;
    // Below 0.1 the conversion is the straight line through zero and its value at 0.1, since the 1
    // / x and 1 / x² terms would grow without limit. In era 1 the polynomial gives about 0.1285 at
    // 0.1, so a rate of 0.05 is expected to give half of that, about 0.0642.
    const SpeciesCase cases[] = {
        {"x = 0 gives 0", 0.0f, TOG, THC, BasicMode{2}, PC, Petrol, 2, 2, 0.0f},
        {"x < 0 gives 0", -0.5f, VOC, EvapHC, BasicMode{1}, PC, Petrol, 2, 2, 0.0f},
        {"choice THC unchanged", 0.37f, THC, THC, BasicMode{2}, PC, Petrol, 2, 2, 0.37f},
        {"choice THC unchanged, evaporative", 0.37f, THC, EvapHC, BasicMode{2}, PC, Diesel, 2, 2, 0.37f},
        {"other pollutant unchanged", 0.37f, TOG, CO, BasicMode{2}, PC, Petrol, 2, 2, 0.37f},
        {"exhaust at 0.1", 0.1f, TOG, THC, BasicMode{2}, PC, Petrol, 2, 2, tog_at_tenth},
        {"exhaust just under 0.1 proportional", 0.0999f, TOG, THC, BasicMode{2}, PC, Petrol, 2, 2,
         tog_at_tenth / 0.1f * 0.0999f},
        {"era-1 exhaust below 0.1 on the value at 0.1", 0.05f, TOG, THC, BasicMode{2}, PC, Petrol, 1, 2,
         era1_at_tenth / 0.1f * 0.05f},
        {"VOC below 0.1 with the ratio at 0.1", 0.05f, VOC, THC, BasicMode{2}, PC, Petrol, 2, 2,
         0.6851339f * 1.083f * 0.05f},
        {"petrol CH4 by the power law", 0.05f, CH4, THC, BasicMode{2}, PC, Petrol, 2, 2, ch4_05},
        {"petrol evaporative CH4 by the power law", 2.0f, CH4, EvapHC, BasicMode{3}, PC, Petrol, 2, 2,
         0.15f * std::pow(2.0f, 0.8644f)},
        {"diesel evaporative TOG 0", 2.0f, TOG, EvapHC, BasicMode{1}, PC, Diesel, 2, 2, 0.0f},
        {"diesel evaporative VOC 0", 2.0f, VOC, EvapHC, BasicMode{1}, PC, Diesel, 2, 2, 0.0f},
        {"diesel evaporative CH4 0", 2.0f, CH4, EvapHC, BasicMode{1}, PC, Diesel, 2, 2, 0.0f},
        {"LPG evaporative TOG", 2.0f, TOG, EvapHC, BasicMode{1}, PC, LPG, 2, 2, 1.0644f * 2.0f},
        {"LPG evaporative VOC 0", 2.0f, VOC, EvapHC, BasicMode{1}, PC, LPG, 2, 2, 0.0f},
        {"LPG evaporative CH4 0", 2.0f, CH4, EvapHC, BasicMode{1}, PC, LPG, 2, 2, 0.0f},
        {"diesel exhaust CH4 by its ratio", 2.0f, CH4, THC, BasicMode{2}, HGV8, Diesel, 2, 2,
         0.0408f * 1.4417f * 2.0f},
        {"evaporative mode 6 of a light-duty class reads row 4", 2.0f, TOG, EvapHC, BasicMode{6}, PC, Petrol, 2, 2,
         1.0862f * 2.0f},
        {"evaporative mode 6 of another class reads row 1", 2.0f, TOG, EvapHC, BasicMode{6}, HGV7, Petrol, 2, 2,
         1.0691f * 2.0f},
    };
    for (const SpeciesCase& c : cases) {
        const float got = Quilmard_SpeciesHC(c.x, c.choice, c.p, c.mode, c.cls, c.fuel, c.era, c.cat);
        // The relative part allows for rounding in a different order of operations; the small
        // absolute part keeps the bound above zero for the cases that want 0.
        EXPECT_NEAR(got, c.want, std::fabs(c.want) * 2e-6f + 1e-12f) << c.what;
    }
}

TEST(QuilmardSpecies, TinyEvaporativeRateStaysFinite) {
    // The square of 1e-30 is too small for a float and becomes 0, so evaluating a c3 / x² term at
    // x itself, with c3 = 0, would give 0 / 0, a NaN. The last two values are subnormal already.
    for (float x : {1e-20f, 1e-30f, 1e-38f, 1e-44f})
        for (Pollutant choice : {Pollutant::TOG, Pollutant::VOC, Pollutant::CH4})
            for (Fuel f : {Fuel::Petrol, Fuel::LPG}) {
                const float s = Quilmard_SpeciesHC(x, choice, Pollutant::EvapHC, BasicMode{3}, VehClass::PC, f, 2, 2);
                EXPECT_TRUE(std::isfinite(s)) << x << " " << index_value(choice);
                // Zero is a valid result here, as LPG has no evaporative VOC or CH4.
                EXPECT_GE(s, 0.0f);
            }
}

// The rows taken once give each rate what the one-step conversion gives,
// bit for bit, for every choice (those that convert nothing too), pollutant,
// mode, fuel, era and catalyst flag; rows of other selectors give other
// rates.
TEST(QuilmardSpecies, RowsTakenOnceConvertAsTheOneStep) {
    // Covers rates that give 0, both sides of the 0.1 limit and the limit itself, and very large
    // rates.
    const float xs[] = {-1.0f, 0.0f, 1e-30f, 0.05f, 0.0999f, 0.1f, 0.5f, 2.0f, 37.5f, 1.0e6f};
    int differ = 0;
    for (Pollutant choice : {Pollutant::THC, Pollutant::TOG, Pollutant::VOC, Pollutant::CH4})
        for (Pollutant p : {Pollutant::THC, Pollutant::EvapHC, Pollutant::CO})
            for (BasicMode mode : {BasicMode{1}, BasicMode{2}, BasicMode{3}, BasicMode{6}})
                for (VehClass cls : {VehClass::PC, VehClass::HGV7})
                    for (Fuel f : {Fuel::Petrol, Fuel::Diesel, Fuel::LPG})
                        for (int era : {1, 2})
                            for (int cat : {1, 2}) {
                                const QuilmardSpeciesRows rows = Quilmard_SpeciesRows(choice, p, mode, cls, f, era, cat);
                                // The same selectors with the other era, as 3 - era turns 1 into 2
                                // and 2 into 1.
                                const QuilmardSpeciesRows other =
                                    Quilmard_SpeciesRows(choice, p, mode, cls, f, 3 - era, cat);
                                for (float x : xs) {
                                    const float one = Quilmard_SpeciesHC(x, choice, p, mode, cls, f, era, cat);
                                    const float two = Quilmard_SpeciesHC(rows, x);
                                    // Compares the bytes because == would take -0 and +0 as equal,
                                    // and a NaN as different from itself.
                                    ASSERT_EQ(std::memcmp(&one, &two, sizeof one), 0)
                                        << index_value(choice) << " " << index_value(p) << " " << index_value(mode) << " "
                                        << x;
                                    // Many combinations agree in both eras, such as choice THC,
                                    // pollutant CO or a rate of 0, so differences are counted over
                                    // the whole run instead of being required of each call.
                                    differ += Quilmard_SpeciesHC(other, x) != two;
                                }
                            }
    // Without this check, rows that ignored the era in both forms of the call would still pass the
    // comparison above.
    EXPECT_GT(differ, 100);
}

}  // namespace
}  // namespace zanto::engine
