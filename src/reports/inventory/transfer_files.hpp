// The transfer files of the planning inventory: the model-suite transfer file
// .bcd.csv (records by class, table, process and pollutant with the period's
// activity and the emission in tonnes) and the database transfer file .ctf
// (records with the place codes, the source-category code EIC, the annual
// process rate, an emission factor and the emission).
#pragma once

#include "core/index_types.hpp"
#include "core/run_position.hpp"
#include "scenario/scen_rec.hpp"

#include <string>
#include <string_view>

namespace zanto::reports {

// ---- .bcd.csv ----
// The column-name line (153 characters).
std::string BcdColumnLine();
// One block: the column-name line and 3,200 records for the time index.
void Print_Bcd_Block(const scenario::ScenRec& scen, const RunPosition& pos, int time_index);

// ---- .ctf code tables ----
// The vehicle code of a class 1..16 on the petrol (diesel false) or the
// diesel side; -99 outside.
int EIC_VEH_CODE(VehClass cls, bool diesel);
// The process code of a process for the technology row 1 non-catalyst,
// 2 catalyst, 3 diesel; -99 where a process has no code.
int EIC_PROC_CODE(Process process, int tech_row);
// The technology row of a table: NCAT 1, CAT 2, DSL 3; LPG and TOT take the
// catalyst row (LPG goes with catalyst petrol); GAS the catalyst row too.
int EicTechRow(int table);
// The last 8 characters of the EIC: tyre and brake wear by process, else
// "11000000" on the petrol side and "12100000" on the diesel side.
std::string_view EIC_TAIL(Process process, bool diesel);
// The 14-character EIC of a class, table and process.
std::string CtfEic(VehClass cls, int table, Process process);
// The database's pollutant code (0 for evaporative HC); PM by the scenario's
// PM choice.
int DB_POL_CODE(Pollutant pollutant, int pm_choice);
// The 3-character codes of the air districts 1..35 and the air basins 1..15
// (two-letter codes end in a blank); "---" outside.
std::string DIST_CODE3(int district);
std::string BASIN_CODE3(int basin);

// The place codes of a block: district, basin (3 characters) and county (2).
struct CtfAreaCodes {
    std::string district;
    std::string basin;
    std::string county;
};
CtfAreaCodes CtfAreaCodesOf(const scenario::ScenRec& scen, const RunPosition& pos);

// The first 10 characters of the process rate's report text; from 1.0E10 on,
// where ten characters would drop digits, ten "*" (overflow set).
std::string CtfRateText(float rate, bool& overflow);

// One block: the header block, the column head and 4,592 records.
void Print_Ctf_Block(const scenario::ScenRec& scen, const RunPosition& pos, int time_index);

}  // namespace zanto::reports
