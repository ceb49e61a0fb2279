// One rate entry of the fleet-rate calculation: correction factors, the rates
// without and with I/M, hydrocarbon species and NO2 of one combination of
// humidity entry h, temperature entry t and speed-or-time entry s, and their
// weighted contributions to the result arrays. The fleet-rate loops fill the
// step values once per slot, pollutant and basic mode and the entry values
// per entry; nothing here allocates.
#pragma once

#include "core/index_types.hpp"
#include "engine/rates/hc_species.hpp"

namespace zanto::engine {

// Values fixed for the entry loop of one slot, pollutant and basic mode.
struct RateStepValues {
    int model_year_index = 0;
    int age = 1;
    int slot = 1;
    int pollutant = 1;   // 1..7, 10
    int mode = 1;        // basic mode 1..10
    int process = 1;     // PROCESS code
    VehClass cls = VehClass::PC;
    Fuel fuel = Fuel::Petrol;
    int fuel_era = 2;
    int cat_flag = 2;
    int column = 2;      // rate column 1 NCAT, 2 CAT, 3 DSL, 4 LPG
    float tech_pop_frac = 0.0f;
    float activity = 0.0f;
    float std_ratio = 1.0f;  // STD_RATIO(p, slot)
    float no2_ratio = 0.0f;  // NO2_Ratio(class, slot, age), NOx only
    // Exhaust: basic rates of the regime columns ALL, NORM, MODR, HIGH.
    float ber_no_im[4] = {};
    float ber_im[4] = {};
    // Evaporative: regime fractions without (EV_REGFRAC at age, mode, slot)
    // and with I/M (RF_IM), regimes Normal..SuperHi.
    float evap_regfrac[5] = {};
    float evap_im_regfrac[5] = {};
    bool cfno = false;  // option CFNO: the all-regime rates are used
};

// Values of one entry.
struct RateEntryValues {
    int s = 1, t = 1, h = 1;
    float cfac[4] = {};        // E_ALLCF(t, s, h, p, m, slot, k), k = 0..3
    float start_soak_cf = 1.0f; // START_SOAK_CF(p, slot, s), process 3
    float evap_cfac[5] = {};   // EVAP_CF(t, k, m, slot, s)
    float evap_ber[5] = {};    // the process's regime rates (not process 11)
    float diur_day2[5] = {};   // EV_DIUR(2, t, k, slot), process 11
    float diur_day3[5] = {};   // EV_DIUR(3, t, k, slot), process 11
    float soak_day_share2 = 0.0f;  // SOAK_DAY_SHARE(2, fuel)
    float soak_day_share3 = 0.0f;  // SOAK_DAY_SHARE(3, fuel)
    float ac_offset = 0.0f;    // Get_AC_Offset(h, t, p, m, slot, class, 1)
};

// What an entry computes (the working values the dumps print).
struct RateEntryRates {
    float cfac[4] = {};
    float im_cfac[4] = {};
    float std_ratio = 1.0f;
    float ber_x_cfac = 0.0f, imber_x_cfac = 0.0f;
    float ber_x_cfac_reg[4] = {}, imber_x_cfac_reg[4] = {};
    float rn = 0.0f, ri = 0.0f;
    HcSpecies species_no_im, species_im;
};

// The result-array cells of the entry (s, t, h, X, ., col): one pointer per
// pollutant row 1..11 of Grams_NO_IM and Grams_IM (index 0 unused; only the
// rows the entry adds to are read), and the NO2 cells.
struct RateEntryCells {
    float* grams_no_im[12] = {};
    float* grams_im[12] = {};
    float* no2_no_im = nullptr;
    float* no2_im = nullptr;
};

// Steps 1 to 8 of the entry: its rates and species.
RateEntryRates ComputeRateEntry(const RateStepValues& step, const RateEntryValues& entry) noexcept;

// Step 9: adds the weighted contributions into the cells.
void AccumulateRateEntry(const RateStepValues& step, const RateEntryRates& rates, const RateEntryCells& cells) noexcept;

// Step 10 (the caller checks TEST): the calculation dump rows of the entry
// on 7393 and, with CFNO off, 7395. grams_no_im / grams_im are the updated
// cells of the entry's own pollutant.
void DumpRateEntry(const RateStepValues& step, const RateEntryValues& entry, const RateEntryRates& rates,
                   float grams_no_im, float grams_im);

// All of one entry: compute, accumulate, and dump when test is set.
void Zanto_RateEntry(const RateStepValues& step, const RateEntryValues& entry, const RateEntryCells& cells,
                     bool test);

}  // namespace zanto::engine
