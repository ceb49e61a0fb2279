// Runs the built zanto program on ZANTO input files whose scenarios write
// the impact files: a file holds the pollutant codes (record 8) of its first
// scenario only, so a later scenario of another hydrocarbon or particulate
// mode is warned of, naming the files, the codes they hold and the scenario's
// own, once per scenario; scenarios of the same modes run without a word.
#include "support/test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Modes {
    std::string hc, pm;
};

// A rate scenario file of one scenario per pair of modes, writing the files
// of `reports`.
std::string Input(const std::vector<Modes>& scenarios, const std::string& reports) {
    std::string text = "ZantoVQ42-Header\n    Version 3 1 0 0\n    Scenario-Count " +
                       std::to_string(scenarios.size()) + "\n    VQUNITS Y\nEnd-Header\n";
    int n = 0;
    for (const Modes& m : scenarios) {
        ++n;
        text += "Begin-Scenario " + std::to_string(n) + "\n    Title Rates " + std::to_string(n) +
                "\n    Program-Mode Zanto\n    Area-Method One-County\n    Area-Type ZUR\n    Area-Number 38\n"
                "    HC-Mode " + m.hc + "\n    PM-Mode " + m.pm +
                "\n    CYr 2020\n    BYr -1\n    MYr 2019 2020\n    Vehicles PC\n    Season Annual\n"
                "    Zanto-Reports " + reports + "\n    Zanto-Speed 30\n    Zanto-Temps 20\n    Zanto-RH 50\n"
                "End-Scenario\n";
    }
    return text;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(ImpactCodesProgram, ALaterScenarioOfOtherModesIsWarnedOfOnceNamingTheCodes) {
    const std::string kWarning = "Warning from Print_Impacts:";
    struct Case {
        std::string what;
        std::vector<Modes> scenarios;
        std::string reports;
        // The warnings' texts, in order (none: the file runs without one).
        std::vector<std::string> warned;
    } cases[] = {
        {"the same modes throughout", {{"TOG", "PM10"}, {"TOG", "PM10"}}, "BIN ERP", {}},
        {"another hydrocarbon mode, then the first again",
         {{"TOG", "PM10"}, {"VOC", "PM10"}, {"TOG", "PM10"}},
         "BIN ERP",
         {"The impact files \"f.bin\" and \"f.erp\" hold the pollutant codes TOG CO  NOX CO2 "
          "EX10TW10BW10FUELEVAP of an earlier scenario; the values of scenario 2 (VOC CO  NOX CO2 "
          "EX10TW10BW10FUELEVAP) stand under them. Run scenarios of another HC-Mode or PM-Mode in an input "
          "file of their own"}},
        {"another particulate size, the text file alone",
         {{"TOG", "PM10"}, {"TOG", "PM2.5"}},
         "ERP",
         {"The impact file \"f.erp\" holds the pollutant codes TOG CO  NOX CO2 EX10TW10BW10FUELEVAP of an "
          "earlier scenario; the values of scenario 2 (TOG CO  NOX CO2 EX2_TW2_BW2_FUELEVAP) stand under them."}},
        {"other modes without an impact file", {{"TOG", "PM10"}, {"VOC", "PM2.5"}}, "RTS", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        std::ofstream(dir.path() / "f.inp", std::ios::binary) << Input(c.scenarios, c.reports);
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "f.inp"});
        ASSERT_EQ(run.exit_status, 0) << run.console;
        const std::string log = test::read_file(dir.path() / "f.log");
        EXPECT_EQ(Count(run.console, kWarning), static_cast<int>(c.warned.size())) << run.console;
        EXPECT_EQ(Count(log, kWarning), static_cast<int>(c.warned.size()));
        for (const std::string& w : c.warned) {
            EXPECT_THAT(run.console, HasSubstr(w));
            EXPECT_THAT(log, HasSubstr(w));
        }
        if (c.reports.find("ERP") != std::string::npos) {
            // The file still holds one record 8, the first scenario's.
            const std::string erp = test::read_file(dir.path() / "f.erp");
            EXPECT_EQ(Count(erp, "\n8 "), 1);
            EXPECT_THAT(erp, HasSubstr("\n8 TOG CO  NOX CO2 EX10TW10BW10FUELEVAP"));
        }
    }
}

}  // namespace
}  // namespace zanto
