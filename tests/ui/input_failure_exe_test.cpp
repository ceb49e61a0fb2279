// Runs the built zanto program on batches in which one input file fails for
// a cause of its own (an edit the run cannot compute, a report or log that
// cannot be opened or written, a file that is no text, a bad user-file line) and on
// files that must run (season "N/A" of each type, CR line ends, warnings
// only): the exit status, the messages, the main log's entry of each file,
// the reports kept or written; and every file of the scenario corpus through
// the whole program, none of which may give an error and exit 0.
#include "support/test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using test::ProgramRun;
using test::RunZanto;

const std::string kPrevious = "the previous report\n";


// The small inventory of the TAXI class (a run of a moment), with edits.
std::string Small(const test::LineEdits& edits = {}) {
    test::LineEdits all = {{"Vehicles All", "Vehicles TAXI"}};
    all.insert(all.end(), edits.begin(), edits.end());
    return test::EditedLines(fs::path(ZANTO_TEST_DATA_DIR) / "cmdline" / "small.inp", all);
}

// An example of the project cut to the TAXI class and six model years.
std::string Example(const char* name, const test::LineEdits& edits) {
    test::LineEdits all = {{"Vehicles All", "Vehicles TAXI"}, {"MYr All", "MYr 2015 2020"}};
    all.insert(all.end(), edits.begin(), edits.end());
    return test::EditedLines(fs::path(ZANTO_SOURCE_DIR) / "examples" / name, all);
}

// The scenario with a travel edit of its taxis on petrol of `km` per weekday.
std::string WithTaxiTravel(const std::string& scenario, const char* km) {
    return scenario +
           "Begin-Scenario-ProgData\n"
           "    Begin-Data-Item\n"
           "        DataType 39\n"
           "        Applies-To CYr 2020\n"
           "        Applies-To Area-Method One-County\n"
           "        Applies-To Area-Type ZUR\n"
           "        Applies-To Area-Number 38\n"
           "        Applies-To Vehicle TAXI\n"
           "        Applies-To Fuel Gasoline\n"
           "        Real-Value " + std::string(km) + "\n"
           "    End-Data-Item\n"
           "End-Scenario-ProgData\n";
}

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string MainLog(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("Zanto_") && name.ends_with(".log")) return test::read_file(e.path());
    }
    return {};
}

struct Case {
    const char* what;
    // Lays out the folder; returns the arguments.
    std::function<std::vector<std::string>(const fs::path&)> lay_out;
    int exit_status;
    std::vector<std::string> console;   // lines or parts of lines the console holds
    std::vector<std::string> main_log;  // the same of the main log
    std::vector<std::string> kept;      // reports laid out as kPrevious that stay so
    std::vector<std::string> written;   // reports the run writes
};

// The main log's entry of a file: its name and its result on the next line.
std::string Entry(const std::string& file, const std::string& result) {
    return "File: " + file + "\n  Result: " + result;
}
const std::string kRan = "run without errors";

// A device that takes no byte ("no space left"), made in the folder itself.
bool MakeFullDevice(const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0; }

