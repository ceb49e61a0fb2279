// The values a what-if data edit may hold, by item type, in the units its
// scenario file gives them (VQUNITS Y: degrees C, kPa and km; N: degrees F,
// psi and miles; travel in miles under types 11 to 14 and in km under 37 to
// 40 whatever the switch says): the range the model computes, outside which
// the scenario reader refuses a value, and the narrower range a data editor
// takes, outside which the reader takes a value with a warning. The reader
// and the replay of an edit take both from here.
//
// The model's ranges:
// - temperatures as the ZANTO temperature list (scenario/zanto_limits.hpp):
//   -40 C (-40 F) to 43.33 C (110 F);
// - relative humidities from 0 to 100 percent;
// - vapour pressures from 0 (a pressure below 0 is none) to 700 kPa, or 100
//   psi under VQUNITS N: the hot-soak factor is the exponential of the
//   pressure times up to 0.3555 a psi (the built-in coefficients), which in
//   single precision (largest number 3.4e38) the rates it multiplies no
//   longer hold from about 230 psi (1,600 kPa); at 100 psi it is about 1e15,
//   while petrol's vapour pressure lies below 110 kPa (16 psi);
// - speed fractions from 0 up: the share of an hour's travel in a speed bin
//   (the hour's shares add up to 1, checked apart);
// - travel, trips, population and idle time from 0 to 1e12 a cell, accrual
//   from 0 to 1e9 (km, or miles under VQUNITS N) a vehicle-year: no
//   quantity of them is below none (a negative population gives a negative
//   weight, and an area temperature of about a million degrees below zero),
//   and the run adds them up and multiplies them by each other and by the
//   rates in single precision: the area averages weight the weather by
//   travel and the odometers by population, the odometer adds up the
//   accrual of the ages and the basic rates grow with it, and an idle-time
//   edit scales a class's hours by the new value over the old (taken as at
//   least 1e-20). Alone, an idle time of about 3e18, an accrual of 1e19, a
//   population of 1e29 and travel or trips of 1e35 give numbers that are no
//   longer finite; with every edit at its top at once the run computes (a
//   test runs such a file). 1e12 is hundreds of times the world's vehicles
//   and more than ten times their travel in km a day, 1e9 km a thousand
//   times what a vehicle driven all year round covers;
// - technology-group fractions up to 1e12 percent, below it any number (a
//   negative fraction is passed over like a zero one, and fractions that do
//   not add up to 100 are scaled to it: each times 100 over the sum of the
//   ten, in single precision, which overflows from about 3e35; up to 1e12,
//   shares given as numbers of vehicles are taken);
// - interim I/M constants: any number (weights the model takes as they
//   stand).
// Every value must be a number (finite) whatever its type.
//
// The editors' ranges: the diurnal profile editor takes temperatures of 0 to
// 40 C, humidities of 0 to 100 % and vapour pressures of 44 to 96 kPa; the
// technology-group fraction editor fractions of 0 to 100 %; the speed
// fraction and activity editors refuse a value below 0, as the model does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zanto::scenario {

struct WISValueLimits {
    std::string_view what;  // "temperature", "relative humidity", ...
    std::string_view unit;  // "C", "F", "%", "kPa", "psi", "km", "miles"; "" for a count or a share
    // The values the model computes (inclusive; an infinite end is none).
    double model_min, model_max;
    // The values the data editor takes, where it takes fewer than the model.
    bool has_editor;
    double editor_min, editor_max;
    std::string_view editor;  // "the diurnal profile editor", ...
};

// The limits of the values of an item type under the metric switch (the
// header's VQUNITS); nullopt for a type that carries no values.
std::optional<WISValueLimits> WIS_ValueLimits(int item_type, bool metric);

// "-40 to 43.33 C", "0 kPa or more", "any number": the model's range, its
// ends rounded inwards to two decimals (so that both numbers shown are
// taken).
std::string WIS_ModelRangeText(const WISValueLimits& limits);
// "0 to 40 C": the editor's range.
std::string WIS_EditorRangeText(const WISValueLimits& limits);

// A finite value inside the model's range.
bool WIS_InModelRange(const WISValueLimits& limits, float value);
bool WIS_InEditorRange(const WISValueLimits& limits, float value);

// What a check of the values of a data edit found (WIS_CheckValues,
// scenario/wis_check.hpp).
struct WISValueCheck {
    // The first value outside the model's range ("" when none): the text, and
    // what the value may be ("allowed: -40 to 43.33 C").
    std::string refused;
    std::string allowed;
    // The values inside the model's range that the data editor would not
    // take ("" when none): the warning's text ("...; computed as given").
    std::string warning;
};

// A value as the messages show it: at most seven significant digits, no
// trailing zeros ("-100", "43.34", "3e+38").
std::string WIS_ValueText(float value);

}  // namespace zanto::scenario
