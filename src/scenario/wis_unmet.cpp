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
// January to December for Annual). The write passes over every other line:
// a field the type does not take and an area other than the scenario's steps
// key their edits by change nothing of where it acts (WeatherLinesPassedOver),
// nor of what it writes: the averages of a step of the area as a whole take
// such an edit of the step's season (year) as the area's own, whatever its
// other lines (WIS_FindForArea).
// The rates type reads no hourly temperature or humidity: its factors take
// the scenario's lists.
//
// What a run computes from an edit's values, where a match is not enough:
// - the speed fractions of a class are read by the exhaust factors of the
//   hourly types alone (the speed correction, and the inventory's travel by
//   speed bin), and the detailed type reads those factors only with its
//   correction factors on; the rates type takes the speeds of its list. A
//   class the scenario does not run is no class of any step's rates. The
//   steps apply a class's speed-fraction edits as they build the area's
//   averages, whether or not a rate of the class is then computed: such an
//   edit is met once the factors have read the class's fractions after it
//   was applied (WIS_NoteSpeedFracsRead).
// - the hourly humidity is read by the exhaust correction factors alone (the
//   NOx humidity factor and the air conditioning's; the additive
//   air-conditioning rate the model adds holds 0), so not by a detailed run
//   without its correction factors.
// - the detailed type shows its fleet rates in the .out tables of its fleet,
//   the .cyw and the .my1 and .my2 files alone: the regime fractions of the
//   .rg files and the basic rates of the technology groups (.out's
//   technology-group tables) read no weather and no speeds. Of the exhaust
//   it shows the one mode of its bag option for each class; the hourly
//   factors of a start's bags (FTP bags 1 and 3, the unified cycle's bag 1
//   and the start mode) are its start blends, of temperatures and soak
//   times alone, so only the running bags (FTP bag 2, unified-cycle bag 2)
//   and the composite, which holds bag 2, read the speed fractions and the
//   humidity (DetailReportReasons): a speed-fraction edit those of its own
//   class, the humidity those of every class. Its I/M credits
//   (CYW_IMBenefits), the rates without I/M less those with, are 0.0
//   wherever no programme acts at a step of the run (IMNoProgrammeReason),
//   whatever the rates read.
// - the idle time weights the idle exhaust alone: the inventory computes it
//   hour by hour and shows it in its PYRANTE transfer file alone (the other
//   reports' exhaust rows are running and start exhaust), the detailed type
//   reads no idle time, and the rates type shows it at a speed entry of idle
//   (up to 0.1 mph) alone, from the idle time of the day, in its impact
//   files (BIN, ERP) alone: the rate reports leave the idle entry out.
// - technology-group fractions: the rates of a class and model year read
//   those of their own class and model year, both kinds, at the run's
//   model-year steps, which go through the classes of Vehicles and, for each
//   calendar year, the model years of MYr from 45 years before it (1965 at
//   the earliest) to the year itself; of the oldest of these, 46 years old,
//   the inventory and the rates type compute nothing (OldestRunModelYear),
//   and no report of theirs shows a record of it: the inventory's detailed
//   file shows those of the model years its header names
//   (reports::TknShowsModelYear).
//   Besides, the population forecast reads
//   exhaust fractions of the model's classes toward their vehicles
//   (forecast_reads_exh_fracs_hook, asked for each year the run's population
//   builds forecast); those vehicles weight the area's averages of every
//   class, so an exhaust edit the forecast reads is not told, whatever its
//   class. The shares between fuels: see WIS_TechFracFuels.
#include "scenario/wis_unmet.hpp"

#include "core/messages.hpp"
#include "core/output_names.hpp"
#include "core/text.hpp"
#include "core/units.hpp"
#include "scenario/areas.hpp"
#include "scenario/im_sched_use.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/report_options.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/selections.hpp"
#include "scenario/validation.hpp"
#include "scenario/wis_limits.hpp"
#include "scenario/wis_store.hpp"
#include "scenario/wis_types.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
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
bool IsIdleType(int t) { return t >= 28 && t <= 31; }
bool IsTechFracType(int t) { return t == 9 || t == 10; }
constexpr int kSpeedFracType = 7;
bool IsClassNumber(int c) { return c >= 1 && c <= kVehClassCount; }
// The edit names a class and a model year (its technology-group row).
bool NamesClassAndModelYear(const WISAppliesTo& at) {
    return IsClassNumber(at.veh_class) && at.myr_index >= 1 && at.myr_index <= kLastModelYear - kFirstModelYear + 1;
}
// The last year of the base population data: a later year's population is
// forecast.
constexpr int kLastBaseDataYear = 2016;

// The units of the scenario's lists: as its file gives them (the reader),
// or as the run converted them (speeds in mph) at the run's end.
enum class Lists { AsRead, Converted };

bool UncorrectedDetail(const ScenRec& scen) { return IsQuilmardMode(scen) && scen.correction_option == 1; }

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

}  // namespace

