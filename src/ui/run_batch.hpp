// Running the batch of input files named on the command line on the run
// driver's calculation thread.
#pragma once

namespace zanto::ui {

// Runs the files of the batch list, first in, first out, and waits for the
// run to end. True when a run was started.
bool RunBatch();

}  // namespace zanto::ui
