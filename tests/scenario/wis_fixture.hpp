// Shared fixture of the data-edit tests: a By-Area scenario of the
// territory's sub-area, an editor context, the program data of that sub-area
// filled with known values, and area-average weather tables of the test's
// own behind the access the edits use.
#pragma once

#include "scen_fixture.hpp"

#include "core/numeric.hpp"
#include "core/text.hpp"
#include "data/activity.hpp"
#include "data/climate_tables.hpp"
#include "data/default_tables.hpp"
#include "data/tg_fractions.hpp"
#include "engine/activity/activity_sums.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/factors/tg_slots.hpp"
#include "scenario/areas.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_apply.hpp"
#include "scenario/wis_types.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace zanto::scenario::test {

inline constexpr int kSub = 43;  // the territory's sub-area

// An edit of the item type with an array of the given extents, every value
// set to `value`.
inline WISItem ArrayEdit(int type, std::array<std::int32_t, 4> dims, float value) {
    WISItem e;
    e.item_type = type;
    e.array.emplace(dims);
    e.array->values.assign(e.array->values.size(), value);
    return e;
}

class WISFixture : public ScenarioFixture {
protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        reset_wis_state();
        InitScenDefaults(scen);
        scen.area_method = 1;
        scen.area_type = 4;
        scen.area_number = 38;
        Area_LoopList_TypeNum(4, 38);
        area_avg_weather_hook() = [this](AreaAvgWeather kind, int index) -> std::span<float> {
            if (kind == AreaAvgWeather::Rvp) {
                if (index < 1965 || index > 2040) return {};
                return {rvp_avg.data() + static_cast<std::size_t>(index - 1965) * 15, 15};
            }
            if (index < 1 || index > 15) return {};
            auto& t = kind == AreaAvgWeather::Temperature ? temp_avg : rh_avg;
            return {t.data() + static_cast<std::size_t>(index - 1) * 24, 24};
        };
        temp_avg.fill(0.0f);
        rh_avg.fill(0.0f);
        rvp_avg.fill(0.0f);
        data::TEMP_PROFILE().zero();
        data::RH_PROFILE().zero();
        data::RVP_TABLE().zero();
    }
    void TearDown() override {
        area_avg_weather_hook() = nullptr;
        reset_wis_state();
        ScenarioFixture::TearDown();
    }

    static void reset_wis_state() {
        ResetEditFlags();
        StoreEditorCtx(false, false);
        VQUnitsFlag() = false;
        ScenFileVersion() = Version{3, 1, 0, 0};
        engine::Reset_Sum_Warnings();
    }

    // The editor context of a By-Area edit of the territory's sub-area.
    static WISAppliesTo Context() {
        WISAppliesTo c;
        c.scen_no = 1;
        c.cal_year = 2020;
        c.season = 7;
        c.area_method = 1;
        c.area_type = 4;
        c.area_number = 38;
        c.sub_area = kSub;
        c.veh_class = 3;
        c.model_year = 2005;
        c.myr_index = 41;
        c.fuel = 2;
        return c;
    }

    // Known, distinct, positive values in every activity cell of a sub-area
    // (and its accrual), times a factor.
    static void FillActivity(int sub, float factor) {
        using data::AREA_IDLE;
        using data::AREA_STARTS;
        using data::AREA_VKT;
        for (int f = 1; f <= 3; ++f)
            for (int v = 1; v <= 21; ++v)
                for (int a = 1; a <= 45; ++a) {
                    const VehClass c = index_from<VehClass>(v);
                    const Fuel fu = index_from<Fuel>(f);
                    const float base = factor * static_cast<float>(1 + (a * 7 + v * 3 + f * 11) % 17);
                    data::ALL_AREA_AGE_POP()(Age{a}, c, fu, SubArea{sub}) = 100.0f * base;
                    data::ACCRUAL_AGE()(Age{a}, fu, c, SubArea{sub}) = 1000.0f * base;
                    for (int h = 1; h <= 24; ++h) {
                        const float hour = static_cast<float>(1 + (h * 5 + a) % 7);
                        AREA_VKT()(Hour{h}, Age{a}, c, fu, SubArea{sub}) = 10.0f * base * hour;
                        AREA_STARTS()(Age{a}, Hour{h}, c, fu, SubArea{sub}) = base * hour;
                        AREA_IDLE()(Age{a}, Hour{h}, c, fu, SubArea{sub}) = factor * hour;
                    }
                }
    }

    // Hourly speed fractions of a class in the sub-area's table: 18 bins per
    // hour that sum to 1, stored with scheme code 5.
    static void FillSpeedFracs(int veh_class, int sub, int shift) {
        for (int h = 1; h <= 24; ++h) {
            float sum = 0.0f;
            for (int b = 1; b <= 18; ++b) sum += static_cast<float>(1 + (b + h + shift) % 5);
            for (int b = 1; b <= 18; ++b)
                engine::SPDFRAC_SUB()(b, Hour{h}, index_from<VehClass>(veh_class), 1, SubArea{sub}) =
                    static_cast<float>(1 + (b + h + shift) % 5) / sum;
            engine::SPDFRAC_SUB()(engine::kSpeedCodeCell, Hour{h}, index_from<VehClass>(veh_class), 1, SubArea{sub}) = 5.0f;
        }
    }

    static bool Near(float a, float b) { return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(b)); }

    ScenRec scen;
    std::array<float, 24 * 15> temp_avg{};
    std::array<float, 24 * 15> rh_avg{};
    std::array<float, 15 * 76> rvp_avg{};
};

}  // namespace zanto::scenario::test
