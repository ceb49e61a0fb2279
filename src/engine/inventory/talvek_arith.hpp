// The arithmetic of one technology group's inventory (the age pass of
// Talvek_Calc and the derived fuel, sulfur dioxide and lead): the values of
// one hour of one pollutant and mode as the hourly arithmetic forms them, and
// a watch on them for tests and diagnostics.
//
// Units: rates in grams per unit of the process's activity (mile, trip,
// vehicle-hour or hour of idling), activity per hour, emissions in tonnes.
#pragma once

#include "core/index_types.hpp"
#include "engine/inventory/talvek_calc.hpp"
#include "engine/rates/hc_species.hpp"

#include <array>

namespace zanto::engine {

// The working values of one hour (regime groups 0 ALL, 1 NORM, 2 MODR,
// 3 HIGH; evaporative values by regime 1..5 at [0..4]).
struct TalvekHour {
    Pollutant pollutant{};  // 1..11
    BasicMode mode{};       // basic mode 1..10 of the rate tables
    Process process{};      // output process 1..15
    int hour = 0;       // 1..24
    // Exhaust groups.
    std::array<float, 4> ber{};
    std::array<float, 4> imber{};
    std::array<float, 4> cfac{};
    std::array<float, 4> im_cfac{};
    // Evaporative groups.
    std::array<float, 5> ev_imfrac{};
    std::array<float, 5> ev_ber{};
    std::array<float, 5> ev_cfac{};
    // The heavy-duty I/M record's flag, the two switches the heavy-duty dump
    // prints, and the benefit (0..1).
    bool hdv_im = false;
    bool use_mdv = false;
    bool use_lookup = true;
    float im_ben = 0.0f;
    float std_ratio = 1.0f;
    float activity = 0.0f;
    // The month averages: the all-regimes ("Original") rates and the rates
    // by regime group, element 0 the sum of 1..3.
    float ber_x_cfac = 0.0f;
    float imber_x_cfac = 0.0f;
    std::array<float, 4> reg_ber_x_cfac{};
    std::array<float, 4> reg_imber_x_cfac{};
    // The rate pair applied, the weight turning a rate into tonnes, and the
    // hydrocarbon species of the pair (THC and evaporative HC only).
    float rate_no_im = 0.0f;
    float rate_im = 0.0f;
    float emis_weight = 0.0f;
    HcSpecies species_no_im;
    HcSpecies species_im;
};

// Called at the end of every hour of the age pass, after the hour's values
// have been added into level 1 of InvAcc; nullptr removes it.
using TalvekHourObserver = void (*)(const TalvekHour& hour, const TalvekFrame& frame);
void SetTalvekHourObserver(TalvekHourObserver observer) noexcept;

// The speciation fuel era of a calendar year: 1 up to 1991 for petrol and
// LPG, up to 1993 for diesel; 2 after.
int TalvekFuelEra(Fuel fuel, int cal_year) noexcept;

// Forgets which scenario was warned about out-of-table I/M benefit codes
// (tests).
void ResetTalvekWarnings() noexcept;

}  // namespace zanto::engine
