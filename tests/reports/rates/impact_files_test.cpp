// The impact files on small run arrays filled by hand: the header records
// byte for byte, the class records, the data records of one class (count,
// order, the fixed lines, the idle record), the binary frames against the
// text lines, the fuel and sulfur oxides of each column, and the once-per-
// file pollutant codes.
#include "reports/rates/impact_files.hpp"

#include "core/channels.hpp"
#include "core/checked_output.hpp"
#include "core/message_fixture.hpp"
#include "data/defaults/fuel_content.hpp"
#include "data/reset.hpp"
#include "engine/activity/area_average.hpp"
#include "run/begin_steps.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/scen_rec.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace zanto::reports {

using scenario::ZantoReport;

namespace {

using engine::RUN_ARRAYS;

// Cuts as well as fills, because resize drops whatever lies past w. Expected lines therefore come
// out exactly w characters wide even when the text is longer.
std::string Pad(std::string s, std::size_t w) {
    s.resize(w, ' ');
    return s;
}

// The payloads of a file of framed records; a frame whose two counts
// disagree fails the test.
std::vector<std::string> Frames(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t at = 0;
    // Reads the count through memcpy because a frame can start at an offset that is not a multiple
    // of four. The caller must make sure four bytes remain at i.
    const auto count = [&](std::size_t i) {
        std::int32_t n = 0;
        std::memcpy(&n, bytes.data() + i, 4);
        return n;
    };
    // A frame is a 4-byte count, n payload bytes and the same count again, so it takes 8 + n
    // bytes. A 45-byte record moves the position on by 53.
    while (at + 8 <= bytes.size()) {
        const std::int32_t n = count(at);
        EXPECT_GT(n, 0);
        // EXPECT_GT records a failure but does not leave the function, so this break is what keeps
        // a bad count from being used as an offset or length. The position then stays short of the
        // end, and the check after the loop fails too.
        if (n <= 0 || at + 8 + static_cast<std::size_t>(n) > bytes.size()) break;
        EXPECT_EQ(count(at + 4 + static_cast<std::size_t>(n)), n);
        out.push_back(bytes.substr(at + 4, static_cast<std::size_t>(n)));
        at += 8 + static_cast<std::size_t>(n);
    }
    EXPECT_EQ(at, bytes.size());
    return out;
}

// Takes a byte offset into the payload, not a field number. The data records place integers at odd
// offsets such as 7, hence the copy instead of a pointer cast.
std::int32_t I32(const std::string& p, std::size_t at) {
    std::int32_t v = 0;
    std::memcpy(&v, p.data() + at, 4);
    return v;
}
float F32(const std::string& p, std::size_t at) {
    float v = 0;
    std::memcpy(&v, p.data() + at, 4);
    return v;
}

// Gives each test a scenario with both impact files chosen and open in a temporary directory. The
// run arrays are not allocated here: a test that fills activity or grams calls AllocRunArrays
// first, after its last change to the list sizes.
class ImpactFilesTest : public test::MessageFixture {
protected:
    scenario::ScenRec scen;
    RunPosition pos;
    test::TempDir dir;

    // The tests only read the program data: one reset serves the suite.
    static void SetUpTestSuite() { data::Reset_All_ProgData(); }

