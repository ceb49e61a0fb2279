// The program-data reset and the program-constant loading: the order of the
// loader calls with their stop points, a stop part-way, the restore of every
// loaded cell by the next reset, the diesel programme tables and the I/M
// defaults.
#include "data/reset.hpp"

#include "core/hooks.hpp"
#include "core/options.hpp"
#include "data/dcv_tables.hpp"
#include "data/default_tables.hpp"
#include "data/step_trace.hpp"
#include "data/survival.hpp"
#include "data/tg_fractions.hpp"
#include "scenario/im_programs.hpp"
#include "table_checks.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace zanto;
using namespace zanto::data;

namespace {

using Trace = std::vector<std::string>;

// Records the step trace while alive.
class Recorder {
public:
    // The hook holds this object's address, so a Recorder must stay where it was built while it is
    // alive. A step number of 0 is dropped: ("Fill_SCF_Block_Lo", 1) is recorded as
    // "Fill_SCF_Block_Lo 1", while ("StopCheck", 0) is recorded as plain "StopCheck".
    Recorder() {
        SetStepTraceHook([this](std::string_view r, int arg) {
            steps.push_back(std::string(r) + (arg ? " " + std::to_string(arg) : ""));
        });
    }
    // An empty function takes the hook out, so no later step writes into the destroyed vector.
    ~Recorder() { SetStepTraceHook({}); }
    Trace steps;
};

// The basins as the built-in tables are organised (written out here so that
// the test does not read the table it checks).
const std::vector<std::vector<int>> kBasins = {
    {1, 2, 3}, {4}, {5, 6}, {65, 66, 67, 68, 69}, {7, 8, 9, 10, 11, 12, 13, 14, 15}, {16, 17, 18},
    {19, 20, 21, 22, 23}, {24, 25, 26}, {27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37}, {63, 64}, {38},
    {39, 40, 41, 42, 43, 44, 45, 46, 47}, {48, 49, 50, 51, 52, 53, 54, 55}, {56, 57, 58}, {59, 60, 61, 62},
};

// Appends the steps of one pass over the 15 basins: the group step with its 1-based basin number,
// then the area step for the basin's sub-areas in list order. The order is not numeric: basin 4
// gives areas 65 to 69 before basin 5 goes on with 7. An empty area name leaves the group steps
// alone, 15 entries instead of 15 + 69 = 84.
void basin_walk(Trace& t, const std::string& group, const std::string& area) {
    for (std::size_t b = 0; b < kBasins.size(); ++b) {
        t.push_back(group + " " + std::to_string(b + 1));
        if (!area.empty())
            for (int sa : kBasins[b]) t.push_back(area + " " + std::to_string(sa));
    }
}

// Holds 10 stop points: one before each of the nine loaders and one after the last. The expected
// trace of a whole reset embeds this list, so a loader added to the constants is entered here
// once.
Trace prog_const_steps() {
    Trace t = {"StopCheck", "IMCopyConstDefaults", "StopCheck", "Load_Evap_TG_Fracs", "StopCheck",
               "Load_Exh_TG_Fracs", "StopCheck", "Load_Accrual_Defaults"};
    basin_walk(t, "Fill_Accrual_Group", "Fill_Accrual_Area");
    for (const char* s : {"StopCheck", "Load_StartRate_Defaults", "StopCheck", "Load_SpeedDist_Defaults", "StopCheck",
                          "Load_RVP_Defaults", "StopCheck", "Load_Temp_Defaults", "StopCheck", "Load_RH_Defaults",
                          "StopCheck"})
        t.push_back(s);
    return t;
}

// Has 6 stop points of its own, the last just after the hourly profiles. From there to the first
// stop point of the program constants the steps run without a break, and the two DCV steps at the
// end follow the 16th and last stop point.
Trace reset_steps() {
    Trace t = {"StopCheck", "Load_IM_StringencyRate_Defaults", "Load_IM_ChecksRate_Defaults",
               "Load_IM_TestRate_Defaults", "StopCheck", "Load_PopBase_Defaults"};
    basin_walk(t, "Reset_PopBase_Group", "Reset_PopBase_Area");
    t.insert(t.end(), {"Zero_PopBase_AllArea", "StopCheck", "Load_Pop_Growth_Defaults"});
    basin_walk(t, "Fill_GrowthRate_Group", "Fill_GrowthRate_Area");
    t.insert(t.end(), {"Reset_Growth_AllArea", "StopCheck", "Reset_PopArrays"});
    basin_walk(t, "Zero_Pop2_Group", "");
    t.insert(t.end(), {"StopCheck", "Load_Hourly_Profiles", "StopCheck", "Surv_Zero_To_One",
                       "Surv_Restore_Defaults", "Reset_RegimeGrowth_Defaults", "Load_AreaWeight_Defaults", "Load_EvapTemp_Defaults", "Load_SCF_Defaults",
                       "Fill_SCF_Block_Lo 1", "Fill_SCF_Block_Hi 1", "Fill_SCF_Block_Lo 2", "Fill_SCF_Block_Hi 2",
                       "Fill_SCF_Block_Lo 3", "Fill_SCF_Block_Hi 3", "Load_Rate_Defaults", "Set_IM_Defaults", "IMSetDefaults",
                       "Load_ProgConst_Defaults"});
    // The step Load_ProgConst_Defaults is listed by the reset, not by prog_const_steps, because a
    // direct call of that loader does not trace its own name.
    const Trace pc = prog_const_steps();
    t.insert(t.end(), pc.begin(), pc.end());
    t.insert(t.end(), {"Reset_DCV_Year_TG", "Reset_DCV_Programs"});
    return t;
}

// A type of its own, so that EXPECT_THROW accepts the stop only and not some other exception out
// of a loader.
struct StopRequested {};

// A stop check that unwinds at its n-th call.
class StopAt {
public:
    // The count starts at 0 for each object, and the throw comes at exactly the n-th call, so
    // calls after it pass. The hook refers to this object, which therefore must not be moved or
    // outlived by it.
    explicit StopAt(int n) {
        hooks::core_hooks().stop_check = [this, n] {
            if (++calls == n) throw StopRequested{};
        };
    }
    // Without this a later reset would still call into the destroyed counter.
    ~StopAt() { hooks::core_hooks().stop_check = nullptr; }
    int calls = 0;
};

// Matches whole entries, step number included, so a numbered step is not found by its bare name.
int count(const Trace& t, const std::string& s) {
    int n = 0;
    for (const auto& x : t) n += x == s;
    return n;
}

}  // namespace

