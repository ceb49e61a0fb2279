// The help book's page on the scenario file against the reader and the run:
// every key of every block the reader takes, every value of its name tables
// and every report option is written on the page (as code, in <tt> or
// <pre>); each option's row names the files a scenario asking for it alone
// writes, as the reader and the run's report units make them, or says it
// writes nothing, and says so where the reader refuses a scenario with it
// alone; the built-in I/M programmes stand with their keys and names; the
// ranges of the ZANTO lists are those of the reader's table.
#include "support/test_support.hpp"
#include "ui/help_page.hpp"

#include "core/text.hpp"
#include "run/report_units.hpp"
#include "scenario/areas.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/progdata_block.hpp"
#include "scenario/scen_file_keys.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_limits.hpp"
#include "scenario/zanto_limits.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;
using test::Plain;
using test::Unescaped;

std::string Page() { return test::read_file(fs::path(ZANTO_SOURCE_DIR) / "help" / "scenario-file.html"); }

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The words the page writes as code (inside <tt> or <pre>), upper-cased, with
// the punctuation of running text (a trailing comma, brackets) cut off.
std::set<std::string> CodeWords(const std::string& page) {
    std::set<std::string> words;
    for (const auto& [open, close] : {std::pair<std::string, std::string>{"<tt>", "</tt>"}, {"<pre>", "</pre>"}}) {
        for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
            const std::size_t from = at + open.size();
            const std::size_t to = page.find(close, from);
            if (to == std::string::npos) break;
            std::istringstream in(Unescaped(page.substr(from, to - from)));
            for (std::string w; in >> w;) {
                while (!w.empty() && std::string(",;:()[]").find(w.back()) != std::string::npos) w.pop_back();
                while (!w.empty() && std::string("([").find(w.front()) != std::string::npos) w.erase(0, 1);
                if (!w.empty()) words.insert(Upper(w));
            }
        }
    }
    return words;
}

TEST(HelpBookTest, EveryKeyTheReaderTakesIsOnTheScenarioFilePage) {
    const std::set<std::string> words = CodeWords(Page());
    std::vector<std::string> missing;
    auto need = [&](std::string_view word) {
        if (!words.contains(Upper(std::string(word)))) missing.emplace_back(word);
    };
    for (const scenario::ScenBlockKeys& block : scenario::ScenFileBlocks()) {
        for (std::string_view key : block.keys) need(key);
        if (!block.end_key.empty()) need(block.end_key);
    }
    for (std::string_view word : scenario::ScenHeaderWords()) need(word);
    need("BEGIN-PROGDATA");  // known, and refused wherever it stands
    EXPECT_EQ(missing, std::vector<std::string>{}) << "keys the reader takes that the page does not write";
}

TEST(HelpBookTest, EveryValueOfTheReadersNameTablesIsOnThePage) {
    const std::set<std::string> words = CodeWords(Page());
    std::vector<std::string> missing;
    auto need = [&](std::string_view word) {
        if (!words.contains(Upper(std::string(TrimRight(word))))) missing.emplace_back(word);
    };
    for (auto table : {scenario::ScenMonthNames(), scenario::ScenVehicleCodes(), scenario::ScenPMNames(),
                       scenario::ScenBagNames(), scenario::ScenCorrectionNames(), scenario::ScenFuelNames(),
                       scenario::AppliesToKinds()})
        for (std::string_view name : table) need(name);
    // The hydrocarbon choices of HC-Mode, of the pollutant table.
    for (int code : {1, 8, 9, 11}) need(scenario::ScenPollutantNames()[static_cast<std::size_t>(code - 1)]);
    for (int m = scenario::kAreaMethodByArea; m <= scenario::kAreaMethodOneCounty; ++m)
        need(scenario::AreaMethodName(m));
    for (int t = scenario::kAreaTypeState; t <= scenario::kAreaTypeCounty; ++t) need(scenario::AreaTypeName(t));
    for (const std::string& mode : scenario::ModeNames()) need(mode);
    for (std::string_view word : {"ALL", "DEFAULT", "LHV", "LIST", "EX", "EV", "Y", "N", "T", "F"}) need(word);
    EXPECT_EQ(missing, std::vector<std::string>{}) << "values the reader takes that the page does not write";
}

