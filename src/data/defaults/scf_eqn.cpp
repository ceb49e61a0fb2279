// The fills of the built-in speed-correction equations: each writes the
// grade-1 records of one equation set for one block of technology groups,
// whole records in ascending table order, copied from the generated pool.
#include "data/defaults/scf_eqn.hpp"

#include "core/basic_modes.hpp"
#include "data/defaults/fills.hpp"

#include <algorithm>

namespace zanto::data {

namespace {

// Unpacks pooled speed-correction records into one equation set: each fill picks a list of group
// runs and the offset of its block, and fill_block walks runs, groups and cells in step with the
// generated index list. Each index selects one equation type and its six coefficients, so many
// cells can share a record. The order of runs and cells must match that list, or later cells take
// the wrong records.
constexpr ScfGroupRun kLow[] = {{1, 74}, {76, 100}};
constexpr ScfGroupRun kHigh[] = {{101, 144}, {149, 166}, {170, 196}, {200, 211},
                                 {215, 237}, {240, 251}, {260, 278}};
// A set takes 99 x 27 = 2,673 low and 155 x 27 = 4,185 high records, 6,858 together.
constexpr std::size_t kSetRecords = kScfLowRecords + kScfHighRecords;

// Cells outside the runs, such as those of group 75, keep what they held.
void fill_block(std::span<const ScfGroupRun> runs, int set, std::size_t first) {
    // This must come before `first` is used: for set 0 the caller's unsigned offset has wrapped
    // round.
    if (set < 1 || set > 3) return;
    ScfEqnTable& t = SCF_EQN();
    const int* k = gen::SCF_EQN_CELLS.values + first;
    for (const ScfGroupRun& run : runs)
        for (int tg = run.first; tg <= run.last; ++tg)
            for (const ScfCell& c : kScfCells) {
                ScfEqnRec& r = t(c.mode, c.pollutant, tg, set, 1);
                r.type = gen::SCF_EQN_TYPES.values[*k];
                std::copy_n(gen::SCF_EQN_COEFS.values + 6 * static_cast<std::size_t>(*k), 6, r.coef);
                ++k;
            }
}

}  // namespace

const std::array<ScfCell, kScfCellsPerGroup> kScfCells = {{
    {exh_mode::FtpBag1, Pollutant::THC}, {exh_mode::FtpBag2, Pollutant::THC}, {exh_mode::FtpBag3, Pollutant::THC},
    {exh_mode::UcBag1, Pollutant::THC}, {exh_mode::UcBag2, Pollutant::THC},
    {exh_mode::FtpBag1, Pollutant::CO}, {exh_mode::FtpBag2, Pollutant::CO}, {exh_mode::FtpBag3, Pollutant::CO},
    {exh_mode::UcBag1, Pollutant::CO}, {exh_mode::UcBag2, Pollutant::CO},
    {exh_mode::FtpBag1, Pollutant::NOx}, {exh_mode::FtpBag2, Pollutant::NOx}, {exh_mode::FtpBag3, Pollutant::NOx},
    {exh_mode::UcBag1, Pollutant::NOx}, {exh_mode::UcBag2, Pollutant::NOx},
    {exh_mode::FtpBag1, Pollutant::PM}, {exh_mode::FtpBag2, Pollutant::PM}, {exh_mode::FtpBag3, Pollutant::PM},
    {exh_mode::UcBag1, Pollutant::PM}, {exh_mode::UcBag2, Pollutant::PM},
    {exh_mode::TyreWear, Pollutant::PM}, {exh_mode::BrakeWear, Pollutant::PM},
    {exh_mode::FtpBag1, Pollutant::CO2}, {exh_mode::FtpBag2, Pollutant::CO2}, {exh_mode::FtpBag3, Pollutant::CO2},
    {exh_mode::UcBag1, Pollutant::CO2}, {exh_mode::UcBag2, Pollutant::CO2},
}};

void Fill_SCF_Block_Lo(int set) { fill_block(kLow, set, (set - 1) * kSetRecords); }
// Set 2 starts its high block at 6,858 + 2,673 = 9,531, just after its own low records.
void Fill_SCF_Block_Hi(int set) { fill_block(kHigh, set, (set - 1) * kSetRecords + kScfLowRecords); }

}  // namespace zanto::data
