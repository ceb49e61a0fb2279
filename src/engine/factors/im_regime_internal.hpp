// Shared helpers of the I/M regime model's source files: the gas-cap regime,
// a direct view of the three basic-rate run arrays, and the shares, rates and
// codes the parts of the model pass each other.
#pragma once

#include "engine/factors/im_regime_model.hpp"
#include "engine/work/work_arrays.hpp"

#include <cstddef>

namespace zanto::engine::im_detail {

// The evaporative regime of the vehicles with a failed gas cap, which an
// evaporative check finds and returns to Normal.
inline constexpr Regime kGasCapRegime = Regime::Moderate;

// One of the run's basic-rate arrays (age, pollutant, basic mode, slot,
// regime set), addressed directly: the element of age 1, THC, mode 1, slot 1
// and set ALL, taken from the array, and the steps of BerLayout, which the
// array's own strides are checked against when the view is made.
struct BerView {
    float* d = nullptr;
    // The element of set ALL at an age, pollutant, mode and slot.
    float* at(int age, Pollutant p, BasicMode mode, int slot) const noexcept {
        return d + static_cast<std::size_t>(age - 1) * BerLayout::kAgeStep +
               static_cast<std::size_t>(index_value(p) - index_value(Pollutant::THC)) * BerLayout::kPolStep +
               static_cast<std::size_t>(index_value(mode) - 1) * BerLayout::kModeStep +
               static_cast<std::size_t>(slot - 1) * BerLayout::kSlotStep;
    }
    // The distance from an element of set ALL to the element of set k.
    static constexpr std::size_t to_set(RegimeSet k) noexcept {
        return static_cast<std::size_t>(index_value(k) - index_value(RegimeSet::ALL)) * BerLayout::kSetStep;
    }
};

// The view of an array laid out as BerLayout says; false (d null) when it is
// not.
bool ViewOf(RunArrays::BasicRateArray& a, BerView& v) noexcept;

// Copies the four regime sets of the element `in` of `from` to the element
// `out` of `to`.
inline void CopySets(const BerView& to, float* out, const BerView& from, const float* in) noexcept {
    for (RegimeSet k : index_range(RegimeSet::ALL, RegimeSet::HIGH)) out[to.to_set(k)] = in[from.to_set(k)];
}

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
void FullYearEvapShares(const RegDistEvTable& d, int j, BasicMode m, float* share) noexcept;

// The four regime sets of one stored rate (the element `out` of set ALL of
// `to`) from the full-year shares at an age: ALL, NORM (Normal), MODR
// (Moderate, High, Very High), HIGH (Super High).
void WeightedSets(const BerView& to, float* out, const float* share, const RegBerTable& ber, int age, Pollutant p,
                  BasicMode mode) noexcept;

// The views of the current call (set by Calc_TG_IMBER and IMBER_Setup).
struct BerViews {
    BerView no_im, pre_im, post_im;
};
BerViews& CallViews() noexcept;

}  // namespace zanto::engine::im_detail
