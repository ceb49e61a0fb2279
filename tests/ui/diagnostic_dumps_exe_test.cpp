// Runs the built zanto program with TEST on small scenarios and checks the
// diagnostic files that other tests leave aside: the area speed-fraction
// dumps hour by hour, the regime-fraction units and the alternate-baseline
// trace over a batch of two input files.
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zanto::test {
namespace {

namespace fs = std::filesystem;

// The rate example with only the TAXI class and model years 2015 to 2020.
void WriteTaxiRates(const fs::path& file) {
    std::ifstream in(fs::path(ZANTO_SOURCE_DIR) / "examples" / "territory-rates.inp");
    std::ofstream out(file);
    for (std::string line; std::getline(in, line);) {
        if (line.find("Vehicles All") != std::string::npos) line = "    Vehicles TAXI";
        if (line.find("MYr All") != std::string::npos) line = "    MYr 2015 2020";
        out << line << "\n";
    }
}

std::vector<std::string> Lines(const fs::path& p) {
    std::istringstream in(read_file(p));
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
    }
    return out;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, '\t');) out.push_back(f);
    return out;
}

// Each hour of a class is its own block: the title, the heading and the rows
// of the three speed grades; the hours of a class run 1 to 24 in turn.
TEST(DiagnosticDumpsExe, SpeedFractionDumpsWriteEachHourUnderItsOwnTitle) {
    TempDir dir;
    WriteTaxiRates(dir.path() / "a.inp");
    const ProgramRun run = RunZanto(dir.path(), {"-BATCH", "-TEST", "a.inp"});
    ASSERT_EQ(run.exit_status, 0) << run.console.substr(0, 2000);
    const struct {
        int unit;
        const char* title;
    } dumps[] = {{8387, "In Area_Average VKT*SFRAC Calc Portion of Area_SpdFrc"},
                 {8388, "In Area_Average AFTER normalizing"}};
    for (const auto& d : dumps) {
        SCOPED_TRACE(d.unit);
        const std::vector<std::string> l = Lines(dir.path() / ("fort." + std::to_string(d.unit)));
        ASSERT_GE(l.size(), 5u);
        ASSERT_EQ(l.size() % 5, 0u);
        std::set<std::string> classes;
        int next_hour = 1;
        std::string veh;
        for (std::size_t b = 0; b < l.size(); b += 5) {
            EXPECT_EQ(l[b], d.title) << "line " << b + 1;
            EXPECT_EQ(l[b + 1].rfind("Veh\tPer\tGr\tN\tSum\tBin01", 0), 0u) << l[b + 1];
            const std::vector<std::string> first = Fields(l[b + 2]);
            ASSERT_GE(first.size(), 5u);
            if (next_hour == 1) veh = first[0];
            classes.insert(veh);
            for (int g = 0; g < 3; ++g) {
                const std::vector<std::string> f = Fields(l[b + 2 + static_cast<std::size_t>(g)]);
                ASSERT_GE(f.size(), 5u) << l[b + 2 + static_cast<std::size_t>(g)];
                EXPECT_EQ(f[0], veh);
                EXPECT_EQ(f[1], std::to_string(next_hour));
                EXPECT_EQ(f[2], std::to_string(g + 1));
                if (d.unit == 8388) {
                    const double sum = std::stod(f[4]);
                    EXPECT_TRUE(sum == 0.0 || std::abs(sum - 1.0) < 1e-5) << f[4];
                }
            }
            next_hour = next_hour == 24 ? 1 : next_hour + 1;
        }
        EXPECT_EQ(next_hour, 1) << "a class ends with its hour 24";
        EXPECT_EQ(l.size() / 5, 24 * classes.size());
    }
}

// Two identical input files after one start: the regime-fraction units hold
// the rows of both, and the alternate-baseline trace of the second file is
// the first file's again (its first all-class pass is due anew).
TEST(DiagnosticDumpsExe, ABatchOfTwoFilesKeepsBothFilesRowsAndTraces) {
    TempDir one, two;
    WriteTaxiRates(one.path() / "a.inp");
    WriteTaxiRates(two.path() / "a.inp");
    WriteTaxiRates(two.path() / "b.inp");
    ProgramRun run = RunZanto(one.path(), {"-BATCH", "-TEST", "a.inp"});
    ASSERT_EQ(run.exit_status, 0) << run.console.substr(0, 2000);
    run = RunZanto(two.path(), {"-BATCH", "-TEST", "a.inp", "b.inp"});
    ASSERT_EQ(run.exit_status, 0) << run.console.substr(0, 2000);
    for (int unit : {64, 65, 66}) {
        SCOPED_TRACE(unit);
        const std::string name = "fort." + std::to_string(unit);
        const std::string single = read_file(one.path() / name);
        ASSERT_FALSE(single.empty());
        EXPECT_EQ(read_file(two.path() / name), single + single);
    }

    // A TALVEK scenario with an alternate base year.
    TempDir alt;
    for (const char* name : {"a.inp", "b.inp"}) {
        std::ifstream in(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp");
        std::ofstream out(alt.path() / name);
        for (std::string line; std::getline(in, line);) {
            if (line.find("BYr -1") != std::string::npos) line = "    BYr 2010";
            if (line.find("Vehicles All") != std::string::npos) line = "    Vehicles TAXI";
            out << line << "\n";
        }
    }
    run = RunZanto(alt.path(), {"-BATCH", "-TEST", "a.inp", "b.inp"});
    ASSERT_EQ(run.exit_status, 0) << run.console.substr(0, 2000);
    const std::vector<std::string> trace = Lines(alt.path() / "fort.2255");
    ASSERT_GE(trace.size(), 4u);
    ASSERT_EQ(trace.size() % 2, 0u);
    const std::size_t half = trace.size() / 2;
    EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + static_cast<std::ptrdiff_t>(half)),
              std::vector<std::string>(trace.begin() + static_cast<std::ptrdiff_t>(half), trace.end()));
    EXPECT_EQ(trace[1], "Scen_Init, Scen_BaseYr, Base_Edited, IVeh:  T F F 1");
    EXPECT_EQ(trace[half + 1], "Scen_Init, Scen_BaseYr, Base_Edited, IVeh:  T F F 1");
}

}  // namespace
}  // namespace zanto::test
