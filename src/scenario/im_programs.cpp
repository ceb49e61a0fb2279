// I/M programme tables: the built-in programmes, the interim constants, and
// counting, renumbering and look-up of a programme table.
#include "scenario/im_programs.hpp"

#include <algorithm>

namespace zanto::scenario {

namespace {

// The values a built-in subprogramme is described by; the rest are common to
// all of them (minimum age 0, skip 0, no bad test, OBD II, any technology
// group, HEP 0, no gross-polluter years, change-of-ownership rate 0.17, other
// rates 0).
struct SubSpec {
    // The specs in IMSetDefaults are filled by position, so the order of these members must stay
    // in step with the column heading there.
    int min_myr, max_myr, max_age, frequency, test, visual, stringency, repair_limit;
    int insp_eff, repair_eff, free_years, free_years_coo;
    int group_lo, group_hi;  // included vehicle groups, none when lo is 0
    int evap_test;
};

IMSubprogram MakeSub(const SubSpec& s) {
    IMSubprogram p;
    p.min_myr = s.min_myr;
    p.max_myr = s.max_myr;
    p.min_age = 0;
    p.max_age = s.max_age;
    p.frequency = s.frequency;
    p.test_type = s.test;
    p.visual_functional = s.visual;
    p.stringency = s.stringency;
    p.repair_cost_limit = s.repair_limit;
    p.insp_effectiveness = s.insp_eff;
    p.repair_effectiveness = s.repair_eff;
    p.free_years = s.free_years;
    p.skip = 0;
    p.free_years_coo = s.free_years_coo;
    // A group_lo of 0 fails the first test and leaves every flag false; 1 to 3 sets [0..2]. The
    // upper bound is not checked here, so group_hi must not exceed 7.
    for (int g = s.group_lo; g >= 1 && g <= s.group_hi; ++g)
        p.veh_included[static_cast<std::size_t>(g - 1)] = true;
    p.bad_test = false;
    p.obd2 = true;
    p.tech_group = 0;
    p.hep = 0;
    p.gross_polluter_years = 0;
    p.evap_test_type = s.evap_test;
    p.coo_rate = 0.17f;
    p.roadside_rate = 0.0f;
    p.rsd_rate = 0.0f;
    p.td_rate = 0.0f;
    return p;
}

// The count is the length of the list, which must not exceed kIMSubprogMax because the copy loop
// does not check it.
IMProgram MakeProg(int key, std::string desc, int year, int month, std::initializer_list<SubSpec> subs) {
    IMProgram p;
    p.key = key;
    p.description = std::move(desc);
    p.start_year = year;
    p.start_month = month;
    p.subprogram_count = static_cast<std::int32_t>(subs.size());
    std::size_t k = 0;
    for (const SubSpec& s : subs) p.sub[k++] = MakeSub(s);
    return p;
}

// The change-of-ownership twin of a programme: every subprogramme with
// frequency 0.
IMProgram CooTwin(IMProgram p, int key, std::string desc) {
    // `p` is a copy, so the source programme is unchanged. Start date, vehicle groups and coo_rate
    // carry over, and with frequency 0 the twin matches a step only through its
    // change-of-ownership rate.
    p.key = key;
    p.description = std::move(desc);
    for (int k = 1; k <= p.subprogram_count; ++k) p.subprog(k).frequency = 0;
    return p;
}

// Like Groups and Test, this changes a copy and returns it, so the calls can be nested and the
// base spec reused.
SubSpec With(SubSpec s, int min_myr, int max_myr) {
    s.min_myr = min_myr;
    s.max_myr = max_myr;
    return s;
}

SubSpec Groups(SubSpec s, int lo, int hi) {
    s.group_lo = lo;
    s.group_hi = hi;
    return s;
}

SubSpec Test(SubSpec s, int test, int stringency) {
    s.test = test;
    s.stringency = stringency;
    return s;
}

// Key 0 ends the count in IMCountPrograms, and having no subprogrammes keeps IMSubprogApplies
// false.
IMProgram EmptyProg() { return MakeProg(0, "Empty", 2040, 1, {}); }

}  // namespace

IMProgramTable& IMProgTable() {
    static IMProgramTable table;
    return table;
}

// Holds blank records until IMSetDefaults runs. Its slot() indexes from 0, so slot i here and slot
// i of IMProgTable correspond although they sit at different array positions.
IMDefaultTable& IMDefaultProgs() {
    static IMDefaultTable table;
    return table;
}

IMAreaDataTable& IMAreaData() {
    static IMAreaDataTable table;
    return table;
}

IMInterimConstTable& IM_INTERIM_CONST() {
    static IMInterimConstTable table;
    return table;
}

// Must run before anything reads the built-in table, such as IMCountPrograms or IMAnyNewTypeProg.
// Each base spec below is one row under the column heading, and the programmes are derived from
// these rows by small changes.
void IMSetDefaults() {
    IMDefaultTable& t = IMDefaultProgs();

    //                     MYr         age fr te vi st rl ie re fy fc groups ev
    const SubSpec bar84 = {1966, 1979, 45, 2, 1, 2, 1, 1, 1, 1, 1, 0, 1, 3, 1};
    const SubSpec bar90a = {1966, 2040, 45, 2, 1, 3, 2, 2, 2, 2, 1, 0, 4, 4, 1};
    const SubSpec bar90b = {1966, 2040, 45, 2, 2, 3, 3, 2, 2, 2, 1, 0, 1, 4, 1};
    const SubSpec basic98 = {1974, 2040, 30, 2, 2, 3, 3, 3, 2, 2, 4, 0, 1, 4, 2};
    const SubSpec basic05 = {1976, 2040, 45, 2, 2, 3, 3, 3, 2, 2, 6, 4, 1, 4, 2};
    const SubSpec hep = {1976, 2040, 45, 2, 1, 3, 1, 3, 2, 2, 6, 4, 0, 0, 0};

    // Slot 0, the empty programme; its first subprogramme slot is filled but
    // not counted.
    t.slot(0) = EmptyProg();
    t.slot(0).sub[0] = MakeSub({1974, 2040, 30, 2, 4, 3, 2, 3, 2, 2, 4, 0, 0, 0, 1});

    // Two subprogrammes split the model years without overlap: 1966..1979 with test 1, and
    // 1980..2040 with test 2, both with stringency 1.
    t.slot(1) = MakeProg(1, "BAR 1984 (1984)", 1984, 3, {bar84, Test(With(bar84, 1980, 2040), 2, 1)});
    // A twin copies the slot as it stands, so the slot it is made from must be assigned first.
    t.slot(2) = CooTwin(t.slot(1), 2, "COO 1984 (1984)");
    // Group 4 gets one subprogramme for all model years, while groups 1 to 3 are split at 1980, so
    // a vehicle matches at most one of the three.
    t.slot(3) = MakeProg(3, "BAR 1990A (1990)", 1990, 1,
                         {bar90a, Groups(With(bar90a, 1966, 1979), 1, 3),
                          Test(Groups(With(bar90a, 1980, 2040), 1, 3), 2, 2)});
    t.slot(4) = CooTwin(t.slot(3), 4, "COO 1990A (1990)");
    t.slot(5) = MakeProg(5, "BAR 1990B (1996)", 1996, 7, {bar90b});
    t.slot(6) = CooTwin(t.slot(5), 6, "COO 1990B (1996)");
    t.slot(7) = MakeProg(7, "Enhanced Basic (1998)", 1998, 6, {basic98});
    t.slot(8) = CooTwin(t.slot(7), 8, "COO Basic (1998)");
    // Group 4 keeps the test of basic98 and groups 1 to 3 move to test 4 with stringency 1.
    // Together with a start after 2000, this makes IMIsType4Prog true.
    t.slot(9) = MakeProg(9, "Enhanced Interim (2001)", 2001, 1,
                         {Groups(basic98, 4, 4), Test(Groups(basic98, 1, 3), 4, 1)});
    t.slot(10) = MakeProg(10, "Enhanced Basic (2005)", 2005, 1, {basic05});
    t.slot(11) = CooTwin(t.slot(10), 11, "COO Basic (2005)");
    t.slot(12) = MakeProg(12, "Enhanced Interim (2005)", 2005, 1,
                          {Groups(basic05, 4, 4), Test(Groups(basic05, 1, 3), 4, 1)});
    // Differs from slot 12 in start year and in stringency 2, so IMIsType4Prog is false for it.
    t.slot(13) = MakeProg(13, "Enhanced SIP (2010) Placeholder", 2010, 1,
                          {Groups(basic05, 4, 4), Test(Groups(basic05, 1, 3), 4, 2)});
    // This gap ends the leading run of keys, which is why the built-in table counts 13 programmes.
    t.slot(14) = EmptyProg();
    t.slot(15) = EmptyProg();
    // The `hep` spec includes no vehicle group, so IMSubprogIncludes is false for any step with a
    // valid class and fuel.
    t.slot(16) = MakeProg(16, "HEP Program Placeholder", 2040, 1, {hep, hep});
}

void IMCopyConstDefaults() {
    IMInterimConstTable& c = IM_INTERIM_CONST();
    for (int y = 2001; y <= 2040; ++y) {
        c(y, Pollutant::THC) = 0.357f;
        c(y, Pollutant::CO) = 0.511f;
        c(y, Pollutant::NOx) = 0.578f;
    }
}

void IMCountPrograms(IMProgramTable& table) {
    // A count of 0 or more means the table is already set, and it is left untouched.
    if (table.count >= 0) return;
    const IMDefaultTable& d = IMDefaultProgs();
    // All 16 slots are copied, including those the count leaves out, so slot 16 is present though
    // look-ups limited to the count do not reach it. If IMSetDefaults has not run, every key is 0
    // and the count becomes 0.
    for (int i = 1; i <= kIMProgSlots; ++i) table.slot(i) = d.slot(i);
    int n = 0;
    while (n < kIMProgSlots && table.slot(n + 1).key != 0 && table.slot(n + 1).key != 16) ++n;
    table.count = n;
}

void IMRenumberPrograms(IMProgramTable& table) {
    const int n = std::min<int>(table.count, kIMProgSlots);
    for (int i = 1; i <= n; ++i) {
        std::int32_t& key = table.slot(i).key;
        // Key 5 becomes 1005. A second run changes nothing, since 1005 is above 999. Only the
        // table is changed, so schedule items naming the old keys no longer match.
        if (key >= 1 && key <= 999) key += 1000;
    }
}

std::int32_t IMNextProgramKey(const IMProgramTable& table) {
    std::int32_t largest = table.slot(1).key;
    // Looks at all 16 slots, not just the counted ones, so the new key also differs from keys in
    // unused slots. A largest key of 13 gives 3001, and 3001 gives 3002.
    for (int i = 2; i <= kIMProgSlots; ++i) largest = std::max(largest, table.slot(i).key);
    return std::max<std::int32_t>(largest + 1, 3001);
}

int IMFindProgram(const IMProgramTable& table, std::int32_t key) {
    // A count of -1 leaves the loop empty, so nothing is found. Not found is -1 here, while the
    // look-up in im_evaluation.cpp returns 0.
    const int n = std::min<int>(table.count, kIMProgSlots);
    for (int i = 1; i <= n; ++i)
        if (table.slot(i).key == key) return i;
    return -1;
}

bool IMHasProgram(const IMProgramTable& table, std::int32_t key) { return IMFindProgram(table, key) > 0; }

int IMGroupOf(Fuel fuel, VehClass cls) {
    const int c = index_value(cls);
    if (c < 1 || c > kVehClassCount) return 0;
    if (fuel != Fuel::Petrol && fuel != Fuel::Diesel && fuel != Fuel::LPG) return 0;
    // Fuel matters only for classes that reach the default branch: class 4 gives 5 for diesel and
    // 4 for petrol or LPG, while class 1 gives 1 for all three. The 0 returned above for other
    // input is a group that IMSubprogram::group rejects.
    const int heavy = fuel == Fuel::Diesel ? 5 : 4;
    switch (c) {
        case 1: return 1;
        case 2: return 2;
        case 3: return 3;
        case 15: return 6;
        case 16: return 7;
        case 17: return 2;
        default: return heavy;  // classes 4..14 and 18..21
    }
}

const std::string& IMVehGroupName(int group) {
    static const std::array<std::string, kIMVehGroups + 1> names = {"",    "LDA",  "LDT",  "MDV",
                                                                    "HDGV", "HDDV", "UBus", "MCY"};
    // Out-of-range groups fall back to entry 0, so the returned reference is always to a static
    // string.
    return names[static_cast<std::size_t>(group >= 1 && group <= kIMVehGroups ? group : 0)];
}

const std::string& IMCutpointName(int test_type, int stringency) {
    static const std::string none;
    static const std::array<std::array<std::string, 3>, 4> names = {{
        {"84 Cutpoints", "90 Cutpoints", "96 Cutpoints"},
        {"84 Cutpoints", "90 Cutpoints", "96 Cutpoints"},
        {"EPA Cutpoints", "QIV Cutpoints", ""},
        {"Interim Cutpts", "SIP Cutpoints", ""},
    }};
    // Both codes start at 1 and are lowered by one for indexing, so this test must come first.
    // Test type 4 with stringency 2 reads names[3][1], "SIP Cutpoints".
    if (test_type < 1 || test_type > 4 || stringency < 1 || stringency > 3) return none;
    return names[static_cast<std::size_t>(test_type - 1)][static_cast<std::size_t>(stringency - 1)];
}

}  // namespace zanto::scenario
