// The I/M programme block of the scenario file (BEGIN-IM-PROGRAM ...
// END-IM-PROGRAM): reading one block into a slot of the set's programme
// table, and writing one programme as such a block for the file writer.
#pragma once

#include "scenario/im_programs.hpp"

#include <string_view>

namespace zanto::scenario {

// Reads the records after BEGIN-IM-PROGRAM up to END-IM-PROGRAM from the
// channel into the programme (fields whose key is absent keep their value).
// Every value is range-checked before it is stored. False after one message
// reported under "Read_IM_OneProgram".
bool Read_IM_OneProgram(int channel, IMProgram& prog);

// Writes the programme as one block on the channel; the opening and closing
// lines start with `indent`, the others with `indent` and four blanks. False
// when a line could not be written (the write-failure text is then in
// ScenFileMsg, reported under "Write_IM_OneProgram").
bool Write_IM_OneProgram(int channel, const IMProgram& prog, std::string_view indent);

}  // namespace zanto::scenario
