// Data edits that meet no step of their scenario's run (see the header): the
// reasons the scenario file makes certain, the reader's warning, and the
// watch of a run's steps with its warning at the run's end.
//
// What a run matches an edit against. The steps apply the speed-fraction
// and activity edits through WIS_FindForArea, whose probe keeps, of the
// step's position, only the fields the item type names (CleanAppliesTo);
// the edit itself is compared whole. A field of the edit that the probe
// never keeps must so be unset, and one it keeps must equal the value of
// some step:
// - the calendar year: one of the scenario's (speed fractions, travel,
//   trips, idle time, population without an alternate base year);
// - the base year: the scenario's alternate base year (population with
//   one: the build then keys its population edits by base year alone);
// - the vehicle class (speed fractions, travel) and the fuel (travel): any,
//   the steps go through every class and fuel;
// - the area: By-Area, a sub-area of the scenario's area and no area method,
//   type or number; Average and One-County, the scenario's area method, type
//   and number and no sub-area.
// The weather edits are written once at the start, into the row of their
// sub-area (or, for the area as a whole, the territory's row and the area
// average), and act where the area averages read that row: the sub-areas of
// the scenario's area, for the months of its season (a month, N/A, or
// January to December for Annual). The rates type reads no hourly
// temperature or humidity: its factors take the scenario's lists.
#include "scenario/wis_unmet.hpp"

#include "core/messages.hpp"
#include "core/output_names.hpp"
#include "core/text.hpp"
#include "scenario/areas.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/selections.hpp"
#include "scenario/validation.hpp"
#include "scenario/wis_types.hpp"

#include <string>
#include <vector>

