// The scenario editor headless: the tab set and its pages, the wizard's
// moves with their commits, the tab cascade, the page set-ups, and the list
// page's commands on the set.
#include "wizard_fixture.hpp"

#include "data/activity.hpp"
#include "run/run_driver.hpp"
#include "scenario/areas.hpp"
#include "scenario/selections.hpp"
#include "ui/dialogs/control_helpers.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

namespace zanto::test {
namespace {

using namespace ui::wizard;
namespace fs = std::filesystem;

std::string Example(const std::string& name) { return std::string(ZANTO_SOURCE_DIR) + "/examples/" + name; }

class WizardTest : public WizardFixture {
protected:
    // What the scenario-type radio does: the type's output page loaded from
    // the working scenario and its tab selected.
    static void ChooseType(int mode) {
        DialogRecord& p = page(4);
        platform::DialogSetLogical(p, mode == 1 ? dlg130::kTalvek : dlg130::kZanto, true, platform::kAttrState);
        ScenEditorState& ed = EditorState();
        if (mode == 1) LoadTalvekPage(scenario::EditScen(), ed.talvek);
        if (mode == 2) LoadZantoPage(scenario::EditScen(), ed.zanto);
        platform::DialogSetInt(p, dlg130::kOutputTabs, mode, platform::kAttrState);
        RefreshScenTabs();
        UpdateNavButtons(p, ModePageValid(p));
    }
    // What the year selection does on page 128: the work calendar years.
    static void ChooseYears(std::initializer_list<int> years) {
        WorkData().cyr.fill(false);
        for (int y : years) WorkData().cyr(y) = true;
        RefreshScenTabs();
        UpdateNavButtons(page(2), AreaPageValid(page(2)));
    }
    // Add New, then a complete TALVEK scenario of 2020 titled as given, left
    // on page 130.
    void NewScenarioToModePage(const std::string& title) {
        ASSERT_TRUE(click(1, dlg127::kAddNew));
        ASSERT_EQ(current(), 2);
        ChooseYears({2020});
        ASSERT_TRUE(platform::act::Select(page(2), dlg128::kSeason, 7));
        ASSERT_TRUE(click(2, nav::kNext));
        ASSERT_EQ(current(), 3);
        ASSERT_TRUE(platform::act::ReplaceText(page(3), dlg129::kTitle, title));
        ASSERT_TRUE(click(3, nav::kNext));
        ASSERT_EQ(current(), 4);
        ChooseType(1);
    }
};

TEST_F(WizardTest, EmptySetShowsNothingToEdit) {
    Open();
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(text(1, dlg127::kXofY), "0 of 0");
    for (int id : {dlg127::kEdit, dlg127::kDelete, dlg127::kSave, dlg127::kSaveAs, dlg127::kRun})
        EXPECT_FALSE(enabled(1, id)) << id;
    EXPECT_TRUE(enabled(1, dlg127::kAddNew));
    EXPECT_FALSE(enabled(1, dlg127::kIMPrograms));
    // Only the list page's tab is on offer; a click on another snaps back.
    EXPECT_EQ(tab_label(1), "MAIN");
    for (int p = 2; p <= 9; ++p) EXPECT_EQ(tab_label(p), ".") << p;
    ASSERT_TRUE(platform::act::TabClick(EditorState().tab_set, dlg141::kTabs, 3));
    EXPECT_EQ(current(), 1);
    int sel = 0;
    platform::DialogGetInt(EditorState().tab_set, dlg141::kTabs, sel, platform::kAttrState);
    EXPECT_EQ(sel, 1);
}

TEST_F(WizardTest, AddNewOpensTheAreaPageOnceOnly) {
    Open();
    ASSERT_TRUE(click(1, dlg127::kAddNew));
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(ui::shell::ProgState(), 3);
    EXPECT_EQ(ScenCount(), 1);
    EXPECT_TRUE(es().NewScenAdded);
    // Back is hidden on page 2; the list page's tab is taken away.
    EXPECT_FALSE(platform::DialogIsVisible(page(2), nav::kBack));
    EXPECT_FALSE(tab_enabled(1));
    // Finish of a new scenario copies it into its list member, unchanged.
    WizStep(kNavFinish);
    EXPECT_EQ(current(), 1);
    EXPECT_FALSE(es().NewScenAdded);
    EXPECT_TRUE(es().SetEdited);
    EXPECT_EQ(text(1, dlg127::kXofY), "1 of 1");
    boxes();
    ASSERT_TRUE(click(1, dlg127::kAddNew));
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("You already have 1 scenarios.\r\nThis is the maximum; you cannot add any more.", 0), 0u)
        << shown[0];
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(ScenCount(), 1);
    EXPECT_EQ(scenario::ScenListCount(scenario::ScenList()), 1);
}

// "Edit Program Constants" covers "Next >" in a row that stays centred, and
// that column is as wide as the button's own layout, not the narrower
// "Next >" its text does not fit.
TEST_F(WizardTest, EditConstantsTakesItsOwnWidthInTheCentredRow) {
    Open();
    NewScenarioToModePage("Base");
    platform::DialogRecord& p = page(4);
    wz::LayoutWizPage(p);
    const platform::ControlState* edit = p.control(nav::kEditConstants);
    const platform::ControlState* next = p.control(nav::kNext);
    const platform::ControlState* cancel = p.control(nav::kCancel);
    const platform::ControlState* back = p.control(nav::kBack);
    const platform::ControlState* finish = p.control(nav::kFinish);
    ASSERT_TRUE(edit && next && cancel && back && finish);
    EXPECT_EQ(edit->w, platform::dialog_backend().dlu_x(edit->spec->w));
    EXPECT_EQ(edit->x, next->x);
    EXPECT_EQ(edit->w, next->w);
    EXPECT_EQ(edit->y + edit->h, next->y + next->h);
    EXPECT_LT(back->x + back->w, next->x);
    EXPECT_LT(next->x + next->w, finish->x);
    EXPECT_EQ(cancel->w, finish->w);
    EXPECT_LE(std::abs(cancel->x - (p.width() - finish->x - finish->w)), 1);
}

TEST_F(WizardTest, NewScenarioThroughThePagesIsListedAndDeleted) {
    Open();
    NewScenarioToModePage("Base");
    EXPECT_TRUE(enabled(4, nav::kFinish));
    EXPECT_TRUE(click(4, nav::kFinish));
    EXPECT_EQ(current(), 1);
    const scenario::ScenRec* m = scenario::MemberScenarioList(scenario::ScenList(), 1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->title, "Base");
    EXPECT_EQ(m->mode, 1);
    EXPECT_TRUE(m->cyr(2020));
    EXPECT_TRUE(m->season(index_from<Season>(7)));
    std::string entry;
    platform::DialogGetText(page(1), dlg127::kList, entry, 1);
    EXPECT_EQ(entry, "01 Base");
    EXPECT_EQ(text(1, dlg127::kYear), "2020");
    EXPECT_EQ(text(1, dlg127::kSeason), "July");
    EXPECT_EQ(text(1, dlg127::kMode), "Talvek");
    EXPECT_TRUE(enabled(1, dlg127::kEdit));
    // Delete asks first; No keeps it, Yes leaves the set empty.
    headless().boxes.script({platform::BoxAnswer::No, platform::BoxAnswer::Yes});
    ASSERT_TRUE(click(1, dlg127::kDelete));
    EXPECT_EQ(text(1, dlg127::kXofY), "1 of 1");
    ASSERT_TRUE(click(1, dlg127::kDelete));
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "REALLY delete the scenario?");
    EXPECT_EQ(text(1, dlg127::kXofY), "0 of 0");
    EXPECT_EQ(es().CurScenNo, 0);
    EXPECT_FALSE(enabled(1, dlg127::kEdit));
}

