// The particulate size fractions: the listed entries, zeros everywhere else.
#include "data/pm_size.hpp"

#include <gtest/gtest.h>

namespace zanto::data {
namespace {

// Checks the size fraction lookup in two ways: exact values for a short list of table and process
// pairs, then a sweep of sizes 1..3, tables 1..6 and processes 1..15 that holds each cell to one
// of two rules. Cells in the carrying pattern must lie above 0 and at most at 1, and must not grow
// with the size number; the others must be exactly zero. Arguments just past the ends must read as
// zero too.
TEST(PmSizeFrac, ListedEntriesAndZerosElsewhere) {
    struct Case {
        int table, process;
        float pm30, pm10, pm25;
    };
    const Case cases[] = {
        {1, 1, 1.0f, 0.9f, 0.68f},  {1, 2, 1.0f, 0.9f, 0.68f},  {1, 3, 1.0f, 0.9f, 0.68f},
        {2, 1, 1.0f, 0.97f, 0.9f},  {2, 3, 1.0f, 0.97f, 0.9f},  {4, 2, 1.0f, 1.0f, 0.92f},
        {1, 14, 1.0f, 1.0f, 0.25f}, {2, 14, 1.0f, 1.0f, 0.25f}, {4, 14, 1.0f, 1.0f, 0.25f},
        {1, 15, 1.0f, 0.98f, 0.42f}, {4, 15, 1.0f, 0.98f, 0.42f},
    };
    int listed = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(PM_SIZE_FRAC(1, c.table, c.process), c.pm30) << c.table << "/" << c.process;
        EXPECT_EQ(PM_SIZE_FRAC(2, c.table, c.process), c.pm10);
        EXPECT_EQ(PM_SIZE_FRAC(3, c.table, c.process), c.pm25);
    }
    // Every other entry is zero: GAS, LPG, TOT, and the processes 4..13.
    for (int size = 1; size <= 3; ++size)
        for (int table = 1; table <= 6; ++table)
            for (int process = 1; process <= 15; ++process) {
                const bool carries = (table == 1 || table == 2 || table == 4) &&
                                     (process <= 3 || process == 14 || process == 15);
                if (carries) {
                    ++listed;
                    EXPECT_GT(PM_SIZE_FRAC(size, table, process), 0.0f);
                    EXPECT_LE(PM_SIZE_FRAC(size, table, process), 1.0f);
                    // A smaller size never holds more mass than a larger one.
                    if (size > 1) {
                        // Size 1 is the coarsest, so the entry at size - 1 is the upper limit;
                        // equal values pass, such as 1.0 and 1.0 for table 4, process 2.
                        EXPECT_LE(PM_SIZE_FRAC(size, table, process), PM_SIZE_FRAC(size - 1, table, process));
                    }
                } else {
                    EXPECT_EQ(PM_SIZE_FRAC(size, table, process), 0.0f) << size << "/" << table << "/" << process;
                }
            }
    // Three sizes, three tables and five processes (1, 2, 3, 14, 15) make 45 cells.
    EXPECT_EQ(listed, 3 * 3 * 5);
    EXPECT_EQ(PM_SIZE_FRAC(2, 1, Process::RunningExhaust), 0.9f);
    // Outside the table.
    EXPECT_EQ(PM_SIZE_FRAC(0, 1, 1), 0.0f);
    EXPECT_EQ(PM_SIZE_FRAC(4, 1, 1), 0.0f);
    EXPECT_EQ(PM_SIZE_FRAC(1, 7, 1), 0.0f);
    EXPECT_EQ(PM_SIZE_FRAC(1, 1, 16), 0.0f);
}

}  // namespace
}  // namespace zanto::data
