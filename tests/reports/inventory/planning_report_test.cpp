// Tests of the planning-inventory reports on a REPORT stage filled by hand:
// golden sections of every kind with the exponent option off and on, the
// line lengths and field counts of each kind, the cell edits and the block
// rules, the PM size conversion and the CO2 scale, the transfer-file codes,
// and the cross-checks between the files.
#include "reports/inventory/planning_report.hpp"

#include "core/channels.hpp"
#include "core/checked_output.hpp"
#include "core/message_fixture.hpp"
#include "core/name_tables.hpp"
#include "core/options.hpp"
#include "core/text.hpp"
#include "data/pm_size.hpp"
#include "engine/inventory/inv_results.hpp"
#include "reports/inventory/planning_check.hpp"
#include "reports/inventory/transfer_files.hpp"
#include "reports/report_output.hpp"
#include "reports/report_position.hpp"
#include "scenario/areas.hpp"
#include "scenario/im_programs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zanto::reports {

using scenario::TalvekReport;

namespace {

namespace fs = std::filesystem;
using engine::ResultStage;
using scenario::ScenRec;
using test::planning::Lines;

constexpr int kUnits[] = {kTvkUnit, kCsvUnit, kBcdUnit, kCtfUnit};

// The rows that carry values: PC, TAXI, LGV3, LGV6, FBDD, MC and the hidden
// P1 and P4 (shown by the heavy-duty detail).
constexpr int kFilledRows[] = {1, 2, 3, 5, 15, 16, 17, 20};

template <class T>
void zero_report(T& table) {
    engine::StageView view(table, ResultStage::Report);
    std::fill(view.data(), view.data() + view.size(), 0.0f);
    engine::NoteResultStageWritten(ResultStage::Report);
}

engine::DetailTable tab(int t) { return static_cast<engine::DetailTable>(t); }

// Forms GAS and TOT of a row from its four tables, and the report-group rows
// from their members, for one cell addressed by `at`.
template <class At>
void complete(At at) {
    for (int row = 1; row <= 21; ++row) {
        at(row, kTabGAS) = at(row, kTabNCAT) + at(row, kTabCAT);
        at(row, kTabTOT) = at(row, kTabNCAT) + at(row, kTabCAT) + at(row, kTabDSL) + at(row, kTabLPG);
    }
    for (const ReportGroup& g : REPORT_GROUPS())
        for (int t = 1; t <= 6; ++t) {
            float sum = 0.0f;
            for (VehClass m : g.members) sum += at(index_value(m), t);
            at(index_value(g.row), t) = sum;
        }
}

// The hand-filled REPORT stage: distinct values in the filled rows for every
// pollutant, process, table and the time indices 3 and 25; a few cells at the
// edges of the F12.5 edit. Without `hidden` the hidden classes P1 and P4 stay
// empty, as in a run, so that ALL is the sum of the 16 classes the .csv shows.
void fill_report(bool hidden = true) {
    zero_report(engine::RES_EMIS());
    zero_report(engine::RES_NO2());
    zero_report(engine::RES_VKT());
    zero_report(engine::RES_TRIPS());
    zero_report(engine::RES_POP());
    for (int t : {3, 25}) {
        const Hour h = index_from<Hour>(t);
        for (int q = 1; q <= 11; ++q)
            for (int p = 1; p <= 15; ++p) {
                const auto at = [&](int row, int table) -> float& {
                    return engine::RES_EMIS()(index_from<Pollutant>(q), index_from<Process>(p), index_from<ClassRow>(row),
                                              tab(table), h, ResultStage::Report);
                };
                for (int row : kFilledRows)
                    for (int table : {kTabNCAT, kTabCAT, kTabDSL, kTabLPG})
                        if (hidden || row <= 16)
                            at(row, table) = static_cast<float>(row * 16 + table * 4 + q) + 0.125f * static_cast<float>(p) +
                                         (t == 3 ? 0.5f : 0.0f);
                if (q == 2 && p == 1) {  // CO running exhaust of MC: exactly 999999.5 in all
                    at(16, kTabNCAT) = 999999.5f;
                    at(16, kTabCAT) = at(16, kTabDSL) = at(16, kTabLPG) = 0.0f;
                }
                if (q == 2 && p == 3) at(15, kTabNCAT) = 1234567.0f;  // FBDD starts: too wide
                if (q == 10) {                                          // CO2: tonnes, shown in thousands
                    for (int row : kFilledRows)
                        for (int table : {kTabNCAT, kTabCAT, kTabDSL, kTabLPG}) at(row, table) *= 1000.0f;
                }
                complete(at);
            }
        for (int p = 1; p <= 15; ++p) {
            const auto at = [&](int row, int table) -> float& {
                return engine::RES_NO2()(index_from<Process>(p), index_from<ClassRow>(row), tab(table), h,
                                         ResultStage::Report);
            };
            for (int row : kFilledRows)
                for (int table : {kTabNCAT, kTabCAT, kTabDSL, kTabLPG})
                    if (hidden || row <= 16) at(row, table) = 0.03125f * static_cast<float>(row + table + p);
            complete(at);
        }
        const auto act = [&](engine::ResActTable& a, float base) {
            const auto at = [&](int row, int table) -> float& {
                return a(h, index_from<ClassRow>(row), tab(table), ResultStage::Report);
            };
            for (int row : kFilledRows)
                for (int table : {kTabNCAT, kTabCAT, kTabDSL, kTabLPG})
                    if (hidden || row <= 16) at(row, table) = base * static_cast<float>(row * 10 + table) + (t == 3 ? 1.0f : 0.0f);
            complete(at);
        };
        act(engine::RES_VKT(), 1000.25f);
        act(engine::RES_TRIPS(), 100.5f);
        engine::RES_TRIPS()(h, ClassRowOf(VehClass::PC), tab(kTabNCAT), ResultStage::Report) = 1234567.8f;
    }
    const auto pop = [](int row, int table) -> float& {
        return engine::RES_POP()(index_from<ClassRow>(row), tab(table), ResultStage::Report);
    };
    for (int row : kFilledRows)
        for (int table : {kTabNCAT, kTabCAT, kTabDSL, kTabLPG})
            if (hidden || row <= 16) pop(row, table) = static_cast<float>(row * 10 + table);
    complete(pop);
}

float stored(Pollutant q, int p, int row, int table, int t = 25) {
    return engine::RES_EMIS()(q, index_from<Process>(p), index_from<ClassRow>(row), tab(table), index_from<Hour>(t),
                              ResultStage::Report);
}

// The directory of the golden files.
fs::path golden_dir() { return fs::path(ZANTO_TEST_DATA_DIR) / "reports" / "planning"; }

class PlanningReportTest : public test::MessageFixture {
protected:
    void SetUp() override {
        MessageFixture::SetUp();
        saved_name_ = scenario::ProgramName();
        saved_version_ = scenario::ProgramVersionText();
        saved_programs_ = scenario::IMProgTable();
        scenario::ProgramName() = "Zanto-VQ";
        scenario::ProgramVersionText() = "V3.1.0.0";
        ResetReportWarnings();
        fill_report();
    }
    void TearDown() override {
        for (int u : kUnits) channels().close(u);
        scenario::ProgramName() = saved_name_;
        scenario::ProgramVersionText() = saved_version_;
        scenario::IMProgTable() = saved_programs_;
        ResetReportWarnings();
        MessageFixture::TearDown();
    }