// The first Recorder ends with its block, so the second starts from an empty trace and is the only
// one to own the hook.
TEST(ProgDataReset, CallsTheLoadersInTheirFixedOrder) {
    {
        Recorder r;
        Reset_All_ProgData();
        EXPECT_EQ(r.steps, reset_steps());
    }
    Recorder r;
    Load_ProgConst_Defaults();
    EXPECT_EQ(r.steps, prog_const_steps());
    EXPECT_EQ(count(r.steps, "StopCheck"), 10);
    // Drops the constant-loading steps, so that the next comparison sees those of Set_IM_Defaults
    // alone. As with the constants, the direct call does not trace its own name, which only the
    // reset's list has.
    r.steps.clear();
    Set_IM_Defaults();
    EXPECT_EQ(r.steps, Trace{"IMSetDefaults"});
}

TEST(ProgDataReset, StopEndsTheResetAtAStopPointAndTheNextResetCompletes) {
    Reset_All_ProgData();
    const Trace all = reset_steps();
    const int stops = count(all, "StopCheck");
    // The stop numbers below go up to 16; with fewer stop points the highest would never be
    // reached and nothing would be thrown.
    ASSERT_EQ(stops, 6 + 10);
    // The chosen stops cover the edges: 1 comes before anything is loaded, 6 is the last of the
    // reset's own, 7 the first within the program constants, 12 lies between the start rates and
    // the speed distribution, and 16 leaves just the DCV steps undone.
    for (int n : {1, 3, 6, 7, 12, 16}) {
        Recorder r;
        {
            StopAt stop(n);
            EXPECT_THROW(Reset_All_ProgData(), StopRequested) << n;
        }
        // Nothing ran after the n-th stop point.
        int seen = 0;
        // Ends one past the n-th StopCheck, so the expected prefix includes the stop point that
        // threw: for n = 1 it is the single entry "StopCheck". The step therefore has to be traced
        // before the stop hook is called.
        std::size_t i = 0;
        for (; i < all.size() && seen < n; ++i) seen += all[i] == "StopCheck";
        EXPECT_EQ(r.steps, Trace(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(i))) << n;
    }
    {
        // The fourth stop point of the constants lies between the exhaust group fractions and the
        // accrual rates, which leaves the loading half done for the reset below.
        StopAt stop(4);
        EXPECT_THROW(Load_ProgConst_Defaults(), StopRequested);
    }
    // The reset after the stops runs every step again.
    Recorder r;
    Reset_All_ProgData();
    EXPECT_EQ(r.steps, all);
}

