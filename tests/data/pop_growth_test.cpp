// The built-in population growth rates and the clearing of the auxiliary
// base population: the territory's published columns read back bit for
// bit, the older planes keep their bands, groups, counts, kindred planes and
// published rows, sub-areas 48 to 62 their structure, and nothing outside
// the written columns changes.
#include "data/default_tables.hpp"
#include "data/defaults/fills.hpp"
#include "plane_checks.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace zanto;
using namespace zanto::data;

namespace {

using namespace zanto::test::planes;
using Col = std::array<float, 73>;
// The rate that ends many columns in 2041 and, in some of them, fills the whole run from 2006. It
// is a float literal so that == against a table cell compares two values rounded in the same way;
// a double constant would match none of the cells.
constexpr float C = 0.026227f;
// Must name the same classes as heavy() below: loops run over this array while single columns are
// tested with the function, so a class added to just one of them would be held to half of the
// rules.
const int kHeavy[] = {8, 9, 10, 11, 12, 13, 19};

// Comparing bit patterns tells -0.0 from +0.0 and lets a NaN match itself, neither of which ==
// does.
std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }
// Parses straight to float. Going through double first could round twice and end one bit away from
// the float literal with the same digits, which would break the exact comparisons.
float dec(const std::string& s) { return std::strtof(s.c_str(), nullptr); }

// Copies one class and fuel of one sub-area into a year-indexed array: index 0 is 1969 and index
// 72 is 2041. The result is a snapshot, so later writes to the table do not show in it.
Col col(const PopGrowthRateTable& t, int sa, int c, int f) {
    Col v{};
    for (int y = 1969; y <= 2041; ++y) v[static_cast<std::size_t>(y - 1969)] = t(y, cls(c), fuel(f), SubArea{sa});
    return v;
}
// Takes a calendar year, which must lie in 1969 to 2041; there is no bounds check, so loops that
// look one year ahead have to stop at 2040.
float at(const Col& v, int y) { return v[static_cast<std::size_t>(y - 1969)]; }
// Stricter than == on two columns, which would accept -0.0 in place of +0.0. The territory check
// uses this one because its zero cells must be exactly +0.0.
bool bit_same(const Col& a, const Col& b) {
    for (std::size_t i = 0; i < 73; ++i)
        if (bits(a[i]) != bits(b[i])) return false;
    return true;
}
bool heavy(int c) { return (c >= 8 && c <= 13) || c == 19; }

// Has at most d decimals: the nearest real to its d-decimal text.
bool decimals(float v, int d) {
    // Prints the value with d decimals and reads the text back; equal bits mean that nothing was
    // lost. For example 0.0292 passes with d = 4, while -0.0192925 prints as -0.0193 and fails.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", d, static_cast<double>(v));
    return bits(dec(buf)) == bits(v);
}

// The 7-decimal rate nearest to x, as stored.
float round7(double x) {
    // Rounds by way of text so that the result equals the float a 7-decimal literal would give. 1
    // / -46.3622 prints as -0.0215693, and that text is then parsed.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7f", x);
    return dec(buf);
}

// Returns at least one piece: text without the separator comes back whole. Span parsing relies on
// this, since "1983" gives a single piece that is both front() and back(). The separator must not
// be empty, because the search position would then stop advancing and the loop would not end.
std::vector<std::string> split(const std::string& s, const std::string& sep) {
    std::vector<std::string> out;
    std::size_t a = 0;
    for (;;) {
        const std::size_t b = s.find(sep, a);
        out.push_back(s.substr(a, b - a));
        if (b == std::string::npos) return out;
        a = b + sep.size();
    }
}