TEST(InputFailureProgramTest, EachFailureFailsOnlyItsFileAndSaysSo) {
    const std::string good = Small();
    auto with_previous = [](const fs::path& d, const std::vector<const char*>& names) {
        for (const char* n : names) Write(d / n, kPrevious);
    };
    // The batch of a.inp and a good b.inp, a.inp's reports of a previous run.
    auto a_then_b = [&](const fs::path& d, const std::string& a, const std::vector<const char*>& previous) {
        Write(d / "a.inp", a);
        Write(d / "b.inp", good);
        with_previous(d, previous);
        return std::vector<std::string>{"-BATCH", "a.inp", "b.inp"};
    };
    std::vector<Case> cases = {
        {"season N/A of the inventory",
         [&](const fs::path& d) {
             Write(d / "a.inp", Small({{"Season Annual", "Season N/A"}}));
             return std::vector<std::string>{"-BATCH", "a.inp"};
         },
         0, {"Status: Finished\n"}, {Entry("a.inp", kRan)}, {}, {"a.tvk", "a.csv"}},
        {"season N/A of the rate type",
         [&](const fs::path& d) {
             Write(d / "r.inp", Example("territory-rates.inp", {{"Season Annual", "Season N/A"}}));
             return std::vector<std::string>{"-BATCH", "r.inp"};
         },
         0, {"Status: Finished\n"}, {Entry("r.inp", kRan)}, {}, {"r.rts", "r.erp"}},
        {"season N/A of the detailed type",
         [&](const fs::path& d) {
             Write(d / "q.inp", Example("territory-detail.inp", {{"Season Annual", "Season N/A"}}));
             return std::vector<std::string>{"-BATCH", "q.inp"};
         },
         0, {"Status: Finished\n"}, {Entry("q.inp", kRan)}, {}, {"q.out"}},
        {"warnings alone, and CR line ends",
         [&](const fs::path& d) {
             std::string cr = good;
             std::replace(cr.begin(), cr.end(), '\n', '\r');
             Write(d / "cr.inp", cr);
             return std::vector<std::string>{"-BATCH", "cr.inp"};
         },
         0, {"Warning from Check_Tech_Fracs:", "Status: Finished\n"}, {Entry("cr.inp", kRan)}, {},
         {"cr.tvk", "cr.csv"}},
        // An edit the run cannot compute (the area's weather, weighted by
        // travel, would come out infinite) is refused as the file is read.
        {"an edit the run cannot compute",
         [&](const fs::path& d) {
             const std::string far = WithTaxiTravel(Small(), "3e38");
             return a_then_b(d, far, {"a.tvk", "a.csv"});
         },
         1,
         {"ERROR from Read_ScenProgData:\n  Data item 39 (VKTVehicleFuel): travel 3e+38 km at Real-Value out of "
          "range; allowed: 0 to 1e+12 km",
          "Status: Finished with errors: 1 of 2 input files failed"},
         {Entry("a.inp", "failed -- Read_ScenProgData: Data item 39 (VKTVehicleFuel): travel 3e+38 km"),
          Entry("b.inp", kRan)},
         {"a.tvk", "a.csv"},
         {"b.tvk", "b.csv"}},
        {"a report name that links to a folder",
         [&](const fs::path& d) {
             fs::create_directory(d / "folder");
             fs::create_directory_symlink("folder", d / "a.tvk");
             return a_then_b(d, good, {"a.csv"});
         },
         1,
         {"ERROR from Open Report Files:\n  Error 21 opening file: \"a.tvk\" for output. (Is a directory)"},
         {Entry("a.inp", "failed -- Open Report Files: Error 21 opening file: \"a.tvk\" for output. (Is a directory)"),
          Entry("b.inp", kRan)},
         {"a.csv"},
         {"b.tvk", "b.csv"}},
        {"a report name in a loop of links",
         [&](const fs::path& d) {
             fs::create_symlink("a.csv", d / "a.csv");
             return a_then_b(d, good, {"a.tvk"});
         },
         1,
         {"Error 40 opening file: \"a.csv\" for output. (Too many levels of symbolic links)"},
         {Entry("a.inp", "failed -- Open Report Files: Error 40 opening file: \"a.csv\""), Entry("b.inp", kRan)},
         {"a.tvk"},
         {"b.tvk", "b.csv"}},
        {"a log that links to a full device outside its folder",
         [&](const fs::path& d) {
             fs::create_symlink("/dev/full", d / "a.log");
             return a_then_b(d, good, {"a.tvk", "a.csv"});
         },
         1,
         {"Output file \"a.log\" of \"a.inp\" is a link to \"/dev/full\", outside its own folder"},
         {Entry("a.inp", "failed -- RunInputFile: Output file \"a.log\""), Entry("b.inp", kRan)},
         {"a.tvk", "a.csv"},
         {"b.tvk", "b.csv"}},
        {"a log on a full device in its folder",
         [&](const fs::path& d) {
             MakeFullDevice(d / "a.log");
             return a_then_b(d, good, {"a.tvk", "a.csv"});
         },
         1,
         {"ERROR from CheckScenLog:\n  Error 28 writing to file: \"a.log\" (No space left on device)"},
         {Entry("a.inp", "failed -- CheckScenLog: Error 28 writing to file: \"a.log\" (No space left on device)"),
          Entry("b.inp", kRan)},
         {"a.tvk", "a.csv"},
         {"b.tvk", "b.csv"}},
        {"a scenario file saved as UTF-16",
         [&](const fs::path& d) {
             std::string wide = "\xFF\xFE";
             for (char ch : good) wide += std::string{ch, '\0'};
             return a_then_b(d, wide, {});
         },
         1,
         {"ERROR from Read_Scenario_File:\n  \"a.inp\" is not a text file (UTF-16); not read."},
         {Entry("a.inp", "failed -- Read_Scenario_File: \"a.inp\" is not a text file (UTF-16); not read."),
          Entry("b.inp", kRan)},
         {},
         {"b.tvk", "b.csv"}},
        {"a user data file with a bad line",
         [&](const fs::path& d) {
             fs::create_directory(d / "data");
             fs::copy_file(fs::path(ZANTO_TEST_DATA_DIR) / "scenario" / "user" / "popg_fuel_7_line_5.txt",
                           d / "data" / "Fleet.csv");
             Write(d / "p.inp", Small({{"Talvek-Speeds", "Talvek-Speeds 5\n    FilePopG data/Fleet.csv"}}));
             with_previous(d, {"p.tvk"});
             return std::vector<std::string>{"-BATCH", "p.inp"};
         },
         1,
         {"General Read Error at Line: 5 (\"data/Fleet.csv\")",
          "Invalid FILEPOPG value data/Fleet.csv (refused at its line 5)"},
         {Entry("p.inp", "failed -- ")},
         {"p.tvk"},
         {}},
    };

    // Making a device takes a privilege the test may not have.
    {
        test::TempDir probe;
        if (!MakeFullDevice(probe.path() / "full")) {
            std::erase_if(cases, [](const Case& c) { return std::string(c.what).ends_with("in its folder"); });
            std::printf("No device can be made here: the case of a log on a full device in its folder is left out.\n");
        }
    }
    struct Started {
        test::TempDir dir;
        std::future<ProgramRun> run;
    };
    std::vector<std::unique_ptr<Started>> started;
    for (const Case& c : cases) {
        auto& s = *started.emplace_back(std::make_unique<Started>());
        const std::vector<std::string> args = c.lay_out(s.dir.path());
        s.run = std::async(std::launch::async, [&s, args] { return RunZanto(s.dir.path(), args); });
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const fs::path& dir = started[i]->dir.path();
        const ProgramRun run = started[i]->run.get();
        EXPECT_EQ(run.exit_status, c.exit_status) << run.console.substr(0, 3000);
        for (const std::string& m : c.console) EXPECT_THAT(run.console, HasSubstr(m));
        if (c.exit_status == 0) {
            EXPECT_THAT(run.console, Not(HasSubstr("ERROR")));
        }
        const std::string main_log = MainLog(dir);
        for (const std::string& m : c.main_log) EXPECT_THAT(main_log, HasSubstr(m));
        for (const std::string& k : c.kept) EXPECT_EQ(test::read_file(dir / k), kPrevious) << k;
        for (const std::string& w : c.written) {
            const std::string text = test::read_file(dir / w);
            EXPECT_FALSE(text.empty()) << w;
            EXPECT_NE(text, kPrevious) << w;
        }
    }
}

