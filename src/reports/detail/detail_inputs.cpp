// The detailed-type report inputs (see the header).
#include "reports/detail/detail_inputs.hpp"

#include "engine/activity/area_average.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/work/work_arrays.hpp"

#include <cmath>

namespace zanto::reports {

namespace {

// Classes outside 1..21 go to the nearest end, so 0 reads as 1 and 30 as 21, and the result can
// index a class dimension.
VehClass class_of(VehClass veh_class) noexcept {
    const int c = index_value(veh_class);
    return index_from<VehClass>(c < 1 ? 1 : (c > 21 ? 21 : c));
}

// Same clamping for the 76 model-year slots: 0 becomes 1 and 80 becomes 76.
ModelYearIdx model_year_slot(int model_year_index) noexcept {
    return index_from<ModelYearIdx>(model_year_index < 1 ? 1 : (model_year_index > 76 ? 76 : model_year_index));
}

// A stored whole number: ids, fuels and ages are small whole numbers;
// anything else is none (0).
int whole(float v) noexcept {
    // The tests run before the rounding because lround has no defined result for a NaN or a value
    // too large for it. A stored 2.9999 gives 3.
    return std::isfinite(v) && std::fabs(v) < 1.0e6f ? static_cast<int>(std::lround(v)) : 0;
}

// A stored whole number of a (slot, model-year index) run array, or 0 when
// the array is not there.
int stored_int(const engine::RunArrays::SlotYearArray& a, int slot, int model_year_index) noexcept {
    // A bad slot gives 0 instead of being clamped, since the nearest slot would hold another
    // group's value. The model-year index is clamped.
    if (!a.allocated() || slot < 1 || slot > 20) return 0;
    return whole(a(index_from<TgSlot>(slot), model_year_slot(model_year_index)));
}

}  // namespace

// Age and class are clamped but the kind is not: age 50 reads age 45, while kind 0 gives a zero
// weight that drops its term from a weighted sum.
float AreaAgeShare(int age, VehClass veh_class, int kind) noexcept {
    const Age a = index_from<Age>(ClampAge(age));
    const VehClass v = class_of(veh_class);
    switch (kind) {
        case 1: return engine::Area1().vkt_agefrac(a, v, Fuel::All);
        case 2: return engine::Area1().starts_agefrac(a, v, Fuel::All);
        case 3: return engine::Area1().pop_agefrac(a, v, Fuel::All);
        default: return 0.0f;
    }
}

float AreaOdoAge(int age, VehClass veh_class) noexcept {
    return engine::AREA1_ODO_AVG()(index_from<Age>(ClampAge(age)), class_of(veh_class));
}

float AreaOdoFuelAge(int age, Fuel fuel, VehClass veh_class) noexcept {
    // The fuel is an array index too, so one that IsFuel rejects reads the petrol odometer.
    const Fuel f = IsFuel(fuel) ? fuel : Fuel::Petrol;
    return engine::AREA1_ODO()(index_from<Age>(ClampAge(age)), f, class_of(veh_class));
}

int FlexAge(int entry, int model_year_index, Pollutant pollutant) noexcept {
    const int p = index_value(pollutant);
    // Entry and pollutant are refused with 0, not clamped; only the model-year index is moved into
    // range.
    if (entry < 1 || entry > 2 || p < 1 || p > 11) return 0;
    return engine::NEGNORM_AGE_MY()(entry, index_value(model_year_slot(model_year_index)), pollutant);
}

int TgFlexAge(int slot, int model_year_index, Pollutant pollutant) noexcept {
    const engine::RunArrays::FlexAgeArray& a = engine::RUN_ARRAYS().TG_FLEX_AGE_MY;
    const int p = index_value(pollutant);
    if (p < 1 || p > 11 || !a.allocated() || slot < 1 || slot > 20) return 0;
    return whole(a(index_from<TgSlot>(slot), model_year_slot(model_year_index), pollutant));
}

Fuel TgFuel(int slot, int model_year_index) noexcept {
    const Fuel f = index_from<Fuel>(stored_int(engine::RUN_ARRAYS().TG_FUEL_MY, slot, model_year_index));
    // The result alone does not tell a petrol group from a slot whose stored number is no fuel.
    return IsFuel(f) ? f : Fuel::Petrol;
}

int TgIdOfSlot(int slot, int model_year_index) noexcept {
    return stored_int(engine::RUN_ARRAYS().TG_ID_MY, slot, model_year_index);
}

}  // namespace zanto::reports
