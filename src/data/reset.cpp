// The program-data reset, the program-constant loading and the I/M defaults.
#include "data/reset.hpp"

#include "core/hooks.hpp"
#include "data/basic_rate_tables.hpp"
#include "data/dcv_tables.hpp"
#include "data/im_repair_tables.hpp"
#include "data/exh_cf_tables.hpp"
#include "data/default_tables.hpp"
#include "data/evap_rate_tables.hpp"
#include "data/profile_tables.hpp"
#include "data/step_trace.hpp"
#include "data/survival.hpp"
#include "data/tg_fractions.hpp"
#include "scenario/im_programs.hpp"

namespace zanto::data {

namespace {

// Constant-initialised, so an installation during the program's start-up
// always finds it in place.
RegimeGrowthReset g_regime_growth_reset = nullptr;

std::uint32_t g_resets = 0;

void reset_regime_growth() {
    if (g_regime_growth_reset) g_regime_growth_reset();
}

// A cooperative stop point.
void stop_point() {
    TraceStep("StopCheck");
    hooks::stop_check();
}

// Calls one loader, reporting it to the step trace first.
template <class Fn>
void step(const char* routine, Fn fn) {
    TraceStep(routine);
    fn();
}

void load_prog_const() {
    stop_point();
    step("IMCopyConstDefaults", scenario::IMCopyConstDefaults);
    stop_point();
    step("Load_Evap_TG_Fracs", Load_Evap_TG_Fracs);
    stop_point();
    step("Load_Exh_TG_Fracs", Load_Exh_TG_Fracs);
    stop_point();
    step("Load_Accrual_Defaults", Load_Accrual_Defaults);
    stop_point();
    step("Load_StartRate_Defaults", Load_StartRate_Defaults);
    stop_point();
    step("Load_SpeedDist_Defaults", Load_SpeedDist_Defaults);
    stop_point();
    step("Load_RVP_Defaults", Load_RVP_Defaults);
    stop_point();
    step("Load_Temp_Defaults", Load_Temp_Defaults);
    stop_point();
    step("Load_RH_Defaults", Load_RH_Defaults);
    stop_point();
}

void set_im_defaults() {
    step("IMSetDefaults", scenario::IMSetDefaults);
    scenario::IMAreaDataTable& areas = scenario::IMAreaData();
    for (int sa = 1; sa <= scenario::kIMAreaCount; ++sa) {
        areas.area(sa).item_count = 1;
        areas.area(sa).item(1).key = 0;
    }
}

}  // namespace

void SetRegimeGrowthReset(RegimeGrowthReset reset) noexcept { g_regime_growth_reset = reset; }

std::uint32_t ProgDataResets() noexcept { return g_resets; }

void Reset_All_ProgData() {
    ++g_resets;
    stop_point();
    step("Load_IM_StringencyRate_Defaults", Load_IM_StringencyRate_Defaults);
    step("Load_IM_ChecksRate_Defaults", Load_IM_ChecksRate_Defaults);
    step("Load_IM_TestRate_Defaults", Load_IM_TestRate_Defaults);
    stop_point();
    step("Load_PopBase_Defaults", Load_PopBase_Defaults);
    step("Zero_PopBase_AllArea", Zero_PopBase_AllArea);
    stop_point();
    step("Load_Pop_Growth_Defaults", Load_Pop_Growth_Defaults);
    step("Reset_Growth_AllArea", Reset_Growth_AllArea);
    stop_point();
    step("Reset_PopArrays", Reset_PopArrays);
    stop_point();
    step("Load_Hourly_Profiles", Load_Hourly_Profiles);
    stop_point();
    step("Surv_Zero_To_One", Surv_Zero_To_One);
    // The survival and regime-growth tables start every input file from the
    // built-in values, so a user data file of one input file does not reach
    // the next.
    step("Surv_Restore_Defaults", Surv_Restore_Defaults);
    step("Reset_RegimeGrowth_Defaults", reset_regime_growth);
    step("Load_AreaWeight_Defaults", Load_AreaWeight_Defaults);
    step("Load_EvapTemp_Defaults", Load_EvapTemp_Defaults);
    step("Load_SCF_Defaults", Load_SCF_Defaults);
    step("Load_Rate_Defaults", Load_Rate_Defaults);
    step("Set_IM_Defaults", set_im_defaults);
    step("Load_ProgConst_Defaults", load_prog_const);
    step("Reset_DCV_Year_TG", Reset_DCV_Year_TG);
    step("Reset_DCV_Programs", Reset_DCV_Programs);
}

void Load_ProgConst_Defaults() { load_prog_const(); }

void Set_IM_Defaults() { set_im_defaults(); }

void Load_Rate_Defaults() {
    // The built-in coefficient tables of the emission-rate steps, one loader
    // a line.
    Load_BER_Defaults();
    Load_EvapRate_Defaults();
    Load_IM_Repair_Defaults();
    Load_ExhCF_Defaults();
}

}  // namespace zanto::data
