// What the detailed-type reports (.my1/.my2, .out, .cyw) read of the
// calculation and of the area averages, in the terms the reports use:
// the exhaust mode a bag option reports for a class, the kind of age share
// that weights a pollutant and mode, the area's age shares and odometers,
// and the flex-point ages and group fuels of each model year. Ages and
// classes outside their tables are brought to the nearest end, so a report
// never reads outside an array.
#pragma once

#include "core/index_types.hpp"

namespace zanto::reports {

// The exhaust basic mode that bag option 1..6 reports for a class: classes
// 1, 2, 3, 16 and 17 modes 1, 2, 3, 6, 5, 10; the other classes 1, 2, 3, 1,
// 3, 10. kNoBasicMode for an option outside 1..6.
constexpr BasicMode BAGMODE(VehClass veh_class, int bag_option) noexcept {
    constexpr int light[6] = {1, 2, 3, 6, 5, 10};
    constexpr int other[6] = {1, 2, 3, 1, 3, 10};
    if (bag_option < 1 || bag_option > 6) return kNoBasicMode;
    const int c = index_value(veh_class);
    const bool unified = c == 1 || c == 2 || c == 3 || c == 16 || c == 17;
    return index_from<BasicMode>((unified ? light : other)[bag_option - 1]);
}

// The kind of age share (1 travel, 2 starts, 3 population) that weights a
// pollutant's mode: modes 1-5 and 10 travel, 6 starts, 7 population, and for
// particulates modes 8 and 9 travel; evaporative modes 1 and 2 starts, 3-8
// population. 0 for a pair that has none.
constexpr int SHARE_KIND(Pollutant pollutant, BasicMode basic_mode) noexcept {
    const int mode = index_value(basic_mode);
    if (pollutant == Pollutant::EvapHC) {
        if (mode == 1 || mode == 2) return 2;
        return mode >= 3 && mode <= 8 ? 3 : 0;
    }
    if ((mode >= 1 && mode <= 5) || mode == 10) return 1;
    if (mode == 6) return 2;
    if (mode == 7) return 3;
    if (pollutant == Pollutant::PM && (mode == 8 || mode == 9)) return 1;
    return 0;
}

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
