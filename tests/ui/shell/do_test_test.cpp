// The population check listing: nothing without the option TEST, "Exiting
// not ready" before any population exists, the layout of both blocks with
// their sums, a second listing following the first in the start-up
// folder's file, and a listing that cannot be written.
#include "ui/shell/do_test.hpp"

#include "core/channels.hpp"
#include "core/messages.hpp"
#include "core/options.hpp"
#include "data/activity.hpp"
#include "engine/activity/pop_dumps.hpp"
#include "platform/platform.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace zanto::ui::shell {
namespace {

namespace fs = std::filesystem;

// Runs in a fresh start-up folder.
struct DoTestTest : ::testing::Test {
    test::TempDir dir;
    // Taken at construction, before SetUp changes the working folder. TearDown returns to it
    // before dir is destroyed.
    fs::path previous = fs::current_path();

    void SetUp() override {
        option_flags().reset();
        message_switches().console_on = true;
        test::headless().console.clear();
        ResetDoTest();
        // A unit left open by an earlier test would still be writing to that test's folder, so it
        // is closed before and after each one.
        channels().close(engine::kGrowthDumpUnit);
        fs::current_path(dir.path());
        // Has to follow the change of folder, because the start-up folder is taken from the
        // working folder at this moment. TearDown captures again for the same reason.
        platform::capture_startup(nullptr);
    }
    void TearDown() override {
        ResetDoTest();
        channels().close(engine::kGrowthDumpUnit);
        fs::current_path(previous);
        platform::capture_startup(nullptr);
        option_flags().reset();
    }
    std::vector<std::string> listing() const {
        std::istringstream in(test::read_file(dir.path() / PopByAgeFileName()));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    bool console_has(const std::string& text) const {
        for (const std::string& line : test::headless().console.lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(DoTestTest, WithoutTheOptionNothingHappens) {
    DoTestCmd();
    EXPECT_FALSE(OptionIsSet(OptionFlag::MYCY));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(DoTestTest, BeforeAnyPopulationItSaysNotReadyAndStillListsGrowth) {
    // An allocated population lasts for the whole process, so this case can only be tested if no
    // earlier test has built one.
    if (data::Area_Activity_Allocated()) GTEST_SKIP() << "a population was built earlier in this process";
    option_flags().set(OptionFlag::TEST, true);
    DoTestCmd();
    EXPECT_TRUE(OptionIsSet(OptionFlag::MYCY));
    EXPECT_TRUE(console_has("Exiting not ready"));
    EXPECT_FALSE(fs::exists(dir.path() / PopByAgeFileName()));
    EXPECT_TRUE(fs::exists(dir.path() / ("fort." + std::to_string(engine::kGrowthDumpUnit))));
}

TEST_F(DoTestTest, ListingLayoutSumsAndASecondListingFollows) {
    data::Alloc_Area_Activity();
    data::AreaAgePopTable& pop = data::ALL_AREA_AGE_POP();
    // The table is shared by the process, so old cells would otherwise enter the sums.
    pop.zero();
    // The total column comes from the Fuel::All cells and is not added up over the fuels: class 2
    // at age 3 gives 1234.5 + 1 = 1235.5, and the 1000 of petrol stays in its own column. The
    // values are exact in binary, so the printed digits are too.
    pop(Age{3}, VehClass::TAXI, Fuel::All, SubArea{39}) = 1234.5f;
    pop(Age{3}, VehClass::TAXI, Fuel::All, SubArea{5}) = 1.0f;
    pop(Age{3}, VehClass::TAXI, Fuel::Petrol, SubArea{39}) = 1000.0f;
    pop(Age{7}, VehClass::TAXI, Fuel::Diesel, SubArea{39}) = 0.25f;
    // The spare slot counts in the state total but not in sub-area 39, so class 21 shows 2 in the
    // first block and zero in the second.
    pop(Age{45}, index_from<VehClass>(21), Fuel::LPG, kSpareSlot) = 2.0f;
    option_flags().set(OptionFlag::TEST, true);
    DoTestCmd();
    EXPECT_TRUE(OptionIsSet(OptionFlag::MYCY));
    // A run closes every channel; the next listing follows the first.
    channels().close(kPopByAgeUnit);
    DumpPopByAge();

    const std::vector<std::string> lines = listing();
    // Each of the 21 classes has a Tot line and 45 age lines, so a block is 966 lines. With a
    // title and a heading for each of two blocks, a listing is 1936 lines.
    constexpr std::size_t kBlock = 21 * 46;
    constexpr std::size_t kListing = 4 + 2 * kBlock;
    ASSERT_EQ(lines.size(), 2 * kListing);
    const std::string head = "Veh\tAge\tPopTot\tPop(Gas)\tPop(Dsl)\tPop(LPG)";
    for (std::size_t base : {std::size_t{0}, kListing}) {
        EXPECT_EQ(lines[base], "ALL_AREA_AGE_POP State Total");
        EXPECT_EQ(lines[base + 1], head);
        // Searching from position 0 only makes this a test of how the line begins; what follows
        // the tab is left open.
        EXPECT_EQ(lines[base + 2 + kBlock].rfind("ALL_AREA_AGE_POP for Area 39\t", 0), 0u);
        EXPECT_EQ(lines[base + 3 + kBlock], head);
    }
    const std::string zero = " 0.0000000E+00";
    struct Row {
        std::size_t at;
        std::string text;
    };
    // Works out as 970: the second title is at 968 and its heading at 969.
    const std::size_t area = 4 + kBlock;  // the sub-area block's first class line
    const std::vector<Row> rows = {
        {2, "  1\tTot\t" + zero + "\t" + zero + "\t" + zero + "\t" + zero},
        {3, "  1\t  1\t" + zero + "\t" + zero + "\t" + zero + "\t" + zero},
        // Class 2: totals over ages and areas, then the age of the cells.
        {2 + 46, "  2\tTot\t 1.2355000E+03\t 1.0000000E+03\t 2.5000000E-01\t" + zero},
        {2 + 46 + 3, "  2\t  3\t 1.2355000E+03\t 1.0000000E+03\t" + zero + "\t" + zero},
        {2 + 46 + 7, "  2\t  7\t" + zero + "\t" + zero + "\t 2.5000000E-01\t" + zero},
        {2 + 20 * 46, " 21\tTot\t" + zero + "\t" + zero + "\t" + zero + "\t 2.0000000E+00"},
        {2 + 20 * 46 + 45, " 21\t 45\t" + zero + "\t" + zero + "\t" + zero + "\t 2.0000000E+00"},
        // Sub-area 39 alone.
        {area + 46 + 3, "  2\t  3\t 1.2345000E+03\t 1.0000000E+03\t" + zero + "\t" + zero},
        {area + 20 * 46, " 21\tTot\t" + zero + "\t" + zero + "\t" + zero + "\t" + zero},
    };
    for (const Row& r : rows) EXPECT_EQ(lines[r.at], r.text) << "line " << r.at;
    pop.zero();
}

TEST_F(DoTestTest, AListingThatCannotBeWrittenIsReportedAndGrowthStillListed) {
    const fs::path gone = dir.path() / "gone";
    fs::create_directory(gone);
    // The folder is captured as the start-up folder while it exists, then left and removed, so the
    // listing has nowhere to go. The growth file still appears in dir, the working folder at the
    // time of the command.
    fs::current_path(gone);
    platform::capture_startup(nullptr);
    fs::current_path(dir.path());
    fs::remove(gone);
    data::Alloc_Area_Activity();
    option_flags().set(OptionFlag::TEST, true);
    DoTestCmd();
    EXPECT_TRUE(console_has("ERROR from DumpPopByAge:"));
    EXPECT_FALSE(channels().is_open(kPopByAgeUnit));
    EXPECT_TRUE(fs::exists(dir.path() / ("fort." + std::to_string(engine::kGrowthDumpUnit))));
}

}  // namespace
}  // namespace zanto::ui::shell
