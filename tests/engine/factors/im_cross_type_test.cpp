// The I/M regime model gives one answer whichever scenario type asks: the
// same calendar year, area and I/M schedule run as a ZANTO, a TALVEK and a
// QUILMARD scenario give every class, model year and technology group the
// same basic rates with I/M (exhaust sets before and after the year's
// inspection) and the same evaporative regime fractions with I/M.
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/factors/im_run_fixture.hpp"
#include "engine/work/work_arrays.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace zanto::test {
namespace {

using engine::RUN_ARRAYS;

const char* const kHeader =
    "ZantoVQ42-Header\n"
    "    Version 3 1 0 0\n"
    "    Scenario-Count 1\n"
    "    VQ-IM N 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 2020 0 0 "
    "2020 0 0 2020 0 0 2020\n"
    "    VQUNITS Y\n"
    "End-Header\n";

const char* const kCommon =
    "    Area-Method By-Area\n"
    "    Area-Type ZUR\n"
    "    Area-Number 38 [Tarvessia]\n"
    "    HC-Mode TOG\n"
    "    PM-Mode PM10\n"
    "    CYr 2020\n"
    "    BYr -1\n"
    "    MYr All\n"
    "    Vehicles All\n"
    "    Season Annual\n";

const char* const kSchedule =
    "Begin-Scenario-IM\n"
    "    Begin-IM-AreaSched\n"
    "        Area-Number 43 [Tarvessia     (VQ)]\n"
    "        Schedule-Item 10 2005 1\n"
    "    End-IM-AreaSched\n"
    "End-Scenario-IM\n";

std::string scenario_text(const std::string& mode, const std::string& reports) {
    return std::string(kHeader) + "Begin-Scenario 1\n    Title I/M across the scenario types\n    Program-Mode " + mode +
           "\n" + kCommon + reports + "End-Scenario\n" + kSchedule;
}

// What one call of the model leaves at the run's age: per pollutant 1..11,
// basic mode 1..10 and set 0..3 the rates before and after the inspection
// (exhaust), or per regime and mode the fractions before and after
// (evaporative).
using Key = std::tuple<int, int, int, bool>;  // class, model year, group, evaporative
using Values = std::vector<float>;

Values values_of(const RunPosition& pos) {
    Values v;
    const engine::RunArrays& ra = RUN_ARRAYS();
    const int a = pos.age;
    if (pos.evap_tg) {
        for (int m = 1; m <= 10; ++m)
            for (int r = 1; r <= 5; ++r)
                for (const engine::EvRegFracImTable* t : {&engine::EV_REGFRAC_PRE_IM(), &engine::EV_REGFRAC_POST_IM()})
                    v.push_back((*t)(static_cast<engine::Regime>(r), static_cast<Age>(a), static_cast<BasicMode>(m),
                                     static_cast<TgSlot>(pos.tg_slot)));
        return v;
    }
    for (int p = 1; p <= 11; ++p)
        for (int m = 1; m <= 10; ++m)
            for (int set = 0; set <= 3; ++set) {
                v.push_back(ra.TG_BER_PRE_IM(Age{a}, Pollutant{p}, BasicMode{m}, TgSlot{pos.tg_slot}, RegimeSet{set}));
                v.push_back(ra.TG_BER_POST_IM(Age{a}, Pollutant{p}, BasicMode{m}, TgSlot{pos.tg_slot}, RegimeSet{set}));
            }
    return v;
}

class ImAcrossTypes : public ImRunFixture {
protected:
    std::map<Key, Values> run_type(const std::string& mode, const std::string& reports) {
        std::map<Key, Values> seen;
        engine::SetIMBERObserver([&](const RunPosition& pos) {
            if (pos.age < 1 || pos.cal_year != 2020) return;
            seen.emplace(Key{index_value(pos.veh_class), pos.model_year, pos.tg, pos.evap_tg != 0}, values_of(pos));
        });
        const std::string file = dir.file(mode + ".inp");
        std::ofstream(file) << scenario_text(mode, reports);
        EXPECT_TRUE(run({file})) << mode;
        engine::SetIMBERObserver({});
        return seen;
    }

    TempDir dir;
};

TEST_F(ImAcrossTypes, SameBasicRatesWithIMInAllThreeTypes) {
    const std::map<Key, Values> zanto = run_type("Zanto", "    Zanto-Reports BIN\n    Zanto-Speed 30\n"
                                                          "    Zanto-Temps 20\n    Zanto-RH 50\n");
    const std::map<Key, Values> talvek = run_type("Talvek", "    Talvek-Reports TVK_Standard\n    Talvek-Daily\n");
    const std::map<Key, Values> quilmard =
        run_type("Quilmard", "    Quilmard-Reports OUT_NoIM\n    Quilmard-BagOptions UC_Bag_2\n"
                             "    Quilmard-CorrectionFactors Uncorrected\n");
    ASSERT_FALSE(zanto.empty());
    int compared = 0, inspected = 0;
    for (const auto& [key, z] : zanto) {
        const auto t = talvek.find(key);
        const auto q = quilmard.find(key);
        if (t == talvek.end() || q == quilmard.end()) continue;
        ++compared;
        const auto [cls, my, tg, evap] = key;
        const std::string where = "class " + std::to_string(cls) + " MY " + std::to_string(my) + " group " +
                                  std::to_string(tg) + (evap ? " (evaporative)" : " (exhaust)");
        EXPECT_EQ(t->second, z) << "TALVEK differs from ZANTO: " << where;
        EXPECT_EQ(q->second, z) << "QUILMARD differs from ZANTO: " << where;
        // A model year inspected since the schedule began: after-inspection
        // rates differ from those before somewhere.
        for (std::size_t i = 0; i + 1 < z.size(); i += 2) inspected += z[i] != z[i + 1];
        if (HasFailure()) break;
    }
    EXPECT_GT(compared, 100);
    EXPECT_GT(inspected, 0);
}

}  // namespace
}  // namespace zanto::test
