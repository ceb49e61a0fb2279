// The scenario list and the data-edit lists: counting, look-up, removal,
// deletion with its numbering checks, renumbering, and the limits,
// which refuse a further entry with "List too long" and keep the list whole.
#include "scen_fixture.hpp"

#include "scenario/im_schedules.hpp"

namespace zanto::scenario {
namespace {

using test::ScenarioFixture;

// The scenario tests share the one list behind ScenList(), which the fixture empties around each
// test, while the edit-list tests use a local WISList. A refusal is checked twice: by the recorded
// console lines, and by counting or reading the list again to show nothing was lost.
class ScenListTest : public ScenarioFixture {
protected:
    // A numbered list of n scenarios titled "S1".."Sn".
    static void make_list(int n) {
        // Numbers run from 1 in list order because look-up and deletion compare a scenario's
        // number with its position. A failed ASSERT in here leaves only this helper, not the
        // calling test.
        for (int i = 1; i <= n; ++i) {
            ScenRec* s = ScenListAppend(ScenList());
            ASSERT_NE(s, nullptr);
            // The defaults come first, since they set the title to "<Untitled>" and would
            // overwrite one given earlier.
            InitScenDefaults(*s);
            std::string title(1, 'S');
            title += std::to_string(i);
            s->title = std::move(title);
            s->scen_no = i;
        }
    }
    static std::vector<std::string> titles() {
        std::vector<std::string> t;
        for (const ScenRec& s : ScenList()) t.push_back(s.title);
        return t;
    }
};

TEST_F(ScenListTest, EditListCountAppendAndClear) {
    WISList list;
    EXPECT_EQ(WIS_ListCount(list), 0);
    for (int i = 1; i <= 5; ++i) {
        WISItem* item = WIS_AppendNode(list);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->item_type, -1);  // a fresh record
        item->item_type = i;
        if (i == 1) {
            EXPECT_EQ(WIS_ListCount(list), 1);
        }
    }
    EXPECT_EQ(WIS_ListCount(list), 5);
    EXPECT_EQ(list[2].item_type, 3);
    EXPECT_EQ(list.back().item_type, 5);
    // The caller's count is passed by reference and zeroed together with the list.
    std::int32_t count = 5;
    WIS_ClearList(count, list);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(list.empty());
}

TEST_F(ScenListTest, EditListLimitRefusesAndKeepsEdits) {
    // Filling the list directly with 32767 records lets a single append reach the limit.
    WISList list(kWISListMax - 1);
    list.front().item_type = 7;
    ASSERT_NE(WIS_AppendNode(list), nullptr);  // the 32768th
    EXPECT_EQ(box_count(), 0u);
    EXPECT_EQ(WIS_AppendNode(list), nullptr);  // the 32769th
    // The report carries the name of the length routine, not of the append that was called.
    EXPECT_TRUE(reported("ERROR", "LengthWISList", "List too long"));
    EXPECT_EQ(WIS_ListCount(list), kWISListMax);
    EXPECT_EQ(list.front().item_type, 7);
    EXPECT_FALSE(WIS_LinkAtTail(list, WISItem{}));
}

TEST_F(ScenListTest, ScenarioListLimitRefusesThe500th) {
    make_list(kScenListMax);
    EXPECT_EQ(ScenListCount(ScenList()), 499);
    EXPECT_EQ(ScenListAppend(ScenList()), nullptr);
    EXPECT_TRUE(reported("ERROR", "LengthScenarioList", "List too long"));
    // The refusal is reported as an ERROR but is not fatal, so the caller learns of it from the
    // null pointer.
    EXPECT_FALSE(FatalErrorHappened());
    EXPECT_EQ(ScenListCount(ScenList()), 499);
    EXPECT_EQ(ScenList().front().title, "S1");
    EXPECT_EQ(ScenList().back().title, "S499");
    EXPECT_FALSE(ScenListLinkAtTail(ScenList(), ScenRec{}));
    EXPECT_EQ(ScenListCount(ScenList()), 499);
}

TEST_F(ScenListTest, AppendGivesTheBlankRecord) {
    // Append alone leaves mode 0 and both counts -1, which neither initialiser does, so make_list
    // initialises each record afterwards.
    ScenRec* s = ScenListAppend(ScenList());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->title, "");
    EXPECT_EQ(s->mode, 0);
    EXPECT_EQ(s->area_type, 0);
    EXPECT_EQ(s->wis_count, -1);
    EXPECT_EQ(s->im_sched_count, -1);
    EXPECT_EQ(&ScenList().back(), s);
    EXPECT_EQ(ScenListCount(ScenList()), 1);
}

