// The scenario-file writer: the header and the block lines as the file format
// gives them, values holding "!" that read back whole, saves that never cost
// the file saved before, and round trips (read, write, read) of the reader's
// corpus and of hand-built sets, whose only differences are the documented
// losses of the format.
#include "core/channels.hpp"
#include "core/numeric.hpp"
#include "core/text.hpp"
#include "engine/factors/regime_fractions.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/im_schedules.hpp"
#include "scenario/progdata_block.hpp"
#include "scenario/scen_block_writer.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/scen_file_writer.hpp"
#include "scen_fixture.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#if defined(__unix__) || defined(__APPLE__)
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
// Turns on the tests that need POSIX resource limits, signals, symbolic links and file
// permissions. Where it is not defined, the whole block from FileSizeLimit to
// ReadOnlyFileIsNotReplaced is left out of the build.
#define ZANTO_HAVE_FILE_SIZE_LIMIT 1
#endif
#if defined(__linux__)
#include <sys/fsuid.h>
#endif

namespace zanto::scenario::test {
namespace {

namespace fs = std::filesystem;

fs::path corpus(const std::string& name) { return fs::path(ZANTO_TEST_DATA_DIR) / "scenario" / name; }

// std::getline drops each newline, and a newline at the very end adds no empty entry, so index 0
// is the first line of the file and lines[3] the fourth. Indentation stays, which lets the tests
// compare whole lines exactly.
std::vector<std::string> lines_of(const fs::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(zanto::test::read_file(file));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Everything a save writes and a read restores.
struct SetImage {
    scenario::IMRegimeInputs regime;
    bool vq_units = false;
    IMProgramTable im;
    // Kept beside the list because ScenCount() and ScenList() are separate stores that can
    // disagree; expect_same_set compares both.
    int count = 0;
    std::vector<ScenRec> scens;
};

// Gathers the program-wide state into one value. Take the image before a read, since
// Read_Scenario_File replaces the state it is gathered from.
SetImage take_image() {
    SetImage s;
    s.regime = scenario::IM_REGIME_INPUTS();
    s.vq_units = VQUnitsFlag();
    s.im = IMProgTable();
    s.count = ScenCount();
    s.scens.assign(ScenList().begin(), ScenList().end());
    return s;
}

// Compares the subprogrammes in use, 1 to subprogram_count; slots past the count are not looked
// at. The ASSERT on the counts leaves this helper alone, so the caller goes on with the next
// programme.
void expect_same_programme(const IMProgram& a, const IMProgram& b) {
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.description, b.description);
    EXPECT_EQ(a.start_year, b.start_year);
    EXPECT_EQ(a.start_month, b.start_month);
    ASSERT_EQ(a.subprogram_count, b.subprogram_count);
    for (int s = 1; s <= a.subprogram_count; ++s) EXPECT_TRUE(a.subprog(s) == b.subprog(s)) << "subprogramme " << s;
}

// The first argument is the wanted record, the second the one read back. Year, class, report and
// value lists are compared whole, including entries past speed_count, temp_count and rh_count, so
// a wanted record must also hold the right values in its unused tail; as_read_back fills that in.
void expect_same_scen(const ScenRec& a, const ScenRec& b) {
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.scen_no, b.scen_no);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.area_method, b.area_method);
    EXPECT_EQ(a.area_type, b.area_type);
    EXPECT_EQ(a.area_number, b.area_number);
    EXPECT_EQ(a.hc_mode, b.hc_mode);
    EXPECT_EQ(a.pm_mode, b.pm_mode);
    EXPECT_TRUE(bit_equal(a.cyr, b.cyr)) << "calendar years";
    EXPECT_TRUE(bit_equal(a.byr, b.byr)) << "base year";
    EXPECT_TRUE(bit_equal(a.myr, b.myr)) << "model years";
    EXPECT_TRUE(bit_equal(a.veh, b.veh)) << "vehicle classes";
    EXPECT_TRUE(bit_equal(a.season, b.season)) << "seasons";
    EXPECT_TRUE(bit_equal(a.talvek_rpt, b.talvek_rpt)) << "inventory reports";
    EXPECT_EQ(a.talvek_hourly, b.talvek_hourly);
    EXPECT_EQ(a.talvek_speed_bin, b.talvek_speed_bin);
    EXPECT_TRUE(bit_equal(a.zanto_rpt, b.zanto_rpt)) << "rate reports";
    EXPECT_EQ(a.speed_count, b.speed_count);
    EXPECT_EQ(a.temp_count, b.temp_count);
    EXPECT_EQ(a.rh_count, b.rh_count);
    EXPECT_TRUE(bit_equal(a.speeds, b.speeds)) << "speeds";
    EXPECT_TRUE(bit_equal(a.temps, b.temps)) << "temperatures";
    EXPECT_TRUE(bit_equal(a.rhs, b.rhs)) << "humidities";
    EXPECT_TRUE(bit_equal(a.quilmard_rpt, b.quilmard_rpt)) << "detailed reports";
    EXPECT_EQ(a.bag_option, b.bag_option);
    EXPECT_EQ(a.correction_option, b.correction_option);
    EXPECT_TRUE(bit_equal(a.use_file, b.use_file)) << "user-file flags";
    EXPECT_EQ(a.file_pop_g, b.file_pop_g);
    EXPECT_EQ(a.file_reg_g, b.file_reg_g);
    EXPECT_EQ(a.file_surv, b.file_surv);
    EXPECT_EQ(a.file_surv_st, b.file_surv_st);
    // The wanted side gives the length of its list and the read side its stored count, so a reader
    // that fills the list but leaves wis_count behind is caught here. The stored count of the
    // wanted record plays no part.
    EXPECT_EQ(static_cast<int>(a.wis.size()), b.wis_count);
    EXPECT_TRUE(a.wis == b.wis) << "data edits";
    // The count may be -1 (no schedule block) or 0 (an empty block). Both skip the loop, so this
    // comparison is what tells the two apart. Schedules are indexed from 0, unlike the items
    // within them.
    ASSERT_EQ(a.im_sched_count, b.im_sched_count);
    for (int s = 0; s < a.im_sched_count; ++s)
        EXPECT_TRUE(a.im_sched[static_cast<std::size_t>(s)] == b.im_sched[static_cast<std::size_t>(s)])
            << "area schedule " << s + 1;
}

