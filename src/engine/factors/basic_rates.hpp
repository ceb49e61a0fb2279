// Basic emission rates of an exhaust technology group: for every age of the
// model-year step, computed pollutant and basic mode, one rate per emission
// regime from the zero-mile and deterioration coefficients at the odometer
// reached (with the odometer repair reset of the groups that had one, the PM
// odometer caps and forms, the diesel PM Normal cap and the heavy-duty
// adjustment), then the regime fractions, and the fraction-weighted regime
// sets of the group's slot in TG_BER_NO_IM. Writes the regime-fraction rows
// without I/M (THC, CO, NOx) when the scenario asks for them or REGF is set.
#pragma once

#include "core/index_types.hpp"
#include "core/run_position.hpp"
#include "scenario/scen_rec.hpp"

#include <algorithm>
#include <string>

namespace zanto::engine {

// PM odometer caps (10,000 miles) of the linear and the exponential form.
inline constexpr float kPmCapLinear = 33.23f;
inline constexpr float kPmCapExponential = 19.82f;

// The groups whose odometer restarts with the repair programme of 2013/2014.
bool RepairResetGroup(int group) noexcept;

// The odometer of age a after the repair reset: `odo(a)` is the odometer at
// the end of each age 1..45 (10,000 miles). Never below 0. TAXI NOx keeps
// its odometer from 2015.
template <class Odo>
float RepairResetOdometer(const Odo& odo, int age, int cal_year, VehClass veh_class, Pollutant pollutant, int group) {
    float x = odo(age);
    const int y0 = cal_year == 2013 ? 2013 : 2014;
    if (cal_year >= y0 && RepairResetGroup(group) &&
        !(veh_class == VehClass::TAXI && pollutant == Pollutant::NOx && cal_year >= 2015)) {
        const int k = age - (cal_year - y0) - 1;
        if (k >= 1) x = x - std::max(odo(k), 0.0f);
    }
    return x < 0.0f ? 0.0f : x;
}

// The basic-rate step of the exhaust group in the position's slot (pos.tg in
// pos.tg_slot of TG_SLOTS), for the ages 1..min(last age of the step + 1, 45).
// The rates, regime fractions and regime sets of an age are kept for the
// other model years of the group in the class: under the numbers they are
// worked out from (the group's coefficients, forms and heavy-duty factors,
// its regime-growth table and polynomials, the regime-size factors, the
// choice of table), the age's are taken again where its odometers are the
// same; the regime-fraction listings (REGF) are always worked out.
void Calc_TG_BER(scenario::ScenRec& scen, RunPosition& pos);
// Forgets the kept rates (they are forgotten by themselves at a new class,
// area, calendar year or scenario).
void ForgetKeptBasicRates() noexcept;

// True when a QUILMARD scenario asks for the regime-fraction rows (its
// report option "RGn_RegFracs"), with and without I/M alike.
bool RegFracReportWanted(const scenario::ScenRec& scen) noexcept;

// One regime-fraction row: I/M indicator, class, model-year index, group,
// age, pollutant and the five fractions, each field followed by a blank; the
// text stays until the next row is built.
const std::string& RegFracRow(int im, VehClass veh_class, int model_year_index, int group, int age,
                              Pollutant pollutant, const float (&fractions)[5]);

// Forgets the per-scenario warnings (groups without an exhaust fuel letter).
void Reset_BER_Notices();

}  // namespace zanto::engine
