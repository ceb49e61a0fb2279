// Replaying what-if data edits on the program data: one edit checked and
// written back through the program data's installed side, the edits of a run position
// applied after the area averages or the activity of a step are built, and a
// scenario's once-per-scenario edits replayed before it runs. Also the
// access to the area-average weather tables that the edits of an area as a
// whole read and write.
#pragma once

#include "core/run_position.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_records.hpp"

#include <functional>
#include <span>

namespace zanto::scenario {

// ---- Area-average weather tables -------------------------------------------
// The three tables that the area averaging keeps for the area as a whole:
// hourly temperature (degrees F) and relative humidity (percent) by season,
// and fuel vapour pressure (psi) by season slot and calendar year.
enum class AreaAvgWeather { Temperature, Humidity, Rvp };

// Gives the row of an area-average table: the 24 hours of season `index`
// (1..15) for temperature and humidity, the 15 season slots of calendar year
// `index` (1965..2040) for vapour pressure. An empty span when the table or
// the row does not exist. Installed by the area averaging that owns the
// tables.
using AreaAvgWeatherRowFn = std::function<std::span<float>(AreaAvgWeather kind, int index)>;
AreaAvgWeatherRowFn& area_avg_weather_hook();

// The row through the installed access; empty when none is installed or the
// row has not the 24 (15) values of its kind.
std::span<float> WIS_AreaAvgWeatherRow(AreaAvgWeather kind, int index);

// ---- The program data of an edit -------------------------------------------
// The owner of the tables that edits change (the engine's activity sums, the
// data tables) installs how one edit's values are written into them and read
// back (engine::Install_Scenario_Data_Access); the checks of an edit, its
// interim I/M constants (scenario data) and the choice of the edits stay here.
struct WISProgData {
    // Writes a checked edit of an accepted item type; false when a target was
    // refused.
    std::function<bool(const ScenRec&, const WISItem&)> put;
    // Replaces the value of a checked edit by the program data at the level
    // of its item type.
    std::function<void(const ScenRec&, WISItem&)> get;
};
WISProgData& wis_prog_data_hook();

// ---- Replay -----------------------------------------------------------------
// Writes the value of one edit into the program data named by its item type.
// An item type without meaning, or an edit without the array (travel value)
// its type needs, changes nothing. An edit that fails its checks (its
// indices, shape and groups, a value the model cannot compute, or speed
// fractions whose hours do not sum to 1) is reported as an error under
// "PutWISDataToProg", naming the scenario file it came from, and changes
// nothing: on the calculation thread the input file fails and the batch goes
// on. False when the edit was refused.
bool PutWISDataToProg(const ScenRec& scen, const WISItem& edit);

// Applies every edit of the item type that matches the position, in list
// order; true when at least one was applied. A run's watch of the scenario
// notes each edit that matched (scenario/wis_unmet.hpp). At a step of the
// area as a whole (Average, One-County) a temperature, humidity or
// vapour-pressure edit of the step's season (calendar year) whose write is
// the area's is applied as the area's own edit though it names fields its
// type does not take or another area, or none: the area averages then hold
// its values as they hold those of the area's own edit, not the average of
// the row it wrote at the start, so that it acts as the same edit without
// those lines.
bool WIS_FindForArea(const ScenRec& scen, const WISAppliesTo& position, int item_type);
bool WIS_FindForArea(const ScenRec& scen, const RunPosition& position, int item_type);

// Applies the edits of the first of the four item types (total level first,
// most detailed last) that has an edit matching the position. Under area
// method 2 the position is tried as passed; otherwise each sub-area of the
// area loop list in turn (the position's sub-area and area index are set to
// the entry, and stay so) until one attempt succeeds. True when an attempt
// applied an edit.
bool WIS_ApplyForStep(const ScenRec& scen, WISAppliesTo& position, int type1, int type2, int type3, int type4);
bool WIS_ApplyForStep(const ScenRec& scen, RunPosition& position, int type1, int type2, int type3, int type4);

// Replays every once-per-scenario edit of the scenario (profiles, speed and
// technology-group fractions, interim I/M constants) on the cells its own
// applies-to record names. False when an edit was refused.
bool WIS_ApplyScenEdits(const ScenRec& scen);

}  // namespace zanto::scenario
