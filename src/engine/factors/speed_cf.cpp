// Speed-correction lookups (see the header).
#include "engine/factors/speed_cf.hpp"

#include "core/options.hpp"
#include "core/run_position.hpp"
#include "data/default_tables.hpp"
#include "engine/factors/array_utils.hpp"
#include "engine/factors/cf_checks.hpp"
#include "engine/factors/speed_equations.hpp"
#include "engine/factors/tg_slots.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace zanto::engine {

namespace {

using data::SCF_EQN;
using data::ScfEqnRec;

// Any positive speed below this is evaluated as 5 mph, so 3 mph gives the factor of 5 mph.
constexpr float kMinSpeed = 5.0f;
constexpr float kHeavyMaxSpeed = 40.39f;
constexpr float kUcBag2MinSpeed = 2.5f;
constexpr float kUcBag2MaxSpeed = 65.0f;

// Classes whose equations hold up to 40.39 mph only.
constexpr bool SlowClass(VehClass c) noexcept {
    const int v = static_cast<int>(c);
    return v == 6 || v == 7 || (v >= 11 && v <= 15);
}

// The checks every lookup makes of its caller's indices.
bool LookupIndices(const char* routine, VehClass v, int tg, Pollutant p, BasicMode mode, RegimeSet r) {
    // The chain stops at the first index out of range. It has to pass before RuleOf and Bins run,
    // since they use the indices unchecked.
    return IndexInRange(routine, "Vehicle class", static_cast<int>(v), 1, kVehClassCount) &&
           IndexInRange(routine, "Technology group", tg, 1, kTechGroupCount) &&
           IndexInRange(routine, "Pollutant", static_cast<int>(p), 1, 11) &&
           IndexInRange(routine, "Basic mode", index_value(mode), 1, kBasicModes) &&
           IndexInRange(routine, "Regime set", static_cast<int>(r), 1, 3);
}

// Base speed and speed clamp of one lookup.
struct SpeedRule {
    float base = 0.0f;
    float lo = kMinSpeed;
    float hi = 0.0f;  // 0: no upper limit
};

SpeedRule RuleOf(VehClass v, int tg, BasicMode mode) {
    SpeedRule rule;
    const Fuel fuel = Get_TG_Fuel(tg, false);
    // This case sets base, floor and ceiling together and is tested first, so the 40.39 mph limit
    // of SlowClass is not applied here. Other fuels in the same mode take the general rule below.
    if (mode == exh_mode::UcBag2 && UC_CLASS(v) && (fuel == Fuel::Petrol || fuel == Fuel::LPG)) {
        rule.base = kUcBag2PetrolBase;
        rule.lo = kUcBag2MinSpeed;
        rule.hi = kUcBag2MaxSpeed;
    } else {
        rule.base = BASE_SPEED(mode, v);
        if (SlowClass(v)) rule.hi = kHeavyMaxSpeed;
    }
    return rule;
}

float FactorAt(float s, const SpeedRule& rule, const ScfEqnRec& rec) {
    // Written as a negated test so that a NaN speed also gives 0. It comes before the type test,
    // so a zero speed gives 0 even where there is no equation.
    if (!(s > 0.0f)) return 0.0f;
    // Type -1 has to be caught here: SpeedEquations would treat it as an unknown type and raise a
    // fatal error.
    if (rec.type == -1) return 1.0f;  // no equation: no correction
    s = std::max(s, rule.lo);
    if (rule.hi > 0.0f) s = std::min(s, rule.hi);
    return SpeedEquations(s, rule.base, rec);
}

// Factors of the three grades at speeds[0..n) into bins 1..n (indices checked).
void Bins(VehClass v, int tg, Pollutant p, BasicMode mode, RegimeSet r, int n, const float* speeds,
          ScfByBinTable& factors) {
    // The rule depends on neither grade nor speed, so one serves the whole lookup.
    const SpeedRule rule = RuleOf(v, tg, mode);
    for (int g = 1; g <= kSpeedGrades; ++g) {
        const ScfEqnRec& rec = SCF_EQN()(mode, p, tg, static_cast<int>(r), g);
        // Bins are written through a pointer from bin 1, which relies on the bins of one regime
        // set and grade lying side by side. Bins past n keep their earlier values.
        float* out = &factors(SpeedBin{1}, r, g);
        for (int j = 0; j < n; ++j) out[j] = FactorAt(speeds[j], rule, rec);
    }
}

// The speed-fraction row of an hour 1..24, class and grade (bins 1..91).
const float* FracRow(int hour, VehClass v, int grade) { return &SPDFRAC_AVG()(1, index_from<Hour>(hour), v, grade); }

// Bin count and midpoints of the hour's stored scheme.
int HourScheme(int hour, VehClass v, int& code, std::array<float, kSpeedBinsMax>& mids) {
    // The scheme code is read from the grade 1 row only and applies to all three grades. The cell
    // number counts from 1, hence the - 1.
    code = StoredSpeedCode(FracRow(hour, v, 1)[kSpeedCodeCell - 1]);
    // Any code other than 1 and 10 is read as 5, so a stored 0 selects scheme 5.
    if (code != 1 && code != 10) code = 5;
    return Get_SpeedBinMids(code, mids);
}

// The fraction-weighted sum of the factors of regime set r over the grades.
float WeightedSum(VehClass v, int tg, Pollutant p, BasicMode mode, int hour, RegimeSet r, int n,
                  const std::array<float, kSpeedBinsMax>& mids, const ScfByBinTable& factors) {
    // The sum is not divided by the total of the fractions: fractions 0.25 and 0.75 with factors
    // 1.0 and 2.0 give 1.75, and halving both fractions halves the result.
    float result = 0.0f;
    const bool test = OptionIsSet(OptionFlag::TEST);
    for (int g = 1; g <= kSpeedGrades; ++g) {
        const float* frac = FracRow(hour, v, g);
        const float* f = &factors(SpeedBin{1}, r, g);
        bool negative = false;
        for (int j = 0; j < n; ++j) {
            result += frac[j] * f[j];
            negative = negative || f[j] < 0.0f;
        }
        // The equations have no lower limit, so a factor can be negative; it still counts in the
        // sum. The dump receives the running sum up to this grade, not the final result.
        if (test && negative)
            DumpAvgSCF(v, hour, r, g, tg, p, mode, n, std::span<const float>(mids.data(), mids.size()),
                       result, std::span<const float>(frac, kSpeedBinsMax), std::span<const float>(f, kSpeedBinsMax));
    }
    return result;
}

// What the bins of each regime set of SCF_BY_BIN_HOUR were evaluated for:
// the lookup's inputs and the scheme code of the hour.
struct HourFactorsHeld {
    std::array<bool, 3> valid{};
    std::array<int, 3> code{};
    std::array<AvgScfInputWords, 3> words{};
};
// Describes the present contents of SCF_BY_BIN_HOUR. Code that writes to that table by another
// route must also clear the valid flags, or Hour_AvgSCF would reuse the wrong factors.
HourFactorsHeld& HourHeld() {
    static HourFactorsHeld held;  // calculation thread only
    return held;
}

}  // namespace

