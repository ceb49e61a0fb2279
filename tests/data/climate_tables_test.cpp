// Invariant checkers of the per-area climate, start-rate and area-weight
// tables, run on the tables as a reset leaves them, and their life across
// scenarios.
#include "data/climate_tables.hpp"
#include "data/profile_tables.hpp"
#include "data/reset.hpp"
#include "profile_checks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace zanto::data {
namespace {

using test::check;
using test::Faults;

// Slot 43 in the 1-based numbering of sub-areas, which is why the tests of other areas try 42 and
// 44.
constexpr SubArea kVQ = kTerritorySlot;

// Returns a view, not a copy, so the table must outlive it. It works only for tables whose
// sub-area is the last and slowest index, where the cells of one area lie together: area 43 starts
// 42 blocks after the first cell.
template <class TableT>
std::span<const float> area_slice(const TableT& t, SubArea n) {
    constexpr std::size_t per_area = TableT::size() / TableT::template extent<TableT::rank - 1>();
    return std::span<const float>(t.data() + per_area * static_cast<std::size_t>(index_value(n) - 1), per_area);
}

// The other areas' slices of a table that only the territory fills.
template <class TableT>
void check_territory_only(Faults& f, const char* name, const TableT& t) {
    // The count comes from the table's own last dimension, so every area slot it has is visited,
    // the spare one included.
    constexpr int areas = static_cast<int>(TableT::template extent<TableT::rank - 1>());
    for (SubArea n : index_range<SubArea>(1, areas))
        if (n != kVQ) check(f, test::all_zero(area_slice(t, n)), name, " of area ", index_value(n), " should be zero");
}

// Values are compared with == because the table is expected to hold the same float literals, not
// computed results. The whole-table minimum of 6.8 also proves that no cell of any area was left
// at zero.
Faults check_rvp(const RvpTable& t) {
    Faults f;
    const auto all = t.raw();
    const auto [lo, hi] = std::minmax_element(all.begin(), all.end());
    check(f, *lo == 6.8f && *hi == 13.4f, "RVP values span ", *lo, " to ", *hi, ", not 6.8 to 13.4");
    // Equal blocks collapse into one entry, so the size of the set is the number of different
    // blocks. Two areas given the same data by mistake would lower it.
    std::set<std::vector<float>> blocks;
    for (SubArea n : kNamedSubAreaSlots) {
        const auto s = area_slice(t, n);
        blocks.insert(std::vector<float>(s.begin(), s.end()));
    }
    check(f, blocks.size() == 43, blocks.size(), " distinct area blocks, not 43");

    // Fifteen slots: the twelve months, then seasons 13 to 15.
    const float vq1965[15] = {11.8f, 11.1f, 10.5f, 9.5f, 9.0f, 8.9f, 9.0f, 9.3f, 9.7f, 10.3f, 11.3f, 12.7f, 9.1f, 11.9f, 10.3f};
    const float area1_2020[15] = {10.3f, 9.1f, 8.1f, 7.5f, 6.8f, 6.8f, 6.8f, 6.8f, 6.8f, 7.8f, 9.5f, 10.7f, 6.8f, 10.0f, 8.1f};
    for (Season s : index_range<Season>(1, 15)) {
        const auto i = static_cast<std::size_t>(index_value(s) - 1);
        check(f, t(s, 1965, kVQ) == vq1965[i], "territory 1965 season ", index_value(s), " is ", t(s, 1965, kVQ));
        check(f, t(s, 2020, SubArea{1}) == area1_2020[i], "sub-area 1 2020 season ", index_value(s), " is ", t(s, 2020, SubArea{1}));
    }
    struct Run {
        int first, last;
        float v;
    };
    // The runs join without a gap from 1995 to 2040, and within each year all 15 seasons share one
    // value. A changed value needs its run split so that the years stay covered.
    const Run flat[] = {{1995, 2000, 9.1f}, {2001, 2004, 8.3f}, {2005, 2006, 8.4f}, {2007, 2007, 8.3f},
                        {2008, 2009, 8.1f}, {2010, 2010, 8.3f}, {2011, 2011, 8.2f}, {2012, 2012, 8.36f},
                        {2013, 2013, 8.38f}, {2014, 2014, 8.14f}, {2015, 2040, 7.94f}};
    for (const Run& r : flat)
        for (int y = r.first; y <= r.last; ++y)
            for (Season s : index_range<Season>(1, 15))
                check(f, t(s, y, kVQ) == r.v, "territory ", y, " season ", index_value(s), " is ", t(s, y, kVQ));
    // Up to 1994 the months must vary. More than one distinct value is enough here; only the 1965
    // row is compared value by value.
    for (int y = 1965; y <= 1994; ++y) {
        std::set<float> months;
        for (Season s : index_range<Season>(1, 12)) months.insert(t(s, y, kVQ));
        check(f, months.size() > 1, "territory months of ", y, " do not differ");
    }
    return f;
}

// Shared checks of the two diurnal profiles: territory only, the given
// annual row, plausible values, and summer and winter slots of their own.
void check_diurnal(Faults& f, const char* name, const DiurnalProfileTable& t, const std::array<float, 24>& annual,
                   double lo, double hi) {
    // Runs first because the checks below look at the territory alone and would miss values stored
    // for another area.
    check_territory_only(f, name, t);
    for (Season s : index_range<Season>(1, 15))
        for (Hour h : kDayHours)
            check(f, test::within(t(h, s, kVQ), lo, hi), name, " season ", index_value(s), " hour ", index_value(h),
                  " is ", t(h, s, kVQ));
    for (Hour h : kDayHours)
        check(f, t(h, Season::Annual, kVQ) == annual[static_cast<std::size_t>(index_value(h) - 1)], name,
              " annual hour ", index_value(h), " is ", t(h, Season::Annual, kVQ));
    // Takes 24 neighbouring cells from hour 1 on, which is a day only because the hour is the
    // first and fastest index of the table.
    const auto row = [&](Season s) { return test::run_of(t(Hour{1}, s, kVQ), 24); };
    // std::equal takes its length from the first span, so the second must be at least as long;
    // both are 24 here.
    const auto same = [](std::span<const float> a, std::span<const float> b) { return std::equal(a.begin(), a.end(), b.begin()); };
    // All three pairs are compared, so seasons 13 and 14 may be neither copies of the annual row
    // nor of each other. A difference in one hour is enough.
    check(f, !same(row(Season::NA13), row(Season::Annual)) && !same(row(Season::NA14), row(Season::Annual)) &&
                 !same(row(Season::NA13), row(Season::NA14)),
          name, " seasons 13 and 14 do not hold profiles of their own");
}

Faults check_temp_profile(const DiurnalProfileTable& t) {
    Faults f;
    check_diurnal(f, "TEMP_PROFILE", t,
                  {72.4f, 71.9f, 71.9f, 71.1f, 71.5f, 70.5f, 70.8f, 71.1f, 72.7f, 74.0f, 75.2f, 76.1f,
                   76.6f, 76.6f, 77.1f, 77.2f, 76.1f, 75.7f, 75.0f, 73.7f, 73.2f, 73.0f, 72.5f, 72.3f},
                  40.0, 110.0);
    // Hours are 1-based, as in the table.
    struct Extremes {
        Season s;
        float min;
        int min_hour;
        float max;
        int max_hour;
    };
    for (const Extremes& e : {Extremes{Season::Jul, 81.4f, 6, 89.4f, 15}, Extremes{Season::Jan, 57.9f, 7, 63.4f, 14}}) {
        const auto r = test::run_of(t(Hour{1}, e.s, kVQ), 24);
        // On ties minmax_element gives the first minimum but the last maximum, so a flat top
        // reports its latest hour. The distance from the start is 0-based: a minimum at offset 5
        // is hour 6.
        const auto [mn, mx] = std::minmax_element(r.begin(), r.end());
        check(f, *mn == e.min && mn - r.begin() + 1 == e.min_hour, "month ", index_value(e.s), " minimum ", *mn,
              " at hour ", mn - r.begin() + 1);
        check(f, *mx == e.max && mx - r.begin() + 1 == e.max_hour, "month ", index_value(e.s), " maximum ", *mx,
              " at hour ", mx - r.begin() + 1);
    }
    return f;
}

// Unlike temperature, humidity has no check on the hour of its extremes; the annual row and the
// bounds of 1 to 100 percent fix its values.
Faults check_rh_profile(const DiurnalProfileTable& t) {
    Faults f;
    check_diurnal(f, "RH_PROFILE", t,
                  {84.5f, 84.7f, 85.4f, 85.8f, 85.9f, 86.1f, 86.0f, 85.5f, 82.9f, 78.8f, 75.4f, 73.6f,
                   71.9f, 72.2f, 72.2f, 72.5f, 73.7f, 75.5f, 78.8f, 80.2f, 82.0f, 83.4f, 83.3f, 83.9f},
                  1.0, 100.0);
    return f;
}

// The order of the tests matters. Classes from 17 up are zero for every fuel, and LPG is settled
// before the diesel exception. Class 11 thus gets 1 for petrol, 0.028 for diesel and 0 for LPG.
float want_class_fuel_factor(int c, Fuel fu) {
    if (c >= 17) return 0.0f;
    if (fu == Fuel::LPG) return (c == 2 || c == 8 || c == 9 || c == 10) ? 1.0f : 0.0f;
    if (fu == Fuel::Diesel && c == 11) return 0.028f;
    return 1.0f;
}

Faults check_class_fuel_factor(const ClassFuelFactorTable& t) {
    Faults f;
    check_territory_only(f, "CLASS_FUEL_FACTOR", t);
    for (VehClass v : index_range<VehClass>(1, 21))
        for (Fuel fu : index_range<Fuel>(1, 3))
            check(f, t(fu, v, kVQ) == want_class_fuel_factor(index_value(v), fu), "factor class ", index_value(v),
                  " fuel ", index_value(fu), " is ", t(fu, v, kVQ));
    return f;
}

// Starts per vehicle and day of a class and fuel at every age, or -1 for the
// classes whose rate falls with age.
float want_starts(int c, Fuel fu) {
    const bool lpg = fu == Fuel::LPG;
    // The -1 of classes 17 and 19 is a marker, not a rate: it sends the caller to the check of
    // falling rates. Their LPG entry is a true 0 and is compared like any other constant.
    switch (c) {
    case 1: return lpg ? 0.0f : 1.5f;
    case 2: case 8: return 4.0f;
    case 9: case 10: return 2.8f;
    case 3: case 4: case 5: case 6: case 7: case 11: case 12: case 13: case 18: case 20: return lpg ? 0.0f : 4.0f;
    case 14: case 15: return lpg ? 0.0f : 10.67f;
    case 16: return fu == Fuel::Petrol ? 6.0f : 0.0f;
    case 17: case 19: return lpg ? 0.0f : -1.0f;
    case 21: return lpg ? 0.0f : 0.1f;
    default: return 0.0f;
    }
}

Faults check_starts_per_day(const StartsPerDayTable& t) {
    Faults f;
    check_territory_only(f, "STARTS_PER_DAY", t);
    for (VehClass v : index_range<VehClass>(1, 21))
        for (Fuel fu : index_range<Fuel>(1, 3)) {
            // Zero counts as a constant too, so a class and fuel without starts must be zero at
            // all ages.
            const float want = want_starts(index_value(v), fu);
            if (want >= 0.0f) {
                for (Age a : kVehAges)
                    check(f, t(a, fu, v, kVQ) == want, "starts class ", index_value(v), " fuel ", index_value(fu),
                          " age ", index_value(a), " is ", t(a, fu, v, kVQ));
                continue;
            }
            // Only the two ends are fixed. The ages between may take any values that do not rise,
            // and equal neighbours pass.
            check(f, t(Age{1}, fu, v, kVQ) == 6.56f && t(Age{45}, fu, v, kVQ) == 3.72f, "class ", index_value(v),
                  " starts do not run from 6.56 to 3.72");
            // Starts at age 2, as age 1 has no younger age to compare with.
            for (Age a : index_range<Age>(2, 45))
                check(f, t(a, fu, v, kVQ) <= t(prev_index(a), fu, v, kVQ), "class ", index_value(v),
                      " starts rise at age ", index_value(a));
        }
    return f;
}

// The indices are source, class and target. Sources other than the spare slot form an identity
// matrix, each area weighting only itself, while the spare source holds the share of each named
// area in the whole.
Faults check_area_avg_weight(const AreaAvgWeightTable& t) {
    Faults f;
    for (VehClass v : index_range<VehClass>(1, 21)) {
        double sum = 0.0;
        float largest = 0.0f;
        for (SubArea i : kNamedSubAreaSlots) {
            // Each class must repeat the shares of VehClass::PC exactly, so an edit of one class
            // alone is caught even when its shares still sum to 1.
            const float share = t(kSpareSlot, v, i);
            check(f, share > 0.0f && share == t(kSpareSlot, VehClass::PC, i), "slot-70 share of ", index_value(i), " class ",
                  index_value(v), " is ", share);
            sum += static_cast<double>(share);
            largest = std::max(largest, share);
        }
        // The shares are floats whose sum need not be exactly 1, hence the tolerance of 1e-5;
        // adding them as doubles keeps the summing itself from using it up.
        check(f, test::within(sum, 1.0, 1.0, 1e-5), "slot-70 shares of class ", index_value(v), " sum to ", sum);
        check(f, largest == 0.128f, "largest slot-70 share is ", largest);
        for (SubArea i : kSubAreas)
            for (SubArea j : kSubAreas) {
                const float w = t(j, v, i);
                // The diagonal is tested first, so the spare slot's own weight is also held to 1
                // where it occurs. Its other cells are left out of the zero test because they hold
                // the shares checked above.
                if (i == j) check(f, w == 1.0f, "own weight of area ", index_value(i), " is ", w);
                else if (j != kSpareSlot)
                    check(f, w == 0.0f, "weight of source ", index_value(j), " for target ", index_value(i), " is ", w);
            }
    }
    return f;
}

// The reset runs once for the suite, not before each test. A test that edits the shared tables has
// to reload or restore them before it ends, or work on copies.
class ClimateTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Reset_All_ProgData(); }
};

