// The built-in speed-correction equations as loaded by a reset: the equation
// types of every cell, the counts of distinct records, rows, zero and unit
// records, the invariants every filled group obeys, how the three equation
// sets differ, the known records bit for bit, and factors that stay finite
// and capped when the records are evaluated over the lookups' speed range.
#include "data/default_tables.hpp"
#include "data/defaults/fills.hpp"
#include "data/defaults/scf_eqn.hpp"
#include "data/tg_fractions.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/factors/speed_cf.hpp"
#include "engine/factors/speed_equations.hpp"
#include "table_checks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace zanto;
using namespace zanto::data;

namespace {

using Key = std::array<std::uint32_t, 7>;

// Packs a record into seven words, the type first and then the bit patterns of the six
// coefficients. Plain integers give std::set and std::map a strict order and turn equality into a
// bit test, so floats one rounding step apart, such as -0.098 and -0.09799999, stay distinct
// records. It also means +0.0 and -0.0 would count as two values.
Key key(const ScfEqnRec& r) {
    Key k{};
    k[0] = static_cast<std::uint32_t>(r.type);
    // The copy starts at the second word and takes the six floats, 24 bytes, which fill words 1 to
    // 6 exactly. memcpy carries the bits over without breaking the aliasing rules; converting each
    // float to an integer would drop its fraction.
    std::memcpy(&k[1], r.coef, sizeof r.coef);
    return k;
}

// Compares whole records byte by byte, type included. This is stricter than comparing floats with
// ==, because +0.0 and -0.0 differ here, and it is what "bit for bit" means in the tests below.
bool same(const ScfEqnRec& a, const ScfEqnRec& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// "1-74, 76-100" -> the numbers.
std::vector<int> numbers(const std::string& text) {
    // Splits at commas and expands each part, keeping the order of the text and any duplicates.
    // atoi skips the blank after a comma and stops at the dash, so " 76-100" starts at 76. An
    // empty text gives an empty list, which the position tables below rely on, and a range written
    // backwards gives nothing.
    std::vector<int> out;
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, ',')) {
        const auto dash = part.find('-');
        const int a = std::atoi(part.c_str());
        // The end of a range is read from just past the dash; a part without a dash is a range of
        // one number. A leading minus sign would be taken for the range dash, so the notation
        // suits positive numbers only.
        const int b = dash == std::string::npos ? a : std::atoi(part.c_str() + dash + 1);
        for (int i = a; i <= b; ++i) out.push_back(i);
    }
    return out;
}

// "102: 51, 104: 648" -> {102: 51, 104: 648}.
std::map<int, int> counts(const std::string& text) {
    // The result is compared with tallies that hold just the keys they met, and map equality
    // compares keys as well as values. A type or cell with a count of zero must therefore be left
    // out of the text, not written as 0. A key written twice keeps its last count.
    std::map<int, int> out;
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, ',')) {
        const auto colon = part.find(':');
        // Each item needs its colon: without one, npos + 1 wraps round to 0 and the key would be
        // read again as its own count.
        out[std::atoi(part.c_str())] = std::atoi(part.c_str() + colon + 1);
    }
    return out;
}

// Turns a pollutant name and mode into the cell number that at() takes. The first cells are five
// apart except that PM has seven cells, 16 to 22, so CO2 starts at 23: CO 2 is cell 7 and CO2 2 is
// cell 24. An unknown name throws from map::at, but the mode is not range checked, so THC 6 would
// land on cell 6, which is CO 1.
int cell_of(const std::string& pol, int mode) {
    const std::map<std::string, int> first = {{"THC", 1}, {"CO", 6}, {"NOx", 11}, {"PM", 16}, {"CO2", 23}};
    // PM has no cells for modes 6 and 7, so modes 8 and 9 follow directly as cells 21 and 22.
    // Without this branch PM 8 would come out as 16 + 8 - 1 = 23, the first CO2 cell.
    if (pol == "PM" && mode >= 8) return 21 + (mode - 8);
    return first.at(pol) + mode - 1;
}

// "THC 1,3,4; PM 1-4" -> cell numbers 1..27.
std::vector<int> cells(const std::string& text) {
    // Splits at semicolons, then reads two blank-separated words from each part. The mode list has
    // to be written without blanks: "PM 4,5,8,9" gives cells 19, 20, 21 and 22, while "PM 4, 5"
    // would stop after the 4.
    std::vector<int> out;
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, ';')) {
        std::stringstream ps(part);
        std::string pol, modes;
        ps >> pol >> modes;
        for (const int m : numbers(modes)) out.push_back(cell_of(pol, m));
    }
    return out;
}

const std::vector<int>& low() {
    // The 99 filled groups up to 100; group 75 is the gap. The list is built on the first call and
    // returned by reference, so the test tables can keep references and pointers to it for as long
    // as the program runs.
    static const std::vector<int> g = numbers("1-74, 76-100");
    return g;
}
const std::vector<int>& high() {
    // The 155 filled groups from 101 up. The gaps between the ranges, group 75 and groups 279-330
    // are the 76 groups the empty-group test expects to hold no equation, so a change to either
    // list has to be matched there: 99 + 155 + 76 = 330.
    static const std::vector<int> g = numbers("101-144, 149-166, 170-196, 200-211, 215-237, 240-251, 260-278");
    return g;
}

// Record of cell 1..27 of a group, equation set, grade.
const ScfEqnRec& at(int set, int tg, int cell, int grade = 1) {
    // Cell numbers start at 1 and index kScfCells, whose order has to agree with cell_of() for the
    // lists written by pollutant and mode to hit the right records. The number is not checked, and
    // a 0 would wrap to a huge index. The result refers into the live table, so a later load or
    // fill changes what it shows.
    const ScfCell& c = kScfCells[static_cast<std::size_t>(cell - 1)];
    return SCF_EQN()(c.mode, c.pollutant, tg, set, grade);
}

std::vector<Key> row(int set, int tg) {
    // Collects the keys of all 27 cells of one group in cell order. Two groups share a row only if
    // each cell agrees in type and in the bits of its six coefficients.
    std::vector<Key> r;
    for (int c = 1; c <= kScfCellsPerGroup; ++c) r.push_back(key(at(set, tg, c)));
    return r;
}

// Looks at the coefficients alone, whatever the type, since zero records occur under several
// types. The float comparison would also accept -0.0; the sign test in FixedCoefficientsAndSigns
// rules that value out.
bool zero_coefs(const ScfEqnRec& r) {
    return std::all_of(std::begin(r.coef), std::end(r.coef), [](float v) { return v == 0.0f; });
}
// A unit record has exactly 1 as its first coefficient and zeros in the other five; the type is
// again ignored. The counts in ZeroAndUnitRecords place these records in the CO2 cells 23 to 26
// alone.
bool unit_coefs(const ScfEqnRec& r) {
    return r.coef[0] == 1.0f && std::all_of(r.coef + 1, r.coef + 6, [](float v) { return v == 0.0f; });
}

class ScfEqnDefaults : public ::testing::Test {
protected:
    // The table is global and the ScfEqnFill tests overwrite it, so each test of this fixture
    // reloads it first and does not depend on the order in which tests run.
    void SetUp() override { Load_SCF_Defaults(); }
};

// Equation types: cells per type in each block of each set.
TEST_F(ScfEqnDefaults, TypeCountsOfEveryBlock) {
    // The counts of one block add up to its groups times 27 cells: 99 * 27 = 2673 here and 155 *
    // 27 = 4185 for the upper block. When a count is edited, another has to move by the same
    // amount.
    const std::string r13_low =
        "102: 51, 104: 648, 105: 360, 106: 693, 107: 118, 108: 29, 109: 11, 110: 22, 112: 344, 114: 6, 116: 4, "
        "117: 33, 118: 5, 119: 2, 123: 3, 131: 8, 134: 2, 136: 2, 138: 4, 139: 80, 140: 26, 141: 36, 142: 4, "
        "144: 2, 145: 4, 146: 6, 147: 4, 148: 2, 149: 6, 150: 18, 151: 50, 153: 16, 159: 2, 160: 2, 161: 14, "
        "162: 26, 163: 6, 164: 6, 165: 18";
    const std::string r13_high =
        "102: 64, 104: 1581, 105: 400, 106: 240, 107: 32, 108: 120, 109: 48, 110: 96, 111: 2, 112: 1036, "
        "114: 7, 116: 23, 117: 43, 118: 13, 119: 8, 120: 4, 123: 14, 125: 2, 130: 15, 131: 14, 137: 19, 138: 27, "
        "139: 85, 141: 150, 143: 12, 144: 8, 149: 8, 150: 8, 151: 86, 153: 14, 157: 6";
    // Set 2 has 52 more cells of type 112 than set 1 in this block, 396 against 344. They come
    // from types 114 (2), 117 (15), 118 (5), 123 (3), 138 (4) and 139 (23). This matches the 12
    // THC, 12 CO and 28 CO2 cells listed for groups up to 100 in HowTheSetsDiffer.
    const std::string r2_low =
        "102: 51, 104: 648, 105: 360, 106: 693, 107: 118, 108: 29, 109: 11, 110: 22, 112: 396, 114: 4, 116: 4, "
        "117: 18, 119: 2, 131: 8, 134: 2, 136: 2, 139: 57, 140: 26, 141: 36, 142: 4, 144: 2, 145: 4, 146: 6, "
        "147: 4, 148: 2, 149: 6, 150: 18, 151: 50, 153: 16, 159: 2, 160: 2, 161: 14, 162: 26, 163: 6, 164: 6, "
        "165: 18";
    // Here 121 cells change type against set 1: 109 more of type 112, 11 more of type 105 and one
    // more of type 104. The listed PM cells do not show up in these counts, as they hold type 112
    // in both sets.
    const std::string r2_high =
        "102: 64, 104: 1582, 105: 411, 106: 240, 107: 32, 108: 120, 109: 48, 110: 96, 111: 2, 112: 1145, "
        "114: 5, 116: 20, 117: 24, 119: 7, 120: 4, 125: 2, 130: 15, 131: 13, 137: 19, 138: 18, 139: 36, "
        "141: 140, 143: 12, 144: 8, 149: 8, 150: 8, 151: 86, 153: 14, 157: 6";
    // The rows hold references to the group lists and the count strings, which all outlive the
    // array. Set 3 uses the strings of set 1 again because the two sets agree in type in each
    // cell, which the last loop checks cell by cell.
    const struct {
        int set;
        const std::vector<int>& groups;
        const std::string& want;
    } blocks[] = {{1, low(), r13_low},  {1, high(), r13_high}, {2, low(), r2_low},
                  {2, high(), r2_high}, {3, low(), r13_low},   {3, high(), r13_high}};
    for (const auto& b : blocks) {
        // A fresh tally per block. Only types that occur get a key, so the comparison below fails
        // on an unexpected type as well as on a wrong count.
        std::map<int, int> got;
        for (const int g : b.groups)
            for (int c = 1; c <= kScfCellsPerGroup; ++c) ++got[at(b.set, g, c).type];
        // The first group, 1 or 101, tells the reader of a failure which block it came from.
        EXPECT_EQ(got, counts(b.want)) << "set " << b.set << " groups from " << b.groups.front();
    }
    // Sets 1 and 3 carry the same type in every cell.
    for (const auto* gs : {&low(), &high()})
        for (const int g : *gs)
            for (int c = 1; c <= kScfCellsPerGroup; ++c) ASSERT_EQ(at(1, g, c).type, at(3, g, c).type) << g << " " << c;
}

