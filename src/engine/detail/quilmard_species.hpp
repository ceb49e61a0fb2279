// HC species of the per-model-year rates: a slot's hourly THC (exhaust) or
// evaporative-HC rate turned into the scenario's HC output choice (8 TOG,
// 9 VOC, 11 CH4) before the slot is weighted by its fraction. The species
// functions and tables are those of the fleet-rate entries; only the fuel
// era is taken from the model year of the slot's group.
#pragma once

#include "core/index_types.hpp"
#include "engine/rates/hc_species.hpp"

namespace zanto::engine {

// The fuel era of a model year's group: 1 for model years before 1992
// (diesel: before 1994), else 2.
int SpeciesModelYearClass(Fuel fuel, int model_year) noexcept;

// The rate of hc_choice for the rate x of THC (exhaust) or evaporative HC
// in basic mode `mode` of class `cls`, for a group of `fuel`, model-year
// class 1..2 and catalyst flag 1..2. Choices other than TOG, VOC and CH4,
// and other pollutants, give x itself.
float Quilmard_SpeciesHC(float x, Pollutant hc_choice, Pollutant pollutant, BasicMode mode, VehClass cls, Fuel fuel,
                         int my_class, int cat_flag) noexcept;

// The same in two steps, for a caller that converts many rates of one
// group, pollutant and mode: the choice and coefficient rows of the
// selectors (`convert` false: the rates stay as they are), then the rate of
// the choice for each x.
struct QuilmardSpeciesRows {
    bool convert = false;
    HcPart species = HcPart::TOG;
    HcSpeciesRows rows;
};
QuilmardSpeciesRows Quilmard_SpeciesRows(Pollutant hc_choice, Pollutant pollutant, BasicMode mode, VehClass cls,
                                         Fuel fuel, int my_class, int cat_flag) noexcept;
float Quilmard_SpeciesHC(const QuilmardSpeciesRows& rows, float x) noexcept;

}  // namespace zanto::engine
