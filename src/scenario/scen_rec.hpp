// The scenario record: one run request (title, program mode, area, calendar,
// base and model years, vehicle classes, season, output options, user data
// files, its own area I/M schedules and its what-if data edits), with the two
// initialisers, the deep copy, the comparison and copying of each mode's
// output options, the mode names and the version text of report headers. The
// report options are named in scenario/report_options.hpp.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/report_options.hpp"
#include "scenario/user_file_lines.hpp"
#include "scenario/wis_records.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zanto::scenario {

// Flag arrays, indexed by the value they select.
using CYrFlags = Table<bool, Dim<int, kFirstCalYear, kLastCalYear>>;      // calendar years
using BYrFlags = Table<bool, Dim<int, kFirstBaseYear, kLastCalYear>>;     // alternate base year
using MYrFlags = Table<bool, Dim<int, kFirstModelYear, kLastModelYear>>;  // model years
using VehFlags = Table<bool, Dim<VehClass, 1, kVehClassCount>>;          // vehicle classes
using SeasonFlags = Table<bool, Dim<Season, 1, 15>>;      // months, N/A, annual
// The rate-mode lists: 24 entries.
using ZantoList = Table<float, Dim<int, 1, 24>>;
// One flag per user data file: population growth, regime growth, survival,
// short-term survival.
using UseFileFlags = Table<bool, Dim<int, 1, 4>>;

// True when any flag of a flag array is set.
template <class Flags>
bool AnyFlagSet(const Flags& flags) {
    for (bool b : flags.raw())
        if (b) return true;
    return false;
}

inline constexpr int kZantoListMax = 24;
inline constexpr int kAreaSchedRecords = kNamedSubAreas;

// Program modes.
inline constexpr int kModeTalvek = 1;
inline constexpr int kModeZanto = 2;
inline constexpr int kModeQuilmard = 3;

inline constexpr std::string_view kUntitled = "<Untitled>";

struct ScenRec {
    std::string title;            // at most 100 characters
    std::string file_pop_g;       // user data files, at most 260 characters
    std::string file_reg_g;
    std::string file_surv;
    std::string file_surv_st;
    CYrFlags cyr;
    BYrFlags byr;                 // at most one may be set
    MYrFlags myr;
    VehFlags veh;
    SeasonFlags season;
    UseFileFlags use_file;        // true once the file was read without error
    // The accepted lines of the user data files read to their end, by kind;
    // they act from this scenario to the end of its input file
    // (scenario/user_data_files.hpp, UserFilesFor).
    UserFileLines user_lines;
    std::int32_t scen_no = 0;     // position in the scenario list, from 1
    std::int32_t mode = 0;        // 1 TALVEK, 2 ZANTO, 3 QUILMARD, -1 unset
    std::int32_t area_method = 0; // 1 By-Area, 2 Average, 3 One-County
    std::int32_t area_type = 0;   // 1 State, 2 Air-Basin, 3 District, 4 ZUR
    std::int32_t area_number = 0; // the territory is 38 of type 4
    std::int32_t hc_mode = 0;     // pollutant 1 THC, 8 TOG, 9 VOC, 11 CH4
    std::int32_t pm_mode = 0;     // 1 PM30, 2 PM10, 3 PM2.5
    TalvekRptFlags talvek_rpt;    // by option (scenario/report_options.hpp)
    bool talvek_hourly = false;   // inventory by hour, else daily only
    std::int32_t talvek_speed_bin = 0;  // 1, 5 or 10 km/h
    ZantoRptFlags zanto_rpt;
    std::int32_t speed_count = 0;
    std::int32_t temp_count = 0;
    std::int32_t rh_count = 0;
    ZantoList speeds;             // km/h; -1 beyond the count
    ZantoList temps;              // degrees C; -999 beyond the count
    ZantoList rhs;                // percent; -1 beyond the count
    QuilmardRptFlags quilmard_rpt;
    std::int32_t bag_option = 0;  // 1..6
    std::int32_t correction_option = 0;  // 1 uncorrected, 2 corrected
    std::int32_t wis_count = -1;  // number of data edits
    WISList wis;                  // the data edits, in recording order
    // -1 the areas' default schedules apply; 0 no I/M; n the first n
    // records of im_sched are the scenario's own.
    std::int32_t im_sched_count = -1;
    // The scenario's own area schedules: empty (not allocated) or 69 records.
    std::vector<IMAreaSched> im_sched;
};

// Fills the record with the blank-then-cleared state: "<Untitled>", all
// classes selected, area method 3, type 4, number 38, counts -1, lists -1.
void InitScenRec(ScenRec& scen);
// The new-scenario defaults: InitScenRec, then all model years, classes
// 1..16, VOC, PM10, the default reports and lists and options.
void InitScenDefaults(ScenRec& scen);

// Deep copy of every field, with the source's data edits (node by node, each
// array duplicated) and the source's own I/M schedules (a copy of the array,
// owned by the destination). Returns the destination's edit count.
int CopyScenRec(const ScenRec& source, ScenRec& dest);

bool ScenHasWIS(const ScenRec& scen);
bool IsTalvekMode(const ScenRec& scen);
bool IsZantoMode(const ScenRec& scen);
bool IsQuilmardMode(const ScenRec& scen);
// Area method 2 or 3 (not By-Area).
bool IsAreaMethodAvgOrCounty(const ScenRec& scen);
// 1 when the inventory is hourly, else 25 (the whole-day slot).
int Get_FirstHourSlot(const ScenRec& scen);
// The lowest selected season code; 15 (annual) when none is set.
int Get_Season(const ScenRec& scen);

// "TALVEK", "ZANTO", "QUILMARD" in any case: 1, 2, 3; anything else -1.
int ModeFromName(std::string_view text);
// "Talvek", "Zanto", "Quilmard" for 1, 2, 3; "MODE-ERROR" otherwise.
std::string ModeToName(int mode);
// The mode list of the wizard and the detailed reports: rows 1..3.
const std::array<std::string, 3>& ModeNames();

// Output options of one mode: equal, and carried from source to dest.
bool SameOutOpts_Talvek(const ScenRec& a, const ScenRec& b);
bool SameOutOpts_Zanto(const ScenRec& a, const ScenRec& b);
bool SameOutOpts_Quilmard(const ScenRec& a, const ScenRec& b);
void CopyOutOpts_Talvek(const ScenRec& source, ScenRec& dest);
void CopyOutOpts_Zanto(const ScenRec& source, ScenRec& dest);
void CopyOutOpts_Quilmard(const ScenRec& source, ScenRec& dest);

// The default class selection: classes 1..16 true, placeholders 17..21 false.
const VehFlags& DefaultClassSelection();

// The program's name (at most 32 characters) and version text, which report
// headers show; the shell sets both at start-up from the version block, with
// every "," made ";". Until then "Empty program name" and "Empty version
// string".
std::string& ProgramName();
std::string& ProgramVersionText();
// The version text of report headers: the program's version text, then
// " ** WIS Enabled **" when the scenario has data edits, then " Dbg: " and
// the listing of set option flags when it is longer than one character.
std::string MakeRptTitle(const ScenRec& scen);

}  // namespace zanto::scenario
