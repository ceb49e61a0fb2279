// The zeroing of the run's work arrays at the start of a calendar year, an
// area and a model year.
#include "run/step_zeroing.hpp"

#include "engine/factors/ac_offset.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/inventory/inv_results.hpp"
#include "engine/work/inv_acc.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/model_dims.hpp"

#include <algorithm>

namespace zanto::run {

// The run layer drives the engine's subsystems, named as they name themselves.
using namespace engine;

namespace {

// The slot dimension (0 the first) of the basic-rate arrays (age, pollutant,
// mode, slot, set) and of EVAP_CF (age, regime, mode, slot, entry).
constexpr int kSlotDim = 3;

}  // namespace

void ZeroRunArrays(const scenario::ScenRec& scen) {
    RunArrays& r = RUN_ARRAYS();
    const auto arrays = r.all();
    for (int i = 0; i < 3; ++i) arrays[static_cast<std::size_t>(i)]->zero();
    Zero_AC_Offset();
    for (std::size_t i = 3; i < arrays.size(); ++i)
        if (arrays[i] != &r.EV_RUNLS) arrays[i]->zero();
    Zero_CF_ModelYear_Work(true);
    if (scenario::IsTalvekMode(scen)) ZeroTotalStage();
}

void ZeroAreaAccum(const scenario::ScenRec& scen) {
    if (scenario::IsTalvekMode(scen)) ZeroAreaStage();
}

void ZeroMYWork(const scenario::ScenRec& scen) {
    RunArrays& r = RUN_ARRAYS();
    // The rates type's combined factors are cleared by forgetting which
    // blocks the model year formed (a block not formed reads 0).
    RunArray& cf = scenario::IsZantoMode(scen) ? static_cast<RunArray&>(r.E_ALLCF_KIND) : r.ALLCF;
    const std::initializer_list<RunArray*> per_slot = {&r.EVAP_CF, &r.TG_BER_NO_IM, &r.TG_BER_PRE_IM,
                                                       &r.TG_BER_POST_IM};
    if (InvAccFullClearing()) {
        cf.zero_whole();
        if (scenario::IsZantoMode(scen)) r.E_ALLCF.zero_whole();
        r.START_SOAK_CF.zero_whole();
        for (RunArray* a : per_slot) a->zero_whole();
        Zero_CF_ModelYear_Work(true);
        return;
    }
    cf.zero();
    r.START_SOAK_CF.zero();
    // A model year writes the basic rates, I/M rates and evaporative
    // factors of its groups' slots only (the start-mode copies go within a
    // slot): the slots in use until the next model year's slots are set.
    if (scenario::IsTalvekMode(scen) || scenario::IsZantoMode(scen) || scenario::IsQuilmardMode(scen)) {
        const TgSlots& slots = TG_SLOTS();
        int used = 0;
        for (int slot = 1; slot <= kRunTgSlots; ++slot)
            if (slots.exh.id(slot) != 0 || slots.evap.id(slot) != 0) used = slot;
        // A model year works out the rates of the ages up to the one after
        // the last of its age range (still the model year's before the next
        // one's technology-fraction check sets it); the ages past those stay
        // 0, as do the slots past the last in use.
        const int ages = std::clamp(AgeRange().last + 1, 1, kAgeCount);
        for (RunArray* a : per_slot) {
            if (a != &r.EVAP_CF && a->rank() == 5)
                a->note_written_within({{1, ages},
                                        {1, 11},
                                        {1, kBasicModes},
                                        {1, used},
                                        {index_value(RegimeSet::ALL), index_value(RegimeSet::HIGH)}});
            else
                a->note_written_up_to(kSlotDim, used);
        }
    }
    for (RunArray* a : per_slot) a->zero();
    Zero_CF_ModelYear_Work();
}

void PlaceMYWork(const scenario::ScenRec& scen, int age) {
    if (!scenario::IsTalvekMode(scen) || age < 1 || age > kAgeCount) return;
    RunArrays& r = RUN_ARRAYS();
    for (RunArray* a : std::initializer_list<RunArray*>{&r.ALLCF, &r.EVAP_CF})
        if (a->allocated() && a->extent(0).count == 1) a->move_window(0, age);
}

}  // namespace zanto::run
