// Scenario validation: only the territory is accepted, the output options of
// each mode must be complete, and a scenario needs its selections and a title
// before it can run.
#include "scen_fixture.hpp"

#include "scenario/areas.hpp"
#include "scenario/validation.hpp"

namespace zanto::scenario {
namespace {

using test::ScenarioFixture;

// Checks the rules that decide whether a scenario can run: its area, the options of its mode, and
// its selections and title. Most tests start from a record that passes, change one field and
// expect a refusal, so a field has to be put back before the next one is tried. ScenComplete is
// the outermost check and also refuses a bad area; CheckModeOptions judges the options alone, and
// FixModeOptions changes the record it is given.
class ValidationTest : public ScenarioFixture {};

// Adds what InitScenDefaults leaves open: a title, a calendar year and a season. Model years and
// vehicle classes come from the defaults. The mode is stored unchecked, so tests can also pass
// invalid ones.
ScenRec Runnable(int mode) {
    ScenRec s;
    InitScenDefaults(s);
    s.mode = mode;
    s.title = "Run";
    s.cyr(2020) = true;
    s.season(Season::Jul) = true;
    return s;
}

TEST_F(ValidationTest, OnlyTheTerritoryIsAccepted) {
    struct Case { int type, number, method; bool valid; };
    // Only type 4 with number 38 passes, and then only with methods 1 to 3. Each other row breaks
    // the type, the number or the method.
    for (const Case& c : {Case{4, 38, 3, true}, Case{4, 38, 1, true}, Case{4, 38, 2, true},
                          Case{4, 38, 0, false}, Case{4, 38, 4, false}, Case{4, 37, 3, false},
                          Case{4, 37, 1, false}, Case{1, 0, 1, false}, Case{1, 38, 2, false},
                          Case{2, 12, 1, false}, Case{3, 3, 2, false}, Case{3, 38, 3, false}}) {
        EXPECT_EQ(IsAreaSelValid(c.type, c.number, c.method), c.valid)
            << c.type << "/" << c.number << "/" << c.method;
        ScenRec s = Runnable(kModeTalvek);
        s.area_type = c.type;
        s.area_number = c.number;
        s.area_method = c.method;
        // The rest of the record is complete, so the area alone decides this result.
        EXPECT_EQ(ScenComplete(s), c.valid);
    }
    EXPECT_TRUE(IsTerritoryArea(4, 38));
    EXPECT_FALSE(IsTerritoryArea(3, 38));
    // Whether a method suits an area type is a separate question from whether the area is
    // accepted: type 2 allows method 1, yet the table above refuses 2/12/1.
    EXPECT_TRUE(IsAreaMethodAllowed(2, 5, 1));
    EXPECT_FALSE(IsAreaMethodAllowed(2, 5, 3));
    EXPECT_FALSE(AreaHasSubAreas(4, 38));
    EXPECT_TRUE(AreaHasSubAreas(2, 12));
    EXPECT_TRUE(IsValidSubArea(70));
    EXPECT_FALSE(IsValidSubArea(71) || IsValidSubArea(0));
    EXPECT_TRUE(IsValidAreaMethod(3) && !IsValidAreaMethod(4));
}

TEST_F(ValidationTest, NormaliseAreaSelection) {
    int number = 38, method = 1;
    // Number and method are changed in place. Type 4 forces method 3, even though method 1 is
    // valid for the territory; type 1 clears the number and keeps the method; type 2 leaves both
    // as they were.
    NormaliseAreaSel(4, number, method);
    EXPECT_EQ(method, 3);
    number = 5;
    method = 2;
    NormaliseAreaSel(1, number, method);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(method, 2);
    number = 12;
    method = 1;
    NormaliseAreaSel(2, number, method);
    EXPECT_EQ(number, 12);
    EXPECT_EQ(method, 1);
}

TEST_F(ValidationTest, TalvekOptions) {
    ScenRec s = Runnable(kModeTalvek);
    EXPECT_TRUE(CheckModeOptions(s));
    // The options of the scenario's own type are checked: as a ZANTO
    // scenario it has no rate report.
    ScenRec as_zanto = s;
    as_zanto.mode = kModeZanto;
    as_zanto.zanto_rpt.zero();
    EXPECT_FALSE(CheckModeOptions(as_zanto));
    s.talvek_rpt.zero();
    EXPECT_FALSE(CheckModeOptions(s));
    s.talvek_rpt(TalvekReport::Detail_Speeds) = true;  // only "Detail_Speeds"
    // With "Detail_Speeds" on, 7 counts as no speed bin at all. The check refuses it, and the
    // repair replaces it with 5 and returns true.
    s.talvek_speed_bin = 7;
    EXPECT_TRUE(SpeedBinMissing(s));
    EXPECT_FALSE(CheckModeOptions(s));
    EXPECT_TRUE(FixModeOptions(s));
    EXPECT_EQ(s.talvek_speed_bin, 5);
    EXPECT_FALSE(SpeedBinMissing(s));
    s.talvek_rpt(TalvekReport::Detail_Speeds) = false;
    s.talvek_rpt(TalvekReport::TVK_Standard) = true;
    s.talvek_speed_bin = 7;  // not examined without "Detail_Speeds"
    EXPECT_TRUE(CheckModeOptions(s));
    EXPECT_TRUE(FixModeOptions(s));
    // The repair follows the same condition as the check: without "Detail_Speeds" the odd value
    // stays as it is.
    EXPECT_EQ(s.talvek_speed_bin, 7);

    // FixModeOptions repairs only TALVEK scenarios.
    ScenRec z = Runnable(kModeZanto);
    z.talvek_rpt(TalvekReport::Detail_Speeds) = true;
    z.talvek_speed_bin = 7;
    EXPECT_TRUE(FixModeOptions(z));
    EXPECT_EQ(z.talvek_speed_bin, 7);
}

TEST_F(ValidationTest, CommonAndRateAndDetailedOptions) {
    ScenRec s = Runnable(kModeZanto);
    EXPECT_TRUE(CheckModeOptions(s));
    s.temp_count = 0;
    EXPECT_FALSE(CheckModeOptions(s));
    // The temperature count is set again before the reports are cleared, as a count of 0 would
    // refuse the record by itself.
    s.temp_count = 9;
    s.zanto_rpt.zero();
    EXPECT_FALSE(CheckModeOptions(s));

    ScenRec q = Runnable(kModeQuilmard);
    EXPECT_TRUE(CheckModeOptions(q));
    q.correction_option = 0;
    EXPECT_FALSE(CheckModeOptions(q));
    q.correction_option = 1;
    q.bag_option = 7;
    EXPECT_FALSE(CheckModeOptions(q));

    // The valid modes lie between 0 and 4; a mode outside them is refused whatever its options.
    for (int mode : {0, 4, -1}) EXPECT_FALSE(CheckModeOptions(Runnable(mode))) << mode;
    ScenRec t = Runnable(kModeTalvek);
    for (int hc : {1, 8, 9, 11}) {
        t.hc_mode = hc;
        EXPECT_TRUE(CheckModeOptions(t)) << hc;
    }
    t.hc_mode = 2;
    EXPECT_FALSE(CheckModeOptions(t));
    // 9 was accepted in the loop above, so the refusal that follows comes from pm_mode.
    t.hc_mode = 9;
    t.pm_mode = 4;
    EXPECT_FALSE(CheckModeOptions(t));
    EXPECT_TRUE(IsValidFuel(3) && !IsValidFuel(4));
}

// Adds one missing piece at a time, and the result stays false until the last is in place.
// Afterwards single selections are emptied again to show that each is needed.
TEST_F(ValidationTest, CompletenessNeedsSelectionsAndTitle) {
    ScenRec s;
    InitScenDefaults(s);
    s.mode = kModeTalvek;
    EXPECT_FALSE(ScenComplete(s));
    s.cyr(2020) = true;
    EXPECT_FALSE(ScenComplete(s));
    s.season(Season::Annual) = true;
    EXPECT_FALSE(ScenComplete(s));  // still "<Untitled>"
    EXPECT_FALSE(ScenHasTitle(s));
    s.title = "   ";
    EXPECT_TRUE(ScenHasTitle(s));  // a blank title counts as a title
    EXPECT_TRUE(ScenComplete(s));
    // Trailing blanks are ignored when the title is compared with the default one, so this still
    // counts as untitled.
    s.title = "<Untitled>   ";
    EXPECT_FALSE(ScenHasTitle(s));
    s.title = "Run";
    s.veh.zero();
    EXPECT_FALSE(ScenComplete(s));
    s.veh(VehClass::P1) = true;  // a placeholder class still counts
    EXPECT_TRUE(ScenComplete(s));
    // The class set above stays selected, so only the empty model years make the scenario
    // incomplete.
    s.myr.zero();
    EXPECT_FALSE(ScenComplete(s));
}

TEST_F(ValidationTest, TechnologyGroups) {
    // Numbers 0 and 331 are out of range even with the second argument false. Passing true also
    // checks the group's name, which is what refuses 19.
    EXPECT_FALSE(IsValidTG(0, false));
    EXPECT_FALSE(IsValidTG(331, false));
    EXPECT_FALSE(IsValidTG(19, true));   // the no-data name
    EXPECT_TRUE(IsValidTG(100, true));   // an empty name is not the no-data name
    EXPECT_TRUE(IsValidTG(1, true));
}

}  // namespace
}  // namespace zanto::scenario
