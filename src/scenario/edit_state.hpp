// The editing state of the scenario set: what has been changed since the set
// was opened, run or saved, and on which basis the population is edited. One
// record for the program's life, read and set by the shell, the scenario
// editor and the program-constant editors, and by the population build; the
// editor's working scenario sits beside it.
#pragma once

#include "core/run_position.hpp"
#include "scenario/scen_rec.hpp"

#include <functional>

namespace zanto::scenario {

struct EditState {
    // The scenario number selected on the scenario list page; -1 none.
    int CurScenNo = 0;
    // The list page's selection before the editor opened a newly added
    // scenario; a cancel restores it.
    int PrevScenNo = 0;
    // Set by every reset: the alternate-baseline population is rebuilt while
    // it is set.
    bool Scen_Init = false;
    // The scenario open in the editor was appended to the list for this
    // edit; a cancel removes it again.
    bool NewScenAdded = false;
    // The scenario set has changes not yet written to its file.
    bool SetEdited = false;
    // The scenario in the editor has been changed (a data edit or a change
    // of the population basis).
    bool ScenEdited = false;
    // The program-constant editor works on the calendar-year basis, or on
    // the alternate-base-year basis.
    bool Scen_CalYr = false;
    bool Scen_BaseYr = false;
    // Population edits were made on the calendar-year basis, or on the
    // alternate-base-year basis.
    bool CalYr_Edited = false;
    bool Base_Edited = false;
    // The scenario's population is built from an alternate base year.
    bool AltBase_InUse = false;
    // The alternate base year chosen for the editors; -1 none. Kept by the
    // reset.
    int AltBaseYear = 0;
};

// The one editing state of the program; all zero (false) before the first
// reset.
EditState& ProgEditState();

// The editor's working scenario (the record the scenario editor changes
// before it is stored into the list).
ScenRec& EditScen();

// Where the editor plugs into the editing state.
struct EditStateHooks {
    // Shows the working scenario's alternate-base-year status on the area
    // page and stores the page's area and year choices back into it.
    std::function<void(ScenRec& working)> refresh_area_page;
};
EditStateHooks& edit_state_hooks();

// Back to the state of an unchanged set: no scenario selected (-1), nothing
// edited, neither basis chosen, Scen_Init set; AltBaseYear stays.
void ResetEditFlags();

// Puts the working scenario back on the calendar-year basis: population
// edits on the calendar year, the scenario marked edited, every alternate
// base year of the working scenario cleared (AltBaseYear -1), the area page
// refreshed from it, and its population growth-rate and survival-rate files
// no longer in use (their names stay).
void ClearAltBaseYr();

// Marks the alternate-base-year basis: the population is built from the
// alternate base year, population edits on that basis, the scenario edited.
void SetAltBaseYrBasis();

// The activity editor's basis choice: calendar-year and base-year editing.
void StoreEditorCtx(bool cal_year_editing, bool base_year_editing);

}  // namespace zanto::scenario
