// Tests of the detailed inventory file on accumulator levels filled by hand:
// golden headers for the four HC choices and a golden area of records (TG,
// MY with its speed-bin records, Vh, Ar, CY); the number texts, travel in
// km, the particulate sizes converted from the stored size, the NO2 columns,
// the speed-bin records and labels, the hourly periods, and the refusals
// (calls outside the levels, tables and time indices, values that are not
// finite, a full disk).
#include "reports/inventory/tkn_records.hpp"

#include "core/channels.hpp"
#include "core/checked_output.hpp"
#include "core/message_fixture.hpp"
#include "core/text.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/work/inv_acc.hpp"
#include "reports/inventory/planning_check.hpp"
#include "reports/report_output.hpp"
#include "reports/report_position.hpp"
#include "run/step_dispatch.hpp"
#include "scenario/areas.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace zanto::reports {

using scenario::TalvekReport;

namespace {

namespace fs = std::filesystem;
using scenario::ScenRec;
using test::planning::Lines;
using test::planning::split;

using engine::DetailTable;
using engine::InvPolSlot;
constexpr DetailTable kNCAT = engine::kTabNonCat;
constexpr DetailTable kCAT = engine::kTabCat;
constexpr DetailTable kGAS = engine::kTabGas;
constexpr DetailTable kDSL = engine::kTabDiesel;
constexpr DetailTable kLPG = engine::kTabLPG;
constexpr DetailTable kTOT = engine::kTabTotal;
constexpr auto kAllTables = index_range(kNCAT, kTOT);

// The numbers of a table, pollutant slot and process, for the values filled in.
float num(DetailTable tb) { return static_cast<float>(index_value(tb)); }
int num(InvPolSlot g) { return index_value(g); }
int num(Process q) { return index_value(q); }

// The label of a speed-bin record as the writer forms it.
std::string speed_label(int upper_mph, DetailTable table) {
    char label[32] = "Spd";
    return std::string(TknSpeedLabelInto(label, upper_mph, DetailTableCode(index_value(table))));
}

fs::path golden_dir() { return fs::path(ZANTO_TEST_DATA_DIR) / "reports" / "tkn"; }

void expect_golden(const Lines& lines, const std::string& name) { test::ExpectGolden(lines, golden_dir() / name); }

// Clears every level and leaves the marks as at program start.
void clear_levels() {
    for (int level = 1; level <= 5; ++level) {
        engine::MarkLevelWritten(level);
        engine::ZeroAreaResults(level);
        engine::MarkLevelWritten(level);
    }
}

// Stored with-I/M particulate by process (running, start exhaust) and table
// NCAT, CAT, DSL, LPG; the other pollutants get (100 g + p + tb / 2).
constexpr float kPmRunex[] = {9.0f, 97.0f, 46.0f, 3.0f};
constexpr float kPmStrex[] = {1.8f, 9.7f, 9.2f, 1.0f};

// Fills a level at the time indices 3 and 25: activity with the texts of the
// number edits at level 2 (doubled at each level above), emissions and NO2
// distinct from each other, and the without-I/M members far off, so a column
// that read them would show.
void fill_level(int level) {
    engine::InvAccRec& acc = engine::InvAcc();
    const float k = std::ldexp(1.0f, level - 2);
    const DetailTable parts[] = {kNCAT, kCAT, kDSL, kLPG};
    const float pop[] = {0.375f, 1234.5f, 1048576.0f, 0.0f};
    const float miles[] = {100.0f, 62.5f, 2.0e7f, 0.5f};
    const float trips[] = {0.0f, 0.03125f, 12.5f, 2.0f};
    const InvPolSlot pm = engine::InvPolSlotOf(Pollutant::PM);
    for (int t : {3, 25}) {
        for (int i = 0; i < 4; ++i) {
            const DetailTable tb = parts[i];
            acc.activity(tb, Hour{t}, engine::kActPop, level) = pop[i] * k;
            acc.activity(tb, Hour{t}, engine::kActTravel, level) = miles[i] * k;
            acc.activity(tb, Hour{t}, engine::kActTrips, level) = trips[i] * k;
            for (Process p : index_range<Process>(1, 15)) {
                for (InvPolSlot g : index_range<InvPolSlot>(1, 11)) {
                    float v = (static_cast<float>(100 * num(g) + num(p)) + 0.5f * num(tb)) * k;
                    if (g == pm && p == Process::RunningExhaust) v = kPmRunex[i] * k;
                    if (g == pm && p == Process::StartExhaust) v = kPmStrex[i] * k;
                    acc.emissions(2, g, p, tb, Hour{t}, level) = v;
                    acc.emissions(1, g, p, tb, Hour{t}, level) = 99999.0f;
                }
                acc.no2(2, p, tb, Hour{t}, level) = 0.03125f * (static_cast<float>(num(p)) + num(tb)) * k;
                acc.no2(1, p, tb, Hour{t}, level) = 88888.0f;
            }
        }
        // GAS and TOT as the roll-up forms them.
        const auto complete = [&](auto&& at) {
            at(kGAS) = at(kNCAT) + at(kCAT);
            at(kTOT) = at(kNCAT) + at(kCAT) + at(kDSL) + at(kLPG);
        };
        for (engine::ActivityQuantity q : index_range(engine::kActTravel, engine::kActPop))
            complete([&](DetailTable tb) -> float& { return acc.activity(tb, Hour{t}, q, level); });
        for (int m = 1; m <= 2; ++m)
            for (Process p : index_range<Process>(1, 15)) {
                for (InvPolSlot g : index_range<InvPolSlot>(1, 11))
                    complete([&](DetailTable tb) -> float& { return acc.emissions(m, g, p, tb, Hour{t}, level); });
                complete([&](DetailTable tb) -> float& { return acc.no2(m, p, tb, Hour{t}, level); });
            }
    }
    engine::MarkLevelWritten(level);
}

// Speed-bin emissions of the level in bin 3 only (day), and the travel of
// bins 1 to 3.
void fill_speed_bin_3(int level) {
    engine::InvAccRec& acc = engine::InvAcc();
    const SpeedBin bin3{3};
    for (DetailTable tb : kAllTables) {
        for (InvPolSlot g : index_range<InvPolSlot>(1, engine::kInvPolSlots)) {
            acc.speed_emissions(2, g, bin3, tb, Hour{25}, level) = static_cast<float>(num(g)) + 0.25f * num(tb);
            acc.speed_emissions(1, g, bin3, tb, Hour{25}, level) = 77777.0f;
        }
        for (SpeedBin b : index_range<SpeedBin>(1, 3))
            acc.speed_travel(tb, Hour{25}, b, level) = static_cast<float>(10 * index_value(b)) + num(tb);
    }
    engine::MarkWritten(engine::InvMember::SpeedEmissions, level, kGAS);
}

class TknRecordsTest : public test::MessageFixture {
protected:
    void SetUp() override {
        MessageFixture::SetUp();
        saved_name_ = scenario::ProgramName();
        saved_version_ = scenario::ProgramVersionText();
        scenario::ProgramName() = "Zanto-VQ";
        scenario::ProgramVersionText() = "V3.1.0.0";
        ResetReportWarnings();
        clear_levels();
        for (int level = 1; level <= 5; ++level) fill_level(level);
    }
    void TearDown() override {
        channels().close(kTknUnit);
        clear_levels();
        scenario::ProgramName() = saved_name_;
        scenario::ProgramVersionText() = saved_version_;
        ResetReportWarnings();
        MessageFixture::TearDown();
    }