// The files a scenario of the type whose reports line names the option alone
// asks for, as the reader reads the line and the run opens the files; none
// when the reader refuses the scenario.
struct OptionAlone {
    bool read = false;
    std::vector<std::string> files;
};
OptionAlone FilesOf(const fs::path& dir, std::string_view mode, std::string_view option) {
    const std::string key = std::string(mode) + "-Reports";
    std::ostringstream text;
    text << "ZantoVQ42-Header\n    Version 3 1 0 0\nEnd-Header\nBegin-Scenario 1\n    Title options\n"
         << "    Program-Mode " << mode << "\n    CYr 2020\n    Season Annual\n    " << key << " " << option
         << "\nEnd-Scenario\n";
    const fs::path file = dir / "options.inp";
    std::ofstream(file) << text.str();
    // An option the reader takes but sets nothing for (BCD) leaves the
    // scenario without a report, which the reader refuses: it writes nothing.
    OptionAlone alone;
    alone.read = scenario::Read_Scenario_File(file.string());
    if (!alone.read) return alone;
    for (const run::ReportUnit& u : run::WantedReportUnits(scenario::ScenList().front()))
        alone.files.emplace_back(u.extension);
    return alone;
}

TEST(HelpBookTest, EachReportOptionsRowNamesTheFilesItWrites) {
    const std::string page = Page();
    const std::size_t table = page.find("<a name=\"options\">");
    ASSERT_NE(table, std::string::npos);
    const std::size_t table_end = page.find("</table>", table);
    test::TempDir dir;
    struct Type {
        std::string_view mode;
        std::vector<std::string_view> options;  // the type's option table
    };
    const auto names = [](const auto& table) {
        std::vector<std::string_view> n;
        for (const auto& o : table) n.push_back(o.name);
        return n;
    };
    const Type types[] = {{"Talvek", names(scenario::kTalvekReports)},
                          {"Zanto", names(scenario::kZantoReports)},
                          {"Quilmard", names(scenario::kQuilmardReports)}};
    for (const Type& type : types) {
        // The type's rows run from its key's cell to the next key's.
        const std::string key_cell = "<tt>" + std::string(type.mode) + "-Reports</tt></td>";
        const std::size_t from = page.find(key_cell, table);
        ASSERT_LT(from, table_end) << type.mode;
        std::size_t to = page.find("-Reports</tt></td>", from + key_cell.size());
        if (to > table_end) to = table_end;
        const std::string rows = page.substr(from, to - from);
        for (std::string_view name : type.options) {
            const std::string option(name);
            SCOPED_TRACE(std::string(type.mode) + " " + option);
            const std::size_t at = rows.find("<td><tt>" + option + "</tt></td>");
            ASSERT_NE(at, std::string::npos) << "the option has no row of its own";
            const std::string row = rows.substr(at, rows.find("</tr>", at) - at);
            const OptionAlone alone = FilesOf(dir.path(), type.mode, option);
            const std::vector<std::string>& files = alone.files;
            // An option alone that leaves the scenario incomplete says so,
            // with the reader's words; one that runs does not.
            EXPECT_EQ(Plain(row).find("Incomplete scenario: missing or invalid " + Upper(std::string(type.mode)) +
                                      "-REPORTS") != std::string::npos,
                      !alone.read)
                << row;
            if (files.empty()) {
                EXPECT_NE(row.find("writes nothing"), std::string::npos) << row;
            } else {
                EXPECT_EQ(row.find("writes nothing"), std::string::npos) << row;
                EXPECT_NE(row.find("<tt>" + files.front() + "</tt>"), std::string::npos) << row;
                EXPECT_NE(row.find("<tt>" + files.back() + "</tt>"), std::string::npos) << row;
            }
        }
    }
    scenario::ResetScenSet();
}

