// The activity arrays: per sub-area vehicle population by age, odometer by
// age, and weekday travel, trip starts and idle time by hour slot and age, by
// vehicle class and fuel. The population build of each calendar year zeroes
// and fills them; the activity sums, the area averaging and the editors read
// them. They are large (about 84 MB together), so they are allocated once, on
// first use, and reused: zeroing never reallocates, and nothing frees them.
// Only the territory's sub-area is normally written, so the three large ones
// (travel, starts, idle time) are cleared slice by slice, only where written.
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
// Every array all zero again: the start of each population build. The five
// small arrays are cleared in place where they are not zero already (a read
// of the rest); of travel, starts and idle time
// only the slices noted as written since the last clear (below) are cleared,
// so that a run's pages stay mapped and the sub-areas it never uses are never
// touched.
void Zero_All_Area_Activity();
// Notes that travel, starts or idle time of one sub-area (1..70) may have been
// written: the next Zero_All_Area_Activity clears that sub-area's slices.
// Every writer of those three arrays calls it for the sub-areas it writes.
void Note_Area_Activity_Written(SubArea sub_area) noexcept;
// True once the arrays exist.
bool Area_Activity_Allocated() noexcept;

// The arrays. A reader that comes before the first population build gets
// them allocated and all zero. Whoever takes all eight at once may write any
// of them: every sub-area counts as written.
ActivityArrays& Area_Activity();
// The same without that note, for the single-array accessors below.
ActivityArrays& Area_Activity_Storage();
inline OdoAgeTable& ODO_AGE() { return Area_Activity_Storage().odo_age; }
inline OdoAgeVktwTable& ODO_AGE_VKTW() { return Area_Activity_Storage().odo_age_vktw; }
inline AreaVktTable& AREA_VKT() { return Area_Activity_Storage().area_vkt; }
inline AreaHourAgeTable& AREA_STARTS() { return Area_Activity_Storage().area_starts; }
inline AreaHourAgeTable& AREA_IDLE() { return Area_Activity_Storage().area_idle; }
inline AreaAgePopTable& ALL_AREA_AGE_POP() { return Area_Activity_Storage().all_area_age_pop; }
inline AreaAgePopTable& AREA_AGE_POP_B() { return Area_Activity_Storage().area_age_pop_b; }
inline AreaAgePopTable& AREA_AGE_POP_C() { return Area_Activity_Storage().area_age_pop_c; }

}  // namespace zanto::data