// Set 1: types per cell, and per type its cells, groups and distinct records.
TEST_F(ScfEqnDefaults, SetOneTypesByCellAndType) {
    // Each line names cells that share one tally. A tally counts groups, one record per group, so
    // it adds up to 99 in this table: for cell 1 that is 18 + 14 + 34 + 3 + 30. Cells 1 and 3 can
    // stand together because they hold the same record in each group.
    const std::vector<std::pair<const char*, const char*>> low_cells = {
        {"1, 3", "104: 18, 105: 14, 106: 34, 108: 3, 112: 30"},
        {"2", "104: 5, 105: 14, 106: 17, 108: 2, 112: 17, 117: 16, 138: 4, 140: 3, 142: 1, 151: 1, 159: 1, "
              "160: 1, 161: 7, 162: 7, 164: 3"},
        {"4", "104: 46, 105: 14, 106: 36, 108: 3"},
        {"5", "104: 38, 105: 14, 106: 21, 117: 2, 140: 3, 142: 1, 151: 1, 159: 1, 160: 1, 161: 7, 162: 7, 164: 3"},
        {"6, 8", "104: 18, 105: 14, 106: 34, 109: 3, 112: 30"},
        {"7", "104: 5, 105: 14, 106: 17, 109: 2, 112: 17, 114: 2, 117: 7, 123: 3, 139: 9, 140: 2, 142: 1, "
              "150: 3, 151: 1, 153: 1, 162: 6, 165: 9"},
        {"9", "104: 46, 105: 14, 106: 36, 109: 3"},
        {"10", "104: 38, 105: 14, 106: 21, 139: 3, 140: 2, 142: 1, 150: 3, 151: 1, 153: 1, 162: 6, 165: 9"},
        {"11, 13", "102: 15, 104: 3, 105: 14, 107: 34, 110: 3, 112: 30"},
        {"12", "102: 2, 104: 3, 105: 5, 107: 17, 110: 2, 112: 2, 116: 2, 117: 6, 131: 4, 134: 1, 136: 1, 139: 3, "
               "141: 18, 145: 2, 147: 2, 148: 1, 149: 3, 150: 6, 151: 9, 153: 7, 163: 3"},
        {"14", "102: 13, 104: 33, 105: 14, 107: 33, 110: 3, 146: 3"},
        {"15", "102: 6, 104: 5, 105: 5, 106: 18, 116: 2, 131: 4, 134: 1, 136: 1, 139: 3, 141: 18, 145: 2, 146: 3, "
               "147: 2, 148: 1, 149: 3, 150: 6, 151: 9, 153: 7, 163: 3"},
        {"16, 18", "104: 18, 105: 14, 106: 34, 108: 3, 112: 30"},
        {"17", "104: 12, 105: 14, 106: 34, 108: 3, 112: 6, 114: 4, 117: 2, 119: 2, 139: 6, 144: 2, 151: 14"},
        {"19, 21, 22", "104: 46, 105: 14, 106: 36, 108: 3"},
        {"20", "104: 32, 105: 14, 106: 39, 151: 14"},
        {"23, 25", "104: 18, 105: 14, 106: 34, 110: 3, 112: 30"},
        {"24", "104: 5, 105: 14, 106: 17, 110: 2, 112: 2, 118: 5, 139: 46, 140: 8"},
        {"26", "104: 46, 105: 14, 106: 36, 110: 3"},
        {"27", "104: 46, 105: 14, 106: 21, 139: 10, 140: 8"},
    };
    // The same layout for the upper block, where a tally adds up to 155 groups: for cell 1 that is
    // 28 + 17 + 8 + 12 + 90.
    const std::vector<std::pair<const char*, const char*>> high_cells = {
        {"1, 3", "104: 28, 105: 17, 106: 8, 108: 12, 112: 90"},
        {"2", "104: 20, 105: 16, 106: 7, 108: 12, 112: 36, 116: 4, 117: 16, 119: 1, 120: 2, 123: 10, 137: 1, "
              "138: 6, 141: 20, 151: 2, 157: 2"},
        {"4", "104: 118, 105: 17, 106: 8, 108: 12"},
        {"5", "104: 91, 105: 16, 106: 19, 116: 4, 117: 6, 120: 2, 137: 1, 138: 2, 141: 10, 151: 2, 157: 2"},
        {"6, 8", "104: 28, 105: 17, 106: 8, 109: 12, 112: 90"},
        {"7", "104: 20, 105: 16, 106: 7, 109: 12, 112: 44, 114: 2, 123: 1, 137: 1, 138: 10, 139: 8, 141: 14, "
              "151: 19, 157: 1"},
        {"9", "104: 118, 105: 17, 106: 8, 109: 12"},
        {"10", "104: 79, 105: 16, 106: 19, 137: 1, 138: 5, 139: 1, 141: 14, 151: 19, 157: 1"},
        {"11, 13", "102: 16, 104: 12, 105: 17, 107: 8, 110: 12, 112: 90"},
        {"12", "102: 8, 104: 12, 105: 7, 107: 8, 110: 12, 112: 12, 116: 9, 123: 3, 125: 1, 130: 10, 131: 7, "
               "141: 46, 149: 4, 150: 4, 151: 5, 153: 7"},
        {"14", "102: 16, 104: 102, 105: 17, 107: 8, 110: 12"},
        {"15", "102: 8, 104: 35, 105: 7, 106: 20, 116: 6, 125: 1, 130: 5, 131: 7, 141: 46, 149: 4, 150: 4, "
               "151: 5, 153: 7"},
        {"16, 18", "104: 28, 105: 17, 106: 8, 108: 12, 112: 90"},
        {"17", "104: 27, 105: 7, 106: 8, 108: 12, 111: 2, 112: 20, 114: 5, 117: 6, 119: 7, 137: 10, 138: 4, "
               "139: 10, 143: 12, 144: 8, 151: 17"},
        {"19, 21, 22", "104: 118, 105: 17, 106: 8, 108: 12"},
        {"20", "104: 101, 105: 12, 106: 20, 137: 5, 151: 17"},
        {"23, 25", "104: 28, 105: 17, 106: 8, 110: 12, 112: 90"},
        {"24", "104: 20, 105: 7, 106: 8, 110: 12, 112: 24, 117: 15, 118: 13, 139: 56"},
        {"26", "104: 118, 105: 17, 106: 8, 110: 12"},
        {"27", "104: 118, 105: 7, 106: 20, 139: 10"},
    };
    // Pairs each block's group list with its table, so one loop serves both blocks. The pointers
    // avoid copying the lists and tables into the initializer.
    for (const auto& [gs, table] : {std::pair{&low(), &low_cells}, std::pair{&high(), &high_cells}})
        for (const auto& [cs, want] : *table)
            for (const int c : numbers(cs)) {
                std::map<int, int> got;
                for (const int g : *gs) ++got[at(1, g, c).type];
                EXPECT_EQ(got, counts(want)) << "cell " << c << " of groups from " << gs->front();
            }

    // Type: records (groups) and distinct records, groups 1..100 then 101..278.
    const char* low_types =
        "102 51 15 6, 104 648 48 17, 105 360 14 5, 106 693 39 24, 107 118 36 5, 108 29 3 2, 109 11 3 1, "
        "110 22 3 3, 112 344 32 34, 114 6 6 3, 116 4 2 2, 117 33 21 12, 118 5 5 1, 119 2 2 2, 123 3 3 2, "
        "131 8 4 2, 134 2 1 1, 136 2 1 1, 138 4 4 2, 139 80 49 13, 140 26 9 5, 141 36 18 7, 142 4 1 2, 144 2 2 1, "
        "145 4 2 1, 146 6 3 1, 147 4 2 1, 148 2 1 1, 149 6 3 1, 150 18 9 5, 151 50 18 10, 153 16 7 2, 159 2 1 1, "
        "160 2 1 1, 161 14 7 2, 162 26 7 2, 163 6 3 1, 164 6 3 1, 165 18 9 1";
    const char* high_types =
        "102 64 16 2, 104 1581 118 6, 105 400 17 5, 106 240 20 18, 107 32 8 3, 108 120 12 2, 109 48 12 1, "
        "110 96 12 3, 111 2 2 1, 112 1036 90 36, 114 7 7 3, 116 23 13 4, 117 43 36 9, 118 13 13 3, 119 8 8 6, "
        "120 4 2 2, 123 14 14 4, 125 2 1 1, 130 15 10 3, 131 14 7 2, 137 19 10 2, 138 27 17 6, 139 85 61 12, "
        "141 150 59 24, 143 12 12 2, 144 8 8 2, 149 8 4 1, 150 8 4 3, 151 86 32 10, 153 14 7 1, 157 6 2 2";
    for (const auto& [gs, text] : {std::pair{&low(), low_types}, std::pair{&high(), high_types}}) {
        // Sets drop repeats by themselves: a group that uses a type in several cells counts once,
        // and so does a record that many groups share.
        std::map<int, std::set<int>> groups;
        std::map<int, std::set<Key>> distinct;
        for (const int g : *gs)
            for (int c = 1; c <= kScfCellsPerGroup; ++c) {
                groups[at(1, g, c).type].insert(g);
                distinct[at(1, g, c).type].insert(key(at(1, g, c)));
            }
        std::stringstream ss(text);
        std::string item;
        while (std::getline(ss, item, ',')) {
            int type = 0, records = 0, ngroups = 0, ndistinct = 0;
            // The record count is read only to reach the numbers after it; the totals per type are
            // compared in TypeCountsOfEveryBlock. A listed type that does not occur gets an empty
            // set from operator[], so it shows up as a size of 0 instead of stopping the test.
            std::stringstream(item) >> type >> records >> ngroups >> ndistinct;
            EXPECT_EQ(groups[type].size(), static_cast<std::size_t>(ngroups)) << "type " << type;
            EXPECT_EQ(distinct[type].size(), static_cast<std::size_t>(ndistinct)) << "type " << type;
        }
    }
}

std::set<Key> distinct_records(int set, const std::vector<int>& gs) {
    // Type and coefficient bits together make a record distinct: a zero record of type 104 and one
    // of type 106 count as two, although their coefficients are the same.
    std::set<Key> s;
    for (const int g : gs)
        for (int c = 1; c <= kScfCellsPerGroup; ++c) s.insert(key(at(set, g, c)));
    return s;
}

std::set<std::vector<Key>> distinct_rows(int set, const std::vector<int>& gs) {
    // Counts how many different groups there really are. Groups with equal rows collapse into one
    // entry, and the same collapse is spelled out group by group in GroupsWithIdenticalRows.
    std::set<std::vector<Key>> s;
    for (const int g : gs) s.insert(row(set, g));
    return s;
}

TEST_F(ScfEqnDefaults, DistinctRecordsAndRows) {
    // The row counts follow from the lists in GroupsWithIdenticalRows: the low lists make 42
    // groups repeats of another, so 99 - 42 = 57 rows, and the high ones 76, so 155 - 76 = 79. Set
    // 3 has one more equal pair above 100, which gives 78.
    const struct {
        int set;
        std::size_t low_records, high_records, low_rows, high_rows;
    } want[] = {{1, 184, 179, 57, 79}, {2, 170, 154, 53, 73}, {3, 184, 176, 57, 78}};
    for (const auto& w : want) {
        EXPECT_EQ(distinct_records(w.set, low()).size(), w.low_records) << "set " << w.set;
        EXPECT_EQ(distinct_records(w.set, high()).size(), w.high_records) << "set " << w.set;
        EXPECT_EQ(distinct_rows(w.set, low()).size(), w.low_rows) << "set " << w.set;
        EXPECT_EQ(distinct_rows(w.set, high()).size(), w.high_rows) << "set " << w.set;
    }
    const auto a = distinct_records(1, low()), b = distinct_records(1, high());
    std::set<Key> both;
    // Records that occur in both blocks. They tie the counts together: 184 + 179 - 113 = 250
    // distinct records over all filled groups of set 1.
    for (const Key& k : a)
        if (b.count(k)) both.insert(k);
    EXPECT_EQ(both.size(), 113u);
    std::vector<int> all = low();
    all.insert(all.end(), high().begin(), high().end());
    EXPECT_EQ(distinct_records(1, all).size(), 250u);
    // 57 + 79 rows would be 136 if the blocks had none in common. Five rows occur in both, the
    // ones named at the end of GroupsWithIdenticalRows, which leaves 131.
    EXPECT_EQ(distinct_rows(1, all).size(), 131u);
}

// Near-copies: distinct records of one type whose coefficients all lie
// within a relative tolerance of the other's.
bool near_copy(const ScfEqnRec& a, const ScfEqnRec& b, float tol) {
    // Bit-equal records are turned away here, so a pair counts only if something differs. Records
    // of different types are not compared at all, however close their numbers are.
    if (a.type != b.type || same(a, b)) return false;
    for (int i = 0; i < 6; ++i) {
        const float x = a.coef[i], y = b.coef[i];
        if (x == y) continue;
        // The tolerance is relative to the larger magnitude, so it means the same for a
        // coefficient of 5 and one of 0.0003. A zero is near nothing but another zero. For example
        // -0.0312125 and -0.0312 differ by 0.0000125, about 0.04 percent, and count as near at
        // both tolerances used below.
        if (x == 0.0f || y == 0.0f || std::fabs(x - y) > tol * std::fmax(std::fabs(x), std::fabs(y))) return false;
    }
    return true;
}

std::vector<ScfEqnRec> records_of(const std::set<Key>& keys) {
    // The reverse of key(): the type comes from the first word and the six floats get their bits
    // back unchanged, so a later same() still tells the records apart. The order is that of the
    // set, by type first.
    std::vector<ScfEqnRec> out;
    for (const Key& k : keys) {
        ScfEqnRec r{};
        r.type = static_cast<std::int32_t>(k[0]);
        std::memcpy(r.coef, &k[1], sizeof r.coef);
        out.push_back(r);
    }
    return out;
}

