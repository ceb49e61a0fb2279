// The layout of the planning-inventory reports: the five report kinds, the
// columns of each (a vehicle-class or report-group row and a fuel/technology
// table per column), the eight pollutant blocks of the table kinds with their
// titles, and the row formatter that writes one process row of a pollutant
// block from the REPORT stage of the period results.
#pragma once

#include "core/index_types.hpp"
#include "reports/report_output.hpp"

#include <span>
#include <string>
#include <string_view>

namespace zanto::reports {

// The report kinds, written in this order by Print_Talvek.
enum class PlanReportKind : int {
    TvkStandard = 1,  // .tvk standard tables
    TvkHDDetail = 2,  // .tvk heavy-duty detail tables
    CsvStandard = 3,  // .csv
    Bcd = 4,          // .bcd.csv model-suite transfer file
    Pyrante = 5,      // .ctf database transfer file
};
inline constexpr int kPlanKinds = 5;

// Fuel and technology tables of the columns.
inline constexpr int kTabNCAT = 1;
inline constexpr int kTabCAT = 2;
inline constexpr int kTabGAS = 3;
inline constexpr int kTabDSL = 4;
inline constexpr int kTabLPG = 5;
inline constexpr int kTabTOT = 6;

// One column: the results row (class 1..21 or report group 22..28) and table.
struct PlanColumn {
    int row;
    int table;
};

// The columns of a kind, its groups in order and each group's tables in
// order: 20, 30, 81, 64 and 80 columns.
std::span<const PlanColumn> PlanLayout(PlanReportKind kind);

// The eight pollutant blocks: 1 the hydrocarbon choice, 2 CO, 3 NOx, 4 NO2
// (the second NOx block), 5 CO2 (in thousands), 6..8 PM30, PM10, PM2.5.
inline constexpr int kPlanPolSlots = 8;
// The pollutant of a slot 1..8; slot 1 takes the scenario's HC choice.
Pollutant PlanPolSlot(int slot, int hc_choice);

// The 30-character title of a .csv pollutant block: a PM block by its PM
// ordinal, the NO2 block by a NOx count above 1, every other block by its
// pollutant; "" for a pollutant without a block.
std::string_view PlanPolTitle(Pollutant pollutant, int pm_ordinal, int nox_count);

// What the row formatter reads of the writer's state for one pollutant block.
struct PlanRowState {
    PlanReportKind kind = PlanReportKind::TvkStandard;
    Pollutant pollutant = Pollutant::CO;
    float scale = 1.0f;     // 0.001 for CO2, else 1
    int pm_ordinal = 0;     // 1 PM30, 2 PM10, 3 PM2.5 in a PM block
    int nox_count = 0;      // 2 in the NO2 block
    int pm_choice = 2;      // the scenario's stored PM size
    int time_index = 25;    // 1..24 an hour, 25 the day
    bool exponent = false;  // option EFOR: 1PE14.7 instead of F12.5
};

// The value of one cell: REPORT-stage emissions of the column's row and
// table at the time index, the NO2 block from the NO2 results, a PM block of
// another size than the stored one converted with the size fractions (a
// component whose fraction for the stored size is 0 gives 0; GAS from the
// converted NCAT and CAT, TOT from NCAT, CAT, DSL and LPG), times the scale.
float PlanCellValue(const PlanRowState& state, Process process, PlanColumn column);

// The 14-character activity cell of a finite value: vehicles and trips as
// RealToText10 gives them (10 columns) and 4 blanks, VKT as RealToText14;
// the same texts, with whole numbers below 1.0E6 (1.0E9 for VKT) edited
// directly. `overflow` is set when the cell holds asterisks.
std::string ActivityCellText(float value, bool vkt, bool& overflow);

// Appends to `line` the row of a process: its label without trailing blanks,
// then for each column of the kind "," and the cell (F12.5, or 1PE14.7 with
// EFOR); no comma after the last cell. A cell too wide is asterisks (the
// once-per-file warning); a value not finite fails the input file.
void Talvek_RowFmt(const PlanRowState& state, Process process, ReportLine& line);

}  // namespace zanto::reports
