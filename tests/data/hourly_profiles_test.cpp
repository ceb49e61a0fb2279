// Invariant checkers of the hourly start and travel profiles and the four
// duration distributions with their bin vectors, run on the tables as a
// reset leaves them.
#include "data/climate_tables.hpp"
#include "data/default_tables.hpp"
#include "data/hourly_profiles.hpp"
#include "data/profile_tables.hpp"
#include "data/reset.hpp"
#include "profile_checks.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zanto::data {
namespace {

using test::check;
using test::Faults;

using ClassSet = std::set<int>;

// Both ends are included, so classes(1, 3) gives {1, 2, 3}, and a range whose start lies above its
// end gives an empty set. The members are class numbers counted from 1, the same numbers
// index_value returns for a VehClass.
ClassSet classes(int a, int b) {
    ClassSet s;
    for (int v = a; v <= b; ++v) s.insert(v);
    return s;
}
const ClassSet kAllClasses = classes(1, 21);

// Classes with a block (or profile) in each fuel.
struct Coverage {
    // Aggregate order matters: the checkers fill these three by position, petrol first, then
    // diesel, then lpg.
    ClassSet petrol, diesel, lpg;
    // Any fuel that is neither petrol nor diesel falls through to the lpg set, so callers stay
    // within fuels 1 to 3.
    const ClassSet& of(Fuel f) const { return f == Fuel::Petrol ? petrol : (f == Fuel::Diesel ? diesel : lpg); }
};

// Gives 5 one-minute bins and then 119 bins of five-minute steps from 10 to 600, 124 in all.
// check_idle_dur expects the same list for the idle bins.
std::vector<std::int32_t> trip_bins() {
    std::vector<std::int32_t> b = {1, 2, 3, 4, 5};
    for (int m = 10; m <= 600; m += 5) b.push_back(m);
    return b;
}
// The list has 7 bins up to an hour, 23 hourly ones from 120 to 1440, then six whole-day values
// from two to seven days and the closing 99999. That makes 37 bins, which is why the damage test
// writes bin 37 to hit the last one.
std::vector<std::int32_t> soak_bins() {
    std::vector<std::int32_t> b = {5, 10, 20, 30, 40, 50, 60};
    for (int m = 120; m <= 1440; m += 60) b.push_back(m);
    for (int m : {2880, 4320, 5760, 7200, 8640, 10080, 99999}) b.push_back(m);
    return b;
}
// Twelve five-minute bins up to an hour are followed by 167 hourly ones from 120 to 10080 (seven
// days) and the closing 99999, 180 in all.
std::vector<std::int32_t> park_bins() {
    std::vector<std::int32_t> b;
    for (int m = 5; m <= 60; m += 5) b.push_back(m);
    for (int m = 120; m <= 10080; m += 60) b.push_back(m);
    b.push_back(99999);
    return b;
}

// A wrong length is recorded as a fault, but the bins both lists have are still compared, so one
// run shows the wrong count and the wrong values together.
template <class BinTable>
void check_bins(Faults& f, const char* name, const BinTable& t, const std::vector<std::int32_t>& want) {
    check(f, t.size() == want.size(), name, " has ", t.size(), " bins");
    // The second condition keeps a table that is too short from being read past its end. The raw
    // values count from 0 while the messages count bins from 1, as the table's own index does.
    for (std::size_t i = 0; i < want.size() && i < t.size(); ++i)
        check(f, t.raw()[i] == want[i], name, " bin ", i + 1, " is ", t.raw()[i], " not ", want[i]);
}

// Takes all 24 hours of one class and fuel as a single run that starts at bin 1 of hour 1. This
// relies on the bin being the fastest index and the hour the next one; with another index order
// the run would mix cells of other classes.
template <int Bins>
std::span<const float> block(const DurationPctTable<Bins>& t, VehClass v, Fuel f) {
    return test::run_of(t(1, Hour{1}, v, f), static_cast<std::size_t>(Bins) * 24);
}
// The same storage order makes one hour's bins a run of their own, so the sum covers exactly one
// hour of the block.
template <int Bins>
double hour_sum(const DurationPctTable<Bins>& t, Hour h, VehClass v, Fuel f) {
    return test::sum_of(test::run_of(t(1, h, v, f), static_cast<std::size_t>(Bins)));
}

// Blocks exist exactly for the covered classes and fuels, hold no negative
// share, and sum to lo..hi (or to the listed special sums).
template <int Bins>
void check_blocks(Faults& f, const char* name, const DurationPctTable<Bins>& t, const Coverage& cov,
                  double lo, double hi, const std::map<std::pair<int, int>, double>& special = {}) {
    // Walks all 63 pairs of class and fuel, so data in a pair outside the coverage is found as
    // well as a bad sum inside it.
    for (Fuel fu : index_range<Fuel>(1, 3))
        for (VehClass v : index_range<VehClass>(1, 21)) {
            const auto b = block(t, v, fu);
            const int c = index_value(v), fi = index_value(fu);
            // An uncovered pair needs nothing but zeros and ends here. An entry in special for
            // such a pair would therefore have no effect.
            if (!cov.of(fu).count(c)) {
                check(f, test::all_zero(b), name, " block class ", c, " fuel ", fi, " should be zero");
                continue;
            }
            // The upper limit of 1e9 is far above any share, so this works as a test for negative
            // values.
            for (float x : b) check(f, test::within(x, 0.0, 1e9), name, " class ", c, " fuel ", fi, " share ", x);
            // The sum runs over all bins of all 24 hours: a normal block shares out 100 percent
            // over the whole day, not over each hour.
            const double s = test::sum_of(b);
            // A listed pair must hit its own sum within 0.005 and is not held to lo..hi. The key
            // is class first, then fuel, both as numbers counted from 1.
            const auto sp = special.find({c, fi});
            if (sp != special.end())
                check(f, test::within(s, sp->second, sp->second, 0.005), name, " class ", c, " fuel ", fi, " sums to ", s);
            else
                check(f, test::within(s, lo, hi, 0.005), name, " class ", c, " fuel ", fi, " sums to ", s);
        }
}

// The first value belongs to hour 1, so the two peaks, 7.63 and 8.24, stand at hours 9 and 19. The
// 24 values add up to 99.99, inside the limits that check_hourly_vkt_pct sets for every covered
// profile. They are compared exactly, so a change to the table's digits has to be made here too.
const std::vector<float> kPcPetrolProfile = {1.46f, 0.82f, 0.53f, 0.36f, 0.35f, 0.60f, 2.06f, 5.96f,
                                             7.63f, 5.80f, 4.83f, 4.80f, 4.91f, 4.77f, 5.20f, 5.43f,
                                             5.73f, 6.87f, 8.24f, 6.97f, 5.03f, 4.50f, 4.26f, 2.88f};

// Checks each set by itself first, then the two sets against each other, and last the values of
// one profile that is known in full.
Faults check_hourly_vkt_pct(const HourlyVktPctTable& t) {
    Faults f;
    const Coverage set1{{1, 2, 3, 4, 9, 10, 16}, classes(1, 15), {2, 8, 10}};
    // The second set differs from the first only by class 19 in petrol.
    const Coverage set2{{1, 2, 3, 4, 9, 10, 16, 19}, classes(1, 15), {2, 8, 10}};
    for (ProfileSet s : {1, 2})
        for (Fuel fu : index_range<Fuel>(1, 3))
            for (VehClass v : index_range<VehClass>(1, 21)) {
                // The hour is the fastest index here, so 24 cells from hour 1 on are one complete
                // profile.
                const auto p = test::run_of(t(Hour{1}, v, fu, s), 24);
                const int c = index_value(v), fi = index_value(fu);
                if (!(s == 1 ? set1 : set2).of(fu).count(c)) {
                    check(f, test::all_zero(p), "profile class ", c, " fuel ", fi, " set ", s, " should be zero");
                    continue;
                }
                for (float x : p) check(f, x >= 0.0f, "negative share in class ", c, " fuel ", fi);
                // The limits leave room for percentages rounded to two decimals, which seldom add
                // up to exactly 100.
                check(f, test::within(test::sum_of(p), 99.98, 100.03, 0.001), "profile class ", c, " fuel ", fi,
                      " set ", s, " sums to ", test::sum_of(p));
                // 3 - s turns set 1 into 2 and set 2 into 1. Where both sets hold a profile they
                // must agree in every hour, while an empty counterpart is passed over: class 19 in
                // petrol has data in set 2 only and must not count as a difference. A real
                // difference is reported twice, once from each set.
                const auto other = test::run_of(t(Hour{1}, v, fu, 3 - s), 24);
                if (!test::all_zero(other))
                    for (Hour h : kDayHours)
                        check(f, t(h, v, fu, 1) == t(h, v, fu, 2), "sets differ: class ", c, " fuel ", fi, " hour ",
                              index_value(h));
            }
    // This ties both sets to the literal values, which the comparison between the sets cannot do:
    // two equally wrong sets would agree.
    for (ProfileSet s : {1, 2})
        for (Hour h : kDayHours)
            check(f, t(h, VehClass::PC, Fuel::Petrol, s) == kPcPetrolProfile[static_cast<std::size_t>(index_value(h) - 1)],
                  "class 1 petrol set ", s, " hour ", index_value(h), " is ", t(h, VehClass::PC, Fuel::Petrol, s));
    return f;
}

Faults check_trip_dur(const TripDurBinTable& bins, const TripDurPctTable& t) {
    Faults f;
    check_bins(f, "TRIP_DUR_BINS", bins, trip_bins());
    // Class 16 has blocks in petrol and diesel that sum to 465.75 instead of about 100, so both
    // are listed as special sums. The wide lower limit of 98.95 is for the remaining blocks.
    check_blocks(f, "TRIP_DUR_PCT", t, {kAllClasses, kAllClasses, {1, 2, 8, 9, 10, 17}}, 98.95, 100.23,
                 {{{16, 1}, 465.75}, {{16, 2}, 465.75}});
    return f;
}

// The trips go with the travel: the km of an average trip of a class (the
// territory's yearly mileage by age, weighted by the ages of its petrol cars
// of 2016, a day, over the class's starts a day) over the mean duration of
// its trips (the bins' values, as the running loss takes them) is an average
// trip speed that measured urban fleets show: 25-45 km/h for cars and
// motorcycles, 20-50 for the other classes with mileage.
Faults check_trip_speeds(const TripDurBinTable& bins, const TripDurPctTable& t) {
    Faults f;
    constexpr SubArea kTerritory{43};
    double weight = 0.0;
    // The total over all ages is the divisor that turns the car counts below into age weights
    // adding up to 1.
    for (int a = 1; a <= kAgeCount; ++a) weight += POP_BASE()(Age{a}, VehClass::PC, Fuel::Petrol, 2016, kTerritory);
    // Only classes 1 to 16 are looked at, so the later classes get no speed check even though they
    // have trip blocks.
    for (int v = 1; v <= 16; ++v)
        for (const Fuel fu : {Fuel::Petrol, Fuel::Diesel, Fuel::LPG}) {
            // n and minutes gather the shares and the shares times bin values over the whole day.
            // Their quotient is the mean duration whatever the shares sum to, so class 16 with its
            // 465.75 needs no special case.
            double n = 0.0, minutes = 0.0, miles = 0.0;
            for (int h = 1; h <= 24; ++h)
                for (int b = 1; b <= kTripDurBins; ++b) {
                    n += t(b, Hour{h}, VehClass{v}, fu);
                    minutes += static_cast<double>(bins(b)) * t(b, Hour{h}, VehClass{v}, fu);
                }
            // Petrol mileage and the ages of petrol cars are used for every class and fuel.
            // Between two fuels of a class the speed can therefore differ only through the
            // durations and the starts.
            for (int a = 1; a <= kAgeCount; ++a)
                miles += ACCRUAL_AGE()(Age{a}, Fuel::Petrol, VehClass{v}, kTerritory) *
                         POP_BASE()(Age{a}, VehClass::PC, Fuel::Petrol, 2016, kTerritory) / weight;
            double starts = 0.0;
            // The fuel's own starts are taken if there are any, then those of petrol, then those
            // of diesel. The first value that is not zero wins, because later rounds see starts
            // already set.
            for (const Fuel sf : {fu, Fuel::Petrol, Fuel::Diesel})
                if (starts == 0.0) starts = STARTS_PER_DAY()(Age{1}, sf, VehClass{v}, kTerritory);
            // A combination without trips, mileage or starts has no speed to judge, and leaving it
            // here also keeps the divisions below away from zero.
            if (n == 0.0 || miles == 0.0 || starts == 0.0) continue;
            // Miles a year become km a day and then km a start. With 10000 miles and 4 starts a
            // day that is 16093.44 / 365 / 4, or about 11.0 km; at a mean of 20 minutes the speed
            // is then about 33 km/h.
            const double km = miles * 1.609344 / 365.0 / starts;
            const double speed = km / (minutes / n / 60.0);
            const bool light = v == 1 || v == 16;
            check(f, speed >= (light ? 25.0 : 20.0) && speed <= (light ? 45.0 : 50.0), "class ", v, " fuel ",
                  index_value(fu), ": ", km, " km a trip in ", minutes / n, " minutes, ", speed, " km/h");
        }
    return f;
}

Faults check_soak(const SoakBinTable& bins, const SoakPctTable& t) {
    Faults f;
    check_bins(f, "SOAK_BINS", bins, soak_bins());
    // LPG has soak blocks for classes 2, 8, 9 and 10 only. Classes 1 and 17 have LPG trips and
    // parking but must stay empty here.
    check_blocks(f, "SOAK_PCT", t, {kAllClasses, kAllClasses, {2, 8, 9, 10}}, 99.59, 100.23);
    return f;
}

// Tells apart two kinds of parking block. For the pairs listed here every single hour sums to
// between 66.5 and 99.1, while the other blocks spread about 100 percent over the whole day.
// check_park picks its limits by this answer.
bool fleet_share_block(int c, Fuel fu) {
    static const ClassSet kFleet = {1, 2, 3, 4, 9, 16, 17, 19};
    static const ClassSet kFleetLpg = {1, 2, 9, 17};
    return fu == Fuel::LPG ? kFleetLpg.count(c) > 0 : kFleet.count(c) > 0;
}

Faults check_park(const ParkBinTable& bins, const ParkPctTable& t) {
    Faults f;
    check_bins(f, "PARK_BINS", bins, park_bins());
    const Coverage cov{kAllClasses, kAllClasses, {1, 2, 8, 9, 10, 17}};
    // The special sums are built from the coverage, so the two kinds cannot drift apart. The
    // 1934.05 is a total over 24 hours, on average about 80.6 an hour.
    std::map<std::pair<int, int>, double> fleet;
    for (Fuel fu : index_range<Fuel>(1, 3))
        for (int c : cov.of(fu))
            if (fleet_share_block(c, fu)) fleet[{c, index_value(fu)}] = 1934.05;
    check_blocks(f, "PARK_PCT", t, cov, 98.56, 101.22, fleet);
    for (Fuel fu : index_range<Fuel>(1, 3))
        for (int c : cov.of(fu)) {
            const VehClass v = index_from<VehClass>(c);
            for (Hour h : kDayHours) {
                // The day's total alone would miss a share moved from one hour to another, so each
                // hour is held to limits of its own.
                const double s = hour_sum(t, h, v, fu);
                const int hour = index_value(h);
                if (fleet_share_block(c, fu))
                    check(f, test::within(s, 66.5, 99.1, 0.005), "parked fleet share class ", c, " hour ", hour, " is ", s);
                else
                    check(f, test::within(s, 0.5, 13.1, 0.005), "parked share class ", c, " hour ", hour, " is ", s);
            }
            if (fleet_share_block(c, fu)) {
                // Hours 18 and 3 must sit exactly on the lower and the upper limit of the range,
                // which keeps that range from being wider than the data.
                check(f, test::within(hour_sum(t, Hour{18}, v, fu), 66.5, 66.5, 0.005), "class ", c, " hour 18 not 66.5");
                check(f, test::within(hour_sum(t, Hour{3}, v, fu), 99.1, 99.1, 0.005), "class ", c, " hour 3 not 99.1");
            }
        }
    return f;
}

Faults check_idle_dur(const IdleDurBinTable& bins, const IdleDurPctTable& t) {
    Faults f;
    check_bins(f, "IDLE_DUR_BINS", bins, trip_bins());
    // These 13 classes have idle blocks in both petrol and diesel; the other eight must be zero in
    // every fuel.
    const ClassSet both = {2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18};
    check_blocks(f, "IDLE_DUR_PCT", t, {both, both, {2, 8, 9, 10}}, 99.91, 100.04);
    // States that the block at to must equal the block at from, cell by cell.
    struct Copy {
        VehClass to;
        Fuel to_fuel;
        VehClass from;
        Fuel from_fuel;
    };
    std::vector<Copy> copies = {{VehClass::TAXI, Fuel::LPG, VehClass::TAXI, Fuel::Diesel},
                                {VehClass::PLB, Fuel::LPG, VehClass::PLB, Fuel::Petrol}};
    // The rules chain: PV4 in LPG equals PLB in LPG, which in turn equals PLB in petrol. A change
    // to the PLB petrol block therefore has to reach all of them.
    for (Fuel fu : index_range<Fuel>(1, 3)) {
        copies.push_back({VehClass::PV4, fu, VehClass::PLB, fu});
        copies.push_back({VehClass::PV5, fu, VehClass::PLB, fu});
        // No LPG pair is asked for here, so this rule yields two entries and the list ends up with
        // ten.
        if (fu != Fuel::LPG) copies.push_back({VehClass::FBDD, fu, VehClass::FBSD, fu});
    }
    for (const Copy& c : copies) {
        const auto a = block(t, c.to, c.to_fuel), b = block(t, c.from, c.from_fuel);
        // The comparison is exact, without a tolerance, because a copy has no rounding of its own.
        check(f, std::equal(a.begin(), a.end(), b.begin()), "idle block class ", index_value(c.to), " fuel ",
              index_value(c.to_fuel), " is not a copy of class ", index_value(c.from), " fuel ", index_value(c.from_fuel));
    }
    return f;
}

class HourlyProfiles : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, not before each one. The tests share the
    // loaded global tables, so one that writes to them has to undo it or work on a copy.
    static void SetUpTestSuite() { Reset_All_ProgData(); }
};

