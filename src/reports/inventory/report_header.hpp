// The standard header block with which the text reports of all three
// scenario types open each section: labelled lines for the title, the
// program version, the run date, the calendar year with the model years it
// covers, the season, the area, the I/M status (on the files that carry it)
// and the emission units (TALVEK), then a rule of asterisks.
//
// The channel chooses the style: the separator between a label and its value
// (a blank; "," on .ctf and .tkn.csv; a tab on .my1 and .my2), the label form
// (plain, "Title    : ..."; or "#"-led, "# Title    :,...", a comment line of
// the comma-separated files) and whether the I/M line is written. On the
// comma-separated files every "," in a value becomes ";", so a title or an
// I/M description cannot shift their columns.
#pragma once

#include "core/run_position.hpp"
#include "scenario/scen_rec.hpp"

#include <string>

namespace zanto::reports {

// The style of the header block on a channel.
struct HeaderStyle {
    char separator = ' ';
    bool hash_labels = false;
    // What the block's area stands for: 0 a single area, 1 a sub-area, 2 the
    // total over the areas of a by-area run, 3 an averaged area; -1 the file
    // carries no I/M line.
    int area_kind = -1;
    // The file is comma-separated: "," in values becomes ";".
    bool comma_file = false;
};
HeaderStyle HeaderStyleOf(int channel, const RunPosition& pos);

// The area kind of a run position: 1 with a sub-area (0 or more), else 2 for
// an area index of 0 or less, 0 for 1..69, 3 for 70 or more.
int AreaKindOfStep(const RunPosition& pos);

// The label as written: "Title    :" (":" in column 10), or with the "#"
// lead "# Title    :" (":" in column 12). `line` is 1..8.
std::string HeaderLabel(int line, bool hash_labels);

// The Area line's value (at most 35 characters, leading blanks removed): the
// step's area name for an area index 1..69; else the scenario's area title,
// with " Grand Total" (TALVEK and ZANTO, index 0 or less) or " Average"
// (index 70 or more under the area method Average).
std::string HeaderAreaText(const scenario::ScenRec& scen, const RunPosition& pos);

// The Emissions line's value of a TALVEK scenario: "Pounds Per Year" on the
// .ctf channel, "Tonnes Per Period" for a time index of 0 or less, else
// "Tonnes Per " and the hour name ("Hr00" .. "Hr23", "Day").
std::string EmissionUnitsText(int channel, int time_index);

// Writes the header block on the channel (checked writes), then, for a TALVEK
// or ZANTO scenario, sets the table-head labels (AreaHeaderBlock). A rule of
// `rule_width` "*" closes the block when the width is 1 or more. A season
// code outside 1..15 or a time index above 25 is refused with an error and
// nothing is written.
void Print_Header(const scenario::ScenRec& scen, const RunPosition& pos, int channel, int rule_width,
                  int time_index);

}  // namespace zanto::reports
