// The zeroing of the run's work arrays at the start of a calendar year, an
// area and a model year (the inventory accumulators' own zeroing is in
// engine/work/inv_acc.hpp).
#pragma once

#include "scenario/scen_rec.hpp"

namespace zanto::run {

// Start of a calendar year: every allocated run work array but EV_RUNLS,
// and for TALVEK the TOTAL stage of the period results.
void ZeroRunArrays(const scenario::ScenRec& scen);
// Start of an area: for TALVEK the AREA stage of the period results (all but
// the two fuel arrays).
void ZeroAreaAccum(const scenario::ScenRec& scen);
// Start of a model year: the per-model-year work arrays.
void ZeroMYWork(const scenario::ScenRec& scen);
// Start of a TALVEK model year, after its clearing: the work arrays that hold
// one age (the exhaust and evaporative correction factors) are moved onto
// the model year's age. Nothing for the other types.
void PlaceMYWork(const scenario::ScenRec& scen, int age);

}  // namespace zanto::run
