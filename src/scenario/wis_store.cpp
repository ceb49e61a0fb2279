// Recording what-if data edits: splitting, promotion, the search for the edit
// to update, and the snapshot of the program data an edit holds.
#include "scenario/wis_store.hpp"

#include "core/messages.hpp"
#include "core/units.hpp"
#include "core/text.hpp"
#include "data/tg_fractions.hpp"
#include "engine/activity/activity_sums.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/factors/tg_slots.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/validation.hpp"
#include "scenario/wis_apply.hpp"
#include "scenario/wis_check.hpp"
#include "scenario/wis_types.hpp"

#include <algorithm>
#include <string>

namespace zanto::scenario {

namespace {

using units::kKmPerMile;
using units::kKPaPerPsi;
constexpr int kTgRows = 10;

constexpr const char* kAddRoutine = "Adding data edit";
constexpr const char* kSetRoutine = "SetWISData";

// A level table as the edit's array of the given extents, times a factor.
template <class T>
WISArray ArrayOf(const T& table, std::array<std::int32_t, 4> extents, float factor = 1.0f) {
    WISArray a(extents);
    std::transform(table.raw().begin(), table.raw().end(), a.values.begin(),
                   [factor](float v) { return v * factor; });
    return a;
}

// The weather row of the edit's sub-area, or of the area average, in the
// units of the file (degrees C, kPa under the metric switch). Nothing when
// the row is not there.
void SetWeather(WISItem& e, AreaAvgWeather kind, int index) {
    const int sub = e.applies_to.sub_area;
    const std::span<float> row =
        IsValidSubArea(sub) ? WIS_SubAreaWeatherRow(kind, index, sub) : WIS_AreaAvgWeatherRow(kind, index);
    if (row.empty()) return;
    const bool metric = VQUnitsFlag();
    WISArray a({static_cast<std::int32_t>(row.size()), 1, 1, 1});
    for (std::size_t i = 0; i < row.size(); ++i) {
        float v = row[i];
        if (metric && kind == AreaAvgWeather::Temperature) v = units::FahrenheitToCelsius(v);
        if (metric && kind == AreaAvgWeather::Rvp) v *= kKPaPerPsi;
        a.values[i] = v;
    }
    e.array = std::move(a);
}

void SetSpeedFracs(const ScenRec& scen, WISItem& e) {
    int code = 0;
    int bins = 0;
    if (!engine::Get_SpeedBinCode(scen, e.applies_to, code, bins)) return;
    WISArray a({bins, engine::kSpeedHours, 1, 1});
    if (!engine::Get_SpeedFracs24(scen, e.applies_to, bins, std::span<float>(a.values))) return;
    e.int_value = code;
    e.array = std::move(a);
}

// The groups of the current technology-group slots with their shares for the
// edit's model year and class; an empty slot, or one whose group has no
// share, is the row (-1, -1).
void SetTgFracs(WISItem& e) {
    const bool evap = e.applies_to.evap;
    const engine::TgSlotList& slots = evap ? engine::TG_SLOTS().evap : engine::TG_SLOTS().exh;
    const data::TgFracTable& table = evap ? data::EVAP_TG_FRAC() : data::EXH_TG_FRAC();
    const int model_year = e.applies_to.myr_index + 1964;
    const VehClass cls = index_from<VehClass>(e.applies_to.veh_class);
    WISArray a({kTgRows, 2, 1, 1});
    for (int i = 1; i <= kTgRows; ++i) {
        const int g = slots.id(i);
        const float frac = g >= 1 && g <= kTechGroupCount ? table(g, model_year, cls) : 0.0f;
        a.at(i, 1) = frac > 0.0f ? frac : -1.0f;
        a.at(i, 2) = frac > 0.0f ? static_cast<float>(g) : -1.0f;
    }
    e.array = std::move(a);
}

void SetTravelValue(const ScenRec& scen, WISItem& e, float factor) {
    engine::ClassFuelSums sums;
    engine::Get_Vmt_Sum(scen, e.applies_to, nullptr, nullptr, &sums);
    e.real_value = sums(index_from<VehClass>(e.applies_to.veh_class), index_from<Fuel>(e.applies_to.fuel)) * factor;
    e.array.reset();
}

void SetTravelHours(const ScenRec& scen, WISItem& e, float factor) {
    engine::HourDetailSums sums;
    engine::Get_Vmt_Sum(scen, e.applies_to, nullptr, nullptr, nullptr, &sums);
    const VehClass cls = index_from<VehClass>(e.applies_to.veh_class);
    const Fuel fuel = index_from<Fuel>(e.applies_to.fuel);
    WISArray a({kHourCount, 1, 1, 1});
    for (int h = 1; h <= kHourCount; ++h) a.at(h) = sums(h, cls, fuel) * factor;
    e.array = std::move(a);
}

// The class-and-fuel (21 x 3) or detail table of an activity type.
template <class Detail, class Get>
void SetActivity(const ScenRec& scen, WISItem& e, bool detail, int detail_extent, Get get, float factor = 1.0f) {
    if (detail) {
        Detail t;
        get(scen, e.applies_to, nullptr, nullptr, nullptr, &t);
        e.array = ArrayOf(t, {detail_extent, kVehClassCount, kFuelCount, 1}, factor);
    } else {
        engine::ClassFuelSums t;
        get(scen, e.applies_to, nullptr, nullptr, &t, nullptr);
        e.array = ArrayOf(t, {kVehClassCount, kFuelCount, 1, 1}, factor);
    }
}

// Types with a stored level: the ones SetWISData can fill.
bool HasStoredLevel(int t) {
    switch (t) {
    case 1: case 3: case 5: case 7: case 9: case 10: case 13: case 14: case 17: case 18: case 21: case 22:
    case 26: case 27: case 30: case 31: case 39: case 40:
        return true;
    default:
        return false;
    }
}

bool IsPopType(int t) { return t >= 19 && t <= 22; }

WISAppliesTo WithClassFuel(const WISAppliesTo& context, int veh_class, int fuel) {
    WISAppliesTo c = context;
    if (veh_class > 0) c.veh_class = veh_class;
    c.fuel = fuel;
    return c;
}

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

WISItem* WIS_FindEdit(ScenRec& scen, const WISItem& probe) {
    for (WISItem& node : scen.wis)
        if (WIS_EditMatches(scen, probe, node)) return &node;
    return nullptr;
}

WISItem* WIS_FindEditOrSibling(ScenRec& scen, const WISItem& probe) {
    if (WISItem* found = WIS_FindEdit(scen, probe)) return found;
    int sibling = WIS_DetailToClassFuel(probe.item_type);
    if (sibling == probe.item_type) sibling = WIS_ClassFuelToDetail(probe.item_type);
    if (sibling == probe.item_type) return nullptr;
    WISItem other = probe;
    other.item_type = sibling;
    return WIS_FindEdit(scen, other);
}

void WIS_AddEdit(ScenRec& scen, WISAppliesTo& context, int t) {
    if (WIS_ListCount(scen.wis) >= kWISListMax) {
        ErrorMsg(kAddRoutine, "Too many data edits. Max: " + IntToText(kWISListMax));
        return;
    }
    // Wide edits are recorded cell by cell, upper levels under their stored level.
    if ((t == 1 || t == 3) && context.season == 15) {
        for (int s = 1; s <= 12; ++s) {
            WISAppliesTo month = context;
            month.season = s;
            WIS_AddEdit(scen, month, t);
        }
        return;
    }
    if (t == 11 || t == 37) {
        for (int c = 1; c <= kVehClassCount; ++c) {
            if (!scen.veh(index_from<VehClass>(c))) continue;
            for (int f = 1; f <= kFuelCount; ++f) {
                WISAppliesTo cell = WithClassFuel(context, c, f);
                WIS_AddEdit(scen, cell, WIS_PromoteType(t));
            }
        }
        return;
    }
    if (t == 12 || t == 38) {
        for (int f = 1; f <= 3; ++f) {
            WISAppliesTo cell = WithClassFuel(context, 0, f);
            WIS_AddEdit(scen, cell, WIS_PromoteType(t));
        }
        return;
    }
    if (WIS_PromoteType(t) != t) {
        WIS_AddEdit(scen, context, WIS_PromoteType(t));
        return;
    }

    WISItem probe = WIS_MakeProbe(scen, t, context);
    std::string message;
    if (!WIS_CheckIndices(probe, message)) {
        ErrorMsg(kAddRoutine, message);
        return;
    }
    ProgEditState().ScenEdited = true;

    // On the calendar-year basis an edit of the cell kept for the alternate
    // base year is moved to the calendar year.
    if (ProgEditState().CalYr_Edited && IsPopType(t)) {
        probe.applies_to.cal_year = -1;
        probe.applies_to.base_year = context.base_year;
        if (WISItem* found = WIS_FindEditOrSibling(scen, probe)) {
            found->item_type = std::max(found->item_type, t);
            found->applies_to.cal_year = context.cal_year;
            found->applies_to.base_year = -1;
            context.base_year = -1;
            SetWISData(scen, *found);
            return;
        }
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
    if (!WIS_CheckIndices(e, message)) {
        ErrorMsg(kSetRoutine, message);
        return;
    }
    if (t != 13 && t != 39) e.array.reset();
    const float km = VQUnitsFlag() ? kKmPerMile : 1.0f;
    const WISAppliesTo& at = e.applies_to;
    using engine::AgeDetailSums;
    using engine::HourDetailSums;
    switch (t) {
    case 1: SetWeather(e, AreaAvgWeather::Temperature, at.season); break;
    case 3: SetWeather(e, AreaAvgWeather::Humidity, at.season); break;
    case 5: SetWeather(e, AreaAvgWeather::Rvp, at.cal_year); break;
    case 7: SetSpeedFracs(scen, e); break;
    case 9: case 10: SetTgFracs(e); break;
    case 13: SetTravelValue(scen, e, 1.0f); break;
    case 14: SetTravelHours(scen, e, 1.0f); break;
    case 17: case 18:
        SetActivity<HourDetailSums>(scen, e, t == 18, kHourCount, [](auto&&... a) { engine::Get_Starts_Sum(a...); });
        break;
    case 21: case 22:
        SetActivity<AgeDetailSums>(scen, e, t == 22, kAgeCount, [](auto&&... a) { engine::Get_Pop_Sum(a...); });
        break;
    case 26:
        SetActivity<AgeDetailSums>(scen, e, true, kAgeCount, [](auto&&... a) { engine::Get_Odo_Sum(a...); }, km);
        break;
    case 27: e.array = ArrayOf(IM_INTERIM_CONST(), {40, 3, 1, 1}); break;
    case 30: case 31:
        SetActivity<HourDetailSums>(scen, e, t == 31, kHourCount, [](auto&&... a) { engine::Get_Idle_Sum(a...); });
        break;
    case 39: SetTravelValue(scen, e, kKmPerMile); break;
    case 40: SetTravelHours(scen, e, kKmPerMile); break;
    default: break;
    }
}

}  // namespace zanto::scenario
