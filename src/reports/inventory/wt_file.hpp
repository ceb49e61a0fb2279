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

// ---- The layout of a row ----
// What a column of a row shows: the row's key, or a quantity accumulated for
// its category, class and model year.
enum class WtField : int { CalYear, VehClass, Tech, ModelYear, Quantity };

// One column of the file, whole: its two heading lines in the fixed layout
// (right-aligned in its width, after its leading blanks) and in the
// tab-separated one (EFOR), its width, its decimals (a quantity's Fw.d) and
// what it shows. A value that cannot be written is named by its heading: the
// first line's of a quantity ("VEH POP"), the second line's of a key
// ("YEAR"). Every part is an argument of the column's maker, so a column
// without one does not compile, and a heading wider than its column does
// not either.
struct WtColumn {
    std::string_view head[2];
    std::string_view tab_head[2];
    int lead;      // blanks before the column in the fixed layout
    int width;     // its width there
    int decimals;  // a quantity's decimals
    WtField field;
    WtTable WtAccRec::* quantity;  // the accumulated table of a quantity, else none

    constexpr std::string_view name() const noexcept { return head[field == WtField::Quantity ? 0 : 1]; }
};

// A key column: an integer right-aligned in its width, or the technology
// code left-aligned.
consteval WtColumn WtKeyColumn(std::string_view head1, std::string_view head2, std::string_view tab1,
                               std::string_view tab2, int width, WtField field) {
    if (field == WtField::Quantity || head1.size() > static_cast<std::size_t>(width) ||
        head2.size() > static_cast<std::size_t>(width))
        throw "a key column's heading is wider than the column";
    return WtColumn{{head1, head2}, {tab1, tab2}, 1, width, 0, field, nullptr};
}
// A quantity column: the accumulated table's value in Fw.d.
consteval WtColumn WtQuantityColumn(std::string_view head1, std::string_view head2, std::string_view tab1,
                                    std::string_view tab2, int lead, int width, int decimals,
                                    WtTable WtAccRec::* quantity) {
    if (quantity == nullptr || head1.size() > static_cast<std::size_t>(width) ||
        head2.size() > static_cast<std::size_t>(width))
        throw "a quantity column needs its table and a heading that fits";
    return WtColumn{{head1, head2}, {tab1, tab2}, lead, width, decimals, WtField::Quantity, quantity};
}

// The columns of a row, in order. A column is added here and nowhere else
// (with, for a new quantity, its table in WtAccRec and its accumulation).
inline constexpr WtColumn kWtColumns[] = {
    WtKeyColumn("SCEN", "YEAR", "SCEN", "YEAR", 4, WtField::CalYear),
    WtKeyColumn("VEH", "CLS", "VEHICLE", "CLASS", 4, WtField::VehClass),
    WtKeyColumn("", "TECH", " ", "TECH", 4, WtField::Tech),
    WtKeyColumn("", "MYR", " ", "MYR", 4, WtField::ModelYear),
    WtQuantityColumn("VEH POP", "(number)", "VEH POP", "(number)", 1, 15, 0, &WtAccRec::pop),
    WtQuantityColumn("VKT", "(km/day)", "VKT", "(km/day)", 0, 15, 2, &WtAccRec::vkt),
    WtQuantityColumn("TRIPS", "(per day)", "TRIPS", "(per day)", 0, 15, 0, &WtAccRec::trips),
    WtQuantityColumn("ACCRUAL", "(km/yr/veh)", "ACCRUAL", "(km/yr/veh)", 0, 15, 0, &WtAccRec::accrual),
    WtQuantityColumn("ODOMETER", "(km/veh)", "ODOMETER", "(km/veh)", 0, 15, 0, &WtAccRec::odometer),
};

// The width of a heading line and a row in the fixed layout.
consteval std::size_t WtLineWidth() {
    std::size_t n = 0;
    for (const WtColumn& c : kWtColumns) n += static_cast<std::size_t>(c.lead + c.width);
    return n;
}
inline constexpr std::size_t kWtLineWidth = WtLineWidth();

// The share of its fuel's vehicles that a technology group has: the slot's
// fraction in percent over the fuel share (0..1) of the model year, over 100.
// 0 when the fuel share is not above 0, so no division by 0 reaches a row.
float WtWeight(float slot_percent, float fuel_share) noexcept;

}  // namespace zanto::reports

namespace zanto::reports {

// One stage of the weighted activity file (see above).
void Print_Wt(WtStage stage, scenario::ScenRec& scen, RunPosition& pos);

}  // namespace zanto::reports
