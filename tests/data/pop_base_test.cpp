// The base-population defaults: the basin-by-basin reset of the sub-area
// slices, and the invariant checker of the territory's built-in population
// run on the loaded slice.
#include "data/default_tables.hpp"
#include "data/defaults/fills.hpp"
#include "data/defaults/gen_pop_base.hpp"
#include "data/step_trace.hpp"
#include "data/tg_fractions.hpp"
#include "engine/activity/pop_forecast.hpp"
#include "table_checks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace zanto;
using namespace zanto::data;

namespace {

// Tests the base population table on two levels: the reset routines, by filling the table with
// markers and comparing bits, and the loaded territory slice, by checkers that return a list of
// fault texts instead of asserting. The checkers take the table as an argument, so the same code
// runs on the loaded table, where it must find nothing, and on copies with vehicles moved, where
// it must find something. The tests share the one table behind POP_BASE(), so a test that reads it
// first loads or fills it instead of relying on what another test left.
constexpr std::size_t kSlice = PopBaseTable::size() / kSubAreaSlots;
constexpr int kFirstYear = 2002;
constexpr int kLastYear = 2016;

// Sub-areas count from 1 and their slices lie one after another, so sub-area 3 starts at 2 *
// kSlice. The argument is not range-checked; callers pass valid sub-areas.
const float* slice_of(const PopBaseTable& t, int sub_area) {
    return t.data() + static_cast<std::size_t>(sub_area - 1) * kSlice;
}

// One column of the territory's slice: ages 1..45 of a class, fuel and year.
const float* column(const PopBaseTable& t, int cls, int fuel, int year) {
    // The address of age 1 serves as an array of kAgeCount values, which relies on the ages of a
    // column being adjacent in memory. Index a of the result is age a + 1.
    return &t(Age{1}, index_from<VehClass>(cls), index_from<Fuel>(fuel), year, kTerritorySlot);
}

// The columns that hold vehicles.
bool listed(int cls, int fuel, int year) {
    // The expected pattern, held apart from the table. Over the 15 years it gives 87 petrol
    // columns (60 + 13 + 12 + 2), 218 diesel (8 + 210) and 45 LPG, the 350 that check_pop_base
    // expects.
    switch (fuel) {
    case 1:
        if (cls == 1 || cls == 3 || cls == 4 || cls == 16) return true;
        if (cls == 9) return year >= 2004;
        if (cls == 10) return year >= 2004 && year != 2008;
        if (cls == 2) return year >= 2015;
        return false;
    case 2:
        if (cls == 2) return year <= 2009;
        return cls >= 1 && cls <= 15;
    default:
        return cls == 2 || cls == 8 || cls == 10;
    }
}

// Vehicles per base data year: petrol, diesel, LPG.
constexpr int kFuelTotals[15][3] = {
    {368478, 130342, 17077}, {368478, 130342, 17077}, {381865, 129474, 19629}, {387967, 128846, 20732},
    {398341, 129360, 20893}, {414544, 129139, 21085}, {425322, 127414, 21400}, {436693, 125842, 21562},
    {457538, 128058, 21763}, {476877, 130110, 21857}, {497392, 131918, 21954}, {519855, 137053, 22019},
    {539054, 135264, 22096}, {564947, 135419, 22297}, {576761, 137733, 22547},
};
// Sums of the rows above: 576761 + 137733 + 22547 = 737041 for 2016. A change to one table needs
// the matching change in the other and in kSliceTotal.
constexpr int kYearTotals[15] = {515897, 515897, 530968, 537545, 548594, 564768, 574136, 584097,
                                 607359, 628844, 651264, 678927, 696414, 722663, 737041};
constexpr double kSliceTotal = 9094414;

// Vehicles per class 1..16: 2002 petrol, diesel, LPG, then 2016 likewise.
constexpr int kClassTotals[16][6] = {
    {337095, 2189, 0, 523757, 7152, 0}, {0, 1482, 16724, 10, 0, 18290}, {1006, 3784, 0, 62, 488, 0},
    {2241, 34133, 0, 1659, 49456, 0},   {0, 27702, 0, 0, 20156, 0},     {0, 9717, 0, 0, 11748, 0},
    {0, 32038, 0, 0, 30833, 0},         {0, 4036, 310, 0, 1233, 3114},  {0, 891, 0, 402, 205, 0},
    {0, 1045, 43, 6, 2522, 1143},       {0, 2936, 0, 0, 2736, 0},       {0, 3027, 0, 0, 1898, 0},
    {0, 988, 0, 0, 3403, 0},            {0, 411, 0, 0, 313, 0},         {0, 5963, 0, 0, 5590, 0},
    {28136, 0, 0, 50865, 0, 0},
};

// A column written out in full. Ages past the end of the list are compared with zero, so a short
// list also states that no older vehicles exist: the 20 entries of the LPG taxis of 2016 end at
// model year 1997.
struct Telling {
    const char* name;
    int cls, fuel, year;
    std::vector<float> ages;  // ages 1.. (the rest are zero)
};

const std::vector<Telling>& telling_columns() {
    static const std::vector<Telling> cols = {
        {"petrol PC 2016", 1, 1, 2016,
         {35542, 45187, 42989, 42628, 41394, 39406, 37549, 25988, 32043, 29982, 23978, 22182, 20890, 15061, 16723,
          15112, 11786, 7277, 5790, 5158, 1585, 1192, 1208, 791, 516, 442, 254, 206, 137, 95, 95, 47, 23, 22, 40,
          61, 57, 32, 31, 36, 20, 21, 29, 44, 108}},
        {"petrol PC 2002", 1, 1, 2002,
         {30115, 33694, 33049, 27790, 31322, 39257, 20849, 20076, 28186, 26995, 21059, 9721, 6035, 3592, 1982,
          1021, 699, 316, 143, 107, 221, 227, 149, 85, 73, 60, 43, 33, 45, 62, 35, 24, 30}},
        {"LPG TAXI 2016", 2, 3, 2016,
         {1783, 2323, 1679, 681, 294, 268, 392, 342, 559, 324, 372, 410, 532, 1237, 1893, 4335, 847, 18, 0, 1}},
    };
    return cols;
}

// Compares bits because -0.0f == 0.0f is true; a negative zero must not pass as cleared.
bool is_pos_zero(float v) { return std::bit_cast<std::uint32_t>(v) == 0u; }

// The share of the diesel vehicles of a class and model year that the
// phase-out of old diesel commercial vehicles removes in a calendar year (its
// steps of 2014 to 2016 are in the base data).
double phase_out_share(int cls, int fuel, int model_year, int year) {
    // Finds the group k whose bound is the first at or above the model year: group 1 has no lower
    // limit, groups 2 and 3 begin just after the previous bound. Newer model years, other fuels
    // and classes that IsDcvClass rejects give 0. The share is looked up by the years left until
    // the group's deadline, so it depends on the calendar year as well as the model year.
    const VehClass v = index_from<VehClass>(cls);
    if (fuel != 2 || !engine::IsDcvClass(v)) return 0.0;
    for (int k = 1; k <= 3; ++k)
        if (model_year <= engine::DCV_MY_BOUND(v, k) && (k == 1 || model_year > engine::DCV_MY_BOUND(v, k - 1)))
            return engine::DCV_PHASE_OUT(engine::kDcvDeadline[k - 1] - year);
    return 0.0;
}

// Sums in double, where whole counts of this size add without rounding, so callers can compare
// with != and no tolerance. A NaN in the column carries into the sum and fails that comparison.
double column_sum(const float* c) {
    double s = 0.0;
    for (int a = 0; a < kAgeCount; ++a) s += c[a];
    return s;
}

// Every stated invariant of the territory's built-in population, on the
// loaded slice.
test::Faults check_pop_base(const PopBaseTable& t) {
    // Faults are collected rather than stopping at the first, so one run shows the full extent of
    // a bad table.
    test::Faults f;
    auto fault = [&f](std::string s) { f.push_back(std::move(s)); };
    auto where = [](int cls, int fuel, int year) {
        return "class " + std::to_string(cls) + " fuel " + std::to_string(fuel) + " year " + std::to_string(year);
    };

    int stored = 0, zeros = 0, max_count = 0;
    float max_value = 0.0f;
    double year_fuel[15][3] = {};
    // Kept in float on purpose of the exact test below: the slice total 9094414 is under 2^24
    // (16777216), so each partial sum of whole counts is exact in float.
    float float_total = 0.0f;
    for (int y = kFirstYear; y <= kLastYear; ++y)
        for (int fuel = 1; fuel <= 3; ++fuel)
            for (int cls = 1; cls <= 21; ++cls) {
                const float* c = column(t, cls, fuel, y);
                if (!listed(cls, fuel, y)) {
                    // An unlisted column must hold +0.0 bit for bit and then stays out of the
                    // tallies below.
                    if (!std::all_of(c, c + kAgeCount, is_pos_zero)) fault("unlisted column not zero: " + where(cls, fuel, y));
                    continue;
                }
                // Counts what listed() accepts, so the test against 350 guards that function and
                // not the table's contents.
                ++stored;
                bool any = false;
                for (int a = 0; a < kAgeCount; ++a) {
                    const float v = c[a];
                    // The range test is written as a negation so that NaN, which fails both
                    // comparisons, is reported. signbit is needed for -0.0, which passes the range
                    // and floor tests.
                    if (!(v >= 0.0f && v <= 45187.0f) || v != std::floor(v) || std::signbit(v)) {
                        fault("not a whole count 0..45187 at age " + std::to_string(a + 1) + ", " + where(cls, fuel, y));
                        continue;
                    }
                    any = any || v != 0.0f;
                    zeros += v == 0.0f;
                    // A new maximum sets the count to 0 and the next line counts the value itself:
                    // 5, 7, 7 leaves max_value 7 and max_count 2.
                    if (v > max_value) max_value = v, max_count = 0;
                    max_count += v == max_value;
                    float_total += v;
                }
                if (!any) fault("listed column all zero: " + where(cls, fuel, y));
                year_fuel[y - kFirstYear][fuel - 1] += column_sum(c);
            }
    if (stored != 350) fault("stored columns " + std::to_string(stored));
    // The 350 columns of 45 ages hold 15750 values, so 7461 of them are non-zero. This catches a
    // vehicle put in an empty age even when the totals stay the same.
    if (zeros != 8289) fault("zeros among the stored values: " + std::to_string(zeros));
    if (max_value != 45187.0f || max_count != 1 || column(t, 1, 1, 2016)[1] != 45187.0f)
        fault("the largest value is not the single 45187 at age 2 of petrol PC 2016");

    double total = 0.0;
    for (int y = kFirstYear; y <= kLastYear; ++y) {
        double all = 0.0;
        for (int fuel = 1; fuel <= 3; ++fuel) {
            const double s = year_fuel[y - kFirstYear][fuel - 1];
            all += s;
            // Exact comparison is sound here, since whole numbers of this size have no rounding in
            // double.
            if (s != kFuelTotals[y - kFirstYear][fuel - 1])
                fault("year " + std::to_string(y) + " fuel " + std::to_string(fuel) + " sums to " + std::to_string(s));
        }
        if (all != kYearTotals[y - kFirstYear]) fault("year " + std::to_string(y) + " sums to " + std::to_string(all));
        total += all;
    }
    if (total != kSliceTotal || float_total != static_cast<float>(kSliceTotal))
        fault("the slice sums to " + std::to_string(total));

    // Classes 17 to 21 have no totals to meet: listed() rejects them, so the first pass has
    // already required them to be zero.
    for (int cls = 1; cls <= 16; ++cls)
        for (int fuel = 1; fuel <= 3; ++fuel) {
            if (column_sum(column(t, cls, fuel, 2002)) != kClassTotals[cls - 1][fuel - 1])
                fault("2002 total of " + where(cls, fuel, 2002));
            // The 2016 totals sit three places after those of 2002, so fuel 1 reads index 3 and
            // fuel 3 reads index 5.
            if (column_sum(column(t, cls, fuel, 2016)) != kClassTotals[cls - 1][fuel + 2])
                fault("2016 total of " + where(cls, fuel, 2016));
        }

    // The year 2003 must be a bitwise copy of 2002; the cohort check and the taxi check below
    // build on this by treating 2003 apart.
    for (int cls = 1; cls <= 21; ++cls)
        for (int fuel = 1; fuel <= 3; ++fuel)
            if (!std::equal(column(t, cls, fuel, 2003), column(t, cls, fuel, 2003) + kAgeCount, column(t, cls, fuel, 2002),
                            [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }))
                fault("2003 differs from 2002: " + where(cls, fuel, 2003));

    for (const Telling& tc : telling_columns()) {
        const float* c = column(t, tc.cls, tc.fuel, tc.year);
        for (int a = 0; a < kAgeCount; ++a) {
            const float want = a < static_cast<int>(tc.ages.size()) ? tc.ages[static_cast<std::size_t>(a)] : 0.0f;
            if (c[a] != want) fault(std::string(tc.name) + " age " + std::to_string(a + 1));
        }
    }
    if (column(t, 1, 1, 2015)[0] != 45005.0f) fault("petrol PC 2015 age 1");

    // Starts at 2004 because the petrol column of 2002, which 2003 repeats, ends at age 33.
    for (int y = 2004; y <= kLastYear; ++y)
        if (column(t, 1, 1, y)[kAgeCount - 1] == 0.0f) fault("petrol PC age 45 zero in " + std::to_string(y));
    // The LPG taxis go back to model year 1997 and no further (2003 repeats 2002).
    for (int y = kFirstYear; y <= kLastYear; ++y) {
        const float* c = column(t, 2, 3, y);
        // Ends as the oldest age with vehicles, or 0 for an empty column, which then fails too.
        int last = 0;
        for (int a = 0; a < kAgeCount; ++a)
            if (c[a] != 0.0f) last = a + 1;
        // Age 1 is the model year equal to the calendar year, so model year 1997 is age 6 in 2002
        // and age 20 in 2016. 2003 copies 2002 and stays at 6 instead of 7.
        const int want = y == 2003 ? 6 : y - 1997 + 1;
        if (last != want) fault("LPG TAXI " + std::to_string(y) + " ends at age " + std::to_string(last));
    }

    // A fleet that ages: a cohort of 100 vehicles or more keeps within a
    // plausible band one base data year later (two years from 2002 to 2004),
    // less what the phase-out removes; and the phase-out's cohorts keep no
    // more than it leaves of them.
    for (int y = kFirstYear; y < kLastYear; ++y) {
        // A copied year would show cohorts that have not aged, so 2003 is skipped and 2002 is
        // compared with 2004 at a step of two.
        if (y == 2003) continue;
        const int next = y == 2002 ? 2004 : y + 1, step = next - y;
        // The yearly limits compound over the step: 0.3 and 1.25 for one year, 0.09 and 1.5625 for
        // two. The upper limit is above 1, so a cohort may grow somewhat.
        const double lo = std::pow(0.3, step), hi = std::pow(1.25, step);
        for (int cls = 1; cls <= 21; ++cls)
            for (int fuel = 1; fuel <= 3; ++fuel) {
                // A cohort can be followed only where both years have the column; petrol class 10,
                // for instance, has none in 2008.
                if (!listed(cls, fuel, y) || !listed(cls, fuel, next)) continue;
                const float* c = column(t, cls, fuel, y);
                const float* n = column(t, cls, fuel, next);
                // Starts at age 2 and keeps the later age at 44 or below, so age 45 is not
                // compared. Petrol cars of 2016 show the break there: 44 vehicles at age 44, then
                // 108 at age 45.
                for (int a = 1; a + step < kAgeCount - 1; ++a) {
                    // Index a is age a + 1, so the model year is y - a: in 2015 index 20 is model
                    // year 1995, found in 2016 at index 21. The two-year step takes no phase-out
                    // into account.
                    const double kept = step == 1 ? 1.0 - phase_out_share(cls, fuel, y - a, next) : 1.0;
                    // Cohorts under 100 are skipped, as a few vehicles more or less would break
                    // the band. The phase-out lowers just the lower limit; the check after this
                    // one caps what may remain, whatever the cohort's size.
                    if (c[a] >= 100.0f && (n[a + step] < kept * lo * c[a] || n[a + step] > hi * c[a]))
                        fault("cohort of age " + std::to_string(a + 1) + " jumps, " + where(cls, fuel, y));
                    // Whole vehicles: one more than the share left.
                    if (kept < 1.0 && n[a + step] > kept * c[a] + 1.0)
                        fault("the phase-out leaves more of the cohort of age " + std::to_string(a + 1) + ", " +
                              where(cls, fuel, y));
                }
            }
    }
    return f;
}

// Gives one fault per line, for the failure message of an assertion.
std::string joined(const test::Faults& f) {
    std::string s;
    for (const auto& x : f) s += x + "\n";
    return s;
}

// The built-in slice as the reset should leave it.
std::vector<float> expected_territory() {
    // Loads the generated data straight into a buffer of its own, past the reset routines, so
    // their result can be compared with it. A failed load is recorded as a test failure, but the
    // buffer is still returned.
    std::vector<float> v(kSlice, 0.0f);
    EXPECT_TRUE(gen::load_into(gen::POP_BASE_DEFAULTS, std::span<float>(v)));
    return v;
}

// Compares bits because the markers include NaN, which is unequal to itself, and -0.0, which
// equals +0.0. A length of 0 gives true, which the area test relies on.
bool bits_equal(const float* a, const float* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
    return true;
}

// Fuel coherence with the exhaust fractions: in every base data year a class,
// model year and fuel holds vehicles only where the exhaust row of that class
// and model year holds a group of the fuel (model years before the table take
// its first row).
test::Faults check_pop_fuel_coherence(const PopBaseTable& t, const TgFracTable& exh) {
    test::Faults f;
    const char letters[] = {'G', 'D', 'L'};
    // Runs over the 15 base data years, 2002 to 2016.
    for (int y = kFirstYear; y < kFirstYear + 15; ++y)
        for (int c = 1; c <= 21; ++c)
            for (int fu = 1; fu <= 3; ++fu) {
                const float* col = &t(Age{1}, index_from<VehClass>(c), index_from<Fuel>(fu), y, kTerritorySlot);
                for (int a = 1; a <= kAgeCount; ++a) {
                    if (col[a - 1] == 0.0f) continue;
                    // Age 1 is the calendar year itself. Age 45 in 2002 is model year 1958, which
                    // takes the row of 1965.
                    const int my = std::clamp(y - a + 1, 1965, 2040);
                    bool found = false;
                    // One group with a share above zero and the letter of the fuel is enough, and
                    // the loop stops there.
                    for (int g = 1; g <= kTechGroupCount && !found; ++g)
                        found = exh(g, my, index_from<VehClass>(c)) > 0.0f &&
                                TG_FUEL_LETTER(TgKind::Exhaust, g) == letters[fu - 1];
                    if (!found)
                        f.push_back("class " + std::to_string(c) + " fuel " + std::to_string(fu) + " year " +
                                    std::to_string(y) + " age " + std::to_string(a) + ": vehicles without a group");
                }
            }
    return f;
}

// Fills the whole array with markers: NaN, -0.0, infinities and counts.
void fill_markers(PopBaseTable& t) {
    // No marker is +0.0, so a cell that a reset skips cannot pass for a cleared one. 45188 is one
    // above the largest count the checker accepts.
    const float marks[] = {std::numeric_limits<float>::quiet_NaN(), -0.0f, std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), 17.0f, -3.5f, 45188.0f};
    float* d = t.data();
    for (std::size_t i = 0; i < PopBaseTable::size(); ++i) d[i] = marks[i % std::size(marks)];
}

}  // namespace

