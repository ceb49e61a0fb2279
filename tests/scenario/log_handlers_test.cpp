// The run-log handlers of program start and exit and of the scenario events:
// their exact lines at each log level, the data-edit listing, and unknown
// events.
#include "core/message_fixture.hpp"

#include "core/channels.hpp"
#include "core/events.hpp"
#include "scenario/log_handlers.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/selections.hpp"

#include <gmock/gmock.h>

#include <functional>

namespace zanto::scenario {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using Lines = std::vector<std::string>;

// Posts program and scenario events to the log handlers and compares the exact lines they write.
// The fixture holds one scenario and one run position, which the tests adjust before posting. Its
// logged helper opens a fresh main log at a chosen level, runs the post, closes the log and reads
// the file back. The expected lines mostly grow with the level, from nothing at 0 to full detail
// at 3. The last tests also call a handler and two of its helpers directly, to see return values
// that a posted event does not show.
constexpr const char* kStamp = "2019/12/18 10:30:05";

class LogHandlersTest : public zanto::test::MessageFixture {
protected:
    // Program identity is global and appears in several expected lines, so it is rebuilt from
    // defaults for each test. Season 15 of the run position is printed as "Annual".
    void SetUp() override {
        MessageFixture::SetUp();
        program_identity() = ProgramIdentity{};
        program_identity().program_path = "/opt/zanto/zanto";
        program_identity().version = {3, 1, 0, 0};
        program_identity().build = {3, 1, 0, 7};
        InitScenDefaults(scen);
        scen.scen_no = 1;
        scen.title = "Rates";
        scen.cyr(2020) = true;
        pos.scenario = 1;
        pos.cal_year = 2020;
        pos.season = 15;
    }
    void TearDown() override {
        program_identity() = ProgramIdentity{};
        MessageFixture::TearDown();
    }

    // The lines that posting writes into a fresh main log at the level
    // (without the log's first line).
    Lines logged(int level, const std::function<void()>& post) {
        log_settings().log_level = level;
        const auto path = open_main_log();
        post();
        CloseMainLog();
        Lines lines = zanto::test::file_lines(path);
        EXPECT_THAT(lines, ::testing::Not(IsEmpty()));
        // Erasing from an empty vector is undefined, and the failed check above does not stop the
        // function.
        if (!lines.empty()) lines.erase(lines.begin());
        return lines;
    }
    // Posts with the fixture's own scenario and position, so a test changes those first and then
    // calls this.
    Lines scen_event(int id, int level) {
        return logged(level, [&] { PostScenEvent(id, scen, pos, LogScen); });
    }

