// Runs the built zanto program unattended on a small TALVEK scenario with
// the diagnostic switches: the inventory dump files in the working folder,
// their title and label lines, row layouts and counts; none without TEST; and
// a dump file that cannot be written failing its input file.
#include "support/test_support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using test::ProgramRun;
using test::RunZanto;

// TAXI and LGV6 in calendar year 2020, model year 2019; the built-in LGV6
// fleet has only diesel exhaust groups, so its 2019 model year is given one
// catalyst petrol group by a data edit (row 1 the shares, row 2 the groups).
void WriteScenario(const fs::path& file) {
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the program starts. The neighbouring literals join into one string, which is why each
    // line needs its own newline.
    std::ofstream(file) << "ZantoVQ42-Header\n"
                           "    Version 3 1 0 0\n"
                           "    Scenario-Count 1\n"
                           "    VQUNITS Y\n"
                           "End-Header\n"
                           "Begin-Scenario 1\n"
                           "    Title Inventory dumps\n"
                           "    Program-Mode Talvek\n"
                           "    Area-Method One-County\n"
                           "    Area-Type ZUR\n"
                           "    Area-Number 38 [Tarvessia]\n"
                           "    CYr 2020\n"
                           "    BYr -1\n"
                           "    MYr 2019\n"
                           "    Vehicles TAXI LGV6\n"
                           "    Season Annual\n"
                           "    Talvek-Reports TVK_Standard\n"
                           "    Talvek-Daily\n"
                           "End-Scenario\n"
                           "Begin-Scenario-ProgData\n"
                           "    Begin-Data-Item\n"
                           "        DataType 9\n"
                           "        Applies-To Vehicle LGV6\n"
                           "        Applies-To MYr-Tech 2019\n"
                           "        Begin-Real-Array\n"
                           "            Dims 10 2 1 1\n"
                           "            Data\n"
                           "             100 0 0 0 0 0 0 0 0 0\n"
                           "             39 0 0 0 0 0 0 0 0 0\n"
                           "        End-Real-Array\n"
                           "    End-Data-Item\n"
                           "End-Scenario-ProgData\n";
}

// A newline at the very end adds no empty last line, so the size is the true number of lines and
// the row counts below can rely on it. Carriage returns are dropped, so both kinds of line end
// compare alike.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string piece;
    std::istringstream in(s);
    while (std::getline(in, piece, sep)) out.push_back(piece);
    // getline gives nothing after a final separator, so the empty last piece is added by hand.
    // "a;b;" split at the semicolon gives a, b and an empty string; an empty input gives no pieces
    // at all.
    if (!s.empty() && s.back() == sep) out.emplace_back();
    return out;
}