    void SetUp() override {
        MessageFixture::SetUp();
        scenario::InitScenRec(scen);
        scen.mode = scenario::kModeZanto;
        scen.title = "Impact test scenario whose title is longer than forty-three characters";
        scen.zanto_rpt.fill(false);
        scen.zanto_rpt(ZantoReport::BIN) = true;
        scen.zanto_rpt(ZantoReport::ERP) = true;
        scen.hc_mode = 1;
        scen.pm_mode = 2;
        // The tests index the run arrays by these lists: speed entry 1 is idle (0 mph) and entry 2
        // is 30 mph, temperature 1 is 75 and temperature 2 is -40, and there is one humidity.
        set_lists({0.0f, 30.0f}, {75.0f, -40.0f}, {50.0f});
        pos.cal_year = 2025;
        pos.season = 15;
        pos.veh_class = index_from<VehClass>(1);
        pos.set_stamp("2019/12/18 10:30:05");
        open_units();
    }
    // Runs after every test, including those that never allocated the run arrays. Both units are
    // closed before the base fixture is taken down.
    void TearDown() override {
        channels().close(kImpactBinUnit);
        channels().close(kImpactErpUnit);
        engine::DeallocRunArrays();
        MessageFixture::TearDown();
    }
    // Fills all 24 entries of the 1-based lists, so a shorter list leaves nothing from an earlier
    // call: unused speeds and humidities become -1 and unused temperatures -999. The counts come
    // from the vector sizes, so a vector must not exceed 24 values.
    void set_lists(const std::vector<float>& s, const std::vector<float>& t, const std::vector<float>& h) {
        scen.speed_count = static_cast<int>(s.size());
        scen.temp_count = static_cast<int>(t.size());
        scen.rh_count = static_cast<int>(h.size());
        for (int i = 1; i <= 24; ++i) {
            const auto k = static_cast<std::size_t>(i - 1);
            scen.speeds(i) = k < s.size() ? s[k] : -1.0f;
            scen.temps(i) = k < t.size() ? t[k] : -999.0f;
            scen.rhs(i) = k < h.size() ? h[k] : -1.0f;
        }
    }
    // A failed ASSERT here returns from this helper only, and the calling test goes on. Arming
    // both units lets the next class records carry the pollutant codes.
    void open_units() {
        ASSERT_EQ(channels().open(kImpactBinUnit, dir.file("t.bin"), OpenMode::Write), kStatusOk);
        ASSERT_EQ(channels().open(kImpactErpUnit, dir.file("t.erp"), OpenMode::Write), kStatusOk);
        ArmImpactCodes(kImpactBinUnit);
        ArmImpactCodes(kImpactErpUnit);
    }
    // The unit is still open while the file is read back, so buffered records must be flushed
    // first or the lines would come up short.
    std::vector<std::string> erp() {
        channels().flush(kImpactErpUnit);
        return test::file_lines(dir.path() / "t.erp");
    }
    // Each call also checks the framing of the whole file, since Frames fails the test on
    // mismatched counts or leftover bytes.
    std::vector<std::string> bin() {
        channels().flush(kImpactBinUnit);
        return Frames(test::read_file(dir.path() / "t.bin"));
    }
};

TEST_F(ImpactFilesTest, HeaderRecordsByteForByte) {
    // 14 speeds: the second speed record holds one entry in columns 3-5.
    std::vector<float> speeds;
    for (int i = 1; i <= 14; ++i) speeds.push_back(static_cast<float>(5 * i));
    // Three columns hold each temperature: -40 just fits, -120 needs four characters and turns
    // into "***", and 59.6 rounds to 60. The empty humidity list must still give a blank "51"
    // record.
    set_lists(speeds, {-40.0f, -120.0f, 59.6f}, {});
    WriteImpactHeaders(scen, pos);
    const std::vector<std::string> lines = erp();
    const std::vector<std::string> expect = {
        "11" + scen.title.substr(0, 43),
        Pad("12" + scenario::ProgramName() + scenario::MakeRptTitle(scen), 45).substr(0, 45),
        "2 2025                 14 3 0        12/18/19",
        "31  5 10 15 20 25 30 35 40 45 50 55 60 65    ",
        Pad("32 70", 45),
        Pad("41-40***", 45).replace(8, 3, " 60"),
        Pad("51", 45),
    };
    EXPECT_EQ(lines, expect);
    const std::vector<std::string> frames = bin();
    ASSERT_EQ(frames.size(), expect.size());
    // For header records the binary payload is the text line itself, all 45 characters of it, so
    // one expected list serves both files.
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], expect[i]);

    // 13 speeds: one speed record; no speeds: a blank one.
    for (int n : {13, 0}) {
        SCOPED_TRACE(n);
        // Reopening the text file for writing lets erp() see this pass alone. The binary unit
        // keeps collecting records but is not read again in this test.
        channels().close(kImpactErpUnit);
        ASSERT_EQ(channels().open(kImpactErpUnit, dir.file("t.erp"), OpenMode::Write), kStatusOk);
        speeds.resize(static_cast<std::size_t>(n));
        set_lists(speeds, {50.0f}, {50.0f});
        WriteImpactHeaders(scen, pos);
        const std::vector<std::string> l = erp();
        // Two title records, the "2" record and one record each for speeds, temperatures and
        // humidities. With 14 speeds there were seven; finding "41" at index 4 confirms that no
        // second speed record was written.
        ASSERT_EQ(l.size(), 6u);
        EXPECT_EQ(l[3], n == 13 ? "31  5 10 15 20 25 30 35 40 45 50 55 60 65    " : Pad("31", 45));
        EXPECT_EQ(l[4].substr(0, 2), "41");
    }
}