    // A By-Area TALVEK scenario of the territory with the model-year and
    // speed-bin details, bins of 5 mph.
    static ScenRec scen(int hc = 9, int pm = 2) {
        ScenRec s;
        scenario::InitScenDefaults(s);
        s.mode = scenario::kModeTalvek;
        s.title = "Detail, 2020";
        s.area_method = scenario::kAreaMethodByArea;
        s.area_type = scenario::kAreaTypeCounty;
        s.area_number = 38;
        s.hc_mode = hc;
        s.pm_mode = pm;
        s.talvek_rpt = scenario::TalvekRptFlags{};
        s.talvek_rpt(TalvekReport::Detail_ModelYear) = s.talvek_rpt(TalvekReport::Detail_Speeds) = true;
        s.talvek_speed_bin = 5;
        s.talvek_hourly = false;
        return s;
    }
    // Model year 2010 of private cars in sub-area 43.
    static RunPosition pos() {
        RunPosition p = test::report_position(scenario::kAreaMethodByArea, scenario::kAreaTypeCounty, 38, 1, 43);
        p.scenario = 1;
        p.veh_class = index_from<VehClass>(1);
        p.model_year = 2010;
        return p;
    }

    // Runs `body` with the file open in the test folder; returns its lines.
    template <class Body>
    Lines write(Body body) {
        EXPECT_EQ(channels().open(kTknUnit, dir.file("t.tkn.csv"), OpenMode::Write), kStatusOk);
        body();
        channels().close(kTknUnit);
        return test::file_lines(dir.file("t.tkn.csv"));
    }