TEST_F(HourlyProfiles, CheckersPassAfterReset) {
    // Every checker gets its tables as arguments, so the damage test below can run the same code
    // on altered copies.
    const Faults all[] = {check_hourly_vkt_pct(HOURLY_VKT_PCT()), check_trip_dur(TRIP_DUR_BINS(), TRIP_DUR_PCT()),
                          check_trip_speeds(TRIP_DUR_BINS(), TRIP_DUR_PCT()),
                          check_soak(SOAK_BINS(), SOAK_PCT()), check_park(PARK_BINS(), PARK_PCT()),
                          check_idle_dur(IDLE_DUR_BINS(), IDLE_DUR_PCT())};
    for (const Faults& f : all) EXPECT_TRUE(f.empty()) << test::describe(f);
}

// The readers' thresholds meet the bins as the model expects.
TEST_F(HourlyProfiles, ParkedBinsAgainstTheOneAndTwoDayThresholds) {
    // Finds the first bin strictly above the given minutes, and 0 when there is none. The
    // threshold of 1439 thus lands on the bin of exactly one day, 1440, and 2879 on that of two
    // days.
    const auto first_above = [](int minutes) {
        for (DurationBin b = 1; b <= kParkBins; ++b)
            if (PARK_BINS()(b) > minutes) return b;
        return 0;
    };
    EXPECT_EQ(PARK_BINS()(first_above(1439)), 1440);
    EXPECT_EQ(PARK_BINS()(first_above(2879)), 2880);
    // The last bin of both lists is the open one. Here it also has to lie above the two-day
    // threshold, so that the search always ends in a real bin.
    EXPECT_EQ(PARK_BINS()(kParkBins), kOpenBinMinutes);
    EXPECT_GT(PARK_BINS()(kParkBins), 2879);
    EXPECT_EQ(SOAK_BINS()(kSoakBins), kOpenBinMinutes);
}

