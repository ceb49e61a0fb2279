// Recording what-if data edits: splitting, promotion, the search for the edit
// to update, and the snapshot of the program data an edit holds (taken by
// the program data's installed side).
#include "scenario/wis_store.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/wis_apply.hpp"
#include "scenario/wis_check.hpp"
#include "scenario/wis_types.hpp"

#include <algorithm>
#include <string>
#include <utility>

namespace zanto::scenario {

namespace {

// Heads the messages of WIS_AddEdit; a refusal found while the value is being filled appears under
// the SetWISData name instead.
constexpr const char* kAddRoutine = "Adding data edit";
constexpr const char* kSetRoutine = "SetWISData";

// Types with a stored level: the ones SetWISData can fill.
bool HasStoredLevel(int t) {
    // Every type WIS_PromoteType returns for an upper level (13, 17, 21, 26, 30, 39) must stay in
    // this list, or SetWISData refuses the edit just recorded.
    switch (t) {
    case 1: case 3: case 5: case 7: case 9: case 10: case 13: case 14: case 17: case 18: case 21: case 22:
    case 26: case 27: case 30: case 31: case 39: case 40:
        return true;
    default:
        return false;
    }
}

bool IsPopType(int t) { return t >= 19 && t <= 22; }

}  // namespace

int WIS_PromoteType(int t) {
    switch (t) {
    case 11: case 12: return 13;
    case 15: case 16: return 17;
    case 19: case 20: return 21;
    case 23: case 24: case 25: return 26;
    case 28: case 29: return 30;
    case 37: case 38: return ScenFileVersion()[0] == 2 ? 13 : 39;
    default: return t;
    }
}

int WIS_DetailToClassFuel(int t) {
    switch (t) {
    case 14: return 13;
    case 18: return 17;
    case 22: return 21;
    case 31: return 30;
    case 40: return 39;
    default: return t;
    }
}

int WIS_ClassFuelToDetail(int t) {
    switch (t) {
    case 13: return 14;
    case 17: return 18;
    case 21: return 22;
    case 30: return 31;
    case 39: return 40;
    default: return t;
    }
}

int WIS_SiblingType(int t) {
    // A changed number means t was a detail type. So 18 gives 17; 17 stays 17 here and then gives
    // 18; 9 passes through both tables unchanged, which callers read as "no sibling".
    const int class_fuel = WIS_DetailToClassFuel(t);
    return class_fuel != t ? class_fuel : WIS_ClassFuelToDetail(t);
}

const WISItem* WIS_FindEdit(const ScenRec& scen, const WISItem& probe) {
    // The probe is compared as it stands, so it has to be normalised first, as WIS_MakeProbe does.
    for (const WISItem& node : scen.wis)
        if (WIS_EditMatches(scen, probe, node)) return &node;
    return nullptr;
}

WISItem* WIS_FindEdit(ScenRec& scen, const WISItem& probe) {
    return const_cast<WISItem*>(WIS_FindEdit(std::as_const(scen), probe));
}

const WISItem* WIS_FindEditOrSibling(const ScenRec& scen, const WISItem& probe) {
    if (const WISItem* found = WIS_FindEdit(scen, probe)) return found;
    const int sibling = WIS_SiblingType(probe.item_type);
    if (sibling == probe.item_type) return nullptr;
    WISItem other = probe;
    // Only the type changes: both levels of a pair keep the same applies-to fields, so the copied
    // record needs no second normalising.
    other.item_type = sibling;
    return WIS_FindEdit(scen, other);
}

WISItem* WIS_FindEditOrSibling(ScenRec& scen, const WISItem& probe) {
    return const_cast<WISItem*>(WIS_FindEditOrSibling(std::as_const(scen), probe));
}

WISAppliesTo WIS_WithClassFuel(const WISAppliesTo& context, int veh_class, int fuel) {
    WISAppliesTo c = context;
    // A class of 0 leaves the context's own class in place; the split by fuel alone relies on
    // this.
    if (veh_class > 0) c.veh_class = veh_class;
    c.fuel = fuel;
    return c;
}

void WIS_AddEdit(ScenRec& scen, WISAppliesTo& context, int t) {
    if (WIS_ListCount(scen.wis) >= kWISListMax) {
        ErrorMsg(kAddRoutine, "Too many data edits. Max: " + IntToText(kWISListMax));
        return;
    }
    // Wide edits are recorded cell by cell, upper levels under their stored level.
    if ((t == 1 || t == 3) && context.season == 15) {
        // Each call carries a season from 1 to 12, so the test above fails for it and the
        // recursion ends after one level.
        for (int s = 1; s <= 12; ++s) {
            WISAppliesTo month = context;
            month.season = s;
            WIS_AddEdit(scen, month, t);
        }
        return;
    }
    if (t == 11 || t == 37) {
        // Type 11 or 37 gives one edit for each pair of a class the scenario runs and a fuel. The
        // promoted type, 13 or 39, is not split again.
        for (VehClass c : kVehClasses) {
            if (!scen.veh(c)) continue;
            for (Fuel f : kFuels) {
                WISAppliesTo cell = WIS_WithClassFuel(context, index_value(c), index_value(f));
                WIS_AddEdit(scen, cell, WIS_PromoteType(t));
            }
        }
        return;
    }
    if (t == 12 || t == 38) {
        for (Fuel f : kFuels) {
            WISAppliesTo cell = WIS_WithClassFuel(context, 0, index_value(f));
            WIS_AddEdit(scen, cell, WIS_PromoteType(t));
        }
        return;
    }
    // The upper levels left here keep neither class nor fuel, so one edit is enough. The context
    // itself is passed on, not a copy, so a base year unset further down reaches the caller.
    if (WIS_PromoteType(t) != t) {
        WIS_AddEdit(scen, context, WIS_PromoteType(t));
        return;
    }

    WISItem probe = WIS_MakeProbe(scen, t, context);
    std::string message;
    // Checked before the edited flag is set, so a refused edit does not mark the scenario as
    // changed.
    if (!WIS_CheckIndices(probe, message)) {
        ErrorMsg(kAddRoutine, message);
        return;
    }
    ProgEditState().ScenEdited = true;

    // On the calendar-year basis an edit of the cell kept for the alternate
    // base year is moved to the calendar year.
    if (ProgEditState().CalYr_Edited && IsPopType(t)) {
        // The probe is turned into one of the alternate base year. The base year comes from the
        // context because normalising may have dropped it from the probe.
        probe.applies_to.cal_year = -1;
        probe.applies_to.base_year = context.base_year;
        if (WISItem* found = WIS_FindEditOrSibling(scen, probe)) {
            // In each sibling pair the detail type has the higher number, so the maximum keeps the
            // finer level: a stored 21 edited as 22 becomes 22, and a stored 22 edited as 21 stays
            // 22.
            found->item_type = std::max(found->item_type, t);
            found->applies_to.cal_year = context.cal_year;
            found->applies_to.base_year = -1;
            context.base_year = -1;
            SetWISData(scen, *found);
            return;
        }
        // Nothing to move: the probe goes back to the calendar year for the ordinary search below.
        probe.applies_to.cal_year = context.cal_year;
        probe.applies_to.base_year = -1;
    }

    // An edit of the same cell at either level ends at the more detailed one.
    if (WISItem* found = WIS_FindEditOrSibling(scen, probe)) {
        found->item_type = std::max(found->item_type, t);
        SetWISData(scen, *found);
        return;
    }
    WISItem* node = WIS_AppendNode(scen.wis);
    if (node == nullptr) return;  // refused by the list, which reported it
    *node = std::move(probe);
    // The count kept beside the list has to follow each append; updating an existing edit leaves
    // it unchanged.
    scen.wis_count = WIS_ListCount(scen.wis);
    SetWISData(scen, *node);
}

void SetWISData(const ScenRec& scen, WISItem& e) {
    const int t = e.item_type;
    if (!HasStoredLevel(t)) {
        ErrorMsg(kSetRoutine, "Invalid item type: " + IntToText(t));
        return;
    }
    std::string message;
    // Repeated here because a moved population edit receives its calendar year after the check in
    // WIS_AddEdit.
    if (!WIS_CheckIndices(e, message)) {
        ErrorMsg(kSetRoutine, message);
        return;
    }
    // Types 13 and 39 carry their travel as a single real value; the other types carry an array,
    // and the old one is dropped before the new snapshot.
    if (t != 13 && t != 39) e.array.reset();
    if (t == 27) {  // the interim I/M constants, scenario data
        // Copied straight from the constants as 40 by 3 values, so this type needs no installed
        // program-data reader.
        e.array = WISArrayOf(IM_INTERIM_CONST(), {40, 3, 1, 1});
        return;
    }
    const WISProgData& data = wis_prog_data_hook();
    // The reader is installed from outside this module; until then only type 27 can be filled.
    if (!data.get) {
        ErrorMsg(kSetRoutine, "No program data to read the edit of item type " + IntToText(t) + " from");
        return;
    }
    data.get(scen, e);
}

}  // namespace zanto::scenario
