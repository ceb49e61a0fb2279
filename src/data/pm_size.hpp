// The particulate size fractions: the share of the particulate mass of each
// fuel and technology table and emission process that falls in each size
// class (1 PM30, 2 PM10, 3 PM2.5). The rate steps scale particulate rates to
// the scenario's size with it; the inventory reports convert a stored size to
// the other two. Constant data, never changed at run time.
#pragma once

#include "core/index_types.hpp"

namespace zanto::data {

inline constexpr int kPmSizes = 3;   // 1 PM30, 2 PM10, 3 PM2.5
inline constexpr int kPmTables = 6;  // 1 NCAT, 2 CAT, 3 GAS, 4 DSL, 5 LPG, 6 TOT

// The fraction for a size 1..3, a table 1..6 and a process 1..15. Only the
// exhaust processes and tyre and brake wear of the tables NCAT, CAT and DSL
// carry particulate; every other entry (GAS, LPG, TOT, the evaporative
// processes and the totals) is 0, and so is any index outside the table.
float PM_SIZE_FRAC(int size, int table, Process process) noexcept;
float PM_SIZE_FRAC(int size, int table, int process) noexcept;

}  // namespace zanto::data
