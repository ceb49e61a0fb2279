// The I/M regime-rate tables by exhaust technology group: what the exhaust
// test, the cutpoint stringency and the visual/functional checks of an
// inspection subprogramme do to the vehicles of each emission regime. One
// cell is the run of five regime values (Normal, Moderate, High, VeryHi,
// SuperHi) for one exhaust pollutant, one combination of subprogramme codes
// and one group; values are fractions 0..1. Only the exhaust pollutants THC,
// CO and NOx have rates.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "scenario/model_dims.hpp"

namespace zanto::data {

using Regime = int;           // 1..5
using TestType = int;         // 1 idle, 2 idle/2500, 3 IM240, 4 ASM
using Stringency = int;       // 1..3
using VisualCheck = int;      // 1..3 (1: no visual/functional checks)
using MechanicEffect = int;   // 1..3
using TechGroup = int;        // 1..330

using ImTestRateTable = Table<float, Dim<Regime, 1, 5>, Dim<Pollutant, 1, 3>, Dim<TestType, 1, 4>,
                              Dim<TechGroup, 1, kTechGroupCount>>;
using ImStringencyRateTable = Table<float, Dim<Regime, 1, 5>, Dim<Pollutant, 1, 3>, Dim<TestType, 1, 4>,
                                    Dim<Stringency, 1, 3>, Dim<TechGroup, 1, kTechGroupCount>>;
using ImChecksRateTable = Table<float, Dim<Regime, 1, 5>, Dim<Pollutant, 1, 3>, Dim<TestType, 1, 4>,
                                Dim<Stringency, 1, 3>, Dim<VisualCheck, 1, 3>, Dim<MechanicEffect, 1, 3>,
                                Dim<TechGroup, 1, kTechGroupCount>>;

// The program-wide tables (zero until the first reset).
ImTestRateTable& IM_TEST_RATE();
ImStringencyRateTable& IM_STRINGENCY_RATE();
ImChecksRateTable& IM_CHECKS_RATE();

}  // namespace zanto::data
