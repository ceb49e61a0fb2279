// The ranges of the ZANTO lists.
#include "scenario/zanto_limits.hpp"

#include <cmath>
#include <cstdio>

namespace zanto::scenario {

namespace {

// The highest speed the program offers, in km/h (the speed equations carry
// on beyond the top bin of 90 mph), the top of the resting, diurnal and
// running-loss corrections, in degrees F, and the coldest temperature a rate
// is computed for, in degrees C (the floor of the header's reasons).
constexpr double kTopSpeedKmh = 160.0;
constexpr double kTopEvapF = 110.0;
constexpr double kColdestC = -40.0;

constexpr double CelsiusOf(double fahrenheit) { return (fahrenheit - 32.0) * 5.0 / 9.0; }

constexpr ZantoListLimits kLimits[] = {
    {"ZANTO-SPEED", "speed", "km/h", 0.0, kTopSpeedKmh, 0.0f, static_cast<float>(kTopSpeedKmh), 35.0f},
    {"ZANTO-TEMP", "temperature", "C", kColdestC, CelsiusOf(kTopEvapF), 0.0f, 40.0f, 25.0f},
    {"ZANTO-RH", "rel hum", "%", 0.0, 100.0, 0.0f, 100.0f, 60.0f},
};

// A number with at most two decimals, without trailing zeros; one of ten
// million or more in the exponent form a refused value is shown in ("1e+12").
std::string LimitNumber(double v) {
    char buf[64];
    if (std::fabs(v) >= 1.0e7) {
        std::snprintf(buf, sizeof buf, "%.7g", v);
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s(buf);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

std::string WithUnit(std::string text, std::string_view unit) {
    if (!unit.empty()) text += " " + std::string(unit);
    return text;
}

}  // namespace

const ZantoListLimits& ZantoLimits(ZantoListKind kind) { return kLimits[static_cast<int>(kind)]; }

std::optional<ZantoListKind> ZantoListOf(std::string_view key) {
    for (ZantoListKind k : {ZantoListKind::Speed, ZantoListKind::Temp, ZantoListKind::RH}) {
        const std::string_view singular = ZantoLimits(k).key;
        if (key == singular || (key.size() == singular.size() + 1 && key.starts_with(singular) && key.back() == 'S'))
            return k;
    }
    return std::nullopt;
}

std::string LimitRangeText(double lo, double hi, std::string_view unit) {
    const double l = std::isinf(lo) ? lo : std::ceil(lo * 100.0 - 1e-9) / 100.0;
    const double h = std::isinf(hi) ? hi : std::floor(hi * 100.0 + 1e-9) / 100.0;
    if (std::isinf(l) && std::isinf(h)) return "any number";
    if (std::isinf(h)) return WithUnit(LimitNumber(l), unit) + " or more";
    if (std::isinf(l)) return WithUnit(LimitNumber(h), unit) + " or less";
    return WithUnit(LimitNumber(l) + " to " + LimitNumber(h), unit);
}

std::string ModelRangeText(const ZantoListLimits& l) { return LimitRangeText(l.model_min, l.model_max, l.unit); }

std::string EditorRangeText(const ZantoListLimits& l) { return LimitRangeText(l.editor_min, l.editor_max, l.unit); }

bool InModelRange(const ZantoListLimits& l, float value) {
    const double v = value;
    return v >= l.model_min && v <= l.model_max;
}

bool InEditorRange(const ZantoListLimits& l, float value) { return value >= l.editor_min && value <= l.editor_max; }

}  // namespace zanto::scenario
