// Shared fixture of the evaporative tests: the built-in data of a reset, the
// run work arrays of a TALVEK, QUILMARD or ZANTO scenario, and a hand-set area
// (hourly temperatures, vapour pressure, odometer) and step position.
#pragma once

#include "data/basic_rate_tables.hpp"
#include "data/evap_rate_tables.hpp"
#include "data/evap_tables.hpp"
#include "data/hourly_profiles.hpp"
#include "data/reset.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/run_fixture.hpp"
#include "engine/engine_fixture.hpp"
#include "engine/factors/soak_time.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/rates/check_tech_fracs.hpp"
#include "engine/work/work_arrays.hpp"

namespace zanto::test {

// The hot-soak time factor of a regime at an hour 1..24 of the class, and
// at a parked-time bin 1..180 of the whole day, as the evaporative factors
// take them.
inline float SoakHourFactor(engine::Regime r, int hour, VehClass c) {
    engine::HotSoakHourFactors all;
    engine::HotSoakTimeCF_Hours(c, all);
    return all(r, Hour{hour});
}
inline float SoakBinFactor(engine::Regime r, VehClass c, int bin) {
    engine::HotSoakBinFactors all;
    engine::HotSoakTimeCF_Bins(c, bin, all);
    return all(r, bin);
}

class EvapFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        data::Reset_All_ProgData();
        scen = blank_scen(scenario::kModeTalvek, 0);
        pos.cal_year = 2020;
        pos.season = 15;
        pos.veh_class = index_from<VehClass>(1);
        pos.model_year = 2015;
        pos.model_year_index = 2015 - 1964;
        pos.age = 6;
        pos.evap_tg = true;
        pos.tg_slot = 1;
        pos.tg = 1;
        pos.fuel = index_from<Fuel>(1);
        set_area(75.0f, 9.0f, 1.0f);
        set_group(1, 1);
        engine::AgeRange() = {1, 3};
    }
    void TearDown() override {
        engine::DeallocRunArrays();
        EngineFixture::TearDown();
    }

    static scenario::ScenRec blank_scen(int mode, int temps) {
        scenario::ScenRec s = test::scen_of_mode(mode);
        s.temp_count = temps;
        return s;
    }

    // A scenario of the type with its run work arrays; ZANTO with the list of
    // temperatures (degrees F).
    void use_talvek() {
        engine::DeallocRunArrays();
        scen = blank_scen(scenario::kModeTalvek, 0);
        ASSERT_TRUE(engine::AllocRunArrays(scen));
    }
    // The hourly layout of every age (QUILMARD); TALVEK's holds one age.
    void use_quilmard() {
        engine::DeallocRunArrays();
        scen = blank_scen(scenario::kModeQuilmard, 0);
        ASSERT_TRUE(engine::AllocRunArrays(scen));
    }
    void use_zanto(std::initializer_list<float> temps_f) {
        engine::DeallocRunArrays();
        scen = blank_scen(scenario::kModeZanto, static_cast<int>(temps_f.size()));
        int i = 0;
        for (float t : temps_f) scen.temps(++i) = t;
        ASSERT_TRUE(engine::AllocRunArrays(scen));
    }

    // Every hour of every month at one temperature, one RVP in every season
    // slot and year, and an odometer rising by `odo_per_age` per year.
    static void set_area(float temp_f, float rvp_psi, float odo_per_age) {
        engine::AREA1_TEMP().fill(temp_f);
        engine::AREA1_RVP().fill(rvp_psi);
        for (int a = 1; a <= 45; ++a)
            for (Fuel f : {Fuel::Petrol, Fuel::Diesel, Fuel::LPG})
                for (int c = 1; c <= 21; ++c)
                    engine::AREA1_ODO()(Age{a}, f, static_cast<VehClass>(c)) = odo_per_age * static_cast<float>(a);
    }

    void set_group(int slot, int group) {
        pos.tg_slot = slot;
        pos.tg = group;
        engine::TG_SLOTS().evap.id(slot) = group;
    }

    static float& zm(int r, int mode, int g) {
        return data::BER_ZM(static_cast<engine::Regime>(r))(Pollutant::EvapHC, static_cast<BasicMode>(mode),
                                                             static_cast<TechGroup>(g));
    }
    static float& dr(int r, int mode, int g) {
        return data::BER_DR(static_cast<engine::Regime>(r))(Pollutant::EvapHC, static_cast<BasicMode>(mode),
                                                             static_cast<TechGroup>(g));
    }

    scenario::ScenRec scen;
    RunPosition pos;
};

}  // namespace zanto::test
