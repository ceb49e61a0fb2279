// The accrual load of one sub-area: its built-in columns are copied into
// ACCRUAL_AGE; the columns without built-in values outside basin 12 keep
// what they hold, and sub-area 70 is never written.
#include "data/default_tables.hpp"
#include "data/defaults/fills.hpp"
#include "data/defaults/gen_accrual_age.hpp"
#include "data/defaults/plane_load.hpp"

namespace zanto::data {

void Fill_Accrual_Area(int sub_area) {
    if (sub_area < 1 || sub_area >= kSpareSubArea) return;
    gen::load_plane(gen::ACCRUAL_AGE_DEFAULTS, ACCRUAL_AGE().raw(), sub_area);
}

}  // namespace zanto::data
