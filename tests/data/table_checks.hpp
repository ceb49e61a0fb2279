// Invariant checkers of the program-data tables of the data store, run on the
// loaded arrays (so a wrong index order fails them). Each returns the list of
// broken invariants, empty when the table is sound.
#pragma once

#include "data/default_tables.hpp"
#include "data/survival.hpp"
#include "data/tg_fractions.hpp"

#include <string>
#include <vector>

namespace zanto::test {

using Faults = std::vector<std::string>;

// Technology-group fractions: group counts per row, row sums, counts of
// cells, groups and rows, minimum shares, the groups of each class, names and
// fuel letters, and the documented rows.
Faults check_exh_tg_frac(const data::TgFracTable& t);
Faults check_evap_tg_frac(const data::TgFracTable& t);
// Survival tables: every rate from 0 to 1 (what a survival file may hold),
// rows without data, start at 1.0, never increasing, no zero in a row with
// data. `fixed`: after the zero-to-one pass (rows without
// data read 1.0 at every age).
Faults check_survival(const data::SurvivalTable& t, bool vq25, bool fixed);
// Speed distributions: keys and their order, rows summing to 100 or zero.
Faults check_speed_dist(const data::SpeedDistTable& t);
// Speed-correction equations: sets 2 and 3 equal set 1; records outside the
// covered groups and cells empty.
Faults check_scf_eqn(const data::ScfEqnTable& t);

// The faults one per line, for a test's failure message.
std::string joined(const Faults& f);

// Sum of a row in single precision, groups in ascending order.
float row_sum(const data::TgFracTable& t, int year, VehClass c);

}  // namespace zanto::test
