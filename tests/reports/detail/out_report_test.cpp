// Tests of the detailed report (.out): golden reports of both forms from
// hand-filled lines, the tables written and their order, the heading
// columns, the 50K and 100K levels, the technology-group rows, and the I/M
// programme summary with its texts, name tables and empty-line counts.
#include "reports/detail/out_report.hpp"

#include "core/checked_output.hpp"
#include "reports/detail/detail_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace zanto::test {

using scenario::QuilmardReport;

namespace {

// Checks the detailed report by filling the emission tables from simple formulas, writing the
// report to a real file on unit 51 and comparing the lines read back. SetUp puts the same
// scenario, mileages and rates in place for each fixture test. A test then changes options, bag or
// programmes, and the helpers write the text and collect it. The report code reads the scenario,
// the position and the engine arrays, so a change must come before the helper is called. The I/M
// summary tests share the fixture but call the summary writer directly, and the level test needs
// no fixture.
class OutReportTest : public DetailReportFixture {
protected:
    // The base fixture is set up first, and the values below are laid over it. Tests rely on
    // exactly two model years and two vehicle classes being selected, so another selection here
    // changes row counts and golden files.
    void SetUp() override {
        DetailReportFixture::SetUp();
        scen.myr(2019) = true;
        scen.myr(2020) = true;
        scen.veh.fill(false);
        scen.veh(VehClass::PC) = true;
        // With a second class selected, the tests can run one class that is the lowest selected
        // and one that is not. Only the former gets the I/M summary page.
        scen.veh(VehClass::LGV4) = true;
        for (QuilmardReport o : {QuilmardReport::OUT_NoIM, QuilmardReport::OUT_WithIM, QuilmardReport::OUT_TGDetail})
            scen.quilmard_rpt(o) = true;
        // With no programmes, the summary page inside a full report is the short "No IM programs"
        // form. The summary tests set their own count.
        programs.count = 0;
        for (VehClass v : {VehClass::PC, VehClass::LGV4}) {
            // Mileage is in units of ten thousand, so 5 is the 50K level and 10 the 100K level.
            // The three ages put the flex point below 5, exactly at 5 and above 10.
            engine::Area1().odo_avg(Age{1}, v) = 1.0f;
            engine::Area1().odo_avg(Age{2}, v) = 5.0f;  // a flex point of exactly 5
            engine::Area1().odo_avg(Age{3}, v) = 12.0f;
            // The technology-group rows take their mileage by fuel as well as by age. Only the two
            // cells that the groups below need are set: diesel at age 2 and petrol at age 3.
            engine::Area1().odo(Age{2}, Fuel::Diesel, v) = 5.0f;
            engine::Area1().odo(Age{3}, Fuel::Petrol, v) = 12.0f;  // above 10
        }
        // Model-year indices count from 1964, so 55 is 2019 and 56 is 2020.
        for (int i : {55, 56}) {
            const float y = i == 55 ? 1.0f : 2.0f;
            for (int p = 1; p <= 11; ++p) {
                for (int m = 1; m <= 10; ++m) {
                    // Within one model year no two pairs of pollutant and mode share a value,
                    // because the mode adds between 0.1 and 1.0 to the whole number p. A table
                    // reading the wrong cell therefore shows a wrong figure. For 2019, pollutant 1
                    // and mode 10 give 0.5 + 1 + 1 = 2.5.
                    const float z = y * 0.5f + static_cast<float>(p) + static_cast<float>(m) / 10.0f;
                    const Pollutant pol{p};
                    const BasicMode mode{m};
                    ra().BEF_ZML_NOIM(ModelYearIdx{i}, pol, mode) = z;
                    ra().BEF_DET1_NOIM(ModelYearIdx{i}, pol, mode) = 0.25f * static_cast<float>(p);
                    ra().BEF_DET2_NOIM(ModelYearIdx{i}, pol, mode) = 0.5f * static_cast<float>(p);
                    // Rates with I/M are half of those without, so swapping the two sets changes
                    // the printed rows.
                    ra().BEF_ZML_IM(ModelYearIdx{i}, pol, mode) = z / 2.0f;
                    ra().BEF_DET1_IM(ModelYearIdx{i}, pol, mode) = 0.125f * static_cast<float>(p);
                    ra().BEF_DET2_IM(ModelYearIdx{i}, pol, mode) = 0.25f * static_cast<float>(p);
                    for (int j = 1; j <= 4; ++j) {
                        // Each group slot adds its own number to the class value, so slot 1 shows
                        // 3.5 and slot 2 shows 4.5 where the class row for 2019 shows 2.5.
                        ra().TG_BEF_ZML(TgSlot{j}, pol, mode, ModelYearIdx{i}) = z + static_cast<float>(j);
                        ra().TG_BEF_DET1(TgSlot{j}, pol, mode, ModelYearIdx{i}) = 0.0625f * static_cast<float>(j);
                        ra().TG_BEF_DET2(TgSlot{j}, pol, mode, ModelYearIdx{i}) = 0.125f * static_cast<float>(j);
                    }
                }
                // The flex age selects the mileage printed as the flex point: age 2 in 2019 gives
                // 5.0 and age 1 in 2020 gives 1.0.
                engine::NEGNORM_AGE_MY()(1, i, index_from<Pollutant>(p)) = i == 55 ? 2 : 1;
                // The second plane holds age 3 for 2019, so a table without I/M that read this
                // plane would print a flex point of 12 instead of 5.
                engine::NEGNORM_AGE_MY()(2, i, index_from<Pollutant>(p)) = i == 55 ? 3 : 1;
            }
            // Groups 101 and 202 (petrol, flex age 3; diesel, flex age 2), an
            // empty slot, then 404 that the empty slot hides.
            const int ids[] = {101, 202, 0, 404};
            for (int j = 1; j <= 4; ++j) ra().TG_ID_MY(TgSlot{j}, ModelYearIdx{i}) = static_cast<float>(ids[j - 1]);
            // Fuel and flex age work together: slot 1 is petrol at age 3 and reaches mileage 12,
            // slot 2 is diesel at age 2 and reaches 5. Slots 3 and 4 get neither value, as no row
            // is expected from them.
            ra().TG_FUEL_MY(TgSlot{1}, ModelYearIdx{i}) = 1.0f;
            ra().TG_FUEL_MY(TgSlot{2}, ModelYearIdx{i}) = 2.0f;
            for (Pollutant p : index_range<Pollutant>(1, 11)) {
                ra().TG_FLEX_AGE_MY(TgSlot{1}, ModelYearIdx{i}, p) = 3.0f;
                ra().TG_FLEX_AGE_MY(TgSlot{2}, ModelYearIdx{i}, p) = 2.0f;
            }
        }
    }

