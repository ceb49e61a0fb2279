// Tests of the calendar-year emission-factor report (.cyw): factors weighted
// by the area's age shares from hand-filled day rates, the species choice,
// the evaporative totals, the completion rule and credits, the rows per
// calendar year up to 2040, the headings of both forms (the tab-form head
// once per file, also in the next input file of a batch), golden tables,
// and the row widths.
#include "reports/detail/cyw_report.hpp"

#include "core/checked_output.hpp"
#include "reports/detail/detail_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace zanto::test {

using scenario::QuilmardReport;

namespace {

using reports::CywItem;

class CywReportTest : public DetailReportFixture {
protected:
    void SetUp() override {
        DetailReportFixture::SetUp();
        scen.hc_mode = 8;  // TOG
        scen.myr(2019) = scen.myr(2020) = true;
        engine::AreaAverages& a = engine::Area1();
        a.vkt_agefrac(Age{1}, VehClass::PC, Fuel::All) = 0.625f;
        a.vkt_agefrac(Age{2}, VehClass::PC, Fuel::All) = 0.375f;
        a.starts_agefrac(Age{1}, VehClass::PC, Fuel::All) = 0.25f;
        a.starts_agefrac(Age{2}, VehClass::PC, Fuel::All) = 0.75f;
        a.pop_agefrac(Age{1}, VehClass::PC, Fuel::All) = 0.5f;
        a.pop_agefrac(Age{2}, VehClass::PC, Fuel::All) = 0.5f;
        // (mode, pollutant, rate at age 1 of 2020, rate at age 2 of 2019).
        const struct {
            int m, p;
            float a1, a2;
        } cells[] = {{10, 8, 2.0f, 4.0f},  {10, 1, 50.0f, 50.0f}, {10, 2, 8.0f, 16.0f}, {10, 3, 1.0f, 1.0f},
                     {1, 4, 4.0f, 8.0f},   {2, 4, 1.0f, 3.0f},    {3, 4, 2.0f, 2.0f},   {4, 4, 24.0f, 48.0f},
                     {6, 4, 1.0f, 1.0f},   {7, 4, 12.0f, 12.0f},  {10, 6, 0.5f, 0.25f}, {6, 2, 3.0f, 3.0f}};
        for (const auto& c : cells) {
            set_rate(c.m, c.p, 1, 2020, c.a1);
            set_rate(c.m, c.p, 2, 2019, c.a2);
            // The 2019 row reads model year 2019 at age 1.
            set_rate(c.m, c.p, 1, 2019, c.a1);
        }
    }
    // Without I/M the value, with I/M three quarters of it.
    static void set_rate(int m, int p, int age, int model_year, float v) {
        ra().MYR_RATE_NOIM(Hour{25}, BasicMode{m}, Pollutant{p}, Age{age}, ModelYearIdx{model_year - 1964}) = v;
        ra().MYR_RATE_IM(Hour{25}, BasicMode{m}, Pollutant{p}, Age{age}, ModelYearIdx{model_year - 1964}) = 0.75f * v;
    }
    // A schedule of the step's sub-area with one programme in force from 2010.
    void im_from_2010() { im_from(2010); }
    void im_from(int year) {
        scen.im_sched_count = 1;
        scen.im_sched.assign(69, scenario::IMAreaSched{});
        scen.im_sched[0].area = pos.sub_area;
        scen.im_sched[0].item_count = 1;
        scen.im_sched[0].item(1) = {1001, year, 1};
        programs.count = 1;
        programs.slot(1).key = 1001;
        programs.slot(1).start_year = year;
        programs.slot(1).subprogram_count = 1;
    }
    Lines run() {
        const std::string path = open(52, "c.cyw");
        reports::Print_Cyw(scen, pos, programs);
        return take(52, path);
    }
    static const reports::CywTables& t() { return reports::CywLastTables(); }
    static CywItem item(int i) { return index_from<CywItem>(i); }

