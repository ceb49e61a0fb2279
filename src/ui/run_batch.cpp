// The batch run of the start-up: for now each file of the batch list is taken
// off the list and reported as not run, since the run driver is not part of
// this build yet.
#include "ui/run_batch.hpp"

#include "core/messages.hpp"
#include "scenario/command_line.hpp"

#include <string>

namespace zanto::ui {

bool RunBatch() {
    while (auto name = scenario::BatchList().take_first())
        WarningMsg("RunBatch", "Not run (no run driver in this build): " + *name);
    return false;
}

}  // namespace zanto::ui
