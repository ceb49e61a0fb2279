// The step iterators of a run.
#include "run/step_iterators.hpp"

#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_list.hpp"

#include <algorithm>

namespace zanto::run {

namespace {

// Fields the scenario and calendar-year iterators copy from the scenario.
void take_scenario_fields(const scenario::ScenRec& scen, RunPosition& pos) {
    // Both callers have just reset the position from the template, so these fields must be copied
    // again each time.
    pos.area_method = scen.area_method;
    pos.area_type = scen.area_type;
    pos.area_number = scen.area_number;
    pos.set_stamp(scenario::ScenFileReadStamp());
}

}  // namespace

// The position carries the number of the last scenario, and a negative one starts at the first.
// Past the end, scen is null and the number stays.
bool NextRunScenario(scenario::ScenRec*& scen, RunPosition& pos) {
    const int n = std::max(pos.scenario, 0);
    pos.scenario = n;
    scen = scenario::MemberScenarioList(scenario::ScenList(), n + 1);
    if (!scen) return false;
    pos = RunPositionTemplate();
    pos.scenario = n + 1;
    take_scenario_fields(*scen, pos);
    return true;
}

bool NextCalYear(const scenario::ScenRec& scen, RunPosition& pos) {
    if (pos.cal_year < 0) pos.cal_year = kFirstCalYear - 1;
    int found = -1;
    for (int y = std::max(pos.cal_year + 1, kFirstCalYear); y <= kLastCalYear; ++y) {
        if (scen.cyr(y)) {
            found = y;
            break;
        }
    }
    // The position is renewed only when a year is found; at the end it keeps the last year.
    if (found > 0) {
        pos = RunPositionTemplate();
        pos.scenario = scen.scen_no;
        take_scenario_fields(scen, pos);
        pos.cal_year = found;
    }
    // Runs after the reset, which would wipe the result. There is no break, so the latest selected
    // base year wins.
    for (int y = kFirstBaseYear; y <= kLastCalYear; ++y)
        if (scen.byr(y)) pos.base_year = y;
    if (found < 0) return false;
    pos.season = scenario::Get_Season(scen);
    return true;
}

bool NextModelYear(const scenario::ScenRec& scen, RunPosition& pos, int& state) {
    // k counts back from the calendar year, oldest first: in 2000, k = 25 is model year 1976 and k
    // = 1 is 2000. A negative state starts the walk.
    int k = state < 0 ? std::min(pos.cal_year - (kFirstModelYear - 1), kModelYearWindow) : state - 1;
    int candidate = 0;
    for (; k > 0; --k) {
        candidate = pos.cal_year - k + 1;
        if (scen.myr(std::clamp(candidate, kFirstModelYear, kLastModelYear))) break;
    }
    if (k <= 0) return false;
    state = k;
    pos.model_year = candidate;
    pos.model_year_index = candidate - (kFirstModelYear - 1);
    pos.age = std::min(k, kAgeCount);
    pos.evap_tg = false;
    pos.tg_slot = -1;
    pos.tg = -1;
    pos.fuel = kNoFuel;
    return true;
}

}  // namespace zanto::run
