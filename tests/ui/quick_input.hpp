// The input of the tests that run the program for what it does around a
// run (its command line, logs and exit status), not for its numbers.
#pragma once

#include "support/test_support.hpp"

#include <filesystem>
#include <string>

namespace zanto::test {

// The small inventory of the command-line fixture cut to the passenger cars
// of one model year (a run of a moment), with further line edits.
inline std::string QuickInput(const LineEdits& edits = {}) {
    LineEdits all = {{"Vehicles All", "Vehicles PC"}, {"MYr All", "MYr 2015"}};
    all.insert(all.end(), edits.begin(), edits.end());
    return EditedLines(std::filesystem::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp", all);
}

// The quick input with speed fractions of the light vans that do not sum to
// 1: the run ends with a fatal error.
inline std::string FatalQuickInput() {
    std::string item =
        "Begin-Scenario-ProgData\n"
        "    Begin-Data-Item\n"
        "        DataType 7\n"
        "        Applies-To Vehicle LGV3\n"
        "        Applies-To Sub-Area 43\n"
        "        Integer-Value 5\n"
        "        Begin-Real-Array\n"
        "            Dims 18 24 1 1\n"
        "            Data\n";
    for (int row = 0; row < 24; ++row) {
        item += "            ";
        for (int bin = 0; bin < 18; ++bin) item += " 0.05";
        item += "\n";
    }
    return QuickInput() + item + "        End-Real-Array\n    End-Data-Item\nEnd-Scenario-ProgData\n";
}

}  // namespace zanto::test
