// The model-year emission-factor rows (see the header).
#include "reports/detail/my_rows.hpp"

#include "core/options.hpp"
#include "core/text.hpp"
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

// The rate columns: (mode, pollutant) with mode 0 standing for the bag
// option's exhaust mode and pollutant 0 for the hydrocarbon choice.
struct RateColumn {
    int mode;
    int pollutant;
    std::string_view field;
};
constexpr std::array<RateColumn, 10> kRates = {{{0, 0, "HC"},
                                                 {0, 2, "CO"},
                                                 {0, 3, "NOX"},
                                                 {0, 6, "PM10"},
                                                 {1, 4, "HTSK"},
                                                 {2, 4, "RUNL"},
                                                 {3, 4, "PRL"},
                                                 {4, 4, "MDRL"},
                                                 {6, 4, "PDI"},
                                                 {7, 4, "MDDI"}}};
// The flex-point columns HFP, CFP, NFP, PFP, EFP by pollutant (0 the
// hydrocarbon choice).
constexpr std::array<int, 5> kFlexPollutants = {0, 2, 3, 6, 4};
constexpr std::array<std::string_view, 5> kFlexFields = {"HFP", "CFP", "NFP", "PFP", "EFP"};

void tab_real(ReportLine& line, float value, std::string_view field) {
    RequireFinite(line.unit(), value, field, kRoutine);
    line.ch('\t').text(TrimRight(RealToTextF(value, std::nullopt, "0")));
}

}  // namespace

void Print_My_Row(const scenario::ScenRec& scen, const RunPosition& pos, int age, int channel) {
    const engine::RunArray& rates = channel == kMyRowChannelIM ? engine::RUN_ARRAYS().MYR_RATE_IM
                                                                 : engine::RUN_ARRAYS().MYR_RATE_NOIM;
    const int v = index_value(pos.veh_class);
    const int k = pos.model_year;
    const int i = std::clamp(k - 1964, 1, 76);
    const int a = ClampAge(age);
    const int bag_mode = BAGMODE(v, scen.bag_option);
    const int hc = scen.hc_mode >= 1 && scen.hc_mode <= 11 ? scen.hc_mode : 1;
    const float odom = AreaOdoAge(a, v) * 10000.0f;
    const float tfrac = AreaAgeShare(a, v, 1);

    std::array<float, kRates.size()> r{};
    for (std::size_t c = 0; c < kRates.size(); ++c) {
        const int m = kRates[c].mode == 0 ? bag_mode : kRates[c].mode;
        const int p = kRates[c].pollutant == 0 ? hc : kRates[c].pollutant;
        r[c] = (rates.allocated() && m >= 1) ? rates(25, m, p, a, i) : 0.0f;
    }
    std::array<int, kFlexPollutants.size()> flex{};
    for (std::size_t c = 0; c < flex.size(); ++c)
        flex[c] = FlexAge(1, i, kFlexPollutants[c] == 0 ? hc : kFlexPollutants[c]);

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
