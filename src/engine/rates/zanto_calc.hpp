// The fleet-rate routine of a ZANTO scenario. Zanto_Calc turns the basic
// rates and correction factors of one model year of one vehicle class into
// fleet-average emission rates: it walks the model year's technology-group
// slots, the computed pollutants and the basic modes that map to an output
// process; for each such step it fixes the step's basic rates (without I/M,
// and with I/M as the mean of the rates before and after the year's
// inspection), its evaporative regime fractions with I/M, its Activity and
// TechPopFrac, and hands every entry of the step's humidity x temperature x
// speed-or-time loop to the rate entry step (zanto_rate_entry.hpp). It adds
// the model year's travel, trips and vehicles into VKT_CLS, TRIP_CLS and
// VEH_CLS. For class LGV3, Grams_NO_IM_TOT and Grams_IM_TOT sum every
// entry of the rates the class's model years have given: nothing reads them
// before the class ends, so they are worked out once, at its end
// (Zanto_EndClass), as they stand after its last model year.
//
// Units: travel in miles per day; rates in grams per mile, start, trip or
// hour, as the basic rates carry them.
#pragma once

#include "core/index_types.hpp"
#include "core/run_position.hpp"
#include "core/table.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/soak_time.hpp"
#include "engine/rates/zanto_rate_entry.hpp"
#include "engine/work/inv_acc.hpp"
#include "scenario/scen_rec.hpp"

namespace zanto::engine {

// The activity that weights a pollutant's basic mode: daily travel
// (kActTravel) for modes 1-5 and 10 and the particulate modes 8 and 9,
// daily starts (kActTrips) for mode 6, population (kActPop) for mode 7; for
// evaporative HC starts for modes 1 and 2, population for 3-8. kActNone for
// a pair weighted by none.
ActivityQuantity ACT_TYPE(Pollutant p, BasicMode mode) noexcept;

// The output process of a basic mode of a pollutant for the class, or
// kNoProcess when the mode maps to none (running exhaust from mode 5 for the
// unified-cycle classes, mode 2 for the others).
Process ZantoProcessOf(Pollutant p, BasicMode mode, VehClass veh_class) noexcept;
// The one mode-to-process table of every scenario type is ModeProcess
// (engine/factors/regimes.hpp).

// The loop extents of a process: humidity, temperature and inner entries.
struct ZantoExtents {
    int h = 0;
    int t = 0;
    int s = 0;
};
ZantoExtents ZantoLoopExtents(Process process, const scenario::ScenRec& scen) noexcept;

// The column of the particulate size table of a technology column:
// 1 or 2 for petrol, 4 for diesel (3), 5 for LPG (4).
int PmSizeColumn(int etech) noexcept;

// The soak-day shares of the class (group 1..3, fuel 1..3), filled once per
// call of Zanto_Calc; the rate entry step reads them.
SoakDayShares& SOAK_DAY_SHARE();

// The standard-ratio table (pollutant 1..11 fastest, slot 1..10), 1.0 at
// the start of every age.
using StdRatioTable = Table<float, Dim<Pollutant, 1, 11>, Dim<int, 1, 10>>;
StdRatioTable& STD_RATIO();

// The step context: the step last handed to the rate entry step, kept for
// the run (the dumps print it). No result depends on what it held before.
ZantoStep& ZANTO_STEP();

// The fleet rates of the position's model year and class (see the top of
// this file). An age (calendar year - model year + 1) outside 1..45 does
// nothing. A slot's group with a fuel letter other than G, D, L or E is the
// fatal error "Unknown fuel type" of "Zanto_Calc". A step value that is not
// finite fails the input file (the error names the routine).
void Zanto_Calc(scenario::ScenRec& scen, RunPosition& pos);
// The end of a class of a ZANTO scenario: the totals of class LGV3 over
// every entry when one of its model years gave rates since the last ones.
void Zanto_EndClass(const RunPosition& pos);

}  // namespace zanto::engine
