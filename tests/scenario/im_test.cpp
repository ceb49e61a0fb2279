// I/M programmes and schedules: the built-in programmes with their names and
// values, the table operations, the interim constants, and the schedules a
// scenario owns or takes from its areas.
#include "scen_fixture.hpp"

#include "core/run_position.hpp"
#include "scenario/im_schedules.hpp"

namespace zanto::scenario {
namespace {

using test::ScenarioFixture;

// Checks the built-in I/M programmes, the operations on a programme table, and how a scenario's
// schedule is built, copied, chosen and reset. SetUp rewrites the shared area data so that each
// area has one default item, and the schedule tests then fill in area 43 where they need real
// values. The programme tests start from an empty table that IMCountPrograms fills. In the
// schedule tests the outcome depends on the scenario's area method, its schedule count and the
// sub-area of the step.
class IMTest : public ScenarioFixture {
protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        // Areas are numbered from 1. Each gets a count of one and an otherwise default item, so a
        // schedule built from the area data has an item to copy.
        for (int s = 1; s <= kIMAreaCount; ++s) {
            IMAreaData().area(s) = IMAreaDefault{};
            IMAreaData().area(s).item_count = 1;
        }
    }
};

TEST_F(IMTest, BuiltInProgrammesCountedAndNamed) {
    IMProgramTable t;
    IMCountPrograms(t);
    // The count covers slots 1 to 13 only. Slot 16 is filled as well but lies beyond it, after the
    // two empty slots, which is why later lookups of key 16 fail.
    EXPECT_EQ(t.count, 13);
    // Key and description by slot, with slot 1 at index 0. Slots 14 and 15 have key 0, while slot
    // 16 carries its own key.
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "BAR 1984 (1984)"}, {2, "COO 1984 (1984)"}, {3, "BAR 1990A (1990)"}, {4, "COO 1990A (1990)"},
        {5, "BAR 1990B (1996)"}, {6, "COO 1990B (1996)"}, {7, "Enhanced Basic (1998)"},
        {8, "COO Basic (1998)"}, {9, "Enhanced Interim (2001)"}, {10, "Enhanced Basic (2005)"},
        {11, "COO Basic (2005)"}, {12, "Enhanced Interim (2005)"},
        {13, "Enhanced SIP (2010) Placeholder"}, {0, "Empty"}, {0, "Empty"}, {16, "HEP Program Placeholder"}};
    const std::vector<int> subs = {2, 2, 3, 3, 1, 1, 1, 1, 2, 1, 1, 2, 2, 0, 0, 2};
    for (int i = 1; i <= 16; ++i) {
        EXPECT_EQ(t.slot(i).key, expected[static_cast<std::size_t>(i - 1)].first) << i;
        EXPECT_EQ(t.slot(i).description, expected[static_cast<std::size_t>(i - 1)].second) << i;
        EXPECT_EQ(t.slot(i).subprogram_count, subs[static_cast<std::size_t>(i - 1)]) << i;
        EXPECT_EQ(t.slot(i), IMDefaultProgs().slot(i)) << i;
        EXPECT_LE(t.slot(i).description.size(), 32u);
    }
    // Slot 0 can be read like the others and holds an empty entry without counted subprogrammes.
    EXPECT_EQ(IMDefaultProgs().slot(0).description, "Empty");
    EXPECT_EQ(IMDefaultProgs().slot(0).subprogram_count, 0);
    EXPECT_EQ(IMDefaultProgs().slot(0).start_year, 2040);
    EXPECT_EQ(t.slot(5).start_year, 1996);
    EXPECT_EQ(t.slot(5).start_month, 7);
    EXPECT_EQ(t.slot(7).start_month, 6);

    // A table the file filled is left alone.
    IMProgramTable given;
    // A count above zero marks the table as filled. The built-in programmes must then stay out, so
    // slot 3 keeps key 0.
    given.count = 2;
    given.slot(1).key = 3500;
    IMCountPrograms(given);
    EXPECT_EQ(given.count, 2);
    EXPECT_EQ(given.slot(1).key, 3500);
    EXPECT_EQ(given.slot(3).key, 0);
}