    // A TALVEK scenario of the territory with the given kinds set.
    static ScenRec scen(std::initializer_list<PlanReportKind> kinds, int hc = 9, int pm = 2) {
        ScenRec s;
        scenario::InitScenDefaults(s);
        s.mode = scenario::kModeTalvek;
        s.title = "Planning, 2020";
        s.area_method = scenario::kAreaMethodOneCounty;
        s.area_type = scenario::kAreaTypeCounty;
        s.area_number = 38;
        s.hc_mode = hc;
        s.pm_mode = pm;
        s.talvek_rpt = scenario::TalvekRptFlags{};
        for (PlanReportKind k : kinds) {
            switch (k) {
                case PlanReportKind::TvkStandard: s.talvek_rpt(TalvekReport::TVK_Standard) = true; break;
                case PlanReportKind::TvkHDDetail: s.talvek_rpt(TalvekReport::TVK_HD_Detail) = true; break;
                case PlanReportKind::CsvStandard: s.talvek_rpt(TalvekReport::CSV_Standard) = true; break;
                case PlanReportKind::Bcd: s.talvek_rpt(TalvekReport::BCD) = true; break;
                case PlanReportKind::Pyrante: s.talvek_rpt(TalvekReport::PYRANTE) = true; break;
            }
        }
        return s;
    }
    static ScenRec all_kinds(int hc = 9, int pm = 2) {
        return scen({PlanReportKind::TvkStandard, PlanReportKind::TvkHDDetail, PlanReportKind::CsvStandard,
                     PlanReportKind::Bcd, PlanReportKind::Pyrante},
                    hc, pm);
    }
    // The averaged territory (the One-County calendar-year close-out).
    static RunPosition pos(int area_index = 99, int sub_area = 43) {
        return test::report_position(scenario::kAreaMethodOneCounty, scenario::kAreaTypeCounty, 38, area_index,
                                     sub_area);
    }

