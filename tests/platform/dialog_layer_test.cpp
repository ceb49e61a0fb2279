// The dialog layer on the headless back end: what reaches the program's
// routines (only user changes, one change per character or per text), what
// user actions are ignored, radio groups, pages on tabs, nested modal runs
// by script, Enter and Escape, list entries with item data and selections,
// up-down with buddy, and a routine's fault ending its dialog as Cancel.
#include "platform/dialog.hpp"
#include "platform/headless_dialogs.hpp"

#include <gtest/gtest.h>

#include <array>

using namespace zanto::platform;

namespace {

// Each row starts with an id, a kind and a text, then position and size, style bits and two extra
// numbers. Row order matters for the radios: a kGroupStart row opens a group that the radios after
// it join, so 10 and 11 form one group, 12 and 13 the next. In the row of the up-down 50 the first
// extra number is 31, the edit field it writes its value into. The tests address controls by these
// ids, so changing one means changing the tests as well.
constexpr std::array<ControlSpec, 14> kMain{{
    {1, Ctl::Button, "OK", 10, 100, 50, 14, style::kDefault, 0, 0},
    {2, Ctl::Button, "Cancel", 70, 100, 50, 14, 0, 0, 0},
    {10, Ctl::Radio, "A", 10, 10, 40, 10, style::kGroupStart, 0, 0},
    {11, Ctl::Radio, "B", 10, 20, 40, 10, 0, 0, 0},
    {12, Ctl::Radio, "C", 10, 30, 40, 10, style::kGroupStart, 0, 0},
    {13, Ctl::Radio, "D", 10, 40, 40, 10, 0, 0, 0},
    {20, Ctl::Check, "Check", 60, 10, 40, 10, 0, 0, 0},
    {30, Ctl::Edit, "", 60, 20, 40, 12, style::kDigitsOnly, 0, 0},
    {31, Ctl::Edit, "", 60, 40, 40, 12, 0, 0, 0},
    {40, Ctl::List, "", 110, 10, 60, 60, style::kMultiSel, 0, 0},
    {41, Ctl::Combo, "", 110, 80, 60, 60, 0, 0, 0},
    {50, Ctl::UpDown, "", 100, 40, 10, 12, 0, 31, 0},
    {60, Ctl::Tab, "", 180, 10, 100, 80, 0, 0, 0},
    {70, Ctl::Button, "Off", 130, 100, 50, 14, style::kDisabled, 0, 0},
}};
// The number 900 is what DialogLoad and the scripts use to find this layout. It has both OK (1)
// and Cancel (2), so Enter and Escape each have a button to end it with.
constexpr DialogLayout kMainLayout{900, "Main", 300, 130, "MS Sans Serif", 8, KeyMode::Standard, false, kMain};

// Both tab pages use this one table; they are told apart by dialog id, 901 and 902, not by their
// controls.
constexpr std::array<ControlSpec, 1> kPageCtl{{{5, Ctl::Static, "page", 5, 5, 40, 10, 0, 0, 0}}};
constexpr DialogLayout kPageA{901, "A", 90, 60, "MS Sans Serif", 8, KeyMode::Standard, true, kPageCtl};
constexpr DialogLayout kPageB{902, "B", 90, 60, "MS Sans Serif", 8, KeyMode::Standard, true, kPageCtl};

// The three layouts built on this table differ in key mode, not in controls, so a different result
// for the same key press comes from the mode. With no button 1 or 2 and no default style, Enter
// has nothing to press.
constexpr std::array<ControlSpec, 1> kDoneOnly{{{1186, Ctl::Button, "Done", 5, 5, 40, 14, 0, 0, 0}}};
constexpr DialogLayout kDoneLayout{903, "Done", 90, 60, "MS Sans Serif", 8, KeyMode::Standard, false, kDoneOnly};
constexpr DialogLayout kIgnoreLayout{904, "Ignore", 90, 60, "MS Sans Serif", 8, KeyMode::Ignore, false, kDoneOnly};
constexpr DialogLayout kCloseLayout{905, "Close", 90, 60, "MS Sans Serif", 8, KeyMode::JustClose, false, kDoneOnly};
// OK without a Cancel or a Done: the case where Escape has to fall back on OK and the result is 1.
constexpr std::array<ControlSpec, 1> kOkOnly{{{1, Ctl::Button, "OK", 5, 5, 40, 14, style::kDefault, 0, 0}}};
constexpr DialogLayout kOkLayout{906, "OK", 90, 60, "MS Sans Serif", 8, KeyMode::Standard, false, kOkOnly};
// Here Done does carry the default style, which shows that the EscapeDone mode, not a lack of a
// default button, keeps Enter from pressing it.
constexpr std::array<ControlSpec, 2> kDoneDefault{{{1186, Ctl::Button, "Done", 5, 5, 40, 14, style::kDefault, 0, 0},
                                                   {31, Ctl::Edit, "", 5, 25, 40, 12, 0, 0, 0}}};
constexpr DialogLayout kEscapeDoneLayout{907, "Editor", 90, 60, "MS Sans Serif", 8, KeyMode::EscapeDone, false,
                                         kDoneDefault};

// Gives each test a freshly installed headless window side with its own scripts, failures and call
// log. Most tests go through run(), which shows dialog 900; those that need another layout or a
// reused record load and run it themselves.
class DialogLayer : public ::testing::Test {
protected:
    // The layouts must be registered before any DialogLoad, which fails for an unknown id.
    void SetUp() override {
        for (const DialogLayout* l : {&kMainLayout, &kPageA, &kPageB, &kDoneLayout, &kIgnoreLayout, &kCloseLayout,
                                      &kOkLayout, &kEscapeDoneLayout})
            RegisterDialogLayout(*l);
        // Failures of the back end are collected here instead of being checked at once, so a test
        // can provoke one and examine its text.
        side.dialogs.on_failure([this](const std::string& f) { failures.push_back(f); });
        side.install();
        // The list of ignored actions is reached through free functions and not held by the
        // fixture, so what an earlier test left there would upset the counts checked here.
        act::ClearIgnored();
    }
    // The back end is taken out while `side` still exists; the members are destroyed after
    // TearDown, and the layer must not keep pointing at one of them.
    void TearDown() override { install_dialog_backend(nullptr); }

