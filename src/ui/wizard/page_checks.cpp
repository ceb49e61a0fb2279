// The page checks of pages 128, 129 and 130, the cascade that turns them into
// the enabled flags and labels of the nine tabs, and the navigation buttons
// of a page. The checks judge what the pages show, before any commit.
#include "core/text.hpp"
#include "engine/activity/editor_prep.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/selections.hpp"
#include "scenario/validation.hpp"
#include "scenario/areas.hpp"
#include "ui/wizard/wizard.hpp"

namespace zanto::ui::wizard {

namespace {

using platform::DialogGetInt;
using platform::DialogGetText;
using platform::DialogSetLogical;
using platform::kAttrEnabled;
using platform::kAttrState;

// Returns 0 when the call stores nothing in v, so the checks below see an unset control as
// position 0 instead of an undefined value.
int StateOf(const DialogRecord& page, int id) {
    int v = 0;
    DialogGetInt(page, id, v, kAttrState);
    return v;
}

// Page numbers run from 1, so slot 0 of the flag array belongs to no tab. Returning a reference
// lets the cascade read and write the shared flag through the same call.
bool& Enabled(int p) { return EditorState().enabled[static_cast<std::size_t>(p)]; }

}  // namespace

// Mixes two sources: the area and season come from the page's controls, the calendar years from
// WorkData. LoadAreaPage must therefore have copied the scenario's years there before this answer
// means anything.
bool AreaPageValid(DialogRecord& page) {
    // The county list starts at position 1, and adding 37 turns that into an area number: entry 1
    // gives 38. FillAreaList uses the same offset of 37 for counties, and the two must change
    // together.
    const int number = StateOf(page, dlg128::kAreaList) + 37;
    const bool area = scenario::IsAreaSelValid(scenario::kAreaTypeCounty, number, scenario::kAreaMethodOneCounty);
    const bool years = scenario::AnyCYrSelected(WorkData().cyr);
    int season = StateOf(page, dlg128::kSeason);
    // The thirteenth entry of the season list stands for season 15, as LoadAreaPage fills it, so
    // the position has to be converted before the season check.
    if (season == 13) season = 15;
    return area && years && scenario::IsValidSeason(season);
}

bool TitlePageValid(DialogRecord& page) {
    std::string title;
    DialogGetText(page, dlg129::kTitle, title);
    // Only the first 100 characters count, and blanks at the end are dropped before the
    // comparison. A title that differs from kUntitled only by trailing blanks is still refused.
    if (title.size() > 100) title.resize(100);
    const PageWorkData& w = WorkData();
    return TrimRight(title) != scenario::kUntitled && scenario::AnyMYrSelected(w.myr) &&
           scenario::AnyVehSelected(w.veh);
}

// Not a pure check: each call also stores the selected tab and the shown type in ModeState. It
// reads the output page back into a private record and lets CheckModeOptions judge that record, so
// the edited scenario is not written here.
bool ModePageValid(DialogRecord& page) {
    // Initialised once, on the first call, and kept between calls. A field that the current output
    // page does not read keeps the value it had after an earlier call.
    static scenario::ScenRec work = [] {
        scenario::ScenRec s;
        scenario::InitScenRec(s);
        return s;
    }();
    ModePageState& ms = ModeState();
    ms.selected_tab = StateOf(page, dlg130::kOutputTabs);
    // A tab that is no valid mode gives type -1. No output page is read then, and the record goes
    // to CheckModeOptions with mode -1.
    ms.shown_type = scenario::IsValidPMMode(ms.selected_tab) ? ms.selected_tab : -1;
    work.mode = ms.shown_type;
    ScenEditorState& ed = EditorState();
    switch (ms.shown_type) {
        case 1: ReadTalvekPage(work, ed.talvek); break;
        case 2: ReadZantoPage(work, ed.zanto); break;
        case 3: ReadQuilmardPage(work, ed.quilmard); break;
        default: break;
    }
    return scenario::CheckModeOptions(work);
}

// Runs the page checks in page order and carries one result forward, so a failure on an early page
// closes the tabs that depend on it. The tests n < 3, n < 4 and so on restrict changes to tabs
// beyond the current page. It must run after the pages are filled, because the checks read their
// controls.
void RefreshScenTabs() {
    ScenEditorState& ed = EditorState();
    const int n = ed.current_page;
    for (int p = 1; p <= ed.page_count; ++p) Enabled(p) = p <= n;
    const scenario::EditState& es = scenario::ProgEditState();
    const RunPosition& pos = engine::EditorStep();
    const scenario::ScenRec& scen = scenario::EditScen();
    if (n != 1) {
        // Away from the list page the MAIN tab is closed, so a click on it cannot leave the
        // editing pages.
        Enabled(1) = false;
        bool v = Page(2).window() && AreaPageValid(Page(2));
        if (n < 3) Enabled(3) = v;
        if (v) v = Page(3).window() && TitlePageValid(Page(3));
        if (n < 4) Enabled(4) = v;
        bool m = false;
        // m becomes true only when pages 2, 3 and 4 all pass. Without it the year tests below are
        // skipped, and tabs 7 to 9 keep the flags set by the first loop.
        if (v) {
            v = Page(4).window() && ModePageValid(Page(4));
            m = v;
        }
        if (n < 5) Enabled(5) = v;
        if (n < 6) Enabled(6) = v;
        if (m) {
            v = scenario::Is_CYr_Selected(scen, pos.cal_year);
            // A base year of 0 or less means there is none to test, and the calendar year alone
            // decides.
            if (v && pos.base_year > 0) v = scenario::Is_BYr_Selected(scen, pos.base_year);
            if (n < 7) Enabled(7) = v;
            ed.label[7] = es.Scen_BaseYr ? "Population" : "Pop/Accrual";
            if (n < 8) Enabled(8) = Enabled(9) = v && !es.Scen_BaseYr;
            // The first loop has just closed tab 9 when page 8 is current, and the line above
            // skips that case, so tab 9 is decided again here.
            if (n == 8) Enabled(9) = v && !es.Scen_BaseYr;
        }
    }
    if (Enabled(6)) {
        const bool b = scenario::Is_BYr_Selected(scen, pos.base_year);
        const bool y = scenario::Is_CYr_Selected(scen, pos.cal_year);
        const std::string cy = "Cal. Yr Basis (" + std::to_string(pos.cal_year) + ")";
        if (b && y && n >= 6) {
            ed.label[6] = "Base / Cal. Yr Basis";
            // The order matters when both flags are set: the calendar-year label is written last
            // and wins.
            if (es.Scen_BaseYr) ed.label[6] = "Base Yr Basis (" + std::to_string(pos.base_year) + ")";
            if (es.Scen_CalYr) ed.label[6] = cy;
        } else if (!b && y && n >= 6) {
            ed.label[6] = cy;
        } else {
            // Reached on every page before 6, and later when the calendar year is not selected.
            // With page 4 current and all checks passed, tabs 5 and 6 stay open, while 7 to 9 are
            // closed again although the cascade above had opened them.
            ed.label[6] = "Base / Cal. Yr Basis";
            // The tabs up to the current page stay enabled.
            for (int p = 7; p <= 9; ++p)
                if (p > n) Enabled(p) = false;
        }
    }
    DialogRecord& ts = ed.tab_set;
    // A closed tab shows a single dot in place of its label; ed.label itself is kept for when the
    // tab opens again.
    for (int p = 1; p <= ed.page_count; ++p)
        platform::DialogSetText(ts, dlg141::kTabs, Enabled(p) ? ed.label[static_cast<std::size_t>(p)] : ".", p);
    platform::DialogRepaint(ts);
}

// Takes Next from the tab flags, so RefreshScenTabs has to run first; the page loaders call the
// two in that order. own_check is the caller's verdict on its own page, and false disables both
// Next and Finish.
void UpdateNavButtons(DialogRecord& page, bool own_check) {
    ScenEditorState& ed = EditorState();
    bool later = false;
    for (int p = ed.current_page + 1; p <= ed.page_count; ++p) later = later || Enabled(p);
    const bool next = later && own_check;
    // The checks stop at the first failure, so ModePageValid, which updates ModeState, is reached
    // only when the area and title pages pass.
    const bool finish = own_check && AreaPageValid(Page(2)) && TitlePageValid(Page(3)) && ModePageValid(Page(4));
    DialogSetLogical(page, nav::kNext, next, kAttrEnabled);
    DialogSetLogical(page, nav::kBack, true, kAttrEnabled);
    DialogSetLogical(page, nav::kFinish, finish, kAttrEnabled);
    DialogSetLogical(page, nav::kCancel, true, kAttrEnabled);
    if (page.control(nav::kEditConstants)) DialogSetLogical(page, nav::kEditConstants, next, kAttrEnabled);
}

}  // namespace zanto::ui::wizard
