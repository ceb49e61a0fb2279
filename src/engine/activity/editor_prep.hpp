// The staged data preparation for the program-constant editors: the same
// builds a run makes (reset, defaults with the tables of the user data files
// the scenario runs with, step set-up, once-per-scenario edits,
// population, daily activity, hourly activity and area averages), performed
// on the window thread up to the page the scenario editor is about to show.
// Levels 1..9 are the editor's pages; moving from page `current` to page
// `target` performs every stage k with current < k <= target.
#pragma once

#include "core/run_position.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/scen_rec.hpp"

#include <functional>

namespace zanto::engine {

// The step record the editors use in place of the run position.
RunPosition& EditorStep();
// The editors' I/M schedule: no items, so the averages have no I/M flag.
scenario::IMAreaSched& EditorIMSched();

// The wait cursor around a stage: called with true before the stage's work
// and false after it. The window layer installs it; none is a no-op.
std::function<void(bool)>& editor_wait_cursor_hook();

// Performs the stages above `current` up to `target` for the scenario being
// edited.
void Prep_Area_Data(scenario::ScenRec& scen, const int& current, const int& target);

}  // namespace zanto::engine