ScfByBinTable& SCF_BY_BIN_ONE() {
    static ScfByBinTable t;
    return t;
}
ScfByBinTable& SCF_BY_BIN_AVG() {
    static ScfByBinTable t;
    return t;
}
ScfByBinTable& SCF_BY_BIN_HOUR() {
    static ScfByBinTable t;
    return t;
}

float BASE_SPEED(BasicMode mode, VehClass c) noexcept {
    static constexpr float kUcBase[5] = {25.6f, 16.0f, 25.6f, 25.6f, 16.0f};
    const int m = index_value(mode);
    // The range test must stay ahead of the array access, which has entries for modes 1 to 5 only.
    if (!UC_CLASS(c) || m < 1 || m > 5) return 0.0f;
    return kUcBase[m - 1];
}

void SpeedCF_One(VehClass v, int tg, Pollutant p, BasicMode mode, RegimeSet r, float speed) {
    // On a bad index SCF_BY_BIN_ONE keeps the factors of the previous lookup.
    if (!LookupIndices("SpeedCF_One", v, tg, p, mode, r)) return;
    Bins(v, tg, p, mode, r, 1, &speed, SCF_BY_BIN_ONE());
}

float SpeedCF_Avg3(VehClass v, int tg, Pollutant p, BasicMode mode, RegimeSet r, float speed) {
    // Checked here as well because SpeedCF_One returns nothing on failure, and the mean would then
    // be taken over an earlier lookup's factors.
    if (!LookupIndices("SpeedCF_Avg3", v, tg, p, mode, r)) return 1.0f;
    SpeedCF_One(v, tg, p, mode, r, speed);
    const ScfByBinTable& f = SCF_BY_BIN_ONE();
    const SpeedBin b{1};
    return (f(b, r, 1) + f(b, r, 2) + f(b, r, 3)) / 3.0f;
}