TEST_F(WizardTest, CancelOfANewScenarioAsksOnlyWithEdits) {
    Open();
    ASSERT_TRUE(click(1, dlg127::kAddNew));
    ASSERT_TRUE(click(2, nav::kCancel));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(ScenCount(), 0);
    EXPECT_EQ(text(1, dlg127::kXofY), "0 of 0");
    // With a committed change the question comes first; No stays on the page.
    ASSERT_TRUE(click(1, dlg127::kAddNew));
    ChooseYears({2020});
    ASSERT_TRUE(platform::act::Select(page(2), dlg128::kSeason, 3));
    ASSERT_TRUE(click(2, nav::kNext));
    ASSERT_TRUE(es().ScenEdited);
    headless().boxes.script({platform::BoxAnswer::No});
    ASSERT_TRUE(click(3, nav::kCancel));
    EXPECT_EQ(boxes(), std::vector<std::string>{"Cancel all current scenario edits?"});
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(ScenCount(), 1);
    ASSERT_TRUE(click(3, nav::kCancel));
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(ScenCount(), 0);
}

TEST_F(WizardTest, TabCascadeFollowsThePageChecks) {
    Open();
    ASSERT_TRUE(click(1, dlg127::kAddNew));
    ChooseYears({2020});
    ASSERT_TRUE(platform::act::Select(page(2), dlg128::kSeason, 13));  // "Annual" passes
    RefreshScenTabs();
    // Page 129 shows the default title with model years and classes set; no type yet.
    EXPECT_FALSE(tab_enabled(1));
    for (int p = 2; p <= 4; ++p) EXPECT_TRUE(tab_enabled(p)) << p;
    for (int p = 5; p <= 9; ++p) EXPECT_EQ(tab_label(p), ".") << p;
    EXPECT_EQ(tab_label(1), ".");
    EXPECT_EQ(tab_label(4), "Mode and Output");
    platform::DialogSetText(page(3), dlg129::kTitle, "<Untitled>");
    RefreshScenTabs();
    EXPECT_FALSE(tab_enabled(4));
    EXPECT_TRUE(tab_enabled(3));
    platform::DialogSetText(page(3), dlg129::kTitle, "Cascade");
    ASSERT_TRUE(click(2, nav::kNext));
    ASSERT_TRUE(click(3, nav::kNext));
    ASSERT_EQ(current(), 4);
    // The "Invalid" output tab: no later page, Next and Finish off.
    EXPECT_FALSE(enabled(4, nav::kNext));
    EXPECT_FALSE(enabled(4, nav::kFinish));
    EXPECT_FALSE(enabled(4, nav::kEditConstants));
    ChooseType(1);
    EXPECT_TRUE(tab_enabled(5));
    EXPECT_TRUE(tab_enabled(6));
    EXPECT_FALSE(tab_enabled(7)) << "pages 7 to 9 are reached through page 154";
    EXPECT_TRUE(enabled(4, nav::kEditConstants));
    ASSERT_TRUE(click(4, nav::kEditConstants));
    ASSERT_EQ(current(), 5);
    ASSERT_TRUE(click(5, nav::kNext));
    ASSERT_EQ(current(), 6);
    EXPECT_EQ(tab_label(6), "Cal. Yr Basis (2020)");
    EXPECT_EQ(tab_label(7), "Pop/Accrual");
    EXPECT_TRUE(tab_enabled(8));
    es().Scen_CalYr = false;
    es().Scen_BaseYr = true;
    RefreshScenTabs();
    EXPECT_EQ(tab_label(7), "Population");
    EXPECT_FALSE(tab_enabled(8));
    EXPECT_FALSE(tab_enabled(9));
    es().Scen_CalYr = true;
    es().Scen_BaseYr = false;
    // A year for editing outside the scenario's years takes pages 7 to 9 away.
    engine::EditorStep().cal_year = 2030;
    RefreshScenTabs();
    EXPECT_EQ(tab_label(6), "Base / Cal. Yr Basis");
    for (int p = 7; p <= 9; ++p) EXPECT_FALSE(tab_enabled(p)) << p;
}

