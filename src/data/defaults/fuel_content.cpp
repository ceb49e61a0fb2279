// The fuel-property tables by calendar year, as runs of years.
#include "data/defaults/fuel_content.hpp"

namespace zanto::data {

namespace {

// Turns a compact list of year runs into one row per calendar year, then answers sulfur and lead
// queries from those rows. The expansion and the check that the runs are complete both happen at
// compile time, so a faulty edit to the list stops the build. At run time a query clamps its year,
// picks the row by offset from the first year and, for sulfur, picks a column. The rows are
// constant, so queries need no setup call and can run concurrently.
struct FuelYearRun {
    int first, last;
    FuelYearRow row;
};

// Sulfur A (columns 1, 2, 3), sulfur B (columns 1, 2, 3), lead.
constexpr FuelYearRun kRuns[] = {
    {1965, 1971, {{610, 380, 2650}, {610, 380, 2650}, 2.08f}},
    {1972, 1972, {{610, 380, 2650}, {610, 380, 2650}, 1.959f}},
    {1973, 1973, {{610, 380, 2650}, {610, 380, 2650}, 1.904f}},
    {1974, 1974, {{610, 380, 2650}, {610, 380, 2650}, 1.956f}},
    {1975, 1975, {{610, 380, 2650}, {610, 380, 2650}, 1.843f}},
    {1976, 1977, {{620, 290, 2340}, {620, 290, 2340}, 1.843f}},
    {1978, 1978, {{350, 190, 3080}, {350, 190, 3080}, 1.843f}},
    {1979, 1979, {{380, 200, 2850}, {380, 200, 2850}, 1.12f}},
    {1980, 1980, {{330, 210, 2720}, {330, 210, 2720}, 0.831f}},
    {1981, 1981, {{290, 190, 2800}, {290, 190, 2800}, 0.697f}},
    {1982, 1982, {{310, 210, 2910}, {310, 210, 2910}, 0.783f}},
    {1983, 1983, {{420, 180, 3150}, {420, 180, 3150}, 0.738f}},
    {1984, 1984, {{360, 250, 3280}, {360, 250, 3280}, 0.66f}},
    {1985, 1985, {{340, 210, 1050}, {340, 210, 3000}, 0.332f}},
    {1986, 1986, {{400, 220, 950}, {400, 220, 3000}, 0.324f}},
    {1987, 1987, {{400, 220, 850}, {400, 220, 3000}, 0.26f}},
    {1988, 1988, {{400, 220, 500}, {400, 220, 3000}, 0.083f}},
    {1989, 1990, {{400, 220, 500}, {400, 220, 3000}, 0.08f}},
    {1991, 1991, {{151, 151, 500}, {151, 151, 3000}, 0.08f}},
    {1992, 1992, {{151, 151, 500}, {151, 151, 3000}, 0.0f}},
    {1993, 1993, {{151, 151, 500}, {151, 151, 500}, 0.0f}},
    {1994, 1994, {{151, 151, 150}, {151, 151, 150}, 0.0f}},
    {1995, 1995, {{151, 151, 500}, {151, 151, 500}, 0.0f}},
    {1996, 1996, {{200, 200, 1194}, {200, 200, 1194}, 0.023f}},
    {1997, 1997, {{220, 200, 350}, {220, 200, 350}, 0.019f}},
    {1998, 1998, {{200, 200, 310}, {200, 200, 310}, 0.019f}},
    {1999, 1999, {{0, 220, 350}, {0, 220, 350}, 0.019f}},
    {2000, 2000, {{0, 190, 205}, {0, 190, 205}, 0.019f}},
    {2001, 2001, {{0, 50, 40}, {0, 50, 40}, 0.019f}},
    {2002, 2004, {{0, 40, 40}, {0, 40, 40}, 0.019f}},
    {2005, 2006, {{0, 41, 40}, {0, 41, 40}, 0.019f}},
    {2007, 2007, {{0, 34, 34}, {0, 34, 34}, 0.019f}},
    {2008, 2008, {{0, 36, 30}, {0, 36, 30}, 0.019f}},
    {2009, 2009, {{0, 31, 30}, {0, 31, 30}, 0.019f}},
    {2010, 2010, {{0, 18, 6}, {0, 18, 6}, 0.019f}},
    {2011, 2040, {{0, 7, 7}, {0, 7, 7}, 0.019f}},
};

// A row's index is its year minus 1965, so the run 1976..1977 fills rows 11 and 12. A year missing
// from the runs would stay all zero here without any error, which is why the coverage check below
// is needed.
constexpr std::array<FuelYearRow, kFuelYears> expand() {
    std::array<FuelYearRow, kFuelYears> rows{};
    for (const FuelYearRun& run : kRuns)
        for (int y = run.first; y <= run.last; ++y) rows[static_cast<std::size_t>(y - kFuelFirstYear)] = run.row;
    return rows;
}

constexpr std::array<FuelYearRow, kFuelYears> kRows = expand();

// The runs cover every year once, in order.
constexpr bool runs_cover_years() {
    // The next year still to be covered: after the run 1965..1971 it is 1972, and a following run
    // that starts at any other year is a gap or an overlap.
    int next = kFuelFirstYear;
    for (const FuelYearRun& run : kRuns) {
        if (run.first != next || run.last < run.first) return false;
        next = run.last + 1;
    }
    // Catches a list that ends early; the last run must leave 2041 here.
    return next == kFuelLastYear + 1;
}
static_assert(runs_cover_years(), "the fuel year runs must cover 1965..2040 in order");

// Years beyond the tables reuse the end rows: 1950 reads row 0 and 2050 reads row 75. The
// reference points into the constant table and stays valid.
const FuelYearRow& row_of(int year) noexcept {
    return kRows[static_cast<std::size_t>(ClampFuelYear(year) - kFuelFirstYear)];
}

// The enum counts from 1 and the arrays from 0, so Diesel (3) becomes index 2. The value is not
// range-checked.
std::size_t column_of(SulfurColumn c) noexcept { return static_cast<std::size_t>(static_cast<int>(c) - 1); }

}  // namespace

// Tables A and B can differ for the same year: diesel in 1985 gives 1050 here and 3000 in B.
float SULFUR_PPM_A(SulfurColumn column, int year) noexcept { return row_of(year).sulfur_a[column_of(column)]; }
float SULFUR_PPM_B(SulfurColumn column, int year) noexcept { return row_of(year).sulfur_b[column_of(column)]; }
float LEAD_CONTENT(int year) noexcept { return row_of(year).lead; }

}  // namespace zanto::data
