// The engine steps that the run loops call in the correction-factor, rate,
// inventory, close-out, report and detailed-type subsystems, and the replay of
// a scenario's once-per-scenario data edits. Each entry has its final name and
// arguments; until its subsystem's calculation is part of the build it only
// reports itself to the step trace (data/step_trace.hpp), apart from the
// pieces the run relies on now: the TALVEK-only test and level-1 clearing of
// the inventory steps.
#pragma once

#include "core/run_position.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/scen_rec.hpp"

#include <string_view>

namespace zanto::engine {

using scenario::IMAreaSched;
using scenario::IMProgramTable;
using scenario::ScenRec;

// ---- Correction factors ----
void StartSoakCF(ScenRec& scen, int veh_class);
void Calc_TG_BER(ScenRec& scen, RunPosition& pos);
void ExhCF(ScenRec& scen, RunPosition& pos);
void Calc_Evap_TG_BER(ScenRec& scen, RunPosition& pos);
void EvapTempRVPCF(ScenRec& scen, RunPosition& pos);
// The air-conditioning offset table, sized from the scenario's lists.
void Alloc_AC_Offset(const ScenRec& scen);
void Free_AC_Offset() noexcept;
void Zero_AC_Offset() noexcept;
// The fixed per-model-year work arrays of the correction factors.
void Zero_CF_ModelYear_Work() noexcept;

// ---- Emission-rate calculation ----
void DumpTG_BER(int unit, int veh_class, int model_year_index, int slot, bool post_im,
                std::string_view title);

// ---- Rate outputs ----
void Print_Impacts(int stage, ScenRec& scen, RunPosition& pos);
// The rate reports of the area just finished.
void Print_Rates(ScenRec& scen, RunPosition& pos);

// ---- Inventory calculation ----
// The inventory step of one exhaust or evaporative technology group
// (engine/inventory/talvek_tg.cpp); nothing unless the scenario is TALVEK.
void Talvek_Ex_TG(ScenRec& scen, RunPosition& pos);
void Talvek_Ev_TG(ScenRec& scen, RunPosition& pos);
// Adds hours 1..24 of level 1..4 of InvAcc into the level above (without the
// activity and speed-bin values when add_activity is false) and completes the
// level (engine/inventory/rollup.cpp). A level outside 1..4 is refused.
void Rollup_Level(int level, ScenRec& scen, bool add_activity = true);
// Completes the calendar-year level (5) of InvAcc.
void Rollup_CY(int level, ScenRec& scen);

// ---- Inventory reports ----
void Print_Tkn_Header(ScenRec& scen, RunPosition& pos);
void Print_Tkn_Rec(std::string_view level_name, std::string_view label, int level, ScenRec& scen,
                   RunPosition& pos, int table, int time_index);
void Print_Tkn_Speeds(std::string_view level_name, ScenRec& scen, RunPosition& pos, int time_index);
void Print_Wt(int stage, ScenRec& scen, RunPosition& pos);

// ---- Detailed-type calculation and reports ----
void Quilmard_Calc(ScenRec& scen, RunPosition& pos);
// The rows of the position's model year in the model-year files.
void Print_My(ScenRec& scen, RunPosition& pos);
void Print_Cyw(ScenRec& scen, RunPosition& pos, IMProgramTable& programs);
void Print_Out(ScenRec& scen, RunPosition& pos, IMProgramTable& programs);

}  // namespace zanto::engine
