// Evaporative correction factors of a technology group: the temperature,
// vapour-pressure and activity factors of hot soak (mode 1) and running loss
// (mode 2), 1.0 for the resting and diurnal modes 3, 4, 6, 7, and for petrol
// groups from 2004 the ethanol adjustment of all six, in the group's slot of
// the run array EVAP_CF:
//   TALVEK, QUILMARD: (age 1..45, regime, mode, slot, hour 1..24 of 26),
//                     averaged over the season's months;
//   ZANTO:            (temperature entry, regime, mode, slot, time bin
//                     1..kZantoEvapBins: parked-time bin 1..37 for hot soak,
//                     trip-duration bin 1..37 of 124 for running loss, whose
//                     entries read the first 30), at the season's own RVP.
// Units: degrees F, psi, minutes.
#pragma once

#include "core/run_position.hpp"
#include "data/evap_tables.hpp"
#include "engine/factors/regimes.hpp"
#include "scenario/scen_rec.hpp"

namespace zanto::engine {

// The ethanol-sensitive share tables of hot soak and running loss, and the
// regime multipliers of the ethanol-sensitive share (hot soak, running loss,
// diurnal) and of the resting loss.
inline data::EvapPolyTable& ETOH_SHARE_HS() { return data::EVAP_TEMP_POLY_A(); }
inline data::EvapPolyTable& ETOH_SHARE_RL() { return data::EVAP_TEMP_POLY_B(); }
inline data::EvapWeightTable& ETOH_MULT() { return data::EVAP_TEMP_WEIGHT(); }
inline data::EvapWeightTable& ETOH_MULT_REST() { return data::EVAP_TEMP_WEIGHT_ALT(); }

// The share w of a group's regime at temperature T: the record's quartic at
// T held to the record's bounds (0 for a group outside 1..330).
float ClampQuartic(const data::EvapPolyTable& table, int group, Regime r, float temp_f);

// Hot-soak temperature and RVP factor of a regime of group g: 1 at 75 F and
// 9 psi.
float EvapHotSoakTRF(Regime r, int g, float temp_f, float rvp_psi);
// Running-loss factor of a regime of group g at temperature T, RVP R and trip
// duration D minutes; 0 for a regime without data (p4 + p5 = 0).
float EvapRunLossTRF(Regime r, int g, float temp_f, float rvp_psi, float minutes);

// Fills the position's slot of EVAP_CF (see the top of this file). The
// position's class, slot, group, calendar year, model year and season are
// checked: one outside its range is an error under "EvapTempRVPCF" and
// nothing is written. A non-finite factor fails the input file (the error
// names the routine and the temperature or RVP it came from).
void EvapTempRVPCF(scenario::ScenRec& scen, RunPosition& pos);

}  // namespace zanto::engine
