// The heavy-duty petrol I/M benefit: the share by which the I/M programme in
// force lowers a heavy-duty petrol group's exhaust rates at one age, the same
// for the rate and the inventory calculations.
#pragma once

#include "core/index_types.hpp"
#include "scenario/im_evaluation.hpp"

#include <string>
#include <string_view>

namespace zanto::engine {

// The entry's frequency factor times the benefit table's share of the
// pollutant at the calendar year and the entry's codes, at most 1 (the rates
// with I/M, 1 - benefit times those without, never fall below 0) and at
// least 0; 0 when the entry does not apply. Codes or a year outside the table give 0 and a warning
// from `routine` naming `group`, once for each `warn_key` (run and scenario).
float HeavyDutyImBenefit(const scenario::IMStepEntry& e, Pollutant p, int cal_year, int group,
                         std::string_view routine, const std::string& warn_key);

// Forgets which run and scenario were warned about last.
void ResetHeavyDutyImBenefitWarning() noexcept;

}  // namespace zanto::engine
