// The run's watch of the data edits its steps apply: an edit no step applied
// is warned of once the scenario's run has gone through every step, once
// however many steps it missed, and a run stopped part-way warns of none.
#include "engine/run_fixture.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace zanto::test {
namespace {

class UnmetEditsRunTest : public RunFixture {
protected:
    // A scenario of two calendar years whose accrual edits apply to every
    // year: the class-and-fuel level (item type 23) first, which each year's
    // step takes, so that the detail level behind it (26) meets none.
    std::string write_edits() {
        const std::string file = write_scen(
            "acc.inp", {small_body("Talvek", "    Talvek-Reports TVK_Standard\n")});
        std::string text = read_file(file);
        const std::string one_year = "    CYr 2020\n";
        text.replace(text.find(one_year), one_year.size(), "    CYr 2019 2020\n");
        const std::string area = "        Applies-To Area-Method One-County\n        Applies-To Area-Type ZUR\n"
                                 "        Applies-To Area-Number 38\n";
        auto item = [&](int type, const std::string& dims, int rows, int values) {
            std::string s = "    Begin-Data-Item\n        DataType " + std::to_string(type) + "\n" + area +
                            "        Begin-Real-Array\n            Dims " + dims + "\n            Data\n";
            for (int r = 0; r < rows; ++r) {
                s += "            ";
                for (int i = 0; i < values; ++i) s += " 20000";
                s += "\n";
            }
            return s + "        End-Real-Array\n    End-Data-Item\n";
        };
        text += "Begin-Scenario-ProgData\n" + item(26, "45 21 3 1", 63, 45) + item(23, "21 3 1 1", 3, 21) +
                "End-Scenario-ProgData\n";
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    // The line of the file's n-th Begin-Data-Item.
    static int item_line(const std::string& file, int n) {
        std::ifstream in(file);
        int at = 0, seen = 0;
        for (std::string line; std::getline(in, line);) {
            ++at;
            if (line.find("Begin-Data-Item") != std::string::npos && ++seen == n) return at;
        }
        return 0;
    }

    static int warnings() {
        int n = 0;
        for (const std::string& line : headless().console.lines()) n += line == "Warning from WIS_EditsNotApplied:";
        return n;
    }
};

TEST_F(UnmetEditsRunTest, AnEditNoStepAppliedIsWarnedOfOnceAtTheRunsEnd) {
    const std::string file = write_edits();
    ASSERT_TRUE(run({file}));
    EXPECT_EQ(step_count("WIS_Read_Pop"), 2);
    EXPECT_EQ(warnings(), 1);
    EXPECT_TRUE(console_has("  Data item 26 (AccrualVehicleFuelAge) meets no step of the run: its steps take the "
                            "edit of line " + std::to_string(item_line(file, 2)) +
                            " (item type 23) instead: a step applies the edits of the first of item types 23 to 26 "
                            "that it has; it changes nothing (\"" + file + "\", line " +
                            std::to_string(item_line(file, 1)) + ")"));
    EXPECT_EQ(run::LastBatchTally().failed, 0);
}

TEST_F(UnmetEditsRunTest, ARunStoppedPartWayWarnsOfNone) {
    const std::string file = write_edits();
    // The end of the first calendar year.
    on_step = [](std::string_view routine, int arg) {
        if (routine == "StopPoint" && arg == 9) run::RunControl().stop_request = true;
    };
    ASSERT_TRUE(run({file}));
    EXPECT_TRUE(run::LastBatchTally().stopped);
    EXPECT_EQ(step_count("WIS_Read_Pop"), 1);
    EXPECT_EQ(warnings(), 0);
}

}  // namespace
}  // namespace zanto::test
