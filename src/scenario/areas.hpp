// Areas: the area type and method codes and names, the legacy area tables
// (basin, district, county and sub-area names, sub-area membership, county
// split flags, representative sub-areas), the list of sub-areas a run step
// loops over, membership tests, area names and titles, and the labels of
// report blocks.
#pragma once

#include "scenario/model_dims.hpp"
#include "scenario/scen_rec.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zanto {
struct RunPosition;
}

namespace zanto::scenario {

inline constexpr int kAreaTypeState = 1;
inline constexpr int kAreaTypeBasin = 2;
inline constexpr int kAreaTypeDistrict = 3;
inline constexpr int kAreaTypeCounty = 4;     // "ZUR"
inline constexpr int kAreaMethodByArea = 1;
inline constexpr int kAreaMethodAverage = 2;
inline constexpr int kAreaMethodOneCounty = 3;

// The shared sub-area dimensions, also reachable as scenario:: names.
using zanto::kNamedSubAreas;
using zanto::kSpareSubArea;
using zanto::kTerritoryCounty;
using zanto::kTerritorySubArea;

inline constexpr int kBasinCount = 15;
inline constexpr int kDistrictCount = 35;
inline constexpr int kCountyCount = 58;

// Membership columns of a sub-area.
inline constexpr int kColBasin = 1;
inline constexpr int kColDistrict = 2;
inline constexpr int kColCounty = 3;

// ---- Name tables (texts without trailing blanks; "" outside the rows) ----
// "State", "Air-Basin", "District", "ZUR" (the scenario file's words), 1..4.
std::string_view AreaTypeName(int area_type);
// "By-Area", "Average", "One-County", 1..3.
std::string_view AreaMethodName(int area_method);
// Row 0 blank, then "State", "Basin", "District", "ZUR".
std::string_view AreaTypeLabel(int area_type);
// " Sub-Area", " Average", " Average" for methods 1..3.
std::string_view AreaMethodSuffix(int area_method);
std::string_view BasinCode(int basin);          // 1..15
std::string_view BasinName(int basin);          // 19-character form, 1..15
std::string_view DistrictName(int district);    // 1..35
std::string_view CountyName(int county);        // 30-character form, 1..58
std::string CountyNameRight(int county);         // right-aligned in 15 columns
std::string_view SubAreaName(int sub_area);     // 1..70

// ---- Legacy area tables ----
// The basin, district or county (column 1, 2, 3) of a sub-area 1..70; -1 for
// the spare sub-area 70 and outside the table.
int SubAreaMember(int sub_area, int column);
// True when the county (0..58) spans several basins and so several
// sub-areas; false for the territory.
bool CountySplit(int county);
// The sub-area whose data stand for an area when one must be chosen: 59 for
// the state, the basin, district or county table for types 2..4; -1 for
// any other type or number.
int RepresentativeSubArea(int area_type, int area_number);

// ---- The area loop list ----
struct AreaLoopListRec {
    int count = 0;
    std::array<int, kNamedSubAreas> sub_areas{};
    // Entry i, 1-based.
    int at(int i) const { return sub_areas[static_cast<std::size_t>(i - 1)]; }
    // Entry i as a table index; kNoSubArea for an entry outside 1..70.
    SubArea slot(int i) const {
        const int d = at(i);
        return d >= 1 && d <= kSubAreaSlots ? index_from<SubArea>(d) : kNoSubArea;
    }
};
// The sub-areas that the current run step or editor loops over.
AreaLoopListRec& AreaLoopList();

// Fill AreaLoopList: area type 1 all 69 sub-areas; types 2..4 the sub-areas
// whose basin, district or county is the area number; any other type none.
void Area_LoopList(const RunPosition& step);
void Area_LoopList_Scen(const ScenRec& scen);
void Area_LoopList_TypeNum(int area_type, int area_number);
// Column 0 lists all 69 sub-areas; 1..3 the members of that column.
void Area_LoopList_Col(int column, int area_number);

// The area steps of a run: By-Area one for each entry of the area's loop
// list, at the entry's sub-area; under Average and One-County one for the
// area as a whole, at sub-area 0 (none when the list holds no sub-area).
// The run driver steps so, and the rules of what its steps take (the I/M
// schedules) read the same.
int AreaStepCount(const ScenRec& scen, const AreaLoopListRec& list);
// The sub-area of area step 1..AreaStepCount.
int AreaStepSubArea(const ScenRec& scen, const AreaLoopListRec& list, int step);
// The sub-areas of the area steps of the scenario's run, in order, from the
// loop list of its area (the program-wide list left as it is).
std::vector<int> AreaStepSubAreas(const ScenRec& scen);

// Whether a sub-area belongs to the step's selection (the step's own
// sub-area when it has one), or to an area's.
bool AreaInStepSel(const RunPosition& step, int sub_area);
bool AreaInScenSel(const ScenRec& scen, int sub_area);
bool AreaInSel(int area_type, int area_number, int sub_area);

// ---- Names and titles ----
// The sub-area's name for a valid sub-area, else "      Tarvessia" for the
// territory, else "NO AREA SELECTED".
std::string AreaName(int area_type, int area_number, int sub_area);
std::string AreaNameArgs(int area_type, int area_number, int sub_area);
std::string AreaNameOfStep(const RunPosition& step);
// The area's name left-adjusted with " Air Basin" (type 2) or " ZUR" (type 4)
// appended, cut to 31 characters: "Tarvessia ZUR" for the territory.
std::string AreaTitle_Scen(const ScenRec& scen);
std::string AreaTitle_TypeNum(int area_type, int area_number);
// The sub-area's name for a valid sub-area of a By-Area scenario, else the
// area's title.
std::string AreaTitle_ScenSub(const ScenRec& scen, int sub_area);
std::string AreaTitle_Sub(int area_method, int area_type, int area_number, int sub_area);
// "Evap" or "Exhaust".
std::string ProcessLabel(bool evap);
// "Ev" or "Ex" and the technology group with at least 3 digits.
std::string TGLabel(const RunPosition& step);

// ---- Report labels ----
struct ReportLabels {
    std::string hour;      // RptHourLabel, 4 characters
    std::string basin;     // RptBasinLabel, 21
    std::string county;    // RptCountyLabel, 21
    std::string district;  // RptDistrictLabel, 31
};
// The labels of report blocks as AreaHeaderBlock last set them.
ReportLabels& RptLabels();
// Sets the report labels for a scenario, a run step and a time index.
void AreaHeaderBlock(const ScenRec& scen, const RunPosition& step, int time_index);

}  // namespace zanto::scenario
