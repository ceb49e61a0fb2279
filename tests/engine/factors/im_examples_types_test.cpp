// With I/M never above without in the I/M examples of the inventory and the
// detailed scenario types, from the built-in data and the model's arithmetic
// alone: the annual inventory example given the rate example's I/M schedule
// (By-Area, both result sets of one run) and the detailed I/M example with
// corrected factors (its rates with I/M against those without, model year
// by model year). Every cell above must carry one of the causes the rate
// example's test finds in the regime model's own state: a tail of dirty
// exhaust regimes that the repaired cohort carries past the fleet without
// I/M (it deteriorates from its younger effective age), or for evaporative
// losses a tail of High and dirtier shares above the fleet without I/M,
// which the evaporative inspection, repairing gas caps only, never removes.
// The detailed rates with corrected factors have a third: in the year of a
// model year's first inspection its shares with I/M are cleaner in every
// tail (gas caps moved from Moderate to Normal), yet the corrected running
// loss rises, because the evaporative correction factors of Normal exceed
// those of Moderate, so the corrected regime rates are out of order (the
// same run uncorrected has no such cell). Any other cell above is a fault.
#include "engine/detail/quilmard_calc.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/factors/im_run_fixture.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/inventory/inv_results.hpp"
#include "engine/work/work_arrays.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

namespace zanto::test {
namespace {

namespace fs = std::filesystem;
using engine::Regime;

// Causes, as bits of what the regime model left for a class, model year and
// age: bits 0..2 a dirty exhaust tail of THC, CO, NOx above the fleet without
// I/M; bit 3 an evaporative tail of High and up above it; bit 4 one of
// Moderate and up only (the gas-cap regime itself).
constexpr int kEvapHigh = 1 << 3;
constexpr int kEvapModerate = 1 << 4;
// Bit 5, of a detailed model year's evaporative mode at an age: its
// correction factors put the corrected Normal rate above the corrected
// Moderate one (gas-cap failures) in some group and hour, so repairing gas
// caps raises the corrected rate.
constexpr int kEvapCorrectedOrder = 1 << 5;

using CauseKey = std::tuple<int, int, int>;  // class, model year, age

// Records the causes of every call of the regime model.
void RecordCauses(std::map<CauseKey, int>& causes) {
    engine::SetIMBERObserver([&causes](const RunPosition& pos) {
        const auto R = [](int r) { return static_cast<Regime>(r); };
        if (pos.evap_tg) {
            for (int m = 1; m <= 10; ++m) {
                if (!engine::MODE_ON(m, Pollutant::EvapHC)) continue;
                for (int a = 1; a <= pos.age; ++a) {
                    float no[5], pre[5], post[5];
                    for (int r = 1; r <= 5; ++r) {
                        const auto at = [&](const auto& t) {
                            return t(R(r), static_cast<Age>(a), static_cast<BasicMode>(m),
                                     static_cast<TgSlot>(pos.tg_slot));
                        };
                        no[r - 1] = at(engine::EV_REGFRAC());
                        pre[r - 1] = at(engine::EV_REGFRAC_PRE_IM());
                        post[r - 1] = at(engine::EV_REGFRAC_POST_IM());
                    }
                    const int tail = std::max(TailAbove(pre, no), TailAbove(post, no));
                    int& c = causes[{pos.veh_class, pos.model_year, a}];
                    if (tail >= 3) c |= kEvapHigh;
                    else if (tail == 2) c |= kEvapModerate;
                }
            }
            return;
        }
        for (int p = 1; p <= 3; ++p) {
            const Pollutant pol = static_cast<Pollutant>(p);
            for (int a = 1; a <= pos.age; ++a) {
                if (ExhaustTailAbove(pol, a))
                    causes[{pos.veh_class, pos.model_year, a}] |= 1 << (p - 1);
            }
        }
    });
}

// Cells above, by cause.
struct AboveCounts {
    long cells = 0, lower = 0;
    long exhaust_tail = 0, evap_high = 0, evap_moderate = 0, evap_corrected = 0, unexplained = 0;
    float max_rel = 0.0f;
    std::string first_unexplained;

