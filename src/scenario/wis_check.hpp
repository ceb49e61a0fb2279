// Checks of a what-if data edit before it is stored or applied: every index
// its item type uses lies inside the table it reaches, the array has the
// shape of its type, the groups of a technology-group fraction edit have
// data, the values lie inside what the model computes (scenario/wis_limits.hpp),
// and the hourly speed fractions of a speed-fraction edit add up to 1. Also
// the connection of these checks and of the replay to the scenario-file
// reader.
#pragma once

#include "scenario/scen_rec.hpp"
#include "scenario/wis_limits.hpp"
#include "scenario/wis_records.hpp"

#include <cstddef>

#include <array>
#include <optional>
#include <string>

namespace zanto::scenario {

// The array shape an item type carries (extents d1..d4); nullopt for a type
// without array. For a speed-fraction edit the first extent is the bin count
// of its scheme code and the third (the sets) may be 0 to 3: see
// WIS_SpeedFracShapeOk.
std::optional<std::array<int, 4>> WIS_ArrayShape(const WISItem& item);

// True when the item can be stored and applied without reaching outside a
// table: the applies-to fields its type uses are set and inside their tables
// (class 1..21, fuel 1..3, season 1..15, calendar year 1965..2040, model-year
// index 1..76, sub-area 1..70 and, for the profile and vapour-pressure
// edits, 1..69), its array (when it has one) has the shape of its type, and
// every group a row of a technology-group fraction edit names (a number of 1
// or more) is one of 1..330 with data of the edit's kind.
// Item types that carry nothing pass; a type outside 1..42 fails. On failure
// the message names the item and what is wrong.
bool WIS_CheckItem(const WISItem& item, std::string& message);
// The same checks without the array: the applies-to fields only.
bool WIS_CheckIndices(const WISItem& item, std::string& message);
// The fields the scenario's area method needs of an edit: a speed-fraction
// edit of a By-Area scenario writes the fractions of its own sub-area, so it
// names one (1..70); the other area methods write the area's average. On
// failure the message names the item and what is wrong.
bool WIS_CheckForScenario(const ScenRec& scen, const WISItem& item, std::string& message);

// The values of an edit against the limits of its item type under the
// metric switch (WIS_ValueLimits): the elements first..last-1 of its array
// and, with `real`, its real value (travel types 11 to 13 and 37 to 39, the
// only ones that take it). A technology-group fraction edit's fractions are
// checked with their groups' row, elements 10..19 (the rows without a group
// stand for nothing). Without `warnings` only the refusal is looked for.
WISValueCheck WIS_CheckValues(const WISItem& item, bool metric, std::size_t first, std::size_t last, bool real,
                              bool warnings = true);
// Where element `index` of an edit's array stands, in the words of its type
// ("hour 7", "season slot 7 (July)", "age 3, class PC, Gasoline"); "" when
// the array does not have the shape of its type (or has no such element).
std::string WIS_CellName(const WISItem& item, std::size_t index);
// The whole edit: its array and its real value.
WISValueCheck WIS_CheckAllValues(const WISItem& item, bool metric, bool warnings = true);

// True when every hour of a speed-fraction edit (type 7 with its array) sums,
// over all bins and sets, to 1 within 0.01; any other item is true. On
// failure the message is the speed-fraction error text of the first bad hour.
bool WIS_SpeedFracSumsOk(const WISItem& item, std::string& message);

// The speed-fraction error text: class, hour and sum, at most 120 characters.
std::string WIS_SpeedFracMessage(int veh_class, int hour, float sum);

// The hours of a speed-fraction edit whose fractions add up to 1 within the
// model's 0.01 but not within the 0.0005 the speed-fraction editor takes, as
// the warning's text ("" when none is).
std::string WIS_SpeedFracEditorWarning(const WISItem& item);

// The check of one data item read from a scenario file: WIS_CheckItem,
// WIS_CheckForScenario, then the speed-fraction sums. False refuses the item, and with it the file (an
// error: the batch goes on with the next file), with the message; hours the
// speed-fraction editor would not take are warned of (WarningMsg under
// "Read_DataItem", at the reader's place).
bool WIS_CheckDataItem(const ScenRec& scen, const WISItem& item, std::string& message);

// Connects the data-edit layer to the scenario-file reader and writer: the
// item and value checks, the warning of an item that meets no step of its
// scenario (scenario/wis_unmet.hpp), the item-type keys, the population-edit
// basis, and the replay of a scenario's once-per-scenario edits after its
// program-data block.
void WIS_InstallReaderHooks();

}  // namespace zanto::scenario
