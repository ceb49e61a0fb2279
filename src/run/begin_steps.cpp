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
#include "scenario/im_schedules.hpp"
#include "scenario/model_dims.hpp"

namespace zanto::run {

// The run layer drives the engine's subsystems, named as they name themselves.
using namespace engine;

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
        if (ReportFileWanted(scen, 3)) {
            data::TraceStep("Print_RegFrac_Heads");
            reports::Print_RegFrac_Heads(scen, pos);
        }
        if (ReportFileWanted(scen, 4)) {
            data::TraceStep("Print_MYr_Heads");
            reports::Print_MYr_Heads(scen, pos);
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
