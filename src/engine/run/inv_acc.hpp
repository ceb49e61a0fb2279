// The inventory accumulators of a TALVEK run (InvAcc): emissions, NO2
// emissions, activity and speed-bin sums at the levels technology group,
// model year, vehicle class, area and calendar year, the level always the last
// index so that one level is one contiguous slice; and the routines that clear
// accumulators, period results (engine/inventory/inv_results.hpp) and work
// arrays at the start of the step that owns them.
#pragma once

#include "core/table.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/scen_rec.hpp"

namespace zanto::engine {

// Levels of InvAcc.
enum InvLevel : int {
    kLevelTechGroup = 1,
    kLevelModelYear = 2,
    kLevelVehClass = 3,
    kLevelArea = 4,
    kLevelCalYear = 5,
};

// Tables of the records: non-catalyst, catalyst, petrol, diesel, LPG, total.
enum DetailTable : int { kTabNonCat = 1, kTabCat, kTabGas, kTabDiesel, kTabLPG, kTabTotal };

// Activity quantities: travel in vehicle-miles, trips (starts), population.
enum ActivityQuantity : int { kActTravel = 1, kActTrips = 2, kActPop = 3 };

struct InvAccRec {
    // I/M case (1 without, 2 with) x pollutant slot 12 x process 15 x table 6
    // x time 25 (hours, 25 the day) x level 5.
    Table<float, Dim<int, 1, 2>, Dim<int, 1, 12>, Dim<int, 1, 15>, Dim<int, 1, 6>, Dim<int, 1, kDaySlot>,
          Dim<int, 1, 5>>
        emissions;
    Table<float, Dim<int, 1, 2>, Dim<int, 1, 15>, Dim<int, 1, 6>, Dim<int, 1, kDaySlot>, Dim<int, 1, 5>> no2;
    // Table x time x quantity x level.
    Table<float, Dim<int, 1, 6>, Dim<int, 1, kDaySlot>, Dim<int, 1, 3>, Dim<int, 1, 5>> activity;
    // I/M case x pollutant slot x speed bin 90 x table x time x level.
    Table<float, Dim<int, 1, 2>, Dim<int, 1, 12>, Dim<int, 1, 90>, Dim<int, 1, 6>, Dim<int, 1, kDaySlot>,
          Dim<int, 1, 5>>
        speed_emissions;
    // Table x time x speed bin x level: vehicle-miles by speed bin.
    Table<float, Dim<int, 1, 6>, Dim<int, 1, kDaySlot>, Dim<int, 1, 90>, Dim<int, 1, 5>> speed_travel;
};
InvAccRec& InvAcc();

// Sets the slice of one level (1..5) of all five members to 0.
void ZeroAreaResults(int level);
// Start of a calendar year: every allocated run work array but EV_RUNLS,
// and for TALVEK the TOTAL stage of the period results.
void ZeroRunArrays(const scenario::ScenRec& scen);
// Start of an area: for TALVEK the AREA stage of the period results (all but
// the two fuel arrays).
void ZeroAreaAccum(const scenario::ScenRec& scen);
// Start of a model year: the per-model-year work arrays.
void ZeroMYWork(const scenario::ScenRec& scen);

}  // namespace zanto::engine
