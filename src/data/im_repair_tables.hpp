// The repair and detection tables of the I/M regime model, by exhaust
// technology group: where the vehicles an inspection fails end up after
// repair (`IM_REPAIR`, a destination-by-source block of the five regimes),
// how well repairs work (`IM_REPFAC`), the share of tests that miss
// (`IM_BADTEST`), the high-emitter profiling rates (`IM_HEP`) and the
// detection shares of roadside checks, remote sensing and further detection
// (`IM_ROADSIDE`, `IM_RSD`, `IM_TD`, zero in the built-in data). Values are
// fractions. All of them are restored to the built-in values at every reset.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "scenario/model_dims.hpp"

namespace zanto::data {

// Test type 1..4 (idle, idle/2500, IM240, ASM), repair effectiveness 1..3,
// repair-cost limit 1..4: the subprogramme's codes.
using ImRepairTable = Table<float, Dim<zanto::Regime, 1, 5>, Dim<zanto::Regime, 1, 5>, Dim<Pollutant, 1, 11>,
                            Dim<int, 1, 4>, Dim<zanto::TechGroup, 1, kTechGroupCount>>;
using ImRepFacTable = Table<float, Dim<int, 1, 3>, Dim<int, 1, 4>, Dim<Pollutant, 1, 11>,
                            Dim<ModelYearIdx, 1, 76>>;
using ImBadTestTable = Table<float, Dim<zanto::Regime, 1, 5>, Dim<Pollutant, 1, 11>, Dim<int, 1, 4>,
                             Dim<zanto::TechGroup, 1, kTechGroupCount>>;
using ImRegimeRateTable = Table<float, Dim<zanto::Regime, 1, 5>, Dim<Pollutant, 1, 11>,
                                Dim<zanto::TechGroup, 1, kTechGroupCount>>;

// IM_REPAIR(destination, source, pollutant, test type, group).
ImRepairTable& IM_REPAIR();
// IM_REPFAC(repair effectiveness, repair-cost limit, pollutant, model-year index).
ImRepFacTable& IM_REPFAC();
// IM_BADTEST(regime, pollutant, test type, group).
ImBadTestTable& IM_BADTEST();
// IM_HEP, IM_ROADSIDE, IM_RSD, IM_TD (regime, pollutant, group).
ImRegimeRateTable& IM_HEP();
ImRegimeRateTable& IM_ROADSIDE();
ImRegimeRateTable& IM_RSD();
ImRegimeRateTable& IM_TD();

// Clears the seven tables and loads the built-in values.
void Load_IM_Repair_Defaults();

}  // namespace zanto::data
