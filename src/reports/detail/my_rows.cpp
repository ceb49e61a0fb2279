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

// A column's stand-ins: the bag option's exhaust mode and the hydrocarbon
// choice.
constexpr BasicMode kBagMode = kNoBasicMode;
constexpr Pollutant kHcChoice = static_cast<Pollutant>(0);

// The rate columns: (mode, pollutant).
struct RateColumn {
    BasicMode mode;
    Pollutant pollutant;
    std::string_view field;
};
constexpr std::array<RateColumn, 10> kRates = {{{kBagMode, kHcChoice, "HC"},
                                                 {kBagMode, Pollutant::CO, "CO"},
                                                 {kBagMode, Pollutant::NOx, "NOX"},
                                                 {kBagMode, Pollutant::PM, "PM10"},
                                                 {evap_mode::HotSoak, Pollutant::EvapHC, "HTSK"},
                                                 {evap_mode::RunningLoss, Pollutant::EvapHC, "RUNL"},
                                                 {evap_mode::PartialDayResting, Pollutant::EvapHC, "PRL"},
                                                 {evap_mode::MultiDayResting, Pollutant::EvapHC, "MDRL"},
                                                 {evap_mode::PartialDayDiurnal, Pollutant::EvapHC, "PDI"},
                                                 {evap_mode::MultiDayDiurnal, Pollutant::EvapHC, "MDDI"}}};
// The flex-point columns HFP, CFP, NFP, PFP, EFP by pollutant.
constexpr std::array<Pollutant, 5> kFlexPollutants = {kHcChoice, Pollutant::CO, Pollutant::NOx, Pollutant::PM,
                                                      Pollutant::EvapHC};
constexpr std::array<std::string_view, 5> kFlexFields = {"HFP", "CFP", "NFP", "PFP", "EFP"};

void tab_real(ReportLine& line, float value, std::string_view field) {
    RequireFinite(line.unit(), value, field, kRoutine);
    line.ch('\t').text(TrimRight(RealToTextF(value, std::nullopt, "0")));
}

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

    std::array<float, kRates.size()> r{};
    for (std::size_t c = 0; c < kRates.size(); ++c) {
        const BasicMode m = kRates[c].mode == kBagMode ? bag_mode : kRates[c].mode;
        const Pollutant p = kRates[c].pollutant == kHcChoice ? hc : kRates[c].pollutant;
        r[c] = (rates.allocated() && m != kNoBasicMode) ? rates(kDayHour, m, p, index_from<Age>(a), index_from<ModelYearIdx>(i)) : 0.0f;
    }
    std::array<int, kFlexPollutants.size()> flex{};
    for (std::size_t c = 0; c < flex.size(); ++c)
        flex[c] = FlexAge(1, i, kFlexPollutants[c] == kHcChoice ? hc : kFlexPollutants[c]);

    ReportLine line(channel, kRoutine);
    if (OptionIsSet(OptionFlag::EFOR)) {
        line.text(TrimRight(IntToText(v))).ch('\t').text(TrimRight(IntToText(k))).ch('\t').text(
            TrimRight(IntToText(a)));
        tab_real(line, odom, "ODOM");
        tab_real(line, tfrac, "TFRAC");
        for (std::size_t c = 0; c < kRates.size(); ++c) tab_real(line, r[c], kRates[c].field);
        for (int f : flex) line.ch('\t').text(TrimRight(IntToText(f)));
    } else {
        line.blanks(2).i(v, 2, "VEH").blanks(1).i(k, 4, "MYR").blanks(1).i(a, 2, "AGE");
        line.blanks(1).f(odom, 8, 0, "ODOM").blanks(1).f(tfrac, 7, 5, "TFRAC");
        for (std::size_t c = 0; c < kRates.size(); ++c) line.blanks(1).f(r[c], 9, 4, kRates[c].field);
        for (std::size_t c = 0; c < flex.size(); ++c) line.blanks(1).i(flex[c], 3, kFlexFields[c]);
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
