// Tests of the fleet-rate reports .rts and .rtl.csv on rate tables filled by
// hand: golden files of a small area (speeds 0 and 50 km/h, temperatures 20
// and -1 C, one humidity) with their structure checked line by line (pages,
// table order, rows, footnotes, field counts, the particulate conversion),
// the same pages when only one report is asked for, the page count of a
// large heading list, and the failures: a value that is not finite, a full
// disk.
#include "reports/rates/rate_report.hpp"

#include "core/channels.hpp"
#include "core/checked_output.hpp"
#include "core/message_fixture.hpp"
#include "core/name_tables.hpp"
#include "core/text.hpp"
#include "core/units.hpp"
#include "engine/work/work_arrays.hpp"
#include "reports/rates/rate_report_tables.hpp"
#include "reports/report_output.hpp"
#include "reports/report_position.hpp"
#include "scenario/areas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zanto::reports {

using scenario::ZantoReport;

namespace {

namespace fs = std::filesystem;
using engine::RUN_ARRAYS;
using Lines = std::vector<std::string>;

// The class row of rate-table row j (1..28).
ClassRow row_of(int j) { return index_from<ClassRow>(j); }

fs::path golden_dir() { return fs::path(ZANTO_TEST_DATA_DIR) / "reports" / "rates"; }

std::vector<std::string> split(const std::string& line, char sep) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == sep) out.emplace_back();
        else out.back().push_back(c);
    }
    return out;
}

bool starts(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }

// The lists a scenario holds during a run: mph and degrees F.
scenario::ScenRec scen(const std::vector<float>& kmh, const std::vector<float>& celsius,
                       const std::vector<float>& rh, bool rts = true, bool rtl = true) {
    scenario::ScenRec s;
    scenario::InitScenDefaults(s);
    s.mode = scenario::kModeZanto;
    s.title = "Rates test";
    s.area_method = scenario::kAreaMethodAverage;
    s.area_type = scenario::kAreaTypeState;
    s.area_number = 0;
    s.hc_mode = 9;
    s.pm_mode = 2;
    s.myr.fill(false);
    for (int y = 1990; y <= 2020; ++y) s.myr(y) = true;
    s.zanto_rpt.fill(false);
    s.zanto_rpt(ZantoReport::RTS) = rts;
    s.zanto_rpt(ZantoReport::RTL) = rtl;
    s.speed_count = static_cast<int>(kmh.size());
    s.temp_count = static_cast<int>(celsius.size());
    s.rh_count = static_cast<int>(rh.size());
    s.speeds.fill(-1.0f);
    s.temps.fill(-999.0f);
    s.rhs.fill(-1.0f);
    for (std::size_t i = 0; i < kmh.size(); ++i) s.speeds(static_cast<int>(i + 1)) = kmh[i] * units::kMilesPerKm;
    for (std::size_t i = 0; i < celsius.size(); ++i)
        s.temps(static_cast<int>(i + 1)) = units::CelsiusToFahrenheit(celsius[i]);
    for (std::size_t i = 0; i < rh.size(); ++i) s.rhs(static_cast<int>(i + 1)) = rh[i];
    return s;
}

