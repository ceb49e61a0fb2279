// The report files of a scenario: the table of report units of each scenario
// type (unit number, extension, form), the opening of the units a scenario
// asks for under the scenario file's name, and the shell's list of report and
// work units that the end of an input file, a stop and a fatal end close.
#pragma once

#include "scenario/scen_rec.hpp"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zanto::run {

// A report file name is at most this long; a longer one is refused.
inline constexpr std::size_t kReportNameLength = 260;

struct ReportUnit {
    // Output unit; -1 for an entry that stands for a numbered family of files.
    int unit;
    std::string_view extension;
};

// The report files of each type in entry order (entry number = report file
// number of the type).
std::span<const ReportUnit> ReportUnitTable(int mode);
// Members of the two detailed-type families: ".rg1" .. ".rg6" on 61 .. 66,
// ".my1" and ".my2" on 53 and 54.
std::span<const ReportUnit> RegressionFamily();
std::span<const ReportUnit> ModelYearFamily();

// The shell's 29 units: the report and scenario-file units and the two logs.
std::span<const int> ShellUnitList();

// The report name of an entry: the scenario file's name without extension,
// then the extension.
std::string ReportFileName(std::string_view scen_file, std::string_view extension);

// Whether the scenario asks for report file `file` (the entry number) of its
// type: one of the file's options that write into it is set. The
// placeholders ("None") and CSV_ModelYears write nothing, so a file that
// only they ask for is not opened and an earlier report of its name stays.
bool ReportFileWanted(const scenario::ScenRec& scen, int file);
// The report files the scenario asks for, in opening order.
std::vector<ReportUnit> WantedReportUnits(const scenario::ScenRec& scen);

// Opens the report units the scenario asks for (units already open are
// reused without a message) and posts event 503 for each one opened. A
// report is written beside its file and replaces it only when closed whole
// at the end of the input file (CloseReportUnitsChecked). Then
// clears the report options of the two other types. A file that cannot be
// opened fails the input file (InputFileFailed, core/checked_output.hpp).
void OpenReportFiles(std::string_view scen_file, scenario::ScenRec& scen);
// Opens one unit as OpenReportFiles does.
void OpenReportUnit(int unit, std::string_view base_name, std::string_view extension);

// The names of every report file the scenario set read from `scen_file`
// asks for, each once, in opening order.
std::vector<std::string> WantedReportNames(std::string_view scen_file);

// Every report name a scenario set read from `scen_file` may have, whatever
// its scenarios ask for.
std::vector<std::string> AllReportNames(std::string_view scen_file);

// Closes every open unit of the shell's list except the two logs; a report
// not yet put in place is dropped, its file left as it was, and the log
// tells which reports were not replaced.
void CloseReportUnits();
// Closes them at the normal end of an input file: every report is flushed
// first, and only when all succeed are they put in place, together
// (CommitReportSet, core/report_set.hpp); the first that fails fails the
// input file (InputFileFailed, core/checked_output.hpp) and the log tells
// which reports were not replaced.
void CloseReportUnitsChecked();
// Flushes every open unit of the shell's list; a failed flush fails the
// input file.
void FlushReportUnits();

}  // namespace zanto::run
