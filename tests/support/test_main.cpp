// Test entry point: installs the headless platform (console lines kept in
// memory, not echoed) and the program data's side of the scenario layer
// (as the program does at its start) before any test runs. A run whose tests all skipped
// themselves (each says why in the output) exits with kAllSkipped, which CTest
// reports as skipped; any failure still exits 1.
#include "support/test_support.hpp"

#include "engine/activity/scenario_data.hpp"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    zanto::platform::capture_startup(argc > 0 ? argv[0] : nullptr);
    zanto::test::headless().console.set_echo(false);
    zanto::test::headless().install();
    zanto::engine::Install_Scenario_Data_Access();
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    constexpr int kAllSkipped = 77;
    if (rc == 0 && unit.test_to_run_count() > 0 && unit.skipped_test_count() == unit.test_to_run_count())
        return kAllSkipped;
    return rc;
}
