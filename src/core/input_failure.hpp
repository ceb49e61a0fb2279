// Whether the input file being run has failed, and why: the one state that
// the close of an input file reads. The run driver opens the record of each
// input file on the thread that runs it; from then on every message of an
// error kind reported on that thread (an engine step's guard, a value that is
// not finite, a report or log that cannot be opened or written, a failed
// step) marks the file failed. The message routines do the marking, so no
// routine has to remember it; warnings and information never mark a file.
// A failed file replaces none of its reports, its logs say so, it counts as
// failed in the batch and the program's exit status becomes 1; the run of the
// file goes on or stops as the failing routine decides.
#pragma once

#include <string>
#include <string_view>

namespace zanto {

// Opens the record of an input file on the calling thread: nothing failed.
void StartInputFileRecord();
// Errors no longer count towards the file; its outcome stays readable until
// the next record opens.
void EndInputFileRecord();

// Called by the message routines for every message of an error kind: marks
// the input file failed when its record is open on the calling thread (the
// first error is kept).
void NoteErrorMessage(std::string_view routine, std::string_view text);
// Marks the input file of the latest record failed for a reason reported
// elsewhere or not at all (a scenario that did not run through, ...).
void MarkInputFileFailed();

// True once an error was reported for the input file of the latest record.
bool InputFileHasFailed();
// The first error of that file as the console showed it: "<routine>: <text>"
// (the text alone without a routine); "" when none.
std::string InputFileFirstError();

}  // namespace zanto
