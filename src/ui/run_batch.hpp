// Running the batch of input files named on the command line. The run driver
// (calculation thread, loops over scenarios and steps) plugs in here; until it
// is part of the build, every file of the batch is reported as not run.
#pragma once

namespace zanto::ui {

// Runs the files of the batch list, first in, first out, and leaves the list
// empty. True when a run was started.
bool RunBatch();

}  // namespace zanto::ui