TEST_F(HourlyProfiles, EmptyProfilesAndBlocksOfTheEdgeCases) {
    const auto profile_zero = [](VehClass v, Fuel f, ProfileSet s) {
        return test::all_zero(test::run_of(HOURLY_VKT_PCT()(Hour{1}, v, f, s), 24));
    };
    EXPECT_TRUE(profile_zero(VehClass::PC, Fuel::LPG, 1));
    EXPECT_TRUE(profile_zero(VehClass::PC, Fuel::LPG, 2));
    EXPECT_TRUE(profile_zero(VehClass::LGV6, Fuel::Petrol, 2));  // no hourly travel in that fuel
    // One class and fuel can be empty in one table and filled in another: cars on LPG have no soak
    // block but do have trips and parking.
    EXPECT_TRUE(test::all_zero(block(SOAK_PCT(), VehClass::PC, Fuel::LPG)));
    EXPECT_FALSE(test::all_zero(block(TRIP_DUR_PCT(), VehClass::PC, Fuel::LPG)));
    EXPECT_FALSE(test::all_zero(block(PARK_PCT(), VehClass::PC, Fuel::LPG)));
    for (VehClass v : {VehClass::PC, VehClass::LGV3, VehClass::LGV4, VehClass::MC, VehClass::P1, VehClass::P3,
                       VehClass::P4, VehClass::P5})
        for (Fuel f : index_range<Fuel>(1, 3)) EXPECT_TRUE(test::all_zero(block(IDLE_DUR_PCT(), v, f))) << index_value(v);
}