    // One record of the level, table and day.
    Lines record(ScenRec s, RunPosition p, int level, DetailTable table, std::string_view type = "MY") {
        return write([&] {
            reports::Print_Tkn_Rec(type, PadRight(DetailTableCode(index_value(table)), 16), level, s, p, table, 25);
        });
    }

    std::string saved_name_, saved_version_;
};

// The column of a record by its name in the column line.
std::string field(const std::string& record, std::string_view column, int hc = 9) {
    const std::vector<std::string> names = split(TknColumnLine(hc), ',');
    const std::vector<std::string> cells = split(record, ',');
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == column) return i < cells.size() ? cells[i] : "<missing>";
    return "<no column " + std::string(column) + ">";
}
double number(const std::string& record, std::string_view column) {
    return std::strtod(field(record, column).c_str(), nullptr);
}

TEST_F(TknRecordsTest, GoldenHeadersOfTheFourHcChoices) {
    const Lines lines = write([&] {
        for (int hc : {1, 8, 9, 11}) {
            ScenRec s = scen(hc);
            RunPosition p = pos();
            reports::Print_Tkn_Header(s, p);
        }
    });
    expect_golden(lines, "headers.tkn.csv");
    // Each header: eight "#" lines (the I/M line included, no rule), then
    // the 31 columns; Pb and SOx give none.
    ASSERT_EQ(lines.size(), 4u * 9u);
    const char* slot1[] = {"THC", "TOG", "VOC", "CH4"};
    for (int k = 0; k < 4; ++k) {
        const std::size_t at = static_cast<std::size_t>(9 * k);
        EXPECT_EQ(lines[at + 7], "# Emissions:,Tonnes Per Period");
        const std::vector<std::string> names = split(lines[at + 8], ',');
        ASSERT_EQ(names.size(), static_cast<std::size_t>(kTknFields));
        const std::string hc = slot1[k];
        const std::vector<std::string> want = {hc + "_RUNEX", hc + "_STREX", hc + "_DIURN",
                                               hc + "_HTSK",  hc + "_RUNLS", hc + "_RESTL"};
        EXPECT_EQ(std::vector<std::string>(names.begin() + 11, names.begin() + 17), want);
        EXPECT_EQ(lines[at + 8].find("Pb"), std::string::npos);
        EXPECT_EQ(lines[at + 8].find("SOx"), std::string::npos);
    }
    EXPECT_EQ(lines[26],
              "RecType,ScenNum,CalYr,Area,Veh,MdlYr,Tech,Period,Pop,VKT,Trips,VOC_RUNEX,VOC_STREX,VOC_DIURN,VOC_HTSK,"
              "VOC_RUNLS,VOC_RESTL,CO_RUNEX,CO_STREX,NOx_RUNEX,NOx_STREX,NO2_RUNEX,NO2_STREX,CO2_RUNEX,CO2_STREX,"
              "PM30_RUNEX,PM30_STREX,PM10_RUNEX,PM10_STREX,PM2.5_RUNEX,PM2.5_STREX");
}

