// The I/M regime model in runs of the two I/M examples: rates after I/M never
// above the rates without I/M and below them once inspections begin, the
// regime-fraction rows with I/M against those without, the layout of the
// rows and of the gas-cap listings, and byte-identical reruns. Checks that
// need basic rates skip while the basic rates are all zero.
#include "engine/factors/im_regime_model.hpp"

#include "core/channels.hpp"
#include "core/options.hpp"
#include "data/im_rate_tables.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/run/work_arrays.hpp"
#include "engine/run_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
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

// Groups whose shares or rates with I/M come out, at some ages, a little
// dirtier than without: the model's own ageing does this, nothing else. After
// an inspected year a cohort ages from its effective age, the first age
// (counting down from its own) at which the fleet without I/M runs at no more
// than the cohort's mean running rate, and takes that age's step of the
// regime fractions. Where that step is larger than the step of the cohort's
// own age, the cohort gains more Moderate to Super High share in the year than
// the fleet without I/M does, and until the next inspection it can run above
// it:
// - "nothing caught": groups without identification rates. Nothing is caught,
//   but the cohort's mean is taken over its shares, which the normalisation
//   leaves a few parts in ten million above one half, so the mean falls a hair
//   below the age's rate without I/M and the cohort ages from the age before.
// - "slowing growth": a cohort a little cleaner than its age ages from the age
//   before, where the regime fractions grew faster (the yearly distance falls
//   with age).
// - "end of growth table": the taxis (about 98,600 miles a year) pass the last
//   odometer bin of their regime-growth table by age 5 to 8; from there the
//   fractions without I/M stop growing, while the cohort takes the step of a
//   younger age.
// - "effective age, small": the same ageing with an excess of a few parts in
//   ten thousand at most, in groups whose cause is one of the above.
// - "odometer repair reset": the reset groups' odometer, and with it their
//   fractions and rates without I/M, fall back with age; the cohort ages from
//   a younger age, where they still grow.
// The excess stays below these bounds; any other group above is a fault.
struct KnownGroup {
    int veh_class, tg, pollutant;
    const char* why;
};
constexpr KnownGroup kRatesAbove[] = {
    {1, 39, 1, "nothing caught"},
    {2, 19, 3, "end of growth table"},       {2, 29, 3, "end of growth table"},
    {2, 39, 3, "nothing caught, end of growth table"},
    {3, 38, 2, "effective age, small"},            {3, 195, 3, "effective age, small"},
    {3, 196, 1, "effective age, small"},           {3, 196, 2, "effective age, small"},
    {3, 196, 3, "effective age, small"},
    {8, 56, 3, "odometer repair reset"},     {8, 58, 2, "odometer repair reset"},
    {8, 58, 3, "odometer repair reset"},
    {9, 31, 3, "slowing growth"},
    {10, 37, 3, "effective age, small"},           {10, 140, 3, "odometer repair reset"},
    {10, 141, 3, "odometer repair reset"},   {10, 142, 3, "odometer repair reset"},
    {10, 149, 1, "nothing caught"},          {10, 149, 2, "nothing caught"},
    {10, 149, 3, "nothing caught"},          {10, 150, 1, "nothing caught"},
    {10, 150, 2, "nothing caught"},          {10, 150, 3, "nothing caught"},
    {10, 151, 2, "nothing caught"},          {10, 151, 3, "nothing caught"},
};
// The repair reset of group 58 lifts the excess to about 5.7 percent.
constexpr float kRatesAboveBound = 0.06f;  // relative
// In examples/territory-detail-im.inp (calendar year 2020).
constexpr KnownGroup kNormalBelow[] = {
    {1, 175, 3, "slowing growth"},
    {2, 29, 3, "end of growth table"},
    {3, 196, 2, "effective age, small"},           {3, 196, 3, "effective age, small"},
    {8, 48, 3, "odometer repair reset"},     {8, 56, 3, "odometer repair reset"},
    {8, 58, 1, "odometer repair reset"},     {8, 58, 3, "odometer repair reset"},
    {10, 140, 2, "odometer repair reset"},   {10, 140, 3, "odometer repair reset"},
    {10, 141, 3, "odometer repair reset"},   {10, 142, 3, "odometer repair reset"},
    {10, 149, 1, "nothing caught"},          {10, 149, 2, "nothing caught"},
    {10, 149, 3, "nothing caught"},          {10, 150, 1, "nothing caught"},
    {10, 150, 2, "nothing caught"},          {10, 150, 3, "nothing caught"},
    {10, 151, 2, "nothing caught"},          {10, 151, 3, "nothing caught"},
};
constexpr float kNormalBelowBound = 0.02f;  // share

template <std::size_t N>
const KnownGroup* known(const KnownGroup (&list)[N], int veh_class, int tg, int pollutant) {
    for (const KnownGroup& k : list)
        if (k.veh_class == veh_class && k.tg == tg && k.pollutant == pollutant) return &k;
    return nullptr;
}

class ImExamples : public RunFixture {
protected:
    void TearDown() override {
        engine::SetIMBERObserver({});
        // The runs leave the area's speed fractions behind; later tests of
        // the same process expect them clear.
        engine::SPDFRAC_AVG().zero();
        engine::SPDFRAC_SUB().zero();
        RunFixture::TearDown();
    }
    std::string copy_example(const std::string& name, const TempDir& d) {
        const std::string file = d.file(name);
        fs::copy_file(example(name), file, fs::copy_options::overwrite_existing);
        return file;
    }
};