TEST_F(ClimateTables, CheckersPassAfterReset) {
    const Faults all[] = {check_rvp(RVP_TABLE()),
                          check_temp_profile(TEMP_PROFILE()),
                          check_rh_profile(RH_PROFILE()),
                          check_class_fuel_factor(CLASS_FUEL_FACTOR()),
                          check_starts_per_day(STARTS_PER_DAY()),
                          check_area_avg_weight(AREA_AVG_WEIGHT())};
    for (const Faults& f : all) EXPECT_TRUE(f.empty()) << test::describe(f);
}

// Each scenario starts from the built-in weather and start rates, whatever an
// earlier scenario edited, and the area weights stay as the reset made them.
TEST_F(ClimateTables, ScenariosStartFromTheBuiltInDataAndLeaveTheWeights) {
    // These are copies by value, taken before any edit; references would follow the edits and make
    // every comparison below pass.
    const AreaAvgWeightTable weights = AREA_AVG_WEIGHT();
    const DiurnalProfileTable temp = TEMP_PROFILE();
    const DiurnalProfileTable rh = RH_PROFILE();
    const RvpTable rvp = RVP_TABLE();
    const StartsPerDayTable starts = STARTS_PER_DAY();
    for (int scenario = 0; scenario < 3; ++scenario) {
        // The value changes from 30 to 32 over the three rounds, and the comparison after each
        // reload shows that nothing carries over to the next round.
        TEMP_PROFILE()(Hour{14}, Season::Jul, kVQ) = 30.0f + static_cast<float>(scenario);
        TEMP_PROFILE()(Hour{14}, Season::Jul, SubArea{5}) = 95.0f;   // an edit of another sub-area
        RH_PROFILE()(Hour{3}, Season::NA13, SubArea{12}) = 55.0f;
        RVP_TABLE()(Season::Annual, 2030, kVQ) = 9.9f;
        STARTS_PER_DAY()(Age{5}, Fuel::LPG, VehClass::PC, SubArea{7}) = 2.0f;
        // One call has to undo all five edits, in the territory and outside it. The weights are
        // not edited; their comparison shows that this load leaves them as they were.
        Load_ProgConst_Defaults();
        EXPECT_TRUE(bit_equal(temp, TEMP_PROFILE()));
        EXPECT_TRUE(bit_equal(rh, RH_PROFILE()));
        EXPECT_TRUE(bit_equal(rvp, RVP_TABLE()));
        EXPECT_TRUE(bit_equal(starts, STARTS_PER_DAY()));
        EXPECT_TRUE(bit_equal(weights, AREA_AVG_WEIGHT()));
    }
}

