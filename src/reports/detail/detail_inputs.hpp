// What the detailed-type reports (.my1/.my2, .out, .cyw) read of the
// calculation and of the area averages, in the terms the reports use: the
// hydrocarbon choice, the area's age shares and odometers, and the
// flex-point ages and group fuels of each model year. The exhaust mode a bag
// option reports for a class and the kind of age share that weights a
// pollutant and mode are the calculation's own (BAGMODE, SHARE_KIND,
// engine/detail/quilmard_calc.hpp). Ages and classes outside their tables
// are brought to the nearest end, so a report never reads outside an array.
#pragma once

#include "core/index_types.hpp"

namespace zanto::reports {

// The pollutant the hydrocarbon columns show: the scenario's HC choice
// 1..11, THC for any other number.
constexpr Pollutant HcChoice(int hc_mode) noexcept {
    return hc_mode >= 1 && hc_mode <= 11 ? index_from<Pollutant>(hc_mode) : Pollutant::THC;
}

// The area's share of an age 1..45 in the class's fleet, all fuels, of a
// kind 1..3 (travel, starts, population); 0 for another kind.
float AreaAgeShare(int age, VehClass veh_class, int kind) noexcept;
// The area-average odometer at an age, all fuels, and of a fuel; 10,000
// miles.
float AreaOdoAge(int age, VehClass veh_class) noexcept;
float AreaOdoFuelAge(int age, Fuel fuel, VehClass veh_class) noexcept;

// The flex-point age of a model year (index 1..76) and pollutant, entry 1
// without I/M and 2 with I/M, as the calculation left it.
int FlexAge(int entry, int model_year_index, Pollutant pollutant) noexcept;
// The flex-point age (by pollutant) and the fuel (no fuel counts as petrol)
// of the group in slot 1..20 of a model year, stored with the model year.
int TgFlexAge(int slot, int model_year_index, Pollutant pollutant) noexcept;
Fuel TgFuel(int slot, int model_year_index) noexcept;
// The group id of a slot of a model year; 0 for none.
int TgIdOfSlot(int slot, int model_year_index) noexcept;
// An age brought into 1..45.
constexpr int ClampAge(int age) noexcept { return age < 1 ? 1 : (age > 45 ? 45 : age); }

}  // namespace zanto::reports