TEST_F(ScfEqnDefaults, NearCopiesStayApart) {
    // Set 1, groups 101..278: 42 pairs within 0.2 percent.
    const auto high_recs = records_of(distinct_records(1, high()));
    int pairs = 0;
    // Starting j after i visits each unordered pair once, and the bool adds 0 or 1. Rounding
    // coefficients in the source data would merge some of these pairs or push others apart, so the
    // count guards the digits as written.
    for (std::size_t i = 0; i < high_recs.size(); ++i)
        for (std::size_t j = i + 1; j < high_recs.size(); ++j) pairs += near_copy(high_recs[i], high_recs[j], 0.002f);
    EXPECT_EQ(pairs, 42);
    // Set 3, groups 1..100: 39 records in 16 groups within 0.1 percent.
    const auto low_recs = records_of(distinct_records(3, low()));
    // Each record starts as its own cluster, and near copies are then joined. Clusters are needed
    // because nearness does not carry over: if A is near B and B near C, A and C may lie outside
    // the tolerance and still belong to one group.
    std::vector<std::size_t> parent(low_recs.size());
    for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = i;
    // Follows the parent links to the record that stands for the whole cluster. A root is its own
    // parent, which ends the walk; joining root to root, as the loop below does, keeps the links
    // free of cycles.
    auto root = [&](std::size_t x) {
        while (parent[x] != x) x = parent[x];
        return x;
    };
    for (std::size_t i = 0; i < low_recs.size(); ++i)
        for (std::size_t j = i + 1; j < low_recs.size(); ++j)
            if (near_copy(low_recs[i], low_recs[j], 0.001f)) parent[root(i)] = root(j);
    std::map<std::size_t, int> sizes;
    // Counting members by root gives the cluster sizes. Records without a near copy form clusters
    // of one and are left out of both totals below.
    for (std::size_t i = 0; i < low_recs.size(); ++i) ++sizes[root(i)];
    int groups = 0, members = 0;
    for (const auto& [r, n] : sizes)
        if (n > 1) ++groups, members += n;
    EXPECT_EQ(groups, 16);
    EXPECT_EQ(members, 39);
    // Groups 101..278: the mode-1 cells take 14 combinations of records, 7 of
    // them with type 112.
    std::set<std::vector<Key>> combos, combos112;
    for (const int g : high()) {
        std::vector<Key> c;
        // These are the mode-1 cells of THC, CO, NOx, PM and CO2. Their five keys in a fixed order
        // form one combination, so two groups match only if all five records agree.
        for (const int cell : {1, 6, 11, 16, 23}) c.push_back(key(at(1, g, cell)));
        combos.insert(c);
        // Testing the THC cell is enough to pick the type-112 groups for THC and PM alike, since
        // the invariants test requires cells 1 and 16 to have the same type.
        if (at(1, g, 1).type == 112) combos112.insert(c);
    }
    EXPECT_EQ(combos.size(), 14u);
    EXPECT_EQ(combos112.size(), 7u);
}

// Groups with identical rows: every named set shares one row and no two
// sets (or single groups) share one.
void expect_row_sets(int set, const std::vector<int>& gs, const std::vector<const char*>& sets) {
    // Gives the groups of a listed set one positive number, the set's position plus 1. Groups that
    // stand alone get their own negative number below, so the two kinds cannot clash.
    std::map<int, int> id;
    for (std::size_t i = 0; i < sets.size(); ++i)
        for (const int g : numbers(sets[i])) id[g] = static_cast<int>(i) + 1;
    // Maps each row to the sets and single groups that have it. More than one owner means that two
    // sets, or a set and a single group, are equal without being listed together.
    std::map<std::vector<Key>, std::set<int>> owners;
    // count() is asked first because operator[] would add a zero entry for a group that is in no
    // set.
    for (const int g : gs) owners[row(set, g)].insert(id.count(g) ? id[g] : -g);
    for (const auto& [r, ids] : owners) EXPECT_EQ(ids.size(), 1u) << "set " << set << ": rows of different sets equal";
    // The owner check alone would pass a set whose members have different rows, as each row would
    // still have one owner. Comparing each member with the first of its set closes that gap.
    for (const char* s : sets) {
        const auto g = numbers(s);
        for (const int x : g) EXPECT_EQ(row(set, x), row(set, g.front())) << "set " << set << ", groups " << s;
    }
}

TEST_F(ScfEqnDefaults, GroupsWithIdenticalRows) {
    const std::vector<const char*> low_sets = {
        "2, 3", "4-6", "7, 9", "15-18, 26, 31, 41", "19, 25", "20, 22", "21, 27, 47", "28, 30, 38", "29, 39",
        "36, 37", "43-45", "48-51, 56, 58", "53, 55", "60, 64", "61, 66", "67-69", "70-74", "76, 77", "78-80",
        "82, 83", "86, 87", "88, 89", "90-92"};
    const std::vector<const char*> high_sets1 = {
        "106, 107", "111, 230", "113, 117, 231", "120-122", "124, 125", "132, 133", "140, 149",
        "141, 142, 150, 151", "143, 144, 232-237", "153, 155", "156, 158, 205-208", "160, 164", "161, 166",
        "170-176", "178-180", "186-189", "191, 201", "192, 193, 202, 203", "194, 204", "209-211", "218, 219",
        "221, 223, 227", "228, 229", "240-251", "260-267, 270, 271, 274, 275", "268, 272, 276",
        "269, 273, 277, 278"};
    std::vector<const char*> high_sets3 = high_sets1;
    // Groups 216 and 217 differ in set 1 in the fifth coefficient of PM 2, -0.0312125 against
    // -0.0312. Set 3 puts set 2's record in both, and their rows become equal. Group 218 stays
    // apart because its NOx 2 record is another one.
    high_sets3.push_back("216, 217");
    expect_row_sets(1, low(), low_sets);
    expect_row_sets(1, high(), high_sets1);
    expect_row_sets(3, low(), low_sets);
    expect_row_sets(3, high(), high_sets3);
    // Rows that the two blocks share.
    for (const auto& [lo, hi] : std::vector<std::pair<int, const char*>>{
             {11, "269, 273, 277, 278"}, {67, "240-251"}, {70, "170-176"}, {76, "143, 144, 232-237"},
             {88, "186-189"}})
        for (const int g : numbers(hi)) EXPECT_EQ(row(1, g), row(1, lo)) << g;
}

TEST_F(ScfEqnDefaults, ZeroAndUnitRecords) {
    // Types and cells are two tallies of the same records, so they must have the same sum. In the
    // low block the zero records make 590 both ways and the unit records 159; in the high block
    // the sums are 1382 and 111.
    const struct {
        const std::vector<int>& groups;
        const char* zero_types;
        const char* zero_cells;
        const char* unit_types;
        const char* unit_cells;
    } want[] = {
        {low(), "102: 11, 104: 445, 105: 56, 106: 72, 108: 6",
         "4: 42, 9: 42, 14: 42, 19: 42, 5: 34, 10: 34, 15: 7, 20: 28, 21: 99, 22: 99, 23: 3, 24: 3, 25: 3, 26: 56, "
         "27: 56",
         "104: 4, 105: 42, 106: 104, 110: 9", "23: 51, 25: 51, 24: 14, 26: 43"},
        {high(), "102: 24, 104: 1270, 105: 48, 106: 16, 108: 24",
         "4: 118, 9: 118, 14: 118, 19: 118, 5: 91, 10: 79, 15: 43, 20: 101, 21: 155, 22: 155, 23: 12, 24: 12, "
         "25: 12, 26: 125, 27: 125",
         "105: 51, 106: 24, 110: 36", "23: 37, 25: 37, 24: 7, 26: 30"},
    };
    for (const int set : {1, 3})
        for (const auto& w : want) {
            // Zero tally by type and by cell, then unit tally by type and by cell, all new for
            // each set and block. A record cannot enter both kinds, because a unit record has a
            // first coefficient of 1.
            std::map<int, int> zt, zc, ut, uc;
            for (const int g : w.groups)
                for (int c = 1; c <= kScfCellsPerGroup; ++c) {
                    const ScfEqnRec& r = at(set, g, c);
                    if (zero_coefs(r)) ++zt[r.type], ++zc[c];
                    if (unit_coefs(r)) ++ut[r.type], ++uc[c];
                }
            EXPECT_EQ(zt, counts(w.zero_types)) << "set " << set;
            EXPECT_EQ(zc, counts(w.zero_cells)) << "set " << set;
            EXPECT_EQ(ut, counts(w.unit_types)) << "set " << set;
            EXPECT_EQ(uc, counts(w.unit_cells)) << "set " << set;
        }
    // Set 2 keeps the zero records of the other sets.
    for (const auto& w : want) {
        // For set 2 only the types of the zero records are compared, not their cells.
        std::map<int, int> zt;
        for (const int g : w.groups)
            for (int c = 1; c <= kScfCellsPerGroup; ++c)
                if (zero_coefs(at(2, g, c))) ++zt[at(2, g, c).type];
        EXPECT_EQ(zt, counts(w.zero_types));
    }
}

TEST_F(ScfEqnDefaults, InvariantsOfEveryFilledGroup) {
    // Pairs of cells that hold the same bits in each filled group. For THC, CO, NOx, PM and CO2
    // mode 3 repeats mode 1; besides that THC 4 equals PM 4 (cells 4 and 19) and PM 8 equals PM 9
    // (cells 21 and 22).
    const std::pair<int, int> equal[] = {{3, 1}, {8, 6}, {13, 11}, {18, 16}, {25, 23}, {4, 19}, {21, 22}};
    std::vector<int> all = low();
    all.insert(all.end(), high().begin(), high().end());
    for (int set = 1; set <= 3; ++set)
        for (const int g : all) {
            for (const auto& [a, b] : equal) EXPECT_TRUE(same(at(set, g, a), at(set, g, b))) << set << " " << g << " " << a;
            EXPECT_TRUE(zero_coefs(at(set, g, 21)));
            EXPECT_EQ(at(set, g, 21).type, at(set, g, 4).type);
            EXPECT_EQ(at(set, g, 1).type, at(set, g, 16).type);
            // Works in both directions: THC 1 and PM 1 are the same record unless their type is
            // 112, and with type 112 they must differ.
            EXPECT_EQ(at(set, g, 1).type == 112, !same(at(set, g, 1), at(set, g, 16))) << set << " " << g;
            for (int c = 1; c <= kScfCellsPerGroup; ++c) {
                const int t = at(set, g, c).type, mode = index_value(kScfCells[static_cast<std::size_t>(c - 1)].mode);
                // The types a group may use for its basic records. Which of them a cell may hold,
                // and which other types are let in beside them, depends on the mode in the three
                // checks below.
                const bool base_type = t == 102 || (t >= 104 && t <= 110);
                // The checks are written as "not this mode, or an allowed type", so cells of other
                // modes pass by the first part. Modes 1 and 3 also admit type 112, mode 4 admits
                // type 146, and modes 8 and 9 are held to four types.
                EXPECT_TRUE((mode != 1 && mode != 3) || base_type || t == 112) << g << " " << c;
                EXPECT_TRUE(mode != 4 || base_type || t == 146) << g << " " << c;
                EXPECT_TRUE(mode < 8 || t == 104 || t == 105 || t == 106 || t == 108) << g << " " << c;
            }
        }
    // No other pair of cells is equal in every group of a block.
    for (const auto* gs : {&low(), &high()})
        for (int a = 1; a <= kScfCellsPerGroup; ++a)
            for (int b = a + 1; b <= kScfCellsPerGroup; ++b) {
                // The search runs over a < b, while the list has pairs such as {3, 1}, so both
                // orders are tried.
                const bool listed = std::any_of(std::begin(equal), std::end(equal), [&](auto p) {
                    return (p.first == a && p.second == b) || (p.first == b && p.second == a);
                });
                // Compared with the list in both directions: a listed pair must be equal
                // throughout the block, and an unlisted pair must differ in at least one of its
                // groups. A new regularity in the data fails here until it is added to the list.
                const bool always = std::all_of(gs->begin(), gs->end(), [&](int g) { return same(at(1, g, a), at(1, g, b)); });
                EXPECT_EQ(always, listed) << "cells " << a << " and " << b;
            }
}

// Set 2 differs from set 1 only in the listed mode-2 cells, where it mostly
// holds the group's own mode-1 record; set 3 only in ten PM cells, where it
// holds set 2's record.
TEST_F(ScfEqnDefaults, HowTheSetsDiffer) {
    // Groups whose mode-2 cell in set 2 holds the same bits as their own mode-1 cell; the last
    // loop of this test checks that. The NOx entry has group 195 alone.
    const std::vector<std::pair<const char*, const char*>> to_mode1 = {
        {"THC", "53-55, 57, 59-66, 106-110, 112, 114-116, 118-122, 127, 128, 132-134, 139, 154, 162, 163, 165, "
                "216-219, 225"},
        {"CO", "53-55, 57, 59-66, 153-155, 216-219, 225"},
        {"CO2", "43-46, 53-55, 57, 59-66, 86-93, 97-100, 101-105, 119-139, 153-155, 157, 159-166, 178-196, "
                "200-204, 215-229"},
        {"NOx", "195"}};
    // Cells that also differ between sets 1 and 2 but whose new record is not claimed to be the
    // mode-1 one. For groups 120-125 NOx 2, for instance, it is 2.2973478 where mode 1 of their
    // neighbours has 2.29735, a rounding apart.
    const std::vector<std::pair<const char*, const char*>> other = {{"NOx", "120-125"},
                                                                    {"PM", "86, 87, 120-122, 127, 200, 216-220"}};
    // Both lists are merged into pairs of group and cell. The cell is the mode-2 one throughout:
    // 2, 7, 12, 17 or 24.
    std::set<std::pair<int, int>> listed;
    for (const auto* l : {&to_mode1, &other})
        for (const auto& [pol, gs] : *l)
            for (const int g : numbers(gs)) listed.insert({g, cell_of(pol, 2)});
    std::vector<int> all = low();
    all.insert(all.end(), high().begin(), high().end());
    for (const int g : all)
        for (int c = 1; c <= kScfCellsPerGroup; ++c) {
            const bool in = listed.count({g, c}) > 0;
            // An exact list in both directions: a listed cell must differ between the sets, and a
            // cell that is not listed must match bit for bit. The same pattern is used for set 3
            // below.
            EXPECT_EQ(!same(at(1, g, c), at(2, g, c)), in) << "group " << g << " cell " << c;
            // Cell 17 is PM 2. Among the listed differences this is the one cell where set 3
            // leaves set 1 and takes set 2's record; in all other cells set 3 must repeat set 1.
            const bool pm2 = c == 17 && in;
            EXPECT_EQ(!same(at(1, g, c), at(3, g, c)), pm2) << "group " << g << " cell " << c;
            EXPECT_TRUE(!pm2 || same(at(3, g, c), at(2, g, c))) << g;
        }
    for (const auto& [pol, gs] : to_mode1)
        for (const int g : numbers(gs)) EXPECT_TRUE(same(at(2, g, cell_of(pol, 2)), at(2, g, cell_of(pol, 1)))) << g;
}

