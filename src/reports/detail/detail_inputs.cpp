// The detailed-type report inputs (see the header).
#include "reports/detail/detail_inputs.hpp"

#include "engine/activity/area_average.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/work/work_arrays.hpp"

#include <cmath>

namespace zanto::reports {

namespace {

VehClass class_of(int veh_class) noexcept {
    return index_from<VehClass>(veh_class < 1 ? 1 : (veh_class > 21 ? 21 : veh_class));
}

int model_year_slot(int model_year_index) noexcept {
    return model_year_index < 1 ? 1 : (model_year_index > 76 ? 76 : model_year_index);
}

// A stored whole number of a run array, or 0 when the array is not there.
int stored_int(const engine::RunArray& a, int slot, int model_year_index, int pollutant = 0) noexcept {
    if (!a.allocated() || slot < 1 || slot > 20) return 0;
    const int y = model_year_slot(model_year_index);
    const float v = pollutant > 0 ? a(slot, y, pollutant) : a(slot, y);
    // Ids, fuels and ages are small whole numbers; anything else is none.
    return std::isfinite(v) && std::fabs(v) < 1.0e6f ? static_cast<int>(std::lround(v)) : 0;
}

}  // namespace

float AreaAgeShare(int age, int veh_class, int kind) noexcept {
    const int a = ClampAge(age);
    const VehClass v = class_of(veh_class);
    switch (kind) {
        case 1: return engine::Area1().vkt_agefrac(a, v, Fuel::All);
        case 2: return engine::Area1().starts_agefrac(a, v, Fuel::All);
        case 3: return engine::Area1().pop_agefrac(a, v, Fuel::All);
        default: return 0.0f;
    }
}

float AreaOdoAge(int age, int veh_class) noexcept { return engine::AREA1_ODO_AVG()(ClampAge(age), class_of(veh_class)); }

float AreaOdoFuelAge(int age, int fuel, int veh_class) noexcept {
    const Fuel f = index_from<Fuel>(fuel < 1 || fuel > 3 ? 1 : fuel);
    return engine::AREA1_ODO()(ClampAge(age), f, class_of(veh_class));
}

int FlexAge(int entry, int model_year_index, int pollutant) noexcept {
    if (entry < 1 || entry > 2 || pollutant < 1 || pollutant > 11) return 0;
    return engine::NEGNORM_AGE_MY()(entry, model_year_slot(model_year_index), index_from<Pollutant>(pollutant));
}

int TgFlexAge(int slot, int model_year_index, int pollutant) noexcept {
    if (pollutant < 1 || pollutant > 11) return 0;
    return stored_int(engine::RUN_ARRAYS().TG_FLEX_AGE_MY, slot, model_year_index, pollutant);
}

int TgFuel(int slot, int model_year_index) noexcept {
    const int f = stored_int(engine::RUN_ARRAYS().TG_FUEL_MY, slot, model_year_index);
    return f >= 1 && f <= 3 ? f : 1;
}

int TgIdOfSlot(int slot, int model_year_index) noexcept {
    return stored_int(engine::RUN_ARRAYS().TG_ID_MY, slot, model_year_index);
}

}  // namespace zanto::reports
