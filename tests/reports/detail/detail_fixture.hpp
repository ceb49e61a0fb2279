// Shared fixture of the detailed-type report tests: a QUILMARD scenario with
// its run arrays allocated, the report channels 51 to 54 pointed at files of
// a temporary folder, the area averages and flex ages put back to zero
// around each test, and helpers that fill the calculation's results by hand.
#pragma once

#include "core/channels.hpp"
#include "core/message_fixture.hpp"
#include "core/options.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/work/work_arrays.hpp"
#include "reports/report_output.hpp"
#include "scenario/areas.hpp"
#include "scenario/scen_rec.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zanto::test {

class DetailReportFixture : public MessageFixture {
protected:
    using Lines = std::vector<std::string>;

    void SetUp() override {
        MessageFixture::SetUp();
        saved_name_ = scenario::ProgramName();
        saved_version_ = scenario::ProgramVersionText();
        scenario::ProgramName() = "Zanto-VQ";
        scenario::ProgramVersionText() = "V3.1.0.0";
        scenario::InitScenDefaults(scen);
        scen.mode = scenario::kModeQuilmard;
        scen.title = "Detail test";
        scen.quilmard_rpt.fill(false);
        scen.myr.fill(false);
        scen.bag_option = 6;
        scen.correction_option = 2;
        scen.hc_mode = 1;
        scen.im_sched_count = 0;  // no I/M unless a test gives a schedule
        ASSERT_TRUE(engine::AllocRunArrays(scen));
        clear_area();
        pos.cal_year = 2020;
        pos.season = 15;
        pos.area_method = scenario::kAreaMethodOneCounty;
        pos.area_type = 4;
        pos.area_number = 38;
        pos.area_index = 1;
        pos.sub_area = 43;
        pos.veh_class = index_from<VehClass>(1);
        pos.set_stamp("2019/12/18 10:30:05");
        reports::ResetReportWarnings();
    }
    void TearDown() override {
        for (int unit = 51; unit <= 54; ++unit) channels().close(unit);
        engine::DeallocRunArrays();
        clear_area();
        scenario::ProgramName() = saved_name_;
        scenario::ProgramVersionText() = saved_version_;
        reports::ResetReportWarnings();
        MessageFixture::TearDown();
    }
    static void clear_area() {
        engine::AreaAverages& a = engine::Area1();
        a.vkt_agefrac.fill(0.0f);
        a.starts_agefrac.fill(0.0f);
        a.pop_agefrac.fill(0.0f);
        a.odo.fill(0.0f);
        a.odo_avg.fill(0.0f);
        engine::NEGNORM_AGE_MY().fill(0);
    }

    // Points a channel at a file of the folder (replaced).
    std::string open(int unit, const std::string& name) {
        const std::string path = dir.file(name);
        EXPECT_EQ(channels().open(unit, path, OpenMode::Write), kStatusOk);
        return path;
    }
    // Closes the channel and reads its file back.
    Lines take(int unit, const std::string& path) {
        channels().close(unit);
        return file_lines(path);
    }

    static engine::RunArrays& ra() { return engine::RUN_ARRAYS(); }

    // Compares with a golden file of tests/fixtures/reports/detail;
    // ZANTO_UPDATE_GOLDEN=1 rewrites it.
    static void expect_golden(const Lines& lines, const std::string& name) {
        test::ExpectGolden(lines, std::filesystem::path(ZANTO_TEST_DATA_DIR) / "reports" / "detail" / name);
    }

    static bool console_has(std::string_view text) {
        for (const std::string& line : headless().console.lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    static std::vector<std::string> split(const std::string& s, char sep) {
        std::vector<std::string> out;
        std::string cur;
        for (char c : s) {
            if (c == sep) {
                out.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        out.push_back(cur);
        return out;
    }

    scenario::ScenRec scen;
    RunPosition pos;
    TempDir dir;
    std::string saved_name_, saved_version_;
};

}  // namespace zanto::test
