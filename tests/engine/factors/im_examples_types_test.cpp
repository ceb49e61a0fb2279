// With I/M never above without in the I/M examples of the inventory and the
// detailed scenario types, from the built-in data and the model's arithmetic
// alone: the annual inventory example given the rate example's I/M schedule
// (By-Area, both result sets of one run) and the detailed I/M example with
// corrected factors (its rates with I/M against those without, model year
// by model year). A cell may come out above only where the model's own
// arithmetic on numbers it gives outright puts it there; each such cause is
// recognised in the regime model's state and named below, and any other
// cell above is a fault (of the code or of the made data):
// - a repair-reset exhaust group: its fleet without I/M counts its odometer
//   from the end of 2013 only, so its regime shares stop growing at the ages
//   past 2013, while a repaired cohort goes on ageing by the steps of its
//   younger effective age and carries a dirty tail past the fleet;
// No evaporative cell may come out above: an evaporative cohort keeps the
// regimes no inspection moved (High, which the gas-cap check never repairs)
// at their shares without I/M and ages its gas caps from the fraction it
// holds, and the made bases keep the corrected Normal rate at or below the
// corrected Moderate one (group 1's given trip coefficients and the ethanol
// multipliers are checked below as they stand), so returning gas caps from
// Moderate to Normal never raises a rate.
// A cell above to which a group of made rows contributes (a dirty tail of
// another exhaust group, a High tail of made evaporative rows) fails.
#include "data/evap_rate_tables.hpp"
#include "data/evap_tables.hpp"
#include "engine/detail/quilmard_calc.hpp"
#include "engine/factors/basic_rates.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/factors/im_run_fixture.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/inventory/inv_results.hpp"
#include "engine/inventory/talvek_arith.hpp"
#include "engine/work/work_arrays.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace zanto::test {
namespace {

namespace fs = std::filesystem;
using engine::Regime;

// Causes, as bits of what the regime model left for an exhaust group at an
// age: bits 0..2 a dirty exhaust tail of THC, CO, NOx above the fleet
// without I/M in a repair-reset group, bits 3..5 the same in any other group
// (its made regime growth).
constexpr int kResetTail = 1 << 0;
constexpr int kMadeTail = 1 << 3;
// Class, model year, group, age and basic mode (0 for an exhaust group).
using GroupKey = std::tuple<int, int, int, int, int>;
// Class, model year, age and basic mode (0 for exhaust): all groups together.
using CellKey = std::tuple<int, int, int, int>;
struct Causes {
    std::map<GroupKey, int> group;
    std::map<CellKey, int> cell;
    void add(const RunPosition& pos, int age, int mode, int bits) {
        group[{index_value(pos.veh_class), pos.model_year, pos.tg, age, mode}] |= bits;
        cell[{index_value(pos.veh_class), pos.model_year, age, mode}] |= bits;
    }
    int of_cell(int cls, int my, int age, int mode) const {
        const auto it = cell.find({cls, my, age, mode});
        return it == cell.end() ? 0 : it->second;
    }
};

// Whether the repair reset shortens the odometer of an exhaust group at an age.
bool ResetAt(const RunPosition& pos, Pollutant pollutant, int age) {
    return engine::RepairResetOdometer([](int) { return 1.0f; }, age, pos.cal_year, pos.veh_class, pollutant, pos.tg) ==
           0.0f;
}

// Records the causes of every call of the regime model.
void RecordCauses(Causes& causes) {
    engine::SetIMBERObserver([&causes](const RunPosition& pos) {
        if (pos.evap_tg) return;
        for (int p = 1; p <= 3; ++p) {
            const Pollutant pol = static_cast<Pollutant>(p);
            for (int a = 1; a <= pos.age; ++a)
                if (ExhaustTailAbove(pol, a)) causes.add(pos, a, 0, (ResetAt(pos, pol, a) ? kResetTail : kMadeTail) << (p - 1));
        }
    });
}

// Cells above, by cause.
struct AboveCounts {
    long cells = 0, lower = 0;
    long reset = 0, unexplained = 0;
    float max_rel = 0.0f;
    std::string first_unexplained;

