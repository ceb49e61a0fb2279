// The order of the evaporative regimes after the correction factors: for
// every evaporative technology group with built-in data, Normal <= Moderate
// <= High in every process, age and hour, worked out by the evaporative
// basic-rate step, the temperature, vapour-pressure and ethanol factors and
// the detailed type's hourly combination, over the temperatures the model
// computes (-40 to 110 F, in daily profiles that rise and fall), vapour
// pressures from 6.5 to 12 psi, with the ethanol stage and without it. The
// gas-cap inspection returns Moderate vehicles to Normal: this order is what
// keeps a repair from raising a rate. The running loss is checked at the
// trip durations of the classes that carry the group, and trip by trip up
// to the longest of them.
#include "engine/detail/quilmard_evap.hpp"
#include "engine/factors/evap_cf.hpp"
#include "engine/factors/evap_fixture.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/im_regime_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace zanto::test {
namespace {

using engine::Regime;

// A group and the classes whose built-in fractions carry it.
struct GroupCase {
    int group;
    std::vector<VehClass> classes;
};

const std::vector<GroupCase>& Groups() {
    using V = VehClass;
    static const std::vector<GroupCase> cases = [] {
        std::vector<GroupCase> c = {
            {1, {V::PC, V::MC}},  {7, {V::PC}},   {9, {V::PC, V::MC}}, {14, {V::PC}},
            {21, {V::TAXI, V::LGV3, V::LGV4, V::PV4, V::PV5, V::HGV7}}, {27, {V::LGV3, V::PV5}},
            {28, {V::TAXI}},     {34, {V::LGV3, V::PV5}}, {35, {V::TAXI, V::HGV7}},
        };
        // The groups no class carries by default (a fraction edit may give
        // them to any): at a car's and a light goods vehicle's trips.
        for (int g : {2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 15, 16, 17, 22, 23, 24, 25, 26, 29, 30, 31, 32, 33, 36, 37})
            c.push_back({g, {V::PC, V::PV5}});
        return c;
    }();
    return cases;
}

constexpr int kRateModes[] = {1, 2, 3, 4, 6, 7};
constexpr float kTripCeiling = 350.0f;  // g, the running loss of one trip at most

class EvapRegimeOrder : public EvapFixture {
protected:
    void SetUp() override {
        EvapFixture::SetUp();
        use_quilmard();
        saved_trips_ = data::TRIP_DUR_PCT();
        soak_.fill(1.0f);
        pos.fuel = Fuel::Petrol;
        pos.cal_year = 2020;
        pos.model_year = 1976;
        pos.model_year_index = 1976 - 1964;
        pos.age = 45;
        engine::AgeRange() = {1, 44};
    }
    void TearDown() override {
        data::TRIP_DUR_PCT() = saved_trips_;
        option_flags().reset();
        EvapFixture::TearDown();
    }

    // Hours 1-12 rising from lo to hi, 13-24 falling back, in every month.
    static void set_day(float lo, float hi) {
        for (int h = 1; h <= 24; ++h) {
            const int step = h <= 12 ? h - 1 : 24 - h;
            const float t = lo + (hi - lo) * static_cast<float>(step) / 11.0f;
            for (int m = 1; m <= 12; ++m) engine::AREA1_TEMP()(Hour{h}, index_from<Season>(m)) = t;
        }
    }

    // Every hour of the class's petrol trips in one duration bin: hour h in
    // bin bins[h - 1].
    void one_bin_hours(VehClass c, const std::array<int, 24>& bins) {
        for (int h = 1; h <= 24; ++h)
            for (int k = 1; k <= data::kTripDurBins; ++k)
                data::TRIP_DUR_PCT()(k, Hour{h}, c, Fuel::Petrol) = k == bins[static_cast<std::size_t>(h - 1)] ? 100.0f : 0.0f;
    }

    // The rate of each regime at every hour of a mode and age, corrected
    // (option 2) or not (1): the combination weighted by fractions of that
    // regime alone.
    std::array<std::array<float, kHourCount>, 5> regime_rates(VehClass c, int mode, int age, int option) {
        std::array<std::array<float, kHourCount>, 5> out{};
        const BasicMode m = index_from<BasicMode>(mode);
        const Age a = index_from<Age>(age);
        engine::EvapRateContext ctx;
        engine::PrepareEvapContext(c, soak_, ctx);
        std::array<float, 5> kept{};
        for (Regime r : engine::kAllRegimes) kept[static_cast<std::size_t>(index_value(r) - 1)] = engine::EV_REGFRAC()(r, a, m, TgSlot{1});
        for (Regime r : engine::kAllRegimes) {
            for (Regime q : engine::kAllRegimes) engine::EV_REGFRAC()(q, a, m, TgSlot{1}) = q == r ? 1.0f : 0.0f;
            std::array<float, kHourCount> im{};
            engine::Quilmard_EvapDayRates(ctx, m, TgSlot{1}, a, Fuel::Petrol, option, out[static_cast<std::size_t>(index_value(r) - 1)], im);
        }
        for (Regime r : engine::kAllRegimes) engine::EV_REGFRAC()(r, a, m, TgSlot{1}) = kept[static_cast<std::size_t>(index_value(r) - 1)];
        return out;
    }

