// The built-in fleet is coherent by fuel: no model year of any class holds
// vehicles of a fuel for which its exhaust fractions have no group, neither in
// the examples as they are run nor in any calendar year from 2000 to 2040
// (base years, the back-cast before them and the forecast after them, with the
// replacement programmes of the forecast).
//
// A model year without any exhaust group is skipped by the run, with a warning
// that its exhaust fractions sum to 0. That is right only where the model year
// has no vehicles: the placeholder classes, and old model years whose vehicles
// the forecast has retired (it then empties their fraction rows). Wherever such
// a warning is given, the model year holds no vehicle of any fuel.
#include "data/reset.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/factors/tg_slots.hpp"
#include "run/begin_steps.hpp"
#include "engine/work/inv_acc.hpp"
#include "run/step_iterators.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/rates/check_tech_fracs.hpp"
#include "engine/pop_fixture.hpp"
#include "engine/run_fixture.hpp"
#include "scenario/im_programs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zanto::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNoGroup = " population without tech frac";

std::vector<std::string> lines_without_group() {
    std::vector<std::string> out;
    for (const std::string& line : headless().console.lines())
        if (line.find(kNoGroup) != std::string::npos) out.push_back(line);
    return out;
}

std::string joined_lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// One warning of an exhaust sum off 100: the sum, the model year and the class.
struct ExhaustSumWarning {
    float sum = 0.0f;
    int model_year = 0;
    int veh_class = 0;
};

std::vector<ExhaustSumWarning> exhaust_sum_warnings() {
    std::vector<ExhaustSumWarning> out;
    for (const std::string& line : headless().console.lines()) {
        const auto at = line.find("Exhaust tech group fractions sum to ");
        if (at == std::string::npos) continue;
        ExhaustSumWarning w;
        const int read = std::sscanf(line.c_str() + at, "Exhaust tech group fractions sum to %f for %d model year and vehicle class %d",
                                     &w.sum, &w.model_year, &w.veh_class);
        EXPECT_EQ(read, 3) << line;
        out.push_back(w);
    }
    return out;
}

bool evap_sum_warned() {
    for (const std::string& line : headless().console.lines())
        if (line.find("Evap tech group fractions sum to ") != std::string::npos) return true;
    return false;
}

// The area's vehicles of a class at an age, all fuels, as the model-year steps read them.
float area_vehicles(int age, int cls) {
    float n = 0.0f;
    for (int f = 1; f <= 3; ++f) n += engine::AREA1_POP()(Age{age}, index_from<VehClass>(cls), index_from<Fuel>(f));
    return n;
}

// The calendar year of a one-year scenario file ("CYr 2020").
int cal_year_of(const std::filesystem::path& file) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        int cy = 0;
        if (std::sscanf(line.c_str(), " CYr %d", &cy) == 1) return cy;
    }
    return 0;
}

// The area averages of a run leave the area's speed fractions behind; the
// other tests of this program start from none.
class ExampleFuelCoherenceTest : public RunFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        engine::SPDFRAC_AVG().zero();
        RunFixture::TearDown();
    }
};

