// The data-edit records: a fresh edit, an applies-to record taken from and
// written back into a run position, and the bounds of an edit's array.
#include "core/run_position.hpp"
#include "scenario/wis_records.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zanto::scenario {
namespace {

TEST(WISRecords, FreshItemIsUnset) {
    const WISItem item;
    EXPECT_EQ(item.item_type, -1);
    EXPECT_EQ(item.int_value, -400000000);
    EXPECT_EQ(item.real_value, -9.0E29f);
    EXPECT_FALSE(item.array.has_value());
    for (int n = 1; n <= kAppliesToFields; ++n) EXPECT_EQ(item.applies_to.field(n), n == 14 ? 0 : -1) << n;
    EXPECT_FALSE(item.applies_to.evap);
}

TEST(WISRecords, RunPositionFieldsCarryAcross) {
    RunPosition pos;
    pos.set_stamp("2019/12/18 10:30:05");
    WISAppliesTo expected;
    for (int n = 1; n <= kAppliesToFields; ++n) expected.set_field(n, n == 14 ? 1 : 100 + n);
    CopyAppliesTo(expected, pos);
    EXPECT_EQ(pos.scenario, 101);
    EXPECT_EQ(pos.model_year_index, 112);
    EXPECT_TRUE(pos.evap_tg);
    EXPECT_EQ(pos.tg, 116);
    EXPECT_EQ(index_value(pos.fuel), 117);
    EXPECT_EQ(pos.stamp_text(), "2019/12/18 10:30:05");  // the stamp stays
    const WISAppliesTo back = AppliesToOf(pos);
    EXPECT_EQ(back, expected);
    pos.age = 3;
    EXPECT_NE(AppliesToOf(pos), expected);
    EXPECT_EQ(AppliesToOf(RunPosition{}), WISAppliesTo{});
    EXPECT_EQ(expected.field(0), -1);
    EXPECT_EQ(expected.field(18), -1);
}

TEST(WISRecords, ArrayBoundsAndOrder) {
    WISArray a({24, 21, 3, 1});
    EXPECT_EQ(a.size(), 24u * 21u * 3u);
    a.at(2, 1, 1) = 1.0f;
    EXPECT_EQ(a.values[1], 1.0f);  // first index fastest
    a.at(1, 2) = 2.0f;
    EXPECT_EQ(a.values[24], 2.0f);
    EXPECT_FALSE(a.in_bounds(25, 1, 1, 1));
    EXPECT_THROW(a.at(1, 22), std::out_of_range);

    // Bounds from a file: lower bound 0 in the second dimension.
    WISArray b({2, 3, 1, 1}, {1, 0, 1, 1});
    b.at(2, 0) = 5.0f;
    EXPECT_EQ(b.values[1], 5.0f);
    EXPECT_TRUE(b.in_bounds(1, 2));
    EXPECT_FALSE(b.in_bounds(1, 3));
    const WISArray c = b;
    EXPECT_EQ(c, b);
    EXPECT_EQ(c.at(2, 0), 5.0f);
}

}  // namespace
}  // namespace zanto::scenario