    // Writes the whole report for one vehicle class and returns its lines. Options, bag and
    // calendar year are taken as the test left them, so calls in one test can differ by a single
    // setting.
    Lines run(int veh_class) {
        const std::string path = open(51, "d.out");
        pos.veh_class = index_from<VehClass>(veh_class);
        reports::Print_Out(scen, pos, programs);
        Lines l = take(51, path);
        // The banner names the file; the folder differs from run to run.
        for (std::string& s : l) {
            // The path must become a fixed text, or the banner could match neither a golden file
            // nor a literal line.
            const std::size_t at = s.find(path);
            if (at != std::string::npos) s.replace(at, path.size(), "(file)");
        }
        return l;
    }

    // The heading of each table: the I/M text, the pollutant and the mode
    // title as the plain heading holds them, from the line after each banner.
    static Lines headings(const Lines& l) {
        Lines out;
        for (std::size_t k = 0; k + 14 < l.size(); ++k) {
            if (l[k] != "1" || l[k + 1] != " **") continue;
            const std::string& t = l[k + 12];
            const std::string& m = l[k + 14];
            // The summary title is shorter than 65 characters, so it has to be caught here:
            // substr(65) on it would throw std::out_of_range.
            if (t.rfind(" ** I/M Program Summary", 0) == 0) {
                out.push_back("I/M summary");
                continue;
            }
            // Group tables get the prefix "TG ", since their I/M text, pollutant and mode can
            // equal those of a class table. The offsets 65, 39 and 29 are columns 66, 40 and 30,
            // so this works on the plain form only, not on the tabbed one.
            const bool group = t.rfind(" ** Tech Group", 0) == 0;
            out.push_back(std::string(group ? "TG " : "") + t.substr(65) + "|" +
                          std::string(TrimRight(m.substr(39, 20))) + "|" + std::string(Trim(m.substr(29, 8))));
        }
        return out;
    }

