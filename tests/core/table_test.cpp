// The typed table: layout with the first index fastest, declared lower
// bounds, whole-table operations, and index checks in checked builds.
#include "core/table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

using namespace zanto;

namespace {

using AccrualAge = Table<float, Dim<int, 1, 45>, Dim<Fuel, 1, 3>, Dim<VehClass, 1, 21>, Dim<int, 1, 70>>;
using PopBase = Table<float, Dim<int, 1, 45>, Dim<VehClass, 1, 21>, Dim<Fuel, 1, 3>, Dim<int, 2002, 2016>>;

// Callable with the given index types?
template <class T, class... I>
concept Indexable = requires(T t, I... i) { t(i...); };

}  // namespace

// Offsets count from zero whatever lower bound a dimension declares, so the index tuple of all
// lower bounds lands on element 0. An index one above its lower bound moves the offset by the
// product of the extents before it: 1, then 45, then 45 * 3 = 135.
TEST(Table, FirstIndexFastestWithDeclaredBounds) {
    static_assert(AccrualAge::size() == 45u * 3 * 21 * 70);
    EXPECT_EQ(AccrualAge::offset(1, Fuel::Petrol, VehClass::PC, 1), 0u);
    EXPECT_EQ(AccrualAge::offset(2, Fuel::Petrol, VehClass::PC, 1), 1u);
    EXPECT_EQ(AccrualAge::offset(1, Fuel::Diesel, VehClass::PC, 1), 45u);
    EXPECT_EQ(AccrualAge::offset(1, Fuel::Petrol, VehClass::TAXI, 1), 45u * 3);
    // The upper corner is the last element: 44 + 2 * 45 + 20 * 135 + 69 * 2835 = 198449, one less
    // than the size of 198450.
    EXPECT_EQ(AccrualAge::offset(45, Fuel::LPG, VehClass::P5, 70), AccrualAge::size() - 1);
    // The strides are the offsets' steps, the whole size past the last
    // dimension; both hold in constant expressions.
    static_assert(AccrualAge::stride(0) == 1 && AccrualAge::stride(1) == 45 && AccrualAge::stride(2) == 45u * 3 &&
                  AccrualAge::stride(3) == 45u * 3 * 21 && AccrualAge::stride(4) == AccrualAge::size());
    // Each factor is the index less its lower bound, here 2, 2, 1 and 1, giving 2 + 90 + 135 +
    // 2835 = 3062.
    static_assert(AccrualAge::offset(3, Fuel::LPG, VehClass::TAXI, 2) ==
                  2 * AccrualAge::stride(0) + 2 * AccrualAge::stride(1) + AccrualAge::stride(2) + AccrualAge::stride(3));

    PopBase p;
    static_assert(PopBase::lo<3>() == 2002 && PopBase::hi<3>() == 2016 && PopBase::extent<3>() == 15);
    // Writing through both corners and reading the raw storage ties the call operator to the same
    // layout, with the year 2002 counted as step 0.
    p(1, VehClass::PC, Fuel::Petrol, 2002) = 1.0f;
    p(45, VehClass::P5, Fuel::LPG, 2016) = 2.0f;
    EXPECT_EQ(p.data()[0], 1.0f);
    EXPECT_EQ(p.data()[PopBase::size() - 1], 2.0f);
}

TEST(Table, SwappedIndicesDoNotCompile) {
    static_assert(Indexable<AccrualAge, int, Fuel, VehClass, int>);
    // A rejected call only makes the concept false, so the test can assert on it and still
    // compile.
    static_assert(!Indexable<AccrualAge, int, VehClass, Fuel, int>);
    static_assert(!Indexable<AccrualAge, int, int, int, int>);
    static_assert(!Indexable<AccrualAge, int, Fuel, VehClass>);
    // The integer-like indices are types of their own as well.
    using AgeModeGroup = Table<float, Dim<Age, 1, 45>, Dim<BasicMode, 1, 10>, Dim<TechGroup, 1, 330>>;
    static_assert(Indexable<AgeModeGroup, Age, BasicMode, TechGroup>);
    static_assert(!Indexable<AgeModeGroup, BasicMode, Age, TechGroup>);
    static_assert(!Indexable<AgeModeGroup, int, BasicMode, TechGroup>);
    static_assert(!Indexable<AgeModeGroup, Age, BasicMode, TgSlot>);
}

