// The example scenarios of the three types run with every evaporative rate,
// loss and factor finite and not negative, checked at the end of each model
// year while the run work arrays hold them.
#include "run/run_driver.hpp"

#include "engine/factors/evap_rates.hpp"
#include "engine/run_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace zanto::test {
namespace {

namespace fs = std::filesystem;

class EvapExamples : public RunFixture {};

// First bad value of an array, or empty.
std::string first_bad(const engine::RunArray& a) {
    if (!a.allocated()) return {};
    const float* p = a.data();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!std::isfinite(p[i]) || p[i] < 0.0f) return std::string(a.name()) + "[" + std::to_string(i) + "] = " + std::to_string(p[i]);
    return {};
}

TEST_F(EvapExamples, EveryEvaporativeValueIsFinite) {
    for (const char* name : {"territory-annual.inp", "territory-rates.inp", "territory-detail.inp"}) {
        SCOPED_TRACE(name);
        const fs::path src = fs::path(ZANTO_SOURCE_DIR) / "examples" / name;
        const std::string file = dir.file(name);
        fs::copy_file(src, file, fs::copy_options::overwrite_existing);
        int checked = 0;
        std::string bad;
        on_step = [&](std::string_view routine, int arg) {
            if (routine != "StopPoint" || arg != 6 || !bad.empty()) return;
            engine::RunArrays& r = engine::RUN_ARRAYS();
            for (const engine::RunArray* a : {&r.EVAP_CF, &r.EV_HTSK, &r.EV_RUNLS, &r.EV_REST, &r.EV_REST_ALL,
                                              &r.EV_DIUR, &r.EV_DIUR_ALL})
                if (bad.empty()) bad = first_bad(*a);
            for (float v : engine::EV_RUNLS_TRIP().raw())
                if (bad.empty() && !(std::isfinite(v) && v >= 0.0f)) bad = "EV_RUNLS_TRIP " + std::to_string(v);
            ++checked;
        };
        ASSERT_TRUE(run({file}));
        on_step = nullptr;
        EXPECT_EQ(engine::LastBatchTally().failed, 0);
        EXPECT_GT(checked, 10);
        EXPECT_TRUE(bad.empty()) << bad;
        EXPECT_FALSE(console_has("Non-finite"));
        EXPECT_FALSE(console_has("Calc_Evap_TG_BER"));
        EXPECT_FALSE(console_has("EvapTempRVPCF"));
    }
}

}  // namespace
}  // namespace zanto::test
