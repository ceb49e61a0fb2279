// Activity sums: read the activity data of one sub-area or of the sub-areas
// of the area loop list at four levels (total, by vehicle class, by class and
// fuel, detail by age or hour), and spread an edited aggregate back over the
// detailed cells of the activity arrays. Also the rebuild of the cumulative
// odometer from the accrual.
//
// Every routine takes the scenario record (only its area method is read) and
// an applies-to record (its sub-area; Put_VMT_Sum also its class and fuel),
// then four optional level arguments in level order. A null pointer is an
// absent argument: it is never read or written. A Get_ routine writes each
// present level; a Put_ routine takes the edited values from each present
// level, coarsest first. No routine converts units: travel and accrual are in
// miles, odometer in 10,000 miles, idle time in minutes per vehicle.
//
// The routines keep program-wide work tables and are not re-entrant; only
// one thread uses the activity data at a time.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "scenario/model_dims.hpp"

namespace zanto::scenario {
struct ScenRec;
struct WISAppliesTo;
}

namespace zanto::engine {

// The six activity quantities, each with its pair of sum routines.
enum class ActivityDataType : int {
    Population = 1,       // vehicles, by age          Get_Pop_Sum / Put_Pop_Sum
    Accrual = 2,          // miles per vehicle-year    Get_Odo_Sum / Put_Odo_Sum
    WeightedAccrual = 3,  // population-weighted       Get_Odo_Sum_Norm / Put_Odo_Sum_Norm
    Vmt = 4,              // miles per weekday, by hour  Get_Vmt_Sum / Put_VMT_Sum
    Starts = 5,           // starts per weekday, by hour Get_Starts_Sum / Put_Starts_Sum
    Idle = 6,             // minutes per vehicle, by hour Get_Idle_Sum / Put_Idle_Sum
};

// The four levels of an aggregate, coarsest first.
enum class SumLevel : int { Total = 1, ByClass = 2, ByClassFuel = 3, Detail = 4 };

// Level arguments (first index fastest).
using ClassSums = Table<float, Dim<VehClass, 1, kVehClassCount>>;
using ClassFuelSums = Table<float, Dim<VehClass, 1, kVehClassCount>, Dim<Fuel, 1, kFuelCount>>;
using AgeDetailSums = Table<float, Dim<Age, 1, kAgeCount>, Dim<VehClass, 1, kVehClassCount>,
                            Dim<Fuel, 1, kFuelCount>>;
using HourDetailSums = Table<float, Dim<Hour, 1, kHourCount>, Dim<VehClass, 1, kVehClassCount>,
                             Dim<Fuel, 1, kFuelCount>>;
// The 24 hours of one class and fuel (Put_VMT_Sum's detail).
using HourSums = Table<float, Dim<Hour, 1, kHourCount>>;

// ---- Plain sums ----
// Area selection: all listed sub-areas when the sub-area is below 1 or the
// area method is 2 or 3, else the one sub-area, which must be 1..70
// ("Area arguments inconsistent" otherwise).

// Population (ALL_AREA_AGE_POP). Bad sub-area: every present level is 0.
void Get_Pop_Sum(const scenario::ScenRec& scen, const scenario::WISAppliesTo& at, float* total = nullptr,
                 ClassSums* by_class = nullptr, ClassFuelSums* by_class_fuel = nullptr,
                 AgeDetailSums* detail = nullptr);
// Absolute accrual (ACCRUAL_AGE), summed (not averaged) over sub-areas.
// Bad sub-area: every present level is 0.
void Get_Odo_Sum(const scenario::ScenRec& scen, const scenario::WISAppliesTo& at, float* total = nullptr,
                 ClassSums* by_class = nullptr, ClassFuelSums* by_class_fuel = nullptr,
                 AgeDetailSums* detail = nullptr);
// Travel (AREA_VKT), hours 1..24 summed for the day. Bad sub-area: the
// arguments are left as passed.
void Get_Vmt_Sum(const scenario::ScenRec& scen, const scenario::WISAppliesTo& at, float* total = nullptr,
                 ClassSums* by_class = nullptr, ClassFuelSums* by_class_fuel = nullptr,
                 HourDetailSums* detail = nullptr);
// Trip starts (AREA_STARTS). Bad sub-area: every present level is 0.
void Get_Starts_Sum(const scenario::ScenRec& scen, const scenario::WISAppliesTo& at, float* total = nullptr,
                    ClassSums* by_class = nullptr, ClassFuelSums* by_class_fuel = nullptr,
                    HourDetailSums* detail = nullptr);

// ---- Population-weighted sums ----
// Accrual weighted by population; the detail is the accrual itself (the plain
// mean over the listed sub-areas).
void Get_Odo_Sum_Norm(const scenario::ScenRec& scen, const scenario::WISAppliesTo& at, float* total = nullptr,
                      ClassSums* by_class = nullptr, ClassFuelSums* by_class_fuel = nullptr,
                      AgeDetailSums* detail = nullptr);
// Idle time weighted by population: by class and fuel (minutes per
// vehicle-day) and detail (minutes per vehicle-hour). The total and by-class
// arguments are accepted and never written. Area methods 2 and 3 select the
// listed sub-areas; otherwise only a sub-area 1..70 is selected, and none
// gives zeros.
void Get_Idle_Sum(const scenario::ScenRec& scen, const scenario::WISAppliesTo& at, float* total = nullptr,
                  ClassSums* by_class = nullptr, ClassFuelSums* by_class_fuel = nullptr,
                  HourDetailSums* detail = nullptr);

// ---- Proportional redistribution ----
// Each present level is met by multiplying the stored cells under each
// edited cell by new / current, re-reading the aggregate, at most three
// passes; then the derived all-fuels (and whole-day) slots of the targets are
// rebuilt. A cell whose current aggregate is 0 cannot be given a value this
// way: it stays 0 and a warning names it.

// Population. Area methods 2 and 3 need a sub-area outside 1..70, method 1
// one inside; otherwise nothing happens and the result is false. The detail
// level of a single target sub-area is stored as given. True when the last
// level worked changed stored population.
bool Put_Pop_Sum(const scenario::ScenRec& scen, const scenario::WISAppliesTo& at, const float* total = nullptr,
                 const ClassSums* by_class = nullptr, const ClassFuelSums* by_class_fuel = nullptr,
                 const AgeDetailSums* detail = nullptr);
// Trip starts; the area selection of the plain sums.
void Put_Starts_Sum(const scenario::ScenRec& scen, const scenario::WISAppliesTo& at, const float* total = nullptr,
                    const ClassSums* by_class = nullptr, const ClassFuelSums* by_class_fuel = nullptr,
                    const HourDetailSums* detail = nullptr);
// Travel; the area rule of Put_Pop_Sum. Below the total one cell is edited:
// the class of the applies-to record, its class and fuel, or the 24 hours of
// its class and fuel.
void Put_VMT_Sum(const scenario::ScenRec& scen, const scenario::WISAppliesTo& at, const float* total = nullptr,
                 const float* by_class = nullptr, const float* by_class_fuel = nullptr,
                 const HourSums* detail = nullptr);
// Population-weighted accrual; the area selection of the plain sums; the
// population stays as it is.
void Put_Odo_Sum_Norm(const scenario::ScenRec& scen, const scenario::WISAppliesTo& at,
                      const float* total = nullptr, const ClassSums* by_class = nullptr,
                      const ClassFuelSums* by_class_fuel = nullptr, const AgeDetailSums* detail = nullptr);

// ---- Accrual scaling and odometer ----
// Absolute accrual: one pass per level, ratio new / max(1, current). Changes
// ACCRUAL_AGE only; call Calc_Cum_Odo afterwards.
void Put_Odo_Sum(const scenario::ScenRec& scen, const scenario::WISAppliesTo& at, const float* total = nullptr,
                 const ClassSums* by_class = nullptr, const ClassFuelSums* by_class_fuel = nullptr,
                 const AgeDetailSums* detail = nullptr);
// ODO_AGE(k) = (accrual of ages 1..k) / 10000 for every sub-area, or, with
// the "ONEA" option, for the sub-areas that the record's selection accepts.
void Calc_Cum_Odo(const scenario::WISAppliesTo& at);

// ---- Idle-time edits ----
// By class and fuel (the current hourly profile scaled to the new daily
// value) or detail (the new hourly values); every age of the target sub-area
// gets the same profile. Under area methods 2 and 3 the target is the first
// listed sub-area, and its result is copied to the other listed sub-areas.
// The total and by-class arguments are accepted and never read.
void Put_Idle_Sum(const scenario::ScenRec& scen, const scenario::WISAppliesTo& at, const float* total = nullptr,
                  const ClassSums* by_class = nullptr, const ClassFuelSums* by_class_fuel = nullptr,
                  const HourDetailSums* detail = nullptr);

// Forgets which unmet edits were already warned about, so that the next
// replay warns again. The warnings are also forgotten whenever a routine is
// called with another scenario than the one before.
void Reset_Sum_Warnings();

}  // namespace zanto::engine