// Every loader clears or overwrites the cells outside its built-in data, so
// no edit of another area outlives its scenario.
TEST_F(ClimateTables, LoadersClearCellsOutsideTheirData) {
    // The cell address is taken before the load and read after it, which relies on the loader
    // refilling its table in place.
    struct Case {
        const char* loader;
        void (*load)();
        float* cell;
    };
    // The start-rate loader appears twice because it fills two tables, and each needs a cell of
    // its own.
    const Case cases[] = {
        {"Load_Temp_Defaults", Load_Temp_Defaults, &TEMP_PROFILE()(Hour{1}, Season::Jan, SubArea{1})},
        {"Load_RH_Defaults", Load_RH_Defaults, &RH_PROFILE()(Hour{1}, Season::Jan, SubArea{1})},
        {"Load_StartRate_Defaults", Load_StartRate_Defaults, &STARTS_PER_DAY()(Age{1}, Fuel::Petrol, VehClass::PC, kSpareSlot)},
        {"Load_StartRate_Defaults", Load_StartRate_Defaults, &CLASS_FUEL_FACTOR()(Fuel::Petrol, VehClass::PC, SubArea{1})},
        {"Load_AreaWeight_Defaults", Load_AreaWeight_Defaults, &AREA_AVG_WEIGHT()(SubArea{1}, VehClass::PC, SubArea{2})},
    };
    for (const Case& c : cases) {
        // The expected value is whatever the suite's reset left in the cell, so no built-in number
        // is repeated here. 42 differs from it, and a loader that skips the cell leaves the 42 to
        // be found.
        const float before = *c.cell;
        *c.cell = 42.0f;
        c.load();
        EXPECT_EQ(*c.cell, before) << c.loader;
        *c.cell = before;
    }
    // 1.0 lies below every built-in value, so one cell missed by the loader would pull the minimum
    // under 6.8. The load also puts the shared table back in order for later tests.
    RVP_TABLE().fill(1.0f);
    Load_RVP_Defaults();
    EXPECT_EQ(*std::min_element(RVP_TABLE().raw().begin(), RVP_TABLE().raw().end()), 6.8f);
}