TEST(Table, StartsZeroedCopiesDeepAndComparesBits) {
    using T = Table<float, Dim<Season, 1, 15>, Dim<int, 1997, 2040>>;
    T a;
    // The table has no initialiser, so the zeros must come from its own construction.
    for (float v : a.raw()) ASSERT_EQ(v, 0.0f);
    a(Season::Annual, 2040) = 7.94f;
    T b = a;
    EXPECT_TRUE(bit_equal(a, b));
    b(Season::Annual, 2040) = 1.0f;
    EXPECT_EQ(a(Season::Annual, 2040), 7.94f);
    EXPECT_FALSE(bit_equal(a, b));

    // Bit equality tells -0.0 from +0.0; zero() leaves +0.0 everywhere.
    b = a;
    // The two zeros compare equal as floats, so only a comparison of the stored bits can see this
    // change.
    b(Season::Jan, 1997) = -0.0f;
    EXPECT_FALSE(bit_equal(a, b));
    // Any element that zero() missed would stay NaN, which differs from 0.0f and fails the check
    // below.
    b.fill(std::nanf(""));
    b.zero();
    for (float v : b.raw()) ASSERT_FALSE(std::signbit(v) || v != 0.0f);
}

TEST(Table, InRangeHoldsInEveryBuild) {
    EXPECT_TRUE(PopBase::in_range(45, VehClass::P5, Fuel::LPG, 2016));
    EXPECT_FALSE(PopBase::in_range(46, VehClass::PC, Fuel::Petrol, 2016));
    // Fuel::All is a valid enumerator but lies outside the declared 1..3, so the type alone does
    // not make an index good.
    EXPECT_FALSE(PopBase::in_range(1, VehClass::PC, Fuel::All, 2016));
    EXPECT_FALSE(PopBase::in_range(1, VehClass::PC, Fuel::Petrol, 2001));
}

TEST(Table, IndexRangeLoops) {
    int n = 0, sum = 0;
    for (VehClass c : index_range(VehClass::PC, VehClass::MC)) {
        ++n;
        sum += index_value(c);
    }
    // Both ends are included: 16 classes with values 1 to 16 sum to 16 * 17 / 2 = 136.
    EXPECT_EQ(n, 16);
    EXPECT_EQ(sum, 136);
    n = 0;
    // A first index above the last gives an empty range.
    for (Fuel f : index_range<Fuel>(3, 1)) { (void)f; ++n; }
    EXPECT_EQ(n, 0);
}

#if defined(ZANTO_CHECKED_INDEX) && ZANTO_CHECKED_INDEX
TEST(TableDeathTest, OutOfRangeIndexIsRejected) {
    // This style runs the test binary afresh for each death check instead of continuing in a plain
    // fork, which matters if other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PopBase p;
    EXPECT_DEATH(p(46, VehClass::PC, Fuel::Petrol, 2002) = 1.0f, "Table index out of range: dimension 1 index 46");
    // Dimensions are numbered from 1 in the message, so the year is dimension 4.
    EXPECT_DEATH(p(1, VehClass::PC, Fuel::Petrol, 2017) = 1.0f, "dimension 4 index 2017 not in 2002..2016");
    EXPECT_DEATH(p(1, index_from<VehClass>(0), Fuel::Petrol, 2002) = 1.0f, "dimension 2 index 0");
    // Of several bad indices, the first dimension's is reported.
    EXPECT_DEATH(p(1, index_from<VehClass>(0), Fuel::Petrol, 2017) = 1.0f, "dimension 2 index 0 not in 1..21");
}
#endif