// The territory's published columns: "classes/fuel: span: values; ...".
const char* const kTerritory = R"(1/1: 1969-1996: 0; 1997-2009: -0.0102901, -0.0107759, -0.0269842, -0.0290582, -0.0012572, 0.0071472, -0.0165996, -0.0152377, -0.0251659, -0.0390029, -0.0282887, -0.0303563, -0.0498941; 2010-2041: schedule A
3/1: 1969-1996: 0; 1997-2009: 1.2754157, -0.0048203, 0.0143662, 0.0127657, 0.0109277, 0.002352, 0.3344482, 0.2723404, 0.3055556, 0.2244898, 0.2352941, 0.1959799, 0.24375; 2010-2041: schedule B
4/1: 1969-1996: 0; 1997-2009: -0.1014482, -0.0043857, 0.0141583, 0.0134642, 0.0131358, 0.0551981, 0.222476, 0.1106038, 0.1005025, 0.0352601, 0.1047254, 0.1643123, 0.1079077; 2010-2041: schedule B
5/1: 1969-1996: opening history; 1997-2001: 0.0036, 0.0392, 0.0323, 0.0152, 0.0217; 2002-2041: 0
6,7/1: 1969-1996: opening history; 1997-2001: -0.0367, 0.0114, -0.026, -0.0364, 0.0112; 2002-2041: 0
8/1: 1969-1996: opening history; 1997-2000: -0.0051, -0.0018, 0, 0.0007; 2001-2041: 0
9/1: 1969-1996: opening history; 1997-2001: 0.0417959, 0.0034404, 0.0104287, 0.0261593, 0.0550179; 2002-2009: 0.416546, -0.2831032, 0.0215768, 0.0016625, 0.0075377, 0.0364583, 0.0731253, 0.0514202; 2010-2041: 0
10/1: 1969-1996: opening history; 1997-2001: 0.0417959, 0.0034404, 0.0104287, 0.0261593, 0.0550179; 2002-2008: 0.539779, -0.0234742, 0.0441176, 0.0515464, -0.0102041, 0.0051282, 15.25; 2009-2041: 0
11,12,13/1: 1969-1996: opening history; 1997-2001: -0.0601, -0.0329, -0.0212, -0.0431, -0.0538; 2002-2041: 0
14/1: 1969-1996: opening history; 1997-2001: -0.0771, -0.2304, -0.0188, 0.0676, 0.0768; 2002-2041: 0
15/1: 1969-1996: opening history; 1997-2001: -0.0807, -0.0808, -0.0216, -0.0373, -0.0323; 2002-2041: 0
16/1: 1969-1996: 0; 1997-2009: 0.0096823, -0.0368702, -0.0441556, -0.0583651, -0.0418004, -0.0473232, -0.0761384, -0.0345986, -0.0455206, -0.0490227, -0.0069619, -0.0001294, -0.010625; 2010-2041: schedule A
18,19/1: 1969-1982: -0.079; 1983: 0.0215; 1984: -0.1644; 1985: -0.094; 1986: 0.0863; 1987: -0.0359; 1988: 0.0056; 1989: -0.0542; 1990: 0.0815; 1991: 0.0322; 1992: 0.1018; 1993: 0.0478; 1994: 0; 1995: -0.0069; 1996: 0.0566; 1997-2000: 0; 2001-2005: 0.0101; 2006-2041: 0.0052
20/1: 1969-1996: -0.02; 1997: 0.0069; 1998: -0.0392; 1999: 0; 2000: 0.0048; 2001: 0.0046; 2002: 0.0045; 2003: 0.0034; 2004: 0.0032; 2005: 0.0026; 2006: 0.0396; 2007: 0.0398; 2008: 0.0392; 2009-2010: 0.039; 2011: 0.0242; 2012: 0.024; 2013-2015: 0.0242; 2016-2018: 0.0245; 2019-2020: 0.0247; 2021-2022: 0.019; 2023: 0.0189; 2024: 0.0188; 2025: 0.0187; 2026: 0.0194; 2027-2028: 0.0192; 2029-2030: 0.019; 2031-2032: 0.0188; 2033-2034: 0.0187; 2035-2039: 0.0188; 2040: 0.0187; 2041: 0.02
21/1: 1969-1978: -0.1968; 1979: 0.7238; 1980: -0.2352; 1981: -0.0734; 1982: -0.2819; 1983: -0.1028; 1984: 0.1117; 1985: -0.0538; 1986: -0.0556; 1987: -0.0629; 1988: 0.0816; 1989: 0.1181; 1990: 0.1825; 1991: -0.2326; 1992: -0.0892; 1993: -0.1901; 1994: 0.0918; 1995: 0.018; 1996: 0.0638; 1997: 0; 1998: -0.0169; 1999: 0; 2000: 0.0048; 2001-2002: 0.0056; 2003: 0.0044; 2004: 0.0042; 2005: 0.0037; 2006: 0.0789; 2007: 0.0791; 2008: 0.0785; 2009-2010: 0.0782; 2011: 0.0625; 2012: 0.0622; 2013: 0.0625; 2014: 0.0624; 2015: 0.0625; 2016-2018: 0.0628; 2019-2020: 0.0629; 2021-2022: 0.0569; 2023: 0.0568; 2024-2025: 0.0566; 2026: 0.0572; 2027: 0.057; 2028: 0.0571; 2029: 0.0569; 2030: 0.0568; 2031: 0.0567; 2032-2036: 0.0566; 2037-2038: 0.0567; 2039: 0.0565; 2040: 0.0566; 2041: 0.0579
1/2: 1969-1996: opening history; 1997-2009: -0.0006074, -0.0108203, -0.1251328, 0.079569, 0.0968182, 0.0338346, 0.0576541, 0.0435685, 0.0393531, 0.0259956, 0.0307868, -0.0298673, -0.0665978; 2010-2041: 0
2/2: 1969-1996: opening history; 1997-2009: 0.0004992, 0.0196833, 0.2850705, 2.513279, 1.9870328, 12.11, 1.7777778, 3, 2, 0, 0, 0, 0.5; 2010-2041: 0
3/2: 1969-1996: 0; 1997-2009: 1.3671539, 0.0109453, -0.0048179, 0.0144521, 0.0128412, 0.0095106, 0.1251331, 0.1458206, 0.108931, 0.1265244, 0.1518876, 0.1026137, 0.0660475; 2010-2041: schedule B
4/2: 1969-1996: 0; 1997-2009: 0.0233171, 0.010976, -0.0048794, 0.0144055, 0.0126799, 0.0056638, -0.0194983, -0.0370203, -0.0350792, -0.0226308, -0.0129661, -0.0071383, -0.0290153; 2010-2041: schedule B
5/2: 1969-1996: 0; 1997-2009: 0.1084568, 0.0109304, -0.0047882, 0.0144747, 0.0129194, 0.0113863, 0.0054865, 0.0100115, 0.0059086, 0.0115401, 0.022681, 0.0178026, 0.0001174; 2010-2041: schedule B
6/2: 1969-1996: 0; 1997-2009: -0.1718623, 0.0106435, -0.0042136, 0.014911, 0.0144309, 0.0490514, 0.0047997, -0.0000923, 0.0006465, 0.0100746, 0.01544, 0.0205916, -0.0296435; 2010-2041: schedule B
7/2: 1969-1996: 0; 1997-2009: -0.0842206, 0.010909, -0.0047453, 0.0145072, 0.0130318, 0.0140945, -0.0202809, 0.0065248, 0.0106132, 0.0134933, 0.0345702, 0.0340097, -0.0279947; 2010-2041: schedule B
8/2: 1969-1996: opening history; 1997-2009: -0.001842, 0, 0.0006912, 0.0041647, 0.0716588, 0.0897055, 0.2283438, 0.5380296, 0.0294272, 0.025876, 0.066092, 0.0437912, 0.0782665; 2010-2041: 0
9/2: 1969-1996: opening history; 1997-2009: 0.2287779, 0.0263805, 0.0239312, 0.0195995, 0.0158632, -0.0341152, 0.0628571, 0.0174419, 0.0019417, 0.0425101, 0.0929204, 0.018018, 0.0546318; 2010-2041: 0
10/2: 1969-1996: opening history; 1997-2009: -0.0281399, 0.0239668, 0.0224935, 0.020294, 0.0198702, 0.0759997, 0.0540541, 0.0313589, 0.0598227, 0.0211161, 0.0068337, -0.0022727, 0.0022779; 2010-2041: 0
11/2: 1969-1996: opening history; 1997-2009: -0.0376437, -0.0165883, -0.0388144, -0.0472083, -0.0419839, -0.0028875, -0.0415448, -0.0043694, 0.0046825, 0.0157551, 0.0032806, 0.0078148, 0.0348367; 2010-2041: 0
12/2: 1969-1996: opening history; 1997-2009: -0.0758634, -0.0157809, -0.0369224, -0.0445836, -0.0388225, 0.030705, 0.0373802, 0.0538721, 0.0603356, 0.0385614, 0.0643252, 0.0558333, 0.0412148; 2010-2041: 0
13/2: 1969-1996: opening history; 1997-2009: -0.0961562, -0.0179969, -0.0420976, -0.0517286, -0.0473803, -0.0554355, -0.1021044, -0.1278042, -0.1041413, -0.1027322, -0.1055718, -0.0439252, -0.0870307; 2010-2041: 0
14/2: 1969-1996: opening history; 1997-2009: -0.2061483, -0.0107335, 0.0708812, 0.0740741, 0.0406852, 0.6271777, 0.0323741, -0.2383562, -0.0081522, -0.00271, 0.0603448, -0.0913838, 0.0052493; 2010-2041: 0
15/2: 1969-1996: opening history; 1997-2009: -0.0558801, -0.0261661, -0.0379424, -0.033157, -0.0133983, -0.0231175, 0.0330114, 0.038097, 0.0005471, -0.0070627, 0.0139552, 0.0057248, 0.0123388; 2010-2041: 0
16/2: 1969-1996: opening history; 1997-2001: -0.0366, 0.0072, -0.0377, -0.0487, -0.0596; 2002-2041: 0
2/3: 1969-1996: opening history; 1997-2009: -1, -0.9237805, -0.9223669, -0.7009696, -0.1554187, -0.0762052, 0.0006078, -0.0000553, -0.0015997, -0.0019819, -0.0033471, -0.000658, -0.0002193; 2010-2041: 0
8/3: 1969-1996: opening history; 1997-2000: -1; 2001-2009: -0.9419355, -0.517134, -0.5140045, -0.4472803, -0.0232938, -0.0192385, -0.0440613, -0.0264827, -0.0431834; 2010-2041: 0
9/3: 1969-1996: opening history; 1997-2001: 0.0327, 0.0334, 0.0271, 0.0244, 0.0194; 2002-2041: 0
10/3: 1969-1996: opening history; 1997-2000: -1; 2001-2009: -0.9189189, -0.7338129, -0.3380952, -0.1358025, -0.2261146, -0.2541568, -0.2495544, -0.1234375, -0.1011236; 2010-2041: 0)";
// Opening histories: one rate 1969..1990, then 1991..1996.
const char* const kOpening = R"(1/2: -0.0893 -0.0668 -0.1055 -0.0879 -0.07 -0.0212 -0.027
2/2: -0.0086 -0.0137 -0.0094 -0.009 -0.0057 0.0019 -0.0022
5/1: -0.0343 0.025 0.0135 0.0199 0.0141 0.0516 0.0272
6/1: -0.0812 -0.0887 -0.0891 -0.0735 -0.0539 -0.0182 -0.0209
8/1: 0.0009 0 0 0.0021 0.0012 -0.0014 0.0035
9/1: 0.0046 0.0109 0.0153 -0.0163 -0.0161 0.0017 0.0517
11/1: -0.053 -0.0416 -0.0491 -0.0303 -0.0635 -0.0845 -0.116
14/1: -0.053 -0.0416 -0.0413 -0.1274 -0.0814 -0.0753 0.0442
15/1: -0.053 -0.0416 -0.0291 -0.0383 -0.0387 -0.0296 -0.0424
16/2: -0.1609 -0.0646 -0.0482 -0.0281 -0.0578 -0.0301 -0.0715)";
// Columns sharing another column's opening history.
const char* const kOpeningOf = R"(2/3=2/2
7/1=6/1
8/2=8/1
8/3=8/1
10/1=9/1
9/2=9/1
9/3=9/1
10/2=9/1
10/3=9/1
12/1=11/1
13/1=11/1
11/2=11/1
12/2=11/1
13/2=11/1
14/2=14/1
15/2=15/1)";

