// Reading the planning-inventory files back for the tests: the sections of a
// .tvk or .csv file with their pollutant blocks, the .ctf records, and the
// cross-checks between the files (table and group totals, the same cell in
// .tvk and .csv, the .ctf emissions against the .csv).
#pragma once

#include "reports/inventory/planning_tables.hpp"
#include "reports/inventory/transfer_files.hpp"
#include "core/name_tables.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zanto::test::planning {

using Lines = std::vector<std::string>;

inline std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// The sections of a file: each starts at its "Title" line (the .ctf "# Title").
inline std::vector<Lines> sections(const Lines& lines) {
    std::vector<Lines> out;
    for (const std::string& l : lines) {
        if (l.rfind("Title    :", 0) == 0 || l.rfind("# Title    :", 0) == 0) out.emplace_back();
        if (!out.empty()) out.back().push_back(l);
    }
    return out;
}

// A cell that holds asterisks has no value.
inline bool cell_value(const std::string& cell, double& v) {
    if (cell.find('*') != std::string::npos) return false;
    v = std::strtod(cell.c_str(), nullptr);
    return true;
}

// The pollutant rows of a table section: (block 1..8, process label) -> cells.
using Blocks = std::map<std::pair<int, std::string>, std::vector<std::string>>;

inline Blocks blocks_of(const Lines& section, bool csv) {
    Blocks out;
    int block = 0;
    bool after_activity = false;
    for (const std::string& l : section) {
        if (l.rfind(" Trips", 0) == 0 || l.rfind("Trips", 0) == 0) after_activity = true;
        if (!after_activity) continue;
        if (csv) {
            if (l.size() == 30 && l.find(',') == std::string::npos) ++block;
        } else if (l.rfind(" ---", 0) == 0) {
            ++block;
            continue;
        }
        const auto comma = l.find(',');
        if (comma == std::string::npos || l.rfind("-------,", 0) == 0 || l.rfind("Trips", 0) == 0) continue;
        std::vector<std::string> cells = split(l.substr(comma + 1), ',');
        out[{block, l.substr(0, comma)}] = cells;
    }
    return out;
}

inline double tolerance(int terms, double value) { return 6e-6 * terms + 2e-7 * std::fabs(value); }

// In every .csv block row: each class's TOT is NCAT + CAT + DSL + LPG and
// ALL-TOT the sum of the 16 class totals, within the printed rounding.
inline void check_csv_totals(const Blocks& blocks) {
    for (const auto& [key, cells] : blocks) {
        ASSERT_EQ(cells.size(), 81u) << key.second;
        double all = 0.0;
        bool all_known = true;
        for (int cls = 0; cls < 16; ++cls) {
            double sum = 0.0, v = 0.0, tot = 0.0;
            bool known = true;
            for (int t = 0; t < 4; ++t) {
                if (cell_value(cells[static_cast<std::size_t>(cls * 5 + t)], v)) sum += v;
                else known = false;
            }
            if (!cell_value(cells[static_cast<std::size_t>(cls * 5 + 4)], tot)) {
                all_known = false;
                continue;
            }
            all += tot;
            if (known) {
                EXPECT_NEAR(tot, sum, tolerance(5, tot))
                    << "block " << key.first << " " << key.second << " class " << cls + 1;
            }
        }
        double all_tot = 0.0;
        if (all_known && cell_value(cells[80], all_tot)) {
            EXPECT_NEAR(all_tot, all, tolerance(17, all_tot)) << "block " << key.first << " " << key.second;
        }
    }
}

// Every .tvk cell of a class row and table that the .csv shows equals the
// .csv cell.
inline void check_tvk_against_csv(const Blocks& tvk, reports::PlanReportKind kind, const Blocks& csv) {
    const auto tvk_cols = reports::PlanLayout(kind);
    const auto csv_cols = reports::PlanLayout(reports::PlanReportKind::CsvStandard);
    int compared = 0;
    for (const auto& [key, cells] : tvk) {
        const auto it = csv.find(key);
        ASSERT_NE(it, csv.end()) << key.first << " " << key.second;
        ASSERT_EQ(cells.size(), tvk_cols.size());
        for (std::size_t j = 0; j < tvk_cols.size(); ++j)
            for (std::size_t k = 0; k < csv_cols.size(); ++k)
                if (csv_cols[k].row == tvk_cols[j].row && csv_cols[k].table == tvk_cols[j].table) {
                    EXPECT_EQ(cells[j], it->second[k]) << key.first << " " << key.second << " column " << j;
                    ++compared;
                }
    }
    EXPECT_GT(compared, 0);
}

// Each .ctf SUMEMS of a pollutant and process that the .csv shows equals the
// .csv cell of its class and table (CO2 before the 0.001 scale).
inline void check_ctf_against_csv(const Lines& ctf_section, const Blocks& csv, int hc_choice, int pm_choice) {
    std::vector<std::vector<std::string>> records;
    for (const std::string& l : ctf_section)
        if (!l.empty() && l[0] != '#' && l.rfind("CALYR", 0) != 0) records.push_back(split(l, ','));
    ASSERT_EQ(records.size(), 4592u);
    const int tables[] = {1, 2, 4, 5, 6};
    const int processes[] = {1, 2, 3, 5, 6, 9, 12, 14, 15};
    const int after_hc[] = {2, 3, 5, 6, 7, 10};
    std::size_t i = 0;
    int compared = 0;
    for (int row = 1; row <= 16; ++row)
        for (int ti = 0; ti < 5; ++ti)
            for (int p : processes) {
                if (tables[static_cast<std::size_t>(ti)] == 4 && (p == 5 || p == 6 || p == 9 || p == 12)) continue;
                for (int slot = 0; slot < 7; ++slot, ++i) {
                    const int q = slot == 0 ? hc_choice : after_hc[static_cast<std::size_t>(slot - 1)];
                    ASSERT_LT(i, records.size());
                    const auto& r = records[i];
                    ASSERT_EQ(r.size(), 27u);
                    EXPECT_EQ(r[4], reports::CtfEic(index_from<VehClass>(row), tables[static_cast<std::size_t>(ti)],
                                                    index_from<Process>(p)));
                    int block = 0;
                    double scale = 1.0;
                    switch (q) {
                        case 2: block = 2; break;
                        case 3: block = 3; break;
                        case 6: block = 5 + pm_choice; break;
                        case 10: block = 5; scale = 1000.0; break;
                        default: block = q == hc_choice ? 1 : 0; break;
                    }
                    const auto it = csv.find({block, std::string(zanto::ProcessLabel(p))});
                    if (block == 0 || it == csv.end()) continue;
                    double ctf = 0.0, cell = 0.0;
                    if (!cell_value(r[23], ctf) || !cell_value(it->second[static_cast<std::size_t>((row - 1) * 5 + ti)], cell))
                        continue;
                    EXPECT_NEAR(ctf, cell * scale, 5.1e-5 + 5e-6 * scale + 2e-7 * std::fabs(ctf))
                        << "row " << row << " table " << tables[static_cast<std::size_t>(ti)] << " process " << p << " pollutant " << q;
                    ++compared;
                }
            }
    EXPECT_GT(compared, 0);
}

}  // namespace zanto::test::planning