    scenario::IMProgramTable programs;
};

// The same data is written twice, and only the EFOR option changes in between, so the two golden
// files differ by the form alone.
TEST_F(OutReportTest, GoldenReportsOfBothForms) {
    expect_golden(run(1), "pc-all-tables.out");
    option_flags().set(OptionFlag::EFOR, true);
    expect_golden(run(1), "pc-all-tables-efor.out");
}

TEST_F(OutReportTest, BannerLinesAndHeadingColumns) {
    const Lines l = run(1);
    const Lines banner = {"1", " **", " ** QUILMARD V3.1.0.0", " **", " ** Quilmard Detailed Vehicle Emission Data Model",
                          " **", " ** Scenario title: Detail test", " **", " ** Output file: (file)", " **",
                          " ** Date of this run: 2019/12/18 10:30:05", " **"};
    // Indices up to 17 are read below, so a short report has to stop the test here.
    ASSERT_GT(l.size(), 19u);
    EXPECT_EQ(Lines(l.begin(), l.begin() + 12), banner);
    // The fixed heading: the class title's first 26 characters from column
    // 40, the I/M text from 66; the mode title from 30, the pollutant from 40.
    EXPECT_EQ(l[12], std::string(" ** Basic Emission Factor Equations ") + "   " + "         Private Cars (PC)" + "Without I/M");
    EXPECT_EQ(l[14], " **                          FTP COMP  Hydrocarbons             Corrected");
    EXPECT_EQ(l[17], "    Year     ZML     DET1    FLEX PT   DET2       0K      50K     100K  ");
    const auto tg = std::find(l.begin(), l.end(),
                              std::string(" ** Tech Group Emission Factors     ") + "   " + "         Private Cars (PC)" +
                                  "Without I/M");
    ASSERT_NE(tg, l.end());
    // The mode line of a group table ends in three blanks that the class table's line does not
    // have; the comparison is exact, so they count.
    EXPECT_EQ(*(tg + 2), " **                          FTP COMP  Hydrocarbons             Corrected   ");

    option_flags().set(OptionFlag::EFOR, true);
    const Lines e = run(1);
    EXPECT_EQ(e[6], " ** Scenario title:\tDetail test");
    EXPECT_EQ(e[12], " ** Basic Emission Factor Equations\tPrivate Cars (PC)\tWithout I/M");
    // In the tabbed form the column names stand one line earlier than in the plain form, at index
    // 16, with a rule of dashes at 17.
    EXPECT_EQ(e[14], " **\tFTP COMP\tHydrocarbons\tCorrected");
    EXPECT_EQ(e[16], "ModelYear\tZML\tDET1\tFLEXPT\tDET2\t0K\t50K\t100K");
    EXPECT_EQ(e[17], "-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----");
    // A second mode line, without the tab after " **", must also occur in the report. It is
    // searched for because its position depends on the tables before it.
    EXPECT_NE(std::find(e.begin(), e.end(), " **FTP COMP\tHydrocarbons\tCorrected"), e.end());
}

TEST_F(OutReportTest, TablesInOrderAndTheBagOptionsMode) {
    const Lines evap = {"Ht Sk", "Rn Ls", "PRL", "MDRL", "PDI", "MDDI"};
    // Builds the full list in writing order: 12 tables without I/M, then 12 with I/M, preceded by
    // the summary where the class has one, then 5 group tables. The groups have no lead or
    // evaporative tables and come without I/M only.
    auto expected = [&](const std::string& mode, bool summary) {
        Lines want;
        for (const char* im : {"Without I/M", "With I/M"}) {
            if (std::string(im) == "With I/M" && summary) want.push_back("I/M summary");
            for (const char* p : {"Hydrocarbons", "Carbon Monoxide", "Oxides of Nitrogen"})
                want.push_back(std::string(im) + "|" + p + "|" + mode);
            for (const std::string& m : evap) want.push_back(std::string(im) + "|Evaporative Losses|" + m);
            for (const char* p : {"Particulates", "Lead", "Carbon Dioxide"})
                want.push_back(std::string(im) + "|" + p + "|" + mode);
        }
        for (const char* p : {"Hydrocarbons", "Carbon Monoxide", "Oxides of Nitrogen", "Particulates", "Carbon Dioxide"})
            want.push_back("TG Without I/M|" + std::string(p) + "|" + mode);
        return want;
    };
    struct Case {
        int bag, veh_class;
        const char* mode;
        bool summary;  // only the lowest selected class has it
    };
    // The same bag option can mean different modes for different classes: option 4 gives "UC1
    // Strt" for class 1 but "FTP Bag1" for class 4. The evaporative tables keep their own six
    // modes whatever the option.
    const Case cases[] = {{6, 1, "FTP COMP", true}, {4, 1, "UC1 Strt", true}, {4, 4, "FTP Bag1", false},
                          {2, 4, "FTP Bag2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        scen.bag_option = c.bag;
        EXPECT_EQ(headings(run(c.veh_class)), expected(c.mode, c.summary));
    }
    // One option alone gives only its own tables.
    scen.quilmard_rpt(QuilmardReport::OUT_NoIM) = scen.quilmard_rpt(QuilmardReport::OUT_TGDetail) = false;
    const Lines with_only = headings(run(1));
    // Thirteen is the 12 tables with I/M plus the summary page in front of them.
    ASSERT_EQ(with_only.size(), 13u);
    EXPECT_EQ(with_only.front(), "I/M summary");
}

TEST_F(OutReportTest, RowsLevelsAndGroupSlots) {
    // Without the I/M tables, the first group title found below belongs directly after the 12
    // class tables.
    scen.quilmard_rpt(QuilmardReport::OUT_WithIM) = false;
    const Lines l = run(1);
    // The first table: hydrocarbons, mode 10, model years 2019 and 2020.
    ASSERT_GT(l.size(), 20u);
    // 2019: z = 1.5 + 1, d1 0.25, d2 0.5, flex age 2 -> x = 5 exactly, so
    // 50K = 5 d1 + z = 3.75 by either branch, 100K = 3.75 + 5 d2 = 6.25.
    EXPECT_EQ(l[19], "    2019    2.5000   0.2500   5.0000  0.5000     2.500    3.750    6.250");
    // 2020: z = 3, flex age 1 -> x = 1: 50K = 3.25 + 4 * 0.5, 100K = 3.25 + 9 * 0.5.
    EXPECT_EQ(l[20], "    2020    3.0000   0.2500   1.0000  0.5000     3.000    5.250    7.750");
    for (std::size_t k : {19u, 20u}) EXPECT_EQ(l[k].size(), 72u);
    // Group rows: 101 (petrol, flex age 3: x = 12, above 10, both levels on
    // the first slope) and 202 (diesel, flex age 2: x = 5); 404 lies after
    // an empty slot and has no row.
    const auto tg = std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind(" ** Tech", 0) == 0; });
    ASSERT_NE(tg, l.end());
    const Lines rows(tg + 7, tg + 11);
    // (3.8125 rounds half away from zero.)
    EXPECT_EQ(rows, (Lines{"    2019  101    3.5000   0.0625  12.0000  0.1250     3.500    3.813    4.125",
                           "    2019  202    4.5000   0.1250   5.0000  0.2500     4.500    5.125    6.375",
                           "    2020  101    4.0000   0.0625  12.0000  0.1250     4.000    4.313    4.625",
                           "    2020  202    5.0000   0.1250   5.0000  0.2500     5.000    5.625    6.875"}));
    // A group row is five characters wider than the 72 of a class row, the width of the group
    // number's column.
    EXPECT_EQ(rows[0].size(), 77u);
    // The whole report is searched, so the hidden group may not turn up under another pollutant
    // either.
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.find(" 404 ") != std::string::npos; }),
              0);
    // A calendar year whose window has no selected model year: headings only.
    pos.cal_year = 2018;
    // Only the 12 tables without I/M are left, so the length is 12 pages of 12 banner and 7
    // heading lines, 228 in all.
    scen.quilmard_rpt(QuilmardReport::OUT_TGDetail) = false;
    const Lines none = run(1);
    EXPECT_EQ(none.size(), 12u * (12 + 7));
}