    // One cell: `pollutant` 1..3 of an exhaust cell, 0 of an evaporative one
    // (which nothing explains). A cause of the made data among `have` leaves
    // the cell unexplained.
    void add(float with, float without, int have, int pollutant, const std::string& where) {
        ++cells;
        if (with < without * (1.0f - 1e-6f)) ++lower;
        if (!(with > without * (1.0f + 1e-6f) + 1e-30f)) return;
        max_rel = std::max(max_rel, (with - without) / std::max(without, 1e-30f));
        const int p = pollutant - 1;
        const bool made = pollutant > 0 && (have & (kMadeTail << p)) != 0;
        if (made) {
            if (unexplained++ == 0) first_unexplained = where + " (made data)";
        } else if (pollutant > 0 && (have & (kResetTail << p))) {
            ++reset;
        } else if (unexplained++ == 0) {
            first_unexplained = where;
        }
    }
    long above() const { return reset + unexplained; }
    void print(const char* what) const {
        std::printf("%s: %ld cells, %ld lower with I/M, %ld above (max relative %g): %ld exhaust tail of a "
                    "repair-reset group, %ld unexplained\n",
                    what, cells, lower, above(), static_cast<double>(max_rel), reset, unexplained);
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
    Causes causes;
    TempDir d;
};

// The annual inventory, By-Area, with the rate example's I/M schedule: the
// finished results with I/M against those without, by class, fuel table and
// hour. A cell is explained by the groups whose hourly rates with I/M are
// above those without in it (their class, table, process and hour): each
// must have a cause of the given numbers at its model year and age.
struct InventoryWatch {
    const Causes* causes = nullptr;
    // Class, process, pollutant row, table, hour (25 the day) -> 1 a group
    // above with a given cause, 2 one above without.
    std::map<std::tuple<int, int, int, int, int>, int> above;
};
InventoryWatch& inventory_watch() {
    static InventoryWatch w;
    return w;
}

void WatchInventoryHour(const engine::TalvekHour& h, const engine::TalvekFrame& f) {
    if (!(h.rate_im > h.rate_no_im * (1.0f + 1e-6f) + 1e-30f)) return;
    InventoryWatch& w = inventory_watch();
    const int cls = index_value(f.veh), my = f.model_year_index + 1964;
    const int tg = (f.is_evap ? engine::TG_SLOTS().evap : engine::TG_SLOTS().exh).id(f.slot);
    const int pol = index_value(h.pollutant);
    const auto it = w.causes->group.find({cls, my, tg, f.age, f.is_evap ? index_value(h.mode) : 0});
    const int have = it == w.causes->group.end() ? 0 : it->second;
    const bool given = !f.is_evap && pol <= 3 && (have & (kResetTail << (pol - 1))) != 0;
    std::vector<int> rows = f.is_evap ? std::vector<int>{1, 4} : std::vector<int>{pol};
    std::vector<int> tables = {index_value(f.table), index_value(engine::kTabTotal)};
    if (f.table == engine::kTabNonCat || f.table == engine::kTabCat) tables.push_back(index_value(engine::kTabGas));
    for (int row : rows)
        for (int tb : tables)
            for (int hour : {h.hour, 25}) w.above[{cls, index_value(h.process), row, tb, hour}] |= given ? 1 : 2;
}

TEST_F(ImExampleTypes, InventoryWithIMNeverAboveWithout) {
    const std::string annual = read_text(example("territory-annual.inp"));
    const std::string rates = read_text(example("territory-rates-im.inp"));
    const std::size_t sched = rates.find("Begin-Scenario-IM");
    ASSERT_NE(sched, std::string::npos);
    const std::string file = d.file("annual-im.inp");
    std::ofstream(file) << replaced(annual, "One-County", "By-Area") + rates.substr(sched);
    RecordCauses(causes);
    inventory_watch() = InventoryWatch{&causes, {}};
    engine::SetTalvekHourObserver(WatchInventoryHour);
    const bool ok = run({file});
    engine::SetTalvekHourObserver(nullptr);
    ASSERT_TRUE(ok);

    using engine::ResultStage;
    const engine::StageView with(engine::RES_EMIS(), ResultStage::Report);
    const engine::StageView without(engine::RES_EMIS_NOIM(), ResultStage::Report);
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
                            return v(static_cast<Pollutant>(p), static_cast<Process>(x), static_cast<ClassRow>(c),
                                     static_cast<engine::DetailTable>(tb), static_cast<Hour>(h));
                        };
                        const std::string where = "class " + std::to_string(c) + " process " + std::to_string(x) +
                                                  " pollutant " + std::to_string(p) + " table " +
                                                  std::to_string(tb) + " hour " + std::to_string(h);
                        const auto it = inventory_watch().above.find({c, x, p, tb, h});
                        const int groups = it == inventory_watch().above.end() ? 0 : it->second;
                        // As a cause of the cell: given for a group above with
                        // a given cause only, made for any group above without.
                        int have = 0;
                        if (groups & 2) have = evap ? 0 : kMadeTail << (p - 1);
                        else if (groups & 1) have = evap ? 0 : kResetTail << (p - 1);
                        (evap ? evaporative : exhaust).add(at(with), at(without), have, evap ? 0 : p, where);
                    }
            }
        }
    exhaust.print("inventory exhaust");
    evaporative.print("inventory evaporative");
    EXPECT_GT(exhaust.lower, 0);
    EXPECT_EQ(exhaust.unexplained, 0) << "first " << exhaust.first_unexplained;
    EXPECT_EQ(evaporative.unexplained, 0) << "first " << evaporative.first_unexplained;
    EXPECT_GT(evaporative.lower, 0);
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
    long rows = 0;
    engine::SetQuilmardObserver([&](const scenario::ScenRec& scen, const RunPosition& pos) {
        const engine::RunArrays& ra = engine::RUN_ARRAYS();
        const int i = std::clamp(pos.model_year - 1964, 1, 76);
        const BasicMode bag = engine::BAGMODE(pos.veh_class, scen.bag_option);
        const Pollutant hc = scen.hc_mode >= 1 && scen.hc_mode <= 11 ? Pollutant{scen.hc_mode} : Pollutant::THC;
        const int upper = std::min(pos.cal_year - pos.model_year + 1, 45);
        for (int a = 1; a <= upper; ++a) {
            ++rows;
            const std::string where =
                "class " + std::to_string(index_value(pos.veh_class)) + " MY " + std::to_string(pos.model_year) + " age " +
                std::to_string(a);
            // The exhaust columns: the hydrocarbon choice carries the THC regimes.
            for (const auto& [p, regimes] :
                 {std::pair{hc, 1}, std::pair{Pollutant::CO, 2}, std::pair{Pollutant::NOx, 3}})
                if (bag != kNoBasicMode)
                    exhaust.add(ra.MYR_RATE_IM(Hour{25}, bag, p, Age{a}, ModelYearIdx{i}), ra.MYR_RATE_NOIM(Hour{25}, bag, p, Age{a}, ModelYearIdx{i}),
                                causes.of_cell(index_value(pos.veh_class), pos.model_year, a, 0), regimes,
                                where + " pollutant " + std::to_string(index_value(p)));
            for (int m : {1, 2, 3, 4, 6, 7}) {
                const float with = ra.MYR_RATE_IM(Hour{25}, BasicMode{m}, Pollutant::EvapHC, Age{a}, ModelYearIdx{i}),
                            without = ra.MYR_RATE_NOIM(Hour{25}, BasicMode{m}, Pollutant::EvapHC, Age{a}, ModelYearIdx{i});
                evaporative.add(with, without, causes.of_cell(index_value(pos.veh_class), pos.model_year, a, m), 0,
                                where + " evaporative mode " + std::to_string(m));
            }
        }
    });
    const bool ok = run({file});
    engine::SetQuilmardObserver(nullptr);
    ASSERT_TRUE(ok);
    EXPECT_GT(rows, 0);
    exhaust.print("detail exhaust");
    evaporative.print("detail evaporative");
    EXPECT_GT(exhaust.lower, 0);
    EXPECT_EQ(exhaust.unexplained, 0) << "first " << exhaust.first_unexplained;
    EXPECT_EQ(evaporative.unexplained, 0) << "first " << evaporative.first_unexplained;
    EXPECT_GT(evaporative.lower, 0);
    // The given numbers behind group 1's corrected running loss, as they stand.
    EXPECT_EQ(data::EV_RUNLS_TRIP_A()(Regime::Normal, TechGroup{1}), 1.1135f);
    EXPECT_EQ(data::EV_RUNLS_TRIP_A()(Regime::Moderate, TechGroup{1}), 1.085083f);
    EXPECT_EQ(data::EV_RUNLS_TRIP_B()(Regime::Normal, TechGroup{1}), 0.0f);
    EXPECT_EQ(data::EV_RUNLS_TRIP_B()(Regime::Moderate, TechGroup{1}), 0.0f);
    EXPECT_EQ(data::EVAP_TEMP_WEIGHT()(data::EvapCase{1}), 2.4f);
    EXPECT_EQ(data::EVAP_TEMP_WEIGHT()(data::EvapCase{2}), 1.2f);
}

}  // namespace
}  // namespace zanto::test
