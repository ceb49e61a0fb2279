// Diagnostic dumps of the rate calculation and of its inputs: tab-separated
// text tables on the fixed units 7393/7395 (rate entries), 8383 (speed
// correction), 8386-8389 (area speed fractions), 6061-6064/6071-6074
// (technology-group basic rates). The files ("fort.<unit>") stay open for the
// program's life; titles and headings are written once per program start as
// each dump's rule says. Every write goes through the checked write path: a
// failed write fails the input file being run.
#pragma once

#include "core/index_types.hpp"

#include <string>
#include <string_view>

namespace zanto::engine {

inline constexpr int kZantoDumpUnit = 7393;
inline constexpr int kZantoRegDumpUnit = 7395;
inline constexpr int kAvgScfDumpUnit = 8383;

// The values of one rate entry that the calculation dump prints (the
// class, pollutant, mode, process and regime set by their numbers).
struct ZantoDumpRow {
    int model_year_index = 0;
    int slot = 0;
    RegimeSet regime = RegimeSet::ALL;  // the regime set of the rates (IR)
    Pollutant pollutant{};
    BasicMode mode{};
    Process process = kNoProcess;
    VehClass veh_class = kNoVehClass;
    int column = 0;
    int s = 0, t = 0, h = 0;
    float grams_no_im = 0.0f, grams_im = 0.0f;
    float ber_x_cfac = 0.0f, imber_x_cfac = 0.0f;
    float activity = 0.0f, tech_pop_frac = 0.0f;
    float cfac = 0.0f, im_cfac = 0.0f, std_ratio = 0.0f;
};

// One row of a rate entry on unit 7393 or 7395; nothing for a class other
// than TAXI or a process other than running exhaust. Reads the slot's exhaust group id from
// TG_SLOTS. The caller decides on TEST and CFNO.
void DumpZantoCalc(int unit, const ZantoDumpRow& row);

// The text pieces of the dumps: I, I(w), R (exact zero "0"), R(d), Rz.
namespace dump_text {
std::string I(int v);
std::string Iw(int v, int w);
std::string R(float v);
std::string Rd(float v, int decimals);
std::string Rz(float v);
}  // namespace dump_text

// Resets the once-per-program titles and headings (tests only).
void ResetDumpStateForTest();

// The basic rates of the slot's exhaust group without I/M (post_im false)
// or after I/M, set by set on units base + 1 .. base + 4 (ALL, NORM, MODR,
// HIGH), modes 1..5 of THC, CO, NOx and CO2, beside the group's rates by
// regime (REG_BER).
void DumpTG_BER(int base, VehClass veh_class, int model_year_index, int slot, bool post_im,
                std::string_view title);

}  // namespace zanto::engine
