// The seed corpus of the reader fuzz targets as ordinary tests: every good and
// bad scenario file and every user data file goes through the fuzz entry
// functions, and each scenario file with an expectation file gives exactly
// the messages it lists.
#include "../../fuzz/reader_fuzz_entry.hpp"

#include "core/text.hpp"
#include "scenario/scen_file_reader.hpp"
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zanto::scenario::test {
namespace {

namespace fs = std::filesystem;

fs::path corpus_dir() { return fs::path(ZANTO_TEST_DATA_DIR) / "scenario"; }

std::vector<fs::path> files_in(const fs::path& dir, const std::string& ext) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ext) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::string bytes_of(const fs::path& p) { return zanto::test::read_file(p); }

// The console lines that one expectation line stands for: "KIND|ROUTINE|TEXT"
// (a report) or "LINE|TEXT" (a line without routine); "{file}" stands for the
// fixture's path.
std::vector<std::string> expected_lines(const fs::path& expect, const fs::path& input) {
    std::vector<std::string> lines;
    std::ifstream in(expect);
    std::string l;
    while (std::getline(in, l)) {
        if (l.empty()) continue;
        const std::string file = input.string();
        for (std::size_t at; (at = l.find("{file}")) != std::string::npos;) l.replace(at, 6, file);
        if (l.rfind("LINE|", 0) == 0) {
            lines.push_back(l.substr(5));
            continue;
        }
        const std::size_t a = l.find('|');
        const std::size_t b = l.find('|', a + 1);
        lines.push_back(l.substr(0, a) + " from " + std::string(TrimRight(l.substr(a + 1, b - a - 1))) + ":");
        lines.push_back("  " + l.substr(b + 1));
    }
    return lines;
}

struct CorpusTest : ::testing::Test {
    void TearDown() override {
        ScenList().clear();
        message_switches() = MessageSwitches{};
        hooks::reset_core_hooks();
        zanto::test::headless().console.clear();
    }
};

TEST_F(CorpusTest, EverySeedPassesTheFuzzEntries) {
    for (const char* sub : {"good", "bad", "user"})
        for (const auto& e : fs::directory_iterator(corpus_dir() / sub)) {
            if (e.path().extension() == ".expect") continue;
            const std::string data = bytes_of(e.path());
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
            SCOPED_TRACE(e.path().string());
            if (std::string(sub) == "user")
                fuzz::ReadUserFileBytes(zanto::test::headless(), bytes, data.size());
            else
                fuzz::ReadScenarioBytes(zanto::test::headless(), bytes, data.size());
        }
    std::error_code ec;
    fs::remove_all(fuzz::scratch_dir(), ec);
}

// Reads each file of the folder and checks its result and its messages: the
// error and warning lines of the console are exactly those expected.
void check_folder(const char* sub, bool expect_ok) {
    for (const fs::path& input : files_in(corpus_dir() / sub, ".inp")) {
        SCOPED_TRACE(input.string());
        fuzz::prepare(zanto::test::headless());
        EXPECT_EQ(Read_Scenario_File(input.string()), expect_ok);
        const std::vector<std::string> console = zanto::test::headless().console.lines();
        fs::path expect = input;
        expect.replace_extension(".expect");
        ASSERT_TRUE(fs::exists(expect));
        const std::vector<std::string> want = expected_lines(expect, input);
        for (std::size_t i = 0; i < want.size(); i += 2) {
            const bool plain = want[i].find(" from ") == std::string::npos;
            bool found = false;
            for (std::size_t k = 0; k < console.size() && !found; ++k)
                found = plain ? console[k] == want[i]
                              : (console[k] == want[i] && k + 1 < console.size() && console[k + 1] == want[i + 1]);
            EXPECT_TRUE(found) << "missing: " << want[i] << (plain ? "" : " / " + want[i + 1]);
            if (plain) --i;
        }
        // No other error or warning than those listed.
        std::size_t reports = 0, wanted = 0;
        for (const std::string& c : console)
            if (c.rfind("ERROR from ", 0) == 0 || c.rfind("Warning from ", 0) == 0) ++reports;
        for (const std::string& w : want)
            if (w.rfind("ERROR from ", 0) == 0 || w.rfind("Warning from ", 0) == 0) ++wanted;
        EXPECT_EQ(reports, wanted);
        if (::testing::Test::HasFailure()) {
            std::ostringstream all;
            for (const std::string& c : console) all << c << "\n";
            ADD_FAILURE() << "console:\n" << all.str();
            return;
        }
    }
}

TEST_F(CorpusTest, GoodFilesReadWithTheirNotices) { check_folder("good", true); }
TEST_F(CorpusTest, BadFilesAreRefusedWithTheirMessage) { check_folder("bad", false); }

}  // namespace
}  // namespace zanto::scenario::test