TEST_F(ClimateTables, AreasOtherThanTheTerritoryHaveNoStartsOrFactors) {
    // The first and last slots, plus both neighbours of the territory, where a slice shifted by
    // one area would show up.
    for (int n : {1, 42, 44, 69, 70}) {
        EXPECT_TRUE(test::all_zero(area_slice(STARTS_PER_DAY(), SubArea{n}))) << n;
        EXPECT_TRUE(test::all_zero(area_slice(CLASS_FUEL_FACTOR(), SubArea{n}))) << n;
    }
    // Guards against a table that is zero everywhere, which would pass the loop above.
    EXPECT_EQ(STARTS_PER_DAY()(Age{10}, Fuel::Petrol, VehClass::PC, kVQ), 1.5f);
}

// Each `auto` makes a copy, so the shared tables stay intact. Every copy gets one small change
// that its checker must report.
TEST_F(ClimateTables, CheckersCatchDamage) {
    auto rvp = RVP_TABLE();
    // Only 0.01 above the flat 7.94 of 2015 to 2040 and well inside the overall span, so it is the
    // run check that has to find it.
    rvp(Season::NA14, 2033, kVQ) = 7.95f;
    EXPECT_FALSE(check_rvp(rvp).empty());
    auto temp = TEMP_PROFILE();
    // Below the July minimum of 81.4 at hour 6, yet within the 40 to 110 bounds, so only the check
    // of the extremes can notice it.
    temp(Hour{4}, Season::Jul, kVQ) = 81.0f;              // a new July minimum at another hour
    EXPECT_FALSE(check_temp_profile(temp).empty());
    auto rh = RH_PROFILE();
    // A plausible humidity; the fault lies in the area, not in the value.
    rh(Hour{1}, Season::Annual, SubArea{5}) = 80.0f;               // humidity outside the territory
    EXPECT_FALSE(check_rh_profile(rh).empty());
    auto cff = CLASS_FUEL_FACTOR();
    cff(Fuel::Diesel, VehClass::NFB6, kVQ) = 1.0f;
    EXPECT_FALSE(check_class_fuel_factor(cff).empty());
    auto spd = STARTS_PER_DAY();
    // Rates start at 6.56 and may not rise, so 6.6 at age 20 is above age 19 whatever that age
    // holds.
    spd(Age{20}, Fuel::Petrol, VehClass::P3, kVQ) = 6.6f;  // starts rising with age
    EXPECT_FALSE(check_starts_per_day(spd).empty());
    auto w = AREA_AVG_WEIGHT();
    // Doubling one share breaks the sum and also the match with VehClass::PC.
    w(kSpareSlot, VehClass::MC, SubArea{5}) *= 2.0f;      // shares no longer sum to 1
    EXPECT_FALSE(check_area_avg_weight(w).empty());
}

}  // namespace
}  // namespace zanto::data