// One area of a daily run as the steps write it: the header, two technology
// groups, a model year with its speed-bin records, the class, the area and
// the calendar year.
TEST_F(TknRecordsTest, GoldenAreaOfRecords) {
    fill_speed_bin_3(engine::kLevelModelYear);
    ScenRec s = scen();
    RunPosition p = pos();
    const Lines lines = write([&] {
        reports::Print_Tkn_Header(s, p);
        p.tg = 7;
        p.evap_tg = false;
        reports::Print_Tkn_Rec("TG", PadRight(scenario::TGLabel(p), 16), 1, s, p, kDSL, 25);
        p.tg = 12;
        p.evap_tg = true;
        reports::Print_Tkn_Rec("TG", PadRight(scenario::TGLabel(p), 16), 1, s, p, kNCAT, 25);
        reports::Print_Level_Records("MY", s, p);
        p.model_year = -1;
        reports::Print_Level_Records("Vh", s, p);
        p.veh_class = kNoVehClass;
        p.all_vehicles = true;
        reports::Print_Level_Records("Ar", s, p);
        p.area_index = 0;
        p.sub_area = -1;
        reports::Print_Level_Records("CY", s, p);
    });
    expect_golden(lines, "area-voc-pm10.tkn.csv");
    // Header, 2 TG, 4 MY and 3 bins x 4 tables, then 4 each of Vh, Ar, CY.
    ASSERT_EQ(lines.size(), 9u + 2u + 4u + 12u + 12u);
    for (std::size_t i = 8; i < lines.size(); ++i)
        EXPECT_EQ(split(lines[i], ',').size(), static_cast<std::size_t>(kTknFields)) << lines[i];
    const auto starts = [&](std::size_t i, const std::string& lead) {
        EXPECT_EQ(lines[i].substr(0, lead.size()), lead) << "line " << i + 1;
    };
    starts(9, "TG,1,2020,Tarvessia     (VQ),PC,2010,Ex007,Day,");
    starts(10, "TG,1,2020,Tarvessia     (VQ),PC,2010,Ev012,Day,");
    starts(11, "MY,1,2020,Tarvessia     (VQ),PC,2010,GAS,Day,");
    starts(15, "MY,1,2020,Tarvessia     (VQ),PC,2010,Spd008_GAS,Day,");
    starts(27, "Vh,1,2020,Tarvessia     (VQ),PC,AllMYr,GAS,Day,");
    starts(31, "Ar,1,2020,Tarvessia     (VQ),ALL,AllMYr,GAS,Day,");
    starts(35, "CY,1,2020,Tarvessia ZUR,ALL,AllMYr,GAS,Day,");
}

TEST_F(TknRecordsTest, NumberTextsAndTravelInKilometres) {
    const ScenRec s = scen();
    struct Case {
        DetailTable table;
        std::string_view column;
        std::string text;
    };
    const Case cases[] = {
        {kNCAT, "Pop", "0.3750000"},      {kCAT, "Pop", "1234.500"},        {kCAT, "Trips", "3.1250000E-02"},
        {kDSL, "Pop", "1048576."},        {kLPG, "Pop", "0"},               {kNCAT, "Trips", "0"},
        {kNCAT, "VKT", "160.9344"},       {kDSL, "VKT", "3.2186880E+07"},   {kCAT, "CO_RUNEX", "202.0000"},
        {kNCAT, "VOC_RESTL", "909.5000"}, {kDSL, "NO2_STREX", "0.2187500"}, {kTOT, "Trips", "14.53125"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " of table " + std::to_string(index_value(c.table)));
        const Lines l = record(s, pos(), engine::kLevelModelYear, c.table);
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(field(l[0], c.column), c.text);
        EXPECT_EQ(l[0].find(' ', 30), std::string::npos) << "no blank after the area";
    }
}

