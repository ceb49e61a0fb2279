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
#include <array>

namespace zanto::reports {

// The report writes the engine's results, named as the engine names them.
using namespace engine;

namespace {

constexpr std::string_view kRoutine = "Print_My";

}  // namespace

void Print_My_Row(const scenario::ScenRec& scen, const RunPosition& pos, int age, int channel) {
    const RunArrays::MyRateArray& rates = channel == kMyRowChannelIM ? engine::RUN_ARRAYS().MYR_RATE_IM
                                                                      : engine::RUN_ARRAYS().MYR_RATE_NOIM;
    const VehClass veh = pos.veh_class;
    const int v = index_value(veh);
    const int k = pos.model_year;
    const int i = std::clamp(k - 1964, 1, 76);
    const int a = ClampAge(age);
    const BasicMode bag_mode = BAGMODE(veh, scen.bag_option);
    const Pollutant hc = HcChoice(scen.hc_mode);
    const float odom = AreaOdoAge(a, veh) * 10000.0f;
    const float tfrac = AreaAgeShare(a, veh, 1);

    const bool tabs = OptionIsSet(OptionFlag::EFOR);
    ReportLine line(channel, kRoutine);
    for (const MyColumn& c : kMyColumns) {
        if (!tabs) line.blanks(static_cast<std::size_t>(c.lead));
        else if (&c != kMyColumns) line.ch('\t');
        const Pollutant p = c.pollutant == kMyHcChoice ? hc : c.pollutant;
        int key = 0;
        float value = 0.0f;
        switch (c.field) {
            case MyField::VehClass: key = v; break;
            case MyField::ModelYear: key = k; break;
            case MyField::Age: key = a; break;
            case MyField::FlexAge: key = FlexAge(1, i, p); break;
            case MyField::Odometer: value = odom; break;
            case MyField::TravelShare: value = tfrac; break;
            case MyField::Rate: {
                const BasicMode m = c.mode == kMyBagMode ? bag_mode : c.mode;
                if (rates.allocated() && m != kNoBasicMode)
                    value = rates(kDayHour, m, p, index_from<Age>(a), index_from<ModelYearIdx>(i));
                break;
            }
        }
        const bool integer = c.field == MyField::VehClass || c.field == MyField::ModelYear ||
                             c.field == MyField::Age || c.field == MyField::FlexAge;
        if (tabs) {
            if (integer) {
                line.text(TrimRight(IntToText(key)));
            } else {
                RequireFinite(line.unit(), value, c.name, kRoutine);
                line.text(TrimRight(RealToTextF(value, std::nullopt, "0")));
            }
        } else if (integer) {
            line.i(key, c.width, c.name);
        } else {
            line.f(value, c.width, c.decimals, c.name);
        }
    }
    line.write();
}

}  // namespace zanto::reports

namespace zanto::reports {

void Print_My(scenario::ScenRec& scen, RunPosition& pos) {
    const int upper = std::min(pos.cal_year - pos.model_year + 1, 45);
    for (int a = 1; a <= upper; ++a) {
        reports::Print_My_Row(scen, pos, a, reports::kMyRowChannelNoIM);
        reports::Print_My_Row(scen, pos, a, reports::kMyRowChannelIM);
    }
}

}  // namespace zanto::reports