    // Runs dialog 900 with the script; the routine log is kept in `calls`.
    int run(std::function<void(DialogRecord&)> script, std::function<void(DialogRecord&)> setup = {}) {
        // The order is load, bind the logging routines, let the test's setup add its own, queue
        // the script, then run. DialogModal plays the script before it returns, so by the next
        // line the log is complete and the dialog's result is known.
        DialogRecord rec;
        EXPECT_TRUE(DialogLoad(900, rec));
        // OK (1) and Cancel (2) are left out on purpose: without a routine they end the dialog
        // with their own id, which the tests rely on to finish a script. Button 70 is left out too
        // and gets its routine from the test that needs it.
        for (int id : {30, 31, 40, 41, 50, 60, 10, 11, 12, 13, 20})
            DialogSetCallback(rec, id, [this](DialogRecord&, int id, int r) { calls.push_back({id, r}); });
        if (setup) setup(rec);
        // The script has to be queued before DialogModal, since a modal dialog that finds none
        // fails with -1.
        side.dialogs.script(900, std::move(script));
        int r = DialogModal(rec);
        DialogFree(rec);
        return r;
    }

    HeadlessWindowSide side;
    std::vector<std::string> failures;
    // Pairs of control id and reason in the order the routines were called, so a test can check
    // the sequence and not just the number of calls.
    std::vector<std::pair<int, int>> calls;
};

TEST_F(DialogLayer, LoadNeedsARegisteredLayout) {
    DialogRecord rec;
    EXPECT_FALSE(DialogLoad(12345, rec));
    EXPECT_TRUE(DialogLoad(900, rec));
    EXPECT_EQ(rec.title(), "Main");
    EXPECT_EQ(rec.window(), nullptr);  // not shown yet
    ASSERT_NE(rec.control(70), nullptr);
    EXPECT_FALSE(rec.control(70)->enabled);
}

TEST_F(DialogLayer, OnlyUserChangesReachTheRoutines) {
    int r = run([](DialogRecord& rec) {
        DialogSetText(rec, 31, "set by the program");  // no call
        EXPECT_TRUE(act::Type(rec, 31, "ab"));          // two calls
        EXPECT_TRUE(act::Type(rec, 31, "cd", false));   // one call
        // Type still reports success although one character is refused; the refusal shows up in
        // the ignored list instead.
        EXPECT_TRUE(act::Type(rec, 30, "1x2"));         // digits only: x refused
        EXPECT_TRUE(act::Click(rec, 1));
    });
    EXPECT_EQ(r, 1);  // OK without a routine ends the dialog with its id
    // The first two entries come from "ab", the third from "cd" sent as one text, and the last two
    // from the 1 and the 2 typed into field 30. The program's own DialogSetText leaves no entry.
    std::vector<std::pair<int, int>> want{{31, -6}, {31, -6}, {31, -6}, {30, -6}, {30, -6}};
    EXPECT_EQ(calls, want);
    ASSERT_EQ(act::Ignored().size(), 1u);
    EXPECT_NE(act::Ignored()[0].find("digits only"), std::string::npos);
}

TEST_F(DialogLayer, DisabledAndHiddenControlsIgnoreTheUser) {
    bool clicked = false;
    run(
        [&](DialogRecord& rec) {
            EXPECT_FALSE(act::Click(rec, 70));
            DialogSetVisible(rec, 20, false);
            EXPECT_FALSE(act::Click(rec, 20));
            DialogSetLogical(rec, 70, true, kAttrEnabled);
            EXPECT_TRUE(act::Click(rec, 70));
            // Ends the dialog; a script that returns with it still open counts as a failure.
            act::Click(rec, 2);
        },
        [&](DialogRecord& rec) { DialogSetCallback(rec, 70, [&](DialogRecord&, int, int) { clicked = true; }); });
    EXPECT_TRUE(clicked);
    auto ig = act::Ignored();
    // One entry for the click on 70 while it was disabled and one for the click on the hidden 20.
    // The second click on 70 succeeds and adds nothing.
    ASSERT_EQ(ig.size(), 2u);
    EXPECT_NE(ig[0].find("disabled"), std::string::npos);
    EXPECT_NE(ig[1].find("hidden"), std::string::npos);
}

TEST_F(DialogLayer, SelectingARadioClearsItsGroupOnly) {
    run([](DialogRecord& rec) {
        act::Click(rec, 10);
        act::Click(rec, 12);
        // B replaces A within the first group, while C, chosen in between, stays on because 12
        // opened a group of its own.
        act::Click(rec, 11);
        EXPECT_FALSE(rec.control(10)->checked);
        EXPECT_TRUE(rec.control(11)->checked);
        EXPECT_TRUE(rec.control(12)->checked);  // another group
        DialogSetLogical(rec, 13, true);        // the program too
        EXPECT_FALSE(rec.control(12)->checked);
        act::Click(rec, 1);
    });
}

TEST_F(DialogLayer, ASelectedTabShowsItsPageAlone) {
    run([](DialogRecord& rec) {
        DialogRecord a, b;
        ASSERT_TRUE(DialogLoad(901, a));
        ASSERT_TRUE(DialogLoad(902, b));
        // Each page is shown without blocking, as a child of tab control 60 in `rec`. Both records
        // live in the script's own scope, so they last as long as the steps that use them.
        ASSERT_TRUE(DialogModeless(a, false, &rec, 60));
        ASSERT_TRUE(DialogModeless(b, false, &rec, 60));
        // Without an index the integer is the number of tabs; with an index from 1 it is the id of
        // the page dialog for that tab. The count is set first, then the texts and the page ids.
        DialogSetInt(rec, 60, 2);
        DialogSetText(rec, 60, "First", 1);
        DialogSetText(rec, 60, "Second", 2);
        DialogSetInt(rec, 60, 901, 1);
        DialogSetInt(rec, 60, 902, 2);
        act::TabClick(rec, 60, 2);
        EXPECT_FALSE(a.visible());
        EXPECT_TRUE(b.visible());
        // The program switches back to tab 1 through the state attribute. The pages change just as
        // they do for a click, but no routine is called.
        DialogSetInt(rec, 60, 1, kAttrState);
        EXPECT_TRUE(a.visible());
        EXPECT_FALSE(b.visible());
        int page = 0;
        EXPECT_TRUE(DialogGetInt(rec, 60, page, 2));
        EXPECT_EQ(page, 902);
        DialogClose(a);
        EXPECT_EQ(a.window(), nullptr);
        act::Click(rec, 1);
    });
    // One entry for the user's click on the second tab; the program's switch back to the first is
    // not logged.
    std::vector<std::pair<int, int>> want{{60, -10}};
    EXPECT_EQ(calls, want);
}

TEST_F(DialogLayer, ModalDialogsNestInScriptOrder) {
    std::vector<int> seen;
    // Queued before 900 runs, because the inner dialog is opened from a routine in the middle of
    // the outer script and needs its script by then.
    side.dialogs.script(903, [&](DialogRecord& inner) {
        seen.push_back(inner.resource_id());
        act::Click(inner, 1186);
    });
    int r = run(
        [&](DialogRecord& rec) {
            act::Click(rec, 20);  // opens 903 modal over 900
            seen.push_back(rec.resource_id());
            act::Click(rec, 1);
        },
        [&](DialogRecord& rec) {
            DialogSetCallback(rec, 20, [&](DialogRecord&, int, int) {
                DialogRecord inner;
                DialogLoad(903, inner);
                // A button with its own routine has to end the dialog itself: the routine sets the
                // result, here 1186, and then closes.
                DialogSetCallback(inner, 1186, [](DialogRecord& d, int id, int) {
                    DialogSetReturn(d, id);
                    DialogClose(d);
                });
                EXPECT_EQ(DialogModal(inner), 1186);
                DialogFree(inner);
            });
        });
    EXPECT_EQ(r, 1);
    // The inner script finishes before the outer one gets past its click, so 903 is noted first.
    // The list of runs below is in order of opening and therefore starts with 900.
    EXPECT_EQ(seen, (std::vector<int>{903, 900}));
    EXPECT_EQ(side.dialogs.runs(), (std::vector<int>{900, 903}));
    EXPECT_TRUE(failures.empty());
}

TEST_F(DialogLayer, AnUnscriptedModalDialogFailsNamingIt) {
    DialogRecord rec;
    DialogLoad(903, rec);
    EXPECT_EQ(DialogModal(rec), -1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("dialog 903"), std::string::npos);
    // A script that does nothing is a different failure from a missing one, though both give -1.
    // The same record is run again, and the failures add up, hence two at the end.
    side.dialogs.script(903, [](DialogRecord&) {});  // leaves it open
    EXPECT_EQ(DialogModal(rec), -1);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[1].find("still open"), std::string::npos);
}

