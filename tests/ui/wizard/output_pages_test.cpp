// The scenario-type page and its output pages: the type radios and the
// output tab, the main boxes and their sub-options, the speed-bin width read
// back, and the ZANTO page's value lists through dialog 121.
#include "wizard_fixture.hpp"

#include "ui/wizard/list_editor.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zanto::test {

using scenario::TalvekReport;

namespace {

using namespace ui::wizard;
using platform::DialogRecord;
namespace fs = std::filesystem;

bool Ticked(const DialogRecord& rec, int id) { return rec.control(id)->checked; }
bool On(const DialogRecord& rec, int id) { return rec.control(id)->enabled; }
// The tab number tells which type is shown: 1 for Talvek, 2 for Zanto, 3 for Quilmard, and 4 while
// no type has been chosen.
int OutputTab() {
    int t = 0;
    platform::DialogGetInt(wz::Page(4), dlg130::kOutputTabs, t, platform::kAttrState);
    return t;
}

class OutputPagesTest : public WizardFixture {
protected:
    // A new scenario on page 130: the territory, 2020, Annual, a title.
    void NewScenarioOnModePage() {
        Open();
        ASSERT_TRUE(click(1, dlg127::kAddNew));
        // The year is set straight in the work data, without going through a control, and before
        // Next leaves page 2.
        WorkData().cyr(2020) = true;
        ASSERT_TRUE(platform::act::Select(page(2), dlg128::kSeason, 13));
        ASSERT_TRUE(click(2, nav::kNext));
        ASSERT_TRUE(platform::act::ReplaceText(page(3), dlg129::kTitle, "Harbour"));
        ASSERT_TRUE(click(3, nav::kNext));
        // A failed ASSERT in this helper returns to the test without stopping it, so a wrong page
        // here explains the failures that may follow.
        ASSERT_EQ(current(), 4);
    }
    // The example's first scenario on page 130.
    void ExampleOnModePage(const std::string& name) {
        // The example is copied to the temporary directory and opened there, so the wizard never
        // has the file in the source tree open.
        fs::copy_file(fs::path(ZANTO_SOURCE_DIR) / "examples" / name, dir.path() / name);
        OpenFile(dir.file(name));
        ASSERT_TRUE(platform::act::Select(page(1), dlg127::kList, 1));
        ASSERT_TRUE(click(1, dlg127::kEdit));
        // Presses Next until page 4 is reached, at most three times, so a page that refuses to be
        // left makes the test fail instead of looping forever.
        for (int guard = 0; guard < 3 && current() < 4; ++guard) ASSERT_TRUE(click(current(), nav::kNext));
        ASSERT_EQ(current(), 4);
    }
    // The three output pages are dialogs of their own, held in the editor state; clicks on their
    // boxes go to these records and not to page(4).
    static DialogRecord& talvek() { return EditorState().talvek; }
    static DialogRecord& quilmard() { return EditorState().quilmard; }
    static DialogRecord& zanto() { return EditorState().zanto; }
    TempDir dir;
};

TEST_F(OutputPagesTest, OnlyTheTypeRadiosChangeTheOutputTab) {
    NewScenarioOnModePage();
    // A new scenario has no type yet, so the tab stands at 4, no output page is needed, and the
    // wizard can neither go on nor finish.
    EXPECT_EQ(OutputTab(), 4);
    EXPECT_FALSE(enabled(4, nav::kNext));
    EXPECT_FALSE(enabled(4, nav::kFinish));
    EXPECT_FALSE(talvek().visible());

    ASSERT_TRUE(click(4, dlg130::kTalvek));
    EXPECT_EQ(OutputTab(), 1);
    EXPECT_TRUE(talvek().visible());
    EXPECT_FALSE(zanto().visible());
    // The new scenario's options: the CSV report alone, complete.
    EXPECT_TRUE(Ticked(talvek(), dlg131::kCsv));
    EXPECT_TRUE(Ticked(talvek(), dlg131::kCsvStandard));
    EXPECT_FALSE(Ticked(talvek(), dlg131::kTkn));
    // Next and Finish open up with the type alone, because the reports preset for a new scenario
    // already make a complete choice.
    EXPECT_TRUE(enabled(4, nav::kNext));
    EXPECT_TRUE(enabled(4, nav::kEditConstants));
    EXPECT_TRUE(enabled(4, nav::kFinish));

    // A click on a tab header snaps back to the chosen type's tab.
    for (int tab : {2, 3, 4}) {
        ASSERT_TRUE(platform::act::TabClick(page(4), dlg130::kOutputTabs, tab));
        // The tab number and the visible page are both checked, since a header click could move
        // one without the other.
        EXPECT_EQ(OutputTab(), 1) << tab;
        EXPECT_TRUE(talvek().visible()) << tab;
    }

    ASSERT_TRUE(click(4, dlg130::kZanto));
    EXPECT_EQ(OutputTab(), 2);
    EXPECT_TRUE(zanto().visible());
    EXPECT_FALSE(talvek().visible());
    EXPECT_TRUE(Ticked(zanto(), dlg133::kRtl));
    EXPECT_TRUE(enabled(4, nav::kNext));
    EXPECT_EQ(scenario::EditScen().mode, -1) << "only the commit sets the type";
}

TEST_F(OutputPagesTest, TypeRadioReloadsItsPageWhileTheScenarioHoldsAnotherType) {
    NewScenarioOnModePage();
    ASSERT_TRUE(click(4, dlg130::kTalvek));
    ASSERT_TRUE(platform::act::Click(talvek(), dlg131::kTkn));
    ASSERT_TRUE(Ticked(talvek(), dlg131::kTkn));
    // The scenario's type is still unset at this point, so it differs from the clicked one and the
    // page is loaded anew. The TKN tick existed only in the dialog and is lost.
    ASSERT_TRUE(click(4, dlg130::kTalvek));
    EXPECT_FALSE(Ticked(talvek(), dlg131::kTkn)) << "the page starts again from the scenario";
}

TEST_F(OutputPagesTest, TypeRadioOfTheHeldTypeChangesNothing) {
    ExampleOnModePage("territory-annual.inp");
    ASSERT_EQ(OutputTab(), 1);
    // The starting state is read from the page instead of being assumed, so the test holds whether
    // or not the example has TKN ticked.
    const bool tkn = Ticked(talvek(), dlg131::kTkn);
    ASSERT_TRUE(platform::act::Click(talvek(), dlg131::kTkn));
    // Here the scenario already holds the Talvek type, so the click does not reload the page, and
    // the change made just before must survive.
    ASSERT_TRUE(click(4, dlg130::kTalvek));
    EXPECT_NE(Ticked(talvek(), dlg131::kTkn), tkn);
}

TEST_F(OutputPagesTest, MainBoxesFollowTheirSubOptions) {
    NewScenarioOnModePage();
    ASSERT_TRUE(click(4, dlg130::kTalvek));
    namespace t = dlg131;
    struct Case {
        const char* what;
        std::vector<int> ticked_before;
        int click;
        std::vector<int> ticked_after;  // of the CSV and TKN families
    };
    // Ticking a main box picks a default sub-option only if none is ticked, and clearing it clears
    // them all. A click on a sub-option sets the main box by what is left: with Model Yrs and Tech
    // Groups ticked, clearing one keeps TKN, clearing the last one clears it.
    const Case cases[] = {
        {"CSV ticked sets its hidden Standard box", {}, t::kCsv, {t::kCsv, t::kCsvStandard}},
        {"CSV cleared clears both", {t::kCsv, t::kCsvStandard, t::kCsvModelYears}, t::kCsv, {}},
        {"TKN ticked ticks Model Yrs", {}, t::kTkn, {t::kTkn, t::kTknModelYears}},
        {"TKN ticked keeps a ticked sub-option alone",
         {t::kTknTechGroups},
         t::kTkn,
         {t::kTkn, t::kTknTechGroups}},
        {"TKN cleared clears all three",
         {t::kTkn, t::kTknModelYears, t::kTknTechGroups, t::kTknSpeeds},
         t::kTkn,
         {}},
        {"Tech Groups alone ticks the main box", {}, t::kTknTechGroups, {t::kTkn, t::kTknTechGroups}},
        {"the last sub-option cleared clears the main box", {t::kTkn, t::kTknTechGroups}, t::kTknTechGroups, {}},
        {"another sub-option left keeps the main box",
         {t::kTkn, t::kTknModelYears, t::kTknTechGroups},
         t::kTknModelYears,
         {t::kTkn, t::kTknTechGroups}},
    };
    // Both families are compared in each case, so a click in one that disturbs the other is
    // noticed as well.
    const int family[] = {t::kCsv, t::kCsvStandard, t::kCsvModelYears, t::kTkn,
                          t::kTknModelYears, t::kTknTechGroups, t::kTknSpeeds};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Setting the state directly does not run the click rules, which allows starting points
        // such as Tech Groups ticked without its main box.
        for (int id : family) platform::DialogSetLogical(talvek(), id, false, platform::kAttrState);
        for (int id : c.ticked_before) platform::DialogSetLogical(talvek(), id, true, platform::kAttrState);
        ASSERT_TRUE(platform::act::Click(talvek(), c.click));
        for (int id : family) {
            const bool want = std::find(c.ticked_after.begin(), c.ticked_after.end(), id) != c.ticked_after.end();
            EXPECT_EQ(Ticked(talvek(), id), want) << id;
        }
    }
    // The report boxes leave the buttons as they were: the page is checked
    // again when the wizard leaves it.
    for (int id : family) platform::DialogSetLogical(talvek(), id, false, platform::kAttrState);
    // Two clicks tick the box and clear it again, so the page ends with none of the tested reports
    // chosen and Next is still enabled.
    ASSERT_TRUE(platform::act::Click(talvek(), t::kWeight));
    ASSERT_TRUE(platform::act::Click(talvek(), t::kWeight));
    EXPECT_TRUE(enabled(4, nav::kNext));