namespace zanto::scenario {

namespace {

constexpr std::string_view kReadRoutine = "Read_ScenProgData";
constexpr std::string_view kRunRoutine = "WIS_EditsNotApplied";  // its own name

bool IsPopType(int t) { return t >= 19 && t <= 22; }
bool IsMileTravel(int t) { return t >= 11 && t <= 14; }
bool IsKmTravel(int t) { return t >= 37 && t <= 40; }
bool IsTravel(int t) { return IsMileTravel(t) || IsKmTravel(t); }
bool TakesRealValue(int t) { return (t >= 11 && t <= 13) || (t >= 37 && t <= 39); }
bool IsWeatherType(int t) { return t == 1 || t == 3 || t == 5; }

// The first item type of the four that a step tries in turn (the total
// level first); 0 for a type no step tries so.
int FamilyOf(int t) {
    if (t >= 11 && t <= 14) return 11;
    if (t >= 15 && t <= 18) return 15;
    if (t >= 19 && t <= 22) return 19;
    if (t >= 23 && t <= 26) return 23;
    if (t >= 28 && t <= 31) return 28;
    if (t >= 37 && t <= 40) return 37;
    return 0;
}

// The scenario's alternate base year (the last one set, as the run takes
// it), or -1.
int AltBaseYear(const ScenRec& scen) {
    int lowest = 0, highest = 0, count = 0;
    Get_BYr_Range(scen.byr, lowest, highest, count);
    return count > 0 ? highest : -1;
}

// Numbers in increasing order as runs: "2020", "2010 to 2015, 2020".
std::string RunsText(const std::vector<int>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size();) {
        std::size_t j = i;
        while (j + 1 < values.size() && values[j + 1] == values[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        text += IntToText(values[i]);
        if (j > i) text += (j == i + 1 ? ", " : " to ") + IntToText(values[j]);
        i = j + 1;
    }
    return text;
}

std::vector<int> CalYears(const ScenRec& scen) {
    std::vector<int> years;
    for (int y = kFirstCalYear; y <= kLastCalYear; ++y)
        if (scen.cyr(y)) years.push_back(y);
    return years;
}

// A named sub-area of the scenario's area: one its area averages read and,
// By-Area, one a step runs.
bool InScenArea(const ScenRec& scen, int sub_area) {
    return sub_area >= 1 && sub_area <= kNamedSubAreas && AreaInScenSel(scen, sub_area);
}

std::vector<int> ScenSubAreas(const ScenRec& scen) {
    std::vector<int> subs;
    for (int s = 1; s <= kNamedSubAreas; ++s)
        if (InScenArea(scen, s)) subs.push_back(s);
    return subs;
}

// "Tarvessia ZUR: sub-area 43".
std::string ScenAreaText(const ScenRec& scen) {
    const std::vector<int> subs = ScenSubAreas(scen);
    return std::string(TrimRight(AreaTitle_TypeNum(scen.area_type, scen.area_number))) +
           (subs.size() == 1 ? ": sub-area " : ": sub-areas ") + RunsText(subs);
}

std::string MethodName(int m) {
    const std::string_view name = AreaMethodName(m);
    return name.empty() ? IntToText(m) : std::string(name);
}

std::string TypeName(int t) {
    const std::string_view name = AreaTypeName(t);
    return name.empty() ? IntToText(t) : std::string(name);
}

// The area lines of an edit, as written: "Area-Method One-County, Area-Type
// ZUR, Area-Number 38"; "" for none.
std::string EditAreaText(const WISAppliesTo& at) {
    std::vector<std::string> parts;
    if (at.area_method != -1) parts.push_back("Area-Method " + MethodName(at.area_method));
    if (at.area_type != -1) parts.push_back("Area-Type " + TypeName(at.area_type));
    if (at.area_number != -1) parts.push_back("Area-Number " + IntToText(at.area_number));
    if (at.sub_area != -1) parts.push_back("Sub-Area " + IntToText(at.sub_area));
    std::string text;
    for (const std::string& p : parts) text += (text.empty() ? "" : ", ") + p;
    return text;
}

std::string SeasonText(int s) {
    const auto names = ScenMonthNames();
    return s >= 1 && s <= static_cast<int>(names.size()) ? std::string(names[static_cast<std::size_t>(s - 1)])
                                                          : IntToText(s);
}

std::string Joined(const std::vector<std::string>& parts, std::string_view last_join) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += i + 1 == parts.size() ? std::string(last_join) : std::string(", ");
        text += parts[i];
    }
    return text;
}

// ---- The parts of a reason -------------------------------------------------

// The value an edit of its type holds, on the line its type reads.
void ValueReasons(const WISItem& item, std::vector<std::string>& out) {
    const int t = item.item_type;
    if (TakesRealValue(t)) {
        if (item.real_value == kWISNoReal)
            out.push_back(std::string("it has no Real-Value line, which holds the travel of edits of this type") +
                          (item.int_value != kWISNoInt ? " (the number of its Integer-Value line is not read)" : ""));
    } else if (!item.array) {
        out.push_back("it has no array (Begin-Real-Array), which holds the values of edits of this type");
    }
    if (IsMileTravel(t) && VQUnitsFlag())
        out.push_back("its travel is in miles (item types 11 to 14), and a file of VQUNITS Y takes travel edits in "
                      "km (item types 37 to 40)");
    if (IsKmTravel(t) && !VQUnitsFlag())
        out.push_back("its travel is in km (item types 37 to 40), and a file of VQUNITS N takes travel edits in "
                      "miles (item types 11 to 14)");
}

// A temperature, humidity or vapour-pressure edit: a season or a sub-area
// the run reads nothing of.
void WeatherReasons(const ScenRec& scen, const WISItem& item, std::vector<std::string>& out) {
    const WISAppliesTo& at = item.applies_to;
    if (item.item_type != 5 && IsZantoMode(scen)) {
        out.push_back(item.item_type == 1
                          ? "a ZANTO run takes its temperatures from Zanto-Temps, not from the hourly profiles"
                          : "a ZANTO run takes its humidities from Zanto-RH, not from the hourly profiles");
    } else if (item.item_type != 5) {
        const int run = Get_Season(scen);
        const bool read = run == index_value(Season::Annual) ? at.season >= 1 && at.season <= 12 : at.season == run;
        if (!read)
            out.push_back("Applies-To Season " + SeasonText(at.season) + ": a run of Season " + SeasonText(run) +
                          (run == index_value(Season::Annual)
                               ? " reads the hourly profiles of January to December alone"
                               : " reads the hourly profile of " + SeasonText(run) + " alone"));
    }
    if (IsValidSubArea(at.sub_area) && !InScenArea(scen, at.sub_area))
        out.push_back("Applies-To Sub-Area " + IntToText(at.sub_area) +
                      ": the run reads the weather of the scenario's area alone (" + ScenAreaText(scen) + ")");
}

// The calendar and base years of an edit that steps apply.
void YearReasons(const ScenRec& scen, const WISItem& item, std::vector<std::string>& stray,
                 std::vector<std::string>& out) {
    const int t = item.item_type;
    const WISAppliesTo& at = item.applies_to;
    const int alt = AltBaseYear(scen);
    const std::vector<int> years = CalYears(scen);
    const bool keeps_cal_year = t == 7 || (t >= 11 && t <= 18) || (t >= 28 && t <= 31) || IsKmTravel(t) ||
                                (IsPopType(t) && alt == -1);
    if (IsPopType(t) && alt != -1) {
        const std::string basis =
            "the scenario builds its population from alternate base year " + IntToText(alt) +
            ", and its population edits apply by Applies-To BYr " + IntToText(alt);
        if (at.cal_year != -1)
            out.push_back("Applies-To CYr " + IntToText(at.cal_year) + ": " + basis +
                          " alone, naming no calendar year");
        if (at.base_year == -1 && at.cal_year == -1)
            out.push_back("it names no base year (Applies-To BYr), and " + basis);
        else if (at.base_year != -1 && at.base_year != alt)
            out.push_back("Applies-To BYr " + IntToText(at.base_year) + " is not the scenario's alternate base year (" +
                          IntToText(alt) + ")");
        return;
    }
    if (IsPopType(t) && at.base_year != -1) {
        const std::string no_alt =
            "Applies-To BYr " + IntToText(at.base_year) +
            ": the scenario has no alternate base year, and its population edits apply by calendar year";
        if (at.cal_year == -1) {
            out.push_back(no_alt + " (Applies-To CYr), each step of the run of one: " + RunsText(years));
            return;
        }
        out.push_back(no_alt + " alone, naming no base year");
    } else if (at.base_year != -1) {
        stray.push_back("BYr " + IntToText(at.base_year));
    }
    if (!keeps_cal_year) {
        if (at.cal_year != -1) stray.push_back("CYr " + IntToText(at.cal_year));
        return;
    }
    if (at.cal_year == -1)
        out.push_back("it names no calendar year (Applies-To CYr), and each step of the run is of one: " +
                      RunsText(years));
    else if (at.cal_year < kFirstCalYear || at.cal_year > kLastCalYear || !scen.cyr(at.cal_year))
        out.push_back("Applies-To CYr " + IntToText(at.cal_year) + " is no calendar year of the scenario (" +
                      RunsText(years) + ")");
}

// The area of an edit that steps apply, against the area the scenario's
// steps stand for.
void AreaReasons(const ScenRec& scen, const WISItem& item, std::vector<std::string>& out) {
    const WISAppliesTo& at = item.applies_to;
    const int m = scen.area_method;
    const std::string edit_area = EditAreaText(at);
    const std::string applies = edit_area.empty() ? "it names no area" : "it applies to " + edit_area;
    if (m == kAreaMethodByArea) {
        const std::vector<int> subs = ScenSubAreas(scen);
        const std::string takes =
            "the scenario runs By-Area: its steps take edits of one sub-area (Applies-To Sub-Area" +
            (subs.size() == 1 ? " " + IntToText(subs.front()) : ", one of " + RunsText(subs)) + ")";
        if (at.area_method != -1 || at.area_type != -1 || at.area_number != -1)
            out.push_back(applies + ", and " + takes + " and no Area-Method, Area-Type or Area-Number");
        else if (at.sub_area == -1)
            out.push_back("it names no sub-area, and " + takes);
        else if (!InScenArea(scen, at.sub_area))
            out.push_back("Applies-To Sub-Area " + IntToText(at.sub_area) + " is no sub-area of the scenario's area (" +
                          ScenAreaText(scen) + ")");
        return;
    }
    if (at.area_method == m && at.area_type == scen.area_type && at.area_number == scen.area_number &&
        at.sub_area == -1)
        return;
    out.push_back(applies + ", and the scenario runs " + MethodName(m) +
                  ": its steps take edits of the area as a whole (Applies-To Area-Method " + MethodName(m) +
                  ", Area-Type " + TypeName(scen.area_type) + ", Area-Number " + IntToText(scen.area_number) +
                  ") and no Sub-Area");
}

// Fields of an edit that steps apply which its type's steps never name.
void OtherFieldReasons(const WISItem& item, std::vector<std::string>& stray) {
    const int t = item.item_type;
    const WISAppliesTo& at = item.applies_to;
    const auto codes = ScenVehicleCodes();
    const auto fuels = ScenFuelNames();
    if (at.season != -1) stray.push_back("Season " + SeasonText(at.season));
    if (at.veh_class != -1 && !(t == 7 || IsTravel(t)))
        stray.push_back("Vehicle " + (at.veh_class >= 1 && at.veh_class <= static_cast<int>(codes.size())
                                          ? std::string(codes[static_cast<std::size_t>(at.veh_class - 1)])
                                          : IntToText(at.veh_class)));
    if (at.model_year != -1) stray.push_back("MYr " + IntToText(at.model_year));
    if (at.myr_index != -1) stray.push_back("MYr-Tech " + IntToText(at.myr_index + kFirstModelYear - 1));
    if (at.age != -1) stray.push_back("Age " + IntToText(at.age));
    if (at.tech_group != -1 || at.evap)
        stray.push_back("TG " + (at.tech_group != -1 ? IntToText(at.tech_group) : std::string("List")) +
                        (at.evap ? " Evap" : " Exhaust"));
    if (at.fuel != -1 && !IsTravel(t))
        stray.push_back("Fuel " + (at.fuel >= 1 && at.fuel <= static_cast<int>(fuels.size())
                                       ? std::string(fuels[static_cast<std::size_t>(at.fuel - 1)])
                                       : IntToText(at.fuel)));
}

// ---- The watch of a run ------------------------------------------------------

struct Watch {
    const ScenRec* scen = nullptr;
    std::vector<unsigned char> met;
};
thread_local Watch t_watch;

// An applied edit that takes the steps the unapplied one would have had: of
// the same four item types and the same year, class and fuel, of an item
// type tried before it, or By-Area of a sub-area before its own (a step
// applies the edits of the first sub-area and item type that has one).
std::string TakenBy(const ScenRec& scen, const WISItem& item, const std::vector<unsigned char>& met) {
    const int family = FamilyOf(item.item_type);
    if (family == 0) return {};
    const bool by_area = scen.area_method == kAreaMethodByArea;
    const std::string types = "item types " + IntToText(family) + " to " + IntToText(family + 3);
    const WISAppliesTo& at = item.applies_to;
    std::size_t j = 0;
    for (const WISItem& other : scen.wis) {
        const bool applied = j < met.size() && met[j] != 0;
        ++j;
        if (!applied || &other == &item || FamilyOf(other.item_type) != family) continue;
        const WISAppliesTo& o = other.applies_to;
        if (o.cal_year != at.cal_year || o.base_year != at.base_year || o.veh_class != at.veh_class ||
            o.fuel != at.fuel)
            continue;
        if (by_area && o.sub_area != at.sub_area) {
            if (o.sub_area > at.sub_area) continue;  // the loop list is in increasing order
            return "its steps take the edit of line " + IntToText(other.line) + " (Sub-Area " + IntToText(o.sub_area) +
                   ") instead: a By-Area run applies the edits of " + types +
                   " of the first sub-area of its area that has one";
        }
        if (other.item_type < item.item_type)
            return "its steps take the edit of line " + IntToText(other.line) + " (item type " +
                   IntToText(other.item_type) + ") instead: a step applies the edits of the first of " + types +
                   " that it has";
    }
    return {};
}

}  // namespace