TEST_F(DialogLayer, EnterAndEscapeByKeyMode) {
    EXPECT_EQ(run([](DialogRecord& rec) { act::Press(rec, Key::Enter); }), 1);
    EXPECT_EQ(run([](DialogRecord& rec) { act::Press(rec, Key::Escape); }), 2);
    EXPECT_EQ(run([](DialogRecord& rec) { act::CloseBox(rec); }), 2);
    // Without Cancel, Escape presses an enabled Done.
    auto done_closes = [](DialogRecord& d, int id, int) {
        // The result is set before the close, so that DialogModal returns the Done id.
        DialogSetReturn(d, id);
        DialogClose(d);
    };
    for (int dlg : {903, 904, 905}) {
        DialogRecord rec;
        DialogLoad(dlg, rec);
        DialogSetCallback(rec, 1186, done_closes);
        side.dialogs.script(dlg, [](DialogRecord& r) {
            bool enter = act::Press(r, Key::Enter);  // no default button
            EXPECT_FALSE(enter);
            // Where the key mode leaves Escape without effect, Done is clicked instead so that the
            // script does not leave the dialog open. Either way Done's routine gives 1186.
            if (!act::Press(r, Key::Escape)) act::Click(r, 1186);
        });
        // Dialog 905 has the JustClose mode: Escape ends it with 2, the Cancel id, without going
        // through Done's routine.
        int want = dlg == 905 ? 2 : 1186;
        EXPECT_EQ(DialogModal(rec), want) << dlg;
    }
    // Without Cancel or Done, Escape and the close box end the dialog as its OK does.
    for (bool close_box : {false, true}) {
        DialogRecord ok;
        DialogLoad(906, ok);
        side.dialogs.script(906, [close_box](DialogRecord& r) {
            EXPECT_TRUE(close_box ? act::CloseBox(r) : act::Press(r, Key::Escape));
        });
        EXPECT_EQ(DialogModal(ok), 1) << close_box;
    }
    // An editor whose only way out is Done: Escape and the close box press
    // it, Enter (its default button) does nothing.
    for (bool close_box : {false, true}) {
        DialogRecord editor;
        DialogLoad(907, editor);
        DialogSetCallback(editor, 1186, done_closes);
        side.dialogs.script(907, [close_box](DialogRecord& r) {
            EXPECT_FALSE(act::Press(r, Key::Enter));
            EXPECT_TRUE(r.running());
            EXPECT_TRUE(close_box ? act::CloseBox(r) : act::Press(r, Key::Escape));
        });
        EXPECT_EQ(DialogModal(editor), 1186) << close_box;
    }
    // A disabled Done is not pressed.
    DialogRecord rec;
    DialogLoad(903, rec);
    DialogSetLogical(rec, 1186, false, kAttrEnabled);
    side.dialogs.script(903, [](DialogRecord& r) {
        // Nothing handles the key here, so Press reports false and the script must close the
        // dialog itself.
        EXPECT_FALSE(act::Press(r, Key::Escape));
        DialogClose(r);
    });
    DialogModal(rec);
    // With Done disabled, Escape and the close box go to the dialog's own
    // routine of the close request, which decides; a Done that is enabled
    // is pressed without asking it.
    for (bool done_enabled : {false, true}) {
        DialogRecord editor;
        DialogLoad(903, editor);
        DialogSetCallback(editor, 1186, done_closes);
        int asked = 0;
        // A routine bound to the dialog's own id rather than to a control receives the close
        // request. This one counts and closes nothing, so the dialog must still be running
        // afterwards.
        DialogSetCallback(
            editor, 903, [&asked](DialogRecord&, int, int reason) { asked += reason == kReasonCloseAsked; },
            kReasonCloseAsked);
        DialogSetLogical(editor, 1186, done_enabled, kAttrEnabled);
        side.dialogs.script(903, [&](DialogRecord& r) {
            EXPECT_TRUE(act::Press(r, Key::Escape));
            // With Done enabled, Escape has already ended the dialog through Done's routine, so
            // there is no close box left to try.
            if (!r.running()) return;
            EXPECT_TRUE(act::CloseBox(r));
            EXPECT_TRUE(r.running());
            DialogClose(r);
        });
        DialogModal(editor);
        // With Done disabled the routine is asked once for Escape and once for the close box,
        // giving 2; with Done enabled it is not asked at all.
        EXPECT_EQ(asked, done_enabled ? 0 : 2) << done_enabled;
    }
}

