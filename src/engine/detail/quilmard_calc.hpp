// The per-model-year calculation of a QUILMARD scenario. At the end of every
// model year of a class it turns the model year's per-group, per-regime basic
// rates and correction factors into the fleet rates of every age, computed
// pollutant and basic mode, hour by hour and for the day, without and with
// I/M (MYR_RATE_NOIM, MYR_RATE_IM), weighted over the model year's
// technology groups by their fractions; records the groups, their fuels and
// flex ages (TG_ID_MY, TG_FUEL_MY, TG_FLEX_AGE_MY); writes the model-year
// rows when asked; and fits the deterioration lines (BEF_*, TG_BEF_*).
//
// Odometers are in units of 10,000 miles; rates in grams per mile, per trip,
// per minute or per hour as their basic mode has them.
#pragma once

#include "core/index_types.hpp"
#include "core/run_position.hpp"
#include "core/table.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/soak_time.hpp"
#include "scenario/scen_rec.hpp"

#include <functional>

namespace zanto::engine {

// ---- Fixed tables of the detailed type ----

// The pollutants computed: 1 to 7 and 10.
constexpr bool POLFLAG(Pollutant p) noexcept { return POL_CALC(p); }
// The kind of a pollutant's mode, the number of the activity that weights
// it (ACT_TYPE, engine/rates/zanto_calc.hpp): 1 travel, 2 starts, 3
// population, 0 for a pair weighted by none. It picks the hourly profile
// (travel, starts or flat) that forms the day value and, in the reports,
// the area's age shares that weight the ages.
int SHARE_KIND(Pollutant p, BasicMode mode) noexcept;
// The exhaust basic mode that bag option 1..6 reports for a class: classes
// 1, 2, 3, 16 and 17 modes 1, 2, 3, 6, 5, 10; the other classes 1, 2, 3, 1,
// 3, 10. kNoBasicMode for an option outside 1..6.
BasicMode BAGMODE(VehClass v, int bag_option) noexcept;
// The output process of a pollutant and mode; kNoProcess where there is none.
Process QuilmardProcess(Pollutant p, BasicMode mode) noexcept;

// ---- Working tables of the model year ----

using HourProfileTable = Table<float, Dim<Hour, 1, kHourCount>, Dim<int, 1, 3>>;
using OdoMyAgeTable = Table<float, Dim<Age, 1, kAgeCount>>;
using OdoFuelAgeTable = Table<float, Dim<Age, 1, kAgeCount>, Dim<Fuel, 1, 3>>;
// Weight of each age per fuel; slot 4 all fuels (the regressions' weights).
using RegWeightTable = Table<float, Dim<Age, 1, kAgeCount>, Dim<Fuel, 1, 4>>;

struct QuilmardWork {
    HourProfileTable hour_profile;  // HOUR_PROFILE
    OdoMyAgeTable odo_my_age;       // ODO_MY_AGE
    OdoFuelAgeTable odo_fuel_age;   // ODO_FUEL_AGE
    RegWeightTable reg_weight;      // REG_WEIGHT
    SoakHourShares soak_day_share;  // SOAK_DAY_SHARE, of the class of the call
    bool fuel_present[4] = {false, false, false, false};  // petrol, diesel, LPG, any
    int first_month = 1, last_month = 12, month_count = 12;
    int first_age = 1, upper_age = 1;
    Age age = kFirstAge;     // the model year's age in the calendar year
    bool pop_flag = false;   // the area has vehicles of the class at that age
    SubArea sub_area = kNoSubArea;
};
// The program-wide working tables (rebuilt on every call).
QuilmardWork& QUILMARD_WORK();

// ---- Steps ----

// The whole calculation of the position's model year (see the top).
void Quilmard_Calc(scenario::ScenRec& scen, RunPosition& pos);

// HOUR_PROFILE of the class: travel (1) and starts (2) by hour, each
// divided by its sum (all 0 when the sum is not above 0), and 1/24 (3).
void Quilmard_HourProfiles(const RunPosition& pos, QuilmardWork& w);
// REG_WEIGHT of the model year (see quilmard_calc.cpp).
void Quilmard_AgeWeights(const RunPosition& pos, QuilmardWork& w);
// The deterioration lines of the model year, from the day rates and the
// working tables.
void Quilmard_Regressions(const scenario::ScenRec& scen, const RunPosition& pos, const QuilmardWork& w);

// The flex-point ages of the model year without and with I/M (entry 1,
// entry 2) and of an exhaust slot, for a pollutant: held within 1..upper age.
int FlexAge(int entry, int model_year_index, Pollutant p, int upper_age) noexcept;
int TgFlexAge(int slot, Pollutant p, int upper_age) noexcept;

// Clears the class's rates, MYR_RATE_NOIM and MYR_RATE_IM: the ages of
// each model year Quilmard_Calc wrote since the last clearing (the others
// were not written and are 0), then both count as cleared. With the full
// clearing (SetInvAccFullClearing) both are cleared whole.
void ZeroQuilmardRates();

// Called at the end of each Quilmard_Calc with the position (for tests and
// checks of the results); empty to remove.
void SetQuilmardObserver(std::function<void(const scenario::ScenRec&, const RunPosition&)> observer);

}  // namespace zanto::engine
