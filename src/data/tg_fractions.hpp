// Technology-group fractions: the share in percent of each exhaust and each
// evaporative technology group in the vehicles of a class and model year,
// and the groups' names and fuel letters. The shares return to their
// built-in values before every scenario; the names are fixed data.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "scenario/model_dims.hpp"

#include <string_view>

namespace zanto::data {


// Group 1..330 (fastest), model year 1965..2040, class 1..21: the 330 shares
// of one model year and class (a row) are contiguous. Zero: the group is
// absent from that row.
using TgFracTable = Table<float, Dim<int, 1, kTechGroupCount>, Dim<int, kFirstModelYear, kLastModelYear>,
                          Dim<VehClass, 1, kVehClassCount>>;

TgFracTable& EXH_TG_FRAC();
TgFracTable& EVAP_TG_FRAC();

// Zero every cell, then store the built-in evaporative (exhaust) shares.
void Load_Evap_TG_Fracs();
void Load_Exh_TG_Fracs();

// The name given to groups without data.
inline constexpr std::string_view kNoDataTgName = "NO DATA -- DO NOT USE";

enum class TgKind { Exhaust, Evaporative };

// The built-in share of a group (1..330) in a model year (1965..2040) and
// class, whatever the tables hold now (a scenario's edits, a forecast's
// rewrite); 0 outside the tables. Its own copy of the built-in rows is made
// on the first call.
float BuiltInTgFrac(TgKind kind, int group, int model_year, VehClass veh_class);

// TG_NAMES: the name of a group (1..330) of one kind ("" for a group outside
// 1..330 and for evaporative groups 38 and above).
std::string_view TG_NAMES(TgKind kind, int group) noexcept;
// The group's fuel letter: 'G' petrol, 'D' diesel, 'L' LPG, 'E' zero
// emission; ' ' for a group without data.
char TG_FUEL_LETTER(TgKind kind, int group) noexcept;
// The fuel of a group's fuel letter: 'G' petrol, 'D' diesel, 'L' and 'E'
// LPG; kNoFuel for any other letter.
constexpr Fuel FuelOfLetter(char letter) noexcept {
    switch (letter) {
    case 'G': return Fuel::Petrol;
    case 'D': return Fuel::Diesel;
    case 'L': case 'E': return Fuel::LPG;
    default: return kNoFuel;
    }
}

}  // namespace zanto::data
