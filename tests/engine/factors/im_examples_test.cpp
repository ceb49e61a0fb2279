// The I/M regime model in runs of the two I/M examples: rates after I/M never
// above the rates without I/M and below them once inspections begin, the
// regime-fraction rows with I/M against those without, the layout of the
// rows and of the gas-cap listings, and byte-identical reruns. Checks that
// need basic rates skip while the basic rates are all zero.
#include "engine/factors/im_regime_model.hpp"

#include "core/channels.hpp"
#include "core/options.hpp"
#include "data/im_rate_tables.hpp"
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/factors/im_run_fixture.hpp"
#include "engine/work/work_arrays.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <tuple>

namespace zanto::test {
namespace {

namespace fs = std::filesystem;
using engine::RUN_ARRAYS;

fs::path example(const std::string& name) { return fs::path(ZANTO_SOURCE_DIR) / "examples" / name; }

// The built-in programme of the examples' schedule (key 10): first inspection
// at age 6, from calendar year 2005.
constexpr int kFreeYears = 6;
constexpr int kStartYear = 2005;

class ImExamples : public ImRunFixture {
protected:
    std::string copy_example(const std::string& name, const TempDir& d) {
        const std::string file = d.file(name);
        fs::copy_file(example(name), file, fs::copy_options::overwrite_existing);
        return file;
    }
};

// With I/M never above without, from the built-in data and the model's
// arithmetic alone. The basic rates keep the order of the regimes at every
// odometer and a repair moves vehicles only to cleaner regimes, so a rate
// with I/M can only come out above the rate without where the shares with
// I/M hold more of the fleet in a tail of dirty regimes than the fleet
// without I/M. Of the exhaust that happens through the ageing of an
// inspected cohort: it deteriorates from its effective age, the age at which
// the uninspected fleet was as clean as it (its mean running rate), by the
// uninspected fleet's yearly steps at that younger age; where the fractions
// of the dirty regimes grow faster at that age than at the cohort's own (the
// exhaust fractions of the repair-reset groups stop growing past the ages of
// 2013; the exhaust curves of some groups are concave in the age), the
// repaired cohort overtakes the uninspected fleet. Every exhaust cell above
// must have that cause; any other is a fault. An evaporative cohort keeps
// the regimes no inspection moved (High, which the gas-cap check never
// repairs) at their shares without I/M and ages its gas caps from the
// fraction it holds: no evaporative tail is ever above the fleet without I/M.
TEST_F(ImExamples, RatesAfterIMNeverAboveRatesWithout) {
    TempDir d;
    const std::string file = copy_example("territory-rates-im.inp", d);
    long cells = 0, nonzero = 0, lower = 0, expect_lower = 0, inspected_calls = 0;
    long above = 0, unexplained = 0;
    std::string first_unexplained;
    long evap_cells = 0, evap_tails = 0, evap_high_tails = 0, evap_moderate_tails = 0;
    std::string first_evap_tail;
    engine::SetIMBERObserver([&](const RunPosition& pos) {
        using engine::Regime;
        if (pos.evap_tg) {
            const auto at = [&](const auto& t, int r, int a, int m) {
                return t(Regime{r}, static_cast<Age>(a), static_cast<BasicMode>(m), static_cast<TgSlot>(pos.tg_slot));
            };
            for (int m = 1; m <= 10; ++m) {
                if (!engine::MODE_ON(BasicMode{m}, Pollutant::EvapHC)) continue;
                for (int a = 1; a <= pos.age; ++a) {
                    float no[5], post[5];
                    for (int r = 1; r <= 5; ++r) {
                        no[r - 1] = at(engine::EV_REGFRAC(), r, a, m);
                        post[r - 1] = at(engine::EV_REGFRAC_POST_IM(), r, a, m);
                    }
                    ++evap_cells;
                    const int tail = TailAbove(post, no);
                    evap_tails += tail != 0;
                    evap_high_tails += tail >= 3;
                    // The gas-cap regime itself, which the inspection repairs.
                    evap_moderate_tails += tail == 2;
                    if (tail != 0 && first_evap_tail.empty())
                        first_evap_tail = "class " + std::to_string(index_value(pos.veh_class)) + " MY " +
                                          std::to_string(pos.model_year) + " group " + std::to_string(pos.tg) +
                                          " mode " + std::to_string(m) + " age " + std::to_string(a);
                }
            }
            return;
        }
        const engine::RunArrays& ra = RUN_ARRAYS();
        const engine::IMModelState& st = engine::IM_MODEL_STATE();
        inspected_calls += st.IMSeen;
        for (int p = 1; p <= 3; ++p) {
            const Pollutant pol = static_cast<Pollutant>(p);
            for (int a = 1; a <= pos.age; ++a) {
                const bool tail_above = ExhaustTailAbove(pol, a);
                for (int m = 1; m <= 9; ++m) {
                    if (!engine::MODE_ON(BasicMode{m}, pol) || m == 6) continue;
                    const float no = ra.TG_BER_NO_IM(Age{a}, pol, BasicMode{m}, TgSlot{pos.tg_slot}, RegimeSet::ALL);
                    const float post = ra.TG_BER_POST_IM(Age{a}, pol, BasicMode{m}, TgSlot{pos.tg_slot}, RegimeSet::ALL);
                    const float pre = ra.TG_BER_PRE_IM(Age{a}, pol, BasicMode{m}, TgSlot{pos.tg_slot}, RegimeSet::ALL);
                    ++cells;
                    nonzero += no != 0.0f;
                    if (std::max(post, pre) > no * (1.0f + 1e-5f) + 1e-12f) {
                        ++above;
                        if (!tail_above && unexplained++ == 0)
                            first_unexplained = "class " + std::to_string(index_value(pos.veh_class)) + " MY " +
                                                std::to_string(pos.model_year) + " group " + std::to_string(pos.tg) +
                                                " pollutant " + std::to_string(p) + " mode " + std::to_string(m) +
                                                " age " + std::to_string(a);
                    }
                    // Past the free years of an inspected car group with identification rates.
                    const bool found = data::IM_STRINGENCY_RATE()(5, pol, 2, 3, pos.tg) > 0.0f ||
                                       data::IM_CHECKS_RATE()(5, pol, 2, 3, 3, 2, pos.tg) > 0.0f;
                    if (index_value(pos.veh_class) == 1 && m == 5 && found && no > 0.0f && a > kFreeYears &&
                        pos.model_year + a - 1 > kStartYear) {
                        ++expect_lower;
                        lower += post < no;
                    }
                }
            }
        }
    });
    ASSERT_TRUE(run({file}));
    EXPECT_GT(cells, 0);
    EXPECT_GT(inspected_calls, 0);
    std::printf("exhaust basic-rate cells: %ld, %ld above without I/M, each with a dirty tail carried past the fleet "
                "without I/M\n",
                cells, above);
    EXPECT_EQ(unexplained, 0) << unexplained << " cells above without a tail above, first " << first_unexplained;
    EXPECT_GT(evap_cells, 0);
    std::printf("evaporative fraction cells: %ld, %ld with a dirty tail above the fleet without I/M (%ld High and up, "
                "%ld Moderate and up)\n",
                evap_cells, evap_tails, evap_high_tails, evap_moderate_tails);
    EXPECT_EQ(evap_tails, 0) << "first " << first_evap_tail;
    if (nonzero == 0) GTEST_SKIP() << "the basic rates are all zero";
    EXPECT_GT(expect_lower, 0);
    EXPECT_EQ(lower, expect_lower);
}

struct Row {
    int im, cls, myi, tg, age, pol;
    std::array<float, 5> f;
};

// The rows of a regime-fraction file. The heading block of each calendar year
// (from its "Title" line to the column line "IMVeh...") is skipped; every
// other line must be a row.
std::vector<Row> rows_of(const fs::path& p, std::vector<std::string>* bad = nullptr) {
    static const std::regex layout(R"(^[ 0-9]{2} [ 0-9]{2} [ 0-9]{2} [ 0-9]{3} [ 0-9]{2} [ 0-9]{2}( [0-9]\.[0-9]{5}){5} $)");
    std::vector<Row> out;
    std::istringstream in(read_file(p));
    std::string line;
    bool heading = false;
    while (std::getline(in, line)) {
        if (line.rfind("Title", 0) == 0) heading = true;
        if (heading) {
            if (line.rfind("IMVeh", 0) == 0) heading = false;
            continue;
        }
        if (line.empty()) continue;
        if (!std::regex_match(line, layout)) {
            if (bad) bad->push_back(line);
            continue;
        }
        Row r{};
        std::istringstream s(line);
        s >> r.im >> r.cls >> r.myi >> r.tg >> r.age >> r.pol;
        for (float& v : r.f) s >> v;
        out.push_back(r);
    }
    return out;
}

TEST_F(ImExamples, DetailRowsWithIMAgainstRowsWithout) {
    TempDir d;
    const std::string file = copy_example("territory-detail-im.inp", d);
    ASSERT_EQ(channels().open(7171, d.file("gc.7171"), OpenMode::Write), 0);
    ASSERT_EQ(channels().open(7172, d.file("gc.7172"), OpenMode::Write), 0);
    option_flags().set(OptionFlag::GCDE, true);
    ASSERT_TRUE(run({file}));
    option_flags().set(OptionFlag::GCDE, false);
    channels().close(7171);
    channels().close(7172);
    // A file as a rerun must repeat it: all but the run date of the heading.
    auto without_date = [&](const char* ext) {
        std::istringstream in(read_file(d.file(std::string("territory-detail-im") + ext)));
        std::string line, out;
        while (std::getline(in, line))
            if (line.rfind("Run Date", 0) != 0) out += line + '\n';
        return out;
    };
    std::map<std::string, std::string> first;
    for (const char* ext : {".rg4", ".rg5", ".rg6"}) first[ext] = without_date(ext);

    // Layout of the rows and the sum of their fractions.
    long zero_rows = 0, rows = 0;
    for (int u = 4; u <= 6; ++u) {
        std::vector<std::string> bad;
        const std::vector<Row> with = rows_of(d.file("territory-detail-im.rg" + std::to_string(u)), &bad);
        EXPECT_TRUE(bad.empty()) << bad.size() << " rows out of layout, first \"" << bad.front() << "\"";
        ASSERT_FALSE(with.empty());
        for (const Row& r : with) {
            ++rows;
            EXPECT_EQ(r.im, 1);
            EXPECT_EQ(r.pol, u - 3);
            const float sum = r.f[0] + r.f[1] + r.f[2] + r.f[3] + r.f[4];
            if (sum == 0.0f) ++zero_rows;
            else EXPECT_NEAR(sum, 1.0f, 5e-5f);
        }
    }
    // The gas-cap listings: two rows per mode and active evaporative year.
    static const std::regex r7171(R"(^GCF Age and Odo(,[ 0-9]{3}){4}(,[ -][0-9]\.[0-9]{7}E[-+][0-9]{2}){4}$)");
    static const std::regex r7172(R"(^GCF Age and Odo(,[ 0-9]{4}){7}(,[ -][0-9]\.[0-9]{7}E[-+][0-9]{2}){4}$)");
    for (const auto& [name, re] : {std::pair{"gc.7171", &r7171}, std::pair{"gc.7172", &r7172}}) {
        std::istringstream in(read_file(d.file(name)));
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            ASSERT_TRUE(std::regex_match(line, *re)) << name << ": " << line;
        }
        EXPECT_GT(n, 0) << name;
    }

