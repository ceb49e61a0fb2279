// The diurnal profile editor's tests start from flat weather.
#pragma once

#include "data/climate_tables.hpp"
#include "engine/activity/area_average.hpp"
#include "ui/dialogs/dialog_fixture.hpp"

namespace zanto::test {

// Degrees F of a temperature given in degrees C (the tables hold degrees F).
inline float F(float c) { return c * 9.0f / 5.0f + 32.0f; }

// The dialog side over flat weather: 20 C, 50 percent humidity and an RVP of
// 9 psi in the program data and in the area average alike.
class FlatWeatherFixture : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        data::TEMP_PROFILE().fill(F(20.0f));
        data::RH_PROFILE().fill(50.0f);
        data::RVP_TABLE().fill(9.0f);
        engine::AREA1_TEMP().fill(F(20.0f));
        engine::AREA1_RH().fill(50.0f);
        engine::AREA1_RVP().fill(9.0f);
    }
};

}  // namespace zanto::test
