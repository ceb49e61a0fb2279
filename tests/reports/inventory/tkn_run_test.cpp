// The detailed inventory and weighted activity files of whole runs: the
// example with every detail option and Weight run end to end, and the same
// scenario By-Area over the nine sub-areas of air basin 12. The checks are
// of structure and of the sums between the levels, so they hold whatever the
// inventory values are: a header block and column line per area; per time
// index the four table records of each closing level followed by its
// speed-bin records; 31 fields everywhere; the model year of every record one
// of those its header names; each "CY" record the sum of the
// year's "Ar" records, each "Vh" the sum of its "MY" records, TOT = GAS + DSL
// + LPG; the .wt blocks of every class; a rerun identical but for its date.
#include "core/channels.hpp"
#include "engine/run_fixture.hpp"
#include "reports/inventory/planning_check.hpp"
#include "reports/inventory/tkn_records.hpp"
#include "reports/inventory/wt_file.hpp"
#include "scenario/areas.hpp"
#include "scenario/scen_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace zanto::test {
namespace {

namespace fs = std::filesystem;
using planning::Lines;
using planning::split;

constexpr std::size_t kHeaderLines = 8;
constexpr int kFirstValue = 8;  // Pop, the first numeric field (0-based)

bool is_record(const std::string& l) { return !l.empty() && l[0] != '#' && l.rfind("RecType,", 0) != 0; }
bool is_speed(const std::vector<std::string>& f) { return f[6].rfind("Spd", 0) == 0; }

std::vector<double> values(const std::vector<std::string>& f) {
    std::vector<double> v;
    for (std::size_t i = kFirstValue; i < f.size(); ++i) v.push_back(std::strtod(f[i].c_str(), nullptr));
    return v;
}

// a == sum of the parts, field by field, within float rounding.
void expect_sum(const std::vector<double>& total, const std::vector<std::vector<double>>& parts,
                const std::string& what) {
    for (std::size_t i = 0; i < total.size(); ++i) {
        double sum = 0.0, mag = 0.0;
        for (const auto& p : parts) {
            sum += p[i];
            mag += std::fabs(p[i]);
        }
        EXPECT_LE(std::fabs(total[i] - sum), 1e-5 * mag + 1e-9) << what << " field " << i + kFirstValue;
    }
}

struct TknCounts {
    int areas = 0;
    int my = 0, vh = 0, ar = 0, cy = 0, tg = 0, speed = 0;
    // The model years of the records, oldest and newest.
    int oldest = 9999, newest = 0;
};

// The model years a header block's "Scen Year" line names: "... in the range
// 1976 to 2020 selected", "Model year 2015 selected", "Model years 2000 and
// 2010 selected" (the first and the last).
std::pair<int, int> header_model_years(const std::string& line) {
    std::vector<int> years;
    const std::size_t from = line.find(" -- ");
    for (std::size_t i = from == std::string::npos ? line.size() : from; i + 4 <= line.size(); ++i)
        if (std::isdigit(static_cast<unsigned char>(line[i])) && (i + 4 == line.size() || line[i + 4] == ' ')) {
            years.push_back(std::stoi(line.substr(i, 4)));
            i += 4;
        }
    if (years.empty()) return {0, -1};
    return {years.front(), years.back()};
}

// Checks the structure of a daily or hourly .tkn.csv and its sums.
TknCounts check_tkn(const Lines& lines, int periods, const std::string& hc_column_line) {
    TknCounts n;
    const char* tables[] = {"GAS", "DSL", "LPG", "TOT"};
    // Records by (type, area, class, model year, tech, period).
    using Key = std::tuple<std::string, std::string, std::string, std::string, std::string, std::string>;
    std::map<Key, std::vector<double>> rec;
    std::size_t i = 0;
    std::string area;
    std::pair<int, int> named{0, -1};
    // A record of a model year: one the header names.
    const auto of_named_year = [&](const std::vector<std::string>& f) {
        if (f[5] == "AllMYr") return;
        const int y = std::stoi(f[5]);
        EXPECT_TRUE(y >= named.first && y <= named.second)
            << f[0] << " record of model year " << y << ", the header's " << named.first << " to " << named.second;
        n.oldest = std::min(n.oldest, y);
        n.newest = std::max(n.newest, y);
    };
    while (i < lines.size()) {
        const std::string& l = lines[i];
        if (l.rfind("# Title    :,", 0) == 0) {
            // A header block, then the column line.
            EXPECT_LE(i + kHeaderLines, lines.size());
            if (i + kHeaderLines >= lines.size()) break;
            for (std::size_t k = 0; k < kHeaderLines; ++k) EXPECT_EQ(lines[i + k].rfind("# ", 0), 0u) << lines[i + k];
            EXPECT_EQ(lines[i + 3].rfind("# Scen Year:,", 0), 0u) << lines[i + 3];
            named = header_model_years(lines[i + 3]);
            EXPECT_EQ(lines[i + kHeaderLines], hc_column_line);
            ++n.areas;
            i += kHeaderLines + 1;
            continue;
        }
        const std::vector<std::string> f = split(l, ',');
        EXPECT_EQ(f.size(), static_cast<std::size_t>(reports::kTknFields)) << l;
        if (f.size() != static_cast<std::size_t>(reports::kTknFields)) return n;
        const std::string& type = f[0];
        of_named_year(f);
        if (type == "TG") {
            EXPECT_TRUE(f[6].rfind("Ex", 0) == 0 || f[6].rfind("Ev", 0) == 0) << l;
            EXPECT_EQ(f[6].size(), 5u) << l;
            ++n.tg;
            ++i;
            continue;
        }
        // A level: per time index the four tables, then its speed-bin records.
        EXPECT_TRUE(type == "MY" || type == "Vh" || type == "Ar" || type == "CY") << l;
        for (int t = 0; t < periods; ++t) {
            const std::string period = t + 1 == periods ? "Day" : std::to_string(t + 1);
            for (int k = 0; k < 4; ++k) {
                EXPECT_LT(i, lines.size());
                if (i >= lines.size()) return n;
                const std::vector<std::string> g = split(lines[i], ',');
                EXPECT_EQ(g.size(), static_cast<std::size_t>(reports::kTknFields)) << lines[i];
                if (g.size() != f.size()) return n;
                EXPECT_EQ(g[0], type) << lines[i];
                EXPECT_EQ(g[6], tables[k]) << lines[i];
                EXPECT_EQ(g[7], period) << lines[i];
                EXPECT_EQ(std::vector<std::string>(g.begin() + 1, g.begin() + 6),
                          std::vector<std::string>(f.begin() + 1, f.begin() + 6))
                    << lines[i];
                if (type == "Ar" || type == "CY") {
                    EXPECT_EQ(g[4], "ALL");
                    EXPECT_EQ(g[5], "AllMYr");
                }
                if (type == "Vh") {
                    EXPECT_EQ(g[5], "AllMYr");
                }
                rec[{type, g[3], g[4], g[5], g[6], g[7]}] = values(g);
                ++i;
            }
            // Speed-bin records: 4 tables x the same bins 1..top.
            std::size_t s = i;
            while (s < lines.size() && is_record(lines[s]) && split(lines[s], ',').size() > 6 &&
                   is_speed(split(lines[s], ',')))
                ++s;
            const std::size_t speed = s - i;
            EXPECT_EQ(speed % 4, 0u);
            for (std::size_t k = i; k < s; ++k) {
                const std::vector<std::string> g = split(lines[k], ',');
                EXPECT_EQ(g.size(), static_cast<std::size_t>(reports::kTknFields)) << lines[k];
                EXPECT_EQ(g[0], type);
                EXPECT_EQ(g[7], period);
                EXPECT_EQ(g[10], "0");
                const std::string table = tables[(k - i) / (speed / 4)];
                EXPECT_EQ(g[6].substr(g[6].size() - 3), table) << lines[k];
            }
            n.speed += static_cast<int>(speed);
            i = s;
        }
        if (type == "MY") ++n.my;
        if (type == "Vh") ++n.vh;
        if (type == "Ar") ++n.ar;
        if (type == "CY") ++n.cy;
    }
    // TOT = GAS + DSL + LPG; Vh = the sum of its MY; CY = the sum of the Ar.
    for (const auto& [key, v] : rec) {
        const auto& [type, ar, veh, my, tech, period] = key;
        if (tech == "TOT") {
            expect_sum(v, {rec.at({type, ar, veh, my, "GAS", period}), rec.at({type, ar, veh, my, "DSL", period}),
                           rec.at({type, ar, veh, my, "LPG", period})},
                       type + " " + ar + " " + veh + " " + my + " TOT " + period);
        }
        if (type == "Vh") {
            std::vector<std::vector<double>> parts;
            for (const auto& [k2, v2] : rec)
                if (std::get<0>(k2) == "MY" && std::get<1>(k2) == ar && std::get<2>(k2) == veh && std::get<4>(k2) == tech &&
                    std::get<5>(k2) == period)
                    parts.push_back(v2);
            // A class without exhaust groups has no model-year records: 0.
            expect_sum(v, parts, "Vh " + ar + " " + veh + " " + tech + " " + period);
        }
        if (type == "CY") {
            std::vector<std::vector<double>> parts;
            for (const auto& [k2, v2] : rec)
                if (std::get<0>(k2) == "Ar" && std::get<4>(k2) == tech && std::get<5>(k2) == period) parts.push_back(v2);
            EXPECT_FALSE(parts.empty());
            expect_sum(v, parts, "CY " + tech + " " + period);
        }
    }
    return n;
}

// Checks the .wt blocks: per area the 11 header lines, then per class the
// blank line and 4 categories x `model_years` rows of the layout's width.
void check_wt(const Lines& lines, int areas, int classes, int model_years) {
    const std::size_t per_area = 11 + static_cast<std::size_t>(classes) * (1 + 4 * static_cast<std::size_t>(model_years));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(areas) * per_area);
    for (int a = 0; a < areas; ++a) {
        const std::size_t at = static_cast<std::size_t>(a) * per_area;
        EXPECT_EQ(lines[at], " " + std::string(79, '-'));
        for (std::size_t k = at + 11; k < at + per_area; ++k) {
            if ((k - at - 11) % (1 + 4 * static_cast<std::size_t>(model_years)) == 0) EXPECT_EQ(lines[k], " ");
            else EXPECT_EQ(lines[k].size(), reports::kWtLineWidth) << lines[k];
        }
    }
}

