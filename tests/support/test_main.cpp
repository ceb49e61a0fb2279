// Test entry point: installs the headless platform (console lines kept in
// memory, not echoed) before any test runs.
#include "support/test_support.hpp"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    zanto::platform::capture_startup(argc > 0 ? argv[0] : nullptr);
    zanto::test::headless().console.set_echo(false);
    zanto::test::headless().install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