    ScenRec scen;
    RunPosition pos;
};

TEST_F(LogHandlersTest, StartRecordByLevel) {
    // The position in this array decides the printed name. Positions 0 and 10 are filled and the
    // other names stay without a value.
    auto& vs = program_identity().ver_strings;
    vs[0] = "Tarvessia EPD";  // CompanyName
    vs[10] = "Zanto-VQ";      // ProductName
    auto post = [] { PostEventCb(kEvProgramStart, LogStart); };
    const Lines head = {std::string("Start of program ") + kStamp,
                        "Program file location: /opt/zanto/zanto"};
    const std::string version = "Running program version:               3.1.0.0 build 3.1.0.7";

    EXPECT_THAT(logged(0, post), IsEmpty());
    EXPECT_EQ(logged(1, post), head);

    // Level 2 lists only the two names that have a value; level 3 lists all twelve and marks the
    // rest as not set.
    Lines level2 = head;
    level2.insert(level2.end(), {"Version data", "  CompanyName              Tarvessia EPD",
                                 "  ProductName              Zanto-VQ", version, "", ""});
    EXPECT_EQ(logged(2, post), level2);

    const Lines level3 = logged(3, post);
    // Two head lines, the "Version data" line, twelve names, then the version line and two blank
    // ones. The names start at index 3, so position 10 is found at 13 and the version line at 15.
    ASSERT_EQ(level3.size(), 2u + 1u + 12u + 3u);
    EXPECT_EQ(level3[3], "  CompanyName              Tarvessia EPD");
    EXPECT_EQ(level3[4], "  FileDescription          No value set");
    EXPECT_EQ(level3[13], "  ProductName              Zanto-VQ");
    EXPECT_EQ(level3[14], "  SpecialBuild             No value set");
    EXPECT_EQ(level3[15], version);
}

TEST_F(LogHandlersTest, ExitDuringAFileRunClosesTheFileLogAndWritesBothLogs) {
    // Both logs are open when the exit event arrives. The handler must write to each, close the
    // file log and make the main log current again.
    const auto main_log = open_main_log();
    const auto file_log = open_file_log();
    PostEventCb(kEvProgramExit, LogExit);
    EXPECT_FALSE(log_settings().file_log_open);
    EXPECT_TRUE(MainLogIsCurrent());
    // The handler leaves the main log open, so the test closes it before reading.
    CloseMainLog();
    const std::string exiting = std::string("Program exiting ") + kStamp;
    EXPECT_THAT(zanto::test::file_lines(file_log), ElementsAre(StartsWith("Begin log file"), "", exiting));
    EXPECT_THAT(zanto::test::file_lines(main_log), ElementsAre(StartsWith("Begin log file"), "", exiting));

    // Level 0 writes nothing.
    EXPECT_THAT(logged(0, [] { PostEventCb(kEvProgramExit, LogExit); }), IsEmpty());
}

TEST_F(LogHandlersTest, ScenarioAndCalendarYearEvents) {
    option_flags().set(OptionFlag::GASC, true);
    option_flags().set(OptionFlag::ONEA, true);
    EXPECT_THAT(scen_event(401, 1),
                ElementsAre("", "Beginning calculations for scenario 1.", "  Flags: GasCapAge One-Area", ""));
    // Without this the two flags set above would still be listed. A set flag that has no log text
    // must drop the whole "Flags:" line, not leave it empty.
    option_flags().reset();
    option_flags().set(OptionFlag::TEST, true);  // set, but without a log text
    EXPECT_THAT(scen_event(401, 2), ElementsAre("", "Beginning calculations for scenario 1.", ""));

    EXPECT_THAT(scen_event(404, 1), ElementsAre("Ending    calendar year 2020."));
    EXPECT_THAT(scen_event(405, 3), ElementsAre("", "End of scenario 1."));
    // At level 0 each of these scenario events must stay silent.
    for (int id : {401, 403, 404, 405, 501, 502, 503}) EXPECT_THAT(scen_event(id, 0), IsEmpty()) << id;
}

TEST_F(LogHandlersTest, CalendarYearStartListsTheModelYears) {
    const std::string begin = "Beginning calendar year 2020 for Annual";
    // Level 1: the summary text of the model years in the year's window.
    EXPECT_THAT(scen_event(403, 1), ElementsAre(begin, std::string(TrimRight(MYrSummaryText(scen, 2020)))));
    // From level 2 the summary text gives way to a count and the two ends: 1976 to 2020 inclusive
    // is 45 model years.
    EXPECT_THAT(scen_event(403, 2), ElementsAre(begin, "45 model years.", "Min model year tech     1976.",
                                                "Max model year tech     2020."));
    // With a single year selected, the count and the two ends collapse into one line.
    scen.myr.fill(false);
    scen.myr(2001) = true;
    pos.season = 7;
    EXPECT_THAT(scen_event(403, 3), ElementsAre("Beginning calendar year 2020 for July",
                                                "One model year          2001."));
    // The window for 2020 begins at 1976, so a selected 1970 does not count and the result is the
    // same as with no year selected.
    scen.myr(2001) = false;
    scen.myr(1970) = true;  // outside the window of 2020
    EXPECT_THAT(scen_event(403, 2), ElementsAre("Beginning calendar year 2020 for July",
                                                "NO MODEL YEARS VALID IN THIS CALENDAR YEAR."));
}

TEST_F(LogHandlersTest, ReportFileTypes) {
    // The type is the extension without its leading dot and any ".csv" ending, in capitals. An
    // empty extension leaves the line ending after "type" and a blank.
    const std::pair<std::string, std::string> cases[] = {
        {".tkn.csv", "TKN"}, {".rtl.csv", "RTL"}, {".rg1", "RG1"}, {".wt", "WT"}, {"", ""}};
    for (const auto& c : cases) {
        const std::string& ext = c.first;
        SCOPED_TRACE(ext);
        EXPECT_THAT(logged(1, [&ext] { PostEventText(503, ext, LogScen); }),
                    ElementsAre("Opened output file type " + c.second));
    }
}

TEST_F(LogHandlersTest, UnknownEventIsReportedAndNotHandled) {
    LogEvent ev;
    // The handler is called directly, because the value under test is its result: false for an
    // event it does not know, along with a message on the console.
    ev.id = 301;
    log_settings().log_level = 2;
    EXPECT_FALSE(LogScen(ev, 2));
    EXPECT_THAT(console(), ElementsAre("Info from LogScen:", "  Unknown event ID: 301"));
}

TEST_F(LogHandlersTest, InputFileRecord) {
    // Version, scenario count and timestamp are global values filled here by hand in place of
    // reading a file.
    ScenFileVersion() = {2, 1, 1, 120510};
    ScenCount() = 3;
    ScenFileReadStamp() = "2020/01/02 03:04:05";
    EXPECT_THAT(logged(1, [] { PostEventCb(501, LogScen); }),
                ElementsAre("Input file from program version: 2.1.1.120510",
                            "Running program version:         3.1.0.0 build 3.1.0.7",
                            "Contains 3 scenario(s)",
                            "Run timestamp used in report files: 2020/01/02 03:04:05"));
    // These values live outside the fixture, so they are put back here for the tests that follow.
    ScenFileVersion() = {};
    ScenCount() = 0;
    ScenFileReadStamp().clear();
}

TEST_F(LogHandlersTest, ScenarioReadListsItsSettings) {
    // Taken from the summary functions themselves, so this test checks where the texts appear and
    // not how they are worded.
    const std::string cyr(TrimRight(CYrSummaryText(scen.cyr)));
    const std::string byr(TrimRight(BYrSummaryText(scen.byr)));
    const Lines head = {"", "Read data for scenario 1.", "Title: \"Rates\""};
    const Lines common = {cyr,
                          byr,
                          "Area \"Tarvessia ZUR\" calculated by area average",
                          "Hydrocarbon output VOC",
                          "PM output PM10"};
    // Builds the full expectation from the title lines, the settings common to the modes, and a
    // tail that depends on the mode.
    auto expect = [&](Lines tail) {
        Lines all = head;
        all.insert(all.end(), common.begin(), common.end());
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };

    scen.mode = kModeZanto;
    // The three lists are printed side by side, with as many rows as the longest has entries:
    // three speeds, one temperature and no humidity give three rows.
    scen.speed_count = 3;
    scen.speeds(1) = 0.0f;
    scen.speeds(2) = 25.5f;
    scen.speeds(3) = 100.0f;
    scen.temp_count = 1;
    scen.temps(1) = 20.0f;
    scen.rh_count = 0;
    // Each column is 14 wide with four blanks between, so a list that has run out still fills its
    // place with blanks.
    const std::string blank(14, ' ');
    EXPECT_EQ(scen_event(502, 2),
              expect({"Program mode \"Zanto\"",
                      "    Speed             Temperature       RH            ",
                      "    0.00000           20.00000          " + blank,
                      "    25.50000          " + blank + "    " + blank,
                      "    100.0000          " + blank + "    " + blank}));
    // Level 1: the title only.
    EXPECT_EQ(scen_event(502, 1), head);

    // This mode replaces the whole grid of speeds with one line, chosen by the hourly flag.
    scen.mode = kModeTalvek;
    scen.talvek_hourly = true;
    EXPECT_EQ(scen_event(502, 2), expect({"Program mode \"Talvek\"", "    Hourly output"}));
    scen.talvek_hourly = false;
    EXPECT_EQ(scen_event(502, 3), expect({"Program mode \"Talvek\"", "    Daily output"}));

    scen.mode = kModeQuilmard;
    // The two options are turned into words in one line: bag 2 becomes "FTP Bag 2" and correction
    // 2 becomes "Corrected".
    scen.bag_option = 2;
    scen.correction_option = 2;
    EXPECT_EQ(scen_event(502, 2),
              expect({"Program mode \"Quilmard\"", "    Quilmard options FTP Bag 2 Corrected"}));
}

TEST_F(LogHandlersTest, DataEditListing) {
    scen.mode = kModeTalvek;
    const Lines without = scen_event(502, 1);
    EXPECT_EQ(without.size(), 3u);  // no edits: no listing

    // Type 0 marks an item without data. It is part of the count of four but must leave no trace
    // in the listing.
    WISItem skipped;
    skipped.item_type = 0;
    WISItem speeds;
    speeds.item_type = 7;
    speeds.applies_to.cal_year = 2020;
    speeds.applies_to.veh_class = 1;
    speeds.applies_to.area_type = 4;
    speeds.applies_to.area_number = 38;
    speeds.applies_to.sub_area = 43;
    // This item has both a value and an array, so it gets a line for each.
    speeds.int_value = 2;
    speeds.array = WISArray({5, 24, 1, 1});
    WISItem travel;
    travel.item_type = 13;
    travel.applies_to.cal_year = 2020;
    travel.applies_to.fuel = 1;
    travel.applies_to.season = 15;
    travel.real_value = 1234.5f;
    WISItem fractions;
    fractions.item_type = 9;
    fractions.applies_to.veh_class = 16;
    // The index is shown as a model year: 56 appears as 2020 in the listing.
    fractions.applies_to.myr_index = 56;
    fractions.array = WISArray({10, 2, 1, 1});
    scen.wis = {skipped, speeds, travel, fractions};
    // The count is kept apart from the vector and has to be set along with it.
    scen.wis_count = 4;

    const Lines lines = scen_event(502, 1);
    // Three title lines, a blank line and the listing's heading, then four lines for the speeds
    // and three each for the travel and the fractions. Travel has no array line and the fractions
    // have no value line.
    ASSERT_EQ(lines.size(), 3u + 2u + 4u + 3u + 3u);
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "Program data types edited:");
    // The description is padded to 127 columns, so these lines end in blanks that belong to the
    // exact text.
    EXPECT_EQ(lines[5], "    Data Type 7: " + PadRight("Speed Distribution by Hour", 127));
    EXPECT_EQ(lines[6],
              "        Applies to: CYr=2020 Area_Type=ZUR Area_Number=38 "
              "[Tarvessia ZUR] Sub-Area=43 [Tarvessia     (VQ)] Vehicle=PC");
    EXPECT_EQ(lines[7], "        Value= 2");
    EXPECT_EQ(lines[8], "        Array of values: 5x24x1x1");
    EXPECT_EQ(lines[9], "    Data Type 13: " + PadRight("VMT", 127));
    EXPECT_EQ(lines[10], "        Applies to: CYr=2020 Season=Annual Fuel=Gasoline");
    EXPECT_EQ(lines[11], "        Value= 1234.5");
    EXPECT_EQ(lines[12], "    Data Type 9: " + PadRight("Exhaust Technology Group Fractions", 127));
    EXPECT_EQ(lines[13], "        Applies to: Vehicle=MC MYr_by_Tech=2020 [All Exhaust TGs for MYr]");
    EXPECT_EQ(lines[14], "        Array of values: 10x2x1x1");
}

