// The NOx start rate of an SCR exhaust group in the fleet-rate calculation.
#pragma once

#include "core/index_types.hpp"

namespace zanto::engine {

// Writes the group's NOx zero-mile rate of mode 1 (the Normal regime's) into
// the NOx start-mode cells (age, NOx, 6, slot) of the ALL and NORM sets of
// TG_BER_NO_IM, TG_BER_PRE_IM and TG_BER_POST_IM; MODR and HIGH keep
// theirs. The pollutant is always NOx. Arrays not allocated, and an age or
// slot outside them, are left alone.
void Put_Zanto_Profile(int age, Pollutant pollutant, int slot);

}  // namespace zanto::engine