void SpeedCF_Bins(VehClass v, int tg, Pollutant p, BasicMode mode, RegimeSet r, int n,
                  std::span<const float> speeds, ScfByBinTable& factors) {
    if (n <= 0) return;
    // Bins trusts n, so it is limited here by both the table's bin count and the length of speeds.
    // On failure the caller's table is left untouched.
    if (!LookupIndices("SpeedCF_Bins", v, tg, p, mode, r) ||
        !IndexInRange("SpeedCF_Bins", "Speed count", n, 1, std::min<int>(kSpeedBinsMax, static_cast<int>(speeds.size()))))
        return;
    Bins(v, tg, p, mode, r, n, speeds.data(), factors);
}

float AvgSCF(VehClass v, int tg, Pollutant p, BasicMode mode, int hour, RegimeSet r) {
    // A failed check gives 0 here, whereas SpeedCF_Avg3 gives 1.
    if (!LookupIndices("AvgSCF", v, tg, p, mode, r) || !IndexInRange("AvgSCF", "Hour", hour, 1, kSpeedHours))
        return 0.0f;
    int code = 0;
    std::array<float, kSpeedBinsMax> mids{};
    const int n = HourScheme(hour, v, code, mids);
    Bins(v, tg, p, mode, r, n, mids.data(), SCF_BY_BIN_AVG());
    return WeightedSum(v, tg, p, mode, hour, r, n, mids, SCF_BY_BIN_AVG());
}

namespace {

// The words of one regime set at w: the rule, then the three grades'
// records. A record is its type and coefficients, in a row: their bit
// patterns are its bytes.
void PutAvgScfInputs(std::uint32_t* w, const SpeedRule& rule, const data::ScfEqnTable& eqns, Pollutant p, int tg,
                     BasicMode mode, RegimeSet r) {
    // The memcpy below moves each record as seven words. A field added to the record must stop the
    // build here, since the word layout and comparisons depend on this size.
    static_assert(sizeof(ScfEqnRec) == 7 * sizeof(std::uint32_t) && offsetof(ScfEqnRec, coef) == sizeof(std::uint32_t));
    static_assert(std::tuple_size_v<AvgScfInputWords> == 3 + kSpeedGrades * 7);
    // Bit patterns make the comparison exact. The rule takes words 0 to 2, and the grades' records
    // start at words 3, 10 and 17.
    w[0] = std::bit_cast<std::uint32_t>(rule.base);
    w[1] = std::bit_cast<std::uint32_t>(rule.lo);
    w[2] = std::bit_cast<std::uint32_t>(rule.hi);
    for (int g = 1; g <= kSpeedGrades; ++g)
        std::memcpy(w + 3 + (g - 1) * 7, &eqns(mode, p, tg, static_cast<int>(r), g), sizeof(ScfEqnRec));
}

}  // namespace

// The indices are not checked here; Hour_AvgSCF calls this only after LookupIndices has passed.
AvgScfInputWords AvgScfInputsOf(VehClass v, int tg, Pollutant p, BasicMode mode, RegimeSet r) {
    AvgScfInputWords w;
    PutAvgScfInputs(w.data(), RuleOf(v, tg, mode), SCF_EQN(), p, tg, mode, r);
    return w;
}

void AvgScfSetsInputsInto(std::span<std::uint32_t, kAvgScfSetsInputWords> w, VehClass v, int tg, Pollutant p, BasicMode mode) {
    const SpeedRule rule = RuleOf(v, tg, mode);
    const data::ScfEqnTable& eqns = SCF_EQN();
    constexpr std::size_t per_set = std::tuple_size_v<AvgScfInputWords>;
    // The sets start at words 0, 24 and 48, and each repeats the same rule words.
    for (int r = 1; r <= 3; ++r)
        PutAvgScfInputs(w.data() + static_cast<std::size_t>(r - 1) * per_set, rule, eqns, p, tg, mode,
                        index_from<RegimeSet>(r));
}

