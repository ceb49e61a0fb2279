// The detailed inventory file (.tkn.csv, channel 36) of a TALVEK scenario:
// the comma-separated dump of the inventory accumulators at every level of
// the run (technology group, model year, vehicle class, area, calendar year)
// by fuel and technology table and time index.
//
// For every area step the file receives the standard header block ("#"-led
// labels, "," separators) and the column line; then the records of the
// levels as they close, each of the same 31 fields: the lead columns RecType,
// ScenNum, CalYr, Area, Veh, MdlYr, Tech, Period, Pop, VKT (km), Trips
// (kTknLeadColumns) and the 20 with-I/M emission columns of the pollutant
// slots (kTknSlots); the column line is written from the two tables. Integers are plain
// decimal; reals the free form of seven significant digits, "0" for zero.
// Speed-bin records break a level's travel and running exhaust down by the
// scenario's speed bins. The records of a model year are those of the model
// years the header names (TknShowsModelYear).
//
// The entries (Print_Tkn_Header, Print_Tkn_Rec, Print_Tkn_Speeds) are the
// run's step entries, declared at the end; this header also has the
// record builder and the pieces the tests and the other writers read. Every
// write is checked (core/checked_output.hpp); a value that is not finite is
// never written: the input file fails, naming the file and the column.
#pragma once

#include "core/index_types.hpp"
#include "core/run_position.hpp"
#include "engine/work/inv_acc.hpp"
#include "scenario/scen_rec.hpp"

#include <array>
#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

namespace zanto::reports {

inline constexpr int kTknUnit = 36;
inline constexpr int kTknSlotCount = 10;
// Running exhaust, the only process a speed-bin record fills.
inline constexpr Process kTknRunex = Process::RunningExhaust;

// ---- The columns of a record ----
// The lead columns, in order; the record builders write them in this order
// and name a value that cannot be written by its column (its field number
// from 1, TknLeadField).
inline constexpr std::string_view kTknLeadColumns[] = {"RecType", "ScenNum", "CalYr", "Area", "Veh", "MdlYr",
                                                       "Tech",    "Period",  "Pop",   "VKT",  "Trips"};
consteval int TknLeadField(std::string_view column) {
    for (std::size_t i = 0; i < std::size(kTknLeadColumns); ++i)
        if (kTknLeadColumns[i] == column) return static_cast<int>(i) + 1;
    throw "no such lead column";
}

// One pollutant slot of the emission columns: its pollutant (THC stands for
// the scenario's HC choice), its column name (empty for slot 1, which takes
// the HC choice's short name) and its processes in column order.
struct TknSlot {
    Pollutant pollutant;
    std::string_view name;
    std::span<const Process> processes;
};
// The processes of the columns: the hydrocarbons' six, the running and start
// exhaust of the others.
inline constexpr Process kTknHcProcesses[] = {Process::RunningExhaust, Process::StartExhaust, Process::TotalDiurnal,
                                              Process::HotSoak,        Process::RunningLoss,  Process::TotalResting};
inline constexpr Process kTknExhaustProcesses[] = {Process::RunningExhaust, Process::StartExhaust};
// The ten slots in column order, after the lead columns; Pb and SOx have no
// processes.
inline constexpr std::array<TknSlot, kTknSlotCount> kTknSlots{{
    {Pollutant::THC, "", kTknHcProcesses},
    {Pollutant::CO, "CO", kTknExhaustProcesses},
    {Pollutant::NOx, "NOx", kTknExhaustProcesses},
    {Pollutant::NOx, "NO2", kTknExhaustProcesses},
    {Pollutant::CO2, "CO2", kTknExhaustProcesses},
    {Pollutant::PM, "PM30", kTknExhaustProcesses},
    {Pollutant::PM, "PM10", kTknExhaustProcesses},
    {Pollutant::PM, "PM2.5", kTknExhaustProcesses},
    {Pollutant::Pb, "Pb", {}},
    {Pollutant::SOx, "SOx", {}},
}};
inline const std::array<TknSlot, kTknSlotCount>& TknSlots() { return kTknSlots; }

// The fields of a record: the lead columns and the emission columns.
consteval int TknFieldCount() {
    std::size_t n = std::size(kTknLeadColumns);
    for (const TknSlot& slot : kTknSlots) n += slot.processes.size();
    return static_cast<int>(n);
}
inline constexpr int kTknFields = TknFieldCount();

// The column line for an HC choice (1, 8, 9 or 11): "RecType,...,Trips,"
// then "<slot>_<process>" for each slot and process in order.
std::string TknColumnLine(int hc_choice);

// The stored particulate (of the scenario's size `choice`) of process p
// converted to size k for a record of table T: the sum over the component
// tables u of T (T itself for NCAT, CAT, DSL, LPG; NCAT and CAT for GAS; NCAT,
// CAT, DSL and LPG for TOT) of stored(u) x frac(k, u, p) / frac(choice, u, p),
// a component whose divisor is 0 giving 0. `stored[u - 1]` is table u.
float TknPmConverted(int k, int choice, engine::DetailTable table, Process process, const std::array<float, 6>& stored);

// The technology label of a speed-bin record into `label`, which starts
// with "Spd" (room for 32 characters): the bin's upper bound in mph times 1.6
// rounded down, at least three digits, "_" and the table code (Spd016_GAS for
// the 10-mph upper bound 10). The record writer keeps one label per table and
// rewrites its digits.
std::string_view TknSpeedLabelInto(char (&label)[32], int upper_mph, std::string_view code);

// The highest speed bin of the level (2..5) whose speed-bin emissions, summed
// over both I/M cases, all pollutant slots, all tables and time indices,
// are above 0; 0 when there is none. Tables not written since the level was
// last cleared are known to be 0 and skipped. Print_Tkn_Speeds asks for it
// at the first time index of a level's records and keeps it while the
// following indices come in order (t, t + 1, ...), the level unchanged.
int TknTopSpeedBin(int level, int bins);

// One speed-bin record of bin b (the record type and technology label as
// given), as Print_Tkn_Speeds writes it.
void Tkn_SpeedLine(std::string_view rec_type, std::string_view label, int level, const scenario::ScenRec& scen,
                   const RunPosition& pos, SpeedBin bin, engine::DetailTable table, int time_index);

}  // namespace zanto::reports

