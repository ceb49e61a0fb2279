// The ranges of the values of the data edits.
#include "scenario/wis_limits.hpp"

#include "core/units.hpp"
#include "scenario/zanto_limits.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

namespace zanto::scenario {

namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();

// The diurnal profile editor's fields, in degrees C, percent and kPa.
constexpr double kEditorColdestC = 0.0;
constexpr double kEditorWarmestC = 40.0;
constexpr double kEditorLowestKPa = 44.0;
constexpr double kEditorHighestKPa = 96.0;
// The technology-group fraction editor's field, in percent.
constexpr double kEditorTopFraction = 100.0;

// The tops of what the model computes (see the header): vapour pressures,
// activity a cell, accrual a vehicle-year and technology-group fractions.
constexpr double kTopKPa = 700.0;
constexpr double kTopPsi = 100.0;
constexpr double kTopActivity = 1.0e12;
constexpr double kTopAccrual = 1.0e9;
constexpr double kTopFraction = 1.0e12;

// A conversion of a range's end, kept clear of the rounding of the
// conversion itself (110 F, not 109.99999999999999).
double Converted(double v, double scale, double offset) {
    if (std::isinf(v)) return v;
    return std::round((v * scale + offset) * 1.0e9) / 1.0e9;
}

constexpr double kFPerC = 1.8;
constexpr double kFAtZeroC = 32.0;

WISValueLimits Temperature(bool metric) {
    const ZantoListLimits& z = ZantoLimits(ZantoListKind::Temp);
    if (metric)
        return {"temperature", "C", z.model_min, z.model_max, true, kEditorColdestC, kEditorWarmestC,
                "the diurnal profile editor"};
    return {"temperature",
            "F",
            Converted(z.model_min, kFPerC, kFAtZeroC),
            Converted(z.model_max, kFPerC, kFAtZeroC),
            true,
            Converted(kEditorColdestC, kFPerC, kFAtZeroC),
            Converted(kEditorWarmestC, kFPerC, kFAtZeroC),
            "the diurnal profile editor"};
}

WISValueLimits VapourPressure(bool metric) {
    const double psi = units::kPsiPerKPa;
    if (metric)
        return {"vapour pressure", "kPa", 0.0, kTopKPa, true, kEditorLowestKPa, kEditorHighestKPa,
                "the diurnal profile editor"};
    return {"vapour pressure",
            "psi",
            0.0,
            kTopPsi,
            true,
            Converted(kEditorLowestKPa, psi, 0.0),
            Converted(kEditorHighestKPa, psi, 0.0),
            "the diurnal profile editor"};
}

// From 0 to the top; the editors refuse a value below 0, as the model does.
WISValueLimits ZeroTo(double top, std::string_view what, std::string_view unit) {
    return {what, unit, 0.0, top, false, 0.0, kNone, ""};
}

}  // namespace

std::optional<WISValueLimits> WIS_ValueLimits(int t, bool metric) {
    switch (t) {
    case 1: return Temperature(metric);
    case 3: return WISValueLimits{"relative humidity", "%", 0.0, 100.0, false, 0.0, 100.0, ""};
    case 5: return VapourPressure(metric);
    case 7: return ZeroTo(kNone, "speed fraction", "");
    case 9: case 10:
        return WISValueLimits{"technology-group fraction", "%", -kNone, kTopFraction, true, 0.0, kEditorTopFraction,
                              "the technology-group fraction editor"};
    case 11: case 12: case 13: case 14: return ZeroTo(kTopActivity, "travel", "miles");
    case 37: case 38: case 39: case 40: return ZeroTo(kTopActivity, "travel", "km");
    case 15: case 16: case 17: case 18: return ZeroTo(kTopActivity, "trips", "");
    case 19: case 20: case 21: case 22: return ZeroTo(kTopActivity, "population", "");
    case 23: case 24: case 25: case 26: return ZeroTo(kTopAccrual, "accrual", metric ? "km" : "miles");
    case 27: return WISValueLimits{"interim I/M constant", "", -kNone, kNone, false, -kNone, kNone, ""};
    case 28: case 29: case 30: case 31: return ZeroTo(kTopActivity, "idle time", "");
    default: return std::nullopt;
    }
}

std::string WIS_ModelRangeText(const WISValueLimits& l) { return LimitRangeText(l.model_min, l.model_max, l.unit); }

std::string WIS_EditorRangeText(const WISValueLimits& l) {
    return LimitRangeText(l.editor_min, l.editor_max, l.unit);
}

bool WIS_InModelRange(const WISValueLimits& l, float value) {
    const double v = value;
    return std::isfinite(v) && v >= l.model_min && v <= l.model_max;
}

bool WIS_InEditorRange(const WISValueLimits& l, float value) {
    const double v = value;
    return !l.has_editor || (v >= l.editor_min && v <= l.editor_max);
}

std::string WIS_ValueText(float value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    return buf;
}

}  // namespace zanto::scenario
