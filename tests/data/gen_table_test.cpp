// The check that a table already holds what its built-in loader writes, and
// the restore that writes back only what differs.
#include "data/defaults/gen_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace zanto::data::gen {
namespace {

// Cells 1..2 and 5 of eight.
constexpr std::uint32_t kRuns[] = {1, 2, 5, 1};
// The values follow each other across the runs without gaps: 1.5 and -2 go to cells 1 and 2, 7
// goes to cell 5.
constexpr float kValues[] = {1.5f, -2.0f, 7.0f};
// The run lengths, 2 + 1, must add up to the number of values, 3.
constexpr GenTable<float> kTable{"T", 8, kRuns, 2, kValues, 3};

// Gives the eight cells 0, 1.5, -2, 0, 0, 7, 0, 0, from which the tests below start.
std::vector<float> Loaded() {
    std::vector<float> t(8, 0.0f);
    EXPECT_TRUE(load_into(kTable, std::span<float>(t)));
    return t;
}

TEST(GenTableHolds, ExactlyTheLoadedCellsBitForBit) {
    struct Case {
        const char* what;
        std::size_t cell;
        float value;
        // Passed on to holds: when true, cells outside the runs must be zero as well; when false
        // they are ignored.
        bool rest_zero;
        bool holds;
    };
    // The minus zero row separates a bit comparison from ==, which would take -0.0f for 0.
    const Case cases[] = {
        {"as loaded", 1, 1.5f, true, true},
        {"a run cell changed", 2, -2.5f, true, false},
        {"the last run cell changed", 5, 7.5f, false, false},
        {"a cell before the runs not zero", 0, 3.0f, true, false},
        {"a cell between the runs not zero", 3, 3.0f, true, false},
        {"a cell after the runs not zero", 7, 3.0f, true, false},
        {"minus zero outside the runs", 4, -0.0f, true, false},
        {"a cell outside the runs, when only the runs count", 4, 3.0f, false, true},
    };
    for (const Case& c : cases) {
        std::vector<float> t = Loaded();
        t[c.cell] = c.value;
        EXPECT_EQ(holds(kTable, std::span<const float>(t), c.rest_zero), c.holds) << c.what;
    }
}

TEST(GenTableHolds, ATableOfAnotherSizeNeverHolds) {
    std::vector<float> t = Loaded();
    t.push_back(0.0f);
    EXPECT_FALSE(holds(kTable, std::span<const float>(t), true));
    // Seven cells still include both runs, and the rest is not to be looked at, yet the size alone
    // must make it fail.
    EXPECT_FALSE(holds(kTable, std::span<const float>(t).first(7), false));
}

TEST(GenTableRestore, LeavesWhatAClearAndALoadLeaveWritingOnlyTheDifferences) {
    struct Case {
        const char* what;
        std::vector<std::size_t> cells;  // cells set to 9 before the restore
        std::vector<std::size_t> cleared;  // the stretches the restore clears (first cell)
    };
    // The stretches between the runs are cell 0, cells 3 to 4 and cells 6 to 7. A change in cell 4
    // is therefore recorded as 3, and one in cell 7 as 6.
    const Case cases[] = {
        {"as loaded", {}, {}},
        {"run cells changed", {1, 5}, {}},
        {"a cell before, between and after the runs", {0, 4, 7}, {0, 3, 6}},
        {"every cell", {0, 1, 2, 3, 4, 5, 6, 7}, {0, 3, 6}},
    };
    for (const Case& c : cases) {
        std::vector<float> t = Loaded();
        for (std::size_t i : c.cells) t[i] = 9.0f;
        std::vector<std::size_t> cleared;
        // Records a stretch only if something in it was non-zero, then zeroes it. A changed run
        // cell handed to this callback would appear in the list, so the second case shows that
        // runs are overwritten and not cleared first.
        const auto clear = [&](void* p, std::size_t bytes) {
            float* f = static_cast<float*>(p);
            bool non_zero = false;
            for (std::size_t i = 0; i < bytes / sizeof(float); ++i) non_zero = non_zero || f[i] != 0.0f;
            if (non_zero) cleared.push_back(static_cast<std::size_t>(f - t.data()));
            std::fill_n(f, bytes / sizeof(float), 0.0f);
        };
        ASSERT_TRUE(restore_into(kTable, std::span<float>(t), clear)) << c.what;
        EXPECT_TRUE(holds(kTable, std::span<const float>(t), true)) << c.what;
        EXPECT_EQ(cleared, c.cleared) << c.what;
    }
    // Nine cells instead of eight: the restore must refuse before it clears or writes anything, so
    // the callback fails the test if it is called.
    std::vector<float> other(9, 1.0f);
    EXPECT_FALSE(restore_into(kTable, std::span<float>(other), [](void*, std::size_t) { FAIL(); }));
    EXPECT_EQ(other, std::vector<float>(9, 1.0f));
}

}  // namespace
}  // namespace zanto::data::gen
