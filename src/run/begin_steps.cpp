// The calendar-year and area starts of a run.
#include "run/begin_steps.hpp"

#include "core/hooks.hpp"
#include "core/messages.hpp"
#include "data/step_trace.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/work/inv_acc.hpp"
#include "engine/activity/population_steps.hpp"
#include "reports/rates/impact_files.hpp"
#include "reports/inventory/tkn_records.hpp"
#include "reports/inventory/wt_file.hpp"
#include "reports/detail/year_heads.hpp"
#include "run/report_units.hpp"
#include "scenario/areas.hpp"
#include "scenario/im_evaluation.hpp"
#include "scenario/im_schedules.hpp"
#include "scenario/model_dims.hpp"

namespace zanto::run {

// The run layer drives the engine's subsystems, named as they name themselves.
using namespace engine;

namespace {

// The step the yearly headings of a QUILMARD scenario are written for. They
// come before the year's areas, so their I/M line is worked out for the
// area the year steps through (the first entry of the year's area loop
// list By-Area, the area as a whole otherwise, as the area loop sets it)
// and for the first of the scenario's classes and fuels that a programme of
// that area's schedule covers: the line names the programme that acts on
// the scenario's vehicles, and says that none is in effect only when none
// covers them. Nothing else of the heading reads the sub-area, class or fuel.
RunPosition quilmard_heading_step(const scenario::ScenRec& scen, const RunPosition& pos) {
    RunPosition head = pos;
    const scenario::AreaLoopListRec& list = scenario::AreaLoopList();
    if (scenario::AreaStepCount(scen, list) < 1) return head;
    head.sub_area = scenario::AreaStepSubArea(scen, list, 1);
    // None covered: the first class and fuel, for which the line says so.
    RunPosition first = head;
    for (VehClass cls : kVehClasses) {
        if (!scen.veh(cls)) continue;
        for (Fuel fuel : kFuels) {
            head.veh_class = cls;
            head.fuel = fuel;
            if (scenario::IMScheduleActive(scen, head, scenario::IMProgTable())) return head;
            if (!IsVehClass(first.veh_class)) first = head;
        }
    }
    return first;
}

}  // namespace

void Begin_CY(scenario::ScenRec& scen, RunPosition& pos) {
    data::TraceStep("WIS_Read_Pop", pos.cal_year);
    WIS_Read_Pop(scen, pos);
    data::TraceStep("Area_Activity", pos.cal_year);
    Area_Activity(scen, pos);
    data::TraceStep("Area_Hourly_Activity", pos.cal_year);
    Area_Hourly_Activity(scen, pos);
    hooks::stop_check();
    if (scen.mode == scenario::kModeTalvek) {
        ZeroAreaResults(kLevelCalYear);
    } else if (scen.mode == scenario::kModeQuilmard) {
        const bool rg = ReportFileWanted(scen, 3), my = ReportFileWanted(scen, 4);
        const RunPosition head = rg || my ? quilmard_heading_step(scen, pos) : pos;
        if (rg) {
            data::TraceStep("Print_RegFrac_Heads");
            reports::Print_RegFrac_Heads(scen, head);
        }
        if (my) {
            data::TraceStep("Print_MYr_Heads");
            reports::Print_MYr_Heads(scen, head);
        }
    }
}

void Begin_Area(scenario::ScenRec& scen, RunPosition& pos, scenario::IMAreaSched& sched) {
    // The blank form: area 0, item count -1, every item 0.
    sched = scenario::IMAreaSched{};
    scenario::IMAreaInitStep(scen, pos, sched);
    Get_Area1_Average(scen, pos, sched);
    if (scen.mode == scenario::kModeTalvek) {
        ZeroAreaResults(kLevelArea);
        if (reports::AnyDetailOption(scen)) reports::Print_Tkn_Header(scen, pos);
        if (scen.talvek_rpt(scenario::TalvekReport::Weight)) reports::Print_Wt(reports::WtStage::AreaHeader, scen, pos);
    } else if (scen.mode == scenario::kModeZanto) {
        if (scen.zanto_rpt(scenario::ZantoReport::BIN) || scen.zanto_rpt(scenario::ZantoReport::ERP))
            reports::Print_Impacts(reports::ImpactStage::Headers, scen, pos);
    }
}

}  // namespace zanto::run