TEST_F(ScenListTest, MemberLookupChecksNumbers) {
    make_list(5);
    EXPECT_EQ(MemberScenarioList(ScenList(), 3)->title, "S3");
    // Numbers outside 1..5 give null without any report; only a wrong number inside the range is
    // reported.
    EXPECT_EQ(MemberScenarioList(ScenList(), 0), nullptr);
    EXPECT_EQ(MemberScenarioList(ScenList(), 6), nullptr);
    EXPECT_TRUE(console().empty());

    DeleteOneScenario(2, ScenList());
    EXPECT_EQ(titles(), (std::vector<std::string>{"S1", "S3", "S4", "S5"}));
    // Before renumbering the third scenario still carries number 4.
    EXPECT_EQ(MemberScenarioList(ScenList(), 3), nullptr);
    EXPECT_TRUE(reported("ERROR", "MemberScenarioList", "Scenario number mismatch"));
    // Deletion leaves the remaining numbers alone. Renumbering turns 1, 3, 4, 5 into 1, 2, 3, 4,
    // so S4 answers to 3 again.
    ScenListRenumber(ScenList());
    EXPECT_EQ(MemberScenarioList(ScenList(), 3)->title, "S4");
    EXPECT_EQ(ScenList().back().scen_no, 4);
}

TEST_F(ScenListTest, DeleteRefusals) {
    make_list(5);
    DeleteOneScenario(7, ScenList());
    EXPECT_TRUE(reported("Warning", "DeleteOneScenario", "Unable to locate node 7"));
    DeleteOneScenario(0, ScenList());
    EXPECT_TRUE(reported("Warning", "DeleteOneScenario", "Unable to locate node 0"));
    EXPECT_EQ(ScenListCount(ScenList()), 5);

    // A wrong number on scenario n-1 or n stops the deletion.
    MemberScenarioList(ScenList(), 2)->scen_no = 9;
    zanto::test::headless().console.clear();
    // Deleting 3 meets the wrong number on its predecessor, deleting 2 meets it on the scenario
    // itself. The unchanged count of 5 shows that both were refused.
    DeleteOneScenario(3, ScenList());
    DeleteOneScenario(2, ScenList());
    EXPECT_TRUE(reported("ERROR", "MemberScenarioList", "Scenario number mismatch"));
    EXPECT_EQ(ScenListCount(ScenList()), 5);
    // Scenario 1 has no predecessor and its own number is right, so the 9 on the second one does
    // not stop it.
    DeleteOneScenario(1, ScenList());
    EXPECT_EQ(ScenList().front().title, "S2");
}

TEST_F(ScenListTest, RemoveLastAndFree) {
    // The result is the number of scenarios left, or -1 when there was nothing to remove.
    EXPECT_EQ(ScenListRemoveLast(ScenList()), -1);
    make_list(1);
    EXPECT_EQ(ScenListRemoveLast(ScenList()), 0);
    EXPECT_TRUE(ScenList().empty());

    make_list(3);
    std::next(ScenList().begin())->scen_no = 5;  // next-to-last misnumbered
    // A refused removal also returns the count, here the unchanged 3, so the return value alone
    // does not tell success from refusal.
    EXPECT_EQ(ScenListRemoveLast(ScenList()), 3);
    EXPECT_TRUE(reported("ERROR", "MemberScenarioList", "Scenario number mismatch"));
    ScenListRenumber(ScenList());
    EXPECT_EQ(ScenListRemoveLast(ScenList()), 2);
    EXPECT_EQ(titles(), (std::vector<std::string>{"S1", "S2"}));
    IMAllocScenSched(ScenList().front());
    ScenListFreeAll(ScenList());
    EXPECT_EQ(ScenListCount(ScenList()), 0);
}

}  // namespace
}  // namespace zanto::scenario