// Every file of the scenario corpus (the readers' fuzz seeds) run by the
// whole program, each on its own: a file whose run gives an error fails
// (exit status 1, its main-log entry says so); one that exits 0 gave none.
TEST(InputFailureProgramTest, NoFileOfTheCorpusGivesAnErrorAndExitsZero) {
    const fs::path corpus = fs::path(ZANTO_TEST_DATA_DIR) / "scenario";
    std::vector<fs::path> inputs;
    for (const char* sub : {"good", "bad"})
        for (const auto& e : fs::directory_iterator(corpus / sub))
            if (e.path().extension() == ".inp") inputs.push_back(e.path());
    std::sort(inputs.begin(), inputs.end());
    // The user data files, each named by a small inventory.
    std::vector<std::pair<std::string, std::string>> user_runs;
    for (const auto& e : fs::directory_iterator(corpus / "user")) {
        const std::string name = e.path().filename().string();
        const char* key = name.starts_with("popg") ? "FilePopG" : name.starts_with("regg") ? "FileRegG"
                          : name.starts_with("surv")                                        ? "FileSurv"
                                                                                            : "FilePopG";
        user_runs.emplace_back(name, key);
    }
    std::sort(user_runs.begin(), user_runs.end());
    ASSERT_GT(inputs.size(), 30u);

    struct Started {
        std::string what;
        test::TempDir dir;
        std::string input;
        std::future<ProgramRun> run;
    };
    std::vector<std::unique_ptr<Started>> started;
    auto start = [&](Started& s) {
        const std::vector<std::string> args = {"-BATCH", s.input};
        s.run = std::async(std::launch::async, [&s, args] { return RunZanto(s.dir.path(), args); });
    };
    for (const fs::path& p : inputs) {
        auto& s = *started.emplace_back(std::make_unique<Started>());
        s.what = p.parent_path().filename().string() + "/" + p.filename().string();
        s.input = p.filename().string();
        fs::copy_file(p, s.dir.path() / s.input);
        start(s);
    }
    for (const auto& [name, key] : user_runs) {
        auto& s = *started.emplace_back(std::make_unique<Started>());
        s.what = "user/" + name;
        s.input = "u.inp";
        fs::copy_file(corpus / "user" / name, s.dir.path() / name);
        const std::string named = "Talvek-Speeds 5\n    " + std::string(key) + " " + name;
        Write(s.dir.path() / s.input, Small({{"Talvek-Speeds", named}}));
        start(s);
    }
    int failed = 0;
    for (auto& s : started) {
        SCOPED_TRACE(s->what);
        const ProgramRun run = s->run.get();
        ASSERT_TRUE(run.exit_status == 0 || run.exit_status == 1) << run.exit_status << "\n" << run.console;
        const bool error = run.console.find("ERROR") != std::string::npos;
        EXPECT_EQ(run.exit_status == 1, error) << run.console.substr(0, 3000);
        const std::string main_log = MainLog(s->dir.path());
        EXPECT_THAT(main_log, HasSubstr(Entry(s->input, run.exit_status == 0 ? kRan : "failed -- ")));
        failed += run.exit_status;
    }
    // The bad files fail, the good ones run.
    EXPECT_GT(failed, 30);
    EXPECT_LT(failed, static_cast<int>(started.size()));
}

}  // namespace
}  // namespace zanto