TEST_F(LogHandlersTest, AppliesToTextIsCutAndFailedWritesAreReturned) {
    // Enough fields are filled to make the text longer than its limit, so the result must be cut
    // to exactly 128 characters.
    WISAppliesTo at;
    at.cal_year = 2020;
    at.base_year = 2010;
    at.season = 1;
    at.area_method = 1;
    at.area_type = 4;
    at.area_number = 38;
    at.sub_area = 43;
    at.veh_class = 2;
    at.model_year = 2015;
    at.myr_index = 51;
    at.age = 6;
    at.evap = true;
    at.fuel = 2;
    at.area_index = 99;  // never shown
    const std::string text = AppliesToText(at, 10);
    EXPECT_EQ(text.size(), 128u);
    EXPECT_THAT(text, StartsWith("Applies to: CYr=2020 BYr=2010 Season=January Area_Method=By-Area"));
    // Outside the ranges nothing is shown.
    WISAppliesTo unset;
    // Age 46 and index 77 lie outside their ranges and are treated like fields that were never
    // set, which leaves only the label.
    unset.age = 46;
    unset.myr_index = 77;
    EXPECT_EQ(AppliesToText(unset, 1), "Applies to:");

    std::string failure;
    WISItem item;
    item.item_type = 1;
    // Writing to file -1 cannot succeed. The function must return false and describe the failure
    // in the string it was given.
    EXPECT_FALSE(LogWISItem(-1, item, "    ", failure));
    EXPECT_THAT(failure, ::testing::HasSubstr("writing to file"));
}

}  // namespace
}  // namespace zanto::scenario