// The markers go in before the load, so a +0.0 found afterwards was written by the load and not
// left by an earlier test.
TEST(PopBase, ResetClearsEverySliceButTheTerritory) {
    PopBaseTable& t = POP_BASE();
    fill_markers(t);
    // Copied before the load, to show afterwards that the load did not touch this slice.
    const std::vector<float> spare(slice_of(t, kSpareSubArea), slice_of(t, kSpareSubArea) + kSlice);
    Load_PopBase_Defaults();

    const std::vector<float> territory = expected_territory();
    for (int sa = 1; sa < kSpareSubArea; ++sa) {
        const float* s = slice_of(t, sa);
        if (sa == kTerritorySubArea)
            EXPECT_TRUE(bits_equal(s, territory.data(), kSlice)) << "territory slice differs from the built-in table";
        else
            EXPECT_TRUE(std::all_of(s, s + kSlice, is_pos_zero)) << "sub-area " << sa << " not +0.0 throughout";
    }
    // The spare sub-area is its driver's, run straight after.
    EXPECT_TRUE(bits_equal(slice_of(t, kSpareSubArea), spare.data(), kSlice));
    // The spare slice still holds its markers here, so its zeros can come only from this call.
    Zero_PopBase_AllArea();
    EXPECT_TRUE(std::all_of(slice_of(t, kSpareSubArea), slice_of(t, kSpareSubArea) + kSlice, is_pos_zero));
}

