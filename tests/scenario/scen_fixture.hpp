// Shared fixture of the scenario-model tests: fresh message switches, hooks,
// recorded console lines and boxes, an empty scenario list and default I/M
// tables around each test.
#pragma once

#include "core/hooks.hpp"
#include "core/messages.hpp"
#include "core/options.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/scen_list.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zanto::scenario::test {

class ScenarioFixture : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        message_switches() = MessageSwitches{};
        message_switches().console_on = true;
        hooks::reset_core_hooks();
        ClearFatalErrorFlag();
        option_flags().reset();
        zanto::test::headless().console.clear();
        zanto::test::headless().boxes.clear();
        ScenList().clear();
        IMProgTable() = IMProgramTable{};
        IMSetDefaults();
        IMCopyConstDefaults();
    }

    // Fatal errors throw, as on the calculation thread.
    static void fatal_errors_throw() {
        hooks::core_hooks().on_calc_thread = [] { return true; };
    }

    static std::vector<std::string> console() { return zanto::test::headless().console.lines(); }
    static std::size_t box_count() { return zanto::test::headless().boxes.records().size(); }
    // True when the console shows the two lines of a report of that kind.
    static bool reported(const std::string& kind, const std::string& routine, const std::string& text) {
        const auto lines = console();
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i] == kind + " from " + routine + ":" && lines[i + 1] == "  " + text) return true;
        return false;
    }
};

}  // namespace zanto::scenario::test
