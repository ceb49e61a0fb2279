// Technology-group slots and attributes. TG_SLOTS holds the exhaust and
// evaporative technology groups of the current model year and vehicle class
// with their shares in percent, collected from the fraction tables in group
// order. Beside them: the built-in catalyst code and fuel letter of every
// group, the queries through which the calculations ask a slot's group,
// share, fuel, catalyst flag and technology table, and three small numeric
// helpers (model-year class, FTP composite, rising temperature).
#pragma once

#include "core/index_types.hpp"
#include "data/tg_fractions.hpp"
#include "scenario/model_dims.hpp"

#include <array>
#include <span>
#include <string_view>

namespace zanto {
struct RunPosition;
}
namespace zanto::scenario {
struct WISAppliesTo;
}

namespace zanto::engine {

inline constexpr int kTgSlotCount = 16;  // entries of each list

// One list of slots 1..16: group id (0 for none) and share in percent. A
// list ends at its first slot whose id is 0.
struct TgSlotList {
    std::array<int, kTgSlotCount> ids{};
    std::array<float, kTgSlotCount> fracs{};

    int& id(int slot) { return ids[static_cast<std::size_t>(slot - 1)]; }
    int id(int slot) const { return ids[static_cast<std::size_t>(slot - 1)]; }
    float& frac(int slot) { return fracs[static_cast<std::size_t>(slot - 1)]; }
    float frac(int slot) const { return fracs[static_cast<std::size_t>(slot - 1)]; }
};

struct TgSlots {
    TgSlotList exh;
    TgSlotList evap;
    // The evaporative list for evaporative HC, the exhaust list otherwise.
    TgSlotList& list(Pollutant selector) { return selector == Pollutant::EvapHC ? evap : exh; }
    const TgSlotList& list(Pollutant selector) const { return selector == Pollutant::EvapHC ? evap : exh; }
};

// The program-wide slots of the last class and model year built.
TgSlots& TG_SLOTS();

// Fills `list` from the rows of `fractions` for the class and
// model-year index (1..76, model year - 1964): slots 1..10 are cleared, then
// every group with a share above 0 goes into the next slot in group order.
// Groups past slot 16 are left out with one warning. With the option flag
// ACTT set, shares that do not add to 100 within 0.0005 are warned about.
// A class or model-year index outside the tables is refused with an error
// message (the list is then empty). Messages name "Ex_TG_Init" or
// "Ev_TG_Init" by the kind of list.
void Build_TG_Slots(const data::TgFracTable& fractions, bool evaporative, VehClass veh_class,
                    int model_year_index, TgSlotList& list, int& count);

// Build the exhaust (evaporative) list of TG_SLOTS for the position's class
// and model-year index from the program's fraction tables.
void Ex_TG_Init(VehClass veh_class, int model_year_index, int& count);
void Ev_TG_Init(VehClass veh_class, int model_year_index, int& count);
void Ex_TG_Init(const RunPosition& pos, int& count);
void Ev_TG_Init(const RunPosition& pos, int& count);
void Ex_TG_Init(const scenario::WISAppliesTo& pos, int& count);
void Ev_TG_Init(const scenario::WISAppliesTo& pos, int& count);

// Built-in attributes of group 1..330: the catalyst code (4 characters:
// "NONE", "OXID", "TWCC", "TWCF", "ATWC", "SCR " for exhaust groups; "NONE",
// "CAT ", "NCAT" for evaporative ones; four NUL characters for a group
// without data) and the fuel letter ('G', 'D', 'L', 'E'; NUL without data).
// A group outside 1..330 is reported as an error and reads as without data.
std::string_view EXH_TG_CAT(int group);
char EXH_TG_FUEL(int group);
std::string_view EVAP_TG_CAT(int group);
char EVAP_TG_FUEL(int group);
// True when the built-in attribute tables give every group 1..330 exactly once.
bool AttributeTablesComplete();

// Fuel of a group from its fuel letter: 'G' petrol, 'D' diesel, 'L' or 'E'
// LPG, else kNoFuel; the evaporative letters when `evaporative` is true.
Fuel Get_TG_Fuel(int group, bool evaporative);
// Fuel of the group in a slot of the exhaust or evaporative list; kNoFuel
// for an empty slot.
Fuel TG_FuelIdx(int slot, bool evaporative);

// Slot queries; the selector evaporative HC means the evaporative list, any
// other pollutant the exhaust list. A slot outside 1..16 is reported as an
// error and reads as an empty slot.
int Get_TG_Id(Pollutant selector, int slot);
// The slot's share as a fraction (percent / 100).
float Get_TG_Frac(Pollutant selector, int slot);
// The fuel (petrol, diesel, LPG) of the slot's group; an empty slot or one
// without a fuel letter gives petrol.
Fuel Get_TG_FuelIdx(Pollutant selector, int slot);
// 1 when the group's catalyst code is exactly "NONE", else 2.
int TG_CatFlag(Pollutant selector, int slot);
int TG_CatFlagById(Pollutant selector, int group);
// Technology table index of the slot: 1 non-catalyst petrol, 2 catalyst
// petrol, 4 diesel, 5 LPG.
int TG_Class(Pollutant selector, int slot);
// The same from the fuel index without turning 0 into petrol: 1 for it.
int TG_Class_Flag(bool evaporative, int slot);

// FTP composite of three bag values.
float HDComposite(float bag1, float bag2, float bag3);

// True when the temperature rises into hour h (1..24) from the hour before
// (hour 24 before hour 1): (T(h) - p) / (T(h) + p) > 2.0E-5; where T(h) + p
// is 0 or less (temperatures at or below 0 F), T(h) > p. An hour outside
// 1..24 is reported as an error and gives false.
bool TempRising(int hour, std::span<const float, kHourCount> temps);

// HeavyDutyClass, of the class vocabulary, is in core/index_types.hpp.
using zanto::HeavyDutyClass;

// Slots of each list that a model year uses.
inline constexpr int kRunTgSlots = 10;

// The first and the last age the steps of the current model year cover
// (set by the technology-fraction check).
struct AgeRangeRec {
    int first = 1;
    int last = 1;
};
AgeRangeRec& AgeRange();

}  // namespace zanto::engine
