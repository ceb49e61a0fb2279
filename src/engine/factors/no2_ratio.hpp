// The share of NO2 in the NOx exhaust of a technology group: a constant per
// fuel, per class and group for diesels, and power laws of the vehicle age
// (diesel cars and vans, LPG buses); never below 0.005.
#pragma once

#include "core/index_types.hpp"

namespace zanto::engine {

// NO2 share of the NOx of the exhaust group in slot 1..10 of TG_SLOTS, for
// one of the 21 vehicle classes at age 1..45. An empty slot or a group
// without fuel letter counts as petrol (0.05). A class and group the tables
// do not cover give 1.0 (all NOx counted as NO2), with one quiet warning per
// class and group per scenario. A class, slot or age out of range is an
// error (1.0).
double NO2_Ratio(VehClass veh_class, int slot, int age);

// The diesel table: the NO2 share of group `group` in class `veh_class` at
// `age`, or a negative value when the class has no such group (the classes
// after FBDD have none).
float NO2_DieselShare(VehClass veh_class, int group, int age);

// Forgets the warnings given, so that the next scenario warns again.
void Reset_NO2_Notices();

}  // namespace zanto::engine
