// Hydrocarbon species of a THC or evaporative-HC rate: TOG, VOC and CH4.
#pragma once

#include "core/index_types.hpp"

namespace zanto::engine {

struct HcSpecies {
    float tog = 0.0f;
    float voc = 0.0f;
    float ch4 = 0.0f;
};

constexpr int kSpeciesExhaust = 1;
constexpr int kSpeciesEvap = 2;

// The table mode of a basic mode: 6 reads mode 4 for a unified-cycle class
// and mode 1 otherwise, 7 reads mode 2, every other mode itself.
BasicMode SpeciesTableMode(BasicMode basic_mode, VehClass cls) noexcept;

// TOG, VOC and CH4 of the rate x (grams), in two steps, so that a caller
// converts many rates of one row selection: the coefficient rows of the
// selectors (source 1 exhaust, 2 evaporative; fuel era 1..2; catalyst flag 1
// (no catalyst) or 2; mode the entry's basic mode, the table-mode
// replacement made here), then the species of x. A rate of zero or below
// gives zero species; selectors out of range give zero as well.
struct HcSpeciesRow {
    float c[5] = {};
};
struct HcSpeciesRows {
    bool valid = false;    // false: selectors out of range, species 0
    bool exhaust = false;  // the low-rate rule applies
    bool petrol = false;   // CH4 from the petrol power law
    HcSpeciesRow tog, voc, ch4;
};
HcSpeciesRows HC_SpeciesRows(int source, Fuel fuel, int fuel_era, int cat_flag, VehClass cls, BasicMode mode) noexcept;
HcSpecies HC_SpeciesOf(const HcSpeciesRows& rows, float x) noexcept;
// One of the species, as HC_SpeciesOf gives it, for a caller that wants
// that one only.
enum class HcPart { TOG, VOC, CH4 };
float HC_SpeciesPart(const HcSpeciesRows& rows, float x, HcPart part) noexcept;

}  // namespace zanto::engine
