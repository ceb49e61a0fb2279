// Invariant checker of the hydrocarbon species coefficient tables, run on the
// built tables, and a check that it catches broken cells.
#include "data/hc_species_tables.hpp"

#include "profile_checks.hpp"

#include <gtest/gtest.h>

namespace zanto::data {
namespace {

using test::check;
using test::Faults;

constexpr Fuel kFuels[] = {Fuel::Petrol, Fuel::Diesel, Fuel::LPG};

// Looks at class, fuel, era, cat, source and mode as one row and returns at the first of its five
// coefficients that is not zero.
bool RowNonZero(const HcSpecTable& t, VehClass v, Fuel f, int era, int cat, int src, int m) {
    for (int c = 1; c <= 5; ++c)
        if (t(c, v, f, era, cat, src, BasicMode{m}) != 0.0f) return true;
    return false;
}

// Every class equal to class 1; exhaust modes 6-10, evaporative modes 9-10
// and evaporative diesel rows zero; evaporative rows linear or constant
// (c3 = c4 = c5 = 0); the number of non-zero rows per class as listed.
Faults CheckHcSpec(const HcSpecTable& t, const char* name, int nonzero_rows) {
    Faults f;
    int rows = 0;
    for (Fuel fu : kFuels)
        for (int era = 1; era <= 2; ++era)
            for (int cat = 1; cat <= 2; ++cat)
                for (int src = 1; src <= 2; ++src)
                    for (int m = 1; m <= 10; ++m) {
                        // Rows are counted for class 1 alone. The comparison of classes 2 to 21
                        // with it below makes the count hold for each class.
                        const bool nz = RowNonZero(t, VehClass::PC, fu, era, cat, src, m);
                        rows += nz ? 1 : 0;
                        // Source 1 is exhaust and source 2 evaporative, so the evaporative part
                        // allows modes 6 to 8, where exhaust must be zero.
                        const bool must_zero =
                            (src == 1 && m >= 6) || (src == 2 && (m >= 9 || fu == Fuel::Diesel));
                        check(f, !(must_zero && nz), name, " row fuel ", static_cast<int>(fu), " era ", era,
                              " cat ", cat, " source ", src, " mode ", m, " not zero");
                        // The test of src in the loop condition means that no step runs for
                        // exhaust rows, which may use all five coefficients.
                        for (int c = 3; c <= 5 && src == 2; ++c)
                            check(f, t(c, VehClass::PC, fu, era, cat, src, BasicMode{m}) == 0.0f, name,
                                  " evaporative coefficient ", c, " mode ", m, " not zero");
                        for (int v = 2; v <= 21; ++v)
                            for (int c = 1; c <= 5; ++c)
                                check(f,
                                      t(c, static_cast<VehClass>(v), fu, era, cat, src, BasicMode{m}) ==
                                          t(c, VehClass::PC, fu, era, cat, src, BasicMode{m}),
                                      name, " class ", v, " differs from class 1 at mode ", m);
                    }
    // The other rules all accept a row of zeros, so a row lost from the table is noticed only by
    // this count.
    check(f, rows == nonzero_rows, name, " has ", rows, " non-zero rows per class, not ", nonzero_rows);
    return f;
}

// Out of 240 rows per class (3 fuels, 2 eras, 2 cats, 2 sources, 10 modes) the three tables fill
// 124, 92 and 40.
TEST(HcSpeciesTables, BuiltTablesMeetEveryInvariant) {
    Faults f = CheckHcSpec(TOG_COEF(), "TOG_COEF", 124);
    EXPECT_TRUE(f.empty()) << test::describe(f);
    f = CheckHcSpec(VOC_COEF(), "VOC_COEF", 92);
    EXPECT_TRUE(f.empty()) << test::describe(f);
    f = CheckHcSpec(CH4_COEF(), "CH4_COEF", 40);
    EXPECT_TRUE(f.empty()) << test::describe(f);
}

// Single cells compared exactly. They are read through several classes, such as MC, HGV8 and P5,
// so the copies made for classes other than 1 are covered as well.
TEST(HcSpeciesTables, GivenRowsAreTranscribedBitExact) {
    const auto& tog = TOG_COEF();
    const auto& voc = VOC_COEF();
    const auto& ch4 = CH4_COEF();
    const auto P = Fuel::Petrol, L = Fuel::LPG;
    EXPECT_EQ(tog(2, VehClass::MC, P, 2, 2, 1, BasicMode{5}), 1.083f);
    EXPECT_EQ(voc(1, VehClass::MC, P, 2, 2, 1, BasicMode{3}), 0.6851339f);
    EXPECT_EQ(ch4(1, VehClass::PC, P, 2, 1, 1, BasicMode{4}), 0.0666667f);
    EXPECT_EQ(tog(4, VehClass::HGV8, P, 1, 1, 1, BasicMode{2}), 0.000107319f);
    EXPECT_EQ(voc(5, VehClass::HGV8, L, 1, 2, 1, BasicMode{5}), 0.0008465052f);
    EXPECT_EQ(ch4(5, VehClass::HGV8, P, 1, 2, 1, BasicMode{3}), -0.000860145f);
    EXPECT_EQ(voc(4, VehClass::PC, L, 2, 1, 1, BasicMode{2}), 0.012543f);
    // The zeros here and in the evaporative LPG row below are expected values too: these cells
    // must stay empty.
    EXPECT_EQ(ch4(1, VehClass::PC, L, 2, 2, 1, BasicMode{2}), 0.0f);
    EXPECT_EQ(tog(2, VehClass::P5, L, 2, 1, 2, BasicMode{8}), 1.1248f);
    EXPECT_EQ(voc(1, VehClass::P5, L, 2, 1, 2, BasicMode{8}), 0.0f);
    EXPECT_EQ(tog(2, VehClass::PC, Fuel::Diesel, 1, 1, 1, BasicMode{1}), 1.0f);
}

TEST(HcSpeciesTables, CheckerCatchesBrokenCells) {
    // A copy, so the shared table stays intact for the other tests.
    HcSpecTable t = TOG_COEF();
    // Changed in one class only, so class 1 still meets its own rules and only the comparison
    // between classes can notice it.
    t(2, VehClass::TAXI, Fuel::Petrol, 2, 2, 1, BasicMode{2}) = 1.08f;        // a class differs
    // This and the two changes below are made in class 1, the reference, so classes 2 to 21 are
    // also reported as differing from it.
    t(1, VehClass::PC, Fuel::Diesel, 2, 2, 2, BasicMode{3}) = 1.0f;          // evaporative diesel
    t(3, VehClass::PC, Fuel::Petrol, 2, 2, 2, BasicMode{4}) = 0.1f;          // evaporative c3
    t(2, VehClass::PC, Fuel::Petrol, 2, 2, 1, BasicMode{7}) = 1.0f;          // exhaust mode 7
    const Faults f = CheckHcSpec(t, "TOG_COEF", 124);
    // A lower limit, one fault for each damaged cell and one for the count. The evaporative diesel
    // and exhaust mode 7 rows, which were zero, now add to the 124.
    EXPECT_GE(f.size(), 5u) << test::describe(f);  // and the row count
}

}  // namespace
}  // namespace zanto::data
