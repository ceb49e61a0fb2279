// Zeroed blocks: clearing a range clears exactly that range, wherever it
// starts and ends, in small and large blocks alike.
#include "platform/memory.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace zanto::platform {
namespace {

TEST(ZeroBlockTest, ClearsExactlyTheRangeAtAnyAlignment) {
    struct Case {
        std::size_t offset, bytes;
    };
    // Small ranges are cleared in place; large ones give whole pages back.
    const Case cases[] = {{0, 1}, {3, 100}, {0, std::size_t{1} << 20}, {1, (std::size_t{3} << 20) + 5},
                          {4093, (std::size_t{2} << 20) + 4099}};
    for (const Case& c : cases) {
        const std::size_t total = c.offset + c.bytes + 64;
        auto* block = static_cast<unsigned char*>(AllocZeroed(total));
        ASSERT_NE(block, nullptr);
        std::memset(block, 0xA5, total);
        ZeroBlock(block + c.offset, c.bytes);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < total; ++i) {
            const bool inside = i >= c.offset && i < c.offset + c.bytes;
            if (block[i] != (inside ? 0 : 0xA5)) ++wrong;
        }
        EXPECT_EQ(wrong, 0u) << "offset " << c.offset << ", " << c.bytes << " bytes";
        // Cleared pages can be written again.
        block[c.offset] = 7;
        EXPECT_EQ(block[c.offset], 7);
        FreeZeroed(block);
    }
}

TEST(ZeroBlockTest, FreshStorageIsZeroAndEmptyRangesAreHarmless) {
    const std::size_t n = std::size_t{4} << 20;
    auto* block = static_cast<unsigned char*>(AllocZeroed(n));
    ASSERT_NE(block, nullptr);
    std::vector<unsigned char> zeros(n, 0);
    EXPECT_EQ(std::memcmp(block, zeros.data(), n), 0);
    ZeroBlock(block, 0);
    ZeroBlock(nullptr, 10);
    FreeZeroed(block);
}

}  // namespace
}  // namespace zanto::platform
