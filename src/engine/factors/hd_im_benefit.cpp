// The heavy-duty petrol I/M benefit of an I/M entry (see the header), with the
// one warning for codes outside the benefit table.
#include "engine/factors/hd_im_benefit.hpp"

#include "core/messages.hpp"
#include "data/im_benefit.hpp"

#include <algorithm>

namespace zanto::engine {

namespace {

std::string& warned_key() {
    static std::string key;
    return key;
}

}  // namespace

float HeavyDutyImBenefit(const scenario::IMStepEntry& e, Pollutant p, int cal_year, int group,
                         std::string_view routine, const std::string& warn_key) {
    if (!e.applies) return 0.0f;
    const int k1 = e.test_type, k2 = e.stringency, k3 = e.repair_cost_limit;
    const bool in_table = k1 >= 1 && k1 <= 4 && k2 >= 1 && k2 <= 3 && k3 >= 1 && k3 <= 4 &&
                          cal_year >= data::kImBenFirstYear && cal_year <= data::kImBenLastYear;
    // The rates with I/M are (1 - benefit) times those without: a benefit
    // past 1 (a frequency factor above about 2, which no programme read from
    // a scenario reaches) would make them negative, so the benefit stops at
    // the whole rate.
    if (in_table) return std::clamp(e.freq_factor * data::IM_BEN_TABLE()(p, cal_year, k1, k2, k3), 0.0f, 1.0f);
    if (warned_key() != warn_key) {
        warned_key() = warn_key;
        WarningMsg(routine, "I/M benefit codes outside the benefit table for group " + std::to_string(group) +
                                " (test type " + std::to_string(k1) + ", stringency " + std::to_string(k2) +
                                ", repair-cost limit " + std::to_string(k3) + ", calendar year " +
                                std::to_string(cal_year) + "); no heavy-duty I/M benefit is applied.",
                   true);
    }
    return 0.0f;
}

void ResetHeavyDutyImBenefitWarning() noexcept { warned_key().clear(); }

}  // namespace zanto::engine