    // One cell: `need` the bits that explain it being above.
    void add(float with, float without, int have, int exhaust_bit, bool evap, const std::string& where) {
        ++cells;
        if (with < without * (1.0f - 1e-6f)) ++lower;
        if (!(with > without * (1.0f + 1e-6f) + 1e-30f)) return;
        max_rel = std::max(max_rel, (with - without) / std::max(without, 1e-30f));
        if (!evap && (have & exhaust_bit)) ++exhaust_tail;
        else if (evap && (have & kEvapHigh)) ++evap_high;
        else if (evap && (have & kEvapModerate)) ++evap_moderate;
        else if (evap && (have & kEvapCorrectedOrder)) ++evap_corrected;
        else if (unexplained++ == 0) first_unexplained = where;
    }
    long above() const { return exhaust_tail + evap_high + evap_moderate + evap_corrected + unexplained; }
    void print(const char* what) const {
        std::printf("%s: %ld cells, %ld lower with I/M, %ld above (max relative %g): %ld exhaust dirty tail, %ld "
                    "evaporative High tail, %ld evaporative Moderate tail, %ld evaporative corrected Normal above "
                    "Moderate, %ld unexplained\n",
                    what, cells, lower, above(), static_cast<double>(max_rel), exhaust_tail, evap_high, evap_moderate,
                    evap_corrected, unexplained);
    }
};

std::string read_text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

fs::path example(const std::string& name) { return fs::path(ZANTO_SOURCE_DIR) / "examples" / name; }

class ImExampleTypes : public ImRunFixture {
protected:
    std::map<CauseKey, int> causes;
    TempDir d;
};

// The annual inventory, By-Area, with the rate example's I/M schedule: the
// finished results with I/M against those without, by class, fuel table and
// hour. A class's cell is explained by any of its model years.
TEST_F(ImExampleTypes, InventoryWithIMNeverAboveWithout) {
    const std::string annual = read_text(example("territory-annual.inp"));
    const std::string rates = read_text(example("territory-rates-im.inp"));
    const std::size_t sched = rates.find("Begin-Scenario-IM");
    ASSERT_NE(sched, std::string::npos);
    const std::string file = d.file("annual-im.inp");
    std::ofstream(file) << replaced(annual, "One-County", "By-Area") + rates.substr(sched);
    RecordCauses(causes);
    ASSERT_TRUE(run({file}));
    std::map<int, int> by_class;
    for (const auto& [key, bits] : causes) by_class[std::get<0>(key)] |= bits;

    using engine::ResultStage;
    const auto with = engine::StageOf(engine::RES_EMIS(), ResultStage::Report);
    const auto without = engine::StageOf(engine::RES_EMIS_NOIM(), ResultStage::Report);
    AboveCounts exhaust, evaporative;
    for (int c = 1; c <= engine::kClassRows; ++c)
        for (int x = 1; x <= 12; ++x) {
            const bool evap = x >= 5;
            // Evaporative hydrocarbons in the THC row and their own row.
            static constexpr int kExhaust[] = {1, 2, 3, 0}, kEvap[] = {1, 4, 0, 0};
            for (int p : evap ? kEvap : kExhaust) {
                if (p == 0) continue;
                for (int tb = 1; tb <= 6; ++tb)
                    for (int h = 1; h <= 25; ++h) {
                        const auto at = [&](const auto& v) {
                            return v(static_cast<Pollutant>(p), static_cast<Process>(x), static_cast<VehClass>(c),
                                     static_cast<engine::DetailTable>(tb), static_cast<Hour>(h));
                        };
                        const std::string where = "class " + std::to_string(c) + " process " + std::to_string(x) +
                                                  " pollutant " + std::to_string(p) + " table " +
                                                  std::to_string(tb) + " hour " + std::to_string(h);
                        (evap ? evaporative : exhaust)
                            .add(at(with), at(without), by_class[c], 1 << (p - 1), evap, where);
                    }
            }
        }
    exhaust.print("inventory exhaust");
    evaporative.print("inventory evaporative");
    EXPECT_GT(exhaust.lower, 0);
    EXPECT_EQ(exhaust.unexplained, 0) << "first " << exhaust.first_unexplained;
    EXPECT_EQ(evaporative.unexplained, 0) << "first " << evaporative.first_unexplained;
}

// The detailed example with corrected factors: each model year's day rates
// with I/M (the .my2 rows) against those without (.my1), for the hydrocarbon
// choice, CO and NOx in the bag option's exhaust mode and the evaporative
// modes of the rows, age by age. A cell is explained by its own class, model
// year and age.
TEST_F(ImExampleTypes, DetailRatesWithIMNeverAboveWithout) {
    const std::string file = d.file("detail-im.inp");
    std::ofstream(file) << replaced(read_text(example("territory-detail-im.inp")),
                                    "Quilmard-CorrectionFactors Uncorrected", "Quilmard-CorrectionFactors Corrected");
    RecordCauses(causes);
    AboveCounts exhaust, evaporative;
    long rows = 0, corrected_order = 0;
    engine::SetQuilmardObserver([&](const scenario::ScenRec& scen, const RunPosition& pos) {
        const engine::RunArrays& ra = engine::RUN_ARRAYS();
        const int i = std::clamp(pos.model_year - 1964, 1, 76);
        const int bag = engine::BAGMODE(static_cast<VehClass>(pos.veh_class), scen.bag_option);
        const int hc = scen.hc_mode >= 1 && scen.hc_mode <= 11 ? scen.hc_mode : 1;
        const int upper = std::min(pos.cal_year - pos.model_year + 1, 45);
        for (int a = 1; a <= upper; ++a) {
            ++rows;
            const auto it = causes.find({pos.veh_class, pos.model_year, a});
            const int have = it == causes.end() ? 0 : it->second;
            const std::string where =
                "class " + std::to_string(pos.veh_class) + " MY " + std::to_string(pos.model_year) + " age " +
                std::to_string(a);
            // The exhaust columns: the hydrocarbon choice carries the THC regimes.
            for (const auto& [p, bit] : {std::pair{hc, 1}, std::pair{2, 2}, std::pair{3, 4}})
                if (bag >= 1)
                    exhaust.add(ra.MYR_RATE_IM(25, bag, p, a, i), ra.MYR_RATE_NOIM(25, bag, p, a, i), have, bit, false,
                                where + " pollutant " + std::to_string(p));
            for (int m : {1, 2, 3, 4, 6, 7}) {
                int order = 0;
                for (int j = 1; j <= 10 && order == 0; ++j)
                    for (int h = 1; h <= 24 && order == 0; ++h)
                        if (ra.EVAP_CF(a, 1, m, j, h) > ra.EVAP_CF(a, 2, m, j, h) * (1.0f + 1e-6f))
                            order = kEvapCorrectedOrder;
                corrected_order += order != 0;
                evaporative.add(ra.MYR_RATE_IM(25, m, 4, a, i), ra.MYR_RATE_NOIM(25, m, 4, a, i), have | order, 0,
                                true, where + " evaporative mode " + std::to_string(m));
            }
        }
    });
    const bool ok = run({file});
    engine::SetQuilmardObserver(nullptr);
    ASSERT_TRUE(ok);
    EXPECT_GT(rows, 0);
    exhaust.print("detail exhaust");
    evaporative.print("detail evaporative");
    std::printf("detail evaporative: %ld cells with corrected Normal above Moderate somewhere\n", corrected_order);
    EXPECT_GT(exhaust.lower, 0);
    EXPECT_EQ(exhaust.unexplained, 0) << "first " << exhaust.first_unexplained;
    EXPECT_EQ(evaporative.unexplained, 0) << "first " << evaporative.first_unexplained;
    // The corrected order explains only the year of the first inspection of
    // the oldest car model years' running loss (16 cells today); more means
    // a new cause to find.
    EXPECT_LE(evaporative.evap_corrected, 16);
}

}  // namespace
}  // namespace zanto::test