TEST_F(TknRecordsTest, ParticulateSizesFromTheStoredSize) {
    // The size fractions of the exhaust processes as given for the tables:
    // NCAT 1 / 0.9 / 0.68, CAT 1 / 0.97 / 0.9, DSL 1 / 1 / 0.92, LPG none.
    const double frac[4][3] = {{1.0, 0.9, 0.68}, {1.0, 0.97, 0.9}, {1.0, 1.0, 0.92}, {0.0, 0.0, 0.0}};
    const char* runex[] = {"PM30_RUNEX", "PM10_RUNEX", "PM2.5_RUNEX"};
    const char* strex[] = {"PM30_STREX", "PM10_STREX", "PM2.5_STREX"};
    const DetailTable parts[] = {kNCAT, kCAT, kDSL, kLPG};
    const auto near = [](double got, double want) { return std::fabs(got - want) <= 2e-6 * std::fabs(want) + 1e-9; };
    for (int choice = 1; choice <= 3; ++choice) {
        const ScenRec s = scen(9, choice);
        // Per table: the column of the chosen size is the stored value; each
        // other size is stored x frac(k) / frac(choice), 0 without fractions.
        double converted_r[4][3] = {};
        double converted_s[4][3] = {};
        for (int i = 0; i < 4; ++i) {
            const Lines l = record(s, pos(), 2, parts[i]);
            ASSERT_EQ(l.size(), 1u);
            for (int k = 1; k <= 3; ++k) {
                SCOPED_TRACE("choice " + std::to_string(choice) + " size " + std::to_string(k) + " table " +
                             std::to_string(index_value(parts[i])));
                const double got_r = number(l[0], runex[k - 1]);
                const double got_s = number(l[0], strex[k - 1]);
                converted_r[i][k - 1] = got_r;
                converted_s[i][k - 1] = got_s;
                if (k == choice) {
                    EXPECT_TRUE(near(got_r, kPmRunex[i])) << got_r;
                    EXPECT_TRUE(near(got_s, kPmStrex[i])) << got_s;
                } else if (frac[i][choice - 1] == 0.0) {
                    EXPECT_EQ(field(l[0], runex[k - 1]), "0");
                    EXPECT_EQ(field(l[0], strex[k - 1]), "0");
                } else {
                    EXPECT_TRUE(near(got_r, kPmRunex[i] * frac[i][k - 1] / frac[i][choice - 1])) << got_r;
                    EXPECT_TRUE(near(got_s, kPmStrex[i] * frac[i][k - 1] / frac[i][choice - 1])) << got_s;
                }
            }
        }
        // GAS and TOT: the stored total in the chosen size; each other size
        // rebuilt from the converted parts (LPG adding nothing).
        for (DetailTable table : {kGAS, kTOT}) {
            const Lines l = record(s, pos(), 2, table);
            for (int k = 1; k <= 3; ++k) {
                SCOPED_TRACE("choice " + std::to_string(choice) + " size " + std::to_string(k) + " table " +
                             std::to_string(index_value(table)));
                const int n = table == kGAS ? 2 : 4;
                double want_r = 0.0, want_s = 0.0;
                for (int i = 0; i < n; ++i) {
                    want_r += converted_r[i][k - 1];
                    want_s += converted_s[i][k - 1];
                }
                EXPECT_TRUE(near(number(l[0], runex[k - 1]), want_r)) << number(l[0], runex[k - 1]) << " " << want_r;
                EXPECT_TRUE(near(number(l[0], strex[k - 1]), want_s)) << number(l[0], strex[k - 1]) << " " << want_s;
            }
        }
    }
}

TEST_F(TknRecordsTest, NitrogenDioxideColumnsComeFromTheirOwnAccumulator) {
    constexpr Process kRunex = Process::RunningExhaust, kStrex = Process::StartExhaust;
    for (DetailTable table : kAllTables) {
        const Lines l = record(scen(), pos(), 3, table, "Vh");
        ASSERT_EQ(l.size(), 1u);
        const engine::InvAccRec& acc = engine::InvAcc();
        const InvPolSlot nox = engine::InvPolSlotOf(Pollutant::NOx);
        EXPECT_EQ(field(l[0], "NO2_RUNEX"), RealToTextF(acc.no2(2, kRunex, table, Hour{25}, 3), std::nullopt, "0"));
        EXPECT_EQ(field(l[0], "NO2_STREX"), RealToTextF(acc.no2(2, kStrex, table, Hour{25}, 3), std::nullopt, "0"));
        EXPECT_EQ(field(l[0], "NOx_RUNEX"),
                  RealToTextF(acc.emissions(2, nox, kRunex, table, Hour{25}, 3), std::nullopt, "0"));
        EXPECT_NE(field(l[0], "NO2_RUNEX"), field(l[0], "NOx_RUNEX"));
    }
}

