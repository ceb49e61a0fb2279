// Tests of the model-year emission-factor rows (.my1, .my2): golden rows of
// both forms from hand-filled day rates, the rows per model year, the bag
// option's exhaust mode and the hydrocarbon choice's pollutant, and a value
// that is not finite failing the file instead of reaching it.
#include "reports/detail/my_rows.hpp"

#include "core/checked_output.hpp"
#include "reports/detail/detail_fixture.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace zanto::test {
namespace {

// A field of a fixed-form row: the text of the first column of the layout
// that the predicate takes, from the layout's places.
template <class Pred>
std::string field_of(const std::string& row, Pred pred) {
    std::size_t at = 0;
    for (const reports::MyColumn& c : reports::kMyColumns) {
        at += static_cast<std::size_t>(c.lead);
        if (pred(c)) return row.substr(at, static_cast<std::size_t>(c.width));
        at += static_cast<std::size_t>(c.width);
    }
    return {};
}
std::string rate_of(const std::string& row, Pollutant p) {
    return field_of(row, [&](const reports::MyColumn& c) {
        return c.field == reports::MyField::Rate && c.pollutant == p && c.mode == reports::kMyBagMode;
    });
}
std::string age_of(const std::string& row) {
    return field_of(row, [](const reports::MyColumn& c) { return c.field == reports::MyField::Age; });
}

class MyRowsTest : public DetailReportFixture {
protected:
    // Day rates of model year `k` at ages 1..n: without I/M the values below
    // times the age, with I/M half of them; decoys at THC and at mode 1 show
    // a column reading the wrong pollutant or mode.
    void fill(int k, int n, int hc, int mode) {
        const int i = k - 1964;
        for (int a = 1; a <= n; ++a) {
            const float s = static_cast<float>(a);
            const struct {
                int m, p;
                float v;
            } cells[] = {{mode, hc, 1.5f + s}, {mode, 2, 10.25f * s}, {mode, 3, 0.125f * s}, {mode, 6, 0.0625f * s},
                         {1, 4, 0.5f * s},     {2, 4, 0.25f * s},      {3, 4, s},            {4, 4, 2.0f * s},
                         {6, 4, 3.0f * s},     {7, 4, 0.0f}};
            for (const auto& c : cells) {
                ra().MYR_RATE_NOIM(Hour{25}, BasicMode{c.m}, Pollutant{c.p}, Age{a}, ModelYearIdx{i}) = c.v;
                ra().MYR_RATE_IM(Hour{25}, BasicMode{c.m}, Pollutant{c.p}, Age{a}, ModelYearIdx{i}) = c.v / 2.0f;
            }
            if (hc != 1) ra().MYR_RATE_NOIM(Hour{25}, BasicMode{mode}, Pollutant::THC, Age{a}, ModelYearIdx{i}) = 99.0f;
            if (mode != 1) ra().MYR_RATE_NOIM(Hour{25}, BasicMode{1}, Pollutant::CO, Age{a}, ModelYearIdx{i}) = 77.0f;
            engine::Area1().vkt_agefrac(Age{a}, VehClass::PC, Fuel::All) = a == 1 ? 0.5f : 0.3f;
            engine::Area1().odo_avg(Age{a}, VehClass::PC) = a == 1 ? 1.2345f : 2.5f;
        }
        const int flex[] = {2, 1, 2, 2, 1};  // hc, CO, NOx, PM, Evap
        const int pols[] = {hc, 2, 3, 6, 4};
        for (int c = 0; c < 5; ++c) engine::NEGNORM_AGE_MY()(1, i, index_from<Pollutant>(pols[c])) = flex[c];
    }
    // Runs Print_My for class `v` and model year `k` and returns both files.
    std::pair<Lines, Lines> run(int v, int k) {
        const std::string p1 = open(53, "r.my1"), p2 = open(54, "r.my2");
        pos.veh_class = index_from<VehClass>(v);
        pos.model_year = k;
        pos.model_year_index = k - 1964;
        reports::Print_My(scen, pos);
        return {take(53, p1), take(54, p2)};
    }
};

TEST_F(MyRowsTest, GoldenRowsOfBothFormsAndFiles) {
    scen.bag_option = 4;  // the start mode 6 for class 1
    scen.hc_mode = 9;
    fill(2019, 2, 9, 6);
    const auto [plain1, plain2] = run(1, 2019);
    const Lines want1 = {
        "   1 2019  1   12345. 0.50000    2.5000   10.2500    0.1250    0.0625    0.5000    0.2500    1.0000"
        "    2.0000    3.0000    0.0000   2   1   2   2   1",
        "   1 2019  2   25000. 0.30000    3.5000   20.5000    0.2500    0.1250    1.0000    0.5000    2.0000"
        "    4.0000    6.0000    0.0000   2   1   2   2   1"};
    const Lines want2 = {
        "   1 2019  1   12345. 0.50000    1.2500    5.1250    0.0625    0.0313    0.2500    0.1250    0.5000"
        "    1.0000    1.5000    0.0000   2   1   2   2   1",
        "   1 2019  2   25000. 0.30000    1.7500   10.2500    0.1250    0.0625    0.5000    0.2500    1.0000"
        "    2.0000    3.0000    0.0000   2   1   2   2   1"};
    EXPECT_EQ(plain1, want1);
    EXPECT_EQ(plain2, want2);
    for (const std::string& row : plain1) EXPECT_EQ(row.size(), reports::kMyRowWidth);

    option_flags().set(OptionFlag::EFOR, true);
    const auto [tab1, tab2] = run(1, 2019);
    EXPECT_EQ(tab1, (Lines{"1\t2019\t1\t12345.00\t0.5000000\t2.500000\t10.25000\t0.1250000\t6.2500000E-02\t0.5000000"
                           "\t0.2500000\t1.000000\t2.000000\t3.000000\t0\t2\t1\t2\t2\t1",
                           "1\t2019\t2\t25000.00\t0.3000000\t3.500000\t20.50000\t0.2500000\t0.1250000\t1.000000"
                           "\t0.5000000\t2.000000\t4.000000\t6.000000\t0\t2\t1\t2\t2\t1"}));
    ASSERT_EQ(tab2.size(), 2u);
    EXPECT_EQ(split(tab2[0], '\t').size(), 20u);
    EXPECT_EQ(split(tab2[0], '\t')[5], "1.250000");
    EXPECT_EQ(split(tab2[0], '\t')[8], "3.1250000E-02");
}

TEST_F(MyRowsTest, RowsPerModelYearAndTheColumnsOfModeAndChoice) {
    struct Case {
        int veh_class, bag, hc, model_year;
        std::size_t rows;
        int mode;  // the exhaust mode the columns must show
    };
    const Case cases[] = {
        {1, 4, 9, 2020, 1, 6},    // the calendar year's own model year: age 1 only
        {4, 4, 9, 1976, 45, 1},   // 44 years older: 45 ages; class 4 reports mode 1
        {1, 6, 1, 1965, 45, 10},  // more than 44 years older: still 45; the composite
        {16, 5, 11, 2010, 11, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model_year);
        scen.bag_option = c.bag;
        scen.hc_mode = c.hc;
        fill(c.model_year, static_cast<int>(c.rows), c.hc, c.mode);
        const auto [r1, r2] = run(c.veh_class, c.model_year);
        ASSERT_EQ(r1.size(), c.rows);
        ASSERT_EQ(r2.size(), c.rows);
        // Age 1: HC 2.5, CO 10.25 without I/M; halves with I/M.
        EXPECT_EQ(rate_of(r1[0], reports::kMyHcChoice), "   2.5000");
        EXPECT_EQ(rate_of(r1[0], Pollutant::CO), "  10.2500");
        EXPECT_EQ(rate_of(r2[0], reports::kMyHcChoice), "   1.2500");
        EXPECT_EQ(rate_of(r2[0], Pollutant::CO), "   5.1250");
        EXPECT_EQ(age_of(r1.back()), c.rows < 10 ? " " + std::to_string(c.rows) : std::to_string(c.rows));
    }
}

TEST_F(MyRowsTest, ARateThatIsNotFiniteFailsTheFileAndIsNotWritten) {
    fill(2020, 1, 1, 10);
    ra().MYR_RATE_IM(Hour{25}, BasicMode{3}, Pollutant::EvapHC, Age{1}, ModelYearIdx{56}) = std::numeric_limits<float>::quiet_NaN();
    for (bool tab : {false, true}) {
        option_flags().set(OptionFlag::EFOR, tab);
        const std::string p1 = open(53, "n.my1"), p2 = open(54, "n.my2");
        pos.model_year = 2020;
        EXPECT_THROW(reports::Print_My(scen, pos), InputFileFailed);
        EXPECT_EQ(take(53, p1).size(), 1u);  // the .my1 row went out first
        EXPECT_TRUE(take(54, p2).empty());
        EXPECT_TRUE(console_has("PRL"));
    }
}

}  // namespace
}  // namespace zanto::test
