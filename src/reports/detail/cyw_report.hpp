// The calendar-year emission-factor report (.cyw, channel 52) of a QUILMARD
// scenario: at the end of every vehicle-class step, the class's fleet
// emission factors for each calendar year from 1980 to the step's, each
// model year's day rate weighted by the area's share of its age, without
// I/M, with I/M, and the I/M credit in percent. Eight values a row: the
// hydrocarbon choice, CO, NOx (the bag option's exhaust mode), hot soak,
// running loss, resting loss, diurnal loss and particulates.
//
// Plain form: factor rows of 66 and credit rows of 65 characters, each table
// with its heading (the header block before the factor tables). With the
// option EFOR: tab-separated rows led by their table code "NO", "IM" or
// "CR", and the header block and column line once per file.
#pragma once

#include "core/index_types.hpp"
#include "core/run_position.hpp"
#include "core/table.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/scen_rec.hpp"

#include <string_view>

namespace zanto::reports {

inline constexpr int kCywChannel = 52;
inline constexpr int kCywFirstYear = 1980;
inline constexpr int kCywLastYear = 2040;
inline constexpr std::size_t kCywFactorRowWidth = 66;
inline constexpr std::size_t kCywCreditRowWidth = 65;

// Items 1..10 are the basic modes; for evaporative HC item 11 is the resting
// loss (mode 3 + mode 4 / 24) and 12 the diurnal loss (mode 6 + mode 7 / 24).
enum class CywItem : int {};
using CywTable =
    Table<float, Dim<int, kCywFirstYear, kCywLastYear>, Dim<Pollutant, 1, 11>, Dim<CywItem, 1, 12>>;

// The three tables of the last Print_Cyw call.
struct CywTables {
    CywTable ef_noim;  // CYW_EF_NOIM
    CywTable ef_im;    // CYW_EF_IM
    CywTable credit;   // CYW_CREDIT
};
const CywTables& CywLastTables();

// Fills the three tables of a step from the day rates (rebuilt from zero):
// the cells the rows show, each row's calendar year from 1980 to the step's.
void Cyw_Build(const scenario::ScenRec& scen, const RunPosition& pos, const scenario::IMProgramTable& programs);

// The heading of a table ("NO", "IM" or "CR").
void Cyw_Table(const scenario::ScenRec& scen, const RunPosition& pos, std::string_view title,
               std::string_view subtitle, std::string_view code);
// The rows of a factor table and of the credit table.
void Cyw_Line(const scenario::ScenRec& scen, const RunPosition& pos, const CywTable& table, std::string_view code);
void Cyw_CreditLine(const scenario::ScenRec& scen, const RunPosition& pos, const CywTable& table,
                    std::string_view code);

}  // namespace zanto::reports

namespace zanto::reports {

void Print_Cyw(scenario::ScenRec& scen, RunPosition& pos, scenario::IMProgramTable& programs);

}  // namespace zanto::reports