// Turns the three texts above into full columns keyed by class and fuel. The opening histories are
// read first, then the columns that borrow one, and last the territory rows, which look both up by
// key. Malformed numbers and unknown keys throw, while rows that leave a year out or cover it
// twice are reported as test failures.
std::map<std::pair<int, int>, Col> territory_columns() {
    std::map<std::pair<int, int>, std::vector<float>> opening;
    // Each row becomes a vector of seven rates: element 0 stands for 1969 to 1990, and elements 1
    // to 6 for the single years 1991 to 1996.
    for (const std::string& line : split(kOpening, "\n")) {
        const auto head = split(line, ": ");
        const auto cf = split(head[0], "/");
        std::vector<float> v;
        for (const std::string& x : split(head[1], " ")) v.push_back(dec(x));
        opening[{std::stoi(cf[0]), std::stoi(cf[1])}] = v;
    }
    // Copies the history on the right to the column on the left. The right side must already be in
    // the map, so this loop has to follow the one above; at() throws on a missing source instead
    // of quietly adding an empty vector.
    for (const std::string& line : split(kOpeningOf, "\n")) {
        const auto ab = split(line, "=");
        const auto a = split(ab[0], "/"), b = split(ab[1], "/");
        opening[{std::stoi(a[0]), std::stoi(a[1])}] = opening.at({std::stoi(b[0]), std::stoi(b[1])});
    }
    // Each entry is first year, last year and rate. The years are kept as floats to share one
    // array type, and whole numbers of this size convert back to int exactly. Both schedules cover
    // 2010 to 2041 with no gap or overlap, which the once-per-year count below depends on.
    const std::map<char, std::vector<std::array<float, 3>>> schedules = {
        {'A', {{2010, 2011, 0.025f}, {2012, 2014, 0.02f}, {2015, 2015, 0.035f}, {2016, 2020, 0.03f},
               {2021, 2030, 0.02f}, {2031, 2041, 0.01f}}},
        {'B', {{2010, 2011, 0.0f}, {2012, 2041, 0.005f}}},
    };
    std::map<std::pair<int, int>, Col> out;
    for (const std::string& line : split(kTerritory, "\n")) {
        // Only the first ": " ends the class and fuel part; the same separator appears again
        // inside each span, so splitting the whole line on it would cut the spans apart.
        const std::size_t colon = line.find(": ");
        const auto cf = split(line.substr(0, colon), "/");
        const int f = std::stoi(cf[1]);
        const auto classes = split(cf[0], ",");
        Col v{};
        // Counts the writes to each year. Without it a forgotten year would pass as a published
        // zero, and an overlap would silently keep the later value.
        std::array<int, 73> seen{};
        // Every write of a rate goes through here so that value and count stay in step. The year
        // is not range-checked, so spans in the text must stay within 1969 to 2041.
        auto set = [&](int y, float x) {
            v[static_cast<std::size_t>(y - 1969)] = x;
            ++seen[static_cast<std::size_t>(y - 1969)];
        };
        for (const std::string& part : split(line.substr(colon + 2), "; ")) {
            const auto sw = split(part, ": ");
            // A single year such as "1983" gives one piece, so y0 and y1 are both 1983;
            // "1997-2009" gives the two ends.
            const auto ys = split(sw[0], "-");
            const int y0 = std::stoi(ys[0]), y1 = std::stoi(ys.back());
            // The history is looked up under the first class of the row, so "6,7/1" uses the entry
            // for 6/1 and "11,12,13/1" the one for 11/1. The years always run from 1969 to 1996
            // here, whatever the span text says; a span that disagrees with its neighbours shows
            // up in the yearly count. Year 1991 takes element 1 and 1996 element 6.
            if (sw[1] == "opening history") {
                const auto& o = opening.at({std::stoi(classes[0]), f});
                for (int y = 1969; y <= 1990; ++y) set(y, o[0]);
                for (int y = 1991; y <= 1996; ++y) set(y, o[static_cast<std::size_t>(y - 1990)]);
            } else if (sw[1].rfind("schedule ", 0) == 0) {
                // The last character of the text, A or B, picks the schedule, and its own years
                // are used instead of y0 and y1.
                for (const auto& s : schedules.at(sw[1].back()))
                    for (int y = static_cast<int>(s[0]); y <= static_cast<int>(s[1]); ++y) set(y, s[2]);
            } else {
                // One value is held over the whole span, so "1997-2000: -1" fills four years; a
                // list gives one value per year, the first belonging to y0.
                const auto xs = split(sw[1], ", ");
                for (int y = y0; y <= y1; ++y)
                    set(y, dec(xs.size() == 1 ? xs[0] : xs.at(static_cast<std::size_t>(y - y0))));
                // Catches a list longer than its span, whose extra values the loop never reads. A
                // list that is too short does not get this far, because at() throws first.
                if (xs.size() != 1 && xs.size() != static_cast<std::size_t>(y1 - y0 + 1)) ADD_FAILURE() << line;
            }
        }
        for (int n : seen)
            if (n != 1) ADD_FAILURE() << "years not covered once: " << line;
        // Classes listed together receive the same column, which is how 6 and 7, 11 to 13, and 18
        // and 19 come out equal.
        for (const std::string& c : classes) out[{std::stoi(c), f}] = v;
    }
    return out;
}

// The constant-future sub-areas: K of the two reciprocal runs and the rate
// held from 2020.
struct Recip {
    // For 2006 to 2010 the rate is 1 / (k1 + years since 2006), and from 2011 it is 1 / (k2 +
    // years since 2011) until 2020, after which it stays. Sub-area 1 gives 1 / -46.3622 =
    // -0.0215693 in 2006, 1 / 46.1191 = 0.021683 in 2011 and 1 / 55.1191 = 0.0181425 in 2020, the
    // held rate.
    int sa;
    double k1, k2, held;
};
// These 27 sub-areas and the 18 in kScheduleSubAreas together make up the 45 older ones, with none
// in both. An older sub-area found in neither would leave the lookup in check_old_growth with a
// null pointer, so moving one means editing both lists.
const Recip kRecip[] = {
    {1, -46.3622, 46.1191, 0.0181425},
    {2, -34.2096, 80.12704, 0.0112199},
    {3, -38.24396, 55.12554, 0.0155944},
    {4, 116.143, 34.25433, 0.0231191},
    {5, 24.00906, 34.57627, 0.0229483},
    {6, -525.776, 36.02793, 0.0222084},
    {7, -43.5134, 88.7771, 0.0102273},
    {8, 219.064, 38.52281, 0.0210425},
    {10, 72.9323, 43.6175, 0.0190051},
    {11, -76.6838, 45.2224, 0.0184426},
    {13, 551.7, 91.972, 0.0099037},
    {14, -33.9824, 135.655, 0.006913},
    {15, 66.36036, 44.8903, 0.0185562},
    {19, -141.7154, 44.5355, 0.0186792},
    {20, -150.3459, 95.7566, 0.0095459},
    {21, 610.83, 47.71234, 0.0176328},
    {23, -51.435, 78.9731, 0.0113671},
    {24, 120.4343, 40.17154, 0.020337},
    {25, 452.742, 59.0093, 0.0147039},
    {26, -33.5606, 66.84569, 0.0131847},
    {28, -75.4334, 21.82534, 0.0324408},
    {29, -87.1209, 27.29423, 0.0275526},
    {32, -115.0105, 47.59513, 0.0176694},
    {35, -64.2283, 37.04897, 0.021716},
    {63, -282.993, 22.20131, 0.0320499},
    {66, 380.94, 27.09431, 0.0277052},
    {67, 380.94, 27.09431, 0.0277052},
};
const std::set<int> kScheduleSubAreas = {9, 12, 16, 17, 18, 22, 27, 30, 31, 33, 34, 36, 37, 38, 64, 65, 68, 69};
// Membership does not mean equal planes: 5 has a reciprocal future and 9 a schedule. What kindred
// planes must share is spelled out in the pairwise comparison of check_old_growth.
const std::vector<std::vector<int>> kKindred = {{5, 9}, {6, 12, 30}, {64, 66, 67}};

// Ascending order matters: the pairwise comparison takes the smaller number first and looks for
// the pair 66 and 67 in that order.
std::vector<int> old_sub_areas() {
    std::vector<int> v;
    for (int sa = 1; sa <= 38; ++sa) v.push_back(sa);
    for (int sa = 63; sa <= 69; ++sa) v.push_back(sa);
    return v;
}
// Returns the index of the group, or -1 for a sub-area without kin. Two such sub-areas both give
// -1, so a caller must test for >= 0 before comparing the results.
int kindred_set(int sa) {
    for (std::size_t i = 0; i < kKindred.size(); ++i)
        for (int x : kKindred[i])
            if (x == sa) return static_cast<int>(i);
    return -1;
}

// Finds the last year of the unbroken run that starts in 1969 with the first value. Sub-area 1
// class 1 petrol holds -0.2426 up to 1979, so the result is 1979. The search stops at 2041 for a
// column that never changes.
int opening_end(const Col& v) {
    int y = 1969;
    while (y < 2041 && bits(at(v, y + 1)) == bits(v[0])) ++y;
    return y;
}

