// The scenario block of the scenario file (BEGIN-SCENARIO ... END-SCENARIO):
// reading it key by key into a scenario record, every value checked as it is
// read, the user data files read when their key is met, and the check of the
// finished scenario as a whole.
#pragma once

#include "scenario/scen_file_records.hpp"
#include "scenario/scen_rec.hpp"

#include <string>
#include <string_view>

namespace zanto::scenario {

// Reads the block after BEGIN-SCENARIO up to END-SCENARIO into the scenario
// (which holds the new-scenario defaults). True when every line was accepted
// and the scenario is complete; false after one error reported under
// "RetStatus".
bool ReadScenData(int channel, ScenRec& scen);

// The converters of list values; each composes its message in ScenFileMsg.
bool ConvertMYrList(const ScenTokens& rec, ScenRec& scen);
bool ConvertVehList(const ScenTokens& rec, ScenRec& scen);
bool ConvertZantoList(const ScenTokens& rec, ScenRec& scen);

// The keys that keep a scenario from being complete, joined by ", " ("" when
// it is complete).
std::string MissingScenKeys(const ScenRec& scen);

}  // namespace zanto::scenario
