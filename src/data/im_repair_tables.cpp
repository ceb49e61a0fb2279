// The I/M repair and detection tables (see the header).
#include "data/im_repair_tables.hpp"

#include "data/defaults/gen_im_repair.hpp"
#include "data/profile_gen_load.hpp"

namespace zanto::data {

// Keeps seven program-wide tables and the one loader that puts them back to their built-in values.
// Load_Rate_Defaults calls the loader at each program-data reset, so values written into the
// tables before it are lost.
ZANTO_PROGRAM_TABLE(ImRepairTable, IM_REPAIR)
ZANTO_PROGRAM_TABLE(ImRepFacTable, IM_REPFAC)
ZANTO_PROGRAM_TABLE(ImBadTestTable, IM_BADTEST)
ZANTO_PROGRAM_TABLE(ImRegimeRateTable, IM_HEP)
ZANTO_PROGRAM_TABLE(ImRegimeRateTable, IM_ROADSIDE)
ZANTO_PROGRAM_TABLE(ImRegimeRateTable, IM_RSD)
ZANTO_PROGRAM_TABLE(ImRegimeRateTable, IM_TD)

void Load_IM_Repair_Defaults() {
    IM_REPAIR().zero();
    IM_REPFAC().zero();
    IM_BADTEST().zero();
    IM_HEP().zero();
    // No load follows for this table or the next two, so clearing alone restores them.
    IM_ROADSIDE().zero();
    IM_RSD().zero();
    IM_TD().zero();
    detail::load_generated(gen::IM_REPAIR_DEFAULTS, IM_REPAIR());
    detail::load_generated(gen::IM_REPFAC_DEFAULTS, IM_REPFAC());
    detail::load_generated(gen::IM_BADTEST_DEFAULTS, IM_BADTEST());
    detail::load_generated(gen::IM_HEP_DEFAULTS, IM_HEP());
}

}  // namespace zanto::data
