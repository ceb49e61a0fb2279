// The evaporative I/M model on the private cars of evaporative group 1 (the
// uncontrolled fuel systems of model years 1965-1991), worked by hand: the
// detailed example with corrected factors in 2020 under its schedule
// (programme 10 from 2005, a biennial gas-cap test). Model year 1976 at age
// 31 and model year 1985 at age 36 (without the ethanol stage): the running
// loss's regime shares without I/M (the given fraction rows), with I/M High
// at exactly its share without (the gas-cap check never repairs it, and a
// repaired cohort's ageing never takes it above), Moderate below and Normal
// above; the corrected Normal loss of a trip at or below Moderate's; and the
// rates with I/M below those without.
#include "core/options.hpp"
#include "engine/detail/quilmard_calc.hpp"
#include "engine/detail/quilmard_evap.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/factors/im_run_fixture.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/work/work_arrays.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace zanto::test {
namespace {

namespace fs = std::filesystem;
using engine::Regime;

constexpr BasicMode kRunLoss = evap_mode::RunningLoss;

// What the run leaves of a model year of the private cars at one age.
struct Cell {
    std::array<float, 5> without{}, pre{}, post{};  // running-loss regime shares
    float day_without = 0, day_with = 0;             // day rates (.my1, .my2)
    float hour1_without = 0, hour1_with = 0;         // the rates of hour 1
    std::array<float, 5> hour1_regime{};             // hour 1, corrected, each regime alone
    bool seen_shares = false, seen_rates = false;
};

// Normal, Moderate and High of group 1's running loss without I/M at an age,
// from its given fraction rows, as the model forms them: Normal and Moderate
// linear in the age, High a logistic curve, divided by their sum.
std::array<double, 3> GivenShares(int age) {
    const double a = age;
    const double f[3] = {0.50918 - 0.005575 * a, 0.453626 + 0.006032 * a, 0.06 / (1.0 + 120.0 * std::exp(-0.4 * a))};
    const double s = f[0] + f[1] + f[2];
    return {f[0] / s, f[1] / s, f[2] / s};
}

class ImEvapAgeing : public ImRunFixture {
protected:
    void TearDown() override {
        engine::SetQuilmardObserver(nullptr);
        option_flags().reset();
        ImRunFixture::TearDown();
    }

    // Runs the detailed example, corrected, for the private cars, and keeps
    // the cells of model year `my` at age `age`.
    Cell run_cell(int my, int age) {
        std::ifstream in(fs::path(ZANTO_SOURCE_DIR) / "examples" / "territory-detail-im.inp");
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"Uncorrected", "Corrected"},
                                       {"Vehicles All", "Vehicles PC"}}) {
            const std::size_t at = s.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) s.replace(at, from.size(), to);
        }
        const std::string file = d.file("detail-im.inp");
        std::ofstream(file) << s;
        Cell c;
        engine::SetIMBERObserver([&](const RunPosition& pos) {
            if (!pos.evap_tg || pos.tg != 1 || pos.model_year != my || pos.veh_class != VehClass::PC) return;
            const auto at = [&](const auto& t, Regime r) { return t(r, Age{age}, kRunLoss, TgSlot{pos.tg_slot}); };
            for (Regime r : engine::kAllRegimes) {
                const auto i = static_cast<std::size_t>(index_value(r) - 1);
                c.without[i] = at(engine::EV_REGFRAC(), r);
                c.pre[i] = at(engine::EV_REGFRAC_PRE_IM(), r);
                c.post[i] = at(engine::EV_REGFRAC_POST_IM(), r);
            }
            c.seen_shares = true;
        });
        engine::SetQuilmardObserver([&](const scenario::ScenRec&, const RunPosition& pos) {
            if (pos.model_year != my || pos.veh_class != VehClass::PC) return;
            const engine::RunArrays& ra = engine::RUN_ARRAYS();
            const ModelYearIdx i{pos.model_year - 1964};
            const Pollutant p = Pollutant::EvapHC;
            c.day_without = ra.MYR_RATE_NOIM(Hour{25}, kRunLoss, p, Age{age}, i);
            c.day_with = ra.MYR_RATE_IM(Hour{25}, kRunLoss, p, Age{age}, i);
            c.hour1_without = ra.MYR_RATE_NOIM(Hour{1}, kRunLoss, p, Age{age}, i);
            c.hour1_with = ra.MYR_RATE_IM(Hour{1}, kRunLoss, p, Age{age}, i);
            // Each regime's corrected rate of hour 1: the group's slot
            // weighted by that regime alone.
            const TgSlot slot{1};
            EXPECT_EQ(engine::TG_SLOTS().evap.id(1), 1);
            engine::SoakHourShares soak;
            soak.fill(1.0f);
            engine::EvapRateContext ctx;
            engine::PrepareEvapContext(VehClass::PC, soak, ctx);
            std::array<float, 5> kept{};
            for (Regime r : engine::kAllRegimes) kept[static_cast<std::size_t>(index_value(r) - 1)] = engine::EV_REGFRAC()(r, Age{age}, kRunLoss, slot);
            for (Regime r : engine::kAllRegimes) {
                for (Regime q : engine::kAllRegimes) engine::EV_REGFRAC()(q, Age{age}, kRunLoss, slot) = q == r ? 1.0f : 0.0f;
                std::array<float, kHourCount> no_im{}, im{};
                engine::Quilmard_EvapDayRates(ctx, kRunLoss, slot, Age{age}, Fuel::Petrol, 2, no_im, im);
                c.hour1_regime[static_cast<std::size_t>(index_value(r) - 1)] = no_im[0];
            }
            for (Regime r : engine::kAllRegimes) engine::EV_REGFRAC()(r, Age{age}, kRunLoss, slot) = kept[static_cast<std::size_t>(index_value(r) - 1)];
            c.seen_rates = true;
        });
        EXPECT_TRUE(run({file}));
        return c;
    }

    TempDir d;
};

