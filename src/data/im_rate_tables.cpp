// The I/M regime-rate tables and their loaders: each copies the built-in
// blocks of the covered exhaust groups and writes no other group.
#include "data/im_rate_tables.hpp"

#include "data/defaults/gen_im_rates.hpp"
#include "data/profile_gen_load.hpp"
#include "data/profile_tables.hpp"

namespace zanto::data {

ZANTO_PROGRAM_TABLE(ImTestRateTable, IM_TEST_RATE)
ZANTO_PROGRAM_TABLE(ImStringencyRateTable, IM_STRINGENCY_RATE)
ZANTO_PROGRAM_TABLE(ImChecksRateTable, IM_CHECKS_RATE)

void Load_IM_StringencyRate_Defaults() { detail::load_generated(gen::IM_STRINGENCY_RATE_DEFAULTS, IM_STRINGENCY_RATE()); }
void Load_IM_ChecksRate_Defaults() { detail::load_generated(gen::IM_CHECKS_RATE_DEFAULTS, IM_CHECKS_RATE()); }
void Load_IM_TestRate_Defaults() { detail::load_generated(gen::IM_TEST_RATE_DEFAULTS, IM_TEST_RATE()); }

}  // namespace zanto::data
