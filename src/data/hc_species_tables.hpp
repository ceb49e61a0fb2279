// Hydrocarbon species coefficient tables: the five coefficients of the TOG,
// VOC and CH4 functions of a THC (exhaust) or evaporative-HC rate, by class,
// fuel, fuel era, catalyst flag, source and table mode. Constant program
// data: built once from the transcribed rows, never written afterwards.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"

namespace zanto::data {

// Coefficient 1..5, class, fuel 1..3, fuel era 1..2, catalyst flag 1..2
// (1 no catalyst), source 1..2 (1 exhaust, 2 evaporative), table mode 1..10.
using HcSpecTable = Table<float, Dim<int, 1, 5>, Dim<VehClass, 1, 21>, Dim<Fuel, 1, 3>, Dim<int, 1, 2>,
                          Dim<int, 1, 2>, Dim<int, 1, 2>, Dim<BasicMode, 1, 10>>;

const HcSpecTable& TOG_COEF();
const HcSpecTable& VOC_COEF();
const HcSpecTable& CH4_COEF();

}  // namespace zanto::data
