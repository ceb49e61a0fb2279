// The step trace of the program-data drivers.
#include "data/step_trace.hpp"

#include <utility>

namespace zanto::data {

namespace {
StepTraceHook& trace_hook() {
    static StepTraceHook h;
    return h;
}
}  // namespace

void SetStepTraceHook(StepTraceHook hook) { trace_hook() = std::move(hook); }

void TraceStep(std::string_view routine, int arg) {
    if (auto& h = trace_hook()) h(routine, arg);
}

}  // namespace zanto::data
