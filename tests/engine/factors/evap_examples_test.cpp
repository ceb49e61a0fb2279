// The example scenarios of the three types run with every evaporative rate,
// loss and factor finite and not negative, checked at the end of each model
// year while the run work arrays hold them: of the running loss, the loss of
// a trip (its base and its increment; a base alone may be below 0).
#include "run/run_driver.hpp"

#include "data/basic_rate_tables.hpp"
#include "data/climate_tables.hpp"
#include "data/evap_rate_tables.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/run_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zanto::test {
namespace {

namespace fs = std::filesystem;
using engine::Regime;

class EvapExamples : public RunFixture {};

// First bad value of an array, or empty.
std::string first_bad(const engine::RunArray& a) {
    if (!a.allocated()) return {};
    const float* p = a.data();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!std::isfinite(p[i]) || p[i] < 0.0f) return std::string(a.name()) + "[" + std::to_string(i) + "] = " + std::to_string(p[i]);
    return {};
}

TEST_F(EvapExamples, EveryEvaporativeValueIsFinite) {
    for (const char* name : {"territory-annual.inp", "territory-rates.inp", "territory-detail.inp"}) {
        SCOPED_TRACE(name);
        const fs::path src = fs::path(ZANTO_SOURCE_DIR) / "examples" / name;
        const std::string file = dir.file(name);
        fs::copy_file(src, file, fs::copy_options::overwrite_existing);
        int checked = 0;
        std::string bad;
        on_step = [&](std::string_view routine, int arg) {
            if (routine != "StopPoint" || arg != 6 || !bad.empty()) return;
            engine::RunArrays& r = engine::RUN_ARRAYS();
            for (const engine::RunArray* a : std::initializer_list<const engine::RunArray*>{&r.EVAP_CF, &r.EV_HTSK, &r.EV_REST, &r.EV_REST_ALL,
                                              &r.EV_DIUR, &r.EV_DIUR_ALL})
                if (bad.empty()) bad = first_bad(*a);
            // The running loss of a trip of every duration bin: base plus
            // increment (a base below 0 is the minutes before the fuel warms).
            const engine::RunArray::Extent ages = r.EV_RUNLS.extent(0), slots = r.EV_RUNLS.extent(2);
            if (r.EV_RUNLS.allocated())
                for (int a = ages.lo; a < ages.lo + ages.count && bad.empty(); ++a)
                    for (Regime g : engine::kAllRegimes)
                        for (int s = slots.lo; s < slots.lo + slots.count && bad.empty(); ++s) {
                            const float base = r.EV_RUNLS(Age{a}, g, TgSlot{s});
                            if (!std::isfinite(base)) bad = "EV_RUNLS " + std::to_string(base);
                            for (int k = 1; k <= engine::kEvTripBins && bad.empty(); ++k) {
                                const float trip = engine::EV_RUNLS_TRIP()(k, g, Age{a}, TgSlot{s});
                                if (!(std::isfinite(trip) && base + trip >= 0.0f))
                                    bad = "EV_RUNLS + EV_RUNLS_TRIP " + std::to_string(base) + " + " + std::to_string(trip);
                            }
                        }
            ++checked;
        };
        ASSERT_TRUE(run({file}));
        on_step = nullptr;
        EXPECT_EQ(run::LastBatchTally().failed, 0);
        EXPECT_GT(checked, 10);
        EXPECT_TRUE(bad.empty()) << bad;
        EXPECT_FALSE(console_has("Non-finite"));
        EXPECT_FALSE(console_has("Calc_Evap_TG_BER"));
        EXPECT_FALSE(console_has("EvapTempRVPCF"));
    }
}

