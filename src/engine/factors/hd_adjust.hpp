// Heavy-duty adjustment programmes: an idle adjustment and two engine-software
// reflash programmes that scale the basic emission rates of chosen diesel
// classes for chosen calendar years and model years. The three programmes are
// built-in data and all inactive, so the factor is 1.0 with the built-in data;
// the lookup is complete, so a programme made active takes effect.
#pragma once

#include "core/index_types.hpp"

#include <array>
#include <string>

namespace zanto::engine {

inline constexpr int kHDAdjPrograms = 3;
inline constexpr int kHDAdjRows = 90;

// One row: inclusive calendar-year and model-year ranges, the shares A and B
// of the vehicles affected (A x B) and the factors of the columns 1 HC, 2 CO,
// 3 NOx, 4 PM, 5 CO2. A row a programme does not define holds 9999 in its
// four year fields, shares 0 and factors 1, so it never matches.
struct HDAdjRow {
    int first_cal_year = 9999;
    int last_cal_year = 9999;
    int first_model_year = 9999;
    int last_model_year = 9999;
    float share_a = 0.0f;
    float share_b = 0.0f;
    std::array<float, 5> factor{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};

struct HDAdjProgram {
    int number = 0;
    bool active = false;
    std::string name;                 // at most 40 characters
    std::array<bool, 21> classes{};   // by vehicle class 1..21
    std::array<bool, 3> fuels{};      // petrol, diesel, LPG
    std::array<bool, 10> modes{};     // basic modes 1..10
    int first_cal_year = 9999;
    std::array<HDAdjRow, kHDAdjRows> rows{};
};

using HDAdjTable = std::array<HDAdjProgram, kHDAdjPrograms>;

// The programmes, filled by HDAdj_Init.
const HDAdjTable& HD_ADJ();

// Factor column of a pollutant (1 THC, TOG, VOC; 2 CO; 3 NOx; 4 PM; 5 CO2;
// 0 for the others) and whether the programmes adjust it.
int HD_POL_COL(Pollutant pollutant) noexcept;
bool HD_POL_ON(Pollutant pollutant) noexcept;

// Fills HD_ADJ the first time it runs in a program run; later calls do
// nothing.
void HDAdj_Init();

// The factor of the basic rates for the calendar year, model year, vehicle
// class (1..21), pollutant (1..11), basic mode (1..10) and fuel (petrol,
// diesel, LPG; any other value none): the product over the active programmes that cover
// the class, fuel and mode from their first calendar year of
// 1 + A B (factor - 1) of their first row whose ranges hold the years. A
// class, pollutant or mode out of range is an error (factor 1.0).
float HDAdj_Factor(int cal_year, int model_year, VehClass veh_class, Pollutant pollutant, BasicMode mode, Fuel fuel);

// Test seam: the built-in data offers no way to activate a programme.
void HDAdj_SetActiveForTest(int program, bool active);

}  // namespace zanto::engine
