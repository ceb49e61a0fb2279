// The planning-inventory reports of a TALVEK scenario: for one finished
// reporting period (the REPORT stage of the period results) and one time
// index, a section in each report file the scenario asks for: the standard
// and the heavy-duty detail tables of the .tvk, the comma-separated .csv, and
// the transfer files .bcd.csv and .ctf.
#pragma once

#include "core/run_position.hpp"
#include "reports/inventory/planning_tables.hpp"
#include "scenario/scen_rec.hpp"

namespace zanto::reports {

// Channels of the planning reports.
inline constexpr int kTvkUnit = 31;
inline constexpr int kCsvUnit = 33;
inline constexpr int kBcdUnit = 34;
inline constexpr int kCtfUnit = 35;

// Whether the scenario asks for the kind (read afresh at every call).
bool PlanKindSelected(const scenario::ScenRec& scen, PlanReportKind kind);

// Writes, for the time index (1..24 an hour, 25 the day), the section of
// every selected kind in the order .tvk standard, .tvk heavy-duty detail,
// .csv, .bcd.csv, .ctf. Every write is checked.
void Print_Talvek(scenario::ScenRec& scen, RunPosition& pos, int time_index);

// One section of a table kind (1..3): header block, heading, activity rows
// and the eight pollutant blocks.
void Print_Plan_Tables(const scenario::ScenRec& scen, const RunPosition& pos, PlanReportKind kind,
                       int time_index);

}  // namespace zanto::reports
