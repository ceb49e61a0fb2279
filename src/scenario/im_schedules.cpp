// Area I/M schedules of a scenario.
#include "scenario/im_schedules.hpp"

#include "core/messages.hpp"
#include "core/run_position.hpp"
#include "scenario/areas.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/validation.hpp"

#include <algorithm>

namespace zanto::scenario {

namespace {

// Number of a scenario's own records that exist (its count, held to the
// array it has).
int OwnRecords(const ScenRec& s) {
    // A count of -1 becomes 0 and one above the array's size becomes that size, so a loop up to
    // the result stays inside im_sched.
    return std::clamp<int>(s.im_sched_count, 0, static_cast<int>(s.im_sched.size()));
}

}  // namespace

void IMCopy_AreaDataToTSched(int sub_area, IMAreaSched& rec) {
    rec = IMAreaSched{};
    if (sub_area < 1 || sub_area > kIMAreaCount) FatalErrorMsg("IMCopy_AreaDataToTSched", "Invalid argument");
    const IMAreaDefault& d = IMAreaData().area(sub_area);
    rec.item_count = d.item_count;
    rec.items = d.items;
    // The reset above cleared the area; IMSchedChoiceOf finds a By-Area record by this field.
    rec.area = sub_area;
}

void IMAllocScenSched(ScenRec& scen) {
    scen.im_sched.assign(kAreaSchedRecords, IMAreaSched{});
    // The records exist now, but -1 still selects the area defaults until a caller sets the count.
    scen.im_sched_count = -1;
}

void IMCopySchedArray(const ScenRec& source, ScenRec& dest) {
    // std::copy_n must not copy a range onto its own start, so a self-copy ends here.
    if (&source == &dest) return;
    // The count is copied unclamped because -1 (area defaults) and 0 (no schedule) lead to
    // different choices in IMSchedChoiceOf.
    dest.im_sched_count = source.im_sched_count;
    const int n = OwnRecords(source);
    if (n > 0 && dest.im_sched.size() != static_cast<std::size_t>(kAreaSchedRecords))
        dest.im_sched.assign(kAreaSchedRecords, IMAreaSched{});
    std::copy_n(source.im_sched.begin(), n, dest.im_sched.begin());
}

void IMBuildScenSched(ScenRec& scen, std::vector<IMAreaSched>& dest) {
    dest.assign(kAreaSchedRecords, IMAreaSched{});
    if (scen.area_method == kAreaMethodAverage) {
        IMCopy_AreaDataToTSched(RepresentativeSubArea(scen.area_type, scen.area_number), dest[0]);
        scen.im_sched_count = 1;
        return;
    }
    // This call sets up the list that AreaLoopList returns, so it comes first. The list counts
    // from 1 and the records from 0: list.at(1) fills dest[0].
    Area_LoopList_Scen(scen);
    const AreaLoopListRec& list = AreaLoopList();
    for (int i = 1; i <= list.count; ++i)
        IMCopy_AreaDataToTSched(list.at(i), dest[static_cast<std::size_t>(i - 1)]);
    scen.im_sched_count = list.count;
}

void IMResetScenSched(ScenRec& scen) {
    // Swapping with an empty temporary releases the memory; clear() would keep the capacity.
    std::vector<IMAreaSched>().swap(scen.im_sched);
    scen.im_sched_count = -1;
}

void IMResetAllScenSched() {
    for (ScenRec& s : ScenList()) IMResetScenSched(s);
}

bool IMAnyScenSched() {
    const ScenarioList& list = ScenList();
    return std::any_of(list.begin(), list.end(), [](const ScenRec& s) { return s.im_sched_count >= 0; });
}

IMSchedChoice IMSchedChoiceOf(const ScenRec& scen, int step_sub_area) {
    using Kind = IMSchedChoice::Kind;
    if (scen.im_sched_count < 0) {  // -1: the areas' default schedules
        const bool own_sub = scen.area_method == kAreaMethodByArea && IsValidSubArea(step_sub_area);
        return {Kind::AreaDefault,
                own_sub ? step_sub_area : RepresentativeSubArea(scen.area_type, scen.area_number), -1};
    }
    // Tested before the records are searched, since a count of 0 would otherwise end as Missing,
    // which is fatal in IMAreaInit.
    if (scen.im_sched_count == 0) return {Kind::NoIM, 0, -1};
    const int n = OwnRecords(scen);
    if (scen.area_method == kAreaMethodAverage)
        return n < 1 ? IMSchedChoice{Kind::Missing, 0, -1} : IMSchedChoice{Kind::Own, 0, 0};
    if (step_sub_area <= 0) return {Kind::NoArea, 0, -1};
    // The first match wins: with two records of area 43, a step of sub-area 43 takes the earlier
    // one and the later is not reached.
    for (int i = 0; i < n; ++i)
        if (scen.im_sched[static_cast<std::size_t>(i)].area == step_sub_area) return {Kind::Own, step_sub_area, i};
    return {Kind::Missing, step_sub_area, -1};
}

void IMAreaInit(const ScenRec& scen, const RunPosition& step, IMAreaSched& rec) {
    using Kind = IMSchedChoice::Kind;
    rec = IMAreaSched{};
    const IMSchedChoice choice = IMSchedChoiceOf(scen, step.sub_area);
    switch (choice.kind) {
        case Kind::AreaDefault: IMCopy_AreaDataToTSched(choice.sub_area, rec); return;
        case Kind::NoIM:
            // NoIM marks both the area and the item count with -1, while NoArea below marks the
            // area alone and keeps the blank record's item count.
            rec.area = -1;
            rec.item_count = -1;
            return;
        case Kind::Own:
            rec = scen.im_sched[static_cast<std::size_t>(choice.record)];
            // The area average's schedule is of no sub-area.
            if (scen.area_method == kAreaMethodAverage) rec.area = 0;
            return;
        case Kind::NoArea: rec.area = -1; return;
        case Kind::Missing: FatalErrorMsg("IMAreaInit", "No IM schedule found"); return;
    }
}

void IMAreaInitStep(const ScenRec& scen, const RunPosition& step, IMAreaSched& rec) {
    IMAreaInit(scen, step, rec);
}

}  // namespace zanto::scenario