// The class rows of every rate table and the class activity, distinct
// values that stay within the F9.4 field, but for one that does not.
void fill_tables() {
    engine::RunArrays& ra = RUN_ARRAYS();
    const auto rate = [](int j, int k, int a, int b, int c) {
        return 0.0625f * static_cast<float>(j) + 0.015625f * static_cast<float>(k) + 0.5f * static_cast<float>(a) +
               0.25f * static_cast<float>(b) + 0.125f * static_cast<float>(c);
    };
    const int nt = ra.RATE_SPD.extent(0).count;
    const int nh = ra.RATE_SPD.extent(1).count;
    const int ns = ra.RATE_SPD.extent(2).count;
    for (int j = 1; j <= 21; ++j)
        for (int k = 1; k <= 4; ++k) {
            // Activity in classes 1..16 only (17..21 are not in the fleet),
            // none in LPG; class 5 drives only diesel.
            const bool active = j <= 16 && k <= 3 && (j != 5 || k == 3);
            const ClassRow row = row_of(j);
            ra.VKT_CLS(row, k) = active ? 100.0f * static_cast<float>(j + k) : 0.0f;
            ra.TRIP_CLS(row, k) = active ? 10.0f * static_cast<float>(j + 2 * k) : 0.0f;
            ra.VEH_CLS(row, k) = active ? static_cast<float>(j + 3 * k) : 0.0f;
            const float share = active ? 0.25f * static_cast<float>(k) / 1.5f : 0.0f;
            for (int w = 1; w <= 3; ++w) ra.COL_SHARE_CLS(w, row, k) = share;
            for (int t = 1; t <= nt; ++t) {
                for (int p = 1; p <= 22; ++p) {
                    for (int h = 1; h <= nh; ++h)
                        for (int sp = 1; sp <= ns; ++sp) ra.RATE_SPD(t, h, sp, p, row, k) = rate(j, k, p, sp, t);
                    for (int b = 1; b <= 18; ++b) ra.RATE_SOAK(t, b, p, row, k) = rate(j, k, p, b, t);
                }
                for (int b = 1; b <= 5; ++b) ra.RATE_HOTSOAK(t, b, row, k) = rate(j, k, 0, b, t);
                for (int e = 5; e <= 8; ++e) ra.RATE_EVAP(e, t, row, k) = rate(j, k, e, 0, t);
                for (int b = 1; b <= 16; ++b) ra.RATE_RUNLOSS(t, b, row, k) = rate(j, k, 0, b, t) / 8.0f;
            }
        }
    // Too wide for F9.4: CO of MC, NCAT, at the last speed of the first page.
    ra.RATE_SPD(1, 1, ns, 2, ClassRowOf(VehClass::MC), 1) = 123456.0f;
    // Small enough to round to zero: written without a sign.
    if (nt > 0) ra.RATE_EVAP(5, 1, ClassRowOf(VehClass::MC), 4) = -0.00001f;
}

class RateReportTest : public test::MessageFixture {
protected:
    void SetUp() override {
        MessageFixture::SetUp();
        saved_name_ = scenario::ProgramName();
        saved_version_ = scenario::ProgramVersionText();
        scenario::ProgramName() = "Zanto-VQ";
        scenario::ProgramVersionText() = "V3.1.0.0";
        ResetReportWarnings();
    }
    void TearDown() override {
        channels().close(kRtsUnit);
        channels().close(kRtlUnit);
        engine::DeallocRunArrays();
        scenario::ProgramName() = saved_name_;
        scenario::ProgramVersionText() = saved_version_;
        ResetReportWarnings();
        MessageFixture::TearDown();
    }

    static RunPosition pos() {
        return test::report_position(scenario::kAreaMethodAverage, scenario::kAreaTypeState, 0, 1, 0);
    }

    struct Files {
        Lines rts, rtl;
    };
    // Allocates and fills the tables of the scenario, runs Print_Rates with
    // the requested files in the test folder and returns them.
    Files write(scenario::ScenRec s, bool fill = true) {
        EXPECT_TRUE(engine::AllocRunArrays(s));
        if (fill) fill_tables();
        const bool rts = s.zanto_rpt(ZantoReport::RTS), rtl = s.zanto_rpt(ZantoReport::RTL);
        if (rts) {
            EXPECT_EQ(channels().open(kRtsUnit, dir.file("r.rts"), OpenMode::Write), kStatusOk);
        }
        if (rtl) {
            EXPECT_EQ(channels().open(kRtlUnit, dir.file("r.rtl.csv"), OpenMode::Write), kStatusOk);
        }
        RunPosition p = pos();
        reports::Print_Rates(s, p);
        Files f;
        if (rts) {
            channels().close(kRtsUnit);
            f.rts = test::file_lines(dir.file("r.rts"));
        }
        if (rtl) {
            channels().close(kRtlUnit);
            f.rtl = test::file_lines(dir.file("r.rtl.csv"));
        }
        return f;
    }

    static void expect_golden(const Lines& lines, const std::string& name) {
        test::ExpectGolden(lines, golden_dir() / name);
    }

    test::TempDir dir;
    std::string saved_name_, saved_version_;
};

// One line of a report page: its table, name and data rows.
struct ReportLineBlock {
    std::string table;
    std::string name;
    std::vector<std::string> rows;
    bool footnote = false;
};

// The line blocks of a summary report, in order: a block opens at its line
// heading; its rows are the data lines (82 columns) after the second column
// head.
std::vector<ReportLineBlock> blocks_of_rts(const Lines& rts) {
    std::vector<ReportLineBlock> out;
    std::string table;
    bool in_rows = false;
    for (const std::string& l : rts) {
        if (starts(l, std::string(29, ' ') + "Table ")) {
            table = l.substr(35, 3);
            in_rows = false;
        } else if (starts(l, "     Pollutant Name: ")) {
            out.push_back({table, std::string(TrimRight(l.substr(21, 20))), {}, false});
            in_rows = false;
        } else if (!out.empty() && starts(l, "     ") && l.find("     PC       LDT") != std::string::npos) {
            in_rows = true;
        } else if (in_rows && l.size() == 82 && starts(l, "    ")) {
            out.back().rows.push_back(l);
        } else if (in_rows && starts(l, "Hot soak results")) {
            out.back().footnote = true;
        }
    }
    return out;
}

