// The area and calendar-year close-out.
#include "engine/inventory/closeout.hpp"

#include "core/hooks.hpp"
#include "core/messages.hpp"
#include "core/text.hpp"
#include "data/step_trace.hpp"
#include "engine/inventory/talvek_final.hpp"
#include "engine/work/inv_acc.hpp"
#include "reports/rates/rate_report.hpp"
#include "engine/inventory/rollup.hpp"
#include "reports/inventory/planning_report.hpp"
#include "reports/inventory/tkn_records.hpp"
#include "scenario/areas.hpp"
#include "scenario/model_dims.hpp"

namespace zanto::engine {

namespace {

// Rate-report options of a ZANTO scenario.

void planning_reports(scenario::ScenRec& scen, RunPosition& pos) {
    // The bound is inclusive, so the whole-day slot comes last; when the first hour slot is
    // already kDaySlot, the loop prints just that one.
    for (int t = scenario::Get_FirstHourSlot(scen); t <= kDaySlot; ++t) reports::Print_Talvek(scen, pos, t);
}

// The records of a level that covers all vehicles and model years: no class
// of their own, the row of all vehicles.
void all_vehicle_records(std::string_view label, scenario::ScenRec& scen, RunPosition& pos) {
    pos.veh_class = kNoVehClass;
    pos.model_year = kAllModelYears;
    // Raised for the one print call and lowered again, so later records do not inherit it; the
    // class and model year set above stay as they are.
    pos.all_vehicles = true;
    reports::Print_Level_Records(label, scen, pos);
    pos.all_vehicles = false;
}

}  // namespace

bool AnyPlanningReport(const scenario::ScenRec& scen) {
    namespace report_file = scenario::report_file;
    for (int file : {report_file::kTvk, report_file::kCsv, report_file::kBcd, report_file::kCtf})
        if (scenario::AnyOptionOfFile(scen.talvek_rpt, file)) return true;
    return false;
}

void Close_Area(scenario::ScenRec& scen, RunPosition& pos) {
    data::TraceStep("Close_Area", pos.area_index);
    if (scenario::IsZantoMode(scen)) {
        if (scen.zanto_rpt(scenario::ZantoReport::RTS) || scen.zanto_rpt(scenario::ZantoReport::RTL))
            reports::Print_Rates(scen, pos);
    } else if (scenario::IsTalvekMode(scen)) {
        // Under the averaged and one-county methods nothing is finalised per area; Close_CY does
        // it once, after setting the area index for the period.
        if (!scenario::IsAreaMethodAvgOrCounty(scen)) {
            Talvek_Final(scen, pos);
            if (AnyPlanningReport(scen)) planning_reports(scen, pos);
        }
        if (reports::AnyDetailOption(scen)) {
            // Adds the area's hours 1..24 into the calendar-year level, then completes the area
            // level itself: time index 25, the process sums and the GAS and TOT tables. It has to
            // run once per area, since the hours are added with += and a second call would count
            // them twice, and before the records, which need the completed level.
            Rollup_Level(kLevelArea, scen);
            all_vehicle_records("Ar", scen, pos);
        }
    }
    // Outside the mode branches, so it is reached whichever mode the scenario has.
    hooks::flush_run_files();
}

void Close_CY(scenario::ScenRec& scen, RunPosition& pos) {
    data::TraceStep("Close_CY", pos.cal_year);
    if (!scenario::IsTalvekMode(scen)) return;
    switch (scen.area_method) {
        case scenario::kAreaMethodByArea:
            pos.area_index = kAreaIndexTotal;
            pos.sub_area = -1;
            break;
        case scenario::kAreaMethodAverage:
            pos.area_index = kAreaIndexAverage;
            pos.sub_area = -1;
            break;
        case scenario::kAreaMethodOneCounty:
            pos.area_index = kAreaIndexAverage;
            pos.sub_area = scenario::AreaLoopList().at(1);
            break;
        default:
            // Finalising under an unknown method would add the last area into
            // the calendar-year totals a second time.
            ErrorMsg("Close_CY", "Area method " + IntToText(scen.area_method) +
                                     " is not By-Area, Average or One-County: calendar year " +
                                     IntToText(pos.cal_year) + " is not finalised.");
            return;
    }
    // The switch has to come first, because the period is finalised under the area index and
    // sub-area it puts in pos.
    Talvek_Final(scen, pos);
    planning_reports(scen, pos);
    // Rollup_Level brings up hours alone, so the day values, process sums and derived tables of
    // this level are formed here, ahead of its records.
    Rollup_CY(kLevelCalYear, scen);
    if (!reports::AnyDetailOption(scen)) return;
    all_vehicle_records("CY", scen, pos);
}

}  // namespace zanto::engine
