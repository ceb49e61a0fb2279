// Hot-soak time factors (hourly and whole-day forms) and the split of the
// parked time into soaks of one day, the second day and longer, on
// hand-filled distributions of one class.
#include "engine/factors/soak_time.hpp"

#include "engine/factors/evap_fixture.hpp"

#include <utility>

namespace zanto::test {
namespace {

using engine::Regime;

class SoakTime : public EvapFixture {
protected:
    void SetUp() override {
        EvapFixture::SetUp();
        data::TRIP_DUR_PCT().zero();
        data::PARK_PCT().zero();
    }
    // Every trip of the hour in one bin, every parked minute in one bin.
    static void concentrate(int hour, int trip_bin, int park_bin, VehClass c = VehClass::PC) {
        data::TRIP_DUR_PCT()(trip_bin, Hour{hour}, c, Fuel::Petrol) = 100.0f;
        data::PARK_PCT()(park_bin, Hour{hour}, c, Fuel::Petrol) = 100.0f;
    }
};

TEST_F(SoakTime, HourlyFactorsOfOneSoakAndTripLength) {
    // Parked-time bins: 5, 10, ... 60 minutes (1-12), then hours; trip bins
    // 1, 2, 3, 4, 5, 10 ... minutes.
    struct Case {
        int trip_bin, park_bin;
        Regime r;
        float want;
    };
    const Case cases[] = {
        {6, 4, Regime::Normal, 0.5714f},    // 20-minute soak: 20 x 0.02857
        {6, 6, Regime::Normal, 0.8571f},    // 30-minute soak, 10-minute trips
        {6, 8, Regime::Normal, 1.0f},       // 40 minutes: 1.1428 held at 1
        {6, 20, Regime::Normal, 1.0f},      // long soaks count at 41 minutes
        {4, 6, Regime::Normal, 0.0f},       // trips under 5 minutes warm nothing
        {5, 6, Regime::Moderate, 0.0f},     // filled below
        {6, 4, Regime::VeryHigh, 1.0f},     // no curve: exactly 1
        {1, 1, Regime::SuperHigh, 1.0f},
    };
    for (const Case& c : cases) {
        data::TRIP_DUR_PCT().zero();
        data::PARK_PCT().zero();
        concentrate(9, c.trip_bin, c.park_bin);
        float want = c.want;
        if (c.r == Regime::Moderate) want = engine::HotSoakCurve(Regime::Moderate, 30.0f);
        engine::HotSoakHourFactors all;
        engine::HotSoakTimeCF_Hours(VehClass::PC, all);
        EXPECT_NEAR(all(c.r, Hour{9}), want, 1e-4) << c.trip_bin << " " << c.park_bin;
        // The kept factors are these.
        EXPECT_EQ(engine::HotSoakTimeCF_HoursKept(VehClass::PC)(c.r, Hour{9}), all(c.r, Hour{9}));
        // An hour with empty distributions: 0, or 1 for the regimes without curve.
        EXPECT_EQ(all(c.r, Hour{10}), c.r == Regime::VeryHigh || c.r == Regime::SuperHigh ? 1.0f : 0.0f);
    }
    // The Moderate and High quartic reaches 1 just above 35 minutes.
    EXPECT_NEAR(engine::HotSoakCurve(Regime::High, 35.0f), 1.0f, 1e-3);
    EXPECT_EQ(engine::HotSoakCurve(Regime::High, 36.0f), 1.0f);
}

TEST_F(SoakTime, WholeDayFormUsesTheTripsOfAllHours) {
    // Half the day's trips long enough, spread over two hours.
    data::TRIP_DUR_PCT()(2, Hour{3}, VehClass::PC, Fuel::Petrol) = 50.0f;
    data::TRIP_DUR_PCT()(10, Hour{17}, VehClass::PC, Fuel::Petrol) = 50.0f;
    struct Case {
        Regime r;
        int bin;
        float want;
    };
    const Case cases[] = {{Regime::Normal, 4, 0.5f * 0.5714f}, {Regime::Normal, 20, 0.5f},
                          {Regime::Moderate, 6, 0.5f * engine::HotSoakCurve(Regime::Moderate, 30.0f)},
                          {Regime::VeryHigh, 6, 1.0f}, {Regime::SuperHigh, 37, 1.0f}};
    engine::HotSoakBinFactors bins;
    engine::HotSoakTimeCF_Bins(VehClass::PC, 37, bins);
    for (const Case& c : cases) {
        EXPECT_NEAR(bins(c.r, c.bin), c.want, 1e-4) << c.bin;
        // Fewer bins give the same values of the bins they cover.
        EXPECT_EQ(SoakBinFactor(c.r, VehClass::PC, c.bin), bins(c.r, c.bin));
    }
}

TEST_F(SoakTime, BadIndicesAreErrorsAndReadNothing) {
    for (int c : {0, 22}) {
        headless().console.clear();
        engine::HotSoakHourFactors hours;
        hours.fill(3.0f);
        engine::HotSoakTimeCF_Hours(static_cast<VehClass>(c), hours);
        EXPECT_TRUE(console_has("HotSoakTimeCF")) << c;
        for (float v : hours.raw()) EXPECT_EQ(v, 0.0f);
    }
    for (auto [c, n] : {std::pair{22, 1}, std::pair{1, 181}, std::pair{1, -1}}) {
        headless().console.clear();
        engine::HotSoakBinFactors bins;
        bins.fill(3.0f);
        engine::HotSoakTimeCF_Bins(static_cast<VehClass>(c), n, bins);
        EXPECT_TRUE(console_has("HotSoakTimeCF")) << c << " " << n;
        for (float v : bins.raw()) EXPECT_EQ(v, 0.0f);
    }
    engine::SoakDayShares day;
    day.fill(3.0f);
    engine::SplitSoakByDay(static_cast<VehClass>(0), day);
    EXPECT_TRUE(console_has("SplitSoakByDay"));
    for (float v : day.raw()) EXPECT_EQ(v, 0.0f);
}

TEST_F(SoakTime, SplitGroupsOfTheBuiltInBins) {
    const engine::SoakGroupEnds e = engine::SoakSplitBins();
    EXPECT_EQ(e.day1, 35);  // 1440 minutes belongs to the first day
    EXPECT_EQ(e.day2, 59);  // 2880 minutes to the second
    EXPECT_EQ(data::PARK_BINS()(35), 1440);
    EXPECT_EQ(data::PARK_BINS()(59), 2880);

    // Parked time spread evenly over the bins of each hour, 100 percent an hour;
    // diesel only in the first day.
    for (int h = 1; h <= 24; ++h)
        for (int b = 1; b <= 180; ++b) {
            data::PARK_PCT()(b, Hour{h}, VehClass::LGV3, Fuel::Petrol) = 100.0f / 180.0f;
            data::PARK_PCT()(b, Hour{h}, VehClass::LGV3, Fuel::Diesel) = b <= 35 ? 100.0f / 35.0f : 0.0f;
        }
    engine::SoakDayShares day;
    engine::SplitSoakByDay(VehClass::LGV3, day);
    EXPECT_NEAR(day(1, Fuel::Petrol), 35.0f / 180.0f, 5e-5);
    EXPECT_NEAR(day(2, Fuel::Petrol), 24.0f / 180.0f, 5e-5);
    EXPECT_NEAR(day(3, Fuel::Petrol), 121.0f / 180.0f, 5e-5);
    EXPECT_NEAR(day(1, Fuel::Petrol) + day(2, Fuel::Petrol) + day(3, Fuel::Petrol), 1.0f, 5e-5);
    EXPECT_NEAR(day(1, Fuel::Diesel), 1.0f, 5e-5);
    EXPECT_EQ(day(2, Fuel::Diesel), 0.0f);
    EXPECT_EQ(day(1, Fuel::LPG), 0.0f);

    engine::SoakHourShares hour;
    engine::SplitSoakByHour(VehClass::LGV3, hour);
    for (int h = 1; h <= 24; ++h) {
        const Hour hh = static_cast<Hour>(h);
        EXPECT_NEAR(hour(1, hh, Fuel::Petrol) + hour(2, hh, Fuel::Petrol) + hour(3, hh, Fuel::Petrol), 1.0f, 5e-5);
        EXPECT_NEAR(hour(2, hh, Fuel::Petrol), 24.0f / 180.0f, 5e-5);
    }
}

// The kept hourly factors and soak split are those worked out afresh after
// every change of what they read: the class, its trip and parked-time
// percents (petrol for the factors, every fuel for the split) and the
// parked-time bins; and going back to earlier inputs gives the earlier
// values again.
TEST_F(SoakTime, KeptFactorsAndSplitFollowTheirInputs) {
    data::Reset_All_ProgData();
    const data::TripDurPctTable trips = data::TRIP_DUR_PCT();
    const data::ParkPctTable parks = data::PARK_PCT();
    const data::ParkBinTable bins = data::PARK_BINS();
    const auto check = [](VehClass c, const char* what) {
        engine::HotSoakHourFactors hs;
        engine::HotSoakTimeCF_Hours(c, hs);
        EXPECT_TRUE(bit_equal(engine::HotSoakTimeCF_HoursKept(c), hs)) << what;
        engine::SoakHourShares split;
        engine::SplitSoakByHour(c, split);
        EXPECT_TRUE(bit_equal(engine::SplitSoakByHourKept(c), split)) << what;
    };
    const auto moved = [](auto& table, VehClass c, Fuel f) {
        for (int h = 1; h <= 24; ++h) {
            std::swap(table(2, Hour{h}, c, f), table(9, Hour{h}, c, f));
            table(3, Hour{h}, c, f) += 1.0f;
        }
    };
    check(VehClass::PC, "first inputs");
    check(VehClass::PC, "the same again");
    check(VehClass::LGV3, "another class");
    check(VehClass::PC, "back to the first class");
    const engine::HotSoakHourFactors first_hs = engine::HotSoakTimeCF_HoursKept(VehClass::PC);
    const engine::SoakHourShares first_split = engine::SplitSoakByHourKept(VehClass::PC);
    moved(data::TRIP_DUR_PCT(), VehClass::PC, Fuel::Petrol);
    check(VehClass::PC, "petrol trips");
    EXPECT_FALSE(bit_equal(engine::HotSoakTimeCF_HoursKept(VehClass::PC), first_hs));
    moved(data::PARK_PCT(), VehClass::PC, Fuel::Petrol);
    check(VehClass::PC, "petrol parked time");
    moved(data::PARK_PCT(), VehClass::PC, Fuel::LPG);
    check(VehClass::PC, "LPG parked time");
    data::PARK_BINS()(35) = 1500;
    check(VehClass::PC, "parked-time bins");
    EXPECT_FALSE(bit_equal(engine::SplitSoakByHourKept(VehClass::PC), first_split));
    data::TRIP_DUR_PCT() = trips;
    data::PARK_PCT() = parks;
    data::PARK_BINS() = bins;
    EXPECT_TRUE(bit_equal(engine::HotSoakTimeCF_HoursKept(VehClass::PC), first_hs));
    EXPECT_TRUE(bit_equal(engine::SplitSoakByHourKept(VehClass::PC), first_split));
}

TEST_F(SoakTime, BuiltInFactorsLieBetweenZeroAndOne) {
    data::Reset_All_ProgData();
    for (int c = 1; c <= 16; ++c) {
        engine::HotSoakHourFactors all;
        engine::HotSoakTimeCF_Hours(static_cast<VehClass>(c), all);
        for (float v : all.raw()) {
            EXPECT_GE(v, 0.0f) << c;
            EXPECT_LE(v, 1.0f) << c;
        }
    }
}

}  // namespace
}  // namespace zanto::test
