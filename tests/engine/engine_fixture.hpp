// Shared fixture of the correction-factor tests: the console on and cleared,
// option flags and recorded boxes back at their start values around each
// test, and a look-up of the messages reported meanwhile.
#pragma once

#include "core/hooks.hpp"
#include "core/messages.hpp"
#include "core/options.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zanto::test {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        message_switches().console_on = true;
        option_flags().reset();
        hooks::reset_core_hooks();
        ClearFatalErrorFlag();
        headless().console.clear();
        headless().boxes.clear();
    }

    // Number of console lines that contain the text.
    static int console_count(std::string_view text) {
        int n = 0;
        for (const std::string& line : headless().console.lines())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }
    static bool console_has(std::string_view text) { return console_count(text) > 0; }
};

}  // namespace zanto::test