TEST(ProgDataReset, SecondResetRestoresEveryLoadedCellBitForBit) {
    Reset_All_ProgData();
    // The copies are objects, not references, because the live tables are overwritten before the
    // comparison.
    const TgFracTable exh = EXH_TG_FRAC(), evap = EVAP_TG_FRAC();
    const SurvivalTable st = ST_Survival_Rate(), lt = LT_Survival_Rate(), vq = VQ25_Survival_Rate();
    const PopGrowthRateTable growth = Pop_Growth_Rate();
    const PopBaseTable pop = POP_BASE(), aux = POP_BASE_AUX();
    const SpeedDistTable speed = SPEED_DIST();
    const ScfEqnTable scf = SCF_EQN();
    const DcvYearTgTable years = DCV_YEAR_TG();
    const DcvProgramTable progs = DCV_PROGRAM();

    // Every table of the reset changed, each in a loaded cell.
    EXH_TG_FRAC().fill(-0.0f);
    EVAP_TG_FRAC()(1, 1965, VehClass::PC) = 3.0f;
    ST_Survival_Rate().fill(0.5f);
    LT_Survival_Rate()(Age{0}, VehClass::PC, Fuel::Petrol) = 0.0f;
    VQ25_Survival_Rate()(Age{45}, VehClass::MC, Fuel::Diesel) = 0.75f;
    Pop_Growth_Rate()(2041, VehClass::P3, Fuel::Petrol, kSpareSlot) = 1.0f;
    Pop_Growth_Rate()(2000, VehClass::PC, Fuel::Diesel, kSpareSlot) = -0.0f;
    POP_BASE()(Age{1}, VehClass::PC, Fuel::Petrol, 2016, kSpareSlot) = 100.0f;
    POP_BASE_AUX()(Age{1}, VehClass::PC, Fuel::Petrol, 2016, kSpareSlot) = 100.0f;
    SPEED_DIST()(123).pct[15][18] = 1.0f;
    SPEED_DIST()(1).sub_area = 12.0f;
    SCF_EQN().fill(ScfEqnRec{0, {1, 1, 1, 1, 1, 1}});
    DCV_YEAR_TG()(2019).active = false;
    DCV_YEAR_TG()(2020).groups(VehClass::HGV8, 4) = 7;
    DCV_YEAR_TG()(2025).fuel = 1;
    // The loaded factor is 0.333333f, about 3e-7 away from this value, so a comparison with a
    // tolerance would miss the change.
    DCV_PROGRAM()(kDcvEuroIII).factors[2] = 1.0f / 3.0f;
    DCV_PROGRAM()(kDcvEuroIV).model_years[9] = 2030;
    DCV_PROGRAM()(kDcvEuroIV).name[0] = 'X';

    Reset_All_ProgData();
    EXPECT_TRUE(bit_equal(exh, EXH_TG_FRAC()));
    EXPECT_TRUE(bit_equal(evap, EVAP_TG_FRAC()));
    EXPECT_TRUE(bit_equal(st, ST_Survival_Rate()));
    EXPECT_TRUE(bit_equal(lt, LT_Survival_Rate()));
    EXPECT_TRUE(bit_equal(vq, VQ25_Survival_Rate()));
    EXPECT_TRUE(bit_equal(growth, Pop_Growth_Rate()));
    EXPECT_TRUE(bit_equal(pop, POP_BASE()));
    EXPECT_TRUE(bit_equal(aux, POP_BASE_AUX()));
    EXPECT_TRUE(bit_equal(speed, SPEED_DIST()));
    EXPECT_TRUE(bit_equal(scf, SCF_EQN()));
    EXPECT_TRUE(bit_equal(years, DCV_YEAR_TG()));
    EXPECT_TRUE(bit_equal(progs, DCV_PROGRAM()));
}