// Mode-5 records of groups 1..100 against mode 2.
TEST_F(ScfEqnDefaults, ModeFiveAgainstModeTwo) {
    // Four classes that cover each pair of mode-2 and mode-5 records once. Five pollutants in 99
    // groups make 495 pairs, and 196 + 156 + 140 + 3 gives the same number.
    int equal = 0, zero = 0, two = 0, other = 0;
    for (const int g : low())
        for (const int m1 : {1, 6, 11, 16, 23}) {
            const ScfEqnRec &m2 = at(1, g, m1 + 1), &m5 = at(1, g, m1 + 4);
            // Equality is tested first, so a pair in which both records are the same zero record
            // counts as equal and not as zero. Changing the order would shift the counts.
            if (same(m2, m5)) {
                ++equal;
                continue;
            }
            const int nz = static_cast<int>(std::count_if(std::begin(m5.coef), std::end(m5.coef), [](float v) { return v != 0.0f; }));
            if (nz == 0)
                ++zero;
            else if (nz == 2 && m5.coef[0] != 0.0f && m5.coef[1] != 0.0f)
                ++two;
            else
                ++other;
        }
    EXPECT_EQ(equal, 196);
    EXPECT_EQ(zero, 156);
    EXPECT_EQ(two, 140);
    EXPECT_EQ(other, 3);  // the type-146 NOx records of groups 28, 30, 38
}

// Fixed coefficients and signs of the types that carry speeds.
TEST_F(ScfEqnDefaults, FixedCoefficientsAndSigns) {
    std::vector<int> all = low();
    all.insert(all.end(), high().begin(), high().end());
    // Exact float comparison. The whole numbers in these lists are exact in a float, so a value
    // that was merely rounded close to 60 would fail.
    auto in = [](float v, std::initializer_list<float> l) { return std::find(l.begin(), l.end(), v) != l.end(); };
    for (int set = 1; set <= 3; ++set)
        for (const int g : all)
            for (int c = 1; c <= kScfCellsPerGroup; ++c) {
                const ScfEqnRec& r = at(set, g, c);
                const float* k = r.coef;
                // These checks run for each set and both blocks. Type 141 is the one case that
                // depends on the group: up to 100 its third coefficient must be 60, above that it
                // may be 50, 52, 60 or 70.
                switch (r.type) {
                case 139: EXPECT_TRUE(in(k[2], {50, 52, 60})) << g << " " << c; break;
                case 141: EXPECT_TRUE(g > 100 ? in(k[2], {50, 52, 60, 70}) : k[2] == 60.0f) << g; break;
                case 140: EXPECT_EQ(k[4], 27.4f); break;
                case 150: EXPECT_EQ(k[5], 30.0f); break;
                case 118: EXPECT_TRUE(k[2] == 52.0f && k[4] == 1.0122927f && k[5] == -0.7873455f) << g; break;
                case 162: EXPECT_TRUE(in(k[2], {60, 65})); break;
                case 165: EXPECT_TRUE(k[2] == 56.0f && k[4] == 88.0f); break;
                case 161: EXPECT_TRUE(k[2] == -0.044726f && k[3] == 0.00107f); break;
                case 146: EXPECT_EQ(k[3], 16.0f); break;
                case 144: EXPECT_TRUE(in(k[4], {50, 70})); break;
                case 149: EXPECT_EQ(k[5], 60.0f); break;
                default: break;
                }
                // The sign rules from here on apply to groups above 100 alone.
                if (g <= 100) continue;
                const int t = r.type;
                // True when the first, third, fourth and sixth coefficients are positive and the
                // second and fifth negative, as in 7.11952 -0.478903 0.00815939 1.63726 -0.0418859
                // 0.000388423. The remaining sign rules look only at the leading coefficients that
                // their types use.
                const bool pos1346 = k[0] > 0 && k[2] > 0 && k[3] > 0 && k[5] > 0 && k[1] < 0 && k[4] < 0;
                EXPECT_TRUE((t != 112 && t != 151) || pos1346) << g << " " << c;
                EXPECT_TRUE((t != 117 && t != 139 && t != 141) || (k[0] > 0 && k[1] < 0)) << g << " " << c;
                const bool neg3 = t == 114 || t == 116 || t == 119 || t == 120 || t == 130;
                EXPECT_TRUE(!neg3 || (k[0] > 0 && k[1] > 0 && k[2] < 0)) << g << " " << c;
                const bool neg24 = t == 131 || t == 143 || t == 144;
                EXPECT_TRUE(!neg24 || (k[0] > 0 && k[2] > 0 && k[1] < 0 && k[3] < 0)) << g << " " << c;
            }
    // Coefficient magnitudes: finite, normal or +0.0, within the stated range.
    for (int set = 1; set <= 3; ++set)
        for (const int g : all)
            for (int c = 1; c <= kScfCellsPerGroup; ++c)
                for (const float v : at(set, g, c).coef) {
                    // A negative zero would pass each == test in this file and still make key()
                    // and same() see a different record, so it is not allowed in the table.
                    EXPECT_FALSE(std::signbit(v) && v == 0.0f);
                    // The limits are the extremes of the table itself: 3.06e-07 is the fourth
                    // coefficient of the CO 1-4 record of group 11, and 5194.992 is the first of
                    // the CO2 2 record of group 2. Literal and stored value round to the same
                    // float, so the inclusive limits hold.
                    EXPECT_TRUE(v == 0.0f || (std::fabs(v) >= 3.06e-07f && std::fabs(v) <= 5194.992f)) << v;
                }
}

// Records that repeat another record's coefficients.
TEST_F(ScfEqnDefaults, CopiedCoefficients) {
    // Groups 101..278 whose mode-2 cells all repeat mode 1.
    constexpr int kModeOne[] = {1, 6, 11, 16, 23};
    // A group enters when all five of its mode-2 cells hold the same bits as the cells before
    // them, types included. One differing pollutant keeps it out.
    std::set<int> repeat;
    for (const int g : high())
        if (std::all_of(std::begin(kModeOne), std::end(kModeOne),
                        [&](int c) { return same(at(1, g, c), at(1, g, c + 1)); }))
            repeat.insert(g);
    const auto want = numbers("143, 144, 156, 158, 170-176, 205-211, 232-237, 240-251");
    EXPECT_EQ(repeat, std::set<int>(want.begin(), want.end()));
    // Groups 1..100: the two-coefficient pairs belong to one pollutant each,
    // in the mode-5 records and in the types that carry them elsewhere.
    const std::map<int, std::string> pairs_of = {
        {1, "-0.031762 0.000908 -0.03686 0.000664 -0.044726 0.00107"},
        {6, "-0.031762 0.000908 -0.03686 0.000664 -0.044726 0.00107"},
        {2, "-0.016288 5.4e-05 -0.020787 0.000292 -0.02206 0.001035"},
        {3, "-0.013763 0.00032 -0.01661 0.000654 0.008967 -2.7e-05"},
        {10, "-0.026423 0.000744"}};
    // Reads the text two words at a time and compares with ==. strtof rounds the written number to
    // the nearest float, the same rounding that parse_record() uses, so no tolerance is needed.
    auto tied = [&](int pol, float a, float b) {
        std::stringstream ss(pairs_of.at(pol));
        std::string x, y;
        while (ss >> x >> y)
            if (std::strtof(x.c_str(), nullptr) == a && std::strtof(y.c_str(), nullptr) == b) return true;
        return false;
    };
    for (const int g : low())
        for (int c = 1; c <= kScfCellsPerGroup; ++c) {
            const ScfEqnRec& r = at(1, g, c);
            const int pol = index_value(kScfCells[static_cast<std::size_t>(c - 1)].pollutant);
            // Zero-based position at which the type carries its pair, or -1 if it carries none and
            // passes unchecked. Type 162, as in 5.783361 -0.537085 65 -0.044726 0.00107 0, has it
            // at position 3, behind the speed of 65.
            int at_pos = -1;
            if (r.type == 140 || r.type == 153) at_pos = 0;
            if (r.type == 159 || r.type == 161 || r.type == 163) at_pos = 2;
            if (r.type == 162) at_pos = 3;
            EXPECT_TRUE(at_pos < 0 || tied(pol, r.coef[at_pos], r.coef[at_pos + 1])) << g << " " << c;
        }
    // Types 137 and 157 carry the mode-1 coefficients (157 of CO up to the
    // last bit of c2); type 151 those of the type-112 mode-1 record within
    // 0.2 percent, never all six equal (in groups 101..278 always in a group
    // with type 112 in mode 1).
    std::vector<int> all = low();
    all.insert(all.end(), high().begin(), high().end());
    for (int set = 1; set <= 3; ++set)
        for (const int g : all)
            for (int c = 1; c <= kScfCellsPerGroup; ++c) {
                const ScfEqnRec& r = at(set, g, c);
                // First cell of the pollutant that cell c belongs to, which is its mode-1 cell. PM
                // covers 16 to 22 because of its two extra modes.
                const int first = c <= 5 ? 1 : c <= 10 ? 6 : c <= 15 ? 11 : c <= 22 ? 16 : 23;
                const ScfEqnRec& m1 = at(set, g, first);
                const bool copies = r.type == 137 || (r.type == 157 && first == 1);
                // Compares the coefficients alone, since a copy has another type than its source:
                // PM 2 of group 178 is type 137 with the 0.909 -0.055 0.00044 of its type-105
                // mode-1 record.
                EXPECT_TRUE(!copies || std::memcmp(r.coef, m1.coef, sizeof r.coef) == 0) << g << " " << c;
                // Above 100 a type-151 record requires a type-112 mode-1 record, and the ASSERT
                // stops the test if it is not there. Up to 100 some groups, such as 1 and 20, use
                // type 151 with another mode-1 type and are passed over.
                if (r.type == 151 && (g > 100 || m1.type == 112)) {
                    ASSERT_EQ(m1.type, 112) << g << " " << c;
                    bool all_equal = true;
                    for (int i = 0; i < 6; ++i) {
                        // The limit is 0.2 percent of the mode-1 value. PM 2 of group 88 has
                        // 0.002198 where mode 1 has 0.00219754: they differ by about 0.0000005 and
                        // the limit is about 0.0000044.
                        EXPECT_LE(std::fabs(r.coef[i] - m1.coef[i]), 0.002f * std::fabs(m1.coef[i])) << g << " " << c;
                        // Tracks whether all six values agree. The two records must stay
                        // distinguishable in at least one coefficient, so replacing the rounded
                        // values by the mode-1 ones would fail.
                        all_equal = all_equal && r.coef[i] == m1.coef[i];
                    }
                    EXPECT_FALSE(all_equal) << g << " " << c;
                }
            }
}

// The coefficient positions each type uses in set 1: non-zero only within
// the allowed positions, and always non-zero in the required ones.
struct Positions {
    int type;
    // Both texts are lists of positions 1 to 6 in the notation of numbers(). A position that is
    // allowed but not required may be zero, such as the fifth of type 142. Types that also occur
    // as zero records, such as 104, have an empty required list.
    const char* allowed;
    const char* always;
};