TEST(PopBase, TerritoryPopulationMeetsEveryStatedInvariant) {
    Load_PopBase_Defaults();
    const PopBaseTable& t = POP_BASE();
    const test::Faults f = check_pop_base(t);
    EXPECT_TRUE(f.empty()) << joined(f);
    // Direct reads of single cells, apart from the checker. Index 18 is age 19, an empty age in
    // the LPG taxi column between 18 vehicles at age 18 and one at age 20.
    EXPECT_EQ(column(t, 1, 1, 2016)[0], 35542.0f);
    EXPECT_EQ(column(t, 1, 1, 2015)[0], 45005.0f);
    EXPECT_EQ(column(t, 1, 1, 2016)[44], 108.0f);
    EXPECT_EQ(column(t, 2, 3, 2016)[18], 0.0f);

    // The checker sees a fault that keeps every total: one vehicle moved
    // between two ages, a zero filled, a 2003 cell changed.
    struct Probe {
        const char* what;
        int cls, fuel, year, from, to;  // ages 1..45
        float share;                    // of the vehicles at `from`; 0: one vehicle
    };
    // Each row aims at one rule. The taxi row, for example, puts a vehicle at age 20 in 2010,
    // where the column must end at age 14 (2010 - 1997 + 1), and the filled zero takes the zero
    // count from 8289 to 8288.
    const Probe probes[] = {
        {"2003 apart from 2002", 4, 2, 2003, 3, 4, 0.0f},
        {"LPG taxi older than 1997", 2, 3, 2010, 1, 20, 0.0f},
        {"zero count", 16, 1, 2010, 1, 45, 0.0f},
        {"cohort jump", 7, 2, 2012, 5, 6, 0.5f},
        // Heavy lorries of model year 1995 (the phase-out's first group) kept
        // in 2016 as if it had removed none.
        {"phase-out", 7, 2, 2016, 1, 22, 0.02f},
    };
    for (const Probe& p : probes) {
        // A fresh copy for each probe keeps the faults from adding up and leaves the loaded table
        // as it was.
        PopBaseTable probe = t;
        float* c = &probe(Age{1}, index_from<VehClass>(p.cls), index_from<Fuel>(p.fuel), p.year, kTerritorySlot);
        // Rounded down to whole vehicles; a fraction would trip the whole-count rule and hide
        // whether the intended rule works. Half of 333, for example, moves 166.
        const float moved = p.share > 0.0f ? std::floor(c[p.from - 1] * p.share) : 1.0f;
        c[p.from - 1] -= moved;
        c[p.to - 1] += moved;
        EXPECT_FALSE(check_pop_base(probe).empty()) << p.what;
    }
}

