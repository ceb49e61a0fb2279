// The name tables of the model, one of each: vehicle-class codes and names
// (classes 1..21 and the report groups 22..28), pollutant short and long
// names, process codes and report labels, the codes of the fuel and
// technology tables, season and hour names, and the membership of the report
// groups. Every report writer, the scenario-file reader and writer and the
// status page take their names from here.
//
// Names are returned without their trailing blanks (the texts convention of
// the program); the width a layout gives a name is the k...Width constant
// beside it (PadRight(name, width) restores the fixed form). A number outside
// a table gives "".
#pragma once

#include "core/index_types.hpp"

#include <cstddef>
#include <span>
#include <string_view>

namespace zanto {

// ---- Vehicle classes and report groups: rows 1..28 ----
inline constexpr int kClassRows = 21;    // vehicle classes 1..21
inline constexpr int kReportRows = 28;   // with the report groups 22..28
inline constexpr int kFirstGroupRow = 22;
inline constexpr std::size_t kVehClassCodeWidth = 4;
inline constexpr std::size_t kVehClassNameWidth = 11;

// "PC", "TAXI", "LGV3", ... "P5", then "LDT", "MDT", "MHD", "HHD", "HDT",
// "BUS", "ALL" (rows 1..28; the first 21 entries are the class codes).
std::span<const std::string_view> VehClassCodes();
std::string_view VehClassCode(int row);
std::string_view VehClassCode(VehClass cls);
std::string_view VehClassCode(ClassRow row);
// "PC", "TAXI", "LGV<=2.5t", ... "P5"; rows 22..27 blank; 28 "ALL".
std::string_view VehClassName(int row);
std::string_view VehClassName(VehClass cls);

// The member classes of the report-group rows 22..28; each group row is the
// plain sum of its member rows.
struct ReportGroup {
    ClassRow row;
    std::string_view code;
    std::span<const VehClass> members;
};
// The seven groups in row order.
std::span<const ReportGroup> REPORT_GROUPS();

// ---- Pollutants 1..11 ----
inline constexpr int kPollutantCount = 11;
inline constexpr std::size_t kPollutantShortWidth = 4;
inline constexpr std::size_t kPollutantLongWidth = 20;
// "THC", "CO", "NOx", "Evap", "SOx", "PM", "Pb", "TOG", "VOC", "CO2", "CH4".
std::span<const std::string_view> PollutantShortNames();
std::string_view PollutantShortName(int pollutant);
std::string_view PollutantShortName(Pollutant pollutant);
// "Hydrocarbons", "Carbon Monoxide", ... "Methane".
std::string_view PollutantLongName(int pollutant);
std::string_view PollutantLongName(Pollutant pollutant);

// ---- Emission processes 1..15 ----
inline constexpr int kProcessCount = 15;
inline constexpr std::size_t kProcessLabelWidth = 8;
// "RUNEX", "IDLEX", "STREX", "TOTEX", "HTSK", "RUNLS", "PDRST", "MDRST",
// "RESTL", "PDDRN", "MDDRN", "DIURN", "TOTAL", "PMTW", "PMBW".
std::string_view ProcessCode(int process);
std::string_view ProcessCode(Process process);
// "Run Exh", "Idle Exh", "Start Ex", "Total Ex", "Hot Soak", "Running",
// "PD Rest", "MD Rest", "Resting", "PD Diurn", "MD Diurn", "Diurnal",
// "Total", "TireWear", "Brake Wr" (8 columns in the reports).
std::string_view ProcessLabel(int process);
std::string_view ProcessLabel(Process process);

// ---- Fuel and technology tables 1..6 ----
inline constexpr int kDetailTableCount = 6;
inline constexpr std::size_t kDetailTableCodeWidth = 4;
// "NCAT", "CAT", "GAS", "DSL", "LPG", "TOT".
std::string_view DetailTableCode(int table);

// ---- Seasons 1..15 ----
inline constexpr int kSeasonCount = 15;
inline constexpr std::size_t kSeasonNameWidth = 9;
// "January" .. "December", "N/A", "N/A", "Annual".
std::span<const std::string_view> SeasonNames();
std::string_view SeasonName(int season);
std::string_view SeasonName(Season season);

// ---- Time indices 0..25 ----
inline constexpr int kLastTimeIndex = 25;
inline constexpr std::size_t kHourNameWidth = 4;
// "Hour" (0), "Hr00" .. "Hr23" (the hours 1..24), "Day" (25, the whole day).
std::string_view HourName(int time_index);

}  // namespace zanto
