// Tests of the run status page: the ready, running, progress, finished and
// stopped states with their texts, the state being a field of its own (never
// a scenario's title), the closing text with the processor time, and the
// descriptions a real run shows.
#include "run/run_status.hpp"

#include "run/scenario_prep.hpp"
#include "engine/run_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace zanto::test {
namespace {

using run::RunState;

// Records every change the page makes.
class RecordingSink final : public run::StatusSink {
public:
    void state(RunState s) override { states.push_back(s); }
    // The text arrives as a view, so a copy is kept: the lists are read after the call, when the
    // viewed characters may be gone.
    void set_text(int control, std::string_view text) override { texts.emplace_back(control, std::string(text)); }
    // Visibility and font changes are not recorded; the tests read visibility from StatusPageNow()
    // instead.
    void show(int, bool) override {}
    void set_font(int) override {}
    void set_range(int control, int lo, int hi) override { ranges.push_back({control, lo, hi}); }
    void set_pos(int control, int pos) override { positions.emplace_back(control, pos); }
    void set_title(std::string_view t) override { titles.emplace_back(t); }

    std::vector<RunState> states;
    std::vector<std::pair<int, std::string>> texts;
    // Each entry is control, low end, high end, in that order.
    std::vector<std::array<int, 3>> ranges;
    std::vector<std::pair<int, int>> positions;
    std::vector<std::string> titles;
};

// At namespace scope so that the clock lambda can read it without a capture; a test moves the
// processor time by assigning to it.
double g_cpu = 0.0;

// Puts a recording sink and a hand-set clock under the status page. The sink keeps the history of
// changes, while text() and visible() read the page as it stands now. The scenario selects model
// years 2019 and 2020 and class PC, which decide the bar limits and captions the tests expect.
class RunStatusTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        sink = std::make_shared<RecordingSink>();
        run::SetStatusSink(sink);
        run::SetStatusCpuClock([] { return g_cpu; });
        // Set anew for each test, since the value outlives a test: the first one leaves it at
        // 11.5.
        g_cpu = 10.0;
        scenario::InitScenRec(scen);
        scen.myr.fill(false);
        scen.myr(2019) = scen.myr(2020) = true;
        scen.veh.fill(false);
        scen.veh(VehClass::PC) = true;
        scen.mode = scenario::kModeTalvek;
    }
    void TearDown() override {
        // The sink and the clock are installed through free functions, not held by the fixture
        // alone, so without this later tests would still report to this test's sink.
        run::SetStatusSink(nullptr);
        run::SetStatusCpuClock(nullptr);
        RunFixture::TearDown();
    }
    // A position inside area 1, class 1 of scenario n's calendar year 2020.
    static RunPosition at_model_year(int scenario, int model_year) {
        // The calendar year stays 2020 whatever the model year, so a test can tell which of the
        // two a text shows.
        RunPosition pos;
        pos.scenario = scenario;
        pos.cal_year = 2020;
        pos.area_index = 1;
        pos.veh_class = index_from<VehClass>(1);
        pos.model_year = model_year;
        return pos;
    }
    std::string text(int control) { return run::StatusPageNow().texts[control]; }
    bool visible(int control) { return run::StatusPageNow().visible[control]; }

    std::shared_ptr<RecordingSink> sink;
    scenario::ScenRec scen;
};