TEST_F(RateReportTest, SmallAreaGoldenAndLayout) {
    const Files f = write(scen({0.0f, 50.0f}, {20.0f, -1.0f}, {50.0f}));
    expect_golden(f.rts, "small.rts");
    expect_golden(f.rtl, "small.rtl.csv");

    // Table lines in order, one per page: 2 pages of tables 1, 2, 4 and 8,
    // one of each other table.
    std::vector<std::string> tables;
    for (const std::string& l : f.rts)
        if (starts(l, std::string(29, ' ') + "Table ")) tables.push_back(l.substr(35, 3));
    EXPECT_EQ(tables, (std::vector<std::string>{"  1", "  1", "  2", "  2", "  4", "  4", " 5a", " 5b", " 6a", " 6b",
                                                "  7", "  8", "  8"}));
    const std::vector<ReportLineBlock> blocks = blocks_of_rts(f.rts);
    ASSERT_EQ(blocks.size(), 2u * 8 + 2u * 8 + 2u + 4u + 1u + 2u);
    const std::vector<std::string> names = {"Volatile Org Cpds", "Carbon Monoxide", "Oxides of Nitrogen",
                                            "Carbon Dioxide", "PM30", "PM10", "PM2.5", "Nitrogen Dioxide"};
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const ReportLineBlock& b = blocks[i];
        SCOPED_TRACE(b.table + " " + b.name + " " + std::to_string(i));
        if (i < 32) EXPECT_EQ(b.name, names[i % 8]);
        else if (b.table != "  7") EXPECT_EQ(b.name, "Volatile Org Cpds");
        else EXPECT_EQ(b.name, "");
        EXPECT_EQ(b.footnote, b.table == "  4");
        const std::size_t rows = b.table == "  1"   ? 1u
                                 : b.table == "  2" ? 18u
                                 : b.table == "  4" ? 5u
                                 : b.table == "  7" ? 3u
                                 : b.table == "  8" ? 16u
                                                    : 2u;
        ASSERT_EQ(b.rows.size(), rows);
        // Table 1 shows 50 km/h only: the 0 km/h row is left out.
        if (b.table == "  1") {
            EXPECT_EQ(b.rows[0].substr(0, 9), "       50");
        }
        if (b.table == " 5a") {
            EXPECT_EQ(b.rows[1].substr(0, 9), "        0");
        }
        for (const std::string& r : b.rows) EXPECT_EQ(r.size(), 12u + 7u * 10u);
    }
    // The area line of the state, and the year line.
    EXPECT_NE(std::find(f.rts.begin(), f.rts.end(), "     Year: 2020 -- Model Years 1990 to 2020 Inclusive -- Annual"),
              f.rts.end());
    EXPECT_NE(std::find(f.rtl.begin(), f.rtl.end(), ",,,,,State Average,,,,,,"), f.rtl.end());
    EXPECT_NE(std::find(f.rtl.begin(), f.rtl.end(), "Year:,2020,, -- Model Years,,1990, to ,2020, Inclusive --,,,Annual"),
              f.rtl.end());

    // Detailed report: every data line has 1 + 85 fields and a final comma;
    // column head 1 has each class code five times, no group but ALL.
    std::string head1_expected = "Speed,";
    for (std::string_view c : {"PC", "TAXI", "LGV3", "LGV4", "LGV6", "HGV7", "HGV8", "PLB", "PV4", "PV5", "NFB6", "NFB7",
                               "NFB8", "FBSD", "FBDD", "MC", "ALL"})
        for (int i = 0; i < 5; ++i) head1_expected += std::string(c) + ",";
    int head1 = 0, data = 0, headings = 0;
    for (std::size_t i = 0; i < f.rtl.size(); ++i) {
        const std::string& l = f.rtl[i];
        if (starts(l, "Speed,")) {
            ++head1;
            EXPECT_EQ(l, head1_expected);
        }
        if (starts(l, "Pollutant Name: ")) ++headings;
        const std::vector<std::string> fields = split(l, ',');
        if (fields.size() == 87 && !fields[0].empty() && fields[0][0] == ' ' && fields[0] != " min") {
            ++data;
            EXPECT_EQ(fields.back(), "") << i;
            for (std::size_t k = 1; k <= 85; ++k) ASSERT_EQ(fields[k].size(), 9u) << i << " " << k;
        }
    }
    EXPECT_EQ(head1, 16);
    EXPECT_EQ(headings, static_cast<int>(blocks.size()));
    EXPECT_EQ(data, 2 * 8 * 1 + 2 * 8 * 18 + 2 * 5 + 4 * 2 + 2 * 16);  // the travel fractions start with '%'
    EXPECT_NE(std::find(f.rtl.begin(), f.rtl.end(),
                        "Pollutant Name: Carbon Monoxide,,,,Temperature: 20C,,Relative Humidity: 50%"),
              f.rtl.end());
    EXPECT_NE(std::find(f.rtl.begin(), f.rtl.end(),
                        "Pollutant Name: ,,,,Temperature: ALL,,Relative Humidity: ALL"),
              f.rtl.end());
    EXPECT_NE(std::find(f.rtl.begin(), f.rtl.end(), ",,,,Table  1:  Running Exhaust Emissions (grams/km)"),
              f.rtl.end());
    // A value that rounds to zero has no sign.
    for (const Lines* l : {&f.rts, &f.rtl})
        for (const std::string& line : *l) ASSERT_EQ(line.find("-0.0000"), std::string::npos) << line;
    // Too wide a value: asterisks, one warning per file.
    EXPECT_NE(f.rts[0].find("Title"), std::string::npos);
    int stars = 0;
    for (const std::string& l : test::headless().console.lines()) stars += l.find("written as asterisks") != std::string::npos;
    EXPECT_EQ(stars, 2);
}

