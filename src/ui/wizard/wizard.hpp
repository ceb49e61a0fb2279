// The scenario editor: a tab set of nine pages inside the main window. Page
// 1 (dialog 127) lists the scenarios of the set in memory; pages 2 to 9 form
// the wizard through which one scenario, the working copy EditScen, is
// edited. Every move between pages goes through WizStep, which commits the
// page being left, brings the program data forward for the target page,
// refreshes the tabs and sets the target page up. Window thread only.
#pragma once

#include "platform/dialog.hpp"
#include "scenario/scen_rec.hpp"
#include "ui/wizard/wizard_ids.hpp"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace zanto::ui::wizard {

using platform::DialogRecord;

// The tab set's state, shared by every page.
struct ScenEditorState {
    int current_page = 1;
    int page_count = kPageCount;
    std::array<bool, kPageCount + 1> enabled{};      // [1..9]
    std::array<std::string, kPageCount + 1> label{};  // [1..9], without padding
    // The tab set (dialog 141) and one record per page, [1..9].
    DialogRecord tab_set;
    std::array<DialogRecord, kPageCount + 1> pages;
    // The output pages of page 130, and its greyed page while no type is
    // chosen.
    DialogRecord talvek, zanto, quilmard, no_type;
    bool open = false;
};
ScenEditorState& EditorState();

// What pages 128 and 129 show and their checks and commits read.
struct PageWorkData {
    scenario::CYrFlags cyr;
    scenario::BYrFlags byr;
    scenario::MYrFlags myr;
    scenario::VehFlags veh;
};
PageWorkData& WorkData();

// Page 130: the output tab selected (1..4), the type shown (1..3 or -1), the
// type of the last type radio clicked.
struct ModePageState {
    int selected_tab = 4;
    int shown_type = -1;
    int clicked_type = 1;
};
ModePageState& ModeState();

// The number of scenarios of the set in memory.
int& ScenCount();


// ---- Tab set -----------------------------------------------------------------
// Builds the tab set in the main window (the open-editor operation's steps
// after the file was read): dialog 141 with its nine tabs bound to the pages,
// the pages prepared with their initialise and size routines, the tab set
// created modeless. False when a dialog cannot be created.
bool BuildScenTabs(DialogRecord* main_window = nullptr);
// Ends the tab set and its pages.
void CloseScenTabs();
// Plugs the editor into the shell's file commands: the tab set built when
// the shell opens the editor and ended when it closes it.
void InstallScenEditor();
// Where the tab set goes in the main window (client pixels, below the
// banner); installed by the window side, none leaves it where it is made.
std::function<std::optional<std::pair<int, int>>()>& editor_place_hook();
// The tab set's own initialise and size routine: creates the pages inside the
// tab control and fits the current page to it.
void ScenTabsCallback(DialogRecord& rec, int id, int reason);
void ScenPageInit(DialogRecord& page, int id, int reason);
void ScenTabCallBack(DialogRecord& rec, int id, int reason);
void ScenTabResize(DialogRecord& page, int id, int reason);
void LayoutWizPage(DialogRecord& page);
// The record of page n (1..9).
DialogRecord& Page(int n);

// ---- Navigation ---------------------------------------------------------------
inline constexpr int kNavNext = -1, kNavBack = -2, kNavFinish = -3, kNavCancel = -4;
void WizNavCallBack(DialogRecord& page, int id, int reason);
void WizStep(int nav_code);
// Commits the area page into the scenario record (the area, the calendar
// years, the alternate base year and the season that differ from it).
void ApplyAreaPage(scenario::ScenRec& scen, DialogRecord& page);
// True when page p (2..9) shows a value the working scenario does not hold,
// one that leaving the page writes into it (once the page passes its check):
// the routine of the page's own commit, run without writing. A page that
// fails its check still counts what it shows. Pages 5 to 9 write nothing
// when left.
bool PageHoldsChange(int p);
// True while the scenario in the wizard holds edits not yet in the set: the
// scenario already changed, a new one not yet finished, or a value the
// current page shows and has not committed (PageHoldsChange).
bool PageEditsPending();

// ---- Checks and tabs ----------------------------------------------------------
bool AreaPageValid(DialogRecord& page);
bool TitlePageValid(DialogRecord& page);
bool ModePageValid(DialogRecord& page);
void RefreshScenTabs();
void UpdateNavButtons(DialogRecord& page, bool own_check);

// ---- Page loading --------------------------------------------------------------
void LoadAreaPage(const scenario::ScenRec& scen, DialogRecord& page);
void RefreshAltBasePage(const scenario::ScenRec& scen, DialogRecord& page);
void LoadTitlePage(const scenario::ScenRec& scen, DialogRecord& page);
void LoadModePage(const scenario::ScenRec& scen, DialogRecord& page);
// The default title of the scenario, written into the control.
void DefaultTitle(const scenario::ScenRec& scen, DialogRecord& rec, int id);
std::string DefaultTitleText(const scenario::ScenRec& scen);
void FillAreaList(DialogRecord& page, int area_type, int area_number);
void ShowAreaMethodCtls(DialogRecord& page, int area_type, int area_number, int area_method);
void ShowAltBaseStatus(DialogRecord& page);

// ---- Output pages ----------------------------------------------------------------
// Creates the output pages inside tab control 1219 of page 130.
void CreateOutputPages(DialogRecord& mode_page);
void LoadTalvekPage(const scenario::ScenRec& scen, DialogRecord& page);
void LoadZantoPage(const scenario::ScenRec& scen, DialogRecord& page);
void LoadQuilmardPage(const scenario::ScenRec& scen, DialogRecord& page);
void ReadTalvekPage(scenario::ScenRec& work, DialogRecord& page);
void ReadZantoPage(scenario::ScenRec& work, DialogRecord& page);
void ReadQuilmardPage(scenario::ScenRec& work, DialogRecord& page);
void SetPMRadios(const scenario::ScenRec& scen, DialogRecord& page);
void SetHCRadios(const scenario::ScenRec& scen, DialogRecord& page);
int GetHCRadios(DialogRecord& page);
void EnableSpeedCats(DialogRecord& page, bool enable);

// ---- List page ---------------------------------------------------------------------
void ScenListCallBack(DialogRecord& page, int id, int reason);
void RefreshScenList(DialogRecord& page);

// ---- Hooks of the pages that later editors fill ------------------------------------------
// The bindings of a page's own controls (besides navigation), installed when
// the page is created; the editors' pages register theirs here. Several
// editors may bind one page: every binder registered for it runs.
using PageBinder = void (*)(DialogRecord& page);
void SetPageBinder(int page_dialog, PageBinder binder);

}  // namespace zanto::ui::wizard
