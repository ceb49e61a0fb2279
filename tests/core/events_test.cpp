// Run-log events: the posting routines fill their records, the dispatcher
// clamps the level, calls handlers only while logging is on, reports ids
// outside its ranges and records without a handler, and event 103 closes
// both logs.
#include "message_fixture.hpp"

#include "core/channels.hpp"
#include "core/events.hpp"

namespace zanto {
namespace {

using test::file_lines;
using test::headless;

// What the recording handler saw.
struct Seen {
    int calls = 0;
    // The start value lies outside the levels 0 to 3 that a handler can get, so a handler that
    // never ran can't pass for one called at level 0.
    int level = -100;
    LogEvent event;
    bool under_lock = false;
};
// Shared by the tests because the handler is a plain function and can't carry state of its own;
// SetUp resets it before each test.
Seen seen;

class EventsTest : public test::MessageFixture {
protected:
    // The base fixture is set up first. The main log is opened because the dispatcher calls
    // handlers only while logging is on.
    void SetUp() override {
        MessageFixture::SetUp();
        seen = Seen{};
        main_log = open_main_log();
    }


    // Static, so that it can be passed as an ordinary callback. Its one log line lets the tests
    // see from the file how often it ran and where its output falls among the reports.
    static bool Recorder(const LogEvent& ev, int level) {
        ++seen.calls;
        seen.level = level;
        seen.event = ev;
        seen.under_lock = message_lock().held_by_this_thread() > 0;
        LogLine("handler line");
        return true;
    }

    std::filesystem::path main_log;
};

TEST_F(EventsTest, PostingRoutinesFillTheirRecords) {
    RunPosition pos;
    pos.scenario = 3;
    pos.cal_year = 2020;
    pos.veh_class = index_from<VehClass>(7);
    pos.evap_tg = true;
    pos.set_stamp("2019/12/18 10:30:05");
    const void* scen = &pos;  // any address stands for a scenario

    PostEventCb(101, Recorder);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.event.id, 101);
    EXPECT_TRUE(seen.event.has_handler);
    EXPECT_EQ(seen.event.scenario, nullptr);
    EXPECT_EQ(seen.event.run_position, RunPosition{});
    EXPECT_TRUE(seen.event.message.empty());
    EXPECT_TRUE(seen.under_lock);

    // The text is cut to 260 characters: 300 go in, and the first 260 arrive.
    PostEventText(201, std::string(300, 'n'), Recorder);
    EXPECT_EQ(seen.event.id, 201);
    EXPECT_EQ(seen.event.message, std::string(260, 'n'));

    PostEventRun(203, pos, Recorder);
    EXPECT_EQ(seen.event.run_position, pos);
    EXPECT_EQ(seen.event.run_position.stamp_text(), "2019/12/18 10:30:05");
    EXPECT_EQ(seen.event.scenario, nullptr);

