// Invariant checkers of the program-data tables (see table_checks.hpp).
#include "table_checks.hpp"

#include "scenario/user_data_files.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <utility>

namespace zanto::test {

using data::TgFracTable;
using data::TgKind;

namespace {

// Folds the arguments into one string through a stream with default formatting, so a float is
// printed to six significant digits. Two values that differ only in their last bits can therefore
// read the same in a fault message.
template <class... A>
std::string text(const A&... a) {
    std::ostringstream os;
    (os << ... << a);
    return os.str();
}

// Scans every group from 1 to kTechGroupCount and keeps those whose cell is not zero, so a
// negative or NaN cell counts as present too. The result is in ascending group order, which
// check_known relies on when it compares whole vectors.
std::vector<int> row_groups(const TgFracTable& t, int year, VehClass c) {
    std::vector<int> g;
    for (int tg = 1; tg <= kTechGroupCount; ++tg)
        if (t(tg, year, c) != 0.0f) g.push_back(tg);
    return g;
}

// Both ends are included: range(171, 177) gives seven groups. When a is greater than b the result
// is empty.
std::vector<int> range(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
}

// Appends the parts in the order given, without sorting or removing duplicates. That is enough for
// the class group lists, because check_tg turns them into sets before comparing.
std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

// Rows the model documents: class, first and last model year, and the
// (group, percent) cells.
struct KnownRow {
    VehClass cls;
    // Both years are included, and each year of the span must hold the same cells.
    int first, last;
    // Must name every nonzero group of the row in ascending order, since the groups are compared
    // as a vector with what row_groups returns.
    std::vector<std::pair<int, float>> cells;
};

// Tests each documented row in two ways for each year: the listed cells must hold the given
// values, and no group beyond them may carry a share. Faults are appended to f, so one list can
// gather the results of several checks.
void check_known(const TgFracTable& t, const std::vector<KnownRow>& rows, const char* kind, Faults& f) {
    for (const KnownRow& r : rows)
        for (int y = r.first; y <= r.last; ++y) {
            std::vector<int> want;
            for (auto [g, v] : r.cells) {
                want.push_back(g);
                // Comparing the bit patterns demands the very same float: no tolerance applies,
                // and even 0.0 and -0.0 would differ.
                if (std::bit_cast<std::uint32_t>(t(g, y, r.cls)) != std::bit_cast<std::uint32_t>(v))
                    f.push_back(text(kind, " class ", index_value(r.cls), " year ", y, " group ", g, ": ",
                                     t(g, y, r.cls), " not ", v));
            }
            // Catches a group that has a share but is not listed, which the loop over the cells
            // cannot see.
            if (row_groups(t, y, r.cls) != want)
                f.push_back(text(kind, " class ", index_value(r.cls), " year ", y, ": other groups in the row"));
        }
}

// Expected totals for one kind of table, which check_tg recounts from the cells. The figures
// depend on each other, so a change to the table usually means changing several of them together.
struct TgExpected {
    TgKind kind;
    const char* label;
    int max_groups;
    // Counts only the rows of classes listed in class_groups. The row counts add up to the listed
    // classes times the 76 model years 1965 to 2040.
    std::map<int, int> groups_per_row;  // groups -> rows
    int cells, distinct;
    float min_share;
    // A class missing here must have empty rows in every model year.
    std::map<int, std::vector<int>> class_groups;  // class -> groups carrying shares
};

// Walks all 21 classes and 76 model years, checks each row by itself and gathers totals on the
// way, then compares the totals with s. A single wrong cell can therefore give several faults: one
// for its row and more for the totals.
Faults check_tg(const TgFracTable& t, const TgExpected& s) {
    Faults f;
    std::map<int, int> hist;
    std::set<int> distinct;
    int cells = 0;
    // Starts above any valid share, so the first share read replaces it.
    float min_share = 1000.0f;
    for (int c = 1; c <= 21; ++c) {
        const VehClass cls = index_from<VehClass>(c);
        std::set<int> used;
        for (int y = 1965; y <= 2040; ++y) {
            const auto g = row_groups(t, y, cls);
            const bool listed = s.class_groups.count(c) != 0;
            if (!listed) {
                if (!g.empty()) f.push_back(text(s.label, " class ", c, " year ", y, ": row not empty"));
                continue;
            }
            // A row rejected here is also left out of the histogram, the cell count and the groups
            // used, so the totals at the end are likely to report it again.
            if (g.empty() || static_cast<int>(g.size()) > s.max_groups) {
                f.push_back(text(s.label, " class ", c, " year ", y, ": ", g.size(), " groups"));
                continue;
            }
            ++hist[static_cast<int>(g.size())];
            cells += static_cast<int>(g.size());
            for (int tg : g) {
                const float v = t(tg, y, cls);
                used.insert(tg);
                distinct.insert(tg);
                // Written as a negated range test so that NaN, for which both comparisons are
                // false, is reported as well.
                if (!(v > 0.0f && v <= 100.0f)) f.push_back(text(s.label, " share out of range: ", v));
                if (v < min_share) min_share = v;
                // A group that carries a share needs a real name and a fuel letter: the no-data
                // name, an empty name and a blank letter are each refused.
                if (TG_NAMES(s.kind, tg) == data::kNoDataTgName || TG_NAMES(s.kind, tg).empty() ||
                    TG_FUEL_LETTER(s.kind, tg) == ' ')
                    f.push_back(text(s.label, " group ", tg, " carries a share but has no name or fuel"));
            }
            const float sum = row_sum(t, y, cls);
            // Three exhaust rows of class 15 miss 100 by almost 0.001 and get the wider tolerance.
            // All other rows must sum to within 0.0001.
            const bool odd = s.kind == TgKind::Exhaust && c == 15 && y >= 2000 && y <= 2002;
            if (!(std::fabs(sum - 100.0f) < (odd ? 0.001f : 0.0001f)))
                f.push_back(text(s.label, " class ", c, " year ", y, ": row sums to ", sum));
            // The sum test would let 99.99995 pass; a group alone in its row must hold exactly
            // 100.
            if (g.size() == 1 && t(g[0], y, cls) != 100.0f)
                f.push_back(text(s.label, " class ", c, " year ", y, ": single group not 100"));
        }
        if (s.class_groups.count(c)) {
            const auto& want = s.class_groups.at(c);
            // Set equality works both ways: it finds a group that should not occur in the class
            // and one that is expected but has no share in any model year.
            if (used != std::set<int>(want.begin(), want.end()))
                f.push_back(text(s.label, " class ", c, ": groups carrying shares differ"));
        }
    }
    if (hist != s.groups_per_row) f.push_back(text(s.label, ": rows by group count differ"));
    if (cells != s.cells) f.push_back(text(s.label, ": ", cells, " cells"));
    if (static_cast<int>(distinct.size()) != s.distinct) f.push_back(text(s.label, ": ", distinct.size(), " groups"));
    // Exact comparison: the expected minimum must be the same float as the smallest cell of the
    // table.
    if (min_share != s.min_share) f.push_back(text(s.label, ": smallest share ", min_share));
    return f;
}

// The model-year span of each exhaust group in each class: first and last
// model year with a share.
struct GroupSpan {
    // Both years are included; a group present in a single year has first equal to last, as group
    // 73 of class 2 has with 1996.
    int group, first, last;
};
// Keyed by class number. The map is built on the first call and kept for the rest of the run, so
// the returned reference stays valid. The groups named here should be kept in step with
// class_groups in check_exh_tg_frac: the span check looks only at groups in this map, and a stray
// group is found by check_tg.
const std::map<int, std::vector<GroupSpan>>& exh_spans() {
    static const std::map<int, std::vector<GroupSpan>> m = {
        {1, {{1, 1965, 1991}, {8, 1992, 1995}, {10, 1995, 1997}, {13, 1997, 2000}, {23, 2001, 2005}, {24, 2006, 2012}, {29, 2012, 2017}, {39, 2017, 2040}, {171, 1965, 1995}, {172, 1978, 1995}, {173, 1995, 2005}, {176, 2008, 2012}, {174, 2012, 2017}, {175, 2012, 2017}, {177, 2017, 2040}}},
        {2, {{71, 1965, 1995}, {73, 1996, 1996}, {19, 1997, 2005}, {25, 1998, 2005}, {20, 2006, 2009}, {22, 2006, 2009}, {21, 2009, 2013}, {27, 2009, 2017}, {24, 2011, 2011}, {29, 2013, 2017}, {39, 2017, 2040}, {47, 2017, 2040}}},
        {3, {{1, 1985, 1991}, {8, 1992, 1995}, {9, 1995, 1997}, {15, 1999, 2001}, {18, 2002, 2006}, {28, 2007, 2012}, {30, 2014, 2017}, {38, 2018, 2040}, {179, 1965, 1984}, {181, 1998, 1998}, {182, 2000, 2000}, {183, 2004, 2006}, {184, 2007, 2012}, {185, 2012, 2017}, {196, 2012, 2017}, {195, 2018, 2040}}},
        {4, {{1, 1990, 1995}, {9, 1996, 1998}, {15, 1999, 2001}, {18, 2002, 2006}, {28, 2007, 2012}, {30, 2012, 2017}, {38, 2018, 2040}, {179, 1965, 1992}, {180, 1985, 1992}, {181, 1995, 1998}, {182, 1998, 2001}, {183, 2002, 2006}, {184, 2007, 2012}, {185, 2012, 2017}, {196, 2012, 2017}, {195, 2018, 2040}}},
        {5, {{121, 1965, 1994}, {122, 1995, 1997}, {127, 1997, 2001}, {128, 2001, 2006}, {119, 2006, 2012}, {132, 2006, 2012}, {133, 2012, 2018}, {139, 2012, 2018}, {134, 2018, 2040}}},
        {6, {{124, 1965, 1995}, {125, 1996, 1996}, {126, 1997, 2001}, {129, 2001, 2006}, {130, 2006, 2012}, {136, 2006, 2012}, {131, 2012, 2018}, {137, 2012, 2018}, {138, 2012, 2018}, {135, 2018, 2040}}},
        {7, {{155, 1965, 1994}, {154, 1995, 1996}, {157, 1997, 2001}, {159, 2001, 2006}, {160, 2006, 2012}, {163, 2006, 2012}, {164, 2006, 2012}, {161, 2012, 2018}, {165, 2012, 2018}, {166, 2012, 2018}, {162, 2018, 2040}}},
        {8, {{49, 2001, 2006}, {56, 2001, 2006}, {50, 2006, 2012}, {58, 2006, 2012}, {48, 2012, 2013}, {51, 2012, 2021}, {187, 1965, 1994}, {188, 1990, 1994}, {189, 1995, 1998}, {190, 1998, 2003}, {191, 2003, 2006}, {192, 2006, 2012}, {193, 2012, 2021}, {194, 2021, 2040}}},
        {9, {{79, 1965, 1994}, {80, 1988, 1994}, {81, 1995, 1998}, {82, 1998, 2001}, {16, 2000, 2001}, {17, 2002, 2006}, {83, 2002, 2006}, {26, 2007, 2012}, {84, 2007, 2012}, {31, 2012, 2017}, {85, 2013, 2017}, {41, 2018, 2040}, {95, 2018, 2040}}},
        {10, {{87, 1965, 1994}, {88, 1985, 1994}, {89, 1995, 1998}, {33, 1997, 1998}, {36, 2008, 2008}, {37, 2015, 2021}, {200, 1998, 2003}, {140, 2001, 2006}, {149, 2002, 2006}, {201, 2003, 2006}, {141, 2006, 2012}, {150, 2006, 2012}, {202, 2006, 2012}, {142, 2012, 2013}, {151, 2012, 2021}, {203, 2012, 2021}, {204, 2021, 2040}}},
        {11, {{91, 1965, 1994}, {92, 1995, 1997}, {97, 1997, 2001}, {98, 2001, 2006}, {102, 2006, 2012}, {103, 2012, 2021}, {104, 2021, 2040}}},
        {12, {{44, 1965, 1994}, {45, 1995, 1997}, {46, 1997, 2001}, {99, 2001, 2006}, {93, 2006, 2012}, {100, 2006, 2012}, {101, 2012, 2021}, {105, 2018, 2040}}},
        {13, {{55, 1965, 1995}, {54, 1995, 1996}, {57, 1997, 2000}, {59, 2001, 2006}, {60, 2006, 2012}, {63, 2006, 2012}, {64, 2006, 2012}, {61, 2012, 2018}, {65, 2012, 2018}, {66, 2012, 2018}, {62, 2018, 2040}}},
        {14, {{107, 1965, 1993}, {109, 1994, 1996}, {110, 1996, 2002}, {111, 1998, 2001}, {112, 2003, 2007}, {114, 2007, 2010}, {116, 2010, 2018}, {118, 2018, 2040}}},
        {15, {{217, 1965, 1994}, {219, 1993, 1997}, {221, 1997, 2001}, {220, 1997, 2002}, {228, 1999, 2001}, {222, 2001, 2003}, {227, 2001, 2005}, {229, 2001, 2006}, {223, 2001, 2008}, {224, 2004, 2011}, {226, 2006, 2018}, {215, 2014, 2040}}},
        {16, {{263, 1965, 1999}, {266, 1999, 2008}, {277, 2009, 2040}, {278, 2020, 2040}}},
    };
    return m;
}

// Each group has shares exactly from the first to the last model year of its
// span and none outside; inside, a group may skip single model years (55
// cells in all; the diesel car group 171 skips 1972 to 1975 together).
void check_exh_spans(const TgFracTable& t, Faults& f) {
    // Counted over all classes and groups, for comparison with the one total at the end.
    int skipped = 0;
    for (const auto& [c, spans] : exh_spans()) {
        const VehClass cls = index_from<VehClass>(c);
        for (const GroupSpan& s : spans) {
            // No model year follows -1, so the first gap of a span can never look like the second
            // year of a run.
            int prev_gap = -1;
            for (int y = 1965; y <= 2040; ++y) {
                const bool has = t(s.group, y, cls) > 0.0f;
                const bool inside = y >= s.first && y <= s.last;
                if (has && !inside) f.push_back(text("exhaust class ", c, " group ", s.group, ": share in ", y));
                // The first and last model years must hold a share; otherwise the span would be
                // narrower than stated.
                if (!has && (y == s.first || y == s.last))
                    f.push_back(text("exhaust class ", c, " group ", s.group, ": no share in ", y));
                if (!has && inside) {
                    ++skipped;
                    // Begins at 1973, not 1972, because the first year of a gap is always
                    // accepted. For group 171 the gap at 1972 sets prev_gap, and 1973, 1974 and
                    // 1975 each follow a gap year and need the exemption.
                    const bool run_of_pc171 = c == 1 && s.group == 171 && y >= 1973 && y <= 1975;
                    if (prev_gap == y - 1 && !run_of_pc171)
                        f.push_back(text("exhaust class ", c, " group ", s.group, ": skips more than ", y - 1));
                    prev_gap = y;
                }
            }
        }
    }
    // The count must match exactly, so filling a gap inside a span is reported just as a new gap
    // is.
    if (skipped != 55) f.push_back(text("exhaust: ", skipped, " model years skipped inside spans"));
}

}  // namespace

// Ends each fault with a newline; an empty list gives an empty string. The tests both print the
// result and search it for expected messages.
std::string joined(const Faults& f) {
    std::string s;
    for (const auto& x : f) s += x + "\n";
    return s;
}

// Adds in single precision and in ascending group order. Both matter: check_exh_tg_frac compares
// some of these sums with exact floats, and another order or a double total could round
// differently.
float row_sum(const TgFracTable& t, int year, VehClass c) {
    float s = 0.0f;
    for (int tg = 1; tg <= kTechGroupCount; ++tg) s += t(tg, year, c);
    return s;
}

// Runs the general row checks and the span check, then compares documented rows, the three unusual
// FBDD sums and the number of groups without data. All faults end up in one list.
Faults check_exh_tg_frac(const TgFracTable& t) {
    // The figures agree with each other: 814 + 281 + 94 + 14 + 6 + 6 + 1 = 1216 rows, which is 16
    // classes times 76 years, and 814 + 2·281 + 3·94 + 4·14 + 5·6 + 6·6 + 7 = 1787 cells.
    TgExpected s{TgKind::Exhaust, "exhaust", 7, {{1, 814}, {2, 281}, {3, 94}, {4, 14}, {5, 6}, {6, 6}, {7, 1}},
             1787, 163, 0.004508f, {}};
    // Classes 17 to 21 are absent, so check_tg requires their exhaust rows to be empty.
    s.class_groups = {
        {1, join({{1, 8, 10, 13, 23, 24, 29, 39}, range(171, 177)})},
        {2, {24, 29, 39, 71, 73, 19, 20, 21, 22, 25, 27, 47}},
        {3, join({{1, 8, 9, 15, 18, 28, 30, 38, 179}, range(181, 185), {195, 196}})},
        {4, join({{1, 9, 15, 18, 28, 30, 38}, range(179, 185), {195, 196}})},
        {5, {119, 121, 122, 127, 128, 132, 133, 134, 139}},
        {6, {124, 125, 126, 129, 130, 131, 135, 136, 137, 138}},
        {7, join({{154, 155, 157}, range(159, 166)})},
        {8, join({range(187, 194), {48, 49, 50, 51, 56, 58}})},
        {9, join({{16, 17, 26, 31, 41}, range(79, 85), {95}})},
        {10, join({{33, 36, 37, 87, 88, 89}, range(200, 204), {140, 141, 142, 149, 150, 151}})},
        {11, {91, 92, 97, 98, 102, 103, 104}},
        {12, {44, 45, 46, 93, 99, 100, 101, 105}},
        {13, join({{54, 55, 57}, range(59, 66)})},
        {14, {107, 109, 110, 111, 112, 114, 116, 118}},
        {15, join({{215, 217}, range(219, 224), range(226, 229)})},
        {16, {263, 266, 277, 278}},
    };
    Faults f = check_tg(t, s);
    check_exh_spans(t, f);
    // The smallest share sits where the model documents it.
    if (t(173, 2005, VehClass::PC) != 0.004508f) f.push_back("exhaust: PC 2005 group 173 is not the smallest share");
    check_known(t,
                {
                    {VehClass::PC, 1972, 1975, {{1, 100.0f}}},
                    {VehClass::PC, 2010, 2010, {{24, 99.61268f}, {176, 0.3873193f}}},
                    {VehClass::PC, 2012, 2012,
                     {{24, 37.84168f}, {29, 62.02562f}, {174, 0.0342348f}, {175, 0.0453811f}, {176, 0.0530773f}}},
                    {VehClass::PC, 2018, 2040, {{39, 96.68099f}, {177, 3.3190114f}}},
                    {VehClass::FBDD, 2001, 2001,
                     {{220, 5.882f}, {221, 24.118f}, {222, 0.588f}, {223, 0.882f}, {227, 0.588f}, {228, 16.176f},
                      {229, 51.765f}}},
                    {VehClass::MC, 1965, 1998, {{263, 100.0f}}},
                    {VehClass::MC, 1999, 1999, {{263, 73.82388f}, {266, 26.17612f}}},
                    {VehClass::MC, 2000, 2008, {{266, 100.0f}}},
                    {VehClass::MC, 2009, 2019, {{277, 100.0f}}},
                    {VehClass::MC, 2020, 2020, {{277, 75.58f}, {278, 24.42f}}},
                    {VehClass::MC, 2021, 2040, {{277, 2.32f}, {278, 97.68f}}},
                },
                "exhaust", f);
    // The three FBDD rows that miss 100 by just under 0.001 in single precision.
    const float want[] = {100.000999f, 99.999001f, 99.999001f};
    // Index y - 2000 picks the sum for the year, and the comparison is exact. For 2001 the
    // documented cells 5.882, 24.118, 0.588, 0.882, 0.588, 16.176 and 51.765 add up to 99.999, the
    // second entry.
    for (int y = 2000; y <= 2002; ++y)
        if (row_sum(t, y, VehClass::FBDD) != want[y - 2000])
            f.push_back(text("exhaust FBDD ", y, ": sum ", row_sum(t, y, VehClass::FBDD)));
    // Adds the 2002 row again in double, where it must miss 100 by more than 0.001 although its
    // float sum is expected to stay just under that. Moving row_sum to double could thus push the
    // row past the tolerance in check_tg.
    double exact = 0.0;
    for (int tg = 1; tg <= kTechGroupCount; ++tg) exact += t(tg, 2002, VehClass::FBDD);
    if (!(std::fabs(exact - 100.0) > 0.001)) f.push_back("exhaust FBDD 2002: exact sum within 0.001");
    int no_data = 0;
    // Each comparison adds 1 when true, so the sum counts the groups that bear the no-data name.
    for (int tg = 1; tg <= kTechGroupCount; ++tg) no_data += TG_NAMES(TgKind::Exhaust, tg) == data::kNoDataTgName;
    if (no_data != 77) f.push_back(text("exhaust: ", no_data, " groups without data"));
    return f;
}

// Same scheme as the exhaust check, but with all 21 classes listed, so no evaporative row may be
// empty.
Faults check_evap_tg_frac(const TgFracTable& t) {
    const std::vector<int> heavy = {21, 22, 23, 25, 30, 31, 32, 33, 34, 35};
    // Leaves out group 27, which belongs to the light list instead.
    const std::vector<int> spare = join({range(21, 26), range(28, 37)});
    const std::vector<int> light = {21, 27, 34};
    // 1284 + 137 + 172 + 3 = 1596 rows, which is 21 classes times 76 years; 1284 + 2·137 + 3·172 +
    // 4·3 = 2086 cells. The smallest share, 0.4, is the one of group 36 in the P1 row of 2005
    // below.
    TgExpected s{TgKind::Evaporative, "evaporative", 4, {{1, 1284}, {2, 137}, {3, 172}, {4, 3}}, 2086, 21, 0.4f, {}};
    s.class_groups = {{1, {1, 7, 9, 14}}, {2, {21, 28, 35}}, {3, light}, {4, light}, {9, light}, {10, light},
                      {16, {1, 9}},       {17, spare},       {20, spare}, {21, spare}};
    // Adds the eleven classes that share one group list; with the ten set above, every class from
    // 1 to 21 has an entry.
    for (int c : {5, 6, 7, 8, 11, 12, 13, 14, 15, 18, 19}) s.class_groups[c] = heavy;
    Faults f = check_tg(t, s);
    std::vector<KnownRow> known = {
        {VehClass::PC, 1965, 1991, {{1, 100.0f}}},
        {VehClass::PC, 1992, 1992, {{7, 62.6305f}, {9, 37.3695f}}},
        {VehClass::PC, 2001, 2040, {{14, 100.0f}}},
        {VehClass::MC, 1965, 2019, {{1, 100.0f}}},
        {VehClass::MC, 2020, 2020, {{1, 75.58f}, {9, 24.42f}}},
        {VehClass::MC, 2021, 2040, {{1, 2.32f}, {9, 97.68f}}},
        {VehClass::P1, 1965, 1969, {{21, 100.0f}}},
        {VehClass::P1, 2005, 2005, {{34, 7.8f}, {35, 64.5f}, {36, 0.4f}, {37, 27.3f}}},
    };
    // The three classes have the same row from 2018 on: 28 + 2.4 + 69.6 = 100.
    for (VehClass c : {VehClass::P1, VehClass::P4, VehClass::P5})
        known.push_back({c, 2018, 2040, {{35, 28.0f}, {36, 2.4f}, {37, 69.6f}}});
    check_known(t, known, "evaporative", f);
    // Between the documented rows of 1992 and 2001 only the pair of groups is fixed here; that
    // their shares sum to 100 is left to check_tg.
    for (int y = 1993; y <= 2000; ++y)
        if (row_groups(t, y, VehClass::PC) != std::vector<int>{7, 9})
            f.push_back(text("evaporative PC ", y, ": not groups 7 and 9"));
    for (int tg : {16, 36})
        if (TG_FUEL_LETTER(TgKind::Evaporative, tg) != 'E') f.push_back(text("evaporative group ", tg, " not E"));
    // Groups without data come in two forms: 18 to 20 bear the no-data name, while those from 38
    // up have an empty name.
    for (int tg = 18; tg <= 20; ++tg)
        if (TG_NAMES(TgKind::Evaporative, tg) != data::kNoDataTgName)
            f.push_back(text("evaporative group ", tg, " has a name"));
    for (int tg = 38; tg <= kTechGroupCount; ++tg)
        if (!TG_NAMES(TgKind::Evaporative, tg).empty()) f.push_back(text("evaporative group ", tg, " has a name"));
    return f;
}

// Checks one survival table over 3 fuels, 21 classes and ages 0 to 45. vq25 selects which rows are
// expected to lack data, and fixed tells whether the zero-to-one pass has already run on the
// table.
Faults check_survival(const data::SurvivalTable& t, bool vq25, bool fixed) {
    Faults f;
    int empty_rows = 0;
    for (int fu = 1; fu <= 3; ++fu)
        for (int c = 1; c <= 21; ++c) {
            const Fuel fuel = index_from<Fuel>(fu);
            const VehClass cls = index_from<VehClass>(c);
            // With vq25 only fuel 3 has rows without data, in the classes outside 1, 2, 8 to 10,
            // 17 and 19. The other tables lack data for all fuels from class 17 up, and for fuel 3
            // also in classes 3 to 7 and 11 to 16.
            const bool no_data = vq25 ? (fu == 3 && !(c <= 2 || (c >= 8 && c <= 10) || c == 17 || c == 19))
                                      : (c >= 17 || (fu == 3 && !(c <= 2 || (c >= 8 && c <= 10))));
            empty_rows += no_data;
            for (int a = 0; a <= 45; ++a) {
                const float v = t(Age{a}, cls, fuel);
                // What a survival file may hold, as its reader takes it.
                if (!scenario::IsSurvivalRate(v))
                    f.push_back(text("survival class ", c, " fuel ", fu, " age ", a, ": ", v, " outside 0 to 1"));
                // A row without data is all 0 before the zero-to-one pass and all 1 after it. A
                // row with data starts at 1 and stays positive without rising. Only a rate that
                // passes this reaches the retention test, so its divisor, the rate one age
                // younger, is positive. Should the rate of age 20 be repeated up to 45, retention
                // jumps to 1 at age 21 and is reported once, since from 22 on it stays 1.
                if (no_data) {
                    if (v != (fixed ? 1.0f : 0.0f))
                        f.push_back(text("survival class ", c, " fuel ", fu, " age ", a, ": ", v, " in a row without data"));
                } else if (a == 0 ? v != 1.0f : !(v > 0.0f && v <= t(Age{a - 1}, cls, fuel))) {
                    f.push_back(text("survival class ", c, " fuel ", fu, " age ", a, ": ", v));
                } else if (a >= 2 && v / t(Age{a - 1}, cls, fuel) > t(Age{a - 1}, cls, fuel) / t(Age{a - 2}, cls, fuel)) {
                    // The one-year retention, as the forecast divides it, never
                    // rises with age: scrappage never falls as vehicles age.
                    f.push_back(text("survival class ", c, " fuel ", fu, ": the one-year retention rises at age ", a));
                }
            }
        }
    // The totals follow from the condition above: 21 - 7 = 14 rows for vq25, otherwise 5 classes
    // times 3 fuels plus 16 - 5 for fuel 3, which is 15 + 11 = 26. Change them together with that
    // condition.
    if (empty_rows != (vq25 ? 14 : 26)) f.push_back(text("survival: ", empty_rows, " rows without data"));
    return f;
}

// Rebuilds the expected record order, by year, then period, then grade, and compares each record's
// keys and column sums with it.
Faults check_speed_dist(const data::SpeedDistTable& t) {
    Faults f;
    // Each year is paired with the last hours of its periods: six for 1996 and seven for each of
    // the five later years. That gives 6 + 5·7 = 41 periods and, with three grades, 123 records.
    std::vector<std::pair<int, std::vector<int>>> years = {{1996, {5, 8, 11, 14, 17, 23}}};
    for (int y : {2010, 2013, 2015, 2016, 2040}) years.push_back({y, {6, 7, 9, 16, 19, 22, 23}});
    int k = 1;
    for (const auto& [year, periods] : years)
        for (int last : periods)
            for (int grade = 1; grade <= 3; ++grade, ++k) {
                // Tested before the record is read, so that k never runs past the end of the
                // table.
                if (k > data::kSpeedDistRecords) {
                    f.push_back("speed distributions: too few records");
                    return f;
                }
                const data::SpeedDistRec& r = t(k);
                // Exact float comparison works here because small whole numbers are represented
                // without rounding.
                if (r.sub_area != 43.0f || r.calendar_year != static_cast<float>(year) ||
                    r.last_hour != static_cast<float>(last) || r.grade != static_cast<float>(grade))
                    f.push_back(text("speed record ", k, ": keys out of order"));
                // Columns 2, 4 and 16 serve no class with data; column 8 only in 1996.
                for (int col = 1; col <= data::SpeedDistRec::kColumns; ++col) {
                    // Only grade 1 carries distributions; the columns of grades 2 and 3 must sum
                    // to exactly zero.
                    const bool has_data =
                        grade == 1 && col != 2 && col != 4 && col != 16 && (col != 8 || year < 2010);
                    float s = 0.0f;
                    for (int pos = 1; pos <= data::SpeedDistRec::kPositions; ++pos) {
                        const float v = r.value(pos, col);
                        if (!(v >= 0.0f && v <= 100.0f)) f.push_back(text("speed record ", k, ": share ", v));
                        s += v;
                    }
                    // Position 1 must stay zero in every column, including those with data.
                    if (r.value(1, col) != 0.0f) f.push_back(text("speed record ", k, " column ", col, ": position 1 used"));
                    const bool ok = has_data ? std::fabs(s - 100.0f) < 0.001f : s == 0.0f;
                    if (!ok) f.push_back(text("speed record ", k, " column ", col, ": sums to ", s));
                }
            }
    // The loop leaves k one past the last record visited; this finds a table with more records
    // than the expected order covers.
    if (k - 1 != data::kSpeedDistRecords) f.push_back("speed distributions: record count");
    return f;
}

// Compares the three sets as blocks of memory, then visits each record to check its type or that
// it is empty.
Faults check_scf_eqn(const data::ScfEqnTable& t) {
    Faults f;
    // Treats the table as three equal consecutive blocks, one for each set; the comparison below
    // depends on that layout.
    constexpr std::size_t per_set = data::ScfEqnTable::size() / 3;
    if (std::memcmp(t.data(), t.data() + per_set, per_set * sizeof(data::ScfEqnRec)) != 0 ||
        std::memcmp(t.data(), t.data() + 2 * per_set, per_set * sizeof(data::ScfEqnRec)) != 0)
        f.push_back("speed correction: sets 2 and 3 differ from set 1");
    // Records outside the covered cells (first index 1..5 with pollutants 1,
    // 2, 3, 6, 10; first index 8, 9 with pollutant 6) and groups are empty.
    auto covered_group = [](int tg) {
        // Both ends of each span are included. The groups in between, such as 75 and 145 to 148,
        // and those above 278 must have empty records.
        const std::pair<int, int> spans[] = {{1, 74},    {76, 100},  {101, 144}, {149, 166}, {170, 196},
                                             {200, 211}, {215, 237}, {240, 251}, {260, 278}};
        for (auto [a, b] : spans)
            if (tg >= a && tg <= b) return true;
        return false;
    };
    for (int set = 1; set <= 3; ++set)
        for (int fourth = 1; fourth <= 3; ++fourth)
            for (int tg = 1; tg <= 330; ++tg)
                for (int p = 1; p <= 11; ++p)
                    for (int m = 1; m <= 10; ++m) {
                        const bool cell = (m <= 5 && (p == 1 || p == 2 || p == 3 || p == 6 || p == 10)) ||
                                          ((m == 8 || m == 9) && p == 6);
                        const data::ScfEqnRec& r =
                            t(index_from<BasicMode>(m), index_from<Pollutant>(p), tg, fourth, set);
                        if (cell && covered_group(tg)) {
                            // A covered record may still have no equation, marked by type -1;
                            // otherwise its type must lie from 102 to 165.
                            if (r.type != -1 && (r.type < 102 || r.type > 165))
                                f.push_back(text("speed correction: type ", r.type));
                            continue;
                        }
                        // Empty means byte for byte equal to kNoScfEqn, so every field is compared
                        // and not just the type.
                        if (std::memcmp(&r, &data::kNoScfEqn, sizeof r) != 0) {
                            f.push_back(text("speed correction: record (", m, ", ", p, ", ", tg, ", ", fourth, ", ",
                                             set, ") not empty"));
                            // Stops at the first stray record; a shifted table could otherwise add
                            // a fault for a great many of the 1,089,000 records visited.
                            return f;
                        }
                    }
    return f;
}

}  // namespace zanto::test
