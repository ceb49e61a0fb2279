// The engine's side of a scenario's data: the program data that its what-if
// edits write and read (the activity sums, the speed and technology-group
// fractions, the weather tables), reached by the scenario layer through the
// hooks installed here, and the tables its user data files replace
// (population growth, regime growth, survival), put in the scenario's state
// by the run and the editors' data preparation.
#pragma once

#include "scenario/scen_list.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/user_data_files.hpp"
#include "scenario/wis_apply.hpp"
#include "scenario/wis_records.hpp"

#include <span>

namespace zanto::engine {

// The same row of a sub-area's own weather table (TEMP_PROFILE, RH_PROFILE,
// RVP_TABLE; sub-areas 1..69) as scenario::WIS_AreaAvgWeatherRow gives of the
// area average; empty outside the table.
std::span<float> WIS_SubAreaWeatherRow(scenario::AreaAvgWeather kind, int index, int sub_area);

// Writes the values of a checked edit into the program data its item type
// names (the interim I/M constants, scenario data, excepted); false when a
// speed-fraction target was refused by its store.
bool WIS_PutEditData(const scenario::ScenRec& scen, const scenario::WISItem& edit);
// Replaces the value of a checked edit by the program data at the level of
// its item type, in the units of the scenario file.
void WIS_GetEditData(const scenario::ScenRec& scen, scenario::WISItem& edit);

// Writes the lines into the tables they replace (population growth of the
// territory, REGG_TAB, the long- and short-term survival rates), in order.
void StoreUserFileLines(const scenario::UserFileLines& lines);
// Puts the tables the user data files replace in the state the scenario
// runs with: their built-in values with the lines of the files of the
// scenario and of those before it in the list over them
// (scenario::UserFilesFor), and the regime-growth lookup switched on for a
// regime-growth file. A table already in that state is left as it is; each
// program-data reset puts every one back to its built-in values. With the
// TEST option, the dump of each kind the scenario names.
void Apply_User_Files(const scenario::ScenarioList& list, const scenario::ScenRec& scen);
// The TEST option's dump of a user data file's kind (survival rates on
// units 7178, 7179; population growth rates).
void DumpUserFileKind(scenario::UserFileKind kind);

// Whether a technology group of the bank has a name other than the no-data
// name.
bool TechGroupHasData(int tech_group, bool evap);

// Installs the edits' routines above, and the program-data resets of a
// scenario file's reading (data/reset.hpp), in the scenario layer's hooks
// (scenario::wis_prog_data_hook, scenario::tech_group_has_data_hook,
// scenario::scen_data_resets). Called once at start-up, before a scenario
// file is read or an editor opens.
void Install_Scenario_Data_Access();

}  // namespace zanto::engine
