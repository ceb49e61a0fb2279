// The correction-factor parts cache: a part is found under the words of its
// key only, keys that do not fit are told apart, growing keeps every part,
// and a clearing forgets them all.
#include "engine/factors/cf_cache.hpp"

#include <gtest/gtest.h>

namespace zanto::engine {
namespace {

KeyWords key_of(std::initializer_list<int> words) {
    KeyWords k;
    for (int w : words) k.push(w);
    return k;
}

TEST(CfPartCache, FindsAPartUnderItsWholeKeyOnly) {
    CfPartCache cache;
    const KeyWords a = key_of({1, 7, 3});
    EXPECT_EQ(cache.find(a), CfPartCache::kNone);
    const std::size_t at = cache.add(a, 2);
    cache.at(at)[0] = 1.5f;
    cache.at(at)[1] = -2.0f;
    ASSERT_EQ(cache.find(a), at);
    EXPECT_EQ(cache.at(cache.find(a))[1], -2.0f);
    // A key that differs in one word, or is a prefix, finds nothing.
    for (const KeyWords& other : {key_of({1, 7, 4}), key_of({1, 7}), key_of({1, 7, 3, 0})})
        EXPECT_EQ(cache.find(other), CfPartCache::kNone);
    // The bit pattern counts: -0.0 is not +0.0.
    KeyWords plus, minus;
    plus.push(0.0f);
    minus.push(-0.0f);
    cache.add(plus, 1);
    EXPECT_EQ(cache.find(minus), CfPartCache::kNone);
    KeyWords wide;
    for (std::size_t i = 0; i <= wide.w.size(); ++i) wide.push(static_cast<int>(i));
    EXPECT_FALSE(wide.fits());
}

TEST(CfPartCache, GrowingKeepsEveryPartAndAClearingForgetsThemAll) {
    CfPartCache cache;
    constexpr int kParts = 5000;  // beyond the first index size
    for (int i = 0; i < kParts; ++i) *cache.at(cache.add(key_of({i, i * 3}), 1)) = static_cast<float>(i);
    for (int i = 0; i < kParts; i += 97) {
        const std::size_t at = cache.find(key_of({i, i * 3}));
        ASSERT_NE(at, CfPartCache::kNone) << i;
        EXPECT_EQ(*cache.at(at), static_cast<float>(i));
    }
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    for (int i = 0; i < kParts; i += 97) EXPECT_EQ(cache.find(key_of({i, i * 3})), CfPartCache::kNone) << i;
    // Kept again after the clearing, under a fresh generation.
    *cache.at(cache.add(key_of({5, 15}), 1)) = 9.0f;
    EXPECT_EQ(*cache.at(cache.find(key_of({5, 15}))), 9.0f);
}

}  // namespace
}  // namespace zanto::engine
