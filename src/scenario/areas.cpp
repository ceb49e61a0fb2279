// Areas: name tables, membership, the area loop list, names, titles and the
// labels of report blocks.
#include "scenario/areas.hpp"

#include "core/run_position.hpp"
#include "core/text.hpp"
#include "core/name_tables.hpp"
#include "scenario/area_tables.hpp"
#include "scenario/validation.hpp"

#include <algorithm>
#include <vector>

namespace zanto::scenario {

namespace {

constexpr std::size_t kAreaNameWidth = 31;
constexpr std::size_t kAreaLabelWidth = 40;

// Row n (lo-based) of a name table, or "" outside it.
template <std::size_t N>
std::string_view Row(const std::array<std::string_view, N>& rows, int n, int lo = 1) {
    // `lo` is the number of the first row: with the default 1, n = 1 reads index 0, while
    // AreaTypeLabel passes 0 so that its blank row answers to type 0.
    const int i = n - lo;
    // Tested while still signed, since a negative index cast to size_t would become a huge one.
    if (i < 0 || i >= static_cast<int>(N)) return {};
    return rows[static_cast<std::size_t>(i)];
}

std::string Cut(std::string text, std::size_t width) {
    // The cut comes before the trim, so a cut that ends on a blank leaves no trailing blank; the
    // result may be shorter than `width` and is never padded.
    if (text.size() > width) text.resize(width);
    return std::string(TrimRight(text));
}

// Whether a sub-area (1..69 only: 70 is in no area) lies in the area of a
// membership column.
bool MemberOf(int sub_area, int column, int area_number) {
    // SubAreaMember answers -1 for sub-area 70 and for numbers outside the table, so without this
    // test an area number of -1 would match them.
    if (sub_area < 1 || sub_area > kNamedSubAreas) return false;
    return SubAreaMember(sub_area, column) == area_number;
}

}  // namespace

std::string_view AreaTypeName(int t) {
    static constexpr std::array<std::string_view, 4> rows = {"State", "Air-Basin", "District", "ZUR"};
    return Row(rows, t);
}

std::string_view AreaMethodName(int m) {
    static constexpr std::array<std::string_view, 3> rows = {"By-Area", "Average", "One-County"};
    return Row(rows, m);
}

std::string_view AreaTypeLabel(int t) {
    static constexpr std::array<std::string_view, 5> rows = {"", "State", "Basin", "District", "ZUR"};
    return Row(rows, t, 0);
}

std::string_view AreaMethodSuffix(int m) {
    static constexpr std::array<std::string_view, 3> rows = {" Sub-Area", " Average", " Average"};
    return Row(rows, m);
}

std::string_view BasinCode(int b) { return Row(tables::kBasinCodes, b); }
std::string_view BasinName(int b) { return Row(tables::kBasinNames, b); }
std::string_view DistrictName(int d) { return Row(tables::kDistrictNames, d); }
std::string_view CountyName(int c) { return Row(tables::kCountyNames, c); }
std::string_view SubAreaName(int s) { return Row(tables::kSubAreaNames, s); }

std::string CountyNameRight(int c) {
    const std::string_view name = CountyName(c);
    // An unknown county stays an empty text instead of becoming 15 blanks, so callers can still
    // test for it with empty().
    return name.empty() ? std::string() : PadLeft(name, 15);
}

int SubAreaMember(int sub_area, int column) {
    // Sub-area 70 passes this test and gets its -1 from its own table row.
    if (sub_area < 1 || sub_area > kSubAreaSlots) return -1;
    const tables::Membership& m = tables::kMembers[static_cast<std::size_t>(sub_area - 1)];
    switch (column) {
        case kColBasin: return m.basin;
        case kColDistrict: return m.district;
        case kColCounty: return m.county;
        default: return -1;
    }
}

bool CountySplit(int county) {
    // Row 0 exists in this table, so the county number is the index itself, without the -1 shift
    // of the other area tables.
    if (county < 0 || county > tables::kCounties) return false;
    return tables::kCountySplit[static_cast<std::size_t>(county)];
}

int RepresentativeSubArea(int type, int number) {
    // Generic because the three tables have different lengths and so different types; each is
    // bounded by its own size. District 3, for example, reads index 2 and gives sub-area 43.
    auto pick = [number](const auto& table) {
        if (number < 1 || number > static_cast<int>(table.size())) return -1;
        return table[static_cast<std::size_t>(number - 1)];
    };
    switch (type) {
        case kAreaTypeState: return 59;
        case kAreaTypeBasin: return pick(tables::kBasinRep);
        case kAreaTypeDistrict: return pick(tables::kDistrictRep);
        case kAreaTypeCounty: return pick(tables::kCountyRep);
        default: return -1;
    }
}

AreaLoopListRec& AreaLoopList() {
    // One list shared by the whole program: a caller that keeps the reference sees its contents
    // change with the next Area_LoopList call of any form.
    static AreaLoopListRec list;
    return list;
}

namespace {

AreaLoopListRec LoopListOfCol(int column, int number) {
    AreaLoopListRec list;
    for (int s = 1; s <= kNamedSubAreas; ++s) {
        // Column 0 takes every sub-area without looking at `number`; a column outside 0..3 takes
        // none. Sub-areas are visited upwards, so the list is ascending, and it cannot overflow
        // because the array has one place for each pass of the loop.
        if (column == 0 || (column >= 1 && column <= 3 && MemberOf(s, column, number)))
            list.sub_areas[static_cast<std::size_t>(list.count++)] = s;
    }
    return list;
}

// Area type 1 lists every sub-area (column 0); types 2..4 the members of the
// basin, district or county column; any other type lists none.
AreaLoopListRec LoopListOf(int type, int number) {
    // The membership column is the area type less one. Type 4 with number 12 becomes column 3 and
    // lists sub-areas 12 and 20, the two parts of that split county; -1 stands for a type that
    // selects nothing.
    return LoopListOfCol(type >= kAreaTypeState && type <= kAreaTypeCounty ? type - 1 : -1, number);
}

}  // namespace

// The list is built afresh and assigned whole, so no entry or count of the previous area survives.
void Area_LoopList_Col(int column, int number) { AreaLoopList() = LoopListOfCol(column, number); }

void Area_LoopList_TypeNum(int type, int number) { AreaLoopList() = LoopListOf(type, number); }

void Area_LoopList(const RunPosition& step) { Area_LoopList_TypeNum(step.area_type, step.area_number); }
void Area_LoopList_Scen(const ScenRec& scen) { Area_LoopList_TypeNum(scen.area_type, scen.area_number); }

int AreaStepCount(const ScenRec& scen, const AreaLoopListRec& list) {
    const int listed = std::clamp(list.count, 0, kNamedSubAreas);
    // District 3 lists sub-areas 39 to 47, which makes nine steps By-Area but a single one under
    // the other methods. The min, rather than a plain 1, keeps an empty list at no steps.
    return scen.area_method == kAreaMethodByArea ? listed : std::min(listed, 1);
}

int AreaStepSubArea(const ScenRec& scen, const AreaLoopListRec& list, int step) {
    // `at` does not check its argument, so By-Area the step must lie in 1..AreaStepCount of the
    // same list.
    return scen.area_method == kAreaMethodByArea ? list.at(step) : 0;
}

std::vector<int> AreaStepSubAreas(const ScenRec& scen) {
    // A local list, so that asking for the steps does not disturb an area loop running over
    // AreaLoopList.
    const AreaLoopListRec list = LoopListOf(scen.area_type, scen.area_number);
    std::vector<int> subs;
    for (int i = 1; i <= AreaStepCount(scen, list); ++i) subs.push_back(AreaStepSubArea(scen, list, i));
    return subs;
}

bool AreaInSel(int type, int number, int sub_area) {
    // The state accepts any sub-area number unchecked, whereas the other types go through MemberOf
    // and accept 1..69 only.
    if (type == kAreaTypeState) return true;
    if (type >= kAreaTypeBasin && type <= kAreaTypeCounty)
        return MemberOf(sub_area, type - 1, number);
    return false;
}

bool AreaInStepSel(const RunPosition& step, int sub_area) {
    // A step placed on a sub-area matches that one alone, even when its area holds more; at
    // sub-area 0 the step stands for its whole area and membership decides.
    if (step.sub_area >= 1 && step.sub_area <= kNamedSubAreas) return step.sub_area == sub_area;
    return AreaInSel(step.area_type, step.area_number, sub_area);
}

bool AreaInScenSel(const ScenRec& scen, int sub_area) {
    return AreaInSel(scen.area_type, scen.area_number, sub_area);
}

std::string AreaName(int type, int number, int sub_area) {
    // The sub-area is tried first, so the area's type and number count only when no valid sub-area
    // is given.
    if (IsValidSubArea(sub_area)) return std::string(SubAreaName(sub_area));
    if (IsTerritoryArea(type, number)) return CountyNameRight(kTerritoryCounty);
    return "NO AREA SELECTED";
}

std::string AreaNameArgs(int type, int number, int sub_area) { return AreaName(type, number, sub_area); }

std::string AreaNameOfStep(const RunPosition& step) {
    return AreaName(step.area_type, step.area_number, step.sub_area);
}

std::string AreaTitle_TypeNum(int type, int number) {
    // Sub-area 0 asks for the name of the area itself. The trim removes the padding of
    // CountyNameRight, so the territory gives "Tarvessia" before its suffix is added.
    std::string title(Trim(AreaName(type, number, 0)));
    if (type == kAreaTypeBasin) title += " Air Basin";
    else if (type == kAreaTypeCounty) title += " ZUR";
    return Cut(title, kAreaNameWidth);
}

std::string AreaTitle_Scen(const ScenRec& scen) { return AreaTitle_TypeNum(scen.area_type, scen.area_number); }

std::string AreaTitle_Sub(int method, int type, int number, int sub_area) {
    if (IsValidSubArea(sub_area) && method == kAreaMethodByArea)
        return std::string(Trim(SubAreaName(sub_area)));
    return AreaTitle_TypeNum(type, number);
}

std::string AreaTitle_ScenSub(const ScenRec& scen, int sub_area) {
    return AreaTitle_Sub(scen.area_method, scen.area_type, scen.area_number, sub_area);
}

std::string ProcessLabel(bool evap) { return evap ? "Evap" : "Exhaust"; }

std::string TGLabel(const RunPosition& step) {
    // Two letters and three digits fill the five columns: group 123 of an evaporative step gives
    // "Ev123".
    return Cut((step.evap_tg ? "Ev" : "Ex") + IntToTextMinW(step.tg, 3), 5);
}

ReportLabels& RptLabels() {
    static ReportLabels labels;
    return labels;
}

// Rewrites all four labels in RptLabels on every call, so a report must read or copy them before
// the next block is set. The step's area index picks the kind of block: 1..69 a single area step,
// 0 or less the grand total, anything higher the average. The first takes its name from the step's
// area, the other two from the scenario's.
void AreaHeaderBlock(const ScenRec& scen, const RunPosition& step, int time_index) {
    ReportLabels& out = RptLabels();
    out.hour = std::string(zanto::HourName(time_index));

    std::string area;
    if (step.area_index >= 1 && step.area_index <= kNamedSubAreas) {
        area = AreaName(step.area_type, step.area_number, step.sub_area);
    } else if (step.area_index <= 0) {
        area = AreaTitle_Scen(scen);
        if (scen.mode == kModeTalvek || scen.mode == kModeZanto) area += " Grand Total";
    } else {
        area = AreaTitle_Scen(scen);
        if (scen.area_method == kAreaMethodAverage || scen.area_method == kAreaMethodOneCounty)
            area += " Average";
    }
    area = Cut(area, kAreaLabelWidth);

    // A By-Area step on one sub-area shows its name in all three area labels, each cut to its own
    // width.
    if (scen.area_method == kAreaMethodByArea && IsValidSubArea(step.sub_area)) {
        out.basin = Cut(area, 21);
        out.county = Cut(area, 21);
        out.district = Cut(area, 31);
        return;
    }
    // All three labels first receive the type and method, and the switch then replaces the one
    // that matches the scenario's area type. A district under Average leaves "District Average" in
    // the county and basin labels and puts the area's name in the district label; the state keeps
    // "State Average" in all three.
    const std::string type_label = std::string(Trim(AreaTypeLabel(scen.area_type))) +
                                   std::string(AreaMethodSuffix(scen.area_method));
    out.county = Cut(type_label, 21);
    out.district = Cut(type_label, 31);
    out.basin = Cut(type_label, 21);
    switch (scen.area_type) {
        case kAreaTypeBasin: out.basin = Cut(area, 21); break;
        case kAreaTypeDistrict: out.district = Cut(area, 31); break;
        case kAreaTypeCounty: out.county = Cut(area, 21); break;
        default: break;
    }
}

}  // namespace zanto::scenario
