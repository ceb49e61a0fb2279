// The name tables of the model (see the header).
#include "core/name_tables.hpp"

#include <array>

namespace zanto {

namespace {

// Row n (lo-based) of a table, or "" outside it.
std::string_view Row(std::span<const std::string_view> rows, int n, int lo = 1) {
    // A table's first entry is number lo, so with lo = 1 row 22 is element 21.
    const int i = n - lo;
    // The size is cast to int so that a negative i is compared as signed and rejected before the
    // cast to size_t below.
    if (i < 0 || i >= static_cast<int>(rows.size())) return {};
    return rows[static_cast<std::size_t>(i)];
}

// An entry's position is its number, so a new code can't be inserted without moving the later
// rows. Too few entries would still compile and leave empty names at the end.
constexpr std::array<std::string_view, kReportRows> kVehClassCodes = {
    "PC",   "TAXI", "LGV3", "LGV4", "LGV6", "HGV7", "HGV8", "PLB", "PV4", "PV5",
    "NFB6", "NFB7", "NFB8", "FBSD", "FBDD", "MC",   "P1",   "P2",  "P3",  "P4",
    "P5",   "LDT",  "MDT",  "MHD",  "HHD",  "HDT",  "BUS",  "ALL"};

// Rows 22 to 27 are blank here, so a lookup of a group such as row 24 gives the same "" as a
// number outside the table.
constexpr std::array<std::string_view, kReportRows> kVehClassNames = {
    "PC",        "TAXI",       "LGV<=2.5t", "LGV2.5-3.5t", "LGV>3.5t", "HGV<=15t", "HGV>15t",
    "PLB",       "PrLB<=3.5t", "PrLB>3.5t", "NFB<=6.4t",   "NFB6.4-15t", "NFB>15t", "FBSD",
    "FBDD",      "MC",         "P1",        "P2",          "P3",       "P4",       "P5",
    "",          "",           "",          "",            "",         "",         "ALL"};

using V = VehClass;
// Member order doesn't affect a sum, but a class listed twice in one array would be counted twice.
constexpr V kLDT[] = {V::TAXI, V::P1};
constexpr V kMDT[] = {V::LGV3, V::LGV4, V::LGV6};
constexpr V kMHD[] = {V::HGV7, V::HGV8, V::P2, V::P5};
constexpr V kHHD[] = {V::PLB, V::PV4, V::PV5, V::NFB6, V::NFB7, V::NFB8, V::P3};
// Overlaps other groups: it holds all 4 members of MHD and all 7 of HHD, plus FBSD and P4, which
// BUS lists too. Adding HDT to those rows would count classes twice.
constexpr V kHDT[] = {V::HGV7, V::HGV8, V::PLB, V::PV4, V::PV5, V::NFB6, V::NFB7,
                      V::NFB8, V::FBSD, V::P2,  V::P3,  V::P4,  V::P5};
constexpr V kBUS[] = {V::FBSD, V::FBDD, V::P4};
// Lists each of the 21 classes once. PC and MC appear in no other group, so LDT, MDT, MHD, HHD and
// BUS (2 + 3 + 4 + 7 + 3 = 19 classes) plus these two make up the same total.
constexpr V kALL[] = {V::PC,   V::TAXI, V::LGV3, V::LGV4, V::LGV6, V::HGV7, V::HGV8,
                      V::PLB,  V::PV4,  V::PV5,  V::NFB6, V::NFB7, V::NFB8, V::FBSD,
                      V::FBDD, V::MC,   V::P1,   V::P2,   V::P3,   V::P4,   V::P5};

// The codes repeat rows 22 to 28 of kVehClassCodes and must be changed together with them. The
// member spans point at the static arrays above, so they stay valid for the whole run.
constexpr std::array<ReportGroup, 7> kReportGroups = {{
    {ClassRow::LDT, "LDT", kLDT},
    {ClassRow::MDT, "MDT", kMDT},
    {ClassRow::MHD, "MHD", kMHD},
    {ClassRow::HHD, "HHD", kHHD},
    {ClassRow::HDT, "HDT", kHDT},
    {ClassRow::BUS, "BUS", kBUS},
    {ClassRow::ALL, "ALL", kALL},
}};

constexpr std::array<std::string_view, kPollutantCount> kPollutantShort = {
    "THC", "CO", "NOx", "Evap", "SOx", "PM", "Pb", "TOG", "VOC", "CO2", "CH4"};

constexpr std::array<std::string_view, kPollutantCount> kPollutantLong = {
    "Hydrocarbons", "Carbon Monoxide",     "Oxides of Nitrogen", "Evaporative Losses",
    "Sulfur Dioxide", "Particulates",      "Lead",               "Total Organic Gases",
    "Volatile Org Cpds", "Carbon Dioxide", "Methane"};

// Runs in the same order as kProcessLabels: process 5 is "HTSK" here and "Hot Soak" there, so an
// entry added or moved in one must be in the other.
constexpr std::array<std::string_view, kProcessCount> kProcessCodes = {
    "RUNEX", "IDLEX", "STREX", "TOTEX", "HTSK",  "RUNLS", "PDRST", "MDRST",
    "RESTL", "PDDRN", "MDDRN", "DIURN", "TOTAL", "PMTW",  "PMBW"};

constexpr std::array<std::string_view, kProcessCount> kProcessLabels = {
    "Run Exh", "Idle Exh", "Start Ex", "Total Ex", "Hot Soak", "Running",  "PD Rest", "MD Rest",
    "Resting", "PD Diurn", "MD Diurn", "Diurnal",  "Total",    "TireWear", "Brake Wr"};

constexpr std::array<std::string_view, kDetailTableCount> kDetailTableCodes = {
    "NCAT", "CAT", "GAS", "DSL", "LPG", "TOT"};

// The two "N/A" entries hold places 13 and 14, so that "Annual" falls on 15.
constexpr std::array<std::string_view, kSeasonCount> kSeasonNames = {
    "January", "February", "March",    "April",    "May", "June",  "July",  "August",
    "September", "October", "November", "December", "N/A", "N/A", "Annual"};

// Index 0 holds the heading, so the hour in a name is one less than its index: 18 gives "Hr17".
constexpr std::array<std::string_view, kLastTimeIndex + 1> kHourNames = {
    "Hour", "Hr00", "Hr01", "Hr02", "Hr03", "Hr04", "Hr05", "Hr06", "Hr07",
    "Hr08", "Hr09", "Hr10", "Hr11", "Hr12", "Hr13", "Hr14", "Hr15",
    "Hr16", "Hr17", "Hr18", "Hr19", "Hr20", "Hr21", "Hr22", "Hr23", "Day"};

}  // namespace

std::span<const std::string_view> VehClassCodes() { return kVehClassCodes; }
std::string_view VehClassCode(int row) { return Row(kVehClassCodes, row); }
// The enum overloads convert to the row number and go through the int overload, so they get the
// same range check.
std::string_view VehClassCode(VehClass cls) { return VehClassCode(index_value(cls)); }
std::string_view VehClassCode(ClassRow row) { return VehClassCode(index_value(row)); }
std::string_view VehClassName(int row) { return Row(kVehClassNames, row); }
std::string_view VehClassName(VehClass cls) { return VehClassName(index_value(cls)); }

std::span<const ReportGroup> REPORT_GROUPS() { return kReportGroups; }

std::span<const std::string_view> PollutantShortNames() { return kPollutantShort; }
std::string_view PollutantShortName(int p) { return Row(kPollutantShort, p); }
std::string_view PollutantShortName(Pollutant p) { return PollutantShortName(index_value(p)); }
std::string_view PollutantLongName(int p) { return Row(kPollutantLong, p); }
std::string_view PollutantLongName(Pollutant p) { return PollutantLongName(index_value(p)); }

std::string_view ProcessCode(int p) { return Row(kProcessCodes, p); }
std::string_view ProcessCode(Process p) { return ProcessCode(index_value(p)); }
std::string_view ProcessLabel(int p) { return Row(kProcessLabels, p); }
std::string_view ProcessLabel(Process p) { return ProcessLabel(index_value(p)); }

std::string_view DetailTableCode(int t) { return Row(kDetailTableCodes, t); }

std::span<const std::string_view> SeasonNames() { return kSeasonNames; }
std::string_view SeasonName(int s) { return Row(kSeasonNames, s); }
std::string_view SeasonName(Season s) { return SeasonName(index_value(s)); }

// The one table counted from 0, hence the explicit lo; with the default, every name would shift by
// one.
std::string_view HourName(int t) { return Row(kHourNames, t, 0); }

}  // namespace zanto