TEST_F(ImEvapAgeing, PrivateCarsOfGroup1HoldTheirHighShareAndLoseLessWithIM) {
    struct Case {
        int model_year, age;
        bool ethanol;
    };
    for (const Case& k : {Case{1976, 31, true}, Case{1985, 36, false}}) {
        SCOPED_TRACE("model year " + std::to_string(k.model_year) + " age " + std::to_string(k.age));
        option_flags().set(OptionFlag::ETOH, !k.ethanol);
        const Cell c = run_cell(k.model_year, k.age);
        ASSERT_TRUE(c.seen_shares && c.seen_rates);
        const std::array<double, 3> given = GivenShares(k.age);
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(c.without[static_cast<std::size_t>(r)], given[static_cast<std::size_t>(r)], 2e-6) << "regime " << r + 1;
        // The year's inspection repairs gas caps; before and after it High
        // holds exactly its share without I/M, Moderate less, Normal more.
        for (const auto* with : {&c.pre, &c.post}) {
            EXPECT_NEAR((*with)[2], c.without[2], 1e-7f);
            EXPECT_LT((*with)[1], c.without[1]);
            EXPECT_GT((*with)[0], c.without[0]);
            EXPECT_EQ((*with)[3] + (*with)[4], 0.0f);
        }
        // Corrected, a Normal trip loses no more than a Moderate one.
        EXPECT_LE(c.hour1_regime[0], c.hour1_regime[1]);
        EXPECT_LE(c.hour1_regime[1], c.hour1_regime[2]);
        // So the rates with I/M are below those without.
        EXPECT_LT(c.hour1_with, c.hour1_without);
        EXPECT_LT(c.day_with, c.day_without);
        EXPECT_GT(c.day_with, 0.9f * c.day_without);
        std::printf("model year %d age %d%s: shares without %.5f %.5f %.5f, before and after the inspection %.5f %.5f "
                    "%.5f / %.5f %.5f %.5f; hour 1 by regime %.4f %.4f %.4f; running loss of hour 1 %.4f without, "
                    "%.4f with I/M, of the day %.4f, %.4f\n",
                    k.model_year, k.age, k.ethanol ? "" : " without the ethanol stage", c.without[0], c.without[1],
                    c.without[2], c.pre[0], c.pre[1], c.pre[2], c.post[0], c.post[1], c.post[2], c.hour1_regime[0],
                    c.hour1_regime[1], c.hour1_regime[2], c.hour1_without, c.hour1_with, c.day_without, c.day_with);
    }
}

}  // namespace
}  // namespace zanto::test