    // CSV ticked again and the page left: the scenario holds CSV_Standard.
    ASSERT_TRUE(platform::act::Click(talvek(), t::kCsv));
    // Next is what commits the page: the type goes from unset to 1, and the ticked boxes become
    // the scenario's report flags.
    ASSERT_TRUE(click(4, nav::kNext));
    const scenario::ScenRec& s = scenario::EditScen();
    EXPECT_EQ(s.mode, 1);
    // This flag comes from the Standard box, which was never clicked itself but ticked along with
    // CSV.
    EXPECT_TRUE(s.talvek_rpt(TalvekReport::CSV_Standard));
    EXPECT_FALSE(s.talvek_rpt(TalvekReport::CSV_ModelYears));
    EXPECT_FALSE(s.talvek_rpt(TalvekReport::Weight));
}

TEST_F(OutputPagesTest, SpeedBinWidthReadBackAndSpeedCategories) {
    NewScenarioOnModePage();
    ASSERT_TRUE(click(4, dlg130::kTalvek));
    struct Case {
        int width;
        bool speeds;
        int read_back;
    };
    // Widths 1, 5 and 10 come back unchanged, while 7 and 0 have no button of their own and come
    // back as 10. Each expected result differs from the one before it, so a value left over in
    // work from the previous round would fail.
    const Case cases[] = {{5, false, 5}, {10, true, 10}, {1, true, 1}, {7, false, 10}, {5, true, 5}, {0, true, 10}};
    scenario::ScenRec s;
    // One record is loaded into the page and another is filled from it, so what is read back can
    // only have come from the controls.
    scenario::InitScenDefaults(s);
    scenario::ScenRec work;
    scenario::InitScenRec(work);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        s.talvek_speed_bin = c.width;
        s.talvek_rpt(TalvekReport::Detail_Speeds) = c.speeds;
        LoadTalvekPage(s, talvek());
        // The tick shows the stored report flag even though the user cannot click the box.
        EXPECT_TRUE(Ticked(talvek(), dlg131::kTknSpeeds) == c.speeds);
        EXPECT_FALSE(On(talvek(), dlg131::kTknSpeeds)) << "Speeds stays disabled";
        // The width buttons follow the tick of Speeds, not whether Speeds is enabled. A width is
        // read back even while they are disabled, as the first case shows with 5.
        EXPECT_EQ(On(talvek(), dlg131::kBin5), c.speeds);
        EXPECT_EQ(On(talvek(), dlg131::kBin10), c.speeds);
        ReadTalvekPage(work, talvek());
        EXPECT_EQ(work.talvek_speed_bin, c.read_back);
    }
    // With Speeds enabled its click enables and disables the categories.
    platform::DialogSetLogical(talvek(), dlg131::kTknSpeeds, true, platform::kAttrEnabled);
    // The box is cleared first so that the next click is sure to tick it; the click after that
    // clears it and locks the widths again.
    platform::DialogSetLogical(talvek(), dlg131::kTknSpeeds, false, platform::kAttrState);
    ASSERT_TRUE(platform::act::Click(talvek(), dlg131::kTknSpeeds));
    EXPECT_TRUE(On(talvek(), dlg131::kBin10));
    EXPECT_TRUE(Ticked(talvek(), dlg131::kTkn));
    ASSERT_TRUE(platform::act::Click(talvek(), dlg131::kTknSpeeds));
    EXPECT_FALSE(On(talvek(), dlg131::kBin10));
}

