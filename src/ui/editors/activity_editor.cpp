// The activity-data editor: opening, the labels of each data type, the page
// and sub-area tabs, the buttons, and the bindings of the program-constant
// pages that open it.
#include "ui/editors/activity_editor.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "engine/activity/editor_prep.hpp"
#include "platform/window_services.hpp"
#include "scenario/areas.hpp"
#include "scenario/class_titles.hpp"
#include "scenario/edit_state.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/edit_buttons.hpp"
#include "ui/dialogs/grid_store.hpp"
#include "ui/dialogs/placement.hpp"
#include "ui/editors/step_panels.hpp"
#include "ui/wizard/wizard.hpp"

#include <array>
#include <cstddef>
#include <string>

namespace zanto::ui::editors {

namespace {

using platform::DialogRecord;
using engine::SumLevel;
namespace d = dlg151;

// Opens the activity-data editor for one of six data types and runs it as a modal dialog. A wizard
// button gives the type; InitTypeDependent() then resets the shared ActState() record, loads the
// main dialog and its pages, and releases everything when the dialog closes. ActEditorInit()
// brings the pages up and fills the first one. Each tab change sets the level or sub-area, then
// fetches, then shows, and is refused while an edit is pending. Apply and Cancel end the pending
// state, and Done closes the dialog only without one.
constexpr const char* kAccrualNote =
    "Value shown is an unweighted TOTAL of accruals for all vehicle classes, ages, and fuels.";

std::string trimmed(std::string_view t) { return std::string(TrimRight(t)); }

void set_text(DialogRecord& rec, int id, std::string_view text) { platform::DialogSetText(rec, id, text); }
void enable(DialogRecord& rec, int id, bool on) { platform::DialogSetLogical(rec, id, on, platform::kAttrEnabled); }

// The result stays 0 if the dialog layer supplies no number; the tab callbacks treat anything
// below 1 as no tab.
int selected_tab(const DialogRecord& rec, int id) {
    int v = 0;
    platform::DialogGetInt(rec, id, v, platform::kAttrState);
    return v;
}

// The type label of population by the editing basis.
std::string pop_type_label() {
    const scenario::EditState& es = scenario::ProgEditState();
    if (es.Scen_BaseYr) return "Base Pop";
    if (es.Scen_CalYr) return "Cal Pop";
    return "Population";
}

// The four fixed labels of a type; false for a type outside 1..6.
bool set_labels(ActivityEditState& s) {
    struct Labels {
        const char* level;
        const char* type;  // none for population, whose label follows the basis
        const char* units;  // none for population, in the editor's units
        const char* detail;
    };
    // The rows stand in the order of the data types, so type 4 reads row 3, "VKT". A null pointer
    // marks a text that depends on the editing basis and is worked out below.
    static constexpr std::array<Labels, 6> kLabels{{
        {"Total", nullptr, nullptr, "By Vehicle/Fuel/Age"},
        {"Absolute", "Accrual(abs)", "annual odometer kilometrage (absolute)", "By Vehicle/Fuel/Age"},
        {"Normalized", "Accrual", "annual odometer kilometrage weighted by population", "By Vehicle/Fuel/Age"},
        {"Total", "VKT", "vehicle km traveled per weekday", "By Vehicle/Fuel/Hour"},
        {"Total", "Trips-per-Day", "starts per weekday", "By Vehicle/Fuel/Hour"},
        {"", "Idle Time", "idle minutes/period", "By Vehicle/Fuel/Hour"},
    }};
    // The range test guards the table index; the state keeps its former labels when it fails.
    if (s.type < 1 || s.type > static_cast<int>(kLabels.size())) return false;
    const Labels& l = kLabels[static_cast<std::size_t>(s.type - 1)];
    s.level_label = l.level;
    s.type_label = l.type != nullptr ? std::string(l.type) : pop_type_label();
    s.units_text = l.units != nullptr ? std::string(l.units) : ActPopUnitsText();
    s.detail_label = l.detail;
    return true;
}

// The page record of a page dialog.
DialogRecord* page_record(int page_dialog) {
    // Gives a pointer into the shared state, or null for a number that is no page dialog. The
    // detail tab has page 0, so callers skip it by testing for null.
    ActivityEditState& s = ActState();
    switch (page_dialog) {
        case kDlgActTotal: return &s.total_page;
        case kDlgActClass: return &s.class_page;
        case kDlgActClassFuel: return &s.fuel_page;
        default: return nullptr;
    }
}

// Page-specific set-up of the page just made current.
void set_up_current_page() {
    // Must run after cur_tab is set, since the level is derived from it. The fuel group belongs to
    // the detail page alone. Idle time also changes its units line with the level: per vehicle-day
    // here, per vehicle-hour through ActShowFuelGroup().
    ActivityEditState& s = ActState();
    switch (ActCurrentLevel()) {
        case SumLevel::ByClassFuel:
            ActShowFuelGroup(false);
            if (s.type == 6) set_text(s.dlg, d::kUnits, ActUnitsLine("total idle minutes/vehicle-day"));
            break;
        case SumLevel::Detail: ActShowFuelGroup(true); break;
        default: ActShowFuelGroup(false); break;
    }
}

void refuse_tab_change(DialogRecord& rec, int id, int keep) {
    // The selection is written only when it differs, so a strip that already shows the right tab
    // is left alone.
    if (selected_tab(rec, id) != keep) platform::DialogSetInt(rec, id, keep, platform::kAttrState);
}

// The sub-area of a sub-area tab into the position record.
void select_sub_area(int tab) {
    ActivityEditState& s = ActState();
    // The tab is recorded even for an averaged area, because ActAreaTabCB() goes back to it when
    // it refuses a change.
    s.sub_tab = tab;
    if (s.averaged) {
        s.pos->sub_area = 0;
        s.pos->area_index = 0;
        return;
    }
    const auto& list = scenario::AreaLoopList();
    // The list counts from 1: tab 2 gives the second sub-area and area_index 2. A tab outside the
    // list leaves the position as it was.
    if (tab >= 1 && tab <= list.count) {
        s.pos->sub_area = list.at(tab);
        s.pos->area_index = tab;
    }
}

// Enables the field and sends entry, typing and exit to ActEditBoxCB(), which needs all three to
// test a value. ActShowPage() later disables the fields that hold zero.
void bind_fields(DialogRecord& page, int id) {
    enable(page, id, true);
    for (int reason : {platform::kReasonFocusIn, platform::kReasonChanged, platform::kReasonFocusOut})
        platform::DialogSetCallback(page, id, ActEditBoxCB, reason);
}

// Ties the buttons of three wizard pages to the editor. EditActivityCB() tells them apart by
// control id, so a button added here needs a case there too.
void bind_pages(DialogRecord& page) {
    using namespace actbtn;
    switch (page.resource_id()) {
        case wizard::kDlgPop:
            for (int id : {kPopulation, kAccrual, kAccrualAbs})
                platform::DialogSetCallback(page, id, EditActivityCB, platform::kReasonClicked);
            platform::DialogSetCallback(page, kAccrualInfo, AccrualInfoCB, platform::kReasonClicked);
            break;
        case wizard::kDlgTravel:
            for (int id : {kTrips, kVkt}) platform::DialogSetCallback(page, id, EditActivityCB, platform::kReasonClicked);
            break;
        case wizard::kDlgProfiles:
            platform::DialogSetCallback(page, kIdle, EditActivityCB, platform::kReasonClicked);
            break;
        default: break;
    }
}

}  // namespace

// There is a single record for the whole program, made at first use, so only one activity editor
// can be open at a time. References to it stay valid until the program ends.
ActivityEditState& ActState() {
    static ActivityEditState s;
    return s;
}

// Hands bind_pages() to the wizard for each page that has a button for this editor; the buttons do
// nothing here until the wizard calls it.
void InstallActivityEditor() {
    RegisterActivityLayouts();
    for (int p : {wizard::kDlgPop, wizard::kDlgTravel, wizard::kDlgProfiles}) wizard::SetPageBinder(p, bind_pages);
}

// Later tests override earlier ones: with both calendar year flags set the text is "user-entered
// data", not the forecast. The first text remains when no flag applies.
std::string ActPopUnitsText() {
    const scenario::EditState& es = scenario::ProgEditState();
    std::string units = "registered vehicles with adjustments";
    if (es.Scen_CalYr) {
        if (es.AltBase_InUse) units = "forecast from base or alt base year";
        if (es.CalYr_Edited) units = "user-entered data";
    } else if (es.Scen_BaseYr) {
        if (es.Base_Edited) units = "user-entered data";
    }
    return units;
}

// Travel gives "Editing VKT (vehicle km traveled per weekday)". The type label is read from the
// state, so it has to be set first.
std::string ActUnitsLine(const std::string& units) {
    return "Editing " + trimmed(ActState().type_label) + " (" + trimmed(units) + ")";
}

std::string ActClassLabel(VehClass veh_class) {
    const int number = index_value(veh_class);
    return IntToTextMinW(number, 2) + " - " + std::string(scenario::VEH_CLASS_TITLE(number));
}

// Finds the level whose tab is current. For idle time level_tab[4] is 2, so tab 2 gives level 4,
// while for the other types it gives level 2. Levels without a tab hold -1, which no current tab
// equals.
SumLevel ActCurrentLevel() {
    const ActivityEditState& s = ActState();
    for (int l = 1; l <= 4; ++l)
        if (s.level_tab[static_cast<std::size_t>(l)] == s.cur_tab) return static_cast<SumLevel>(l);
    return SumLevel::Total;
}

std::string AccrualInfoText() {
    const std::string crlf = "\r\n";
    return "Vehicle accrual rates vary by geographic area and by" + crlf +
           "vehicle class, fuel and age.  The accrual rates DO NOT" + crlf +
           "vary by calendar year.  Hence, if the accrual rates" + crlf +
           "are  edited, in a scenario containing multiple" + crlf +
           "calendar years, then the edits are applied to all" + crlf + "calendar years in that scenario." + crlf;
}

void AccrualInfoCB(DialogRecord&, int, int reason) {
    if (reason != platform::kReasonClicked) return;
    InfoMsgBox(" ", AccrualInfoText());
}

void EditActivityCB(DialogRecord&, int id, int reason) {
    if (reason != platform::kReasonClicked) return;
    // An id without a case leaves 0, which InitTypeDependent() reports as an unknown type.
    int type = 0;
    switch (id) {
        case actbtn::kPopulation: type = 1; break;
        case actbtn::kAccrualAbs: type = 2; break;
        case actbtn::kAccrual: type = 3; break;
        case actbtn::kVkt: type = 4; break;
        case actbtn::kTrips: type = 5; break;
        case actbtn::kIdle: type = 6; break;
        default: break;
    }
    InitTypeDependent(scenario::EditScen(), engine::EditorStep(), type);
}

// Does not return until the dialog is closed. The state keeps pointers to scen and pos, so both
// must last for the whole call; pos is changed by the tabs and by Apply.
void InitTypeDependent(scenario::ScenRec& scen, RunPosition& pos, int data_type) {
    RegisterActivityLayouts();
    ActivityEditState& s = ActState();
    // An unknown type is an internal error: reported as the dialog layer
    // reports one, no dialog opens and the scenario editor goes on.
    if (data_type < 1 || data_type > 6) {
        ErrorMsg("InitTypeDependent", "Unknown data type");
        return;
    }
    s.scen = &scen;
    s.pos = &pos;
    s.type = data_type;
    s.averaged = scenario::IsAreaMethodAvgOrCounty(scen);
    // -1 marks a level that has no tab; the loop over the pages and ActCurrentLevel() both rely on
    // it.
    s.level_tab.fill(-1);
    s.tab_page.fill(0);
    // Idle time has no total and no class page, so its class-and-fuel level takes tab 1 and its
    // detail level tab 2.
    if (s.type == 6) {
        s.level_tab[3] = 1;
        s.level_tab[4] = 2;
        s.tab_count = 2;
    } else {
        for (int l = 1; l <= 4; ++l) s.level_tab[static_cast<std::size_t>(l)] = l;
        s.tab_count = 4;
    }
    s.cur_tab = 1;
    s.sub_tab = 1;
    s.fuel = Fuel::Petrol;
    s.fuel_radio = d::kPetrol;
    s.pending = false;
    s.field_edited = false;
    // -1 means that no grid slot is held. The slot is claimed when the detail tab is first opened.
    s.grid = -1;
    SetTypeDims(s.type);
    set_labels(s);

    DialogRecord& rec = s.dlg;
    // Releases what an earlier opening may have left in the record before it is loaded again.
    platform::DialogFree(rec);
    if (!platform::DialogLoad(kDlgActivity, rec)) {
        // No dialog will run, so the arrays made above are dropped here.
        SetTypeDims(0);
        return;
    }
    platform::DialogSetCallback(rec, kDlgActivity, ActEditorInit);
    platform::DialogSetTitle(rec, "Editing " + trimmed(s.type_label) + " data for scenario " +
                                      IntToText(scenario::ProgEditState().CurScenNo) + ": " + trimmed(scen.title));
    set_text(rec, d::kAreaLine,
             trimmed(s.level_label + " " + s.type_label) + (s.averaged ? " for area" : " by sub-area"));
    set_text(rec, d::kUnits, ActUnitsLine(s.units_text));
    for (int id : {d::kDone, d::kApply, d::kCancel})
        platform::DialogSetCallback(rec, id, ActApplyCB, platform::kReasonClicked);
    BindPendingEditClose(rec, ActApplyCB);
    for (int id : {d::kCopy, d::kPaste}) platform::DialogSetCallback(rec, id, ActPasteCB, platform::kReasonClicked);

    // The area list is built for this scenario before it is read; the tab numbers used later are
    // places in that list.
    scenario::Area_LoopList_Scen(scen);
    const auto& list = scenario::AreaLoopList();
    // An averaged area, or a list without entries, still gets one tab, titled with the area as a
    // whole.
    if (s.averaged || list.count < 1) {
        platform::DialogSetInt(rec, d::kSubAreaTabs, 1);
        platform::DialogSetText(rec, d::kSubAreaTabs, trimmed(scenario::AreaTitle_Scen(scen)), 1);
    } else {
        platform::DialogSetInt(rec, d::kSubAreaTabs, list.count);
        for (int i = 1; i <= list.count; ++i)
            platform::DialogSetText(rec, d::kSubAreaTabs, trimmed(scenario::AreaTitle_ScenSub(scen, list.at(i))), i);
    }
    platform::DialogSetCallback(rec, d::kSubAreaTabs, ActAreaTabCB, platform::kReasonSelChange);

    platform::DialogSetInt(rec, d::kPageTabs, s.tab_count);
    platform::DialogSetCallback(rec, d::kPageTabs, ActPageTabCB, platform::kReasonSelChange);
    // The detail level has page 0 because its table is in the main dialog and not in a page of its
    // own.
    const std::array<std::pair<SumLevel, int>, 4> pages{{{SumLevel::Total, kDlgActTotal},
                                                         {SumLevel::ByClass, kDlgActClass},
                                                         {SumLevel::ByClassFuel, kDlgActClassFuel},
                                                         {SumLevel::Detail, 0}}};
    for (const auto& [level, page] : pages) {
        const int tab = s.level_tab[static_cast<std::size_t>(level)];
        // Levels without a tab are passed over, so for idle time the total and class dialogs are
        // not loaded.
        if (tab < 1) continue;
        std::string label = level == SumLevel::Total         ? trimmed(s.level_label + " " + s.type_label)
                            : level == SumLevel::ByClass     ? "By Vehicle Class"
                            : level == SumLevel::ByClassFuel ? "By Vehicle and Fuel"
                                                             : s.detail_label;
        platform::DialogSetText(rec, d::kPageTabs, label, tab);
        platform::DialogSetInt(rec, d::kPageTabs, page, tab);
        // ActEditorInit() uses this table to find the page record that belongs to each tab.
        s.tab_page[static_cast<std::size_t>(tab)] = page;
        if (DialogRecord* pr = page_record(page)) {
            platform::DialogFree(*pr);
            if (platform::DialogLoad(page, *pr)) {
                platform::DialogSetCallback(*pr, page,
                                            page == kDlgActTotal   ? ActTotalPageInit
                                            : page == kDlgActClass ? ActByClassPageInit
                                                                   : ActClassFuelPageInit);
            }
        }
    }
    // Sets the buttons for a page without edits before the dialog is shown: Done, Copy and Paste
    // on, Apply and Cancel off.
    ActMarkClean();
    platform::DialogModal(rec);

    // The grid slot outlives the dialog and has to be given back here, or each opening of the
    // detail tab would hold another one.
    if (s.grid >= 0) {
        int status = 0;
        GridFree(s.grid, status);
        s.grid = -1;
    }
    // ActEditorInit() frees the pages on destroy; doing it here as well covers pages that were
    // loaded for a dialog which never got that call.
    for (DialogRecord* pr : {&s.total_page, &s.class_page, &s.fuel_page}) platform::DialogFree(*pr);
    platform::DialogFree(rec);
    SetTypeDims(0);
}

void ActEditorInit(DialogRecord& rec, int id, int reason) {
    if (id != kDlgActivity) return;
    ActivityEditState& s = ActState();
    // The pages go before the dialog whose window holds theirs.
    if (reason == platform::kReasonDestroy) {
        for (DialogRecord* pr : {&s.total_page, &s.class_page, &s.fuel_page}) platform::DialogFree(*pr);
        return;
    }
    if (reason != platform::kReasonInit) return;
    CenterDlgInit(rec, id, reason);
    // The pages are opened as children of this dialog over its tab strip, before the fetch and
    // show below fill their fields.
    for (int tab = 1; tab <= s.tab_count; ++tab)
        if (DialogRecord* pr = page_record(s.tab_page[static_cast<std::size_t>(tab)]))
            platform::DialogModeless(*pr, false, &rec, d::kPageTabs);
    platform::DialogSetInt(rec, d::kSubAreaTabs, 1, platform::kAttrState);
    platform::DialogSetInt(rec, d::kPageTabs, s.cur_tab, platform::kAttrState);
    // The sub-area goes into the position first, because ActFetchPage() takes its sums for that
    // position.
    select_sub_area(1);
    ActFetchPage();
    ColourStepPanels(rec, d::kStepPlain);
    platform::DialogSetLogical(rec, d::kPetrol, true, platform::kAttrState);
    for (int r : {d::kPetrol, d::kDiesel, d::kLpg}) platform::DialogSetCallback(rec, r, ActFuelRadioCB);
    ActShowFuelGroup(false);
    // Runs before ActShowPage() and sets the fuel group and units line for the first tab, which
    // for idle time is the class and fuel page.
    set_up_current_page();
    ActShowPage();
}

void ActTotalPageInit(DialogRecord& rec, int id, int reason) {
    if (reason != platform::kReasonInit || id != kDlgActTotal) return;
    const ActivityEditState& s = ActState();
    set_text(rec, dlg147::kNewLabel, "Revised Total " + s.type_label);
    set_text(rec, dlg147::kPrevLabel, "Previous Total " + s.type_label);
    bind_fields(rec, dlg147::kNew);
    // Only the absolute accrual, type 2, shows the note that its value is an unweighted total.
    if (s.type == 2) {
        set_text(rec, dlg147::kNote, kAccrualNote);
        SetCtlVisible(rec, dlg147::kNote, true);
    }
}

void ActByClassPageInit(DialogRecord& rec, int id, int reason) {
    if (reason != platform::kReasonInit || id != kDlgActClass) return;
    for (VehClass c : kVehClasses) {
        set_text(rec, dlg148::Label(c), ActClassLabel(c));
        bind_fields(rec, dlg148::Field(c));
    }
    if (ActState().type == 2) {
        set_text(rec, dlg148::kNote, kAccrualNote);
        SetCtlVisible(rec, dlg148::kNote, true);
    }
}

void ActClassFuelPageInit(DialogRecord& rec, int id, int reason) {
    if (reason != platform::kReasonInit || id != kDlgActClassFuel) return;
    for (VehClass c : kVehClasses) {
        set_text(rec, dlg149::Label(c), ActClassLabel(c));
        // The fields are bound for every class and fuel, and which of them can be edited is
        // settled later by their values.
        for (Fuel f : index_range<Fuel>(1, kFuelCount)) bind_fields(rec, dlg149::Field(c, f));
    }
}

void ActPageTabCB(DialogRecord& rec, int id, int reason) {
    if (reason != platform::kReasonSelChange || id != d::kPageTabs) return;
    ActivityEditState& s = ActState();
    const int sel = selected_tab(rec, id);
    // A refused change puts the strip back on the recorded tab, so strip and page stay in
    // agreement.
    if (s.pending || sel < 1 || sel > s.tab_count) {
        refuse_tab_change(rec, id, s.cur_tab);
        return;
    }
    const int previous = s.cur_tab;
    // The new tab is recorded before the level is asked for, since ActCurrentLevel() goes by
    // cur_tab. The former one is kept for the case that no grid slot is to be had.
    s.cur_tab = sel;
    // The detail page needs a grid slot for its working table; without one
    // the tab is refused and the page shown stays.
    if (ActCurrentLevel() == SumLevel::Detail && s.grid < 0 && !ActDetailGridInit()) {
        s.cur_tab = previous;
        refuse_tab_change(rec, id, previous);
        return;
    }
    ActFetchPage();
    set_up_current_page();
    ActShowPage();
}

void ActAreaTabCB(DialogRecord& rec, int id, int reason) {
    if (reason != platform::kReasonSelChange || id != d::kSubAreaTabs) return;
    ActivityEditState& s = ActState();
    const int sel = selected_tab(rec, id);
    if (s.pending || sel < 1) {
        refuse_tab_change(rec, id, s.sub_tab);
        return;
    }
    // Only the position changes here and the level stays, so a fetch and a show are enough without
    // a new page set-up.
    select_sub_area(sel);
    ActFetchPage();
    ActShowPage();
}

void ActApplyCB(DialogRecord& rec, int id, int reason) {
    if (reason != platform::kReasonClicked) return;
    ActivityEditState& s = ActState();
    switch (id) {
        case d::kApply: {
            platform::wait_cursor().set(true);
            ActApply();
            // Showing the total page again brings its previous total up to the value just applied.
            if (ActCurrentLevel() == SumLevel::Total) ActShowPage();
            // Comes after the fields are rewritten, so that a change they report cannot leave the
            // page pending.
            ActMarkClean();
            // The population label and units depend on the editing basis and its edit flags, so
            // they are worked out again after an apply. With neither basis set the label stays.
            if (s.type == 1) {
                const scenario::EditState& es = scenario::ProgEditState();
                if (es.Scen_CalYr) s.type_label = "Target Pop";
                else if (es.Scen_BaseYr) s.type_label = "Base Pop";
                s.units_text = ActPopUnitsText();
                set_text(rec, d::kUnits, ActUnitsLine(s.units_text));
            }
            platform::wait_cursor().set(false);
            break;
        }
        case d::kCancel:
            // Typed values do not reach the page array before Apply, so showing the array again
            // undoes them without a fetch.
            ActShowPage();
            ActMarkClean();
            break;
        case d::kDone:
            // Done is disabled during an edit, and this test also holds for a call that does not
            // come from the button.
            if (s.pending) break;
            platform::DialogSetReturn(rec, d::kDone);
            platform::DialogClose(rec);
            break;
        default: break;
    }
}

}  // namespace zanto::ui::editors