// Values of runs of years ("1969-1979 -0.2426 1980 -0.024 ...") checked in a column.
void expect_runs(const Col& v, const std::string& runs, Faults& f, const std::string& what) {
    // Tokens alternate between a year or span and its value, and only the years named are checked,
    // so a caller may test part of a column. Literals continued on the next source line need their
    // trailing space; without it a value would fuse with the following year.
    const auto xs = split(runs, " ");
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
        const auto ys = split(xs[i], "-");
        for (int y = std::stoi(ys[0]); y <= std::stoi(ys.back()); ++y)
            if (bits(at(v, y)) != bits(dec(xs[i + 1]))) f.push_back(text(what, " in ", y));
    }
}

}  // namespace

// The territory's group: published columns exactly, every other cell zero.
Faults check_territory_growth(const PopGrowthRateTable& t) {
    // Compares all 567 columns of sub-areas 39 to 47 with the parsed text, then tests a few facts
    // that do not depend on comparing with that text. Faults are collected instead of stopping at
    // the first, so one run shows how far a change reaches.
    Faults f;
    const auto given = territory_columns();
    if (given.size() != 39) f.push_back(text(given.size(), " published columns"));
    int nonzero = 0, zeros = 0;
    for (int sa = 39; sa <= 47; ++sa)
        for (int c = 1; c <= 21; ++c)
            for (int fu = 1; fu <= 3; ++fu) {
                const Col v = col(t, sa, c, fu);
                const auto it = given.find({c, fu});
                // Only sub-area 43 carries rates. Its unpublished columns and the whole of the
                // other eight planes are expected to be zero, and the bitwise comparison also
                // rejects -0.0 there.
                const Col want = sa == 43 && it != given.end() ? it->second : Col{};
                if (!bit_same(v, want)) f.push_back(text("sub-area ", sa, " column ", c, "/", fu));
                for (float x : v) (x != 0.0f ? nonzero : zeros)++;
            }
    // The group has 9 x 21 x 3 x 73 = 41391 cells. Fixing the number of non-zero ones catches a
    // change made to the text and the table alike, which the column comparison would accept.
    if (nonzero != 1635 || zeros != 41391 - 1635) f.push_back(text(nonzero, " non-zero rates in the group"));
    const auto c43 = [&](int c, int fu) { return col(t, 43, c, fu); };
    if (c43(6, 1) != c43(7, 1) || c43(11, 1) != c43(12, 1) || c43(12, 1) != c43(13, 1) || c43(18, 1) != c43(19, 1))
        f.push_back("equal territory columns");
    // Both columns take the 9/1 opening history and the same 1997 to 2001 rates, and part in 2002
    // with 0.416546 against 0.539779. The test therefore demands equality up to 2001 and a
    // difference in 2002.
    for (int y = 1969; y <= 2002; ++y)
        if ((at(c43(9, 1), y) == at(c43(10, 1), y)) != (y <= 2001)) f.push_back(text("9/1 and 10/1 in ", y));
    return f;
}

