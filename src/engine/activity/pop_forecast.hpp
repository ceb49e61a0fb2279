// The population forecast of one vehicle class from one calendar year to the
// next (target fleet from the growth rates, ageing with the survival curve or
// the programme-year stages, phase-out and life limit of old diesel
// commercial vehicles, the replacement programmes, and the new vehicles split
// by fuel), and the replacement programmes themselves. Both rewrite the
// exhaust technology-group fractions of the class they work on.
#pragma once

#include "core/index_types.hpp"
#include "data/dcv_tables.hpp"
#include "engine/activity/pop_common.hpp"

namespace zanto::engine {

// Years of the three model-year groups of the diesel phase-out.
inline constexpr int kDcvDeadline[3] = {2016, 2017, 2018};
// Last model year of each group, classes 2..13 (index class - 2).
int DCV_MY_BOUND(VehClass v, int group) noexcept;
// Share of a group's remaining diesel vehicles removed at d = deadline - year
// (2: 0.1, 1: 0.333333, 0: 0.8, -1: 1.0; otherwise 0).
float DCV_PHASE_OUT(int d) noexcept;
// True for the diesel commercial vehicle classes 2..13.
constexpr bool IsDcvClass(VehClass v) noexcept { return index_value(v) >= 2 && index_value(v) <= 13; }

// Carries P (year Y - 1) to Pn (year Y). ff: fuel split of the new vehicles;
// S: survival curve; g: growth rates by fuel. phase is a label only. A target
// fleet below the carried-over fleet by more than the fleet itself (growth
// below -1) is the fatal error "negative sales".
void PopForeCast(const float ff[3], const SurvCurve& S, const float g[3], const PopVec& P, PopVec& Pn,
                 VehClass v, int Y, int phase);

// The ageing of a programme year: the listed groups' vehicles without
// survival losses, the others with it; rewrites the fractions of model years
// Y - 44 .. Y - 1 of the class.
void ForeCast_Stages(int Y, VehClass v, const SurvCurve& S, PopVec& Pn, const PopVec& P,
                     const data::DcvYearTgRec& rec);

// Removal share of the replacement programme for a model year of deadline D
// in year Y ("EuroIIIDCV" from its factors, "EuroIVDCV" by its schedule).
float DcvRemovalShare(const data::DcvProgram& prog, int D, int Y) noexcept;

// Applies one replacement programme to the class's population of year Y.
void Apply_DCV_Program(PopVec& Pn, VehClass v, int Y, const data::DcvProgram& prog);

// Whether the forecast of year Y reads, toward the class's population, the
// exhaust technology-group fractions of model year m of class v: the fuel
// split of the year's new vehicles (their own model year), the shares of the
// listed groups of the year's programme stages (model years Y - 44 .. Y - 1,
// for a class with listed groups) and of the model years a replacement
// programme in force that year retires (classes 2..13). The forecast builds
// the model's classes 1..16 alone. Fractions it reads otherwise it only
// rewrites from the vehicles of their own model year.
bool ForecastReadsExhFracs(VehClass v, int m, int Y) noexcept;

// Whether the forecast of year Y writes the exhaust technology-group
// fractions of model year m of class v anew from the vehicles of each group
// (ForeCast_Stages, step 5): in a year of programme stages, the model years
// of ages 2 to 45, Y - 44 .. Y - 1, of the model's classes. Each fuel's share
// of the row is then that of the model year's vehicles, whatever the row held
// before; the shares within a fuel stay its groups' own, but for the
// programme's listed groups.
bool ForecastRewritesExhFracs(VehClass v, int m, int Y) noexcept;

}  // namespace zanto::engine