TEST_F(WizardTest, DefaultTitleAndItsRoom) {
    scenario::ScenRec s;
    scenario::InitScenDefaults(s);
    s.cyr(2020) = true;
    s.season(index_from<Season>(7)) = true;
    const std::string t = DefaultTitleText(s);
    EXPECT_EQ(t, std::string(TrimRight(scenario::AreaTitle_Scen(s))) + " July " +
                     std::string(TrimRight(scenario::CYrShortText(s.cyr))) + " Default Title");
    EXPECT_NE(t.find("Tarvessia"), std::string::npos) << t;
}

TEST_F(WizardTest, FinishWithoutAChangeCopiesAndMarksNothing) {
    OpenFile(Example("territory-annual.inp"));
    ASSERT_GE(ScenCount(), 1);
    EXPECT_EQ(text(1, dlg127::kXofY), "1 of " + std::to_string(ScenCount()));
    const std::string title = scenario::MemberScenarioList(scenario::ScenList(), 1)->title;
    ASSERT_TRUE(click(1, dlg127::kEdit));
    ASSERT_EQ(current(), 2);
    EXPECT_FALSE(es().NewScenAdded);
    ASSERT_TRUE(click(2, nav::kFinish));
    EXPECT_EQ(current(), 1);
    EXPECT_FALSE(es().SetEdited);
    EXPECT_FALSE(es().ScenEdited);
    // A change is copied back once; the next Edit and Finish copies nothing.
    ASSERT_TRUE(click(1, dlg127::kEdit));
    ASSERT_TRUE(click(2, nav::kNext));
    ASSERT_TRUE(platform::act::ReplaceText(page(3), dlg129::kTitle, "Changed"));
    ASSERT_TRUE(click(3, nav::kFinish));
    EXPECT_TRUE(es().SetEdited);
    EXPECT_FALSE(es().ScenEdited);
    EXPECT_EQ(scenario::MemberScenarioList(scenario::ScenList(), 1)->title, "Changed");
    EXPECT_NE(title, "Changed");
    scenario::MemberScenarioList(scenario::ScenList(), 1)->title = "Kept";
    ASSERT_TRUE(click(1, dlg127::kEdit));
    ASSERT_TRUE(click(2, nav::kFinish));
    EXPECT_EQ(scenario::MemberScenarioList(scenario::ScenList(), 1)->title, "Kept");
    EXPECT_FALSE(es().ScenEdited);
}