// The 45 older planes (sub-areas 1..38 and 63..69).
Faults check_old_growth(const PopGrowthRateTable& t) {
    // Works in two passes. The first takes each older sub-area alone, checking zero years, range,
    // decimals, the 1999 rules and the future band, and adds to totals over all planes. The second
    // compares the planes pairwise and then reads back published rows.
    Faults f;
    const auto cols = legacy_columns();
    std::map<int, int> open_ends;
    int all_c = 0, close_c = 0;
    for (int sa : old_sub_areas()) {
        // Sets keep distinct vectors only, so their sizes tell how many different histories (1969
        // to 1996, 28 values) and histories extended to 1998 (30 values) the columns of one plane
        // share.
        std::set<std::vector<float>> series, pairs;
        for (auto [c, fu] : cols) {
            const Col v = col(t, sa, c, fu);
            for (int y = 1969; y <= 2041; ++y) {
                const float x = at(v, y);
                // Works both ways: 2000 to 2005 must be zero, and a zero in any other year is a
                // fault too.
                if ((y >= 2000 && y <= 2005) != (x == 0.0f)) f.push_back(text(sa, " ", c, "/", fu, " zero in ", y));
                // The one cell exempt from the range of -1 to 1 is checked by value further down,
                // where it must be 57.509594.
                if ((x < -1.0f || x > 1.0f) && !(sa == 14 && c == 15 && fu == 2 && y == 1999))
                    f.push_back(text(sa, " ", c, "/", fu, " out of range in ", y));
            }
            ++open_ends[opening_end(v)];
            // A column counts here only if it holds the constant from 2006 through 2041; close_c
            // needs just the last year, so it includes these columns as well.
            bool c_all = true;
            for (int y = 2006; y <= 2041; ++y) c_all &= at(v, y) == C;
            all_c += c_all;
            close_c += at(v, 2041) == C;
            // This column is -1 from 1969 to 1999, unlike the others, and would add a history and
            // a pair of its own to the counts for sub-area 66. It is also the single column whose
            // opening run lasts to 1999.
            const bool mc66 = sa == 66 && c == 16 && fu == 2;
            if (!mc66) {
                series.insert(std::vector<float>(v.begin(), v.begin() + 28));
                pairs.insert(std::vector<float>(v.begin(), v.begin() + 30));
            }
            // Decimals: histories four (heavy diesel seven), 1999 seven.
            const int hd = heavy(c) && fu == 2 ? 7 : 4;
            for (int y = 1969; y <= 1998; ++y)
                if (!mc66 && !decimals(at(v, y), hd)) f.push_back(text(sa, " ", c, "/", fu, " decimals in ", y));
            if (!decimals(at(v, 1999), 7)) f.push_back(text(sa, " ", c, "/", fu, " decimals in 1999"));
            // Heavy petrol and class 16 diesel close on four-decimal rates, such as -0.0129 and
            // -0.0471 in sub-area 38. Heavy diesel is left out because its close keeps seven
            // decimals, for example 0.0180715.
            const bool close4 = (heavy(c) && fu == 1) || (c == 16 && fu == 2);
            if (close4 && !decimals(at(v, 2041), 4)) f.push_back(text(sa, " ", c, "/", fu, " decimals in 2041"));
        }
        if (series.size() != 8 || pairs.size() != 13)
            f.push_back(text(sa, ": ", series.size(), " histories, ", pairs.size(), " 1997/98 pairs"));
        // 1999.
        for (int c = 1; c <= 21; ++c) {
            // Petrol and diesel must differ in 1999 unless both are -1. Sub-area 64 has a petrol
            // band of its own, 0.41 to 0.53, while the others stay at or below 0.15.
            const float a = at(col(t, sa, c, 1), 1999), b = at(col(t, sa, c, 2), 1999);
            if (a == b && a != -1.0f) f.push_back(text(sa, " class ", c, " fuels alike in 1999"));
            if (sa == 64 ? !(a >= 0.41f && a <= 0.53f) : a > 0.15f) f.push_back(text(sa, " class ", c, " 1999 petrol"));
            if (sa == 64 && c != 16 && !(b >= -0.4028981f && b <= 0.6400129f)) f.push_back(text("64 class ", c, " 1999 diesel"));
        }
        // The 1999 rate of heavy diesel repeats that of 1998, which is why these histories are
        // allowed seven decimals like the 1999 column.
        for (int c : kHeavy)
            if (at(col(t, sa, c, 2), 1999) != at(col(t, sa, c, 2), 1998)) f.push_back(text(sa, " heavy diesel 1999"));
        for (auto [c, fu] : {std::pair{1, 3}, {17, 3}, {16, 2}})
            if (at(col(t, sa, c, fu), 1999) != -1.0f) f.push_back(text(sa, " ", c, "/", fu, " not -1 in 1999"));
        // The comparison of two booleans is an "exactly when" test: sub-area 6 must have -1 here
        // and no other older sub-area may. The class 15 test for 1997 below works the same way
        // with 37, 66 and 67.
        if ((at(col(t, sa, 20, 1), 1999) == -1.0f) != (sa == 6)) f.push_back(text(sa, " class 20 in 1999"));
        const bool minus15 = sa == 37 || sa == 66 || sa == 67;
        if ((at(col(t, sa, 15, 1), 1997) == -1.0f) != minus15 || (at(col(t, sa, 15, 2), 1997) == -1.0f) != minus15)
            f.push_back(text(sa, " class 15 in 1997"));
        // The future band.
        if (!kScheduleSubAreas.count(sa)) {
            const Recip* r = nullptr;
            for (const Recip& x : kRecip)
                if (x.sa == sa) r = &x;
            for (int y = 2006; y <= 2041; ++y) {
                // The divisor grows by one each year. The first run restarts from k1 in 2006 and
                // reaches k1 + 4 in 2010; the second starts from k2 in 2011 and is capped at k2 +
                // 9 from 2020, which makes the rate constant from then on.
                const double k = y <= 2010 ? r->k1 + (y - 2006) : r->k2 + (std::min(y, 2020) - 2011);
                const float want = round7(1.0 / k);
                for (int c : kHeavy)
                    if (bits(at(col(t, sa, c, 2), y)) != bits(want)) f.push_back(text(sa, " reciprocal run in ", y));
                // Checks the row of kRecip against itself: the held rate must be what k2 yields
                // after the cap, so a mistyped k2 or held value is noticed even when the table is
                // right.
                if (y == 2041 && want != static_cast<float>(r->held)) f.push_back(text(sa, " held rate"));
                if (y < 2041 && at(col(t, sa, 16, 2), y) != -1.0f) f.push_back(text(sa, " 16/2 in ", y));
            }
            // Heavy petrol has no closed formula here, so only its shape is tested: 35 distinct
            // values for the 35 years 2006 to 2040 mean that no year repeats another.
            std::set<float> heavy1;
            for (int y = 2006; y <= 2040; ++y) heavy1.insert(at(col(t, sa, 8, 1), y));
            if (heavy1.size() != 35) f.push_back(text(sa, " heavy petrol future"));
        } else {
            // Schedules: one value per span, shared by the fuels of a class;
            // classes 15 and 20 within 4e-7 apart from four sub-areas.
            for (auto [c, fu] : cols) {
                const Col v = col(t, sa, c, fu), v1 = col(t, sa, c, 1);
                for (int y = 2006; y <= 2040; ++y) {
                    // Comparing with fuel 1 of the same class is enough to show that the fuels
                    // agree with one another. 2041 is left out because there the fuels may part,
                    // as 16/1 and 16/2 do in sub-area 38.
                    if (at(v, y) != at(v1, y)) f.push_back(text(sa, " ", c, "/", fu, " schedule of its class"));
                    if (at(v, y) == 0.0f || at(v, y) == -1.0f) f.push_back(text(sa, " schedule value"));
                }
            }
            // The difference is counted in units of the seventh decimal and rounded, so float
            // noise does not matter. In sub-area 38 the two classes have 0.0087702 and 0.0087704
            // for 2021 to 2030, a distance of 2, and up to 4 is accepted.
            if (sa != 12 && sa != 64 && sa != 68 && sa != 69)
                for (int y = 2006; y <= 2040; ++y)
                    if (std::lround(1e7 * std::fabs(static_cast<double>(at(col(t, sa, 15, 1), y)) - at(col(t, sa, 20, 1), y))) > 4)
                        f.push_back(text(sa, " classes 15 and 20 in ", y));
        }
    }
    // Maps the last year of the opening run to the number of columns ending there. The counts add
    // up to 1980, or 44 columns for each of the 45 sub-areas, so a column that changes its span
    // moves two of the numbers.
    const std::map<int, int> want_ends = {{1978, 90}, {1979, 765}, {1982, 944}, {1996, 180}, {1999, 1}};
    if (open_ends != want_ends) f.push_back("opening spans");
    if (all_c != 785 || close_c != 1305) f.push_back(text(all_c, " constant futures, ", close_c, " constant closes"));
    // Kindred planes share their stated parts; other planes differ in every column.
    const auto subs = old_sub_areas();
    // Holds each plane's columns in the order of cols, so index k means the same class and fuel in
    // every plane and the pair loop need not read the table again.
    std::map<int, std::vector<Col>> plane;
    for (int sa : subs)
        for (auto [c, fu] : cols) plane[sa].push_back(col(t, sa, c, fu));
    for (std::size_t i = 0; i < subs.size(); ++i)
        for (std::size_t j = i + 1; j < subs.size(); ++j) {
            const int a = subs[i], b = subs[j];
            const bool kin = kindred_set(a) >= 0 && kindred_set(a) == kindred_set(b);
            for (std::size_t k = 0; k < cols.size(); ++k) {
                const auto [c, fu] = cols[k];
                const Col& va = plane[a][k];
                const Col& vb = plane[b][k];
                const bool mc66 = c == 16 && fu == 2 && (a == 66 || b == 66);
                // Unrelated planes may agree in single years or stretches, but a column equal over
                // all 73 years is a fault, as it would be if one plane were filled from another's
                // data.
                if (!kin) {
                    if (va == vb) f.push_back(text(a, " and ", b, " share column ", c, "/", fu));
                    continue;
                }
                // Kindred planes may differ in the 1969 to 1996 history of these classes. For the
                // rest the first 28 values must match, heavy diesel must match through 1999 (31
                // values), and the 2041 rates, at index 72, must agree.
                const bool light = c == 1 || c == 2 || c == 3 || c == 17;
                if (!light && !mc66 && !std::equal(va.begin(), va.begin() + 28, vb.begin())) f.push_back(text("kindred ", a, " ", b, " history"));
                if (heavy(c) && fu == 2 && !std::equal(va.begin(), va.begin() + 31, vb.begin())) f.push_back(text("kindred ", a, " ", b, " heavy diesel"));
                if (!mc66 && va[72] != vb[72]) f.push_back(text("kindred ", a, " ", b, " 2041"));
                // Sub-areas 66 and 67 must be equal in every compared column except class 16
                // diesel, where they must differ. Both directions are tested, so making that
                // column equal is a fault as well.
                if (a == 66 && b == 67 && (va == vb) != !(c == 16 && fu == 2)) f.push_back(text("66 and 67 column ", c, "/", fu));
            }
        }
    // Published rows.
    const Col pc1 = col(t, 1, 1, 1), pc38 = col(t, 38, 1, 3);
    expect_runs(pc1, "1969-1979 -0.2426 1980 -0.024 1981 -0.0062 1982 -0.0072 1983 -0.0241 1984 -0.0161 1985 -0.0092 "
                "1986 -0.0147 1987 -0.052 1988 0.0396 1989 0.0035 1990 -0.0053 1991 0.0344 1992 -0.0133 1993 -0.0091 "
                "1994 -0.0114 1995 -0.0342 1996 -0.0313 1997 0.0292 1998 -0.0251 1999 -0.0192925 2000-2005 0 2006-2041 0.026227",
                f, "sub-area 1 class 1");
    if (bits(at(col(t, 1, 1, 2), 1999)) != bits(0.0621994f) || at(col(t, 1, 1, 3), 1999) != -1.0f) f.push_back("sub-area 1 class 1 in 1999");
    // Here the expected numbers are written out, which also guards the formula and constants used
    // for the reciprocal runs above.
    expect_runs(col(t, 1, 10, 2), "2006 -0.0215693 2007 -0.0220448 2008 -0.0225417 2009 -0.0230616 2010 -0.023606 2011 0.021683 "
                "2012 0.0212228 2013 0.0207818 2014 0.0203587 2015 0.0199525 2016 0.0195622 2017 0.0191868 2018 0.0188256 "
                "2019 0.0184778 2020-2041 0.0181425", f, "sub-area 1 heavy diesel");
    expect_runs(pc38, "1969-1979 -0.0212 1980 -0.0297 1981 -0.0375 1982 -0.0546 1983 -0.0829 1984 -0.058 1985 -0.0117 "
                "1986 -0.0602 1987 -0.0546 1988 -0.0227 1989 -0.0375 1990 -0.01 1991 -0.0109 1992 -0.0058 1993 -0.0116 "
                "1994 -0.0111 1995 -0.0114 1996 -0.0111 1997 -0.0252 1998 -0.0206 1999 -1", f, "sub-area 38 class 1");
    if (bits(at(col(t, 38, 1, 1), 1999)) != bits(-0.014296f) || bits(at(col(t, 38, 1, 2), 1999)) != bits(0.0758099f))
        f.push_back("sub-area 38 class 1 in 1999");
    // Each entry lists the columns that share one schedule and its five values, for 2006-2010,
    // 2011-2020, 2021-2030, 2031-2040 and 2041. Classes 8, 13 and 19 petrol share the first four
    // with classes 8, 11 and 19 diesel and part only in 2041, hence two entries.
    const std::pair<std::vector<std::pair<int, int>>, std::string> sched38[] = {
        {{{1, 1}, {1, 2}, {1, 3}}, "0.0103614 0.0131347 0.0118294 0.0105335 0.026227"},
        {{{2, 1}, {2, 2}}, "0.0076955 0.0131764 0.0121547 0.010844 0.026227"},
        {{{3, 1}, {3, 2}}, "0.0045291 0.013331 0.0120282 0.0107248 0.026227"},
        {{{4, 1}, {4, 2}}, "0.0030821 0.0131783 0.0118792 0.0107178 0.026227"},
        {{{5, 1}, {5, 2}}, "0.0093198 0.0132652 0.0119415 0.0106844 0.026227"},
        {{{6, 1}, {7, 2}, {18, 1}}, "0.0091944 0.0137688 0.0129604 0.011779 0.026227"},
        {{{8, 1}, {13, 1}, {19, 1}}, "-0.0114484 0.0067187 0.0018126 -0.0000699 -0.0129"},
        {{{8, 2}, {11, 2}, {19, 2}}, "-0.0114484 0.0067187 0.0018126 -0.0000699 0.0180715"},
        {{{14, 1}, {14, 2}}, "0.0083322 0.0137515 0.012918 0.0117879 0.026227"},
        {{{15, 1}, {15, 2}}, "0.0049915 0.0104791 0.0087702 0.0072539 0.026227"},
        {{{16, 1}}, "0.0091077 0.0127105 0.0112479 0.0099574 0.026227"},
        {{{16, 2}}, "0.0091077 0.0127105 0.0112479 0.0099574 -0.0471"},
        {{{17, 1}, {17, 3}}, "0.0103296 0.0132539 0.0121217 0.0107855 0.026227"},
        {{{20, 1}, {20, 2}}, "0.0049915 0.0104791 0.0087704 0.0072538 0.026227"},
        {{{21, 1}, {21, 2}}, "0.0059195 0.0121878 0.0107783 0.0094833 0.026227"},
    };
    for (const auto& [cfs, vs] : sched38) {
        const auto x = split(vs, " ");
        for (auto [c, fu] : cfs)
            expect_runs(col(t, 38, c, fu), "2006-2010 " + x[0] + " 2011-2020 " + x[1] + " 2021-2030 " + x[2] + " 2031-2040 " +
                        x[3] + " 2041 " + x[4], f, text("sub-area 38 schedule ", c, "/", fu));
    }
    // Class 21 has one history across the 45 older planes, for petrol and diesel alike, so the
    // same text serves for each of them.
    for (int sa : old_sub_areas())
        for (int fu = 1; fu <= 2; ++fu)
            expect_runs(col(t, sa, 21, fu), "1969-1978 -0.1968 1979 0.7238 1980 -0.2352 1981 -0.0734 1982 -0.2819 1983 -0.1028 "
                        "1984 0.1117 1985 -0.0538 1986 -0.0556 1987 -0.0629 1988 0.0816 1989 0.1181 1990 0.1825 1991 -0.2326 "
                        "1992 -0.0892 1993 -0.1901 1994 0.0918 1995 0.018 1996 0.0638", f, text(sa, " class 21"));
    expect_runs(col(t, 66, 16, 2), "1969-1999 -1 2000-2005 0 2006-2041 -1", f, "sub-area 66 class 16 diesel");
    expect_runs(col(t, 67, 16, 2), "1999 -1 2006-2040 -1 2041 -0.0174", f, "sub-area 67 class 16 diesel");
    expect_runs(col(t, 14, 15, 2), "1999 57.509594", f, "sub-area 14 class 15 diesel");
    expect_runs(col(t, 12, 15, 1), "2006-2041 0.026227", f, "sub-area 12 class 15");
    expect_runs(col(t, 64, 1, 1), "1999 0.4221593", f, "sub-area 64 class 1");
    return f;
}