// Class 1's activity: columns 2 (catalyst petrol) and 3 (diesel) only.
void FillActivity() {
    // The arrays must be allocated before this call. The amounts give easy shares: 3000 of 4000 km
    // and 600 of 800 trips are 0.75, while 100 of 125 vehicles are 0.8.
    engine::RunArrays& ra = RUN_ARRAYS();
    const ClassRow pc = ClassRowOf(VehClass::PC);
    ra.VKT_CLS(pc, 2) = 3000.0f;
    ra.TRIP_CLS(pc, 2) = 600.0f;
    ra.VEH_CLS(pc, 2) = 100.0f;
    ra.VKT_CLS(pc, 3) = 1000.0f;
    ra.TRIP_CLS(pc, 3) = 200.0f;
    ra.VEH_CLS(pc, 3) = 25.0f;
}

TEST_F(ImpactFilesTest, ClassRecordsAndCodesOncePerFile) {
    ASSERT_TRUE(engine::AllocRunArrays(scen));
    FillActivity();
    WriteImpactClassRecords(scen, pos);
    WriteImpactClassRecords(scen, pos);  // a second class end: no second "8"
    const std::vector<std::string> l = erp();
    // Each call writes a "6" and a "7" record for four columns, eight in all. Two calls make 16,
    // and the single "8" record after the first eight makes 17.
    ASSERT_EQ(l.size(), 17u);
    EXPECT_EQ(l[0], "6A 11PC  NCAT 0.0000 0.0000 0.0000      0.   ");
    EXPECT_EQ(l[1], "7A 11PC  NCAT 0.000000 0.000000 0.000000     ");
    // The last number is yearly travel per vehicle: 3000 / 100 = 30 a day, times 365 is 10950.
    // Diesel has 1000 / 25 = 40 a day, giving 14600.
    EXPECT_EQ(l[2], "6B 12PC  CAT  0.7500 0.7500 0.8000  10950.   ");
    EXPECT_EQ(l[4], "6C 13PC  DSL  0.2500 0.2500 0.2000  14600.   ");
    EXPECT_EQ(l[8], "8 THC CO  NOX CO2 EX10TW10BW10FUELEVAP       ");
    EXPECT_EQ(l[9].substr(0, 2), "6A");
    EXPECT_FLOAT_EQ(RUN_ARRAYS().COL_SHARE_CLS(3, ClassRowOf(VehClass::PC), 2), 0.8f);
    EXPECT_EQ(bin().size(), 17u);
    // A freshly opened file gets the codes again.
    channels().close(kImpactErpUnit);
    ASSERT_EQ(channels().open(kImpactErpUnit, dir.file("t.erp"), OpenMode::Write), kStatusOk);
    ArmImpactCodes(kImpactErpUnit);
    // Changing both modes shows that the code record follows the scenario: THC becomes VOC, and
    // the three particulate labels go from 10 to 2_.
    scen.hc_mode = 9;
    scen.pm_mode = 3;
    WriteImpactClassRecords(scen, pos);
    EXPECT_EQ(erp()[8], "8 VOC CO  NOX CO2 EX2_TW2_BW2_FUELEVAP       ");
}