    scenario::IMProgramTable programs;
};

TEST_F(CywReportTest, FactorsWeightedByTheAgeSharesOfEachMode) {
    scen.quilmard_rpt(QuilmardReport::CYW_NoIM) = true;
    run();
    const reports::CywTable& no = t().ef_noim;
    // TOG in place of THC, with the travel share: 2 * 0.625 + 4 * 0.375.
    EXPECT_FLOAT_EQ(no(2020, Pollutant::TOG, item(10)), 2.75f);
    EXPECT_FLOAT_EQ(no(2020, Pollutant::THC, item(10)), 0.0f);
    EXPECT_FLOAT_EQ(no(2020, Pollutant::CO, item(10)), 11.0f);
    // Evaporative: hot soak by starts, the others by population.
    EXPECT_FLOAT_EQ(no(2020, Pollutant::EvapHC, item(1)), 7.0f);
    EXPECT_FLOAT_EQ(no(2020, Pollutant::EvapHC, item(2)), 2.5f);
    // Resting = mode 3 + mode 4 / 24 = 2 + 36 / 24; diurnal = 1 + 12 / 24.
    EXPECT_FLOAT_EQ(no(2020, Pollutant::EvapHC, item(11)), 3.5f);
    EXPECT_FLOAT_EQ(no(2020, Pollutant::EvapHC, item(12)), 1.5f);
    EXPECT_FLOAT_EQ(no(2020, Pollutant::PM, item(10)), 0.5f * 0.625f + 0.25f * 0.375f);
    // 2019 holds model year 2019 at age 1 only; 2018 nothing selected.
    EXPECT_FLOAT_EQ(no(2019, Pollutant::TOG, item(10)), 2.0f * 0.625f);
    EXPECT_FLOAT_EQ(no(2018, Pollutant::TOG, item(10)), 0.0f);
    // Without I/M in force the with-I/M cells repeat those without.
    EXPECT_FLOAT_EQ(t().ef_im(2020, Pollutant::EvapHC, item(11)), 3.5f);
    EXPECT_FLOAT_EQ(t().credit(2020, Pollutant::EvapHC, item(11)), 0.0f);
    // Bag option 4 shows the start mode for class 1, weighted by the starts
    // share: 3 * 0.25 + 3 * 0.75.
    scen.bag_option = 4;
    run();
    EXPECT_FLOAT_EQ(t().ef_noim(2020, Pollutant::CO, item(6)), 3.0f);
    EXPECT_FLOAT_EQ(t().ef_noim(2020, Pollutant::CO, item(10)), 0.0f);
}

TEST_F(CywReportTest, TheImTestOfTheRowDecidesTheWithImRowAndTheCredits) {
    im_from_2010();
    scen.myr.fill(true);
    for (QuilmardReport o : {QuilmardReport::CYW_NoIM, QuilmardReport::CYW_WithIM, QuilmardReport::CYW_IMBenefits})
        scen.quilmard_rpt(o) = true;
    const Lines l = run();
    const auto rows_of = [&](std::string_view title) {
        const auto at = std::find(l.begin(), l.end(), " " + std::string(title));
        EXPECT_NE(at, l.end()) << title;
        Lines out;
        for (auto it = at; it != l.end(); ++it)
            if (it->size() >= 10 && it->substr(0, 5) == "    1") out.push_back(*it);
            else if (!out.empty()) break;
        return out;
    };
    const Lines no = rows_of("CALENDAR YEAR EMISSION FACTORS W/O I/M");
    const Lines im = rows_of("CALENDAR YEAR EMISSION FACTORS WITH I/M");
    const Lines cr = rows_of("CALENDAR YEAR EMISSION FACTOR I/M CREDITS");
    ASSERT_EQ(no.size(), 41u);
    ASSERT_EQ(im.size(), 41u);
    ASSERT_EQ(cr.size(), 41u);
    for (int year = 1980; year <= 2020; ++year) {
        SCOPED_TRACE(year);
        const std::size_t r = static_cast<std::size_t>(year - 1980);
        if (year < 2010) {
            EXPECT_EQ(im[r], no[r]);
            EXPECT_EQ(cr[r].substr(10), "   0.0    0.0    0.0    0.0    0.0    0.0    0.0    0.0");
        }
    }
    // From 2010 I/M is in force: a quarter less, a credit of 25 % where a rate
    // is not zero.
    EXPECT_EQ(no[40], "    1 2020   2.75  11.00   1.00   7.00   2.50   3.50   1.50   0.41");
    EXPECT_EQ(im[40], "    1 2020   2.06   8.25   0.75   5.25   1.88   2.63   1.13   0.30");
    EXPECT_EQ(cr[40], "    1 2020  25.0   25.0   25.0   25.0   25.0   25.0   25.0   25.0");
    for (const std::string& row : no) EXPECT_EQ(row.size(), reports::kCywFactorRowWidth);
    for (const std::string& row : cr) EXPECT_EQ(row.size(), reports::kCywCreditRowWidth);
}

TEST_F(CywReportTest, RowsRunFrom1980ToTheStepsYearUpTo2040) {
    scen.quilmard_rpt(QuilmardReport::CYW_NoIM) = true;
    struct Case {
        int cal_year;
        std::size_t rows;
    };
    for (const Case c : {Case{2000, 21}, Case{2040, 61}, Case{1980, 1}, Case{1979, 0}}) {
        SCOPED_TRACE(c.cal_year);
        pos.cal_year = c.cal_year;
        const Lines l = run();
        const std::size_t rows =
            static_cast<std::size_t>(std::count_if(l.begin(), l.end(), [](const std::string& s) {
                return s.size() == reports::kCywFactorRowWidth && s.substr(0, 5) == "    1";
            }));
        EXPECT_EQ(rows, c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(l.back().substr(6, 4), std::to_string(c.cal_year));
        }
    }
}

TEST_F(CywReportTest, EarlyRowsTakeModelYear1965ForTheOlderAges) {
    scen.myr.fill(false);
    scen.myr(1965) = true;
    scen.quilmard_rpt(QuilmardReport::CYW_NoIM) = true;
    // Model year 1965 at ages 16 (its own age in 1980) and 45.
    ra().MYR_RATE_NOIM(Hour{25}, BasicMode{10}, Pollutant::CO, Age{16}, ModelYearIdx{1}) = 1.0f;
    ra().MYR_RATE_NOIM(Hour{25}, BasicMode{10}, Pollutant::CO, Age{45}, ModelYearIdx{1}) = 2.0f;
    engine::Area1().vkt_agefrac(Age{16}, VehClass::PC, Fuel::All) = 0.5f;
    engine::Area1().vkt_agefrac(Age{45}, VehClass::PC, Fuel::All) = 0.25f;
    pos.cal_year = 1985;
    run();
    // 1980: ages 16..45 all read model year 1965.
    EXPECT_FLOAT_EQ(t().ef_noim(1980, Pollutant::CO, item(10)), 1.0f * 0.5f + 2.0f * 0.25f);
    scen.myr(1965) = false;
    run();
    EXPECT_FLOAT_EQ(t().ef_noim(1980, Pollutant::CO, item(10)), 0.0f);
}

TEST_F(CywReportTest, HeadingsOfBothFormsAndTheHeadOncePerFile) {
    for (QuilmardReport o : {QuilmardReport::CYW_NoIM, QuilmardReport::CYW_WithIM, QuilmardReport::CYW_IMBenefits})
        scen.quilmard_rpt(o) = true;
    pos.cal_year = 1982;
    // Model years 1980 to 1982 at their ages, I/M from 1981.
    scen.myr(1980) = scen.myr(1981) = scen.myr(1982) = true;
    for (int k = 1980; k <= 1982; ++k)
        for (int a = 1; a <= 3; ++a) {
            engine::Area1().vkt_agefrac(Age{a}, VehClass::PC, Fuel::All) = 0.25f * static_cast<float>(a);
            for (int p : {2, 3, 4, 6, 8})
                for (int m = 1; m <= 10; ++m)
                    set_rate(m, p, a, k, static_cast<float>(p) + 0.1f * static_cast<float>(m) + static_cast<float>(a));
        }
    im_from(1981);
    const Lines plain = run();
    expect_golden(plain, "tog-1982.cyw");
    EXPECT_EQ(std::count(plain.begin(), plain.end(), std::string(59, '*')), 2);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), " SEE (scenario).OUT FOR I/M OPTIONS USED"), 2);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), " VEH  CYR  -TOG - --CO-- --NOx- -HtSk- -RunL- -Rest- -Drnl- -PM10-"),
              3);
    // The credit table has no header block: its title follows the rows of
    // the table with I/M after one empty line.
    const auto credits = std::find(plain.begin(), plain.end(), " CALENDAR YEAR EMISSION FACTOR I/M CREDITS");
    ASSERT_NE(credits, plain.end());
    EXPECT_EQ(*(credits - 1), "");
    EXPECT_EQ((credits - 2)->substr(0, 10), "    1 1982");

    option_flags().set(OptionFlag::EFOR, true);
    const std::string names = "ID\tVEH\tCYR\tTotal Organic Gases\tCO\tNOx\tHtSk\tRunL\tRest\tDrnl\tPM10";
    // Two class steps into one file, then the next input file's file.
    const std::string path = open(52, "t.cyw");
    reports::Print_Cyw(scen, pos, programs);
    pos.veh_class = index_from<VehClass>(2);
    reports::Print_Cyw(scen, pos, programs);
    const Lines first = take(52, path);
    reports::ResetReportWarnings();  // what the run does at each input file
    pos.veh_class = index_from<VehClass>(1);
    const Lines second = run();
    for (const Lines* f : {&first, &second}) {
        EXPECT_EQ(std::count(f->begin(), f->end(), names), 1);
        EXPECT_EQ(std::count(f->begin(), f->end(), std::string(59, '*')), 1);
        EXPECT_EQ((*f)[0], "Title    : Detail test");
        EXPECT_EQ(std::count(f->begin(), f->end(), ""), 0);
    }
    // The tab form: code, class in two columns, year, eight 1PE14.7 values.
    EXPECT_EQ(first.size(), 8u + 2 * 3 * 3);
    expect_golden(second, "tog-1982-efor.cyw");
    const std::vector<std::string> f = split(first.back(), '\t');
    ASSERT_EQ(f.size(), 11u);
    EXPECT_EQ(f[0], "CR");
    EXPECT_EQ(f[1], " 2");
    EXPECT_EQ(f[3], " 0.0000000E+00");
}

