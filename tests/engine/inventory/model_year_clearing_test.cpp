// The model-year clearing of the work arrays clears only what the model
// year's steps wrote: whole runs of each scenario type check that every
// per-model-year work array (and the groups' regime-fraction tables) is all
// zero when the next model year's factors begin, and that the arrays did
// hold values before.
#include "engine/factors/evap_rates.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/inventory/inv_results.hpp"
#include "engine/work/inv_acc.hpp"
#include "engine/work/work_arrays.hpp"
#include "engine/run_fixture.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zanto::test {
namespace {

using engine::RunArray;

std::size_t nonzero_cells(const RunArray& a) {
    if (!a.allocated()) return 0;
    const float* d = a.data();
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += d[i] != 0.0f;
    return n;
}
template <class T>
std::size_t nonzero_cells_of(const T& table) {
    std::size_t n = 0;
    for (float v : table.raw()) n += v != 0.0f;
    return n;
}

class ModelYearClearingTest : public RunFixture {
protected:
    void TearDown() override {
        engine::SetInvAccFullClearing(false);
        RunFixture::TearDown();
    }
    // A file of one scenario under an I/M programme of the territory.
    std::string write_im_scen(const std::string& name, const std::string& body) {
        std::ofstream out(dir.file(name));
        out << "ZantoVQ42-Header\n    Version 3 1 0 0\n    Scenario-Count 1\n    VQ-IM Y";
        for (int i = 0; i < 4; ++i) out << " 10 20 2015";
        for (int i = 0; i < 8; ++i) out << " 0 0 2020";
        out << " 5 5 2030\n    VQUNITS Y\nEnd-Header\nBegin-Scenario 1\n    Title I/M scenario\n" << body
            << "End-Scenario\nBegin-Scenario-IM\n    Begin-IM-AreaSched\n        Area-Number 43\n"
               "        Schedule-Item 10 2005 1\n    End-IM-AreaSched\nEnd-Scenario-IM\n";
        return dir.file(name);
    }
};

TEST_F(ModelYearClearingTest, EveryWorkArrayIsClearWhenTheNextModelYearStarts) {
    struct Case {
        const char* name;
        const char* mode;
        const char* extra;  // lines replacing the class and season lines
        bool im;
    };
    const Case cases[] = {
        {"talvek-annual", "Talvek", "    Vehicles PC LGV6 HGV7 FBDD MC\n    Season Annual\n", false},
        {"talvek-july", "Talvek", "    Vehicles PC TAXI HGV8 PLB\n    Season July\n", false},
        {"talvek-im", "Talvek", "    Vehicles PC LGV3 HGV7\n    Season Annual\n", true},
        {"quilmard", "Quilmard", "    Vehicles PC HGV7\n    Season Annual\n", false},
        {"zanto", "Zanto", "    Vehicles PC LGV6 MC\n    Season Annual\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body = small_body(c.mode, "", "1990 2005 2019 2020");
        for (const std::string line : {"    Vehicles PC\n", "    Season Annual\n"}) body.erase(body.find(line), line.size());
        body += c.extra;
        // Corrected rates: QUILMARD forms the combined factors it reads.
        if (const std::size_t at = body.find("Uncorrected"); at != std::string::npos) body.replace(at, 11, "Corrected");
        std::map<std::string, int> dirty;  // model years that began with leftovers, by array
        int model_years = 0, written = 0, classes = 0, rates_written = 0;
        bool class_begins = false;
        on_step = [&](std::string_view routine, int arg) {
            engine::RunArrays& r = engine::RUN_ARRAYS();
            // A ZANTO or QUILMARD class's rates begin cleared (the first
            // model year of the class), and the class before had written
            // some.
            const bool zanto = std::string(c.mode) == "Zanto";
            const std::vector<const RunArray*> rates =
                zanto ? std::vector<const RunArray*>{&r.Grams_NO_IM, &r.Grams_IM, &r.Grams_NO2_NO_IM, &r.Grams_NO2_IM,
                                                     &r.CLASS_FUEL}
                      : std::vector<const RunArray*>{&r.MYR_RATE_NOIM, &r.MYR_RATE_IM};
            if (routine == "StopPoint" && arg == 4) {
                class_begins = true;
                for (const RunArray* a : rates) rates_written += nonzero_cells(*a) > 0;
            }
            if (routine == "StopPoint" && arg == 5 && class_begins) {
                class_begins = false;
                ++classes;
                for (const RunArray* a : rates)
                    if (nonzero_cells(*a) > 0) ++dirty[std::string(a->name())];
            }
            // The rates type clears its combined factors by forgetting the
            // blocks formed.
            const RunArray& cf = r.ALLCF.allocated() ? static_cast<const RunArray&>(r.ALLCF) : r.E_ALLCF_KIND;
            if (routine == "StopPoint" && arg == 6) written += nonzero_cells(cf) > 0;
            if (routine != "StartSoakCF") return;
            ++model_years;
            for (const RunArray* a : std::initializer_list<const RunArray*>{&cf, &r.TG_BER_NO_IM, &r.TG_BER_PRE_IM, &r.TG_BER_POST_IM, &r.EVAP_CF,
                                      &r.START_SOAK_CF})
                if (nonzero_cells(*a) > 0) ++dirty[std::string(a->name())];
            // The regime fractions of the groups and their I/M shares.
            if (nonzero_cells_of(engine::REGFRAC()) > 0) ++dirty["REGFRAC"];
            if (nonzero_cells_of(engine::EV_REGFRAC()) > 0) ++dirty["EV_REGFRAC"];
            if (nonzero_cells_of(engine::EV_REGFRAC_PRE_IM()) > 0) ++dirty["EV_REGFRAC_PRE_IM"];
            if (nonzero_cells_of(engine::EV_REGFRAC_POST_IM()) > 0) ++dirty["EV_REGFRAC_POST_IM"];
        };
        const std::string file = std::string(c.name) + ".inp";
        ASSERT_TRUE(run({c.im ? write_im_scen(file, body) : write_scen(file, {body})}));
        EXPECT_GT(model_years, 4);
        EXPECT_GT(written, 4);
        if (std::string(c.mode) == "Zanto") {
            EXPECT_EQ(classes, 3);
            EXPECT_GE(rates_written, 2 * 5);  // the rates of two classes before the next
        }
        if (std::string(c.mode) == "Quilmard") {
            EXPECT_EQ(classes, 2);
            EXPECT_EQ(rates_written, 2);  // the rates of the first class before the second
        }
        std::string left;
        for (const auto& [name, n] : dirty) left += name + " (" + std::to_string(n) + " model years) ";
        EXPECT_EQ(left, "");
    }
}

// The full clearing (every array whole) and the narrowed one give the same
// inventory, bit for bit.
TEST_F(ModelYearClearingTest, NarrowedWorkClearingGivesTheFullClearingsInventory) {
    std::vector<float> out[2];
    for (int full = 0; full <= 1; ++full) {
        engine::SetInvAccFullClearing(full == 1);
        on_step = [&](std::string_view routine, int) {
            if (routine != "Close_Area") return;
            const auto& e = engine::AREA_EMIS_NO_IM();
            out[full].insert(out[full].end(), e.data(), e.data() + e.size());
            const auto& i = engine::AREA_EMIS_IM();
            out[full].insert(out[full].end(), i.data(), i.data() + i.size());
        };
        std::string body = small_body("Talvek", "    Talvek-Hourly\n", "1975 1998 2019 2020");
        body.replace(body.find("    Vehicles PC\n"), 16, "    Vehicles PC LGV4 HGV7 FBSD MC\n");
        ASSERT_TRUE(run({write_scen("full.inp", {body})}));
    }
    ASSERT_FALSE(out[0].empty());
    ASSERT_EQ(out[0].size(), out[1].size());
    EXPECT_EQ(std::memcmp(out[0].data(), out[1].data(), out[0].size() * sizeof(float)), 0);
    double sum = 0.0;
    for (float v : out[0]) sum += v;
    EXPECT_GT(sum, 0.0);
}

// A QUILMARD run's class rates (MYR_RATE_NOIM, MYR_RATE_IM) as each class
// leaves them and as the run ends are the same, bit for bit, with the full
// clearing of every array and with the clearing of the ages written.
TEST_F(ModelYearClearingTest, NarrowedClassRateClearingGivesTheFullClearingsRates) {
    std::vector<std::vector<float>> out[2];
    const auto take = [&](int full) {
        const engine::RunArrays& r = engine::RUN_ARRAYS();
        for (const RunArray* a : {&r.MYR_RATE_NOIM, &r.MYR_RATE_IM})
            out[full].emplace_back(a->data(), a->data() + a->size());
    };
    for (int full = 0; full <= 1; ++full) {
        engine::SetInvAccFullClearing(full == 1);
        on_step = [&](std::string_view routine, int arg) {
            if (routine == "StopPoint" && arg == 4) take(full);  // a class begins: the one before as it ended
        };
        std::string body = small_body("Quilmard", "    Quilmard-Reports OUT_WithIM CYW_IMBenefits\n", "1985 2000 2012 2019 2020");
        body.replace(body.find("    Vehicles PC\n"), 16, "    Vehicles PC HGV7 MC\n");
        ASSERT_TRUE(run({write_scen("rates.inp", {body})}));
        take(full);
    }
    ASSERT_EQ(out[0].size(), out[1].size());
    ASSERT_GE(out[0].size(), 2u * 4);
    double sum = 0.0;
    for (std::size_t i = 0; i < out[0].size(); ++i) {
        ASSERT_EQ(out[0][i].size(), out[1][i].size());
        if (out[0][i].empty()) continue;  // not allocated at that point
        EXPECT_EQ(std::memcmp(out[0][i].data(), out[1][i].data(), out[0][i].size() * sizeof(float)), 0) << i;
        for (float v : out[0][i]) sum += v;
    }
    EXPECT_GT(sum, 0.0);
}

}  // namespace
}  // namespace zanto::test