TEST(PopBase, GroupsResetTheirSubAreasInBasinOrder) {
    std::vector<std::pair<std::string, int>> steps;
    // The hook writes into a local vector, so it must be cleared before this test ends; a later
    // load would otherwise call it with a dead reference. The routine name is stored as a string
    // of its own.
    SetStepTraceHook([&steps](std::string_view routine, int arg) { steps.emplace_back(routine, arg); });
    Load_PopBase_Defaults();
    SetStepTraceHook({});

    // The position in the list plus one is the group number. The order is not that of the
    // sub-areas: 65 to 69 come fourth, and 63 and 64 come before 38.
    const std::vector<std::vector<int>> groups = {
        {1, 2, 3}, {4}, {5, 6}, {65, 66, 67, 68, 69}, {7, 8, 9, 10, 11, 12, 13, 14, 15}, {16, 17, 18},
        {19, 20, 21, 22, 23}, {24, 25, 26}, {27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37}, {63, 64}, {38},
        {39, 40, 41, 42, 43, 44, 45, 46, 47}, {48, 49, 50, 51, 52, 53, 54, 55}, {56, 57, 58}, {59, 60, 61, 62},
    };
    std::vector<std::pair<std::string, int>> want;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // A group reports itself first and its sub-areas after, which makes 15 + 69 = 84 steps.
        // Comparing whole sequences also catches a step that is missing, repeated or extra.
        want.emplace_back("Reset_PopBase_Group", static_cast<int>(g) + 1);
        for (const int sa : groups[g]) want.emplace_back("Reset_PopBase_Area", sa);
    }
    EXPECT_EQ(steps, want);
}

