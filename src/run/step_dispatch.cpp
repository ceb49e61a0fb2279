// The end-of-step dispatch by scenario type.
#include "run/step_dispatch.hpp"

#include "engine/work/inv_acc.hpp"
#include "reports/rates/impact_files.hpp"
#include "engine/inventory/rollup.hpp"
#include "reports/inventory/tkn_records.hpp"
#include "reports/inventory/wt_file.hpp"
#include "engine/detail/quilmard_calc.hpp"
#include "engine/rates/zanto_calc.hpp"
#include "reports/detail/cyw_report.hpp"
#include "reports/detail/out_report.hpp"

#include <string>

namespace zanto::run {

// The run layer drives the engine's subsystems, named as they name themselves.
using namespace engine;

// Chooses by scenario mode what the end of a model year and the end of a vehicle class do, passing
// the scenario and position on to the calculation, roll-up and report routines. Talvek levels are
// rolled up before their records are printed, first by model year and then by class. A mode not
// listed does nothing at either step.
void EndModelYearStep(scenario::ScenRec& scen, RunPosition& pos) {
    switch (scen.mode) {
        case scenario::kModeZanto:
            reports::Print_Impacts(reports::ImpactStage::Rates, scen, pos);
            break;
        case scenario::kModeQuilmard:
            Quilmard_Calc(scen, pos);
            break;
        case scenario::kModeTalvek:
            // The levels above the group's are read by the detailed file's
            // records alone (see Talvek_Ex_TG).
            if (reports::AnyDetailOption(scen)) {
                Rollup_Level(kLevelModelYear, scen);
                reports::Print_Level_Records("MY", scen, pos);
            }
            break;
        default:
            break;
    }
}

void EndVehClassStep(scenario::ScenRec& scen, RunPosition& pos, scenario::IMProgramTable& programs) {
    switch (scen.mode) {
        case scenario::kModeZanto:
            Zanto_EndClass(pos);
            reports::Print_Impacts(reports::ImpactStage::ClassRecords, scen, pos);
            reports::Print_Impacts(reports::ImpactStage::Data, scen, pos);
            break;
        case scenario::kModeQuilmard:
            reports::Print_Cyw(scen, pos, programs);
            reports::Print_Out(scen, pos, programs);
            break;
        case scenario::kModeTalvek:
            if (reports::AnyDetailOption(scen)) {
                Rollup_Level(kLevelVehClass, scen);
                // The class record covers all its model years, so the position names none. The
                // caller's position is changed too, and stays so until a model year is set again.
                pos.model_year = -1;
                reports::Print_Level_Records("Vh", scen, pos);
            }
            // Outside the detail check: the weight report depends on its own option and is written
            // even when no detailed records are asked for.
            if (scen.talvek_rpt(scenario::TalvekReport::Weight)) reports::Print_Wt(reports::WtStage::ClassRows, scen, pos);
            break;
        default:
            break;
    }
}

}  // namespace zanto::run