TEST_F(OutReportTest, AFailedWriteFailsTheInputFile) {
    // Writing to /dev/full fails with "no space left" although opening it works, which makes it a
    // simple way to force a write error. Systems without it skip the test.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    ASSERT_EQ(channels().open(51, "/dev/full", OpenMode::Write), kStatusOk);
    bool thrown = false;
    try {
        pos.veh_class = index_from<VehClass>(1);
        reports::Print_Out(scen, pos, programs);
        // Output may be buffered, so the error can appear in the report call, at this flush or at
        // the close. All three are inside the try block.
        channels().flush(51);
        CheckedClose(51, "test");
    } catch (const InputFileFailed& f) {
        thrown = true;
        EXPECT_NE(f.text.find("/dev/full"), std::string::npos) << f.text;
    }
    EXPECT_TRUE(thrown);
    // If the exception came before the checked close, unit 51 is still open at this point and has
    // to be released for later tests.
    channels().close(51);
}

TEST(OutLevels, FiftyAndHundredThousandMiles) {
    struct Case {
        float z, d1, x, d2, l50, l100;
    };
    // The slope is d1 up to the flex point x and d2 beyond it. With x = 2 the 50K level is 2 + 2 *
    // 0.5 + 3 * 1 = 6 and the 100K level 2 + 1 + 8 * 1 = 11.
    const Case cases[] = {
        {2.0f, 0.5f, 5.0f, 1.0f, 4.5f, 9.5f},    // at 5: 5 d1 + z either way
        {2.0f, 0.5f, 12.0f, 1.0f, 4.5f, 7.0f},   // above 10: the first slope alone
        {2.0f, 0.5f, 10.0f, 1.0f, 4.5f, 7.0f},   // at 10: still 10 d1 + z
        {2.0f, 0.5f, 2.0f, 1.0f, 6.0f, 11.0f},   // below 5: the second slope beyond x
        {1.0f, 0.0f, 0.0f, 0.25f, 2.25f, 3.5f},  // flex at zero miles
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_FLOAT_EQ(reports::Level50K(c.z, c.d1, c.x, c.d2), c.l50);
        EXPECT_FLOAT_EQ(reports::Level100K(c.z, c.d1, c.x, c.d2), c.l100);
    }
}

