// Coefficient tables of the exhaust correction factors by technology group:
// temperature coefficients, the NOx humidity base and coefficient, and the
// seasonal-fuel and diesel-programme fuel-effect factors. Built-in data,
// restored at every reset.
#pragma once

#include "core/table.hpp"
#include "core/index_types.hpp"
#include "scenario/model_dims.hpp"

namespace zanto::data {

// c1..c3 by coefficient, basic mode, pollutant, group and regime set 1..3.
using TmprCoefTable = Table<float, Dim<int, 1, 3>, Dim<BasicMode, 1, 10>, Dim<Pollutant, 1, 11>,
                            Dim<TechGroup, 1, kTechGroupCount>, Dim<zanto::RegimeSet, 1, 3>>;
// By basic mode, group and regime set 1..3.
using NoxHumTable =
    Table<float, Dim<BasicMode, 1, 10>, Dim<TechGroup, 1, kTechGroupCount>, Dim<zanto::RegimeSet, 1, 3>>;
// By basic mode, pollutant, variant 1..8 and group.
using FuelEffectTable =
    Table<float, Dim<BasicMode, 1, 10>, Dim<Pollutant, 1, 11>, Dim<int, 1, 8>, Dim<TechGroup, 1, kTechGroupCount>>;

TmprCoefTable& TMPR_COEF();
NoxHumTable& NOX_HUM_BASE();
NoxHumTable& NOX_HUM_COEF();
FuelEffectTable& FUEL_EFFECT_G();
FuelEffectTable& FUEL_EFFECT_D();

// Clears the five tables and loads their built-in cells.
void Load_ExhCF_Defaults();

}  // namespace zanto::data