std::string WIS_RunsText(const std::vector<int>& values) {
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

namespace {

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
           (subs.size() == 1 ? ": sub-area " : ": sub-areas ") + WIS_RunsText(subs);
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

std::string ClassCode(int c) {
    const auto codes = ScenVehicleCodes();
    return c >= 1 && c <= static_cast<int>(codes.size()) ? std::string(codes[static_cast<std::size_t>(c - 1)])
                                                          : IntToText(c);
}

// The classes the scenario runs, as its Vehicles line names them: "PC",
// "PC HGV8".
std::string ScenClassesText(const ScenRec& scen) {
    std::string text;
    for (VehClass c : kVehClasses)
        if (scen.veh(c)) text += (text.empty() ? "" : " ") + ClassCode(index_value(c));
    return text.empty() ? std::string("none") : text;
}

// An edit of a class the scenario does not run.
std::string NotRunClassReason(const ScenRec& scen, int c) {
    return "Applies-To Vehicle " + ClassCode(c) + " is no vehicle class of the scenario (Vehicles " +
           ScenClassesText(scen) + ")";
}

// A speed entry of the list is one of idle, as the rates type tells it (up
// to 0.1 mph).
bool HasIdleSpeed(const ScenRec& scen, Lists lists) {
    const int n = std::clamp(scen.speed_count, 0, kZantoListMax);
    for (int i = 1; i <= n; ++i) {
        const float s = scen.speeds(i);
        if ((lists == Lists::AsRead ? s * units::kMilesPerKm : s) <= 0.1f) return true;
    }
    return false;
}

// The scenario's speed list in km/h: "10, 30, 50, 80".
std::string SpeedListText(const ScenRec& scen, Lists lists) {
    const int n = std::clamp(scen.speed_count, 0, kZantoListMax);
    std::string text;
    for (int i = 1; i <= n; ++i) {
        const float s = scen.speeds(i);
        text += (i > 1 ? ", " : "") + WIS_ValueText(lists == Lists::AsRead ? s : s / units::kMilesPerKm);
    }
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
        if (item.item_type == 3 && UncorrectedDetail(scen))
            out.push_back("a QUILMARD run of Quilmard-CorrectionFactors Uncorrected applies no humidity or "
                          "air-conditioning correction, the one calculation that reads the hourly humidity");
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
            out.push_back(no_alt + " (Applies-To CYr), each step of the run of one: " + WIS_RunsText(years));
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
                      WIS_RunsText(years));
    else if (at.cal_year < kFirstCalYear || at.cal_year > kLastCalYear || !scen.cyr(at.cal_year))
        out.push_back("Applies-To CYr " + IntToText(at.cal_year) + " is no calendar year of the scenario (" +
                      WIS_RunsText(years) + ")");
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
            (subs.size() == 1 ? " " + IntToText(subs.front()) : ", one of " + WIS_RunsText(subs)) + ")";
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

// ---- Weather edits: the Applies-To lines their write passes over -----------

// The fields of an edit below the area, in the order its file writes them,
// and the text of one as its Applies-To line names it ("Vehicle PC",
// "TG 12 Exhaust", "Fuel Diesel"); "" when the edit names none.
enum class StepField { Season, Vehicle, ModelYear, MyrTech, Age, TechGroup, Fuel };
std::string StepFieldText(const WISAppliesTo& at, StepField f) {
    switch (f) {
        case StepField::Season: return at.season != -1 ? "Season " + SeasonText(at.season) : "";
        case StepField::Vehicle: return at.veh_class != -1 ? "Vehicle " + ClassCode(at.veh_class) : "";
        case StepField::ModelYear: return at.model_year != -1 ? "MYr " + IntToText(at.model_year) : "";
        case StepField::MyrTech:
            return at.myr_index != -1 ? "MYr-Tech " + IntToText(ModelYearOfIndex(at.myr_index)) : "";
        case StepField::Age: return at.age != -1 ? "Age " + IntToText(at.age) : "";
        case StepField::TechGroup:
            if (at.tech_group == -1 && !at.evap) return "";
            return "TG " + (at.tech_group != -1 ? IntToText(at.tech_group) : std::string("List")) +
                   (at.evap ? " Evap" : " Exhaust");
        case StepField::Fuel: {
            if (at.fuel == -1) return "";
            const auto fuels = ScenFuelNames();
            return "Fuel " + (at.fuel >= 1 && at.fuel <= static_cast<int>(fuels.size())
                                  ? std::string(fuels[static_cast<std::size_t>(at.fuel - 1)])
                                  : IntToText(at.fuel));
        }
    }
    return "";
}

// The scenario's run has steps: a calendar year, and an area method whose
// area the steps go through.
bool RunHasAreaSteps(const ScenRec& scen) {
    return !CalYears(scen).empty() &&
           (scen.area_method == kAreaMethodAverage || scen.area_method == kAreaMethodOneCounty ||
            (scen.area_method == kAreaMethodByArea && !ScenSubAreas(scen).empty()));
}

// What a temperature, humidity or vapour-pressure edit names that its write
// passes over: a field its type does not take (temperature and humidity take
// the season, vapour pressure the calendar year; each the area), and an area
// other than the one the scenario's steps key their edits by. The write puts
// the values into the row of the season or the calendar year, of the edit's
// sub-area or, naming none, of the territory's sub-area and the area average,
// whatever the other lines say; the area averages of every step read that
// row, so the edit acts in every year, for every class and fuel, and for the
// whole territory (its one sub-area is the scenario's area under every area
// method). An edit that names no area line writes the whole territory, as
// its lines say; one of a sub-area outside the scenario's area writes a row
// no step reads (WeatherReasons).
struct WeatherPassedOver {
    std::vector<std::string> parts;   // "it names Applies-To CYr 2025, a field ..."
    std::vector<std::string> scopes;  // "in every calendar year of the run"
};

WeatherPassedOver WeatherLinesPassedOver(const ScenRec& scen, const WISItem& item) {
    const int t = item.item_type;
    const WISAppliesTo& at = item.applies_to;
    WeatherPassedOver out;
    if (!IsWeatherType(t) || !RunHasAreaSteps(scen)) return out;
    std::vector<std::string> fields;
    auto field = [&](bool named, std::string text, std::string scope) {
        if (!named || text.empty()) return;
        fields.push_back("Applies-To " + std::move(text));
        if (std::find(out.scopes.begin(), out.scopes.end(), scope) == out.scopes.end())
            out.scopes.push_back(std::move(scope));
    };
    field(at.cal_year != -1 && t != 5, "CYr " + IntToText(at.cal_year), "in every calendar year of the run");
    field(at.base_year != -1, "BYr " + IntToText(at.base_year), "whatever the base year");
    field(t == 5, StepFieldText(at, StepField::Season), "in every month of the run");
    field(true, StepFieldText(at, StepField::Vehicle), "for every vehicle class");
    field(true, StepFieldText(at, StepField::ModelYear), "for every model year");
    field(true, StepFieldText(at, StepField::MyrTech), "for every model year");
    field(true, StepFieldText(at, StepField::Age), "at every age");
    field(true, StepFieldText(at, StepField::TechGroup), "for every technology group");
    field(true, StepFieldText(at, StepField::Fuel), "for every fuel");
    if (!fields.empty())
        out.parts.push_back("it names " + Joined(fields, " and ") + (fields.size() == 1 ? ", a field" : ", fields") +
                            " that edits of this type do not take");
    const bool names_area = at.area_method != -1 || at.area_type != -1 || at.area_number != -1 || at.sub_area != -1;
    if (names_area && (at.sub_area == -1 || InScenArea(scen, at.sub_area))) {
        const std::size_t before = out.parts.size();
        AreaReasons(scen, item, out.parts);
        if (out.parts.size() > before) out.scopes.push_back("for the whole territory");
    }
    return out;
}

// Fields of an edit that steps apply which its type's steps never name.
void OtherFieldReasons(const WISItem& item, std::vector<std::string>& stray) {
    const int t = item.item_type;
    const WISAppliesTo& at = item.applies_to;
    auto add = [&](StepField f, bool taken = false) {
        if (std::string text = StepFieldText(at, f); !taken && !text.empty()) stray.push_back(std::move(text));
    };
    add(StepField::Season);
    add(StepField::Vehicle, t == 7 || IsTravel(t));
    add(StepField::ModelYear);
    add(StepField::MyrTech);
    add(StepField::Age);
    add(StepField::TechGroup);
    add(StepField::Fuel, IsTravel(t));
}

// What the scenario type computes from a speed-fraction or idle-time edit:
// a rates run, a class the scenario does not run, a detailed run without its
// correction factors, a type whose reports show no idle exhaust.
void UseReasons(const ScenRec& scen, const WISItem& item, Lists lists, std::vector<std::string>& out) {
    const int t = item.item_type;
    if (t == kSpeedFracType) {
        if (IsZantoMode(scen))
            out.push_back("a ZANTO run takes its speeds from Zanto-Speed, not from the speed fractions");
        else if (UncorrectedDetail(scen))
            out.push_back("a QUILMARD run of Quilmard-CorrectionFactors Uncorrected applies no speed correction, the "
                          "one calculation that reads the speed fractions");
        const int c = item.applies_to.veh_class;
        if (IsClassNumber(c) && !scen.veh(index_from<VehClass>(c))) out.push_back(NotRunClassReason(scen, c));
        return;
    }
    if (!IsIdleType(t)) return;
    if (IsTalvekMode(scen) && !scen.talvek_rpt(TalvekReport::PYRANTE))
        out.push_back("a TALVEK run shows idle exhaust, the one emission the idle time weights, in its PYRANTE report "
                      "(.ctf) alone, and the scenario's Talvek-Reports have no PYRANTE");
    else if (IsQuilmardMode(scen))
        out.push_back("a QUILMARD run reads no idle time: its rates of a model year are those of one vehicle");
    else if (IsZantoMode(scen) && !HasIdleSpeed(scen, lists))
        out.push_back("a ZANTO run shows idle exhaust, the one emission the idle time weights, at an idle entry of "
                      "Zanto-Speed alone (a speed of 0), and its speeds (" + SpeedListText(scen, lists) +
                      " km/h) have none");
    else if (IsZantoMode(scen) && !scen.zanto_rpt(ZantoReport::BIN) && !scen.zanto_rpt(ZantoReport::ERP))
        out.push_back("a ZANTO run shows idle exhaust, the one emission the idle time weights, at the idle entry of "
                      "Zanto-Speed in its BIN and ERP reports alone (the rate reports RTS and RTL leave the idle "
                      "entry out), and the scenario's Zanto-Reports have neither");
}

// ---- What the detailed type's reports show -----------------------------------

// The reports of the detailed type that show its fleet rates: the .out tables
// of the fleet (without and with I/M), the .cyw and the model-year files.
constexpr QuilmardReport kFleetRateReports[] = {QuilmardReport::OUT_NoIM,   QuilmardReport::OUT_WithIM,
                                                QuilmardReport::CYW_NoIM,   QuilmardReport::CYW_WithIM,
                                                QuilmardReport::CYW_IMBenefits, QuilmardReport::MYn_ModelYearEF};

bool DetailShowsFleetRates(const ScenRec& scen) {
    for (const QuilmardReport r : kFleetRateReports)
        if (scen.quilmard_rpt(r)) return true;
    return false;
}

// The fleet rates of a detailed run shown in its I/M credits alone (the .cyw
// of CYW_IMBenefits, the rates without I/M less those with): where no
// programme acts at any step they are 0.0 whatever the rates read.
bool DetailShowsCreditsAlone(const ScenRec& scen) {
    if (!IsQuilmardMode(scen)) return false;
    for (const QuilmardReport r : kFleetRateReports)
        if (scen.quilmard_rpt(r) != (r == QuilmardReport::CYW_IMBenefits)) return false;
    return true;
}

// The scenario's Quilmard-Reports as its file names them: "RGn_RegFracs
// OUT_TGDetail"; "none".
std::string DetailReportsText(const ScenRec& scen) {
    std::string text;
    for (const ReportOption<QuilmardReport>& o : kQuilmardReports)
        if (o.use != OptionUse::Placeholder && scen.quilmard_rpt(o.option))
            text += (text.empty() ? "" : " ") + std::string(o.name);
    return text.empty() ? std::string("none") : text;
}

// The exhaust mode the detailed type reports of a class under its bag option
// (1..6), by the title its reports give it, and whether its rates read the
// speed fractions and the humidity: those of the running bags and of the
// composite, which holds FTP bag 2 (of a class outside the light duty, it is
// FTP bag 2). PC, TAXI, LGV3, MC and P1 report the unified cycle's bag 1 as
// its start and its bag 2; the other classes FTP bags 1 and 3 in their place.
struct DetailBagMode {
    std::string_view title;
    bool running;
};
DetailBagMode DetailReportedMode(int bag_option, VehClass c) {
    static constexpr DetailBagMode kStartClasses[] = {{"FTP Bag1", false}, {"FTP Bag2", true}, {"FTP Bag3", false},
                                                      {"UC1 Strt", false}, {"UC 2", true},     {"FTP COMP", true}};
    static constexpr DetailBagMode kOtherClasses[] = {{"FTP Bag1", false}, {"FTP Bag2", true}, {"FTP Bag3", false},
                                                      {"FTP Bag1", false}, {"FTP Bag3", false}, {"FTP COMP", true}};
    if (bag_option < 1 || bag_option > 6) return {"", true};
    const bool start = c == VehClass::PC || c == VehClass::TAXI || c == VehClass::LGV3 || c == VehClass::MC ||
                       c == VehClass::P1;
    return (start ? kStartClasses : kOtherClasses)[bag_option - 1];
}

// A temperature, humidity, vapour-pressure or speed-fraction edit of a
// detailed run whose reports show none of the rates that read it: no fleet
// rates at all (the regime fractions of the .rg files and the groups' basic
// rates of the .out's technology-group tables read no weather and no
// speeds), or, of the speed fractions and the humidity with the correction
// factors on, the exhaust of a start's bag alone of every class the edit
// applies to, whose factors are the start blends of temperatures and soak
// times: a speed-fraction edit applies to the class of its Vehicle line
// alone (one the scenario does not run is told of by its own reason), the
// humidity to every class of the run (its write passes over a Vehicle line);
// or the I/M credits alone where no programme acts. Uncorrected, the speed
// fractions and the humidity are told of by their own reasons.
void DetailReportReasons(const ScenRec& scen, const WISItem& item, std::vector<std::string>& out) {
    const int t = item.item_type;
    if (!IsQuilmardMode(scen) || !(IsWeatherType(t) || t == kSpeedFracType)) return;
    const bool corrections_read = t == 3 || t == kSpeedFracType;
    if (corrections_read && UncorrectedDetail(scen)) return;
    const std::string what = t == 1   ? "hourly temperatures"
                             : t == 3 ? "hourly humidity"
                             : t == 5 ? "fuel vapour pressures"
                                      : "speed fractions";
    if (!DetailShowsFleetRates(scen)) {
        out.push_back("a QUILMARD run shows the rates that read the " + what +
                      " in the fleet tables of OUT_NoIM and OUT_WithIM, in CYW_NoIM, CYW_WithIM and CYW_IMBenefits "
                      "and in MYn_ModelYearEF alone, and the scenario's Quilmard-Reports (" + DetailReportsText(scen) +
                      ") have none of them: the regime fractions of RGn_RegFracs and the technology groups' basic "
                      "rates of OUT_TGDetail read no weather and no speeds");
        return;
    }
    if (DetailShowsCreditsAlone(scen)) {
        if (const std::string why = IMNoProgrammeReason(scen); !why.empty()) {
            out.push_back("the scenario's Quilmard-Reports (" + DetailReportsText(scen) +
                          ") show the fleet's rates in the I/M credits of CYW_IMBenefits alone, the rates without I/M "
                          "less those with, and no I/M programme acts in the run: " + why +
                          "; every credit is 0.0, whatever the " + what);
            return;
        }
    }
    if (!corrections_read) return;
    const int named = item.applies_to.veh_class;
    const bool one_class = t == kSpeedFracType && IsClassNumber(named);
    if (one_class && !scen.veh(index_from<VehClass>(named))) return;
    std::vector<std::string> titles;
    for (const VehClass c : kVehClasses) {
        if (!scen.veh(c) || (one_class && index_value(c) != named)) continue;
        const DetailBagMode mode = DetailReportedMode(scen.bag_option, c);
        if (mode.running) return;
        if (std::find(titles.begin(), titles.end(), mode.title) == titles.end()) titles.emplace_back(mode.title);
    }
    if (titles.empty()) return;
    const std::string bag(ScenBagNames()[static_cast<std::size_t>(scen.bag_option - 1)]);
    out.push_back("a QUILMARD run of Quilmard-BagOptions " + bag + " reports the exhaust of " + Joined(titles, " and ") +
                  (one_class ? " of Vehicle " + ClassCode(named) : std::string(" of the scenario's classes")) +
                  ", whose correction factors are a start's, of its temperatures and soak times alone: it applies "
                  "no " +
                  (t == kSpeedFracType ? "speed correction, the one calculation that reads the speed fractions"
                                       : "humidity or air-conditioning correction, the one calculation that reads "
                                         "the hourly humidity") +
                  " (FTP_Bag_2 and FTP_Composite report exhaust that does, and so does UC_Bag_2 of PC, TAXI, LGV3 and "
                  "MC)");
}

// ---- Technology-group fractions --------------------------------------------

constexpr int kTgRowCount = 10;
constexpr float kShareTolerance = 1.0e-6f;

// A fuel's amount as the editor shows it: at most four decimals ("96.681",
// "70").
std::string PercentText(float v) {
    std::string t = RealToTextND(v, 0, 4);
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

// The fuels' amounts of a row: "Gasoline 70 %, Diesel 30 %".
std::string FuelAmountsText(const std::array<float, kFuelCount>& amounts) {
    const auto names = ScenFuelNames();
    std::string text;
    for (std::size_t f = 0; f < amounts.size(); ++f)
        if (amounts[f] > 0.0f)
            text += (text.empty() ? "" : ", ") + std::string(names[f]) + " " + PercentText(amounts[f]) + " %";
    return text;
}

// The oldest model year whose rates the scenario type computes in a
// calendar year. The run's model-year steps go from 45 years before the
// year (1965 at the earliest) to the year itself, the two oldest both at age
// 45; the inventory and the rates type take a model year's age from the
// years, and the oldest, 46 years old, is older than their tables hold: they
// compute nothing of it, nor write its records (the model years of their
// reports are those the headers name, InMYrWindow). The detailed type
// computes it at age 45.
int OldestRunModelYear(const ScenRec& scen, int cal_year) {
    const bool by_years = IsTalvekMode(scen) || IsZantoMode(scen);
    return std::max(kFirstModelYear, cal_year - (by_years ? kAgeCount - 1 : kAgeCount));
}

// The model years whose rates a run of the scenario computes, of each class
// it runs: for each calendar year, those of MYr from the oldest its type
// computes (OldestRunModelYear) to the year itself.
std::vector<int> RunModelYears(const ScenRec& scen) {
    std::vector<int> out;
    const std::vector<int> years = CalYears(scen);
    for (int m = kFirstModelYear; m <= kLastModelYear; ++m) {
        if (!scen.myr(m)) continue;
        for (const int y : years)
            if (m >= OldestRunModelYear(scen, y) && m <= y) {
                out.push_back(m);
                break;
            }
    }
    return out;
}

// The years whose population the build of a calendar year forecasts: for a
// calendar year after the base data, the years after the base year up to it,
// the base year being the alternate base year or the last year of the data;
// an alternate base year after the data is forecast from the data's last
// year too. None for a year of the base data.
void ForecastYearsOf(const ScenRec& scen, int y, int& first, int& last) {
    const int alt = AltBaseYear(scen);
    first = kLastBaseDataYear + 1;
    last = y;
    if (y <= kLastBaseDataYear) last = first - 1;
    else if (alt != -1 && alt <= kLastBaseDataYear) first = alt + 1;
    else if (alt != -1) last = std::max(y, alt);
    first = std::max(first, 0);
    last = std::min(last, kLastCalYear);
}

// The years whose population the run's builds forecast.
std::vector<int> ForecastYears(const ScenRec& scen) {
    std::array<bool, kLastCalYear + 1> forecast{};
    for (const int y : CalYears(scen)) {
        int first = 0, last = -1;
        ForecastYearsOf(scen, y, first, last);
        for (int t = first; t <= last; ++t) forecast[static_cast<std::size_t>(t)] = true;
    }
    std::vector<int> out;
    for (int t = 0; t <= kLastCalYear; ++t)
        if (forecast[static_cast<std::size_t>(t)]) out.push_back(t);
    return out;
}

// Why no calculation of the run reads the fractions of a technology-fraction
// edit's class and model year: "" when the rates of one of its steps do, or
// the population forecast may (an exhaust edit; the forecast's reader not
// installed: may), or the edit has no array or names no class and model year.
std::string TechFracUnreadReason(const ScenRec& scen, const WISItem& item) {
    const WISAppliesTo& at = item.applies_to;
    if (!IsTechFracType(item.item_type) || !item.array || !NamesClassAndModelYear(at) || CalYears(scen).empty())
        return {};
    const VehClass cls = index_from<VehClass>(at.veh_class);
    const int m = ModelYearOfIndex(at.myr_index);
    const std::vector<int> model_years = RunModelYears(scen);
    const bool run_class = scen.veh(cls);
    if (run_class && std::find(model_years.begin(), model_years.end(), m) != model_years.end()) return {};
    std::string reason;
    if (run_class)
        reason = "Applies-To MYr-Tech " + IntToText(m) + " is no model year whose rates the run computes (" +
                 (model_years.empty() ? std::string("none")
                                      : (model_years.size() == 1 ? "model year " : "model years ") +
                                            WIS_RunsText(model_years)) +
                 ")";
    else
        reason = NotRunClassReason(scen, at.veh_class);
    if (at.evap) return reason;
    const ForecastReadsExhFracs reads = forecast_reads_exh_fracs_hook();
    if (reads == nullptr) return {};
    const std::vector<int> forecast = ForecastYears(scen);
    for (const int t : forecast)
        if (reads(cls, m, t)) return {};
    return reason + (forecast.empty()
                         ? ", and the run forecasts no population, the one other calculation that reads exhaust "
                           "fractions"
                         : ", and the population forecast of the run (" + WIS_RunsText(forecast) +
                               ") reads none of its exhaust fractions");
}

// The reason of an edit whose shares within each fuel are the built-in ones.
std::string NothingWithinReason(const WISTechFracFuels& fuels) {
    return fuels.between + "; its shares within each fuel are the built-in ones";
}

std::string RunTypeName(const ScenRec& scen) { return IsTalvekMode(scen) ? "a TALVEK run" : "a ZANTO run"; }

// The forecast years whose population builds write the exhaust row of a
// detailed run's edit anew from the vehicles of each fuel, when the build of
// every calendar year that computes its model year has one (its rates read
// the row so written); else none.
std::vector<int> DetailRewritingYears(const ScenRec& scen, const WISItem& item) {
    const WISAppliesTo& at = item.applies_to;
    const ForecastRewritesExhFracs rewrites = forecast_rewrites_exh_fracs_hook();
    if (!IsQuilmardMode(scen) || at.evap || rewrites == nullptr || !NamesClassAndModelYear(at)) return {};
    const VehClass cls = index_from<VehClass>(at.veh_class);
    const int m = ModelYearOfIndex(at.myr_index);
    std::array<bool, kLastCalYear + 1> by{};
    bool computed = false;
    for (const int y : CalYears(scen)) {
        if (m < OldestRunModelYear(scen, y) || m > y) continue;
        computed = true;
        int first = 0, last = -1;
        ForecastYearsOf(scen, y, first, last);
        bool rewritten = false;
        for (int f = first; f <= last; ++f)
            if (rewrites(cls, m, f)) rewritten = by[static_cast<std::size_t>(f)] = true;
        if (!rewritten) return {};
    }
    std::vector<int> years;
    for (int f = 0; f <= kLastCalYear && computed; ++f)
        if (by[static_cast<std::size_t>(f)]) years.push_back(f);
    return years;
}

// ---- The watch of a run ------------------------------------------------------

// What the watch knows of an edit: no step matched it; a step applied a
// speed-fraction edit, and no calculation has read its class's fractions
// since; met.
enum EditMark : unsigned char { kNotMatched = 0, kAwaitingRead = 1, kMet = 2 };

struct Watch {
    const ScenRec* scen = nullptr;
    std::vector<unsigned char> met;
    // By class (1..21), the speed-fraction edits applied and awaiting a read;
    // room for every speed-fraction edit of the class is made at the start.
    std::array<std::vector<std::size_t>, kVehClassCount + 1> awaiting;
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

namespace {

std::string UnmetReason(const ScenRec& scen, const WISItem& item, Lists lists) {
    const int t = item.item_type;
    if (!IsValidItemType(t)) return {};
    if (!IsAcceptedItemType(t)) return "item type " + IntToText(t) + " stands for nothing the model computes";
    std::vector<std::string> out;
    ValueReasons(item, out);
    if (IsWeatherType(t)) {
        WeatherReasons(scen, item, out);
        DetailReportReasons(scen, item, out);
        // What it names besides, that would not act either.
        if (!out.empty())
            for (std::string& part : WeatherLinesPassedOver(scen, item).parts) out.push_back(std::move(part));
    } else {
        UseReasons(scen, item, lists, out);
        if (WIS_AppliedAtSteps(t) && RunHasAreaSteps(scen)) {
            std::vector<std::string> stray;
            YearReasons(scen, item, stray, out);
            AreaReasons(scen, item, out);
            OtherFieldReasons(item, stray);
            for (std::string& f : stray) f = "Applies-To " + f;
            if (!stray.empty())
                out.push_back("it names " + Joined(stray, " and ") +
                              (stray.size() == 1 ? ", a field" : ", fields") +
                              " that edits of this type do not take (no step of theirs names one)");
        }
        if (IsTechFracType(t)) {
            if (std::string unread = TechFracUnreadReason(scen, item); !unread.empty()) out.push_back(unread);
            const WISTechFracFuels fuels = WIS_TechFracFuels(scen, item);
            if (!fuels.between.empty() && fuels.within_built_in)
                out.push_back(NothingWithinReason(fuels));
        }
        DetailReportReasons(scen, item, out);
    }
    std::string reason;
    for (const std::string& part : out) reason += (reason.empty() ? "" : "; ") + part;
    return reason;
}

}  // namespace

std::string WIS_UnmetReason(const ScenRec& scen, const WISItem& item) {
    return UnmetReason(scen, item, Lists::AsRead);
}

BuiltInTechFracs& built_in_tech_fracs_hook() {
    static BuiltInTechFracs hook;
    return hook;
}

ForecastReadsExhFracs& forecast_reads_exh_fracs_hook() {
    static ForecastReadsExhFracs hook = nullptr;
    return hook;
}

ForecastRewritesExhFracs& forecast_rewrites_exh_fracs_hook() {
    static ForecastRewritesExhFracs hook = nullptr;
    return hook;
}

WISTechFracFuels WIS_TechFracFuels(const ScenRec& scen, const WISItem& item) {
    const BuiltInTechFracs hook = built_in_tech_fracs_hook();
    const WISAppliesTo& at = item.applies_to;
    const bool evap = at.evap;
    if (!IsTechFracType(item.item_type) || !item.array || hook.share == nullptr || hook.fuel == nullptr) return {};
    const std::vector<int> rewriting = DetailRewritingYears(scen, item);
    if (!(IsTalvekMode(scen) || IsZantoMode(scen) || !rewriting.empty())) return {};
    // No calculation reads the edit at all.
    if (!TechFracUnreadReason(scen, item).empty()) return {};
    if (!NamesClassAndModelYear(at)) return {};
    const VehClass cls = index_from<VehClass>(at.veh_class);
    // An exhaust edit's fuel shares split the new vehicles of the model year
    // in the population build: of the private cars, petrol against LPG alone.
    if (!evap && cls != VehClass::PC) return {};
    const int model_year = ModelYearOfIndex(at.myr_index);
    const WISArray& a = *item.array;
    if (a.values.size() < static_cast<std::size_t>(2 * kTgRowCount)) return {};

    // The row the edit leaves (as its replay writes it: a row without a
    // group passed over, a later row of a group over an earlier one) and the
    // built-in row.
    std::array<float, kTechGroupCount + 1> edit{}, built{};
    for (int i = 0; i < kTgRowCount; ++i) {
        const float g = a.values[static_cast<std::size_t>(kTgRowCount + i)];
        if (!(g >= 1.0f)) continue;
        const int group = static_cast<int>(g);
        if (group > kTechGroupCount) return {};
        edit[static_cast<std::size_t>(group)] = a.values[static_cast<std::size_t>(i)];
    }
    std::array<float, kFuelCount> edit_fuel{}, built_fuel{};
    std::array<Fuel, kTechGroupCount + 1> fuel_of{};
    for (int g = 1; g <= kTechGroupCount; ++g) {
        const auto k = static_cast<std::size_t>(g);
        built[k] = hook.share(evap, g, model_year, cls);
        if (edit[k] == 0.0f && built[k] == 0.0f) continue;
        // A fraction no fuel takes, or one below 0: what it does is not told.
        fuel_of[k] = hook.fuel(evap, g);
        if (!IsFuel(fuel_of[k]) || !(edit[k] >= 0.0f) || !(built[k] >= 0.0f) || !std::isfinite(edit[k])) return {};
        const auto f = static_cast<std::size_t>(index_value(fuel_of[k]) - 1);
        edit_fuel[f] += edit[k];
        built_fuel[f] += built[k];
    }
    float edit_total = 0.0f, built_total = 0.0f;
    for (std::size_t f = 0; f < edit_fuel.size(); ++f) {
        // A fuel the edit adds or leaves out gains or loses its groups.
        if ((edit_fuel[f] > 0.0f) != (built_fuel[f] > 0.0f)) return {};
        edit_total += edit_fuel[f];
        built_total += built_fuel[f];
    }
    if (!(edit_total > 0.0f) || !(built_total > 0.0f)) return {};
    const auto differ = [](float x, float y) { return std::fabs(x - y) > kShareTolerance; };
    constexpr std::size_t kPetrol = 0, kLpg = 2;
    if (!evap && edit_fuel[kLpg] > 0.0f &&
        differ(edit_fuel[kPetrol] / (edit_fuel[kPetrol] + edit_fuel[kLpg]),
               built_fuel[kPetrol] / (built_fuel[kPetrol] + built_fuel[kLpg])))
        return {};
    bool between = false;
    for (std::size_t f = 0; f < edit_fuel.size(); ++f)
        between = between || differ(edit_fuel[f] / edit_total, built_fuel[f] / built_total);
    if (!between) return {};

    WISTechFracFuels out;
    out.within_built_in = true;
    for (int g = 1; g <= kTechGroupCount; ++g) {
        const auto k = static_cast<std::size_t>(g);
        if (edit[k] == 0.0f && built[k] == 0.0f) continue;
        const auto f = static_cast<std::size_t>(index_value(fuel_of[k]) - 1);
        if (differ(edit[k] / edit_fuel[f], built[k] / built_fuel[f])) out.within_built_in = false;
    }
    const std::string how =
        !rewriting.empty()
            ? "a QUILMARD run weights its rates by the fractions the population forecast of " +
                  WIS_RunsText(rewriting) +
                  " writes anew from the private cars of each fuel, where the diesel cars follow their own growth "
                  "rate, each group keeping its share within its fuel"
        : evap ? RunTypeName(scen) +
                     " takes the vehicles of each fuel from the population and reads each evaporative group's "
                     "fraction as its share within its fuel"
               : RunTypeName(scen) +
                     " takes the private cars of each fuel from the population, where the diesel cars follow "
                     "their own growth rate, and reads each group's fraction as its share within its fuel";
    out.between = "its shares between fuels (" + FuelAmountsText(edit_fuel) + "; built in: " +
                  FuelAmountsText(built_fuel) + ") do not act: " + how + ", so only the shares within each fuel act";
    return out;
}

namespace {

// Where an edit begins, after its warning: ' ("file", line n)'; "" without a
// file.
std::string PlaceText(const WISItem& item, std::string_view file) {
    if (file.empty()) return {};
    return " (" + QuotedName(file) + (item.line > 0 ? ", line " + IntToText(item.line) : std::string()) + ")";
}

}  // namespace

std::string WIS_TechFracFuelsText(const WISItem& item, const WISTechFracFuels& fuels, std::string_view file) {
    if (fuels.within_built_in) return WIS_UnmetText(item, NothingWithinReason(fuels), file);
    std::string text = WIS_ItemName(item) + " acts through its shares within each fuel alone: " + fuels.between;
    return text + PlaceText(item, file);
}

std::string WIS_UnmetText(const WISItem& item, std::string_view reason, std::string_view file) {
    std::string text = WIS_ItemName(item) + " meets no step of the run: " + std::string(reason) + "; it changes nothing";
    return text + PlaceText(item, file);
}

std::string WIS_UnmetTextOfEditAt(const ScenRec& scen, int item_type, const WISAppliesTo& at) {
    const WISItem* edit = WIS_FindEdit(scen, WIS_MakeProbe(scen, item_type, at));
    if (edit == nullptr) return {};
    const std::string reason = WIS_UnmetReason(scen, *edit);
    return reason.empty() ? std::string() : WIS_UnmetText(*edit, reason, "");
}

std::string WIS_WeatherActsText(const ScenRec& scen, const WISItem& item, std::string_view file) {
    if (!IsWeatherType(item.item_type) || !WIS_UnmetReason(scen, item).empty()) return {};
    const WeatherPassedOver passed = WeatherLinesPassedOver(scen, item);
    if (passed.parts.empty()) return {};
    std::string text = WIS_ItemName(item) + " acts " + Joined(passed.scopes, " and ") + " all the same: ";
    for (std::size_t i = 0; i < passed.parts.size(); ++i) text += (i > 0 ? "; " : "") + passed.parts[i];
    return text + PlaceText(item, file);
}

namespace {

// An edit whose warning may hang on the scenario's I/M schedules (a weather
// or speed-fraction edit of a detailed run that shows its fleet rates in its
// I/M credits alone, not One-County, which takes no schedule whatever the
// file holds): its Begin-Scenario-IM block may stand after its program-data
// block, or a second one replace the first, so it is told once the
// scenario's last block is read.
bool ToldOnceScenarioRead(const ScenRec& scen, const WISItem& item) {
    return DetailShowsCreditsAlone(scen) && scen.area_method != kAreaMethodOneCounty &&
           (IsWeatherType(item.item_type) || item.item_type == kSpeedFracType);
}

void WarnUnmetOfItem(const ScenRec& scen, const WISItem& item) {
    const std::string reason = WIS_UnmetReason(scen, item);
    if (!reason.empty()) {
        WarningMsg(kReadRoutine, WIS_UnmetText(item, reason, ScenFileBeingRead()));
        return;
    }
    if (const std::string acts = WIS_WeatherActsText(scen, item, ScenFileBeingRead()); !acts.empty()) {
        WarningMsg(kReadRoutine, acts);
        return;
    }
    if (!IsTechFracType(item.item_type)) return;
    const WISTechFracFuels fuels = WIS_TechFracFuels(scen, item);
    if (!fuels.between.empty() && !fuels.within_built_in)
        WarningMsg(kReadRoutine, WIS_TechFracFuelsText(item, fuels, ScenFileBeingRead()));
}

}  // namespace

void WIS_WarnUnmetAtRead(const ScenRec& scen, const WISItem& item) {
    if (!ToldOnceScenarioRead(scen, item)) WarnUnmetOfItem(scen, item);
}

void WIS_WarnUnmetOnceScenarioRead(const ScenRec& scen) {
    for (const WISItem& item : scen.wis)
        if (ToldOnceScenarioRead(scen, item)) WarnUnmetOfItem(scen, item);
}

WISRunWatch::WISRunWatch(const ScenRec& scen) {
    Watch& w = t_watch;
    w.scen = &scen;
    w.met.assign(scen.wis.size(), kNotMatched);
    std::array<std::size_t, kVehClassCount + 1> per_class{};
    for (const WISItem& item : scen.wis)
        if (item.item_type == kSpeedFracType && IsClassNumber(item.applies_to.veh_class))
            ++per_class[static_cast<std::size_t>(item.applies_to.veh_class)];
    for (std::size_t c = 0; c < w.awaiting.size(); ++c) {
        w.awaiting[c].clear();
        w.awaiting[c].reserve(per_class[c]);
    }
}

WISRunWatch::~WISRunWatch() {
    Watch& w = t_watch;
    w.scen = nullptr;
    w.met.clear();
    for (std::vector<std::size_t>& a : w.awaiting) a.clear();
}

void WIS_EditsNotApplied(const ScenRec& scen, std::string_view file) {
    if (t_watch.scen != &scen) return;
    const std::vector<unsigned char>& met = t_watch.met;
    std::size_t i = 0;
    for (const WISItem& item : scen.wis) {
        const unsigned char mark = i < met.size() ? met[i] : static_cast<unsigned char>(kNotMatched);
        ++i;
        if (mark == kMet || !WIS_AppliedAtSteps(item.item_type)) continue;
        // Told when it was read.
        if (!UnmetReason(scen, item, Lists::Converted).empty()) continue;
        std::string reason;
        if (mark == kAwaitingRead) {
            reason = "no step of the run computed an exhaust rate of Vehicle " + ClassCode(item.applies_to.veh_class) +
                     ", the one calculation that reads its speed fractions (its steps set them in the area's "
                     "averages, and the class's model years of the run have no exhaust technology group)";
        } else {
            reason = TakenBy(scen, item, met);
            if (reason.empty()) {
                const std::vector<int> years = CalYears(scen);
                reason = "the run went through every step of the scenario (calendar year" +
                         std::string(years.size() == 1 ? " " : "s ") + WIS_RunsText(years) + ") and none applied it";
            }
        }
        WarningMsg(kRunRoutine, WIS_UnmetText(item, reason, file));
    }
}

void WIS_NoteEditMatched(const ScenRec& scen, std::size_t index) noexcept {
    Watch& w = t_watch;
    if (w.scen != &scen || index >= w.met.size() || index >= scen.wis.size()) return;
    unsigned char& mark = w.met[index];
    if (mark != kNotMatched) return;
    const WISItem& item = scen.wis[index];
    const int c = item.applies_to.veh_class;
    if (item.item_type != kSpeedFracType || !IsClassNumber(c)) {
        mark = kMet;
        return;
    }
    std::vector<std::size_t>& awaiting = w.awaiting[static_cast<std::size_t>(c)];
    // Room for each speed-fraction edit of the class was made at the start.
    if (awaiting.size() == awaiting.capacity()) {
        mark = kMet;
        return;
    }
    mark = kAwaitingRead;
    awaiting.push_back(index);
}

void WIS_NoteSpeedFracsRead(const ScenRec& scen, VehClass veh_class) noexcept {
    Watch& w = t_watch;
    if (w.scen != &scen || !IsVehClass(veh_class)) return;
    std::vector<std::size_t>& awaiting = w.awaiting[static_cast<std::size_t>(index_value(veh_class))];
    if (awaiting.empty()) return;
    for (const std::size_t i : awaiting)
        if (i < w.met.size()) w.met[i] = kMet;
    awaiting.clear();
}

}  // namespace zanto::scenario
