// The engine step entries of the run loops (see the header).
#include "engine/run/step_entries.hpp"

#include "data/step_trace.hpp"
#include "engine/run/inv_acc.hpp"
#include "engine/run/report_units.hpp"

namespace zanto::engine {

using data::TraceStep;

void Calc_TG_BER(ScenRec&, RunPosition& pos) { TraceStep("Calc_TG_BER", pos.tg); }
void GCF_Rates(ScenRec&, RunPosition& pos, IMProgramTable&, IMAreaSched&) { TraceStep("GCF_Rates", pos.tg); }
void MonthSetup_Evap(ScenRec&, RunPosition& pos) { TraceStep("MonthSetup_Evap", pos.tg); }
void EvapTempRVPCF(ScenRec&, RunPosition& pos) { TraceStep("EvapTempRVPCF", pos.tg); }
void Zero_CF_ModelYear_Work() noexcept {}

void DumpTG_BER(int unit, int, int, int slot, bool, std::string_view) { TraceStep("DumpTG_BER", unit * 100 + slot); }

void Print_Impacts(int stage, ScenRec&, RunPosition&) { TraceStep("Print_Impacts", stage); }

void Talvek_Ex_TG(ScenRec& scen, RunPosition& pos) {
    if (!scenario::IsTalvekMode(scen)) return;
    ZeroAreaResults(kLevelTechGroup);
    TraceStep("Talvek_Ex_TG", pos.tg);
}

void Talvek_Ev_TG(ScenRec& scen, RunPosition& pos) {
    if (!scenario::IsTalvekMode(scen)) return;
    ZeroAreaResults(kLevelTechGroup);
    TraceStep("Talvek_Ev_TG", pos.tg);
}

void Rollup_Level(int level, ScenRec&) { TraceStep("Rollup_Level", level); }

void Close_Area(ScenRec&, RunPosition& pos) {
    TraceStep("Close_Area", pos.area_index);
    FlushReportUnits();
}

void Close_CY(ScenRec&, RunPosition& pos) { TraceStep("Close_CY", pos.cal_year); }
void Print_Tkn_Header(ScenRec&, RunPosition&) { TraceStep("Print_Tkn_Header"); }
void Print_Tkn_Rec(std::string_view, std::string_view, int level, ScenRec&, RunPosition&, int table, int time_index) {
    TraceStep("Print_Tkn_Rec", level * 1000 + table * 100 + time_index);
}
void Print_Tkn_Speeds(std::string_view, ScenRec&, RunPosition&, int time_index) {
    TraceStep("Print_Tkn_Speeds", time_index);
}
void Print_Wt(int stage, ScenRec&, RunPosition&) { TraceStep("Print_Wt", stage); }
void Print_RegFrac_Heads(ScenRec&, RunPosition&) { TraceStep("Print_RegFrac_Heads"); }
void Print_MYr_Heads(ScenRec&, RunPosition&) { TraceStep("Print_MYr_Heads"); }

void Quilmard_Calc(ScenRec&, RunPosition& pos) { TraceStep("Quilmard_Calc", pos.model_year); }
void Print_Cyw(ScenRec&, RunPosition& pos, IMProgramTable&) { TraceStep("Print_Cyw", pos.veh_class); }
void Print_Out(ScenRec&, RunPosition& pos, IMProgramTable&) { TraceStep("Print_Out", pos.veh_class); }

}  // namespace zanto::engine