TEST_F(ScfEqnDefaults, CoefficientPositionsByType) {
    const std::vector<Positions> low_pos = {
        {102, "1-3", ""}, {104, "1-4", ""}, {105, "1-3", ""}, {106, "1-4", ""}, {107, "1-3", "1-3"},
        {108, "1-3", ""}, {109, "1-3", "1-3"}, {110, "1, 2, 4, 5", "1"}, {112, "1-6", "1-6"}, {114, "1-3", "1-3"},
        {116, "1-3", "1-3"}, {117, "1, 2", "1, 2"}, {118, "1-6", "1-6"}, {119, "1-3", "1-3"}, {123, "1-5", "1-5"},
        {131, "1-4", "1-4"}, {134, "1-4", "1-4"}, {136, "1-4", "1-4"}, {138, "1-4", "1-4"}, {139, "1-3", "1-3"},
        {140, "1, 2, 5", "1, 2, 5"}, {141, "1-3", "1-3"}, {142, "1-5", "1-4"}, {144, "1-5", "1-5"},
        {145, "1-5", "1-5"}, {146, "1-4", "1-4"}, {147, "1-6", "1-6"}, {148, "1-6", "1-6"}, {149, "1-6", "1-6"},
        {150, "1-6", "1-6"}, {151, "1-6", "1-6"}, {153, "1, 2", "1, 2"}, {159, "1-4", "1-4"}, {160, "1-6", "1-6"},
        {161, "1-4", "1-4"}, {162, "1-5", "1-5"}, {163, "1-4", "1-4"}, {164, "1-6", "1-6"}, {165, "1-6", "1-6"},
    };
    const std::vector<Positions> high_pos = {
        {102, "1, 2", ""}, {104, "1-3", ""}, {105, "1-3", ""}, {106, "1-4", ""}, {107, "1-3", "1-3"},
        {108, "1-3", ""}, {109, "1-3", "1-3"}, {110, "1, 2, 4, 5", "1"}, {111, "1, 6", "1, 6"},
        {112, "1-6", "1-6"}, {114, "1-3", "1-3"}, {116, "1-3", "1-3"}, {117, "1, 2", "1, 2"}, {118, "1-6", "1-6"},
        {119, "1-3", "1-3"}, {120, "1-3", "1-3"}, {123, "1-5", "1-5"}, {125, "1-3", "1-3"}, {130, "1-3", "1-3"},
        {131, "1-4", "1-4"}, {137, "1-3", "1-3"}, {138, "1-4", "1-4"}, {139, "1-3", "1-3"}, {141, "1-3", "1-3"},
        {143, "1-4", "1-4"}, {144, "1-5", "1-5"}, {149, "1-6", "1-6"}, {150, "1-6", "1-6"}, {151, "1-6", "1-6"},
        {153, "1, 2", "1, 2"}, {157, "1-3", "1-3"},
    };
    for (const auto& [gs, table] : {std::pair{&low(), &low_pos}, std::pair{&high(), &high_pos}}) {
        // Holds pointers into the two tables above, which live until the end of the test.
        std::map<int, const Positions*> by_type;
        for (const Positions& p : *table) by_type[p.type] = &p;
        for (const int g : *gs)
            for (int c = 1; c <= kScfCellsPerGroup; ++c) {
                const ScfEqnRec& r = at(1, g, c);
                // ASSERT stops here on a type without an entry; going on would follow a null
                // pointer in the next lines.
                ASSERT_TRUE(by_type.count(r.type)) << "type " << r.type << " in group " << g;
                const Positions& p = *by_type[r.type];
                const auto allowed = numbers(p.allowed), always = numbers(p.always);
                for (int i = 1; i <= 6; ++i) {
                    // Each position is tested by two implications: a non-zero value must be
                    // allowed, and a required position must be non-zero. For type 110, "1, 2, 4,
                    // 5" with "1" required accepts 21.15656 0 0 0.0012 0 0.
                    const bool nz = r.coef[i - 1] != 0.0f;
                    const bool may = std::find(allowed.begin(), allowed.end(), i) != allowed.end();
                    const bool must = std::find(always.begin(), always.end(), i) != always.end();
                    EXPECT_TRUE(may || !nz) << "type " << r.type << " group " << g << " cell " << c << " c" << i;
                    EXPECT_TRUE(!must || nz) << "type " << r.type << " group " << g << " cell " << c << " c" << i;
                }
            }
    }
}

// Set 3, groups 1..100: per type the cells by their non-zero coefficients,
// and the values of the coefficients that are speeds.
struct TypeUse {
    int type;
    // Patterns are separated by semicolons, because a pattern may itself contain commas, and the
    // count stands in parentheses. The counts of one type add up to its total in
    // TypeCountsOfEveryBlock: for type 105 that is 262 + 56 + 42 = 360.
    const char* nonzero;  // "c1 to c3 (262); none (56); c1 = 1 alone (42)"
    const char* speeds;   // "c3: 60 (32), 52 (30), 50 (18)": the speed position, its values
};

// The non-zero positions of a record, in the notation of the table above.
std::string pattern(const ScfEqnRec& r) {
    // Collects the positions of the non-zero coefficients, counted from 1. A lone first
    // coefficient gets its own name only when it is exactly 1; with another value the pattern
    // would be "1". A record like 21.15656 0 0 0.0012 0 0 gives "1,4".
    std::vector<int> nz;
    for (int i = 0; i < 6; ++i)
        if (r.coef[i] != 0.0f) nz.push_back(i + 1);
    if (nz.empty()) return "none";
    if (nz.size() == 1 && nz[0] == 1 && r.coef[0] == 1.0f) return "c1 = 1 alone";
    std::string out;
    for (const int i : nz) out += (out.empty() ? "" : ",") + std::to_string(i);
    return out;
}

// "c1 to c3" -> "1,2,3"; "c1, c2, c5" -> "1,2,5".
std::string positions(std::string text) {
    if (text == "none" || text == "c1 = 1 alone") return text;
    // Rewrites the text in the notation of numbers(), which then does the expanding. For "c1 to
    // c3" the letters c are dropped and " to " becomes a dash, giving "1-3" and finally "1,2,3",
    // the form that pattern() returns.
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 'c') continue;
        if (text.compare(i, 4, " to ") == 0) {
            digits += '-';
            // " to " is four characters long; the loop's own step accounts for the fourth.
            i += 3;
        } else if (text[i] != ' ') {
            digits += text[i];
        }
    }
    std::string out;
    for (const int i : numbers(digits)) out += (out.empty() ? "" : ",") + std::to_string(i);
    return out;
}

TEST_F(ScfEqnDefaults, SetThreeLowCoefficientUse) {
    const TypeUse uses[] = {
        {102, "c1, c2 (36); none (11); c1 to c3 (4)", ""},
        {104, "none (445); c1 to c3 (147); c1 to c4 (36); c1, c2 (16); c1 = 1 alone (4)", ""},
        {105, "c1 to c3 (262); none (56); c1 = 1 alone (42)", ""},
        {106, "c1 to c4 (380); c1, c2 (120); c1 = 1 alone (104); none (72); c1 to c3 (17)", ""},
        {107, "c1 to c3 (118)", ""},
        {108, "c1 to c3 (23); none (6)", ""},
        {109, "c1 to c3 (11)", ""},
        {110, "c1, c4 (11); c1 = 1 alone (9); c1, c2, c5 (2)", ""},
        {112, "c1 to c6 (344)", ""},
        {114, "c1 to c3 (6)", ""},
        {116, "c1 to c3 (4)", ""},
        {117, "c1, c2 (33)", ""},
        {118, "c1 to c6 (5)", "c3: 52 (5)"},
        {119, "c1 to c3 (2)", ""},
        {123, "c1 to c5 (3)", ""},
        {131, "c1 to c4 (8)", ""},
        {134, "c1 to c4 (2)", ""},
        {136, "c1 to c4 (2)", ""},
        {138, "c1 to c4 (4)", ""},
        {139, "c1 to c3 (80)", "c3: 60 (32), 52 (30), 50 (18)"},
        {140, "c1, c2, c5 (26)", "c5: 27.4 (26)"},
        {141, "c1 to c3 (36)", "c3: 60 (36)"},
        {142, "c1 to c4 (2); c1 to c5 (2)", ""},
        {144, "c1 to c5 (2)", "c5: 70 (2)"},
        {145, "c1 to c5 (4)", ""},
        {146, "c1 to c4 (6)", "c4: 16 (6)"},
        {147, "c1 to c6 (4)", ""},
        {148, "c1 to c6 (2)", ""},
        {149, "c1 to c6 (6)", "c6: 60 (6)"},
        {150, "c1 to c6 (18)", "c6: 30 (18)"},
        {151, "c1 to c6 (50)", ""},
        {153, "c1, c2 (16)", ""},
        {159, "c1 to c4 (2)", ""},
        {160, "c1 to c6 (2)", "c6: 30 (2)"},
        {161, "c1 to c4 (14)", ""},
        {162, "c1 to c5 (26)", "c3: 65 (14), 60 (12)"},
        {163, "c1 to c4 (6)", ""},
        {164, "c1 to c6 (6)", ""},
        {165, "c1 to c6 (18)", "c3: 56 (18)"},
    };
    for (const TypeUse& u : uses) {
        // Expected and found patterns are compared as whole maps, so a pattern that is missing
        // from the text fails just like a wrong count.
        std::map<std::string, int> want, got;
        std::stringstream ss(u.nonzero);
        std::string item;
        while (std::getline(ss, item, ';')) {
            const auto open = item.find('(');
            // The text before the parenthesis has a blank at its end and, after the first item,
            // one in front. Both must go, because positions() recognises "none" and "c1 = 1 alone"
            // by exact comparison.
            std::string what = item.substr(0, open);
            what.erase(0, what.find_first_not_of(' '));
            what.erase(what.find_last_not_of(' ') + 1);
            want[positions(what)] = std::atoi(item.c_str() + open + 1);
        }
        std::map<float, int> speed_got;
        const std::string sp = u.speeds;
        // The position is the digit after the c, so "c3: 60 (32)" gives 3. Zero marks a type
        // without speed values, and its records are then checked for their patterns alone.
        const int pos = sp.empty() ? 0 : sp[1] - '0';
        for (const int g : low())
            for (int c = 1; c <= kScfCellsPerGroup; ++c) {
                const ScfEqnRec& r = at(3, g, c);
                if (r.type != u.type) continue;
                ++got[pattern(r)];
                // The map is keyed by the exact float, so a value that differs in its last bit
                // would appear as a separate speed.
                if (pos > 0) ++speed_got[r.coef[pos - 1]];
            }
        EXPECT_EQ(got, want) << "type " << u.type;
        if (pos == 0) continue;
        // "c3: 60 (32), 52 (30)" -> {60: 32, 52: 30}
        std::map<float, int> speed_want;
        std::stringstream vs(sp.substr(sp.rfind(':') + 1));
        while (std::getline(vs, item, ',')) {
            const auto open = item.find('(');
            // strtof skips the leading blank and stops before the parenthesis. It rounds a written
            // 27.4 to the same float the table holds, which makes the keys match.
            speed_want[std::strtof(item.c_str(), nullptr)] = std::atoi(item.c_str() + open + 1);
        }
        EXPECT_EQ(speed_got, speed_want) << "type " << u.type;
    }
}

