// The built-in fuel properties by calendar year 1965..2040: the sulfur content
// of fuel in ppm in two tables (A for the special sulfur region, B elsewhere),
// each with a column for non-catalyst petrol, catalyst petrol (also LPG) and
// diesel, and the lead content of non-catalyst petrol. Constant tables,
// never changed at run time, so they need no reset.
#pragma once

#include <array>

namespace zanto::data {

// Columns of the sulfur tables.
enum class SulfurColumn : int { NonCatPetrol = 1, CatPetrol = 2, Diesel = 3 };

inline constexpr int kFuelFirstYear = 1965;
inline constexpr int kFuelLastYear = 2040;
inline constexpr int kFuelYears = kFuelLastYear - kFuelFirstYear + 1;

// One year of the fuel tables: A columns 1..3, B columns 1..3, lead.
struct FuelYearRow {
    std::array<float, 3> sulfur_a;
    std::array<float, 3> sulfur_b;
    float lead;
};


// A calendar year outside 1965..2040 takes the nearest end of the tables.
constexpr int ClampFuelYear(int year) noexcept {
    return year < kFuelFirstYear ? kFuelFirstYear : (year > kFuelLastYear ? kFuelLastYear : year);
}

float SULFUR_PPM_A(SulfurColumn column, int year) noexcept;
float SULFUR_PPM_B(SulfurColumn column, int year) noexcept;
float LEAD_CONTENT(int year) noexcept;

}  // namespace zanto::data