TEST_F(OutputPagesTest, QuilmardMainBoxTicksItsIMBox) {
    ExampleOnModePage("territory-detail.inp");
    ASSERT_EQ(OutputTab(), 3);
    ASSERT_TRUE(quilmard().visible());
    namespace q = dlg132;
    struct Case {
        int main;
        // The order matters: the checks below expect ticking the main box to tick subs[0] and
        // leave the other two alone.
        std::vector<int> subs;  // default first
    };
    const Case cases[] = {{q::kOut, {q::kOutIM, q::kOutNoIM, q::kOutTG}},
                          {q::kCyw, {q::kCywIM, q::kCywNoIM, q::kCywCredits}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.main);
        // The example may come with some of these ticked, so the family is cleared first;
        // otherwise the first click could clear the main box instead of ticking it.
        platform::DialogSetLogical(quilmard(), c.main, false, platform::kAttrState);
        for (int s : c.subs) platform::DialogSetLogical(quilmard(), s, false, platform::kAttrState);
        ASSERT_TRUE(platform::act::Click(quilmard(), c.main));
        EXPECT_TRUE(Ticked(quilmard(), c.subs[0]));
        EXPECT_FALSE(Ticked(quilmard(), c.subs[1]));
        EXPECT_FALSE(Ticked(quilmard(), c.subs[2]));
        // A second sub-option joins the default one, so clearing the main box must take away two
        // ticks and not just the one it had set.
        ASSERT_TRUE(platform::act::Click(quilmard(), c.subs[2]));
        ASSERT_TRUE(platform::act::Click(quilmard(), c.main));
        for (int s : c.subs) EXPECT_FALSE(Ticked(quilmard(), s)) << s;
        // With everything clear, a sub-option other than the default has to tick the main box too.
        ASSERT_TRUE(platform::act::Click(quilmard(), c.subs[1]));
        EXPECT_TRUE(Ticked(quilmard(), c.main));
    }
}

