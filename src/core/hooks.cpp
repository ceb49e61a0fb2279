// The installed core hooks and their safe calls.
#include "core/hooks.hpp"

#include "platform/platform.hpp"

namespace zanto::hooks {

// Built on the first call, so the hooks can be used however early they are needed; callers share
// and change this one object.
CoreHooks& core_hooks() {
    static CoreHooks h;
    return h;
}

void reset_core_hooks() { core_hooks() = CoreHooks{}; }

void stop_check() {
    if (auto& f = core_hooks().stop_check) f();
}

void window_fatal_cleanup() {
    if (auto& f = core_hooks().window_fatal_cleanup) f();
}

// With no hook installed the answer is false.
bool on_calc_thread() {
    auto& f = core_hooks().on_calc_thread;
    return f && f();
}

void close_run_files() {
    if (auto& f = core_hooks().close_run_files) f();
}

void flush_run_files() {
    if (auto& f = core_hooks().flush_run_files) f();
}

bool editor_is_open() {
    auto& f = core_hooks().editor_is_open;
    return f && f();
}

// The hook runs first; if it returns, or none is installed, the platform call follows with the
// same status.
void exit_process(int status) {
    if (auto& f = core_hooks().exit_process) f(status);
    platform::exit_process(status);
}

}  // namespace zanto::hooks
