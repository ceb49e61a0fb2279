// The room check of a data edit: the store's splitting of a wide or
// upper-level edit followed entry by entry, each entry matched against the
// edits the scenario holds, nothing recorded.
#include "scenario/wis_room.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/wis_check.hpp"
#include "scenario/wis_store.hpp"
#include "scenario/wis_types.hpp"

namespace zanto::scenario {

namespace {

constexpr const char* kAddRoutine = "Adding data edit";

// As the store's search: the probe's own level, then its sibling level.
bool HoldsOrSibling(const ScenRec& scen, const WISItem& probe) { return WIS_FindEditOrSibling(scen, probe) != nullptr; }

// New entries of one edit; -1 (message set) for an entry with a fault.
int Count(const ScenRec& scen, const WISAppliesTo& context, int t, std::string& message) {
    int total = 0;
    auto add = [&](const WISAppliesTo& c, int type) {
        if (total < 0) return;
        const int n = Count(scen, c, type, message);
        total = n < 0 ? -1 : total + n;
    };
    if ((t == 1 || t == 3) && context.season == 15) {
        for (int s = 1; s <= 12; ++s) {
            WISAppliesTo month = context;
            month.season = s;
            add(month, t);
        }
        return total;
    }
    if (t == 11 || t == 37) {
        for (VehClass c : kVehClasses) {
            if (!scen.veh(c)) continue;
            for (Fuel f : kFuels) add(WIS_WithClassFuel(context, index_value(c), index_value(f)), WIS_PromoteType(t));
        }
        return total;
    }
    if (t == 12 || t == 38) {
        for (Fuel f : kFuels) add(WIS_WithClassFuel(context, 0, index_value(f)), WIS_PromoteType(t));
        return total;
    }
    if (WIS_PromoteType(t) != t) return Count(scen, context, WIS_PromoteType(t), message);

    WISItem probe = WIS_MakeProbe(scen, t, context);
    if (!WIS_CheckIndices(probe, message)) return -1;
    const bool pop = t >= 19 && t <= 22;
    if (ProgEditState().CalYr_Edited && pop) {
        // The store moves an edit held for the alternate base year.
        WISItem base = probe;
        base.applies_to.cal_year = -1;
        base.applies_to.base_year = context.base_year;
        if (HoldsOrSibling(scen, base)) return 0;
        probe.applies_to.cal_year = context.cal_year;
        probe.applies_to.base_year = -1;
    }
    return HoldsOrSibling(scen, probe) ? 0 : 1;
}

}  // namespace

int WIS_NewEntryCount(const ScenRec& scen, const WISAppliesTo& context, int item_type, std::string& message) {
    return Count(scen, context, item_type, message);
}

bool WIS_CanAddEdit(const ScenRec& scen, const WISAppliesTo& context, int item_type, bool quiet) {
    std::string message;
    const int held = WIS_ListCount(scen.wis);
    if (held < kWISListMax) {
        const int n = Count(scen, context, item_type, message);
        if (n >= 0 && held + n <= kWISListMax) return true;
    }
    if (message.empty()) message = "Too many data edits. Max: " + IntToText(kWISListMax);
    if (!quiet) ErrorMsg(kAddRoutine, message);
    return false;
}

}  // namespace zanto::scenario