// The mean length of an hour's idle events (shares times bin values over the
// shares): a few minutes for an idling class, zero for a class without idle
// data.
TEST_F(HourlyProfiles, IdleMinutesPerEventArePlausible) {
    // The weighted mean does not need shares that sum to 100. With 30 at 2 minutes and 10 at 6
    // minutes it gives (60 + 60) / 40 = 3. An hour without shares returns 0 rather than dividing
    // by zero.
    const auto minutes = [](VehClass v, Fuel f, Hour h) {
        double share = 0.0, sum = 0.0;
        for (DurationBin b = 1; b <= kIdleDurBins; ++b) {
            const double pct = static_cast<double>(IDLE_DUR_PCT()(b, h, v, f));
            share += pct;
            sum += pct * IDLE_DUR_BINS()(b);
        }
        return share > 0.0 ? sum / share : 0.0;
    };
    for (VehClass v : {VehClass::TAXI, VehClass::HGV7, VehClass::FBSD})
        for (Hour h : {Hour{3}, Hour{9}, Hour{18}})
            EXPECT_TRUE(test::within(minutes(v, Fuel::Diesel, h), 0.5, 30.0)) << index_value(v);
    EXPECT_EQ(minutes(VehClass::PC, Fuel::Petrol, Hour{9}), 0.0);
}

