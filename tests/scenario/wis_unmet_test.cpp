// The reasons an edit meets no step, held against the matching itself: for
// every item type a step applies, and edits that set or leave each field
// the matching compares (those the reader takes), an edit is given a reason
// exactly when no position
// the scenario's run forms (its calendar years, base year, season, area and
// method, the sub-areas of its area By-Area, every class and fuel) matches
// it; under each area method, with and without an alternate base year. And
// the run's watch: the edits a step met are not told, the others are, each
// once.
#include "scen_fixture.hpp"

#include "scenario/areas.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_apply.hpp"
#include "scenario/wis_check.hpp"
#include "scenario/wis_types.hpp"
#include "scenario/wis_unmet.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zanto::scenario::test {
namespace {

class WISUnmetTest : public ScenarioFixture {
protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        ResetEditFlags();
        metric_ = VQUnitsFlag();
    }
    void TearDown() override {
        ResetEditFlags();
        VQUnitsFlag() = metric_;
        ScenarioFixture::TearDown();
    }

    // The scenario of the territory, run in 2020 with the area method, its
    // alternate base year `alt` (-1 none).
    static ScenRec Scenario(int method, int alt) {
        ScenRec s;
        InitScenDefaults(s);
        s.area_method = method;
        s.area_type = kAreaTypeCounty;
        s.area_number = kTerritoryCounty;
        s.cyr.fill(false);
        s.cyr(2020) = true;
        s.byr.fill(false);
        if (alt != -1) s.byr(alt) = true;
        return s;
    }

    // Whether a position of the run matches the edit, as the steps probe
    // (the population build keys its probes by the base year when the
    // scenario has one).
    static bool AnyStepMatches(const ScenRec& scen, const WISItem& edit, int alt) {
        ProgEditState().AltBase_InUse = alt != -1;
        std::vector<int> subs = {0};
        if (scen.area_method == kAreaMethodByArea) {
            subs.clear();
            for (int s = 1; s <= kNamedSubAreas; ++s)
                if (AreaInScenSel(scen, s)) subs.push_back(s);
        }
        bool found = false;
        for (int sub : subs)
            for (int cls = 1; cls <= kVehClassCount && !found; ++cls)
                for (int fuel = 1; fuel <= kFuelCount && !found; ++fuel) {
                    WISAppliesTo pos;
                    pos.cal_year = 2020;
                    pos.base_year = alt;
                    pos.season = Get_Season(scen);
                    pos.area_method = scen.area_method;
                    pos.area_type = scen.area_type;
                    pos.area_number = scen.area_number;
                    pos.sub_area = sub;
                    pos.veh_class = cls;
                    pos.fuel = fuel;
                    found = WIS_EditMatches(scen, WIS_MakeProbe(scen, edit.item_type, pos), edit);
                }
        ProgEditState().AltBase_InUse = false;
        return found;
    }

    bool metric_ = false;
};

// The values an edit of the type holds where its type reads them.
WISItem WithValue(int type) {
    WISItem e;
    e.item_type = type;
    if ((type >= 11 && type <= 13) || (type >= 37 && type <= 39))
        e.real_value = 100.0f;
    else
        e.array.emplace(std::array<std::int32_t, 4>{1, 1, 1, 1});
    return e;
}

TEST_F(WISUnmetTest, AReasonIsGivenExactlyWhereNoStepOfTheRunMatches) {
    struct Area {
        int method, type, number, sub;
    };
    const std::vector<Area> areas = {{-1, -1, -1, -1}, {3, 4, 38, -1}, {2, 4, 38, -1}, {3, 4, 39, -1},
                                     {-1, -1, -1, 43}, {-1, -1, -1, 44}, {1, -1, -1, 43}, {3, 4, 38, 43}};
    int edits = 0, told = 0;
    for (const int method : {kAreaMethodByArea, kAreaMethodAverage, kAreaMethodOneCounty})
        for (const int alt : {-1, 2010}) {
            const ScenRec scen = Scenario(method, alt);
            for (int type = 1; type <= kWISItemTypes; ++type) {
                if (!WIS_AppliedAtSteps(type)) continue;
                // The travel the file's units take.
                VQUnitsFlag() = !(type >= 11 && type <= 14);
                for (const int cal_year : {-1, 2020, 2019})
                    for (const int base_year : {-1, 2010, 2016})
                        for (const Area& area : areas)
                            for (const int cls : {-1, 1})
                                for (const int fuel : {-1, 2})
                                    for (const int season : {-1, 7})
                                        for (const int age : {-1, 5}) {
                                            WISItem e = WithValue(type);
                                            WISAppliesTo& at = e.applies_to;
                                            at.cal_year = cal_year;
                                            at.base_year = base_year;
                                            at.area_method = area.method;
                                            at.area_type = area.type;
                                            at.area_number = area.number;
                                            at.sub_area = area.sub;
                                            at.veh_class = cls;
                                            at.fuel = fuel;
                                            at.season = season;
                                            at.age = age;
                                            // The reader refuses it (a class or fuel its type needs).
                                            std::string refused;
                                            if (!WIS_CheckIndices(e, refused)) continue;
                                            const std::string reason = WIS_UnmetReason(scen, e);
                                            const bool matches = AnyStepMatches(scen, e, alt);
                                            ++edits;
                                            told += !reason.empty();
                                            ASSERT_EQ(reason.empty(), matches)
                                                << "type " << type << ", method " << method << ", alt " << alt
                                                << ", CYr " << cal_year << ", BYr " << base_year << ", area "
                                                << area.method << "/" << area.type << "/" << area.number << "/"
                                                << area.sub << ", class " << cls << ", fuel " << fuel
                                                << ", season " << season << ", age " << age << ": " << reason;
                                        }
            }
        }
    // Both kinds are met.
    EXPECT_GT(told, 0);
    EXPECT_LT(told, edits);
}

// The run's watch: an edit a step matched is not told, one no step matched
// is, once, at its line; without a watch nothing is noted.
TEST_F(WISUnmetTest, TheWatchTellsTheEditsNoStepMet) {
    ScenRec scen = Scenario(kAreaMethodOneCounty, -1);
    VQUnitsFlag() = true;
    auto pop = [](int line) {
        WISItem e = WithValue(21);
        e.applies_to.cal_year = 2020;
        e.applies_to.area_method = kAreaMethodOneCounty;
        e.applies_to.area_type = kAreaTypeCounty;
        e.applies_to.area_number = kTerritoryCounty;
        e.line = line;
        return e;
    };
    scen.wis.push_back(pop(10));
    scen.wis.push_back(pop(20));
    WIS_NoteEditMet(scen, 0);  // no watch: nothing kept
    {
        const WISRunWatch watch(scen);
        WIS_NoteEditMet(scen, 1);
        WIS_NoteEditMet(scen, 1);
        WIS_EditsNotApplied(scen, "w.inp");
    }
    const std::vector<std::string> lines = zanto::test::headless().console.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Warning from WIS_EditsNotApplied:");
    EXPECT_EQ(lines[1], "  Data item 21 (PopVehicleFuel) meets no step of the run: the run went through every step "
                        "of the scenario (calendar year 2020) and none applied it; it changes nothing (\"w.inp\", "
                        "line 10)");
    // A new watch starts with no edit met.
    zanto::test::headless().console.clear();
    {
        const WISRunWatch watch(scen);
        WIS_EditsNotApplied(scen, "w.inp");
    }
    EXPECT_EQ(zanto::test::headless().console.lines().size(), 4u);
}

}  // namespace
}  // namespace zanto::scenario::test
