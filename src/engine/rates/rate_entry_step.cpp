// The rate entry step (see the header).
#include "engine/rates/rate_entry_step.hpp"

#include "engine/rates/rate_dumps.hpp"

namespace zanto::engine {
namespace {

// Plain numbers that the step's process and pollutant are compared with; kTHC, kTOG, kVOC and kCH4
// also index the cell tables when grams are added.
constexpr int kProcStart = 3;
constexpr int kProcMultiDayDiurnal = 11;
constexpr int kProcTyreWear = 14;
constexpr int kProcBrakeWear = 15;
constexpr int kEvapHC = 4;
constexpr int kNOx = 3;
constexpr int kTHC = 1;
constexpr int kTOG = 8, kVOC = 9, kCH4 = 11;

// A null cell is skipped, so a caller can leave out any output it does not keep.
void Add(float* cell, float v) noexcept {
    if (cell) *cell += v;
}

}  // namespace

// Works only from its arguments and adds to no cell. Evaporative steps weight five regime rates by
// their fractions; the others correct four ready-made rates, index 0 being the whole set and 1 to
// 3 its regimes.
RateEntryRates ComputeRateEntry(const RateStepValues& st, const RateEntryValues& e) noexcept {
    RateEntryRates r;
    const bool evap = st.pollutant == kEvapHC;
    // Tyre and brake wear ignore the step's ratio and use 1.
    r.std_ratio = st.process == kProcTyreWear || st.process == kProcBrakeWear ? 1.0f : st.std_ratio;
    const float a = e.ac_offset;
    if (evap) {
        float ber[5];
        for (int k = 0; k < 5; ++k)
            ber[k] = st.process == kProcMultiDayDiurnal
                         ? e.diur_day2[k] * e.soak_day_share2 + e.diur_day3[k] * e.soak_day_share3
                         : e.evap_ber[k];
        float w[5], wi[5];
        // The corrected rate rk is shared by both cases; only the regime fractions tell the rate
        // with I/M from the one without.
        for (int k = 0; k < 5; ++k) {
            const float rk = r.std_ratio * (ber[k] + a) * e.evap_cfac[k];
            w[k] = st.evap_regfrac[k] * rk;
            wi[k] = st.evap_im_regfrac[k] * rk;
        }
        r.ber_x_cfac = w[0] + w[1] + w[2] + w[3] + w[4];
        r.imber_x_cfac = wi[0] + wi[1] + wi[2] + wi[3] + wi[4];
        // Normal -> NORM, Moderate/High/VeryHi -> MODR, SuperHi -> HIGH.
        r.ber_x_cfac_reg[1] = w[0];
        r.ber_x_cfac_reg[2] = w[1] + w[2] + w[3];
        r.ber_x_cfac_reg[3] = w[4];
        r.imber_x_cfac_reg[1] = wi[0];
        r.imber_x_cfac_reg[2] = wi[1] + wi[2] + wi[3];
        r.imber_x_cfac_reg[3] = wi[4];
    } else {
        const float soak = st.process == kProcStart ? e.start_soak_cf : 1.0f;
        for (int k = 0; k < 4; ++k) {
            // The soak factor is folded into the stored factor, so the dumps print the product:
            // 1.2 with a soak factor of 0.5 gives 0.6.
            r.cfac[k] = st.process == kProcStart ? e.cfac[k] * soak : e.cfac[k];
            r.im_cfac[k] = r.cfac[k];
            r.ber_x_cfac_reg[k] = (st.ber_no_im[k] + a) * r.std_ratio * r.cfac[k];
            r.imber_x_cfac_reg[k] = r.std_ratio * (st.ber_im[k] + a) * r.im_cfac[k];
        }
        // Element 0 must be read here, because the regime sum below overwrites it.
        r.ber_x_cfac = r.ber_x_cfac_reg[0];
        r.imber_x_cfac = r.imber_x_cfac_reg[0];
    }
    r.ber_x_cfac_reg[0] = r.ber_x_cfac_reg[1] + r.ber_x_cfac_reg[2] + r.ber_x_cfac_reg[3];
    r.imber_x_cfac_reg[0] = r.imber_x_cfac_reg[1] + r.imber_x_cfac_reg[2] + r.imber_x_cfac_reg[3];
    // With CFNO on, the exhaust rate is the one corrected as a whole set; with it off, the sum of
    // the separately corrected regimes.
    r.rn = st.cfno ? r.ber_x_cfac : r.ber_x_cfac_reg[0];
    r.ri = st.cfno ? r.imber_x_cfac : r.imber_x_cfac_reg[0];
    // Other pollutants keep the default species, which the accumulation does not read for them.
    if (st.pollutant == kTHC || evap) {
        const int source = evap ? kSpeciesEvap : kSpeciesExhaust;
        r.species_no_im = HC_Species(r.rn, source, st.fuel, st.fuel_era, st.cat_flag, st.cls, st.mode);
        r.species_im = HC_Species(r.ri, source, st.fuel, st.fuel_era, st.cat_flag, st.cls, st.mode);
    }
    return r;
}

// Adds to the cells and never resets them, so repeated calls for one entry count it twice. The
// range check comes first because p indexes the cell tables.
void AccumulateRateEntry(const RateStepValues& st, const RateEntryRates& r, const RateEntryCells& c) noexcept {
    const int p = st.pollutant;
    if (p < 1 || p > 11) return;
    const float w = st.tech_pop_frac * st.activity;
    Add(c.grams_no_im[p], w * r.rn);
    Add(c.grams_im[p], w * r.ri);
    // NO2 is added beside NOx, not taken out of it: rate 2, share 0.5, activity 100 and ratio 0.1
    // add 100 to NOx and 10 to NO2.
    if (p == kNOx) {
        Add(c.no2_no_im, r.rn * st.tech_pop_frac * st.no2_ratio * st.activity);
        Add(c.no2_im, r.ri * st.tech_pop_frac * st.no2_ratio * st.activity);
    }
    if (p == kTHC || p == kEvapHC) {
        const float tp = st.tech_pop_frac;
        Add(c.grams_no_im[kTOG], tp * r.species_no_im.tog * st.activity);
        Add(c.grams_no_im[kVOC], tp * r.species_no_im.voc * st.activity);
        Add(c.grams_no_im[kCH4], tp * r.species_no_im.ch4 * st.activity);
        Add(c.grams_im[kTOG], tp * r.species_im.tog * st.activity);
        Add(c.grams_im[kVOC], tp * r.species_im.voc * st.activity);
        Add(c.grams_im[kCH4], tp * r.species_im.ch4 * st.activity);
    }
    // Evaporative grams go into the THC cell as well as their own, so THC gathers both exhaust and
    // evaporative steps.
    if (p == kEvapHC) {
        Add(c.grams_no_im[kTHC], r.rn * st.tech_pop_frac * st.activity);
        Add(c.grams_im[kTHC], r.ri * st.tech_pop_frac * st.activity);
    }
}

void DumpRateEntry(const RateStepValues& st, const RateEntryValues& e, const RateEntryRates& r, float grams_no_im,
                   float grams_im) {
    if (st.cls != VehClass::TAXI || st.process != 1 || st.pollutant == kEvapHC) return;
    ZantoDumpRow row;
    row.model_year_index = st.model_year_index;
    row.slot = st.slot;
    row.regime = 0;
    row.pollutant = st.pollutant;
    row.mode = st.mode;
    row.process = st.process;
    row.veh_class = static_cast<int>(st.cls);
    row.column = st.column;
    row.s = e.s;
    row.t = e.t;
    row.h = e.h;
    row.grams_no_im = grams_no_im;
    row.grams_im = grams_im;
    row.ber_x_cfac = r.ber_x_cfac;
    row.imber_x_cfac = r.imber_x_cfac;
    row.activity = st.activity;
    row.tech_pop_frac = st.tech_pop_frac;
    row.cfac = r.cfac[0];
    row.im_cfac = r.im_cfac[0];
    row.std_ratio = r.std_ratio;
    DumpZantoCalc(kZantoDumpUnit, row);
    // The second row reuses the first and changes only the two rates to the regime sums; the
    // factors printed stay those of index 0.
    if (st.cfno) return;
    row.ber_x_cfac = r.ber_x_cfac_reg[0];
    row.imber_x_cfac = r.imber_x_cfac_reg[0];
    DumpZantoCalc(kZantoRegDumpUnit, row);
}

// Accumulation runs before the dump, so the printed grams are running totals that include this
// entry.
void Zanto_RateEntry(const RateStepValues& step, const RateEntryValues& entry, const RateEntryCells& cells,
                     bool test) {
    const RateEntryRates r = ComputeRateEntry(step, entry);
    AccumulateRateEntry(step, r, cells);
    if (!test) return;
    const int p = step.pollutant;
    // The range test must precede the indexing; an outside pollutant or a null cell prints as 0.
    const float gn = p >= 1 && p <= 11 && cells.grams_no_im[p] ? *cells.grams_no_im[p] : 0.0f;
    const float gi = p >= 1 && p <= 11 && cells.grams_im[p] ? *cells.grams_im[p] : 0.0f;
    DumpRateEntry(step, entry, r, gn, gi);
}

}  // namespace zanto::engine
