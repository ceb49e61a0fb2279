// Speed-correction lookups: the equation record of a technology group,
// pollutant, basic mode and regime set evaluated for the three grades at
// given speeds against the base speed, with the speeds clamped to the range
// the equations hold in; and the hour's speed-fraction-weighted factor and
// per-bin shares. Speeds in mph.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/speed_bins.hpp"

#include <array>
#include <tuple>
#include <cstdint>
#include <span>

namespace zanto {
struct RunPosition;
}

namespace zanto::engine {

// Factors of one lookup by speed bin, regime set 1..3 and grade 1..3.
using ScfByBinTable = Table<float, Dim<SpeedBin, 1, kSpeedBinsMax>, Dim<RegimeSet, 1, 3>, Dim<int, 1, kSpeedGrades>>;

// The three work instances: of SpeedCF_One (bin 1), of AvgSCF and of
// Hour_AvgSCF. A lookup writes every grade of its regime set; Hour_AvgSCF
// keeps the factors of its lookup for the next hours of the same lookup.
ScfByBinTable& SCF_BY_BIN_ONE();
ScfByBinTable& SCF_BY_BIN_AVG();
ScfByBinTable& SCF_BY_BIN_HOUR();

// Base speed (mph) of a basic mode 1..10 and class: 25.6, 16.0, 25.6, 25.6,
// 16.0 in modes 1..5 of the unified-cycle classes, else 0.
float BASE_SPEED(BasicMode mode, VehClass c) noexcept;
// The base speed of UC bag 2 for petrol and LPG groups of those classes.
inline constexpr float kUcBag2PetrolBase = 27.4f;

// Factors of the three grades at one speed into bin 1 of SCF_BY_BIN_ONE.
// A speed at or below 0 gives 0; a missing equation (type -1) gives 1.0.
void SpeedCF_One(VehClass v, int tg, Pollutant p, BasicMode mode, RegimeSet r, float speed);
// The mean of the three grade factors at one speed.
float SpeedCF_Avg3(VehClass v, int tg, Pollutant p, BasicMode mode, RegimeSet r, float speed);
// Factors of the three grades at speeds[0..n) into bins 1..n of `factors`.
void SpeedCF_Bins(VehClass v, int tg, Pollutant p, BasicMode mode, RegimeSet r, int n,
                  std::span<const float> speeds, ScfByBinTable& factors);
// The hour's (1..24) factor: the sum over grades and the bins of the hour's
// stored scheme of SPDFRAC_AVG fraction x factor at the bin midpoint.
float AvgSCF(VehClass v, int tg, Pollutant p, BasicMode mode, int hour, RegimeSet r);
// Per bin of the requested scheme, the bin's share of the hour's
// fraction-weighted factors (averaged over the regime sets, scaled to sum
// 1, all 0 without fractions). count is the requested scheme's bin count;
// shares holds at least that many values.
void Hour_AvgSCF(int requested_code, const RunPosition& pos, Pollutant p, BasicMode mode, int hour, int& count,
                 std::span<float> shares);

// What AvgSCF of a class, group, pollutant, mode and regime set reads
// besides the class's speed fractions (and the fixed bin midpoints of their
// schemes): the base speed and speed clamp, and the equation records of the
// three grades, as bit patterns (3 + 3 x 7 words). Two lookups with the same
// words and speed fractions give the same factors.
using AvgScfInputWords = std::array<std::uint32_t, 24>;
AvgScfInputWords AvgScfInputsOf(VehClass v, int tg, Pollutant p, BasicMode mode, RegimeSet r);
// The same of the regime sets NORM, MODR and HIGH, one after the other,
// written at w (a key's words, say).
inline constexpr std::size_t kAvgScfSetsInputWords = 3 * std::tuple_size_v<AvgScfInputWords>;
void AvgScfSetsInputsInto(std::span<std::uint32_t, kAvgScfSetsInputWords> w, VehClass v, int tg, Pollutant p, BasicMode mode);

// A faster AvgSCF for one pass of the exhaust correction factors: the bin
// factors of a scheme are evaluated once per (class, group, pollutant,
// mode, regime set) and reused for every hour with that scheme. Results are
// bit-identical to AvgSCF. Forget() before each pass.
class AvgScfMemo {
public:
    void forget() noexcept { valid_ = {false, false, false}; }
    float avg(VehClass v, int tg, Pollutant p, BasicMode mode, int hour, RegimeSet r);

private:
    ScfByBinTable factors_;
    std::array<float, kSpeedBinsMax> mids_{};
    int mids_code_ = 0, mids_n_ = 0;
    std::array<bool, 3> valid_{};
    std::array<int, 3> code_{};
    VehClass v_{};
    int tg_ = 0;
    BasicMode mode_{};
    Pollutant p_{};
};

// Diagnostic rows of AvgSCF (written by the rate-entry dumps; the option
// flag TEST on). Reads its arguments only.
void DumpAvgSCF(VehClass v, int hour, RegimeSet r, int grade, int tg, Pollutant p, BasicMode mode, int n,
                std::span<const float> mids, float result, std::span<const float> fracs,
                std::span<const float> factors);

}  // namespace zanto::engine
