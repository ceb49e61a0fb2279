// The scenario-file reader: good files against hand-built scenario sets, the
// regime-change parameters of the header, the orderly end on Cancel, user
// data files named by scenarios, I/M schedule blocks, and the round trips of
// the I/M programme block and the program-data block writers.
#include "core/channels.hpp"
#include "core/numeric.hpp"
#include "data/default_tables.hpp"
#include "data/reset.hpp"
#include "engine/factors/regime_fractions.hpp"
#include "scenario/im_block.hpp"
#include "scenario/progdata_block.hpp"
#include "scenario/scen_file_keys.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/wis_types.hpp"
#include "scen_fixture.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace zanto::scenario::test {
namespace {

const std::string kHeader =
    "ZantoVQ42-Header\n    Version 3 1 0 0\n    VQ-IM N 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020"
    " 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020\n    VQUNITS N\nEnd-Header\n";

// The extra text starts at the sixth line of the block and must end with its own newline, or
// End-Scenario would run on into it. With one extra line the block is seven lines long, and blocks
// can be chained by adding the strings.
std::string scenario_block(const std::string& extra = "") {
    return "Begin-Scenario\n    Title T\n    Program-Mode Talvek\n    CYr 2020\n    Season Annual\n" + extra +
           "End-Scenario\n";
}

std::string fixture(const std::string& name) {
    return (std::filesystem::path(ZANTO_TEST_DATA_DIR) / "scenario" / name).string();
}

// Fixture for reading scenario text: each test has its own folder for input files, message boxes
// are off and fatal errors arrive as exceptions. A test that needs a box answered switches boxes
// on itself and scripts the answer.
class ReaderTest : public ScenarioFixture {
protected:
    // The base set-up runs first, so it cannot undo the two settings made here. Fatal errors have
    // to throw, since the Cancel test catches FatalError.
    void SetUp() override {
        ScenarioFixture::SetUp();
        message_switches().boxes_on = false;
        fatal_errors_throw();
    }
    void TearDown() override {
        // Hooks set by a test may hold references to locals of its body, which are gone by now, so
        // they are dropped before the base class cleans up and before another test can call them.
        scen_reader_hooks() = ScenReaderHooks{};
        data_item_hooks() = DataItemHooks{};
        ScenarioFixture::TearDown();
    }
    std::string write(const std::string& name, const std::string& text) {
        const std::string file = dir_.file(name);
        // Binary mode keeps each newline a single byte on every platform. The stream is a
        // temporary that closes the file at the end of this statement, so the text is on disk
        // before the reader opens it.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // Each call overwrites the same set.inp, which is why the expected messages are built from
    // dir_.file("set.inp").
    bool read_text(const std::string& text) { return Read_Scenario_File(write("set.inp", text)); }
    // Counts only the heading lines. A report takes two console lines, the heading and its
    // indented text, so each error adds one.
    static int errors() {
        int n = 0;
        for (const std::string& l : console())
            if (l.rfind("ERROR from ", 0) == 0) ++n;
        return n;
    }
    zanto::test::TempDir dir_;
};

TEST_F(ReaderTest, FullFileReadsIntoTheExpectedScenarioSet) {
    ASSERT_TRUE(Read_Scenario_File(fixture("good/zanto_full.inp")));
    EXPECT_EQ(errors(), 0);
    EXPECT_EQ(ScenFileVersion(), (Version{3, 1, 0, 0}));
    EXPECT_TRUE(VQUnitsFlag());
    EXPECT_EQ(ScenCount(), 2);
    // The unit must be free again after a good read as well as after a failed one, because a test
    // may read several files in a row.
    EXPECT_FALSE(channels().is_open(kScenFileUnit));

    // Header: the regime-change switch and table.
    const scenario::IMRegimeInputs& regime = scenario::IM_REGIME_INPUTS();
    EXPECT_TRUE(regime.IMRegimeSwitch);
    EXPECT_EQ(regime.IMRegimeParams[0].very_high_pct, 10);
    EXPECT_EQ(regime.IMRegimeParams[0].super_high_pct, 20);
    EXPECT_EQ(regime.IMRegimeParams[0].start_year, 2015);
    // Index 12 is the last of the 13 rows, so together with row 0 this shows that the table is
    // filled to its end.
    EXPECT_EQ(regime.IMRegimeParams[12].start_year, 2030);

    // The I/M programme, built by hand.
    IMProgram want = IMDefaultProgs().slot(1);
    // The expected programme starts as default programme 1, and the comparison below covers the
    // whole IMProgram. A field that is not set by hand here must therefore come out of the reader
    // with that default's value.
    want.key = 3001;
    want.description = "Tarvessia Enhanced Test";
    want.start_year = 2012;
    want.start_month = 7;
    want.subprogram_count = 2;
    const int freq[2] = {2, 1}, test[2] = {4, 2}, string[2] = {1, 2}, maxage[2] = {45, 30}, minmyr[2] = {1976, 1980},
              free[2] = {10, 12}, evap[2] = {2, 0}, tg[2] = {0, 12};
    const float coo[2] = {0.17f, 0.13f};
    for (int s = 0; s < 2; ++s) {
        IMSubprogram& sp = want.sub[static_cast<std::size_t>(s)];
        sp.frequency = freq[s];
        sp.test_type = test[s];
        sp.visual_functional = 3;
        sp.stringency = string[s];
        sp.repair_cost_limit = 3;
        sp.insp_effectiveness = 2;
        sp.min_age = 0;
        sp.max_age = maxage[s];
        sp.min_myr = minmyr[s];
        sp.max_myr = 2040;
        sp.free_years = free[s];
        sp.skip = 0;
        sp.free_years_coo = 4;
        sp.repair_effectiveness = 2;
        sp.evap_test_type = evap[s];
        sp.coo_rate = coo[s];
        sp.roadside_rate = sp.rsd_rate = sp.td_rate = 0.0f;
        sp.gross_polluter_years = 0;
        sp.hep = 0;
        sp.bad_test = false;
        sp.obd2 = true;
        sp.tech_group = tg[s];
        // Entry 0 is included in the first subprogram only and entry 3 in both; the other entries
        // keep what default programme 1 holds.
        sp.veh_included[0] = s == 0;
        sp.veh_included[3] = true;
    }
    EXPECT_EQ(IMProgTable().count, 1);
    EXPECT_EQ(IMProgTable().slot(1), want);
    // Reading one programme must leave the following slot at its default, not cleared.
    EXPECT_EQ(IMProgTable().slot(2), IMDefaultProgs().slot(2));

    ASSERT_EQ(ScenList().size(), 2u);
    const ScenRec& z = ScenList().front();
    ScenRec wz;
    // The expected scenario starts from the defaults, and the flag and value arrays are compared
    // whole. Entries past a count matter too: with speed_count 3, the speeds from the fourth on
    // must still hold their default.
    InitScenDefaults(wz);
    wz.scen_no = 1;
    wz.title = "Rates by speed";
    wz.mode = kModeZanto;
    wz.hc_mode = 9;
    wz.pm_mode = 3;
    wz.cyr.fill(true);
    wz.byr(2010) = true;
    wz.myr.fill(false);
    wz.myr(1990) = wz.myr(1991) = wz.myr(1992) = true;
    wz.veh.fill(true);
    wz.season(Season::NA13) = wz.season(Season::Annual) = true;
    wz.zanto_rpt.fill(false);
    wz.zanto_rpt(ZantoReport::BIN) = wz.zanto_rpt(ZantoReport::RTL) = true;
    wz.speed_count = 3;
    wz.speeds(1) = 10.0f;
    wz.speeds(2) = 20.0f;
    wz.speeds(3) = 30.0f;
    wz.temp_count = 1;
    wz.temps(1) = 15.0f;
    wz.rh_count = 2;
    wz.rhs(1) = 50.0f;
    wz.rhs(2) = 60.0f;
    EXPECT_EQ(z.title, wz.title);
    EXPECT_EQ(z.scen_no, 1);
    EXPECT_EQ(z.mode, wz.mode);
    EXPECT_EQ(z.area_method, 3);
    EXPECT_EQ(z.area_type, 4);
    EXPECT_EQ(z.area_number, 38);
    EXPECT_EQ(z.hc_mode, wz.hc_mode);
    EXPECT_EQ(z.pm_mode, wz.pm_mode);
    EXPECT_TRUE(bit_equal(z.cyr, wz.cyr));
    EXPECT_TRUE(bit_equal(z.byr, wz.byr));
    EXPECT_TRUE(bit_equal(z.myr, wz.myr));
    EXPECT_TRUE(bit_equal(z.veh, wz.veh));
    EXPECT_TRUE(bit_equal(z.season, wz.season));
    EXPECT_TRUE(bit_equal(z.zanto_rpt, wz.zanto_rpt));
    EXPECT_EQ(z.speed_count, 3);
    EXPECT_TRUE(bit_equal(z.speeds, wz.speeds));
    EXPECT_TRUE(bit_equal(z.temps, wz.temps));
    EXPECT_TRUE(bit_equal(z.rhs, wz.rhs));
    // Both NA13 and Annual are set in this scenario, yet Get_Season has to answer with one value,
    // 13.
    EXPECT_EQ(Get_Season(z), 13);

    // Its I/M schedule.
    ASSERT_EQ(z.im_sched_count, 1);
    IMAreaSched sched;
    sched.area = 43;
    sched.item_count = 2;
    sched.item(1) = {3001, 2012, 7};
    sched.item(2) = {10, 2005, 1};
    EXPECT_EQ(z.im_sched[0], sched);

    // Its data edits.
    ASSERT_EQ(z.wis_count, 2);
    WISItem temp;
    temp.item_type = 1;
    temp.applies_to.season = 7;
    temp.applies_to.area_method = 3;
    temp.applies_to.area_type = 4;
    temp.applies_to.area_number = 38;
    // The array is optional and has to be created before it is filled. Its indices start at 1, so
    // hour 1 holds 1.0 and hour 24 holds 24.0; a shift by one hour in the reader would show up in
    // the comparison.
    temp.array.emplace(std::array<std::int32_t, 4>{24, 1, 1, 1});
    for (int h = 1; h <= 24; ++h) temp.array->at(h) = static_cast<float>(h);
    EXPECT_EQ(z.wis[0], temp);
    // The second edit carries a single real and a single integer value and leaves the array
    // absent, so equality also requires that the reader creates no array for it.
    WISItem vmt;
    vmt.item_type = 13;
    vmt.applies_to.cal_year = 2015;
    vmt.applies_to.veh_class = 1;
    vmt.applies_to.fuel = 1;
    vmt.real_value = 1234.5f;
    vmt.int_value = 7;
    EXPECT_EQ(z.wis[1], vmt);

    const ScenRec& q = ScenList().back();
    EXPECT_EQ(q.scen_no, 2);
    EXPECT_EQ(q.mode, kModeQuilmard);
    QuilmardRptFlags wq;
    wq.fill(false);
    wq(QuilmardReport::OUT_WithIM) = wq(QuilmardReport::CYW_IMBenefits) = true;
    EXPECT_TRUE(bit_equal(q.quilmard_rpt, wq));
    EXPECT_EQ(q.bag_option, 5);
    EXPECT_EQ(q.correction_option, 1);
    // The schedule count can be -1, while the count of data edits is 0, so code that loops over
    // schedules has to allow for a negative count.
    EXPECT_EQ(q.im_sched_count, -1);
    EXPECT_EQ(q.wis_count, 0);
}

TEST_F(ReaderTest, CommentsCaseAndReportOptions) {
    ASSERT_TRUE(Read_Scenario_File(fixture("good/talvek_comments.inp")));
    const ScenRec& s = ScenList().front();
    EXPECT_EQ(s.title, "My First Run");
    EXPECT_EQ(s.mode, kModeTalvek);
    EXPECT_TRUE(s.cyr(2010) && s.cyr(2020));
    // The two years were checked by name above; a total of two then proves that no other calendar
    // year is set.
    int cyrs = 0;
    for (bool f : s.cyr.raw()) cyrs += f;
    EXPECT_EQ(cyrs, 2);
    for (bool f : s.byr.raw()) EXPECT_FALSE(f);
    for (int c = 1; c <= 21; ++c) EXPECT_EQ(s.veh(index_from<VehClass>(c)), c <= 2);
    EXPECT_EQ(Get_Season(s), 7);
    EXPECT_TRUE(s.season(Season::Annual));
    TalvekRptFlags want;
    want.fill(false);
    want(TalvekReport::TVK_Standard) = want(TalvekReport::Weight) = true;  // BCD sets nothing
    EXPECT_TRUE(bit_equal(s.talvek_rpt, want));
    EXPECT_TRUE(s.talvek_hourly);
    EXPECT_EQ(s.talvek_speed_bin, 10);
    // Counting the matches, instead of looking for one, also catches a notice that is given twice.
    int bcd = 0;
    for (const std::string& l : console()) bcd += l == "  BCD Output Has Been Disabled";
    EXPECT_EQ(bcd, 1);
}

// Every key of the scenario block's list has its reading: none of them is
// answered as an unexpected token, and a key that is not on the list is.
TEST_F(ReaderTest, EveryKeyOfTheScenarioBlockListIsRead) {
    for (std::string_view key : ScenFileBlock(ScenBlock::Scenario).keys) {
        SCOPED_TRACE(std::string(key));
        zanto::test::headless().console.clear();
        // The result of the read is ignored on purpose: 1 need not be a valid value for each key,
        // and a complaint about the value is fine here. Only an answer that the key itself is
        // unknown fails the test.
        read_text(kHeader + scenario_block("    " + std::string(key) + " 1\n"));
        for (const std::string& line : console()) EXPECT_EQ(line.find("Unexpected token"), std::string::npos) << line;
    }
    zanto::test::headless().console.clear();
    EXPECT_FALSE(read_text(kHeader + scenario_block("    Zanto-Speedss 10\n")));
    EXPECT_TRUE(reported("ERROR", "RetStatus",
                         "Error: Unexpected token = ZANTO-SPEEDSS (\"" + dir_.file("set.inp") + "\", line 11)"));
}

TEST_F(ReaderTest, RegimeChangeParameters) {
    // Nine groups that complete the four written out in a case to the 13 the header needs. The
    // last case leaves them out and so has too few numbers.
    const std::string rest = " 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020";
    struct Case {
        std::string values;
        std::string warning;  // first line of the warning; "" none
        bool switch_on;
        int row1_start;
    };
    // Each warning turns the switch off, but the table differs. Parameters of the existing
    // programme and a wrong number of values leave 2020 in the first row, while values out of
    // range stay as entered: 2012 is kept, and the unreadable X is kept as kBadInt.
    const std::vector<Case> cases = {
        {"Y 10 10 2015 85 85 2014 40 40 2014 20 20 2014" + rest, "", true, 2015},
        {"Y 20 20 2014 85 85 2014 40 40 2014 20 20 2014" + rest, "Regime Parameters of Existing I&M Program used in the Input file!", false, 2020},
        {"Y 10 10 2012 85 85 2014 40 40 2014 20 20 2014" + rest, "Regime Parameter(s) Out of Range in Input File!", false, 2012},
        {"Y 10 10 X 85 85 2014 40 40 2014 20 20 2014" + rest, "Regime Parameter(s) Out of Range in Input File!", false, kBadInt},
        {"Y 10 10", "Incorrect Number of Regime Parameters in Input File!", false, 2020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        // Two neighbouring cases expect the same warning text, so without this the second could
        // pass on the line left by the first.
        zanto::test::headless().console.clear();
        const std::string text = "ZantoVQ42-Header\n    Version 3 1 0 0\n    VQ-IM " + c.values + "\nEnd-Header\n" +
                                 scenario_block("    Talvek-Reports TVK_Standard\n");
        // A regime warning is not a failure: the read goes on and succeeds, only with the switch
        // off.
        EXPECT_TRUE(read_text(text));
        EXPECT_EQ(scenario::IM_REGIME_INPUTS().IMRegimeSwitch, c.switch_on);
        EXPECT_EQ(scenario::IM_REGIME_INPUTS().IMRegimeParams[0].start_year, c.row1_start);
        EXPECT_EQ(reported("Warning", "WarnOkCancel", c.warning), !c.warning.empty());
        EXPECT_EQ(box_count(), 0u);  // unattended: logged, never waiting
    }
}

TEST_F(ReaderTest, CancelAtTheRegimeWarningEndsWithAFailureStatus) {
    message_switches().boxes_on = true;
    // The answer is scripted before the read, because the box comes up inside it: "Y 1" has too
    // few values, which raises the warning. Cancel then ends the run through FatalError, with the
    // scenario file closed on the way out.
    zanto::test::headless().boxes.script({platform::BoxAnswer::Cancel});
    const std::string text = "ZantoVQ42-Header\n    Version 3 1 0 0\n    VQ-IM Y 1\nEnd-Header\n" + scenario_block();
    EXPECT_THROW(read_text(text), FatalError);
    EXPECT_FALSE(channels().is_open(kScenFileUnit));
    EXPECT_NE(ProgramExitStatus(), 0);
    // The fatal state outlives the exception, so it is cleared here to keep it out of later tests.
    ClearFatalErrorFlag();
}

TEST_F(ReaderTest, OpenFailureLeavesTheSetAsItWas) {
    ASSERT_TRUE(read_text(kHeader + scenario_block("    Talvek-Reports TVK_Standard\n")));
    ASSERT_EQ(ScenList().size(), 1u);
    // The file is opened before the old set is dropped. A wrong path therefore returns false and
    // leaves the one scenario read above in place.
    EXPECT_FALSE(Read_Scenario_File(dir_.file("missing.inp")));
    EXPECT_EQ(ScenList().size(), 1u);
    EXPECT_TRUE(reported("ERROR", "Read_Scenario_File",
                         "Error 2 opening file: \"" + dir_.file("missing.inp") + "\" for reading."));
}

TEST_F(ReaderTest, SecondScheduleBlockReplacesTheFirst) {
    const std::string im1 = "Begin-Scenario-IM\n  Begin-IM-AreaSched\n    Area-Number 43\n"
                            "    Schedule-Item 7 1998 1\n  End-IM-AreaSched\nEnd-Scenario-IM\n";
    // This block names another area and has no Schedule-Item. If the reader merged blocks, area 43
    // or its item would still be there; instead one schedule remains, for area 12 with no items.
    const std::string im2 = "Begin-Scenario-IM\n  Begin-IM-AreaSched\n    Area-Number 12\n  End-IM-AreaSched\n"
                            "End-Scenario-IM\n";
    ASSERT_TRUE(read_text(kHeader + scenario_block("    Talvek-Reports TVK_Standard\n") + im1 + im2));
    const ScenRec& s = ScenList().front();
    ASSERT_EQ(s.im_sched_count, 1);
    EXPECT_EQ(s.im_sched[0].area, 12);
    EXPECT_EQ(s.im_sched[0].item_count, 0);
}

// The reader reads and checks each user data file at its line and keeps its
// lines in the scenario; the tables are the run's to set. A later file that
// leaves lines of an earlier scenario's file in effect says so.
TEST_F(ReaderTest, UserFilesAreKeptByTheirScenarioAndWarnWhereAnEarlierFileStillActs) {
    const std::string rates = " 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02 0.02\n";
    const std::string first = write("popg1.txt", "2020 1" + rates + "2021 1" + rates);
    // The same two years as in the first file but in reverse order and with one rate each instead
    // of sixteen, so what counts as replaced depends on the keys of a line, not on its position or
    // length.
    const std::string same_keys = write("popg2.txt", "2021 1 0.05\n2020 1 0.03\n");
    const std::string fewer_keys = write("popg3.txt", "2020 1 0.04\n");
    const std::string bad = write("popg4.txt", "2021 1 0.05\n2042 1 0.05\n");
    const std::string reports = "    Talvek-Reports TVK_Standard\n";
    data::Reset_All_ProgData();
    // Taken after the reset and before the read, to show below that reading the files does not
    // touch the table itself.
    const float built_in = data::Pop_Growth_Rate()(2020, VehClass::PC, Fuel::Petrol, kTerritorySlot);

    ASSERT_TRUE(read_text(kHeader + scenario_block(reports + "    FilePopG " + first + "\n") +
                          scenario_block(reports + "    FilePopG " + same_keys + "\n") +
                          scenario_block(reports + "    FilePopG " + fewer_keys + "\n") + scenario_block(reports)));
    ASSERT_EQ(ScenList().size(), 4u);
    // Numbers the scenarios from 1, as scen_no does. The references point into the current list,
    // so they must not be used after the next read.
    const auto at = [](int n) -> const ScenRec& { return *std::next(ScenList().begin(), n - 1); };
    EXPECT_EQ(at(1).user_lines.popg.size(), 2u);
    EXPECT_EQ(at(2).user_lines.popg.size(), 2u);
    EXPECT_EQ(at(3).user_lines.popg.size(), 1u);
    EXPECT_TRUE(at(4).user_lines.popg.empty());
    EXPECT_FALSE(at(4).use_file(1));
    EXPECT_EQ(at(1).file_pop_g, first);
    EXPECT_EQ(data::Pop_Growth_Rate()(2020, VehClass::PC, Fuel::Petrol, kTerritorySlot), built_in);
    EXPECT_TRUE(reported("Info", "INP", "User-specific Population Growth Rate File: " + same_keys));
    // The second file replaces every line of the first: nothing to say.
    // The third leaves the second's 2021 line, named at its FilePopG line
    // (line 28 of the set).
    int warnings = 0;
    for (const std::string& l : console()) warnings += l == "Warning from ReadScenData:";
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(reported("Warning", "ReadScenData",
                         "Scenarios of this input file name different population growth files (" + same_keys + ", " +
                             fewer_keys + "): 1 line of " + same_keys + " that " + fewer_keys +
                             " does not replace still acts in this scenario and in those after it (\"" +
                             dir_.file("set.inp") + "\", line 28)"));

    // A file with a bad line gives its scenario no line, although its first
    // line was good.
    zanto::test::headless().console.clear();
    // The bad file fails at its second line, where 2042 is out of bounds, and this makes the whole
    // read return false. Two warnings come of it: one names the value, the other the line and the
    // file.
    EXPECT_FALSE(read_text(kHeader + scenario_block(reports + "    FilePopG " + bad + "\n")));
    EXPECT_TRUE(ScenList().front().user_lines.popg.empty());
    EXPECT_TRUE(reported("Warning", "PopG File", "Calendar Year Value in PopG Data File Beyond Bounds: 2042"));
    EXPECT_TRUE(reported("Warning", "PopG File:", "General Read Error at Line: 2 (\"" + bad + "\")"));
    EXPECT_FALSE(ScenList().front().use_file(1));
    // The channel must be closed after the failure too, or a later open on the same number would
    // meet a file still open.
    EXPECT_FALSE(channels().is_open(16));
}

TEST_F(ReaderTest, ImProgrammeBlockRoundTrip) {
    IMProgram p = IMDefaultProgs().slot(10);
    // Capitals and the double blank must survive the round trip, so the description cannot be
    // folded to upper case or rebuilt from single tokens.
    p.description = "Mixed Case  Inner Blanks";
    p.subprogram_count = 2;
    // The copy comes before the edits to the first subprogram, so the second keeps the default COO
    // rate, written as 0.17 below, while the first gets 0.126.
    p.sub[1] = p.sub[0];
    p.sub[0].free_years = 10;
    p.sub[1].free_years = 12;
    p.sub[0].coo_rate = 0.126f;
    p.sub[1].tech_group = 330;
    p.sub[1].veh_included = {true, false, true, false, true, false, true};
    const std::string file = dir_.file("prog.txt");
    ASSERT_EQ(channels().open(40, file, OpenMode::Write), 0);
    ASSERT_TRUE(Write_IM_OneProgram(40, p, "    "));
    channels().close(40);
    const std::string text = zanto::test::read_file(file);
    EXPECT_NE(text.find("        IM-FreeYears 10 12\n"), std::string::npos);
    EXPECT_NE(text.find("        IM-COORate 0.13 0.17\n"), std::string::npos);
    EXPECT_NE(text.find("        IM-VehicleIncluded 1  T  T\n"), std::string::npos);

    ASSERT_EQ(channels().open(40, file, OpenMode::Read), 0);
    ScenTokens rec;
    // Read_IM_OneProgram starts after the opening line of the block, so the caller has to read
    // that record first.
    ASSERT_TRUE(NextScenRec(40, rec));
    ASSERT_EQ(rec.key, "BEGIN-IM-PROGRAM");
    IMProgram back;
    ASSERT_TRUE(Read_IM_OneProgram(40, back));
    channels().close(40);
    // The rate is written with two decimals, so 0.126 comes back as 0.13. The expected value is
    // rounded the same way, or the comparison of the whole programme would fail.
    p.sub[0].coo_rate = 0.13f;
    EXPECT_EQ(back, p);
}

TEST_F(ReaderTest, ProgramDataBlockRoundTripAndVersionTwoRemap) {
    ScenRec s;
    InitScenDefaults(s);
    WISItem pop;
    pop.item_type = 22;
    pop.applies_to.cal_year = 2015;
    pop.applies_to.area_method = 3;
    pop.applies_to.area_type = 4;
    pop.applies_to.area_number = 38;
    pop.array.emplace(std::array<std::int32_t, 4>{2, 21, 1, 1});
    // Each value is the number of its own vehicle class, so after a remap the value in a slot
    // tells which class it came from.
    for (int c = 1; c <= 21; ++c) pop.array->at(1, c) = pop.array->at(2, c) = static_cast<float>(c);
    s.wis.push_back(pop);
    WISItem frac;
    frac.item_type = 9;
    frac.applies_to.veh_class = 16;
    frac.applies_to.myr_index = 40;
    frac.applies_to.tech_group = -1;
    frac.int_value = 10;
    s.wis.push_back(frac);
    const std::string file = dir_.file("edits.txt");
    ASSERT_EQ(channels().open(40, file, OpenMode::Write), 0);
    // Only the vector wis was filled, not wis_count. The writer still has to write both items, as
    // the count of 2 after reading shows.
    ASSERT_TRUE(Write_ScenProgData(40, s));
    channels().close(40);
    const std::string block = zanto::test::read_file(file);
    EXPECT_NE(block.find("        Applies-To TG List Exhaust\n"), std::string::npos);

    ASSERT_TRUE(read_text(kHeader + scenario_block("    Talvek-Reports TVK_Standard\n") + block));
    const ScenRec& r = ScenList().front();
    ASSERT_EQ(r.wis_count, 2);
    EXPECT_EQ(r.wis[0], pop);
    EXPECT_EQ(r.wis[1], frac);

    // A file of major version 2 holds its classes in the old order.
    std::string v2 = kHeader;
    v2.replace(v2.find("Version 3 1 0 0"), 15, "Version 2 1 1 120510");
    ASSERT_TRUE(read_text(v2 + scenario_block("    Talvek-Reports TVK_Standard\n") + block));
    const WISArray& a = *ScenList().front().wis[0].array;
    // The same block under version 2: old class 3 now stands in slot 2, and old class 2 in slot
    // 17. One check is made in each row of the array, so both rows must be reordered.
    EXPECT_FLOAT_EQ(a.at(1, 2), 3.0f);
    EXPECT_FLOAT_EQ(a.at(2, 17), 2.0f);
}

// Every line the writer makes of a data item reads back as it was written,
// with the words it adds after the values (the type's name after DataType,
// the names of the area and the sub-area in square brackets, a technology
// group's kind): an item of each type, and items with every applies-to kind
// and every value form.
TEST_F(ReaderTest, ProgramDataBlockRoundTripOfEveryAppliesToKindAndTypeName) {
    // Supplies the type names that the writer puts after DataType; the reader must then skip the
    // extra word.
    data_item_hooks().type_key = [](int type) { return std::string(WIS_TypeKey(type)); };
    ScenRec s;
    InitScenDefaults(s);
    for (int type = 1; type <= 42; ++type) {
        WISItem item;
        item.item_type = type;
        s.wis.push_back(item);
    }
    WISItem pop;
    pop.item_type = 22;
    WISAppliesTo& a = pop.applies_to;
    a.cal_year = 2015;
    a.area_method = 3;
    a.area_type = 4;
    a.area_number = 38;
    a.veh_class = 14;
    a.model_year = 2010;
    a.myr_index = 46;
    a.age = 45;
    a.fuel = 3;
    a.season = 13;
    pop.int_value = -7;
    pop.real_value = 1.25e-3f;
    pop.array.emplace(std::array<std::int32_t, 4>{3, 2, 1, 1});
    // Six values for the 3 x 2 array, among them a negative one, zero, 3e20 and 1e-30. Each must
    // come back equal, which a fixed number of decimals could not give for the smallest.
    pop.array->values = {1.5f, -2.0f, 3e20f, 0.0f, 1e-30f, 24.5f};
    s.wis.push_back(pop);
    WISItem speed;
    speed.item_type = 7;
    speed.applies_to.base_year = 2010;
    speed.applies_to.season = 15;
    speed.applies_to.sub_area = 43;
    speed.applies_to.tech_group = 29;
    s.wis.push_back(speed);
    for (const bool evap : {false, true}) {
        WISItem group;
        group.item_type = evap ? 10 : 9;
        group.applies_to.veh_class = 1;
        group.applies_to.tech_group = evap ? 2 : 28;
        group.applies_to.evap = evap;
        s.wis.push_back(group);
        // The same item is added again with -1, which is written as the word List instead of a
        // group number. The loop thus adds four items: a number and a List for each of the two
        // kinds.
        group.applies_to.tech_group = -1;
        s.wis.push_back(group);
    }
    const std::string file = dir_.file("edits.txt");
    ASSERT_EQ(channels().open(40, file, OpenMode::Write), 0);
    ASSERT_TRUE(Write_ScenProgData(40, s));
    channels().close(40);
    const std::string block = zanto::test::read_file(file);
    // Equality after reading would also hold if the writer left the added words out, so their
    // presence is checked in the text itself. Lines with an area stop at the bracket to stay
    // independent of the name inside.
    for (const char* line : {"        DataType 42 VQUnits ", "        Applies-To Area-Number 38 [",
                             "        Applies-To Sub-Area 43 [", "        Applies-To TG 29 Exhaust\n",
                             "        Applies-To TG 2 Evap\n", "        Applies-To TG List Exhaust\n",
                             "        Applies-To TG List Evap\n", "        Applies-To Season N/A\n",
                             "        Integer-Value -7\n", "        Real-Value 1.25"})
        EXPECT_NE(block.find(line), std::string::npos) << line;

    ASSERT_TRUE(read_text(kHeader + scenario_block("    Talvek-Reports TVK_Standard\n") + block))
        << ::testing::PrintToString(console());
    const ScenRec& r = ScenList().front();
    ASSERT_EQ(r.wis.size(), s.wis.size());
    // The index printed on failure leads to the item: 0 to 41 are types 1 to 42 in order, 42 and
    // 43 the two items built by hand, and 44 to 47 the technology groups.
    for (std::size_t i = 0; i < s.wis.size(); ++i) EXPECT_EQ(r.wis[i], s.wis[i]) << i;
    EXPECT_EQ(errors(), 0);
}

TEST_F(ReaderTest, HooksOfTheShellAndTheDataEditLayer) {
    int resets = 0, reads = 0, applied = 0;
    scen_reader_hooks().reset_edit_state = [&] { ++resets; };
    scen_reader_hooks().file_read = [&] { ++reads; };
    // Adds up the number of edits, not the number of calls, so a call with an empty list leaves
    // the total unchanged.
    scen_reader_hooks().apply_scen_edits = [&](ScenRec& s) { applied += s.wis_count; };
    const std::string item = "Begin-Scenario-ProgData\n  Begin-Data-Item\n    DataType 27\n  End-Data-Item\n"
                             "End-Scenario-ProgData\n";
    const std::string text = kHeader + scenario_block("    Talvek-Reports TVK_Standard\n") + item;
    EXPECT_TRUE(read_text(text));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(applied, 1);

    // The type-specific check refuses the item with its own message; the
    // edit list stays empty and no edit is applied.
    data_item_hooks().check_item = [](const ScenRec&, const WISItem& i, std::string& message) {
        message = "Interim I/M constants need 40 x 3 values, item type " + std::to_string(i.item_type);
        return false;
    };
    EXPECT_FALSE(read_text(text));
    EXPECT_TRUE(reported("ERROR", "Read_ScenProgData",
                         "Interim I/M constants need 40 x 3 values, item type 27 (\"" + dir_.file("set.inp") +
                             "\", line 16)"));
    EXPECT_EQ(ScenList().front().wis_count, 0);
    EXPECT_EQ(applied, 1);
    // Still 1 from the first read: the file_read hook is called only when a read succeeds.
    EXPECT_EQ(reads, 1);
}

}  // namespace
}  // namespace zanto::scenario::test
