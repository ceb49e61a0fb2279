// Start-mode rate copies: the basic-rate step never computes basic mode 6
// (the start increment of UC bag 1); it is filled from the first bag of the
// class's test cycle, mode 4 (UC bag 1) for the unified-cycle classes and
// mode 1 (FTP bag 1) for the others, in the rates without I/M, before and
// after I/M of the exhaust pollutants.
#pragma once

#include "core/index_types.hpp"

namespace zanto::engine {

// Every age and slot of the model year, for one of the 21 classes.
void CopyPolRates_MY(VehClass veh_class);
// Every age of one slot 1..10.
void CopyPolRates_Slot(VehClass veh_class, int slot);
// One age 1..45 and slot 1..10.
void CopyPolRates_TG(int age, VehClass veh_class, int slot);

}  // namespace zanto::engine
