// The built-in annual mileage accrual by age: the load writes exactly the
// columns of each sub-area's layout, the territory's curves and the given
// rows read back exactly, the curve rules re-derive every rule-made column,
// and the made columns meet their shapes and the whole array's counts.
#include "data/default_tables.hpp"
#include "data/defaults/fills.hpp"
#include "plane_checks.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace zanto;
using namespace zanto::data;

namespace {

using namespace zanto::test::planes;
using Col = std::array<double, 45>;


// Picks the 45 ages of one sub-area, class and fuel, with age 1 at index 0. Widening float to
// double is exact, so the checks below can compare columns with == and need no tolerance.
Col col(const AccrualAgeTable& t, int sa, int c, int f) {
    Col v{};
    for (int n = 1; n <= 45; ++n) v[static_cast<std::size_t>(n - 1)] = t(Age{n}, fuel(f), cls(c), SubArea{sa});
    return v;
}

// Halves go up, toward positive infinity. Curves here must be rounded this way throughout, since
// one mile of difference is a fault.
double rnd(double x) { return std::floor(x + 0.5); }

// At age 1 the logarithm is 0, so the column starts at a itself, rounded: 19513.1 gives 19513.
Col log_curve(double a, double b) {
    Col v{};
    for (int n = 1; n <= 45; ++n) v[static_cast<std::size_t>(n - 1)] = rnd(a - b * std::log(n));
    return v;
}

// The base is already in whole miles and is rounded again after the factor. For sub-area 27,
// 0.964253 * 19513 = 18815.47 becomes 18815, the value that GivenValuesReadBack expects for class
// 3 at age 1.
Col scaled(double k, const Col& base) {
    Col v{};
    for (std::size_t i = 0; i < 45; ++i) v[i] = rnd(k * base[i]);
    return v;
}

Col constant(double x) {
    Col v{};
    v.fill(x);
    return v;
}

// The common bases of the stepped curves (whole miles, held from the stated age).
Col step_base(int which) {
    Col v{};
    for (int n = 1; n <= 45; ++n) {
        double x = 0;
        // Clamping m to 35, 32 or 33 holds a polynomial at its value for that age. Without the
        // clamp the cubic and quartic terms would go on changing it. Case 4 uses n itself and so
        // falls through all 45 years.
        int m = n;
        // The selectors are labels of bases, not class numbers: old_rules gives base 18 to class
        // 15, group_rules to class 18. An unknown selector leaves the column at zero.
        switch (which) {
            case 1: m = std::min(n, 35); x = 22587.02 - 832.518 * m + 1.9173 * m * m + 0.1535 * m * m * m; break;
            case 2: m = std::min(n, 32); x = 23834.03 + 398.47 * m - 145.3 * m * m + 6.141 * m * m * m - 0.082 * m * m * m * m; break;
            case 3: m = std::min(n, 33); x = 76222.07 - 5758.304 * m + 178.08 * m * m - 2.1268 * m * m * m; break;
            case 4: x = 4103.8 * std::pow(0.936696, n); break;
            case 18: x = 37739; break;
            case 20: x = 12715; break;
            default: break;
        }
        v[static_cast<std::size_t>(n - 1)] = rnd(x);
    }
    return v;
}

Col stepped(int which, double kb, double ka, double k = 0) {
    Col v = step_base(which);
    for (double& x : v) {
        x = rnd(rnd(x * kb) * ka);
        if (k != 0) x = rnd(x * k);
    }
    return v;
}

// Takes the column by value, so the caller's curve stays as it was and only the returned copy has
// the changed cell.
Col with(Col v, int age, double x) {
    v[static_cast<std::size_t>(age - 1)] = x;
    return v;
}

// Given curves, ages 1..45.
const Col kRef3 = log_curve(19513.1, 3451.47);
// These references are rounded before any sub-area factor is applied; scaled then rounds a second
// time.
const Col kRef4 = log_curve(19957.02, 3580.65);
const Col kRef5 = log_curve(20023.05, 3747.97);
const Col kRef21 = log_curve(5218.42, 632.66);
// Rises to its peak of 86460 at age 3 and stays at 3636 from age 35, the shape that
// check_accrual_age asks of diesel class 8.
const Col kRefDiesel = {80705, 85152, 86460, 85386, 82571, 78547, 73755, 68546, 63199, 57926, 52881, 48169,
                        43854, 39965, 36504, 33452, 30772, 28417, 26335, 24469, 22764, 21171, 19645, 18150,
                        16662, 15164, 13653, 12136, 10629, 9159,  7759,  6467,  5324,  4369,  3636,  3636,
                        3636,  3636,  3636,  3636,  3636,  3636,  3636,  3636,  3636};

struct TerritoryCurve {
    int cls;
    // The miles driven up to age n are a * n^p, and the column holds the difference between one
    // age and the age before.
    double a, p;
    Col values;
};
// Classes 2, 8 and 14 are missing because they are constants, and those from 17 on because they
// are zero; check_accrual_age tests both apart from this table.
const TerritoryCurve kTerritory[] = {
    {1, 11234.46, 0.7905, {11234, 8197, 7342, 6837, 6484, 6216, 6001, 5824, 5673, 5542, 5427, 5324, 5232, 5148, 5072, 5001, 4936, 4876, 4819, 4767, 4717, 4670, 4626, 4584, 4544, 4506, 4470, 4435, 4402, 4371, 4340, 4311, 4283, 4256, 4229, 4204, 4180, 4156, 4133, 4111, 4090, 4069, 4049, 4029, 4010}},
    {3, 22134.8, 0.8613, {22135, 18077, 16807, 16033, 15480, 15053, 14708, 14418, 14170, 13952, 13760, 13587, 13431, 13288, 13157, 13036, 12923, 12818, 12720, 12627, 12540, 12457, 12379, 12305, 12234, 12166, 12101, 12039, 11980, 11923, 11868, 11815, 11763, 11714, 11666, 11620, 11576, 11532, 11490, 11449, 11410, 11371, 11334, 11297, 11262}},
    {4, 22662.9, 0.8613, {22663, 18508, 17208, 16415, 15849, 15413, 15059, 14762, 14508, 14285, 14088, 13911, 13751, 13605, 13471, 13347, 13232, 13124, 13023, 12929, 12839, 12755, 12674, 12598, 12526, 12456, 12390, 12326, 12266, 12207, 12151, 12096, 12044, 11994, 11945, 11897, 11852, 11807, 11764, 11723, 11682, 11643, 11604, 11567, 11530}},
    {5, 30870.53, 0.8613, {30871, 25211, 23441, 22360, 21589, 20994, 20512, 20108, 19762, 19459, 19190, 18950, 18732, 18533, 18350, 18181, 18024, 17877, 17740, 17611, 17489, 17374, 17265, 17161, 17062, 16967, 16877, 16791, 16708, 16628, 16551, 16477, 16406, 16337, 16271, 16206, 16144, 16084, 16025, 15968, 15913, 15859, 15807, 15756, 15706}},
    {6, 20458.96, 0.9795, {20459, 19882, 19669, 19533, 19432, 19352, 19286, 19229, 19180, 19136, 19097, 19061, 19028, 18998, 18971, 18945, 18920, 18898, 18876, 18856, 18836, 18818, 18800, 18784, 18768, 18752, 18738, 18723, 18710, 18696, 18684, 18671, 18659, 18648, 18636, 18626, 18615, 18605, 18595, 18585, 18575, 18566, 18557, 18548, 18539}},
    {7, 20468.6, 0.9795, {20469, 19891, 19679, 19542, 19441, 19361, 19295, 19238, 19189, 19145, 19106, 19070, 19037, 19007, 18980, 18954, 18929, 18907, 18885, 18865, 18845, 18827, 18809, 18793, 18777, 18761, 18746, 18732, 18718, 18705, 18692, 18680, 18668, 18656, 18645, 18634, 18624, 18613, 18603, 18594, 18584, 18575, 18566, 18557, 18548}},
    {9, 40778.8, 0.7085, {40779, 25858, 22176, 20079, 18651, 17587, 16748, 16063, 15486, 14991, 14560, 14179, 13838, 13531, 13252, 12996, 12762, 12544, 12343, 12155, 11979, 11814, 11658, 11511, 11372, 11240, 11115, 10996, 10882, 10773, 10669, 10569, 10473, 10381, 10292, 10207, 10124, 10045, 9968, 9894, 9822, 9753, 9685, 9620, 9556}},
    {10, 36269.7, 0.7085, {36270, 22999, 19724, 17859, 16589, 15642, 14896, 14286, 13774, 13334, 12950, 12611, 12308, 12035, 11786, 11559, 11350, 11157, 10978, 10811, 10654, 10507, 10369, 10238, 10115, 9997, 9886, 9780, 9678, 9582, 9489, 9400, 9315, 9233, 9154, 9078, 9005, 8934, 8866, 8800, 8736, 8674, 8614, 8556, 8499}},
    {11, 32807.33, 0.9166, {32807, 29122, 27876, 27096, 26531, 26089, 25727, 25421, 25157, 24925, 24717, 24530, 24360, 24204, 24060, 23927, 23802, 23686, 23576, 23473, 23375, 23282, 23194, 23110, 23030, 22953, 22880, 22809, 22741, 22676, 22613, 22552, 22494, 22437, 22382, 22329, 22277, 22227, 22178, 22131, 22085, 22040, 21996, 21953, 21912}},
    {12, 27382.939, 0.9908, {27383, 27035, 26905, 26821, 26759, 26709, 26668, 26633, 26602, 26575, 26550, 26528, 26508, 26489, 26472, 26455, 26440, 26426, 26412, 26400, 26388, 26376, 26365, 26354, 26344, 26335, 26325, 26316, 26308, 26299, 26291, 26283, 26276, 26269, 26261, 26255, 26248, 26241, 26235, 26229, 26223, 26217, 26211, 26205, 26200}},
    {13, 27304.3, 0.9908, {27304, 26957, 26828, 26744, 26682, 26632, 26591, 26556, 26526, 26499, 26474, 26452, 26432, 26413, 26396, 26380, 26364, 26350, 26337, 26324, 26312, 26300, 26289, 26279, 26269, 26259, 26250, 26241, 26232, 26224, 26216, 26208, 26200, 26193, 26186, 26179, 26172, 26166, 26160, 26153, 26147, 26142, 26136, 26130, 26125}},
    {15, 63219.884, 0.92965, {63220, 57202, 55131, 53828, 52879, 52136, 51525, 51008, 50560, 50166, 49813, 49495, 49206, 48940, 48694, 48466, 48253, 48054, 47866, 47690, 47522, 47363, 47212, 47067, 46930, 46798, 46671, 46550, 46433, 46320, 46212, 46107, 46006, 45908, 45813, 45721, 45632, 45545, 45461, 45379, 45299, 45221, 45146, 45072, 45000}},
    {16, 7673.63, 0.7103, {7674, 4882, 4190, 3796, 3528, 3328, 3170, 3041, 2933, 2840, 2758, 2687, 2622, 2565, 2512, 2464, 2420, 2379, 2341, 2305, 2272, 2241, 2212, 2184, 2158, 2133, 2109, 2087, 2065, 2045, 2025, 2006, 1988, 1971, 1954, 1938, 1922, 1907, 1893, 1879, 1865, 1852, 1840, 1827, 1815}},
};

// The older planes: K, the two light bases, constants of classes 15 and 20.
struct OldRow {
    int sa;
    // k scales most columns of the plane; a1, b1 and a2, b2 are the log_curve arguments of classes
    // 1 and 2. c15 and c20 are final miles and are not multiplied by k.
    double k, a1, b1, a2, b2, c15, c20;
};
// Covers sub-areas 24 to 38 and 48 to 64, 32 planes. The others outside basin 12 have no exact
// rule here and are checked by shape, shared curves and distinctness.
const OldRow kOld[] = {
    {24, 1, 19730, 4111.55, 20099, 4066.033, 38891, 13103},
    {25, 1, 19730, 4111.55, 20099, 4066.033, 38485, 12967},
    {26, 1, 19730, 4111.55, 20099, 4066.033, 38012, 12808},
    {27, 0.964253, 17708, 3234.91, 19628, 3660.05, 37311, 12571},
    {28, 1, 19146, 3607.257, 19175, 3633.9, 39643, 13356},
    {29, 1, 25574, 6253.92, 25680, 6136.555, 37761, 12723},
    {30, 0.9803535, 18378, 3578.17, 20175, 4062.31, 37068, 12489},
    {31, 0.9753066, 19236, 3963.21, 20222, 4142.26, 35377, 11919},
    {32, 1, 19730, 4111.55, 20099, 4066.033, 37205, 12535},
    {33, 2.037903, 19973.06, 4095.69, 20977.88, 4281.17, 74650, 25150},
    {34, 0.938438, 17674, 3077.49, 19338, 3486.18, 35700, 12028},
    {35, 1, 19438, 3897.1, 21350, 4520.92, 38149, 12853},
    {36, 1.0597665, 19146, 3607.257, 19175, 3633.9, 41612, 14020},
    {37, 0.9674163, 21155, 4259.9, 22697, 4798.3, 36085, 12158},
    {38, 1.139544, 18435, 3610.3, 19269, 3593.493, 46057, 15518},
    {48, 1.060631, 20437, 4140.521, 20337, 3862.283, 45031, 15172},
    {49, 1.1248933, 18931, 3740.79, 19975, 3922.42, 54025, 18201},
    {50, 1.137636, 21221, 4333.99, 18946, 3135.515, 56874, 19162},
    {51, 1.243546, 19207, 3684.76, 23851, 5337.1, 59286, 19975},
    {52, 1.3096524, 21047, 4299.11, 21690, 4545.26, 70123, 23626},
    {53, 1.076542, 20637, 4245.82, 20952, 4075.67, 47257, 15923},
    {54, 0.956198, 20889, 4565.394, 21272, 4473.176, 38322, 12912},
    {55, 0.94729652, 19194, 3473.4, 19325, 3225.3, 41782, 14077},
    {56, 1, 18376, 3252.3, 17901, 2744.94, 37492, 12632},
    {57, 1.0767525, 18052, 3392.73, 15824, 2083.41, 44899, 15128},
    {58, 0.874647, 19610, 4152.13, 19030, 3442.95, 30054, 10125},
    {59, 1.0068378, 18360, 3447.55, 17715, 2605.9, 35550, 11978},
    {60, 1.034212, 18944, 3954.16, 19853, 3822.93, 35708, 12031},
    {61, 1.177362, 20580, 4215.074, 20888, 3775.63, 40952, 13797},
    {62, 0.95078, 20999, 4113.6861, 21057, 3797.8057, 35123, 11834},
    {63, 1, 20999, 4113.6861, 21057, 3797.8057, 38567, 12994},
    {64, 0.943655, 20580, 4215.074, 20888, 3775.63, 46177, 15558},
};
// Factors of classes 4, 5, 21 and the heavy diesel where they are not K (0: K).
struct OldFactors {
    int sa;
    double f4, f5, f21, fd;
};
// In the rows from 58 on class 21 has factor 1, so it stays at the reference curve although K is
// not 1.
const OldFactors kOldFactors[] = {
    {53, 0, 1.07654, 0, 0},
    {58, 1.196606, 1.1966, 1, 1.196603},
    {59, 1.291802, 1.2918, 1, 1.291801},
    {60, 1.096546, 1.0965478, 1, 1.096547},
    {61, 1.047663, 1.047664, 1, 1.047663},
    {62, 1.183936, 1.18394, 1, 1.1839396},
    {64, 1.07414, 1.074145, 1, 1.074145},
};
struct Steps {
    int sa;
    double kb, ka;
};
// Sub-areas of kOld without a row here have no rule for their stepped columns. Those are then
// counted as made, except where old_rules derives them from class 14.
const Steps kOldStepped[] = {
    {24, 1.036776, 0.993967},
    {25, 1.114723, 0.9148163},
    {26, 1.001227, 1.00602},
    {28, 1.0766298, 0.975683},
    {29, 0.9998294, 1.000753},
    {30, 1.044548, 0.959176},
    {31, 0.8958127, 1.072948},
    {32, 0.961488, 1.025324},
    {33, 0.957392, 1.0138306},
    {34, 1.0019957, 1.006031},
    {35, 0.9836316, 1.027684},
    {36, 1.187675, 0.876022},
    {37, 0.969767, 1.019187},
    {56, 1.04916, 0.9469146},
    {63, 0.972904, 1.050418},
};
// Basin 12 apart from the territory: light bases and the two step factors.
struct GroupRow {
    int sa;
    double a1, b1, a2, b2, kb, ka;
};
// Sub-area 43 is left out on purpose: it is the territory, checked against kTerritory.
const GroupRow kGroup[] = {
    {39, 16732.95, 2838.22, 17696.95, 2785.43, 0.9718865, 1.055298},
    {40, 17443.051, 3139.735, 17510.87, 2655.43, 1.0675536, 0.964966},
    {41, 15455.08, 2849.42, 17178.97, 2988.9, 1.086099, 0.97846},
    {42, 16552.01, 2718.73, 14165.99, 1302.68, 1.0164572, 0.9932307},
    {44, 15843.0, 2566.2, 15187.99, 1551.84, 1.165528, 1.026474},
    {45, 16530.97, 2904.24, 16850.03, 2575.79, 1.083371, 0.986953},
    {46, 19973.06, 4095.69, 20977.88, 4281.17, 0.920896, 1.09947},
    {47, 16240.08, 2774.35, 17709.02, 3027.496, 0.9889074, 0.999079},
};

const std::vector<std::pair<int, int>> kLegacyColumns = legacy_columns();

// Includes the territory, sub-area 43, so loops that skip this range skip it as well.
bool basin12(int sa) { return sa >= 39 && sa <= 47; }

// The columns expected from a rule, by (class, fuel); absent: a made column.
using Expect = std::map<std::pair<int, int>, Col>;

// Overwrites an entry that is already there; the rules below depend on this to set a general curve
// first and an exception after it.
void put_all(Expect& e, std::initializer_list<std::pair<int, int>> cols, const Col& v) {
    for (auto cf : cols) e[cf] = v;
}

// Builds the expected columns from general rule to exception, so the order of the steps matters.
// The loaded table is read only for sub-areas 59 to 62, where some columns follow from class 14 of
// the same plane.
Expect old_rules(const AccrualAgeTable& t, const OldRow& r) {
    Expect e;
    double f4 = r.k, f5 = r.k, f21 = r.k, fd = r.k;
    for (const OldFactors& x : kOldFactors)
        if (x.sa == r.sa) {
            // Each factor falls back to K on its own: sub-area 53 changes only class 5 and keeps K
            // for the other three.
            f4 = x.f4 != 0 ? x.f4 : r.k;
            f5 = x.f5 != 0 ? x.f5 : r.k;
            f21 = x.f21 != 0 ? x.f21 : r.k;
            fd = x.fd != 0 ? x.fd : r.k;
        }
    const Col l1 = scaled(r.k, log_curve(r.a1, r.b1));
    const Col l2 = scaled(r.k, log_curve(r.a2, r.b2));
    put_all(e, {{1, 1}, {1, 2}, {1, 3}}, l1);
    put_all(e, {{2, 1}, {2, 2}, {17, 1}, {17, 2}, {17, 3}}, l2);
    // Class 17 has its own last digits of the factor here, enough to move a cell by a mile.
    // Sub-area 58, age 14, base 9944: 0.8746485 gives 8697.505 and so 8698, while K = 0.874647
    // gives 8697.49 and so 8697 for class 2.
    if (r.sa == 58 || r.sa == 64)
        put_all(e, {{17, 1}, {17, 2}, {17, 3}}, scaled(r.sa == 58 ? 0.8746485 : 0.943654, log_curve(r.a2, r.b2)));
    put_all(e, {{3, 1}, {3, 2}}, scaled(r.k, kRef3));
    put_all(e, {{4, 1}, {4, 2}}, scaled(f4, kRef4));
    put_all(e, {{5, 1}, {5, 2}}, scaled(f5, kRef5));
    put_all(e, {{21, 1}, {21, 2}}, scaled(f21, kRef21));
    Col d = scaled(fd, kRefDiesel);
    // The rule alone gives 0.938438 * 78547 = 73711.49, so 73711; the given cell is one mile
    // higher.
    if (r.sa == 34) d = with(d, 6, 73712);
    for (int c : {8, 9, 10, 11, 12, 13, 19}) e[{c, 2}] = d;
    put_all(e, {{15, 1}, {15, 2}}, constant(r.c15));
    put_all(e, {{20, 1}, {20, 2}}, constant(r.c20));
    // Diesel of class 16 must be zero. Entering it keeps the column among the rules, so a stray
    // value is reported and not counted as a made curve.
    e[{16, 2}] = constant(0);
    for (const Steps& s : kOldStepped) {
        if (s.sa != r.sa) continue;
        const Col p = stepped(1, s.kb, s.ka, r.k), q = stepped(2, s.kb, s.ka, r.k);
        for (int c : {6, 7, 14, 18}) {
            e[{c, 1}] = p;
            e[{c, 2}] = q;
        }
        for (int c : {8, 9, 10, 11, 12, 13, 19}) e[{c, 1}] = stepped(3, s.kb, s.ka, r.k);
        e[{16, 1}] = stepped(4, s.kb, s.ka, r.k);
        // A column of -1 cannot equal a loaded one, so the mismatch turns up as a fault of column
        // 15/1. For sub-area 24 both ways agree: 37739 * 1.036776 gives 39127, times 0.993967
        // gives 38891, which is its c15.
        if (stepped(18, s.kb, s.ka, r.k) != constant(r.c15) || stepped(20, s.kb, s.ka, r.k) != constant(r.c20))
            e[{15, 1}] = constant(-1);  // the constants must follow the stepped rule too
        if (r.sa == 33) {
            // One cell sets class 14 apart from classes 6, 7 and 18, which have 6317 at age 31.
            // That makes the one extra curve allowed for sub-area 33 in distinct_extra.
            e[{14, 1}] = with(p, 31, 6318);
            e[{16, 1}] = with(e[{16, 1}], 14, 7312);
        }
    }
    // Classes 6, 7 and 18 are checked as multiples of the loaded class 14, which gets no entry
    // itself and is therefore counted as made.
    if (r.sa >= 59 && r.sa <= 62) {
        const double f = r.sa == 59 ? 1.291802 : r.sa == 60 ? 1.096548 : r.sa == 61 ? 1.047664 : 1.183938;
        const Col p = scaled(f, col(t, r.sa, 14, 1)), q = scaled(f, col(t, r.sa, 14, 2));
        for (int c : {6, 7, 18}) {
            e[{c, 1}] = p;
            e[{c, 2}] = q;
        }
    }
    return e;
}

Expect group_rules(const GroupRow& r) {
    Expect e;
    // All 63 columns start as zero, so a column that no later line sets is required to be empty
    // and a stray value in it is a fault.
    for (int c = 1; c <= 21; ++c)
        for (int f = 1; f <= 3; ++f) e[{c, f}] = constant(0);
    const Col l1 = log_curve(r.a1, r.b1), l2 = log_curve(r.a2, r.b2);
    put_all(e, {{1, 1}, {1, 2}, {1, 3}}, l1);
    put_all(e, {{2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}}, l2);
    if (r.sa == 39) e[{9, 3}] = l2;
    // The references sit one class higher than in old_rules, at classes 4, 5 and 6 in place of 3,
    // 4 and 5, and without a sub-area factor.
    put_all(e, {{4, 1}, {4, 2}}, kRef3);
    put_all(e, {{5, 1}, {5, 2}}, kRef4);
    put_all(e, {{6, 1}, {6, 2}}, kRef5);
    put_all(e, {{21, 1}, {21, 2}}, kRef21);
    for (int c : {7, 8, 9, 17}) {
        e[{c, 1}] = stepped(1, r.kb, r.ka);
        e[{c, 2}] = stepped(2, r.kb, r.ka);
    }
    for (int c = 10; c <= 16; ++c) {
        e[{c, 1}] = stepped(3, r.kb, r.ka);
        // The diesel reference is used as it stands; kb and ka act on the petrol side only.
        e[{c, 2}] = kRefDiesel;
    }
    put_all(e, {{18, 1}, {18, 2}}, stepped(18, r.kb, r.ka));
    put_all(e, {{20, 1}, {20, 2}}, stepped(20, r.kb, r.ka));
    // Only petrol is set; diesel of class 19 keeps the zero from the start of the function.
    e[{19, 1}] = stepped(4, r.kb, r.ka);
    return e;
}

// Highest at age `peak`, falling every year to age `hold`, then held.
bool shape(const Col& v, int peak, int hold) {
    // Index n - 1 holds age n, so each step compares an age with the next. With a peak of 1 this
    // loop does not run, and with a hold of 45 the last loop only compares age 45 with itself. Two
    // equal neighbours before the hold age fail the strict test.
    for (int n = 1; n < peak; ++n)
        if (!(v[static_cast<std::size_t>(n - 1)] < v[static_cast<std::size_t>(n)])) return false;
    for (int n = peak; n < hold; ++n)
        if (!(v[static_cast<std::size_t>(n - 1)] > v[static_cast<std::size_t>(n)])) return false;
    for (int n = hold; n <= 45; ++n)
        if (v[static_cast<std::size_t>(n - 1)] != v[static_cast<std::size_t>(hold - 1)]) return false;
    return true;
}

// Every invariant of the loaded array; empty when it is sound.
Faults check_accrual_age(const AccrualAgeTable& t) {
    Faults f;
    // Whole miles, never negative; sub-area 70 empty.
    for (float x : t.raw())
        if (!(x >= 0.0f) || x != std::floor(x)) {
            // The condition is written as a negated >=, so a NaN, for which each comparison is
            // false, is reported too. One report is enough, hence the break.
            f.push_back(text("not a whole number of miles: ", x));
            break;
        }
    for (int c = 1; c <= 21; ++c)
        for (int fu = 1; fu <= 3; ++fu)
            if (col(t, 70, c, fu) != constant(0)) f.push_back(text("sub-area 70 written: ", c, "/", fu));

    // The territory: its curves by the odometer rule and as listed, in all fuels.
    for (const TerritoryCurve& tc : kTerritory) {
        // At age 1 the subtracted term is 0 to the power p, which is 0, so class 1 starts at
        // 11234.46, rounded to 11234.
        Col rule{};
        for (int n = 1; n <= 45; ++n)
            rule[static_cast<std::size_t>(n - 1)] = rnd(tc.a * (std::pow(n, tc.p) - std::pow(n - 1, tc.p)));
        // The listed values are tested against the formula and the table against the listed
        // values, so a fault tells whether the list or the load is off.
        if (rule != tc.values) f.push_back(text("territory rule of class ", tc.cls));
        for (int fu = 1; fu <= 3; ++fu)
            if (col(t, 43, tc.cls, fu) != tc.values) f.push_back(text("territory class ", tc.cls, " fuel ", fu));
    }
    double total = 0;
    for (int c = 1; c <= 21; ++c)
        for (int fu = 1; fu <= 3; ++fu) {
            const Col v = col(t, 43, c, fu);
            for (double x : v) total += x;
            // -1 marks the classes with curves, already compared above; the others must be
            // constant over all ages and fuels, and zero from class 17 on.
            const double k = c == 2 ? 98568 : c == 8 ? 62670 : c == 14 ? 56491 : c >= 17 ? 0 : -1;
            if (k >= 0 && v != constant(k)) f.push_back(text("territory constant class ", c, " fuel ", fu));
        }
    // Whole miles of this size add up exactly in a double, so the total can be compared without a
    // tolerance.
    if (total != 61867416.0) f.push_back(text("territory total ", total));

    // Basin 12 apart from the territory: every column by its rule, zeros included.
    int zero_cols = 0, value_cols = 0;
    for (const GroupRow& r : kGroup) {
        const Expect e = group_rules(r);
        for (const auto& [cf, v] : e)
            if (col(t, r.sa, cf.first, cf.second) != v) f.push_back(text("sub-area ", r.sa, " column ", cf.first, "/", cf.second));
    }
    for (int sa = 39; sa <= 47; ++sa)
        for (int c = 1; c <= 21; ++c)
            for (int fu = 1; fu <= 3; ++fu) (col(t, sa, c, fu) == constant(0) ? zero_cols : value_cols)++;
    // The eight sub-areas of kGroup have 43 filled columns each and sub-area 39 one more, 345 in
    // all; the territory adds 16 classes in 3 fuels, 48, which makes 393. The other 174 of the 9 *
    // 63 = 567 are zero.
    if (zero_cols != 174 || value_cols != 393) f.push_back(text("basin 12 zero/value columns ", zero_cols, "/", value_cols));

    // The older planes of basins 8 to 11 and 13 to 15: rule columns exactly,
    // counted by rule.
    int n_scaled = 0, n_stepped = 0, n_const = 0, n_zero = 0, n_made = 0;
    // Holds each made curve once, however many columns share it, so a single changed cell in one
    // of them raises the number of curves.
    std::set<Col> made;
    for (const OldRow& r : kOld) {
        const Expect e = old_rules(t, r);
        bool is_stepped = false;
        for (const Steps& s : kOldStepped) is_stepped |= s.sa == r.sa;
        for (auto [c, fu] : kLegacyColumns) {
            const Col v = col(t, r.sa, c, fu);
            const auto it = e.find({c, fu});
            // Without a rule there is nothing to compare cell by cell, so the column only enters
            // the counts and the set of curves.
            if (it == e.end()) {
                ++n_made;
                made.insert(v);
                continue;
            }
            if (it->second != v) f.push_back(text("sub-area ", r.sa, " column ", c, "/", fu, " off its rule"));
            // Sorts by class and fuel, not by which rule produced the column. The zero column is
            // taken first, then classes 15 and 20, which count as stepped or constant depending on
            // the sub-area; what remains is scaled.
            if (c == 16 && fu == 2) ++n_zero;
            else if (c == 15 || c == 20) ++(is_stepped ? n_stepped : n_const);
            else if (is_stepped && (c == 6 || c == 7 || c == 14 || c == 18 || (fu == 1 && ((c >= 8 && c <= 13) || c == 19 || c == 16))))
                ++n_stepped;
            else ++n_scaled;
        }
    }
    // The 15 stepped sub-areas have 20 such columns each, 300; the other 17 have 4 constants each,
    // 68; each of the 32 has one zero column. Scaled are 23 in each of 32 and 6 more in each of 59
    // to 62, 760. Together with 248 made columns that is 1408, or 44 a plane. Adding a row to the
    // tables changes these numbers.
    if (n_scaled != 760 || n_stepped != 300 || n_const != 68 || n_zero != 32 || n_made != 248 || made.size() != 72)
        f.push_back(text("older planes by rule: ", n_scaled, " ", n_stepped, " ", n_const, " ", n_zero, " ", n_made, " (",
                         made.size(), " curves)"));

    // Every plane outside basin 12: the common layout's shapes and groups.
    std::map<int, int> distinct_extra = {{33, 1}, {58, 3}, {64, 3}, {59, 2}, {60, 2}, {61, 2}, {62, 2}};
    int common_layout = 0, with_refs = 0, with_21 = 0;
    for (int sa = 1; sa <= 69; ++sa) {
        if (basin12(sa)) continue;
        std::set<Col> curves;
        for (auto [c, fu] : kLegacyColumns) curves.insert(col(t, sa, c, fu));
        // The common layout has 14 different curves: two light ones, four references, heavy petrol
        // and diesel, petrol and diesel of classes 6, 7, 14 and 18, both columns of class 16, and
        // the constants of 15 and 20. Sub-area 58 has three more, from its own class 17 and the
        // two fuels of class 14.
        const int extra = static_cast<int>(curves.size()) - 14;
        // A plane with another number of curves that is not in distinct_extra gets no message of
        // its own; it shows only in the total of common_layout below.
        if (extra == 0) ++common_layout;
        else if (distinct_extra.count(sa) && distinct_extra[sa] != extra)
            f.push_back(text("sub-area ", sa, ": ", curves.size(), " distinct curves"));
        if (col(t, sa, 1, 3) != col(t, sa, 1, 1) || col(t, sa, 17, 3) != col(t, sa, 17, 1))
            f.push_back(text("sub-area ", sa, ": LPG columns"));
        if (col(t, sa, 16, 2) != constant(0) || col(t, sa, 16, 1) == constant(0))
            f.push_back(text("sub-area ", sa, ": class 16"));
        const bool own_14 = sa == 33 || sa == 51;
        // The ages 35, 32 and 33 in these checks are those at which step_base stops its
        // polynomials.
        if (!own_14 && !shape(col(t, sa, 6, 1), 1, 35)) f.push_back(text("sub-area ", sa, ": petrol 6"));
        if (!shape(col(t, sa, 6, 2), 2, 32)) f.push_back(text("sub-area ", sa, ": diesel 6"));
        if (!shape(col(t, sa, 8, 1), 1, 33)) f.push_back(text("sub-area ", sa, ": petrol 8"));
        if (!shape(col(t, sa, 8, 2), 3, 35)) f.push_back(text("sub-area ", sa, ": diesel 8"));
        // Sub-area 33 is left out because its cell at age 14, 7312, lies above the 3469 of age 13
        // and breaks the steady fall.
        if (sa != 33 && !shape(col(t, sa, 16, 1), 1, 45)) f.push_back(text("sub-area ", sa, ": petrol 16"));
        // In these sub-areas class 14 differs from class 6, so the checks of class 6 above do not
        // cover it.
        if ((sa >= 58 && sa <= 62) || sa == 64)
            if (!shape(col(t, sa, 14, 1), 1, 35) || !shape(col(t, sa, 14, 2), 2, 32))
                f.push_back(text("sub-area ", sa, ": own class 14"));
        // Adds 1 only if all four columns equal their references unscaled, which a plane with a K
        // other than 1 does not meet.
        with_refs += col(t, sa, 3, 1) == kRef3 && col(t, sa, 4, 1) == kRef4 && col(t, sa, 5, 1) == kRef5 &&
                     col(t, sa, 8, 2) == kRefDiesel;
        // Counted apart because class 21 can stay at factor 1 where K is not 1, as in the last six
        // rows of kOldFactors.
        with_21 += col(t, sa, 21, 1) == kRef21;
    }
    if (common_layout != 50) f.push_back(text(common_layout, " planes in the common layout"));
    // The heavy curves and the constants of classes 15 and 20 differ from
    // one sub-area to the next.
    for (auto [c, fu] : {std::pair{6, 1}, {6, 2}, {8, 1}, {16, 1}, {15, 1}, {20, 1}}) {
        // insert reports false when an equal column is already in the set, so a plane copied to a
        // second sub-area is found here by its number.
        std::set<Col> seen;
        for (int sa = 1; sa <= 69; ++sa)
            if (!basin12(sa) && !seen.insert(col(t, sa, c, fu)).second)
                f.push_back(text("sub-area ", sa, " shares column ", c, "/", fu));
    }
    if (with_refs != 29 || with_21 != 37) f.push_back(text("reference curves in ", with_refs, " and ", with_21, " planes"));

    // Distinct planes and columns over the whole array.
    std::set<std::vector<float>> planes;
    std::set<Col> columns;
    for (int sa = 1; sa <= 70; ++sa) {
        // A plane is 45 ages * 3 fuels * 21 classes = 2835 cells, and this slicing needs the
        // sub-area to be the slowest index of the array. The empty sub-area 70 counts as one of
        // the 70 planes.
        planes.insert(std::vector<float>(t.data() + (sa - 1) * 2835, t.data() + sa * 2835));
        for (int c = 1; c <= 21; ++c)
            for (int fu = 1; fu <= 3; ++fu) columns.insert(col(t, sa, c, fu));
    }
    if (planes.size() != 70) f.push_back(text(planes.size(), " distinct planes"));
    // Reaches columns that no rule or layout check reads: a stray value in one of the empty ones
    // makes a new distinct column and raises the count.
    if (columns.size() != 704) f.push_back(text(columns.size(), " distinct columns"));
    return f;
}

class AccrualDefaults : public ::testing::Test {
protected:
    // The table is shared by all tests and the load leaves some cells untouched, so it must be
    // zeroed first or values written by an earlier test would remain.
    void SetUp() override {
        ACCRUAL_AGE().zero();
        Load_Accrual_Defaults();
    }
    // A reference to the shared table and not a copy, so it shows each load and each cell a test
    // changes.
    const AccrualAgeTable& t = ACCRUAL_AGE();
};

TEST_F(AccrualDefaults, LoadedArrayMeetsEveryInvariant) {
    const Faults f = check_accrual_age(t);
    EXPECT_TRUE(f.empty()) << f.size() << " faults, first: " << (f.empty() ? "" : f.front());
}

// Shows that the checker reacts to one wrong cell in each kind of plane: the territory, a rule
// column, a made curve, a plane without exact rules, the empty sub-area and an unused column.
// Sub-area 24, column 3/3, is such an unused one and is found by the number of distinct columns.
TEST_F(AccrualDefaults, CheckerCatchesAStrayCell) {
    AccrualAgeTable& a = ACCRUAL_AGE();
    const struct {
        int sa, c, f, age;
    } cells[] = {{43, 5, 2, 7}, {24, 8, 1, 20}, {51, 7, 2, 20}, {1, 6, 2, 40}, {70, 1, 1, 1}, {24, 3, 3, 9}};
    for (const auto& x : cells) {
        float& v = a(Age{x.age}, fuel(x.f), cls(x.c), SubArea{x.sa});
        const float keep = v;
        // One whole mile keeps the value an integer, so the check for whole miles stays quiet and
        // another one has to find it.
        v += 1.0f;
        EXPECT_FALSE(check_accrual_age(a).empty()) << x.sa << " " << x.c << "/" << x.f;
        // The cell is put back before the next one, so each case has exactly one fault to find.
        v = keep;
    }
}

TEST_F(AccrualDefaults, GivenValuesReadBack) {
    struct Cell {
        int sa, c, f, age;
        double miles;
    };
    // Several cells are picked beside an exception: sub-area 33, class 16, is read at ages 13, 14
    // and 15 around the single 7312, and classes 2 and 17 of sub-areas 58 and 64 at an age where
    // they differ by one mile.
    const Cell cells[] = {
        {43, 1, 1, 1, 11234}, {43, 1, 2, 2, 8197}, {43, 1, 3, 3, 7342}, {43, 1, 1, 45, 4010}, {43, 2, 3, 17, 98568},
        {24, 1, 1, 1, 19730}, {24, 1, 2, 2, 16880}, {24, 1, 3, 10, 10263}, {24, 1, 1, 45, 4079},
        {27, 3, 2, 1, 18815}, {27, 3, 2, 45, 6147}, {33, 8, 2, 3, 176197}, {33, 1, 1, 1, 40703}, {33, 1, 1, 2, 34917},
        {24, 9, 2, 34, 4369}, {24, 12, 2, 35, 3636}, {24, 19, 2, 45, 3636}, {24, 6, 1, 1, 22421},
        {34, 10, 2, 6, 73712}, {33, 14, 1, 31, 6318}, {33, 6, 1, 31, 6317}, {33, 16, 1, 14, 7312},
        {33, 16, 1, 13, 3469}, {33, 16, 1, 15, 3043}, {51, 6, 1, 13, 19486}, {51, 14, 1, 14, 12504},
        {51, 18, 1, 15, 18315}, {58, 17, 1, 14, 8698}, {58, 2, 1, 14, 8697}, {64, 17, 3, 9, 11882},
        {64, 2, 2, 9, 11883}, {39, 9, 3, 1, 17697}, {39, 9, 3, 45, 7094}, {47, 7, 1, 1, 21496},
        {24, 15, 1, 20, 38891}, {24, 20, 2, 20, 13103},
    };
    // Comparing bit patterns is stricter than ==, which would let a negative zero pass for zero.
    for (const Cell& x : cells)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(t(Age{x.age}, fuel(x.f), cls(x.c), SubArea{x.sa})),
                  std::bit_cast<std::uint32_t>(static_cast<float>(x.miles)))
            << x.sa << " " << x.c << "/" << x.f << " age " << x.age;
    for (int n = 32; n <= 45; ++n) EXPECT_EQ(t(Age{n}, Fuel::Petrol, VehClass::HGV7, SubArea{51}), 5248.0f);
    for (int n = 35; n <= 45; ++n) EXPECT_EQ(t(Age{n}, Fuel::Petrol, VehClass::P2, SubArea{50}), 3585.0f);
    for (int sa : {39, 40, 41, 42, 44, 45, 46, 47}) {
        EXPECT_EQ(t(Age{34}, Fuel::Diesel, VehClass::PV5, SubArea{sa}), 4369.0f);
        for (int n = 35; n <= 45; ++n) EXPECT_EQ(t(Age{n}, Fuel::Diesel, VehClass::MC, SubArea{sa}), 3636.0f);
        EXPECT_EQ(col(t, sa, 19, 2), constant(0));
        EXPECT_NE(col(t, sa, 19, 1), constant(0));
    }
    // Sub-area 22's light curves are sub-area 47's.
    EXPECT_EQ(col(t, 22, 1, 1), col(t, 47, 1, 1));
    EXPECT_EQ(col(t, 22, 2, 1), col(t, 47, 2, 1));
    // Sub-area 39's published rows.
    const Col c7p = {22314, 21468, 20627, 19791, 18966, 18148, 17340, 16542, 15756, 14981, 14221, 13475,
                     12745, 12029, 11332, 10652, 9992,  9352,  8733,  8135,  7560,  7009,  6483,  5982,
                     5509,  5062,  4644,  4255,  3897,  3571,  3276,  3015,  2788,  2596,  2440,  2440,
                     2440,  2440,  2440,  2440,  2440,  2440,  2440,  2440,  2440};
    const Col c19p = {3943, 3694, 3459, 3240, 3035, 2843, 2663, 2495, 2336, 2189, 2050, 1920, 1799, 1685, 1579,
                      1477, 1385, 1297, 1216, 1139, 1066, 999,  935,  876,  821,  768,  720,  675,  632,  592,
                      554,  519,  486,  456,  426,  400,  375,  350,  328,  308,  288,  270,  253,  237,  222};
    // The listed rows test the stepped rule itself, independently of group_rules. At age 1, 21757
    // * 0.9718865 gives 21145, and that times 1.055298 gives 22314.
    EXPECT_EQ(col(t, 39, 7, 1), c7p);
    EXPECT_EQ(col(t, 39, 19, 1), c19p);
    // Sub-area 1 at its sampled ages.
    const int ages[] = {1, 2, 3, 5, 10, 20, 30, 35, 40, 45};
    // The ten values stand in the order of ages. Sub-area 1 has no row in kOld, so exact values
    // for it are tested here, while check_accrual_age looks at its shapes and counts.
    const std::pair<std::pair<int, int>, std::array<double, 10>> samples[] = {
        {{1, 3}, {23857, 19984, 17718, 14864, 10991, 7118, 4853, 3991, 3245, 2587}},
        {{17, 3}, {20153, 17548, 16025, 14105, 11500, 8896, 7372, 6793, 6291, 5849}},
        {{14, 1}, {22302, 21455, 20615, 18955, 14973, 8131, 3569, 2439, 2439, 2439}},
        {{18, 2}, {24696, 24702, 24479, 23484, 19076, 9934, 4515, 3119, 3119, 3119}},
        {{19, 1}, {72409, 67038, 62007, 52910, 35179, 15656, 6480, 3789, 3789, 3789}},
        {{13, 2}, {80705, 85152, 86460, 82571, 57926, 24469, 9159, 3636, 3636, 3636}},
        {{16, 1}, {3940, 3691, 3458, 3033, 2187, 1137, 591, 427, 307, 222}},
        {{21, 2}, {5218, 4780, 4523, 4200, 3762, 3323, 3067, 2969, 2885, 2810}},
    };
    for (const auto& [cf, v] : samples)
        for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(t(Age{ages[i]}, fuel(cf.second), cls(cf.first), SubArea{1}), v[i]);
    EXPECT_EQ(col(t, 1, 15, 2), constant(38683));
    EXPECT_EQ(col(t, 1, 20, 1), constant(13033));
}