TEST_F(WizardTest, BasisPageWithOneCalendarYear) {
    Open();
    NewScenarioToModePage("One year");
    ASSERT_TRUE(click(4, nav::kNext));
    ASSERT_TRUE(click(5, nav::kNext));
    ASSERT_EQ(current(), 6);
    EXPECT_FALSE(enabled(6, dlg154::kBasis));
    std::string entry;
    platform::DialogGetText(page(6), dlg154::kBasis, entry);
    EXPECT_EQ(entry, "2020 (Calendar Year)");
    EXPECT_EQ(text(6, dlg154::kCaption), "Only one calendar year in scenario:");
    EXPECT_TRUE(es().Scen_CalYr);
    EXPECT_FALSE(es().Scen_BaseYr);
    EXPECT_TRUE(enabled(6, nav::kNext));
    EXPECT_EQ(text(5, dlg134::kCaption),
              "Editing Program Constants - Technology Fractions and Interim I/M for scenario year 2020");
    EXPECT_FALSE(enabled(5, dlg134::kInterim));
}

TEST_F(WizardTest, ProfilesPageOfARatesScenario) {
    OpenFile(Example("territory-rates.inp"));
    ASSERT_TRUE(scenario::IsZantoMode(*scenario::MemberScenarioList(scenario::ScenList(), 1)));
    ASSERT_TRUE(click(1, dlg127::kEdit));
    for (int guard = 0; guard < 8 && current() < 9; ++guard) ASSERT_TRUE(click(current(), nav::kNext)) << current();
    ASSERT_EQ(current(), 9);
    for (int id : {dlg137::kRvp, dlg137::kTemp, dlg137::kHumid, dlg137::kIdle}) EXPECT_FALSE(enabled(9, id)) << id;
    EXPECT_TRUE(enabled(9, dlg137::kSpeed));
    EXPECT_FALSE(platform::DialogIsVisible(page(9), nav::kNext));
    const std::string caption = text(9, dlg137::kCaption);
    EXPECT_EQ(caption.rfind("Editing Program Constants - RVP, Temperature, Humidity, Speed Fractions, and Idle "
                            "Time for scenario year ",
                            0),
              0u)
        << caption;
    EXPECT_NE(caption.find(" and month/season "), std::string::npos) << caption;
}