TEST_F(TknRecordsTest, SpeedBinRecordsUpToTheTopBinWithEmissions) {
    ScenRec s = scen();
    RunPosition p = pos();
    // Nothing in any bin: no speed-bin records at all.
    EXPECT_TRUE(write([&] { reports::Print_Tkn_Speeds("MY", s, p, 25); }).empty());

    fill_speed_bin_3(engine::kLevelArea);
    p.veh_class = kNoVehClass;
    p.all_vehicles = true;
    p.model_year = -1;
    const Lines l = write([&] { reports::Print_Tkn_Speeds("Ar", s, p, 25); });
    ASSERT_EQ(l.size(), 12u);
    const char* labels[] = {"Spd008_", "Spd016_", "Spd024_"};
    const char* codes[] = {"GAS", "DSL", "LPG", "TOT"};
    const DetailTable tables[] = {kGAS, kDSL, kLPG, kTOT};
    for (int i = 0; i < 4; ++i)
        for (int b = 1; b <= 3; ++b) {
            const std::string& r = l[static_cast<std::size_t>(3 * i + b - 1)];
            SCOPED_TRACE(r);
            const DetailTable tb = tables[i];
            ASSERT_EQ(split(r, ',').size(), static_cast<std::size_t>(kTknFields));
            EXPECT_EQ(field(r, "RecType"), "Ar");
            EXPECT_EQ(field(r, "Tech"), std::string(labels[b - 1]) + codes[i]);
            EXPECT_EQ(field(r, "Pop"), RealToTextF(engine::InvAcc().activity(tb, Hour{25}, engine::kActPop, 4), {}, "0"));
            EXPECT_EQ(field(r, "VKT"), RealToTextF((static_cast<float>(10 * b) + num(tb)) * 1.609344f, {}, "0"));
            EXPECT_EQ(field(r, "Trips"), "0");
            // Running exhaust of the slot's pollutant (NOx for NO2, the stored
            // PM for every size), nothing for the other processes.
            const auto bin3 = [&](int g) {
                return b == 3 ? RealToTextF(static_cast<float>(g) + 0.25f * num(tb), {}, "0")
                              : std::string("0");
            };
            EXPECT_EQ(field(r, "VOC_RUNEX"), bin3(9));
            EXPECT_EQ(field(r, "CO_RUNEX"), bin3(2));
            EXPECT_EQ(field(r, "NOx_RUNEX"), bin3(3));
            EXPECT_EQ(field(r, "NO2_RUNEX"), bin3(3));
            EXPECT_EQ(field(r, "CO2_RUNEX"), bin3(10));
            for (const char* pm : {"PM30_RUNEX", "PM10_RUNEX", "PM2.5_RUNEX"}) EXPECT_EQ(field(r, pm), bin3(6));
            for (const char* other : {"VOC_STREX", "VOC_DIURN", "VOC_RESTL", "NO2_STREX", "PM2.5_STREX"})
                EXPECT_EQ(field(r, other), "0");
        }
    // The level code is read in any case; an unknown code writes nothing.
    EXPECT_EQ(write([&] { reports::Print_Tkn_Speeds("area", s, p, 25); }).size(), 12u);
    EXPECT_TRUE(write([&] { reports::Print_Tkn_Speeds("TG", s, p, 25); }).empty());
    EXPECT_TRUE(write([&] { reports::Print_Tkn_Speeds("Area2", s, p, 25); }).empty());
}

