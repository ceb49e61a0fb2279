// Declarations of the built-in data tables of gen_accrual_age.cpp (made by tools/datagen,
// module accrual_age). Generated: do not edit; change the generator and run it again.
#pragma once

#include "data/defaults/gen_table.hpp"

namespace zanto::data::gen {

// Annual accrual, miles: age 1..45, fuel 1..3, class 1..21, sub-area 1..70, first index fastest. It
// lists the cells the load writes: 44 columns of each sub-area outside basin 12, every column
// (zeros included) of sub-areas 39..47, nothing of sub-area 70. Fill_Accrual_Area (fills.hpp)
// copies one sub-area's plane.
extern const GenTable<float> ACCRUAL_AGE_DEFAULTS;

}  // namespace zanto::data::gen
