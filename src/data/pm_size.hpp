// Particulate size fractions: the share of the particulate mass of a process
// that falls in the size class the scenario reports (1 PM30, 2 PM10,
// 3 PM2.5), by inventory table (1 NCAT, 2 CAT, 3 GAS, 4 DSL, 5 LPG, 6 TOT)
// and process. Built in; only the exhaust processes (running, idle, start)
// and tyre and brake wear of the NCAT, CAT and DSL tables hold values.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"

namespace zanto::data {

using PmSizeFracTable = Table<float, Dim<int, 1, 3>, Dim<int, 1, 6>, Dim<Process, 1, 15>>;

// The program-wide table, filled on first use.
const PmSizeFracTable& PM_SIZE_FRAC();

}  // namespace zanto::data