// Season "N/A" is the weather slot 13 of the built-in tables: every type runs
// its evaporative steps on that slot alone, without an error, and the
// evaporative rates are not all zero. One resting-loss cell is worked out by
// hand from the built-in tables.
TEST_F(EvapExamples, SeasonNARunsOnTheWeatherOfItsOwnSlot) {
    // Tarvessia's weather is its sub-area 43's. Slot 13, hour 15: 88 F and
    // 7.94 psi in 2020 (within the limits 6.5 .. 12 psi).
    // Group 1, regime Normal, resting (mode 3): the vapour-pressure
    // coefficients k and the temperature curve c with its constant B.
    const double k[4] = {6.2152, -0.0822, -1.2507, 0.0175};
    const double c[4] = {-0.08648, 0.000737, 0.0, 0.01531};
    const double b = 2.66047478;
    // u = 88 + 15 = 103; factor (k1 + k2 u + k3 P + k4 P u) / (k1 + k2 u +
    // 9 k3 + 9 k4 u) = 2.129892 / 2.7148; above 65 F the cubic c3 T^3 +
    // c2 T^2 + c1 T + B = 0.75756278.
    const double factor = 2.129892 / 2.7148;
    const double curve = 0.000737 * 88.0 * 88.0 - 0.08648 * 88.0 + b;
    const double expected = factor * curve;  // 0.5943447 g/hour

    for (const char* name : {"territory-annual.inp", "territory-rates.inp", "territory-detail.inp"}) {
        SCOPED_TRACE(name);
        const std::string file = dir.file(name);
        std::ofstream(file) << EditedLines(fs::path(ZANTO_SOURCE_DIR) / "examples" / name,
                                           {{"    Season ", "Season N/A"}});
        int checked = 0, cells = 0;
        bool other_slot = false, losses = false;
        on_step = [&](std::string_view routine, int arg) {
            if (routine != "StopPoint" || arg != 6) return;
            ++checked;
            const engine::EvapStepRec& st = engine::EvapStep();
            other_slot |= st.season != 13 || st.first_month != 13 || st.last_month != 13;
            engine::RunArrays& r = engine::RUN_ARRAYS();
            for (const engine::RunArray* a : std::initializer_list<const engine::RunArray*>{&r.EV_HTSK, &r.EV_REST_ALL, &r.EV_DIUR_ALL})
                for (std::size_t i = 0; a->allocated() && i < a->size() && !losses; ++i) losses = a->data()[i] > 0.0f;
            if (st.zanto || st.tg != 1 || st.veh_class != VehClass::PC) return;
            // The inputs in the built-in tables (loaded by now).
            EXPECT_EQ(data::TEMP_PROFILE()(Hour{15}, Season(13), kTerritorySlot), 88.0f);
            EXPECT_NEAR(data::RVP_TABLE()(Season(13), 2020, kTerritorySlot), 7.94f, 1e-6f);
            for (int i = 1; i <= 4; ++i) {
                EXPECT_FLOAT_EQ(data::EV_TG_COEF()(i, data::EvTgRecord(evap_mode::PartialDayResting, Regime::Normal), TechGroup(1)), k[i - 1]);
                EXPECT_FLOAT_EQ(data::EV_REST_TCOEF()(i, Regime::Normal, TechGroup(1)), c[i - 1]);
            }
            EXPECT_FLOAT_EQ(data::BER_ZM(Regime::Normal)(Pollutant::EvapHC, BasicMode(3), TechGroup(1)), b);
            // The area's weather is its sub-area 43's (to float sums).
            EXPECT_NEAR(engine::AREA1_TEMP()(Hour{15}, Season(13)), 88.0f, 1e-4f);
            EXPECT_NEAR(engine::AREA1_RVP()(Season(13), 2020), 7.94f, 1e-5f);
            EXPECT_NEAR(r.EV_REST_ALL(1, 15, Regime::Normal, TgSlot{st.slot}), expected, 2e-6);
            ++cells;
        };
        ASSERT_TRUE(run({file}));
        on_step = nullptr;
        EXPECT_EQ(run::LastBatchTally().failed, 0);
        EXPECT_GT(checked, 10);
        EXPECT_FALSE(other_slot);
        EXPECT_TRUE(losses);
        EXPECT_FALSE(console_has("ERROR"));
        // The rate type works on the scenario's own temperatures instead.
        EXPECT_EQ(cells > 0, std::string(name) != "territory-rates.inp");
    }

    // The inventory's evaporative rows are not zero.
    std::istringstream csv(read_file(dir.path() / "territory-annual.csv"));
    int rows = 0;
    for (std::string line; std::getline(csv, line);) {
        for (const char* label : {"Diurnal,", "Hot Soak,", "Resting,"}) {
            if (line.rfind(label, 0) != 0) continue;
            ++rows;
            EXPECT_GT(std::stod(line.substr(line.rfind(',') + 1)), 0.0) << line;
        }
    }
    EXPECT_EQ(rows, 3);
}

}  // namespace
}  // namespace zanto::test