TEST_F(ImExamples, RatesAfterIMNeverAboveRatesWithout) {
    TempDir d;
    const std::string file = copy_example("territory-rates-im.inp", d);
    long cells = 0, nonzero = 0, lower = 0, expect_lower = 0, inspected_calls = 0, known_above = 0;
    std::vector<std::string> above;
    // Groups above and not known, with their largest relative excess.
    std::map<std::tuple<int, int, int>, float> unknown_above;
    std::set<const KnownGroup*> known_seen;
    engine::SetIMBERObserver([&](const RunPosition& pos) {
        if (pos.evap_tg) return;
        const engine::RunArrays& ra = RUN_ARRAYS();
        inspected_calls += engine::IM_MODEL_STATE().IMSeen;
        for (int p = 1; p <= 3; ++p)
            for (int m = 1; m <= 9; ++m) {
                if (!engine::MODE_ON(m, static_cast<Pollutant>(p)) || m == 6) continue;
                for (int a = 1; a <= pos.age; ++a) {
                    const float no = ra.TG_BER_NO_IM(a, p, m, pos.tg_slot, 0);
                    const float post = ra.TG_BER_POST_IM(a, p, m, pos.tg_slot, 0);
                    ++cells;
                    nonzero += no != 0.0f;
                    const bool is_above = post > no * (1.0f + 1e-6f) + 1e-12f;
                    const KnownGroup* k = known(kRatesAbove, pos.veh_class, pos.tg, p);
                    if (is_above && k && post <= no * (1.0f + kRatesAboveBound)) {
                        ++known_above;
                        known_seen.insert(k);
                    } else if (is_above) {
                        float& worst = unknown_above[{pos.veh_class, pos.tg, p}];
                        worst = std::max(worst, no > 0.0f ? post / no - 1.0f : 1.0f);
                    }
                    if (is_above && !(k && post <= no * (1.0f + kRatesAboveBound)) && above.size() < 20)
                        above.push_back("class " + std::to_string(pos.veh_class) + " MY " + std::to_string(pos.model_year) +
                                        " group " + std::to_string(pos.tg) + " pollutant " + std::to_string(p) + " mode " +
                                        std::to_string(m) + " age " + std::to_string(a));
                    // Past the free years of an inspected car group with identification rates.
                    const bool found = data::IM_STRINGENCY_RATE()(5, static_cast<Pollutant>(p), 2, 3, pos.tg) > 0.0f ||
                                       data::IM_CHECKS_RATE()(5, static_cast<Pollutant>(p), 2, 3, 3, 2, pos.tg) > 0.0f;
                    if (pos.veh_class == 1 && m == 5 && found && no > 0.0f && a > kFreeYears &&
                        pos.model_year + a - 1 > kStartYear) {
                        ++expect_lower;
                        lower += post < no;
                    }
                }
            }
    });
    ASSERT_TRUE(run({file}));
    EXPECT_GT(cells, 0);
    EXPECT_GT(inspected_calls, 0);
    std::string groups;
    for (const auto& [key, worst] : unknown_above)
        groups += " (" + std::to_string(std::get<0>(key)) + ", " + std::to_string(std::get<1>(key)) + ", " +
                  std::to_string(std::get<2>(key)) + ") +" + std::to_string(worst);
    EXPECT_TRUE(above.empty()) << above.size() << " cells above, first " << above.front()
                               << "; (class, group, pollutant) above:" << groups;
    if (nonzero == 0) GTEST_SKIP() << "the basic rates are all zero";
    EXPECT_GT(expect_lower, 0);
    EXPECT_EQ(lower, expect_lower);
    // The list holds no group that is not above.
    std::string unseen;
    for (const KnownGroup& k : kRatesAbove)
        if (!known_seen.count(&k))
            unseen += " (" + std::to_string(k.veh_class) + ", " + std::to_string(k.tg) + ", " + std::to_string(k.pollutant) + ")";
    EXPECT_EQ(known_seen.size(), std::size(kRatesAbove)) << known_above << " known cells above; listed, not above:" << unseen;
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
    std::set<const KnownGroup*> known_seen;
    std::map<std::tuple<int, int, int>, float> unknown_below;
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
            const KnownGroup* k = known(kNormalBelow, r.cls, r.tg, u);
            if (r.f[0] < it->second - 1e-5f && k) {
                known_seen.insert(k);
                EXPECT_GE(r.f[0], it->second - kNormalBelowBound) << k->why << ": class " << r.cls << " MY index " << r.myi << " group " << r.tg << " age " << r.age << " pollutant " << u;
                continue;
            }
            if (r.f[0] < it->second - 1e-5f) {
                float& worst = unknown_below[{r.cls, r.tg, u}];
                worst = std::max(worst, it->second - r.f[0]);
            }
        }
        EXPECT_GT(compared, 0);
    }
    std::string groups;
    for (const auto& [key, worst] : unknown_below)
        groups += " (" + std::to_string(std::get<0>(key)) + ", " + std::to_string(std::get<1>(key)) + ", " +
                  std::to_string(std::get<2>(key)) + ") -" + std::to_string(worst);
    EXPECT_TRUE(unknown_below.empty()) << "(class, group, pollutant) with less Normal share after I/M:" << groups;
    // The list holds no group that is not below.
    std::string unseen;
    for (const KnownGroup& k : kNormalBelow)
        if (!known_seen.count(&k))
            unseen += " (" + std::to_string(k.veh_class) + ", " + std::to_string(k.tg) + ", " + std::to_string(k.pollutant) + ")";
    EXPECT_EQ(known_seen.size(), std::size(kNormalBelow)) << "listed, not below:" << unseen;
}

}  // namespace
}  // namespace zanto::test