TEST_F(IMTest, BuiltInSubprogrammeValues) {
    const IMDefaultTable& d = IMDefaultProgs();
    // Values common to every built-in subprogramme.
    for (int i = 0; i <= 16; ++i)
        for (int k = 1; k <= d.slot(i).subprogram_count; ++k) {
            // Subprogrammes are numbered from 1. Slots with a count of 0 are passed over, so the
            // uncounted entry of slot 0 is not covered here.
            const IMSubprogram& s = d.slot(i).subprog(k);
            EXPECT_EQ(s.min_age, 0);
            EXPECT_EQ(s.skip, 0);
            EXPECT_FALSE(s.bad_test);
            EXPECT_TRUE(s.obd2);
            EXPECT_EQ(s.tech_group, 0);
            EXPECT_EQ(s.coo_rate, 0.17f);
            EXPECT_EQ(s.td_rate, 0.0f);
        }
    // Turns the seven group flags into a short text, with the group's digit where it is on and a
    // dash where it is off. "123----" means groups 1 to 3 are included and 4 to 7 are not.
    const auto groups = [](const IMSubprogram& s) {
        std::string g;
        for (int i = 1; i <= 7; ++i) g += s.group(i) ? char('0' + i) : '-';
        return g;
    };
    const IMSubprogram& bar84b = d.slot(1).subprog(2);
    EXPECT_EQ(bar84b.min_myr, 1980);
    EXPECT_EQ(bar84b.test_type, 2);
    EXPECT_EQ(bar84b.stringency, 1);
    EXPECT_EQ(groups(bar84b), "123----");
    EXPECT_EQ(d.slot(2).subprog(1).frequency, 0);
    EXPECT_EQ(d.slot(2).subprog(2).frequency, 0);
    EXPECT_EQ(groups(d.slot(3).subprog(1)), "---4---");
    EXPECT_EQ(d.slot(3).subprog(2).max_myr, 1979);
    EXPECT_EQ(d.slot(3).subprog(3).test_type, 2);
    EXPECT_EQ(d.slot(3).subprog(3).stringency, 2);
    const IMSubprogram& basic98 = d.slot(7).subprog(1);
    // Thirteen fields are compared in one go, so both arrays must keep the same order. For
    // example, the 4 and the 0 near the end are free_years and free_years_coo.
    EXPECT_EQ((std::array{basic98.min_myr, basic98.max_myr, basic98.max_age, basic98.frequency,
                          basic98.test_type, basic98.visual_functional, basic98.stringency,
                          basic98.repair_cost_limit, basic98.insp_effectiveness,
                          basic98.repair_effectiveness, basic98.free_years, basic98.free_years_coo,
                          basic98.evap_test_type}),
              (std::array{1974, 2040, 30, 2, 2, 3, 3, 3, 2, 2, 4, 0, 2}));
    EXPECT_EQ(groups(basic98), "1234---");
    EXPECT_EQ(d.slot(9).subprog(2).test_type, 4);
    EXPECT_EQ(d.slot(9).subprog(2).stringency, 1);
    EXPECT_EQ(groups(d.slot(9).subprog(2)), "123----");
    EXPECT_EQ(d.slot(10).subprog(1).free_years_coo, 4);
    EXPECT_EQ(d.slot(13).subprog(2).stringency, 2);
    EXPECT_EQ(groups(d.slot(13).subprog(1)), "---4---");
    // The two subprogrammes of slot 16 are identical, and neither includes a vehicle group.
    EXPECT_EQ(d.slot(16).subprog(1), d.slot(16).subprog(2));
    EXPECT_EQ(groups(d.slot(16).subprog(1)), "-------");
    EXPECT_EQ(d.slot(16).subprog(1).evap_test_type, 0);
    // Slot 0 has a filled first subprogramme that is not counted.
    EXPECT_EQ(d.slot(0).subprog(1).test_type, 4);
    EXPECT_EQ(d.slot(0).subprog(1).max_age, 30);
}