void expect_same_set(const SetImage& want, const SetImage& got) {
    EXPECT_EQ(want.vq_units, got.vq_units);
    EXPECT_EQ(want.regime.IMRegimeSwitch, got.regime.IMRegimeSwitch);
    // The rows are compared even when IMRegimeSwitch is off, because the header line carries the
    // 13 rows in either case.
    for (int r = 0; r < scenario::kIMRegimeRows; ++r) {
        const auto& a = want.regime.IMRegimeParams[static_cast<std::size_t>(r)];
        const auto& b = got.regime.IMRegimeParams[static_cast<std::size_t>(r)];
        EXPECT_TRUE(a.very_high_pct == b.very_high_pct && a.super_high_pct == b.super_high_pct &&
                    a.start_year == b.start_year)
            << "regime row " << r + 1;
    }
    // The loop is skipped for a count of -1 or 0, so what the slots hold then is not compared. The
    // ASSERT keeps a shorter table from being compared slot by slot with a longer one.
    ASSERT_EQ(want.im.count, got.im.count);
    for (int i = 1; i <= want.im.count; ++i) {
        SCOPED_TRACE("I/M programme " + std::to_string(i));
        expect_same_programme(want.im.slot(i), got.im.slot(i));
    }
    EXPECT_EQ(want.count, got.count);
    ASSERT_EQ(want.scens.size(), got.scens.size());
    for (std::size_t i = 0; i < want.scens.size(); ++i) {
        SCOPED_TRACE("scenario " + std::to_string(i + 1));
        expect_same_scen(want.scens[i], got.scens[i]);
    }
}

// What the format keeps of a scenario: the losses it documents, applied to
// the record as it was in memory.
ScenRec as_read_back(const ScenRec& s) {
    // Starts from a full copy, so a field not changed below is expected to come back exactly as it
    // was. A new loss in the format has to be added here, or the hand-built round trip fails.
    ScenRec r = s;
    ScenRec d;
    InitScenDefaults(d);
    // One season is written: the first set flag, read back beside Annual.
    const int season = Get_Season(s);
    // The season is picked from s before the flags of the copy are cleared. With Annual, July and
    // December set, the result holds Annual and July, and December is lost.
    r.season.fill(false);
    r.season(Season::Annual) = true;
    r.season(index_from<Season>(season)) = true;
    // The short-term survival file is not written.
    r.file_surv_st.clear();
    // The flag goes with the name: slot 4 belongs to the short-term survival file, and with no
    // line for it in the saved file neither of them can come back.
    r.use_file(4) = false;
    // The output options of the other modes are not written.
    if (s.mode != kModeTalvek) {
        // A line that is not in the file leaves the reader's default in place, so the expected
        // values are those of InitScenDefaults and not zeros.
        r.talvek_rpt = d.talvek_rpt;
        r.talvek_hourly = d.talvek_hourly;
        r.talvek_speed_bin = d.talvek_speed_bin;
    }
    if (s.mode != kModeQuilmard) {
        r.quilmard_rpt = d.quilmard_rpt;
        r.bag_option = d.bag_option;
        r.correction_option = d.correction_option;
    }
    // Works out what one value list looks like after reading. In Zanto mode with 3 speeds the
    // count stays 3, entries 1 to 3 keep their values and entries 4 to kZantoListMax take the
    // defaults. In another mode kept is 0, so the count and the entire list are the defaults. The
    // count is a reference into r and is changed in place.
    auto list = [&](std::int32_t& count, ZantoList& values, std::int32_t dcount, const ZantoList& dvalues) {
        if (s.mode != kModeZanto || count <= 0) count = dcount;
        const int kept = s.mode == kModeZanto && count > 0 ? count : 0;
        for (int i = kept + 1; i <= kZantoListMax; ++i) values(i) = dvalues(i);
    };
    if (s.mode != kModeZanto) r.zanto_rpt = d.zanto_rpt;
    list(r.speed_count, r.speeds, d.speed_count, d.speeds);
    list(r.temp_count, r.temps, d.temp_count, d.temps);
    list(r.rh_count, r.rhs, d.rh_count, d.rhs);
    // The BCD output reads back off.
    r.talvek_rpt(TalvekReport::BCD) = false;
    r.wis_count = static_cast<std::int32_t>(r.wis.size());
    return r;
}

// Fixture for the writer tests. The set, the hooks, the current file name and the message text
// live behind program-wide accessors, so they are cleared both before and after each test. The
// helpers build a set, pick blocks out of the saved text and run the write and read cycle.
class WriterTest : public ScenarioFixture {
protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        message_switches().boxes_on = false;
        fatal_errors_throw();
        clear_state();
    }
    void TearDown() override {
        // Runs before the base class tears down, so hooks that capture locals of the finished test
        // are gone by then.
        clear_state();
        ScenarioFixture::TearDown();
    }
    // Assigning default-constructed hooks drops lambdas set by a test. Several tests install a
    // file_saved hook that captures a local by reference, and it must not be called once that test
    // has returned.
    static void clear_state() {
        scen_reader_hooks() = ScenReaderHooks{};
        data_item_hooks() = DataItemHooks{};
        scen_writer_hooks() = ScenWriterHooks{};
        scenario::IM_REGIME_INPUTS() = scenario::IMRegimeInputs{};
        VQUnitsFlag() = false;
        ScenCount() = 0;
        CurScenFile().clear();
        ScenFileMsg().clear();
    }

    // A new scenario with the standard defaults at the end of the list.
    static ScenRec& add_scenario(int mode) {
        // The order matters: InitScenDefaults fills the record, so mode, title and year have to be
        // set after it. The number is the list's length after the append, which makes the first
        // scenario number 1.
        ScenRec* s = ScenListAppend(ScenList());
        InitScenDefaults(*s);
        s->mode = mode;
        s->scen_no = ScenListCount(ScenList());
        s->title = "Scenario " + std::to_string(s->scen_no);
        s->cyr(2020) = true;
        // Keeps the separate count in step with the list. Write_Scen_Header refuses a set whose
        // count and list length differ, so a test that appends by itself has to set this too.
        ScenCount() = s->scen_no;
        return *s;
    }

    // The lines of the block of scenario `n` (Begin-Scenario to End-Scenario).
    static std::vector<std::string> block_of(const std::vector<std::string>& lines, int n) {
        std::vector<std::string> out;
        // Whole lines are compared, so asking for scenario 1 matches neither "Begin-Scenario 10"
        // nor "Begin-Scenario-IM". A number the file does not hold gives an empty block.
        const std::string begin = "Begin-Scenario " + std::to_string(n);
        auto at = std::find(lines.begin(), lines.end(), begin);
        for (; at != lines.end(); ++at) {
            // The line is stored before the end test, so both marker lines are part of the block
            // and count in the sizes the tests expect.
            out.push_back(*at);
            if (*at == "End-Scenario") break;
        }
        return out;
    }

    // rfind with position 0 matches only at the start of a line, so a message that merely mentions
    // the words further on is not taken for an error.
    static bool has_error() {
        for (const std::string& l : console())
            if (l.rfind("ERROR from ", 0) == 0) return true;
        return false;
    }

    // Writes the set, reads it back and gives both images.
    std::pair<SetImage, SetImage> round_trip(const std::string& name = "saved.inp") {
        // The image must come first, because the read replaces the set in memory. The checks below
        // are EXPECT and not ASSERT because an ASSERT needs a void function, and this one returns
        // a value.
        SetImage before = take_image();
        const std::string file = dir_.file(name);
        EXPECT_TRUE(Write_Scen_Header(file));
        EXPECT_TRUE(Read_Scenario_File(file));
        return {std::move(before), take_image()};
    }

    // Each test gets a new fixture object and so a folder of its own. Some tests count its entries
    // to prove that no temporary file stays behind, so put nothing extra in it there.
    zanto::test::TempDir dir_;
};

