// The area averages: the per-sub-area population, travel, starts, odometer,
// idle time, weather profiles, fuel vapour pressure and speed fractions of
// the step's area folded into one set of values (AreaAverages), which the
// rate, inventory and correction-factor steps of every area step read in
// place of per-sub-area data. Summed: population, travel and starts;
// population-weighted: odometer, idle time and idle events per start;
// travel-weighted: temperature, humidity, vapour pressure and speed
// fractions. The scenario's temperature, humidity, vapour-pressure and
// speed-fraction edits then overwrite what they cover.
//
// Units: travel in miles per weekday, odometer in 10,000 miles, degrees F,
// percent, psi. First index fastest in every table.
#pragma once

#include "core/index_types.hpp"
#include "core/run_position.hpp"
#include "core/table.hpp"
#include "engine/activity/population_steps.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/scen_rec.hpp"

namespace zanto::engine {

using Area1Year = int;  // calendar year 1965..2040

// Population of the area (age, class, fuel slot 4 all fuels): AreaAgePop.
// Travel: hour slot 25, age, class, fuel slot 4.
using Area1VktTable = Table<float, Dim<Hour, 1, 25>, Dim<Age, 1, 45>, Dim<VehClass, 1, 21>, Dim<Fuel, 1, 4>>;
// Starts and idle time: age, hour slot 25, class, fuel slot 4.
using Area1HourAgeTable =
    Table<float, Dim<Age, 1, 45>, Dim<Hour, 1, 25>, Dim<VehClass, 1, 21>, Dim<Fuel, 1, 4>>;
// Odometer by age, fuel, class: AreaOdoAge; by age and class: AreaAgeClass.
using Area1FuelClassTable = Table<float, Dim<Fuel, 1, 3>, Dim<VehClass, 1, 21>>;
// Hourly temperature or humidity by season slot.
using Area1DiurnalTable = Table<float, Dim<Hour, 1, 24>, Dim<Season, 1, 15>>;
// Vapour pressure by season slot and calendar year.
using Area1RvpTable = Table<float, Dim<Season, 1, 15>, Dim<Area1Year, 1965, 2040>>;
using Area1SeasonTable = Table<float, Dim<Season, 1, 15>>;
using Area1FuelTable = Table<float, Dim<Fuel, 1, 3>>;

struct AreaAverages {
    AreaAgePop pop;                // AREA1_POP
    Area1VktTable vkt;             // AREA1_VKT
    Area1HourAgeTable starts;      // AREA1_STARTS
    AreaAgePop pop_aux;            // AREA1_POP_AUX
    AreaAgePop pop_extra;          // AREA1_POP_EXTRA
    AreaOdoAge odo_sum;            // AREA1_ODO_SUM
    AreaOdoAge odo;                // AREA1_ODO
    AreaAgeClass odo_avg_sum;      // AREA1_ODO_AVG_SUM
    AreaAgeClass odo_avg;          // AREA1_ODO_AVG
    AreaAgePop pop_agefrac;        // AREA1_POP_AGEFRAC
    AreaAgePop vkt_agefrac;        // AREA1_VKT_AGEFRAC
    AreaAgePop starts_agefrac;     // AREA1_STARTS_AGEFRAC
    Area1FuelClassTable idle_per_start;  // AREA1_IDLE_PER_START
    Area1HourAgeTable idle;        // AREA1_IDLE
    Area1DiurnalTable temp;        // AREA1_TEMP
    Area1DiurnalTable rh;          // AREA1_RH
    Area1RvpTable rvp;             // AREA1_RVP
    Area1SeasonTable fuel_season;  // AREA1_FUEL_SEASON
    float factor = 0.0f;           // AREA1_FACTOR
    float im_flag = 0.0f;          // AREA1_IM_FLAG (0 or 1)
    bool sub56 = false;            // AREA1_SUB56
    float sub56_share = 0.0f;      // AREA1_SUB56_SHARE
    Area1FuelTable region_share;   // AREA1_REGION_SHARE
};

// The program-wide set (the speed fractions of the area are SPDFRAC_AVG,
// speed_bins.hpp). Allocated on first use; lives for the program run.
AreaAverages& Area1();

inline AreaAgePop& AREA1_POP() { return Area1().pop; }
inline Area1VktTable& AREA1_VKT() { return Area1().vkt; }
inline Area1HourAgeTable& AREA1_STARTS() { return Area1().starts; }
inline AreaAgePop& AREA1_POP_AUX() { return Area1().pop_aux; }
inline AreaOdoAge& AREA1_ODO_SUM() { return Area1().odo_sum; }
inline AreaOdoAge& AREA1_ODO() { return Area1().odo; }
inline AreaAgeClass& AREA1_ODO_AVG_SUM() { return Area1().odo_avg_sum; }
inline AreaAgeClass& AREA1_ODO_AVG() { return Area1().odo_avg; }
inline Area1HourAgeTable& AREA1_IDLE() { return Area1().idle; }
inline Area1DiurnalTable& AREA1_TEMP() { return Area1().temp; }
inline Area1DiurnalTable& AREA1_RH() { return Area1().rh; }
inline Area1RvpTable& AREA1_RVP() { return Area1().rvp; }
inline Area1SeasonTable& AREA1_FUEL_SEASON() { return Area1().fuel_season; }
// The share of the area's travel of each fuel in the special sulfur region
// (AREA1_REGION_SHARE) and the weight of the with-I/M results of an averaged
// area (AREA1_IM_FLAG), as the fuel and close-out steps name them.
inline Area1FuelTable& SULFUR_MIX_FRAC() { return Area1().region_share; }
inline float& IM_BLEND_WGT() { return Area1().im_flag; }

// Month (1..12) by sub-area (1..69): 1 or 2, the fuel-season class.
int FUEL_SEASON_CLASS(int month, int sub_area) noexcept;

// The three blocks of one target sub-area: its own population, travel and
// starts, or, with the "CROS" option, the cross-weighted sum over every
// source sub-area (weights AREA_AVG_WEIGHT).
void Get_Cross_Activity(SubArea sub_area, AreaAgePop& pop, Area1VktTable& vkt, Area1HourAgeTable& starts);

// Area_Average(scenario, step, I/M schedule) is declared in population_steps.hpp.

// Installs the access of the data edits to the area-average temperature,
// humidity and vapour-pressure rows (done on first use of Area1() as well).
void Install_Area1_Weather_Access();

// The area-method dispatch of the area averages: methods 2 and 3 average the
// area; method 1 averages a valid sub-area after its fuel split; any other
// method is an error ("No area method").
void Get_Area1_Average(scenario::ScenRec& scen, RunPosition& pos, scenario::IMAreaSched& sched);

}  // namespace zanto::engine