TEST_F(WizardTest, AreaPageTakesOverTheAlternateBaseYear) {
    struct Case {
        int stored;    // the scenario's alternate base year, 0 none
        int on_page;   // the page's, 0 none
        bool cal_edited;
        int expected;  // the scenario's afterwards, 0 none
        bool edited;
    };
    const Case cases[] = {
        {2010, 2012, false, 2012, true},  // one year replaces another
        {0, 2012, false, 2012, true},
        {2010, 0, false, 0, true},        // cleared on the page
        {2010, 2010, false, 2010, false},
        {2010, 2012, true, 2010, true},   // calendar-year population edits freeze it
    };
    Open();
    DialogRecord& p = page(2);
    for (const Case& c : cases) {
        scenario::ScenRec s;
        scenario::InitScenDefaults(s);
        s.cyr(2020) = true;
        s.season(index_from<Season>(15)) = true;
        if (c.stored) s.byr(c.stored) = true;
        LoadAreaPage(s, p);
        WorkData().byr.fill(false);
        if (c.on_page) WorkData().byr(c.on_page) = true;
        es().ScenEdited = false;
        es().CalYr_Edited = c.cal_edited;
        ApplyAreaPage(s, p);
        int lo = 0, hi = 0, n = 0;
        scenario::Get_BYr_Range(s.byr, lo, hi, n);
        EXPECT_EQ(n, c.expected ? 1 : 0) << c.stored << " " << c.on_page;
        if (c.expected) {
            EXPECT_TRUE(s.byr(c.expected)) << c.stored << " " << c.on_page;
        }
        EXPECT_EQ(es().ScenEdited, c.edited) << c.stored << " " << c.on_page;
        EXPECT_EQ(s.area_method, 3);
    }
    es().CalYr_Edited = false;
}

TEST_F(WizardTest, RegimeTableOutOfRangeUnticksTheBox) {
    TempDir dir;
    const std::string file = dir.file("set.inp");
    fs::copy_file(Example("territory-annual.inp"), file);
    OpenFile(file);
    struct Case {
        int field;
        const char* value;
    };
    const Case cases[] = {{1522, "2012"}, {1546, "2041"}, {1559, "100"}, {1521, "-1"}, {1545, ""}};
    for (const Case& c : cases) {
        scenario::IM_REGIME_INPUTS() = {};  // the table back to valid values
        RefreshScenList(page(1));
        ASSERT_TRUE(platform::act::ReplaceText(page(1), c.field, c.value) || c.field == 1545) << c.field;
        if (c.field == 1545) platform::DialogSetText(page(1), c.field, c.value);  // created disabled
        boxes();
        ASSERT_TRUE(click(1, dlg127::kApplyRegime));
        const auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u) << c.field;
        EXPECT_EQ(shown[0].rfind("Regime Parameter(s) Out of Range!\r\n% Reduction Range: 0-99", 0), 0u) << shown[0];
        EXPECT_FALSE(ui::GetCtlCheck(page(1), dlg127::kApplyRegime));
        EXPECT_FALSE(scenario::IM_REGIME_INPUTS().IMRegimeSwitch);
        // The refused values stay out of the table (a later save writes it).
        for (const scenario::IMRegimeRow& row : scenario::IM_REGIME_INPUTS().IMRegimeParams) {
            EXPECT_EQ(row.very_high_pct, 0) << c.field;
            EXPECT_EQ(row.super_high_pct, 0) << c.field;
            EXPECT_EQ(row.start_year, 2020) << c.field;
        }
    }
    // Valid values tick it; a typed value unticks it again.
    scenario::IM_REGIME_INPUTS() = {};
    RefreshScenList(page(1));
    ASSERT_TRUE(click(1, dlg127::kApplyRegime));
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(scenario::IM_REGIME_INPUTS().IMRegimeSwitch);
    ASSERT_TRUE(platform::act::Type(page(1), 1522, "5"));
    EXPECT_FALSE(ui::GetCtlCheck(page(1), dlg127::kApplyRegime));
    EXPECT_FALSE(scenario::IM_REGIME_INPUTS().IMRegimeSwitch);
    EXPECT_TRUE(es().SetEdited);
    // The set has unsaved changes: the menu's Run waits for a save.
    const ui::MenuItem* run = ui::FindMenuItem(ui::shell::MainMenu(), ui::shell::kCmdRun);
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->grey);
    ASSERT_TRUE(click(1, dlg127::kSave));
    std::ifstream in(file);
    std::string line;
    bool seen = false;
    while (std::getline(in, line))
        if (line.find("VQ-IM") != std::string::npos) {
            seen = true;
            EXPECT_NE(line.find('N'), std::string::npos) << line;
            EXPECT_EQ(line.find('Y'), std::string::npos) << line;
        }
    EXPECT_TRUE(seen);
}

