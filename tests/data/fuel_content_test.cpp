// Tests of the built-in fuel tables: the values of the years where the
// tables change, the one difference between the two sulfur tables, and the
// clamping of years outside 1965..2040.
#include "data/defaults/fuel_content.hpp"

#include <gtest/gtest.h>

namespace zanto::test {
namespace {

using data::SulfurColumn;

// Most rows stand at or next to a year in which some column changes, so a block of years shifted
// by one shows up.
TEST(FuelContent, TransitionYears) {
    const struct {
        int year;
        // a1, a2 and a3 are the three columns of the first sulfur table; b3 is the diesel column
        // of the second. Its petrol columns are not listed because the next test requires them to
        // equal the first table's.
        float a1, a2, a3, b3, lead;
    } cases[] = {
        {1965, 610, 380, 2650, 2650, 2.08f},  {1971, 610, 380, 2650, 2650, 2.08f},
        {1972, 610, 380, 2650, 2650, 1.959f}, {1974, 610, 380, 2650, 2650, 1.956f},
        {1975, 610, 380, 2650, 2650, 1.843f}, {1976, 620, 290, 2340, 2340, 1.843f},
        {1978, 350, 190, 3080, 3080, 1.843f}, {1979, 380, 200, 2850, 2850, 1.12f},
        {1984, 360, 250, 3280, 3280, 0.66f},  {1985, 340, 210, 1050, 3000, 0.332f},
        {1988, 400, 220, 500, 3000, 0.083f},  {1990, 400, 220, 500, 3000, 0.08f},
        {1991, 151, 151, 500, 3000, 0.08f},   {1992, 151, 151, 500, 3000, 0.0f},
        {1993, 151, 151, 500, 500, 0.0f},     {1994, 151, 151, 150, 150, 0.0f},
        {1995, 151, 151, 500, 500, 0.0f},     {1996, 200, 200, 1194, 1194, 0.023f},
        {1999, 0, 220, 350, 350, 0.019f},     {2001, 0, 50, 40, 40, 0.019f},
        {2006, 0, 41, 40, 40, 0.019f},        {2010, 0, 18, 6, 6, 0.019f},
        {2011, 0, 7, 7, 7, 0.019f},           {2040, 0, 7, 7, 7, 0.019f},
    };
    for (const auto& c : cases) {
        // Adds the year to a failure message, which would otherwise not tell which row failed.
        SCOPED_TRACE(c.year);
        EXPECT_EQ(data::SULFUR_PPM_A(SulfurColumn::NonCatPetrol, c.year), c.a1);
        EXPECT_EQ(data::SULFUR_PPM_A(SulfurColumn::CatPetrol, c.year), c.a2);
        EXPECT_EQ(data::SULFUR_PPM_A(SulfurColumn::Diesel, c.year), c.a3);
        EXPECT_EQ(data::SULFUR_PPM_B(SulfurColumn::Diesel, c.year), c.b3);
        EXPECT_EQ(data::LEAD_CONTENT(c.year), c.lead);
    }
}

TEST(FuelContent, TablesDifferOnlyForDiesel1985To1992) {
    for (int y = data::kFuelFirstYear; y <= data::kFuelLastYear; ++y) {
        SCOPED_TRACE(y);
        for (SulfurColumn c : {SulfurColumn::NonCatPetrol, SulfurColumn::CatPetrol})
            EXPECT_EQ(data::SULFUR_PPM_A(c, y), data::SULFUR_PPM_B(c, y));
        // In 1985 the first table has 1050 and the second 3000; in 1993 both are back at 500.
        const bool differs = y >= 1985 && y <= 1992;
        // Compares two truth values, so it fails when the tables agree inside the span and also
        // when they differ outside it.
        EXPECT_EQ(data::SULFUR_PPM_A(SulfurColumn::Diesel, y) != data::SULFUR_PPM_B(SulfurColumn::Diesel, y), differs);
        if (differs) {
            EXPECT_EQ(data::SULFUR_PPM_B(SulfurColumn::Diesel, y), 3000.0f);
        }
        EXPECT_GE(data::LEAD_CONTENT(y), 0.0f);
    }
}

// The lookups clamp by themselves, so a caller may pass any year: 1960 reads as 1965 and gives
// 2650, 2050 reads as 2040 and gives 7.
TEST(FuelContent, YearsOutsideTakeTheNearestEnd) {
    EXPECT_EQ(data::SULFUR_PPM_A(SulfurColumn::Diesel, 1960), 2650.0f);
    EXPECT_EQ(data::LEAD_CONTENT(1900), 2.08f);
    EXPECT_EQ(data::SULFUR_PPM_B(SulfurColumn::CatPetrol, 2050), 7.0f);
    EXPECT_EQ(data::LEAD_CONTENT(9999), 0.019f);
    EXPECT_EQ(data::ClampFuelYear(-5), 1965);
}

}  // namespace
}  // namespace zanto::test
