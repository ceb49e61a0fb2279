// Start-mode rate copies (see the header).
#include "engine/factors/start_mode_copies.hpp"

#include "engine/factors/im_regime_internal.hpp"

namespace zanto::engine {

using namespace im_detail;

namespace {

// Copies the source mode into mode 6 for the ages and slots given, in every
// regime set of the exhaust pollutants with rates, in the three arrays.
void copy_start_mode(int veh_class, int age_lo, int age_hi, int slot_lo, int slot_hi) {
    if (veh_class < 1 || veh_class > kVehClassCount) return;
    const int src = UC_CLASS(index_from<VehClass>(veh_class)) ? 4 : 1;
    RunArrays& ra = RUN_ARRAYS();
    for (RunArray* a : {&ra.TG_BER_NO_IM, &ra.TG_BER_PRE_IM, &ra.TG_BER_POST_IM}) {
        BerView v;
        if (!ViewOf(*a, v)) continue;
        for (int p = 1; p <= 11; ++p) {
            if (!POL_CALC(PL(p)) || p == 4) continue;
            for (int s = slot_lo; s <= slot_hi; ++s)
                for (int age = age_lo; age <= age_hi; ++age) {
                    const float* in = v.at(age, p, src, s);
                    float* out = v.at(age, p, 6, s);
                    for (int set = 0; set < 4; ++set) out[set * BerView::kSetStride] = in[set * BerView::kSetStride];
                }
        }
    }
}

}  // namespace

void CopyPolRates_MY(int veh_class) { copy_start_mode(veh_class, 1, kAgeCount, 1, kTgSlotsUsed); }

void CopyPolRates_TG(int age, int veh_class, int slot) {
    if (age < 1 || age > kAgeCount || slot < 1 || slot > kTgSlotsUsed) return;
    copy_start_mode(veh_class, age, age, slot, slot);
}

}  // namespace zanto::engine
