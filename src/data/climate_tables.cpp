// The per-area climate, start-rate and area-weight tables and their loaders.
#include "data/climate_tables.hpp"

#include "data/defaults/gen_climate.hpp"
#include "data/profile_gen_load.hpp"
#include "data/profile_tables.hpp"

#include <cassert>
#include <cstddef>

namespace zanto::data {

ZANTO_PROGRAM_TABLE(RvpTable, RVP_TABLE)
ZANTO_PROGRAM_TABLE(DiurnalProfileTable, TEMP_PROFILE)
ZANTO_PROGRAM_TABLE(DiurnalProfileTable, RH_PROFILE)
ZANTO_PROGRAM_TABLE(ClassFuelFactorTable, CLASS_FUEL_FACTOR)
ZANTO_PROGRAM_TABLE(StartsPerDayTable, STARTS_PER_DAY)
ZANTO_PROGRAM_TABLE(AreaAvgWeightTable, AREA_AVG_WEIGHT)

// Every cell of every sub-area is written.
void Load_RVP_Defaults() {
    if (gen::holds(gen::RVP_TABLE_DEFAULTS, RVP_TABLE().raw(), false)) return;
    detail::load_generated(gen::RVP_TABLE_DEFAULTS, RVP_TABLE());
}

// Clears the whole table before writing the territory's slice, like the
// humidity fill: a temperature edit of any other sub-area must not outlive the
// scenario that made it. These loaders run before every scenario: a table
// that still holds its built-in values is left as it is.
void Load_Temp_Defaults() { detail::reload_generated(gen::TEMP_PROFILE_DEFAULTS, TEMP_PROFILE()); }

void Load_RH_Defaults() { detail::reload_generated(gen::RH_PROFILE_DEFAULTS, RH_PROFILE()); }

void Load_StartRate_Defaults() {
    detail::reload_generated(gen::CLASS_FUEL_FACTOR_DEFAULTS, CLASS_FUEL_FACTOR());
    detail::reload_generated(gen::STARTS_PER_DAY_DEFAULTS, STARTS_PER_DAY());
}

// Every area averages to its own data (weight 1 on the diagonal). The
// all-area slot 70 also gives each sub-area 1..69 its built-in share of the
// whole (the shares sum to 1), for every class.
void Load_AreaWeight_Defaults() {
    AreaAvgWeightTable& w = AREA_AVG_WEIGHT();
    w.zero();
    for (SubArea i : kSubAreas)
        for (VehClass v : kVehClasses) w(i, v, i) = 1.0f;

    const gen::GenTable<float>& shares = gen::AREA_AVG_SLOT70_SHARE_DEFAULTS;
    assert(shares.value_count == static_cast<std::size_t>(kNamedSubAreas) && "one share per sub-area");
    if (shares.value_count != static_cast<std::size_t>(kNamedSubAreas)) return;
    for (VehClass v : kVehClasses)
        for (SubArea i : kNamedSubAreaSlots) w(kSpareSlot, v, i) = shares.values[index_value(i) - 1];
}

}  // namespace zanto::data