// ---- Header and line forms ---------------------------------------------------

TEST_F(WriterTest, HeaderIsWrittenAsTheFormatGivesIt) {
    add_scenario(kModeZanto);
    const std::string file = dir_.file("header.inp");
    ASSERT_TRUE(Write_Scen_Header(file));
    const std::vector<std::string> lines = lines_of(file);
    // Guards the range of seven lines copied below; a shorter file would otherwise be read past
    // its end.
    ASSERT_GE(lines.size(), 7u);
    // Built up to mirror the default table: the flag N, then 13 rows of two percentages and a
    // start year. That makes 1 keyword, 1 flag and 13 x 3 = 39 numbers, the 41 words counted
    // further down.
    std::string vq_im = "    VQ-IM N";
    for (int r = 0; r < 13; ++r) vq_im += " 0 0 2020";
    const std::vector<std::string> want = {
        "ZantoVQ42-Header",
        "    Version " + PadRight(VersionText(ProgramVersion()), 20),
        "    Scenario-Count 1",
        vq_im,
        "    VQUNITS N",
        "End-Header",
        "Begin-Scenario 1",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), want);
    // The VQ-IM line holds the flag and 39 numbers: the reader's count test
    // passes.
    EXPECT_EQ(SplitWords(vq_im, 32).size(), 41u);
    EXPECT_EQ(CurScenFile(), file);
}

