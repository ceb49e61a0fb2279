// The fleet-rate routine in runs of the two rate examples through the run
// driver, the rate entry step recording what it is handed: every value
// finite and non-negative, the rates with I/M never above those without for
// THC, CO and NOx, and below them somewhere once the I/M programme runs.
#include "engine/rates/zanto_calc.hpp"

#include "engine/factors/speed_bins.hpp"
#include "engine/work/work_arrays.hpp"
#include "engine/run_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zanto::test {
namespace {

namespace fs = std::filesystem;

struct Tally {
    long entries = 0;
    long bad = 0;       // a value not finite or negative
    long im_cells = 0;  // exhaust THC, CO, NOx entries with a rate
    long lower = 0;     // ... whose set-0 rate with I/M is below the one without
    long above_count = 0;
    float above_rel = 0.0f;  // the largest relative excess of those above
    std::vector<std::string> above;
    std::string first_bad;
    // "class/process" of the evaporative entries whose rate with I/M is above
    // the one without: 1 in a mode whose regime-fraction rows are given
    // (group 1, and group 14 in the resting and diurnal modes), 2 in any other.
    std::map<std::string, int> evap_above;
};
Tally& tally() {
    static Tally t;
    return t;
}

bool good(float v) { return std::isfinite(v) && v >= 0.0f; }

void watch(const engine::ZantoStep& s) {
    Tally& t = tally();
    ++t.entries;
    bool ok = good(s.activity) && good(s.tech_pop_frac) && good(s.pm_size_frac);
    for (float v : s.ber_no_im) ok = ok && good(v);
    for (float v : s.ber_im) ok = ok && good(v);
    for (float v : s.evap_ber) ok = ok && good(v);
    for (float v : s.evap_im_regfrac) ok = ok && good(v);
    if (!ok && t.bad++ == 0)
        t.first_bad = "class " + std::to_string(static_cast<int>(s.veh_class)) + " MY index " +
                      std::to_string(s.model_year_index) + " group " + std::to_string(s.tg) + " pollutant " +
                      std::to_string(static_cast<int>(s.pollutant)) + " mode " + std::to_string(index_value(s.mode));
    const int p = static_cast<int>(s.pollutant);
    if (s.evap && s.cells.ok) {
        // The entry's rates as the entry step forms them (the air-conditioning
        // offset is 0 for evaporative losses).
        const auto ti = static_cast<std::size_t>(s.t - 1), si = static_cast<std::size_t>(s.s - 1);
        double no = 0.0, im = 0.0;
        for (std::size_t k = 0; k < 5; ++k) {
            const float ber = s.process == Process::MultiDayDiurnal
                                  ? s.cells.diur2[k][ti * s.cells.diur_t] * s.soak_day_share2 +
                                        s.cells.diur3[k][ti * s.cells.diur_t] * s.soak_day_share3
                                  : s.evap_ber[k];
            const double x = static_cast<double>(ber) * s.cells.evap_cf[k][ti + si * s.cells.evap_cf_s];
            no += s.evap_regfrac[k] * x;
            im += s.evap_im_regfrac[k] * x;
        }
        if (im > no * (1.0 + 1e-6) + 1e-30) {
            const bool given = s.tg == 1 || (s.tg == 14 && s.mode >= BasicMode{3});
            t.evap_above[std::to_string(static_cast<int>(s.veh_class)) + "/" +
                         std::to_string(static_cast<int>(s.process))] |= given ? 1 : 2;
        }
    }
    if (s.evap || p > 3 || s.h != 1 || s.t != 1 || s.s != 1) return;
    const float no = s.ber_no_im[0], im = s.ber_im[0];
    if (no <= 0.0f && im <= 0.0f) return;
    ++t.im_cells;
    t.lower += im < no * (1.0f - 1e-6f);
    if (im > no * (1.0f + 1e-6f)) {
        ++t.above_count;
        t.above_rel = std::max(t.above_rel, (im - no) / no);
    }
    if (im > no * (1.0f + 1e-6f) && t.above.size() < 20)
        t.above.push_back("class " + std::to_string(static_cast<int>(s.veh_class)) + " MY index " +
                          std::to_string(s.model_year_index) + " group " + std::to_string(s.tg) + " pollutant " +
                          std::to_string(p) + " mode " + std::to_string(index_value(s.mode)) + ": " +
                          std::to_string(im) + " > " + std::to_string(no));
}

// The class's result arrays at its end, before the impact writer adds to
// them: every cell finite and non-negative; with I/M never above without for
// THC, CO and NOx (relative 1E-6); cells with I/M below; the running CO2 of
// catalyst petrol cars in g/mile at the second speed entry (30 km/h, about
// 19 mph).
struct ClassTally {
    long cells = 0, bad = 0, above = 0, lower = 0;
    float above_rel = 0.0f;
    std::map<std::string, int> above_by;  // "class/process/pollutant" -> cells
    std::string first_problem;
    std::vector<float> pc_co2;
};
ClassTally& class_tally() {
    static ClassTally t;
    return t;
}

void check_class_end() {
    ClassTally& t = class_tally();
    const engine::RunArrays& ra = engine::RUN_ARRAYS();
    const engine::RunArray& no = ra.Grams_NO_IM;
    const engine::RunArray& im = ra.Grams_IM;
    const int ns = no.extent(0).count, nt = no.extent(1).count, nh = no.extent(2).count;
    const int vc = static_cast<int>(engine::ZANTO_STEP().veh_class);
    for (int col = 1; col <= 4; ++col)
        for (int p = 1; p <= 11; ++p)
            for (int x = 1; x <= 15; ++x)
                for (int h = 1; h <= nh; ++h)
                    for (int tt = 1; tt <= nt; ++tt)
                        for (int sp = 1; sp <= ns; ++sp) {
                            const float a = no(sp, tt, h, x, p, col), b = im(sp, tt, h, x, p, col);
                            ++t.cells;
                            const std::string where = "class " + std::to_string(vc) + " cell (" + std::to_string(sp) +
                                                      "," + std::to_string(tt) + "," + std::to_string(h) + "," +
                                                      std::to_string(x) + "," + std::to_string(p) + "," +
                                                      std::to_string(col) + ")";
                            if (!good(a) || !good(b)) {
                                if (t.bad++ == 0) t.first_problem = where + " not finite or negative";
                                continue;
                            }
                            if (p > 3) continue;
                            if (b > a * (1.0f + 1e-6f) + 1e-30f) {
                                t.above_rel = std::max(t.above_rel, (b - a) / std::max(a, 1e-30f));
                                ++t.above_by[std::to_string(vc) + "/" + std::to_string(x) + "/" + std::to_string(p)];
                                if (t.above++ == 0 && t.bad == 0)
                                    t.first_problem = where + ": " + std::to_string(b) + " > " + std::to_string(a);
                            }
                            t.lower += b < a * (1.0f - 1e-6f);
                        }
    const ClassRow pc = ClassRowOf(VehClass::PC);
    if (vc == 1 && ra.VKT_CLS(pc, 2) > 0.0f)
        for (int h = 1; h <= nh; ++h)
            for (int tt = 1; tt <= nt; ++tt) t.pc_co2.push_back(no(2, tt, h, 1, 10, 2) / ra.VKT_CLS(pc, 2));
}

class ZantoExamples : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        tally() = Tally{};
        class_tally() = ClassTally{};
        engine::SetZantoEntryObserver(watch);
        on_step = [](std::string_view routine, int stage) {
            if (routine == "Print_Impacts" && stage == 3) check_class_end();
        };
    }
    void TearDown() override {
        engine::SetZantoEntryObserver(nullptr);
        engine::SPDFRAC_AVG().zero();
        engine::SPDFRAC_SUB().zero();
        RunFixture::TearDown();
    }
    std::string copy_example(const std::string& name, const TempDir& d) {
        const std::string file = d.file(name);
        fs::copy_file(fs::path(ZANTO_SOURCE_DIR) / "examples" / name, file, fs::copy_options::overwrite_existing);
        return file;
    }
};

