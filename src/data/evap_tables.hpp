// The evaporative temperature tables: clamped quartic polynomials of the
// temperature by evaporative case (1..5) and evaporative technology group
// (1..330), and the two five-value weight vectors by case.
#pragma once

#include "core/table.hpp"
#include "scenario/model_dims.hpp"

namespace zanto::data {

using EvapCase = int;     // 1..5
using EvapGroup = int;    // 1..330, evaporative group numbering

// A quartic in the temperature x (degrees Fahrenheit), x held to its bounds.
struct EVAP_POLY_REC {
    float x4;      // coefficient of x to the fourth power
    float x3;      // coefficient of x cubed
    float x2;      // coefficient of x squared
    float x1;      // coefficient of x
    float x0;      // constant term
    float lower;   // lower bound of x, degrees Fahrenheit
    float upper;   // upper bound of x, degrees Fahrenheit

    // The value at temp_f (degrees Fahrenheit); 0 for an all-zero record.
    float value_at(float temp_f) const noexcept {
        const float x = temp_f < lower ? lower : (temp_f > upper ? upper : temp_f);
        return x4 * x * x * x * x + ((x3 * x + x2) * x + x1) * x + x0;
    }
};
static_assert(sizeof(EVAP_POLY_REC) == 7 * sizeof(float));

using EvapPolyTable = Table<EVAP_POLY_REC, Dim<EvapCase, 1, 5>, Dim<EvapGroup, 1, kTechGroupCount>>;
using EvapWeightTable = Table<float, Dim<EvapCase, 1, 5>>;

// The program-wide tables (zero until the first reset).
EvapWeightTable& EVAP_TEMP_WEIGHT();
EvapWeightTable& EVAP_TEMP_WEIGHT_ALT();
EvapPolyTable& EVAP_TEMP_POLY_A();
EvapPolyTable& EVAP_TEMP_POLY_B();

}  // namespace zanto::data