TEST_F(ImpactFilesTest, FuelAndSulfurOxidesByColumn) {
    ASSERT_TRUE(engine::AllocRunArrays(scen));
    engine::RunArrays& ra = RUN_ARRAYS();
    for (int col = 1; col <= 4; ++col) {
        ra.Grams_IM(2, 1, 1, index_from<Process>(1), index_from<Pollutant>(1), col) = 1.0f;     // THC
        ra.Grams_IM(2, 1, 1, index_from<Process>(1), index_from<Pollutant>(2), col) = 10.0f;    // CO
        ra.Grams_IM(2, 1, 1, index_from<Process>(1), index_from<Pollutant>(10), col) = 300.0f;  // CO2
        ra.Grams_IM(2, 1, 1, index_from<Process>(1), index_from<Pollutant>(5), col) = 99.0f;    // replaced
    }
    // For 2025 both sulfur tables hold the same 7 ppm, so mixing them gives 7 for petrol at 1.0
    // and for diesel at 0.25 alike.
    engine::SULFUR_MIX_FRAC()(Fuel::Petrol) = 1.0f;
    engine::SULFUR_MIX_FRAC()(Fuel::Diesel) = 0.25f;
    ClassFuelAndSox(2025);
    // Carbon balance 375 x (0.866 + 4.29 + 81.9) / 907180; diesel 300 / 907180 x 90.
    const float petrol = 0.0359862f, diesel = 0.0297626f;
    // Only column 3 uses the diesel formula; columns 1, 2 and 4 share the petrol carbon balance.
    // The bracket is 0.866 x 1 g THC, 0.429 x 10 g CO and 0.273 x 300 g CO2, or 87.056.
    const float expect_fuel[4] = {petrol, petrol, diesel, petrol};
    // 2025: no sulfur in non-catalyst petrol; 7 ppm catalyst petrol (also
    // LPG) and diesel in both tables.
    const float expect_sox[4] = {0.0f, petrol * 0.0056699887f * 7.0f, diesel * 0.0064151874f * 7.0f,
                                 petrol * 0.0056699887f * 7.0f};
    for (int col = 1; col <= 4; ++col) {
        SCOPED_TRACE(col);
        EXPECT_NEAR(ra.CLASS_FUEL(2, 1, 1, Process::RunningExhaust, col), expect_fuel[col - 1], 1e-7f);
        // The tolerance scales with the expected value, so column 1 must be exactly 0. That also
        // proves the 99 grams put in beforehand were overwritten and not added to.
        EXPECT_NEAR(ra.Grams_IM(2, 1, 1, index_from<Process>(1), index_from<Pollutant>(5), col), expect_sox[col - 1], 1e-5f * expect_sox[col - 1]);
        // Speed entry 1 was given no grams, so its fuel and sulfur oxides must stay 0; the results
        // of entry 2 must not spill over.
        EXPECT_EQ(ra.CLASS_FUEL(1, 1, 1, Process::RunningExhaust, col), 0.0f);
        EXPECT_EQ(ra.Grams_IM(1, 1, 1, index_from<Process>(1), index_from<Pollutant>(5), col), 0.0f);
    }
    // Years outside the tables take their ends.
    EXPECT_EQ(data::SULFUR_PPM_A(data::SulfurColumn::Diesel, data::ClampFuelYear(1950)),
              data::SULFUR_PPM_A(data::SulfurColumn::Diesel, 1965));
}