// A float holds whole numbers exactly up to 2^24 = 16777216. Both sums stay below that, the larger
// being 45 * 98568 = 4435560, so adding year by year loses nothing and the totals can be compared
// with ==.
TEST_F(AccrualDefaults, OdometerSumsOfTheTerritoryAreExactInSinglePrecision) {
    float odo1 = 0, odo2 = 0;
    for (int n = 1; n <= 45; ++n) {
        odo1 += t(Age{n}, Fuel::Petrol, VehClass::PC, kTerritorySlot);
        odo2 += t(Age{n}, Fuel::LPG, VehClass::TAXI, kTerritorySlot);
        if (n == 1) {
            EXPECT_EQ(odo2 / 10000.0f, 9.8568f);
        }
    }
    EXPECT_EQ(odo1, 227727.0f);
    EXPECT_EQ(odo2, 4435560.0f);
}

TEST_F(AccrualDefaults, LoadRestoresWrittenCellsAndKeepsTheOthers) {
    AccrualAgeTable& a = ACCRUAL_AGE();
    // A full copy, needed because the edits below go to the same shared table.
    const AccrualAgeTable first = a;
    // Scale the territory (an accrual edit), mark unwritten and zero columns.
    for (int c = 1; c <= 21; ++c)
        for (int fu = 1; fu <= 3; ++fu)
            for (int n = 1; n <= 45; ++n) {
                // The load has to undo both edits: the scaled territory, and the 7 in each column
                // of sub-area 41, including those whose built-in value is zero. Zeros must
                // therefore be written there and not skipped.
                a(Age{n}, fuel(fu), cls(c), kTerritorySlot) *= 1.5f;
                a(Age{n}, fuel(fu), cls(c), SubArea{41}) = 7.0f;
            }
    // These cells lie in columns that the load does not write, so the marks have to survive it.
    for (int sa : {24, 1, 65, 70}) a(Age{12}, Fuel::LPG, VehClass::PLB, SubArea{sa}) = 99.0f;
    a(Age{3}, Fuel::LPG, VehClass::LGV3, SubArea{24}) = 5.0f;
    Load_Accrual_Defaults();
    for (int sa : {24, 1, 65, 70}) EXPECT_EQ(a(Age{12}, Fuel::LPG, VehClass::PLB, SubArea{sa}), 99.0f) << sa;
    EXPECT_EQ(a(Age{3}, Fuel::LPG, VehClass::LGV3, SubArea{24}), 5.0f);
    // The marks are cleared by hand because the load leaves them; only then can the whole table
    // equal the first copy bit for bit.
    a(Age{12}, Fuel::LPG, VehClass::PLB, SubArea{24}) = 0.0f;
    a(Age{12}, Fuel::LPG, VehClass::PLB, SubArea{1}) = 0.0f;
    a(Age{12}, Fuel::LPG, VehClass::PLB, SubArea{65}) = 0.0f;
    a(Age{12}, Fuel::LPG, VehClass::PLB, kSpareSlot) = 0.0f;
    a(Age{3}, Fuel::LPG, VehClass::LGV3, SubArea{24}) = 0.0f;
    EXPECT_TRUE(bit_equal(a, first));
    // A second load over a loaded table must change nothing, so the fill may not build on values
    // already there.
    Load_Accrual_Defaults();
    EXPECT_TRUE(bit_equal(a, first));
}

// Not part of the fixture, so it zeroes the table itself and leaves it with only the territory
// filled. Tests that need the full table have to load it again, as the fixture does.
TEST(AccrualFill, OneSubAreaWritesOnlyItsOwnPlane) {
    AccrualAgeTable& a = ACCRUAL_AGE();
    a.zero();
    Fill_Accrual_Area(43);
    Fill_Accrual_Area(70);  // no built-in plane: nothing is written
    Fill_Accrual_Area(0);
    for (int sa = 1; sa <= 70; ++sa) {
        float sum = 0;
        // Sub-area sa starts at cell (sa - 1) * 2835, for 43 at 119070. After the zeroing, a sum
        // other than 0 means the plane was written to.
        for (int i = 0; i < 2835; ++i) sum += a.data()[(sa - 1) * 2835 + i];
        if (sa == 43) {
            EXPECT_GT(sum, 0.0f);
        } else {
            EXPECT_EQ(sum, 0.0f) << sa;
        }
    }
}

}  // namespace
