// The built-in coefficient tables of the evaporative basic rates and factors
// of the evaporative technology groups (1..330), restored at every reset:
// regime-fraction curves, hot-soak equation types, running-loss age slopes
// and trip coefficients, resting and diurnal temperature curves, and the
// temperature, vapour-pressure and trip-duration coefficients of the
// evaporative correction factors. The zero-mile and deterioration cells of
// pollutant 4 are in the basic-rate tables (basic_rate_tables.hpp).
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "scenario/model_dims.hpp"

namespace zanto::data {

// Regime-fraction curves: coefficient 1..4, regime group 1..5 (group g holds
// the curve of regime 6 - g: 1 Super High ... 5 Normal), basic mode, group.
using EvRegFracCoefTable =
    Table<float, Dim<int, 1, 4>, Dim<int, 1, 5>, Dim<BasicMode, 1, 10>, Dim<TechGroup, 1, 330>>;
// One value per regime and group.
using EvRegimeGroupTable = Table<float, Dim<zanto::Regime, 1, 5>, Dim<TechGroup, 1, 330>>;
// Hot-soak equation type per regime and group: 1 linear in age, 2 linear in
// odometer, 3 exponential in age, 4 exponential in odometer; 0 without data.
using EvEqTypeTable = Table<int, Dim<zanto::Regime, 1, 5>, Dim<TechGroup, 1, 330>>;
// Temperature curves: c1, c2, c3 (T, T^2, T^3 above the break), c4 (slope of
// the low line), per regime and group.
using EvTempCoefTable = Table<float, Dim<int, 1, 4>, Dim<zanto::Regime, 1, 5>, Dim<TechGroup, 1, 330>>;
// Correction-factor coefficients: coefficient 1..6, record 1..50 (record =
// (basic mode - 1) x 5 + regime), group.
using EvTgCoefTable = Table<float, Dim<int, 1, 6>, Dim<int, 1, 50>, Dim<TechGroup, 1, 330>>;

EvRegFracCoefTable& EV_REGFRAC_COEF();
EvEqTypeTable& EV_HTSK_EQTYPE();
EvRegimeGroupTable& EV_AGE_COEF();
EvRegimeGroupTable& EV_RUNLS_TRIP_A();
EvRegimeGroupTable& EV_RUNLS_TRIP_B();
EvTempCoefTable& EV_REST_TCOEF();
EvTempCoefTable& EV_DIUR_TCOEF();
EvTgCoefTable& EV_TG_COEF();

// The record of EV_TG_COEF of a basic mode (1..10) and regime.
constexpr int EvTgRecord(BasicMode mode, zanto::Regime r) noexcept {
    return (index_value(mode) - 1) * 5 + static_cast<int>(r);
}

// Clears the tables and loads their built-in values (a step of the reset).
void Load_EvapRate_Defaults();

}  // namespace zanto::data
