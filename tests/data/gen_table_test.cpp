// The check that a table already holds what its built-in loader writes.
#include "data/defaults/gen_table.hpp"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <vector>

namespace zanto::data::gen {
namespace {

// Cells 1..2 and 5 of eight.
constexpr std::uint32_t kRuns[] = {1, 2, 5, 1};
constexpr float kValues[] = {1.5f, -2.0f, 7.0f};
constexpr GenTable<float> kTable{"T", 8, kRuns, 2, kValues, 3};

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
        bool rest_zero;
        bool holds;
    };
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
    EXPECT_FALSE(holds(kTable, std::span<const float>(t).first(7), false));
}

}  // namespace
}  // namespace zanto::data::gen