// Sub-areas 48..62.
Faults check_new_growth(const PopGrowthRateTable& t) {
    // Tests structure more than values: the range, how fuels and classes depend on one another,
    // and the stretches in which the future is constant. The published rows at the end then pin
    // actual numbers for selected columns.
    Faults f;
    std::map<Col, int> owner;  // no column is shared between two sub-areas
    for (int sa = 48; sa <= 62; ++sa) {
        const float top = sa <= 55 ? 0.7337f : 0.7238f;
        float max_seen = -2;
        for (auto [c, fu] : legacy_columns()) {
            const Col v = col(t, sa, c, fu), v1 = col(t, sa, c, 1);
            // emplace keeps an existing entry, so the value read back is the first sub-area that
            // had this column. Equal columns within one sub-area are accepted; the same column in
            // a second sub-area is a fault.
            if (owner.emplace(v, sa).first->second != sa) f.push_back(text(sa, " ", c, "/", fu, " shared with another sub-area"));
            for (int y = 1969; y <= 2041; ++y) {
                const float x = at(v, y);
                max_seen = std::max(max_seen, x);
                // Three places where 1997 is a genuine zero. Without the exemption the rule that
                // only 2000 to 2005 are zero would report them; the class 15 row of sub-area 62
                // below shows one.
                const bool zero97 = y == 1997 && ((sa == 50 && c == 20) || ((sa == 56 || sa == 62) && c == 15));
                if ((x == 0.0f) != ((y >= 2000 && y <= 2005) || zero97)) f.push_back(text(sa, " ", c, "/", fu, " zero in ", y));
                if (x < -1.0f || x > top) f.push_back(text(sa, " ", c, "/", fu, " out of range"));
                // A rate of -1 lies outside both bands, so it is passed over here; the range test
                // above still admits it as the lower limit.
                if (y >= 2006 && y <= 2040 && x != -1.0f) {
                    const bool in = sa <= 55 ? (x >= -0.03f && x <= 0.06f) : (x >= -0.1566963f && x <= 0.0590089f);
                    if (!in) f.push_back(text(sa, " ", c, "/", fu, " future out of range"));
                }
                // Fuel 2 and 3 follow fuel 1 outside the stated years.
                const bool own = y == 1999 || (fu == 2 && heavy(c) && y <= 1998) ||
                                 (fu == 2 && y == 2041 && (heavy(c) || c == 16)) ||
                                 (fu == 2 && sa == 56 && y >= 2006 && y <= 2040 && (heavy(c) || c == 16));
                // In the exempt years a fuel may have its own rate but need not. The 2006 to 2040
                // exemption holds for sub-area 56 alone, where class 16 diesel is -1; in the other
                // planes of this group that column must repeat petrol in those years.
                if (fu != 1 && !own && x != at(v1, y)) f.push_back(text(sa, " ", c, "/", fu, " off fuel 1 in ", y));
            }
            const int end = opening_end(v);
            // The order of the cases matters little, but the fuel does: heavy diesel keeps its
            // first value to 1979, while heavy petrol falls through to 1982 with the remaining
            // classes.
            const int want_end = c == 21 ? 1978 : (c == 1 || c == 2 || c == 3 || c == 17 || (heavy(c) && fu == 2)) ? 1979
                                 : (c == 15 || c == 20) ? 1996 : 1982;
            if (end != want_end) f.push_back(text(sa, " ", c, "/", fu, " opening to ", end));
            if (heavy(c) && fu == 2 && at(v, 1999) != at(v, 1998)) f.push_back(text(sa, " heavy diesel 1999"));
            const bool closes_c = !heavy(c) && !(c == 16 && fu == 2);
            if ((at(v, 2041) == C) != closes_c) f.push_back(text(sa, " ", c, "/", fu, " 2041"));
            // A jump is required between 2040 and 2041. Sub-area 56 is exempt because some of its
            // columns hold one rate to the end, such as class 1 petrol at 0.026227 from 2006 to
            // 2041.
            if (sa != 56 && at(v, 2041) == at(v, 2040)) f.push_back(text(sa, " ", c, "/", fu, " 2041 equals 2040"));
        }
        if (max_seen > top) f.push_back(text(sa, " maximum"));
        for (auto [c, fu] : {std::pair{1, 3}, {17, 3}, {16, 2}})
            if (at(col(t, sa, c, fu), 1999) != -1.0f) f.push_back(text(sa, " ", c, "/", fu, " not -1 in 1999"));
        if (at(col(t, sa, 21, 1), 1979) != 0.7238f) f.push_back(text(sa, " class 21 in 1979"));
        // Stretches: one value each, neighbours differing.
        std::vector<std::pair<int, int>> st;
        // Sub-area 56 matches none of the branches, so its list stays empty and the stretch loop
        // does nothing for it; its futures are covered by the published rows instead.
        if (sa <= 55) st = {{2006, 2008}, {2009, 2010}, {2011, 2015}, {2016, 2020}, {2021, 2030}, {2031, 2040}};
        else if (sa == 57) st = {{2006, 2010}, {2011, 2020}, {2021, 2030}, {2031, 2040}};
        else if (sa >= 58) st = {{2006, 2007}, {2008, 2010}, {2011, 2013}, {2014, 2015}, {2016, 2020}, {2021, 2023},
                                 {2024, 2030}, {2031, 2035}, {2036, 2040}};
        for (auto [c, fu] : legacy_columns()) {
            const Col v = col(t, sa, c, fu);
            for (std::size_t i = 0; i < st.size(); ++i) {
                for (int y = st[i].first; y <= st[i].second; ++y)
                    if (at(v, y) != at(v, st[i].first)) f.push_back(text(sa, " ", c, "/", fu, " within a stretch"));
                if (i > 0) {
                    const bool same = at(v, st[i].first) == at(v, st[i - 1].first);
                    // In sub-areas 48 to 55 the value of 2011-2015 carries on through 2016-2020,
                    // as 0.0176955 does for class 1 in sub-area 50. Sub-area 49 changes there,
                    // from 0.026479 to 0.022016, and must do so. At all other boundaries the value
                    // has to change.
                    const bool want_same = sa <= 55 && sa != 49 && st[i].first == 2016;
                    if (same != want_same) f.push_back(text(sa, " ", c, "/", fu, " stretch at ", st[i].first));
                }
            }
        }
        // Identical columns within a fuel: classes 6, 7, 18 and the heavy classes only.
        for (int fu = 1; fu <= 2; ++fu) {
            // 21 classes less the repeats give the count: 6, 7 and 18 are one column (two repeats)
            // and the seven heavy classes another (six), so 21 - 2 - 6 = 13. In sub-area 56 class
            // 14 joins class 6, which leaves 12.
            std::set<Col> distinct;
            for (int c = 1; c <= 21; ++c) distinct.insert(col(t, sa, c, fu));
            if (distinct.size() != (sa == 56 ? 12u : 13u)) f.push_back(text(sa, " fuel ", fu, ": ", distinct.size(), " columns"));
            if (col(t, sa, 7, fu) != col(t, sa, 6, fu) || col(t, sa, 18, fu) != col(t, sa, 6, fu) ||
                col(t, sa, 19, fu) != col(t, sa, 8, fu) || (sa == 56 && col(t, sa, 14, fu) != col(t, sa, 6, fu)))
                f.push_back(text(sa, " fuel ", fu, " class families"));
        }
    }
    // Published rows.
    expect_runs(col(t, 48, 1, 1), "1969-1979 -0.0171 1980 -0.0287 1981 -0.0503 1982 -0.0794 1983 -0.0185 1984 -0.0444 "
                "1985 0.0072 1986 -0.0928 1987 -0.0431 1988 -0.0232 1989 -0.028 1990 -0.0465 1991 -0.0322 1992 -0.0382 "
                "1993 -0.0283 1994 -0.031 1995 -0.0296 1996 -0.0381 1997 -0.0082 1998 -0.032 1999 -0.0302328 2000-2005 0 "
                "2006-2008 0.0085582 2009-2010 0.0253663 2011-2020 0.0212484 2021-2030 0.0195659 2031-2040 0.0183316 2041 0.026227",
                f, "sub-area 48 class 1");
    expect_runs(col(t, 48, 1, 2), "1999 0.0511267", f, "sub-area 48 class 1 diesel");
    // Each row holds the sub-area, the rate of 1969 to 1979 and then the six stretches from 2006
    // to 2040. The value for 2041 is the same for all of them and is added where the run text is
    // built.
    const char* const class1[] = {
        "49 -0.0889 0.0023296 0.0447601 0.026479 0.022016 0.0212497 0.019486",
        "50 0.003 0.0015334 0.0444483 0.0176955 0.0176955 0.0188276 0.0180866",
        "51 -0.0418 0.0590629 0.0418372 0.026191 0.026191 0.0201922 0.0184464",
        "52 -0.0264 0.0004314 0.038737 0.0231945 0.0231945 0.0293177 0.0296096",
        "53 -0.0278 0.0004061 0.0512305 0.0216173 0.0216173 0.0214037 0.0207113",
        "54 -0.0243 -0.0095501 0.0254837 0.0165526 0.0165526 0.0181449 0.0169569",
        "55 -0.0271 0.0187562 0.0462599 0.019549 0.019549 0.0205908 0.0201958",
    };
    for (const char* row : class1) {
        const auto x = split(row, " ");
        expect_runs(col(t, std::stoi(x[0]), 1, 1), "1969-1979 " + x[1] + " 2006-2008 " + x[2] + " 2009-2010 " + x[3] +
                    " 2011-2015 " + x[4] + " 2016-2020 " + x[5] + " 2021-2030 " + x[6] + " 2031-2040 " + x[7] +
                    " 2041 0.026227", f, text("sub-area ", x[0], " class 1"));
    }
    expect_runs(col(t, 56, 1, 1), "1969-1979 -0.0476 1980 -0.0351 1981 -0.0375 1982 -0.0667 1983 -0.0702 1984 -0.0729 "
                "1985 0.0198 1986 -0.0462 1987 -0.0621 1988 -0.0443 1989 -0.0251 1990 -0.0165 1991 -0.0488 1992 0.0099 "
                "1993 0.0135 1994 0.0099 1995 -0.021 1996 -0.0157 1997 -0.0178 1998 -0.0223 1999 -0.0223953 2000-2005 0 "
                "2006-2041 0.026227", f, "sub-area 56 class 1");
    expect_runs(col(t, 56, 1, 2), "1999 0.0625632", f, "sub-area 56 class 1 diesel");
    expect_runs(col(t, 56, 16, 2), "1999 -1 2000-2005 0 2006-2040 -1 2041 -0.0141", f, "sub-area 56 class 16 diesel");
    // The last year before the hold is included on purpose: the rate of 2020 must be the one that
    // continues to 2041.
    expect_runs(col(t, 56, 10, 2), "2020-2041 0.0231182", f, "sub-area 56 heavy diesel");
    expect_runs(col(t, 57, 1, 1), "2006-2010 0.030027 2011-2020 0.017141 2021-2030 0.0048672 2031-2040 0.0030739 2041 0.026227",
                f, "sub-area 57 class 1");
    expect_runs(col(t, 58, 1, 1), "2006-2007 0.0019249 2008-2010 0.0187732 2011-2013 0.0128678 2014-2015 0.0115795 "
                "2016-2020 0.0077662 2021-2023 0.0065627 2024-2030 0.0059454 2031-2035 0.0047773 2036-2040 0.0044376 "
                "2041 0.026227", f, "sub-area 58 class 1");
    expect_runs(col(t, 62, 1, 1), "2006-2007 -0.0175111 2008-2010 0.0313843 2011-2013 0.0179139 2014-2015 0.0149451 "
                "2016-2020 0.0161203 2021-2023 0.0107585 2024-2030 0.0140863 2031-2035 0.0084991 2036-2040 0.0073755 "
                "2041 0.026227", f, "sub-area 62 class 1");
    // Neighbouring stretches can be very close, 0.0279792 and then 0.0279785, so the tests for a
    // change of value must stay exact; a tolerance would take them for one stretch.
    expect_runs(col(t, 62, 15, 1), "1969-1996 -0.02 1997 0 1998 -0.0442 1999 -0.0576716 2000-2005 0 2006-2007 0.0279792 "
                "2008-2010 0.0279785 2011-2013 0.0197917 2014-2015 0.0197909 2016-2020 0.0199147 2021-2023 0.0184187 "
                "2024-2030 0.0228889 2031-2035 0.0209023 2036-2040 0.0209923 2041 0.026227", f, "sub-area 62 class 15");
    return f;
}

