// The technology-group level is completed (whole day, derived processes and
// tables) only for the group's records of the detailed file: with or
// without those records (the model-year records asked for either way, so
// that the levels are rolled up) the model-year level it feeds and the area
// arrays come out the same, bit for bit.
#include "engine/inventory/inv_results.hpp"
#include "engine/work/inv_acc.hpp"
#include "engine/run_fixture.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace zanto::test {
namespace {

using engine::InvAcc;
using engine::kActTravel;

class TechGroupRollupTest : public RunFixture {};

TEST_F(TechGroupRollupTest, LevelsAboveTheGroupDoNotDependOnItsRecords) {
    std::vector<float> out[2];
    int completed_days = 0;
    for (int records = 0; records <= 1; ++records) {
        on_step = [&](std::string_view routine, int arg) {
            const engine::InvAccRec& a = InvAcc();
            // A record of the group reads its whole day: hour sums, done.
            if (routine == "Print_Tkn_Rec" && arg / 1000 == 1 && arg % 100 == 25) {
                const engine::DetailTable tb = index_from<engine::DetailTable>(arg / 100 % 10);
                float day = 0.0f;
                for (int t = 1; t <= 24; ++t) day += a.activity(tb, Hour{t}, kActTravel, 1);
                completed_days += day == a.activity(tb, Hour{25}, kActTravel, 1) && day > 0.0f;
            }
            // The model-year level as it is carried up: the groups' hours.
            if (routine == "Rollup_Level" && arg == 2) {
                const auto& e = a.emissions.raw();
                const auto& act = a.activity.raw();
                const auto level2 = [](const auto& raw) {
                    const auto n = static_cast<std::ptrdiff_t>(raw.size() / 5);
                    return std::make_pair(raw.begin() + n, raw.begin() + 2 * n);
                };
                for (const auto& [b, end] : {level2(e), level2(act)}) out[records].insert(out[records].end(), b, end);
            }
            if (routine != "Close_Area") return;
            for (const auto& v : {engine::AREA_EMIS_NO_IM(), engine::AREA_EMIS_IM()})
                out[records].insert(out[records].end(), v.data(), v.data() + v.size());
            const auto vkt = engine::AREA_CLASS_VKT();
            out[records].insert(out[records].end(), vkt.data(), vkt.data() + vkt.size());
        };
        std::string body = small_body(
            "Talvek", records ? "    Talvek-Reports Detail_ModelYear Detail_TechGroup\n" : "    Talvek-Reports Detail_ModelYear\n",
            "1988 2010 2020");
        body.replace(body.find("    Vehicles PC\n"), 16, "    Vehicles PC HGV7 MC\n");
        ASSERT_TRUE(run({write_scen("r.inp", {body})}));
    }
    EXPECT_GT(completed_days, 0);
    ASSERT_FALSE(out[0].empty());
    ASSERT_EQ(out[0].size(), out[1].size());
    EXPECT_EQ(std::memcmp(out[0].data(), out[1].data(), out[0].size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace zanto::test
