// The per-model-year calculation in runs of the two detailed examples
// through the run driver: at the end of every model year its rates and lines
// are finite and not negative, and at the first model year of each class no
// entry of an earlier class is left in the result arrays.
#include "engine/detail/quilmard_calc.hpp"

#include "engine/work/work_arrays.hpp"
#include "engine/run_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace zanto::test {
namespace {

namespace fs = std::filesystem;
using namespace engine;
using namespace run;

struct Tally {
    int calls = 0;
    int classes = 0;
    long bad = 0;     // not finite, or negative
    long stale = 0;   // entries of model years not computed in this class
    long positive = 0;
    float pc_thc_new = 0.0f;  // PC THC (TOG) running exhaust, day, age 1 of MY 2020
    float pc_co_new = 0.0f;
    std::string first_bad;
    int last_class = -1;
    std::set<int> done;  // model-year indexes computed in this class
};
Tally& tally() {
    static Tally t;
    return t;
}

// Elements of one model year in MYR_RATE_NOIM, MYR_RATE_IM (26 x 10 x 11 x 45).
constexpr std::size_t kMyBlock = 26 * 10 * 11 * 45;

// The first element of a model year's block.
const float* block_of(const RunArrays::MyRateArray& a, int model_year_index) {
    return a.cptr(Hour{1}, BasicMode{1}, Pollutant::THC, Age{1}, ModelYearIdx{model_year_index});
}

void check(const scenario::ScenRec& scen, const RunPosition& pos) {
    Tally& t = tally();
    ++t.calls;
    const RunArrays& ra = RUN_ARRAYS();
    ASSERT_EQ(ra.MYR_RATE_NOIM.size(), kMyBlock * 76);
    // The model year is the last index: one block each.
    ASSERT_EQ(ra.MYR_RATE_NOIM.stride(4), kMyBlock);
    const int y = pos.model_year_index;
    if (index_value(pos.veh_class) != t.last_class) {
        ++t.classes;
        t.last_class = index_value(pos.veh_class);
        t.done.clear();
        // Nothing of another model year may be left from an earlier class
        // (the model year is the last index: one block each).
        for (const RunArrays::MyRateArray* a : {&ra.MYR_RATE_NOIM, &ra.MYR_RATE_IM})
            for (int k = 1; k <= 76; ++k) {
                if (k == y) continue;
                const float* v = block_of(*a, k);
                for (std::size_t i = 0; i < kMyBlock; ++i) t.stale += v[i] != 0.0f;
            }
        for (int k = 1; k <= 76; ++k)
            if (k != y)
                for (Pollutant p : index_range<Pollutant>(1, 11))
                    for (BasicMode m : index_range<BasicMode>(1, 10))
                        for (const RunArrays::DetLineArray* a :
                             {&ra.BEF_ZML_NOIM, &ra.BEF_DET1_NOIM, &ra.BEF_ZML_IM, &ra.BEF_DET2_IM})
                            t.stale += (*a)(ModelYearIdx{k}, p, m) != 0.0f;
        for (int k = 1; k <= 76; ++k)
            if (k != y)
                for (int j = 1; j <= 20; ++j) {
                    t.stale += ra.TG_ID_MY(TgSlot{j}, ModelYearIdx{k}) != 0.0f;
                    t.stale += ra.TG_FUEL_MY(TgSlot{j}, ModelYearIdx{k}) != 0.0f;
                    t.stale += ra.TG_FLEX_AGE_MY(TgSlot{j}, ModelYearIdx{k}, Pollutant::CO) != 0.0f;
                }
    }
    t.done.insert(y);
    const auto note = [&](float v, const char* what, int a, int p, int m) {
        if (std::isfinite(v) && v >= 0.0f) {
            t.positive += v > 0.0f;
            return;
        }
        if (t.bad++ == 0)
            t.first_bad = std::string(what) + " class " + std::to_string(index_value(pos.veh_class)) + " MY " +
                          std::to_string(pos.model_year) + " age " + std::to_string(a) + " pollutant " +
                          std::to_string(p) + " mode " + std::to_string(m) + ": " + std::to_string(v);
    };
    for (const RunArrays::MyRateArray* arr : {&ra.MYR_RATE_NOIM, &ra.MYR_RATE_IM}) {
        const float* v = block_of(*arr, y);
        const std::size_t mode_step = arr->stride(1), pol_step = arr->stride(2), age_step = arr->stride(3);
        for (std::size_t i = 0; i < kMyBlock; ++i) {
            const int m = static_cast<int>(i / mode_step % 10) + 1, p = static_cast<int>(i / pol_step % 11) + 1;
            note(v[i], arr == &ra.MYR_RATE_NOIM ? "MYR_RATE_NOIM" : "MYR_RATE_IM", static_cast<int>(i / age_step) + 1,
                 p, m);
        }
    }
    for (Pollutant p : index_range<Pollutant>(1, 11))
        for (BasicMode m : index_range<BasicMode>(1, 10))
            for (const RunArrays::DetLineArray* a : {&ra.BEF_ZML_NOIM, &ra.BEF_DET1_NOIM, &ra.BEF_DET2_NOIM,
                                                     &ra.BEF_ZML_IM, &ra.BEF_DET1_IM, &ra.BEF_DET2_IM}) {
                const float v = (*a)(ModelYearIdx{y}, p, m);
                if (!std::isfinite(v) && t.bad++ == 0) t.first_bad = std::string(a->name()) + " not finite";
            }
    // Every group's flex age lies within the model year's ages.
    const int upper = std::min(pos.cal_year - pos.model_year + 1, 45);
    for (int j = 1; j <= 20; ++j)
        for (int p = 1; p <= 11; ++p) {
            const float f = ra.TG_FLEX_AGE_MY(TgSlot{j}, ModelYearIdx{y}, Pollutant{p});
            if (ra.TG_ID_MY(TgSlot{j}, ModelYearIdx{y}) > 0.0f && (f < 1.0f || f > static_cast<float>(upper)) && t.bad++ == 0)
                t.first_bad = "flex age " + std::to_string(f) + " of slot " + std::to_string(j) + " MY " + std::to_string(pos.model_year) + " pollutant " + std::to_string(p) + " upper " + std::to_string(upper) + " age " + std::to_string(pos.age);
        }
    if (index_value(pos.veh_class) == 1 && pos.model_year == 2020) {
        const BasicMode running = RunningExhaustMode(VehClass::PC);
        t.pc_thc_new = ra.MYR_RATE_NOIM(Hour{25}, running, Pollutant::THC, Age{1}, ModelYearIdx{y});
        t.pc_co_new = ra.MYR_RATE_NOIM(Hour{25}, running, Pollutant::CO, Age{1}, ModelYearIdx{y});
    }
    (void)scen;
}

class QuilmardExamples : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        tally() = Tally{};
        SetQuilmardObserver(check);
    }
    void TearDown() override {
        SetQuilmardObserver(nullptr);
        RunFixture::TearDown();
    }
};

TEST_F(QuilmardExamples, RatesOfEveryModelYearAndClass) {
    for (const char* name : {"territory-detail.inp", "territory-detail-im.inp"}) {
        SCOPED_TRACE(name);
        tally() = Tally{};
        TempDir d;
        const std::string file = d.file(name);
        fs::copy_file(fs::path(ZANTO_SOURCE_DIR) / "examples" / name, file, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(run({file}));
        const Tally& t = tally();
        std::printf("%s: %d model years in %d classes; PC MY 2020 running THC %g, CO %g g/mile\n", name, t.calls,
                    t.classes, static_cast<double>(t.pc_thc_new), static_cast<double>(t.pc_co_new));
        EXPECT_GT(t.calls, 16 * 20);
        EXPECT_GE(t.classes, 16);
        EXPECT_EQ(t.bad, 0) << t.first_bad;
        EXPECT_EQ(t.stale, 0);
        EXPECT_GT(t.positive, 0);
        EXPECT_GT(t.pc_thc_new, 0.0f);
        EXPECT_LT(t.pc_thc_new, 1.0f);
        EXPECT_GT(t.pc_co_new, 0.0f);
        EXPECT_LT(t.pc_co_new, 10.0f);
    }
}

}  // namespace
}  // namespace zanto::test