TEST_F(WriterTest, HeaderCarriesTheRegimeTableUnitsAndTheIMBlock) {
    scenario::IMRegimeInputs& regime = scenario::IM_REGIME_INPUTS();
    regime.IMRegimeSwitch = true;
    // Fills the first and the last of the 13 rows with different values. The eleven rows between
    // keep 0 0 2020, so a row that is shifted, skipped or written in the wrong order shows up in
    // the expected line.
    regime.IMRegimeParams[0] = {10, 20, 2015};
    regime.IMRegimeParams[12] = {5, 6, 2030};
    VQUnitsFlag() = true;
    add_scenario(kModeZanto);

    struct Case {
        int count;
        std::vector<std::string> block;  // the lines after End-Header up to Begin-Scenario
    };
    const std::vector<Case> cases = {
        {-1, {}},
        {0, {"Begin-IM", "    IM-Program-Count 0", "End-IM"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // A count of -1 means no I/M block at all, while 0 writes a block that says it holds no
        // programmes. The two must stay distinct in the file.
        IMProgTable().count = c.count;
        const std::string file = dir_.file("im.inp");
        ASSERT_TRUE(Write_Scen_Header(file));
        const std::vector<std::string> lines = lines_of(file);
        EXPECT_EQ(lines[3], "    VQ-IM Y 10 20 2015 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020"
                            " 0 0 2020 0 0 2020 0 0 2020 0 0 2020 5 6 2030");
        EXPECT_EQ(lines[4], "    VQUNITS Y");
        const auto end = std::find(lines.begin(), lines.end(), "End-Header");
        const auto scen = std::find(lines.begin(), lines.end(), "Begin-Scenario 1");
        // Takes the lines strictly between the two markers. For a count of -1 the markers are
        // neighbours, so end + 1 equals scen and the range is empty.
        EXPECT_EQ(std::vector<std::string>(end + 1, scen), c.block);
    }
    // With programmes: one Begin-IM-Program block each, indented by four.
    IMProgTable().count = 2;
    IMProgTable().slot(1) = IMDefaultProgs().slot(1);
    IMProgTable().slot(2) = IMDefaultProgs().slot(2);
    const std::string file = dir_.file("im2.inp");
    ASSERT_TRUE(Write_Scen_Header(file));
    const std::vector<std::string> lines = lines_of(file);
    // Counts whole lines, four leading blanks included, so a block written with another
    // indentation would not be counted.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "    Begin-IM-Program"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "    IM-Program-Count 2"), 1);
}

TEST_F(WriterTest, DefaultRatesScenarioBlockLinesInOrder) {
    ScenRec& s = add_scenario(kModeZanto);
    s.title = "<Untitled>";
    // Removes the year that add_scenario sets. With no year selected the line is written as the
    // bare keyword "CYr", which the expected head checks.
    s.cyr.fill(false);
    const std::string file = dir_.file("block.inp");
    ASSERT_TRUE(Write_Scen_Header(file));
    const std::vector<std::string> block = block_of(lines_of(file), 1);
    // 18 lines: the 14 of the head, the three value lists and End-Scenario. The ASSERT also
    // protects the fixed indexes used below.
    ASSERT_EQ(block.size(), 18u);
    const std::vector<std::string> want_head = {
        "Begin-Scenario 1",
        "    Title <Untitled>",
        "    Program-Mode Zanto",
        "    Area-Method One-County",
        "    Area-Type ZUR",
        "    Area-Number 38 [Tarvessia ZUR]",
        "    HC-Mode VOC",
        "    PM-Mode PM10",
        "    CYr",
        "    BYr -1",
        "    MYr All",
        "    Vehicles PC TAXI LGV3 LGV4 LGV6 HGV7 HGV8 PLB PV4 PV5 NFB6 NFB7 NFB8 FBSD FBDD MC",
        "    Season Annual",
        "    Zanto-Reports RTL",
    };
    EXPECT_EQ(std::vector<std::string>(block.begin(), block.begin() + 14), want_head);
    // Values are written with a decimal point and no trailing zeros, such as "10.", but zero is a
    // plain "0". The default list has 14 speeds, 0 to 130 in steps of 10.
    EXPECT_EQ(block[14], "    Zanto-Speed 0 10. 20. 30. 40. 50. 60. 70. 80. 90. 100. 110. 120. 130.");
    EXPECT_EQ(block[15], "    Zanto-RH 0 10. 20. 30. 40. 50. 60. 70. 80. 90. 100.");
    EXPECT_EQ(block[16], "    Zanto-Temp 0 5. 10. 15. 20. 25. 30. 35. 40.");
    EXPECT_EQ(block[17], "End-Scenario");
}

TEST_F(WriterTest, SelectionsAndModeLinesTakeTheirForms) {
    ScenRec& t = add_scenario(kModeTalvek);
    // A full selection is written as the word All, a partial one as the single years or classes.
    // The scenarios of this test cover both forms, one scenario for each mode and one for a mode
    // that has no name.
    t.cyr.fill(true);
    t.veh.fill(false);
    t.veh(VehClass::PC) = t.veh(VehClass::MC) = true;
    t.byr(2015) = true;
    t.myr.fill(false);
    t.myr(1990) = t.myr(2001) = true;
    t.talvek_rpt.zero();
    t.talvek_rpt(TalvekReport::TVK_Standard) = t.talvek_rpt(TalvekReport::Detail_Speeds) = true;
    // Annual stays set from the defaults, yet the line expected below is "Season July": one season
    // is written, and a set month goes before Annual.
    t.season(Season::Jul) = true;
    ScenRec& z = add_scenario(kModeZanto);
    // Adds to the 2020 that add_scenario has already set, hence the expected line "CYr 2010 2020".
    z.cyr(2010) = true;
    z.veh.fill(true);
    z.zanto_rpt.zero();
    z.zanto_rpt(ZantoReport::BIN) = z.zanto_rpt(ZantoReport::RTL) = true;
    // The three speeds are deliberately not in rising order. They are written in list order as
    // "10. 0 2.5", and entries past the count are left out.
    z.speed_count = 3;
    z.speeds(1) = 10.0f;
    z.speeds(2) = 0.0f;
    z.speeds(3) = 2.5f;
    // An empty list gets no line at all, not a keyword without values; the loop near the end
    // checks that Zanto-RH and Zanto-Temp are missing from the block.
    z.temp_count = z.rh_count = 0;
    ScenRec& q = add_scenario(kModeQuilmard);
    q.quilmard_rpt.zero();
    // Flags keep no order of setting, so the line follows the writer's own order: OUT_WithIM comes
    // before CYW_IMBenefits although the statement names them the other way round.
    q.quilmard_rpt(QuilmardReport::CYW_IMBenefits) = q.quilmard_rpt(QuilmardReport::OUT_WithIM) = true;
    q.bag_option = 4;
    q.correction_option = 1;
    q.hc_mode = 11;
    q.pm_mode = 3;
    // A mode and an area method without a name do not stop the save. They appear as MODE-ERROR and
    // as a keyword with no value, and the write still returns true.
    ScenRec& bad = add_scenario(0);
    bad.area_method = 0;

    const std::string file = dir_.file("forms.inp");
    ASSERT_TRUE(Write_Scen_Header(file));
    const std::vector<std::string> lines = lines_of(file);
    auto has = [&](int n, const std::string& line) {
        const std::vector<std::string> b = block_of(lines, n);
        return std::find(b.begin(), b.end(), line) != b.end();
    };
    const std::vector<std::pair<int, std::string>> want = {
        {1, "    CYr All"},
        {1, "    BYr 2015"},
        {1, "    MYr 1990 2001"},
        {1, "    Vehicles PC MC"},
        {1, "    Season July"},
        {1, "    Talvek-Reports TVK_Standard Detail_Speeds"},
        {1, "    Talvek-Daily"},
        {1, "    Talvek-Speeds 5"},
        {2, "    CYr 2010 2020"},
        {2, "    Vehicles All"},
        {2, "    Zanto-Reports BIN RTL"},
        {2, "    Zanto-Speed 10. 0 2.5"},
        {3, "    HC-Mode CH4"},
        {3, "    PM-Mode PM2.5"},
        {3, "    Quilmard-Reports OUT_WithIM CYW_IMBenefits"},
        {3, "    Quilmard-BagOptions UC_Bag_1"},
        {3, "    Quilmard-CorrectionFactors Uncorrected"},
        {4, "    Program-Mode MODE-ERROR"},
        {4, "    Area-Method"},
    };
    for (const auto& [n, line] : want) EXPECT_TRUE(has(n, line)) << n << ": " << line;
    // Only the scenario's own mode has option lines; no file lines unless a
    // file was read.
    for (const std::string& l : block_of(lines, 2)) {
        EXPECT_EQ(l.find("Zanto-RH"), std::string::npos);
        EXPECT_EQ(l.find("Zanto-Temp"), std::string::npos);
        EXPECT_EQ(l.find("Talvek"), std::string::npos);
        EXPECT_EQ(l.find("Quilmard"), std::string::npos);
        EXPECT_EQ(l.find("File"), std::string::npos);
    }
    // 14 lines are Begin-Scenario, the 12 lines from Title to Season that scenarios of any mode
    // share, and End-Scenario.
    EXPECT_EQ(block_of(lines, 4).size(), 14u);  // no mode lines for mode 0
}

TEST_F(WriterTest, ScheduleBlocksFollowTheirScenario) {
    ScenRec& none = add_scenario(kModeTalvek);
    // The three scenarios take the three states of a schedule: -1 writes nothing, 0 writes an
    // empty Begin-Scenario-IM block, and 1 writes one area with its items.
    none.im_sched_count = -1;
    ScenRec& empty = add_scenario(kModeTalvek);
    IMAllocScenSched(empty);
    empty.im_sched_count = 0;
    ScenRec& own = add_scenario(kModeTalvek);
    IMAllocScenSched(own);
    // IMAllocScenSched comes first so that im_sched[0] exists before it is filled. Areas are
    // indexed from 0 and items from 1; an item is a programme key, a year and a month, so {3001,
    // 2012, 7} becomes "Schedule-Item 3001 2012 7".
    own.im_sched_count = 1;
    own.im_sched[0].area = 43;
    own.im_sched[0].item_count = 2;
    own.im_sched[0].item(1) = {3001, 2012, 7};
    own.im_sched[0].item(2) = {10, 2005, 1};

    const std::string file = dir_.file("sched.inp");
    ASSERT_TRUE(Write_Scen_Header(file));
    const std::vector<std::string> lines = lines_of(file);
    // Collects the lines between the End-Scenario of scenario n and the next scenario or the end
    // of the file. Call it only with a number the file holds, since it steps past the End-Scenario
    // line without testing that one was found.
    auto after = [&](int n) {
        auto at = std::find(lines.begin(), lines.end(), "Begin-Scenario " + std::to_string(n));
        at = std::find(at, lines.end(), "End-Scenario");
        std::vector<std::string> out;
        // The blank at the end of "Begin-Scenario " matters: without it the line
        // "Begin-Scenario-IM" would match as well, and the schedule block being collected would
        // end the loop at once.
        for (++at; at != lines.end() && at->rfind("Begin-Scenario ", 0) != 0; ++at) out.push_back(*at);
        return out;
    };
    EXPECT_TRUE(after(1).empty());
    EXPECT_EQ(after(2), (std::vector<std::string>{"Begin-Scenario-IM", "End-Scenario-IM"}));
    EXPECT_EQ(after(3), (std::vector<std::string>{"Begin-Scenario-IM", "    Begin-IM-AreaSched",
                                                  "        Area-Number 43 [Tarvessia     (VQ)]",
                                                  "        Schedule-Item 3001 2012 7",
                                                  "        Schedule-Item 10 2005 1", "    End-IM-AreaSched",
                                                  "End-Scenario-IM"}));
}

// A file the program writes with the I/M programmes and schedules the
// editors make (the built-in programmes and one of the set's own, items of
// both, a scenario on the areas' default schedule with its empty item
// 0 0 0) reads back without a refusal or a warning, and the program runs it.
TEST_F(WriterTest, AFileWrittenWithImProgrammesAndSchedulesReadsBackAndRuns) {
    ASSERT_TRUE(Read_Scenario_File((fs::path(ZANTO_SOURCE_DIR) / "examples" / "territory-rates-im.inp").string()));
    IMProgramTable& table = IMProgTable();
    IMCountPrograms(table);
    // Slots are numbered from 1, so count + 1 is the first free one. The new key is asked for
    // while the table still holds just the programmes already there.
    const int own = table.count + 1;
    const std::int32_t own_key = IMNextProgramKey(table);
    // Copies a whole programme so that its subprogrammes are valid, then replaces what must
    // differ. The key has to be changed, because schedule items refer to a programme by it.
    table.slot(own) = table.slot(10);
    table.slot(own).key = own_key;
    table.slot(own).description = "Own biennial programme";
    table.slot(own).start_year = 2021;
    table.slot(own).start_month = 7;
    // The table's count is raised last, once the new slot is complete.
    table.count = own;
    ScenRec& first = ScenList().front();
    ASSERT_EQ(first.im_sched_count, 1);
    first.im_sched[0].item_count = 3;
    first.im_sched[0].item(1) = {10, 2005, 1};
    first.im_sched[0].item(2) = {own_key, 2021, 7};
    first.im_sched[0].item(3) = {13, 2010, 12};
    // The copy is made before the append, so filling the second scenario does not rely on the
    // reference into the list still being good after the list has grown.
    const ScenRec copy = first;
    ScenRec& second = *ScenListAppend(ScenList());
    second = copy;
    // The whole record was copied, number and title included, so both are renewed here.
    // ScenCount() is set by hand below because this scenario did not go through add_scenario.
    second.scen_no = 2;
    second.title = "The areas' default schedule";
    IMBuildScenSched(second, second.im_sched);
    ScenCount() = 2;

    const std::string file = dir_.file("saved.inp");
    ASSERT_TRUE(Write_Scen_Header(file));
    const std::string text = zanto::test::read_file(file);
    for (const std::string& line :
         {"IM-Program-Key " + std::to_string(own_key), "Schedule-Item " + std::to_string(own_key) + " 2021 7",
          std::string("Schedule-Item 13 2010 12"), std::string("Schedule-Item 0 0 0")})
        EXPECT_NE(text.find(line + "\n"), std::string::npos) << line;

    // Drops the messages of the first read and of the save, so that the loop below judges the
    // second read alone.
    zanto::test::headless().console.clear();
    ASSERT_TRUE(Read_Scenario_File(file));
    for (const std::string& l : console()) {
        EXPECT_NE(l.rfind("ERROR from ", 0), 0u) << l;
        EXPECT_NE(l.rfind("Warning from ", 0), 0u) << l;
    }
    // The saved file goes through a batch run as well, started in the folder of the file and given
    // its bare name. An exit status of 0 is not enough: the console must hold no ERROR and no
    // message from a Read_ routine, and the rates file must exist.
    const zanto::test::ProgramRun run = zanto::test::RunZanto(dir_.path(), {"-BATCH", "saved.inp"});
    EXPECT_EQ(run.exit_status, 0) << run.console;
    EXPECT_EQ(run.console.find("ERROR"), std::string::npos) << run.console;
    EXPECT_EQ(run.console.find("from Read_"), std::string::npos) << run.console;
    EXPECT_TRUE(fs::exists(dir_.path() / "saved.rts"));
}

// ---- Values holding "!" ------------------------------------------------------

TEST_F(WriterTest, CaseKeptValuesHoldingTheMarkReadBackWhole) {
    // A user file whose name holds "!".
    const std::string popg = dir_.file("pop!growth.txt");
    // The file is a real copy of a good corpus file, so that the read below can take it under its
    // marked name and leave use_file(1) set.
    fs::copy_file(corpus("user/popg_good.txt"), popg);

    ScenRec& s = add_scenario(kModeTalvek);
    s.title = "Run ! with Marks!";
    s.file_pop_g = popg;
    s.use_file(1) = true;
    // A scenario without the mark shows that the closing "!" is added only where a value needs it.
    ScenRec& plain = add_scenario(kModeTalvek);
    plain.title = "Plain Title";
    IMProgTable().count = 1;
    IMProgTable().slot(1) = IMDefaultProgs().slot(1);
    IMProgTable().slot(1).description = "Enhanced ! Test";

    const std::string file = dir_.file("marks.inp");
    ASSERT_TRUE(Write_Scen_Header(file));
    const std::vector<std::string> lines = lines_of(file);
    auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    // A value holding "!" is written with one more " !" after it. On reading, that closing mark is
    // what gets cut, so "Run ! with Marks! !" comes back as "Run ! with Marks!" with its inner
    // marks in place.
    EXPECT_TRUE(has("    Title Run ! with Marks! !"));
    EXPECT_TRUE(has("    Title Plain Title"));
    EXPECT_TRUE(has("    FilePopG " + popg + " !"));
    EXPECT_TRUE(has("        IM-Program-Descript Enhanced ! Test !"));
    EXPECT_FALSE(has_error());

    ASSERT_TRUE(Read_Scenario_File(file));
    EXPECT_EQ(ScenList().front().title, "Run ! with Marks!");
    EXPECT_EQ(ScenList().front().file_pop_g, popg);
    EXPECT_TRUE(ScenList().front().use_file(1));
    EXPECT_EQ(ScenList().back().title, "Plain Title");
    EXPECT_EQ(IMProgTable().slot(1).description, "Enhanced ! Test");
}

TEST_F(WriterTest, OtherValuesHoldingTheMarkAreWarned) {
    // An area name is not written with a closing mark, so a "!" in it would be cut on reading. The
    // user gets a warning with the line at issue, while a line without the mark passes silently.
    WarnCommentMark("Area-Number 38 [Area ! One]", "Write_ScenData");
    EXPECT_TRUE(reported("Warning", "Write_ScenData",
                         "A value holds \"!\"; reading the file back cuts it there: Area-Number 38 [Area ! One]"));
    zanto::test::headless().console.clear();
    WarnCommentMark("Area-Number 38 [Tarvessia ZUR]", "Write_ScenData");
    EXPECT_TRUE(console().empty());
    // Blanks at the end of a value are dropped, and a value without the mark gets nothing added.
    // The next line shows the other case, where "A!B" gains " !".
    EXPECT_EQ(CaseKeptValueText("No mark  "), "No mark");
    EXPECT_EQ(CaseKeptValueText("A!B"), "A!B !");
}

// ---- Saving never costs the old file ----------------------------------------

TEST_F(WriterTest, SuccessfulSaveReplacesTheFileAndTellsTheShell) {
    add_scenario(kModeTalvek);
    add_scenario(kModeZanto);
    const std::string file = dir_.file("set.inp");
    // The stream is a temporary, so it is closed and its text is on disk when the statement ends,
    // before the save begins.
    std::ofstream(file) << "OLD CONTENT\n";
    // Starts at -1 so that a hook that is never called can be told from one that reports a number.
    // With two scenarios in the set the hook is given 2.
    int saved = -1;
    scen_writer_hooks().file_saved = [&](int last) { saved = last; };
    ProgEditState().SetEdited = true;
    ProgEditState().ScenEdited = true;
    ProgEditState().CurScenNo = 2;
    // The name is padded on purpose. The save trims it, and CurScenFile() must then hold the
    // trimmed name.
    ASSERT_TRUE(Write_Scen_Header("  " + file + "   "));
    EXPECT_EQ(saved, 2);
    // Nothing is left unsaved.
    EXPECT_FALSE(ProgEditState().SetEdited);
    EXPECT_FALSE(ProgEditState().ScenEdited);
    EXPECT_EQ(ProgEditState().CurScenNo, -1);
    EXPECT_EQ(CurScenFile(), file);
    EXPECT_EQ(lines_of(file).front(), "ZantoVQ42-Header");
    EXPECT_FALSE(channels().is_open(kScenFileUnit));
    // Nothing else is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(WriterTest, FailedSavesLeaveTheOldFileAndReportFailure) {
    struct Case {
        std::string name;
        // Runs late in each pass, after the set and the old file are in place, and may change
        // either of them before the save.
        std::function<std::string(const fs::path& dir)> prepare;  // returns the file to save to
        std::string routine;                                      // of the first error
        std::string first_text_start;
    };
    const std::vector<Case> cases = {
        {"folder does not exist",
         [](const fs::path& dir) { return (dir / "missing" / "set.inp").string(); }, "RetStatus", "Error "},
        {"target is a folder",
         [](const fs::path& dir) {
             // A folder takes the place of the old file. The file put inside it has the same old
             // text, so the check for untouched content after the save serves this case too.
             fs::remove(dir / "set.inp");
             fs::create_directory(dir / "set.inp");
             std::ofstream(dir / "set.inp" / "keep.txt") << "OLD CONTENT\n";
             return (dir / "set.inp").string();
         },
         "RetStatus", "Error "},
        {"count disagrees with the list",
         [](const fs::path& dir) {
             // Three counted against two in the list. This is refused by the save itself and not
             // by opening a file, so the first error names Write_Scen_Header and not RetStatus.
             ScenCount() = 3;
             return (dir / "set.inp").string();
         },
         "Write_Scen_Header", "The set counts 3 scenarios but its list holds 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the count of entries at the end exact: one old file or
        // one old folder, and nothing else.
        zanto::test::TempDir dir;
        // add_scenario numbers from the length of the list, so the list has to be emptied to get
        // scenarios 1 and 2 again. It also sets ScenCount() back after a case that changed it.
        ScenList().clear();
        add_scenario(kModeTalvek);
        add_scenario(kModeZanto);
        std::ofstream(dir.file("set.inp")) << "OLD CONTENT\n";
        // Has to come after add_scenario, which would overwrite the wrong count that the last case
        // sets.
        const std::string file = c.prepare(dir.path());
        // A known name to start from, so that the check below can tell a failed save that leaves
        // the current file alone from one that clears or replaces the name.
        CurScenFile() = "previous.inp";
        bool saved = false;
        scen_writer_hooks().file_saved = [&](int) { saved = true; };
        zanto::test::headless().console.clear();
        ProgEditState().SetEdited = true;
        ProgEditState().ScenEdited = true;

        EXPECT_FALSE(Write_Scen_Header(file));
        EXPECT_FALSE(saved);
        // The changes are still unsaved.
        EXPECT_TRUE(ProgEditState().SetEdited);
        EXPECT_TRUE(ProgEditState().ScenEdited);
        EXPECT_EQ(CurScenFile(), "previous.inp");
        EXPECT_FALSE(channels().is_open(kScenFileUnit));
        const std::vector<std::string> con = console();
        // A message takes two console lines, a heading with the routine and then the text,
        // indented by two blanks. The ASSERT keeps the two index reads in range.
        ASSERT_GE(con.size(), 2u);
        EXPECT_EQ(con[0], "ERROR from " + c.routine + ":");
        EXPECT_EQ(con[1].rfind("  " + c.first_text_start, 0), 0u) << con[1];
        // The old file is untouched and no temporary file is left.
        const fs::path old = fs::is_directory(dir.path() / "set.inp") ? dir.path() / "set.inp" / "keep.txt"
                                                                        : dir.path() / "set.inp";
        EXPECT_EQ(zanto::test::read_file(old), "OLD CONTENT\n");
        int entries = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
        EXPECT_EQ(entries, 1);
    }
    // The open failure names the file and the access.
    ScenCount() = 2;
    zanto::test::headless().console.clear();
    const std::string missing = dir_.file("missing/set.inp");
    EXPECT_FALSE(Write_Scen_Header(missing));
    EXPECT_TRUE(reported("ERROR", "RetStatus", "Error 2 opening file: \"" + missing + "\" for writing."));
}

#if defined(ZANTO_HAVE_FILE_SIZE_LIMIT)
// Limits the size of the files this process writes, so that a write fails
// part-way as on a full disk.
class FileSizeLimit {
public:
    // The signal is ignored first and the limit lowered after that. A write past RLIMIT_FSIZE
    // raises SIGXFSZ, which by default ends the process; ignored, the write just fails, which is
    // what the test is after. Starting from the old limits leaves the hard limit alone, so the
    // soft one can be raised again without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the steps in reverse: the limit goes back up before the signal gets its old handler,
    // so no write can meet the low limit with the default action in force.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    // A copy would restore the limit and the handler a second time, perhaps while another limit is
    // in force, so copying is ruled out.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

TEST_F(WriterTest, WriteFailurePartWayKeepsTheOldFile) {
    // Forty blocks with their value lists come to far more than the 1000 bytes allowed below, so
    // the write is certain to fail before the set is complete.
    for (int i = 0; i < 40; ++i) add_scenario(kModeZanto);
    const std::string file = dir_.file("set.inp");
    // Longer than the limit as well, so an old file that was cut or rewritten under the limit
    // could not come out equal to these 3000 characters.
    const std::string old(3000, 'x');
    std::ofstream(file) << old;
    bool saved = false;
    scen_writer_hooks().file_saved = [&](int) { saved = true; };
    {
        // The limit holds for every file this process writes, so it lives in a block of its own
        // and is lifted before the checks and before the second save.
        FileSizeLimit limit(1000);
        EXPECT_FALSE(Write_Scen_Header(file));
    }
    // The failed write itself is reported first, then the save's failure.
    const std::vector<std::string> con = console();
    // Four lines for two messages, each a heading and a text: first the write that failed, then
    // the save that was given up.
    ASSERT_GE(con.size(), 4u);
    EXPECT_EQ(con[0].rfind("ERROR from ", 0), 0u);
    EXPECT_NE(con[1].find(" writing to "), std::string::npos) << con[1];
    EXPECT_FALSE(saved);
    // Empty because clear_state emptied it and a failed save does not set it.
    EXPECT_TRUE(CurScenFile().empty());
    EXPECT_EQ(zanto::test::read_file(file), old);
    EXPECT_TRUE(reported("ERROR", "Write_Scen_Header", "Scenario set not saved; \"" + file + "\" is left as it was"));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_.path())) ++entries;
    EXPECT_EQ(entries, 1);
    // The same set saves once the disk has room.
    EXPECT_TRUE(Write_Scen_Header(file));
    EXPECT_TRUE(saved);
}

TEST_F(WriterTest, SaveThroughALinkReplacesTheFileItNames) {
    add_scenario(kModeTalvek);
    const std::string real = dir_.file("real.inp");
    const std::string link = dir_.file("link.inp");
    std::ofstream(real) << "OLD CONTENT\n";
    fs::create_symlink(real, link);
    // Moving a new file over the link's own path would turn the link into an ordinary file and
    // leave real.inp old. The checks below hold only if the save follows the link to its target,
    // while CurScenFile() keeps the name the user gave.
    ASSERT_TRUE(Write_Scen_Header(link));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(lines_of(real).front(), "ZantoVQ42-Header");
    EXPECT_EQ(CurScenFile(), link);
}

// While it lives, the superuser's file access on this thread is checked
// as the user nobody's (permissions do not bind the superuser); another
// user's stays its own.
class FileAccessAsNobody {
public:
    static constexpr uid_t kNobody = 65534;
    FileAccessAsNobody() {
#if defined(__linux__)
        // setfsuid returns the previous file-access user, which is kept for the destructor. It
        // changes the calling thread only, so the save under test has to do its file work on this
        // thread. The effective user stays 0, which is why the destructor can make the same test.
        if (::geteuid() == 0) was_ = ::setfsuid(kNobody);
#endif
    }
    ~FileAccessAsNobody() {
#if defined(__linux__)
        if (::geteuid() == 0) ::setfsuid(static_cast<uid_t>(was_));
#endif
    }
    FileAccessAsNobody(const FileAccessAsNobody&) = delete;
    FileAccessAsNobody& operator=(const FileAccessAsNobody&) = delete;
    // Permissions bind the file access now.
    static bool bound() {
#if defined(__linux__)
        // setfsuid does not report failure, so the switch has to be checked. Passing -1, which is
        // no valid user, changes nothing and returns the user now in force.
        return ::geteuid() != 0 || ::setfsuid(static_cast<uid_t>(-1)) == static_cast<int>(kNobody);
#else
        // Without setfsuid the superuser cannot be bound by permissions, so this gives false for
        // it and the test stops at its ASSERT with a clear message.
        return ::geteuid() != 0;
#endif
    }

private:
    int was_ = 0;
};

TEST_F(WriterTest, ReadOnlyFileIsNotReplaced) {
    add_scenario(kModeTalvek);
    const std::string file = dir_.file("locked.inp");
    std::ofstream(file) << "OLD CONTENT\n";
    // Takes away the write permission of the file but not of its folder. Replacing a file by
    // renaming needs just the folder to be writable, so the refusal has to come from a test of the
    // file itself.
    fs::permissions(file, fs::perms::owner_read);
    {
        const FileAccessAsNobody nobody;
        ASSERT_TRUE(FileAccessAsNobody::bound()) << "the superuser's file access could not be made the user nobody's";
        EXPECT_FALSE(Write_Scen_Header(file));
    }
    // 13 is the system's number for "permission denied". The check stands outside the block, where
    // the normal file access is back in force.
    EXPECT_TRUE(reported("ERROR", "RetStatus", "Error 13 opening file: \"" + file + "\" for writing."));
    fs::permissions(file, fs::perms::owner_all);
    EXPECT_EQ(zanto::test::read_file(file), "OLD CONTENT\n");
}
#endif

// ---- Round trips ---------------------------------------------------------------

TEST_F(WriterTest, CorpusFilesRoundTripToEqualSets) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(corpus("good")))
        if (e.path().extension() == ".inp") files.push_back(e.path());
    // Without this an empty or misplaced corpus folder would let the test pass with nothing
    // compared.
    ASSERT_FALSE(files.empty());
    for (const fs::path& input : files) {
        SCOPED_TRACE(input.string());
        ASSERT_TRUE(Read_Scenario_File(input.string()));
        const auto [before, after] = round_trip();
        // Compared directly, without as_read_back: a set that came out of a file has already been
        // through the format, so a further cycle may lose nothing.
        expect_same_set(before, after);
        // A second save of the read-back set writes the same bytes.
        const std::string first = zanto::test::read_file(dir_.file("saved.inp"));
        // Equal sets could still be written differently. Comparing the bytes of two saves shows
        // that the text is stable and that saving again does not make the file drift.
        ASSERT_TRUE(Write_Scen_Header(dir_.file("again.inp")));
        EXPECT_EQ(zanto::test::read_file(dir_.file("again.inp")), first);
        EXPECT_FALSE(has_error());
    }
}

