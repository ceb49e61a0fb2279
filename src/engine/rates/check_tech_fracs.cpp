// The technology-fraction check of a model-year step.
#include "engine/rates/check_tech_fracs.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/work/inv_acc.hpp"
#include "engine/activity/population_steps.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/tg_slots.hpp"
#include "scenario/model_dims.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace zanto::engine {

namespace {

constexpr const char* kRoutine = "Check_Tech_Fracs";
constexpr std::size_t kWarningLength = 128;
constexpr std::size_t kInfoLength = 256;

std::string number_text(float v) { return std::string(Trim(RealToTextF(v))); }
std::string int_text(int v) { return std::string(Trim(IntToText(v))); }

// The list's share of the alternate set: multiplies the filled slots by
// 1 - share and appends the alternate groups after them while a slot of the
// first ten is free.
void mix_alternate(TgSlotList& list, const data::TgFracTable& alt, int model_year, VehClass cls, float share) {
    // With a share of 0.25, slots of 80 and 20 become 60 and 15, and an alternate group of 100
    // percent follows with 25, so the list still adds to 100. The walk stops at the first slot
    // without an id.
    int slot = 1;
    for (; slot <= kRunTgSlots && list.id(slot) > 0; ++slot) list.frac(slot) *= 1.0f - share;
    // Appending starts at the slot where the scaling stopped. Alternate groups that find no free
    // slot are dropped, and the list then adds to less than 100 until Check_Tech_Fracs rescales
    // it.
    for (int id = 1; id <= kTechGroupCount && slot <= kRunTgSlots; ++id) {
        const float f = alt(id, model_year, cls);
        if (f == 0.0f) continue;
        list.id(slot) = id;
        list.frac(slot) = f * share;
        ++slot;
    }
}

// Share of the auxiliary population in the population; 0 where there are no vehicles.
float alt_share(Age age, VehClass cls, Fuel fuel) {
    const float pop = AREA1_POP()(age, cls, fuel);
    return pop != 0.0f ? AREA1_POP_AUX()(age, cls, fuel) / pop : 0.0f;
}

void fuel_split(const TgSlotList& list, bool evaporative, TgFuelFrac& split, int model_year, VehClass cls) {
    // The slots are added with +=, so a repeated call for the same model year and class has to
    // start from 0.
    for (Fuel f : kFuels) split(f, model_year, cls) = 0.0f;
    for (int slot = 1; slot <= kRunTgSlots; ++slot) {
        if (list.id(slot) <= 0) continue;
        const Fuel fuel = Get_TG_Fuel(list.id(slot), evaporative);
        // Percent becomes a fraction here: petrol slots of 60 and 15 give a petrol split of 0.75.
        if (IsFuel(fuel)) split(fuel, model_year, cls) += list.frac(slot) / 100.0f;
    }
}

float slot_sum(const TgSlotList& list) {
    float sum = 0.0f;
    for (int slot = 1; slot <= kRunTgSlots; ++slot) sum += list.frac(slot);
    return sum;
}

std::string sum_warning(const char* kind, float sum, const RunPosition& pos) {
    std::string text = std::string(kind) + " tech group fractions sum to " + number_text(sum) + " for " +
                       int_text(pos.model_year_index + 1964) + " model year " + "and vehicle class " +
                       int_text(index_value(pos.veh_class)) + "\r\n" + "Normalizing total to sum to 100.00";
    // The fixed words of the exhaust message take 107 of the 128 characters, so long number texts
    // cost the end of the second line, not the sum or the year.
    if (text.size() > kWarningLength) text.resize(kWarningLength);
    return text;
}

// Scales the ten slots to add to 100. A sum of 0 leaves them at 0.
void rescale(TgSlotList& list, float sum) {
    // Dividing an empty list by its sum would turn the slots into NaN.
    if (sum == 0.0f) return;
    // Slots of 40 and 40 with the sum 80 become 50 and 50. The sum has to be the slot_sum of this
    // same list.
    for (int slot = 1; slot <= kRunTgSlots; ++slot) list.frac(slot) = list.frac(slot) * 100.0f / sum;
}

}  // namespace

data::TgFracTable& ALT_EXH_TG_FRAC() {
    static data::TgFracTable t;
    return t;
}

data::TgFracTable& ALT_EVAP_TG_FRAC() {
    static data::TgFracTable t;
    return t;
}