TEST_F(RunStatusTest, ReadyRunningProgressFinished) {
    const RunPosition none;
    run::ShowRunStatus(RunState::Ready, none);
    // The ready text borrows the control that later carries the class caption, which is why
    // Running has to hide it again.
    EXPECT_EQ(text(run::kCtlClassText), run::kReadyText);
    EXPECT_TRUE(visible(run::kCtlClassText));
    EXPECT_EQ(text(run::kCtlDescription), " ");  // no file named

    run::ShowRunStatus(RunState::Running, none);
    EXPECT_FALSE(visible(run::kCtlClassText));
    EXPECT_FALSE(visible(run::kCtlMYrBar));

    RunPosition pos = at_model_year(1, 2019);
    // The starts of the area, the class and the first model year only
    // rewrite the description.
    for (int i = 0; i < 3; ++i) run::ShowRunStatus(scen, pos);
    EXPECT_FALSE(visible(run::kCtlMYrBar));
    pos.model_year = 2020;
    // The fourth progress call brings up the bars with their starting captions; the position's own
    // values reach the captions with the fifth call below.
    run::ShowRunStatus(scen, pos);
    EXPECT_TRUE(visible(run::kCtlMYrBar));
    EXPECT_TRUE(visible(run::kCtlClassBar));
    // Showing the bars sets their captions to the lowest class and model year.
    EXPECT_EQ(text(run::kCtlMYrText), "Model Year 2019");
    EXPECT_EQ(text(run::kCtlClassText), "Vehicle Class PC");
    run::ShowRunStatus(scen, pos);
    EXPECT_EQ(text(run::kCtlMYrText), "Model Year 2020");
    EXPECT_EQ(text(run::kCtlClassText), "Vehicle Class 1: PC");
    // The fields are model year, area, class and scenario.
    EXPECT_EQ(run::StatusPageNow().title, "2020  1  1  1");
    EXPECT_EQ(sink->positions.back(), (std::pair<int, int>{run::kCtlMYrBar, 2020}));
    // The model-year bar runs from the lowest selected year in the window minus 1.
    EXPECT_EQ(sink->ranges.front(), (std::array<int, 3>{run::kCtlMYrBar, 2018, 2020}));

    // The clock stood at 10.0 until here, so the closing text gives 11.5 - 10.0 = 1.50 seconds.
    g_cpu = 11.5;
    run::ShowRunStatus(RunState::Finished, none);
    EXPECT_EQ(run::StatusPageNow().title, "Completed Zanto-VQ");
    EXPECT_EQ(text(run::kCtlMYrText), "Model Year 2020\r\n" + std::string(run::kRunCompleteLine) + "\r\n1.50 seconds");
    // The five Progress entries are the three calls of the loop and the two for 2020: every call
    // reports its state, even one that changes the description alone.
    EXPECT_EQ(sink->states, (std::vector<RunState>{RunState::Ready, RunState::Running, RunState::Progress,
                                                   RunState::Progress, RunState::Progress, RunState::Progress,
                                                   RunState::Progress, RunState::Finished}));
}

TEST_F(RunStatusTest, TheModelYearShownIsTheOneThatRanLastOrNone) {
    // Scenario 1 runs model years 2019 and 2020 of class 1; then scenario 2
    // starts (no calendar year yet) and its class begins (no model year yet).
    run::ShowRunStatus(RunState::Running, RunPosition{});
    // Three calls that rewrite the description, one that shows the bars at 2019, and a fifth that
    // moves the caption to 2020.
    for (int my : {2019, 2019, 2019, 2020, 2020}) run::ShowRunStatus(scen, at_model_year(1, my));
    EXPECT_EQ(text(run::kCtlMYrText), "Model Year 2020");
    RunPosition next;
    next.scenario = 2;
    run::ShowRunStatus(scen, next);
    EXPECT_EQ(text(run::kCtlMYrText), "");
    RunPosition cls = at_model_year(2, -1);
    run::ShowRunStatus(scen, cls);
    run::ShowRunStatus(scen, cls);
    // Searches every caption written so far, not just the last, so a wrong year shown for a moment
    // and then overwritten is caught as well.
    for (const auto& [control, t] : sink->texts) {
        if (control == run::kCtlMYrText) {
            EXPECT_EQ(t.find("2041"), std::string::npos) << t;
        }
    }
    EXPECT_NE(text(run::kCtlMYrText), "Model Year -1");
}

TEST_F(RunStatusTest, AScenarioTitleNeverSelectsAState) {
    RunPosition pos;
    pos.scenario = 1;
    pos.cal_year = 2020;
    // The titles are words that also name states, in differing case; each call must still give
    // Progress, hence four entries for four titles.
    for (const char* title : {"Finished", "STOP", "ready", "Running"}) {
        scen.title = title;
        run::ShowRunStatus(scen, pos);
        EXPECT_EQ(run::StatusPageNow().state, RunState::Progress) << title;
    }
    EXPECT_EQ(std::count(sink->states.begin(), sink->states.end(), RunState::Progress), 4);
}

