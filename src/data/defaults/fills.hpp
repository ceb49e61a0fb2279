// The built-in default tables of the per-area and speed-correction data: one
// fill routine per air basin and per sub-area for the mileage accrual, the
// growth rates and the base-population slices, the zeroing of the auxiliary
// population by basin, and the six blocks of speed-correction equations.
// The default-table drivers (default_tables.hpp) call them in a fixed order.
// The per-sub-area and per-block routines live beside their generated tables
// (accrual_age, pop_growth, pop_base, scf_eqn).
#pragma once

namespace zanto::data {

// Mileage accrual (ACCRUAL_AGE): a basin's routine fills its sub-areas in
// ascending order.
void Fill_Accrual_Group(int basin);
void Fill_Accrual_Area(int sub_area);

// Population growth rates (Pop_Growth_Rate).
void Fill_GrowthRate_Group(int basin);
void Fill_GrowthRate_Area(int sub_area);

// Auxiliary base population (POP_BASE_AUX): zeroes the basin's slices.
void Zero_Pop2_Group(int basin);

// Base population (POP_BASE): each sub-area's whole slice; the territory's
// carries its built-in population.
void Reset_PopBase_Group(int basin);
void Reset_PopBase_Area(int sub_area);

// Speed-correction equations (SCF_EQN), grade 1 of one equation set 1..3:
// technology groups 1..100 (Lo) and 101..278 (Hi).
void Fill_SCF_Block_Lo(int fourth);
void Fill_SCF_Block_Hi(int fourth);

}  // namespace zanto::data
