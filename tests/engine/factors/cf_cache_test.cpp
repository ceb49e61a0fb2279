// The correction-factor parts cache: a part is found under the words of its
// key only, keys that do not fit are told apart, growing keeps every part,
// a clearing forgets them all, and a hint never finds what the key would not.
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

// A hint names the key last found or kept through it; a lookup through it
// finds what the hashed lookup finds, whatever key the hint names, and a
// hint of before a clearing, of another cache or a zero one holds nothing.
TEST(CfPartCache, AHintFindsWhatItsKeyFindsOnly) {
    CfPartCache cache;
    CfPartCache::Hint hint, fresh;
    const KeyWords a = key_of({2, 4, 6}), b = key_of({2, 4, 7}), shorter = key_of({2, 4});
    EXPECT_EQ(cache.find(a, fresh), CfPartCache::kNone);
    const std::size_t at_a = cache.add(a, 1, hint);
    const std::size_t at_b = cache.add(b, 1);
    EXPECT_EQ(cache.find(a, fresh), at_a);
    EXPECT_EQ(cache.find(a, hint), at_a);
    // Another key through the same hint: its own part, and the hint moves to it.
    EXPECT_EQ(cache.find(b, hint), at_b);
    EXPECT_EQ(cache.find(b, hint), at_b);
    EXPECT_EQ(cache.find(a, hint), at_a);
    EXPECT_EQ(cache.find(shorter, hint), CfPartCache::kNone);
    EXPECT_EQ(cache.find(key_of({2, 4, 6, 0}), hint), CfPartCache::kNone);
    EXPECT_EQ(cache.find(a, hint), at_a);
    // After a clearing the hint holds nothing, though the pools are reused:
    // here the same key again at the same place, its values elsewhere.
    CfPartCache::Hint old;
    cache.find(b, old);
    cache.clear();
    EXPECT_EQ(cache.find(b, old), CfPartCache::kNone);
    cache.add(a, 2);
    const std::size_t b_again = cache.add(b, 1);
    ASSERT_NE(b_again, at_b);
    EXPECT_EQ(cache.find(b, old), b_again);
    EXPECT_EQ(cache.find(b, old), b_again);
    // A hint of another cache holds nothing in this one, though the key
    // there is the same words at the same place, after as many clearings.
    CfPartCache other;
    CfPartCache::Hint theirs;
    other.clear();
    other.add(a, 1);
    other.add(b, 4, theirs);
    EXPECT_EQ(cache.find(b, theirs), b_again);
    EXPECT_EQ(other.find(b, theirs), 1u);
}

}  // namespace
}  // namespace zanto::engine
