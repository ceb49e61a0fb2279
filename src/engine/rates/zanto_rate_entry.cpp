// The rate entry step (see zanto_rate_entry.hpp and rate_entry_step.hpp):
// the per-step cells and ratios, and each entry's read of its factors, its
// rates and its contributions. The body and the entry share this file so
// that the body is inlined into the entry.
#include "engine/rates/zanto_rate_entry.hpp"

#include "core/options.hpp"
#include "engine/factors/ac_offset.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/no2_ratio.hpp"
#include "engine/rates/rate_entry_step.hpp"
#include "engine/rates/rate_dumps.hpp"
#include "engine/rates/zanto_calc.hpp"
#include "engine/work/work_arrays.hpp"

#include <algorithm>
#include <array>

namespace zanto::engine {

namespace {

ZantoEntryObserver g_observer = nullptr;

constexpr int kTHC = index_value(Pollutant::THC), kTOG = index_value(Pollutant::TOG),
              kVOC = index_value(Pollutant::VOC), kCH4 = index_value(Pollutant::CH4);

// True when index i of dimension d of the array can be reached (lower bound 1).
bool fits(const RunArray& a, int d, int hi) { return a.allocated() && hi >= 1 && hi <= a.extent(d).count; }

// The cells of the step, or ok = false when one would lie outside its array.
ZantoStepCells cells_of(const ZantoStep& st) {
    ZantoStepCells c;
    RunArrays& ra = RUN_ARRAYS();
    const int h = st.h_count, t = st.t_count, s = st.s_count;
    if (h <= 0 || t <= 0 || s <= 0) return c;
    const int p = static_cast<int>(st.pollutant), col = st.etech;
    if (col < 1 || col > 4 || st.slot < 1 || st.slot > 10) return c;
    RunArrays::GramsArray& gn = ra.Grams_NO_IM;
    RunArrays::GramsArray& gi = ra.Grams_IM;
    if (!fits(gn, 0, s) || !fits(gn, 1, t) || !fits(gn, 2, h) || !gi.allocated()) return c;
    // The rows the step adds to: its own, and for THC and evaporative HC
    // the species rows (evaporative HC also THC).
    const bool species = st.evap || st.pollutant == Pollutant::THC;
    const int rows[5] = {p, kTOG, kVOC, kCH4, kTHC};
    const int nrows = st.evap ? 5 : (species ? 4 : 1);
    for (int i = 0; i < nrows; ++i) {
        const int row = rows[i];
        c.no_im[row] = &gn(1, 1, 1, st.process, index_from<Pollutant>(row), col);
        c.im[row] = &gi(1, 1, 1, st.process, index_from<Pollutant>(row), col);
    }
    c.grams_t = gn.stride(1);
    c.grams_h = gn.stride(2);
    if (st.pollutant == Pollutant::NOx) {
        if (!ra.Grams_NO2_NO_IM.allocated() || !ra.Grams_NO2_IM.allocated()) return c;
        c.no2_no_im = &ra.Grams_NO2_NO_IM(1, 1, 1, st.process, col);
        c.no2_im = &ra.Grams_NO2_IM(1, 1, 1, st.process, col);
    }
    const ZantoCfShape& cf = ra.e_allcf_shape;
    const RunArrays::EvapCfArray& ev = ra.EVAP_CF;
    const TgSlot slot = index_from<TgSlot>(st.slot);
    if (st.evap) {
        if (!fits(ev, 0, t) || !fits(ev, 4, s)) return c;
        for (Regime k : kAllRegimes)
            c.evap_cf[index_value(k) - 1] = ev.cptr(1, k, st.mode, slot, 1);
        c.evap_cf_s = ev.stride(4);
        if (st.process == Process::MultiDayDiurnal) {
            const RunArrays::EvParkedLossArray& d = ra.EV_DIUR;
            if (!fits(d, 1, t)) return c;
            for (Regime k : kAllRegimes) {
                c.diur2[index_value(k) - 1] = d.cptr(2, 1, k, slot);
                c.diur3[index_value(k) - 1] = d.cptr(3, 1, k, slot);
            }
            c.diur_t = d.stride(1);
        }
    } else {
        if (!ra.E_ALLCF.allocated() || t > cf.t || s > cf.s || h > cf.h) return c;
        c.allcf = ZantoCfOf(st.pollutant, st.mode, st.slot);
        if (st.process == Process::StartExhaust) {
            if (!fits(ra.START_SOAK_CF, 2, s)) return c;
            c.start_soak = ra.START_SOAK_CF.cptr(st.pollutant, slot, 1);
            c.start_soak_s = ra.START_SOAK_CF.stride(2);
        }
    }
    c.ok = true;
    return c;
}

// The entry's factors.
RateEntryInputs inputs_of(const ZantoStep& st) {
    const ZantoStepCells& c = st.cells;
    RateEntryInputs in;
    const auto t = static_cast<std::size_t>(st.t - 1), s = static_cast<std::size_t>(st.s - 1);
    if (st.evap) {
        for (std::size_t k = 0; k < 5; ++k) in.evap_cfac[k] = c.evap_cf[k][t + s * c.evap_cf_s];
        if (st.process == Process::MultiDayDiurnal)
            for (std::size_t k = 0; k < 5; ++k) {
                in.diur_day2[k] = c.diur2[k][t * c.diur_t];
                in.diur_day3[k] = c.diur3[k][t * c.diur_t];
            }
    } else {
        for (RegimeSet k : index_range(RegimeSet::ALL, RegimeSet::HIGH))
            in.cfac[index_value(k)] = c.allcf.at(st.t, st.s, st.h, k);
        if (c.start_soak) in.start_soak_cf = c.start_soak[s * c.start_soak_s];
    }
    if (st.ac) in.ac_offset = st.ac_offsets.get(st.h, st.t, 1);
    return in;
}

// The species of an entry's two rates (x_no_im, x_im as converted). The
// species of a rate depend on the rate and the step's rows only, so an
// entry whose rate equals the one kept for its temperature and speed-or-time
// entry at the previous humidity entry takes the kept species.
struct KeptSpecies {
    float x_no_im, x_im;
    HcSpecies no_im, im;
};
// Temperature x speed-or-time entries an exhaust step keeps species for; a
// step with more converts every rate.
constexpr std::size_t kKeptSpecies = 1024;
thread_local std::array<KeptSpecies, kKeptSpecies> t_kept_species;

// The hydrocarbon species of an exhaust THC entry's rates added to its
// species rows (one conversion when both rates agree). `kept` (or null)
// holds what the entry's cells converted at the previous humidity entry
// (`reuse`) and is left holding this entry's conversions.
inline void add_species(const ZantoStep& st, std::size_t g, float rn, float ri, KeptSpecies* kept, bool reuse) {
    const ZantoStepCells& c = st.cells;
    const float tp = st.tech_pop_frac, act = st.activity;
    HcSpecies sn, si;
    if (kept) {
        sn = reuse && kept->x_no_im == rn ? kept->no_im : HC_SpeciesOf(st.species_rows, rn);
        si = ri == rn ? sn : reuse && kept->x_im == ri ? kept->im : HC_SpeciesOf(st.species_rows, ri);
        *kept = {rn, ri, sn, si};
    } else {
        sn = HC_SpeciesOf(st.species_rows, rn);
        si = ri == rn ? sn : HC_SpeciesOf(st.species_rows, ri);
    }
    c.no_im[kTOG][g] += tp * sn.tog * act;
    c.no_im[kVOC][g] += tp * sn.voc * act;
    c.no_im[kCH4][g] += tp * sn.ch4 * act;
    c.im[kTOG][g] += tp * si.tog * act;
    c.im[kVOC][g] += tp * si.voc * act;
    c.im[kCH4][g] += tp * si.ch4 * act;
}

// The kept species of entry st.t, s0 + 1 (s0 from 0).
inline std::size_t kept_at(const ZantoStep& st, int s0) {
    return static_cast<std::size_t>(st.t - 1) * static_cast<std::size_t>(st.s_count) + static_cast<std::size_t>(s0);
}

}  // namespace

RateEntryRates ComputeRateEntry(const ZantoStep& st, const RateEntryInputs& e) noexcept {
    RateEntryRates r;
    const bool wear = st.process == Process::TyreWear || st.process == Process::BrakeWear;
    r.std_ratio = wear ? 1.0f : st.std_ratio;
    const float a = e.ac_offset;
    if (st.evap) {
        float w[5], wi[5];
        for (std::size_t k = 0; k < 5; ++k) {
            const float ber = st.process == Process::MultiDayDiurnal
                                  ? e.diur_day2[k] * st.soak_day_share2 + e.diur_day3[k] * st.soak_day_share3
                                  : st.evap_ber[k];
            const float rk = r.std_ratio * (ber + a) * e.evap_cfac[k];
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
        const bool start = st.process == Process::StartExhaust;
        for (std::size_t k = 0; k < 4; ++k) {
            r.cfac[k] = start ? e.cfac[k] * e.start_soak_cf : e.cfac[k];
            r.im_cfac[k] = r.cfac[k];
            r.ber_x_cfac_reg[k] = (st.ber_no_im[k] + a) * r.std_ratio * r.cfac[k];
            r.imber_x_cfac_reg[k] = r.std_ratio * (st.ber_im[k] + a) * r.im_cfac[k];
        }
        r.ber_x_cfac = r.ber_x_cfac_reg[0];
        r.imber_x_cfac = r.imber_x_cfac_reg[0];
    }
    r.ber_x_cfac_reg[0] = r.ber_x_cfac_reg[1] + r.ber_x_cfac_reg[2] + r.ber_x_cfac_reg[3];
    r.imber_x_cfac_reg[0] = r.imber_x_cfac_reg[1] + r.imber_x_cfac_reg[2] + r.imber_x_cfac_reg[3];
    r.rn = st.cfno ? r.ber_x_cfac : r.ber_x_cfac_reg[0];
    r.ri = st.cfno ? r.imber_x_cfac : r.imber_x_cfac_reg[0];
    if (st.pollutant == Pollutant::THC || st.evap) {
        r.species_no_im = HC_SpeciesOf(st.species_rows, r.rn);
        // Without an I/M effect both rates agree: one conversion serves.
        r.species_im = r.ri == r.rn ? r.species_no_im : HC_SpeciesOf(st.species_rows, r.ri);
    }
    return r;
}

void DumpRateEntry(const ZantoStep& st, const RateEntryRates& r, float grams_no_im, float grams_im) {
    if (st.veh_class != VehClass::TAXI || st.process != Process::RunningExhaust || st.evap) return;
    ZantoDumpRow row;
    row.model_year_index = st.model_year_index;
    row.slot = st.slot;
    row.regime = RegimeSet::ALL;
    row.pollutant = st.pollutant;
    row.mode = st.mode;
    row.process = st.process;
    row.veh_class = st.veh_class;
    row.column = st.etech;
    row.s = st.s;
    row.t = st.t;
    row.h = st.h;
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
    if (st.cfno) return;
    row.ber_x_cfac = r.ber_x_cfac_reg[0];
    row.imber_x_cfac = r.imber_x_cfac_reg[0];
    DumpZantoCalc(kZantoRegDumpUnit, row);
}

void SetZantoEntryObserver(ZantoEntryObserver observer) noexcept { g_observer = observer; }

void PrepareRateEntryStep(ZantoStep& st) {
    st.std_ratio = STD_RATIO()(st.pollutant, st.slot);
    st.no2_ratio = st.pollutant == Pollutant::NOx
                       ? static_cast<float>(NO2_Ratio(st.veh_class, st.slot, st.age))
                       : 0.0f;
    const Fuel f = st.fuel;
    st.soak_day_share2 = SOAK_DAY_SHARE()(2, f);
    st.soak_day_share3 = SOAK_DAY_SHARE()(3, f);
    st.evap_regfrac.fill(0.0f);
    if (st.evap) {
        for (Regime r : index_range(Regime::Normal, Regime::SuperHigh))
            st.evap_regfrac[static_cast<std::size_t>(index_value(r) - 1)] =
                EV_REGFRAC()(r, index_from<Age>(st.age), st.mode, index_from<TgSlot>(st.slot));
    }
    st.cfno = OptionIsSet(OptionFlag::CFNO);
    st.test = OptionIsSet(OptionFlag::TEST);
    st.ac = !st.evap && Use_AC_Offset(st.pollutant, st.mode, st.slot, st.veh_class) && AC_Offset_Allocated();
    st.ac_offsets = st.ac ? AC_Offset_View("Get_AC_Offset", st.pollutant, st.mode, st.slot, st.veh_class, false)
                          : AcOffsetView{};
    st.species_rows = HcSpeciesRows{};
    if (st.pollutant == Pollutant::THC || st.evap)
        st.species_rows = HC_SpeciesRows(st.evap ? kSpeciesEvap : kSpeciesExhaust, f, st.fuel_era, st.cat_flag,
                                         st.veh_class, st.mode);
    st.cells = cells_of(st);
}

void Zanto_RateEntries(ZantoStep& st) {
    const ZantoStepCells& c = st.cells;
    if (st.evap || st.test || !c.ok) {
        // The dumps go row by row; an evaporative step's entries are handed
        // over one by one with their basic rates.
        for (st.h = 1; st.h <= st.h_count; ++st.h)
            for (st.t = 1; st.t <= st.t_count; ++st.t)
                for (st.s = 1; st.s <= st.s_count; ++st.s) Zanto_RateEntry(st);
        return;
    }
    // An exhaust step: what the entries share is taken once; the entries of
    // one humidity and temperature then go a row of speed-or-time entries at
    // a time: their factors, their rates, then their contributions, each
    // entry's arithmetic that of Zanto_RateEntry. Each entry adds to cells
    // of its own, so a row's additions may go array by array; with an
    // observer they go entry by entry, the observer after each.
    const bool wear = st.process == Process::TyreWear || st.process == Process::BrakeWear;
    const bool start = st.process == Process::StartExhaust;
    const float sr = wear ? 1.0f : st.std_ratio;
    const int p = static_cast<int>(st.pollutant);
    const bool species = st.pollutant == Pollutant::THC;
    const bool cfno = st.cfno;
    const float tp = st.tech_pop_frac, act = st.activity, no2_ratio = st.no2_ratio;
    const float w = tp * act;
    const std::array<float, 4> bn = st.ber_no_im, bi = st.ber_im;
    float* const no = c.no_im[p];
    float* const im = c.im[p];
    constexpr int kRow = ZantoCfBlock::kRow;
    // The factors of regime sets 1..3 of the row (set 0 is set 1), the soak
    // factors of a start row, and the row's rates without and with I/M.
    float row[3][kRow];
    float soak[kRow];
    float rn[kRow], ri[kRow];
    // The species of each temperature and speed-or-time entry's rates at the
    // latest humidity entry (THC rates mostly do not change with humidity).
    std::array<KeptSpecies, kKeptSpecies>& kept_species = t_kept_species;
    const bool keep = species && static_cast<std::size_t>(st.t_count) * static_cast<std::size_t>(st.s_count) <=
                                     kKeptSpecies;
    for (st.h = 1; st.h <= st.h_count; ++st.h) {
        const bool reuse = keep && st.h > 1;
        const auto h = static_cast<std::size_t>(st.h - 1);
        for (st.t = 1; st.t <= st.t_count; ++st.t) {
            const auto t = static_cast<std::size_t>(st.t - 1);
            const float a = st.ac ? st.ac_offsets.get(st.h, st.t, 1) : 0.0f;
            // Each column's basic rate with the offset and ratio, without
            // and with I/M.
            const float no0 = (bn[0] + a) * sr, no1 = (bn[1] + a) * sr, no2 = (bn[2] + a) * sr, no3 = (bn[3] + a) * sr;
            const float im0 = sr * (bi[0] + a), im1 = sr * (bi[1] + a), im2 = sr * (bi[2] + a), im3 = sr * (bi[3] + a);
            for (int first = 0; first < st.s_count; first += kRow) {
                const int n = std::min(kRow, st.s_count - first);
                c.allcf.row(st.t, st.h, first, n, row);
                for (int i = 0; i < n; ++i)
                    soak[i] = start ? c.start_soak[static_cast<std::size_t>(first + i) * c.start_soak_s] : 1.0f;
                for (int i = 0; i < n; ++i) {
                    const float f1 = start ? row[0][i] * soak[i] : row[0][i];
                    const float f2 = start ? row[1][i] * soak[i] : row[1][i];
                    const float f3 = start ? row[2][i] * soak[i] : row[2][i];
                    // Column 0 (all regimes) takes the factor of set 1.
                    rn[i] = cfno ? no0 * f1 : no1 * f1 + no2 * f2 + no3 * f3;
                    ri[i] = cfno ? im0 * f1 : im1 * f1 + im2 * f2 + im3 * f3;
                }
                const std::size_t g0 = t * c.grams_t + h * c.grams_h + static_cast<std::size_t>(first);
                if (g_observer) {
                    for (int i = 0; i < n; ++i) {
                        const std::size_t g = g0 + static_cast<std::size_t>(i);
                        no[g] += w * rn[i];
                        im[g] += w * ri[i];
                        if (c.no2_no_im) {
                            c.no2_no_im[g] += rn[i] * tp * no2_ratio * act;
                            c.no2_im[g] += ri[i] * tp * no2_ratio * act;
                        }
                        if (species)
                            add_species(st, g, rn[i], ri[i], keep ? &kept_species[kept_at(st, first + i)] : nullptr,
                                        reuse);
                        st.s = first + i + 1;
                        g_observer(st);
                    }
                    continue;
                }
                float* const no_row = no + g0;
                float* const im_row = im + g0;
                for (int i = 0; i < n; ++i) no_row[i] += w * rn[i];
                for (int i = 0; i < n; ++i) im_row[i] += w * ri[i];
                if (c.no2_no_im) {
                    float* const n2 = c.no2_no_im + g0;
                    float* const i2 = c.no2_im + g0;
                    for (int i = 0; i < n; ++i) n2[i] += rn[i] * tp * no2_ratio * act;
                    for (int i = 0; i < n; ++i) i2[i] += ri[i] * tp * no2_ratio * act;
                }
                if (species)
                    for (int i = 0; i < n; ++i)
                        add_species(st, g0 + static_cast<std::size_t>(i), rn[i], ri[i],
                                    keep ? &kept_species[kept_at(st, first + i)] : nullptr, reuse);
            }
            st.s = st.s_count + 1;
        }
    }
}

namespace {

// The contributions of an entry with rates r added at cell offset off.
inline void add_entry(const ZantoStep& st, const RateEntryRates& r, std::size_t off) {
    const ZantoStepCells& c = st.cells;
    const int p = static_cast<int>(st.pollutant);
    const float w = st.tech_pop_frac * st.activity;
    c.no_im[p][off] += w * r.rn;
    c.im[p][off] += w * r.ri;
    if (c.no2_no_im) {
        c.no2_no_im[off] += r.rn * st.tech_pop_frac * st.no2_ratio * st.activity;
        c.no2_im[off] += r.ri * st.tech_pop_frac * st.no2_ratio * st.activity;
    }
    if (st.pollutant == Pollutant::THC || st.evap) {
        const float tp = st.tech_pop_frac, act = st.activity;
        c.no_im[kTOG][off] += tp * r.species_no_im.tog * act;
        c.no_im[kVOC][off] += tp * r.species_no_im.voc * act;
        c.no_im[kCH4][off] += tp * r.species_no_im.ch4 * act;
        c.im[kTOG][off] += tp * r.species_im.tog * act;
        c.im[kVOC][off] += tp * r.species_im.voc * act;
        c.im[kCH4][off] += tp * r.species_im.ch4 * act;
    }
    if (st.evap) {
        c.no_im[kTHC][off] += r.rn * st.tech_pop_frac * st.activity;
        c.im[kTHC][off] += r.ri * st.tech_pop_frac * st.activity;
    }
}

inline std::size_t grams_offset(const ZantoStep& st, int h) {
    const ZantoStepCells& c = st.cells;
    return static_cast<std::size_t>(st.s - 1) + static_cast<std::size_t>(st.t - 1) * c.grams_t +
           static_cast<std::size_t>(h - 1) * c.grams_h;
}

}  // namespace

void Zanto_RateEntry(const ZantoStep& st) {
    const ZantoStepCells& c = st.cells;
    if (c.ok) {
        const RateEntryRates r = ComputeRateEntry(st, inputs_of(st));
        const std::size_t off = grams_offset(st, st.h);
        add_entry(st, r, off);
        if (st.test) {
            const int p = static_cast<int>(st.pollutant);
            DumpRateEntry(st, r, c.no_im[p][off], c.im[p][off]);
        }
    }
    if (g_observer) g_observer(st);
}

bool ZantoEntriesGoOneByOne(const ZantoStep& st) noexcept { return g_observer || st.test || !st.cells.ok; }

void Zanto_EvapEntryAtEveryHumidity(ZantoStep& st) {
    if (!st.evap || st.ac || ZantoEntriesGoOneByOne(st)) {
        for (st.h = 1; st.h <= st.h_count; ++st.h) Zanto_RateEntry(st);
        return;
    }
    const RateEntryRates r = ComputeRateEntry(st, inputs_of(st));
    for (st.h = 1; st.h <= st.h_count; ++st.h) add_entry(st, r, grams_offset(st, st.h));
}

}  // namespace zanto::engine
