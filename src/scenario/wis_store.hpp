// Recording what-if data edits: an editor's change to the program data is
// stored as an edit of the scenario, at the level its item type is kept
// under, split into cells where the edit is wide, merged with an existing
// edit of the same context, and filled with a snapshot of the current
// program data.
#pragma once

#include "scenario/scen_rec.hpp"
#include "scenario/wis_records.hpp"

namespace zanto::scenario {

// The level an upper-level activity type is stored under: 11, 12 -> 13;
// 15, 16 -> 17; 19, 20 -> 21; 23, 24, 25 -> 26; 28, 29 -> 30; 37, 38 -> 39
// (13 when the scenario file read last came from program major version 2);
// any other type unchanged.
int WIS_PromoteType(int item_type);
// 14 -> 13, 18 -> 17, 22 -> 21, 31 -> 30, 40 -> 39; any other unchanged.
int WIS_DetailToClassFuel(int item_type);
// 13 -> 14, 17 -> 18, 21 -> 22, 30 -> 31, 39 -> 40; any other unchanged.
int WIS_ClassFuelToDetail(int item_type);

// The sibling level of an item type: the class-and-fuel level of a detail
// type, or the other way; the type itself when it has none.
int WIS_SiblingType(int item_type);

// The first edit of the scenario that matches the probe; nullptr when none.
WISItem* WIS_FindEdit(ScenRec& scen, const WISItem& probe);
const WISItem* WIS_FindEdit(const ScenRec& scen, const WISItem& probe);
// WIS_FindEdit, and when it finds nothing, the same search with the probe's
// sibling type (the store's search, which the room check follows).
WISItem* WIS_FindEditOrSibling(ScenRec& scen, const WISItem& probe);
const WISItem* WIS_FindEditOrSibling(const ScenRec& scen, const WISItem& probe);

// The context of one entry of a wide edit: its class (when above 0) and fuel.
WISAppliesTo WIS_WithClassFuel(const WISAppliesTo& context, int veh_class, int fuel);

// Records the editor's change of the given item type for the context: a
// wide edit is split into its cells, an upper-level type promoted, then the
// matching edit updated or a new one appended, and its value taken from the
// program data. At most 32768 edits per scenario ("Too many data edits.
// Max: 32768" under "Adding data edit"). A context whose fields the type
// needs are missing or outside their tables is refused with an error under
// "Adding data edit" and changes nothing. On the calendar-year basis a
// population edit recorded for the alternate base year is moved to the
// calendar year, and the context's base year is set unset.
void WIS_AddEdit(ScenRec& scen, WISAppliesTo& context, int item_type);

// Replaces the value of the edit by the current program data at the level of
// its item type, in the units of the scenario file (degrees C, kPa and km
// under the metric switch; types 39 and 40 always km). An item type without a
// stored level is reported as invalid ("Invalid item type: " under
// "SetWISData") and an edit whose fields fail their checks is reported under
// "SetWISData"; the edit is then unchanged.
void SetWISData(const ScenRec& scen, WISItem& edit);

}  // namespace zanto::scenario
