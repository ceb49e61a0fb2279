// The inventory accumulators and the zeroing routines of the run's steps.
#include "engine/run/inv_acc.hpp"

#include "engine/inventory/inv_results.hpp"
#include "engine/run/step_entries.hpp"
#include "engine/run/work_arrays.hpp"

#include <algorithm>

namespace zanto::engine {

namespace {

// Zeroes the last-index slice `level` of a table whose last dimension is the level.
template <class T>
void zero_level(T& table, int level) {
    // The level is the slowest index, so each level is one contiguous fifth of the table: level 1
    // starts at offset 0, level 3 at 2 * per_level. The level must be 1 to 5 to stay inside the
    // table.
    constexpr std::size_t per_level = T::count / 5;
    float* base = table.data() + per_level * static_cast<std::size_t>(level - 1);
    std::fill_n(base, per_level, 0.0f);
}

}  // namespace

InvAccRec& InvAcc() {
    static InvAccRec acc;
    return acc;
}

// Clears one level across the five tables; the other levels keep their sums.
void ZeroAreaResults(int level) {
    InvAccRec& acc = InvAcc();
    zero_level(acc.emissions, level);
    zero_level(acc.speed_emissions, level);
    zero_level(acc.activity, level);
    zero_level(acc.speed_travel, level);
    zero_level(acc.no2, level);
}

void ZeroRunArrays(const scenario::ScenRec& scen) {
    RunArrays& r = RUN_ARRAYS();
    const auto arrays = r.all();
    for (int i = 0; i < 3; ++i) arrays[static_cast<std::size_t>(i)]->zero();
    Zero_AC_Offset();
    // EV_RUNLS is passed over here and keeps its values through this call.
    for (std::size_t i = 3; i < arrays.size(); ++i)
        if (arrays[i] != &r.EV_RUNLS) arrays[i]->zero();
    if (scenario::IsTalvekMode(scen)) ZeroTotalStage();
}

void ZeroAreaAccum(const scenario::ScenRec& scen) {
    if (scenario::IsTalvekMode(scen)) ZeroAreaStage();
}

void ZeroMYWork(const scenario::ScenRec& scen) {
    RunArrays& r = RUN_ARRAYS();
    // Only the factor array of the scenario's own type is cleared; the other is left as it stands.
    if (scenario::IsZantoMode(scen)) r.E_ALLCF.zero();
    else r.ALLCF.zero();
    // The basic rates are cleared too, so what Put_Zanto_Profile writes lasts only if written
    // after this call.
    for (RunArray* a : {&r.EVAP_CF, &r.START_SOAK_CF, &r.TG_BER_NO_IM, &r.TG_BER_PRE_IM, &r.TG_BER_POST_IM})
        a->zero();
    Zero_CF_ModelYear_Work();
}

}  // namespace zanto::engine