TEST_F(CywReportTest, NothingWithoutItsOptionsAndNoNanReachesTheFile) {
    EXPECT_TRUE(run().empty());
    // A rate that is not finite gives no credit: the credit table alone is
    // written whole, with 0.0 for it.
    im_from_2010();
    scen.quilmard_rpt(QuilmardReport::CYW_IMBenefits) = true;
    ra().MYR_RATE_NOIM(Hour{25}, BasicMode{10}, Pollutant::CO, Age{1}, ModelYearIdx{56}) = std::numeric_limits<float>::infinity();
    const Lines credits = run();
    ASSERT_FALSE(credits.empty());
    EXPECT_EQ(credits.back().substr(0, 23), "    1 2020  25.0    0.0");
    // The factor table would have to write it: the file fails before that row.
    scen.quilmard_rpt(QuilmardReport::CYW_NoIM) = true;
    const std::string path = open(52, "n.cyw");
    EXPECT_THROW(reports::Print_Cyw(scen, pos, programs), InputFileFailed);
    const Lines l = take(52, path);
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.back().substr(0, 10), "    1 2019");
}

TEST_F(CywReportTest, AValueTooWideKeepsItsAsterisksWithOneWarningPerFile) {
    scen.quilmard_rpt(QuilmardReport::CYW_NoIM) = scen.quilmard_rpt(QuilmardReport::CYW_IMBenefits) = true;
    set_rate(10, 2, 1, 2020, 4000.0f);  // CO 2500 in 2020: too wide for F6.2
    const Lines l = run();
    const auto row = std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("    1 2020", 0) == 0; });
    ASSERT_NE(row, l.end());
    EXPECT_EQ(row->substr(17, 7), " ******");
    EXPECT_EQ(row->size(), reports::kCywFactorRowWidth);
    int warnings = 0;
    for (const std::string& line : headless().console.lines()) warnings += line.find("Value too wide") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace zanto::test
