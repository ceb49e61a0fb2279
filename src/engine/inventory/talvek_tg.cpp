// The inventory step of one technology group: clear the technology-group
// level, compute the group, roll it into the model-year level, then the
// group's records of the detailed inventory file (none of a model year the
// file does not show: reports::TknShowsModelYear) and, for an exhaust group,
// its weighted activity.
#include "core/run_position.hpp"
#include "data/step_trace.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/inventory/rollup.hpp"
#include "engine/inventory/talvek_calc.hpp"
#include "engine/work/inv_acc.hpp"
#include "engine/inventory/talvek_tg.hpp"
#include "reports/inventory/tkn_records.hpp"
#include "reports/inventory/wt_file.hpp"
#include "scenario/areas.hpp"

#include <string>

namespace zanto::engine {

using scenario::ScenRec;

namespace {

void tech_group_step(ScenRec& scen, RunPosition& pos, bool evaporative) {
    ZeroAreaResults(kLevelTechGroup);
    Talvek_Calc(scen, pos);
    const bool records = scen.talvek_rpt(scenario::TalvekReport::Detail_TechGroup) && scen.veh.in_range(pos.veh_class) &&
                         scen.veh(pos.veh_class) && reports::TknShowsModelYear(pos);
    // The levels above the group's are read by the detailed file's records
    // alone: without them nothing is summed into the model-year level.
    if (reports::AnyDetailOption(scen)) Rollup_TechGroupLevel(scen, !evaporative, records);
    if (records) {
        const std::string label = scenario::TGLabel(pos);
        const DetailTable table = index_from<DetailTable>(TG_Class_Flag(pos.evap_tg, pos.tg_slot));
        for (int t = scenario::Get_FirstHourSlot(scen); t <= kDaySlot; ++t)
            reports::Print_Tkn_Rec("TG", label, kLevelTechGroup, scen, pos, table, t);
    }
}

}  // namespace

void Talvek_Ex_TG(ScenRec& scen, RunPosition& pos) {
    if (!scenario::IsTalvekMode(scen)) return;
    data::TraceStep("Talvek_Ex_TG", pos.tg);
    tech_group_step(scen, pos, false);
    if (scen.talvek_rpt(scenario::TalvekReport::Weight)) reports::Print_Wt(reports::WtStage::TechGroup, scen, pos);
}

void Talvek_Ev_TG(ScenRec& scen, RunPosition& pos) {
    if (!scenario::IsTalvekMode(scen)) return;
    data::TraceStep("Talvek_Ev_TG", pos.tg);
    tech_group_step(scen, pos, true);
}

}  // namespace zanto::engine
