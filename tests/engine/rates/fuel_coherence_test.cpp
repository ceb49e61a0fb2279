// The built-in fleet is coherent by fuel: no model year of any class holds
// vehicles of a fuel for which its exhaust fractions have no group, neither in
// the examples as they are run nor in any calendar year from 2000 to 2040
// (base years, the back-cast before them and the forecast after them, with the
// replacement programmes of the forecast).
#include "data/reset.hpp"
#include "engine/run/begin_steps.hpp"
#include "engine/run/inv_acc.hpp"
#include "engine/run/step_iterators.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/rates/check_tech_fracs.hpp"
#include "engine/pop_fixture.hpp"
#include "engine/run_fixture.hpp"
#include "scenario/im_programs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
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
    for (int cy = 2000; cy <= 2040; ++cy) {
        prepare_scenario();
        RunPosition pos = step_for(cy);
        engine::Begin_CY(scen, pos);
        pos.area_index = 1;
        pos.sub_area = 0;
        engine::Begin_Area(scen, pos, sched);
        for (int cls = 1; cls <= kVehClassCount; ++cls) {
            if (!scen.veh(index_from<VehClass>(cls))) continue;
            pos.veh_class = cls;
            int state = -1;
            while (engine::NextModelYear(scen, pos, state)) {
                engine::Check_Tech_Fracs(scen, pos);
                ++model_years;
            }
        }
    }
    EXPECT_GT(model_years, 41 * 16 * 36);
    const auto lines = lines_without_group();
    EXPECT_TRUE(lines.empty()) << joined_lines(lines);
}

}  // namespace
}  // namespace zanto::test