TEST(HelpBookTest, TheBuiltInProgrammesStandWithTheirKeysAndNames) {
    scenario::IMSetDefaults();
    const std::string page = Unescaped(Page());
    int listed = 0;
    for (int slot = 1; slot <= scenario::kIMProgSlots; ++slot) {
        const scenario::IMProgram& prog = scenario::IMDefaultProgs().slot(slot);
        if (prog.key == 0) continue;
        const std::string name(TrimRight(prog.description));
        const std::string row = "<tr><td>" + IntToText(prog.key) + "</td><td>" + name + "</td>";
        // The placeholder of slot 16 no schedule can name: named in the text.
        if (slot == scenario::kIMProgSlots) {
            EXPECT_NE(page.find("\"" + name + "\""), std::string::npos) << name;
            continue;
        }
        EXPECT_NE(page.find(row), std::string::npos) << row;
        ++listed;
    }
    EXPECT_EQ(listed, 13);
    for (int g = 1; g <= scenario::kIMVehGroups; ++g)
        EXPECT_NE(page.find("<tr><td>" + IntToText(g) + "</td><td>" + scenario::IMVehGroupName(g) + "</td>"),
                  std::string::npos)
            << "vehicle group " << g;
}

TEST(HelpBookTest, TheAreaAndTheZantoRangesAreThoseOfTheReader) {
    const std::string page = Page();
    const std::string plain = Plain(page);
    const std::string sub_area = Plain(std::string(TrimRight(scenario::SubAreaName(scenario::kTerritorySubArea))));
    EXPECT_NE(plain.find("county " + IntToText(scenario::kTerritoryCounty) + " of area type " +
                         std::string(scenario::AreaTypeName(scenario::kAreaTypeCounty))),
              std::string::npos);
    EXPECT_NE(plain.find("sub-area, number " + IntToText(scenario::kTerritorySubArea) + " (\"" + sub_area + "\")"),
              std::string::npos)
        << sub_area;
    const std::string upper = Upper(page);
    for (scenario::ZantoListKind kind :
         {scenario::ZantoListKind::Speed, scenario::ZantoListKind::Temp, scenario::ZantoListKind::RH}) {
        const scenario::ZantoListLimits& limits = scenario::ZantoLimits(kind);
        SCOPED_TRACE(std::string(limits.key));
        // The list's row of the ranges table: the model's range, then the editor's.
        const std::size_t at = upper.find("<TR><TD><TT>" + std::string(limits.key) + "</TT></TD>");
        ASSERT_NE(at, std::string::npos);
        const std::string row = Plain(page.substr(at, page.find("</tr>", at) - at));
        const std::size_t model = row.find(scenario::ModelRangeText(limits));
        ASSERT_NE(model, std::string::npos) << row;
        EXPECT_NE(row.find(scenario::EditorRangeText(limits), model + 1), std::string::npos) << row;
    }
}

// The table of the data edits' values: each row gives the model's range and
// the data editor's as the reader takes them (under both unit switches where
// the units differ).
TEST(HelpBookTest, TheDataEditRangesAreThoseOfTheReader) {
    const std::string page = Page();
    struct Row {
        const char* first;  // the row's first cell
        int type;
        bool both_units;
    };
    const Row rows[] = {{"temperature (1)", 1, true},
                        {"relative humidity (3)", 3, false},
                        {"vapour pressure (5)", 5, true},
                        {"speed fractions (7)", 7, false},
                        {"technology-group fractions (9, 10)", 9, false},
                        {"travel (11 to 14 in miles, 37 to 40 in km)", 13, false},
                        {"travel (11 to 14 in miles, 37 to 40 in km)", 39, false},
                        {"trips (15 to 18)", 17, false},
                        {"population (19 to 22)", 21, false},
                        {"accrual (23 to 26)", 26, true},
                        {"idle time (28 to 31)", 30, false},
                        {"interim I/M constants (27)", 27, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.first);
        const std::size_t at = page.find(std::string("<tr><td>") + r.first + "</td>");
        ASSERT_NE(at, std::string::npos);
        const std::string row = Plain(page.substr(at, page.find("</tr>", at) - at));
        for (const bool metric : {true, false}) {
            const auto limits = scenario::WIS_ValueLimits(r.type, metric);
            ASSERT_TRUE(limits.has_value());
            if (metric || r.both_units) {
                EXPECT_NE(row.find(scenario::WIS_ModelRangeText(*limits)), std::string::npos) << row;
            }
            if (limits->has_editor) {
                EXPECT_NE(row.find(scenario::WIS_EditorRangeText(*limits)), std::string::npos) << row;
            }
        }
    }
}

}  // namespace
}  // namespace zanto