TEST_F(TknRecordsTest, SpeedLabelsOfTheThreeBinWidths) {
    struct Case {
        int width;
        int bins;
        std::vector<std::string> first, last;
    };
    const Case cases[] = {
        {10, 9, {"Spd016_GAS", "Spd032_GAS", "Spd048_GAS"}, {"Spd144_GAS"}},
        {5, 18, {"Spd008_GAS", "Spd016_GAS", "Spd024_GAS"}, {"Spd136_GAS", "Spd144_GAS"}},
        {1, 90, {"Spd001_GAS", "Spd003_GAS", "Spd004_GAS", "Spd006_GAS", "Spd008_GAS"}, {"Spd142_GAS", "Spd144_GAS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        std::array<float, 90> mids{}, tops{};
        ASSERT_EQ(engine::Get_SpeedBinMids(c.width, mids, tops), c.bins);
        std::vector<std::string> labels;
        for (int b = 0; b < c.bins; ++b)
            labels.push_back(speed_label(static_cast<int>(std::lround(tops[static_cast<std::size_t>(b)])), kGAS));
        EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + static_cast<long>(c.first.size())), c.first);
        EXPECT_EQ(std::vector<std::string>(labels.end() - static_cast<long>(c.last.size()), labels.end()), c.last);
    }
    EXPECT_EQ(speed_label(90, kTOT), "Spd144_TOT");
    // At least three characters after "Spd", zeros in front of the digits
    // (after a minus sign).
    for (const auto& [mph, text] : std::vector<std::pair<int, std::string>>{
             {0, "Spd000_GAS"}, {1, "Spd001_GAS"}, {62, "Spd099_GAS"}, {700, "Spd1120_GAS"}, {-5, "Spd-08_GAS"},
             {-700, "Spd-1120_GAS"}})
        EXPECT_EQ(speed_label(mph, kGAS), text) << mph;
}

// A field's trailing blanks never reach the file, its leading and inner ones
// do; a label of blanks only leaves its field empty.
TEST_F(TknRecordsTest, TrailingBlanksOfAFieldAreDropped) {
    ScenRec s = scen();
    RunPosition p = pos();
    const struct {
        std::string label, tech;
    } cases[] = {{"GAS             ", "GAS"}, {"  Ex 7   ", "  Ex 7"}, {"                ", ""}, {"", ""}};
    for (const auto& c : cases) {
        const Lines l = write([&] { reports::Print_Tkn_Rec("MY  ", c.label, 2, s, p, kGAS, 25); });
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0].rfind("MY,1,2020,", 0), 0u) << l[0];
        EXPECT_EQ(field(l[0], "Tech"), c.tech) << l[0];
        EXPECT_EQ(field(l[0], "Period"), "Day") << l[0];
        EXPECT_NE(l[0].back(), ' ');
    }
}

TEST_F(TknRecordsTest, HourlyLevelsWriteEachHourThenTheDay) {
    ScenRec s = scen();
    s.talvek_hourly = true;
    s.talvek_rpt(TalvekReport::Detail_Speeds) = false;
    RunPosition p = pos();
    p.model_year = -1;
    const Lines l = write([&] { reports::Print_Level_Records("Vh", s, p); });
    ASSERT_EQ(l.size(), 100u);
    for (int t = 1; t <= 25; ++t)
        for (int i = 0; i < 4; ++i) {
            const std::string& r = l[static_cast<std::size_t>(4 * (t - 1) + i)];
            EXPECT_EQ(field(r, "Period"), t == 25 ? "Day" : std::to_string(t)) << r;
            EXPECT_EQ(field(r, "Tech"), std::string(DetailTableCode(index_value(kGAS) + i))) << r;
        }
    // Hour 3 is filled, hour 4 is not.
    EXPECT_EQ(field(l[8], "Pop"), "2469.750");
    EXPECT_EQ(field(l[12], "Pop"), "0");
}

