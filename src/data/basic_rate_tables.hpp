// Basic emission-rate coefficients of the technology groups: for each regime,
// the zero-mile rate `BER_ZM` and the deterioration coefficient `BER_DR` by
// pollutant, basic mode and group. Built-in data, restored at every reset:
// the exhaust pollutants from one generated module, the evaporative
// pollutant (4) from another.
#pragma once

#include "core/table.hpp"
#include "core/index_types.hpp"
#include "scenario/model_dims.hpp"

namespace zanto::data {

using BerTable = Table<float, Dim<Pollutant, 1, 11>, Dim<BasicMode, 1, 10>, Dim<TechGroup, 1, 330>>;

BerTable& BER_ZM(zanto::Regime regime);
BerTable& BER_DR(zanto::Regime regime);

// Clears both tables of every regime, then loads the built-in cells.
void Load_BER_Defaults();

// The two loaders of the built-in cells (src/data/defaults): exhaust
// pollutants, and pollutant 4. Each writes only its own cells.
void Load_Exhaust_BER_Cells();
void Load_Evap_BER_Cells();

}  // namespace zanto::data