TEST_F(DialogLayer, ListEntriesCarryDataAndSelections) {
    run([](DialogRecord& rec) {
        // Sets the number of entries to five before their texts and data are filled in by index,
        // counted from 1.
        DialogSetInt(rec, 40, 5);
        for (int i = 1; i <= 5; ++i) {
            DialogSetText(rec, 40, "item " + std::to_string(i), i);
            DialogSetItemData(rec, 40, i, 100 + i);
        }
        act::Select(rec, 40, 2);
        // The last argument adds to the selection instead of replacing it, so entries 2 and 4 are
        // both selected.
        act::Select(rec, 40, 4, true);
        int k = 0;
        // With an index n, this reads the number of the nth selected entry, not the state of entry
        // n. For the selection 2 and 4, index 1 gives 2, index 2 gives 4 and index 3 gives 0.
        DialogGetInt(rec, 40, k, 1);
        EXPECT_EQ(k, 2);
        DialogGetInt(rec, 40, k, 2);
        EXPECT_EQ(k, 4);
        DialogGetInt(rec, 40, k, 3);
        EXPECT_EQ(k, 0);  // past the last
        EXPECT_EQ(DialogGetItemData(rec, 40, 4), 104);
        EXPECT_TRUE(DialogSetTop(rec, 40, 3));
        EXPECT_EQ(DialogGetTop(rec, 40), 3);
        EXPECT_TRUE(DialogSelectAll(rec, 40, true));
        // With all five selected, the fifth selected entry is entry 5.
        DialogGetInt(rec, 40, k, 5);
        EXPECT_EQ(k, 5);
        DialogSetInt(rec, 41, 3);
        DialogSetText(rec, 41, "x", 1);
        DialogSetText(rec, 41, "y", 2);
        DialogSetText(rec, 41, "z", 3);
        EXPECT_TRUE(DialogSetText(rec, 41, "y"));  // selects by text
        std::string t;
        DialogGetText(rec, 41, t);
        EXPECT_EQ(t, "y");
        act::DoubleClick(rec, 41, 3);
        act::Click(rec, 1);
    });
    // The two selections in list 40 give one call each. The call for 41 comes from the double
    // click, as setting the combo by text was the program's doing.
    std::vector<std::pair<int, int>> want{{40, -10}, {40, -10}, {41, -10}};
    EXPECT_EQ(calls, want);  // the double click reaches only routines bound to -14
}

