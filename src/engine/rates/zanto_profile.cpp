// SCR start rate (see the header).
#include "engine/rates/zanto_profile.hpp"

#include "data/basic_rate_tables.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/work/work_arrays.hpp"

namespace zanto::engine {

// Looks up the exhaust group in the slot, reads one rate for it and copies that value over the
// start-mode cells of three basic-rate arrays. As the cells without I/M, before and after
// inspection all get the same value, I/M makes no difference to them. An out-of-range slot,
// pollutant or group returns before anything is written.
void Put_Zanto_Profile(int age, Pollutant pollutant, int slot) {
    const int p = index_value(pollutant);
    if (slot < 1 || slot > kTgSlotCount || p < 1 || p > 11) return;
    const int tg = TG_SLOTS().exh.id(slot);
    if (tg < 1 || tg > 330) return;
    const float v = data::BER_ZM(Regime::Normal)(Pollutant::NOx, exh_mode::FtpBag1, TechGroup{tg});
    const BasicMode start = exh_mode::Start;
    RunArrays& ra = RUN_ARRAYS();
    for (RunArrays::BasicRateArray* a : {&ra.TG_BER_NO_IM, &ra.TG_BER_PRE_IM, &ra.TG_BER_POST_IM}) {
        if (!a->allocated() || a->rank() != 5) continue;
        // Age is tested against the dimension's own lower bound: with lo 1 and count 45, age 46 is
        // skipped.
        if (age < a->extent(0).lo || age >= a->extent(0).lo + a->extent(0).count) continue;
        if (slot > a->extent(3).count || a->extent(2).count < index_value(start) || a->extent(1).count < p) continue;
        for (RegimeSet k : {RegimeSet::ALL, RegimeSet::NORM})
            (*a)(index_from<Age>(age), pollutant, start, index_from<TgSlot>(slot), k) = v;
    }
}

}  // namespace zanto::engine
