// The rows of the model-year emission-factor files: .my1 (rates without
// I/M, channel 53) and .my2 (rates with I/M, channel 54). For every age of
// the step's model year one row in each file: class, model year, age, the
// area's odometer (miles) and travel share at that age, the day rates of the
// hydrocarbon choice, CO, NOx and particulates in the bag option's exhaust
// mode and of the six evaporative modes, and the flex-point ages without I/M
// of the hydrocarbon choice, CO, NOx, particulates and evaporative HC.
//
// Plain form: fixed columns of 149 characters
//   (2X, I2, 1X, I4, 1X, I2, 1X, F8.0, 1X, F7.5, 10(1X, F9.4), 5(1X, I3)).
// With the option EFOR: the 20 fields separated by tabs, the reals in the
// free form of RealToTextF and "0" for an exact zero. The columns are one
// table, kMyColumns, which the rows and the headings of both files
// (reports/detail/year_heads.hpp) are written from.
#pragma once

#include "core/basic_modes.hpp"
#include "core/index_types.hpp"
#include "core/run_position.hpp"
#include "scenario/scen_rec.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace zanto::reports {

// The rate file of a channel: .my1 without I/M, .my2 with I/M.
inline constexpr int kMyRowChannelNoIM = 53;
inline constexpr int kMyRowChannelIM = 54;

// ---- The layout of a row ----
// What a column of a row shows.
enum class MyField : int { VehClass, ModelYear, Age, Odometer, TravelShare, Rate, FlexAge };

// The stand-ins a column may name: the bag option's exhaust mode and the
// scenario's hydrocarbon choice.
inline constexpr BasicMode kMyBagMode = kNoBasicMode;
inline constexpr Pollutant kMyHcChoice = static_cast<Pollutant>(0);

// One column, whole: its piece of the fixed-column heading (the column of
// the hydrocarbon choice's rate is headed by the choice's short name after
// its piece), its name (the tab-separated heading's, and the field's in the
// messages), its leading blanks and width in the fixed form, its decimals
// and what it shows. Each maker takes every part of its kind of column, so
// a column without one does not compile.
struct MyColumn {
    std::string_view head;
    std::string_view name;
    int lead;
    int width;
    int decimals;
    MyField field;
    BasicMode mode;       // a rate's mode
    Pollutant pollutant;  // a rate's or a flex age's pollutant

    constexpr bool headed_by_hc_choice() const noexcept {
        return field == MyField::Rate && pollutant == kMyHcChoice;
    }
};

// The class, model year and age: integers.
consteval MyColumn MyKeyColumn(std::string_view head, std::string_view name, int lead, int width, MyField field) {
    if (field != MyField::VehClass && field != MyField::ModelYear && field != MyField::Age)
        throw "a key column shows the class, the model year or the age";
    return MyColumn{head, name, lead, width, 0, field, kNoBasicMode, kMyHcChoice};
}
// The area's odometer and travel share at the age: Fw.d.
consteval MyColumn MyAreaColumn(std::string_view head, std::string_view name, int width, int decimals,
                                MyField field) {
    if (field != MyField::Odometer && field != MyField::TravelShare)
        throw "an area column shows the odometer or the travel share";
    return MyColumn{head, name, 1, width, decimals, field, kNoBasicMode, kMyHcChoice};
}
// The day rate of a mode and pollutant: Fw.d.
consteval MyColumn MyRateColumn(std::string_view head, std::string_view name, int width, int decimals, BasicMode mode,
                                Pollutant pollutant) {
    return MyColumn{head, name, 1, width, decimals, MyField::Rate, mode, pollutant};
}
// The flex-point age of a pollutant without I/M: an integer.
consteval MyColumn MyFlexColumn(std::string_view head, std::string_view name, int width, Pollutant pollutant) {
    return MyColumn{head, name, 1, width, 0, MyField::FlexAge, kNoBasicMode, pollutant};
}

// The columns in order. A column is added here and nowhere else.
inline constexpr MyColumn kMyColumns[] = {
    MyKeyColumn(" VEH", "VEH", 2, 2, MyField::VehClass),
    MyKeyColumn("  MYR", "MYR", 1, 4, MyField::ModelYear),
    MyKeyColumn(" AGE", "AGE", 1, 2, MyField::Age),
    MyAreaColumn("   ODOM", "ODOM", 8, 0, MyField::Odometer),
    MyAreaColumn("   TFRAC", "TFRAC", 7, 5, MyField::TravelShare),
    MyRateColumn("      ", "HC", 9, 4, kMyBagMode, kMyHcChoice),
    MyRateColumn("      CO", "CO", 9, 4, kMyBagMode, Pollutant::CO),
    MyRateColumn("        NOX", "NOX", 9, 4, kMyBagMode, Pollutant::NOx),
    MyRateColumn("       PM10", "PM10", 9, 4, kMyBagMode, Pollutant::PM),
    MyRateColumn("      HTSK", "HTSK", 9, 4, evap_mode::HotSoak, Pollutant::EvapHC),
    MyRateColumn("      RUNL", "RUNL", 9, 4, evap_mode::RunningLoss, Pollutant::EvapHC),
    MyRateColumn("      PRL", "PRL", 9, 4, evap_mode::PartialDayResting, Pollutant::EvapHC),
    MyRateColumn("       MDRL", "MDRL", 9, 4, evap_mode::MultiDayResting, Pollutant::EvapHC),
    MyRateColumn("      PDI", "PDI", 9, 4, evap_mode::PartialDayDiurnal, Pollutant::EvapHC),
    MyRateColumn("       MDDI", "MDDI", 9, 4, evap_mode::MultiDayDiurnal, Pollutant::EvapHC),
    MyFlexColumn("   HFP", "HFP", 3, kMyHcChoice),
    MyFlexColumn(" CFP", "CFP", 3, Pollutant::CO),
    MyFlexColumn(" NFP", "NFP", 3, Pollutant::NOx),
    MyFlexColumn(" PFP", "PFP", 3, Pollutant::PM),
    MyFlexColumn(" EFP", "EFP", 3, Pollutant::EvapHC),
};

// The width of a fixed-form row.
consteval std::size_t MyRowWidth() {
    std::size_t n = 0;
    for (const MyColumn& c : kMyColumns) n += static_cast<std::size_t>(c.lead + c.width);
    return n;
}
inline constexpr std::size_t kMyRowWidth = MyRowWidth();

// Writes the row of one age to one of the two channels (checked writes; a
// value that is not finite fails the input file).
void Print_My_Row(const scenario::ScenRec& scen, const RunPosition& pos, int age, int channel);

}  // namespace zanto::reports

namespace zanto::reports {

// The rows of the step's vehicle class and model year, ages 1 to the model
// year's age in the calendar year (at most 45): each age's .my1 row, then its
// .my2 row. Called by the per-model-year calculation once it has the model
// year's day rates and before it fits their lines.
void Print_My(scenario::ScenRec& scen, RunPosition& pos);

}  // namespace zanto::reports
