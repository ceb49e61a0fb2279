// Regime fractions by odometer: how the vehicles of one exhaust technology
// group divide among the five emission regimes at an age, from a polynomial
// in the odometer or from the 30-bin regime-growth tables (option flag REGL,
// on by default, chooses the tables), reduced for the Very High and Super
// High regimes by the regime-size factors of the territory's I/M programme,
// the removed share going to Normal. Odometers are in units of 10,000 miles.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "engine/factors/regimes.hpp"
#include "scenario/im_regime_inputs.hpp"
#include "scenario/model_dims.hpp"

#include <array>
#include <cstdint>

namespace zanto::engine {

// Regime-growth table: element 0 the odometer bin width W (0 where the group
// and pollutant have no table), elements 1..30 the percentage of the group's
// vehicles in the regime for odometer bin k, centred on (k - 0.5) W.
using RegGrowthTable = Table<float, Dim<int, 0, 30>, Dim<Regime, 1, 5>, Dim<Pollutant, 1, 11>,
                             Dim<int, 1, kTechGroupCount>>;
// Regime-fraction polynomial c1 + c2 x + c3 x^2 + c4 sqrt(x) in percent, by
// coefficient 1..4, regime slot (1 Super High .. 5 Normal), pollutant, group.
using RegFracCoefTable = Table<float, Dim<int, 1, 4>, Dim<int, 1, 5>, Dim<Pollutant, 1, 11>,
                               Dim<int, 1, kTechGroupCount>>;

// The program-wide tables: for calendar years after 2014, in 2014 and before
// 2014. A scenario's regime-growth user data file replaces entries of
// REGG_TAB.
RegGrowthTable& REGG_TAB();
RegGrowthTable& REGG_TAB_2014();
RegGrowthTable& REGG_TAB_PRE2014();
RegFracCoefTable& REGFRAC_COEF();

// Puts the built-in values of the three regime-growth tables and of the
// polynomial coefficients back, forgets the warnings of the tables and puts
// the regime-growth lookup back as it was before a regime-growth user data
// file switched it on (before each input file, so that a regime-growth file
// of one input file does not change the next).
void Reset_RegimeGrowth_Defaults();
// The built-in values of the tables and coefficients alone (a scenario
// whose regime-growth lines differ from those of the scenario before it).
void Restore_RegimeGrowth_Tables();
// The lines of a regime-growth user data file were written into REGG_TAB.
void Note_RegimeGrowth_Changed() noexcept;
// Whether a regime-growth user data file is in effect for the scenario: one
// switches the lookup (option REGL) on when it is off, with the information
// "Regime Lookup Activated"; without one, a lookup a file switched on goes
// back off (as the tables' reset puts it back).
void Set_RegimeGrowthFileInEffect(bool in_effect);

// Coefficient k (1..4) of regime r, read through the reversed storage order.
inline float RegFracCoef(const RegFracCoefTable& t, int k, Regime r, Pollutant p, int group) {
    return t(k, 6 - static_cast<int>(r), p, group);
}

// The number of the tables' last change (Reset_RegimeGrowth_Defaults, which
// also forgets the warnings of the tables, Restore_RegimeGrowth_Tables, the
// lines of a user data file written into them): work kept from the tables
// as they were before is not taken again.
std::uint32_t RegimeGrowthResets() noexcept;

// The regime-growth table of a calendar year.
const RegGrowthTable& RegGrowthTableFor(int cal_year);

// The regime's share (a fraction) at odometer x, interpolated linearly
// between the bin centres of the table; 0 for evaporative HC and where the
// bin width is 0. Below the centre of bin 1 the bin-1 value holds, beyond the
// centre of bin 30 the bin-30 value. A group outside 1..330 is refused with
// an error message (0).
float RegSizeInterp(Regime r, Pollutant p, int group, float x, const RegGrowthTable& table);

// The I/M regime parameters of the scenario file (IM_REGIME_INPUTS) are of
// the scenario model: scenario/im_regime_inputs.hpp.

// State of the current basic-rate call of one technology group.
struct RegimeFractionState {
    std::array<float, 5> RegSizeFac{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};  // regimes 1..5 at [0..4]
    float TONORMALS = 0.0f;  // share moved to Normal at the last age and pollutant
    RegFracTable REGFRAC_TAB;  // normalised table fractions, never reduced
};
RegimeFractionState& REGIME_FRACTION_STATE();

// Sets the regime-size factors for the calendar year, class and fuel (a
// class or fuel outside the 21 and the three is refused with an error
// message, the factors 1). With REGF set, writes the factors to diagnostic
// unit 8288.
void Set_RegSizeFac(int cal_year, VehClass veh_class, Fuel fuel);

// Regime fractions of group (1..330) in slot (1..10), model-year index
// (1..76), pollutant and age (1..45) at odometer x, into REGFRAC(., age,
// pollutant) and REGFRAC_TAB, with TONORMALS and the first ages of negative
// Normal fractions. step_odometer is the age's odometer before the repair
// reset (diagnostics only). With REGF set, writes units 8289 to 8291. True
// when a Normal share came out negative before it was clamped (the first
// ages were lowered to this one).
bool Calc_RegFrac(int group, int slot, int model_year_index, Pollutant p, int age, float x, int cal_year,
                  VehClass veh_class, Fuel fuel, float step_odometer);

// The first ages of a negative Normal fraction of slot and model-year index,
// lowered to `age` (Calc_RegFrac's note, also made for rates taken again).
void NoteNegativeNormal(int slot, int model_year_index, Pollutant p, int age);

}  // namespace zanto::engine