TEST_F(OutputPagesTest, ZantoButtonsEditTheScenarioListsAtOnce) {
    ExampleOnModePage("territory-rates.inp");
    ASSERT_EQ(OutputTab(), 2);
    struct Case {
        int button;
        const char* name;
        // One more than the largest allowed value, for example 41 against a maximum of 40, so each
        // row is refused.
        const char* too_big;
        const char* max_text;
        float def;
        const char* def_text;
    };
    const Case cases[] = {{dlg133::kTemps, "temperature", "41", "40", 25.0f, "25.00"},
                          {dlg133::kHumids, "rel hum", "101", "100", 60.0f, "60.00"},
                          {dlg133::kSpeeds, "speed", "161", "160", 35.0f, "35.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is reset before each step that checks it, so that a true value can only come
        // from the click that follows.
        es().ScenEdited = false;
        // Cancel: nothing changes.
        side.dialogs.script(kDlgListEdit, [](DialogRecord& rec) {
            ASSERT_TRUE(platform::act::Click(rec, platform::kIdCancel));
        });
        ASSERT_TRUE(platform::act::Click(zanto(), c.button));
        EXPECT_FALSE(es().ScenEdited);
        // Every value row over the maximum: the default alone.
        side.dialogs.script(kDlgListEdit, [&c](DialogRecord& rec) {
            EXPECT_EQ(rec.title(), std::string("Select/Edit ") + c.name + " for Zanto calculations");
            // ListEditRowCount() covers the value rows but not the entry row, whose field is
            // locked. Replacing texts does not change the count, so the loop reaches each value
            // once.
            for (int row = 1; row <= ListEditRowCount(); ++row)
                ASSERT_TRUE(platform::act::ReplaceText(rec, dlg121::RowField(row), c.too_big));
            ASSERT_TRUE(platform::act::Click(rec, platform::kIdOk));
        });
        ASSERT_TRUE(platform::act::Click(zanto(), c.button));
        const std::vector<std::string> shown = boxes();
        // front() and back() need at least one message. The first must be a range warning and the
        // last the notice of the default; how many lie between depends on the example's list.
        ASSERT_FALSE(shown.empty());
        EXPECT_NE(shown.front().find(std::string(" is greater than the maximum value of: ") + c.max_text),
                  std::string::npos);
        EXPECT_NE(shown.back().find(std::string(" A single default value of ") + c.def_text), std::string::npos);
        EXPECT_TRUE(es().ScenEdited);
        // An OK without a change still counts as an edit.
        es().ScenEdited = false;
        side.dialogs.script(kDlgListEdit, [](DialogRecord& rec) {
            ASSERT_TRUE(platform::act::Click(rec, platform::kIdOk));
        });
        ASSERT_TRUE(platform::act::Click(zanto(), c.button));
        EXPECT_TRUE(es().ScenEdited);
    }
    // No Next was pressed since the edits: the buttons write to the scenario at once, and each
    // list now holds just its default.
    const scenario::ScenRec& s = scenario::EditScen();
    EXPECT_EQ(s.temp_count, 1);
    EXPECT_EQ(s.temps(1), 25.0f);
    EXPECT_EQ(s.rh_count, 1);
    EXPECT_EQ(s.rhs(1), 60.0f);
    EXPECT_EQ(s.speed_count, 1);
    EXPECT_EQ(s.speeds(1), 35.0f);
    // The page check reads the lists from the scenario.
    EXPECT_TRUE(ModePageValid(page(4)));
}

}  // namespace
}  // namespace zanto::test
