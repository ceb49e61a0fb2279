// The exhaust correction factors of one exhaust technology group of the
// current model year and class: for each pollutant and basic mode the
// temperature, speed, NOx humidity, AC, altitude, load, fuel-effect and
// high-idle components, combined into E_ALLCF (ZANTO: temperature entry,
// speed entry or start index, RH entry, pollutant, mode, slot, regime set
// 0..3; kept as the pieces of each product, see engine/factors/zanto_cf.hpp)
// or multiplied into ALLCF (TALVEK, QUILMARD: age, pollutant, mode, slot,
// hour, regime set 0..3). The start mode 6 holds the cold/hot start blend by
// the share of short soaks. With the option flag TEST the components are
// listed on units 7282, 7283 (TALVEK, QUILMARD) and 7292, 7293 (ZANTO).
#pragma once

#include "core/run_position.hpp"
#include "scenario/scen_rec.hpp"

#include <string_view>

namespace zanto::engine {

void ExhCF(scenario::ScenRec& scen, RunPosition& pos);
// The speed, temperature and NOx humidity factors of the rates type are
// evaluated once per group, pollutant, mode and season within a vehicle
// class of an area and kept for its other model years; this forgets them
// (the start of each vehicle class, and wherever their inputs change). Those
// of the hourly types are kept under their inputs (see exh_cf.cpp): this has
// the next call compare the inputs they were worked out from.
void ForgetExhCFFactors() noexcept;

// Units and title lines of the listings.
inline constexpr int kDumpAllcfUnit = 7282;
inline constexpr int kDumpAllcfHighUnit = 7283;
inline constexpr int kDumpEAllcfUnit = 7292;
inline constexpr int kDumpEAllcfHighUnit = 7293;
inline constexpr std::string_view kDumpAllcfTitle = "Dumping ALLCF components from ExhCF";
inline constexpr std::string_view kDumpAllcfHighTitle = "Dumping ALLCF_HIGH components from ExhCF";
inline constexpr std::string_view kDumpEAllcfTitle = "Dumping E_ALLCF components from ExhCF";

// A value field of the listings: the free form of the real, trimmed, or
// "0" for exactly zero.
std::string DumpValueText(float value);

// For tests: the listings write their title and header again, as at
// program start.
void ResetExhCFDumpHeaders() noexcept;

}  // namespace zanto::engine
