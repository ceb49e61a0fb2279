// The engine step entries of the run loops (see the header).
#include "engine/run/step_entries.hpp"

#include "data/step_trace.hpp"
#include "engine/rates/zanto_calc.hpp"
#include "engine/run/inv_acc.hpp"

namespace zanto::engine {

using data::TraceStep;






}  // namespace zanto::engine