// Known records, bit for bit: sets | groups | cells | type c1..c6.
const char* const kKnown[] = {
    "123|4-6|THC 1-4; PM 1-4|106 -0.035996757 0.003879694 -0.000226454 3.51e-06 0 0",
    "123|4-6|THC 5; PM 5|106 -0.031762 0.000908 0 0 0 0",
    "123|4-6|CO 1-4|106 -0.037474267 0.004023836 -0.000240721 3.87e-06 0 0",
    "123|4-6|CO 5|106 -0.02206 0.001035 0 0 0 0",
    "123|4-6|NOx 1-4|107 0.024095736 -0.000748825 7.41e-05 0 0 0",
    "123|4-6|NOx 5|106 0.008967 -2.7e-05 0 0 0 0",
    "123|4-6|PM 8,9|106 0 0 0 0 0 0",
    "123|4-6|CO2 1,3,4|106 1 0 0 0 0 0",
    "123|4-7, 9|CO2 2|106 -0.0534517 0.0019033 -1.82e-05 0 0 0",
    "123|4-6|CO2 5|106 -0.026423 0.000744 0 0 0 0",
    "13|88, 89, 186-189|THC 1-3|112 7.11952 -0.478903 0.00815939 1.63726 -0.0418859 0.000388423",
    "13|88, 89, 186-189|THC 4,5; CO 4,5; NOx 4; PM 4,8,9; CO2 4,5|104 0 0 0 0 0 0",
    "13|88, 89, 186-189|CO 1-3|112 1.6531 -0.0419754 0.000335235 1.6531 -0.0419754 0.000335235",
    "13|88, 89, 186-189|NOx 1,3|112 2.29735 -0.117346 0.00257118 1.39691 -0.0265765 0.000272484",
    "123|88, 89, 186-189|NOx 2,5|141 5.566075 -0.500687 60 0 0 0",
    "123|88, 89, 186-189|PM 1,3|112 2.60388 -0.126626 0.00219754 1.49019 -0.0312125 0.000273325",
    "123|88, 89, 186-189|PM 2,5|151 2.60388 -0.126626 0.002198 1.49019 -0.031213 0.000273",
    "123|88, 89, 186-189|CO2 1,3|112 2.07228 -0.0755971 0.000987269 1.32557 -0.0214203 0.000196913",
    "13|88, 89, 186-189|CO2 2|139 3.0430849 -0.3272 52 0 0 0",
    "123|70-74, 78-85, 95, 170-176|THC 1,3,4; PM 1,3,4|105 0.909 -0.055 0.00044 0 0 0",
    "123|70-74, 78-85, 95|THC 2,5; PM 2,5|105 0.909 -0.055 0.00044 0 0 0",
    "123|70-74, 78-85, 95, 170-176, 178-185, 195|CO 1-5|105 1.3752 -0.088 0.00091 0 0 0",
    "123|70-74, 78-85, 95, 170-176, 178-185, 195, 196|NOx 1,3,4|105 0.668 -0.048 0.00071 0 0 0",
    "123|70-74, 78-85, 95, 170-176|CO2 1-3|105 1 0 0 0 0 0",
    "123|70-74, 78-85, 95, 170-176|PM 8,9; CO2 4,5|105 0 0 0 0 0 0",
    "123|70-74, 170-176|NOx 2,5|105 0.668 -0.048 0.00071 0 0 0",
    "123|78-80, 178-180|NOx 2,5|131 24.48 -5.336 20 -0.2974 0 0",
    "123|81, 181|NOx 2,5|150 6.278888 -0.506267 2.0247 -0.03181 0.000241 30",
    "123|82, 83, 182, 183|NOx 2,5|150 3.319116 -0.373536 2.0247 -0.03181 0.000241 30",
    "123|84, 184|NOx 2,5|150 5.473927 -0.516582 2.0247 -0.03181 0.000241 30",
    "123|85, 185, 196|NOx 2,5|141 4.735731 -0.482723 60 0 0 0",
    "123|95|NOx 2,5|131 17.92 -4.866 191.4 -1.383 0 0",
    "123|1-3, 260-267, 270, 271, 274, 275|THC 1,3,4; PM 1,3,4|108 25.66922 -1.01654 0.0119 0 0 0",
    "123|1|THC 2,5|140 -0.031762 0.000908 0 0 27.4 0",
    "123|1-3, 260-267, 270, 271, 274, 275|CO 1,3,4|109 6.11238 -0.1163 0.00114 0 0 0",
    "123|1|CO 2,5|140 -0.02206 0.001035 0 0 27.4 0",
    "123|1-3, 260-267, 270, 271, 274, 275|NOx 1,3,4|110 21.15656 0 0 0.0012 0 0",
    "123|1|NOx 2,5|151 1.080395 -0.01003 0.000307 1.080395 -0.01003 0.000307",
    "123|1-3, 260-267, 270, 271, 274, 275|PM 2|108 25.66922 -1.01654 0.0119 0 0 0",
    "123|1-3, 260-267, 270, 271, 274, 275|PM 5|106 -0.031762 0.000908 0 0 0 0",
    "123|1-3, 260-267, 270, 271, 274, 275|PM 8,9|108 0 0 0 0 0 0",
    "123|1-3, 260-267, 270, 271, 274, 275|CO2 1,3,4|110 1 0 0 0 0 0",
    "123|1, 8, 10, 13, 23, 24, 29, 39|CO2 2,5|140 -0.026423 0.000744 0 0 27.4 0",
    "123|2, 3, 260-267, 270, 271, 274, 275|CO2 2|110 5194.992 267.6035 0 0 0.00094 0",
    "123|260-267, 270, 271, 274, 275, 268, 272, 276|THC 5|106 -0.031762 0.000908 0 0 0 0",
    "123|260-267, 270, 271, 274, 275, 268, 272, 276|CO 5|106 -0.02206 0.001035 0 0 0 0",
    "123|260-267, 270, 271, 274, 275, 268, 272, 276|NOx 5|106 0.008967 -2.7e-05 0 0 0 0",
    "123|260-267, 270, 271, 274, 275, 268, 272, 276|CO2 5|106 -0.025952 0.000309 0 0 0 0",
    "123|260-267, 270, 271, 274, 275|THC 2|108 25.66922 -1.01654 0.0119 0 0 0",
    "123|260-267, 270, 271, 274, 275|CO 2|109 6.11238 -0.1163 0.00114 0 0 0",
    "123|260-267, 270, 271, 274, 275|NOx 2|110 21.15656 0 0 0.0012 0 0",
    "123|215, 101-105, 114, 116, 118, 119, 130, 131, 192-194, 202-204, 224, 226|THC 1,3|112 10.2186 -0.893718 0.0214555 1.60526 -0.037994 0.000298461",
    "123|215|THC 2,5|120 0.1262266 0.8486911 -0.0032829 0 0 0",
    "123|215, 101-105, 114, 116, 118, 119, 130, 131, 192-194, 202-204, 224, 226|CO 1,3|112 6.27956 -0.502081 0.0117688 1.327182 -0.0246301 0.000335973",
    "123|215|CO 2,5|141 15.652055 -0.8183241 60 0 0 0",
    "123|215, 101-105, 114, 116, 118, 119, 130, 131, 192-194, 202-204, 224, 226|NOx 1,3|112 2.73618 -0.147953 0.0029576 1.51158 -0.0335708 0.000311844",
    "123|215|NOx 2,5|125 -1.554568 0.175951 1.561392 0 0 0",
    "123|215, 101-105, 114, 116, 118, 119, 130, 131, 192-194, 202-204, 224, 226|PM 1,3|112 1.40862 -0.0231356 7.45e-05 1.48813 -0.0408049 0.000789402",
    "123|215|PM 2|117 5.9150505 -0.5511 0 0 0 0",
    "123|215|THC 4; CO 4; NOx 4; PM 4,5,8,9; CO2 4,5|104 0 0 0 0 0 0",
    "123|215|CO2 1,3|112 2.07228 -0.0755971 0.000987269 1.32557 -0.0214203 0.000196913",
    "13|215|CO2 2|117 6.389608 -0.5453 0 0 0 0",
    "123|183|NOx 2,5|150 3.319116 -0.373536 2.0247 -0.03181 0.000241 30",
    "123|178-185, 195, 196|PM 2|137 0.909 -0.055 0.00044 0 0 0",
    "123|183-185, 195, 196|PM 5|137 0.909 -0.055 0.00044 0 0 0",
    "123|178-182|PM 5|105 0.909 -0.055 0.00044 0 0 0",
    "123|178-185, 195, 196|PM 8,9|105 0 0 0 0 0 0",
    "123|178-185, 195, 196|CO2 1,3,4|105 1 0 0 0 0 0",
    "13|178-185, 195, 196|CO2 2|139 4.1696105 -0.4198 52 0 0 0",
    "123|178-185, 195, 196|CO2 5|139 4.169611 -0.4198 52 0 0 0",
    "2|178-185, 195, 196|CO2 2|105 1 0 0 0 0 0",
    "123|224|THC 2,5|120 3.5590603 0.3857001 -0.0018952 0 0 0",
    "123|105, 135|PM 2|111 2.0754063 0 0 0 0 -0.3676137",
    "123|216, 217|NOx 2|130 4.330507 0.7922907 -0.4105326 0 0 0",
    "123|218, 219, 225|NOx 2|130 3.9131143 1.0049437 -0.4337175 0 0 0",
    "123|220-223, 227|NOx 2,5|130 4.015797 3.749891 -0.524417 0 0 0",
    "123|196|THC 2,5|137 0.909 -0.055 0.00044 0 0 0",
    "123|196|CO 2,5|137 1.3752 -0.088 0.00091 0 0 0",
    "123|111, 113, 117, 221, 223, 227-231|PM 2|143 3.3228295 -0.1298169 0.0020838 -1.13e-05 0 0",
    "123|115, 225|PM 2|143 2.695973 -0.09614 0.0015874 -8.9e-06 0 0",
    "123|114, 160, 163, 164, 60, 63, 64|NOx 2,5|149 3.699318 192.40422 -0.62765 0.798465 0.022147 60",
    "123|140-142, 149-152, 48-52, 56, 58|NOx 2,5|153 -0.01661 0.000654 0 0 0 0",
    "123|136, 152|THC 2,5|157 1.608 -0.097 0.00083 0 0 0",
    "123|136|CO 2,5|157 1.52 -0.098 0.0011 0 0 0",
    "123|260-267, 270, 271, 274, 275, 2, 3|CO 1-4|109 6.11238 -0.1163 0.00114 0 0 0",
    "123|20, 22|THC 2,5|161 21.363495 -0.9411083 -0.044726 0.00107 0 0",
    "123|13-31, 38-41, 47, 177|THC 1,3; PM 1,3|106 -0.043278683 0.003401449 -0.000142478 1.87e-06 0 0",
    "123|20, 22, 21, 27, 47, 23, 13, 19, 25|CO 2,5|165 7.861413 -0.602264 56 0.7408325 88 0.7323172",
    "123|13-31, 39, 177|CO 1,3,4|106 -0.062119253 0.001693308 -2.89e-05 4.35e-07 0 0",
    "123|13-31, 38-41, 47, 177|NOx 1,3|107 0.022436451 -0.000929491 6.93e-05 0 0 0",
    "123|20, 22|NOx 2,5|151 3.024603 -0.24411 0.007684 1.563371 -0.029758 0.000417",
    "123|20, 22, 21, 27, 47, 39, 40, 29|PM 5|106 -0.044726 0.00107 0 0 0 0",
    "123|13-31, 38-42, 47|PM 8,9|106 0 0 0 0 0 0",
    "123|13-31, 38-42, 47|CO2 1,3|106 1 0 0 0 0 0",
    "123|20, 22, 12, 14, 19, 21, 25, 27|CO2 2,5|139 7.107357 -0.5766 52 0 0 0",
    "123|48-51, 56, 58|THC 1,3; PM 1-3|104 1.608 -0.097 0.00083 0 0 0",
    "123|48-51, 56, 58|THC 2,5|162 5.783361 -0.537085 65 -0.044726 0.00107 0",
    "123|48-51, 56, 58, 52, 76, 77|CO 1,3; CO2 1,3|104 1.52 -0.09799999 0.0011 0 0 0",
    "123|48-51, 56, 58|CO 2,5|162 5.19471 -0.5090367 60 -0.020787 0.000292 0",
    "123|48-52, 56, 58, 76, 77|NOx 1,3|102 0.824 0.0088 0 0 0 0",
    "123|48-52, 56, 58|THC 4; CO 4; PM 4,5,8,9; CO2 4,5|104 0 0 0 0 0 0",
    "123|48-52, 56, 58|NOx 4|102 0 0 0 0 0 0",
    "123|48-52, 56, 58, 32, 33|CO2 2|139 7.107357 -0.5766 60 0 0 0",
    "123|61, 66|THC 1,3|112 10.218644 -0.89371765 0.021455545 1.605259 -0.03799403 0.000298461",
    "13|61, 66|THC 2|117 5.6359673 -0.5084 0 0 0 0",
    "123|61, 66|CO 1,3|112 6.279558 -0.502081 0.011768798 1.327182 -0.02463086 0.000335973",
    "13|61, 66|CO 2|117 8.370621 -0.6247 0 0 0 0",
    "123|61, 66|NOx 1,3|112 2.7361822 -0.14795303 0.002957602 1.511576 -0.033570837 0.000311844",
    "123|61, 66|NOx 2,5|141 11.561357 -0.734083 60 0 0 0",
    "123|61, 66, 160, 164|PM 1,3|112 1.4086237 -0.023135627 7.45e-05 1.4881265 -0.040804923 0.000789402",
    "123|61, 66, 160, 164|PM 2|139 8.488166 -0.6288 50 0 0 0",
    "123|61, 66, 57, 153-166, 205-211|CO2 1,3|112 2.0722847 -0.07559707 0.000987269 1.3255736 -0.021420335 0.000196913",
    "13|61, 66|CO2 2|139 5.4716396 -0.4997 60 0 0 0",
    "123|61, 66|THC 4,5; CO 4,5; NOx 4; PM 4,5,8,9; CO2 4,5|104 0 0 0 0 0 0",
    "123|67-69, 240-251|THC 1-3; PM 1-3|104 0.924 -0.055 0.00044 0 0 0",
    "123|67-69, 240-251|CO 1-3|104 1.396 -0.088 0.00091 0 0 0",
    "123|67-69, 240-251|NOx 1-3|104 0.676 -0.048 0.00071 0 0 0",
    "123|67-69, 240-251|THC 4,5; CO 4,5; NOx 4,5; PM 4,5,8,9; CO2 1-5|104 0 0 0 0 0 0",
    "123|101|NOx 2,5|141 5.287647 -0.503276 60 0 0 0",
    "123|101, 93|PM 2|117 6.710344 -0.5597 0 0 0 0",
    "13|101|CO2 2|139 4.9492846 -0.4702 60 0 0 0",
    "123|101-135, 186-194, 200-204, 215-231, 86-94, 96-100|CO2 1,3|112 2.07228 -0.0755971 0.000987269 1.32557 -0.0214203 0.000196913",
    "123|106-109, 115, 120-125, 216-219, 225, 186-189, 86-92, 94|CO 1,3|112 1.6531 -0.0419754 0.000335235 1.6531 -0.0419754 0.000335235",
    "123|106-109, 115, 120-125, 186-189, 86-92, 94|THC 1,3|112 7.11952 -0.478903 0.00815939 1.63726 -0.0418859 0.000388423",
    "13|106, 107|THC 2|123 0.3667993 23.239042 0.0810236 0.8351437 0.0271904 0",
    "123|106-108|CO 2,5|151 1.6531 -0.041975 0.000335 1.6531 -0.041975 0.000335",
    "123|106-108|NOx 2,5|151 2.297348 -0.117346 0.002571 1.396905 -0.026577 0.000272",
    "123|106-108|PM 2,5|151 2.603879 -0.126627 0.002198 1.490191 -0.031213 0.000273",
    "123|140, 149, 141, 142, 150, 151, 152, 136|THC 1,3|104 1.608 -0.097 0.00083 0 0 0",
    "123|140, 149|THC 2|117 3.8193176 -0.394 0 0 0 0",
    "123|140, 149, 32, 33|CO 2|139 6.519124 -0.5512 50 0 0 0",
    "123|140-144, 149-152, 232-237|NOx 4|102 0 0 0 0 0 0",
    "123|140, 149|PM 2|104 1.608 -0.097 0.00083 0 0 0",
    "123|140-142, 149-152|CO2 2|139 7.107357 -0.5766 60 0 0 0",
    "123|140, 149|THC 4,5; CO 4,5; PM 4,5,8,9; CO2 4,5|104 0 0 0 0 0 0",
    "123|178-180|NOx 2,5|131 24.48 -5.336 20 -0.2974 0 0",
    "123|111, 230|THC 1,3|112 11.6146 -0.992897 0.0227815 2.30196 -0.0877164 0.000977374",
    "123|111, 230, 113, 117, 231|THC 2,5|117 15.418731 -0.8043 0 0 0 0",
    "123|111, 230|CO 1,3|112 3.03789 -0.151072 0.00226734 1.87528 -0.0566407 0.00051409",
    "123|111, 230|CO 2,5|151 3.03789 -0.151072 0.002267 1.87528 -0.056641 0.000514",
    "123|111, 230, 110-113, 117, 126-129, 96-99|NOx 1,3|112 3.76678 -0.286176 0.007394 1.07717 -0.00598075 0.0000927",
    "123|111, 230, 57|NOx 2,5|116 87.745316 1.005671 -0.682015 0 0 0",
    "123|111, 230, 110-113, 117, 126-129, 96-99|PM 1,3|112 5.78068 -0.403152 0.0079181 2.27662 -0.0866078 0.000994803",
    "123|105, 135, 95|NOx 2,5|131 17.92 -4.866 191.4 -1.383 0 0",
    "123|160, 164, 161-166, 209-211|THC 1,3|112 10.218644 -0.89371765 0.021455545 1.605259 -0.03799403 0.000298461",
    "123|160, 164|THC 2,5|116 1.6495553 1.0064838 -0.9995474 0 0 0",
    "123|160, 164, 209-211|CO 1,3|112 6.279558 -0.502081 0.011768798 1.327182 -0.02463086 0.000335973",
    "123|160, 164|CO 2,5|141 8.853407 -0.7492191 60 0 0 0",
    "123|160, 164, 209-211|NOx 1,3|112 2.7361822 -0.14795303 0.002957602 1.511576 -0.033570837 0.000311844",
    "123|152|CO 2|139 3.472373 -0.366 50 0 0 0",
    "123|177|THC 2,5|117 17.25018 -0.8373 0 0 0 0",
    "123|177|CO 2,5|139 3.354887 -0.35588 52 0 0 0",
    "123|177|NOx 1-4|107 0.022436451 -0.000929491 6.93e-05 0 0 0",
    "123|177, 269, 273, 277, 278, 11|NOx 5|106 -0.013763 0.00032 0 0 0 0",
    "123|177, 269, 273, 277, 278, 11|CO2 2|106 -0.0528766 0.0018191 -1.7102e-05 0 0 0",
    "123|269, 273, 277, 278, 11|THC 1-4; PM 1-4|106 -0.05268878 0.003129634 -0.000111153 1.423e-06 0 0",
    "123|269, 273, 277, 278, 11|THC 5; PM 5|106 -0.044726 0.00107 0 0 0 0",
    "123|269, 273, 277, 278, 11|CO 1-4|106 -0.06523853 0.001576469 -1.89e-05 3.06e-07 0 0",
    "123|269, 273, 277, 278, 11, 32|CO 5|106 -0.016288 5.4e-05 0 0 0 0",
    "123|269, 273, 277, 278, 11|NOx 1-4|107 0.02369273 -0.000850801 6.7e-05 0 0 0",
    "123|268, 272, 276|THC 1-4; PM 1-4|106 -0.035996757 0.003879694 -0.000226454 3.51e-06 0 0",
    "123|268, 272, 276|CO 1-4|106 -0.037474267 0.004023836 -0.000240721 3.87e-06 0 0",
    "123|268, 272, 276|NOx 1-4|107 0.024095736 -0.000748825 7.41e-05 0 0 0",
    "123|268, 272, 276|CO2 2|106 -0.0534517 0.0019033 -1.82e-05 0 0 0",
    "123|190|PM 2,5|151 5.78068 -0.403152 0.007918 2.27662 -0.086608 0.000995",
    "123|191, 201, 98|PM 2|114 14.440554 1.013704 -0.9050826 0 0 0",
    "123|191, 201, 98|NOx 2,5|141 8.967833 -0.648303 60 0 0 0",
    "123|192, 193, 202, 203, 194, 204|NOx 2,5|141 7.951796 -0.650952 60 0 0 0",
    "123|192, 193, 202, 203, 36, 37|PM 2|144 3.1693132 -0.1218117 0.001968 -1.06e-05 70 0",
    "123|194, 204|PM 2|119 0.2494614 0.0313054 -0.0002096 0 0 0",
    "123|224, 226, 228, 229|NOx 2,5|141 14.845936 -0.82453 50 0 0 0",
    "123|205-208|THC 1-3|112 11.614582 -0.99289685 0.02278146 2.3019567 -0.08711643 0.000977374",
    "123|205-208|CO 1-3|112 3.0387926 -0.15107237 0.002267338 1.8752804 -0.056640733 0.00051409",
    "123|205-208|NOx 1-3|112 3.7667785 -0.28617623 0.007393998 1.0771763 -0.005980748 0.0000927",
    "123|205-208|PM 1-3|112 5.7806845 -0.40315205 0.007918103 2.2766235 -0.08660779 0.000994803",
    "123|209-211|PM 1-3|112 1.4086237 -0.023135627 7.45e-05 1.4881265 -0.040804923 0.000789402",
    "123|216-219, 120-122, 86, 87|PM 1,3|112 2.60388 -0.126626 0.00219754 1.49019 -0.0312125 0.000273325",
    "1|120-122, 216, 86, 87|PM 2|112 2.60388 -0.126626 0.0021975 1.49019 -0.0312125 0.0002733",
    "1|217-219|PM 2|112 2.60388 -0.126626 0.0021975 1.49019 -0.0312 0.0002733",
    "23|120-122, 216-219, 86, 87|PM 2|112 2.6038792 -0.1266265 0.0021975 1.4901907 -0.0312125 0.0002733",
    "1|127, 200|PM 2|112 5.78068 -0.403152 0.0079181 2.27662 -0.0866078 0.0009948",
    "1|220|PM 2|112 5.78068 -0.403152 0.0079181 2.27662 -0.0866078 0.000995",
    "23|127, 200, 220|PM 2|112 5.7806845 -0.4031521 0.0079181 2.2766235 -0.0866078 0.0009948",
    "2|120-125, 94|NOx 2|112 2.2973478 -0.117346 0.0025712 1.3969052 -0.0265765 0.0002725",
    "123|96|NOx 2|112 3.7667785 -0.2861762 0.007394 1.0771763 -0.0059807 0.0000927",
    "123|123|PM 2,5|151 2.60388 -0.126626 0.002198 1.49019 -0.0312 0.000273",
    "123|124, 125|PM 2,5|151 2.60388 -0.126626 0.002198 1.49019 -0.031213 0.000273",
    "123|137-139|THC 1,3|112 10.2186 -0.893718 0.0214555 1.60526 -0.037994 0.0002985",
    "123|137-139|CO2 1,3|112 2.07228 -0.0755971 0.0009873 1.32557 -0.0214203 0.0001969",
    "123|132-135|THC 1,3|112 10.2186 -0.893718 0.0214555 1.60526 -0.037994 0.000298461",
    "123|32|THC 1,3; PM 1,3|104 1.608 -0.097 0.00083 0 0 0",
    "123|32, 33|THC 2|117 3.8193176 -0.394 0 0 0 0",
    "123|32|THC 4; PM 4|106 -0.043278683 0.003401449 -0.000142478 1.87e-06 0 0",
    "123|32|THC 5; PM 5|106 -0.044726 0.00107 0 0 0 0",
    "123|32, 35|CO 1,3|104 1.52 -0.098 0.0011 0 0 0",
    "123|32-37|CO2 1,3|104 1.52 -0.098 0.0011 0 0 0",
    "123|32|CO 4|106 -0.062119253 0.001693308 -2.89e-05 4.35e-07 0 0",
    "123|32, 33|NOx 1,3|102 0.824 0.0088 0 0 0 0",
    "123|32, 33|NOx 2|117 2.3895378 -0.2329 0 0 0 0",
    "123|32|NOx 4|107 0.022436451 -0.000929491 6.93e-05 0 0 0",
    "123|32|NOx 5|106 -0.013763 0.00032 0 0 0 0",
    "123|32, 33|PM 2|112 2.5861566 -0.1257647 0.0021825 1.4800482 -0.0309996 0.0002715",
    "123|32|PM 8,9|106 0 0 0 0 0 0",
    "123|32|CO2 4|106 1 0 0 0 0 0",
    "123|32|CO2 5|106 -0.026423 0.000744 0 0 0 0",
    "123|33|THC 1,3,4; PM 1,3,4|104 -0.035996757 0.0038796943 -0.0002264541 3.5071e-06 0 0",
    "123|33|CO 1,3,4|104 -0.037474267 0.004023836 -0.0002407205 3.8709e-06 0 0",
    "123|33|NOx 4|102 0.024095736 -0.0007488255 7.41031e-05 0 0 0",
    "123|33|THC 5; PM 5|104 -0.031762 0.000908 0 0 0 0",
    "123|33|CO 5|104 -0.02206 0.001035 0 0 0 0",
    "123|33|NOx 5|102 0.008967 -2.7e-05 0 0 0 0",
    "123|33|CO2 5|104 -0.026423 0.000744 0 0 0 0",
    "123|33|CO2 4|104 1 0 0 0 0 0",
    "123|12|THC 1,3,4|106 -0.0432787 0.0034014 -0.0001425 1.9e-06 0 0",
    "123|12|CO 1,3,4|106 -0.0621193 0.0016933 -2.89e-05 4e-07 0 0",
    "123|12|NOx 1,3,4|107 0.0224365 -0.0009295 6.93e-05 0 0 0",
    "123|28, 30, 38|NOx 4,5|146 0.022436 -0.000929 6.9e-05 16 0 0",
    "123|11, 15-18, 26, 28, 30, 31|CO2 2|106 -0.0528766 0.0018191 -1.7102e-05 0 0 0",
    "123|29, 39|THC 2,5|164 3.321183 -0.211734 0.004498 1.072318 -0.01911 0.000284",
    "123|29, 39|CO 2,5|150 2.350103 -0.2711318 1.019253 -0.006124 5.4e-05 30",
    "123|29, 39|NOx 2,5|147 0.474 5.62 0.341 0.0838 -0.00152 -1.19",
    "123|57, 59|THC 1,3|112 11.614582 -0.99289685 0.02278146 2.3019567 -0.08711643 0.000977374",
    "123|57|CO 1,3|112 3.0387926 -0.15107237 0.002267338 1.8752804 -0.056640733 0.00051409",
    "123|57|NOx 1,3|112 3.7667785 -0.28617623 0.007393998 1.0771763 -0.005980748 0.0000927",
    "123|57|PM 1,3|112 5.7806845 -0.40315205 0.007918103 2.2766235 -0.08660779 0.000994803",
    "123|57|PM 2,5|151 5.780684 -0.403152 0.007918 2.276624 -0.086608 0.000995",
    "123|53-55|THC 1,3|112 7.119515 -0.47890264 0.008159388 1.6372614 -0.041885916 0.000388423",
    "123|46, 96-99|THC 1,3|112 11.6146 -0.992897 0.0227815 2.30196 -0.0877164 0.000977374",
    "123|96-99|CO 1,3|112 3.03789 -0.151072 0.00226734 1.87528 -0.0566407 0.00051409",
    "123|93|THC 1,3|112 10.2186 -0.893718 0.0214555 1.60526 -0.037994 0.0002985",
    "123|93|THC 2,5|151 10.2186 -0.893718 0.021456 1.60526 -0.037994 0.000299",
    "123|93|CO 1,3|112 6.27956 -0.502081 0.0117688 1.327182 -0.0246301 0.000336",
    "123|93|CO 2,5|151 6.27956 -0.502081 0.011769 1.327182 -0.02463 0.000336",
    "123|93|NOx 1,3|112 2.73618 -0.147953 0.0029576 1.51158 -0.0335708 0.0003118",
    "123|93, 100|NOx 2,5|141 8.24636 -0.641047 60 0 0 0",
    "123|93|PM 1,3|112 1.40862 -0.0231356 7.45e-05 1.48813 -0.0408049 0.0007894",
    "123|93|THC 4; CO 4; NOx 4; PM 4,5,8,9; CO2 4,5|104 0 0 0 0 0 0",
    "123|100|THC 1,3|112 10.2186 -0.893718 0.0214555 1.60526 -0.037994 0.000298461",
    "123|98|PM 2|114 14.440554 1.013704 -0.9050826 0 0 0",
    "123|100|PM 2|114 47.923214 1.0127325 -1.249314 0 0 0",
    "123|99|PM 2|117 5.9612994 -0.5249 0 0 0 0",
    "123|99|NOx 2,5|141 4.83584 -0.474433 60 0 0 0",
    "123|94|NOx 2|112 2.2973478 -0.117346 0.0025712 1.3969052 -0.0265765 0.0002725",
    "123|76, 77, 143, 144, 232-237|THC 1-3; PM 1-3|104 1.608 -0.097 0.00083 0 0 0",
    "123|76, 77, 143, 144, 232-237|CO 1-3; CO2 1-3|104 1.52 -0.09799999 0.0011 0 0 0",
    "123|76, 77, 143, 144, 232-237|NOx 1-3|102 0.824 0.0088 0 0 0 0",
    "123|76, 77, 143, 144, 232-237|NOx 4,5|102 0 0 0 0 0 0",
    "123|76, 77, 143, 144, 232-237|THC 4,5; CO 4,5; PM 4,5,8,9; CO2 4,5|104 0 0 0 0 0 0",
    "123|39, 40, 47, 13-31|THC 4|106 -0.043278683 0.003401449 -0.000142478 1.87e-06 0 0",
    "123|39, 23, 13|CO2 1,3,4|106 1 0 0 0 0 0",
    "123|12, 14|NOx 2,5|145 3.2484396 -0.3464 1.4082177 -0.016809 0.0001067 0",
    "123|8|NOx 2,5|148 4.228488 -0.450354 0.015604 0.99121 -0.000702 5.6e-05",
    "123|40|NOx 2,5|134 2.5093503 -0.2705 0.430842 0.0104 0 0",
    "123|10|NOx 2,5|136 1.9322219 -0.0800399 0.0018512 -1.29e-05 0 0",
    "123|13|THC 2,5|159 20.754639 -0.8419673 -0.031762 0.000908 0 0",
    "123|23|THC 2,5|160 24.616114 -1.0786146 0.325891 0.01083 -6e-06 30",
    "123|21, 27, 47|NOx 2,5|163 5.001064 -0.626299 -0.013763 0.00032 0 0",
    "123|24|THC 2,5|164 3.321183 -0.211734 0.004498 1.072318 -0.01911 0.000284",
    "13|90-92, 97, 98|CO2 2|118 3.763866 -0.3897 52 9.595738 1.0122927 -0.7873455",
    "123|260-267, 270, 271, 274, 275|CO 2|109 6.11238 -0.1163 0.00114 0 0 0",
    "123|101-105, 114, 116, 118, 119, 130, 131|THC 1,3|112 10.2186 -0.893718 0.0214555 1.60526 -0.037994 0.000298461",
    "123|110-113, 117, 126-129, 190, 191, 200, 201, 220-223, 227-231|CO 1,3|112 3.03789 -0.151072 0.00226734 1.87528 -0.0566407 0.00051409",
};

