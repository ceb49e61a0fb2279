// The basin routines of the per-area default fills: each walks its basin's
// sub-areas in ascending order and calls the per-sub-area fill.
#include "data/defaults/fills.hpp"

#include "data/basins.hpp"
#include "data/step_trace.hpp"

namespace zanto::data {

namespace {
template <class Fn>
void each_member(int basin, const char* routine, Fn fn) {
    for (const int sa : BasinSubAreas(basin)) {
        TraceStep(routine, sa);
        fn(sa);
    }
}
}  // namespace

void Fill_Accrual_Group(int basin) { each_member(basin, "Fill_Accrual_Area", Fill_Accrual_Area); }

void Fill_GrowthRate_Group(int basin) { each_member(basin, "Fill_GrowthRate_Area", Fill_GrowthRate_Area); }

void Reset_PopBase_Group(int basin) { each_member(basin, "Reset_PopBase_Area", Reset_PopBase_Area); }

}  // namespace zanto::data
