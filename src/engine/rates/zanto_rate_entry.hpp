// The rate entry step of the fleet-rate routine: for one entry (humidity
// entry h, temperature entry t, speed-or-time entry s) of a step of
// Zanto_Calc it applies the correction factors to the step's basic rates,
// derives NO2 and the hydrocarbon species, and adds the results into
// Grams_NO_IM, Grams_IM, Grams_NO2_NO_IM and Grams_NO2_IM.
//
// Zanto_Calc hands it the step values in one record (ZantoStep): fixed for
// the step (slot, pollutant, basic mode, process, fuel, technology column,
// TechPopFrac, Activity, basic rates, ratios and the cells the entries read
// and add to) and, per entry, the indices and the evaporative basic rates
// of the entry. Nothing here allocates.
#pragma once

#include "core/index_types.hpp"
#include "engine/factors/ac_offset.hpp"
#include "engine/factors/zanto_cf.hpp"
#include "engine/rates/hc_species.hpp"

#include <array>
#include <cstddef>

namespace zanto::engine {

// Where the entries of one step read and add: element addresses at the
// step's fixed indices and the strides of the entry indices, taken once per
// step from the run arrays. `ok` is false when an entry of the step would
// lie outside an array (a scenario without humidity entries has no cells
// for a start entry); the step then adds nothing.
struct ZantoStepCells {
    bool ok = false;
    // The step's block of E_ALLCF (its pollutant, mode and slot).
    ZantoCfBlock allcf;
    // START_SOAK_CF(p, slot, s) at s = 1.
    const float* start_soak = nullptr;
    std::size_t start_soak_s = 0;
    // EVAP_CF(t, k, m, slot, s) at t = s = 1, k = 1..5 at [0..4].
    const float* evap_cf[5] = {};
    std::size_t evap_cf_s = 0;
    // EV_DIUR(2 and 3, t, k, slot) at t = 1, k = 1..5 at [0..4].
    const float* diur2[5] = {};
    const float* diur3[5] = {};
    std::size_t diur_t = 0;
    // Grams_NO_IM, Grams_IM (s, t, h, process, row, column) at s = t = h = 1
    // for the rows the step adds to (index = row 1..11; others null), and
    // Grams_NO2_NO_IM, Grams_NO2_IM (s, t, h, process, column) for NOx.
    float* no_im[12] = {};
    float* im[12] = {};
    float* no2_no_im = nullptr;
    float* no2_im = nullptr;
    std::size_t grams_t = 0, grams_h = 0;
};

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
    BasicMode mode{};                   // basic mode 1..10
    Process process = Process::RunningExhaust;
    Fuel fuel = kNoFuel;                // petrol, diesel or LPG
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

    // Set once per step by PrepareRateEntryStep, read by every entry.
    float std_ratio = 1.0f;             // STD_RATIO(pollutant, slot)
    float no2_ratio = 0.0f;             // NO2 share of NOx (NOx steps; 0 otherwise)
    float soak_day_share2 = 0.0f;       // SOAK_DAY_SHARE(2, fuel)
    float soak_day_share3 = 0.0f;       // SOAK_DAY_SHARE(3, fuel)
    // Evaporative steps: the regime fractions without I/M (EV_REGFRAC).
    std::array<float, 5> evap_regfrac{};
    bool cfno = false;                  // option CFNO: the all-regime rates are used
    bool test = false;                  // option TEST: the calculation dumps are written
    bool ac = false;                    // the air-conditioning offset applies to the step
    AcOffsetView ac_offsets;            // its offsets, when it does
    HcSpeciesRows species_rows;         // THC and evaporative HC steps
    ZantoStepCells cells;
};

// Fills the per-step part of the record (ratios, shares, options and the
// cells) from the run arrays; the entries then only walk them.
void PrepareRateEntryStep(ZantoStep& step);

// The rate entry step for the entry step.h, step.t, step.s: its correction
// factors from the run arrays, its rates, their contributions added into the
// class's result arrays, and the dump rows under TEST.
void Zanto_RateEntry(const ZantoStep& step);

// Every entry of an exhaust step, in the order h, t, s (s fastest), with
// the results of Zanto_RateEntry for each (the step's shared values taken
// once). Evaporative steps go entry by entry through Zanto_RateEntry.
void Zanto_RateEntries(ZantoStep& step);

// True when the step's entries must be handed over one by one in the order
// h, t, s: an observer watches, the dumps are written, or the step has no
// cells.
bool ZantoEntriesGoOneByOne(const ZantoStep& step) noexcept;

// The entries step.t, step.s of every humidity entry of an evaporative step
// whose rates do not depend on the humidity entry (no air-conditioning
// offset): the rates once, their contributions added at each h; step.h ends
// at h_count + 1. A step that goes one by one, an exhaust step or one with
// the offset goes through Zanto_RateEntry for h = 1..h_count.
void Zanto_EvapEntryAtEveryHumidity(ZantoStep& step);

// Tests watch the entries: the observer, when set, is called with every
// entry Zanto_RateEntry is handed, after its contributions were added.
// nullptr removes it.
using ZantoEntryObserver = void (*)(const ZantoStep& step);
void SetZantoEntryObserver(ZantoEntryObserver observer) noexcept;

}  // namespace zanto::engine
