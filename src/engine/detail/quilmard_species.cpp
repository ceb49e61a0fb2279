// HC species of the per-model-year rates (see the header).
#include "engine/detail/quilmard_species.hpp"

#include "engine/rates/hc_species.hpp"

namespace zanto::engine {

int SpeciesModelYearClass(Fuel fuel, int model_year) noexcept {
    const int last_early = fuel == Fuel::Diesel ? 1993 : 1991;
    return model_year <= last_early ? 1 : 2;
}

QuilmardSpeciesRows Quilmard_SpeciesRows(int hc_choice, Pollutant pollutant, int mode, VehClass cls, Fuel fuel,
                                         int my_class, int cat_flag) noexcept {
    QuilmardSpeciesRows r;
    if (hc_choice != 8 && hc_choice != 9 && hc_choice != 11) return r;
    int kind = 0;
    if (pollutant == Pollutant::THC) kind = kSpeciesExhaust;
    else if (pollutant == Pollutant::EvapHC) kind = kSpeciesEvap;
    else return r;
    r.hc_choice = hc_choice;
    r.rows = HC_SpeciesRows(kind, fuel, my_class, cat_flag, cls, mode);
    return r;
}

float Quilmard_SpeciesHC(const QuilmardSpeciesRows& r, float x) noexcept {
    if (r.hc_choice == 0) return x;
    const HcPart part = r.hc_choice == 8 ? HcPart::TOG : r.hc_choice == 9 ? HcPart::VOC : HcPart::CH4;
    return HC_SpeciesPart(r.rows, x, part);
}

float Quilmard_SpeciesHC(float x, int hc_choice, Pollutant pollutant, int mode, VehClass cls, Fuel fuel,
                         int my_class, int cat_flag) noexcept {
    return Quilmard_SpeciesHC(Quilmard_SpeciesRows(hc_choice, pollutant, mode, cls, fuel, my_class, cat_flag), x);
}

}  // namespace zanto::engine
