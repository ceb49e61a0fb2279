// HC species of the per-model-year rates (see the header).
#include "engine/detail/quilmard_species.hpp"

#include "engine/rates/hc_species.hpp"

namespace zanto::engine {

int SpeciesModelYearClass(Fuel fuel, int model_year) noexcept {
    const int last_early = fuel == Fuel::Diesel ? 1993 : 1991;
    return model_year <= last_early ? 1 : 2;
}

float Quilmard_SpeciesHC(float x, int hc_choice, Pollutant pollutant, int mode, VehClass cls, Fuel fuel,
                         int my_class, int cat_flag) noexcept {
    if (hc_choice != 8 && hc_choice != 9 && hc_choice != 11) return x;
    int kind = 0;
    if (pollutant == Pollutant::THC) kind = kSpeciesExhaust;
    else if (pollutant == Pollutant::EvapHC) kind = kSpeciesEvap;
    else return x;
    const HcSpecies s = HC_Species(x, kind, fuel, my_class, cat_flag, cls, mode);
    switch (hc_choice) {
    case 8: return s.tog;
    case 9: return s.voc;
    default: return s.ch4;
    }
}

}  // namespace zanto::engine
