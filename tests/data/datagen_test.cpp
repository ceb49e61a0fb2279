// The committed generated tables and their declarations are exactly what the
// generator makes now.
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(DataGenerator, CommittedOutputIsUpToDate) {
    const fs::path src = ZANTO_SOURCE_DIR;
    const fs::path committed = src / "src" / "data" / "defaults";
    ASSERT_TRUE(zanto::test::ToolsInstalled({zanto::test::kPython3}));
    zanto::test::TempDir out;
    // Three modules at a time, each in a process of its own: the output of
    // each is then checked to depend on no module run before it.
    const std::string cmd = "python3 \"" + (src / "tools" / "datagen" / "datagen.py").string() +
                            "\" --jobs 3 --out \"" + out.path().string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    for (const auto& e : fs::directory_iterator(out.path())) {
        const fs::path mine = committed / e.path().filename();
        ASSERT_TRUE(fs::exists(mine)) << "generated file not committed: " << mine;
        EXPECT_TRUE(zanto::test::read_file(e.path()) == zanto::test::read_file(mine))
            << "committed file differs from the generator's output: " << mine;
    }
    // Every committed generated file still comes from the generator (the
    // tables' declarations too; gen_table.hpp is the loader's own).
    for (const auto& e : fs::directory_iterator(committed)) {
        const std::string n = e.path().filename().string();
        const fs::path ext = e.path().extension();
        if (n.rfind("gen_", 0) == 0 && n != "gen_table.hpp" && (ext == ".cpp" || ext == ".hpp")) {
            EXPECT_TRUE(fs::exists(out.path() / n)) << "stale generated file: " << n;
        }
    }
}