TEST_F(ImpactFilesTest, DataRecordsOfAClass) {
    ASSERT_TRUE(engine::AllocRunArrays(scen));
    engine::RunArrays& ra = RUN_ARRAYS();
    FillActivity();
    // Idle grams of THC at the 0-mph entry, temperature 2; running CO.
    ra.Grams_IM(1, 2, 1, index_from<Process>(2), index_from<Pollutant>(1), 2) = 50.0f;
    ra.Grams_IM(2, 1, 1, index_from<Process>(1), index_from<Pollutant>(2), 2) = 3000.0f;
    ra.Grams_IM(2, 1, 1, index_from<Process>(14), index_from<Pollutant>(6), 2) = 30.0f;
    WriteImpactData(scen, pos);
    const std::vector<std::string> l = erp();
    const std::vector<std::string> f = bin();
    // Per column 1 + 33 nT + nH nT nS records.
    const std::size_t per_column = 1 + 33 * 2 + 1 * 2 * 2;
    // With two temperatures, one humidity and two speeds a column has 1 + 66 + 4 = 71 records, so
    // the four columns give 284.
    ASSERT_EQ(l.size(), 4 * per_column);
    ASSERT_EQ(f.size(), l.size());
    std::string kinds;
    // The second character of a data line is its kind letter, so this string shows the order of
    // the record groups within a column.
    for (std::size_t i = 0; i < per_column; ++i) kinds.push_back(l[i][1]);
    EXPECT_EQ(kinds, "B" + std::string(2, 'L') + std::string(2, 'K') + std::string(2, 'G') + std::string(60, 'S') +
                         std::string(4, 'R'));
    for (int col = 1; col <= 4; ++col) EXPECT_EQ(l[static_cast<std::size_t>(col - 1) * per_column].substr(0, 7),
                                                 "9B 1" + std::to_string(col) + "YA");
    std::string b = "9B 11YA  0  0  0";
    // The line is a 7-character key, three integers of 3, nine values of 10 and a closing integer
    // of 4: 7 + 9 + 90 + 4 = 110.
    for (int i = 0; i < 9; ++i) b += "     0.000";
    EXPECT_EQ(l[0], b + "   0");
    for (const std::string& line : l) EXPECT_EQ(line.size(), 110u);
    // Start records: N runs 5, 10, 20, ..., 60, 120 .. 1440 for each temperature.
    std::vector<int> n;
    // One B and two each of L, K and G come first, so the start records begin at index 7. The 30
    // read here belong to the first temperature, with N in the last four columns.
    for (std::size_t i = 7; i < 37; ++i) n.push_back(std::stoi(l[i].substr(106)));
    std::vector<int> expect_n = {5, 10, 20, 30, 40, 50, 60};
    for (int m = 120; m <= 1440; m += 60) expect_n.push_back(m);
    EXPECT_EQ(n, expect_n);
    // Column 2, temperature 2, idle entry: THC grams per vehicle, SPEED 0,
    // wear 0.000. Running entry: CO x speed / VKT, tyre wear likewise.
    const std::size_t r0 = per_column + 67;
    // Speed changes fastest, then temperature: r0 is 75 degrees at idle, r0 + 1 the same at 30
    // mph, and r0 + 2 is -40 degrees at idle. The key integers are humidity, temperature and
    // speed.
    EXPECT_EQ(l[r0].substr(0, 16), "9R 12YA 50 75  0");
    EXPECT_EQ(l[r0 + 2].substr(0, 16), "9R 12YA 50-40  0");
    // 50 grams over the 100 vehicles of column 2 is 0.500. Values start at character 16 and are 10
    // wide, so CO is at 26 and tyre wear at 66.
    EXPECT_EQ(l[r0 + 2].substr(16, 10), "     0.500");
    EXPECT_EQ(l[r0 + 2].substr(66, 20), "     0.000     0.000");
    EXPECT_EQ(l[r0 + 1].substr(26, 10), "    30.000");
    EXPECT_EQ(l[r0 + 1].substr(66, 10), "     0.300");
    // The binary record: the same key and integers, the values unrounded.
    const std::string& p = f[r0 + 2];
    // 7 key characters, three 4-byte integers, nine 4-byte floats and a last integer: 7 + 12 + 36
    // + 4 = 59. The floats therefore start at byte 19 and the last integer sits at 55.
    ASSERT_EQ(p.size(), 59u);
    EXPECT_EQ(p.substr(0, 7), "9R 12YA");
    EXPECT_EQ(I32(p, 7), 50);
    EXPECT_EQ(I32(p, 11), -40);
    EXPECT_EQ(I32(p, 15), 0);
    EXPECT_EQ(F32(p, 19), 50.0f / 100.0f);
    EXPECT_EQ(F32(p, 19 + 4 * 2), 0.0f);
    EXPECT_EQ(I32(p, 55), 0);
    EXPECT_EQ(F32(f[r0 + 1], 23), 3000.0f / 3000.0f * 30.0f);
}

