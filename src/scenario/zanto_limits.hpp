// The values the three ZANTO lists of a scenario (speeds, temperatures,
// relative humidities) may hold, in the user's units (km/h, degrees C,
// percent): the range in which the model computes them, beyond which the
// scenario reader refuses a value, and the narrower range the scenario
// editor's list editor takes, outside which the reader takes a value with a
// warning. The reader and the editor's pages take both from here.
//
// The model's ranges:
// - speeds from 0 (idle) to 160 km/h, the top of the scenario editor's speed
//   list: the speed equations are evaluated beyond the top speed bin (90 mph)
//   as they stand, and a speed far beyond it would carry their exponential
//   and polynomial forms out of any measured range;
// - temperatures from -40 C (-40 F) to 110 F. At 110 F the resting, diurnal
//   and running-loss corrections end (they hold their 110 F value above it,
//   while the hot-soak and exhaust temperature factors grow on until they
//   overflow). Below 40 F no correction is stated: the humidity,
//   air-conditioning, resting and diurnal terms are held at their value there
//   (or higher up), while the exhaust temperature factors and the hot-soak
//   exponent carry on with no stated domain. -40 C is colder than the
//   coldest month's mean temperature of any large city (the coldest,
//   Yakutsk, averages about -39 C in January), and every report labels it
//   (the impact files' whole degrees F in three columns end at -99 F, the
//   rate reports' whole degrees C at -99 C);
// - relative humidities from 0 to 100 percent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zanto::scenario {

enum class ZantoListKind { Speed, Temp, RH };

struct ZantoListLimits {
    std::string_view key;   // the scenario file's key (its singular form)
    std::string_view name;  // as the list editor names the list
    std::string_view unit;  // "km/h", "C", "%"
    // The values the model computes (inclusive).
    double model_min, model_max;
    // The values the list editor takes, and its value when none is entered.
    float editor_min, editor_max, editor_default;
};

const ZantoListLimits& ZantoLimits(ZantoListKind kind);

// The list a key of the scenario block names: ZANTO-SPEED(S), ZANTO-TEMP(S),
// ZANTO-RH(S) (upper case, as the reader compares keys); none for another.
std::optional<ZantoListKind> ZantoListOf(std::string_view key);

// "0 to 43.33 C": the model's range, its ends rounded inwards to two
// decimals (so that both numbers shown are taken).
std::string ModelRangeText(const ZantoListLimits& limits);
// "0 to 40 C": the list editor's range.
std::string EditorRangeText(const ZantoListLimits& limits);

// A range as the messages give it, its ends rounded inwards to two decimals
// (so that both numbers shown are taken) and without trailing zeros: "-40 to
// 43.33 C"; an infinite end is none ("0 kPa or more", "any number"); an end
// of ten million or more is written as a refused value is ("0 to 1e+12"). The
// unit may be "".
std::string LimitRangeText(double lo, double hi, std::string_view unit);

bool InModelRange(const ZantoListLimits& limits, float value);
bool InEditorRange(const ZantoListLimits& limits, float value);

}  // namespace zanto::scenario
