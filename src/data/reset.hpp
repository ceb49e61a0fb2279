// The three routines that put the program data back to their built-in values:
//  - Reset_All_ProgData: everything, before every input file is read, when the
//    scenario editor opens and at the first level of the editors' data
//    preparation;
//  - Load_ProgConst_Defaults: the program constants that one scenario's data
//    edits change, before each scenario;
//  - Set_IM_Defaults: the built-in I/M programme table and the per-sub-area
//    I/M schedule defaults.
// The first two are fixed sequences of loader calls with cooperative stop
// points between groups of steps (the run's stop check, which ends the
// calculation thread by unwinding when a stop has been requested and returns
// at once on any other thread).
#pragma once

#include <cstdint>

namespace zanto::data {

void Reset_All_ProgData();
// The number of Reset_All_ProgData calls so far (counted as each begins):
// what was written into the program data before the last of them is gone.
std::uint32_t ProgDataResets() noexcept;
void Load_ProgConst_Defaults();
void Set_IM_Defaults();
// Restores the built-in coefficient tables of the emission-rate steps
// (basic rates, correction factors, evaporative and I/M tables); a step of
// the reset.
void Load_Rate_Defaults();

// The reset of the regime-growth tables, a step of Reset_All_ProgData. The
// tables belong to the regime-fraction step of the engine, which installs its
// reset here when the program starts; none is called until then.
using RegimeGrowthReset = void (*)();
void SetRegimeGrowthReset(RegimeGrowthReset reset) noexcept;

}  // namespace zanto::data
