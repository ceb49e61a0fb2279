// The weighted model-year activity file (.wt, channel 11) of a TALVEK
// scenario: for every area and every selected vehicle class, the activity of
// each selected model year split by technology category (non-catalyst and
// catalyst petrol, diesel, LPG), each weighted by the technology-group
// fractions of the model year.
//
// Print_Wt (a step entry of the run loops) works in the three stages of
// WtStage: at the start of an area it clears the accumulators and writes the
// header (AreaHeader); after each exhaust technology group it adds the
// group's weighted population, daily VKT and trips and sets the accrual and
// odometer of its category (TechGroup); at the end of a vehicle class it
// writes the class's rows (ClassRows). The rows are fixed columns, or
// tab-separated values with the option EFOR; their columns are one table,
// WtColumns.
//
// Units: VKT in km per day, accrual in km per year and vehicle, odometer in
// km per vehicle (the area tables hold miles and 10,000 miles).
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "core/run_position.hpp"
#include "scenario/scen_rec.hpp"

#include <string_view>

namespace zanto::reports {

inline constexpr int kWtUnit = 11;

// The stages of Print_Wt, numbered as the step trace shows them.
enum class WtStage : int { AreaHeader = 1, TechGroup, ClassRows };

// Technology category of a row.
enum class WtTech : int { NCAT = 1, CAT, DSL, LPG };
// "NCAT", "CAT", "DSL", "LPG".
std::string_view WtTechCode(WtTech tech);

// One quantity by category, vehicle class and model year.
using WtTable = Table<float, Dim<WtTech, 1, 4>, Dim<VehClass, 1, 21>, Dim<int, 1965, 2040>>;
struct WtAccRec {
    WtTable pop;       // vehicles
    WtTable vkt;       // km per day
    WtTable trips;     // per day
    WtTable accrual;   // km per year per vehicle
    WtTable odometer;  // km per vehicle
};
// The program-wide accumulators (calculation thread only).
WtAccRec& WtAcc();

// The share of its fuel's vehicles that a technology group has: the slot's
// fraction in percent over the fuel share (0..1) of the model year, over 100.
// 0 when the fuel share is not above 0, so no division by 0 reaches a row.
float WtWeight(float slot_percent, float fuel_share) noexcept;

}  // namespace zanto::reports

namespace zanto::reports {

// One stage of the weighted activity file (see above).
void Print_Wt(WtStage stage, scenario::ScenRec& scen, RunPosition& pos);

}  // namespace zanto::reports
