// Shared fixture of the run-driver tests: a fresh message and log state, the
// run's hooks installed, an empty batch list and scenario set, the step trace
// recorded, and small scenario files written into a temporary folder.
#pragma once

#include "core/message_fixture.hpp"
#include "data/step_trace.hpp"
#include "run/run_driver.hpp"
#include "run/run_status.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/command_line.hpp"
#include "scenario/scen_file_reader.hpp"

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zanto::test {

// A blank scenario of a type with no report option set.
inline scenario::ScenRec scen_of_mode(int mode) {
    scenario::ScenRec s;
    scenario::InitScenRec(s);
    s.mode = mode;
    s.talvek_rpt.fill(false);
    s.zanto_rpt.fill(false);
    s.quilmard_rpt.fill(false);
    return s;
}
// The same with as many temperatures, speeds and humidities in its lists.
inline scenario::ScenRec scen_of_mode(int mode, int condition_count) {
    scenario::ScenRec s = scen_of_mode(mode);
    s.temp_count = s.speed_count = s.rh_count = condition_count;
    return s;
}

// One recorded step: the routine and its argument.
using Step = std::pair<std::string, int>;

class RunFixture : public MessageFixture {
protected:
    void SetUp() override {
        MessageFixture::SetUp();
        clean();
        run::InstallRunHooks();
        data::SetStepTraceHook([this](std::string_view routine, int arg) {
            steps.emplace_back(std::string(routine), arg);
            if (on_step) on_step(routine, arg);
        });
    }
    void TearDown() override {
        data::SetStepTraceHook({});
        clean();
        MessageFixture::TearDown();
    }
    void clean() {
        scenario::BatchList().clear();
        scenario::ResetScenSet();
        run::RunControl().stop_request = false;
        run::RunControl().quit_request = false;
        engine::DeallocRunArrays();
        run::CloseAllUnits();
        run::ResetStatusPage();
        engine::SetRunArrayAllocator(nullptr);
    }

    // Writes a scenario file of one scenario with the given body lines.
    std::string write_scen(const std::string& name, const std::vector<std::string>& scenarios) {
        std::ofstream out(dir.file(name));
        out << "ZantoVQ42-Header\n    Version 3 1 0 0\n    Scenario-Count " << scenarios.size() << "\n";
        out << "    VQ-IM N";
        for (int i = 0; i < 13; ++i) out << " 0 0 2020";
        out << "\n    VQUNITS Y\nEnd-Header\n";
        int n = 0;
        for (const std::string& body : scenarios) {
            out << "Begin-Scenario " << ++n << "\n";
            out << "    Title Test scenario " << n << "\n";
            out << body;
            out << "End-Scenario\n";
        }
        return dir.file(name);
    }

    // The body of a small scenario of a type: one calendar year, one class,
    // the model years listed.
    static std::string small_body(const std::string& mode, const std::string& reports,
                                  const std::string& myrs = "2019 2020", const std::string& extra = "") {
        std::string b = "    Program-Mode " + mode + "\n";
        b += "    Area-Method One-County\n    Area-Type ZUR\n    Area-Number 38\n";
        b += "    HC-Mode TOG\n    PM-Mode PM10\n    CYr 2020\n    BYr -1\n";
        b += "    MYr " + myrs + "\n    Vehicles PC\n    Season Annual\n";
        b += reports;
        if (mode == "Zanto") b += "    Zanto-Speed 10 20\n    Zanto-Temps 15\n    Zanto-RH 50\n";
        if (mode == "Quilmard")
            b += "    Quilmard-BagOptions UC_Bag_2\n    Quilmard-CorrectionFactors Uncorrected\n";
        return b + extra;
    }

    // Runs the batch on this thread as the calculation thread.
    bool run(const std::vector<std::string>& files) {
        for (const std::string& f : files) scenario::BatchList().append(f);
        steps.clear();
        return run::RunCalcBody();
    }

    // The routines recorded, in order, among those named.
    std::vector<Step> steps_of(const std::vector<std::string>& names) const {
        std::vector<Step> out;
        for (const Step& s : steps)
            for (const std::string& n : names)
                if (s.first == n) out.push_back(s);
        return out;
    }
    int step_count(const std::string& name) const {
        int n = 0;
        for (const Step& s : steps) n += s.first == name;
        return n;
    }

    static bool console_has(std::string_view text) {
        for (const std::string& line : headless().console.lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    static bool console_has_line(std::string_view text) {
        for (const std::string& line : headless().console.lines())
            if (line == text) return true;
        return false;
    }

    TempDir dir;
    std::vector<Step> steps;
    std::function<void(std::string_view, int)> on_step;
};

}  // namespace zanto::test