TEST_F(ImpactFilesTest, NeitherFileWritesNothingButFillsTheRateRows) {
    scen.zanto_rpt(ZantoReport::BIN) = false;
    scen.zanto_rpt(ZantoReport::ERP) = false;
    // The RTS report needs the rate rows, so WriteImpactData must still compute them when neither
    // impact file is chosen.
    scen.zanto_rpt(ZantoReport::RTS) = true;
    ASSERT_TRUE(engine::AllocRunArrays(scen));
    FillActivity();
    engine::RunArrays& ra = RUN_ARRAYS();
    ra.Grams_IM(2, 1, 1, index_from<Process>(1), index_from<Pollutant>(2), 2) = 3000.0f;
    // For this start process the first index is a soak bin, not a speed entry. The 60 grams over
    // 600 trips should give 0.1 per trip in RATE_SOAK.
    ra.Grams_IM(3, 1, 1, index_from<Process>(3), index_from<Pollutant>(2), 2) = 60.0f;  // CO of start-soak bin 3 (20 min)
    WriteImpactHeaders(scen, pos);
    WriteImpactClassRecords(scen, pos);
    WriteImpactData(scen, pos);
    EXPECT_TRUE(erp().empty());
    EXPECT_TRUE(bin().empty());
    // Running CO: 30 g/h at 30 mph = 1 g/mile, over 1.609344 km.
    const ClassRow pc = ClassRowOf(VehClass::PC);
    EXPECT_FLOAT_EQ(ra.RATE_SPD(1, 1, 2, 2, pc, 2), 30.0f / (30.0f * 1.609344f));
    EXPECT_FLOAT_EQ(ra.RATE_SOAK(1, 3, 2, pc, 2), 60.0f / 600.0f);
    // The idle entry and a column without activity must both read 0, so no division by zero travel
    // reaches the tables as nan.
    for (float v : {ra.RATE_SPD(1, 1, 1, 2, pc, 2), ra.RATE_SPD(1, 1, 2, 16, pc, 1)}) EXPECT_EQ(v, 0.0f);
}

TEST_F(ImpactFilesTest, AreaStepWritesTheHeadersOfTheChosenFileOnly) {
    // An unknown area method: one error per area, and the headers still follow.
    scen.zanto_rpt(ZantoReport::BIN) = false;
    pos.area_method = 0;
    scenario::IMAreaSched sched;
    for (int area = 1; area <= 2; ++area) {
        pos.area_index = area;
        run::Begin_Area(scen, pos, sched);
    }
    int errors = 0;
    for (const std::string& line : test::headless().console.lines()) errors += line.find("No area method") != std::string::npos;
    EXPECT_EQ(errors, 2);
    // Two areas with six header records each, as both speeds fit one record. The error about the
    // area method does not hold the headers back.
    EXPECT_EQ(erp().size(), 12u);
    EXPECT_TRUE(bin().empty());
    // Neither file chosen: nothing at the area start.
    scen.zanto_rpt(ZantoReport::ERP) = false;
    run::Begin_Area(scen, pos, sched);
    EXPECT_EQ(erp().size(), 12u);
}

TEST_F(ImpactFilesTest, AFailedWriteFailsTheInputFileNamingIt) {
    // Writes to /dev/full fail with "no space left" on Linux, which gives a real write error
    // without filling a disk. Systems without that device skip the test.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ASSERT_TRUE(engine::AllocRunArrays(scen));
    FillActivity();
    for (int unit : {kImpactBinUnit, kImpactErpUnit}) {
        SCOPED_TRACE(unit);
        ASSERT_EQ(channels().open(unit, "/dev/full", OpenMode::Write), kStatusOk);
        try {
            WriteImpactData(scen, pos);
            // Small writes may sit in a buffer and succeed, so the error may appear only when the
            // data is flushed. Either call may throw; reaching ADD_FAILURE means neither did.
            CheckedFlush(unit, "test");
            ADD_FAILURE() << "no failure";
        } catch (const InputFileFailed& f) {
            EXPECT_NE(f.text.find("/dev/full"), std::string::npos) << f.text;
        }
        // The unit must leave /dev/full before the next pass, which tests the other unit with this
        // one back on its ordinary temporary file.
        channels().close(unit);
        open_units();
    }
}

}  // namespace
}  // namespace zanto::reports
