// Tests of the report writers' golden-file comparison: a difference is one
// failure that shows the lines that differ, the command that writes the file
// anew and says to read the diff first; equal lines pass.
#include "support/test_support.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace zanto::test {
namespace {

TEST(GoldenFiles, ADifferenceShowsItsLinesAndTheUpdateCommand) {
    const TempDir dir;
    const std::filesystem::path golden = dir.file("report.txt");
    std::ofstream(golden) << "head\nvalue 1\ntail\n";

    ExpectGolden({"head", "value 1", "tail"}, golden);

    const std::vector<std::string> changed = {"head", "value 2", "tail"};
    EXPECT_NONFATAL_FAILURE(ExpectGolden(changed, golden), "line 2\n    made: value 2\n    file: value 1");
    EXPECT_NONFATAL_FAILURE(ExpectGolden(changed, golden), "Read the whole diff before taking the new lines");
    EXPECT_NONFATAL_FAILURE(ExpectGolden(changed, golden),
                            "ZANTO_UPDATE_GOLDEN=1 " + std::filesystem::read_symlink("/proc/self/exe").string() +
                                " --gtest_filter='GoldenFiles.ADifferenceShowsItsLinesAndTheUpdateCommand'");
    EXPECT_NONFATAL_FAILURE(ExpectGolden(changed, golden), "git diff -- " + golden.string());
    EXPECT_NONFATAL_FAILURE(ExpectGolden({"head", "value 1"}, golden), "2 lines made, 3 in the file");
    EXPECT_NONFATAL_FAILURE(ExpectGolden({"head"}, dir.file("none.txt")), "the file is missing or empty");
}

}  // namespace
}  // namespace zanto::test