TEST(ProgDataReset, AfterAResetTheTablesPassTheirCheckers) {
    Reset_All_ProgData();
    // The third argument list differs for VQ25_Survival_Rate, whose first flag is true where the
    // other two tables have false.
    for (const auto& f : {test::check_exh_tg_frac(EXH_TG_FRAC()), test::check_evap_tg_frac(EVAP_TG_FRAC()),
                          test::check_survival(ST_Survival_Rate(), false, true),
                          test::check_survival(LT_Survival_Rate(), false, true),
                          test::check_survival(VQ25_Survival_Rate(), true, true),
                          test::check_speed_dist(SPEED_DIST()), test::check_scf_eqn(SCF_EQN())})
        EXPECT_TRUE(f.empty()) << (f.empty() ? "" : f.front());
    EXPECT_TRUE(std::all_of(POP_BASE_AUX().raw().begin(), POP_BASE_AUX().raw().end(),
                            [](float v) { return v == 0.0f; }));
    EXPECT_EQ(Pop_Growth_Rate()(2041, VehClass::P3, Fuel::Petrol, kSpareSlot), -0.0129f);
    EXPECT_EQ(Pop_Growth_Rate()(1990, VehClass::PC, Fuel::Diesel, kSpareSlot), 0.0f);
}

TEST(DcvTables, YearListsFollowTheXe4dOption) {
    for (bool xe4d : {false, true}) {
        // Set ahead of the reset, which is where the active flags take the option up. Only active
        // follows it: 2023 keeps fuel 2 and its groups with the option on, but is then inactive.
        option_flags().set(OptionFlag::XE4D, xe4d);
        Reset_All_ProgData();
        for (int y = 2017; y <= 2040; ++y) {
            const DcvYearTgRec& r = DCV_YEAR_TG()(y);
            const bool listed = y >= 2019 && y <= 2028;
            EXPECT_EQ(r.active, listed && !xe4d) << y;
            EXPECT_EQ(r.slot_count, 10);
            EXPECT_EQ(r.fuel, listed ? 2 : 0) << y;
            EXPECT_EQ(r.groups(VehClass::HGV8, 1), listed ? 160 : 0) << y;
        }
    }
    // Puts the option back for later tests. No reset follows, so the lists read below are those
    // loaded with the option on.
    option_flags().set(OptionFlag::XE4D, false);
    const DcvYearTgRec& r = DCV_YEAR_TG()(2023);
    const std::pair<VehClass, std::vector<int>> lists[] = {
        {VehClass::PC, {}}, {VehClass::TAXI, {}}, {VehClass::LGV3, {184}}, {VehClass::LGV4, {184}},
        {VehClass::LGV6, {119, 132}}, {VehClass::HGV7, {130, 136}}, {VehClass::HGV8, {160, 163, 164}},
        {VehClass::PLB, {192}}, {VehClass::PV4, {84}}, {VehClass::PV5, {202}}, {VehClass::NFB6, {102}},
        {VehClass::NFB7, {93, 100}}, {VehClass::NFB8, {60, 63, 64}}, {VehClass::FBSD, {}}, {VehClass::P5, {}},
    };
    for (const auto& [cls, groups] : lists)
        for (int s = 1; s <= 10; ++s)
            EXPECT_EQ(r.groups(cls, s), s <= static_cast<int>(groups.size()) ? groups[s - 1] : kDcvEmptySlot)
                << index_value(cls) << " slot " << s;
}

