// The built-in speed-correction equations (made by tools/datagen, module
// scf_eqn). Fill_SCF_Block_Lo and
// Fill_SCF_Block_Hi (fills.hpp) store one equation set's grade-1 records of
// technology groups 1..100 and 101..278.
#pragma once

#include "core/index_types.hpp"
#include "data/default_tables.hpp"
#include "data/defaults/gen_scf_eqn.hpp"

#include <array>
#include <cstddef>
#include <span>

namespace zanto::data {

// One written cell of a technology group: basic mode and pollutant.
struct ScfCell {
    BasicMode mode;
    Pollutant pollutant;
};
inline constexpr int kScfCellsPerGroup = 27;
// Modes 1..5 of THC, CO, NOx, PM (then PM modes 8 and 9) and CO2.
extern const std::array<ScfCell, kScfCellsPerGroup> kScfCells;

// Runs of technology groups with built-in equations (both ends included).
struct ScfGroupRun {
    int first, last;
};
inline constexpr int kScfLowRecords = 99 * kScfCellsPerGroup;
inline constexpr int kScfHighRecords = 155 * kScfCellsPerGroup;

}  // namespace zanto::data