bool WIS_AppliedAtSteps(int t) noexcept {
    const WISTypeRec* type = WIS_TypeRec(t);
    return type != nullptr && IsAcceptedItemType(t) && (type->per_step || t == 7);
}

std::string WIS_UnmetReason(const ScenRec& scen, const WISItem& item) {
    const int t = item.item_type;
    if (!IsValidItemType(t)) return {};
    if (!IsAcceptedItemType(t)) return "item type " + IntToText(t) + " stands for nothing the model computes";
    std::vector<std::string> out;
    ValueReasons(item, out);
    if (IsWeatherType(t)) {
        WeatherReasons(scen, item, out);
    } else if (WIS_AppliedAtSteps(t) && !CalYears(scen).empty() &&
               (scen.area_method == kAreaMethodAverage || scen.area_method == kAreaMethodOneCounty ||
                (scen.area_method == kAreaMethodByArea && !ScenSubAreas(scen).empty()))) {
        std::vector<std::string> stray;
        YearReasons(scen, item, stray, out);
        AreaReasons(scen, item, out);
        OtherFieldReasons(item, stray);
        for (std::string& s : stray) s = "Applies-To " + s;
        if (!stray.empty())
            out.push_back("it names " + Joined(stray, " and ") +
                          (stray.size() == 1 ? ", a field" : ", fields") +
                          " that edits of this type do not take (no step of theirs names one)");
    }
    std::string reason;
    for (const std::string& part : out) reason += (reason.empty() ? "" : "; ") + part;
    return reason;
}