namespace zanto::reports {

void Print_Tkn_Header(scenario::ScenRec& scen, RunPosition& pos);
void Print_Tkn_Rec(std::string_view level_name, std::string_view label, int level, scenario::ScenRec& scen,
                   RunPosition& pos, engine::DetailTable table, int time_index);
void Print_Tkn_Speeds(std::string_view level_name, scenario::ScenRec& scen, RunPosition& pos, int time_index);


// The inventory level of a record label: "MYR"/"MY" 2, "VEH"/"VH" 3,
// "AREA"/"AR" 4, "CYR"/"CY" 5 (any case); 0 for any other label.
int InvLevelOfLabel(std::string_view label);

// Any of the detailed inventory file's options (model years, technology
// groups, speeds).
bool AnyDetailOption(const scenario::ScenRec& scen);

// Whether the file shows the records of the position's model year: those of
// all model years (-1), and those of the model years its header names, the
// calendar year's window (scenario::InMYrWindow). The run's model-year steps
// go through one older model year from 2010 on, 46 years old, of which the
// inventory computes nothing: its groups' and its model year's records would
// hold zeros alone, labelled by fractions no rate of the run reads, and they
// are not written.
bool TknShowsModelYear(const RunPosition& pos);

// The detailed inventory records of the level a label names ("MY", "Vh",
// "Ar", "CY"): per time index the four fuel-table records and, with
// "Detail_Speeds", the speed-bin records; none of a model year the file does
// not show (TknShowsModelYear).
void Print_Level_Records(std::string_view label, scenario::ScenRec& scen, RunPosition& pos);

}  // namespace zanto::reports
