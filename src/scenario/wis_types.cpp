// The item-type table of the what-if data edits, the normalisation of an
// edit's applies-to record, the comparisons and matching of edits, and the
// editing state they read.
#include "scenario/wis_types.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"

#include <string>

namespace zanto::scenario {

namespace {

constexpr bool kStep = true;
constexpr bool kStart = false;

// Row order is the item number: WIS_TypeRec reads type t from row t - 1, so a row moved or removed
// would rename every type after it. The key goes into files and messages, the last column into the
// run log.
constexpr std::array<WISTypeRec, kWISItemTypes> kTypeTable = {{
    {"Temperature", kStart, "Temperature"},                                  //  1
    {"TemperatureAvg", kStart, "Temperature"},                               //  2
    {"RelativeHumidity", kStart, "Relative Humidity"},                       //  3
    {"RelativeHumidityAvg", kStart, "Relative Humidity"},                    //  4
    {"RVP", kStart, "Gasoline RVP"},                                         //  5
    {"RVPAvg", kStart, "Gasoline RVP"},                                      //  6
    {"SpeedFractions", kStart, "Speed Distribution by Hour"},                //  7
    {"SpeedFracGrade", kStart, "Speed Distribution by Hour"},                //  8
    {"ExhaustTechFrac", kStart, "Exhaust Technology Group Fractions"},       //  9
    {"EvapTechFrac", kStart, "Evap Technology Group Fractions"},             // 10
    {"VMTTotal", kStep, "VMT"},                                              // 11
    {"VMTVehicle", kStep, "VMT"},                                            // 12
    {"VMTVehicleFuel", kStep, "VMT"},                                        // 13
    {"VMTVehicleFuelHour", kStep, "VMT"},                                    // 14
    {"TripsTotal", kStep, "Trips"},                                          // 15
    {"TripsVehicle", kStep, "Trips"},                                        // 16
    {"TripsVehicleFuel", kStep, "Trips"},                                    // 17
    {"TripsVehicleFuelHour", kStep, "Trips"},                                // 18
    {"PopTotal", kStep, "Population"},                                       // 19
    {"PopVehicle", kStep, "Population"},                                     // 20
    {"PopVehicleFuel", kStep, "Population"},                                 // 21
    {"PopVehicleFuelAge", kStep, "Population"},                              // 22
    {"AccrualTotal", kStep, "Accrual"},                                      // 23
    {"AccrualVehicle", kStep, "Accrual"},                                    // 24
    {"AccrualVehicleFuel", kStep, "Accrual"},                                // 25
    {"AccrualVehicleFuelAge", kStep, "Accrual"},                             // 26
    {"InterimIMConstants", kStart, "Interim IM Constants"},                  // 27
    {"IdleTotal", kStep, "Idle Time"},                                       // 28
    {"IdleVehicle", kStep, "Idle Time"},                                     // 29
    {"IdleVehicleFuel", kStep, "Idle Time"},                                 // 30
    {"IdleVehicleFuelHour", kStep, "Idle Time"},                             // 31
    {"RawPop", kStep, "Raw (Base) Pop"},                                     // 32
    {"RawAccrual", kStep, "Raw Accrual"},                                    // 33
    {"RawTrips", kStep, "Raw Trips"},                                        // 34
    {"RawGrowth", kStart, "Raw Pop Growth"},                                 // 35
    {"MoveAct", kStart, "Cross-GAI Activity Move"},                          // 36
    {"VKTTotal", kStep, "VKT"},                                              // 37
    {"VKTVehicle", kStep, "VKT"},                                            // 38
    {"VKTVehicleFuel", kStep, "VKT"},                                        // 39
    {"VKTVehicleFuelHour", kStep, "VKT"},                                    // 40
    {"AltBaseYear", kStep, "Alternate Base Year"},                           // 41
    {"VQUnits", kStart, "VQ Units"},                                         // 42
}};

// The applies-to fields an item type keeps, besides its area.
enum class Keep { None, Season, CalYear, CalYearClass, ClassMyrKind, CalYearClassFuel, PopYear, Nothing };

// Both CleanAppliesTo and IsAcceptedItemType rest on this one table. Nothing means a type with
// data but no field of its own here, such as 26; None means a type without data, such as 2 or 32,
// or a number outside the table. The levels of a family share one entry, which lets a sibling
// search change the type alone.
Keep KeptFields(int t) noexcept {
    switch (t) {
    case 1: case 3: return Keep::Season;
    case 5: return Keep::CalYear;
    case 7: return Keep::CalYearClass;
    case 9: case 10: return Keep::ClassMyrKind;
    case 11: case 12: case 13: case 14:
    case 37: case 38: case 39: case 40: return Keep::CalYearClassFuel;
    case 15: case 16: case 17: case 18:
    case 28: case 29: case 30: case 31: return Keep::CalYear;
    case 19: case 20: case 21: case 22: return Keep::PopYear;
    case 23: case 24: case 25: case 26: case 27: return Keep::Nothing;
    default: return Keep::None;
    }
}

void ReportInvalidType(int t) { ErrorMsg("CleanAppliesTo", "Invalid item type: " + IntToText(t)); }

// Fields 2..8, 10..14, 16 and 17 compared; the two flags leave out the
// calendar year (2), the base year (3) and the area method (5).
bool SameFields(const WISAppliesTo& a, const WISAppliesTo& b, bool cal_year, bool base_year,
                bool area_method) noexcept {
    // A flag passed as false makes its term true at once, so that field cannot reject the pair.
    // Two unset fields count as equal, while a field set on one side only is a difference.
    return (!cal_year || a.cal_year == b.cal_year) && (!base_year || a.base_year == b.base_year) &&
           a.season == b.season && (!area_method || a.area_method == b.area_method) &&
           a.area_type == b.area_type && a.area_number == b.area_number && a.sub_area == b.sub_area &&
           a.veh_class == b.veh_class && a.model_year == b.model_year && a.myr_index == b.myr_index &&
           a.age == b.age && a.evap == b.evap && a.tech_group == b.tech_group && a.fuel == b.fuel;
}

}  // namespace

const std::array<WISTypeRec, kWISItemTypes>& WIS_TYPE_TABLE() { return kTypeTable; }

const WISTypeRec* WIS_TypeRec(int t) noexcept {
    // The range test comes before the cast, so 0 or a negative type gives nullptr and never turns
    // into a huge index. Type 1 reads row 0 and type 42 row 41.
    return IsValidItemType(t) ? &kTypeTable[static_cast<std::size_t>(t - 1)] : nullptr;
}

std::string_view WIS_TypeKey(int t) noexcept {
    const WISTypeRec* r = WIS_TypeRec(t);
    // The view points into the static table, so it stays valid for callers that keep it.
    return r != nullptr ? r->key : std::string_view();
}

std::string WIS_ItemName(const WISItem& item) {
    std::string name = "Data item " + IntToText(item.item_type);
    const std::string_view key = WIS_TypeKey(item.item_type);
    // A number without a row still gets a usable name: type 50 reads "Data item 50", with no key
    // in brackets.
    if (!key.empty()) name += " (" + std::string(key) + ")";
    return name;
}

bool IsValidItemType(int t) noexcept { return t >= 1 && t <= kWISItemTypes; }

// Narrower than IsValidItemType: 2 is valid but not accepted, and 0 is neither.
bool IsAcceptedItemType(int t) noexcept { return KeptFields(t) != Keep::None; }

void CleanAppliesTo(const ScenRec& /*scen*/, WISItem& edit) {
    // This must be a copy: the next lines blank the same record through a reference, and the kept
    // fields are then taken from here.
    const WISAppliesTo from = edit.applies_to;
    WISAppliesTo& to = edit.applies_to;
    to = WISAppliesTo{};
    const int t = edit.item_type;
    // The switch restores the fields of the type; the area is handled once for all types after it.
    const Keep keep = KeptFields(t);
    switch (keep) {
    case Keep::Season:
        to.season = from.season;
        break;
    case Keep::CalYear:
        to.cal_year = from.cal_year;
        break;
    case Keep::CalYearClass:
        to.cal_year = from.cal_year;
        to.veh_class = from.veh_class;
        break;
    case Keep::ClassMyrKind:
        // The class, the model-year index and the exhaust or evaporative flag together name one
        // technology-group row.
        to.veh_class = from.veh_class;
        to.myr_index = from.myr_index;
        to.evap = from.evap;
        break;
    case Keep::CalYearClassFuel:
        to.cal_year = from.cal_year;
        to.veh_class = from.veh_class;
        to.fuel = from.fuel;
        break;
    case Keep::PopYear:
        // A population edit keeps one year only, chosen by the editing state at the time of the
        // call. From calendar year 2020 and base year 2010 it keeps 2010 while the alternate base
        // is in use, else 2020. The other year stays unset, so the same context can give different
        // probes before and after that state changes.
        if (ProgEditState().AltBase_InUse)
            to.base_year = from.base_year;
        else
            to.cal_year = from.cal_year;
        break;
    case Keep::Nothing:
        break;
    case Keep::None:
        // Reported for the fields and again for the area.
        ReportInvalidType(t);
        ReportInvalidType(t);
        // Leaves before the area step, so the record stays wholly unset.
        return;
    }
    // Technology fractions and the interim constants hold for every area, so their area fields
    // stay unset and cannot block a match.
    if (t == 9 || t == 10 || t == 27) return;
    // With method 1 the sub-area alone identifies the place and the method itself is left unset.
    // With any other method the method, type and number are kept and the sub-area is dropped. A
    // record already cleaned under method 1 no longer carries its method, so cleaning it again
    // would lose the sub-area: pass the full context, not a stored edit.
    if (from.area_method == 1) {
        to.sub_area = from.sub_area;
    } else {
        to.area_method = from.area_method;
        to.area_type = from.area_type;
        to.area_number = from.area_number;
    }
}

bool WIS_SameAppliesTo(const WISAppliesTo& a, const WISAppliesTo& b) noexcept {
    return SameFields(a, b, true, true, true);
}

bool WIS_SameAppliesToCYr(const WISAppliesTo& a, const WISAppliesTo& b) noexcept {
    // A probe of calendar year 2020 without a base year therefore matches an edit of 2020 that
    // also names base year 2010, provided the other compared fields agree.
    return SameFields(a, b, true, false, false);
}

bool WIS_SameAppliesToBYr(const WISAppliesTo& a, const WISAppliesTo& b) noexcept {
    return SameFields(a, b, false, true, false);
}

WISItem WIS_MakeProbe(const ScenRec& scen, int item_type, const WISAppliesTo& context) {
    WISItem probe;
    probe.item_type = item_type;
    probe.applies_to = context;
    // WIS_AddEdit stores such probes as its new edits, so a search has to normalise its context in
    // the same way; a leftover field, such as a fuel on a temperature edit, would make the exact
    // comparison fail.
    CleanAppliesTo(scen, probe);
    return probe;
}

bool WIS_EditMatches(const ScenRec& /*scen*/, const WISItem& probe, const WISItem& node) noexcept {
    // Levels are never mixed here, so an edit of type 22 does not answer a probe of type 21;
    // WIS_FindEditOrSibling adds the second search where that is wanted.
    if (probe.item_type != node.item_type) return false;
    if (WIS_SameAppliesTo(probe.applies_to, node.applies_to)) return true;
    const int t = probe.item_type;
    // The looser comparisons are for population alone; types outside 20 to 22 have only the exact
    // one above.
    if (t < 20 || t > 22) return false;
    const EditState& ctx = ProgEditState();
    // Each basis counts only while its flag is set; with both set, agreement on either year is
    // enough, and with neither the exact comparison has already decided.
    return (ctx.Scen_CalYr && WIS_SameAppliesToCYr(probe.applies_to, node.applies_to)) ||
           (ctx.Scen_BaseYr && WIS_SameAppliesToBYr(probe.applies_to, node.applies_to));
}

bool WIS_FindForEditor(const ScenRec& scen, const WISAppliesTo& context, int item_type) {
    // Returning before the probe is built also means that an item type without data raises no
    // error message while the list is empty.
    if (scen.wis.empty()) return false;
    // Built once, outside the loop, since normalising a type without data reports an error on each
    // call.
    const WISItem probe = WIS_MakeProbe(scen, item_type, context);
    for (const WISItem& node : scen.wis)
        if (WIS_EditMatches(scen, probe, node)) return true;
    return false;
}

}  // namespace zanto::scenario
