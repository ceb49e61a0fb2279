// The engine step entries of the run loops (see the header).
#include "engine/run/step_entries.hpp"

#include "data/step_trace.hpp"
#include "engine/rates/zanto_calc.hpp"
#include "engine/run/inv_acc.hpp"

namespace zanto::engine {

using data::TraceStep;



void Print_Rates(ScenRec&, RunPosition& pos) { TraceStep("Print_Rates", pos.area_index); }

void Print_Tkn_Header(ScenRec&, RunPosition&) { TraceStep("Print_Tkn_Header"); }
void Print_Tkn_Rec(std::string_view, std::string_view, int level, ScenRec&, RunPosition&, int table, int time_index) {
    TraceStep("Print_Tkn_Rec", level * 1000 + table * 100 + time_index);
}
void Print_Tkn_Speeds(std::string_view, ScenRec&, RunPosition&, int time_index) {
    TraceStep("Print_Tkn_Speeds", time_index);
}
void Print_Wt(int stage, ScenRec&, RunPosition&) { TraceStep("Print_Wt", stage); }

void Quilmard_Calc(ScenRec&, RunPosition& pos) { TraceStep("Quilmard_Calc", pos.model_year); }
void Print_Cyw(ScenRec&, RunPosition& pos, IMProgramTable&) { TraceStep("Print_Cyw", pos.veh_class); }
void Print_Out(ScenRec&, RunPosition& pos, IMProgramTable&) { TraceStep("Print_Out", pos.veh_class); }

}  // namespace zanto::engine
