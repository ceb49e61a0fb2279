// Writing the scenario block of the scenario file (Begin-Scenario ...
// End-Scenario) for one scenario, and the line helpers that the file writer
// shares with it: one line written with its failure reported, the text of a
// value that the reader takes from the raw line with its case kept, and the
// warning for any other value that holds the comment mark "!".
#pragma once

#include "scenario/scen_rec.hpp"

#include <string>
#include <string_view>

namespace zanto::scenario {

// Writes the scenario's block on the channel; `position` is its place in the
// list. True when every line was written; false after the first failed line
// (the write-failure text reported under "Write_ScenData"), no later line
// being written.
bool Write_ScenData(int channel, const ScenRec& scen, int position);

// Writes one line. On failure the write-failure text of the channel is placed
// in ScenFileMsg and reported as an error under `routine`; false.
bool WriteScenLine(int channel, std::string_view line, std::string_view routine);

// The text of a value that the reader re-reads from its line with the case
// kept (the title, the user-file names, the I/M programme description). The
// reader cuts such a line once at its last "!", so a value holding "!" gets a
// trailing " !" that the cut removes, and the value reads back whole.
std::string CaseKeptValueText(std::string_view value);

// Every other value is read from the line's tokens, which end at the first
// comment mark kept by the reader: a line holding "!" gives the warning that
// its text would be cut there on reading (the line is still written).
void WarnCommentMark(std::string_view line, std::string_view routine);

}  // namespace zanto::scenario