namespace {

// Brings the shared table to a known state for each test. Zeroing comes first because the load
// leaves some columns untouched, and values left by an earlier test would survive there. The
// growth reset comes last, in the same order as in the test that fills the areas one by one.
void load() {
    Pop_Growth_Rate().zero();
    Load_Pop_Growth_Defaults();
    Reset_Growth_AllArea();
}

// Prints only the number of faults and the first of them, since a single wrong plane can produce
// thousands.
void expect_sound(const Faults& f) { EXPECT_TRUE(f.empty()) << f.size() << " faults, first: " << (f.empty() ? "" : f.front()); }

TEST(GrowthRateDefaults, TerritoryGroupReadsBackExactly) {
    load();
    expect_sound(check_territory_growth(Pop_Growth_Rate()));
    const PopGrowthRateTable& t = Pop_Growth_Rate();
    // These cells are written as literals and addressed by the named classes, fuels and slot. They
    // would expose a parser error or a wrong class number that the checker and its text had in
    // common. 15.25, for instance, is the last of the seven values of 10/1 for 2002-2008.
    EXPECT_EQ(t(2008, VehClass::PV5, Fuel::Petrol, kTerritorySlot), 15.25f);
    EXPECT_EQ(t(2002, VehClass::TAXI, Fuel::Diesel, kTerritorySlot), 12.11f);
    EXPECT_EQ(t(1997, VehClass::PC, Fuel::Petrol, kTerritorySlot), -0.0102901f);
    EXPECT_EQ(t(2041, VehClass::PC, Fuel::Petrol, kTerritorySlot), 0.01f);
    EXPECT_EQ(t(1997, VehClass::TAXI, Fuel::LPG, kTerritorySlot), -1.0f);
    EXPECT_EQ(t(2041, VehClass::P5, Fuel::Petrol, kTerritorySlot), 0.0579f);
}

TEST(GrowthRateDefaults, OlderPlanesKeepTheirBandsAndRows) {
    load();
    expect_sound(check_old_growth(Pop_Growth_Rate()));
}

TEST(GrowthRateDefaults, PlanesOfSubAreas48To62KeepTheirStructure) {
    load();
    expect_sound(check_new_growth(Pop_Growth_Rate()));
}

// Sub-area 70 is outside the ranges the three checkers visit, so this is where its class 19
// columns are tested, bit for bit.
TEST(GrowthRateDefaults, SpareSubAreaClass19MatchesSubArea38) {
    load();
    const PopGrowthRateTable& t = Pop_Growth_Rate();
    for (int fu = 1; fu <= 2; ++fu) EXPECT_TRUE(bit_same(col(t, 70, 19, fu), col(t, 38, 19, fu))) << fu;
}

TEST(GrowthRateDefaults, LoadRestoresWrittenColumnsAndKeepsTheOthers) {
    load();
    PopGrowthRateTable& t = Pop_Growth_Rate();
    // A copy, not a reference: it must keep the state before the edits below so that the final
    // comparison has something to compare with.
    const PopGrowthRateTable first = t;
    // The cells cover each group of sub-areas, including 44, where the restored value is zero. A
    // load that skipped zero columns would leave 0.5 there.
    for (int sa : {1, 43, 44, 52, 62, 66}) t(2030, VehClass::PLB, Fuel::Diesel, SubArea{sa}) = 0.5f;
    for (int sa : {1, 38, 48, 56, 69}) t(2000, VehClass::LGV3, Fuel::LPG, SubArea{sa}) = 0.25f;  // never written
    // The table is deliberately not zeroed before this call; doing so would wipe the 0.25 marks
    // and hide whether the load itself leaves them alone.
    Load_Pop_Growth_Defaults();
    for (int sa : {1, 38, 48, 56, 69}) {
        EXPECT_EQ(t(2000, VehClass::LGV3, Fuel::LPG, SubArea{sa}), 0.25f) << sa;
        // Puts the marked cell back to its earlier value once it has been read, so the comparison
        // of the whole table sees only what the load did.
        t(2000, VehClass::LGV3, Fuel::LPG, SubArea{sa}) = 0.0f;
    }
    EXPECT_TRUE(bit_equal(t, first));
}

TEST(GrowthRateDefaults, SubAreasFilledInAnyOrderGiveTheSameTable) {
    load();
    const PopGrowthRateTable forward = Pop_Growth_Rate();
    // Clears the values of the first load; otherwise an area that the reversed fill failed to
    // write would still match.
    Pop_Growth_Rate().zero();
    // Goes from 69 down to 1, so a fill that depended on a lower-numbered area already being
    // present, or overwrote a neighbour, would give a different table.
    for (int sa = 69; sa >= 1; --sa) Fill_GrowthRate_Area(sa);
    Fill_GrowthRate_Area(70);  // no built-in plane: nothing is written
    Reset_Growth_AllArea();
    EXPECT_TRUE(bit_equal(Pop_Growth_Rate(), forward));
}

// Tests the checkers themselves: a checker that had stopped finding anything would let the other
// tests pass. Each case shifts one cell by 0.001 and expects at least one fault.
TEST(GrowthRateDefaults, CheckersCatchAStrayRate) {
    load();
    PopGrowthRateTable& t = Pop_Growth_Rate();
    // Each cell is paired with the checker that covers its sub-area. The cases hit different
    // rules: 2003 lies in the zero years, 2013 in the reciprocal run of sub-area 24, and 2030
    // inside a stretch of sub-area 60.
    const struct {
        int y, c, f, sa;
        Faults (*check)(const PopGrowthRateTable&);
    } cells[] = {{2000, 5, 2, 43, check_territory_growth}, {1990, 21, 1, 43, check_territory_growth},
                 {2003, 3, 1, 7, check_old_growth},        {1985, 6, 2, 20, check_old_growth},
                 {2013, 8, 2, 24, check_old_growth},       {1990, 14, 1, 50, check_new_growth},
                 {2030, 7, 2, 60, check_new_growth}};
    for (const auto& x : cells) {
        float& v = t(x.y, cls(x.c), fuel(x.f), SubArea{x.sa});
        const float keep = v;
        v = keep + 0.001f;
        EXPECT_FALSE(x.check(t).empty()) << x.sa << " " << x.c << "/" << x.f << " " << x.y;
        // Restoring the cell keeps the cases independent; otherwise a later one could pass because
        // of an earlier shift.
        v = keep;
    }
}

// The auxiliary base population is cleared to +0.0 whatever it held.
TEST(AuxPopulationReset, ClearsEverySliceToPositiveZero) {
    PopBaseTable& aux = POP_BASE_AUX();
    PopBaseTable& base = POP_BASE();
    // -0.0 equals zero under == and shows up only in its bits, while NaN and infinity would
    // survive a clearing done by multiplying with zero.
    const float seeds[] = {std::numeric_limits<float>::quiet_NaN(), -0.0f, std::numeric_limits<float>::infinity(), 12.0f};
    // Marks one cell in 997 and cycles through the four seeds, which spreads them over the whole
    // array, the spare slice included, without filling it.
    for (std::size_t i = 0; i < aux.size(); i += 997) aux.data()[i] = seeds[(i / 997) % 4];
    aux(Age{10}, VehClass::TAXI, Fuel::Petrol, 2016, kTerritorySlot) = 5.0f;
    aux(Age{1}, VehClass::PC, Fuel::Petrol, 2002, kSpareSlot) = 3.0f;
    base(Age{2}, VehClass::PC, Fuel::Diesel, 2010, SubArea{12}) = 7.0f;
    // Taken after the mark in the base table is set, so the comparison below would notice both a
    // cleared mark and a stray write.
    const PopBaseTable base_before = base;
    for (int b = 1; b <= kBasinCount; ++b) Zero_Pop2_Group(b);
    // Cells per sub-area slot. Reading the first 69 slices from the raw data relies on the
    // sub-area being the outermost index in storage; a change of layout would make this range mean
    // something else.
    constexpr std::size_t slice = PopBaseTable::size() / kSubAreaSlots;
    for (std::size_t i = 0; i < 69 * slice; ++i)
        if (std::bit_cast<std::uint32_t>(aux.data()[i]) != 0u) {
            ADD_FAILURE() << "cell " << i << " not +0.0";
            // One failure is enough; without the break a clearing that did nothing could report a
            // huge number of cells.
            break;
        }
    EXPECT_EQ(aux(Age{1}, VehClass::PC, Fuel::Petrol, 2002, kSpareSlot), 3.0f);  // the spare slice is its driver's
    EXPECT_TRUE(bit_equal(base, base_before));
    // Unlike the group clearing, this has to clear the spare slice too, so the loop below runs
    // over all cells with no limit at 69 slices.
    Reset_PopArrays();
    for (float x : aux.raw())
        if (std::bit_cast<std::uint32_t>(x) != 0u) {
            ADD_FAILURE() << "not +0.0 after the reset";
            break;
        }
    // The table is shared by the whole test program, so the mark of 7 is removed before other
    // tests use it.
    base.zero();
}

}  // namespace
