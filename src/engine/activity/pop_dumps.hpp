// The population diagnostics: the model-year by calendar-year dump of every
// population build ("MYrCYrDump.txt", option "MYCY"), and the growth-rate
// dump of the territory with the growth of one vehicle of a base year
// (channel 7180).
#pragma once

#include "core/index_types.hpp"
#include "engine/activity/pop_common.hpp"

namespace zanto::engine {

inline constexpr int kMycyUnit = 8250;
inline constexpr int kGrowthDumpUnit = 7180;

// Start of a population build: the dump array zeroed, the recorded range
// reset, the file opened on its channel when it is not open yet.
void Mycy_Prepare();
// Records the population of class v in calendar year `year` when the
// sub-area is the dump's (43).
void Mycy_Record(const PopVec& pop, VehClass v, int year, SubArea sub_area);
// Writes one section of the dump.
void Dump_MYrCYr();
// Releases the dump array (nothing when it is not allocated).
void Mycy_Release();

// The growth rates of sub-area 43 and the growth of one vehicle from the
// base years 2016 (forward) and 2002 (backward), 446 lines.
void DumpPopGrowthRate();

}  // namespace zanto::engine
