// Replaying what-if data edits: the write-back of one edit by item type, the
// selection of the edits of a run position or of a scenario's start, and the
// access to the weather rows the edits read and write.
#include "scenario/wis_apply.hpp"

#include "core/messages.hpp"
#include "core/units.hpp"
#include "data/basins.hpp"
#include "data/climate_tables.hpp"
#include "data/tg_fractions.hpp"
#include "engine/activity/activity_sums.hpp"
#include "engine/factors/speed_bins.hpp"
#include "scenario/areas.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/validation.hpp"
#include "scenario/wis_check.hpp"
#include "scenario/wis_types.hpp"

#include <algorithm>
#include <string>

namespace zanto::scenario {

namespace {

using units::kMilesPerKm;
using units::kPsiPerKPa;
constexpr int kTgRows = 10;

constexpr const char* kRoutine = "PutWISDataToProg";

std::size_t RowLength(AreaAvgWeather kind) { return kind == AreaAvgWeather::Rvp ? 15 : kHourCount; }

// The edit's array into a level table of the same size, times a factor.
template <class T>
void LoadTable(T& table, const WISArray& a, float factor = 1.0f) {
    std::transform(a.values.begin(), a.values.end(), table.raw().begin(), [factor](float v) { return v * factor; });
}

// Temperature, humidity or vapour-pressure edit: its values (converted to
// degrees F or psi under the metric switch) replace the row of its sub-area,
// or of the area average and the territory's sub-area.
void PutWeather(const WISItem& e, AreaAvgWeather kind, int index) {
    const bool metric = VQUnitsFlag();
    const WISArray& a = *e.array;
    auto write = [&](std::span<float> row) {
        if (row.size() != a.values.size()) return;
        for (std::size_t i = 0; i < row.size(); ++i) {
            float v = a.values[i];
            if (metric && kind == AreaAvgWeather::Temperature) v = units::CelsiusToFahrenheit(v);
            if (metric && kind == AreaAvgWeather::Rvp) v *= kPsiPerKPa;
            row[i] = v;
        }
    };
    const int sub = e.applies_to.sub_area;
    if (IsValidSubArea(sub)) {
        write(WIS_SubAreaWeatherRow(kind, index, sub));
    } else {
        write(WIS_AreaAvgWeatherRow(kind, index));
        write(WIS_SubAreaWeatherRow(kind, index, kTerritorySubArea));
    }
}

// The hourly speed fractions of each set of the edit, after the sums of
// every hour were found to be 1.
bool PutSpeedFracs(const ScenRec& scen, const WISItem& e) {
    std::string message;
    if (!WIS_SpeedFracSumsOk(e, message)) {
        WIS_SpeedFracFailure(message);  // does not come back on the calculation thread
        ErrorMsg(kRoutine, message);
        return false;
    }
    const WISArray& a = *e.array;
    const int bins = engine::SpeedBinCount(e.int_value);
    const std::size_t plane = static_cast<std::size_t>(bins) * engine::kSpeedHours;
    const std::span<const float> all(a.values);
    bool stored = true;  // a target outside the tables is reported by the store
    for (int k = 1; k <= a.extent[2]; ++k)
        stored = engine::Put_SpeedFracs24(scen, e.applies_to, e.int_value, bins, k,
                                          all.subspan(static_cast<std::size_t>(k - 1) * plane, plane)) &&
                 stored;
    return stored;
}

// The groups of a technology-group fraction edit replace the row of its
// model year and class. A row without a group (an empty slot) is passed
// over, so the groups after it still count.
void PutTgFracs(const WISItem& e) {
    data::TgFracTable& table = e.applies_to.evap ? data::EVAP_TG_FRAC() : data::EXH_TG_FRAC();
    const int model_year = e.applies_to.myr_index + 1964;
    const VehClass cls = index_from<VehClass>(e.applies_to.veh_class);
    for (int g = 1; g <= kTechGroupCount; ++g) table(g, model_year, cls) = 0.0f;
    const WISArray& a = *e.array;
    for (int i = 1; i <= kTgRows; ++i) {
        // Row i is (fraction, group): elements (i, 1) and (i, 2).
        const std::size_t row = static_cast<std::size_t>(i - 1);
        const float g = a.values[kTgRows + row];
        if (g >= 1.0f) table(static_cast<int>(g), model_year, cls) = a.values[row];
    }
}

void PutTravelValue(const ScenRec& scen, const WISItem& e, float factor) {
    if (e.real_value == kWISNoReal) return;
    const float miles = e.real_value * factor;
    engine::Put_VMT_Sum(scen, e.applies_to, nullptr, nullptr, &miles);
}

void PutTravelHours(const ScenRec& scen, const WISItem& e, float factor) {
    engine::HourSums hours;
    LoadTable(hours, *e.array, factor);
    engine::Put_VMT_Sum(scen, e.applies_to, nullptr, nullptr, nullptr, &hours);
}

// The class-and-fuel table or the detail table of an activity edit, times a
// factor, handed to its Put_ routine.
template <class Detail, class Put>
void PutActivity(const ScenRec& scen, const WISItem& e, bool detail, Put put, float factor = 1.0f) {
    if (detail) {
        Detail t;
        LoadTable(t, *e.array, factor);
        put(scen, e.applies_to, nullptr, nullptr, nullptr, &t);
    } else {
        engine::ClassFuelSums t;
        LoadTable(t, *e.array, factor);
        put(scen, e.applies_to, nullptr, nullptr, &t, nullptr);
    }
}

// Accrual in miles (kilometres under the metric switch), then the odometer
// rebuilt from it.
void PutAccrual(const ScenRec& scen, const WISItem& e, bool detail) {
    PutActivity<engine::AgeDetailSums>(scen, e, detail, [](auto&&... a) { engine::Put_Odo_Sum(a...); },
                                       VQUnitsFlag() ? kMilesPerKm : 1.0f);
    engine::Calc_Cum_Odo(e.applies_to);
}

bool NeedsArray(int t) { return !((t >= 11 && t <= 13) || (t >= 37 && t <= 39)); }

// One attempt of a step: the edits of one type that match the position.
bool AttemptTypes(const ScenRec& scen, const WISAppliesTo& pos, const int (&types)[4]) {
    for (int t : types)
        if (WIS_FindForArea(scen, pos, t)) return true;
    return false;
}

}  // namespace

AreaAvgWeatherRowFn& area_avg_weather_hook() {
    static AreaAvgWeatherRowFn hook;
    return hook;
}

std::span<float> WIS_AreaAvgWeatherRow(AreaAvgWeather kind, int index) {
    const AreaAvgWeatherRowFn& hook = area_avg_weather_hook();
    if (!hook) return {};
    const std::span<float> row = hook(kind, index);
    return row.size() == RowLength(kind) ? row : std::span<float>();
}

std::span<float> WIS_SubAreaWeatherRow(AreaAvgWeather kind, int index, int sub_area) {
    if (kind == AreaAvgWeather::Rvp) {
        data::RvpTable& t = data::RVP_TABLE();
        if (!data::RvpTable::in_range(Season::Jan, index, sub_area)) return {};
        return {&t(Season::Jan, index, sub_area), RowLength(kind)};
    }
    data::DiurnalProfileTable& t = kind == AreaAvgWeather::Temperature ? data::TEMP_PROFILE() : data::RH_PROFILE();
    const Season season = index_from<Season>(index);
    if (!data::DiurnalProfileTable::in_range(1, season, sub_area)) return {};
    return {&t(1, season, sub_area), RowLength(kind)};
}

bool PutWISDataToProg(const ScenRec& scen, const WISItem& e) {
    std::string message;
    if (!WIS_CheckItem(e, message)) {
        ErrorMsg(kRoutine, message);
        return false;
    }
    const int t = e.item_type;
    if (!IsAcceptedItemType(t) || (NeedsArray(t) && !e.array)) return true;
    const WISAppliesTo& at = e.applies_to;
    using engine::AgeDetailSums;
    using engine::HourDetailSums;
    switch (t) {
    case 1: PutWeather(e, AreaAvgWeather::Temperature, at.season); break;
    case 3: PutWeather(e, AreaAvgWeather::Humidity, at.season); break;
    case 5: PutWeather(e, AreaAvgWeather::Rvp, at.cal_year); break;
    case 7: return PutSpeedFracs(scen, e);
    case 9: case 10: PutTgFracs(e); break;
    case 11: case 12: case 13: PutTravelValue(scen, e, 1.0f); break;
    case 14: PutTravelHours(scen, e, 1.0f); break;
    case 15: case 16: case 17: case 18:
        PutActivity<HourDetailSums>(scen, e, t == 18, [](auto&&... a) { engine::Put_Starts_Sum(a...); });
        break;
    case 19: case 20: case 21: case 22:
        PutActivity<AgeDetailSums>(scen, e, t == 22, [](auto&&... a) { engine::Put_Pop_Sum(a...); });
        break;
    case 23: case 24: case 25: case 26: PutAccrual(scen, e, t >= 25); break;
    case 27: LoadTable(IM_INTERIM_CONST(), *e.array); break;
    case 28: case 29: case 30: case 31:
        PutActivity<HourDetailSums>(scen, e, t == 31, [](auto&&... a) { engine::Put_Idle_Sum(a...); });
        break;
    case 37: case 38: case 39: PutTravelValue(scen, e, kMilesPerKm); break;
    case 40: PutTravelHours(scen, e, kMilesPerKm); break;
    default: break;
    }
    return true;
}

bool WIS_FindForArea(const ScenRec& scen, const WISAppliesTo& position, int item_type) {
    if (scen.wis.empty()) return false;
    const WISItem probe = WIS_MakeProbe(scen, item_type, position);
    bool applied = false;
    for (const WISItem& node : scen.wis)
        if (WIS_EditMatches(scen, probe, node) && PutWISDataToProg(scen, node)) applied = true;
    return applied;
}

bool WIS_FindForArea(const ScenRec& scen, const RunPosition& position, int item_type) {
    return WIS_FindForArea(scen, AppliesToOf(position), item_type);
}

bool WIS_ApplyForStep(const ScenRec& scen, WISAppliesTo& position, int type1, int type2, int type3, int type4) {
    const int types[4] = {type1, type2, type3, type4};
    if (scen.area_method == 2) return AttemptTypes(scen, position, types);
    const AreaLoopListRec& list = AreaLoopList();
    for (int i = 1; i <= list.count; ++i) {
        position.sub_area = list.at(i);
        position.area_index = i;
        if (AttemptTypes(scen, position, types)) return true;
    }
    return false;
}

bool WIS_ApplyForStep(const ScenRec& scen, RunPosition& position, int type1, int type2, int type3, int type4) {
    WISAppliesTo at = AppliesToOf(position);
    const bool applied = WIS_ApplyForStep(scen, at, type1, type2, type3, type4);
    position.sub_area = at.sub_area;
    position.area_index = at.area_index;
    return applied;
}

bool WIS_ApplyScenEdits(const ScenRec& scen) {
    bool all = true;
    for (const WISItem& node : scen.wis) {
        const WISTypeRec* type = WIS_TypeRec(node.item_type);
        if (type != nullptr && !type->per_step && !PutWISDataToProg(scen, node)) all = false;
    }
    return all;
}

}  // namespace zanto::scenario
