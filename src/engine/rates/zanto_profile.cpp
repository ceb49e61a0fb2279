// SCR start rate (see the header).
#include "engine/rates/zanto_profile.hpp"

#include "core/index_types.hpp"
#include "data/basic_rate_tables.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/work/work_arrays.hpp"

namespace zanto::engine {

void Put_Zanto_Profile(int age, int pollutant, int slot) {
    if (slot < 1 || slot > kTgSlotCount || pollutant < 1 || pollutant > 11) return;
    const int tg = TG_SLOTS().exh.id(slot);
    if (tg < 1 || tg > 330) return;
    const float v = data::BER_ZM(Regime::Normal)(Pollutant::NOx, BasicMode{1}, TechGroup{tg});
    RunArrays& ra = RUN_ARRAYS();
    for (RunArray* a : {&ra.TG_BER_NO_IM, &ra.TG_BER_PRE_IM, &ra.TG_BER_POST_IM}) {
        if (!a->allocated() || a->rank() != 5) continue;
        if (age < a->extent(0).lo || age >= a->extent(0).lo + a->extent(0).count) continue;
        if (slot > a->extent(3).count || a->extent(2).count < kStartBasicMode || a->extent(1).count < pollutant) continue;
        for (int k = 0; k <= 1; ++k) (*a)(age, pollutant, kStartBasicMode, slot, k) = v;
    }
}

}  // namespace zanto::engine