// The close question counts every value the page in view shows that its
// step would commit, page by page: one changed value asks
// "Cancel all changes to all scenarios?" (No keeps the program) and the
// page's own Cancel asks too, while the scenario holds no edit yet; Next
// then commits what the question counted. An untouched page asks nothing.
TEST_F(WizardTest, CloseAsksAboutEveryValueThePageShows) {
    TempDir dir;
    const std::string file = dir.file("set.inp");
    fs::copy_file(Example("territory-rates.inp"), file);
    struct Case {
        const char* what;
        int page;
        std::function<void()> edit;
        bool asks;
    };
    const Case cases[] = {
        {"Input 1 untouched", 2, [] {}, false},
        // The page lists one area: the scenario holds another than it shows.
        {"area", 2, [] { scenario::EditScen().area_number = scenario::kTerritoryCounty + 1; }, true},
        {"season", 2, [] { ASSERT_TRUE(platform::act::Select(page(2), dlg128::kSeason, 7)); }, true},
        {"calendar year", 2, [] { ChooseYears({2031}); }, true},
        {"alternate base year", 2, [] { WorkData().byr(2015) = true; }, true},
        {"Input 2 untouched", 3, [] {}, false},
        {"title", 3, [] { ASSERT_TRUE(platform::act::Type(page(3), dlg129::kTitle, " more")); }, true},
        {"model years", 3, [] { WorkData().myr(1990) = false; }, true},
        {"classes", 3, [] { WorkData().veh(index_from<VehClass>(1)) = !WorkData().veh(index_from<VehClass>(1)); }, true},
        {"Mode and Output untouched", 4, [] {}, false},
        {"report option", 4, [] { ASSERT_TRUE(platform::act::Click(EditorState().zanto, dlg133::kRtl)); }, true},
        {"pollutant", 4, [] { ASSERT_TRUE(platform::act::Click(EditorState().zanto, out::kTHC)); }, true},
        {"scenario type", 4, [] { ASSERT_TRUE(click(4, dlg130::kTalvek)); }, true},
        {"Tech/IM untouched", 5, [] {}, false},
        {"basis untouched", 6, [] {}, false},
    };
    const bool boxes_on = message_switches().boxes_on;
    message_switches().boxes_on = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenFile(file);
        ASSERT_TRUE(click(1, dlg127::kEdit));
        while (current() < c.page) {
            const int from = current();
            ASSERT_TRUE(click(from, from == 4 ? nav::kEditConstants : nav::kNext));
            ASSERT_GT(current(), from);
        }
        c.edit();
        ASSERT_FALSE(es().ScenEdited);
        EXPECT_EQ(PageHoldsChange(c.page), c.asks);
        const std::vector<std::string> close_question =
            c.asks ? std::vector<std::string>{"Cancel all changes to all scenarios?"} : std::vector<std::string>{};
        boxes();
        headless().boxes.script({platform::BoxAnswer::No});
        EXPECT_EQ(ui::shell::CloseRequested(), !c.asks);
        EXPECT_EQ(boxes(), close_question);
        run::RunControl().quit_request.store(false);
        run::RunControl().stop_request.store(false);
        if (c.asks) {
            // The page's Cancel asks before it drops the value; No stays.
            headless().boxes.script({platform::BoxAnswer::No});
            ASSERT_TRUE(click(c.page, nav::kCancel));
            EXPECT_EQ(boxes(), std::vector<std::string>{"Cancel all current scenario edits?"});
            EXPECT_EQ(current(), c.page);
            EXPECT_TRUE(PageHoldsChange(c.page));
        }
        ASSERT_TRUE(click(c.page, c.page == 4 ? nav::kEditConstants : nav::kNext));
        EXPECT_GT(current(), c.page);
        EXPECT_EQ(es().ScenEdited, c.asks);
        headless().boxes.script({});
        ui::shell::CloseScenEditor();
    }
    message_switches().boxes_on = boxes_on;
}

// No example shows a change on an untouched page: Edit and Next through
// the first three pages ask nothing at the close and commit nothing.
TEST_F(WizardTest, UntouchedPagesOfEveryExampleHoldNoChange) {
    TempDir dir;
    for (const auto& entry : fs::directory_iterator(std::string(ZANTO_SOURCE_DIR) + "/examples")) {
        if (entry.path().extension() != ".inp") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        OpenCopyOf(dir, name);
        ASSERT_TRUE(click(1, dlg127::kEdit));
        for (int p = 2; p <= 4; ++p) {
            ASSERT_EQ(current(), p);
            EXPECT_FALSE(PageHoldsChange(p)) << p;
            EXPECT_FALSE(ui::shell::EditsPending()) << p;
            ASSERT_TRUE(click(p, p == 4 ? nav::kEditConstants : nav::kNext)) << p;
        }
        EXPECT_FALSE(es().ScenEdited);
        ui::shell::CloseScenEditor();
    }
}