TEST_F(DialogLayer, UpDownWritesItsBuddy) {
    run([](DialogRecord& rec) {
        DialogSetInt(rec, 50, 1, kAttrRangeMin);
        DialogSetInt(rec, 50, 10, kAttrRangeMax);
        DialogSetInt(rec, 50, 4);
        EXPECT_EQ(rec.control(31)->text, "4");
        // Twenty steps up from 4 would be 24; the value stops at the upper limit, 10, and the
        // buddy's text follows.
        act::Spin(rec, 50, 20);
        int v = 0;
        DialogGetInt(rec, 50, v);
        EXPECT_EQ(v, 10);
        EXPECT_EQ(rec.control(31)->text, "10");
        act::Click(rec, 1);
    });
    // Field 31 also has a logging routine, yet it is absent here: text written into it by the
    // up-down does not count as a change by the user.
    std::vector<std::pair<int, int>> want{{50, -6}};
    EXPECT_EQ(calls, want);
}

// An edit field's integer is its text as one number: nothing but blanks
// may stand after it.
TEST_F(DialogLayer, AnEditFieldsIntegerIsItsTextAsOneNumber) {
    run([](DialogRecord& rec) {
        struct Case {
            const char* text;
            bool read;
            int value;
        } cases[] = {{"12", true, 12}, {" -7 ", true, -7}, {"12abc", false, 0}, {"1,000", false, 0},
                     {"12 13", false, 0}, {"", false, 0}};
        // `v` starts at 0 in each round, so a refused text must not leave a partly read number
        // behind: "12abc" may not yield 12, nor "1,000" yield 1.
        for (const Case& c : cases) {
            DialogSetText(rec, 31, c.text);
            int v = 0;
            EXPECT_EQ(DialogGetInt(rec, 31, v), c.read) << '"' << c.text << '"';
            EXPECT_EQ(v, c.value) << '"' << c.text << '"';
        }
        act::Click(rec, 1);
    });
}

