// The yearly heading sections of the QUILMARD regime-fraction files (.rg1 to
// .rg6) and model-year files (.my1, .my2), written at the start of every
// calendar year of the scenario; the rows of the year follow them.
#pragma once

#include "core/index_types.hpp"
#include "core/run_position.hpp"
#include "scenario/scen_rec.hpp"

#include <string>

namespace zanto::reports {

// The channels of the files.
inline constexpr int kRegFracFirstChannel = 61;  // .rg1; .rg6 is 66
inline constexpr int kModelYearChannel1 = 53;    // .my1
inline constexpr int kModelYearChannel2 = 54;    // .my2

// On each of the channels 61..66 (pollutants 1, 2, 3, 1, 2, 3): the header
// block (rule of 59), "Regime Fractions for " and the pollutant's long name,
// and the column record.
void Print_RegFrac_Heads(const scenario::ScenRec& scen, const RunPosition& pos);

// The header blocks (rule of 139) on 53, then 54; then on both the column
// names: with the option EFOR the 20 names separated by tabs, otherwise an
// empty record and the 150-character fixed-column record. The sixth column is
// named after the scenario's hydrocarbon choice.
void Print_MYr_Heads(const scenario::ScenRec& scen, const RunPosition& pos);

// The column records themselves; the sixth model-year column is named after
// the hydrocarbon pollutant hc.
std::string RegFracColumnRecord();
std::string MYrColumnNamesTabbed(Pollutant hc);
std::string MYrColumnNamesFixed(Pollutant hc);

}  // namespace zanto::reports
