// Moving between the pages of the scenario editor: the step routine with its
// commits of pages 128, 129 and 130 into the working scenario (the same
// routines tell the close question what a page holds), the staged
// preparation of the program data for the target page, and the set-up of the
// target page (captions and buttons of the program-constant pages, the
// year basis of page 154).
#include "core/messages.hpp"
#include "core/text.hpp"
#include "engine/activity/editor_prep.hpp"
#include "core/name_tables.hpp"
#include "scenario/areas.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/im_schedules.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/selections.hpp"
#include "scenario/validation.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/wizard/wizard.hpp"

#include <algorithm>
#include <vector>

namespace zanto::ui::wizard {

namespace {

using platform::DialogGetInt;
using platform::DialogGetText;
using platform::DialogSetInt;
using platform::DialogSetLogical;
using platform::DialogSetText;
using platform::kAttrEnabled;
using platform::kAttrState;

void Enable(DialogRecord& page, int id, bool on) { DialogSetLogical(page, id, on, kAttrEnabled); }

int StateOf(const DialogRecord& page, int id) {
    int v = 0;
    DialogGetInt(page, id, v, kAttrState);
    return v;
}

std::string Year(int y) { return std::string(TrimRight(IntToText(y))); }

const char* const kForYear = "for scenario year ";

// The title as the page holds it (at most 100 characters, no trailing blanks).
std::string PageTitleText(const DialogRecord& page) {
    std::string title;
    DialogGetText(page, dlg129::kTitle, title);
    if (title.size() > 100) title.resize(100);
    return std::string(TrimRight(title));
}

template <class Flags>
bool SameFlags(const Flags& a, const Flags& b) {
    return std::equal(a.raw().begin(), a.raw().end(), b.raw().begin());
}

// What leaving a page writes into the scenario, found by one routine per
// page for both uses: with kCheck it only tells whether the page shows
// anything the scenario does not hold (the close question), with kCommit it
// also writes each part that differs (the step). Either way the answer
// comes from the same comparisons, part by part.
enum class PageStep { kCheck, kCommit };

// The area page: the area, the calendar years, the alternate base year and
// the season.
bool AreaPageStep(scenario::ScenRec& s, DialogRecord& page, PageStep step) {
    const bool commit = step == PageStep::kCommit;
    bool changed = false;
    int type = scenario::kAreaTypeCounty;
    int method = scenario::kAreaMethodOneCounty;
    int number = StateOf(page, dlg128::kAreaList) + 37;
    // The calculation method is offered only for an area with sub-areas of
    // its own; where the page does not show it, the scenario keeps its own
    // method (and with it its own I/M schedules).
    if (!platform::DialogIsVisible(page, dlg128::kMethodGroup) && scenario::IsAreaSelValid(type, number, s.area_method))
        method = s.area_method;
    if (scenario::IsAreaSelValid(type, number, method) &&
        (type != s.area_type || method != s.area_method || (number != s.area_number && type != 1))) {
        changed = true;
        if (commit) {
            scenario::NormaliseAreaSel(type, number, method);
            s.area_type = type;
            s.area_number = number;
            s.area_method = method;
            RunPosition& pos = engine::EditorStep();
            if (pos.area_method > 0) scenario::Area_LoopList(pos);
            scenario::IMResetScenSched(s);
        }
    }
    PageWorkData& w = WorkData();
    if (scenario::AnyCYrSelected(w.cyr) && !SameFlags(w.cyr, s.cyr)) {
        changed = true;
        if (commit) {
            s.cyr = w.cyr;
            DialogSetText(page, dlg128::kCalText, scenario::CYrSelectedText(w.cyr));
        }
    }
    if ((scenario::AnyFlagSet(s.byr) || scenario::OneBYrSelected(w.byr)) && !SameFlags(w.byr, s.byr)) {
        changed = true;
        if (commit) {
            int lo = 0, hi = 0, n = 0;
            scenario::Get_BYr_Range(w.byr, lo, hi, n);
            // The page holds at most one alternate base year; it replaces the
            // scenario's whole selection.
            if (!scenario::ProgEditState().CalYr_Edited && n <= 1) s.byr = w.byr;
            ShowAltBaseStatus(page);
        }
    }
    int season = StateOf(page, dlg128::kSeason);
    if (season == 13) season = 15;
    if (scenario::IsValidSeason(season) && !s.season(index_from<Season>(season))) {
        changed = true;
        if (commit) {
            s.season.fill(false);
            s.season(index_from<Season>(season)) = true;
        }
    }
    return changed;
}

// The title page: the title, the model years and the vehicle classes.
bool TitlePageStep(scenario::ScenRec& s, DialogRecord& page, PageStep step) {
    const bool commit = step == PageStep::kCommit;
    bool changed = false;
    const std::string title = PageTitleText(page);
    if (title != TrimRight(s.title)) {
        changed = true;
        if (commit) s.title = title;
    }
    const PageWorkData& w = WorkData();
    if (scenario::AnyMYrSelected(w.myr) && !SameFlags(w.myr, s.myr)) {
        changed = true;
        if (commit) s.myr = w.myr;
    }
    if (scenario::AnyVehSelected(w.veh) && !SameFlags(w.veh, s.veh)) {
        changed = true;
        if (commit) s.veh = w.veh;
    }
    return changed;
}

// The mode page: the scenario type and every option of its output page.
bool ModePageStep(scenario::ScenRec& s, DialogRecord& page, PageStep step) {
    static scenario::ScenRec work = [] {
        scenario::ScenRec r;
        scenario::InitScenRec(r);
        return r;
    }();
    const int tab = StateOf(page, dlg130::kOutputTabs);
    const int mode = scenario::IsValidPMMode(tab) ? tab : -1;
    if (step == PageStep::kCommit) {
        ModePageState& ms = ModeState();
        ms.selected_tab = tab;
        ms.shown_type = mode;
    }
    work.mode = mode;
    ScenEditorState& ed = EditorState();
    bool changed = false;
    switch (mode) {
        case 1:
            ReadTalvekPage(work, ed.talvek);
            changed = !scenario::SameOutOpts_Talvek(work, s);
            if (changed && step == PageStep::kCommit) scenario::CopyOutOpts_Talvek(work, s);
            break;
        case 2:
            ReadZantoPage(work, ed.zanto);
            changed = !scenario::SameOutOpts_Zanto(work, s);
            if (changed && step == PageStep::kCommit) scenario::CopyOutOpts_Zanto(work, s);
            break;
        case 3:
            ReadQuilmardPage(work, ed.quilmard);
            changed = !scenario::SameOutOpts_Quilmard(work, s);
            if (changed && step == PageStep::kCommit) scenario::CopyOutOpts_Quilmard(work, s);
            break;
        default: break;
    }
    return changed;
}

// Page p against the scenario. The pages after the mode page write nothing
// when left: their editors change the scenario themselves, each apply
// marking it edited, and the calendar-year basis page chooses only the year
// the editors work on, which the scenario file does not hold.
bool PageStepOf(int p, scenario::ScenRec& s, PageStep step) {
    if (!Page(p).window()) return false;
    switch (p) {
        case 2: return AreaPageStep(s, Page(2), step);
        case 3: return TitlePageStep(s, Page(3), step);
        case 4: return ModePageStep(s, Page(4), step);
        default: return false;
    }
}

// The step's commit of the page being left. A title or mode page that fails
// its check commits nothing.
void CommitPage(int p, scenario::ScenRec& s) {
    if ((p == 3 && !TitlePageValid(Page(3))) || (p == 4 && !ModePageValid(Page(4)))) return;
    if (PageStepOf(p, s, PageStep::kCommit)) scenario::ProgEditState().ScenEdited = true;
}

// Page 1 after Finish or Cancel: a changed or new scenario goes back into its
// list member, which clears the working scenario's changes.
void SetUpListPage() {
    scenario::EditState& es = scenario::ProgEditState();
    scenario::ScenRec& scen = scenario::EditScen();
    if (es.ScenEdited || es.NewScenAdded) {
        es.SetEdited = true;
        if (scenario::ScenRec* m = scenario::MemberScenarioList(scenario::ScenList(), es.CurScenNo)) {
            scenario::InitScenRec(*m);
            scenario::CopyScenRec(scen, *m);
            scenario::WIS_ClearList(scen.wis_count, scen.wis);
            scenario::InitScenRec(scen);
        }
        // The scenario is back in the list: a later Edit and Finish without
        // a change copies nothing.
        es.ScenEdited = false;
        es.NewScenAdded = false;
    }
    RefreshScenList(Page(1));
}

void SetUpModePage(DialogRecord& page) {
    const scenario::ScenRec& s = scenario::EditScen();
    LoadModePage(s, page);
    ScenEditorState& ed = EditorState();
    SetCtlVisible(ed.talvek, kDlgTalvek, scenario::IsTalvekMode(s));
    SetCtlVisible(ed.zanto, kDlgZanto, scenario::IsZantoMode(s));
    SetCtlVisible(ed.quilmard, kDlgQuilmard, scenario::IsQuilmardMode(s));
    SetCtlVisible(ed.no_type, kDlgNoType,
                  !scenario::IsTalvekMode(s) && !scenario::IsZantoMode(s) && !scenario::IsQuilmardMode(s));
}

void SetUpBasisPage(DialogRecord& page) {
    scenario::EditState& es = scenario::ProgEditState();
    const scenario::ScenRec& s = scenario::EditScen();
    RunPosition& pos = engine::EditorStep();
    int clo = 0, chi = 0, cn = 0, blo = 0, bhi = 0, bn = 0;
    scenario::Get_CYr_Range(s.cyr, clo, chi, cn);
    scenario::Get_BYr_Range(s.byr, blo, bhi, bn);
    if (!scenario::Is_CYr_Selected(s, pos.cal_year)) pos.cal_year = clo;
    if (!scenario::Is_BYr_Selected(s, pos.base_year)) pos.base_year = -1;
    std::vector<std::string> entries;
    int sel = 0;
    for (int y = kFirstCalYear; y <= kLastCalYear; ++y) {
        if (!s.cyr(y)) continue;
        entries.push_back(Year(y) + " (Calendar Year)");
        if (es.Scen_CalYr) sel = static_cast<int>(entries.size());
    }
    int k = 0;
    for (int y = kFirstBaseYear; y <= kLastCalYear; ++y) {
        if (!s.byr(y)) continue;
        if (++k >= 2)
            WarnOkCancel("No. of Alternate base years = (" + std::to_string(bn) + ")", "Exceeds allowed (1).",
                         "Base Year Selections Voided.", "Please Make Corrections ", "Click OK to Continue.", "");
        entries.push_back(Year(y) + " (Alt. Base Pop)");
        if (es.Scen_BaseYr) sel = static_cast<int>(entries.size());
    }
    FillListCtl(page, dlg154::kBasis, entries, sel, static_cast<int>(entries.size()));
    Enable(page, dlg154::kBasis, entries.size() > 1);
    if (entries.size() == 1) {
        DialogSetText(page, dlg154::kCaption, "Only one calendar year in scenario:");
        es.Scen_CalYr = true;
        es.Scen_BaseYr = false;
    } else {
        DialogSetText(page, dlg154::kCaption, "Select the calendar year basis for editing activity data:");
        if (!es.Scen_BaseYr) es.Scen_CalYr = true;
    }
    RefreshScenTabs();
    UpdateNavButtons(page, scenario::Is_CYr_Selected(s, pos.cal_year));
    if (es.Scen_BaseYr) UpdateNavButtons(page, scenario::Is_BYr_Selected(s, pos.base_year));
}

void SetUpPage(int r) {
    DialogRecord& page = Page(r);
    const scenario::ScenRec& s = scenario::EditScen();
    const scenario::EditState& es = scenario::ProgEditState();
    const RunPosition& pos = engine::EditorStep();
    auto program_page = [&] {
        RefreshScenTabs();
        UpdateNavButtons(page, true);
    };
    switch (r) {
        case 1: SetUpListPage(); break;
        case 2: LoadAreaPage(s, page); break;
        case 3: LoadTitlePage(s, page); break;
        case 4: SetUpModePage(page); break;
        case 5:
            program_page();
            DialogSetText(page, dlg134::kCaption,
                          "Editing Program Constants - Technology Fractions and Interim I/M for scenario year " +
                              Year(pos.cal_year));
            Enable(page, dlg134::kExhTech, true);
            Enable(page, dlg134::kEvapTech, true);
            Enable(page, dlg134::kInterim, false);
            break;
        case 6: SetUpBasisPage(page); break;
        case 7:
            program_page();
            if (es.Scen_BaseYr)
                DialogSetText(page, dlg135::kCaption,
                              "Editing Program Constants - Population for Alternate Base year " + Year(pos.base_year));
            else
                DialogSetText(page, dlg135::kCaption,
                              std::string("Editing Program Constants - Population and Odometer Accrual ") + kForYear +
                                  Year(pos.cal_year));
            Enable(page, dlg135::kPopulation, true);
            for (int id : {dlg135::kAccrual, dlg135::kAccrualText, dlg135::kInfo, dlg135::kAccrualGroup})
                Enable(page, id, !es.Scen_BaseYr);
            break;
        case 8:
            program_page();
            DialogSetText(page, dlg136::kCaption,
                          std::string("Editing Program Constants - Trips (Starts) and Vehicle Kilometers Traveled "
                                      "(VKT) ") +
                              kForYear + Year(pos.cal_year));
            Enable(page, dlg136::kTrips, true);
            Enable(page, dlg136::kVkt, true);
            break;
        case 9: {
            program_page();
            const int season = scenario::Get_Season(s);
            const std::string_view name = scenario::IsValidSeason(season) ? zanto::SeasonName(season) : "";
            DialogSetText(page, dlg137::kCaption,
                          std::string("Editing Program Constants - RVP, Temperature, Humidity, Speed Fractions, and "
                                      "Idle Time ") +
                              kForYear + Year(pos.cal_year) + " and month/season " + std::string(name));
            const bool weather = !scenario::IsZantoMode(s);
            for (int id : {dlg137::kRvp, dlg137::kTemp, dlg137::kHumid}) Enable(page, id, weather);
            Enable(page, dlg137::kSpeed, true);
            Enable(page, dlg137::kIdle, false);
            break;
        }
        default: break;
    }
}

}  // namespace

void WizNavCallBack(DialogRecord&, int id, int) {
    int code = 0;
    switch (id) {
        case nav::kNext:
        case nav::kEditConstants: code = kNavNext; break;
        case nav::kBack: code = kNavBack; break;
        case nav::kFinish: code = kNavFinish; break;
        case nav::kCancel: code = kNavCancel; break;
        default: break;
    }
    WizStep(code);
}

void WizStep(int t) {
    ScenEditorState& ed = EditorState();
    scenario::EditState& es = scenario::ProgEditState();
    const int prev = ed.current_page;
    int r = 0;
    bool commit = true;
    if (t >= 1 && t <= ed.page_count) {
        r = t;
    } else if (t == kNavNext) {
        for (int p = prev + 1; p <= ed.page_count && r == 0; ++p)
            if (ed.enabled[static_cast<std::size_t>(p)]) r = p;
        if (r == 0) return;
    } else if (t == kNavBack) {
        for (int p = prev - 1; p >= 1 && r == 0; --p)
            if (ed.enabled[static_cast<std::size_t>(p)]) r = p;
        if (r == 0) return;
    } else if (t == kNavFinish) {
        r = 1;
    } else if (t == kNavCancel) {
        // What the page shows and has not committed is an edit too, of a
        // scenario from the set (a new one goes as a whole, and its pages
        // show the defaults it does not hold yet).
        if ((es.ScenEdited || (!es.NewScenAdded && PageHoldsChange(prev))) &&
            !AskDiscard(platform::BoxOwner::Editor, "Cancel all current scenario edits?", "Editing scenario data"))
            return;
        if (es.NewScenAdded) {
            es.NewScenAdded = false;
            const int left = scenario::ScenListRemoveLast(scenario::ScenList());
            ScenCount() = left < 0 ? 0 : left;
            es.CurScenNo = es.PrevScenNo;
        }
        es.ScenEdited = false;
        r = 1;
        commit = false;
    } else {
        return;
    }
    scenario::ScenRec& scen = scenario::EditScen();
    if (commit) {
        switch (prev) {
            case 1:
                LoadAreaPage(scen, Page(2));
                LoadTitlePage(scen, Page(3));
                LoadModePage(scen, Page(4));
                break;
            default: CommitPage(prev, scen); break;
        }
    }
    ed.current_page = r;
    RefreshScenTabs();
    engine::Prep_Area_Data(scen, prev, r);
    DialogSetInt(ed.tab_set, dlg141::kTabs, r, kAttrState);
    LayoutWizPage(Page(r));
    SetUpPage(r);
}

void ApplyAreaPage(scenario::ScenRec& s, DialogRecord& page) {
    if (AreaPageStep(s, page, PageStep::kCommit)) scenario::ProgEditState().ScenEdited = true;
}

bool PageHoldsChange(int p) {
    const ScenEditorState& ed = EditorState();
    if (!ed.open || p < 2 || p > ed.page_count) return false;
    return PageStepOf(p, scenario::EditScen(), PageStep::kCheck);
}

bool PageEditsPending() {
    const ScenEditorState& ed = EditorState();
    if (!ed.open || ed.current_page == 1) return false;
    const scenario::EditState& es = scenario::ProgEditState();
    return es.ScenEdited || es.NewScenAdded || PageHoldsChange(ed.current_page);
}

}  // namespace zanto::ui::wizard
