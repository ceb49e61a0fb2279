// HC species of the per-model-year rates (see the header).
#include "engine/detail/quilmard_species.hpp"

#include "engine/rates/hc_species.hpp"

namespace zanto::engine {

int SpeciesModelYearClass(Fuel fuel, int model_year) noexcept {
    const int last_early = fuel == Fuel::Diesel ? 1993 : 1991;
    // The boundary year itself belongs to the first era: 1991 gives 1 and 1992 gives 2, while a
    // diesel group of 1993 still gives 1.
    return model_year <= last_early ? 1 : 2;
}

QuilmardSpeciesRows Quilmard_SpeciesRows(Pollutant hc_choice, Pollutant pollutant, BasicMode mode, VehClass cls,
                                         Fuel fuel, int my_class, int cat_flag) noexcept {
    QuilmardSpeciesRows r;
    switch (hc_choice) {
    case Pollutant::TOG: r.species = HcPart::TOG; break;
    case Pollutant::VOC: r.species = HcPart::VOC; break;
    case Pollutant::CH4: r.species = HcPart::CH4; break;
    // An unlisted choice leaves `convert` false, so Quilmard_SpeciesHC hands each rate back
    // unchanged.
    default: return r;
    }
    int kind = 0;
    if (pollutant == Pollutant::THC) kind = kSpeciesExhaust;
    else if (pollutant == Pollutant::EvapHC) kind = kSpeciesEvap;
    else return r;
    // Set only once both the choice and the pollutant are accepted. On the earlier returns
    // `species` may already hold the choice, but it is not read while `convert` is false.
    r.convert = true;
    r.rows = HC_SpeciesRows(kind, fuel, my_class, cat_flag, cls, mode);
    return r;
}

float Quilmard_SpeciesHC(const QuilmardSpeciesRows& r, float x) noexcept {
    if (!r.convert) return x;
    return HC_SpeciesPart(r.rows, x, r.species);
}

float Quilmard_SpeciesHC(float x, Pollutant hc_choice, Pollutant pollutant, BasicMode mode, VehClass cls, Fuel fuel,
                         int my_class, int cat_flag) noexcept {
    // Looks the rows up again at each call; a loop over hours or ages should take
    // Quilmard_SpeciesRows once and convert with the two-argument form.
    return Quilmard_SpeciesHC(Quilmard_SpeciesRows(hc_choice, pollutant, mode, cls, fuel, my_class, cat_flag), x);
}

}  // namespace zanto::engine
