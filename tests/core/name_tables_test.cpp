// Tests of the report name tables: every table in full, their widths, the
// rows outside them, and the membership rules of the report groups.
#include "core/name_tables.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zanto {
namespace {

// The report group of a row, found in REPORT_GROUPS by its row; nullptr for
// a row no group has.
const ReportGroup* group_of(ClassRow row) {
    // Returns the address of the table's own entry, not a copy, so that callers can compare it
    // with a position in the table. A row without a group ends the loop and gives nullptr.
    for (const ReportGroup& g : REPORT_GROUPS())
        if (g.row == row) return &g;
    return nullptr;
}

// Both ends are included. The int parameter also selects the overload where a name function takes
// enumerations too, so tests can pass rows outside the table.
std::vector<std::string> rows(std::string_view (*name)(int), int lo, int hi) {
    std::vector<std::string> out;
    for (int i = lo; i <= hi; ++i) out.emplace_back(name(i));
    return out;
}

using Names = std::vector<std::string>;

TEST(NameTables, VehicleClassCodesAndNames) {
    EXPECT_EQ(rows(VehClassCode, 1, 28),
              (Names{"PC",   "TAXI", "LGV3", "LGV4", "LGV6", "HGV7", "HGV8", "PLB", "PV4", "PV5",
                     "NFB6", "NFB7", "NFB8", "FBSD", "FBDD", "MC",   "P1",   "P2",  "P3",  "P4",
                     "P5",   "LDT",  "MDT",  "MHD",  "HHD",  "HDT",  "BUS",  "ALL"}));
    // Rows 22 to 27 have a code but an empty name, while row 28 has ALL as both. Code that prints
    // names has to expect the blank ones.
    EXPECT_EQ(rows(VehClassName, 1, 28),
              (Names{"PC",       "TAXI",      "LGV<=2.5t", "LGV2.5-3.5t", "LGV>3.5t",   "HGV<=15t", "HGV>15t",
                     "PLB",      "PrLB<=3.5t", "PrLB>3.5t", "NFB<=6.4t", "NFB6.4-15t", "NFB>15t",  "FBSD",
                     "FBDD",     "MC",        "P1",        "P2",          "P3",         "P4",       "P5",
                     "",         "",          "",          "",            "",           "",         "ALL"}));
    EXPECT_EQ(VehClassCode(VehClass::FBDD), "FBDD");
    EXPECT_EQ(VehClassName(VehClass::LGV4), "LGV2.5-3.5t");
    EXPECT_EQ(VehClassCodes().size(), 28u);
    // The width constants must cover the longest entry; a longer name added to a table fails here
    // unless its width grows too.
    for (int r = 1; r <= kReportRows; ++r) {
        EXPECT_LE(VehClassCode(r).size(), kVehClassCodeWidth) << r;
        EXPECT_LE(VehClassName(r).size(), kVehClassNameWidth) << r;
    }
    // One below the first row, one above the last and a negative number: a bad row yields an empty
    // text.
    for (int r : {0, 29, -1}) {
        EXPECT_EQ(VehClassCode(r), "") << r;
        EXPECT_EQ(VehClassName(r), "") << r;
    }
}

// A class's row is its own number; each named report-group row is the row
// of the group of that code, the last one ALL.
TEST(NameTables, ClassRowsAreTheRowsOfTheirClassesAndGroups) {
    for (VehClass c : index_range(VehClass::PC, VehClass::P5)) EXPECT_EQ(VehClassCode(ClassRowOf(c)), VehClassCode(c));
    const std::pair<ClassRow, std::string_view> groups[] = {
        {ClassRow::LDT, "LDT"}, {ClassRow::MDT, "MDT"}, {ClassRow::MHD, "MHD"}, {ClassRow::HHD, "HHD"},
        {ClassRow::HDT, "HDT"}, {ClassRow::BUS, "BUS"}, {ClassRow::ALL, "ALL"}};
    // Checks two tables against each other: the code found by row and the code stored in the group
    // for that row must both match the list.
    for (const auto& [row, code] : groups) {
        EXPECT_EQ(VehClassCode(row), code);
        const ReportGroup* group = group_of(row);
        ASSERT_NE(group, nullptr) << code;
        EXPECT_EQ(group->code, code);
    }
    // The group rows follow directly on the classes: P5 is row 21, LDT row 22 and ALL row 28.
    EXPECT_EQ(index_value(ClassRow::LDT), kFirstGroupRow);
    EXPECT_EQ(index_value(ClassRow::ALL), kReportRows);
    // Having no class is also a valid input: it converts to a row whose code is empty.
    EXPECT_EQ(VehClassCode(ClassRowOf(kNoVehClass)), "");
}

TEST(NameTables, PollutantsProcessesTablesSeasonsHours) {
    // The range runs one row past each end, so the empty texts at 0 and 12 are checked together
    // with the names.
    EXPECT_EQ(rows(PollutantShortName, 0, 12),
              (Names{"", "THC", "CO", "NOx", "Evap", "SOx", "PM", "Pb", "TOG", "VOC", "CO2", "CH4", ""}));
    EXPECT_EQ(rows(PollutantLongName, 1, 11),
              (Names{"Hydrocarbons", "Carbon Monoxide", "Oxides of Nitrogen", "Evaporative Losses",
                     "Sulfur Dioxide", "Particulates", "Lead", "Total Organic Gases", "Volatile Org Cpds",
                     "Carbon Dioxide", "Methane"}));
    EXPECT_EQ(PollutantLongName(Pollutant::CO), "Carbon Monoxide");
    EXPECT_EQ(rows(ProcessCode, 0, 16),
              (Names{"", "RUNEX", "IDLEX", "STREX", "TOTEX", "HTSK", "RUNLS", "PDRST", "MDRST", "RESTL",
                     "PDDRN", "MDDRN", "DIURN", "TOTAL", "PMTW", "PMBW", ""}));
    EXPECT_EQ(rows(ProcessLabel, 1, 15),
              (Names{"Run Exh", "Idle Exh", "Start Ex", "Total Ex", "Hot Soak", "Running", "PD Rest",
                     "MD Rest", "Resting", "PD Diurn", "MD Diurn", "Diurnal", "Total", "TireWear",
                     "Brake Wr"}));
    EXPECT_EQ(ProcessLabel(Process::BrakeWear), "Brake Wr");
    EXPECT_EQ(rows(DetailTableCode, 0, 7), (Names{"", "NCAT", "CAT", "GAS", "DSL", "LPG", "TOT", ""}));
    // Rows 13 and 14 are inside the table yet read N/A, and Annual is row 15, so a season row
    // above 12 is not a month.
    EXPECT_EQ(rows(SeasonName, 0, 16),
              (Names{"", "January", "February", "March", "April", "May", "June", "July", "August",
                     "September", "October", "November", "December", "N/A", "N/A", "Annual", ""}));
    EXPECT_EQ(SeasonName(Season::Annual), "Annual");
    Names hours{"Hour"};
    // Row 0 is the heading, so hour h stands in row h + 1: hour 0 gives Hr00 in row 1, hour 23
    // gives Hr23 in row 24, and Day follows in row 25.
    for (int h = 0; h < 24; ++h) hours.push_back((h < 10 ? "Hr0" : "Hr") + std::to_string(h));
    hours.emplace_back("Day");
    EXPECT_EQ(rows(HourName, 0, 25), hours);
    EXPECT_EQ(HourName(-1), "");
    EXPECT_EQ(HourName(26), "");
    for (int p = 1; p <= kPollutantCount; ++p) {
        EXPECT_LE(PollutantShortName(p).size(), kPollutantShortWidth);
        EXPECT_LE(PollutantLongName(p).size(), kPollutantLongWidth);
    }
    for (int p = 1; p <= kProcessCount; ++p) EXPECT_LE(ProcessLabel(p).size(), kProcessLabelWidth);
    for (int s = 1; s <= kSeasonCount; ++s) EXPECT_LE(SeasonName(s).size(), kSeasonNameWidth);
}

TEST(NameTables, ReportGroupMembership) {
    // Collects class numbers in a set, so the order within a group does not matter. It uses the
    // group without a null check, so it may only be called for rows that have one.
    auto members = [](ClassRow row) {
        std::set<int> out;
        for (VehClass c : group_of(row)->members) out.insert(index_value(c));
        return out;
    };
    ASSERT_EQ(REPORT_GROUPS().size(), 7u);
    for (ClassRow row : index_range(ClassRow::LDT, ClassRow::ALL)) {
        // Stops the test before the lines below use the pointer.
        ASSERT_NE(group_of(row), nullptr);
        // In row order.
        EXPECT_EQ(group_of(row), &REPORT_GROUPS()[static_cast<std::size_t>(index_value(row) - kFirstGroupRow)]);
        EXPECT_EQ(group_of(row)->code, VehClassCode(row));
        // No class twice in a group.
        EXPECT_EQ(members(row).size(), group_of(row)->members.size()) << index_value(row);
    }
    // The rows on either side of the group rows, 21 and 29, belong to no group.
    EXPECT_EQ(group_of(ClassRowOf(VehClass::P5)), nullptr);
    EXPECT_EQ(group_of(index_from<ClassRow>(29)), nullptr);
    // The numbers are class rows: 2 and 17 are TAXI and P1, for example.
    EXPECT_EQ(members(ClassRow::LDT), (std::set<int>{2, 17}));
    EXPECT_EQ(members(ClassRow::MDT), (std::set<int>{3, 4, 5}));
    EXPECT_EQ(members(ClassRow::MHD), (std::set<int>{6, 7, 18, 21}));
    EXPECT_EQ(members(ClassRow::HHD), (std::set<int>{8, 9, 10, 11, 12, 13, 19}));
    EXPECT_EQ(members(ClassRow::BUS), (std::set<int>{14, 15, 20}));
    // HDT is MHD, HHD, FBSD and P4: 13 members, not FBDD.
    std::set<int> hdt = members(ClassRow::MHD);
    // Four classes from MHD and seven from HHD make 11, and FBSD (14) and P4 (20) bring it to 13.
    // The count checked below also shows that these parts do not overlap, since a set would drop a
    // repeated class.
    hdt.merge(members(ClassRow::HHD));
    hdt.insert({14, 20});
    EXPECT_EQ(members(ClassRow::HDT), hdt);
    EXPECT_EQ(members(ClassRow::HDT).size(), 13u);
    EXPECT_FALSE(members(ClassRow::HDT).count(index_value(VehClass::FBDD)));
    // BUS and HDT share FBSD and P4 but not FBDD, so adding the two groups together would count
    // those two classes twice.
    EXPECT_TRUE(members(ClassRow::BUS).count(index_value(VehClass::FBDD)));
    // ALL holds every class; PC and MC belong to ALL only.
    EXPECT_EQ(members(ClassRow::ALL).size(), 21u);
    // The groups LDT, MDT, MHD, HHD and BUS hold 2, 3, 4, 7 and 3 classes, 19 in all; PC and MC
    // complete the 21 of ALL.
    for (ClassRow row : index_range(ClassRow::LDT, ClassRow::BUS)) {
        EXPECT_FALSE(members(row).count(index_value(VehClass::PC))) << index_value(row);
        EXPECT_FALSE(members(row).count(index_value(VehClass::MC))) << index_value(row);
    }
}

}  // namespace
}  // namespace zanto
