// Scenario validation: the areas this edition supports (only the territory,
// area type 4 number 38), whether a scenario's output options are complete
// for its program mode, and whether it can run. The predicates report
// nothing; callers compose their own messages.
#pragma once

#include "scenario/scen_rec.hpp"

namespace zanto::scenario {

// Area predicates.
bool IsTerritoryArea(int area_type, int area_number);
bool IsValidAreaMethod(int area_method);
// Methods 1 and 2 for any area; 3 only for the territory, when its county is
// not split.
bool IsAreaMethodAllowed(int area_type, int area_number, int area_method);
bool IsAreaSelValid(int area_type, int area_number, int area_method);
bool AreaHasSubAreas(int area_type, int area_number);
bool IsValidSubArea(int sub_area);  // 1..70
// Type 1: number 0. The territory (unsplit): method 3. Others unchanged.
void NormaliseAreaSel(int area_type, int& area_number, int& area_method);

// Output-option predicates.
bool IsValidPMMode(int pm_mode);  // 1..3
bool IsValidHCMode(int hc_mode);  // 1, 8, 9, 11
bool IsValidSpeedBin(const ScenRec& scen);  // 1, 5, 10
// "Detail_Speeds" is set without a valid speed-bin width: the one rule the
// check of the options, their repair and the reader's list of missing keys
// apply.
bool SpeedBinMissing(const ScenRec& scen);
bool IsValidFuel(int fuel);       // 1..3
// Group 1..330 whose name in the exhaust (evap false) or evaporative bank is
// not the no-data name.
bool IsValidTG(int tech_group, bool evap);
// Whether a group (1..330) of the bank has data: installed by the owner of
// the group names (engine::Install_Scenario_Data_Access); until then every
// group in range counts as having data.
using TechGroupHasData = bool (*)(int tech_group, bool evap);
TechGroupHasData& tech_group_has_data_hook();
// The title differs from "<Untitled>" (an all-blank title counts as one).
bool ScenHasTitle(const ScenRec& scen);

// The output options of the scenario's type are complete (the type's own
// check, by the scenario's mode; false for a mode outside 1..3).
bool CheckModeOptions(const ScenRec& scen);
// A TALVEK scenario with "Detail_Speeds" and an invalid speed-bin width gets
// width 5; then CheckModeOptions.
bool FixModeOptions(ScenRec& scen);

// The scenario can run: the territory with an allowed method, a calendar
// year, a season, a model year and a class selected, a title, complete
// output options.
bool ScenComplete(const ScenRec& scen);

}  // namespace zanto::scenario
