// The rate entry step of the fleet-rate routine: for one entry (humidity
// entry h, temperature entry t, speed-or-time entry s) of a step of
// Zanto_Calc it applies the correction factors to the step's basic rates,
// derives NO2 and the hydrocarbon species, and adds the results into
// Grams_NO_IM, Grams_IM, Grams_NO2_NO_IM and Grams_NO2_IM.
//
// Zanto_Calc hands it the step values in one record (ZantoStep): fixed for
// the step (slot, pollutant, basic mode, process, fuel, technology column,
// TechPopFrac, Activity, basic rates) and, per entry, the indices and the
// evaporative basic rates of the entry.
#pragma once

#include "core/index_types.hpp"

#include <array>

namespace zanto::engine {

struct ZantoStep {
    // The model year.
    VehClass veh_class = VehClass::PC;
    int model_year_index = 0;
    int cal_year = 0;
    int age = 0;
    // The slot and its group for the step's kind (exhaust or evaporative).
    int slot = 0;
    bool evap = false;
    int tg = 0;
    // The step.
    Pollutant pollutant = Pollutant::THC;
    int mode = 0;                       // basic mode 1..10
    Process process = Process::RunningExhaust;
    int fuel = 0;                       // 1 petrol, 2 diesel, 3 LPG
    int cat_flag = 0;                   // 1 no catalyst, 2 catalyst
    int fuel_era = 0;                   // speciation year set 1 or 2
    int etech = 0;                      // technology column 1 NCAT, 2 CAT, 3 DSL, 4 LPG
    float tech_pop_frac = 0.0f;         // TechPopFrac of the step's group
    float activity = 0.0f;              // Activity of the step
    float pm_size_frac = 1.0f;          // particulate size factor (PM steps; 1 otherwise)
    // Exhaust steps: the basic rates of regime sets 0 ALL, 1 NORM, 2 MODR,
    // 3 HIGH without and with I/M (BER_NO_IM_COL, BER_IM_COL).
    std::array<float, 4> ber_no_im{};
    std::array<float, 4> ber_im{};
    // Evaporative steps: the regime fractions with I/M (EVAP_IM_REGFRAC) of
    // regimes 1..5 at [0..4].
    std::array<float, 5> evap_im_regfrac{};
    // The entry loop's limits: h 1..h_count, t 1..t_count, s 1..s_count.
    int h_count = 0;
    int t_count = 0;
    int s_count = 0;
    // The entry.
    int h = 0;
    int t = 0;
    int s = 0;
    // Evaporative steps: the basic rates of regimes 1..5 at [0..4] of the
    // entry (EVAP_BER) for processes 5 to 10; 0 for process 11, whose
    // multi-day diurnal rates the entry step forms itself.
    std::array<float, 5> evap_ber{};
};

// The rate entry step for the entry step.h, step.t, step.s.
void Zanto_RateEntry(const ZantoStep& step);

// Tests watch the entries: the observer, when set, is called with every
// entry Zanto_RateEntry is handed. nullptr removes it.
using ZantoEntryObserver = void (*)(const ZantoStep& step);
void SetZantoEntryObserver(ZantoEntryObserver observer) noexcept;

}  // namespace zanto::engine
