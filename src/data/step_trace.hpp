// A trace of the steps of the program-data reset and the default loading:
// each driver reports the routine it is about to call (and its argument, such
// as a basin, sub-area or block) so that the order of the calls can be
// checked. Nothing is traced until a hook is installed.
#pragma once

#include <functional>
#include <string_view>

namespace zanto::data {

using StepTraceHook = std::function<void(std::string_view routine, int arg)>;

// Installs the trace (an empty function removes it).
void SetStepTraceHook(StepTraceHook hook);
// Reports one step to the installed trace.
void TraceStep(std::string_view routine, int arg = 0);

}  // namespace zanto::data
