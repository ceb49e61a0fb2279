// The what-if data-edit item types and their matching: the table of the 42
// item types (key, when the edit is replayed, description), the normalisation
// of an edit's applies-to record to the fields its type uses, the
// comparisons of applies-to records, the match of an edit against a run
// position or an editor context (on the editing state's population basis).
#pragma once

#include "scenario/edit_state.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_records.hpp"

#include <array>
#include <string>
#include <string_view>

namespace zanto::scenario {

inline constexpr int kWISItemTypes = 42;

// One row of the item-type table.
struct WISTypeRec {
    std::string_view key;          // the name written after the DataType number
    bool per_step;                 // replayed at each run step (else once at the start)
    std::string_view description;  // the label of the edit in the run log
};

// The 42 rows, item type 1 first.
const std::array<WISTypeRec, kWISItemTypes>& WIS_TYPE_TABLE();
// The row of an item type; nullptr outside 1..42.
const WISTypeRec* WIS_TypeRec(int item_type) noexcept;
// The key of an item type ("" outside 1..42), without trailing blanks.
std::string_view WIS_TypeKey(int item_type) noexcept;
// An edit as the messages name it: "Data item 1 (Temperature)".
std::string WIS_ItemName(const WISItem& item);

// True for 1..42.
bool IsValidItemType(int item_type) noexcept;
// True for the item types that carry data (1, 3, 5, 7, 9 to 31, 37 to 40);
// the other valid types are kept in a list but stand for nothing.
bool IsAcceptedItemType(int item_type) noexcept;

// Keeps only the applies-to fields that the edit's item type uses and sets
// every other field unset. An item type without meaning is reported twice
// ("Invalid item type: " and the number) and leaves every field unset. The
// scenario is not read.
void CleanAppliesTo(const ScenRec& scen, WISItem& edit);

// Comparisons of two applies-to records. Never compared: scenario number,
// area index, technology-group slot.
bool WIS_SameAppliesTo(const WISAppliesTo& a, const WISAppliesTo& b) noexcept;
// As the exact comparison without base year and area method.
bool WIS_SameAppliesToCYr(const WISAppliesTo& a, const WISAppliesTo& b) noexcept;
// As the exact comparison without calendar year and area method.
bool WIS_SameAppliesToBYr(const WISAppliesTo& a, const WISAppliesTo& b) noexcept;

// The probe edit of a search: a fresh edit of the item type whose applies-to
// record is the context's, normalised for the type.
WISItem WIS_MakeProbe(const ScenRec& scen, int item_type, const WISAppliesTo& context);

// The probe matches the node: equal item types and the exact comparison, or,
// for population edits of types 20 to 22 only, the calendar-year (base-year)
// comparison while the editor works on the calendar-year (base-year) basis
// (Scen_CalYr, Scen_BaseYr of the editing state).
bool WIS_EditMatches(const ScenRec& scen, const WISItem& probe, const WISItem& node) noexcept;

// True when the scenario holds an edit of the item type for the editor
// context; nothing is applied.
bool WIS_FindForEditor(const ScenRec& scen, const WISAppliesTo& context, int item_type);

}  // namespace zanto::scenario
