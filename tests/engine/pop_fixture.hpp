// Shared fixture of the population and activity tests: the built-in program
// data loaded once, the territory's scenario and a step for one calendar
// year, and the builds of a calendar year in run order.
#pragma once

#include "data/activity.hpp"
#include "data/reset.hpp"
#include "engine/engine_fixture.hpp"
#include "engine/activity/pop_common.hpp"
#include "engine/activity/population_steps.hpp"
#include "scenario/areas.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_apply.hpp"
#include "scenario/wis_types.hpp"

namespace zanto::test {

class PopFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        data::Reset_All_ProgData();
        scenario::ResetEditFlags();
        scenario::StoreEditorCtx(false, false);
        engine::ResetPopEditFlags();
        scenario::InitScenDefaults(scen);
        scen.scen_no = 1;
        scen.area_method = scenario::kAreaMethodOneCounty;
        scen.area_type = scenario::kAreaTypeCounty;
        scen.area_number = scenario::kTerritoryCounty;
    }

    RunPosition step_for(int cal_year, int base_year = -1) const {
        RunPosition p;
        p.scenario = 1;
        p.cal_year = cal_year;
        p.base_year = base_year;
        p.season = 15;
        p.area_method = scen.area_method;
        p.area_type = scen.area_type;
        p.area_number = scen.area_number;
        return p;
    }

    // The population and activity of a calendar year, as the start of a
    // calendar year builds them.
    void build_year(int cal_year, int base_year = -1) {
        RunPosition p = step_for(cal_year, base_year);
        engine::WIS_Read_Pop(scen, p);
        engine::Area_Activity(scen, p);
        engine::Area_Hourly_Activity(scen, p);
    }

    // The scenario preparation's part that the population build sees.
    void prepare_scenario() {
        data::Load_ProgConst_Defaults();
        scenario::WIS_ApplyScenEdits(scen);
    }

public:
    static float pop(int a, int v, int f, int d = 43) {
        return data::ALL_AREA_AGE_POP()(Age{a}, index_from<VehClass>(v), index_from<Fuel>(f), SubArea{d});
    }

protected:
    scenario::ScenRec scen;
};

}  // namespace zanto::test
