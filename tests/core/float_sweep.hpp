// Sweeps over many floats for the tests that compare a number layout with a
// reference value by value: the bits of a float and back, a check run for
// every index of a range on a few threads, and the sparser sample of the
// checked (sanitizer) builds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zanto::test {

// The checked builds (sanitizers) walk a sparser sample.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::uint32_t kSparse = 8;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr std::uint32_t kSparse = 8;
#else
inline constexpr std::uint32_t kSparse = 1;
#endif
#else
inline constexpr std::uint32_t kSparse = 1;
#endif

inline float FromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }
inline std::uint32_t BitsOf(float v) { return std::bit_cast<std::uint32_t>(v); }

// check(i) for every i below count, on a few threads; the failure of the
// lowest i found, if any.
template <class Check>
::testing::AssertionResult ForAll(std::uint64_t count, Check check) {
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1U, 4U);
    std::vector<std::optional<std::pair<std::uint64_t, std::string>>> failed(threads);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            const std::uint64_t lo = count * t / threads, hi = count * (t + 1) / threads;
            for (std::uint64_t i = lo; i < hi; ++i)
                if (::testing::AssertionResult r = check(i); !r) {
                    failed[t] = {i, r.message()};
                    return;
                }
        });
    for (std::thread& th : pool) th.join();
    for (const auto& f : failed)
        if (f) return ::testing::AssertionFailure() << f->second;
    return ::testing::AssertionSuccess();
}

}  // namespace zanto::test