// Each list is initialised before its alternate groups are mixed in, and the fuel splits come last
// so that they count those groups too. The exhaust share is taken over all fuels, the evaporative
// share over petrol vehicles alone. The slots are left unscaled; Check_Tech_Fracs does that.
void Mix_TG_Fracs(const scenario::ScenRec&, const RunPosition& pos) {
    const VehClass cls = pos.veh_class;
    const int my = pos.model_year_index + 1964;
    const Age age = index_from<Age>(pos.age);
    const float exh_share = alt_share(age, cls, Fuel::All);
    const float evap_share = alt_share(age, cls, Fuel::Petrol);
    TgSlots& slots = TG_SLOTS();
    int count = 0;
    Ex_TG_Init(pos, count);
    if (exh_share > 0.0f) mix_alternate(slots.exh, ALT_EXH_TG_FRAC(), my, cls, exh_share);
    Ev_TG_Init(pos, count);
    if (evap_share > 0.0f) mix_alternate(slots.evap, ALT_EVAP_TG_FRAC(), my, cls, evap_share);
    fuel_split(slots.exh, false, TG_FUEL_FRAC_EXH(), my, cls);
    fuel_split(slots.evap, true, TG_FUEL_FRAC_EVAP(), my, cls);
}

void Check_Sum_Frac_Fuel(const RunPosition& pos, Fuel f) {
    const VehClass cls = pos.veh_class;
    // Reads the exhaust split that Mix_TG_Fracs stores, so it is meaningful only after that call
    // for the same position.
    if (TG_FUEL_FRAC_EXH()(f, pos.model_year_index + 1964, cls) != 0.0f) return;
    const float pop = AREA1_POP()(index_from<Age>(pos.age), cls, f);
    if (pop == 0.0f) return;
    static constexpr const char* kFuelNames[] = {"Gasoline", "Diesel", "LPG"};
    // The names are in index order from 1, so the fuel index must be 1 to 3.
    const char* const name = kFuelNames[index_value(f) - 1];
    std::string text = std::string("WARNING: ") + name + " population without tech frac" + "\r\n" +
                       "  " + "Veh=" + int_text(index_value(pos.veh_class)) + " MYr=" + int_text(pos.model_year_index + 1964) +
                       " Age=" + int_text(pos.age) + " Pop=" + number_text(pop);
    if (text.size() > kInfoLength) text.resize(kInfoLength);
    InfoMsgConLog("Check_Sum_Frac_Fuel", text);
}

void Check_Sum_Frac_All(const RunPosition& pos) {
    for (Fuel f : kFuels) Check_Sum_Frac_Fuel(pos, f);
}

void Check_Tech_Fracs(const scenario::ScenRec& scen, const RunPosition& pos) {
    AgeRangeRec& range = AgeRange();
    switch (scen.mode) {
        case scenario::kModeTalvek:
            range = {pos.age, pos.age};
            // The technology-group steps add into the model-year level, so it is cleared before
            // the first group of each model year.
            ZeroAreaResults(kLevelModelYear);
            break;
        case scenario::kModeZanto:
            // Age 7 gives the range 1 to 8; at the last age the cap keeps the range inside the age
            // tables.
            range = {1, std::min(pos.age + 1, kAgeCount)};
            break;
        case scenario::kModeQuilmard:
            range = {1, std::min(pos.age + 1, kAgeCount)};
            // The first ages of a negative Normal regime fraction start at
            // the last age; the basic-rate step lowers them.
            for (Pollutant p : index_range<Pollutant>(1, 11)) {
                NEGNORM_AGE_MY()(1, pos.model_year_index, p) = range.last;
                NEGNORM_AGE_MY()(2, pos.model_year_index, p) = range.last;
            }
            NEGNORM_AGE_SLOT().fill(range.last);
            break;
        default:
            break;
    }
    Mix_TG_Fracs(scen, pos);
    Check_Sum_Frac_All(pos);

    TgSlots& slots = TG_SLOTS();
    const float exh = slot_sum(slots.exh);
    // A sum of 99.9995 passes silently, 95 is warned about and rescaled. The last argument of the
    // warning is true only for a sum that is practically 0.
    if (std::fabs(100.0f - exh) > 0.001f) {
        WarningMsg(kRoutine, sum_warning("Exhaust", exh, pos), exh < 0.001f);
        rescale(slots.exh, exh);
    }
    const float evap = slot_sum(slots.evap);
    // A class and model year without evaporative groups has the sum 0 and is skipped without a
    // warning, unlike the exhaust check.
    if (evap > 0.0f && std::fabs(100.0f - evap) > 0.001f) {
        WarningMsg(kRoutine, sum_warning("Evap", evap, pos));
        rescale(slots.evap, evap);
    }
}

}  // namespace zanto::engine