    PostEventValRun(401, scen, pos, Recorder);
    EXPECT_EQ(seen.event.scenario, scen);
    EXPECT_EQ(seen.event.run_position, pos);
    EXPECT_EQ(seen.calls, 4);
    // The handler wrote into the current log (handlers do not flush); nothing
    // else was reported.
    FlushLog();
    // Five lines are the log's first line and one "handler line" for each of the four events
    // posted.
    EXPECT_EQ(file_lines(main_log).size(), 5u);
    EXPECT_TRUE(console().empty());
}

TEST_F(EventsTest, AnUnsetRunPositionIsAllMinusOne) {
    const RunPosition p;
    const std::int32_t fields[] = {p.scenario, p.cal_year, p.base_year, p.season, p.area_method,
                                   p.area_type, p.area_number, p.sub_area, p.area_index, index_value(p.veh_class),
                                   p.model_year, p.model_year_index, p.age, p.tg_slot, p.tg, index_value(p.fuel)};
    for (std::int32_t f : fields) EXPECT_EQ(f, -1);
    EXPECT_FALSE(p.evap_tg);
    // The unset stamp is 19 blanks, as wide as a set one such as "2019/12/18 10:30:05".
    EXPECT_EQ(p.stamp_text(), std::string(19, ' '));
}

TEST_F(EventsTest, HandlersGetTheLevelClampedToZeroToThree) {
    // Each pair is the level set and the level the handler gets: 7 and 4 come down to 3, -2 comes
    // up to 0, and values from 0 to 3 pass unchanged.
    const std::pair<int, int> cases[] = {{7, 3}, {-2, 0}, {0, 0}, {2, 2}, {3, 3}, {4, 3}};
    for (auto [set, given] : cases) {
        log_settings().log_level = set;
        PostEventCb(102, Recorder);
        EXPECT_EQ(seen.level, given) << "level " << set;
    }
}

TEST_F(EventsTest, NothingIsDispatchedWhileLoggingIsOff) {
    // No per-file log is open here, so closing the main log leaves none and turns logging off.
    CloseMainLog();
    PostEventCb(101, Recorder);
    // With logging on, 350 would be reported as out of range and 104 as not handled; the empty
    // console shows that these reports are skipped too.
    PostEventCb(350, Recorder);
    PostEvent(104);
    EXPECT_EQ(seen.calls, 0);
    EXPECT_TRUE(console().empty());
    // Event 103 still closes logs (there are none).
    PostEvent(103);
    EXPECT_FALSE(log_settings().logging_on);
}

TEST_F(EventsTest, EventsOutsideTheRangesAreReportedAndStillHandled) {
    PostEventCb(350, Recorder);
    EXPECT_EQ(seen.calls, 1);
    const std::vector<std::string> report = {"Info from LogEventMain:", "  Event not in defined range: 350"};
    EXPECT_EQ(console(), report);
    FlushLog();
    // The order in the log shows that the range report is written before the handler is called.
    EXPECT_EQ(test::tail(file_lines(main_log), 3),
              (std::vector<std::string>{report[0], report[1], "handler line"}));
    // Both ends of each range are tried, and the numbers just outside them below. The ranges
    // differ in length: 304 is the last of the 300s, while 406 is still valid.
    for (int id : {101, 105, 201, 205, 301, 304, 401, 406, 501, 503}) EXPECT_TRUE(EventIdInRange(id)) << id;
    for (int id : {100, 106, 200, 206, 305, 400, 407, 500, 504, -1}) EXPECT_FALSE(EventIdInRange(id)) << id;
}

TEST_F(EventsTest, RecordsWithoutAHandlerAreShownOrReportedAsNotHandled) {
    PostEvent(104);
    // This record has no handler but carries a routine and a text, so it is shown as an ordinary
    // info message. Event 104 above has no text and is reported as not handled.
    LogEvent ev;
    ev.id = 301;
    ev.routine = "StopRun";
    ev.message = "Stop requested";
    LogEventMain(ev);
    // NoCallback counts as a real handler: it is called and reports itself, unlike the null
    // pointer after it.
    PostEventCb(204, NoCallback);
    PostEventCb(205, nullptr);  // a null handler counts as none
    const std::vector<std::string> expected = {
        "Info from LogEventMain:", "  Event ID not handled: 104",
        "Info from StopRun:", "  Stop requested",
        "Info from NoCallback:", "  Stub code should not be called.",
        "Info from LogEventMain:", "  Event ID not handled: 205"};
    EXPECT_EQ(console(), expected);
    EXPECT_EQ(test::tail(file_lines(main_log), expected.size()), expected);
}

TEST_F(EventsTest, Event103ClosesBothLogs) {
    // The main log is already open from SetUp, so the event finds two logs to close.
    open_file_log();
    PostEvent(103);
    EXPECT_FALSE(log_settings().main_log_open);
    EXPECT_FALSE(log_settings().file_log_open);
    EXPECT_FALSE(log_settings().logging_on);
    // A channel of -1 means that no log is current.
    EXPECT_EQ(log_settings().current_log_channel, -1);
    EXPECT_FALSE(channels().is_open(kMainLogUnit));
    EXPECT_FALSE(channels().is_open(kFileLogUnit));
}

}  // namespace
}  // namespace zanto