TEST_F(RateReportTest, ParticulateLinesOfTheDetailedReportAreConverted) {
    const Files f = write(scen({50.0f}, {20.0f}, {50.0f}, false, true));
    // The first page of table 1: the PM10 (stored), PM30 and PM2.5 lines.
    std::vector<std::vector<std::string>> pm;
    for (std::size_t i = 0; i < f.rtl.size() && pm.size() < 3; ++i)
        if (starts(f.rtl[i], "Pollutant Name: PM")) pm.push_back(split(f.rtl[i + 5], ','));
    ASSERT_EQ(pm.size(), 3u);
    const auto val = [](const std::vector<std::string>& line, int cls, int col) {
        return std::strtod(line.at(static_cast<std::size_t>(1 + 5 * (cls - 1) + (col - 1))).c_str(), nullptr);
    };
    engine::RunArrays& ra = RUN_ARRAYS();
    for (int cls = 1; cls <= 17; ++cls) {
        const ClassRow row = cls == 17 ? ClassRow::ALL : row_of(cls);
        SCOPED_TRACE(cls);
        // PM10 is the stored slot, all five columns.
        for (int k = 1; k <= 5; ++k) EXPECT_NEAR(val(pm[1], cls, k), ra.RATE_SPD(1, 1, 1, 6, row, k), 5e-5);
        // PM2.5 of running exhaust: NCAT 0.68 / 0.9, CAT 0.9 / 0.97 of PM10.
        EXPECT_NEAR(val(pm[2], cls, 1), ra.RATE_SPD(1, 1, 1, 6, row, 1) * 0.68 / 0.9, 6e-5);
        EXPECT_NEAR(val(pm[2], cls, 2), ra.RATE_SPD(1, 1, 1, 6, row, 2) * 0.9 / 0.97, 6e-5);
        EXPECT_EQ(pm[2].at(static_cast<std::size_t>(1 + 5 * (cls - 1) + 3)), "   0.0000");
        // The ALL column: shares of the class's columns, of the area for ALL.
        double all = 0.0;
        for (int k = 1; k <= 4; ++k)
            all += val(pm[2], cls, k) * (row == ClassRow::ALL ? ra.ACT_SHARE(1, row, k) : ra.COL_SHARE_CLS(1, row, k));
        EXPECT_NEAR(val(pm[2], cls, 5), all, 2e-4);
    }
    // The group rows are not in the detailed report; MC's converted ALL is
    // not the converted stored ALL.
    EXPECT_NE(val(pm[2], 16, 5), ra.RATE_SPD(1, 1, 1, 6, ClassRowOf(VehClass::MC), 5) * 0.68 / 0.9);
}

TEST_F(RateReportTest, OneReportAloneHasTheSamePages) {
    const Files both = write(scen({0.0f, 50.0f}, {20.0f, -1.0f}, {50.0f}));
    engine::DeallocRunArrays();
    const Files rtl = write(scen({0.0f, 50.0f}, {20.0f, -1.0f}, {50.0f}, false, true));
    EXPECT_EQ(rtl.rtl, both.rtl);
    engine::DeallocRunArrays();
    const Files rts = write(scen({0.0f, 50.0f}, {20.0f, -1.0f}, {50.0f}, true, false));
    EXPECT_EQ(rts.rts, both.rts);
}