TEST_F(IMTest, KeysLookupAndRenumbering) {
    IMProgramTable t;
    IMCountPrograms(t);
    // New keys start at 3001 even though the largest key in use is 13. Once a key of 3500 exists
    // below, the next one is 3501.
    EXPECT_EQ(IMNextProgramKey(t), 3001);
    EXPECT_EQ(IMFindProgram(t, 7), 7);
    // The lookup compares keys only within the count. Slot 16 does hold key 16, but the count is
    // 13, so the result is -1.
    EXPECT_EQ(IMFindProgram(t, 16), -1);  // beyond the count
    EXPECT_TRUE(IMHasProgram(t, 13));
    t.slot(2).key = 3500;
    EXPECT_EQ(IMNextProgramKey(t), 3501);
    // The keys sit on both sides of the limit: 999 is below 1000 and gets 1000 added, giving 1999,
    // while 1000 and 3001 stay as they are. In the same way key 7 becomes 1007.
    t.slot(1).key = 999;
    t.slot(3).key = 1000;
    t.slot(4).key = 3001;
    IMRenumberPrograms(t);
    EXPECT_EQ(t.slot(1).key, 1999);
    EXPECT_EQ(t.slot(3).key, 1000);
    EXPECT_EQ(t.slot(4).key, 3001);
    EXPECT_EQ(t.slot(7).key, 1007);
    EXPECT_EQ(t.slot(16).key, 16);  // beyond the count
    // The unused slots of a new table have key 0, so a search for 0 would match one if the count
    // of 0 did not stop it.
    IMProgramTable none;
    EXPECT_EQ(IMFindProgram(none, 0), -1);
}

TEST_F(IMTest, GroupsAndEditorNames) {
    EXPECT_EQ(IMGroupOf(Fuel::Petrol, VehClass::PC), 1);
    EXPECT_EQ(IMGroupOf(Fuel::LPG, VehClass::TAXI), 2);
    // The class alone does not decide the group: LGV4 is in group 4 with petrol and in group 5
    // with diesel.
    EXPECT_EQ(IMGroupOf(Fuel::Petrol, VehClass::LGV4), 4);
    EXPECT_EQ(IMGroupOf(Fuel::Diesel, VehClass::LGV4), 5);
    EXPECT_EQ(IMGroupOf(Fuel::Diesel, VehClass::FBSD), 5);
    EXPECT_EQ(IMGroupOf(Fuel::Diesel, VehClass::FBDD), 6);
    EXPECT_EQ(IMGroupOf(Fuel::Petrol, VehClass::MC), 7);
    EXPECT_EQ(IMGroupOf(Fuel::Petrol, VehClass::P1), 2);
    EXPECT_EQ(IMGroupOf(Fuel::Diesel, VehClass::P5), 5);
    // Fuel::All names no single fuel, so there is no group and the result is 0.
    EXPECT_EQ(IMGroupOf(Fuel::All, VehClass::PC), 0);
    EXPECT_EQ(IMVehGroupName(7), "MCY");
    EXPECT_EQ(IMVehGroupName(8), "");
    EXPECT_EQ(IMCutpointName(2, 3), "96 Cutpoints");
    EXPECT_EQ(IMCutpointName(4, 1), "Interim Cutpts");
    // A pair of codes without a cutpoint name gives an empty string, not an error.
    EXPECT_EQ(IMCutpointName(3, 3), "");
}

TEST_F(IMTest, InterimConstants) {
    // Cleared first, so that the values found below must come from the copy and not from an
    // earlier test.
    IM_INTERIM_CONST().zero();
    IMCopyConstDefaults();
    for (int y = 2001; y <= 2040; ++y) {
        EXPECT_EQ(IM_INTERIM_CONST()(y, Pollutant::THC), 0.357f);
        EXPECT_EQ(IM_INTERIM_CONST()(y, Pollutant::CO), 0.511f);
        EXPECT_EQ(IM_INTERIM_CONST()(y, Pollutant::NOx), 0.578f);
    }
}

// A default scenario with the given area method: 1 is By-Area, 2 is Average, and 3 takes area 43
// whatever the step says.
ScenRec Territory(int method) {
    ScenRec s;
    InitScenDefaults(s);
    s.area_method = method;
    return s;
}

// Only the sub-area is set, as the schedule tests vary nothing else in the step.
RunPosition Step(int sub_area) {
    RunPosition p;
    p.sub_area = sub_area;
    return p;
}