// The key holds the arguments but not the equation records, so a change to the records goes
// unnoticed until forget() is called. Speed fractions are read afresh on every call.
float AvgScfMemo::avg(VehClass v, int tg, Pollutant p, BasicMode mode, int hour, RegimeSet r) {
    const bool known = valid_[0] || valid_[1] || valid_[2];
    if (!(known && v == v_ && tg == tg_ && p == p_ && mode == mode_)) {
        // A failed check returns before forget(), so the factors held for the previous key stay
        // usable.
        if (!LookupIndices("AvgSCF", v, tg, p, mode, r)) return 0.0f;
        forget();
        v_ = v, tg_ = tg, p_ = p, mode_ = mode;
    }
    // Needed even for a known key, which skips LookupIndices: r indexes the arrays below.
    if (!IndexInRange("AvgSCF", "Regime set", static_cast<int>(r), 1, 3) ||
        !IndexInRange("AvgSCF", "Hour", hour, 1, kSpeedHours))
        return 0.0f;
    int code = StoredSpeedCode(FracRow(hour, v, 1)[kSpeedCodeCell - 1]);
    if (code != 1 && code != 10) code = 5;
    // The midpoints depend on the code alone and so outlive forget(). The initial code 0 matches
    // no scheme, which forces the first fill.
    if (code != mids_code_) mids_n_ = Get_SpeedBinMids(mids_code_ = code, mids_);
    const std::size_t ri = static_cast<std::size_t>(static_cast<int>(r) - 1);
    // Each regime set holds one scheme at a time, so hours alternating between codes 1 and 5 are
    // evaluated again at every change.
    if (!valid_[ri] || code_[ri] != code) {
        Bins(v, tg, p, mode, r, mids_n_, mids_.data(), factors_);
        valid_[ri] = true;
        code_[ri] = code;
    }
    return WeightedSum(v, tg, p, mode, hour, r, mids_n_, mids_, factors_);
}

void Hour_AvgSCF(int requested_code, const RunPosition& pos, Pollutant p, BasicMode mode, int hour, int& count,
                 std::span<float> shares) {
    // Cleared first, so a failed check leaves count at 0 and shares unwritten.
    count = 0;
    const VehClass v = static_cast<VehClass>(pos.veh_class);
    const int tg = pos.tg;
    if (!LookupIndices("Hour_AvgSCF", v, tg, p, mode, RegimeSet::NORM) ||
        !IndexInRange("Hour_AvgSCF", "Hour", hour, 1, kSpeedHours))
        return;
    const int wanted = SpeedBinCount(requested_code);
    if (!IndexInRange("Hour_AvgSCF", "Share count", static_cast<int>(shares.size()), wanted, 1 << 30)) return;
    int code = 0;
    std::array<float, kSpeedBinsMax> mids{};
    // The hour's stored scheme may differ from the requested one. The work is done in the stored
    // bins and resampled to the requested ones at the end.
    const int n = HourScheme(hour, v, code, mids);
    std::array<std::array<float, kSpeedBinsMax>, 3> acc{};
    ScfByBinTable& f = SCF_BY_BIN_HOUR();
    HourFactorsHeld& held = HourHeld();
    for (int ri = 1; ri <= 3; ++ri) {
        const RegimeSet r = static_cast<RegimeSet>(ri);
        // The hours of one lookup share its bin factors (those of the
        // hour's scheme): they are evaluated again only when the lookup's
        // inputs or the scheme differ from those held.
        const auto k = static_cast<std::size_t>(ri - 1);
        // Rebuilt on every call, so changed equation coefficients are noticed as well as changed
        // arguments.
        const AvgScfInputWords words = AvgScfInputsOf(v, tg, p, mode, r);
        if (!(held.valid[k] && held.code[k] == code && held.words[k] == words)) {
            // Cleared while the factors are being overwritten, so an evaluation that does not
            // finish cannot leave a half-written set marked as valid.
            held.valid[k] = false;
            Bins(v, tg, p, mode, r, n, mids.data(), f);
            held.valid[k] = true;
            held.code[k] = code;
            held.words[k] = words;
        }
        for (int g = 1; g <= kSpeedGrades; ++g) {
            const float* frac = FracRow(hour, v, g);
            const float* fac = &f(SpeedBin{1}, r, g);
            for (int j = 0; j < n; ++j) acc[static_cast<std::size_t>(ri - 1)][static_cast<std::size_t>(j)] += frac[j] * fac[j];
        }
    }
    std::array<float, kSpeedBinsMax> b{};
    // The three regime sets count equally here, before the scaling to sum 1.
    for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j) b[j] = (acc[0][j] + acc[1][j] + acc[2][j]) / 3.0f;
    NormVec(n, b);
    count = wanted;
    ResampleSpeedRow(n, b.data(), wanted, shares.data());
}

}  // namespace zanto::engine