TEST_F(WriterTest, HandBuiltSetRoundTripsWithOnlyTheDocumentedLosses) {
    scenario::IMRegimeInputs& regime = scenario::IM_REGIME_INPUTS();
    regime.IMRegimeSwitch = true;
    // The same values in each row, chosen to differ from the existing programmes' parameters,
    // which the reader would reset as HeaderLossesOfTheFormat shows.
    for (auto& row : regime.IMRegimeParams) row = {30, 40, 2025};
    VQUnitsFlag() = true;
    IMProgTable().count = 2;
    IMProgTable().slot(1) = IMDefaultProgs().slot(1);
    IMProgTable().slot(2) = IMDefaultProgs().slot(2);
    IMProgTable().slot(2).description = "Mixed Case ! Test";

    ScenRec& t = add_scenario(kModeTalvek);
    t.title = "Inventory ! marked";
    t.cyr(2010) = true;
    t.byr(2015) = true;
    t.myr.fill(false);
    for (int y = 1990; y <= 2000; ++y) t.myr(y) = true;
    t.veh.fill(false);
    t.veh(VehClass::PC) = t.veh(VehClass::MC) = true;
    t.season(Season::Jul) = t.season(Season::Dec) = true;  // loss: December
    t.talvek_rpt.zero();
    for (TalvekReport o : {TalvekReport::TVK_Standard, TalvekReport::CSV_ModelYears, TalvekReport::Detail_Speeds,
                           TalvekReport::None})
        t.talvek_rpt(o) = true;  // the placeholder is kept as any option
    t.talvek_hourly = true;
    t.talvek_speed_bin = 10;
    t.file_pop_g = corpus("user/popg_good.txt").string();
    t.file_surv = corpus("user/surv_good.txt").string();
    t.file_reg_g = corpus("user/regg_good.txt").string();
    t.use_file(1) = t.use_file(2) = t.use_file(3) = true;
    t.file_surv_st = corpus("user/surv_good.txt").string();  // loss: not written
    t.use_file(4) = true;
    // The Talvek block has no Zanto-Speed line, so this count is lost and the default 14 is
    // expected after the read.
    t.speed_count = 2;  // loss: the rate lists of another mode
    t.zanto_rpt(ZantoReport::BIN) = true;
    IMAllocScenSched(t);
    // Allocated but empty: the file gets an empty schedule block, and the count has to come back
    // as 0 and not as -1.
    t.im_sched_count = 0;

    ScenRec& z = add_scenario(kModeZanto);
    z.cyr.fill(true);
    z.area_method = 3;
    z.zanto_rpt.zero();
    z.zanto_rpt(ZantoReport::BIN) = z.zanto_rpt(ZantoReport::ERP) = z.zanto_rpt(ZantoReport::RTS) = true;
    z.speed_count = 3;
    z.speeds(1) = 1.6093441f;  // a converted speed: seven digits would read back as 1.609344
    z.speeds(2) = 1.0e-3f;
    z.speeds(3) = 144.5f;  // near the top of the speeds the model computes
    z.temp_count = 1;
    z.temps(1) = -12.5f;
    z.rh_count = 0;  // loss: reads back as the default list
    z.bag_option = 1;  // loss: the detailed options of another mode
    IMAllocScenSched(z);
    // One area with an item and one with none, so that an area without items is also shown to
    // survive the cycle.
    z.im_sched_count = 2;
    z.im_sched[0].area = 43;
    z.im_sched[0].item_count = 1;
    z.im_sched[0].item(1) = {3001, 2012, 7};
    z.im_sched[1].area = 5;
    z.im_sched[1].item_count = 0;
    // Fill this edit completely before the next emplace_back: growing the list may move its items
    // and leave the reference dangling.
    WISItem& temp = z.wis.emplace_back();
    temp.item_type = 1;
    temp.applies_to.season = 7;
    temp.applies_to.area_method = 3;
    temp.applies_to.area_type = 4;
    temp.applies_to.area_number = 38;
    temp.array = WISArray({24, 1, 1, 1});
    // Gives the 24 hours different values, from 20.5 at hour 1 to 32.0 at hour 24. Half steps are
    // exact in binary, so a difference after the read comes from order or loss and not from
    // rounding.
    for (int h = 1; h <= 24; ++h) temp.array->at(h) = 20.0f + 0.5f * static_cast<float>(h);
    WISItem& vkt = z.wis.emplace_back();
    vkt.item_type = 13;
    vkt.applies_to.cal_year = 2015;
    vkt.applies_to.veh_class = 1;
    vkt.applies_to.fuel = 1;
    // Below 2 to the power 24, so a float holds this whole number exactly and it can be compared
    // for equality after the read.
    vkt.real_value = 12345678.0f;  // above 1.0E6: a whole number with a point
    vkt.int_value = 7;
    z.wis_count = 2;

    ScenRec& q = add_scenario(kModeQuilmard);
    q.quilmard_rpt.zero();
    q.quilmard_rpt(QuilmardReport::OUT_TGDetail) = q.quilmard_rpt(QuilmardReport::MYn_ModelYearEF) = true;
    q.quilmard_rpt(QuilmardReport::None) = true;
    q.bag_option = 5;
    q.correction_option = 1;
    q.season(Season::NA13) = true;

    // Taken before the cycle and then reduced to what the format keeps. These are copies, so the
    // live set that round_trip saves still holds the values that are going to be lost.
    SetImage want = take_image();
    for (ScenRec& s : want.scens) s = as_read_back(s);
    const auto [before, after] = round_trip();
    // Compares with the reduced image and not with before. The regime table, the units flag and
    // the I/M table were not reduced, so they have to come back unchanged.
    expect_same_set(want, after);
    EXPECT_FALSE(has_error());

    // Each documented loss is real: the read-back set differs there from the
    // set that was saved.
    const ScenRec& t2 = after.scens[0];
    EXPECT_FALSE(t2.season(Season::Dec));
    EXPECT_TRUE(t2.file_surv_st.empty());
    EXPECT_FALSE(t2.use_file(4));
    EXPECT_TRUE(t2.talvek_rpt(TalvekReport::None));
    // 14 is the length of the default speed list, 0 to 130 in tens, and not the 2 that was set.
    // The 11 humidities below are likewise the default list, 0 to 100 in tens.
    EXPECT_EQ(t2.speed_count, 14);
    EXPECT_EQ(after.scens[1].rh_count, 11);
    EXPECT_EQ(after.scens[1].bag_option, 6);
    EXPECT_TRUE(after.scens[2].quilmard_rpt(QuilmardReport::None));
}

