// The data of the legacy area tables (see area_tables.cpp); read through the
// accessors of areas.hpp.
#pragma once

#include "scenario/model_dims.hpp"

#include <array>
#include <string_view>

namespace zanto::scenario::tables {

inline constexpr int kBasins = 15;
inline constexpr int kDistricts = 35;
inline constexpr int kCounties = 58;

struct Membership {
    int basin;
    int district;
    int county;
};

extern const std::array<std::string_view, kBasins> kBasinNames;       // 19 characters at most
extern const std::array<std::string_view, kBasins> kBasinCodes;
extern const std::array<std::string_view, kDistricts> kDistrictNames; // 31 at most
// Made place codes of the districts (3 characters) for the database transfer
// file, one per district name, all distinct.
extern const std::array<std::string_view, kDistricts> kDistrictCodes;
extern const std::array<std::string_view, kCounties> kCountyNames;    // 15 at most
extern const std::array<std::string_view, kSubAreaSlots> kSubAreaNames;   // 21 at most
extern const std::array<Membership, kSubAreaSlots> kMembers;
extern const std::array<bool, kCounties + 1> kCountySplit;
extern const std::array<int, kBasins> kBasinRep;
extern const std::array<int, kDistricts> kDistrictRep;
extern const std::array<int, kCounties> kCountyRep;

}  // namespace zanto::scenario::tables
