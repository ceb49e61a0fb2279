// Shared pieces of the population build: the population vector of one
// vehicle class, its survival curve, the classes the model covers, the state
// that one population build leaves for the next, and the guards of the
// divisions that can meet zero.
//
// Guarded divisions (one rule for the whole population build):
//  - survival is cumulative: where the curve of a class and fuel is 0 (only
//    a user survival file holds a 0; the built-in tables' zero rows read 1),
//    no vehicle reaches that age or a later one. The working curve
//    (survival_for) reads 0 at every age after the first 0 of its row;
//    ageing into an age of survival 0 keeps none of the vehicles, also where
//    the age before is 0 too (0 / 0), so a model year whose survival reached
//    0 stays at 0. The vehicles sold (age 0 of the curve) are made whatever
//    it holds: a row of zeros leaves each model year its first year alone.
//    The back-cast restores no vehicle of an age the curve does not reach,
//    and the last age it reaches, of which none is left the year after to
//    restore from, keeps the vehicles it holds the year after;
//  - a survival ratio is at most kMaxSurvivalRatio (a curve that rises from
//    below a 1e-20th would carry more vehicles than the fleet's sums hold);
//  - a share that is never computed is 0: the auxiliary share of forecast
//    years, and the petrol and LPG shares of private-car sales when the new
//    model year has neither petrol nor LPG groups (those sales are not made);
//  - the technology-group lists of a model year have room for every group,
//    so none is dropped.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "data/tg_fractions.hpp"
#include "scenario/scen_rec.hpp"

#include <algorithm>

namespace zanto::engine {

// Vehicles of one class by age 1..45 and fuel 1..3; in calendar year Y age a
// holds model year Y - a + 1.
using PopVec = Table<float, Dim<Age, 1, 45>, Dim<Fuel, 1, 3>>;
// Survival of one class by age 0..45 (0 the vehicles sold) and fuel.
using SurvCurve = Table<float, Dim<Age, 0, 45>, Dim<Fuel, 1, 3>>;
// The ages 1..44 that age into the next, and the ages 2..45 that ageing
// reaches.
inline constexpr IndexRange<Age> kAgeingAges = index_range<Age>(1, kAgeCount - 1);
inline constexpr IndexRange<Age> kAgedAges = index_range<Age>(2, kAgeCount);

inline constexpr int kLastBaseDataYear = 2016;
inline constexpr int kFirstBaseDataYear = 2002;
inline constexpr float kShareNotComputed = 0.0f;

// Classes 1..16: the classes the model covers, and the loop over them.
constexpr bool IsModelClass(VehClass v) noexcept { return index_value(v) >= 1 && index_value(v) <= 16; }
inline constexpr IndexRange<VehClass> kModelClasses = index_range<VehClass>(1, 16);

// The share of a model year's vehicles at survival age k - 1 still in use
// at age k: to / from with to = S(k) and from = S(k - 1), at most
// kMaxSurvivalRatio; none where the curve is 0 at either age.
inline constexpr float kMaxSurvivalRatio = 1.0e20f;
inline float SurvivalRatio(float to, float from) noexcept {
    return to > 0.0f && from > 0.0f ? std::min(to / from, kMaxSurvivalRatio) : 0.0f;
}

// The fuel of a technology group by its letter ("G" petrol, "D" diesel, "L"
// or "E" LPG); kNoFuel for a group without a fuel letter.
Fuel TgFuel(data::TgKind kind, int group) noexcept;
Fuel ExhTgFuel(int group) noexcept;

// What the population build leaves behind for later builds and the dumps.
struct PopBuildState {
    // The last stage entered: -1 back-cast, 0 baseline, 1 forecast, 2
    // alternate baseline.
    int pop_phase = 0;
    // (Whether the first all-class pass of the alternate baseline is still
    // due is the editing state's Scen_Init, scenario/edit_state.hpp.)
    // The base-year population of the scenario has been edited.
    bool base_edited = false;
    // Whether the last application of population edits to the alternate
    // baseline applied any.
    bool wis_ret = false;
};
PopBuildState& Pop_State();
// The reset of the population's edit flags: Scen_Init of the editing state
// on (as every reset of that state does), base_edited off.
void ResetPopEditFlags();

// The scenario's exhaust technology-group fractions as they stand after its
// once-per-scenario edits. Every population build starts from them, so that
// the forecast's rewrites of one calendar year do not reach the next.
// Save_Scen_TG_Fracs takes the snapshot for the scenario (scenario
// preparation, the editors' stage of once-per-scenario edits); a build for
// another scenario, or one that finds the fractions changed since the end of
// the previous build (a new scenario was prepared), takes it itself.
void Save_Scen_TG_Fracs(const scenario::ScenRec& scen);
// The snapshot's generation: it changes with every snapshot, so that data
// kept for one scenario (the alternate baseline) are not read by the next.
unsigned Scen_TG_Generation() noexcept;

// Tells the daily activity that every activity array was just cleared (the
// start of a population build), so that it need not clear the slices of
// sub-areas without vehicles again.
void Activity_Cleared();

}  // namespace zanto::engine