TEST(TalvekDumpsProgramTest, DumpFilesWithTestAndNoneWithout) {
    test::TempDir dir;
    // Two input files after one start: the second file's rows follow the
    // first's, under the one title and label line.
    WriteScenario(dir.path() / "dump.inp");
    WriteScenario(dir.path() / "again.inp");
    // The dumps go to the program's working folder, so that is set to the temporary one. Only the
    // start of the console text is shown on failure, to keep the message short.
    const ProgramRun run = RunZanto(dir.path(), {"-BATCH", "-TEST", "-GEN2", "dump.inp", "again.inp"});
    ASSERT_EQ(run.exit_status, 0) << run.console.substr(0, 2000);

    const std::vector<std::string> a = Lines(test::read_file(dir.path() / "fort.7383"));
    ASSERT_GT(a.size(), 2u);
    EXPECT_EQ(a[0], "Dumping values from Talvek_Calc: Original");
    // The 27 characters are the nine index labels and the TAB after them; the value labels that
    // follow are not compared here.
    EXPECT_EQ(a[1].substr(0, 27), "MY Tc IR Pl IM BM Vh TT Hr\t");
    int rows = 0;
    for (std::size_t i = 2; i < a.size(); ++i) {
        const std::vector<std::string> f = Split(a[i], '\t');
        // Thirteen values and the empty piece behind the closing TAB. These size checks are
        // assertions because the indexing below would otherwise run past the end.
        ASSERT_EQ(f.size(), 14u) << a[i];
        EXPECT_EQ(f.back(), "") << "a row ends with a TAB";
        // The first field holds nine indices separated by blanks, in the order of the label line:
        // head[2] is IR, head[6] is Vh, head[7] is TT and head[8] is Hr.
        const std::vector<std::string> head = Split(f[0], ' ');
        ASSERT_EQ(head.size(), 9u) << a[i];
        EXPECT_EQ(head[0], "2019") << a[i];
        EXPECT_EQ(head[1].size(), 4u);
        EXPECT_EQ(head[1][0], 'X');
        EXPECT_EQ(head[2], "0");
        EXPECT_EQ(head[4], "5");
        EXPECT_EQ(head[5], "1");
        EXPECT_EQ(head[6], "2");
        EXPECT_EQ(head[8].size(), 2u);
        EXPECT_EQ(f[6], " UC 2");
        EXPECT_EQ(f[7], "RUNEX");
        EXPECT_EQ(f[8], "TAXI");
        // Ties the TT index to the name in the same row: 1 goes with NCAT, 2 with CAT, 4 with DSL,
        // and any other value must read LPG.
        EXPECT_EQ(f[9], head[7] == "1" ? "NCAT" : head[7] == "2" ? "CAT" : head[7] == "4" ? "DSL" : "LPG");
        ++rows;
    }
    // Two input files with 24 hours each make 48, so a missing hour shows up whatever the number
    // of groups.
    EXPECT_EQ(rows % 48, 0);
    int titles = 0;
    // rfind with position 0 tests for a prefix, and the comparison adds 1 for each title line. A
    // second title would mean that the second input file had started the dump anew.
    for (const std::string& line : a) titles += line.rfind("Dumping", 0) == 0;
    EXPECT_EQ(titles, 1);

    const std::vector<std::string> r = Lines(test::read_file(dir.path() / "fort.7385"));
    ASSERT_GT(r.size(), 2u);
    EXPECT_EQ(r[0], "Dumping values from Talvek_Calc: BER (Regime-Specific) x CFAC (Regime-Specific)");
    EXPECT_EQ(r[1], a[1]);
    // Each row of the first dump has four here, one for each regime, so 48 rows there would mean
    // 192 here. The loop below checks that each block of four runs through IR 0, 1, 2, 3 in that
    // order.
    EXPECT_EQ(static_cast<int>(r.size()) - 2, 4 * rows);
    for (std::size_t i = 2; i + 3 < r.size(); i += 4)
        for (int g = 0; g <= 3; ++g)
            EXPECT_EQ(Split(Split(r[i + static_cast<std::size_t>(g)], '\t')[0], ' ').at(2), std::to_string(g));

    const std::vector<std::string> h = Lines(test::read_file(dir.path() / "fort.7686"));
    // Two heading lines and 2 * 7 * 24 = 336 rows make 338 lines.
    ASSERT_EQ(h.size(), 2u + 2 * 7 * 24) << "seven pollutants of one group, 24 hours, two files";
    EXPECT_EQ(h[0], "Dumping HDV IM values from Talvek_Calc");
    EXPECT_EQ(h[1], "MY Tc Pl IM BM Vh TT Hr\tHDV_IM\tUse_MDV\tUse_Lookup\tIM_Ben\tPol\tIMode\tBMode\tVeh\tTTech");
    for (std::size_t i = 2; i < h.size(); ++i) {
        const std::vector<std::string> f = Split(h[i], '\t');
        // Ten fields for ten labels: unlike the first dump, these rows have no TAB at the end,
        // which would add an eleventh, empty one.
        ASSERT_EQ(f.size(), 10u) << h[i];
        EXPECT_EQ(f[2], "F");
        EXPECT_EQ(f[3], "T");
        EXPECT_EQ(f[6], "FTP Bag2");
        EXPECT_EQ(f[8], "LGV6");
        EXPECT_TRUE(f[9] == "NCAT" || f[9] == "CAT") << h[i];
        // There is no IR column in this dump, so Vh is index 5 here and not 6. Its value 5 goes
        // with LGV6, as 2 goes with TAXI in the first dump.
        EXPECT_EQ(Split(f[0], ' ').at(5), "5");
    }

    // Without TEST no dump file at all.
    test::TempDir plain;
    WriteScenario(plain.path() / "dump.inp");
    const ProgramRun quiet = RunZanto(plain.path(), {"-BATCH", "-GEN2", "dump.inp"});
    ASSERT_EQ(quiet.exit_status, 0);
    for (const auto& e : fs::directory_iterator(plain.path()))
        EXPECT_NE(e.path().filename().string().rfind("fort.", 0), 0u) << e.path();
}

TEST(TalvekDumpsProgramTest, AFullDumpFileFailsTheInputFile) {
    // On Linux this device can be opened like a file, but every write to it fails for lack of
    // space. Systems without it skip the test.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    test::TempDir dir;
    WriteScenario(dir.path() / "dump.inp");
    // The link has to be in place before the start: the program opens its usual dump name and
    // reaches the full device through it, so the failure comes from writing and not from opening.
    fs::create_symlink("/dev/full", dir.path() / "fort.7383");
    const ProgramRun run = RunZanto(dir.path(), {"-BATCH", "-TEST", "dump.inp"});
    // A lost dump counts as a failure of the input file and shows in the exit status. The console
    // has to name both the file and the routine that reported it.
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_THAT(run.console, HasSubstr("fort.7383"));
    EXPECT_THAT(run.console, HasSubstr("ERROR from Dump_Talvek_Calc"));
}

}  // namespace
}  // namespace zanto