TEST_F(HourlyProfiles, LoadersDoNotClearAndSecondLoadChangesNothing) {
    // These are copies by value, taken before the second load, so they keep the state the reset
    // left.
    const HourlyVktPctTable vkt = HOURLY_VKT_PCT();
    const TripDurPctTable trip = TRIP_DUR_PCT();
    const SoakPctTable soak = SOAK_PCT();
    const ParkPctTable park = PARK_PCT();
    const IdleDurPctTable idle = IDLE_DUR_PCT();
    Load_Hourly_Profiles();
    EXPECT_TRUE(bit_equal(vkt, HOURLY_VKT_PCT()));
    EXPECT_TRUE(bit_equal(trip, TRIP_DUR_PCT()));
    EXPECT_TRUE(bit_equal(soak, SOAK_PCT()));
    EXPECT_TRUE(bit_equal(park, PARK_PCT()));
    EXPECT_TRUE(bit_equal(idle, IDLE_DUR_PCT()));

    // A block that no loader writes keeps what it holds; a written one is restored.
    SOAK_PCT()(1, Hour{1}, VehClass::PC, Fuel::LPG) = 7.0f;
    // The value is shifted rather than set, so the cell surely differs from the built-in one
    // before the load.
    SOAK_PCT()(1, Hour{1}, VehClass::PC, Fuel::Petrol) += 7.0f;
    // This cell belongs to a block that check_idle_dur requires to be a copy, so its return shows
    // that the copied blocks are written again on each load.
    IDLE_DUR_PCT()(1, Hour{1}, VehClass::PV4, Fuel::LPG) += 7.0f;
    Load_Hourly_Profiles();
    EXPECT_EQ(SOAK_PCT()(1, Hour{1}, VehClass::PC, Fuel::LPG), 7.0f);
    EXPECT_EQ(SOAK_PCT()(1, Hour{1}, VehClass::PC, Fuel::Petrol), soak(1, Hour{1}, VehClass::PC, Fuel::Petrol));
    EXPECT_EQ(IDLE_DUR_PCT()(1, Hour{1}, VehClass::PV4, Fuel::LPG), idle(1, Hour{1}, VehClass::PV4, Fuel::LPG));
    // The reset does not run again between tests, and check_soak wants this block to be all zero,
    // so the cell is put back by hand.
    SOAK_PCT()(1, Hour{1}, VehClass::PC, Fuel::LPG) = 0.0f;
}

