// The activity arrays: per sub-area vehicle population by age, odometer by
// age, and weekday travel, trip starts and idle time by hour slot and age, by
// vehicle class and fuel. The population build of each calendar year zeroes
// and fills them; the activity sums, the area averaging and the editors read
// them. They are large (about 84 MB together), so they are allocated once, on
// first use, and reused: zeroing never reallocates, and nothing frees them.
//
// Index conventions (first index fastest; the sub-area is always last, so one
// sub-area's data are one contiguous slice):
//   age 1..45 (1 the calendar year's newest model year), class 1..21,
//   fuel 1..3 with slot 4 for all fuels where it exists, hour slot 1..25
//   (1..24 the hours, 25 the whole day), sub-area 1..70.
// Odometer values are in units of 10,000 miles; travel in miles per weekday;
// idle time in minutes per vehicle.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "data/basins.hpp"
#include "scenario/model_dims.hpp"

namespace zanto::data {

using Hour = int;     // hour slot 1..25

using OdoAgeTable = Table<float, Dim<Age, 1, kAgeCount>, Dim<Fuel, 1, kFuelCount>, Dim<VehClass, 1, kVehClassCount>,
                          Dim<SubArea, 1, kSubAreaSlots>>;
using OdoAgeVktwTable = Table<float, Dim<Age, 1, kAgeCount>, Dim<VehClass, 1, kVehClassCount>,
                              Dim<SubArea, 1, kSubAreaSlots>>;
// Travel: the hour slot first, then the age.
using AreaVktTable = Table<float, Dim<Hour, 1, kDaySlot>, Dim<Age, 1, kAgeCount>, Dim<VehClass, 1, kVehClassCount>,
                           Dim<Fuel, 1, kAllFuels>, Dim<SubArea, 1, kSubAreaSlots>>;
// Starts and idle time: the age first, then the hour slot.
using AreaHourAgeTable = Table<float, Dim<Age, 1, kAgeCount>, Dim<Hour, 1, kDaySlot>, Dim<VehClass, 1, kVehClassCount>,
                               Dim<Fuel, 1, kAllFuels>, Dim<SubArea, 1, kSubAreaSlots>>;
using AreaAgePopTable = Table<float, Dim<Age, 1, kAgeCount>, Dim<VehClass, 1, kVehClassCount>, Dim<Fuel, 1, kAllFuels>,
                              Dim<SubArea, 1, kSubAreaSlots>>;

// The eight arrays, in their order of allocation.
struct ActivityArrays {
    OdoAgeTable odo_age;               // ODO_AGE
    OdoAgeVktwTable odo_age_vktw;      // ODO_AGE_VKTW
    AreaVktTable area_vkt;             // AREA_VKT
    AreaHourAgeTable area_starts;      // AREA_STARTS
    AreaHourAgeTable area_idle;        // AREA_IDLE
    AreaAgePopTable all_area_age_pop;  // ALL_AREA_AGE_POP
    AreaAgePopTable area_age_pop_b;    // AREA_AGE_POP_B
    AreaAgePopTable area_age_pop_c;    // AREA_AGE_POP_C
};

// Allocates the eight arrays (zeroed) unless they exist already.
void Alloc_Area_Activity();
// Allocates when needed, then zeroes the slice of one sub-area (1..70) in all
// eight arrays. Another sub-area number touches nothing.
void Zero_Area_Activity(int sub_area);
// Zero_Area_Activity for every sub-area 1..70: the start of each population build.
void Zero_All_Area_Activity();
// True once the arrays exist.
bool Area_Activity_Allocated() noexcept;

// The arrays. A reader that comes before the first population build gets
// them allocated and all zero.
ActivityArrays& Area_Activity();
inline OdoAgeTable& ODO_AGE() { return Area_Activity().odo_age; }
inline OdoAgeVktwTable& ODO_AGE_VKTW() { return Area_Activity().odo_age_vktw; }
inline AreaVktTable& AREA_VKT() { return Area_Activity().area_vkt; }
inline AreaHourAgeTable& AREA_STARTS() { return Area_Activity().area_starts; }
inline AreaHourAgeTable& AREA_IDLE() { return Area_Activity().area_idle; }
inline AreaAgePopTable& ALL_AREA_AGE_POP() { return Area_Activity().all_area_age_pop; }
inline AreaAgePopTable& AREA_AGE_POP_B() { return Area_Activity().area_age_pop_b; }
inline AreaAgePopTable& AREA_AGE_POP_C() { return Area_Activity().area_age_pop_c; }

}  // namespace zanto::data
