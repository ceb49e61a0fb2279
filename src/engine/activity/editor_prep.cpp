// The staged data preparation for the editors (see the header).
#include "engine/activity/editor_prep.hpp"

#include "core/messages.hpp"
#include "data/reset.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/activity/pop_common.hpp"
#include "engine/activity/population_steps.hpp"
#include "engine/activity/scenario_data.hpp"
#include "scenario/areas.hpp"
#include "scenario/selections.hpp"
#include "scenario/wis_apply.hpp"
#include "scenario/wis_types.hpp"

namespace zanto::engine {

namespace {

// Shows the wait cursor for the lifetime of the object.
class WaitCursor {
public:
    WaitCursor() { show(true); }
    // Hiding the cursor in the destructor covers every way out of a stage's block, an exception
    // included.
    ~WaitCursor() { show(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    static void show(bool on) {
        // The hook is tested on each call because calling an empty std::function throws.
        if (editor_wait_cursor_hook()) editor_wait_cursor_hook()(on);
    }
};

// Fits the kept step record to the scenario: a year that is still selected stays, otherwise the
// low end of the selected range replaces it.
void set_up_step(scenario::ScenRec& scen, RunPosition& step) {
    int lo = 0, hi = 0, n = 0;
    if (!scenario::Is_CYr_Selected(scen, step.cal_year)) {
        scenario::Get_CYr_Range(scen.cyr, lo, hi, n);
        step.cal_year = lo;
    }
    // An unselected base year is also left alone while CalYr_Edited is set.
    if (!scenario::Is_BYr_Selected(scen, step.base_year) && !scenario::ProgEditState().CalYr_Edited) {
        scenario::Get_BYr_Range(scen.byr, lo, hi, n);
        // No base year selected: the step has none.
        step.base_year = n > 0 ? lo : -1;
    }
    step.season = scenario::Get_Season(scen);
    // The area fields are copied before Area_LoopList because it is handed the step, not the
    // scenario.
    step.area_method = scen.area_method;
    step.area_type = scen.area_type;
    step.area_number = scen.area_number;
    scenario::Area_LoopList(step);
    const auto& list = scenario::AreaLoopList();
    // The index counts from 1: with three sub-areas listed, 1 to 3 pick an entry, while 0 or 4
    // leaves the step without a sub-area.
    if (step.area_index >= 1 && step.area_index <= list.count) {
        step.sub_area = list.at(step.area_index);
    } else {
        step.sub_area = 0;
        step.area_index = -1;
    }
}

void area_averages(scenario::ScenRec& scen, RunPosition& step) {
    if (!scenario::IsValidCYr(step.cal_year)) {
        // Without a calendar year there are no speed data to average.
        ErrorMsg("Prep_Area_Data", "No calendar year selected");
        return;
    }
    auto average = [&](int sub_area, int area_index) {
        step.sub_area = sub_area;
        step.area_index = area_index;
        // Clearing both odometer sums before each call keeps one sub-area's totals out of the next
        // pass.
        AREA1_ODO_SUM().zero();
        AREA1_ODO_AVG_SUM().zero();
        Get_Area1_Average(scen, step, EditorIMSched());
    };
    if (scenario::IsAreaMethodAvgOrCounty(scen)) {
        // One pass covers the whole area, with 0 and -1 standing for no single sub-area.
        average(0, -1);
        return;
    }
    // Each pass rebuilds the averages: the last listed sub-area's remain.
    const auto& list = scenario::AreaLoopList();
    // The step also stays on the last listed sub-area; an empty list makes no pass and leaves step
    // and averages untouched.
    for (int i = 1; i <= list.count; ++i) average(list.at(i), i);
}

}  // namespace

RunPosition& EditorStep() {
    // The static record outlives each call, so a later Prep_Area_Data call can resume from the
    // stages already done.
    static RunPosition step;
    return step;
}

scenario::IMAreaSched& EditorIMSched() {
    static scenario::IMAreaSched sched;
    return sched;
}

std::function<void(bool)>& editor_wait_cursor_hook() {
    static std::function<void(bool)> hook;
    return hook;
}

// Going from page 3 to page 8 runs stages 5, 7 and 8; an equal or lower target runs nothing.
// Levels 4 and 6 have no work of their own.
void Prep_Area_Data(scenario::ScenRec& scen, const int& current, const int& target) {
    auto stage = [&](int k) { return current < k && k <= target; };
    RunPosition& step = EditorStep();
    if (stage(1)) data::Reset_All_ProgData();
    if (stage(2)) {
        data::Load_ProgConst_Defaults();
        data::Set_IM_Defaults();
        // The editors show the scenario with the user data files it runs with.
        Apply_User_Files(scenario::ScenList(), scen);
        // A fresh record drops the years and area position of earlier calls before stage 3 chooses
        // them.
        step = RunPosition{};
    }
    if (stage(3)) set_up_step(scen, step);
    if (stage(5)) {
        scenario::WIS_ApplyScenEdits(scen);
        Save_Scen_TG_Fracs(scen);
    }
    if (stage(7)) {
        WaitCursor wait;
        WIS_Read_Pop(scen, step);
    }
    if (stage(8)) {
        WaitCursor wait;
        Area_Activity(scen, step);
    }
    if (stage(9)) {
        WaitCursor wait;
        Area_Hourly_Activity(scen, step);
        area_averages(scen, step);
    }
}

}  // namespace zanto::engine
