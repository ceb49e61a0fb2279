// Diagnostic dumps of the inventory calculation, written while the option
// TEST is set: the hourly rates of running exhaust of class TAXI on units
// 7383 (the all-regimes values) and 7385 (by regime group 0..3), and, with
// GEN2 as well, the heavy-duty I/M values of the LGV6 petrol exhaust groups on
// unit 7686. Tab-separated text in "fort.<unit>" of the working folder, with a
// title and a label line once per program start; the files stay open for the
// program's life. Every write goes through the checked write path: a failed
// write fails the input file being run.
#pragma once

#include "core/index_types.hpp"
#include "engine/work/inv_acc.hpp"

namespace zanto::engine {

inline constexpr int kTalvekDumpUnit = 7383;
inline constexpr int kTalvekRegDumpUnit = 7385;
inline constexpr int kTalvekHdvDumpUnit = 7686;

// The labels shared by the three dumps.
struct TalvekDumpKey {
    int model_year_index = 0;  // model year - 1964
    int slot = 0;              // 1..10
    bool evap = false;
    Pollutant pollutant{};
    BasicMode mode{};
    Process process{};
    VehClass veh_class = kNoVehClass;  // none until set: no row is written for it
    DetailTable table{};  // the group's table
    int hour = 0;
};

struct TalvekDumpValues {
    RegimeSet regime_group = RegimeSet::ALL;  // the unit 7385 row's regime group
    float ber_x_cfac = 0.0f;
    float imber_x_cfac = 0.0f;
    float activity = 0.0f;
    float tech_pop_frac = 0.0f;
    float cfac = 0.0f;
    float im_cfac = 0.0f;
    float std_ratio = 0.0f;
};

struct TalvekHdvValues {
    bool hdv_im = false;
    bool use_mdv = false;
    bool use_lookup = true;
    float im_ben = 0.0f;
};

// One row on unit 7383 or 7385; nothing unless class TAXI and running exhaust.
void Dump_Talvek_Calc(int unit, const TalvekDumpKey& key, const TalvekDumpValues& values);
// One row on unit 7686; nothing unless GEN2, class LGV6, table 1 or 2, an
// exhaust group and running exhaust.
void Dump_Talvek_HDV_IM(const TalvekDumpKey& key, const TalvekHdvValues& values);

// Puts the titles and label lines back to pending (tests only).
void ResetTalvekDumpsForTest() noexcept;

}  // namespace zanto::engine
