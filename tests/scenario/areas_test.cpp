// Areas: the territory's names and titles, the loop list and membership, the
// report labels, and the consistency of the legacy area tables.
#include "scen_fixture.hpp"

#include "core/run_position.hpp"
#include "data/basins.hpp"
#include "scenario/areas.hpp"
#include "scenario/validation.hpp"

#include <set>

namespace zanto::scenario {
namespace {

using test::ScenarioFixture;

class AreasTest : public ScenarioFixture {};

// Sets only the mode and the method. The area itself comes from InitScenDefaults, and the tests
// rely on that being type 4, number 38: AreaTitle_Scen of this record must equal
// AreaTitle_TypeNum(4, 38).
ScenRec Territory(int mode, int method) {
    ScenRec s;
    InitScenDefaults(s);
    s.mode = mode;
    s.area_method = method;
    return s;
}

// Fields not passed here, such as tg and evap_tg, keep the defaults of RunPosition.
RunPosition Step(int area_type, int area_number, int sub_area, int area_index) {
    RunPosition p;
    p.area_type = area_type;
    p.area_number = area_number;
    p.sub_area = sub_area;
    p.area_index = area_index;
    return p;
}

// Copies the one shared list that the latest Area_LoopList call filled. Its entries are numbered
// from 1, so the loop runs up to and including count.
std::vector<int> LoopList() {
    std::vector<int> v;
    for (int i = 1; i <= AreaLoopList().count; ++i) v.push_back(AreaLoopList().at(i));
    return v;
}

TEST_F(AreasTest, NamesAndTitles) {
    // A sub-area number from 1 to 70 decides the name by itself. With 0 or 71 the name falls back
    // to that of the area, here the county name padded on the left.
    EXPECT_EQ(AreaName(4, 38, 43), "Tarvessia     (VQ)");
    EXPECT_EQ(AreaName(4, 38, 0), "      Tarvessia");
    EXPECT_EQ(AreaName(1, 0, 0), "NO AREA SELECTED");
    EXPECT_EQ(AreaName(2, 12, 0), "NO AREA SELECTED");
    EXPECT_EQ(AreaName(4, 38, 70), "ExtraGAI 70");
    EXPECT_EQ(AreaName(4, 38, 71), "      Tarvessia");
    EXPECT_EQ(AreaNameOfStep(Step(4, 38, 43, 1)), "Tarvessia     (VQ)");
    EXPECT_EQ(AreaTitle_TypeNum(4, 38), "Tarvessia ZUR");
    // The type's words are added even when the number has no name, as for types 2 and 4 here,
    // while type 3 gives the placeholder alone.
    EXPECT_EQ(AreaTitle_TypeNum(2, 12), "NO AREA SELECTED Air Basin");
    EXPECT_EQ(AreaTitle_TypeNum(3, 3), "NO AREA SELECTED");
    EXPECT_EQ(AreaTitle_TypeNum(4, 37), "NO AREA SELECTED ZUR");
    const ScenRec s = Territory(kModeTalvek, 1);
    EXPECT_EQ(AreaTitle_Scen(s), "Tarvessia ZUR");
    EXPECT_EQ(AreaTitle_ScenSub(s, 43), "Tarvessia     (VQ)");
    // Only the By-Area method (1) names the sub-area. Under One-County (3) the same sub-area 43
    // gets the title of the whole area.
    EXPECT_EQ(AreaTitle_ScenSub(Territory(kModeTalvek, 3), 43), "Tarvessia ZUR");
    EXPECT_EQ(AreaTitle_Sub(1, 4, 38, 0), "Tarvessia ZUR");
    EXPECT_EQ(CountyNameRight(38), "      Tarvessia");
    EXPECT_EQ(SubAreaName(43), "Tarvessia     (VQ)");
    EXPECT_EQ(ProcessLabel(true), "Evap");
    EXPECT_EQ(ProcessLabel(false), "Exhaust");
    RunPosition tg = Step(4, 38, 43, 1);
    tg.tg = 7;
    // The prefix follows evap_tg and the number is filled with zeros to three digits, so 7 becomes
    // 007.
    EXPECT_EQ(TGLabel(tg), "Ex007");
    tg.evap_tg = true;
    tg.tg = 330;
    EXPECT_EQ(TGLabel(tg), "Ev330");
}

TEST_F(AreasTest, CodeNames) {
    EXPECT_EQ(AreaTypeName(1), "State");
    EXPECT_EQ(AreaTypeName(2), "Air-Basin");
    EXPECT_EQ(AreaTypeName(4), "ZUR");
    EXPECT_EQ(AreaTypeName(5), "");
    EXPECT_EQ(AreaMethodName(1), "By-Area");
    EXPECT_EQ(AreaMethodName(3), "One-County");
    EXPECT_EQ(AreaTypeLabel(0), "");
    EXPECT_EQ(AreaTypeLabel(2), "Basin");
    // The suffix brings its own leading space because it is joined directly to a type label: "ZUR"
    // and " Average" make the "ZUR Average" of the report headers.
    EXPECT_EQ(AreaMethodSuffix(1), " Sub-Area");
    EXPECT_EQ(AreaMethodSuffix(3), " Average");
}

TEST_F(AreasTest, LoopListAndMembership) {
    // Each call replaces the list and does not add to it, so the calls below can follow one
    // another without a reset.
    Area_LoopList_TypeNum(4, 38);
    EXPECT_EQ(LoopList(), std::vector<int>{43});
    Area_LoopList_Scen(Territory(kModeZanto, 3));
    EXPECT_EQ(LoopList(), std::vector<int>{43});
    Area_LoopList_TypeNum(1, 0);
    // The whole state is the 69 named sub-areas; the spare one, 70, is not looped over.
    EXPECT_EQ(AreaLoopList().count, 69);
    EXPECT_EQ(AreaLoopList().at(69), 69);
    Area_LoopList(Step(3, 3, 0, 0));
    EXPECT_EQ(LoopList(), (std::vector<int>{39, 40, 41, 42, 43, 44, 45, 46, 47}));
    Area_LoopList_Col(1, 15);
    EXPECT_EQ(LoopList(), (std::vector<int>{59, 60, 61, 62}));
    // Column 0 applies no filter, so it gives the same 69 sub-areas as the state.
    Area_LoopList_Col(0, 0);
    EXPECT_EQ(AreaLoopList().count, 69);
    // An unknown type must empty the list. Otherwise the 69 entries of the call before would be
    // looped over as if they belonged to it.
    Area_LoopList_TypeNum(7, 1);  // no such area type
    EXPECT_EQ(AreaLoopList().count, 0);

    // One step stands at sub-area 43, the other for the whole county. Both must accept 43 alone,
    // since it is the county's only sub-area.
    const RunPosition own = Step(4, 38, 43, 1);
    const RunPosition whole = Step(4, 38, 0, 0);
    for (int sub = 1; sub <= 70; ++sub) {
        EXPECT_EQ(AreaInStepSel(own, sub), sub == 43) << sub;
        EXPECT_EQ(AreaInStepSel(whole, sub), sub == 43) << sub;
    }
    EXPECT_TRUE(AreaInStepSel(Step(1, 0, -1, 0), 12));
    EXPECT_TRUE(AreaInSel(2, 12, 41));
    EXPECT_FALSE(AreaInSel(2, 12, 38));
    // Sub-area 70 has -1 in each membership column, so a plain comparison with area number -1
    // would wrongly match.
    EXPECT_FALSE(AreaInSel(2, -1, 70));  // the spare sub-area is in no area
    EXPECT_TRUE(AreaInScenSel(Territory(kModeZanto, 3), 43));
}

TEST_F(AreasTest, HeaderLabelsOfTheTerritory) {
    struct Case {
        int mode, method, sub_area, area_index, time_index;
        std::string hour, basin, county, district;
    };
    // The time index counts hours from 1, so index 1 is "Hr00"; 25 is the whole day and 0 gives
    // the bare word "Hour". With sub-area 43, One-County puts the sub-area's name in the county
    // label only, while By-Area puts it in all three.
    const std::vector<Case> cases = {
        {kModeTalvek, 3, -1, 0, 25, "Day", "ZUR Average", "Tarvessia ZUR Grand T", "ZUR Average"},
        {kModeQuilmard, 3, -1, 0, 1, "Hr00", "ZUR Average", "Tarvessia ZUR", "ZUR Average"},
        {kModeZanto, 2, -1, 99, 25, "Day", "ZUR Average", "Tarvessia ZUR Average", "ZUR Average"},
        {kModeZanto, 1, -1, 99, 25, "Day", "ZUR Sub-Area", "Tarvessia ZUR", "ZUR Sub-Area"},
        {kModeTalvek, 1, 43, 1, 0, "Hour", "Tarvessia     (VQ)", "Tarvessia     (VQ)", "Tarvessia     (VQ)"},
        {kModeTalvek, 3, 43, 1, 25, "Day", "ZUR Average", "Tarvessia     (VQ)", "ZUR Average"},
    };
    for (const Case& c : cases) {
        // The labels are shared, so they are cleared first: a label the call failed to write would
        // otherwise pass with the text of the case before.
        RptLabels() = ReportLabels{};
        AreaHeaderBlock(Territory(c.mode, c.method), Step(4, 38, c.sub_area, c.area_index), c.time_index);
        EXPECT_EQ(RptLabels().hour, c.hour);
        EXPECT_EQ(RptLabels().basin, c.basin) << c.mode << " " << c.method;
        EXPECT_EQ(RptLabels().county, c.county) << c.mode << " " << c.method;
        EXPECT_EQ(RptLabels().district, c.district) << c.mode << " " << c.method;
    }
}

TEST_F(AreasTest, RepresentativeSubAreas) {
    EXPECT_EQ(RepresentativeSubArea(1, 0), 59);
    EXPECT_EQ(RepresentativeSubArea(2, 12), 43);
    EXPECT_EQ(RepresentativeSubArea(3, 3), 43);
    EXPECT_EQ(RepresentativeSubArea(4, 38), 43);
    // -1 means that there is no such area, either because the number is out of range or because
    // the type is unknown.
    EXPECT_EQ(RepresentativeSubArea(4, 59), -1);
    EXPECT_EQ(RepresentativeSubArea(5, 1), -1);
}

// The legacy tables hold together: every sub-area lies in the basin of the
// program-data tables, basin 12 is all district 3, the territory is the only
// sub-area of county 38, each district's and county's representative lies in
// it, a county is split exactly when its sub-areas lie in several basins,
// and the names fit their widths.
TEST_F(AreasTest, LegacyTablesAreConsistent) {
    // Compares two separately kept tables, the basin lists of the program data and the membership
    // column, so a change to one has to be made in the other.
    for (int b = 1; b <= kBasinCount; ++b)
        for (int s : data::BasinSubAreas(b)) EXPECT_EQ(SubAreaMember(s, kColBasin), b) << s;
    for (int s = 39; s <= 47; ++s) EXPECT_EQ(SubAreaMember(s, kColDistrict), 3) << s;
    EXPECT_EQ(SubAreaMember(43, kColCounty), 38);
    for (int col = 1; col <= 3; ++col) EXPECT_EQ(SubAreaMember(70, col), -1);
    Area_LoopList_TypeNum(4, 38);
    EXPECT_EQ(AreaLoopList().count, 1);

    for (int d = 1; d <= kDistrictCount; ++d)
        EXPECT_EQ(SubAreaMember(RepresentativeSubArea(3, d), kColDistrict), d) << d;
    for (int c = 1; c <= kCountyCount; ++c) {
        EXPECT_EQ(SubAreaMember(RepresentativeSubArea(4, c), kColCounty), c) << c;
        // A set, because several sub-areas of a county may share a basin: only the number of
        // different basins tells whether the county is split.
        std::set<int> basins;
        for (int s = 1; s <= kNamedSubAreas; ++s)
            if (SubAreaMember(s, kColCounty) == c) basins.insert(SubAreaMember(s, kColBasin));
        EXPECT_FALSE(basins.empty()) << c;
        EXPECT_EQ(CountySplit(c), basins.size() > 1) << c;
    }
    EXPECT_FALSE(CountySplit(38));
    for (int s = 1; s <= kNamedSubAreas; ++s) {
        const int d = SubAreaMember(s, kColDistrict);
        EXPECT_TRUE(d >= 1 && d <= kDistrictCount) << s;
        EXPECT_LE(SubAreaName(s).size(), 21u);
        EXPECT_FALSE(SubAreaName(s).empty());
    }
    for (int b = 1; b <= kBasinCount; ++b) {
        EXPECT_LE(BasinName(b).size(), 19u);
        EXPECT_FALSE(BasinCode(b).empty());
    }
    for (int d = 1; d <= kDistrictCount; ++d) EXPECT_LE(DistrictName(d).size(), 31u);
    // An exact width, not a limit: the name is padded on the left, so "Tarvessia" with its 9
    // letters gets 6 spaces.
    for (int c = 1; c <= kCountyCount; ++c) EXPECT_EQ(CountyNameRight(c).size(), 15u);
    EXPECT_EQ(CountyName(38), "Tarvessia");
    EXPECT_EQ(SubAreaName(70), "ExtraGAI 70");
}

}  // namespace
}  // namespace zanto::scenario
