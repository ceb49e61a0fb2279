// The body of one rate entry of the fleet-rate calculation: correction
// factors, the rates without and with I/M, hydrocarbon species of one
// combination of humidity entry h, temperature entry t and speed-or-time
// entry s, and the rows of the dumps. The step values come from the step
// record (ZantoStep) and the entry's factors from RateEntryInputs, which
// Zanto_RateEntry reads from the run arrays; nothing here allocates. The
// body lives in zanto_rate_entry.cpp beside the entry.
#pragma once

#include "engine/rates/hc_species.hpp"
#include "engine/rates/zanto_rate_entry.hpp"

namespace zanto::engine {

// The factors of one entry, read from the run arrays.
struct RateEntryInputs {
    float cfac[4] = {};          // E_ALLCF(t, s, h, p, m, slot, k), k = 0..3
    float start_soak_cf = 1.0f;  // START_SOAK_CF(p, slot, s), start entries
    float evap_cfac[5] = {};     // EVAP_CF(t, k, m, slot, s), k = 1..5
    float diur_day2[5] = {};     // EV_DIUR(2, t, k, slot), multi-day diurnal
    float diur_day3[5] = {};     // EV_DIUR(3, t, k, slot)
    float ac_offset = 0.0f;      // Get_AC_Offset(h, t, p, m, slot, class, 1)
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

// The entry's rates and species.
RateEntryRates ComputeRateEntry(const ZantoStep& step, const RateEntryInputs& in) noexcept;

// The calculation dump rows of the entry on 7393 and, with CFNO off, 7395
// (the caller checks TEST). grams_no_im / grams_im are the entry's cells of
// its own pollutant after the entry added to them.
void DumpRateEntry(const ZantoStep& step, const RateEntryRates& rates, float grams_no_im, float grams_im);

}  // namespace zanto::engine
