// The component factors of the exhaust correction factors that are pure
// evaluations: temperature, NOx humidity, altitude, load, fuel effect and
// high idle. Temperatures in degrees F, humidity in percent, specific
// humidity in grains of water per pound of dry air.
#pragma once

#include <array>
#include <cstdint>

#include "core/index_types.hpp"
#include "engine/factors/regimes.hpp"

namespace zanto::engine {

// The reference specific humidity of the NOx humidity correction.
inline constexpr float HUM_REF = 75.0f;

// The months of a season code: 15 (annual) gives 1..12, a month m gives m.
struct MonthRange {
    int first = 1;
    int last = 12;
    int count = 12;
};
MonthRange MonthsOfSeason(int season) noexcept;

// Temperature factor at T of pollutant p, mode m, group g, regime set r,
// class v, catalyst flag k (1 "NONE", 2 catalyst) and fuel f. Petrol
// and LPG catalyst groups of the light classes: a cubic in T - 75; PM: a
// quadratic in T; others: e^(c1 (T - 75)) below 75 F, e^(c2 (T - 75)) from
// 75 F. A result below 1.0E-5 gives 1.0.
float TmprCF_Eval(float t, Pollutant p, BasicMode m, int g, RegimeSet r, VehClass v, int k, Fuel f);

// The form of the temperature factor and its coefficients, for evaluating
// one group, pollutant, mode and regime set at many temperatures with the
// same result as TmprCF_Eval.
struct TmprForm {
    enum Kind { Cubic, Exponential, Quadratic } kind = Exponential;
    float c1 = 0.0f, c2 = 0.0f, c3 = 0.0f;
    bool zero = true;  // all coefficients 0: the factor is 1.0 at every finite T
    float at(float t) const noexcept;
};
TmprForm TmprFormOf(Pollutant p, BasicMode m, int g, RegimeSet r, VehClass v, int k, Fuel f);
// The forms of the regime sets NORM, MODR and HIGH, the same as TmprFormOf's
// of each (the form's kind does not depend on the set).
std::array<TmprForm, 3> TmprFormsOf(Pollutant p, BasicMode m, int g, VehClass v, int k, Fuel f);
// What TmprFormsOf makes its forms of: the kind, then the coefficients of
// NORM, MODR and HIGH, as bit patterns. The same words give the same forms.
using TmprFormsInputWords = std::array<std::uint32_t, 10>;
TmprFormsInputWords TmprFormsInputsOf(Pollutant p, BasicMode m, int g, VehClass v, int k, Fuel f);

// NOx humidity factor at T and RH for mode m, group g, regime set r; a
// result below 0.001 gives 1.0.
float NOxHumCF_Eval(float t, float rh, BasicMode m, int g, RegimeSet r);
// The coefficients NOxHumCF_Eval reads for mode m, group g, regime set r:
// the base humidity and the humidity coefficient.
struct NOxHumCoef {
    float base = 0.0f, coef = 0.0f;
};
NOxHumCoef NOxHumCoefOf(BasicMode m, int g, RegimeSet r);

// High-altitude multiplier of the built-in data: 1.3 (THC), 1.9 (CO), 0.6
// (NOx) in modes 2, 5 and 6 of the listed groups; 0 (no effect) elsewhere.
float ALT_FACTOR(Pollutant p, BasicMode m, int g) noexcept;
// Load multiplier of the built-in data: 1.0 everywhere.
float LOAD_FACTOR(Pollutant p, BasicMode m, int g) noexcept;
// High-idle ratio of fuel-month code 1 or 2 and a pollutant.
float HIIDLE_RATIO(int code, Pollutant p) noexcept;

// Altitude factor of the step's area (1.0 without sub-areas 5 and 6).
float AltCF_Eval(Pollutant p, BasicMode m, int g);
// Load factor of the step's area.
float LoadCF_Eval(Pollutant p, BasicMode m, int g);
// Fuel-effect factor of mode m, pollutant p, group g, model-year index y
// (1..76) at age (1..45) in month (1..15); a sum below 0.001 gives 1.0.
float FuelCF_Eval(BasicMode m, Pollutant p, int g, int y, int age, int month);
// The calendar years (model year + age - 1) the fuel-effect factor tells
// apart: its seasonal part's groups (before 1992, 1992-1995, 1996-2002,
// 2003, from 2004) by its diesel programme's (before 1997, 1997-2000,
// 2001-2007, from 2008), numbered 0 to kFuelYearClasses - 1. Two ages of a
// model year in the same class have the same factor in every month.
inline constexpr int kFuelYearClasses = 20;
int FuelYearClass(int year) noexcept;
// The numbers FuelCF_Eval works out the months of a season from for a
// calendar year, as words (for the key of kept factors): the year's groups,
// the area's diesel share, the eight petrol and eight diesel coefficients
// of the mode, pollutant and group, the months and each month's weight.
using FuelCfInputWords = std::array<std::uint32_t, 36>;
FuelCfInputWords FuelCfInputsOf(BasicMode m, Pollutant p, int g, int year, const MonthRange& months);
// High-idle factor over the months of the season: 1.0 but for idle (mode
// 7), and 1.0 with the option flag HIID.
float HiIdleCF_Eval(Pollutant p, BasicMode m, const MonthRange& months);

}  // namespace zanto::engine
