// EV_REGFRAC: the evaporative regime fractions of the evaporative technology
// groups of the current model year, by regime, age, evaporative basic mode
// and slot. This is the evaporative basic-rate step's array (it fills it for
// each evaporative slot and zeroes it per model year); the I/M regime model
// reads it. Declared here on its own until it joins the evaporative step's
// definition.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "engine/factors/regimes.hpp"
#include "scenario/model_dims.hpp"

namespace zanto::engine {

using EvRegFracTable = Table<float, Dim<Regime, 1, 5>, Dim<Age, 1, kAgeCount>, Dim<BasicMode, 1, kBasicModes>,
                             Dim<TgSlot, 1, kTgSlotsUsed>>;

EvRegFracTable& EV_REGFRAC();

}  // namespace zanto::engine
