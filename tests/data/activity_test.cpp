// The activity arrays: shapes and index orders, one allocation reused by
// every zeroing, and zeroing by sub-area slice.
#include "data/activity.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zanto;
using namespace zanto::data;

TEST(ActivityArrays, ShapesAndIndexOrders) {
    static_assert(OdoAgeTable::size() == 198450);
    static_assert(OdoAgeVktwTable::size() == 66150);
    static_assert(AreaVktTable::size() == 6615000);
    static_assert(AreaHourAgeTable::size() == 6615000);
    static_assert(AreaAgePopTable::size() == 264600);
    // Travel has the hour first; starts and idle time the age first.
    EXPECT_EQ(AreaVktTable::offset(Hour{2}, Age{1}, VehClass::PC, Fuel::Petrol, SubArea{1}), 1u);
    EXPECT_EQ(AreaVktTable::offset(Hour{1}, Age{2}, VehClass::PC, Fuel::Petrol, SubArea{1}), 25u);
    EXPECT_EQ(AreaHourAgeTable::offset(Age{2}, Hour{1}, VehClass::PC, Fuel::Petrol, SubArea{1}), 1u);
    EXPECT_EQ(AreaHourAgeTable::offset(Age{1}, Hour{2}, VehClass::PC, Fuel::Petrol, SubArea{1}), 45u);
    // Odometer: fuel before class; population: class before fuel.
    EXPECT_EQ(OdoAgeTable::offset(Age{1}, Fuel::Diesel, VehClass::PC, SubArea{1}), 45u);
    EXPECT_EQ(AreaAgePopTable::offset(Age{1}, VehClass::TAXI, Fuel::Petrol, SubArea{1}), 45u);
    // The day slot of all fuels is the last cell of an (age, class) group.
    EXPECT_EQ(AreaVktTable::offset(Hour{25}, Age{45}, VehClass::P5, Fuel::All, kSpareSlot), AreaVktTable::size() - 1);
}

TEST(ActivityArrays, AllocatedOnceAndZeroedBySlice) {
    Zero_All_Area_Activity();
    ASSERT_TRUE(Area_Activity_Allocated());
    float* const vkt = AREA_VKT().data();
    float* const odo = ODO_AGE().data();

    ActivityArrays& a = Area_Activity();
    auto mark = [](auto& t) { t.fill(7.0f); };
    mark(a.odo_age); mark(a.odo_age_vktw); mark(a.area_vkt); mark(a.area_starts);
    mark(a.area_idle); mark(a.all_area_age_pop); mark(a.area_age_pop_b); mark(a.area_age_pop_c);

    // The slice of one sub-area of each array.
    ZeroSubAreaSlice(a.odo_age, kTerritorySlot);
    ZeroSubAreaSlice(a.odo_age_vktw, kTerritorySlot);
    ZeroSubAreaSlice(a.area_vkt, kTerritorySlot);
    ZeroSubAreaSlice(a.area_starts, kTerritorySlot);
    ZeroSubAreaSlice(a.area_idle, kTerritorySlot);
    ZeroSubAreaSlice(a.all_area_age_pop, kTerritorySlot);
    ZeroSubAreaSlice(a.area_age_pop_b, kTerritorySlot);
    ZeroSubAreaSlice(a.area_age_pop_c, kTerritorySlot);
    auto check = [](const auto& t, const char* name) {
        using T = std::decay_t<decltype(t)>;
        constexpr std::size_t slice = T::size() / 70;
        const float* d = t.data();
        EXPECT_TRUE(std::all_of(d + 42 * slice, d + 43 * slice, [](float v) { return v == 0.0f; })) << name;
        EXPECT_TRUE(std::all_of(d, d + 42 * slice, [](float v) { return v == 7.0f; })) << name;
        EXPECT_TRUE(std::all_of(d + 43 * slice, d + 70 * slice, [](float v) { return v == 7.0f; })) << name;
    };
    check(a.odo_age, "ODO_AGE"); check(a.odo_age_vktw, "ODO_AGE_VKTW"); check(a.area_vkt, "AREA_VKT");
    check(a.area_starts, "AREA_STARTS"); check(a.area_idle, "AREA_IDLE");
    check(a.all_area_age_pop, "ALL_AREA_AGE_POP"); check(a.area_age_pop_b, "AREA_AGE_POP_B");
    check(a.area_age_pop_c, "AREA_AGE_POP_C");

    Zero_All_Area_Activity();
    EXPECT_EQ(AREA_VKT().data(), vkt);  // the storage is reused
    EXPECT_EQ(ODO_AGE().data(), odo);
    EXPECT_TRUE(std::all_of(a.area_idle.raw().begin(), a.area_idle.raw().end(), [](float v) { return v == 0.0f; }));
    EXPECT_TRUE(std::all_of(a.odo_age.raw().begin(), a.odo_age.raw().end(), [](float v) { return v == 0.0f; }));
}
