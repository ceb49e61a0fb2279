// The engine step entries of the run loops (see the header).
#include "engine/run/step_entries.hpp"

#include "data/step_trace.hpp"
#include "engine/rates/zanto_calc.hpp"
#include "engine/run/inv_acc.hpp"

namespace zanto::engine {

using data::TraceStep;



void Print_Impacts(int stage, ScenRec& scen, RunPosition& pos) { TraceStep("Print_Impacts", stage); if (stage == 2) Zanto_Calc(scen, pos); }  // stage 2: the model year's fleet rates



}  // namespace zanto::engine