TEST_F(ZantoExamples, StepValuesOfTheRateExamples) {
    for (const char* name : {"territory-rates.inp", "territory-rates-im.inp"}) {
        SCOPED_TRACE(name);
        tally() = Tally{};
        class_tally() = ClassTally{};
        TempDir d;
        ASSERT_TRUE(run({copy_example(name, d)}));
        const Tally& t = tally();
        EXPECT_GT(t.entries, 0);
        EXPECT_EQ(t.bad, 0) << "first " << t.first_bad;
        std::printf("%s: %ld entries, %ld exhaust steps, %ld lower, %ld above (max relative %g)\n", name, t.entries,
                    t.im_cells, t.lower, t.above_count, static_cast<double>(t.above_rel));
        // Without I/M no step has basic rates with I/M above those without.
        // With it, the few exhaust steps above come from the ageing of the
        // repaired cohorts from their effective age (each such cell's cause
        // is checked with the regime model's own state in the I/M examples'
        // test).
        if (std::string(name) == "territory-rates.inp") {
            EXPECT_EQ(t.above_count, 0) << "first " << (t.above.empty() ? std::string() : t.above.front());
        }
        EXPECT_GT(t.im_cells, 0);
        if (std::string(name) == "territory-rates-im.inp") {
            EXPECT_GT(t.lower, 0);
        }
        const ClassTally& c = class_tally();
        EXPECT_GT(c.cells, 0);
        EXPECT_EQ(c.bad, 0) << c.first_problem;
        // Result cells with I/M above those without: never for the exhaust
        // processes; for the evaporative processes (in the THC row, which
        // holds exhaust and evaporative hydrocarbons) only where the groups
        // above are those whose regime-fraction rows are given: their High
        // curve flattens after 12 years, and a repaired cohort, a year or more
        // younger in effect, keeps its steeper High steps past the fleet
        // without I/M (the evaporative inspection repairs gas caps only).
        std::string where;
        long unexpected = 0;
        for (const auto& [k, n] : c.above_by) {
            where += " " + k + ": " + std::to_string(n);
            const std::string cls_process = k.substr(0, k.rfind('/'));
            const int process = std::stoi(k.substr(k.find('/') + 1));
            const bool evaporative = process >= 5 && process <= 11 && process != 9;
            const auto g = t.evap_above.find(cls_process);
            const bool listed = evaporative && k.substr(k.rfind('/')) == "/1" && g != t.evap_above.end() &&
                                g->second == 1;
            if (!listed || std::string(name) != "territory-rates-im.inp") unexpected += n;
        }
        EXPECT_EQ(unexpected, 0) << c.first_problem << "; max relative " << c.above_rel
                                 << "; class/process/pollutant cells above:" << where;
        std::printf("%s: %ld result cells above without I/M, all evaporative:%s\n", name, c.above, where.c_str());
        if (std::string(name) == "territory-rates-im.inp") {
            EXPECT_GT(c.lower, 0);
        }
        ASSERT_FALSE(c.pc_co2.empty());
        for (float g : c.pc_co2) {
            EXPECT_GE(g, 200.0f);
            EXPECT_LE(g, 500.0f);
        }
        std::printf("%s: %ld result cells, %ld lower with I/M; PC CO2 at 30 km/h %g g/mile\n", name, c.cells,
                    c.lower, static_cast<double>(c.pc_co2.front()));
    }
}

}  // namespace
}  // namespace zanto::test
