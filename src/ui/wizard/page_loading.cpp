// Filling the wizard pages 128, 129 and 130 from a scenario record, the
// default scenario title, and the area page's area list, calculation-method
// controls and alternate-base-year status.
#include "core/text.hpp"
#include "core/name_tables.hpp"
#include "scenario/areas.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/selections.hpp"
#include "scenario/validation.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/wizard/wizard.hpp"

#include <vector>

namespace zanto::ui::wizard {

namespace {

using platform::DialogSetInt;
using platform::DialogSetLogical;
using platform::DialogSetText;
using platform::kAttrEnabled;
using platform::kAttrState;

void Enable(DialogRecord& page, int id, bool on) { DialogSetLogical(page, id, on, kAttrEnabled); }
// Serves check boxes and radio buttons alike.
void Tick(DialogRecord& page, int id, bool on) { DialogSetLogical(page, id, on, kAttrState); }

// Indexed by area type minus 1: type 4 reads entry 3, "ZUR".
constexpr std::string_view kAreaTypeNames[] = {"State", "Basin", "District", "ZUR"};
// Twelve entries for seasons 1 to 12 and one more for season 15.
constexpr int kSeasonEntries = 13;

std::string Trimmed(std::string_view s) { return std::string(TrimRight(s)); }

// An empty selection counts as fully set, because no flag is found false.
template <class Flags>
bool AllSet(const Flags& f) {
    for (bool b : f.raw())
        if (!b) return false;
    return true;
}

}  // namespace

// Keeps one list entry per area code, in code order, so that a list position plus the offset is
// the area number. The page check depends on this for the county type. A type without a case
// leaves the list empty and the caption text untouched.
void FillAreaList(DialogRecord& page, int area_type, int area_number) {
    int count = 0;
    std::string_view caption;
    int offset = 0;
    switch (area_type) {
        case scenario::kAreaTypeBasin: caption = "Air Basin"; count = scenario::kBasinCount; break;
        case scenario::kAreaTypeDistrict: caption = "Air District"; count = scenario::kDistrictCount; break;
        // The county list has one entry: i = 1 tests code 38, and area number 38 is selected as 38
        // - 37 = 1.
        case scenario::kAreaTypeCounty: caption = "ZUR"; count = 1; offset = 37; break;
        default: break;
    }
    std::vector<std::string> entries;
    bool any_territory = false;
    for (int i = 1; i <= count; ++i) {
        const int code = i + offset;
        if (scenario::IsTerritoryArea(area_type, code)) {
            entries.emplace_back("Tarvessia");
            any_territory = true;
        } else {
            // Areas outside the territory get a placeholder instead of being left out; dropping
            // them would shift the later positions away from their codes.
            entries.push_back("------ (" + std::to_string(i) + ")");
        }
    }
    int select = 0;
    // Position 0, no selection, remains when the given area lies outside the territory.
    if (any_territory && scenario::IsTerritoryArea(area_type, area_number)) select = area_number - offset;
    if (!caption.empty()) DialogSetText(page, dlg128::kAreaCaption, caption);
    FillListCtl(page, dlg128::kAreaList, entries, select, count);
    // LoadAreaPage enables the list again after this call, so this state lasts only for other
    // callers.
    Enable(page, dlg128::kAreaList, any_territory);
    const bool shown = area_type >= 2 && area_type <= 4;
    SetCtlVisible(page, dlg128::kAreaCaption, shown);
    SetCtlVisible(page, dlg128::kAreaList, shown);
}

// The method controls appear only for a territory area that has sub-areas. A territory area
// without them leaves both radio buttons as they were.
void ShowAreaMethodCtls(DialogRecord& page, int area_type, int area_number, int area_method) {
    const bool territory = scenario::IsTerritoryArea(area_type, area_number);
    const bool shown = territory && scenario::AreaHasSubAreas(area_type, area_number);
    for (int id : {dlg128::kMethodGroup, dlg128::kMethodText, dlg128::kBySubArea, dlg128::kUseAverage})
        SetCtlVisible(page, id, shown);
    if (shown) Tick(page, area_method == scenario::kAreaMethodByArea ? dlg128::kBySubArea : dlg128::kUseAverage, true);
    // Outside the territory the average method is ticked even though its controls are hidden, so
    // the radio group does not keep the choice of an earlier area.
    if (!territory) Tick(page, dlg128::kUseAverage, true);
}

// Works in two passes: the selected years first decide the caption and the enabled state, then the
// edit flags of the scenario can override both. The status text comes last, because the override
// may empty the base years.
void ShowAltBaseStatus(DialogRecord& page) {
    PageWorkData& w = WorkData();
    const scenario::EditState& es = scenario::ProgEditState();
    constexpr int ctls[] = {dlg128::kAltText, dlg128::kAltButton, dlg128::kAltGroup, dlg128::kAltNote};
    auto enable_all = [&](bool on) {
        for (int id : ctls) Enable(page, id, on);
    };
    if (scenario::AnyFlagSet(w.byr)) {
        enable_all(true);
        DialogSetText(page, dlg128::kAltButton, "ACTIVATED");
    } else if (scenario::AnyCYrSelected(w.cyr)) {
        enable_all(true);
        DialogSetText(page, dlg128::kAltButton, "Select");
    } else {
        enable_all(false);
        DialogSetText(page, dlg128::kAltButton, "Inactive");
    }
    // Edited calendar year data clears the working base years, not just the display, so the status
    // text below describes an empty selection. Edited base year data only locks the controls and
    // leaves the caption from the first pass.
    if (es.CalYr_Edited) {
        w.byr.fill(false);
        DialogSetText(page, dlg128::kAltButton, "Inactive");
        enable_all(false);
    } else if (es.Base_Edited) {
        enable_all(false);
    }
    DialogSetText(page, dlg128::kAltText, scenario::BYrSelectedText(w.byr));
}

// The base years are copied first because ShowAltBaseStatus reads them from WorkData, not from the
// record.
void RefreshAltBasePage(const scenario::ScenRec& scen, DialogRecord& page) {
    WorkData().byr = scen.byr;
    ShowAltBaseStatus(page);
}

// Sets the controls and the working years first, then refreshes the tabs, then the buttons. The
// tab cascade runs AreaPageValid on this very page, so an earlier refresh would judge the values
// of the previous scenario.
void LoadAreaPage(const scenario::ScenRec& s, DialogRecord& page) {
    Enable(page, dlg128::kState, false);
    // An area type outside 1 to 4 ticks the hidden button, which leaves the four visible ones
    // without a tick.
    int radio = dlg128::kHiddenType;
    switch (s.area_type) {
        case 1: radio = dlg128::kState; break;
        case 2: radio = dlg128::kBasin; break;
        case 3: radio = dlg128::kDistrict; break;
        case 4: radio = dlg128::kZur; break;
        default: break;
    }
    Tick(page, radio, true);
    if (s.area_type >= 1 && s.area_type <= 4)
        DialogSetText(page, dlg128::kAreaType,
                      "Area Type: " + std::string(kAreaTypeNames[static_cast<std::size_t>(s.area_type - 1)]));
    else
        DialogSetText(page, dlg128::kAreaType, "Select an Area Type");
    FillAreaList(page, s.area_type, s.area_number);
    ShowAreaMethodCtls(page, s.area_type, s.area_number, s.area_method);
    Enable(page, dlg128::kAreaListGroup, true);
    // Overrides the state FillAreaList has just set, so it must stay after that call.
    Enable(page, dlg128::kAreaList, true);
    // The calculation method group is enabled only while scenario 1 is current.
    Enable(page, dlg128::kMethodGroup, scenario::ProgEditState().CurScenNo == 1);
    // A negative count means standard I/M schedules, as on the title page; the note appears from 0
    // upwards.
    SetCtlVisible(page, dlg128::kSchedNote, s.im_sched_count >= 0);
    // The working copy has to be filled before RefreshAltBasePage and AreaPageValid, since both
    // look for selected calendar years there.
    WorkData().cyr = s.cyr;
    DialogSetText(page, dlg128::kCalText, scenario::CYrSelectedText(WorkData().cyr));
    Enable(page, dlg128::kCalSelect, true);
    RefreshAltBasePage(s, page);
    std::vector<std::string> seasons;
    for (int k = 1; k <= 12; ++k) seasons.emplace_back(zanto::SeasonName(k));
    seasons.emplace_back(zanto::SeasonName(15));
    int season = scenario::Get_Season(s);
    // Season 15 is shown by entry 13, the reverse of the conversion in AreaPageValid. Seasons 1 to
    // 12 are their own positions.
    if (season > kSeasonEntries) season = kSeasonEntries;
    FillListCtl(page, dlg128::kSeason, seasons, season, kSeasonEntries);
    Enable(page, dlg128::kSeason, true);
    RefreshScenTabs();
    UpdateNavButtons(page, AreaPageValid(page));
}

// Joins area, season and years with single blanks, trimming each part's right end first. An
// invalid season is left out. The joined text is not shortened here, even beyond 100 characters.
std::string DefaultTitleText(const scenario::ScenRec& s) {
    std::string t = Trimmed(scenario::AreaTitle_Scen(s)) + " ";
    const int season = scenario::Get_Season(s);
    if (scenario::IsValidSeason(season)) t = Trimmed(t) + " " + std::string(zanto::SeasonName(season));
    t = Trimmed(t) + " " + Trimmed(scenario::CYrShortText(s.cyr));
    t = Trimmed(t);
    // The suffix must fit within 100 characters. A text of 80 leaves 20 and takes the 14
    // characters of " Default Title"; one of 88 leaves 12 and takes the 10 of " Def Title"; one of
    // 95 gets no suffix. The test on the size keeps the unsigned subtraction from wrapping.
    const std::size_t room = t.size() < 100 ? 100 - t.size() : 0;
    if (room >= 14) t += " Default Title";
    else if (room >= 10) t += " Def Title";
    return t;
}

void DefaultTitle(const scenario::ScenRec& scen, DialogRecord& rec, int id) {
    DialogSetText(rec, id, DefaultTitleText(scen));
}

// An untitled scenario gets a proposed title in the control only; the record is const and keeps
// its marker. The selections are copied to WorkData before the tab refresh, because TitlePageValid
// reads them from there.
void LoadTitlePage(const scenario::ScenRec& s, DialogRecord& page) {
    const std::string title = Trimmed(s.title);
    if (title == scenario::kUntitled) DefaultTitle(s, page, dlg129::kTitle);
    else DialogSetText(page, dlg129::kTitle, title);
    if (title.size() > 40) {
        DialogSetText(page, dlg129::kLongNote,
                      "In Zanto Impact Rate reports, titles over 40 characters will be truncated!");
        ShowCtl(page, dlg129::kLongNote);
    } else {
        HideCtl(page, dlg129::kLongNote);
    }
    PageWorkData& w = WorkData();
    w.myr = s.myr;
    // The radio button is derived from the flags: one model year switched off is enough to select
    // Modify and put "MODIFIED: " before the text.
    const bool all_myr = AllSet(w.myr);
    Tick(page, all_myr ? dlg129::kMYrAll : dlg129::kMYrModify, true);
    DialogSetText(page, dlg129::kMYrText,
                  (all_myr ? "" : "MODIFIED: ") + scenario::MYrSelectedText(w.myr));
    Enable(page, dlg129::kMYrAll, true);
    Enable(page, dlg129::kMYrModify, true);
    w.veh = s.veh;
    const bool all_veh = AllSet(w.veh);
    Tick(page, all_veh ? dlg129::kVehAll : dlg129::kVehModify, true);
    DialogSetText(page, dlg129::kVehText,
                  (all_veh ? "" : "MODIFIED: ") + scenario::VehSelectedText(w.veh));
    Enable(page, dlg129::kVehAll, true);
    Enable(page, dlg129::kVehModify, true);
    // Both I/M buttons are disabled here, so they only report which schedules the scenario uses.
    Enable(page, dlg129::kIMDefault, false);
    Enable(page, dlg129::kIMModify, false);
    if (s.im_sched_count < 0) {
        DialogSetText(page, dlg129::kIMText, "Standard I/M schedules");
        Tick(page, dlg129::kIMDefault, true);
    } else {
        DialogSetText(page, dlg129::kIMText, "MODIFIED: I/M schedules edited");
        Tick(page, dlg129::kIMModify, true);
    }
    RefreshScenTabs();
    UpdateNavButtons(page, TitlePageValid(page));
}

// The output page of the mode is loaded before the tabs are refreshed, because ModePageValid reads
// that page back. The tab selection is set early for the same reason: the check takes the mode
// from the tab, not from the radio buttons.
void LoadModePage(const scenario::ScenRec& s, DialogRecord& page) {
    ModePageState& ms = ModeState();
    ms.shown_type = s.mode;
    // An invalid mode selects tab 4, and no output page is loaded for it.
    ms.selected_tab = scenario::IsValidPMMode(s.mode) ? s.mode : 4;
    DialogSetInt(page, dlg130::kOutputTabs, ms.selected_tab, kAttrState);
    int radio = dlg130::kInvalid;
    switch (s.mode) {
        case 1: radio = dlg130::kTalvek; break;
        case 2: radio = dlg130::kZanto; break;
        case 3: radio = dlg130::kQuilmard; break;
        default: break;
    }
    Tick(page, radio, true);
    ScenEditorState& ed = EditorState();
    switch (s.mode) {
        case 1: LoadTalvekPage(s, ed.talvek); break;
        case 2: LoadZantoPage(s, ed.zanto); break;
        case 3: LoadQuilmardPage(s, ed.quilmard); break;
        default: break;
    }
    RefreshScenTabs();
    UpdateNavButtons(page, ModePageValid(page));
}

}  // namespace zanto::ui::wizard
