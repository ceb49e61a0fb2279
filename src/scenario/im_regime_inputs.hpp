// The I/M regime parameters of the scenario file (its VQ-IM header record
// and the edits of the wizard): whether they are in force, and per row (class
// and fuel, see IMRegimeRowOf) the percent reductions of the Very High and
// Super High regimes and the calendar year they start. The regime fractions
// of the engine read them.
#pragma once

#include "core/index_types.hpp"

#include <array>

namespace zanto::scenario {

struct IMRegimeRow {
    int very_high_pct = 0;
    int super_high_pct = 0;
    int start_year = 2020;
};
inline constexpr int kIMRegimeRows = 13;
struct IMRegimeInputs {
    bool IMRegimeSwitch = false;
    std::array<IMRegimeRow, kIMRegimeRows> IMRegimeParams{};  // rows 1..13 at [0..12]
};
// The program-wide parameters (set by the scenario-file reader and the
// wizard).
IMRegimeInputs& IM_REGIME_INPUTS();
// Row 1..13 of the parameters for a class and fuel; 0 when the combination
// has none.
int IMRegimeRowOf(VehClass veh_class, Fuel fuel) noexcept;

}  // namespace zanto::scenario
