// The built-in fleet and speed tables and the drivers that put their defaults
// back: annual mileage accrual by age, population growth rates, base-year
// population with its auxiliary twin, speed distributions and speed-correction
// equations. The per-sub-area default data are applied basin by basin
// (basins.hpp); parts of an array that no default covers keep their values.
//
// The arrays exist for the whole program run, zero-filled until the first
// reset. Reals are single precision, first index fastest.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "data/basins.hpp"
#include "scenario/model_dims.hpp"

#include <cstdint>

namespace zanto::data {


// Annual mileage accrual of a vehicle of each age, miles per year.
using AccrualAgeTable = Table<float, Dim<Age, 1, kAgeCount>, Dim<Fuel, 1, kFuelCount>, Dim<VehClass, 1, kVehClassCount>,
                              Dim<SubArea, 1, kSubAreaSlots>>;
// Annual fractional growth of the population (0.01 is one per cent a year),
// calendar years 1969..2041.
using PopGrowthRateTable = Table<float, Dim<int, 1969, 2041>, Dim<VehClass, 1, kVehClassCount>, Dim<Fuel, 1, kFuelCount>,
                                 Dim<SubArea, 1, kSubAreaSlots>>;
// Vehicle population by age in each base data year 2002..2016, whole vehicles.
using PopBaseTable = Table<float, Dim<Age, 1, kAgeCount>, Dim<VehClass, 1, kVehClassCount>, Dim<Fuel, 1, kFuelCount>,
                           Dim<int, 2002, 2016>, Dim<SubArea, 1, kSubAreaSlots>>;

// One speed-distribution record: four keys stored as reals and 16 rows of 19
// speed bins in percent (each row sums to 100 or is all zero).
struct SpeedDistRec {
    static constexpr int kColumns = 16;
    static constexpr int kPositions = 19;  // position 1 unused, 2..19 speed bins 1..18
    float sub_area;
    float calendar_year;  // the data year of the record
    float last_hour;  // last hour 0..23 of the period of the day the record covers
    float grade;      // 1..3
    float pct[kColumns][kPositions];  // [column - 1][position - 1]: the position varies fastest

    float value(int position, int column) const noexcept { return pct[column - 1][position - 1]; }
};
static_assert(sizeof(SpeedDistRec) == 308 * sizeof(float));
inline constexpr int kSpeedDistRecords = 123;
using SpeedDistTable = Table<SpeedDistRec, Dim<int, 1, kSpeedDistRecords>>;

// One speed-correction equation: its type (-1: no equation) and six coefficients.
struct ScfEqnRec {
    std::int32_t type;
    float coef[6];
};
inline constexpr ScfEqnRec kNoScfEqn = {-1, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
// Indexed by basic mode 1..10, pollutant, technology group 1..330, equation
// set 1..3 and grade 1..3 (the grade of the hourly speed fractions).
using ScfEqnTable = Table<ScfEqnRec, Dim<BasicMode, 1, 10>, Dim<Pollutant, 1, 11>, Dim<int, 1, kTechGroupCount>,
                          Dim<int, 1, 3>, Dim<int, 1, 3>>;

// The program-wide arrays.
AccrualAgeTable& ACCRUAL_AGE();
PopGrowthRateTable& Pop_Growth_Rate();
PopBaseTable& POP_BASE();
PopBaseTable& POP_BASE_AUX();
SpeedDistTable& SPEED_DIST();
ScfEqnTable& SCF_EQN();

// Drivers (no arguments, no result, nothing reported).
// Built-in accrual of sub-areas 1..69, basins 1..15 in order.
void Load_Accrual_Defaults();
// Built-in growth rates of sub-areas 1..69, basins 1..15 in order.
void Load_Pop_Growth_Defaults();
// Sub-area 70 of the growth rates: zero, then the built-in petrol and diesel
// columns of class 19.
void Reset_Growth_AllArea();
// Base population of sub-areas 1..69 (only the territory carries values).
void Load_PopBase_Defaults();
// Zeroes sub-area 70 of the base population.
void Zero_PopBase_AllArea();
// Zeroes the auxiliary base population: sub-areas 1..69 basin by basin, then 70.
void Reset_PopArrays();
// Copies the 123 built-in speed-distribution records.
void Load_SpeedDist_Defaults();
// Rebuilds the speed-correction equations: every record empty, the built-in
// grade-1 equations of sets 1, 2 and 3 in six blocks, then grade 1 copied
// into grades 2 and 3.
void Load_SCF_Defaults();

}  // namespace zanto::data