TEST(PopBase, AreaResetWritesItsSliceAndNothingElse) {
    PopBaseTable& t = POP_BASE();
    const std::vector<float> territory = expected_territory();
    // Mixes sub-areas that have a slice to reset with numbers that must be ignored.
    for (const int sa : {1, 22, 42, 43, 44, 54, 55, 69, 0, 70, 71, -1}) {
        fill_markers(t);
        const std::vector<float> before(t.data(), t.data() + PopBaseTable::size());
        Reset_PopBase_Area(sa);
        const bool real = sa >= 1 && sa < kSpareSubArea;
        // For a number that must be ignored, first and last are both 0: the comparison before the
        // slice is empty and the one after it spans the whole table, so nothing may have changed.
        const std::size_t first = real ? static_cast<std::size_t>(sa - 1) * kSlice : 0;
        const std::size_t last = real ? first + kSlice : 0;
        EXPECT_TRUE(bits_equal(t.data(), before.data(), first)) << "before the slice of " << sa;
        EXPECT_TRUE(bits_equal(t.data() + last, before.data() + last, PopBaseTable::size() - last))
            << "after the slice of " << sa;
        if (!real) continue;
        if (sa == kTerritorySubArea)
            EXPECT_TRUE(bits_equal(t.data() + first, territory.data(), kSlice));
        else
            EXPECT_TRUE(std::all_of(t.data() + first, t.data() + last, is_pos_zero)) << sa;
    }
    // Leaves no NaN or infinity behind in the shared table.
    t.zero();
}