// A record as written in the lists below: its type and six coefficients,
// each read as the nearest 32-bit real.
ScfEqnRec parse_record(const std::string& text) {
    std::stringstream rs(text);
    // The record starts as all zeros, and a coefficient missing from the text stays zero, since
    // strtof gives 0 for an empty word.
    ScfEqnRec r{};
    rs >> r.type;
    for (float& v : r.coef) {
        std::string t;
        rs >> t;
        // The word goes straight to strtof, so the decimal is rounded once, to the nearest float.
        // Reading it as a double first could round twice and change the last bit, and the bitwise
        // comparison would then fail.
        v = std::strtof(t.c_str(), nullptr);
    }
    return r;
}

TEST_F(ScfEqnDefaults, KnownRecordsReadBackBitForBit) {
    int checked = 0;
    for (const char* line : kKnown) {
        // A line has four fields split at the bars: sets, groups, cells, record. "123|4-6|THC 5;
        // PM 5|..." stands for 3 sets, 3 groups and 2 cells, so one line makes 18 checks.
        std::string sets, groups, cs, rec;
        std::stringstream ss(line);
        std::getline(ss, sets, '|');
        std::getline(ss, groups, '|');
        std::getline(ss, cs, '|');
        std::getline(ss, rec);
        const ScfEqnRec want = parse_record(rec);
        // Each character of the first field is one set number, so "13" means sets 1 and 3, not
        // thirteen.
        for (const char s : sets)
            for (const int g : numbers(groups))
                for (const int c : cells(cs)) {
                    EXPECT_TRUE(same(at(s - '0', g, c), want)) << line << "\n  set " << s << " group " << g << " cell " << c;
                    ++checked;
                }
    }
    // Guards against lines that parse into empty lists and would pass without comparing anything.
    // A cell named by more than one line is counted each time.
    EXPECT_GT(checked, 4000);
}