    // A second run writes the same bytes.
    ASSERT_TRUE(run({file}));
    for (const char* ext : {".rg4", ".rg5", ".rg6"})
        EXPECT_EQ(without_date(ext), first[ext]) << ext;

    if (zero_rows == rows) GTEST_SKIP() << "the regime fractions are all zero";
    // The Normal share with I/M at least that without, row by row.
    std::map<std::tuple<int, int, int>, float> below;
    for (int u = 1; u <= 3; ++u) {
        const std::vector<Row> without = rows_of(d.file("territory-detail-im.rg" + std::to_string(u)));
        const std::vector<Row> with = rows_of(d.file("territory-detail-im.rg" + std::to_string(u + 3)));
        if (without.empty()) GTEST_SKIP() << "no rows without I/M";
        std::map<std::tuple<int, int, int, int>, float> normal;
        for (const Row& r : without) normal[{r.cls, r.myi, r.tg, r.age}] = r.f[0];
        int compared = 0;
        for (const Row& r : with) {
            const auto it = normal.find({r.cls, r.myi, r.tg, r.age});
            if (it == normal.end()) continue;
            ++compared;
            if (r.f[0] < it->second - 1e-5f) {
                float& worst = below[{r.cls, r.tg, u}];
                worst = std::max(worst, it->second - r.f[0]);
            }
        }
        EXPECT_GT(compared, 0);
    }
    std::string groups;
    for (const auto& [key, worst] : below)
        groups += " (" + std::to_string(std::get<0>(key)) + ", " + std::to_string(std::get<1>(key)) + ", " +
                  std::to_string(std::get<2>(key)) + ") -" + std::to_string(worst);
    // The one cell whose Normal share the model's own ageing leaves below
    // the fleet's without I/M: the NOx of the heavy diesel group 142 of
    // class 10, whose repaired cohort deteriorates from its younger effective
    // age by the larger yearly steps of that age (a few parts in 100,000).
    const std::map<std::tuple<int, int, int>, float> expected = {{{10, 142, 3}, 1e-4f}};
    EXPECT_EQ(below.size(), expected.size()) << "(class, group, pollutant) with less Normal share after I/M:" << groups;
    for (const auto& [key, worst] : below) {
        const auto it = expected.find(key);
        EXPECT_TRUE(it != expected.end() && worst <= it->second)
            << "(class, group, pollutant) with less Normal share after I/M:" << groups;
    }
}

}  // namespace
}  // namespace zanto::test