// ---- The I/M programme summary ----

class OutIMSummaryTest : public OutReportTest {
protected:
    // Checks the end of the banner and the title, then drops these 14 lines, so the tests can
    // count lines from the start of the summary body.
    Lines summary() {
        const std::string path = open(51, "s.out");
        reports::Print_Out_IM(scen, pos, programs);
        const Lines l = take(51, path);
        EXPECT_GE(l.size(), 14u);
        EXPECT_EQ(l[0], "1");
        EXPECT_EQ(l[12], " ** I/M Program Summary");
        EXPECT_EQ(l[13], " ** ");
        return Lines(l.begin() + 14, l.end());
    }
    // Sets just the fields that decide whether a programme is listed and how it is titled. The
    // subprogrammes keep their defaults until a test fills them.
    static scenario::IMProgram prog(int key, int start, int subs) {
        scenario::IMProgram p;
        p.key = key;
        p.description = "Enhanced Basic (1998)";
        p.start_year = start;
        p.subprogram_count = subs;
        return p;
    }
};

TEST_F(OutIMSummaryTest, NoProgrammesAndEveryProgrammeSkipped) {
    programs.count = 0;
    Lines want = {"", "", "     No IM programs defined for this scenario"};
    // The three text lines are padded with empty ones to 38. The warning below has one text line
    // more and one empty line fewer, so both pages are equally long.
    want.resize(want.size() + 35);
    EXPECT_EQ(summary(), want);

    // A key of 0, start years outside 1997..2040, no subprogrammes.
    programs.count = 4;
    // Each slot breaks one rule and meets the others, so every reason for skipping is tested by
    // itself. The total printed is still 4, as it counts skipped programmes too.
    programs.slot(1) = prog(0, 2000, 1);
    programs.slot(2) = prog(1002, 1996, 1);
    programs.slot(3) = prog(1003, 2041, 1);
    programs.slot(4) = prog(1004, 2005, 0);
    want = {"", "", "     WARNING: No valid IM programs or subprograms", "Total programs: 4"};
    want.resize(want.size() + 34);
    EXPECT_EQ(summary(), want);
}

