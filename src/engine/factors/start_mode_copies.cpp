// Start-mode rate copies (see the header).
#include "engine/factors/start_mode_copies.hpp"

#include "engine/factors/regimes.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/model_dims.hpp"

#include <cstddef>

namespace zanto::engine {

namespace {

// Copies the source mode into mode 6 for the ages and slots given, in every
// regime set of the exhaust pollutants with rates, in the three arrays. The
// elements lie at the steps of BerLayout from the source mode's element of
// the first age, THC, the first slot and set ALL.
void copy_start_mode(VehClass veh_class, int age_lo, int age_hi, int slot_lo, int slot_hi) {
    if (!IsVehClass(veh_class)) return;
    const BasicMode src = UC_CLASS(veh_class) ? exh_mode::UcBag1 : exh_mode::FtpBag1;
    const BasicMode start = exh_mode::Start;
    RunArrays& ra = RUN_ARRAYS();
    for (RunArrays::BasicRateArray* a : {&ra.TG_BER_NO_IM, &ra.TG_BER_PRE_IM, &ra.TG_BER_POST_IM}) {
        if (!BerLayout::Matches(*a)) continue;
        constexpr std::size_t age_step = BerLayout::kAgeStep, pol_step = BerLayout::kPolStep,
                              slot_step = BerLayout::kSlotStep, set_step = BerLayout::kSetStep;
        const Age first_age = index_from<Age>(age_lo);
        const TgSlot first_slot = index_from<TgSlot>(slot_lo);
        const std::size_t first = a->offset_of(first_age, Pollutant::THC, src, first_slot, RegimeSet::ALL);
        const std::size_t to_start = a->offset_of(first_age, Pollutant::THC, start, first_slot, RegimeSet::ALL) - first;
        float* const d = a->data() + first;
        for (Pollutant p : index_range<Pollutant>(1, 11)) {
            if (!POL_CALC(p) || p == Pollutant::EvapHC) continue;
            float* const pol = d + static_cast<std::size_t>(index_value(p) - index_value(Pollutant::THC)) * pol_step;
            for (int s = slot_lo; s <= slot_hi; ++s)
                for (int age = age_lo; age <= age_hi; ++age) {
                    // The source mode's element of set ALL; the start mode's lies to_start further on.
                    float* const from = pol + static_cast<std::size_t>(s - slot_lo) * slot_step +
                                        static_cast<std::size_t>(age - age_lo) * age_step;
                    for (RegimeSet k : index_range(RegimeSet::ALL, RegimeSet::HIGH)) {
                        const std::size_t set = static_cast<std::size_t>(index_value(k)) * set_step;
                        from[to_start + set] = from[set];
                    }
                }
        }
    }
}

}  // namespace

void CopyPolRates_MY(VehClass veh_class) { copy_start_mode(veh_class, 1, kAgeCount, 1, kTgSlotsUsed); }

void CopyPolRates_Slot(VehClass veh_class, int slot) {
    if (slot < 1 || slot > kTgSlotsUsed) return;
    copy_start_mode(veh_class, 1, kAgeCount, slot, slot);
}

void CopyPolRates_TG(int age, VehClass veh_class, int slot) {
    if (age < 1 || age > kAgeCount || slot < 1 || slot > kTgSlotsUsed) return;
    copy_start_mode(veh_class, age, age, slot, slot);
}

}  // namespace zanto::engine
