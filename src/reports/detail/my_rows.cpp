// The model-year emission-factor rows (see the header).
#include "reports/detail/my_rows.hpp"

#include "core/basic_modes.hpp"
#include "core/options.hpp"
#include "core/text.hpp"
#include "engine/detail/quilmard_calc.hpp"
#include "engine/work/work_arrays.hpp"
#include "reports/detail/detail_inputs.hpp"
#include "reports/report_output.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

namespace zanto::reports {

// The report writes the engine's results, named as the engine names them.
using namespace engine;

namespace {

constexpr std::string_view kRoutine = "Print_My";

// What the columns of one row read.
struct RowValues {
    // Refers to one of the two run arrays without copying it, so a RowValues must not outlive that
    // array; Print_My_Row builds one per row.
    const RunArrays::MyRateArray& rates;
    int veh_class, model_year, age, model_year_index;
    BasicMode bag_mode;
    Pollutant hc;
    float odometer, travel_share;
};

// One column of a row, in the tab-separated form or the fixed one: each
// column of the layout is put by its own instance, as if written out by hand.
template <bool kTabs, std::size_t I>
void put_column(ReportLine& line, const RowValues& r) {
    // The column is a compile-time constant, so the branches on its field below are settled per
    // instance and only the chosen one is compiled in.
    constexpr const MyColumn& c = kMyColumns[I];
    if constexpr (kTabs) {
        // The tab goes before every column but the first, so a row has no leading or trailing
        // separator.
        if constexpr (I > 0) line.ch('\t');
    } else {
        line.blanks(static_cast<std::size_t>(c.lead));
    }
    constexpr bool integer = c.field == MyField::VehClass || c.field == MyField::ModelYear ||
                             c.field == MyField::Age || c.field == MyField::FlexAge;
    // The hydrocarbon column holds a placeholder in the layout, because the pollutant is known
    // only from the scenario at run time.
    const Pollutant p = c.pollutant == kMyHcChoice ? r.hc : c.pollutant;
    if constexpr (integer) {
        int key = 0;
        if constexpr (c.field == MyField::VehClass) key = r.veh_class;
        else if constexpr (c.field == MyField::ModelYear) key = r.model_year;
        else if constexpr (c.field == MyField::Age) key = r.age;
        else key = FlexAge(1, r.model_year_index, p);
        if constexpr (kTabs) line.text(TrimRight(IntToText(key)));
        else line.i(key, c.width, c.name);
    } else {
        float value = 0.0f;
        if constexpr (c.field == MyField::Odometer) {
            value = r.odometer;
        } else if constexpr (c.field == MyField::TravelShare) {
            value = r.travel_share;
        } else {
            const BasicMode m = c.mode == kMyBagMode ? r.bag_mode : c.mode;
            // Without an allocated array or a bag mode the value stays 0, so the column is still
            // written and the row keeps its layout.
            if (r.rates.allocated() && m != kNoBasicMode)
                value = r.rates(kDayHour, m, p, index_from<Age>(r.age), index_from<ModelYearIdx>(r.model_year_index));
        }
        if constexpr (kTabs) {
            // The conversion to text below is given no column name, so the value is checked here,
            // where unit and name are at hand.
            RequireFinite(line.unit(), value, c.name, kRoutine);
            line.text(TrimRight(RealToTextF(value, std::nullopt, "0")));
        } else {
            line.f(value, c.width, c.decimals, c.name);
        }
    }
}

// The fold over the comma operator runs left to right, which puts the columns in the order of
// kMyColumns; the row is written once after the last.
template <bool kTabs, std::size_t... I>
void put_row(ReportLine& line, const RowValues& r, std::index_sequence<I...>) {
    (put_column<kTabs, I>(line, r), ...);
    line.write();
}

}  // namespace

void Print_My_Row(const scenario::ScenRec& scen, const RunPosition& pos, int age, int channel) {
    const VehClass veh = pos.veh_class;
    const int k = pos.model_year;
    const int a = ClampAge(age);
    // Any channel other than kMyRowChannelIM reads the rates without I/M. The index counts model
    // years from 1965 as 1, so 1990 gives 26 and years past 2040 stay at 76. The odometer is
    // stored in units of 10,000 miles: 1.25 becomes 12500.
    const RowValues r{channel == kMyRowChannelIM ? engine::RUN_ARRAYS().MYR_RATE_IM : engine::RUN_ARRAYS().MYR_RATE_NOIM,
                      index_value(veh),
                      k,
                      a,
                      std::clamp(k - 1964, 1, 76),
                      BAGMODE(veh, scen.bag_option),
                      HcChoice(scen.hc_mode),
                      AreaOdoAge(a, veh) * 10000.0f,
                      AreaAgeShare(a, veh, 1)};
    ReportLine line(channel, kRoutine);
    constexpr auto columns = std::make_index_sequence<std::size(kMyColumns)>{};
    // The form is a template argument, so the run-time option picks between two complete
    // instances.
    if (OptionIsSet(OptionFlag::EFOR)) put_row<true>(line, r, columns);
    else put_row<false>(line, r, columns);
}

}  // namespace zanto::reports

namespace zanto::reports {

void Print_My(scenario::ScenRec& scen, RunPosition& pos) {
    // A 2015 model year in 2020 gives ages 1 to 6; a 1965 one would give 56 and is cut to 45. A
    // model year after the calendar year gives 0 or less, and no row is written.
    const int upper = std::min(pos.cal_year - pos.model_year + 1, 45);
    for (int a = 1; a <= upper; ++a) {
        reports::Print_My_Row(scen, pos, a, reports::kMyRowChannelNoIM);
        reports::Print_My_Row(scen, pos, a, reports::kMyRowChannelIM);
    }
}

}  // namespace zanto::reports
