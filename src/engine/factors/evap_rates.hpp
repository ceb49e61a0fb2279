// Evaporative basic rates of a technology group (evaporative HC, pollutant
// 4): for the group in one evaporative slot of the current model year, the
// regime fractions by age and basic mode (EV_REGFRAC), the hot-soak and
// running-loss rates by age and regime (run arrays EV_HTSK, EV_RUNLS and the
// per-trip increments EV_RUNLS_TRIP), and the resting and diurnal losses by
// day, hour (TALVEK, QUILMARD) or temperature entry (ZANTO) and regime (run
// arrays EV_REST, EV_DIUR for the hours the process applies to, EV_REST_ALL,
// EV_DIUR_ALL over all hours). The evaporative entries of TG_BER_NO_IM are
// left at 0: the evaporative rates travel in these arrays.
//
// Units: grams per trip (hot soak, running loss), grams per hour (resting,
// diurnal); degrees F, psi, odometer in 10,000 miles.
#pragma once

#include "core/index_types.hpp"
#include "core/run_position.hpp"
#include "core/table.hpp"
#include "engine/factors/regimes.hpp"
#include "scenario/scen_rec.hpp"

#include <span>

namespace zanto::engine {

inline constexpr int kEvTripBins = 124;

// Regime fractions without I/M: regime, age, basic mode, evaporative slot.
using EvRegFracTable = Table<float, Dim<Regime, 1, 5>, Dim<Age, 1, 45>, Dim<BasicMode, 1, 10>, Dim<TgSlot, 1, 10>>;
// Running-loss increment per trip: trip-duration bin, regime, age, slot.
using EvRunLsTripTable = Table<float, Dim<int, 1, kEvTripBins>, Dim<Regime, 1, 5>, Dim<Age, 1, 45>, Dim<TgSlot, 1, 10>>;

// The fixed module arrays (cleared at the start of each model year).
EvRegFracTable& EV_REGFRAC();
EvRunLsTripTable& EV_RUNLS_TRIP();
// The clearing of a slot's running-loss increments passes over the ages
// nothing wrote; a writer of EV_RUNLS_TRIP other than the evaporative step
// notes each age of a slot it writes.
void NoteRunLossTripWritten(int slot, int age) noexcept;

// The step record shared by the routine and its workers.
struct EvapStepRec {
    VehClass veh_class = VehClass::PC;
    int slot = 1;
    int tg = 1;
    Fuel fuel = Fuel::Petrol;
    Pollutant pollutant = Pollutant::EvapHC;
    int first_month = 1;
    int last_month = 12;
    int month_count = 12;
    int age = 1;
    Regime regime = Regime::Normal;
    BasicMode mode{1};
    int cal_year = 2020;
    int season = 15;
    bool zanto = false;
    const scenario::ScenRec* scen = nullptr;
};
EvapStepRec& EvapStep();

// The evaporative basic rates of the position's evaporative slot (see the
// top of this file). The position's class, slot, group, calendar year and
// season are checked: one outside its range is an error under
// "Calc_Evap_TG_BER" and nothing is computed. A non-finite rate fails the
// input file (the error names the routine and the value it came from).
// The resting and diurnal losses of a slot are kept for the other slots and
// model years of the same inputs (the group's curves and multi-day factors,
// its class factor, the temperatures and vapour pressures), the regime
// fractions of an age for the other model years of the group (its curve
// coefficients).
void Calc_Evap_TG_BER(scenario::ScenRec& scen, RunPosition& pos);
// Forgets the kept losses and fractions (forgotten by themselves at a new
// area, calendar year or scenario, the fractions at a new scenario).
void ForgetKeptEvapRates() noexcept;

// Clears REG_BER(age, 4, mode, every regime) for the step's age.
void Zero_Regime_BER(BasicMode mode);

// The workers, in the order Calc_Evap_TG_BER calls them for each age.
void Evap_HotSoak_BER();
void Evap_RunLoss_BER();
void Evap_RestLoss_BER();
void Evap_RestLoss_MultiDay();
void Evap_Diurnal_BER();
void Evap_Diurnal_MultiDay();

// The partial-day resting or diurnal loss of a regime of group g, with the
// coefficients of the mode, regime and group taken once: at temperature T
// (degrees F) and vapour pressure P (psi) the vapour-pressure factor times the
// regime's temperature curve, whose constant is b.
struct ParkedLossCurve {
    ParkedLossCurve(BasicMode mode, Regime r, int g, float b_const);
    float loss(float temp_f, float rvp_psi) const noexcept;

    float k1, k2, k3, k4;  // vapour-pressure coefficients
    float c1, c2, c3, c4;  // temperature curve
    float b;               // curve constant
    bool high;             // the High regime's break points
};

// The hot-soak and resting/diurnal class factor of groups 15, 17, 35, 37
// (1 for every other group).
float EvapClassFactor(int group, VehClass veh_class);

// The day-2 and day-3 factors of the multi-day modes (4 resting, 7 diurnal).
struct MultiDayFactors {
    float day2;
    float day3;
};
MultiDayFactors EvapMultiDayFactors(BasicMode mode, int group);

// Sets the four fixed per-model-year arrays of the correction factors to 0
// (REGFRAC and EV_REGFRAC here): the parts their writers noted, or (whole,
// at the start of a calendar year and with full clearing) every element.
void Zero_CF_ModelYear_Work(bool whole = false) noexcept;

}  // namespace zanto::engine