TEST_F(WriterTest, HeaderLossesOfTheFormat) {
    // Regime parameters equal to the existing programmes' are written as
    // they are, but the reader resets them; I/M rates keep two decimals.
    scenario::IMRegimeInputs& regime = scenario::IM_REGIME_INPUTS();
    regime.IMRegimeSwitch = true;
    // Parameters for the first four rows of the table. When these match, the reader drops the
    // table as a whole: the switch comes back off, and the sixth row, set to 2030 below, comes
    // back with 2020.
    const int existing[4][3] = {{20, 20, 2014}, {85, 85, 2014}, {40, 40, 2014}, {20, 20, 2014}};
    for (int r = 0; r < 4; ++r) regime.IMRegimeParams[static_cast<std::size_t>(r)] = {existing[r][0], existing[r][1], existing[r][2]};
    regime.IMRegimeParams[5] = {50, 50, 2030};
    IMProgTable().count = 1;
    IMProgTable().slot(1) = IMDefaultProgs().slot(1);
    IMProgTable().slot(1).subprogram_count = 1;
    // 0.126 does not fit in two decimals, so it is written rounded as 0.13. The single
    // subprogramme keeps the test to this one rate.
    IMProgTable().slot(1).subprog(1).coo_rate = 0.126f;
    add_scenario(kModeTalvek);

    const std::string file = dir_.file("losses.inp");
    ASSERT_TRUE(Write_Scen_Header(file));
    const std::vector<std::string> lines = lines_of(file);
    // The first 48 characters cover the flag, three full rows and the start of the fourth. They
    // show that the writer puts the parameters down unchanged, so the reset seen below happens on
    // reading.
    EXPECT_EQ(lines[3].substr(0, 48), "    VQ-IM Y 20 20 2014 85 85 2014 40 40 2014 20 ");
    ASSERT_TRUE(Read_Scenario_File(file));
    EXPECT_FALSE(scenario::IM_REGIME_INPUTS().IMRegimeSwitch);
    EXPECT_EQ(scenario::IM_REGIME_INPUTS().IMRegimeParams[5].start_year, 2020);
    EXPECT_FLOAT_EQ(IMProgTable().slot(1).subprog(1).coo_rate, 0.13f);
}

}  // namespace
}  // namespace zanto::scenario::test