TEST(PopBase, VehiclesOnlyWhereTheExhaustFractionsHaveAGroupOfTheirFuel) {
    Load_PopBase_Defaults();
    // Both tables must be loaded before the check, which looks up the exhaust row for each cell
    // that holds vehicles.
    Load_Exh_TG_Fracs();
    const PopBaseTable& t = POP_BASE();
    const test::Faults f = check_pop_fuel_coherence(t, EXH_TG_FRAC());
    EXPECT_TRUE(f.empty()) << joined(f);

    // One vehicle moved within its column to a model year without a group of
    // its fuel: petrol buses of 2012, diesel cars of 2006, diesel taxis of 1997.
    struct Probe {
        int cls, fuel, year, to;  // age 1..45
    };
    // The ages follow from year - model year + 1: 2016 - 2012 + 1 = 5, 2016 - 2006 + 1 = 11 and
    // 2005 - 1997 + 1 = 9.
    for (const Probe& p : {Probe{10, 1, 2016, 5}, Probe{1, 2, 2016, 11}, Probe{2, 2, 2005, 9}}) {
        PopBaseTable probe = t;
        float* c = &probe(Age{1}, index_from<VehClass>(p.cls), index_from<Fuel>(p.fuel), p.year, kTerritorySlot);
        // Takes the vehicle from the fullest age, so the count there cannot fall below zero even
        // in a small column such as petrol class 10 with its 6 vehicles in 2016.
        const auto from = std::max_element(c, c + kAgeCount);
        *from -= 1.0f;
        c[p.to - 1] += 1.0f;
        EXPECT_FALSE(check_pop_fuel_coherence(probe, EXH_TG_FRAC()).empty())
            << "class " << p.cls << " fuel " << p.fuel << " age " << p.to;
    }
}
