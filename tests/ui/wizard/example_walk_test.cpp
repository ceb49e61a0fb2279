// A walk through the scenario editor on each example: open, edit every
// scenario, step to the last enabled page, finish, save under a new name.
// The saved file holds the set read from the example, and the program runs
// it unattended.
#include "wizard_fixture.hpp"

#include "scenario/scen_file_writer.hpp"

#include <filesystem>

namespace zanto::test {
namespace {

using namespace ui::wizard;
namespace fs = std::filesystem;

class ExampleWalkTest : public WizardFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(ExampleWalkTest, WalkFinishAndSaveAsKeepTheSet) {
    TempDir dir;
    const std::string name = GetParam();
    fs::copy_file(fs::path(ZANTO_SOURCE_DIR) / "examples" / name, dir.path() / name);
    const std::string original = dir.file(name);
    const std::string saved = dir.file("walked.inp");
    const std::string reference = dir.file("reference.inp");

    // The set as read, written by the writer, is what the walk must keep.
    scenario::CurScenFile() = original;
    ASSERT_TRUE(scenario::Read_Scenario_File(original));
    ASSERT_TRUE(scenario::Write_Scen_Header(reference));
    ResetSet();

    OpenFile(original);
    const int count = ScenCount();
    ASSERT_GE(count, 1);
    for (int n = 1; n <= count; ++n) {
        ASSERT_TRUE(platform::act::Select(page(1), dlg127::kList, n));
        ASSERT_TRUE(click(1, dlg127::kEdit));
        ASSERT_EQ(current(), 2);
        int last = 2;
        while (platform::DialogIsVisible(page(current()), nav::kNext) && enabled(current(), nav::kNext)) {
            const int from = current();
            ASSERT_TRUE(click(from, from == 4 ? nav::kEditConstants : nav::kNext)) << from;
            ASSERT_GT(current(), from);
            last = current();
        }
        EXPECT_GE(last, 6) << "scenario " << n << " stops on page " << last;
        ASSERT_TRUE(enabled(current(), nav::kFinish)) << current();
        ASSERT_TRUE(click(current(), nav::kFinish));
        ASSERT_EQ(current(), 1);
    }
    EXPECT_FALSE(es().SetEdited) << "an unchanged walk changes nothing";
    side.file_dialogs.script(saved);
    ASSERT_TRUE(click(1, dlg127::kSaveAs));
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(read_file(saved), read_file(reference));
    wz::CloseScenTabs();

    // Read back, the saved set is the set read from the example.
    ResetSet();
    ASSERT_TRUE(scenario::Read_Scenario_File(saved));
    const std::string again = dir.file("again.inp");
    ASSERT_TRUE(scenario::Write_Scen_Header(again));
    EXPECT_EQ(read_file(again), read_file(reference));

    // The program runs the saved file unattended.
    EXPECT_TRUE(BatchRuns(dir.path(), "walked.inp"));
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleWalkTest,
                         ::testing::Values("territory-annual.inp", "territory-detail-im.inp",
                                           "territory-detail.inp", "territory-rates-im.inp",
                                           "territory-rates.inp"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '-' || c == '.') c = '_';
                             return n;
                         });

}  // namespace
}  // namespace zanto::test
