// The speed fractions of one sub-area for the calendar year of a step: for
// every hour, vehicle class and road grade the share of travel in each 5-mph
// speed bin, taken from the built-in speed-distribution records (periods of
// the day of a few data years) or, for a sub-area without records, from the
// built-in fallback table; then the scenario's speed-fraction edits.
#pragma once

#include "core/index_types.hpp"
#include "core/run_position.hpp"
#include "core/table.hpp"
#include "scenario/scen_rec.hpp"

#include <string_view>

namespace zanto::engine {

// Position of each sub-area's first speed-distribution record (0: none);
// entry 70 is one past the last record.
int SPEED_REC_FIRST(int sub_area) noexcept;
// The record column that serves each vehicle class.
int SPEED_CLASS_COLUMN(VehClass v) noexcept;

// The fallback fractions: value 1..19 (value 1 unused, 2..19 bins 1..18 in
// percent), hour, class, grade. Loaded from the built-in data on first use.
using DefSpeedFracTable = Table<float, Dim<int, 1, 19>, Dim<Hour, 1, 24>, Dim<VehClass, 1, 21>, Dim<int, 1, 3>>;
const DefSpeedFracTable& DEF_SPEED_FRAC();

// Rebuilds the sub-area's block of SPDFRAC_SUB (5-mph scheme, code 5 in cell
// 91; the 54 values of one hour and class over the three grades sum to 1 or
// are all 0), then applies the speed-fraction edits of each class. A record
// that does not fit the calendar year, period or grade is a fatal error
// ("Speed record lookup failed").
void Get_SFrac(const scenario::ScenRec& scen, const RunPosition& step, SubArea sub_area);

// Writes one row of the area's speed fractions (SPDFRAC_AVG) to a diagnostic
// channel: class, hour, grade, bin count, sum and bins, tab-separated; the
// title and the column line come first on the first call and whenever the
// channel differs from the previous call's.
void DumpSpeedFracs(int unit, std::string_view title, VehClass v, Hour hour, int grade);

}  // namespace zanto::engine