Lines without_run_date(const Lines& lines) {
    Lines out;
    for (const std::string& l : lines)
        if (l.rfind("# Run Date :", 0) != 0 && l.rfind("      Run Date:", 0) != 0) out.push_back(l);
    return out;
}

class TknRunTest : public RunFixture {
protected:
    // The example, with the classes and model years cut down when asked.
    std::string example_copy(const std::string& name, const std::string& vehicles = "",
                             const std::string& model_years = "") {
        const fs::path example = fs::path(ZANTO_SOURCE_DIR) / "examples" / "territory-detail-weight.inp";
        std::ifstream in(example);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto replace = [&](const std::string& from, const std::string& to) {
            const std::size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        };
        if (!vehicles.empty()) replace("Vehicles All", "Vehicles " + vehicles);
        if (!model_years.empty()) replace("MYr All", "MYr " + model_years);
        const std::string file = dir.file(name + ".inp");
        std::ofstream(file) << text;
        return file;
    }
};

TEST_F(TknRunTest, ExampleWithEveryDetailOptionAndWeight) {
    const std::string file = example_copy("example");
    std::vector<Lines> first;
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(run({file}));
        EXPECT_EQ(run::LastBatchTally().failed, 0);
        const Lines tkn = file_lines(dir.file("example.tkn.csv"));
        const Lines wt = file_lines(dir.file("example.wt"));
        // By-Area over the territory: its one sub-area, then the year.
        const TknCounts n = check_tkn(tkn, 1, reports::TknColumnLine(9));
        EXPECT_EQ(n.areas, 1);
        EXPECT_EQ(n.vh, 21);
        EXPECT_EQ(n.ar, 1);
        EXPECT_EQ(n.cy, 1);
        EXPECT_GT(n.my, 100);
        EXPECT_GT(n.tg, n.my);
        // Of 2020: the model years 1976 to 2020, though the run's steps go
        // through 1975 too.
        EXPECT_EQ(n.oldest, 1976);
        EXPECT_EQ(n.newest, 2020);
        check_wt(wt, 1, 21, 45);
        if (pass == 0) {
            first = {without_run_date(tkn), without_run_date(wt)};
        } else {
            EXPECT_EQ(without_run_date(tkn), first[0]);
            EXPECT_EQ(without_run_date(wt), first[1]);
        }
    }
}