TEST(DcvTables, ProgrammeRecords) {
    DCV_PROGRAM()(kDcvEuroIV).factors[5] = 0.5f;  // not written by a reset
    Reset_All_ProgData();
    const DcvProgram& e3 = DCV_PROGRAM()(kDcvEuroIII);
    const DcvProgram& e4 = DCV_PROGRAM()(kDcvEuroIV);
    EXPECT_EQ(e3.trimmed_name(), "EuroIIIDCV");
    // The name fills its 30 characters with trailing blanks, 10 letters and 20 blanks here, so the
    // length is given instead of relying on a terminator.
    EXPECT_EQ(std::string(e3.name, 30), "EuroIIIDCV" + std::string(20, ' '));
    EXPECT_EQ(e4.trimmed_name(), "EuroIVDCV");
    EXPECT_EQ(std::make_pair(e3.first_year, e3.last_year), std::make_pair(2018, 2021));
    EXPECT_EQ(std::make_pair(e4.first_year, e4.last_year), std::make_pair(2021, 2029));
    const std::int32_t my3[] = {2002, 2003, 2004, 2005, 2006, -1, -1, -1, -1, -1};
    const std::int32_t cy3[] = {2020, 2020, 2020, 2020, 2020, -1, -1, -1, -1, -1};
    const std::int32_t my4[] = {2006, 2007, 2008, 2009, 2010, 2011, 2012, -1, -1, -1};
    const std::int32_t cy4[] = {2021, 2022, 2023, 2024, 2025, 2026, 2027, -1, -1, -1};
    // Compares all ten entries at once, the -1 in the unused ones included; this needs the fields
    // to be 32-bit integers like the expected arrays.
    EXPECT_EQ(std::memcmp(e3.model_years, my3, sizeof my3), 0);
    EXPECT_EQ(std::memcmp(e3.calendar_years, cy3, sizeof cy3), 0);
    EXPECT_EQ(std::memcmp(e4.model_years, my4, sizeof my4), 0);
    EXPECT_EQ(std::memcmp(e4.calendar_years, cy4, sizeof cy4), 0);
    const float f3[16] = {1.0f, 0.8f, 0.333333f, 0.1f};
    // The 12 factors not listed in f3 are 0 by initialisation and are compared too.
    EXPECT_EQ(std::memcmp(e3.factors, f3, sizeof f3), 0);
    EXPECT_EQ(e4.factors[5], 0.5f);
    for (const DcvProgram* p : {&e3, &e4}) {
        EXPECT_EQ(p->fuel, 2);
        EXPECT_EQ(p->list_length, 10);
        EXPECT_EQ(p->slot_count, 10);
        for (int s = 1; s <= 10; ++s) EXPECT_EQ(p->groups(VehClass::PC, s), kDcvEmptySlot);
    }
    const std::int32_t hgv8_4[] = {160, 163, 164};
    for (int s = 1; s <= 10; ++s) EXPECT_EQ(e4.groups(VehClass::HGV8, s), s <= 3 ? hgv8_4[s - 1] : kDcvEmptySlot);
    const std::pair<VehClass, int> e3_groups[] = {
        {VehClass::LGV3, 183}, {VehClass::LGV4, 183}, {VehClass::LGV6, 128}, {VehClass::HGV7, 129},
        {VehClass::HGV8, 159}, {VehClass::PLB, 191},  {VehClass::PV4, 83},   {VehClass::PV5, 201},
        {VehClass::NFB6, 98},  {VehClass::NFB7, 99},  {VehClass::NFB8, 59},  {VehClass::MC, kDcvEmptySlot},
    };
    for (auto [cls, g] : e3_groups) {
        EXPECT_EQ(e3.groups(cls, 1), g) << index_value(cls);
        EXPECT_EQ(e3.groups(cls, 2), kDcvEmptySlot);
    }
    // A reset leaves this factor alone, so the test has to clear it itself or 0.5 would stay for
    // the tests after it.
    DCV_PROGRAM()(kDcvEuroIV).factors[5] = 0.0f;
}

TEST(ImDefaults, EverySubAreaHasOneEmptyItem) {
    scenario::IMAreaDataTable& t = scenario::IMAreaData();
    // Spoils one sub-area first, so that the check cannot pass merely on the state the table had
    // before the call.
    t.area(12).item_count = 4;
    t.area(12).item(1).key = 1003;
    Set_IM_Defaults();
    for (int sa = 1; sa <= 69; ++sa) {
        EXPECT_EQ(t.area(sa).item_count, 1);
        EXPECT_EQ(t.area(sa).item(1), (scenario::IMSchedItem{0, 0, 0}));
    }
}
