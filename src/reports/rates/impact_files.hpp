// The impact files of a ZANTO scenario: the binary impact file (.bin, unit
// 21) and the text impact file (.erp, unit 22) carry the same records, the
// text file as fixed-column lines, the binary file as framed records.
//
// Print_Impacts (a step entry of the run loops) writes them along the run:
// stage 1 at each area start the header records "1" to "5"; stage 2 at each
// model year's end the fleet rates (Zanto_Calc); stage 3 at each class end
// the class activity shares and the class records "6", "7" and, once per
// opened file, the pollutant codes "8"; stage 4 the class's fuel and sulfur
// oxides and its data records "9" of the six kinds B, L, K, G, S, R by
// technology column, filling the rate-report rows (RATE_*) when a rate
// report is wanted. Every write is checked (a failed write fails the input
// file) and no value that is not finite is written.
//
// Units: speeds mph, temperatures F inside the run; fuel in US gallons;
// rates in grams per vehicle, trip, hour or mile as each kind says.
#pragma once

#include "core/run_position.hpp"
#include "scenario/scen_rec.hpp"

#include <array>
#include <string_view>

namespace zanto::reports {

inline constexpr int kImpactBinUnit = 21;
inline constexpr int kImpactErpUnit = 22;

// Season letter of season code 1..15 (blank outside).
inline constexpr std::string_view kSeasonLetters = "WWWWSSSSSSWWSWA";
// Letter of record kind 1..6.
inline constexpr std::string_view kImpactKindLetters = "BLKGSR";
// The fuel (petrol, diesel, LPG) of technology column 1..4.
constexpr Fuel ColumnFuelSlot(int column) noexcept { return index_from<Fuel>(column <= 2 ? 1 : column - 1); }

// The integer forms of the scenario's lists (all 24 entries).
int ImpSpeedInt(float mph) noexcept;
int ImpTempInt(float fahrenheit) noexcept;
int ImpRHInt(float percent) noexcept;
struct ImpactLists {
    std::array<int, 24> speed{}, temp{}, rh{};
};
ImpactLists ImpactListsOf(const scenario::ScenRec& scen) noexcept;

// Arms record "8" for the file just opened on an impact unit: the first
// class end that writes to that file writes it.
void ArmImpactCodes(int unit) noexcept;

// The stages.
void WriteImpactHeaders(const scenario::ScenRec& scen, const RunPosition& pos);
void WriteImpactClassRecords(const scenario::ScenRec& scen, const RunPosition& pos);
// Stage 4, step 1: CLASS_FUEL and pollutant 5 (SOx) of Grams_IM of the class.
void ClassFuelAndSox(int cal_year);
// Stage 4 whole: fuel and sulfur oxides, soak shares, the data records.
void WriteImpactData(const scenario::ScenRec& scen, const RunPosition& pos);

}  // namespace zanto::reports

namespace zanto::reports {

// The impact-file stage 1..4 of the run (see above).
void Print_Impacts(int stage, scenario::ScenRec& scen, RunPosition& pos);

}  // namespace zanto::reports
