// The input snapshot: the first comparison takes the inputs, later ones are
// true only for the same bytes in the same parts (a change of a value, of
// +0.0 into -0.0 or of a part's length is seen), and forget makes the next
// comparison fail.
#include "core/input_snapshot.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

namespace zanto {
namespace {

TEST(InputSnapshot, SameOnlyForTheSameBytes) {
    InputSnapshot s;
    std::array<float, 3> a = {1.0f, 2.0f, 0.0f};
    const int key = 7;
    EXPECT_FALSE(s.same_or_take({InputSnapshot::bytes(key), InputSnapshot::bytes(a.data(), a.size())}));
    EXPECT_TRUE(s.same_or_take({InputSnapshot::bytes(key), InputSnapshot::bytes(a.data(), a.size())}));
    a[2] = -0.0f;
    EXPECT_FALSE(s.same_or_take({InputSnapshot::bytes(key), InputSnapshot::bytes(a.data(), a.size())}));
    EXPECT_TRUE(s.same_or_take({InputSnapshot::bytes(key), InputSnapshot::bytes(a.data(), a.size())}));
    const int other = 8;
    EXPECT_FALSE(s.same_or_take({InputSnapshot::bytes(other), InputSnapshot::bytes(a.data(), a.size())}));
    // The same bytes cut into other parts are the same inputs only when the
    // total is; a shorter list is not.
    EXPECT_FALSE(s.same_or_take({InputSnapshot::bytes(other), InputSnapshot::bytes(a.data(), 2)}));
    EXPECT_FALSE(s.same_or_take({InputSnapshot::bytes(other), InputSnapshot::bytes(a.data(), a.size())}));
    s.forget();
    EXPECT_FALSE(s.same_or_take({InputSnapshot::bytes(other), InputSnapshot::bytes(a.data(), a.size())}));
    EXPECT_TRUE(s.same_or_take({InputSnapshot::bytes(other), InputSnapshot::bytes(a.data(), a.size())}));
    // A NaN is the same as the same NaN.
    std::vector<float> n = {std::numeric_limits<float>::quiet_NaN()};
    EXPECT_FALSE(s.same_or_take({InputSnapshot::bytes(n.data(), n.size())}));
    EXPECT_TRUE(s.same_or_take({InputSnapshot::bytes(n.data(), n.size())}));
}

}  // namespace
}  // namespace zanto