    struct Files {
        Lines tvk, csv, bcd, ctf;
    };
    // Runs the writer for the time indices with every channel on a file of
    // the test folder and returns the files.
    Files write(ScenRec s, RunPosition p, std::initializer_list<int> time_indices = {25}) {
        const char* ext[] = {"tvk", "csv", "bcd.csv", "ctf"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(channels().open(kUnits[i], dir.file(std::string("p.") + ext[i]), OpenMode::Write), kStatusOk);
        for (int t : time_indices) Print_Talvek(s, p, t);
        Files f;
        Lines* out[] = {&f.tvk, &f.csv, &f.bcd, &f.ctf};
        for (int i = 0; i < 4; ++i) {
            channels().close(kUnits[i]);
            *out[i] = test::file_lines(dir.file(std::string("p.") + ext[i]));
        }
        return f;
    }

    static void expect_golden(const Lines& lines, const std::string& name) {
        test::ExpectGolden(lines, golden_dir() / name);
    }

    std::string saved_name_, saved_version_;
    scenario::IMProgramTable saved_programs_;
};

// The records of a transfer file that carry a value other than zero, with
// the header and column lines: a golden of a readable size.
Lines nonzero_records(const Lines& lines, bool ctf) {
    Lines out;
    for (const std::string& l : lines) {
        const std::vector<std::string> f = test::planning::split(l, ',');
        if (l.empty() || l[0] == '#' || l.rfind("CALYR", 0) == 0) {
            out.push_back(l);
            continue;
        }
        const double e = std::strtod((ctf ? f.at(23) : f.at(12)).c_str(), nullptr);
        if (e != 0.0 || l.find('*') != std::string::npos) out.push_back(l);
    }
    return out;
}

TEST_F(PlanningReportTest, GoldenSectionsOfEveryKind) {
    for (bool efor : {false, true}) {
        SCOPED_TRACE(efor);
        option_flags().reset();
        if (efor) option_flags().set(OptionFlag::EFOR, true);
        const Files f = write(all_kinds(), pos());
        const std::string tag = efor ? "-efor" : "";
        expect_golden(f.tvk, "voc-pm10" + tag + ".tvk");
        expect_golden(f.csv, "voc-pm10" + tag + ".csv");
        // The option changes no field of the .bcd.csv; in the .ctf only the
        // version texts that name the set options.
        expect_golden(nonzero_records(f.bcd, false), "voc-pm10.bcd.csv");
        expect_golden(nonzero_records(f.ctf, true), "voc-pm10" + tag + ".ctf");
    }
    option_flags().reset();
    // THC and PM2.5, daily and hour 3.
    const Files f = write(scen({PlanReportKind::TvkStandard, PlanReportKind::CsvStandard}, 1, 3), pos(), {3, 25});
    expect_golden(f.tvk, "thc-pm25.tvk");
    expect_golden(f.csv, "thc-pm25.csv");
}

TEST_F(PlanningReportTest, LineLengthsAndFieldsOfEachKind) {
    const Files f = write(all_kinds(), pos());
    // .tvk: the standard section, then the heavy-duty section.
    const std::vector<Lines> tvk = test::planning::sections(f.tvk);
    ASSERT_EQ(tvk.size(), 2u);
    const Lines& std_ = tvk[0];
    const Lines& hd = tvk[1];
    ASSERT_GE(std_.size(), 17u);
    EXPECT_EQ(std_[8], std::string(209, '*'));
    EXPECT_EQ(std_[9].size(), 177u);
    EXPECT_EQ(std_[9].substr(0, 114), std::string(114, ' '));
    EXPECT_EQ(std_[10].size(), 206u);
    EXPECT_EQ(std_[11].size(), 208u);
    EXPECT_EQ(std_[12], " " + std::string(208, '*'));
    for (int i : {13, 14, 15}) EXPECT_EQ(std_[static_cast<std::size_t>(i)].size(), 289u) << i;
    EXPECT_EQ(std_[16], " " + std::string(208, '-'));
    EXPECT_EQ(hd[8], std::string(309, '*'));
    EXPECT_EQ(hd[9].size(), 310u);
    EXPECT_EQ(hd[9].substr(308), "  ");
    EXPECT_EQ(hd[10].size(), 308u);
    EXPECT_EQ(hd[11], " " + std::string(308, '*'));
    for (int i : {12, 13, 14}) EXPECT_EQ(hd[static_cast<std::size_t>(i)].size(), 429u) << i;
    EXPECT_EQ(hd[15], " " + std::string(308, '-'));
    const auto count_of = [](const Lines& l, const std::string& s) { return std::count(l.begin(), l.end(), s); };
    std::string sep21, sep31, sep82;
    for (int i = 0; i < 21; ++i) sep21 += "-------,";
    for (int i = 0; i < 31; ++i) sep31 += "-------,";
    for (int i = 0; i < 82; ++i) sep82 += "-------,";
    EXPECT_EQ(sep21.size(), 168u);
    EXPECT_EQ(sep31.size(), 248u);
    // VOC: nine blocks of rows (the exhaust pair of all eight, the evaporative block of the first).
    EXPECT_EQ(count_of(std_, sep21), 9);
    EXPECT_EQ(count_of(hd, sep31), 9);
    EXPECT_EQ(count_of(std_, " " + std::string(208, '-')), 9);  // after the activity rows and each block
    EXPECT_EQ(count_of(hd, " " + std::string(308, '-')), 9);

    // .csv: the heading of 2048 characters and 82 fields; pollutant rows 82,
    // activity and separator rows 83.
    const std::vector<Lines> csv = test::planning::sections(f.csv);
    ASSERT_EQ(csv.size(), 1u);
    const Lines& c = csv[0];
    EXPECT_EQ(c[9].size(), 2048u);
    EXPECT_EQ(c[9].substr(0, 46), ",PC-NCAT,PC-CAT,PC-DSL,PC-LPG,PC-TOT,TAXI-NCAT");
    EXPECT_EQ(std::string(TrimRight(c[9])).substr(TrimRight(c[9]).size() - 15), ",MC-TOT,ALL-TOT");
    EXPECT_EQ(test::planning::split(c[9], ',').size(), 82u);
    for (std::size_t i = 10; i < c.size(); ++i) {
        const std::size_t fields = test::planning::split(c[i], ',').size();
        if (c[i].rfind("Vehicles", 0) == 0 || c[i].rfind("VKT", 0) == 0 || c[i].rfind("Trips", 0) == 0 ||
            c[i].rfind("-------,", 0) == 0)
            EXPECT_EQ(fields, 83u) << c[i].substr(0, 10);
        else if (c[i].find(',') != std::string::npos)
            EXPECT_EQ(fields, 82u) << c[i].substr(0, 10);
        else
            EXPECT_TRUE(c[i].empty() || c[i].size() == 30u) << c[i];
    }
    EXPECT_EQ(count_of(c, sep82), 9);
    EXPECT_EQ(count_of(c, "       PM2.5 Emissions        "), 1);

    // .bcd.csv: the column line, then 3,200 records of 142 characters and the pollutant text.
    ASSERT_EQ(f.bcd.size(), 3201u);
    EXPECT_EQ(f.bcd[0].size(), 153u);
    EXPECT_EQ(f.bcd[0], BcdColumnLine());
    for (std::size_t i = 1; i < f.bcd.size(); ++i) {
        const std::vector<std::string> fields = test::planning::split(f.bcd[i], ',');
        ASSERT_EQ(fields.size(), 14u) << i;
        EXPECT_EQ(f.bcd[i].size(), 142u + fields[10].size()) << i;
    }
    // .ctf: the header block without a rule, the head of 152 characters, 4,592 records of 184.
    ASSERT_EQ(f.ctf.size(), 8u + 1u + 4592u);
    EXPECT_EQ(f.ctf[7], "# Emissions:,Pounds Per Year");
    EXPECT_EQ(f.ctf[8].size(), 152u);
    for (std::size_t i = 9; i < f.ctf.size(); ++i) {
        EXPECT_EQ(f.ctf[i].size(), 184u) << i;
        EXPECT_EQ(test::planning::split(f.ctf[i], ',').size(), 27u) << i;
    }
}

TEST_F(PlanningReportTest, CellEditsRulesAndConversions) {
    const Files f = write(all_kinds(), pos());
    const test::planning::Blocks csv = test::planning::blocks_of(test::planning::sections(f.csv)[0], true);
    const auto cell = [&](int block, const char* label, int row, int table) {
        const auto cols = PlanLayout(PlanReportKind::CsvStandard);
        for (std::size_t k = 0; k < cols.size(); ++k)
            if (cols[k].row == row && cols[k].table == table) return csv.at({block, label}).at(k);
        return std::string("missing");
    };
    EXPECT_EQ(cell(2, "Run Exh", 16, kTabNCAT), "999999.50000");
    EXPECT_EQ(cell(2, "Run Exh", 16, kTabTOT), "999999.50000");
    EXPECT_EQ(cell(2, "Start Ex", 15, kTabNCAT), "************");
    EXPECT_EQ(cell(2, "Run Exh", 4, kTabNCAT), "     0.00000");  // LGV4 holds nothing
    // The first overflow of a file gives one quiet warning naming the file.
    for (const char* name : {"p.tvk", "p.csv", "p.bcd.csv", "p.ctf"}) {
        int warnings = 0;
        for (const std::string& l : console())
            warnings += l.find("written as asterisks in file: \"" + dir.file(name)) != std::string::npos;
        EXPECT_EQ(warnings, 1) << name;
    }
    // CO2 in thousands of tonnes.
    EXPECT_EQ(cell(5, "Run Exh", 1, kTabCAT), EditF(stored(Pollutant::CO2, 1, 1, kTabCAT) * 0.001f, 12, 5));
    // NO2 from the NO2 results.
    EXPECT_EQ(cell(4, "Start Ex", 2, kTabDSL),
              EditF(engine::RES_NO2()(Process::StartExhaust, ClassRowOf(VehClass::TAXI), tab(kTabDSL), Hour{25}, ResultStage::Report), 12, 5));
    // PM10 stored; PM30 and PM2.5 converted, 0 for LPG; GAS and TOT from the converted tables.
    const float pm = stored(Pollutant::PM, 1, 1, kTabNCAT);
    EXPECT_EQ(cell(7, "Run Exh", 1, kTabNCAT), EditF(pm, 12, 5));
    EXPECT_EQ(cell(8, "Run Exh", 1, kTabNCAT), EditF(pm * 0.68f / 0.9f, 12, 5));
    EXPECT_EQ(cell(6, "Run Exh", 1, kTabNCAT), EditF(pm * 1.0f / 0.9f, 12, 5));
    EXPECT_EQ(cell(8, "Run Exh", 1, kTabLPG), "     0.00000");
    EXPECT_EQ(cell(8, "Run Exh", 1, kTabDSL), EditF(stored(Pollutant::PM, 1, 1, kTabDSL) * 0.92f / 1.0f, 12, 5));
    const float cat25 = stored(Pollutant::PM, 3, 2, kTabCAT) * 0.9f / 0.97f;
    const float ncat25 = stored(Pollutant::PM, 3, 2, kTabNCAT) * 0.68f / 0.9f;
    const float dsl25 = stored(Pollutant::PM, 3, 2, kTabDSL) * 0.92f / 1.0f;
    EXPECT_EQ(cell(8, "Start Ex", 2, kTabTOT), EditF(ncat25 + cat25 + dsl25 + 0.0f, 12, 5));
    // The GAS column of the standard .tvk heavy trucks.
    PlanRowState s;
    s.pollutant = Pollutant::PM;
    s.pm_ordinal = 3;
    s.pm_choice = 2;
    EXPECT_FLOAT_EQ(PlanCellValue(s, Process::RunningExhaust, {26, kTabGAS}),
                    stored(Pollutant::PM, 1, 26, kTabNCAT) * 0.68f / 0.9f + stored(Pollutant::PM, 1, 26, kTabCAT) * 0.9f / 0.97f);
    // Hot soak carries no particulate fraction: converted to 0.
    EXPECT_EQ(PlanCellValue(s, Process::HotSoak, {1, kTabNCAT}), 0.0f);

    // VOC: the first block has the exhaust pair, then the evaporative block.
    EXPECT_EQ(csv.count({1, "Run Exh"}), 1u);
    EXPECT_EQ(csv.count({1, "Diurnal"}), 1u);
    EXPECT_EQ(csv.count({2, "Diurnal"}), 0u);

    // With THC the first block is the evaporative block alone.
    const Files thc = write(scen({PlanReportKind::CsvStandard, PlanReportKind::TvkStandard}, 1), pos());
    const Lines c = test::planning::sections(thc.csv)[0];
    const auto title = std::find(c.begin(), c.end(), " Total Hydrocarbon Emissions  ");
    ASSERT_NE(title, c.end());
    EXPECT_EQ(*(title + 1), "");
    EXPECT_EQ((title + 2)->substr(0, 8), "Diurnal,");
    const test::planning::Blocks tvk = test::planning::blocks_of(test::planning::sections(thc.tvk)[0], false);
    EXPECT_EQ(tvk.count({1, "Run Exh"}), 0u);
    EXPECT_EQ(tvk.count({1, "Resting"}), 1u);

    // The exponent option changes the pollutant cells only.
    option_flags().set(OptionFlag::EFOR, true);
    const Files e = write(scen({PlanReportKind::CsvStandard}), pos());
    const test::planning::Blocks ce = test::planning::blocks_of(test::planning::sections(e.csv)[0], true);
    EXPECT_EQ(ce.at({2, "Run Exh"}).at(15), " 0.0000000E+00");  // LGV4 NCAT
    EXPECT_EQ(ce.at({2, "Start Ex"}).at(70), " 1.2345670E+06");  // FBDD NCAT
    const Lines cl = test::planning::sections(e.csv)[0];
    const Lines cf = test::planning::sections(f.csv)[0];
    for (std::size_t i = 0; i < 13; ++i) {
        // The header (its option text aside), the heading and the activity rows.
        if (i != 1) {
            EXPECT_EQ(cl[i], cf[i]) << i;
        }
    }
}

TEST_F(PlanningReportTest, FilesAgreeWithEachOther) {
    fill_report(false);
    for (int hc : {1, 9}) {
        for (int pm : {1, 2, 3}) {
            SCOPED_TRACE(hc * 10 + pm);
            const Files f = write(all_kinds(hc, pm), pos());
            const std::vector<Lines> tvk = test::planning::sections(f.tvk);
            const test::planning::Blocks csv = test::planning::blocks_of(test::planning::sections(f.csv)[0], true);
            test::planning::check_csv_totals(csv);
            test::planning::check_tvk_against_csv(test::planning::blocks_of(tvk[0], false), PlanReportKind::TvkStandard, csv);
            test::planning::check_tvk_against_csv(test::planning::blocks_of(tvk[1], false), PlanReportKind::TvkHDDetail, csv);
            test::planning::check_ctf_against_csv(test::planning::sections(f.ctf)[0], csv, hc, pm);
        }
    }
}

TEST_F(PlanningReportTest, TransferFileFieldsAndCodes) {
    const Files f = write(all_kinds(), pos());
    // .bcd.csv: PC NCAT running exhaust, CO first with VOC; trips shown as 1234570.
    const std::vector<std::string> b = test::planning::split(f.bcd.at(1), ',');
    EXPECT_EQ(b[0], " 2020");
    EXPECT_EQ(b[1], "1976");
    EXPECT_EQ(b[2], "2020");
    EXPECT_EQ(b[5], "  1234570.    ");
    EXPECT_EQ(b[8], "PC  ");
    EXPECT_EQ(b[9], "NCAT");
    EXPECT_EQ(b[10], "CO");
    EXPECT_EQ(b[11], "Run Exh ");
    EXPECT_EQ(b[12], EditF(stored(Pollutant::CO, 1, 1, kTabNCAT), 12, 6));
    EXPECT_EQ(b[13], "Day ");
    // The pollutants of one class, table and process: CO, NOx, PM10, VOC, CO2.
    std::vector<std::string> pols;
    for (std::size_t i = 1; i <= 5; ++i) pols.push_back(test::planning::split(f.bcd[i], ',')[10]);
    EXPECT_EQ(pols, (std::vector<std::string>{"CO", "NOx", "PM10", "VOC", "CO2"}));
    // CO2 in tonnes there.
    EXPECT_EQ(test::planning::split(f.bcd[5], ',')[12], EditF(stored(Pollutant::CO2, 1, 1, kTabNCAT), 12, 6));

    // .ctf of the territory's sub-area 43: district 3, basin 12, county 38.
    const std::vector<std::string> r = test::planning::split(f.ctf.at(9), ',');
    EXPECT_EQ(r[0], "2020");
    EXPECT_EQ(r[1], "TVS");
    EXPECT_EQ(r[2], "TS ");
    EXPECT_EQ(r[3], "38");
    EXPECT_EQ(r[4], "71070611000000");
    EXPECT_EQ(r[20], "16113");
    EXPECT_EQ(r[22], "     Annual   ");
    EXPECT_EQ(r[24], "\"       V3.1.0.0\"");
    EXPECT_EQ(r[25], "KOV");
    EXPECT_EQ(r[26], "12/18/19");
    // PR of running exhaust: VKT x 365; EF = 730000 x E / PR.
    const float vkt = engine::RES_VKT()(Hour{25}, ClassRowOf(VehClass::PC), tab(kTabNCAT), ResultStage::Report);
    const float rate = vkt * 365.0f;
    EXPECT_EQ(r[5], RealToText10F(rate).substr(0, 10));
    const float e = stored(Pollutant::VOC, 1, 1, kTabNCAT);
    EXPECT_EQ(r[21], EditF((730000.0f * e) / rate, 12, 4));
    EXPECT_EQ(r[23], EditF(e, 12, 4));
    EXPECT_EQ(test::planning::split(f.ctf.at(13), ',')[20], "85101");  // the PM record, PM10
    // Tyre wear of PC NCAT and brake wear of LGV6 DSL.
    EXPECT_EQ(CtfEic(VehClass::PC, kTabNCAT, Process::TyreWear), "71071802480000");
    EXPECT_EQ(CtfEic(VehClass::LGV6, kTabDSL, Process::BrakeWear), "74276854100000");
    // LPG and TOT take the catalyst codes: no built-in record has an invalid code.
    EXPECT_EQ(CtfEic(VehClass::PC, kTabLPG, Process::HotSoak), "71074011000000");
    for (const std::string& l : console()) EXPECT_EQ(l.find("Invalid EIC"), std::string::npos) << l;
}

TEST_F(PlanningReportTest, AreaCodesOfEveryAreaKind) {
    struct Case {
        int area_method, area_type, area_number, sub_area;
        const char *dis, *basin, *county;
    };
    const Case cases[] = {
        {scenario::kAreaMethodOneCounty, 4, 38, 43, "TVS", "TS ", "38"},  // the territory's sub-area
        {scenario::kAreaMethodByArea, 4, 38, -1, "---", "---", "38"},     // calendar-year block, county 38
        {scenario::kAreaMethodByArea, 2, 12, -1, "---", "TS ", "--"},     // basin 12
        {scenario::kAreaMethodByArea, 3, 3, -1, "TVS", "---", "--"},      // district 3
        {scenario::kAreaMethodByArea, 1, 0, -1, "---", "---", "--"},      // the state
        {scenario::kAreaMethodByArea, 2, 12, 70, "---", "---", "--"},     // the spare sub-area has no row
        {scenario::kAreaMethodByArea, 2, 99, -1, "---", "---", "--"},     // no such basin
        {scenario::kAreaMethodByArea, 4, 59, -1, "---", "---", "--"},     // no such county
    };
    for (const Case& c : cases) {
        ScenRec s = scen({PlanReportKind::Pyrante});
        s.area_method = c.area_method;
        s.area_type = c.area_type;
        s.area_number = c.area_number;
        const CtfAreaCodes codes = CtfAreaCodesOf(s, pos(0, c.sub_area));
        EXPECT_EQ(codes.district, c.dis) << c.area_type << "/" << c.area_number << "/" << c.sub_area;
        EXPECT_EQ(codes.basin, c.basin);
        EXPECT_EQ(codes.county, c.county);
    }
    // The made district codes: 35, three characters each, all distinct.
    std::vector<std::string> codes;
    for (int d = 1; d <= 35; ++d) codes.push_back(DIST_CODE3(d));
    for (const std::string& code : codes) EXPECT_EQ(code.size(), 3u);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::unique(codes.begin(), codes.end()), codes.end());
    EXPECT_EQ(BASIN_CODE3(12), "TS ");
}

TEST_F(PlanningReportTest, ProcessRateTextAndInvalidCodes) {
    struct Case {
        float rate;
        const char* text;
        bool overflow;
    };
    const Case cases[] = {
        {0.0f, "        0.", false},
        {1234567.0f, "  1234570.", false},
        {1.5e9f, "1500000000", false},  // ten digits, the point dropped
        {9.99999e9f, "9999990000", false},
        {1.0e10f, "**********", true},
        {3.0e12f, "**********", true},
    };
    for (const Case& c : cases) {
        bool overflow = false;
        EXPECT_EQ(CtfRateText(c.rate, overflow), c.text) << c.rate;
        EXPECT_EQ(overflow, c.overflow) << c.rate;
    }
    // A process without a code makes the EIC invalid.
    EXPECT_EQ(CtfEic(VehClass::PC, kTabNCAT, Process::TotalExhaust), "710-9911000000");
    EXPECT_EQ(CtfEic(VehClass::PC, kTabDSL, Process::HotSoak), "710-9912100000");
    EXPECT_EQ(DB_POL_CODE(Pollutant::PM, 1), 11101);
    EXPECT_EQ(DB_POL_CODE(Pollutant::PM, 3), 88101);
    EXPECT_EQ(DB_POL_CODE(Pollutant::PM, 7), 11101);
    // A huge travel makes PR overflow: asterisks, and the file's one warning
    // (here for the emission factor of CO2 over few vehicles, which comes first).
    engine::RES_VKT()(Hour{25}, ClassRowOf(VehClass::TAXI), tab(kTabCAT), ResultStage::Report) = 1.0e9f;
    const Files f = write(scen({PlanReportKind::Pyrante}), pos());
    int stars = 0;
    for (const std::string& l : f.ctf) stars += l.find(",**********,") != std::string::npos;
    EXPECT_EQ(stars, 3 * 7);  // running exhaust, tyre and brake wear, seven pollutants each
    int warnings = 0;
    for (const std::string& l : console()) warnings += l.find("written as asterisks in file") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST(PlanningCells, ActivityAndRateTextsAreTheReportTexts) {
    // The cells edit whole numbers directly: the texts of the report fields.
    std::uint32_t state = 777u;
    const auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    for (int i = 0; i < 100000; ++i) {
        const double mag = std::pow(10.0, static_cast<double>(next() % 1300) / 100.0 - 2.0);
        float v = static_cast<float>(mag);
        if (i % 4 == 0) v = static_cast<float>(next() % 4000) * 0.25f;  // half-way cases
        if (i % 50 == 0) v = -v;
        bool overflow = false;
        EXPECT_EQ(ActivityCellText(v, false, overflow), PadRight(RealToText10(v), 14)) << v;
        EXPECT_EQ(overflow, RealToText10(v)[0] == '*');
        EXPECT_EQ(ActivityCellText(v, true, overflow), PadRight(RealToText14(v), 14)) << v;
        EXPECT_EQ(overflow, RealToText14(v)[0] == '*');
        if (v < 1.0e10f) {
            EXPECT_EQ(CtfRateText(v, overflow), PadRight(RealToText10F(v), 10).substr(0, 10)) << v;
        }
    }
}

TEST_F(PlanningReportTest, ModelYearWindowAndAreaTextsOfTheBcdFile) {
    ScenRec s = scen({PlanReportKind::Bcd});
    for (int y = 1965; y <= 2040; ++y) s.myr(y) = y > 2030;  // none inside 1976..2020
    s.area_method = scenario::kAreaMethodByArea;
    const Files f = write(s, pos(0, -1));
    const std::vector<std::string> b = test::planning::split(f.bcd.at(1), ',');
    EXPECT_EQ(b[1], "2041");
    EXPECT_EQ(b[2], "1964");
    EXPECT_EQ(b[3], "ZUR Sub-Area         ");
    EXPECT_EQ(b[4], "Tarvessia ZUR Grand T");
}

TEST_F(PlanningReportTest, OptionsChooseTheKindsAndHoursMakeSections) {
    // Nothing selected: nothing written.
    Files f = write(scen({}), pos());
    EXPECT_TRUE(f.tvk.empty() && f.csv.empty() && f.bcd.empty() && f.ctf.empty());
    // The heavy-duty tables alone; hourly sections, the vehicles the same in each.
    f = write(scen({PlanReportKind::TvkHDDetail, PlanReportKind::Bcd}), pos(), {3, 25});
    const std::vector<Lines> tvk = test::planning::sections(f.tvk);
    ASSERT_EQ(tvk.size(), 2u);
    EXPECT_EQ(tvk[0][7], "Emissions: Tonnes Per Hr02");
    EXPECT_EQ(tvk[1][7], "Emissions: Tonnes Per Day");
    EXPECT_EQ(tvk[0][8].size(), 309u);
    EXPECT_EQ(tvk[0][12], tvk[1][12]);  // Vehicles
    EXPECT_NE(tvk[0][13], tvk[1][13]);  // VKT
    EXPECT_EQ(f.bcd.size(), 2u * 3201u);
    EXPECT_EQ(f.bcd[3201], BcdColumnLine());
    EXPECT_EQ(f.bcd[1].substr(f.bcd[1].size() - 5), ",Hr02");
    EXPECT_EQ(f.bcd[3202].substr(f.bcd[3202].size() - 5), ",Day ");
}

TEST_F(PlanningReportTest, ValuesThatCannotBeWrittenFailTheInputFile) {
    engine::RES_EMIS()(Pollutant::CO, Process::RunningExhaust, ClassRowOf(VehClass::PC), tab(kTabCAT), Hour{25}, ResultStage::Report) =
        std::nanf("");
    EXPECT_THROW(write(scen({PlanReportKind::CsvStandard}), pos()), InputFileFailed);
    for (int u : kUnits) channels().close(u);
    fill_report();
    engine::RES_TRIPS()(Hour{25}, ClassRowOf(VehClass::MC), tab(kTabDSL), ResultStage::Report) = INFINITY;
    EXPECT_THROW(write(scen({PlanReportKind::Pyrante}), pos()), InputFileFailed);
    for (int u : kUnits) channels().close(u);
    // A full disk fails the input file as well.
    fill_report();
    if (fs::exists("/dev/full")) {
        ASSERT_EQ(channels().open(kTvkUnit, "/dev/full", OpenMode::Write), kStatusOk);
        ScenRec s = scen({PlanReportKind::TvkStandard});
        RunPosition p = pos();
        EXPECT_THROW(
            {
                Print_Talvek(s, p, 25);
                CheckedFlush(kTvkUnit, "test");
            },
            InputFileFailed);
        channels().close(kTvkUnit);
    }
}

}  // namespace
}  // namespace zanto::reports