TEST_F(RunStatusTest, ClosingLineAloneWhenNoModelYearWasShownAndNothingWhenQuitting) {
    run::ShowRunStatus(RunState::Ready, RunPosition{});
    run::ShowRunStatus(RunState::Stop, RunPosition{});
    // With no model year caption to keep, the closing line stands without one in front, unlike the
    // finished text of the first test.
    EXPECT_EQ(text(run::kCtlMYrText), run::kRunStoppedLine);
    EXPECT_EQ(run::StatusPageNow().title, "Stopped Zanto-VQ");

    // The first Stop left its closing line and state on the page; without the reset the checks
    // below could not tell an ignored Stop from that one.
    run::ResetStatusPage();
    run::RunControl().quit_request = true;
    run::ShowRunStatus(RunState::Stop, RunPosition{});
    EXPECT_EQ(text(run::kCtlMYrText), "ProgressTxtMYR");
    EXPECT_NE(run::StatusPageNow().state, RunState::Stop);
}

TEST_F(RunStatusTest, TitleFieldsTooNarrowShowAsterisks) {
    // Scenario 120 needs three characters where the title's last field has two, so the field is
    // filled with asterisks rather than cut to a wrong number. The leading 2019 is the model year,
    // not the calendar year 2020.
    const RunPosition pos = at_model_year(120, 2019);
    for (int i = 0; i < 4; ++i) run::ShowRunStatus(scen, pos);
    EXPECT_EQ(run::StatusPageNow().title, "2019  1  1 **");
}

TEST_F(RunStatusTest, ARunShowsItsFileScenarioYearAndArea) {
    const std::string file =
        write_scen("st.inp", {small_body("Talvek", "    Talvek-Reports TVK_Standard\n", "2020", "    BYr 2010\n")});
    ASSERT_TRUE(run({file}));
    bool found = false;
    for (const auto& [control, t] : sink->texts) {
        // Descriptions written before the run reaches an area lack the area line and are passed
        // over; the flag found keeps the test from passing when none has it.
        if (control != run::kCtlDescription || t.find("Area: ") == std::string::npos) continue;
        found = true;
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // description begins with these lines.
        EXPECT_EQ(t.rfind("File \"" + file + "\"\r\nScenario 1 of 1\r\nTitle: \"Test scenario 1\"\r\nTalvek run\r\n"
                          "Calendar year: 2020\r\n", 0), 0u)
            << t;
        EXPECT_NE(t.find("\r\nAlternate Base year: 2010\r\n"), std::string::npos) << t;
        EXPECT_NE(t.find("\r\nArea: Tarvessia ZUR"), std::string::npos) << t;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(sink->states.front(), RunState::Running);
    EXPECT_EQ(sink->states.back(), RunState::Finished);
}

TEST(ConsoleStatusSink, WritesStatesAndClosingText) {
    // The console is shared with other tests, so earlier lines would upset the count below.
    headless().console.clear();
    run::ConsoleStatusSink sink;
    sink.state(RunState::Running);
    sink.set_text(run::kCtlDescription, "File \"a.inp\"\r\n1 scenarios");
    sink.set_text(run::kCtlDescription, "File \"a.inp\"\r\n1 scenarios");  // unchanged: not again
    sink.set_text(run::kCtlDescription, " ");  // blank: nothing to show
    sink.state(RunState::Finished);
    sink.set_text(run::kCtlMYrText, "--------------- RUN COMPLETE --------------");
    const std::vector<std::string> lines = headless().console.lines();
    // Six calls give four lines, as the repeated and the blank description write none. The
    // assertion ends the test on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Status: Running");
    // The line break inside the description becomes a bar, which keeps each status on one console
    // line.
    EXPECT_EQ(lines[1], "Status: File \"a.inp\" | 1 scenarios");
    EXPECT_EQ(lines[2], "Status: Finished");
    EXPECT_EQ(lines[3], "Status: --------------- RUN COMPLETE --------------");
}

}  // namespace
}  // namespace zanto::test
