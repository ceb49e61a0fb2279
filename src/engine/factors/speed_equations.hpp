// Speed-correction equations: one equation record (a type 101..165 and six
// coefficients) evaluated at a speed, against a base speed where the type
// uses one. Speeds are in mph; the types that work in km/h convert inside.
// The factor is capped at 4.0 and has no lower limit.
#pragma once

#include "core/units.hpp"

#include <array>
#include <cstdint>

namespace zanto::data {
struct ScfEqnRec;
}

namespace zanto::engine {

// Highest factor an equation may give.
inline constexpr float kSpeedFactorCap = 4.0f;

// Conversion and reference speeds of the equations.
inline constexpr float kKmPerMile = units::kKmPerMile;  // w = K v, km/h from mph
inline constexpr float kKmPerMileShort = 1.609f;    // the shorter factor of some types
inline constexpr float kRefSpeed = 18.641136f;      // 30 km/h in mph (30 / 1.609344)
inline constexpr float kRefSpeedShort = 18.64512f;  // 30 / 1.609, mph
inline constexpr float kRefSpeed115 = 18.862593f;   // reference speed of type 115 only
inline constexpr float kRefSpeedShortSq = 347.6405f;

// Evaluates equation `type` with coefficients c1..c6 (c[0]..c[5]) at speed v
// (mph, already clamped by the caller) against the base speed (mph). A type
// outside 101..165 is an unrecoverable error ("Unknown equation type").
float SpeedEquations(float v, float base, std::int32_t type, const std::array<float, 6>& c);
// The same for a stored equation record (its type must not be -1).
float SpeedEquations(float v, float base, const data::ScfEqnRec& record);

}  // namespace zanto::engine
