// The inventory calculation of one technology group (Talvek_Calc): the values
// taken once per call, the group's activity in the technology-group level of
// InvAcc, the months and soak shares the arithmetic averages over, then the
// age pass, the derived fuel, sulfur dioxide and lead, and the area
// accumulators by vehicle class (the AREA stage of InvResults).
//
// Units: activity per day (vehicles, miles, trips), emissions in tonnes.
#pragma once

#include "core/index_types.hpp"
#include "core/run_position.hpp"
#include "engine/factors/soak_time.hpp"
#include "engine/work/inv_acc.hpp"
#include "scenario/scen_rec.hpp"

namespace zanto::engine {

// The working values of one Talvek_Calc call, read by all its phases.
struct TalvekFrame {
    VehClass veh = VehClass::PC;
    int model_year_index = 0;  // 1..76 (model year - 1964)
    int cal_year = 0;
    int age = 0;               // cal_year - model year + 1
    bool is_evap = false;
    int slot = 0;              // 1..10
    Fuel fuel = Fuel::Petrol;
    DetailTable table{};       // the group's own: NCAT, CAT, DSL or LPG
    float tech_pop_frac = 0.0f;
    // Months the hourly arithmetic averages over: 1..12 with a count of 12 for
    // the annual season, else the season's own slot with a count of 1.
    int first_month = 0;
    int last_month = 0;
    int month_count = 0;
    SoakHourShares soak_day_split;  // SplitSoakByHour of the class (evaporative groups)
};

// The group's inventory into level 1 of InvAcc (which the caller has
// cleared) and its share into the area accumulators. Nothing for a model year
// older than 45 years or an empty slot; a group without a known fuel stops the
// run ("Unknown fuel type").
void Talvek_Calc(scenario::ScenRec& scen, RunPosition& pos);

// The share of the group among the vehicles of its fuel: its fraction in
// percent / 100 / the fuel's share of the class and model year; 0 when that
// share is not positive.
float TechPopFrac(float percent, float fuel_share);

// The phases of Talvek_Calc, in the order it runs them.
void Fill_TG_Activity(const scenario::ScenRec& scen, const RunPosition& pos, const TalvekFrame& f);
// The age pass (per-age rate set-up and the hourly emission arithmetic) and
// the derived fuel, sulfur dioxide and lead (talvek_arith.cpp).
void Talvek_Age_Pass(scenario::ScenRec& scen, RunPosition& pos, const TalvekFrame& f);
void Derive_Fuel_SOx_Pb(scenario::ScenRec& scen, const TalvekFrame& f);
void Accum_Area_Emis(const TalvekFrame& f);
void Accum_Area_NO2(const TalvekFrame& f);
void Scale_TG_Activity(const TalvekFrame& f);
void Accum_Area_Activity(const TalvekFrame& f);

}  // namespace zanto::engine
