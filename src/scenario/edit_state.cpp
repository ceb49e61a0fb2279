// The editing state of the scenario set and the editor's working scenario
// (see the header): their one record each, the reset of the edit flags, the
// changes of the population basis, the I/M area and the editor's context.
#include "scenario/edit_state.hpp"

#include "scenario/areas.hpp"
#include "scenario/validation.hpp"

namespace zanto::scenario {

EditState& ProgEditState() {
    static EditState state;
    return state;
}

ScenRec& EditScen() {
    static ScenRec scen;
    return scen;
}

EditStateHooks& edit_state_hooks() {
    static EditStateHooks hooks;
    return hooks;
}

void ResetEditFlags() {
    EditState& es = ProgEditState();
    const int alt_base_year = es.AltBaseYear;
    es = EditState{};
    es.CurScenNo = -1;
    es.PrevScenNo = -1;
    es.Scen_Init = true;
    es.AltBaseYear = alt_base_year;
}

void ClearAltBaseYr() {
    EditState& es = ProgEditState();
    es.AltBase_InUse = false;
    es.CalYr_Edited = true;
    es.Base_Edited = false;
    es.ScenEdited = true;
    ScenRec& working = EditScen();
    working.byr.fill(false);
    es.AltBaseYear = -1;
    if (edit_state_hooks().refresh_area_page) edit_state_hooks().refresh_area_page(working);
    working.use_file(1) = false;  // population growth rates
    working.use_file(3) = false;  // survival rates
}

void SetAltBaseYrBasis() {
    EditState& es = ProgEditState();
    es.AltBase_InUse = true;
    es.CalYr_Edited = false;
    es.Base_Edited = true;
    es.ScenEdited = true;
}

void StoreEditorCtx(bool cal_year_editing, bool base_year_editing) {
    ProgEditState().Scen_CalYr = cal_year_editing;
    ProgEditState().Scen_BaseYr = base_year_editing;
}

}  // namespace zanto::scenario