TEST_F(WizardTest, AFailedSaveKeepsTheEditorOpen) {
    TempDir dir;
    const std::string file = dir.file("locked.inp");
    fs::copy_file(Example("territory-annual.inp"), file);
    const std::string before = read_file(file);
    OpenFile(file);
    ASSERT_TRUE(click(1, dlg127::kEdit));
    ASSERT_TRUE(click(2, nav::kNext));
    ASSERT_TRUE(platform::act::ReplaceText(page(3), dlg129::kTitle, "Unsaved"));
    ASSERT_TRUE(click(3, nav::kFinish));
    ASSERT_TRUE(es().SetEdited);
    // A file that cannot be written: read-only in a read-only folder (for a
    // user the permissions bind), else in a folder that does not exist.
    const bool root = ::geteuid() == 0;
    if (root) scenario::CurScenFile() = dir.file("gone/locked.inp");
    else {
        fs::permissions(file, fs::perms::owner_read);
        fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    for (int button : {dlg127::kRun, dlg127::kFinish}) {
        // Yes to saving; the save-file dialog is cancelled, so the set's own name is used.
        side.file_dialogs.script(std::nullopt);
        headless().boxes.script({platform::BoxAnswer::Yes});
        ASSERT_TRUE(click(1, button));
        EXPECT_TRUE(EditorState().open) << "the editor stays open";
        EXPECT_TRUE(headless().shell.commands().empty()) << "no run starts";
        ASSERT_NE(scenario::MemberScenarioList(scenario::ScenList(), 1), nullptr);
        EXPECT_EQ(scenario::MemberScenarioList(scenario::ScenList(), 1)->title, "Unsaved");
        EXPECT_TRUE(es().SetEdited);
    }
    if (!root) {
        fs::permissions(dir.path(), fs::perms::owner_all);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(read_file(file), before);
}

// The editor prepares each scenario's data with the user data files it runs
// with: a base scenario before its variant with a population growth file
// shows the built-in population, the variant the grown one, and the base
// again the built-in one when the editor goes back to it.
TEST_F(WizardTest, EachScenarioShowsThePopulationOfTheUserFilesItRunsWith) {
    TempDir files;
    {
        std::ofstream popg(files.path() / "popg.txt");
        for (int year = 2000; year <= 2041; ++year) {
            popg << year << " 1";
            for (int c = 0; c < 16; ++c) popg << " 0.1";
            popg << '\n';
        }
    }
    const std::string base = read_file(Example("territory-annual.inp"));
    const std::size_t block = base.find("Begin-Scenario");
    std::string variant = base.substr(block);
    variant.replace(variant.find("Talvek-Daily"), 12, "Talvek-Daily\n    FilePopG popg.txt");
    std::string two = base.substr(0, block) + base.substr(block) + variant;
    two.replace(two.find("Scenario-Count 1"), 16, "Scenario-Count 2");
    std::ofstream(files.path() / "two.inp") << two;
    OpenFile(files.file("two.inp"));
    ASSERT_EQ(ScenCount(), 2);

    // The cars of the territory as the editors show them, on the last page
    // of the scenario.
    const auto cars = [&](int n) {
        EXPECT_TRUE(platform::act::Select(page(1), dlg127::kList, n));
        EXPECT_TRUE(click(1, dlg127::kEdit));
        while (platform::DialogIsVisible(page(current()), nav::kNext) && enabled(current(), nav::kNext)) {
            const int from = current();
            if (!click(from, from == 4 ? nav::kEditConstants : nav::kNext) || current() <= from) break;
        }
        EXPECT_GE(current(), 7);
        double sum = 0.0;
        for (Age a : kVehAges)
            for (SubArea sa : kSubAreas) sum += data::ALL_AREA_AGE_POP()(a, VehClass::PC, Fuel::All, sa);
        EXPECT_TRUE(click(current(), nav::kFinish));
        return sum;
    };
    const double plain = cars(1);
    const double grown = cars(2);
    // 596,645 and 773,985: what the run reports of the two (the .tvk's cars).
    EXPECT_GT(grown, plain * 1.2) << plain << " " << grown;
    EXPECT_EQ(cars(1), plain);
}

}  // namespace
}  // namespace zanto::test
