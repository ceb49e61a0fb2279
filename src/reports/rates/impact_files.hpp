// The impact files of a ZANTO scenario: the binary impact file (.bin, unit
// 21) and the text impact file (.erp, unit 22) carry the same records, the
// text file as fixed-column lines, the binary file as framed records.
//
// Print_Impacts (a step entry of the run loops) writes them along the run,
// in the stages of ImpactStage: at each area start the header records "1" to
// "5" (Headers); at each model year's end the fleet rates (Rates,
// Zanto_Calc); at each class end the class activity shares and the class
// records "6", "7" and, once per opened file, the pollutant codes "8"
// (ClassRecords), then the class's fuel and sulfur oxides and its data
// records "9" of the six kinds B, L, K, G, S, R by technology column,
// filling the rate-report rows (RATE_*) when a rate report is wanted
// (Data). Every write is checked (a failed write fails the input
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

// The stages of Print_Impacts, numbered as the step trace shows them.
enum class ImpactStage : int { Headers = 1, Rates, ClassRecords, Data };

// The stages' writers.
void WriteImpactHeaders(const scenario::ScenRec& scen, const RunPosition& pos);
void WriteImpactClassRecords(const scenario::ScenRec& scen, const RunPosition& pos);
// Stage Data, step 1: CLASS_FUEL and pollutant 5 (SOx) of Grams_IM of the class.
void ClassFuelAndSox(int cal_year);
// Stage Data whole: fuel and sulfur oxides, soak shares, the data records.
void WriteImpactData(const scenario::ScenRec& scen, const RunPosition& pos);

}  // namespace zanto::reports

namespace zanto::reports {

// One stage of the impact files (see above).
void Print_Impacts(ImpactStage stage, scenario::ScenRec& scen, RunPosition& pos);

}  // namespace zanto::reports