TEST_F(TknRecordsTest, CallsOutsideTheLevelsTablesAndTimesWriteNothing) {
    ScenRec s = scen();
    RunPosition p = pos();
    struct Case {
        int level, table, time_index;
    };
    const Case cases[] = {{0, 3, 25}, {6, 3, 25}, {2, 0, 25}, {2, 7, 25}, {2, 3, 0}, {2, 3, 26}, {-1, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.table) + " " + std::to_string(c.time_index));
        test::headless().console.clear();
        const DetailTable table = index_from<DetailTable>(c.table);
        EXPECT_TRUE(write([&] { reports::Print_Tkn_Rec("MY", "GAS", c.level, s, p, table, c.time_index); }).empty());
        bool reported = false;
        for (const std::string& line : console()) reported = reported || line.find("no record written") != std::string::npos;
        EXPECT_TRUE(reported);
    }
    fill_speed_bin_3(engine::kLevelModelYear);
    for (int t : {0, 26}) {
        test::headless().console.clear();
        EXPECT_TRUE(write([&] { reports::Print_Tkn_Speeds("MY", s, p, t); }).empty());
        EXPECT_FALSE(console().empty());
    }
    // A scenario without a known HC or PM choice has no columns.
    for (auto [hc, pm] : {std::pair{0, 2}, std::pair{9, 0}}) {
        ScenRec bad = scen(hc, pm);
        EXPECT_TRUE(write([&] {
                        reports::Print_Tkn_Header(bad, p);
                        reports::Print_Tkn_Rec("MY", "GAS", 2, bad, p, kGAS, 25);
                    }).empty());
    }
}

// A class's records carry its code, the all-vehicles records the code of
// the ALL row (whatever class the position holds), and a position without a
// class that is not the all-vehicles row "AllVeh".
TEST_F(TknRecordsTest, ClassesOutsideTheCodesAreAllVehicles) {
    struct Case {
        VehClass cls;
        bool all_vehicles;
        const char* code;
    };
    for (const Case& c : {Case{kNoVehClass, false, "AllVeh"}, Case{VehClass::MC, false, "MC"},
                          Case{VehClass::P5, false, "P5"}, Case{kNoVehClass, true, "ALL"},
                          Case{VehClass::PC, true, "ALL"}}) {
        RunPosition p = pos();
        p.veh_class = c.cls;
        p.all_vehicles = c.all_vehicles;
        const Lines l = record(scen(), p, 3, kTOT, "Vh");
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(field(l[0], "Veh"), c.code) << index_value(c.cls) << " " << c.all_vehicles;
    }
    // The record after an all-vehicles one at the same position is its class's.
    RunPosition p = pos();
    p.veh_class = VehClass::PC;
    p.all_vehicles = true;
    ASSERT_EQ(record(scen(), p, 3, kTOT, "Vh").size(), 1u);
    p.all_vehicles = false;
    const Lines l = record(scen(), p, 3, kTOT, "Vh");
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(field(l[0], "Veh"), "PC");
}

TEST_F(TknRecordsTest, NonFiniteValueOrFullDiskFailsTheFile) {
    engine::InvAcc().emissions(2, engine::InvPolSlotOf(Pollutant::VOC), Process::StartExhaust, kDSL, Hour{25}, 2) =
        std::numeric_limits<float>::quiet_NaN();
    ScenRec s = scen();
    RunPosition p = pos();
    ASSERT_EQ(channels().open(kTknUnit, dir.file("nan.tkn.csv"), OpenMode::Write), kStatusOk);
    try {
        reports::Print_Tkn_Rec("MY", "DSL", 2, s, p, kDSL, 25);
        ADD_FAILURE() << "a NaN was written";
    } catch (const InputFileFailed& f) {
        EXPECT_NE(f.text.find("VOC_STREX"), std::string::npos) << f.text;
        EXPECT_NE(f.text.find("nan.tkn.csv"), std::string::npos) << f.text;
    }
    // The other tables of the level still write.
    reports::Print_Tkn_Rec("MY", "NCAT", 2, s, p, kNCAT, 25);
    channels().close(kTknUnit);
    const Lines l = test::file_lines(dir.file("nan.tkn.csv"));
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(field(l[0], "Tech"), "NCAT");

    if (fs::exists("/dev/full")) {
        ASSERT_EQ(channels().open(kTknUnit, "/dev/full", OpenMode::Write), kStatusOk);
        EXPECT_THROW(
            {
                for (int i = 0; i < 200; ++i) reports::Print_Tkn_Rec("MY", "NCAT", 2, s, p, kNCAT, 25);
                CheckedFlush(kTknUnit, "test");
            },
            InputFileFailed);
        channels().close(kTknUnit);
    }
}

}  // namespace
}  // namespace zanto::reports