TEST_F(RateReportTest, PagesOfManyHumiditiesAndTemperatures) {
    std::vector<float> speeds, temps, rhs;
    for (int i = 0; i <= 13; ++i) speeds.push_back(10.0f * static_cast<float>(i));
    for (int i = 0; i < 9; ++i) temps.push_back(-10.0f + 5.0f * static_cast<float>(i));
    for (int i = 0; i < 11; ++i) rhs.push_back(10.0f * static_cast<float>(i));
    const Files f = write(scen(speeds, temps, rhs, true, false), false);
    const std::vector<ReportLineBlock> blocks = blocks_of_rts(f.rts);
    int pages = 0;
    for (const std::string& l : f.rts) pages += starts(l, std::string(29, ' ') + "Table   1:");
    EXPECT_EQ(pages, 99);
    int lines1 = 0;
    for (const ReportLineBlock& b : blocks)
        if (b.table == "  1") {
            ++lines1;
            ASSERT_EQ(b.rows.size(), 13u);
        }
    EXPECT_EQ(lines1, 99 * 8);
    // Humidity-major: the second page is the second temperature of the
    // first humidity.
    std::vector<std::string> heads;
    for (const std::string& l : f.rts)
        if (starts(l, "     Pollutant Name: Volatile")) heads.push_back(l.substr(47));
    ASSERT_GE(heads.size(), 10u);
    EXPECT_EQ(heads[0], "Temperature: -10C  Relative Humidity:   0%");
    EXPECT_EQ(heads[1], "Temperature:  -5C  Relative Humidity:   0%");
    EXPECT_EQ(heads[9], "Temperature: -10C  Relative Humidity:  10%");
}

TEST_F(RateReportTest, NoTemperaturesGivesNoPagesOfTheTemperatureTables) {
    const Files f = write(scen({50.0f}, {}, {50.0f}, true, false), false);
    int pages = 0;
    for (const std::string& l : f.rts) pages += starts(l, std::string(29, ' ') + "Table ");
    EXPECT_EQ(pages, 5);  // 5a, 5b, 6a, 6b, 7
    // Table 5a: heads without rows and without closing blank lines.
    const auto it = std::find(f.rts.begin(), f.rts.end(), "     Temp ");
    ASSERT_NE(it, f.rts.end());
    EXPECT_EQ(*(it + 2), "");
    EXPECT_EQ(*(it + 3), "");
    EXPECT_NE(*(it + 7), "");  // four blank lines, then the next page's header block
}

TEST_F(RateReportTest, ValueNotFiniteFailsTheFileNamingTableLineAndRow) {
    scenario::ScenRec s = scen({50.0f}, {20.0f}, {50.0f}, true, false);
    ASSERT_TRUE(engine::AllocRunArrays(s));
    fill_tables();
    RUN_ARRAYS().RATE_SPD(1, 1, 1, 2, ClassRowOf(VehClass::LGV3), 2) = std::nanf("");
    ASSERT_EQ(channels().open(kRtsUnit, dir.file("n.rts"), OpenMode::Write), kStatusOk);
    RunPosition p = pos();
    try {
        reports::Print_Rates(s, p);
        FAIL() << "no failure";
    } catch (const InputFileFailed& e) {
        EXPECT_NE(e.text.find("in table 1, line \"Carbon Monoxide\", row \"50\""), std::string::npos) << e.text;
        EXPECT_NE(e.text.find("n.rts"), std::string::npos) << e.text;
    }
}

TEST_F(RateReportTest, FullDiskFailsTheFile) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    scenario::ScenRec s = scen({50.0f}, {20.0f}, {50.0f}, false, true);
    ASSERT_TRUE(engine::AllocRunArrays(s));
    fill_tables();
    ASSERT_EQ(channels().open(kRtlUnit, "/dev/full", OpenMode::Write), kStatusOk);
    RunPosition p = pos();
    EXPECT_THROW(
        {
            reports::Print_Rates(s, p);
            CheckedFlush(kRtlUnit, "test");
        },
        InputFileFailed);
    bool named = false;
    for (const std::string& l : test::headless().console.lines()) named = named || l.find("/dev/full") != std::string::npos;
    EXPECT_TRUE(named);
}

}  // namespace
}  // namespace zanto::reports
