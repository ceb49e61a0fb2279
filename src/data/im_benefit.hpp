// The heavy-duty I/M benefit table: the share by which an I/M programme
// lowers the exhaust rates of heavy-duty petrol groups, by pollutant,
// calendar year and the programme's test type (i1), stringency (i2) and
// repair-cost limit (i3). Only THC, CO and NOx hold shares, from 1990, for
// repair-cost limits 2 to 4 and six (test type, stringency) pairs.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"

namespace zanto::data {

inline constexpr int kImBenFirstYear = 1970;
inline constexpr int kImBenLastYear = 2040;

using ImBenTable = Table<float, Dim<Pollutant, 1, 11>, Dim<int, kImBenFirstYear, kImBenLastYear>, Dim<int, 1, 4>,
                         Dim<int, 1, 3>, Dim<int, 1, 4>>;

// The program-wide table (built-in values, loaded on first use).
const ImBenTable& IM_BEN_TABLE();

}  // namespace zanto::data
