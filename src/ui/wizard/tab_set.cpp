// The scenario editor's tab set: the state all pages share, the building of
// dialog 141 with its nine pages, each page's initialise routine, the tab
// change rule and the layout of the navigation buttons.
#include "scenario/edit_state.hpp"
#include "scenario/im_regime_inputs.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_list.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/placement.hpp"
#include "ui/dialogs/ui_settings.hpp"
#include "ui/shell/file_commands.hpp"
#include "ui/wizard/wizard.hpp"

#include <algorithm>
#include <map>
#include <vector>

namespace zanto::ui::wizard {

namespace {

using platform::DialogGetInt;
using platform::DialogSetCallback;
using platform::DialogSetInt;
using platform::DialogSetLogical;
using platform::kAttrEnabled;
using platform::kAttrState;

// Slot 0 is empty so that a page number is its own index. These are starting texts:
// RefreshScenTabs later replaces labels 6 and 7 according to the basis and the years.
constexpr std::array<std::string_view, kPageCount + 1> kInitialLabels{
    "",      "MAIN",        "Input 1",     "Input 2",   "Mode and Output",
    "Tech/IM", "Targ Yr Basis", "Pop/Accrual", "VKT/Trips", "Profiles/Speed"};

// Several editors may bind controls of one page; each binder runs once per
// page creation, in the order the editors registered.
std::map<int, std::vector<PageBinder>>& Binders() {
    // Created on first use, so a binder can be registered before the editor is built, even during
    // static initialisation.
    static std::map<int, std::vector<PageBinder>> b;
    return b;
}

// The controls of the list page bound to its routine.
constexpr int kListPageControls[] = {dlg127::kEdit,   dlg127::kAddNew, dlg127::kDelete,     dlg127::kSave,
                                     dlg127::kSaveAs, dlg127::kFinish, dlg127::kRun,        dlg127::kCancel,
                                     dlg127::kIMPrograms, dlg127::kApplyRegime, dlg127::kList};

// Fits the current page into the tab control's page area.
void FitCurrentPage() {
    // Used both when the tab set is created and when it is resized. The tab control is stretched
    // over the dialog before the page is laid out, because the button row has to follow the new
    // size.
    ScenEditorState& ed = EditorState();
    DialogRecord& ts = ed.tab_set;
    if (!ts.window()) return;
    // Both the hook and its answer may be empty; in either case the window stays where it is.
    if (editor_place_hook())
        if (const auto at = editor_place_hook()()) platform::DialogSetPlace(ts, at->first, at->second);
    platform::DialogMoveControl(ts, dlg141::kTabs, 0, 0, ts.width(), ts.height());
    DialogRecord& page = Page(ed.current_page);
    if (page.window()) LayoutWizPage(page);
}

}  // namespace

// The one editor state, made on first use and alive until the program ends. References to its
// pages therefore stay valid when the tab set is closed and built again, although their dialogs
// are freed.
ScenEditorState& EditorState() {
    static ScenEditorState s;
    return s;
}

// Holds the year and vehicle selections that the page controls show only as text. The loaders fill
// it and the page checks read it.
PageWorkData& WorkData() {
    static PageWorkData w;
    return w;
}

ModePageState& ModeState() {
    static ModePageState m;
    return m;
}

// One count of the set for the editor and the scenario file: a set made or
// changed in the editor is written with the number of scenarios it holds.
int& ScenCount() { return scenario::ScenCount(); }

// Empty until someone assigns it.
std::function<std::optional<std::pair<int, int>>()>& editor_place_hook() {
    static std::function<std::optional<std::pair<int, int>>()> hook;
    return hook;
}

// Takes page numbers from 1 and does no range check; callers keep within the page count.
DialogRecord& Page(int n) { return EditorState().pages[static_cast<std::size_t>(n)]; }

// Gives the shell its entry points into the editor. The list page is handed out only while the
// editor is open, otherwise the shell gets a null pointer.
void InstallScenEditor() {
    shell::EditorHooks& h = shell::editor_hooks();
    h.build_tabs = [] { BuildScenTabs(nullptr); };
    h.close_tabs = CloseScenTabs;
    h.pending_edits = PageEditsPending;
    h.list_page = []() -> DialogRecord* { return EditorState().open ? &Page(1) : nullptr; };
}

// An empty binder is ignored, and one already registered for the page is not added again, so
// repeated registration does not bind its controls twice. Binders added after a page's init run
// only when that page is next created.
void SetPageBinder(int page_dialog, PageBinder binder) {
    if (!binder) return;
    std::vector<PageBinder>& list = Binders()[page_dialog];
    if (std::find(list.begin(), list.end(), binder) == list.end()) list.push_back(binder);
}

// Loads the tab set and its nine pages, then shows the tab set; the page windows are made later,
// by ScenTabsCallback. Returns false as soon as a dialog cannot be loaded or shown.
bool BuildScenTabs(DialogRecord* main_window) {
    ScenEditorState& ed = EditorState();
    // Frees whatever an earlier build left, so calling this while the editor is open starts it
    // afresh.
    CloseScenTabs();
    RegisterWizardLayouts();
    ScenCount() = scenario::ScenListCount(scenario::ScenList());
    // The editing state's calendar-year reset refreshes the area page.
    scenario::edit_state_hooks().refresh_area_page = [](scenario::ScenRec& s) {
        // The hook outlives the tab set, so it has to check that the area page has a window before
        // touching it.
        if (!Page(2).window()) return;
        RefreshAltBasePage(s, Page(2));
        ApplyAreaPage(s, Page(2));
    };
    for (int p = 1; p <= kPageCount; ++p) {
        ed.label[static_cast<std::size_t>(p)] = std::string(kInitialLabels[static_cast<std::size_t>(p)]);
        ed.enabled[static_cast<std::size_t>(p)] = p == 1;
    }
    DialogRecord& ts = ed.tab_set;
    if (!platform::DialogLoad(kDlgTabSet, ts)) return false;
    DialogSetCallback(ts, kDlgTabSet, ScenTabsCallback);
    DialogSetCallback(ts, kDlgTabSet, ScenTabsCallback, platform::kReasonSize);
    DialogSetInt(ts, dlg141::kTabs, kPageCount);
    DialogSetCallback(ts, dlg141::kTabs, ScenTabCallBack);
    for (int p = 1; p <= kPageCount; ++p)
        DialogSetInt(ts, dlg141::kTabs, kPageDialogs[static_cast<std::size_t>(p - 1)], p);
    // Must come before the refresh, which opens the tabs up to the current page: with page 1 only
    // MAIN is enabled.
    ed.current_page = 1;
    RefreshScenTabs();
    for (int p = 1; p <= kPageCount; ++p) {
        const int d = kPageDialogs[static_cast<std::size_t>(p - 1)];
        DialogRecord& page = Page(p);
        if (!platform::DialogLoad(d, page)) return false;
        DialogSetCallback(page, d, ScenPageInit);
        DialogSetCallback(page, d, ScenTabResize, platform::kReasonSize);
    }
    // Set before the window is created, so that the shell's list_page hook already answers for
    // callbacks that run during creation. It is taken back if the creation fails.
    ed.open = true;
    if (!platform::DialogModeless(ts, true, main_window)) {
        ed.open = false;
        return false;
    }
    return true;
}

// Also runs at the start of each build, when nothing may be loaded yet. The open flag is cleared
// first, so the list_page hook returns null while the dialogs are being freed.
void CloseScenTabs() {
    ScenEditorState& ed = EditorState();
    ed.open = false;
    // The output pages and the pages go before the tab set that holds them.
    for (DialogRecord* r : {&ed.talvek, &ed.zanto, &ed.quilmard, &ed.no_type}) platform::DialogFree(*r);
    for (int p = 1; p <= kPageCount; ++p) platform::DialogFree(Page(p));
    platform::DialogFree(ed.tab_set);
}

void ScenTabsCallback(DialogRecord& rec, int id, int reason) {
    if (id != rec.resource_id()) return;
    ScenEditorState& ed = EditorState();
    if (reason == platform::kReasonInit) {
        // Creates the page windows inside the tab control. FitCurrentPage at the end of this
        // routine needs them, since it skips a page without a window.
        for (int p = 1; p <= ed.page_count; ++p) platform::DialogModeless(Page(p), false, &rec, dlg141::kTabs);
        ApplyPanelStyle(rec);
        if (ed.page_count >= 4) SubclassTabDraw(Page(4));
        ed.current_page = 1;
        DialogSetInt(rec, dlg141::kTabs, 1, kAttrState);
    } else if (reason != platform::kReasonSize) {
        // Selection changes and other reasons end here; only creation and resizing go on to the
        // layout.
        return;
    }
    FitCurrentPage();
}

// Runs when a page window is created and binds its controls. The order is navigation buttons, the
// page's own setup, then the registered binders, which can thus rely on what the page has set up.
void ScenPageInit(DialogRecord& page, int id, int reason) {
    if (reason != platform::kReasonInit || id != page.resource_id()) return;
    const int d = page.resource_id();
    // The list page has its own commands and is excluded from the navigation routine. Elsewhere a
    // page may lack some of the buttons, hence the test for each control.
    if (d != kDlgList) {
        for (int b : {nav::kNext, nav::kBack, nav::kFinish, nav::kCancel, nav::kEditConstants})
            if (page.control(b)) DialogSetCallback(page, b, WizNavCallBack);
    }
    switch (d) {
        case kDlgList:
            for (int c : kListPageControls) DialogSetCallback(page, c, ScenListCallBack);
            for (const auto& row : dlg127::kRegimeFields)
                for (int f : row) DialogSetCallback(page, f, ScenListCallBack);
            DialogSetLogical(page, dlg127::kApplyRegime, scenario::IM_REGIME_INPUTS().IMRegimeSwitch, kAttrState);
            RefreshScenList(page);
            break;
        case kDlgArea:
            // Only the group frame starts enabled; the controls inside wait for ShowAltBaseStatus
            // to find selected years.
            DialogSetLogical(page, dlg128::kAltGroup, true, kAttrEnabled);
            for (int c : {dlg128::kAltButton, dlg128::kAltText, dlg128::kAltNote})
                DialogSetLogical(page, c, false, kAttrEnabled);
            break;
        case kDlgMode: CreateOutputPages(page); break;
        case kDlgBasis: {
            scenario::EditState& es = scenario::ProgEditState();
            // The basis starts as calendar year. With Scen_BaseYr false, RefreshScenTabs labels
            // tab 7 "Pop/Accrual" and may open tabs 8 and 9.
            es.Scen_CalYr = true;
            es.Scen_BaseYr = false;
            break;
        }
        default: break;
    }
    auto it = Binders().find(d);
    if (it != Binders().end())
        for (PageBinder b : it->second) b(page);
}

// The tab control has already moved its selection when this runs, so a refused change must be put
// back. With page 3 current and tab 7 closed, a click on 7 ends with 3 selected again.
void ScenTabCallBack(DialogRecord& rec, int id, int reason) {
    if (id != dlg141::kTabs || reason != platform::kReasonSelChange) return;
    ScenEditorState& ed = EditorState();
    int sel = 0;
    DialogGetInt(rec, dlg141::kTabs, sel, kAttrState);
    // The range is tested before the flag, which keeps an odd selection from indexing outside the
    // array.
    if (sel != ed.current_page && sel >= 1 && sel <= ed.page_count && ed.enabled[static_cast<std::size_t>(sel)]) {
        WizStep(sel);
        return;
    }
    DialogSetInt(rec, dlg141::kTabs, ed.current_page, kAttrState);
}

void ScenTabResize(DialogRecord& page, int id, int reason) {
    if (reason != platform::kReasonSize || id != page.resource_id()) return;
    LayoutWizPage(page);
}

// Places the standard button row first, then widens the Next column where the constants button
// needs it, and finally hides the buttons that lead nowhere. The list page has no such row and is
// skipped.
void LayoutWizPage(DialogRecord& page) {
    ScenEditorState& ed = EditorState();
    if (&page == &Page(1)) return;
    static constexpr int row[] = {nav::kCancel, nav::kBack, nav::kNext, nav::kFinish};
    LayoutButtonRow(page, row, 4);
    if (const platform::ControlState* edit = page.control(nav::kEditConstants)) {
        // "Edit Program Constants" covers "Next >": that column of the row is
        // as wide as the button's own layout, the row staying centred, so its
        // text is whole.
        const platform::ControlState* next = page.control(nav::kNext);
        // Only a shortfall is corrected: a Next button that is already wide enough gives 0 or
        // less, and the row stays as it is.
        const int extra = next && edit->spec ? platform::dialog_backend().dlu_x(edit->spec->w) - next->w : 0;
        if (extra > 0) {
            for (int id : row) {
                const platform::ControlState* c = page.control(id);
                if (!c) continue;
                // The extra width is split to both sides. For 41 pixels Cancel, Back and Next move
                // left by 20, Next grows by 41 and Finish moves right by 21, so the gaps stay
                // equal; the odd pixel goes to the right.
                const int dx = id == nav::kFinish ? extra - extra / 2 : -(extra / 2);
                platform::DialogMoveControl(page, id, c->x + dx, c->y, c->w + (id == nav::kNext ? extra : 0), c->h);
            }
        }
        // Must follow the widening, because the constants button takes its position from Next.
        AlignBottomToCtl(page, nav::kNext, nav::kEditConstants);
    }
    // Page 2 is the first editing page, so it offers no Back to the list; the last page offers no
    // Next. Both tests use the current page, not the page passed in.
    SetCtlVisible(page, nav::kBack, ed.current_page != 2);
    SetCtlVisible(page, nav::kNext, ed.current_page != ed.page_count);
}

}  // namespace zanto::ui::wizard
