// Preparation of one scenario for its run: the I/M and program-constant
// defaults reloaded, the once-per-scenario data edits applied, the report
// files opened, the scenario recorded as the one in hand, and its temperature
// and speed lists converted from degrees C and km/h (as entered) to degrees F
// and mph (as the model computes).
#pragma once

#include "core/run_position.hpp"
#include "scenario/scen_rec.hpp"

namespace zanto::run {

// The scenario in hand and its number; none and -1 outside a scenario.
int& CurScenNumber();
scenario::ScenRec*& CurScen();
void ClearCurScen();

// The list conversions, in place; the markers of unused entries (-999 for a
// temperature, -1 for a speed) are kept.
void ConvertTempsCtoF(scenario::ZantoList& temps);
void ConvertSpeedsKmhToMph(scenario::ZantoList& speeds);

void PrepareScenRun(scenario::ScenRec& scen, RunPosition& pos);

}  // namespace zanto::run
