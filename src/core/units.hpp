// Unit conversions at the program's edge: users enter and see kilometres,
// km/h, degrees Celsius and kilopascals; the model works in miles, mph,
// degrees Fahrenheit and pounds per square inch.
#pragma once

namespace zanto::units {

inline constexpr float kMilesPerKm = 0.6213712f;   // also mph per km/h
inline constexpr float kKmPerMile = 1.609344f;     // also km/h per mph
inline constexpr float kPsiPerKPa = 0.14503774f;
inline constexpr float kKPaPerPsi = 6.8947573f;

constexpr float CelsiusToFahrenheit(float celsius) noexcept { return celsius * 1.8f + 32.0f; }
constexpr float FahrenheitToCelsius(float fahrenheit) noexcept { return (fahrenheit - 32.0f) * (5.0f / 9.0f); }

}  // namespace zanto::units
