// The scenario-file writer: the whole scenario set in memory (header, I/M
// programme block, and per scenario its scenario block, I/M schedule block
// and program-data block) saved to a scenario file that the reader reads back.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zanto::scenario {

// Where the shell plugs into the writer.
struct ScenWriterHooks {
    // After a whole set was saved: no edits pending any more, the set in step
    // with its file, the program editing a set that has a file. The argument
    // is the number of the last scenario written, which becomes the current
    // scenario (0 for a set without scenarios).
    std::function<void(int last_scenario)> file_saved;
};
ScenWriterHooks& scen_writer_hooks();

// Saves the scenario set to the named file (blank-padded or not). The set is
// written to a temporary file in the same folder, which then replaces the
// named file; true when every line was written and the file replaced, and
// CurScenFile then names the file and the editing flags are reset (nothing
// is left unsaved). On any failure the named file is left as
// it was, the temporary file is removed, the failure is reported as an error
// and the result is false. A file that cannot be written (a read-only file,
// a folder that does not exist) is reported under "RetStatus".
bool Write_Scen_Header(std::string_view file_name);

}  // namespace zanto::scenario