TEST_F(IMTest, ScheduleBuildCopyAndReset) {
    ScenRec s = Territory(3);
    IMAllocScenSched(s);
    EXPECT_EQ(s.im_sched.size(), 69u);
    // Allocation alone leaves the count at -1. It becomes 1 when the build below writes a record.
    EXPECT_EQ(s.im_sched_count, -1);
    EXPECT_EQ(s.im_sched[5], IMAreaSched{});
    IMAreaData().area(43).item(1) = {7, 1998, 6};
    IMBuildScenSched(s, s.im_sched);
    EXPECT_EQ(s.im_sched_count, 1);
    EXPECT_EQ(s.im_sched[0].area, 43);
    EXPECT_EQ(s.im_sched[0].item_count, 1);
    EXPECT_EQ(s.im_sched[0].item(1), (IMSchedItem{7, 1998, 6}));

    ScenRec avg = Territory(2);
    // The records go into this separate vector, but the count is written to the scenario itself,
    // so the two must be kept together by the caller.
    std::vector<IMAreaSched> built;
    IMBuildScenSched(avg, built);
    EXPECT_EQ(avg.im_sched_count, 1);
    EXPECT_EQ(built[0].area, 43);

    ScenRec other = Territory(3);
    IMCopySchedArray(s, other);  // allocates the destination's array
    EXPECT_EQ(other.im_sched_count, 1);
    EXPECT_EQ(other.im_sched[0], s.im_sched[0]);
    // The copy must not share its records with the source: changing the key to 10 here leaves 7 in
    // the original.
    other.im_sched[0].item(1).key = 10;
    EXPECT_EQ(s.im_sched[0].item(1).key, 7);

    // One scenario with a schedule is enough for IMAnyScenSched to report true. The reset then
    // empties the arrays as well.
    ScenList().push_back(s);
    ScenList().push_back(Territory(3));
    EXPECT_TRUE(IMAnyScenSched());
    IMResetAllScenSched();
    EXPECT_FALSE(IMAnyScenSched());
    EXPECT_TRUE(ScenList().front().im_sched.empty());
}

TEST_F(IMTest, AreaInitChoosesTheSchedule) {
    IMAreaData().area(43).item(1) = {0, 0, 0};
    IMAreaSched rec;

    ScenRec s = Territory(3);  // area defaults
    // The sub-area of -1 is not used with this method; area 43 is taken from the area data.
    IMAreaInit(s, Step(-1), rec);
    EXPECT_EQ(rec.area, 43);
    EXPECT_EQ(rec.item_count, 1);
    EXPECT_EQ(rec.item(1).key, 0);

    // A count of 0 differs from -1: it means no I/M, and the record comes back with both area and
    // count at -1, not with the area defaults.
    s.im_sched_count = 0;  // no I/M
    IMAreaInitStep(s, Step(43), rec);
    EXPECT_EQ(rec.area, -1);
    EXPECT_EQ(rec.item_count, -1);

    ScenRec own = Territory(1);
    IMAllocScenSched(own);
    own.im_sched_count = 1;
    own.im_sched[0].area = 43;
    own.im_sched[0].item_count = 2;
    // By-Area looks for the scenario's own record whose area equals the step's sub-area, here 43
    // with two items.
    IMAreaInit(own, Step(43), rec);
    EXPECT_EQ(rec.item_count, 2);
    EXPECT_EQ(rec.area, 43);
    // Sub-area 0 gives an empty record and no error, whereas a sub-area such as 44 without a
    // record is fatal, as the next test shows.
    IMAreaInit(own, Step(0), rec);
    EXPECT_EQ(rec.area, -1);
    EXPECT_EQ(rec.item_count, -1);

    own.area_method = 2;  // Average: the first record, area 0
    // The step's sub-area 12 plays no part. The first record supplies the two items, and its area
    // 43 is replaced by 0.
    IMAreaInit(own, Step(12), rec);
    EXPECT_EQ(rec.area, 0);
    EXPECT_EQ(rec.item_count, 2);
}

TEST_F(IMTest, ScheduleFaultsAreFatal) {
    // Turns a fatal error into an exception, so that the test can catch it and go on to the next
    // fault.
    fatal_errors_throw();
    IMAreaSched rec;
    EXPECT_THROW(IMCopy_AreaDataToTSched(70, rec), FatalError);
    EXPECT_TRUE(reported("ERROR", "IMCopy_AreaDataToTSched", "Invalid argument"));
    ScenRec own = Territory(1);
    IMAllocScenSched(own);
    own.im_sched_count = 1;
    own.im_sched[0].area = 43;
    // The only record belongs to area 43, so the search for 44 finds nothing and must stop the run
    // instead of continuing without a schedule.
    EXPECT_THROW(IMAreaInit(own, Step(44), rec), FatalError);
    EXPECT_TRUE(reported("ERROR", "IMAreaInit", "No IM schedule found"));
    // A By-Area step on the spare sub-area with the area defaults.
    ScenRec defaults = Territory(1);
    EXPECT_THROW(IMAreaInit(defaults, Step(70), rec), FatalError);
}

}  // namespace
}  // namespace zanto::scenario