TEST_F(HourlyProfiles, CheckersCatchDamage) {
    // auto takes a copy here and below, so the damage stays out of the global tables.
    auto vkt = HOURLY_VKT_PCT();
    vkt(Hour{5}, VehClass::TAXI, Fuel::Diesel, 2) += 0.5f;   // sum off and sets unequal
    EXPECT_FALSE(check_hourly_vkt_pct(vkt).empty());
    auto trip = TRIP_DUR_PCT();
    trip(3, Hour{3}, VehClass::P2, Fuel::LPG) = 0.1f;        // a block that must stay empty
    EXPECT_FALSE(check_trip_dur(TRIP_DUR_BINS(), trip).empty());
    auto slow = TRIP_DUR_PCT();
    for (int h = 1; h <= 24; ++h) {                    // every car trip of 5 minutes: 230 km/h
        for (int b = 1; b <= kTripDurBins; ++b) slow(b, Hour{h}, VehClass::PC, Fuel::Petrol) = 0.0f;
        // Bin 5 is the five-minute bin. The shares now sum to 96 instead of 100, which does not
        // matter because the mean is divided by its own total.
        slow(5, Hour{h}, VehClass::PC, Fuel::Petrol) = 4.0f;
    }
    // Looks for the message of this very class and fuel, so a fault elsewhere in the table could
    // not make the test pass.
    EXPECT_NE(test::describe(check_trip_speeds(TRIP_DUR_BINS(), slow)).find("class 1 fuel 1"), std::string::npos);
    auto park = PARK_PCT();
    park(100, Hour{18}, VehClass::PC, Fuel::Petrol) += 1.0f; // hour 18 above its fleet share
    EXPECT_FALSE(check_park(PARK_BINS(), park).empty());
    auto idle = IDLE_DUR_PCT();
    // The change is small enough that the block's sum may still lie within its limits, which
    // leaves the copy rules for PV4 and PV5 to notice it.
    idle(2, Hour{7}, VehClass::PLB, Fuel::Diesel) += 0.01f;  // copies no longer equal their source
    EXPECT_FALSE(check_idle_dur(IDLE_DUR_BINS(), idle).empty());
    auto bins = SOAK_BINS();
    // Replaces the open last bin, where soak_bins expects 99999.
    bins(37) = 20160;
    EXPECT_FALSE(check_soak(bins, SOAK_PCT()).empty());
}

}  // namespace
}  // namespace zanto::data
