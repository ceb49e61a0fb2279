// Declarations of the built-in data tables of gen_basic_rates.cpp (made by tools/datagen,
// module basic_rates). Generated: do not edit; change the generator and run it again.
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

// regime 1: pollutant 1..11, basic mode 1..10, group 1..330; zero cells left out
extern const GenTable<float> BER_ZM_EXH_R1;

// regime 2: pollutant 1..11, basic mode 1..10, group 1..330; zero cells left out
extern const GenTable<float> BER_ZM_EXH_R2;

// regime 3: pollutant 1..11, basic mode 1..10, group 1..330; zero cells left out
extern const GenTable<float> BER_ZM_EXH_R3;

// regime 4: pollutant 1..11, basic mode 1..10, group 1..330; zero cells left out
extern const GenTable<float> BER_ZM_EXH_R4;

// regime 5: pollutant 1..11, basic mode 1..10, group 1..330; zero cells left out
extern const GenTable<float> BER_ZM_EXH_R5;

// regime 1: pollutant 1..11, basic mode 1..10, group 1..330; zero cells left out
extern const GenTable<float> BER_DR_EXH_R1;

// regime 2: pollutant 1..11, basic mode 1..10, group 1..330; zero cells left out
extern const GenTable<float> BER_DR_EXH_R2;

// regime 3: pollutant 1..11, basic mode 1..10, group 1..330; zero cells left out
extern const GenTable<float> BER_DR_EXH_R3;

// regime 4: pollutant 1..11, basic mode 1..10, group 1..330; zero cells left out
extern const GenTable<float> BER_DR_EXH_R4;

// regime 5: pollutant 1..11, basic mode 1..10, group 1..330; zero cells left out
extern const GenTable<float> BER_DR_EXH_R5;

}  // namespace zanto::data::gen