TEST_F(OutIMSummaryTest, SubprogrammeBlocksWithTheirNames) {
    programs.count = 2;
    programs.slot(1) = prog(1007, 1998, 3);
    // The start year 1990 lies before 1997, so the programme is passed over and adds no block to
    // the three of programme 1.
    programs.slot(2) = prog(1008, 1990, 1);  // not listed
    // One record is changed and assigned again for each subprogramme. Fields not touched in
    // between carry over, while the slots already filled keep their earlier values.
    scenario::IMSubprogram s;
    s.min_myr = 1976;
    s.max_myr = 2040;
    s.min_age = 1;
    s.max_age = 30;
    s.frequency = 0;
    s.test_type = 1;
    s.visual_functional = 2;
    s.stringency = 2;
    s.repair_cost_limit = 3;
    s.insp_effectiveness = 3;
    s.repair_effectiveness = 1;
    s.free_years = 4;
    s.skip = 0;
    s.free_years_coo = 2;
    // Rates are fractions printed as percentages in five characters: 0.05 becomes " 5.00" and
    // 0.125 becomes "12.50". The rate of 1.0 below would need the six characters of "100.00", so
    // the field is filled with asterisks.
    s.coo_rate = 0.05f;
    s.roadside_rate = 0.0f;
    s.rsd_rate = 0.125f;
    s.td_rate = 1.0f;
    programs.slot(1).subprog(1) = s;
    s.frequency = 2;
    s.test_type = 3;  // IM240
    // The stringency stays 2, but its name changes with the test type: "90 Cutpoints" for type 1
    // and "QIV Cutpoints" for type 3.
    s.skip = 1;
    programs.slot(1).subprog(2) = s;
    s.test_type = 5;  // outside the table
    s.frequency = 7;
    s.stringency = 3;
    s.skip = 0;
    programs.slot(1).subprog(3) = s;

    const Lines l = summary();
    Lines block1 = {"",
                    "",
                    "     This run reflects the following program options:",
                    "          Program 1007 Enhanced Basic (1998)",
                    "          Subprogram 1",
                    "",
                    "",
                    "          Program start year:                     1998",
                    "          Inspection frequency:                   Change of Ownership Only",
                    "          Change of ownership rate:                5.00 %",
                    "          Random roadside inspection rate:         0.00 %",
                    "          Remote sensing inspection rate:         12.50 %",
                    "          Tamper detection inspection rate:       ***** %",
                    "          Inspection test type:                   Idle Only",
                    "          Visual/functional checks:               88 Level (AI/EGR/O2S/Cat) ",
                    "          Emission standard stringency:           90 Cutpoints    ",
                    "          Repair cost limits:                     $450-CAA",
                    "          Mechanic performance - inspections:       BEST  ",
                    "          Mechanic performance - repairs:         INITIAL ",
                    "          Model years included:",
                    "            Min. age for inspected vehicles:         1",
                    "            Max. age for inspected vehicles:        30",
                    "            Earliest model year in program:         1976",
                    "            Latest model year in program:           2040",
                    "          Vehicle Exemptions:",
                    "            Years before inspection for new cars:    4",
                    "            Inspection-free year after pass?        F",
                    "            Years before change of ownership insp:  2"};
    // The 28 text lines and 11 empty ones make a block of 39 lines. Every subprogramme repeats the
    // whole block, including the programme's own lines, so a line of block 2 is found at n plus
    // its place in block 1.
    block1.resize(block1.size() + 11);
    ASSERT_EQ(l.size(), 3 * block1.size());
    EXPECT_EQ(Lines(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(block1.size())), block1);
    const std::size_t n = block1.size();
    EXPECT_EQ(l[n + 4], "          Subprogram 2");
    EXPECT_EQ(l[n + 8], "          Inspection frequency:                   Biennial                ");
    EXPECT_EQ(l[n + 13], "          Inspection test type:                   IM240    ");
    EXPECT_EQ(l[n + 15], "          Emission standard stringency:           QIV Cutpoints   ");
    EXPECT_EQ(l[n + 26], "            Inspection-free year after pass?        T");
    // Codes outside their tables show "?" and the code in the table's width.
    EXPECT_EQ(l[2 * n + 8], "          Inspection frequency:                   ?7                      ");
    EXPECT_EQ(l[2 * n + 13], "          Inspection test type:                   ?5       ");
    EXPECT_EQ(l[2 * n + 15], "          Emission standard stringency:           ?3              ");
    // Stringency 3 of the ASM test has a blank name.
    programs.slot(1).subprog(3).test_type = 4;
    // The 11 blanks lead up to the value column and the 16 are the width of the name. A blank name
    // in the table is printed as it is and does not turn into "?3".
    EXPECT_EQ(summary()[2 * n + 15], "          Emission standard stringency:" + std::string(11 + 16, ' '));
}

TEST_F(OutIMSummaryTest, CountsNeverReachPastTheTable) {
    programs.count = 40;
    // Only programme 1 has subprogrammes, so every block counted below must come from it. The
    // programme count of 40 is far above the 16 slots filled here.
    for (int i = 1; i <= 16; ++i) programs.slot(i) = prog(1000 + i, 2005, i == 1 ? 25 : 0);
    const Lines l = summary();
    // Programme 1 with its ten subprogrammes; the count of 25 is held to 10.
    EXPECT_EQ(std::count(l.begin(), l.end(), "     This run reflects the following program options:"), 10);
    EXPECT_EQ(l.back(), "");
}

}  // namespace
}  // namespace zanto::test