TEST_F(DialogLayer, AFaultInARoutineEndsItsDialogAsCancel) {
    std::vector<std::string> reported;
    // The reporter holds a reference to the local `reported`, so it has to be removed before this
    // test returns.
    SetDialogFaultReporter([&](std::string_view r, std::string_view t) {
        reported.push_back(std::string(r) + ": " + std::string(t));
    });
    int r = run(
        [](DialogRecord& rec) {
            act::Click(rec, 20);
            // The exception does not reach the script: the click returns normally, and by then the
            // dialog has already been ended.
            EXPECT_FALSE(rec.running());
        },
        [](DialogRecord& rec) {
            DialogSetCallback(rec, 20, [](DialogRecord&, int, int) {
                EXPECT_TRUE(DialogDispatchActive());
                throw DialogFaultError("SomeRoutine", "Bad state");
            });
        });
    SetDialogFaultReporter(nullptr);
    // 2 is the id of Cancel, so a caller of DialogModal sees a fault as if the user had cancelled.
    EXPECT_EQ(r, 2);
    EXPECT_EQ(reported, (std::vector<std::string>{"SomeRoutine: Bad state"}));
    // The mark that a routine is running must be cleared even when the routine leaves by an
    // exception.
    EXPECT_FALSE(DialogDispatchActive());
}

