// The output pages of the scenario-type page: TALVEK 131, ZANTO 133 and
// QUILMARD 132, created inside the output tab control 1219 of page 130,
// loaded from a scenario record and read back into a work record.
#include "platform/dialog.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/zanto_limits.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/wizard/list_editor.hpp"
#include "ui/wizard/wizard.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <array>
#include <span>
#include <vector>

namespace zanto::ui::wizard {

namespace {

using platform::DialogGetLogical;
using platform::DialogSetInt;
using platform::DialogSetLogical;
using platform::DialogSetText;
using platform::kAttrEnabled;
using platform::kAttrState;

bool Checked(DialogRecord& page, int id) { return GetCtlCheck(page, id); }
// Tick sets the checked state and Enable the greying; the two are independent, so a grey box can
// still be ticked and read.
void Tick(DialogRecord& page, int id, bool on) { DialogSetLogical(page, id, on, kAttrState); }
void Enable(DialogRecord& page, int id, bool on) { DialogSetLogical(page, id, on, kAttrEnabled); }

using scenario::AnyOptionOfFile;
using scenario::QuilmardReport;
using scenario::TalvekReport;
using scenario::ZantoReport;
namespace report_file = scenario::report_file;

// The box of each report option on its page.
template <class Option>
struct OptionBox {
    // One table serves loading and reading, so both directions use the same pairs.
    Option option;
    int box;
};
// The main boxes of the families are missing here on purpose: they have no flag of their own and
// are derived from their sub-options.
constexpr OptionBox<TalvekReport> kTalvekBoxes[] = {
    {TalvekReport::TVK_Standard, dlg131::kTvkStandard},
    {TalvekReport::TVK_HD_Detail, dlg131::kTvkHD},
    {TalvekReport::CSV_Standard, dlg131::kCsvStandard},
    {TalvekReport::CSV_ModelYears, dlg131::kCsvModelYears},
    {TalvekReport::BCD, dlg131::kBcd},
    {TalvekReport::PYRANTE, dlg131::kCtf},
    {TalvekReport::Weight, dlg131::kWeight},
    {TalvekReport::Detail_ModelYear, dlg131::kTknModelYears},
    {TalvekReport::Detail_TechGroup, dlg131::kTknTechGroups},
    {TalvekReport::Detail_Speeds, dlg131::kTknSpeeds},
};
constexpr OptionBox<ZantoReport> kZantoBoxes[] = {
    {ZantoReport::BIN, dlg133::kBin},
    {ZantoReport::ERP, dlg133::kErp},
    {ZantoReport::RTS, dlg133::kRts},
    {ZantoReport::RTL, dlg133::kRtl},
};
constexpr OptionBox<QuilmardReport> kQuilmardBoxes[] = {
    {QuilmardReport::OUT_NoIM, dlg132::kOutNoIM},
    {QuilmardReport::OUT_WithIM, dlg132::kOutIM},
    {QuilmardReport::OUT_TGDetail, dlg132::kOutTG},
    {QuilmardReport::CYW_NoIM, dlg132::kCywNoIM},
    {QuilmardReport::CYW_WithIM, dlg132::kCywIM},
    {QuilmardReport::CYW_IMBenefits, dlg132::kCywCredits},
    {QuilmardReport::RGn_RegFracs, dlg132::kRegFracs},
    {QuilmardReport::MYn_ModelYearEF, dlg132::kModelYears},
};

// Each option's box ticked as its flag.
template <class Option>
void TickOptions(DialogRecord& page, std::span<const OptionBox<Option>> boxes,
                 const scenario::ReportFlags<Option>& flags) {
    // Callers name Option themselves, because it cannot be deduced through the span from a plain
    // array.
    for (const OptionBox<Option>& b : boxes) Tick(page, b.box, flags(b.option));
}
// Each option's flag set from its box; an option without a box keeps its flag.
template <class Option>
void ReadOptions(DialogRecord& page, std::span<const OptionBox<Option>> boxes,
                 scenario::ReportFlags<Option>& flags) {
    for (const OptionBox<Option>& b : boxes) flags(b.option) = Checked(page, b.box);
}

// The particulate choice of the radios: 1 when Total PM is selected, else 2
// when PM10 is, else 3.
int GetPMRadios(DialogRecord& page) {
    // The last case also covers a page with no radio selected, so a stored mode outside 1..3 can
    // be read back as 3.
    if (Checked(page, out::kTotalPM)) return 1;
    if (Checked(page, out::kPM10)) return 2;
    return 3;
}

}  // namespace

// Sets up four tabs in the order of the scenario modes, 1 TALVEK, 2 ZANTO, 3 QUILMARD, and a
// fourth for no type. The tab number therefore equals the mode number, which ProgModeCallBack
// relies on, though the dialogs are numbered 131, 133 and 132.
void CreateOutputPages(DialogRecord& mode_page) {
    ScenEditorState& ed = EditorState();
    constexpr int tabs = dlg130::kOutputTabs;
    // The number of tabs comes first; the titles and page ids below address tabs 1 to 4.
    DialogSetInt(mode_page, tabs, 4);
    const auto& names = scenario::ModeNames();
    DialogLoad(kDlgTalvek, ed.talvek);
    DialogLoad(kDlgQuilmard, ed.quilmard);
    DialogLoad(kDlgZanto, ed.zanto);
    DialogSetText(mode_page, tabs, names[0], 1);
    DialogSetInt(mode_page, tabs, kDlgTalvek, 1);
    DialogSetText(mode_page, tabs, names[1], 2);
    DialogSetInt(mode_page, tabs, kDlgZanto, 2);
    DialogSetText(mode_page, tabs, names[2], 3);
    DialogSetInt(mode_page, tabs, kDlgQuilmard, 3);
    DialogSetText(mode_page, tabs, "Invalid", 4);
    for (DialogRecord* p : {&ed.talvek, &ed.zanto, &ed.quilmard}) {
        // Set before the page is created, so that OutputPageInit is in place for the init call
        // that binds the page's controls.
        platform::DialogSetCallback(*p, p->resource_id(), OutputPageInit);
        platform::DialogModeless(*p, false, &mode_page, tabs);
    }
    // The tab of no type shows what choosing one offers, greyed, rather than
    // an empty page.
    DialogLoad(kDlgNoType, ed.no_type);
    for (platform::ControlState& c : ed.no_type.controls()) c.enabled = false;
    DialogSetInt(mode_page, tabs, kDlgNoType, 4);
    platform::DialogModeless(ed.no_type, false, &mode_page, tabs);
    ModePageState& ms = ModeState();
    // Stored before the tab is selected, because ProgModeCallBack compares a changed selection
    // with this field and puts a different one back.
    ms.selected_tab = 4;
    // No real type has this number, so the state says that none has been shown yet.
    ms.shown_type = -1;
    DialogSetInt(mode_page, tabs, 4, kAttrState);
}

// Ticks the stored choice only. A mode outside 1..3 changes nothing, and the radios stay as the
// page had them.
void SetPMRadios(const scenario::ScenRec& scen, DialogRecord& page) {
    switch (scen.pm_mode) {
        case 1: Tick(page, out::kTotalPM, true); break;
        case 2: Tick(page, out::kPM10, true); break;
        case 3: Tick(page, out::kPM25, true); break;
        default: break;
    }
}

// The stored codes are not consecutive: 8 TOG, 1 THC, 9 VOC, 11 CH4. GetHCRadios maps them back
// and must keep the same pairs.
void SetHCRadios(const scenario::ScenRec& scen, DialogRecord& page) {
    switch (scen.hc_mode) {
        case 8: Tick(page, out::kTOG, true); break;
        case 1: Tick(page, out::kTHC, true); break;
        case 9: Tick(page, out::kVOC, true); break;
        case 11: Tick(page, out::kCH4, true); break;
        default: break;
    }
}

// CH4 is not tested: it is the answer when none of the other three is selected, including a page
// with no selection.
int GetHCRadios(DialogRecord& page) {
    if (Checked(page, out::kTOG)) return 8;
    if (Checked(page, out::kTHC)) return 1;
    if (Checked(page, out::kVOC)) return 9;
    return 11;
}

void EnableSpeedCats(DialogRecord& page, bool enable) {
    for (int id : {dlg131::kSpeedGroup, dlg131::kBin1, dlg131::kBin10, dlg131::kBin5}) Enable(page, id, enable);
}

// Sets the main boxes from the stored flags, then the single options, so a family's main box is
// ticked exactly when one of its options is set.
void LoadTalvekPage(const scenario::ScenRec& s, DialogRecord& page) {
    const auto& f = s.talvek_rpt;
    Tick(page, dlg131::kTvk, AnyOptionOfFile(f, report_file::kTvk));
    Tick(page, dlg131::kCsv, AnyOptionOfFile(f, report_file::kCsv));
    Tick(page, dlg131::kTkn, AnyOptionOfFile(f, report_file::kTkn));
    TickOptions<TalvekReport>(page, kTalvekBoxes, f);
    // Greyed after the ticking, which leaves its tick in place; ReadTalvekPage still reads it.
    Enable(page, dlg131::kCsvModelYears, false);
    Tick(page, s.talvek_hourly ? dlg131::kHour : dlg131::kDay, true);
    SetPMRadios(s, page);
    SetHCRadios(s, page);
    switch (s.talvek_speed_bin) {
        case 1: Tick(page, dlg131::kBin1, true); break;
        case 5: Tick(page, dlg131::kBin5, true); break;
        case 10: Tick(page, dlg131::kBin10, true); break;
        default:
            // An unknown bin width clears all three radios, so nothing of an earlier scenario
            // remains. Read back unchanged, such a page gives 10.
            for (int id : {dlg131::kBin1, dlg131::kBin5, dlg131::kBin10}) Tick(page, id, false);
            break;
    }
    // The speed radios start out matching the loaded flag, since loading does not go through the
    // click callback.
    EnableSpeedCats(page, f(TalvekReport::Detail_Speeds));
}

// The value lists are not loaded here, since the page has buttons for them and no fields.
void LoadZantoPage(const scenario::ScenRec& s, DialogRecord& page) {
    TickOptions<ZantoReport>(page, kZantoBoxes, s.zanto_rpt);
    SetPMRadios(s, page);
    SetHCRadios(s, page);
}

void LoadQuilmardPage(const scenario::ScenRec& s, DialogRecord& page) {
    const auto& f = s.quilmard_rpt;
    Tick(page, dlg132::kOut, AnyOptionOfFile(f, report_file::kOut));
    Tick(page, dlg132::kCyw, AnyOptionOfFile(f, report_file::kCyw));
    TickOptions<QuilmardReport>(page, kQuilmardBoxes, f);
    // A stored option outside 1..6 (1..2) leaves every radio of its group clear.
    for (int k = 1; k <= 6; ++k) Tick(page, dlg132::kBag1 + k - 1, false);
    // The six radios have consecutive ids: option 3 is kBag1 + 2. The test keeps a stored 0 or 7
    // from addressing a control outside the group.
    if (s.bag_option >= 1 && s.bag_option <= 6) Tick(page, dlg132::kBag1 + s.bag_option - 1, true);
    // Both are cleared first, so an option that is neither 1 nor 2 leaves no tick from the
    // scenario shown before.
    Tick(page, dlg132::kNoCorr, false);
    Tick(page, dlg132::kFullCorr, false);
    if (s.correction_option == 1) Tick(page, dlg132::kNoCorr, true);
    if (s.correction_option == 2) Tick(page, dlg132::kFullCorr, true);
    SetPMRadios(s, page);
    SetHCRadios(s, page);
}

// Fills the work record from the page. The main boxes are not read, because the sub-options alone
// are stored.
void ReadTalvekPage(scenario::ScenRec& w, DialogRecord& page) {
    // Starts from all flags clear, so an option without a box ends up false here; the other two
    // pages start from the scenario's flags.
    w.talvek_rpt.fill(false);
    ReadOptions<TalvekReport>(page, kTalvekBoxes, w.talvek_rpt);
    w.talvek_hourly = Checked(page, dlg131::kHour);
    w.pm_mode = GetPMRadios(page);
    w.hc_mode = GetHCRadios(page);
    // 10 is the answer when neither of the first two radios is selected.
    w.talvek_speed_bin = Checked(page, dlg131::kBin1) ? 1 : Checked(page, dlg131::kBin5) ? 5 : 10;
}

void ReadZantoPage(scenario::ScenRec& w, DialogRecord& page) {
    // The value lists are edited in the scenario itself.
    const scenario::ScenRec& s = scenario::EditScen();
    // The scenario's flags come first and ReadOptions then overwrites those with a box. In the
    // other order the page's choices would be lost.
    w.zanto_rpt = s.zanto_rpt;
    // Counts and lists are copied together, since a count tells how many entries of its list are
    // values.
    w.speed_count = s.speed_count;
    w.temp_count = s.temp_count;
    w.rh_count = s.rh_count;
    w.speeds = s.speeds;
    w.temps = s.temps;
    w.rhs = s.rhs;
    ReadOptions<ZantoReport>(page, kZantoBoxes, w.zanto_rpt);
    w.pm_mode = GetPMRadios(page);
    w.hc_mode = GetHCRadios(page);
}

void ReadQuilmardPage(scenario::ScenRec& w, DialogRecord& page) {
    const scenario::ScenRec& s = scenario::EditScen();
    w.quilmard_rpt = s.quilmard_rpt;
    w.bag_option = s.bag_option;
    w.correction_option = s.correction_option;
    ReadOptions<QuilmardReport>(page, kQuilmardBoxes, w.quilmard_rpt);
    // 6 stands unless one of the first five radios is ticked. A page loaded with a stored 0 and no
    // radio chosen is thus read as 6.
    w.bag_option = 6;
    for (int k = 1; k <= 5; ++k)
        if (Checked(page, dlg132::kBag1 + k - 1)) {
            w.bag_option = k;
            break;
        }
    // Gives 2 also when neither radio is selected.
    w.correction_option = Checked(page, dlg132::kNoCorr) ? 1 : 2;
    w.pm_mode = GetPMRadios(page);
    w.hc_mode = GetHCRadios(page);
}


// ---- Callbacks of page 130 and the output pages -----------------------------------

namespace {

// A report family with sub-options: its main box and its sub-options, the
// default one first.
struct Family {
    // The id of the box that stands for the whole family.
    int main;
    // The first entry must be a real id, since FamilyClick ticks it without a test; zeros may only
    // fill the places after it.
    std::array<int, 3> subs;  // 0: none
};
// The order inside a family matters for the default: clicking kTkn on with nothing below it ticks
// the model years.
constexpr Family kTalvekFamilies[] = {
    {dlg131::kTvk, {dlg131::kTvkStandard, dlg131::kTvkHD, 0}},
    {dlg131::kCsv, {dlg131::kCsvStandard, dlg131::kCsvModelYears, 0}},
    {dlg131::kTkn, {dlg131::kTknModelYears, dlg131::kTknTechGroups, dlg131::kTknSpeeds}},
};
constexpr Family kQuilmardFamilies[] = {
    {dlg132::kOut, {dlg132::kOutIM, dlg132::kOutNoIM, dlg132::kOutTG}},
    {dlg132::kCyw, {dlg132::kCywIM, dlg132::kCywNoIM, dlg132::kCywCredits}},
};

// A main box clicked ticks its default sub-option when none is ticked, or
// clears them all; a sub-option clicked sets its main box to whether any of
// its family is ticked.
void FamilyClick(DialogRecord& page, std::span<const Family> families, int id) {
    // The boxes already show their new state when this runs. Clicking kTvk on with both
    // sub-options clear ticks kTvkStandard; clicking it off clears both; unticking the last
    // sub-option clears kTvk. An id in no family, such as kWeight, changes nothing.
    for (const Family& f : families) {
        bool any = false;
        bool sub = false;
        // The whole family is scanned before anything is set, because both cases below need to
        // know whether any sub-option is ticked.
        for (int s : f.subs)
            if (s != 0) {
                any = any || Checked(page, s);
                sub = sub || s == id;
            }
        if (id == f.main) {
            if (Checked(page, f.main)) {
                // Sub-options already ticked are kept and no default is added to them.
                if (!any) Tick(page, f.subs[0], true);
            } else {
                for (int s : f.subs)
                    if (s != 0) Tick(page, s, false);
            }
            return;
        }
        if (sub) {
            Tick(page, f.main, any);
            return;
        }
    }
}

constexpr int kTalvekControls[] = {
    dlg131::kTvk,    dlg131::kTvkStandard,    dlg131::kTvkHD,          dlg131::kCsv,        dlg131::kCsvStandard,
    dlg131::kCsvModelYears, dlg131::kTkn,     dlg131::kTknModelYears,  dlg131::kTknSpeeds,  dlg131::kTknTechGroups,
    dlg131::kWeight, dlg131::kBcd,            dlg131::kCtf,            dlg131::kHour,       dlg131::kDay,
    out::kTotalPM,   out::kPM10,              out::kPM25,              out::kTOG,           out::kTHC,
    out::kVOC,       out::kCH4,               dlg131::kBin1,           dlg131::kBin5,       dlg131::kBin10};
constexpr int kZantoControls[] = {out::kTotalPM, out::kPM10,     out::kPM25,     out::kTOG,  out::kTHC,
                                  out::kVOC,     out::kCH4,      dlg133::kTemps, dlg133::kHumids,
                                  dlg133::kSpeeds, dlg133::kBin, dlg133::kErp,   dlg133::kRts, dlg133::kRtl};

// Ids the page does not have are skipped, so a list may name more controls than the dialog holds.
void Bind(DialogRecord& page, std::span<const int> ids, void (*routine)(DialogRecord&, int, int)) {
    for (int c : ids)
        if (page.control(c)) platform::DialogSetCallback(page, c, routine);
}

// Registered as the binder of page 130 by RegisterOutputPages. The tab control shares the radios'
// routine, which tells them apart by id.
void BindModePage(DialogRecord& page) {
    constexpr int ids[] = {dlg130::kTalvek, dlg130::kZanto, dlg130::kQuilmard, dlg130::kInvalid,
                           dlg130::kOutputTabs};
    Bind(page, ids, ProgModeCallBack);
}

}  // namespace

// Gives each output page its click routine once, at its init call. The id must be the page's own
// dialog, since the three pages share this routine.
void OutputPageInit(DialogRecord& page, int id, int reason) {
    if (reason != platform::kReasonInit || id != page.resource_id()) return;
    switch (id) {
        case kDlgTalvek:
            // The two CSV sub-options are hidden but still bound, loaded and read, so their stored
            // flags survive a visit to the page.
            HideCtl(page, dlg131::kCsvStandard);
            HideCtl(page, dlg131::kCsvModelYears);
            Bind(page, kTalvekControls, TalvekOptCallBack);
            break;
        case kDlgQuilmard: {
            std::vector<int> ids = {out::kTotalPM, out::kPM10,       out::kPM25,      out::kTOG,
                                    out::kTHC,     out::kVOC,        out::kCH4,       dlg132::kOut,
                                    dlg132::kOutNoIM, dlg132::kOutIM, dlg132::kOutTG, dlg132::kCyw,
                                    dlg132::kCywNoIM, dlg132::kCywIM, dlg132::kCywCredits, dlg132::kRegFracs,
                                    dlg132::kModelYears};
            // Takes in every id from the bag group to the full correction radio, so those controls
            // have to keep consecutive ids.
            for (int c = dlg132::kBagGroup; c <= dlg132::kFullCorr; ++c) ids.push_back(c);
            Bind(page, ids, QuilmardOptCallBack);
            break;
        }
        case kDlgZanto: Bind(page, kZantoControls, ZantoListCallBack); break;
        default: break;
    }
}

// Handles the type radios and the tab control of page 130. A new type is recorded, its page loaded
// from the scenario, its tab brought forward, and last the other tabs and the navigation buttons
// are refreshed.
void ProgModeCallBack(DialogRecord& page, int id, int reason) {
    ModePageState& ms = ModeState();
    if (id == dlg130::kOutputTabs) {
        // Only the type radios change the output page: a click on a tab
        // header selects the chosen type's tab again.
        if (reason != platform::kReasonSelChange) return;
        int sel = 0;
        platform::DialogGetInt(page, dlg130::kOutputTabs, sel, kAttrState);
        // Once the tab is back the two numbers agree, so a change reported for the restored tab
        // sets nothing and the calls end.
        if (sel != ms.selected_tab) DialogSetInt(page, dlg130::kOutputTabs, ms.selected_tab, kAttrState);
        return;
    }
    switch (id) {
        case dlg130::kTalvek: ms.clicked_type = 1; break;
        case dlg130::kZanto: ms.clicked_type = 2; break;
        case dlg130::kQuilmard: ms.clicked_type = 3; break;
        // Leaves the last clicked type in place, so the code below works on that one.
        case dlg130::kInvalid: break;
        default: return;
    }
    const scenario::ScenRec& s = scenario::EditScen();
    // A second click on the type already shown and stored returns here, which keeps unsaved
    // choices on the output page from being reloaded. If the scenario still has another mode, the
    // page is loaded again.
    if (ms.clicked_type == ms.selected_tab && ms.clicked_type == s.mode) return;
    // Set before the tab is switched below; otherwise the tab branch above would see a foreign
    // selection and switch back.
    ms.selected_tab = ms.clicked_type;
    ms.shown_type = ms.clicked_type;
    // The output page starts from the options stored in the scenario.
    ScenEditorState& ed = EditorState();
    switch (ms.clicked_type) {
        case 1: LoadTalvekPage(s, ed.talvek); break;
        case 2: LoadZantoPage(s, ed.zanto); break;
        case 3: LoadQuilmardPage(s, ed.quilmard); break;
        default: break;
    }
    DialogSetInt(page, dlg130::kOutputTabs, ms.clicked_type, kAttrState);
    RefreshScenTabs();
    // Comes after the page is loaded, so that validity is judged on the new type's options.
    UpdateNavButtons(page, ModePageValid(page));
}

// The family rules run first, then the speed radios follow the speed box when that was the one
// clicked.
void TalvekOptCallBack(DialogRecord& page, int id, int reason) {
    if (reason != platform::kReasonClicked) return;
    FamilyClick(page, kTalvekFamilies, id);
    if (id == dlg131::kTknSpeeds) EnableSpeedCats(page, Checked(page, dlg131::kTknSpeeds));
}

void QuilmardOptCallBack(DialogRecord& page, int id, int reason) {
    if (reason != platform::kReasonClicked) return;
    FamilyClick(page, kQuilmardFamilies, id);
}

namespace {

// The list editor on one of the three lists, with the list's name, range and
// default of the scenario's limits.
void EditZantoList(scenario::ZantoList& list, int& count, bool& changed, scenario::ZantoListKind kind) {
    // The limits record supplies the name as well; the editor compares it with "speed" to decide
    // on its idling note.
    const scenario::ZantoListLimits& l = scenario::ZantoLimits(kind);
    ZANTO_DATA(list, count, changed, l.name, l.editor_min, l.editor_max, l.editor_default);
}

}  // namespace

// The three list buttons open the editor; the page's other bound controls end in the default case,
// and their state is read later by ReadZantoPage.
void ZantoListCallBack(DialogRecord&, int id, int reason) {
    if (reason != platform::kReasonClicked) return;
    // A reference to the scenario being edited, so an OK in the list editor takes effect at once
    // and does not wait for the page to be read.
    scenario::ScenRec& s = scenario::EditScen();
    bool changed = false;
    switch (id) {
        case dlg133::kTemps: EditZantoList(s.temps, s.temp_count, changed, scenario::ZantoListKind::Temp); break;
        case dlg133::kHumids: EditZantoList(s.rhs, s.rh_count, changed, scenario::ZantoListKind::RH); break;
        case dlg133::kSpeeds: EditZantoList(s.speeds, s.speed_count, changed, scenario::ZantoListKind::Speed); break;
        default: return;
    }
    // The lists are edited in the scenario itself: an OK counts as a change.
    if (changed) scenario::ProgEditState().ScenEdited = true;
}

// Has to run before page 130 is set up and before a list button is clicked: it makes the list
// dialog known and ties BindModePage to the page.
void RegisterOutputPages() {
    RegisterListEditLayout();
    SetPageBinder(kDlgMode, BindModePage);
}

}  // namespace zanto::ui::wizard
