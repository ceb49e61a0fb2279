// Declarations of the built-in data tables of gen_scf_eqn.cpp (made by tools/datagen,
// module scf_eqn). Generated: do not edit; change the generator and run it again.
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

// Equation type of each distinct speed-correction record.
extern const GenTable<int> SCF_EQN_TYPES;

// The six coefficients of each distinct record.
extern const GenTable<float> SCF_EQN_COEFS;

// Record of each written cell: sets 1-3, each groups 1-100 then 101-278, 27 cells a group.
extern const GenTable<int> SCF_EQN_CELLS;

}  // namespace zanto::data::gen