TEST_F(DialogLayer, InitAndDestroyReachTheDialogsRoutine) {
    DialogRecord rec;
    DialogLoad(903, rec);
    std::vector<int> reasons;
    DialogSetCallback(rec, 903, [&](DialogRecord&, int, int r) { reasons.push_back(r); });
    // A second routine for the same id, bound to the size reason. Both push into one vector, so
    // the order across the two can be checked.
    DialogSetCallback(rec, 903, [&](DialogRecord&, int, int r) { reasons.push_back(r); }, kReasonSize);
    side.dialogs.script(903, [](DialogRecord& d) {
        act::Resize(d, 300, 200);
        EXPECT_EQ(d.width(), 300);
        DialogClose(d);
    });
    DialogModal(rec);
    // 0 arrives as the dialog starts, -24 from the script's resize and -15 when the dialog is
    // closed.
    EXPECT_EQ(reasons, (std::vector<int>{0, -24, -15}));
}

}  // namespace

TEST_F(DialogLayer, TabStripItemsDrawnBlankOnRequest) {
    run([](DialogRecord& rec) {
        // Starts as true so that the false checked below must have been written by the call.
        bool blank = true;
        EXPECT_TRUE(DialogGetLogical(rec, 60, blank, kAttrBlankItems));
        EXPECT_FALSE(blank);
        EXPECT_TRUE(DialogSetLogical(rec, 60, true, kAttrBlankItems));
        EXPECT_TRUE(DialogGetLogical(rec, 60, blank, kAttrBlankItems));
        EXPECT_TRUE(blank);
        EXPECT_FALSE(DialogSetLogical(rec, 40, true, kAttrBlankItems)) << "only a tab strip";
        act::Click(rec, 1);
    });
}

TEST_F(DialogLayer, ASelectionAsTheListShowsItReplacesTheLayers) {
    run([](DialogRecord& rec) {
        DialogSetInt(rec, 40, 5);
        for (int i = 1; i <= 5; ++i) DialogSetText(rec, 40, "item " + std::to_string(i), i);
        act::Select(rec, 40, 2);
        act::Select(rec, 40, 4, true);
        int k = 0;
        // A selection as the list itself shows it replaces the layer's.
        UserAction shown;
        shown.kind = UserAction::Select;
        shown.id = 40;
        shown.n = 3;
        // This set shares no entry with the earlier selection of 2 and 4, so merging the two
        // instead of replacing would show up as an even entry still on.
        shown.shown = std::vector<int>{1, 3, 5};
        EXPECT_TRUE(ApplyUserAction(rec, shown));
        for (int i = 1; i <= 5; ++i) {
            bool on = false;
            // With an index, the logical value is the state of that one entry, unlike the integer,
            // which lists the selected ones.
            DialogGetLogical(rec, 40, on, i);
            EXPECT_EQ(on, i % 2 == 1) << i;
        }
        // An empty set is a valid selection and clears the list; the first selected entry then
        // reads as 0.
        shown.shown = std::vector<int>{};  // the last entry deselected
        EXPECT_TRUE(ApplyUserAction(rec, shown));
        DialogGetInt(rec, 40, k, 1);
        EXPECT_EQ(k, 0);
        act::Click(rec, 1);
    });
}