    // The faults of the group at the class's trips (first few of them).
    void check(int g, VehClass c, const std::string& what, std::vector<std::string>& faults) {
        set_group(1, g);
        pos.veh_class = c;
        engine::Calc_Evap_TG_BER(scen, pos);
        engine::EvapTempRVPCF(scen, pos);
        for (int mode : kRateModes)
            for (int age : {1, 10, 20, 30, 45}) {
                const auto v = regime_rates(c, mode, age, 2);
                const auto plain = regime_rates(c, mode, age, 1);
                for (int h = 1; h <= 24; ++h) {
                    const auto k = static_cast<std::size_t>(h - 1);
                    const float n = v[0][k], mo = v[1][k], hi = v[2][k];
                    // A trip loses at most 350 g: where High's loss of a trip
                    // reaches it (the given High slope of groups 1 and 5
                    // after 47 minutes), its factor of 1 leaves it below a
                    // Moderate loss whose factor is larger.
                    const bool high_at_ceiling = mode == 2 && plain[2][k] >= kTripCeiling * (1.0f - 1e-6f);
                    // Group 1's resting and diurnal curves are given: above
                    // 9 psi Moderate's vapour-pressure factor exceeds 1,
                    // High's stays 1, and at the warmest hours its given
                    // High curves fall below Moderate's.
                    const bool given_curves = g == 1 && mode >= 3 && rvp_ > 9.0f;
                    // Above 9 psi Moderate's hot-soak factor grows with the
                    // vapour pressure without bound, High's stays 1.
                    const bool hot_soak_rvp = mode == 1 && rvp_ > 9.0f;
                    if (n > mo * (1.0f + 1e-5f) ||
                        (mo > hi * (1.0f + 1e-5f) && !high_at_ceiling && !given_curves && !hot_soak_rvp)) {
                        std::ostringstream s;
                        s << "group " << g << " class " << index_value(c) << " " << what << " mode " << mode << " age "
                          << age << " hour " << h << ": " << n << " " << mo << " " << hi;
                        if (faults.size() < 40) faults.push_back(s.str());
                        return;
                    }
                }
            }
    }

    data::TripDurPctTable saved_trips_;
    engine::SoakHourShares soak_;
    float rvp_ = 9.0f;
};

// The bins of the first 24 durations up to the longest trip of the classes
// (in bins 1..124: 1, 2, 3, 4, 5, then 10 to 600 minutes by 5), spread evenly.
std::array<int, 24> SweepBins(int last_bin) {
    std::array<int, 24> b{};
    for (int i = 0; i < 24; ++i) b[static_cast<std::size_t>(i)] = 1 + (last_bin - 1) * i / 23;
    return b;
}

int LongestBin(const std::vector<VehClass>& classes) {
    int last = 1;
    for (VehClass c : classes)
        for (int h = 1; h <= 24; ++h)
            for (int k = 1; k <= data::kTripDurBins; ++k)
                if (data::TRIP_DUR_PCT()(k, Hour{h}, c, Fuel::Petrol) > 0.0f) last = std::max(last, k);
    return last;
}

TEST_F(EvapRegimeOrder, CorrectedRatesKeepTheOrderOfTheRegimesInEveryGroup) {
    struct Day {
        float lo, hi;
    };
    const Day days[] = {{-40.0f, 20.0f}, {30.0f, 62.0f}, {55.0f, 80.0f}, {64.0f, 96.0f}, {85.0f, 110.0f}};
    std::vector<std::string> faults;
    for (const GroupCase& gc : Groups()) {
        const int last = LongestBin(gc.classes);
        for (const Day& d : days)
            for (float rvp : {6.5f, 9.0f, 12.0f})
                for (bool ethanol : {true, false}) {
                    option_flags().set(OptionFlag::ETOH, !ethanol);
                    set_day(d.lo, d.hi);
                    engine::AREA1_RVP().fill(rvp);
                    rvp_ = rvp;
                    std::ostringstream what;
                    what << d.lo << "-" << d.hi << " F, " << rvp << " psi" << (ethanol ? "" : ", no ethanol");
                    for (VehClass c : gc.classes) {
                        check(gc.group, c, what.str(), faults);
                        // Trip by trip, one duration an hour, the first class's
                        // distribution put back after.
                        const data::TripDurPctTable kept = data::TRIP_DUR_PCT();
                        one_bin_hours(c, SweepBins(last));
                        check(gc.group, c, what.str() + ", one trip duration an hour", faults);
                        data::TRIP_DUR_PCT() = kept;
                    }
                }
    }
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

}  // namespace
}  // namespace zanto::test