std::string WIS_UnmetText(const WISItem& item, std::string_view reason, std::string_view file) {
    std::string text = WIS_ItemName(item) + " meets no step of the run: " + std::string(reason) + "; it changes nothing";
    if (!file.empty())
        text += " (" + QuotedName(file) + (item.line > 0 ? ", line " + IntToText(item.line) : std::string()) + ")";
    return text;
}

void WIS_WarnUnmetAtRead(const ScenRec& scen, const WISItem& item) {
    const std::string reason = WIS_UnmetReason(scen, item);
    if (!reason.empty()) WarningMsg(kReadRoutine, WIS_UnmetText(item, reason, ScenFileBeingRead()));
}

WISRunWatch::WISRunWatch(const ScenRec& scen) {
    t_watch.scen = &scen;
    t_watch.met.assign(scen.wis.size(), 0);
}

WISRunWatch::~WISRunWatch() {
    t_watch.scen = nullptr;
    t_watch.met.clear();
}

void WIS_EditsNotApplied(const ScenRec& scen, std::string_view file) {
    if (t_watch.scen != &scen) return;
    const std::vector<unsigned char>& met = t_watch.met;
    std::size_t i = 0;
    for (const WISItem& item : scen.wis) {
        const bool applied = i < met.size() && met[i] != 0;
        ++i;
        if (applied || !WIS_AppliedAtSteps(item.item_type)) continue;
        // Told when it was read.
        if (!WIS_UnmetReason(scen, item).empty()) continue;
        std::string reason = TakenBy(scen, item, met);
        if (reason.empty()) {
            const std::vector<int> years = CalYears(scen);
            reason = "the run went through every step of the scenario (calendar year" +
                     std::string(years.size() == 1 ? " " : "s ") + RunsText(years) + ") and none applied it";
        }
        WarningMsg(kRunRoutine, WIS_UnmetText(item, reason, file));
    }
}

void WIS_NoteEditMet(const ScenRec& scen, std::size_t index) noexcept {
    Watch& w = t_watch;
    if (w.scen == &scen && index < w.met.size()) w.met[index] = 1;
}

}  // namespace zanto::scenario
