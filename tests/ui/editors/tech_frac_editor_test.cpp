// The technology-group fraction editor and the range dialogs on the headless
// window side: the total band, field edits, Apply and its refusals, Apply to
// Others, the range lists.
#include "data/tg_fractions.hpp"
#include "platform/headless_dialogs.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_unmet.hpp"
#include "support/test_support.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/edit_buttons.hpp"
#include "ui/dialogs/dialog_fixture.hpp"
#include "ui/dialogs/layouts.hpp"
#include "ui/editors/range_dialogs.hpp"
#include "ui/editors/range_script.hpp"
#include "ui/editors/pending_close.hpp"
#include "ui/editors/tech_frac_editor.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace zanto::test {
namespace {

namespace ed = ui::editors;
namespace d = ui::editors::dlg144;
using platform::BoxAnswer;
using platform::DialogRecord;

// The fixture's standing target is class 3, model year 2020. The plain number serves where a
// record holds an int, such as applies_to.veh_class, and kC where the code wants the enum.
constexpr int kClass = 3, kYear = 2020;
constexpr VehClass kC = index_from<VehClass>(kClass);

// The editor holds its class as a VehClass and names a class by it; the
// class's number is taken only for the applies-to record and the list.
static_assert(std::is_same_v<decltype(ed::TechFracEditState::veh_class), VehClass>);
// A VehClass and a width must be accepted while a plain int in its place must not be, so swapping
// a raw class number into such a call fails when compiling, not when a test runs.
static_assert(std::is_invocable_v<decltype(&ed::ClassEntry), VehClass, std::size_t>);
static_assert(!std::is_invocable_v<decltype(&ed::ClassEntry), int, std::size_t>);

// The tests share the global fraction tables, the edit scenario and the editor's own state, so the
// fixture sets these up afresh before a test and puts tables and scenario back afterwards. A test
// hands open() a body that works the dialog, then looks at the stored table through frac(), at the
// recorded edits through edits() and at the message boxes through boxes().
class TechFracTest : public WindowSideFixture {
protected:
    // Tests that loop over cases call this again to start a case afresh, so it has to reset
    // whatever an earlier case may have written. One calendar year and one class are left switched
    // on, which makes the editor open on class 3, 2020.
    void SetUp() override {
        WindowSideFixture::SetUp();
        data::Load_Exh_TG_Fracs();
        data::Load_Evap_TG_Fracs();
        scenario::ScenRec& s = scenario::EditScen();
        scenario::InitScenDefaults(s);
        s.cyr.fill(false);
        s.cyr(kYear) = true;
        s.veh.fill(false);
        s.veh(kC) = true;
        // The list and its separate count are cleared together; a stale count would no longer
        // agree with the list.
        s.wis.clear();
        s.wis_count = 0;
        // The applies-to record lives in the editor's state outside the dialog, so a value left by
        // an earlier opening would otherwise carry over.
        ed::TechFracState().at = {};
        // Class 3, 2020: groups 5 and 7 at 60 and 40 percent.
        set_row(kClass, kYear, {{5, 60.0f}, {7, 40.0f}});
    }
    // The tests write to the tables both directly and through Apply, so the tables are loaded
    // again here, or later tests in the same program would read the changed fractions.
    void TearDown() override {
        data::Load_Exh_TG_Fracs();
        data::Load_Evap_TG_Fracs();
        scenario::InitScenRec(scenario::EditScen());
        WindowSideFixture::TearDown();
    }
    // Zeroes the whole row before filling in the groups given, so no built-in group stays behind
    // and the editor shows just those listed. An empty list leaves the class and year without
    // groups. This writes to the table directly and records no edit.
    static void set_row(int c, int y, std::vector<std::pair<int, float>> groups) {
        auto& t = data::EXH_TG_FRAC();
        for (int g = 1; g <= kTechGroupCount; ++g) t(g, y, index_from<VehClass>(c)) = 0.0f;
        for (auto [g, f] : groups) t(g, y, index_from<VehClass>(c)) = f;
    }
    // Reads the stored table and not the dialog's fields, so a check through it tells whether
    // Apply really wrote.
    static float frac(int g, int y = kYear, int c = kClass) { return data::EXH_TG_FRAC()(g, y, index_from<VehClass>(c)); }
    // Opens the exhaust (or evaporative) editor; the body acts on dialog 144.
    void open(std::function<void(DialogRecord&)> body, int button = ed::kBtnExhTech) {
        // The script has to be in place before the button handler opens the dialog. It holds body
        // by reference, so it must have run by the time open() returns.
        side.dialogs.script(ed::kDlgTechFrac, [&](DialogRecord& r) {
            body(r);
            // A body may close the dialog itself, so it is closed here just when it is still
            // running.
            if (r.running()) platform::DialogClose(r);
        });
        DialogRecord page;
        // The handler gets an empty page record, since the button's number and the click reason
        // are what choose the exhaust or evaporative editor.
        ed::MAIN_EDIT_TFRAC(page, button, platform::kReasonClicked);
    }
    static std::string text(const DialogRecord& r, int id) {
        std::string t;
        platform::DialogGetText(r, id, t);
        return t;
    }
    static bool enabled(const DialogRecord& r, int id) {
        bool v = false;
        platform::DialogGetLogical(r, id, v, platform::kAttrEnabled);
        return v;
    }
    // Replaces the text and then takes the focus away, as a user leaving the field would. A failed
    // ASSERT here returns from this helper alone; the test that called it goes on.
    static void type(DialogRecord& r, int id, const std::string& v) {
        ASSERT_TRUE(platform::act::ReplaceText(r, id, v));
        ASSERT_TRUE(platform::act::Focus(r, id, false));
    }
    // Hands over the texts of the boxes shown so far and empties the record, so a second call sees
    // just later boxes. A test with several checks must keep the result in a variable.
    static std::vector<std::string> boxes() {
        std::vector<std::string> t;
        for (const auto& b : headless().boxes.records()) t.push_back(b.request.text);
        headless().boxes.clear();
        return t;
    }
    static bool any_box_has(const std::vector<std::string>& b, const std::string& part) {
        for (const auto& t : b)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    static int edits() { return static_cast<int>(scenario::EditScen().wis.size()); }
};

TEST_F(TechFracTest, TotalLineBand) {
    struct Case {
        bool exhaust;
        float total;
        const char* line;
    } cases[] = {
        {true, 100.0f, "EXHAUST Technology Groups Total: 100.0000%  OK"},
        {true, 99.995f, "EXHAUST Technology Groups Total: 99.9950%  OK"},
        {true, 100.009f, "EXHAUST Technology Groups Total: 100.0090%  OK"},
        {true, 99.99f, "EXHAUST Technology Groups Total: 99.9900%  NOT EQUAL TO 100%!"},
        {false, 100.01f, "EVAP Technology Groups Total: 100.0100%  NOT EQUAL TO 100%!"},
        {false, 0.0f, "EVAP Technology Groups Total: 0.0000%  NOT EQUAL TO 100%!"},
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(ed::TFracTotalText(c.exhaust, c.total, ok), c.line) << c.total;
    }
}

// The rows come from the fixture's two groups: 5 in row 1 and 7 with 40 percent in row 2. Row 3
// lies past the count and is disabled. Apply is off because nothing has been changed yet, while
// Apply to Others can already copy the stored row.
TEST_F(TechFracTest, OpensOnFirstClassAndYearOfTheScenario) {
    open([&](DialogRecord& r) {
        EXPECT_EQ(r.title(), "Exhaust Technology Fractions");
        EXPECT_EQ(text(r, d::kHeading), "Edit Exhaust Technology Fractions by Model Year and Technology Group");
        EXPECT_EQ(text(r, d::kClass), ed::ClassEntry(kC));
        EXPECT_EQ(text(r, d::kModelYear), "2020");
        EXPECT_EQ(text(r, d::kCount), "2");
        EXPECT_EQ(text(r, d::GroupBox(1)), "5");
        EXPECT_EQ(text(r, d::FracBox(2)), "40.0");
        EXPECT_FALSE(enabled(r, d::FracBox(3)));
        EXPECT_EQ(text(r, d::kTotal), "EXHAUST Technology Groups Total: 100.0000%  OK");
        EXPECT_FALSE(platform::DialogIsVisible(r, d::kIcon));
        EXPECT_FALSE(enabled(r, d::kApply));
        EXPECT_TRUE(enabled(r, d::kApplyOthers));
    });
    open([&](DialogRecord& r) { EXPECT_EQ(r.title(), "Evap Technology Fractions"); }, ed::kBtnEvapTech);
}

TEST_F(TechFracTest, ClassAndYearWithoutGroups) {
    // Overrides the fixture's row with no groups. The editor must still open, with a count of 0,
    // all fraction boxes off and the icon shown because a total of 0 is outside the band.
    set_row(kClass, kYear, {});
    open([&](DialogRecord& r) {
        EXPECT_EQ(text(r, d::kCount), "0");
        for (int i = 1; i <= d::kRows; ++i) EXPECT_FALSE(enabled(r, d::FracBox(i))) << i;
        EXPECT_EQ(text(r, d::kTotal), "EXHAUST Technology Groups Total: 0.0000%  NOT EQUAL TO 100%!");
        EXPECT_TRUE(platform::DialogIsVisible(r, d::kIcon));
    });
}

TEST_F(TechFracTest, UnknownControlIsAnInternalError) {
    DialogRecord page;
    // The number 1999 belongs to neither technology button. No dialog is scripted, as the handler
    // should answer with one error box and open nothing.
    ed::MAIN_EDIT_TFRAC(page, 1999, platform::kReasonClicked);
    const auto b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NE(b[0].find("Internal error"), std::string::npos);
}

// The state keeps the typed value to float precision while the box shows it rounded, so the
// display must not be read back as the value. The total is 33.3333 + 40 = 73.3333.
TEST_F(TechFracTest, TypedFractionIsStoredAsTypedAndShownWithFourDecimals) {
    open([&](DialogRecord& r) {
        type(r, d::FracBox(1), "33.33333");
        EXPECT_EQ(ed::TechFracState().fracs[0], 33.33333f);
        EXPECT_EQ(text(r, d::FracBox(1)), "33.3333");
        EXPECT_TRUE(enabled(r, d::kApply));
        // With a change pending, Done and the class list are off, so the user can't leave the row
        // by either before the change is dealt with.
        EXPECT_FALSE(enabled(r, d::kDone));
        EXPECT_FALSE(enabled(r, d::kClass));
        EXPECT_EQ(text(r, d::kTotal), "EXHAUST Technology Groups Total: 73.3333%  NOT EQUAL TO 100%!");
    });
}

// Both totals are inside the band: 50 + 49.995 = 99.995 at first, then 50.005 + 49.995 = 100. No
// box answer is scripted because no question should come up.
TEST_F(TechFracTest, ApplyInsideTheBandWritesAndRecordsWithoutAsking) {
    open([&](DialogRecord& r) {
        type(r, d::FracBox(1), "50");
        type(r, d::FracBox(2), "49.995");
        // Row 2 passes from group 7 to group 9, so Apply has to clear group 7 as well as write
        // group 9; otherwise the stored row would add up to about 150.
        type(r, d::GroupBox(2), "9");
        ASSERT_TRUE(platform::act::Click(r, d::kApply));
        // Second Apply in the same opening: no second reminder.
        type(r, d::FracBox(1), "50.005");
        type(r, d::FracBox(2), "49.995");
        ASSERT_TRUE(platform::act::Click(r, d::kApply));
    });
    EXPECT_EQ(frac(5), 50.005f);
    EXPECT_EQ(frac(7), 0.0f);
    EXPECT_EQ(frac(9), 49.995f);
    const auto b = boxes();
    ASSERT_EQ(b.size(), 1u) << "only the reminder";
    // A result of 0 from rfind with start position 0 means that the box text begins with these
    // words.
    EXPECT_EQ(b[0].rfind("Technology Group Editing\r\n\r\nDo you need to update evaporative technology group fractions?", 0), 0u);
    ASSERT_EQ(edits(), 1) << "the second Apply merges into the first edit";
    const auto& at = scenario::EditScen().wis.front().applies_to;
    // Item type 9 is the exhaust technology fraction edit. Model years are counted from 1964, so
    // 2020 has index 56 and 1965 has index 1.
    EXPECT_EQ(scenario::EditScen().wis.front().item_type, 9);
    EXPECT_EQ(at.veh_class, kClass);
    EXPECT_EQ(at.myr_index, kYear - 1964);
}

TEST_F(TechFracTest, ApplyOutsideTheBandAsks) {
    // OK avoids the update; Cancel overrides.
    for (BoxAnswer answer : {BoxAnswer::Ok, BoxAnswer::Cancel}) {
        // Starts the second answer from the stored 60 and 40 with an empty edit list, since the
        // first pass may have left its marks.
        SetUp();
        // The answer is queued before the dialog opens because the question comes up during the
        // click on Apply: 10 + 40 = 50 is far outside the band.
        headless().boxes.script({answer});
        open([&](DialogRecord& r) {
            type(r, d::FracBox(1), "10");
            ASSERT_TRUE(platform::act::Click(r, d::kApply));
            // Neither answer leaves a change pending. OK brings back the stored 60, and Cancel
            // stores the 10, so the rows and the table agree again in both cases.
            EXPECT_FALSE(enabled(r, d::kApply)) << "back to the stored values";
        });
        const auto b = boxes();
        EXPECT_TRUE(any_box_has(b, "Tech Fracs Do Not *Exactly* Sum to 100%"));
        EXPECT_EQ(frac(5), answer == BoxAnswer::Ok ? 60.0f : 10.0f);
        EXPECT_EQ(edits(), answer == BoxAnswer::Ok ? 0 : 1);
    }
}

// The fractions still add up to 60 + 40 = 100, so the refusal comes from the repeated group and
// not from the total. Unlike OK on the total question, it leaves the typed rows as they are for
// the user to correct.
TEST_F(TechFracTest, OneGroupInTwoRowsIsRefused) {
    open([&](DialogRecord& r) {
        type(r, d::GroupBox(2), "5");
        ASSERT_TRUE(platform::act::Click(r, d::kApply));
        EXPECT_TRUE(enabled(r, d::kApply)) << "the rows stay pending";
        EXPECT_EQ(text(r, d::GroupBox(2)), "5");
    });
    EXPECT_TRUE(any_box_has(boxes(), "Technology group 5 is in more than one row."));
    EXPECT_EQ(frac(5), 60.0f);
    EXPECT_EQ(frac(7), 40.0f);
    EXPECT_EQ(edits(), 0);
}

TEST_F(TechFracTest, FullEditListRefusesApplyAndChangesNothing) {
    scenario::ScenRec& s = scenario::EditScen();
    // Fills the list to its limit of 32768, with the count to match, so that there is no room for
    // one more edit.
    s.wis.resize(32768);
    s.wis_count = 32768;
    open([&](DialogRecord& r) {
        // 70 + 30 keeps the total at 100, so the total question can't be what stops Apply.
        type(r, d::FracBox(1), "70");
        type(r, d::FracBox(2), "30");
        ASSERT_TRUE(platform::act::Click(r, d::kApply));
    });
    EXPECT_TRUE(any_box_has(boxes(), "Too many data edits. Max: 32768"));
    // The old fraction must remain: a table changed without a recorded edit would differ from what
    // the scenario holds.
    EXPECT_EQ(frac(5), 60.0f);
    EXPECT_EQ(s.wis.size(), 32768u);
}

TEST_F(TechFracTest, LoweringTheCountLeavesLaterRowsOut) {
    set_row(kClass, kYear, {{5, 60.0f}, {7, 30.0f}, {8, 10.0f}});
    open([&](DialogRecord& r) {
        // Takes the count from 3 to 2. Row 3 keeps its 10.0 on screen but no longer counts, so the
        // total falls from 100 to 60 + 30 = 90.
        ASSERT_TRUE(platform::act::Spin(r, d::kCountUpDown, -1));
        EXPECT_FALSE(enabled(r, d::FracBox(3)));
        EXPECT_EQ(text(r, d::FracBox(3)), "10.0") << "kept on screen";
        EXPECT_EQ(text(r, d::kTotal), "EXHAUST Technology Groups Total: 90.0000%  NOT EQUAL TO 100%!");
        // 90 is outside the band, so Apply asks, and Cancel overrides. Group 8 is then stored as 0
        // because its row was beyond the count.
        headless().boxes.script({BoxAnswer::Cancel});
        ASSERT_TRUE(platform::act::Click(r, d::kApply));
    });
    EXPECT_EQ(frac(8), 0.0f);
    EXPECT_EQ(frac(7), 30.0f);
}

// Ticks the boxes of dialog 139 and presses OK.
void ScriptAsk(platform::HeadlessDialogs& dialogs, bool classes, bool years) {
    // Copies the flags into the script, which runs after this function has returned.
    dialogs.script(ed::kDlgApplyRange, [=](DialogRecord& r) {
        if (classes) platform::act::Click(r, ed::dlg139::kFirst);
        if (years) platform::act::Click(r, ed::dlg139::kSecond);
        platform::act::Click(r, platform::kIdOk);
    });
}
// Moves the entries at the positions of "Selections Available" and presses OK.
void ScriptMove(platform::HeadlessDialogs& dialogs, std::vector<int> positions) {
    // Keeps its own copy of the positions for the same reason. They count from 1 in the list on
    // the left, which leaves out the current entry; an empty vector moves nothing.
    dialogs.script(ed::kDlgRangeUpdates, [=](DialogRecord& r) {
        MoveRangeEntries(r, positions);
    });
}

TEST_F(TechFracTest, ApplyToOthersCopiesToEveryChosenClassAndYear) {
    // Classes 4 and 5 (positions 3, 4 once class 3 is left out), model year
    // 2019 (position 55): 3 x 2 - 1 targets.
    ScriptAsk(side.dialogs, true, true);
    // The two lists open one after the other, classes first and then years, so the scripts are
    // queued in that order. Position 55 is 2019 - 1964; 2020 comes later in the list, so leaving
    // it out shifts nothing here.
    ScriptMove(side.dialogs, {3, 4});
    ScriptMove(side.dialogs, {55});
    open([&](DialogRecord& r) { ASSERT_TRUE(platform::act::Click(r, d::kApplyOthers)); });
    // Three classes by two years make six pairs. The source pair, class 3 in 2020, already holds
    // these fractions and gets no edit.
    EXPECT_EQ(edits(), 5);
    for (int c : {3, 4, 5})
        for (int y : {2019, 2020}) {
            EXPECT_EQ(frac(5, y, c), 60.0f) << c << " " << y;
            EXPECT_EQ(frac(7, y, c), 40.0f) << c << " " << y;
        }
    EXPECT_TRUE(any_box_has(boxes(), "Technology Group Editing"));
    // After the copying, the applies-to record must name the source pair again and not the last
    // target.
    EXPECT_EQ(ed::TechFracState().at.veh_class, kClass);
    EXPECT_EQ(ed::TechFracState().at.myr_index, kYear - 1964);
}

// The classes box is ticked but no class is moved over, so the source pair is the sole one chosen.
// As it gets no edit, the reminder stays away too.
TEST_F(TechFracTest, ApplyToOthersWithoutAFurtherTargetRecordsNothing) {
    ScriptAsk(side.dialogs, true, false);
    ScriptMove(side.dialogs, {});
    open([&](DialogRecord& r) { ASSERT_TRUE(platform::act::Click(r, d::kApplyOthers)); });
    EXPECT_EQ(edits(), 0);
    EXPECT_TRUE(boxes().empty()) << "no reminder without an edit";
}

TEST_F(TechFracTest, ApplyToOthersStopsAtARefusedTarget) {
    scenario::ScenRec& s = scenario::EditScen();
    s.wis.resize(32768);
    s.wis_count = 32768;
    // Class 4 keeps its built-in fraction in this test, so the value is read beforehand for
    // comparison.
    const float before = frac(5, kYear, 4);
    ScriptAsk(side.dialogs, true, false);
    // Position 3 is class 4, since class 3 is left out of the list on the left.
    ScriptMove(side.dialogs, {3});
    open([&](DialogRecord& r) { ASSERT_TRUE(platform::act::Click(r, d::kApplyOthers)); });
    EXPECT_TRUE(any_box_has(boxes(), "Too many data edits. Max: 32768"));
    EXPECT_EQ(frac(5, kYear, 4), before);
}

// ---- Range dialogs ------------------------------------------------------------

std::vector<std::string> Entries(const DialogRecord& r, int id) {
    std::vector<std::string> v;
    // The count is read first, then the entries by their positions from 1 to n; a list without
    // entries gives an empty vector.
    int n = 0;
    platform::DialogGetInt(r, id, n, platform::kAttrCount);
    for (int i = 1; i <= n; ++i) {
        std::string t;
        platform::DialogGetText(r, id, t, i);
        v.push_back(t);
    }
    return v;
}

TEST_F(TechFracTest, ClassListOffersTheOtherClasses) {
    std::vector<std::string> offered;
    for (VehClass c : index_range<VehClass>(1, kVehClassCount)) offered.push_back(ed::ClassEntry(c, 28));
    // The vector counts from 0 and the classes from 1, so class 21 is at offered[20] and class 3
    // at offered[2].
    EXPECT_EQ(offered[20], "21: <Placeholder (P5)>");
    side.dialogs.script(ed::kDlgRangeUpdates, [&](DialogRecord& r) {
        EXPECT_EQ(r.title(), "Apply updated values for Tech Group Fractions");
        EXPECT_EQ(text(r, ed::dlg145::kNote), "Updates Will Be Applied to Selections in \"Apply To:\" Column.");
        const auto left = Entries(r, ed::dlg145::kAvail);
        // One of the 21 classes, the current one, starts in the right list, which leaves 20. The
        // third place on the left now holds class 4.
        ASSERT_EQ(left.size(), 20u);
        EXPECT_EQ(left[2], offered[3]);
        int sel = 0;
        platform::DialogGetInt(r, ed::dlg145::kAvail, sel, 1);
        // The selection rests at the place where the current class would have stood, so the
        // neighbouring class is ready to be moved.
        EXPECT_EQ(sel, 3);
        EXPECT_EQ(Entries(r, ed::dlg145::kTo), std::vector<std::string>{offered[2]});
        platform::act::Click(r, platform::kIdOk);
    });
    // OK returns the entries of the right list, here just the current class, as nothing was moved.
    EXPECT_EQ(ed::InitListBoxes("Tech Group Fractions", "Vehicle Classes", offered, offered[2]),
              std::vector<std::string>{offered[2]});
}

TEST_F(TechFracTest, YearListMovesAndCancel) {
    std::vector<std::string> years;
    // 1965 to 2040 makes 76 entries. With 2040 already on the right, 75 remain and 2039 is the
    // last of them.
    for (int y = 1965; y <= 2040; ++y) years.push_back(std::to_string(y));
    side.dialogs.script(ed::kDlgRangeUpdates, [&](DialogRecord& r) {
        EXPECT_EQ(Entries(r, ed::dlg145::kAvail).size(), 75u);
        EXPECT_EQ(Entries(r, ed::dlg145::kAvail).back(), "2039");
        // Everything back to the left: the right list is empty and its button off.
        platform::act::Select(r, ed::dlg145::kTo, 1);
        platform::act::Click(r, ed::dlg145::kLeft);
        EXPECT_TRUE(Entries(r, ed::dlg145::kTo).empty());
        EXPECT_FALSE(enabled(r, ed::dlg145::kLeft));
        EXPECT_EQ(Entries(r, ed::dlg145::kAvail).size(), 76u);
        // An entry moved back returns to its original place in the order, so 2040 is last again.
        EXPECT_EQ(Entries(r, ed::dlg145::kAvail).back(), "2040");
        platform::act::Click(r, platform::kIdOk);
    });
    EXPECT_TRUE(ed::InitListBoxes("Tech Group Fractions", "Model Years", years, "2040").empty());
    side.dialogs.script(ed::kDlgRangeUpdates, [&](DialogRecord& r) {
        // A double click moves the entry at once. 1965 lands before 2040 although it was moved
        // later, so the right list keeps the original order as well.
        platform::act::DoubleClick(r, ed::dlg145::kAvail, 1);
        EXPECT_EQ(Entries(r, ed::dlg145::kTo), (std::vector<std::string>{"1965", "2040"}));
        platform::act::Click(r, platform::kIdCancel);
    });
    EXPECT_TRUE(ed::InitListBoxes("Tech Group Fractions", "Model Years", years, "2040").empty())
        << "Cancel applies nothing";
}

// The label "NONE" for the second choice hides its box. The first box is ticked before Cancel,
// which shows that Cancel discards a tick already made.
TEST_F(TechFracTest, AskDialogHidesNoneAndCancelTicksNothing) {
    side.dialogs.script(ed::kDlgApplyRange, [&](DialogRecord& r) {
        EXPECT_TRUE(platform::DialogIsVisible(r, ed::dlg139::kFirst));
        EXPECT_FALSE(platform::DialogIsVisible(r, ed::dlg139::kSecond));
        platform::act::Click(r, ed::dlg139::kFirst);
        platform::act::Click(r, platform::kIdCancel);
    });
    const auto k = ed::AskApplyRange("Vehicle Class", "NONE");
    EXPECT_FALSE(k.first);
    EXPECT_FALSE(k.second);
}

// A typed fraction not applied: Escape and the close box ask before they
// drop it, and Yes closes the editor with nothing written.
TEST_F(TechFracTest, EscapeWithAFractionNotAppliedAsksBeforeDroppingIt) {
    const float before = frac(5);
    open([&](DialogRecord& r) {
        type(r, d::FracBox(1), "33.33333");
        // The condition passed to the helper describes an edit still pending: Done is off and
        // EditPending2 reports it.
        ExpectCloseAsksAboutThePendingEdit(r, [&] { return !enabled(r, d::kDone) && ui::EditPending2(); });
    });
    EXPECT_EQ(frac(5), before);
    EXPECT_EQ(edits(), 0);
}

// After Apply, the private cars' share of diesel against petrol moved for an
// inventory: a warning that the shares between fuels come from the
// population and only those within each fuel act, as the reader tells the
// saved edit; a split within petrol, and the same move for a detailed run,
// draw none.
TEST_F(TechFracTest, ApplyTellsOfSharesBetweenFuelsThatCannotAct) {
    // A case carries its own typing in rows and whether the warning is due. The typed totals are
    // all 100, so the total question doesn't get in the way.
    struct Case {
        const char* what;
        int mode;
        std::function<void(DialogRecord&)> rows;
        bool warned;
    };
    const Case cases[] = {
        {"moved to diesel, inventory", scenario::kModeTalvek,
         [](DialogRecord& r) {
             type(r, d::FracBox(1), "70");
             type(r, d::FracBox(2), "30");
         },
         true},
        {"split within petrol, inventory", scenario::kModeTalvek,
         [](DialogRecord& r) {
             // Adds a third row and splits petrol as 50 + 46.681 = 96.681, its built-in share.
             // Diesel in row 2 stays at 3.319, so nothing moves between the fuels.
             ASSERT_TRUE(platform::act::Spin(r, d::kCountUpDown, 1));
             type(r, d::GroupBox(3), "29");
             type(r, d::FracBox(1), "50");
             type(r, d::FracBox(3), "46.681");
         },
         false},
        {"moved to diesel, detailed", scenario::kModeQuilmard,
         [](DialogRecord& r) {
             type(r, d::FracBox(1), "70");
             type(r, d::FracBox(2), "30");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets tables, edits and state, as the case before has applied a change to the same row.
        SetUp();
        scenario::ScenRec& s = scenario::EditScen();
        s.mode = c.mode;
        s.cyr.fill(false);
        s.cyr(2025) = true;
        s.myr.fill(false);
        s.myr(2025) = true;
        s.veh.fill(false);
        s.veh(VehClass::PC) = true;
        open([&](DialogRecord& r) {
            // The rows callbacks type by row number, so these checks make sure that groups 39 and
            // 177 are in rows 1 and 2 before anything is typed.
            ASSERT_EQ(text(r, d::kModelYear), "2025");
            ASSERT_EQ(text(r, d::GroupBox(1)), "39");
            ASSERT_EQ(text(r, d::GroupBox(2)), "177");
            c.rows(r);
            ASSERT_TRUE(platform::act::Click(r, d::kApply));
        });
        ASSERT_EQ(edits(), 1);
        const auto b = boxes();
        // Comparing with warned checks both ways: the text must be there when the case expects it
        // and absent when not.
        EXPECT_EQ(any_box_has(b, "Vehicle PC, model year 2025: Data item 9 (ExhaustTechFrac) meets no step of the "
                                 "run: its shares between fuels (Gasoline 70 %, Diesel 30 %; built in: Gasoline "
                                 "96.681 %, Diesel 3.319 %) do not act: a TALVEK run takes the private cars of each "
                                 "fuel from the population, where the diesel cars follow their own growth rate, and "
                                 "reads each group's fraction as its share within its fuel, so only the shares within "
                                 "each fuel act; its shares within each fuel are the built-in ones; it changes nothing"),
                  c.warned);
        EXPECT_TRUE(any_box_has(b, "Technology Group Editing")) << "the reminder still follows";
        // The reader's warning of the saved edit says the same.
        const scenario::WISItem& edit = scenario::EditScen().wis.front();
        // Asks the reader's own functions about the edit just recorded, so the wording in the
        // editor and in the reader can't drift apart unnoticed.
        const scenario::WISTechFracFuels fuels = scenario::WIS_TechFracFuels(scenario::EditScen(), edit);
        if (c.warned) {
            EXPECT_TRUE(any_box_has(b, scenario::WIS_TechFracFuelsText(edit, fuels, "")));
        } else {
            EXPECT_EQ(fuels.between, "");
        }
    }
}

// Apply to Others with the private cars' share moved from petrol to diesel
// for an inventory: one warning for every edit it records whose shares
// between fuels cannot act, naming their model years, a line for each
// warning the reader gives of them (that of 2017, whose built-in petrol is
// split between two groups, acts through its shares within petrol alone;
// those of 2020 to 2024 change nothing); not a box per model year. A split
// within petrol copied to the years of the same built-in row draws none.
TEST_F(TechFracTest, ApplyToOthersTellsOnceOfSharesBetweenFuelsThatCannotAct) {
    // The row is put straight into the table as the 2025 source and then copied to the years
    // listed. Both rows add up to 100: 70 + 30, and 50 + 46.681 + 3.319.
    struct Case {
        const char* what;
        std::vector<std::pair<int, float>> row;
        std::vector<int> years;
        bool warned;
    };
    const Case cases[] = {
        {"moved to diesel", {{39, 70.0f}, {177, 30.0f}}, {2017, 2020, 2021, 2022, 2023, 2024}, true},
        {"split within petrol", {{39, 50.0f}, {29, 46.681f}, {177, 3.319f}}, {2020, 2021, 2022, 2023, 2024}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        scenario::ScenRec& s = scenario::EditScen();
        s.mode = scenario::kModeTalvek;
        s.cyr.fill(false);
        s.cyr(2025) = true;
        s.myr.fill(false);
        for (int y = 2017; y <= 2025; ++y) s.myr(y) = true;
        s.veh.fill(false);
        s.veh(VehClass::PC) = true;
        // Writing the source row directly records no edit for 2025, so the edits counted below are
        // those of the copied years alone.
        set_row(1, 2025, c.row);
        // The model years' places in the list, 2025 left out of it.
        std::vector<int> places;
        // A year's place is its distance from 1964: 2017 is at 53 and 2024 at 60. 2025 would come
        // after them, so its absence doesn't shift these places.
        for (const int y : c.years) places.push_back(y - 1964);
        // Just the years box is ticked, so one list opens and one move script is enough.
        ScriptAsk(side.dialogs, false, true);
        ScriptMove(side.dialogs, places);
        open([&](DialogRecord& r) {
            ASSERT_EQ(text(r, d::kModelYear), "2025");
            ASSERT_TRUE(platform::act::Click(r, d::kApplyOthers));
        });
        ASSERT_EQ(edits(), static_cast<int>(c.years.size()));
        const auto b = boxes();
        std::vector<std::string> told;
        for (const std::string& t : b)
            if (t.find("shares between fuels") != std::string::npos) told.push_back(t);
        EXPECT_TRUE(any_box_has(b, "Technology Group Editing")) << "the reminder still follows";
        if (!c.warned) {
            EXPECT_EQ(told, std::vector<std::string>{});
            continue;
        }
        ASSERT_EQ(told.size(), 1u) << "one box for the edits";
        // 2020 to 2024 share the same built-in shares and so the same text, and are joined in one
        // line. 2017 has other built-in shares, 97.4 and 2.6, and gets a line of its own.
        EXPECT_NE(told[0].find(
                      "Vehicle PC, model year 2017: Data item 9 (ExhaustTechFrac) acts through its shares within each "
                      "fuel alone: its shares between fuels (Gasoline 70 %, Diesel 30 %; built in: Gasoline 97.4 %, "
                      "Diesel 2.6 %) do not act: a TALVEK run takes the private cars of each fuel from the population, "
                      "where the diesel cars follow their own growth rate, and reads each group's fraction as its "
                      "share within its fuel, so only the shares within each fuel act\n"
                      "Vehicle PC, model years 2020 to 2024: Data item 9 (ExhaustTechFrac) meets no step of the run: "
                      "its shares between fuels (Gasoline 70 %, Diesel 30 %; built in: Gasoline 96.681 %, Diesel "
                      "3.319 %) do not act: a TALVEK run takes the private cars of each fuel from the population, "
                      "where the diesel cars follow their own growth rate, and reads each group's fraction as its "
                      "share within its fuel, so only the shares within each fuel act; its shares within each fuel "
                      "are the built-in ones; it changes nothing"),
                  std::string::npos)
            << told[0];
        // Each line is the reader's warning of the saved edits of its years.
        for (const scenario::WISItem& edit : scenario::EditScen().wis) {
            const scenario::WISTechFracFuels fuels = scenario::WIS_TechFracFuels(scenario::EditScen(), edit);
            // The reader's text for an edit is looked for without its vehicle and year heading, so
            // a single joined line can satisfy the edits of several years.
            EXPECT_NE(told[0].find(scenario::WIS_TechFracFuelsText(edit, fuels, "")), std::string::npos)
                << edit.applies_to.myr_index + 1964;
        }
    }
}

}  // namespace
}  // namespace zanto::test
