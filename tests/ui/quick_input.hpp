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

}  // namespace zanto::test