// Every filled record evaluated over the lookups' speeds gives a finite
// factor no greater than 4.
TEST_F(ScfEqnDefaults, EveryRecordEvaluatesToAFiniteCappedFactor) {
    std::vector<int> all = low();
    all.insert(all.end(), high().begin(), high().end());
    // Records are gathered once by key, which keeps the work down: many cells share a record, and
    // each one is evaluated about a thousand times below.
    std::map<Key, ScfEqnRec> distinct;
    for (int set = 1; set <= 3; ++set)
        for (const int g : all)
            for (int c = 1; c <= kScfCellsPerGroup; ++c) distinct.emplace(key(at(set, g, c)), at(set, g, c));
    // The generated type list has to be exactly as long as the number of distinct records found in
    // the three sets, so adding or merging a record in one place alone shows up here.
    EXPECT_EQ(distinct.size(), gen::SCF_EQN_TYPES.value_count);
    for (const auto& [k, r] : distinct)
        for (const float base : {0.0f, 16.0f, 25.6f, 27.4f})
            for (float v = 2.5f; v <= 65.0f; v += 0.25f) {
                // The speed step of 0.25 is exact in binary, so the loop meets 65 without drift:
                // 251 speeds for each of the four base speeds. The base speed of 0 is tried along
                // with the others so that records using the base also meet that extreme.
                const float f = engine::SpeedEquations(v, base, r);
                // There is no lower bound here: negative factors are the subject of
                // OnlyTheKnownRecordsGiveNegativeFactors.
                ASSERT_TRUE(std::isfinite(f) && f <= engine::kSpeedFactorCap)
                    << "type " << r.type << " c1 " << r.coef[0] << " at " << v << " mph, base " << base << ": " << f;
            }
}

TEST_F(ScfEqnDefaults, EmptyGroupsAndCellsHoldTheEmptyEquationInEveryGrade) {
    // The shared checker returns its findings as a list, so an empty list means success and the
    // joined text explains a failure.
    const auto f = test::check_scf_eqn(SCF_EQN());
    EXPECT_TRUE(f.empty()) << test::joined(f);
    // These 76 groups are exactly the ones that low() and high() leave out of 1 to 330. They are
    // tested in each set and grade, because an entry left in grade 2 or 3 would not be seen by the
    // other tests, which read grade 1.
    for (const int g : numbers("75, 145-148, 167-169, 197-199, 212-214, 238, 239, 252-259, 279-330"))
        for (int set = 1; set <= 3; ++set)
            for (int grade = 1; grade <= 3; ++grade)
                for (int c = 1; c <= kScfCellsPerGroup; ++c) ASSERT_TRUE(same(at(set, g, c, grade), kNoScfEqn)) << g;
    // Grades 2 and 3 repeat grade 1 in every set.
    for (int set = 1; set <= 3; ++set)
        for (const int g : {1, 77, 101, 278})
            for (int c = 1; c <= kScfCellsPerGroup; ++c) {
                // Sampled at the edges of the blocks rather than for each group. The fills write
                // grade 1 alone, as the next test shows, so this checks that a full load also
                // supplies the other two grades.
                EXPECT_TRUE(same(at(set, g, c, 2), at(set, g, c)));
                EXPECT_TRUE(same(at(set, g, c, 3), at(set, g, c)));
            }
}

// A fill writes exactly its own block: grade 1 of its set, its groups' 27 cells.
TEST(ScfEqnFill, EachFillWritesOnlyItsBlock) {
    ScfEqnTable& t = SCF_EQN();
    // Type 7 does not occur among the loaded records, whose types start at 102, so a cell that
    // still equals the marker was not written.
    const ScfEqnRec marker{7, {7, 7, 7, 7, 7, 7}};
    for (const int set : {1, 2, 3})
        for (const bool high_block : {false, true}) {
            // The whole table is marked before each fill, which lets one scan find both the cells
            // the fill wrote and any it should have left alone.
            t.fill(marker);
            if (high_block)
                Fill_SCF_Block_Hi(set);
            else
                Fill_SCF_Block_Lo(set);
            std::size_t changed = 0, outside = 0;
            for (int grade = 1; grade <= 3; ++grade)
                for (int s = 1; s <= 3; ++s)
                    for (int g = 1; g <= 330; ++g)
                        for (int p = 1; p <= 11; ++p)
                            for (int m = 1; m <= 10; ++m) {
                                const BasicMode bm = index_from<BasicMode>(m);
                                // An untouched cell. The scan covers all 11 pollutants, 10 modes,
                                // 330 groups, 3 sets and 3 grades, not just the 27 cells of a
                                // group, so a write to a wrong pollutant or mode changes the
                                // count.
                                if (same(t(bm, index_from<Pollutant>(p), g, s, grade), marker)) continue;
                                ++changed;
                                if (grade != 1 || s != set || (high_block ? g <= 100 : g > 100)) ++outside;
                            }
            // The count catches missing cells and the outside check catches stray ones; either
            // alone would let one kind of mistake pass.
            EXPECT_EQ(changed, static_cast<std::size_t>(high_block ? kScfHighRecords : kScfLowRecords));
            EXPECT_EQ(outside, 0u);
        }
    // Sets 4 and 0 lie just past the valid numbers 1 to 3. Both fills must ignore them and leave
    // each marker in place.
    t.fill(marker);
    Fill_SCF_Block_Lo(4);
    Fill_SCF_Block_Hi(0);
    EXPECT_TRUE(std::all_of(t.raw().begin(), t.raw().end(), [&](const ScfEqnRec& r) { return same(r, marker); }));
    // Puts the defaults back for tests that read the global table without loading it. The checks
    // in this test are EXPECT ones, so this line is reached even after a failure.
    Load_SCF_Defaults();
}

TEST(ScfEqnFill, GeneratedTablesHaveTheirSizes) {
    // One cell entry per set and filled cell, six coefficients per entry of the type list, and
    // each cell value must be a valid index into that list.
    EXPECT_EQ(gen::SCF_EQN_CELLS.value_count, 3u * (kScfLowRecords + kScfHighRecords));
    EXPECT_EQ(gen::SCF_EQN_COEFS.value_count, 6 * gen::SCF_EQN_TYPES.value_count);
    for (std::size_t i = 0; i < gen::SCF_EQN_CELLS.value_count; ++i)
        ASSERT_LT(static_cast<std::size_t>(gen::SCF_EQN_CELLS.values[i]), gen::SCF_EQN_TYPES.value_count);
}


}  // namespace

// The records that give a negative factor at a bin midpoint the lookups
// evaluate, and why each stands as it is: the known NOx records of the
// catalyst petrol groups (their cubic in the speed turns negative below
// 10 mph), and the absolute linear NOx record of bag 2 of groups 34, 36 and
// 37, whose type is fixed and whose pair is one of the two NOx pairs other
// than group 33's (the 184 distinct records of groups 1..100 leave no other),
// both negative below 25 mph.
const char* const kKnownNegative[] = {
    "107 0.024095736 -0.000748825 7.41e-05 0 0 0",  // groups 4-9, 42, 268, 272, 276
    "107 0.022436451 -0.000929491 6.93e-05 0 0 0",  // groups 13-32, 35, 38-41, 47, 177
    "107 0.02369273 -0.000850801 6.7e-05 0 0 0",    // groups 11, 269, 273, 277, 278
    "102 -0.013763 0.00032 0 0 0 0",                // bag 2 of groups 34, 36, 37
};

// Every record at the bin midpoints of every speed-bin scheme, for every
// class that holds its group in the built-in fleet, with that class's base
// speed and speed clamp: no record gives a negative factor but the listed
// known ones, and each of those still does (the list stays current).
TEST_F(ScfEqnDefaults, OnlyTheKnownRecordsGiveNegativeFactors) {
    // The fixture loads the equations alone; the fractions are needed here to find out which
    // vehicle classes use a group.
    Load_Exh_TG_Fracs();
    // Maps a group to the classes that give it a positive share in at least one model year. A
    // group without such a class gets no entry and is not evaluated below.
    std::map<int, std::set<int>> classes_of;
    for (int c = 1; c <= kVehClassCount; ++c)
        for (int y = kFirstModelYear; y <= kLastModelYear; ++y)
            for (int g = 1; g <= kTechGroupCount; ++g)
                if (EXH_TG_FRAC()(g, y, VehClass{c}) > 0.0f) classes_of[g].insert(c);
    std::set<Key> known;
    for (const char* line : kKnownNegative) {
        // The lines pass through the same parser as the known records, so their keys match those
        // of the table bit for bit.
        known.insert(key(parse_record(line)));
    }
    engine::ScfByBinTable f;
    // Collects the records that really turned negative. A record enters once, however many groups,
    // classes, schemes and bins show it.
    std::set<Key> negative;
    for (const auto& [g, cls] : classes_of)
        for (int set = 1; set <= 3; ++set)
            for (int c = 1; c <= kScfCellsPerGroup; ++c) {
                const ScfCell& cell = kScfCells[static_cast<std::size_t>(c - 1)];
                const engine::RegimeSet r{set};
                for (const int v : cls)
                    for (const int code : {1, 5, 10}) {
                        std::array<float, engine::kSpeedBinsMax> mids{};
                        // Returns how many bins the scheme has; just the first n midpoints are
                        // used. Bins are counted from 1 while the array starts at 0, hence the j -
                        // 1 in the message.
                        const int n = engine::Get_SpeedBinMids(code, mids);
                        engine::SpeedCF_Bins(VehClass{v}, g, cell.pollutant, cell.mode, r, n, mids, f);
                        for (int j = 1; j <= n; ++j) {
                            const float x = f(SpeedBin{j}, r, 1);
                            // A NaN fails this comparison too, so it is treated like a negative
                            // factor and reported, not skipped.
                            if (x >= 0.0f) continue;
                            negative.insert(key(at(set, g, c)));
                            EXPECT_TRUE(known.count(key(at(set, g, c))))
                                << "group " << g << " set " << set << " cell " << c << " class " << v << " scheme "
                                << code << " bin " << j << " (" << mids[static_cast<std::size_t>(j - 1)]
                                << " mph): factor " << x;
                        }
                    }
            }
    // Equality covers both directions: the check in the loop catches a new negative record, and
    // this one also fails when a listed record no longer gives a negative factor.
    EXPECT_EQ(negative, known);
}
