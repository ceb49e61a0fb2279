// The room check of a data edit: how many entries an edit would add once the
// store has split it, refusals at the list limit and for faulty fields, and
// that the check itself changes nothing.
#include "wis_fixture.hpp"

#include "scenario/scen_list.hpp"
#include "scenario/wis_room.hpp"
#include "scenario/wis_store.hpp"

namespace zanto::scenario::test {
namespace {

class WISRoomTest : public WISFixture {};

TEST_F(WISRoomTest, CountsTheEntriesOfTheSplit) {
    struct Case {
        int type;
        int season;
        int entries;
    };
    // 16 classes selected by the defaults, three fuels each.
    const Case cases[] = {{21, 7, 1}, {12, 7, 3}, {11, 7, 48}, {1, 7, 1}, {1, 15, 12}, {19, 7, 1}, {27, 7, 1}};
    for (const Case& c : cases) {
        WISAppliesTo ctx = Context();
        ctx.season = c.season;
        std::string message;
        EXPECT_EQ(WIS_NewEntryCount(scen, ctx, c.type, message), c.entries) << c.type << " " << message;
        EXPECT_TRUE(WIS_CanAddEdit(scen, ctx, c.type)) << c.type;
    }
    EXPECT_TRUE(scen.wis.empty());
    EXPECT_TRUE(console().empty());
}

TEST_F(WISRoomTest, HeldEntriesNeedNoRoom) {
    FillActivity(kSub, 1.0f);
    WISAppliesTo ctx = Context();
    WIS_AddEdit(scen, ctx, 12);
    ASSERT_EQ(scen.wis.size(), 3u);
    std::string message;
    EXPECT_EQ(WIS_NewEntryCount(scen, ctx, 12, message), 0);
    // The class-and-fuel cell of the context is held; a detail edit of it merges.
    EXPECT_EQ(WIS_NewEntryCount(scen, ctx, 14, message), 0);
    ctx.veh_class = 5;
    EXPECT_EQ(WIS_NewEntryCount(scen, ctx, 21, message), 1);
}

TEST_F(WISRoomTest, RefusesBeyondTheLimitAndChangesNothing) {
    struct Case {
        int filled;  // edits already held
        int type;
        bool room;
    };
    const Case cases[] = {
        {kWISListMax - 1, 21, true},   // one entry into the last place
        {kWISListMax - 2, 12, false},  // three entries, two places
        {kWISListMax - 3, 12, true},
        {kWISListMax, 21, false},      // full
    };
    for (const Case& c : cases) {
        scen.wis.clear();
        for (int i = 0; i < c.filled; ++i) ASSERT_TRUE(WIS_LinkAtTail(scen.wis, WISItem{}));
        zanto::test::headless().console.clear();
        WISAppliesTo ctx = Context();
        const WISAppliesTo before = ctx;
        EXPECT_EQ(WIS_CanAddEdit(scen, ctx, c.type), c.room) << c.filled << " " << c.type;
        EXPECT_EQ(static_cast<int>(scen.wis.size()), c.filled);
        EXPECT_TRUE(WIS_SameAppliesTo(ctx, before));
        EXPECT_EQ(reported("ERROR", "Adding data edit", "Too many data edits. Max: 32768"), !c.room);
        zanto::test::headless().console.clear();
        EXPECT_EQ(WIS_CanAddEdit(scen, ctx, c.type, true), c.room);
        EXPECT_TRUE(console().empty()) << "a quiet check reports nothing";
    }
}

TEST_F(WISRoomTest, AFullListRefusesEvenAnEditItHolds) {
    FillActivity(kSub, 1.0f);
    WISAppliesTo ctx = Context();
    WIS_AddEdit(scen, ctx, 21);
    while (static_cast<int>(scen.wis.size()) < kWISListMax) ASSERT_TRUE(WIS_LinkAtTail(scen.wis, WISItem{}));
    // The store refuses every edit of a full list, so the check does too.
    EXPECT_FALSE(WIS_CanAddEdit(scen, ctx, 21));
}

TEST_F(WISRoomTest, RefusesFaultyFields) {
    WISAppliesTo ctx = Context();
    ctx.sub_area = 99;
    EXPECT_FALSE(WIS_CanAddEdit(scen, ctx, 21));
    EXPECT_TRUE(scen.wis.empty());
    ASSERT_FALSE(console().empty());
    EXPECT_NE(console().front().find("Adding data edit"), std::string::npos) << console().front();
    std::string message;
    EXPECT_EQ(WIS_NewEntryCount(scen, ctx, 21, message), -1);
    EXPECT_FALSE(message.empty());
}

}  // namespace
}  // namespace zanto::scenario::test
