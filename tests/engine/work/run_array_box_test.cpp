// Clearing of a run work array by the box its writer noted: what lies in
// the box is cleared, what lies outside it is left as it was.
#include "engine/work/work_arrays.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace zanto {
namespace {

using engine::RunArray;
using R = RunArray::Range;

// A 4 x 3 x 5 x 2 array with lower bounds 1, 0, 1, 0.
constexpr std::array<RunArray::Extent, 4> kShape = {{{1, 4}, {0, 3}, {1, 5}, {0, 2}}};

bool inside(const std::vector<R>& box, const std::array<int, 4>& i) {
    for (std::size_t d = 0; d < box.size(); ++d)
        if (i[d] < box[d].lo || i[d] > box[d].hi) return false;
    return true;
}

template <class F>
void each_index(F f) {
    for (int a = 1; a <= 4; ++a)
        for (int b = 0; b <= 2; ++b)
            for (int c = 1; c <= 5; ++c)
                for (int d = 0; d <= 1; ++d) f(std::array<int, 4>{a, b, c, d});
}

TEST(RunArrayBoxClearing, ClearsTheNotedBoxAndNothingElse) {
    struct Case {
        const char* name;
        std::vector<std::vector<R>> notes;  // each note: one range per leading dimension
        std::vector<R> cleared;             // the box that must be cleared (their union, within bounds)
    };
    const std::vector<Case> cases = {
        {"first dimension cut", {{{2, 3}}}, {{2, 3}}},
        {"middle dimensions cut", {{{1, 4}, {1, 1}, {2, 4}}}, {{1, 4}, {1, 1}, {2, 4}}},
        {"last dimension cut", {{{1, 4}, {0, 2}, {1, 5}, {1, 1}}}, {{1, 4}, {0, 2}, {1, 5}, {1, 1}}},
        {"every dimension cut", {{{2, 2}, {0, 1}, {3, 5}, {0, 0}}}, {{2, 2}, {0, 1}, {3, 5}, {0, 0}}},
        {"two notes give their union", {{{1, 1}, {0, 0}, {1, 1}}, {{3, 3}, {2, 2}, {4, 4}}}, {{1, 3}, {0, 2}, {1, 4}}},
        {"ranges past the bounds are held to them", {{{0, 9}, {-3, 0}, {4, 7}}}, {{1, 4}, {0, 0}, {4, 5}}},
        {"the whole array", {{{1, 4}, {0, 2}, {1, 5}, {0, 1}}}, {{1, 4}, {0, 2}, {1, 5}, {0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunArray a("BOX");
        ASSERT_TRUE(a.allocate({kShape[0], kShape[1], kShape[2], kShape[3]}));
        // The writer writes its box (with a distinct value per cell); the
        // cells outside it hold earlier values that must survive.
        float v = 1.0f;
        each_index([&](const std::array<int, 4>& i) { a(i[0], i[1], i[2], i[3]) = v++; });
        for (const std::vector<R>& n : c.notes) {
            switch (n.size()) {
                case 1: a.note_written_within({n[0]}); break;
                case 3: a.note_written_within({n[0], n[1], n[2]}); break;
                default: a.note_written_within({n[0], n[1], n[2], n[3]}); break;
            }
        }
        a.zero();
        int wrong = 0;
        v = 1.0f;
        each_index([&](const std::array<int, 4>& i) {
            const float want = inside(c.cleared, i) ? 0.0f : v;
            wrong += std::as_const(a)(i[0], i[1], i[2], i[3]) != want;
            v += 1.0f;
        });
        EXPECT_EQ(wrong, 0);
        // The note lasts until that clearing only: the next write, not
        // noted, has the whole array cleared.
        a(1, 0, 1, 0) = 1.0f;
        a.zero();
        int left = 0;
        for (std::size_t k = 0; k < a.size(); ++k) left += std::as_const(a).data()[k] != 0.0f;
        EXPECT_EQ(left, 0);
    }
}

// A note whose range in some dimension is empty clears nothing; one that
// names fewer dimensions than the array has covers the rest whole.
TEST(RunArrayBoxClearing, EmptyAndShortNotes) {
    RunArray a("BOX");
    ASSERT_TRUE(a.allocate({kShape[0], kShape[1], kShape[2], kShape[3]}));
    a(2, 1, 3, 1) = 4.0f;
    a.note_written_within({R{1, 4}, R{2, 1}});
    a.zero();
    EXPECT_EQ(std::as_const(a)(2, 1, 3, 1), 4.0f);
    a(4, 2, 5, 1) = 6.0f;
    a.note_written_within({R{2, 4}});
    a.zero();
    EXPECT_EQ(std::as_const(a)(2, 1, 3, 1), 0.0f);
    EXPECT_EQ(std::as_const(a)(4, 2, 5, 1), 0.0f);
    // zero_whole ignores the note.
    a(1, 0, 1, 0) = 2.0f;
    a(3, 0, 1, 0) = 2.0f;
    a.note_written_within({R{3, 3}});
    a.zero_whole();
    EXPECT_EQ(std::as_const(a)(1, 0, 1, 0), 0.0f);
    EXPECT_EQ(std::as_const(a)(3, 0, 1, 0), 0.0f);
}

// Clearing box by box: each box clears itself only and leaves the noted
// box as it was; marked cleared, the array is not cleared again until the
// next write.
TEST(RunArrayBoxClearing, BoxesOneByOneThenMarkedCleared) {
    RunArray a("BOX");
    ASSERT_TRUE(a.allocate({kShape[0], kShape[1], kShape[2], kShape[3]}));
    a(1, 0, 1, 0) = 1.0f;
    a(4, 2, 5, 1) = 2.0f;
    a(3, 1, 2, 1) = 3.0f;
    a.note_written_within({R{3, 3}});
    a.zero_within({R{1, 1}, R{0, 0}, R{1, 1}, R{0, 0}});
    a.zero_within({R{4, 4}, R{2, 2}});
    EXPECT_EQ(std::as_const(a)(1, 0, 1, 0), 0.0f);
    EXPECT_EQ(std::as_const(a)(4, 2, 5, 1), 0.0f);
    EXPECT_EQ(std::as_const(a)(3, 1, 2, 1), 3.0f);
    a.zero();  // the note still holds
    EXPECT_EQ(std::as_const(a)(3, 1, 2, 1), 0.0f);
    // Marked cleared: zero() leaves what was not written since the mark.
    float* raw = a.data();
    a.mark_cleared();
    raw[5] = 7.0f;  // unseen by the array
    a.zero();
    EXPECT_EQ(a.data()[5], 7.0f);
    a(1, 0, 1, 0) = 1.0f;  // seen: cleared whole next time
    a.zero();
    EXPECT_EQ(a.data()[5], 0.0f);
}

// Runs of every length along a long first dimension (the ages of a model
// year, cleared slot by slot): each run is cleared to its ends and not one
// element past them, before or after.
TEST(RunArrayBoxClearing, RunsOfEveryLengthClearToTheirEndsOnly) {
    constexpr int kAges = 45;
    for (int first : {1, 3}) {
        for (int length = 1; length + first - 1 <= kAges; ++length) {
            SCOPED_TRACE(std::to_string(first) + "+" + std::to_string(length));
            RunArray a("RUNS");
            ASSERT_TRUE(a.allocate({{1, kAges}, {1, 3}, {0, 2}}));
            for (int i = 1; i <= kAges; ++i)
                for (int j = 1; j <= 3; ++j)
                    for (int k = 0; k <= 1; ++k) a(i, j, k) = static_cast<float>(i + 100 * j + 1000 * k);
            a.note_written_within({R{first, first + length - 1}, R{2, 3}, R{0, 1}});
            a.zero();
            int wrong = 0;
            for (int i = 1; i <= kAges; ++i)
                for (int j = 1; j <= 3; ++j)
                    for (int k = 0; k <= 1; ++k) {
                        const bool in = i >= first && i < first + length && j >= 2 && k <= 1;
                        const float want = in ? 0.0f : static_cast<float>(i + 100 * j + 1000 * k);
                        wrong += std::as_const(a)(i, j, k) != want;
                    }
            EXPECT_EQ(wrong, 0);
        }
    }
}

}  // namespace
}  // namespace zanto