TEST_P(ExampleFuelCoherenceTest, ExampleRunsWithoutPopulationLackingAGroup) {
    const fs::path src = fs::path(ZANTO_SOURCE_DIR) / "examples" / GetParam();
    const std::string copy = dir.file(GetParam());
    fs::copy_file(src, copy);
    ASSERT_TRUE(run({copy}));
    const auto lines = lines_without_group();
    EXPECT_TRUE(lines.empty()) << joined_lines(lines);

    // Each model year the run skipped for want of an exhaust group has no
    // vehicles in the area (one area, one calendar year: the area's
    // population is still the run's), and the warning went to console and
    // log only.
    const int cy = cal_year_of(src);
    ASSERT_GE(cy, 2000);
    std::string with_vehicles;
    int placeholders = 0;
    for (const ExhaustSumWarning& w : exhaust_sum_warnings()) {
        EXPECT_LT(w.sum, 0.001f) << w.model_year << " class " << w.veh_class;
        ASSERT_TRUE(w.veh_class >= 1 && w.veh_class <= kVehClassCount);
        const int age = std::min(cy - w.model_year + 1, kAgeCount);
        ASSERT_GE(age, 1);
        if (area_vehicles(age, w.veh_class) != 0.0f)
            with_vehicles += "class " + std::to_string(w.veh_class) + " model year " + std::to_string(w.model_year) +
                             ": " + std::to_string(area_vehicles(age, w.veh_class)) + " vehicles\n";
        placeholders += w.veh_class >= 17;
    }
    EXPECT_TRUE(with_vehicles.empty()) << with_vehicles;
    // Every model year of the five placeholder classes is skipped.
    EXPECT_EQ(placeholders, 5 * (cy - std::max(1965, cy - 45) + 1));
    EXPECT_FALSE(evap_sum_warned());
    for (const auto& box : boxes()) EXPECT_EQ(box.request.text.find("tech group fractions"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleFuelCoherenceTest,
                         ::testing::Values("territory-annual.inp", "territory-detail.inp", "territory-rates.inp"));

// The population build and the technology-fraction check of every model year
// of every class in each calendar year 2000 to 2040 of a TALVEK scenario of
// the territory; the emission steps are not needed for this.
class LongRunFuelCoherenceTest : public PopFixture {
protected:
    void TearDown() override {
        engine::SPDFRAC_AVG().zero();
        PopFixture::TearDown();
    }
};

TEST_F(LongRunFuelCoherenceTest, EveryCalendarYearFrom2000To2040) {
    scen.mode = scenario::kModeTalvek;
    scen.talvek_rpt.fill(false);
    scenario::IMAreaSched sched;
    int model_years = 0;
    int empty_rows = 0;
    int emptied_by_forecast = 0;
    std::string with_vehicles;
    for (int cy = 2000; cy <= 2040; ++cy) {
        prepare_scenario();
        RunPosition pos = step_for(cy);
        run::Begin_CY(scen, pos);
        pos.area_index = 1;
        pos.sub_area = 0;
        run::Begin_Area(scen, pos, sched);
        for (int cls = 1; cls <= kVehClassCount; ++cls) {
            if (!scen.veh(index_from<VehClass>(cls))) continue;
            pos.veh_class = index_from<VehClass>(cls);
            int state = -1;
            while (run::NextModelYear(scen, pos, state)) {
                engine::Check_Tech_Fracs(scen, pos);
                ++model_years;
                if (engine::TG_SLOTS().exh.id(1) > 0) continue;
                ++empty_rows;
                if (cls <= 16) ++emptied_by_forecast;
                if (area_vehicles(pos.age, cls) != 0.0f)
                    with_vehicles += "CY " + std::to_string(cy) + " class " + std::to_string(cls) + " model year " +
                                     std::to_string(pos.model_year) + ": " +
                                     std::to_string(area_vehicles(pos.age, cls)) + " vehicles\n";
            }
        }
    }
    EXPECT_GT(model_years, 41 * 16 * 36);
    const auto lines = lines_without_group();
    EXPECT_TRUE(lines.empty()) << joined_lines(lines);

    // Model years without an exhaust group hold no vehicles; each gives one
    // warning of a sum of 0, and no other sum is off.
    EXPECT_TRUE(with_vehicles.empty()) << with_vehicles;
    EXPECT_GT(emptied_by_forecast, 0);
    const auto warnings = exhaust_sum_warnings();
    EXPECT_EQ(static_cast<int>(warnings.size()), empty_rows);
    for (const ExhaustSumWarning& w : warnings) EXPECT_LT(w.sum, 0.001f) << w.model_year << " class " << w.veh_class;
    EXPECT_FALSE(evap_sum_warned());
}

}  // namespace
}  // namespace zanto::test
