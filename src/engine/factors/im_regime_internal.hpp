// Shared helpers of the I/M regime model's source files: typed indices from
// integers and a direct view of the three basic-rate run arrays.
#pragma once

#include "engine/factors/im_regime_model.hpp"
#include "engine/work/work_arrays.hpp"

#include <cstddef>

namespace zanto::engine::im_detail {

constexpr Regime R(int r) noexcept { return static_cast<Regime>(r); }
constexpr Age AG(int a) noexcept { return static_cast<Age>(a); }
constexpr BasicMode BM(int m) noexcept { return static_cast<BasicMode>(m); }
constexpr TgSlot TS(int s) noexcept { return static_cast<TgSlot>(s); }
constexpr Pollutant PL(int p) noexcept { return static_cast<Pollutant>(p); }

// One of the run's basic-rate arrays (age 1..45, pollutant 1..11, basic mode
// 1..10, slot 1..10, regime set 0..3), addressed directly: the element of set
// 0 and the distance to the next set.
struct BerView {
    float* d = nullptr;
    static constexpr std::ptrdiff_t kSetStride = std::ptrdiff_t{kAgeCount} * 11 * 10 * 10;
    float* at(int age, int p, int mode, int slot) const noexcept {
        return d + (age - 1) + kAgeCount * ((p - 1) + 11 * ((mode - 1) + 10 * (slot - 1)));
    }
};

// The view of an array shaped as above; false (d null) when it is not
// allocated with that shape.
bool ViewOf(RunArray& a, BerView& v) noexcept;

// True when the codes a subprogramme indexes the built-in tables with lie in
// their ranges (test type, stringency, checks, the two effectivenesses, the
// repair-cost limit).
inline bool SubprogCodesInRange(const scenario::IMSubprogram& s) noexcept {
    return s.test_type >= 1 && s.test_type <= 4 && s.stringency >= 1 && s.stringency <= 3 &&
           s.visual_functional >= 1 && s.visual_functional <= 3 && s.insp_effectiveness >= 1 &&
           s.insp_effectiveness <= 3 && s.repair_effectiveness >= 1 && s.repair_effectiveness <= 3 &&
           s.repair_cost_limit >= 1 && s.repair_cost_limit <= 4;
}

// The full-year shares of age j of the current pollutant (exhaust) or of
// evaporative mode m: the sum of the two cohorts' shares `d` (start of year
// or after the inspection), Normal first.
void FullYearExhaustShares(const RegDistExTable& d, int j, float* share) noexcept;
void FullYearEvapShares(const RegDistEvTable& d, int j, int m, float* share) noexcept;

// The four regime sets of one stored rate (`out`, set 0 first, at the set
// stride) from the full-year shares at an age: ALL, NORM (Normal), MODR
// (Moderate, High, Very High), HIGH (Super High).
void WeightedSets(float* out, const float* share, const RegBerTable& ber, int age, Pollutant p,
                  BasicMode mode) noexcept;

// The views of the current call (set by Calc_TG_IMBER and IMBER_Setup).
struct BerViews {
    BerView no_im, pre_im, post_im;
};
BerViews& CallViews() noexcept;

}  // namespace zanto::engine::im_detail
