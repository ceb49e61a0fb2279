// Runs the built zanto program on the I/M examples of the three scenario
// types and reads their reports: an inspection programme (programme 10 from
// 2005, a biennial gas-cap test) never raises an evaporative rate or
// emission as printed. The detailed type's model-year rates with I/M (.my2)
// against those without (.my1), corrected; the fleet rates of a ZANTO run
// with the schedule against the same run without it (.erp: the diurnal, hot
// soak and resting records and the running loss of the running records);
// the By-Area inventory's group, model-year and class records (.tkn.csv:
// the diurnal, hot-soak, running and resting losses) with and without it.
#include "support/test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace fs = std::filesystem;

// The evaporative cells of a report, by a key of the record and its place.
using Cells = std::map<std::string, std::vector<double>>;

std::string Example(const std::string& name) { return test::read_file(fs::path(ZANTO_SOURCE_DIR) / "examples" / name); }

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The scenario's I/M block, from its line on (the examples end with it).
std::string WithoutSchedule(const std::string& text) { return text.substr(0, text.find("Begin-Scenario-IM")); }
std::string Schedule(const std::string& text) { return text.substr(text.find("Begin-Scenario-IM")); }

// .my1, .my2: class, model year and age, then the six evaporative columns
// (HTSK, RUNL, PRL, MDRL, PDI, MDDI, after the odometer, fraction and four
// exhaust columns).
Cells ModelYearRows(const std::string& text) {
    Cells out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::vector<std::string> f;
        for (std::string w; s >> w;) f.push_back(w);
        if (f.size() < 15 || f[0].find_first_not_of("0123456789") != std::string::npos ||
            f[1].find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::vector<double> v;
        for (std::size_t i = 9; i < 15; ++i) v.push_back(std::stod(f[i]));
        out[f[0] + " " + f[1] + " " + f[2]] = v;
    }
    return out;
}

// .erp: the records 9L, 9K, 9G (diurnal, hot soak, resting) with their nine
// values, and of the running records 9R the last value (EVAP, the running
// loss); keyed by the record's first sixteen columns, its last field and its
// place among records of the same key.
Cells ImpactRecords(const std::string& text) {
    Cells out;
    std::map<std::string, int> seen;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 106 || line[0] != '9') continue;
        const char kind = line[1];
        if (kind != 'L' && kind != 'K' && kind != 'G' && kind != 'R') continue;
        std::string key = line.substr(0, 16) + "|" + line.substr(106);
        key += "#" + std::to_string(seen[key]++);
        std::vector<double> v;
        for (int i = kind == 'R' ? 8 : 0; i < 9; ++i) v.push_back(std::stod(line.substr(16 + 10 * static_cast<std::size_t>(i), 10)));
        out[key] = v;
    }
    return out;
}

// .tkn.csv: every record (its first eight fields) and its columns of the
// evaporative processes.
Cells InventoryRecords(const std::string& text) {
    Cells out;
    std::istringstream in(text);
    std::string line;
    std::vector<bool> evap;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::istringstream s(line);
        for (std::string w; std::getline(s, w, ',');) f.push_back(w);
        if (f[0] == "RecType") {
            evap.clear();
            for (const std::string& h : f) {
                const auto ends = [&](const std::string& e) { return h.size() > e.size() && h.compare(h.size() - e.size(), e.size(), e) == 0; };
                evap.push_back(ends("_DIURN") || ends("_HTSK") || ends("_RUNLS") || ends("_RESTL"));
            }
            continue;
        }
        if (f.size() != evap.size() || f.size() < 8) continue;
        std::string key;
        for (std::size_t i = 0; i < 8; ++i) key += f[i] + "|";
        std::vector<double> v;
        for (std::size_t i = 0; i < f.size(); ++i)
            if (evap[i]) v.push_back(std::stod(f[i]));
        out[key] = v;
    }
    return out;
}

struct Case {
    std::string what;
    std::string with_im, without_im;  // input files (one file for both: the .my1 and .my2 of one run)
    std::string report_with, report_without;
    Cells (*read)(const std::string&);
};

TEST(ImEvaporativeProgram, AProgrammeNeverRaisesAnEvaporativeRateInAnyScenarioType) {
    const std::string detail = Replaced(Replaced(Example("territory-detail-im.inp"), "Uncorrected", "Corrected"),
                                        "Quilmard-Reports OUT_NoIM CYW_WithIM RGn_RegFracs MYn_ModelYearEF",
                                        "Quilmard-Reports MYn_ModelYearEF");
    const std::string rates = Replaced(Replaced(Example("territory-rates-im.inp"), "CYr 2025", "CYr 2020"),
                                       "Zanto-Reports BIN ERP RTS RTL", "Zanto-Reports ERP");
    const std::string annual = Replaced(Replaced(Example("territory-annual.inp"), "One-County", "By-Area"),
                                        "Talvek-Reports TVK_Standard CSV_Standard", "Talvek-Reports Detail_TechGroup");
    const std::vector<Case> cases = {
        {"QUILMARD, corrected", detail, "", "f.my2", "f.my1", ModelYearRows},
        {"ZANTO, By-Area", rates, WithoutSchedule(rates), "f.erp", "f.erp", ImpactRecords},
        {"TALVEK, By-Area", annual + Schedule(rates), annual, "f.tkn.csv", "f.tkn.csv", InventoryRecords},
    };
    std::vector<std::string> files;
    for (const Case& c : cases) {
        files.push_back(c.with_im);
        if (!c.without_im.empty()) files.push_back(c.without_im);
    }
    const auto runs = test::RunEachFile(files);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const test::ProgramRun run = runs[i]->run.get();
        EXPECT_EQ(run.exit_status, 0) << "file " << i + 1 << ": " << run.console.substr(0, 2000);
    }
    std::size_t next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path with_dir = runs[next++]->dir.path();
        const fs::path without_dir = c.without_im.empty() ? with_dir : runs[next++]->dir.path();
        const Cells with = c.read(test::read_file(with_dir / c.report_with));
        const Cells without = c.read(test::read_file(without_dir / c.report_without));
        ASSERT_GT(with.size(), 100u);
        ASSERT_EQ(with.size(), without.size());
        long cells = 0, lower = 0, higher = 0;
        std::string first;
        for (const auto& [key, w] : with) {
            const auto it = without.find(key);
            ASSERT_NE(it, without.end()) << key;
            ASSERT_EQ(w.size(), it->second.size()) << key;
            for (std::size_t i = 0; i < w.size(); ++i) {
                ++cells;
                if (w[i] < it->second[i]) ++lower;
                if (w[i] > it->second[i] && higher++ == 0)
                    first = key + " column " + std::to_string(i + 1) + ": " + std::to_string(it->second[i]) + " without, " +
                            std::to_string(w[i]) + " with I/M";
            }
        }
        EXPECT_EQ(higher, 0) << higher << " of " << cells << " cells higher with I/M, first " << first;
        EXPECT_GT(lower, 0) << cells << " cells";
    }
}

}  // namespace
}  // namespace zanto