// The reader takes only the territory as an area; the run is set to air
// basin 12 once the file is read.
TEST_F(TknRunTest, ByAreaOverAirBasin12) {
    const std::string file = example_copy("basin", "PC TAXI LGV6 FBDD", "2000 2010 2015 2019 2020");
    on_step = [](std::string_view routine, int arg) {
        if (routine != "StopPoint" || arg != 1) return;
        scenario::ScenRec* s = scenario::MemberScenarioList(scenario::ScenList(), 1);
        ASSERT_NE(s, nullptr);
        s->area_type = scenario::kAreaTypeBasin;
        s->area_number = 12;
    };
    ASSERT_TRUE(run({file}));
    on_step = nullptr;
    EXPECT_EQ(run::LastBatchTally().failed, 0);
    const Lines tkn = file_lines(dir.file("basin.tkn.csv"));
    const TknCounts n = check_tkn(tkn, 1, reports::TknColumnLine(9));
    EXPECT_EQ(n.areas, 9);
    EXPECT_EQ(n.vh, 9 * 4);
    // Each area closes the same model years: those with exhaust groups.
    EXPECT_GT(n.my, 9 * 4 * 3);
    EXPECT_EQ(n.my % 9, 0);
    EXPECT_EQ(n.ar, 9);
    EXPECT_EQ(n.cy, 1);
    // The year's records name the basin, the areas their sub-areas.
    std::vector<std::string> last = split(tkn.back(), ',');
    EXPECT_EQ(last[0], "CY");
    EXPECT_EQ(last[3].find("Air Basin"), last[3].size() - 9) << last[3];
    check_wt(file_lines(dir.file("basin.wt")), 9, 4, 5);
}

}  // namespace
}  // namespace zanto::test
