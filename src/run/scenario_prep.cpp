// Scenario preparation.
#include "run/scenario_prep.hpp"

#include "core/hooks.hpp"
#include "core/units.hpp"
#include "data/reset.hpp"
#include "data/step_trace.hpp"
#include "engine/activity/population.hpp"
#include "engine/activity/scenario_data.hpp"
#include "engine/factors/basic_rates.hpp"
#include "engine/factors/no2_ratio.hpp"
#include "run/report_units.hpp"
#include "run/run_driver.hpp"
#include "scenario/wis_apply.hpp"

namespace zanto::run {

// The run layer drives the engine's subsystems, named as they name themselves.
using namespace engine;

namespace {

constexpr float kTempUnset = -999.0f;
constexpr float kSpeedUnset = -1.0f;

}  // namespace

int& CurScenNumber() {
    static int n = -1;
    return n;
}

scenario::ScenRec*& CurScen() {
    static scenario::ScenRec* s = nullptr;
    return s;
}

void ClearCurScen() {
    CurScen() = nullptr;
    CurScenNumber() = -1;
}

void ConvertTempsCtoF(scenario::ZantoList& temps) {
    for (float& t : temps.raw())
        if (t != kTempUnset) t = units::CelsiusToFahrenheit(t);
}

void ConvertSpeedsKmhToMph(scenario::ZantoList& speeds) {
    for (float& s : speeds.raw())
        if (s != kSpeedUnset) s = s * units::kMilesPerKm;
}

void PrepareScenRun(scenario::ScenRec& scen, RunPosition&) {
    data::Set_IM_Defaults();
    data::Load_ProgConst_Defaults();
    // The user data files of the scenario and of those before it in the file.
    Apply_User_Files(scenario::ScenList(), scen);
    data::TraceStep("WIS_ApplyScenEdits");
    scenario::WIS_ApplyScenEdits(scen);
    // Every calendar year's technology-fraction rewrites start from the
    // fractions as the scenario's edits left them.
    Save_Scen_TG_Fracs(scen);
    OpenReportFiles(CurrentInputFile(), scen);
    hooks::stop_check();
    CurScenNumber() = scen.scen_no;
    CurScen() = &scen;
    Reset_BER_Notices();
    Reset_NO2_Notices();
    ConvertTempsCtoF(scen.temps);
    ConvertSpeedsKmhToMph(scen.speeds);
}

}  // namespace zanto::run
