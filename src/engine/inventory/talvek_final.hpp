// The finalisation of one reporting period of a TALVEK run: fuel use by
// carbon balance, sulfur dioxide and lead from the fuel, the calendar-year
// totals, the report copy with its process totals, fuel/technology table
// sums and report-group rows, travel in kilometres, the whole-day values
// and the I/M blend of an averaged area. It works on InvResults only and
// reports nothing.
#pragma once

#include "core/run_position.hpp"
#include "core/units.hpp"
#include "engine/inventory/inv_results.hpp"
#include "scenario/scen_rec.hpp"

#include <span>

namespace zanto::engine {

// Area indices of the reporting periods: below 1 the calendar-year total of a
// By-Area run, 1..69 one area, 99 the averaged area (blended with the I/M
// weight).
inline constexpr int kAreaIndexTotal = 0;
inline constexpr int kAreaIndexAverage = 99;

// The carbon-balance, fuel and sulfur/lead constants of the fuel step.
inline constexpr float kCarbonWtCO2 = 0.273f;
inline constexpr float kCarbonWtCO = 0.429f;
inline constexpr float kCarbonWtTHC = 0.866f;
inline constexpr float kPetrolFuelFactor = 375.0f;
inline constexpr float kDieselFuelFactor = 90.0f;
inline constexpr float kTonnesPerShortTon = 0.9071847f;
inline constexpr float kLitresPerGallon = 3.7853f;
inline constexpr float kSulfurFactorPetrol = 0.0000056700183f;
inline constexpr float kSulfurFactorDiesel = 0.0000064152205f;
inline constexpr float kLeadFactor = 0.0009988104f;
using units::kKmPerMile;

// Finalises the reporting period named by the run position's area index
// (calendar year from the run position, limited to the years of the fuel
// tables) and leaves the finished period in the REPORT stage.
void Talvek_Final(const scenario::ScenRec& scen, const RunPosition& pos);

// Completes the REPORT stage as filled from AREA or TOTAL: evaporative THC,
// process totals (the species totals for the scenario's hydrocarbon choice),
// the tables GAS and TOT, and the report-group rows. One step of Talvek_Final.
void Report_Totals(const scenario::ScenRec& scen);

}  // namespace zanto::engine
