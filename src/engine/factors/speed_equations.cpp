// Speed-correction equations: the 65 formula types, their fixed break and
// reference speeds and the 4.0 cap. All arithmetic is single precision.
#include "engine/factors/speed_equations.hpp"

#include "core/messages.hpp"
#include "data/default_tables.hpp"

#include <algorithm>
#include <cmath>

namespace zanto::engine {

namespace {

constexpr float K = kKmPerMile;
// Types 162 and 165 place their breaks with this factor, while Pow converts with K in those types
// too.
constexpr float Ks = kKmPerMileShort;
constexpr float R = kRefSpeed;
constexpr float Rs = kRefSpeedShort;
constexpr float Rs2 = kRefSpeedShortSq;
constexpr float kLdBase = 27.4f;  // centre speed of the light-duty forms, mph

// The named forms of the equations over one record's coefficients. x is a
// speed in mph; the forms written in u use u = K x in km/h.
struct Forms {
    // The meaning of a coefficient depends on the type: c5 is a polynomial term in P4, a centre
    // speed in type 140 and an upper limit in km/h in type 144.
    float c1, c2, c3, c4, c5, c6;

    explicit Forms(const std::array<float, 6>& c)
        : c1(c[0]), c2(c[1]), c3(c[2]), c4(c[3]), c5(c[4]), c6(c[5]) {}

    float P3(float x) const { return c1 + c2 * x + c3 * x * x + c4 * x * x * x; }
    float P4(float x) const { return P3(x) + c5 * x * x * x * x; }
    float P5(float x) const { return P4(x) + c6 * x * x * x * x * x; }
    // Has no constant term, so Q(0) is 0 and type 106 gives exactly 1 at the base speed.
    float Q(float x) const { return c1 * x + c2 * x * x + c3 * x * x * x + c4 * x * x * x * x; }
    // Uses c3 to c6 only, which leaves c1 and c2 of the same record to Pow in PowThenExpH.
    float H(float x) const { return c3 * x + c4 * x * x + c5 * x * x * x + c6 * x * x * x * x; }
    float Pow(float x) const { return c1 * std::pow(K * x, c2); }
    float Logi(float x) const {
        // The logarithm needs a speed above 0; FactorAt returns before the equations for any other
        // speed.
        const float u = K * x;
        return c1 + c2 / (1.0f + std::exp(c4 * std::log(u) - c3 + c5 * u));
    }
    float Weib(float x) const { return c1 - c2 * std::exp(-c3 * std::pow(K * x, c4)); }
    float RecQ(float x) const {
        // The speed is held at 130 km/h, about 80.8 mph, so the curve is flat above it.
        const float m = std::min(K * x, 130.0f);
        return 1.0f / (c1 + c2 * m + c3 * m * m);
    }
    float ExpPow(float x) const {
        const float u = K * x;
        return c1 * std::pow(c2, u) * std::pow(u, c3);
    }
    // (c1 + c2 u)^(-1/c3), or 4.0 where the base of the power is not positive.
    float HypAt(float u) const {
        // Takes km/h, unlike the forms in x. With c1 = 1, c2 = 0.1, c3 = 1 and u = 30 the base is
        // 4 and the result 0.25; with c2 = -0.1 the base is -2 and the result 4.0.
        const float b = c1 + c2 * u;
        return b > 0.0f ? std::pow(b, -1.0f / c3) : 4.0f;
    }
    float ExpLog(float x) const {
        const float u = K * x;
        return std::exp(c1 + c3 * std::log(u) + c2 / u);
    }
    float Pow2(float x) const {
        const float u = K * x;
        return c1 * std::pow(u, c2) + c3 * std::pow(u, c4);
    }
    float Rat5(float x) const {
        const float u = K * x;
        return (c1 + c3 * u + c5 * u * u) / (1.0f + c2 * u + c4 * u * u);
    }
    float Rat6(float x) const {
        const float u = K * x;
        return (c1 + c3 * u + c5 * u * u + c6 / u) / (1.0f + c2 * u + c4 * u * u);
    }
    float Quad2(float x, float b) const {
        // The break itself belongs to the lower quadratic. Nothing makes the two pieces meet
        // there: that rests on the coefficients.
        return x <= b ? c1 + c2 * x + c3 * x * x : c4 + c5 * x + c6 * x * x;
    }
    float J(float x) const {
        const float d = x - kLdBase;
        return std::exp(c4 * d) + c5 * d * d;
    }

