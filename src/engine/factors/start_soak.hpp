// Start-soak correction factors: for every exhaust technology group of the
// current model year, the start factor of each pollutant from the group's
// soak curve and multiplier, averaged over the hour's soak distribution
// (TALVEK, QUILMARD: time entry = hour 1..24) or kept per soak bin (ZANTO:
// time entry = soak bin 1..37), and the share of starts after a short soak.
// Results in the run work arrays START_SOAK_CF (pollutant, slot, time entry)
// and START_SOAK_SHARE (time entry, slot).
#pragma once

#include "core/index_types.hpp"
#include "scenario/scen_rec.hpp"

#include <array>

namespace zanto::engine {

// The soak curve of a pollutant (1..11) and curve group (1..3) at a soak of
// `minutes`: the first piece up to the pollutant's break, the second beyond;
// the soak is evaluated at no more than 720 minutes. 0 for pollutants
// without a curve.
float StartSoakCurve(Pollutant p, int curve_group, int minutes) noexcept;

// The multiplier of a pollutant, multiplier group (1..4) and class type
// (1, or 2 for the unified-cycle classes); 0 where the table has none.
float StartSoakMult(Pollutant p, int mult_group, int class_type) noexcept;

// Share of an SCR diesel group's start emission by soak bin (1..37).
extern const std::array<float, 37> SCR_START_CURVE;
// Start factor of SCR diesel groups, written into their NOx row.
inline constexpr float kScrStartFactor = 3.591f;

void StartSoakCF(scenario::ScenRec& scen, VehClass veh_class);

}  // namespace zanto::engine
