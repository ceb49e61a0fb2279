// Zeroed blocks: clearing a range clears exactly that range, wherever it
// starts and ends, in small and large blocks alike; clearing where not zero
// leaves the range all zero and writes no stretch that was zero already.
#include "platform/memory.hpp"

#include <gtest/gtest.h>

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstddef>
#include <algorithm>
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

TEST(ClearNonZeroTest, LeavesTheRangeZeroAndTouchesNothingOutside) {
    struct Case {
        const char* what;
        std::size_t offset, bytes;
        std::vector<std::size_t> set;  // bytes of the range set before, from its start
    };
    const std::size_t big = (std::size_t{3} << 12) + 5;  // stretches and a short rest
    const Case cases[] = {
        {"an empty range", 3, 0, {}},
        {"all zero already", 0, big, {}},
        {"the first byte", 0, big, {0}},
        {"the last byte, unaligned", 1, big, {big - 1}},
        {"one byte in each stretch", 7, big, {5, 4096, 8191, 12290}},
        {"a short range", 2, 9, {8}},
        {"the sign bit of a minus zero", 4, 64, {3}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> block(c.offset + c.bytes + 16, 0xA5);
        std::fill_n(block.begin() + static_cast<std::ptrdiff_t>(c.offset), c.bytes, 0);
        for (std::size_t i : c.set) block[c.offset + i] = i == 3 ? 0x80 : 0x11;
        EXPECT_EQ(AllZeroBytes(block.data() + c.offset, c.bytes), c.set.empty()) << c.what;
        ClearNonZero(block.data() + c.offset, c.bytes);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < block.size(); ++i) {
            const bool inside = i >= c.offset && i < c.offset + c.bytes;
            if (block[i] != (inside ? 0 : 0xA5)) ++wrong;
        }
        EXPECT_EQ(wrong, 0u) << c.what;
        EXPECT_TRUE(AllZeroBytes(block.data() + c.offset, c.bytes)) << c.what;
    }
    ClearNonZero(nullptr, 10);
    EXPECT_TRUE(AllZeroBytes(nullptr, 10));
}

#if defined(__unix__)
TEST(ClearNonZeroTest, AStretchThatIsZeroIsNotWritten) {
    // Four pages; only the third holds a non-zero byte, the others are made
    // read-only: a write to any of them would end the test.
    const long page = ::sysconf(_SC_PAGESIZE);
    ASSERT_GT(page, 0);
    const std::size_t p = static_cast<std::size_t>(page);
    void* map = ::mmap(nullptr, 4 * p, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    auto* block = static_cast<unsigned char*>(map);
    block[2 * p + 17] = 9;
    for (std::size_t k : {0u, 1u, 3u}) ASSERT_EQ(::mprotect(block + k * p, p, PROT_READ), 0);
    ClearNonZero(block, 4 * p);
    EXPECT_TRUE(AllZeroBytes(block, 4 * p));
    ::munmap(map, 4 * p);
}
#endif

}  // namespace
}  // namespace zanto::platform