    // Power law in km/h below a km/h break, cubic (or quadratic) in mph above.
    float PowThenMph(float v, float break_kmh, bool cubic) const {
        // The break is compared in km/h but the upper polynomial takes mph. With a break of 45, 25
        // mph (40.2 km/h) uses the power law and 30 mph (48.3 km/h) the polynomial at 30.
        const float w = K * v;
        if (w <= break_kmh) return c1 * std::pow(w, c2);
        const float cube = cubic ? c6 * v * v * v : 0.0f;
        return c3 + c4 * v + c5 * v * v + cube;
    }
    // Power law up to the break, then the exponential of a quadratic in v - 27.4.
    float PowThenExpQuad(float v, float b) const {
        // Here the break is in mph, unlike the one of PowThenMph.
        if (v <= b) return Pow(v);
        const float x = v - kLdBase;
        return std::exp(c3 + c4 * x + c5 * x * x);
    }
    // Power law normalised at reference c6 (km/h) up to the km/h break, then a
    // quadratic in km/h normalised to meet it at the break.
    float PowThenKmhQuad(float v, float break_kmh) const {
        const float w = K * v;
        const float ref = c1 * std::pow(c6, c2);
        if (w <= break_kmh) return (c1 * std::pow(w, c2)) / ref;
        const float q_break = c3 + break_kmh * c4 + break_kmh * break_kmh * c5;
        // At the break the quadratic ratio is 1, which leaves the value of the power law there, so
        // the curve has no jump.
        return ((c3 + c4 * w + c5 * w * w) / q_break) * (c1 * std::pow(break_kmh, c2)) / ref;
    }
    // Power law normalised at the short reference speed up to break b, then
    // the exponential of H(v - base) scaled to meet it at b.
    float PowThenExpH(float v, float base, float b) const {
        if (v <= b) return Pow(v) / Pow(Rs);
        // The ratio of exponentials is 1 at b, so this joins the power law. The base speed only
        // shifts the argument of H.
        return (std::exp(H(v - base)) / std::exp(H(b - base))) * Pow(b) / Pow(Rs);
    }
    float KmhCubic(float w) const { return c1 + c2 * w + c3 * w * w + c4 * w * w * w; }
    // Equals the lower piece of Quad2 at the short reference speed, which lies below the breaks of
    // both types that divide by it, 151 and 164.
    float QuadAtShortRef() const { return c1 + c2 * Rs + c3 * Rs2; }
};

// Returns the factor before the cap. An unknown type is reported through known, leaving the error
// message to the caller.
float Evaluate(float v, float base, std::int32_t type, const Forms& f, bool& known) {
    known = true;
    switch (type) {
    case 101: return 1.0f;
    case 102: return f.P5(v);
    // A reference value that is not positive gives 1.0, that is no correction, instead of a
    // division. With 3 at v and 2 at the base speed the factor is 1.5. Types 108, 110, 154 and 156
    // guard their polynomial in the same way.
    case 103: { const float pb = f.P5(base); return pb > 0.0f ? f.P5(v) / pb : 1.0f; }
    case 104: return std::exp(f.P5(v));
    case 105: { const float eb = std::exp(f.P5(base)); return eb > 0.0f ? std::exp(f.P5(v)) / eb : 1.0f; }
    case 106: return std::exp(f.Q(v - base));
    case 107: {
        const float x = v - base;
        return (1.0f + f.c1 * x + f.c2 * x * x + f.c3 * x * x * x) * base / v;
    }
    case 108: { const float pb = f.P4(base); return pb > 0.0f ? f.P4(v) / pb : 1.0f; }
    // Subtracting the exponents gives the ratio of the two exponentials, so the factor is 1 at the
    // base speed without a division.
    case 109: return std::exp(f.P4(v) - f.P4(base));
    case 110: {
        const float pb = f.P4(base);
        return (pb > 0.0f && v > 0.0f) ? (f.P4(v) / pb) * (base / v) : 1.0f;
    }
    case 111: return f.c1 + f.c2 * v + f.c3 * v * v + f.c4 * std::exp(v) + f.c6 * std::log(v);
    case 112: return f.Quad2(v, 18.8f);
    case 113: return v <= 42.3f ? f.Pow(v) : f.c4 + f.c5 * v + f.c6 * v * v;
    case 114:
    case 116: return f.ExpPow(v) / f.ExpPow(R);
    case 115: return f.ExpPow(v) / f.ExpPow(kRefSpeed115);
    case 117: return f.Pow(v) / f.Pow(R);
    case 118: {
        // c3 is a break in km/h, divided by K to compare it with mph.
        if (v <= f.c3 / K) return f.Pow(v);
        const float w = K * v;
        return f.c4 * std::pow(f.c5, w) * std::pow(w, f.c6);
    }
    case 119:
    case 120: return f.RecQ(v) / f.RecQ(R);
    case 121:
    case 122: return f.Weib(v) / f.Weib(R);
    case 123: return f.Logi(v) / f.Logi(R);
    // Only v is limited, because the reference speed already lies below the limit.
    case 124: return f.Pow(std::min(v, 46.60284f)) / f.Pow(R);
    case 125: return f.HypAt(K * v) / f.HypAt(30.0f);
    case 126: return f.PowThenMph(v, 45.0f, true);
    case 127: return f.PowThenMph(v, 50.0f, true);
    case 128: return f.PowThenMph(v, 60.0f, true);
    case 129: return f.PowThenExpQuad(v, 27.961704f);
    case 130: return f.ExpLog(v) / f.ExpLog(R);
    case 131: {
        const float s = std::clamp(v, 5.0f, 55.0f);
        const float l = s <= 18.8f ? f.c1 + f.c2 * std::log(s) : f.c3 * std::pow(s, f.c4);
        // The divisor uses the logarithmic piece because the reference speed, 18.64 mph, is below
        // the 18.8 break.
        return l / (f.c1 + f.c2 * std::log(R));
    }
    case 132: return f.PowThenMph(v, 45.0f, false);
    case 133: return f.PowThenMph(v, 50.0f, false);
    case 134: return f.PowThenMph(v, 60.0f, false);
    case 135: return f.PowThenExpQuad(v, R);
    case 136: return f.P3(v);
    case 137: { const float er = std::exp(f.P5(R)); return er > 0.0f ? std::exp(f.P5(v)) / er : 1.0f; }
    case 138: return f.Pow2(v) / f.Pow2(R);
    case 139:
    case 141: {
        const float b = f.c3 / K;
        // Both speeds are limited to the break. With c3 = 20 km/h the break is 12.4 mph, below the
        // reference speed, so every speed from 12.4 mph up gives 1.
        return f.Pow(std::min(v, b)) / f.Pow(std::min(R, b));
    }
    case 140: return std::exp(f.Q(v - f.c5)) / std::exp(f.Q(R - f.c5));
    case 142: return f.Rat5(v) / f.Rat5(R);
    case 143: return f.KmhCubic(K * v);
    case 144: return f.KmhCubic(std::min(K * v, f.c5));
    case 145: {
        const float w = K * v;
        return w <= 50.0f ? f.c1 * std::pow(w, f.c2) : f.c3 + f.c4 * w + f.c5 * w * w;
    }
    case 146: {
        const float x = v - f.c4;
        const float y = R - f.c4;
        return ((1.0f + f.c1 * x + f.c2 * x * x + f.c3 * x * x * x) /
                (1.0f + f.c1 * y + f.c2 * y * y + f.c3 * y * y * y)) * R / v;
    }
    case 147: return f.Rat6(v) / f.Rat6(R);
    case 148: return f.Quad2(v, 15.0f);
    case 149: {
        const float b = f.c6 / K;
        // Limits both speeds as types 139 and 141 do; the break sits in c6 because Logi uses c1 to
        // c5.
        return f.Logi(std::min(v, b)) / f.Logi(std::min(R, b));
    }
    case 150: return f.PowThenKmhQuad(v, 50.0f);
    case 151: return f.Quad2(v, 18.8f) / f.QuadAtShortRef();
    case 152: {
        const float x = v - kLdBase;
        return std::exp(f.c1 * x) + f.c2 * x * x;
    }
    case 153: {
        const float x = v - kLdBase;
        return (std::exp(f.c1 * x) + f.c2 * x * x) / (std::exp(-8.754879f * f.c1) + 76.6479f * f.c2);
    }
    case 154: { const float pr = f.P4(Rs); return pr > 0.0f ? f.P4(v) / pr : 1.0f; }
    case 155: return std::exp(f.P4(v) - f.P4(Rs));
    case 156: {
        const float pr = f.P4(Rs);
        // The polynomial is normalised at the short reference speed, but the ratio base / v uses
        // the caller's base speed, so both affect the factor.
        return (pr > 0.0f && v > 0.0f) ? (f.P4(v) / pr) * (base / v) : 1.0f;
    }
    case 157: return std::exp(f.P5(v)) / std::exp(f.P5(Rs));
    case 158: return f.P5(v) / f.P5(Rs);
    case 159: return f.PowThenExpH(v, base, 43.505283f);
    case 160: return f.PowThenKmhQuad(v, 60.0f);
    case 161: return f.PowThenExpH(v, base, 46.612804f);
    case 162: {
        const float b = f.c3 / Ks;
        if (v <= b) return f.Pow(v) / f.Pow(R);
        // J(v) / J(b) is 1 at the break, so this piece continues the power law from there.
        return (f.J(v) / f.J(b)) * f.Pow(b) / f.Pow(R);
    }
    case 163: return f.PowThenExpH(v, base, 37.29024f);
    case 164: return f.Quad2(v, 24.86016f) / f.QuadAtShortRef();
    case 165: {
        const float u = Ks * v;
        if (u <= f.c3) return f.Pow(v) / f.Pow(Rs);
        // Above c3 the factor is a plain constant, not normalised. With c3 = 60 and c5 = 80, 45
        // mph (72.4 km/h) gives c4 and 55 mph (88.5 km/h) gives c6.
        return u <= f.c5 ? f.c4 : f.c6;
    }
    default: known = false; return 1.0f;
    }
}

}  // namespace

float SpeedEquations(float v, float base, std::int32_t type, const std::array<float, 6>& c) {
    bool known = true;
    const float factor = Evaluate(v, base, type, Forms(c), known);
    if (!known) {
        FatalErrorMsg("SpeedEquations", "Unknown equation type");
        return 1.0f;
    }
    // Only the upper side is limited: 5.2 becomes 4.0, while -0.3 passes unchanged. A NaN fails
    // the comparison and is returned as it is.
    return factor > kSpeedFactorCap ? kSpeedFactorCap : factor;
}

float SpeedEquations(float v, float base, const data::ScfEqnRec& record) {
    std::array<float, 6> c;
    std::copy_n(record.coef, 6, c.begin());
    return SpeedEquations(v, base, record.type, c);
}

}  // namespace zanto::engine
