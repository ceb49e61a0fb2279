// Replaying what-if data edits: the checks of one edit before the installed
// program-data side writes it back, the selection of the edits of a run
// position or of a scenario's start, and the access to the area-average
// weather rows.
#include "scenario/wis_apply.hpp"

#include "core/messages.hpp"
#include "core/output_names.hpp"
#include "core/text.hpp"
#include "scenario/areas.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/validation.hpp"
#include "scenario/wis_check.hpp"
#include "scenario/wis_types.hpp"
#include "scenario/wis_unmet.hpp"

#include <cstddef>
#include <string>

namespace zanto::scenario {

namespace {

constexpr const char* kRoutine = "PutWISDataToProg";

std::size_t RowLength(AreaAvgWeather kind) { return kind == AreaAvgWeather::Rvp ? 15 : kHourCount; }

bool NeedsArray(int t) { return !((t >= 11 && t <= 13) || (t >= 37 && t <= 39)); }

// The text of a refused edit, with the scenario file it came from when that
// is not the one being read (whose errors name their place themselves).
std::string OfFile(const std::string& text) {
    if (!ScenFileBeingRead().empty() || CurScenFile().empty()) return text;
    return text + " (" + QuotedName(CurScenFile()) + ")";
}

// A temperature, humidity or vapour-pressure edit that the area averages of
// a whole-area step (Average, One-County) read as the area's own, though the
// probe does not match it: its season (temperature, humidity) or calendar
// year (vapour pressure) is the step's, and its write is the area's, whatever
// else it names. An edit of no sub-area writes the territory's row and the
// area average, as the area's own edit does, whatever its area method, type
// and number; one of the sub-area the area is made of alone writes the row
// that the average is of. The fields its type does not take (a calendar
// year of a profile, the season of a vapour pressure, a class, a fuel, a
// model year) change nothing of that write. A By-Area step reads its
// sub-area's row through the average whatever edit wrote it, so it takes
// none of these besides its matches.
bool WeatherActsAsTheAreas(const ScenRec& scen, const WISItem& probe, const WISItem& node) {
    const int t = node.item_type;
    if (t != probe.item_type || !(t == 1 || t == 3 || t == 5) || !IsAreaMethodAvgOrCounty(scen)) return false;
    const WISAppliesTo& at = node.applies_to;
    if (t == 5 ? at.cal_year != probe.applies_to.cal_year : at.season != probe.applies_to.season) return false;
    if (!IsValidSubArea(at.sub_area)) return true;
    const AreaLoopListRec& list = AreaLoopList();
    return list.count == 1 && list.at(1) == at.sub_area;
}

// Such an edit written as the area's own: as it stands when it names no
// sub-area, else with the area's key in place of its sub-area, so that the
// step's averages take its values as they take those of the area's edit.
bool PutAsTheAreas(const ScenRec& scen, const WISItem& probe, const WISItem& node) {
    if (!IsValidSubArea(node.applies_to.sub_area)) return PutWISDataToProg(scen, node);
    WISItem own = node;
    own.applies_to = probe.applies_to;
    return PutWISDataToProg(scen, own);
}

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

WISProgData& wis_prog_data_hook() {
    static WISProgData hook;
    return hook;
}

bool PutWISDataToProg(const ScenRec& scen, const WISItem& e) {
    std::string message;
    if (!WIS_CheckItem(e, message) || !WIS_CheckForScenario(scen, e, message)) {
        ErrorMsg(kRoutine, OfFile(message));
        return false;
    }
    const int t = e.item_type;
    if (!IsAcceptedItemType(t) || (NeedsArray(t) && !e.array)) return true;
    // A value the model cannot compute is never written (the reader refuses
    // it first; an edit made otherwise is refused here).
    const WISValueCheck values = WIS_CheckAllValues(e, VQUnitsFlag(), false);
    if (!values.refused.empty()) {
        ErrorMsg(kRoutine, OfFile(values.refused + "; " + values.allowed));
        return false;
    }
    if (t == 27) {  // the interim I/M constants, scenario data
        LoadWISArray(IM_INTERIM_CONST(), *e.array);
        return true;
    }
    // The hourly sums of a speed-fraction edit are checked before anything
    // is written: an error (on the calculation thread the input file fails
    // and the batch goes on).
    if (t == 7 && !WIS_SpeedFracSumsOk(e, message)) {
        ErrorMsg(kRoutine, OfFile(message));
        return false;
    }
    const WISProgData& data = wis_prog_data_hook();
    if (!data.put) {
        ErrorMsg(kRoutine, "No program data to write the edit of item type " + IntToText(t) + " into");
        return false;
    }
    return data.put(scen, e);
}

bool WIS_FindForArea(const ScenRec& scen, const WISAppliesTo& position, int item_type) {
    if (scen.wis.empty()) return false;
    const WISItem probe = WIS_MakeProbe(scen, item_type, position);
    bool applied = false;
    std::size_t index = 0;
    for (const WISItem& node : scen.wis) {
        if (WIS_EditMatches(scen, probe, node)) {
            // Met by a step (refused or not): a run's watch keeps it.
            WIS_NoteEditMatched(scen, index);
            if (PutWISDataToProg(scen, node)) applied = true;
        } else if (WeatherActsAsTheAreas(scen, probe, node)) {
            WIS_NoteEditMatched(scen, index);
            if (PutAsTheAreas(scen, probe, node)) applied = true;
        }
        ++index;
    }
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
