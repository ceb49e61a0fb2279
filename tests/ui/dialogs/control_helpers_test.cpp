// The two families of dialog control helpers: sentinels of blank and
// unreadable fields, texts, combo and list filling, class dispatch, visibility
// of the dialog itself, list tops and the menu bar by command id.
#include "ui/dialogs/control_helpers.hpp"

#include "core/messages.hpp"

#include "ui/dialogs/dialog_fixture.hpp"

using namespace zanto;
using namespace zanto::ui;
using zanto::test::kTestDlg;
namespace tc = zanto::test::tctl;

namespace {

// Two helper families work on one test dialog: the Dlg and combo functions take its window handle,
// the Ctl functions its record. Most tests run inside with_dialog, whose script body executes
// while the dialog is modal, so the window exists; results are read back through the other family
// or straight from the record's controls. The last test sets up its own modal run because it needs
// a callback on the record beforehand and the closing value afterwards. Menu bars are plain data
// and need no dialog.
class ControlHelpers : public test::DialogFixture {};

TEST_F(ControlHelpers, NumbersReadByEachFamily) {
    // The blank rows show where the families part: the Dlg readers return the unreadable sentinel,
    // the Ctl readers plain zero. A caller of GetCtlInt therefore cannot tell an empty field from
    // a typed 0. 3000000000 exceeds the 32-bit maximum 2147483647, so it is unreadable as an
    // integer and still fine as a real.
    with_dialog([](platform::DialogRecord& rec) {
        DlgWindow w = rec.window();
        struct Case {
            const char* text;
            int dlg_int, ctl_int;
            float dlg_real, ctl_real;
        } cases[] = {
            {"", kUnreadableInt, 0, kUnreadableReal, 0.0f},
            {"    ", kUnreadableInt, 0, kUnreadableReal, 0.0f},
            {"12x", kUnreadableInt, kUnreadableInt, kUnreadableReal, kUnreadableReal},
            {" 7 ", 7, 7, 7.0f, 7.0f},
            {"2.5", kUnreadableInt, kUnreadableInt, 2.5f, 2.5f},
            // A field is read whole: a second item is never dropped.
            {"1,000,000", kUnreadableInt, kUnreadableInt, kUnreadableReal, kUnreadableReal},
            {"55,5", kUnreadableInt, kUnreadableInt, kUnreadableReal, kUnreadableReal},
            {"12 13", kUnreadableInt, kUnreadableInt, kUnreadableReal, kUnreadableReal},
            {"12/3", kUnreadableInt, kUnreadableInt, kUnreadableReal, kUnreadableReal},
            {"3000000000", kUnreadableInt, kUnreadableInt, 3.0e9f, 3.0e9f},
            // The record family's real field takes 20 characters, its
            // integer field 64 and the window family 127: a longer number is
            // unreadable, blanks around it are not counted.
            {"1000000000000000000.", kUnreadableInt, kUnreadableInt, 1.0e18f, 1.0e18f},
            {"1000000000000000000.0", kUnreadableInt, kUnreadableInt, 1.0e18f, kUnreadableReal},
            {"                          2.5                   ", kUnreadableInt, kUnreadableInt, 2.5f, 2.5f},
            {"00000000000000000000000000000000000000000000000000000000000000007", 7, kUnreadableInt, 7.0f,
             kUnreadableReal},
        };
        // All four readers see the same stored text, so a differing result comes from the reader
        // alone. The quotes in the message make blanks visible when a row fails.
        for (const Case& c : cases) {
            SetDlgText(w, tc::kEdit, c.text);
            EXPECT_EQ(GetDlgInt(w, tc::kEdit), c.dlg_int) << '"' << c.text << '"';
            EXPECT_EQ(GetCtlInt(rec, tc::kEdit), c.ctl_int) << '"' << c.text << '"';
            EXPECT_EQ(GetDlgReal(w, tc::kEdit), c.dlg_real) << '"' << c.text << '"';
            EXPECT_EQ(GetCtlReal(rec, tc::kEdit), c.ctl_real) << '"' << c.text << '"';
        }
        // A static control has no integer; an up-down its position.
        EXPECT_EQ(GetCtlInt(rec, tc::kStatic), kUnreadableInt);
        // Both ends of the range are set before the position, so 17 already lies within 0..50 when
        // it is stored.
        platform::DialogSetInt(rec, tc::kUpDown, 0, platform::kAttrRangeMin);
        platform::DialogSetInt(rec, tc::kUpDown, 50, platform::kAttrRangeMax);
        platform::DialogSetInt(rec, tc::kUpDown, 17);
        EXPECT_EQ(GetCtlInt(rec, tc::kUpDown), 17);
        EXPECT_EQ(GetCtlClassName(rec, tc::kUpDown), "msctls_updown32");
        EXPECT_EQ(GetCtlClassName(rec, 4242), "");
    });
    // Without a window the class is unknown: the edit field reads as unreadable.
    platform::DialogRecord rec;
    // Loading alone creates no window; only the modal run does. The helpers must cope with such a
    // record: the list top falls back to 0.
    platform::DialogLoad(kTestDlg, rec);
    EXPECT_EQ(GetCtlInt(rec, tc::kEdit), kUnreadableInt);
    EXPECT_EQ(GetListTop(rec, tc::kList), 0);
    SetListTop(rec, tc::kList, 3);  // does nothing
}

TEST_F(ControlHelpers, TextsAreCutAndTrimmed) {
    with_dialog([](platform::DialogRecord& rec) {
        DlgWindow w = rec.window();
        // The letters cycle through the alphabet, so a cut at the wrong place or a shifted start
        // changes the text. Of 200 letters written, the first 127 come back.
        std::string long_text;
        for (int i = 0; i < 200; ++i) long_text.push_back(static_cast<char>('a' + i % 26));
        SetDlgText(w, tc::kEdit, long_text);
        EXPECT_EQ(GetDlgText128(w, tc::kEdit), long_text.substr(0, 127));
        SetDlgText(w, tc::kEdit, "abc     ");
        // The record is read directly because a text reader could trim on its own and hide whether
        // the setter had done it.
        EXPECT_EQ(rec.control(tc::kEdit)->text, "abc");
        SetDlgText(w, tc::kEdit, "     ");
        EXPECT_EQ(rec.control(tc::kEdit)->text, "");
        SetCtlInt(rec, tc::kEdit, -42);
        EXPECT_EQ(rec.control(tc::kEdit)->text, "-42");
        // The last two arguments match the decimals and the width of the result: 1 and 4 give the
        // four characters of 12.5, while 0 and 2 keep the decimal point in "3." though no decimals
        // follow.
        SetCtlReal(rec, tc::kEdit, 12.5f, 1, 4);
        EXPECT_EQ(rec.control(tc::kEdit)->text, "12.5");
        SetCtlReal(rec, tc::kEdit, 3.0f, 0, 2);
        EXPECT_EQ(rec.control(tc::kEdit)->text, "3.");
    });
}

TEST_F(ControlHelpers, CombosAndListsFillAndSelect) {
    with_dialog([](platform::DialogRecord& rec) {
        DlgWindow w = rec.window();
        const std::vector<std::string> names{"Alpha   ", "Beta    ", "Gamma   "};
        // FillCombo takes the count and then the selection. Selections count from 1, so 0 selects
        // nothing, which reads back as -1 for the position and 0 for the item data.
        FillCombo(w, tc::kCombo, names, 3, 0);
        EXPECT_EQ(GetComboSel(w, tc::kCombo), -1);
        EXPECT_EQ(GetComboSelData(w, tc::kCombo), 0);
        FillCombo(w, tc::kCombo, names, 3, 2);
        EXPECT_EQ(GetComboSel(w, tc::kCombo), 2);
        EXPECT_EQ(GetCtlInt(rec, tc::kCombo), 2);
        // The entries vector counts from 0: entry 1 is item 2, stored without the padding blanks.
        EXPECT_EQ(rec.control(tc::kCombo)->entries[1].text, "Beta");
        platform::DialogSetItemData(rec, tc::kCombo, 2, 77);
        EXPECT_EQ(GetComboSelData(w, tc::kCombo), 77);
        // Item data of -1 reads as 0, the same answer as for no selection.
        platform::DialogSetItemData(rec, tc::kCombo, 2, -1);
        EXPECT_EQ(GetComboSelData(w, tc::kCombo), 0);
        EXPECT_EQ(GetComboSel(w, 4242), -1);

        // 0 and 4 lie just outside the valid selections 1..3 on either side.
        for (int k : {0, 4}) {
            // FillListCtl takes the selection before the count, the reverse of FillCombo; both are
            // integers, so a swap would compile. This first fill selects item 2, so the refill has
            // an old selection to clear.
            FillListCtl(rec, tc::kCombo, names, 2, 3);
            FillListCtl(rec, tc::kCombo, names, k, 3);
            EXPECT_EQ(GetComboSel(w, tc::kCombo), -1) << k;
            // Items 1 and 3 are both selected before the refill, so clearing only one of them
            // would show up.
            FillListCtl(rec, tc::kMulti, names, 1, 3);
            platform::DialogSetLogical(rec, tc::kMulti, true, 3);
            FillListCtl(rec, tc::kMulti, names, k, 3);
            int first = 0;
            platform::DialogGetInt(rec, tc::kMulti, first, 1);
            EXPECT_EQ(first, 0) << k;
        }
        FillListCtl(rec, tc::kList, names, 3, 3);
        EXPECT_EQ(GetListCount(w, tc::kList), 3);
        EXPECT_EQ(GetListSel(w, tc::kList), 3);
        SelectAllListItems(rec, tc::kMulti, true);
        EXPECT_TRUE(rec.control(tc::kMulti)->entries[2].selected);
        // The top can be set here because the dialog has a window, unlike the record that was only
        // loaded.
        SetListTop(rec, tc::kList, 2);
        EXPECT_EQ(GetListTop(rec, tc::kList), 2);

        SetDlgCheck(w, tc::kCheck, true);
        EXPECT_TRUE(IsDlgChecked(w, tc::kCheck));
        EXPECT_TRUE(GetCtlCheck(rec, tc::kCheck));
        EnableDlgItem(w, tc::kCheck, false);
        EXPECT_FALSE(rec.control(tc::kCheck)->enabled);
    });
}

TEST_F(ControlHelpers, SetCtlVisibleOnTheDialogsOwnIdHidesTheDialog) {
    with_dialog([](platform::DialogRecord& rec) {
        EXPECT_TRUE(rec.visible());
        // The id passed is that of the dialog, not of a control, and the call then acts on the
        // dialog itself.
        SetCtlVisible(rec, kTestDlg, false);
        EXPECT_FALSE(rec.visible());
        // A control keeps its own visible flag, which changes even while the dialog around it is
        // hidden.
        HideCtl(rec, tc::kEdit);
        EXPECT_FALSE(rec.control(tc::kEdit)->visible);
        ShowCtl(rec, tc::kEdit);
        EXPECT_TRUE(rec.control(tc::kEdit)->visible);
    });
}

TEST_F(ControlHelpers, MenuItemsByCommandId) {
    // Entries with id 0 are the menus that hold the commands; commands are found by id below them.
    // The final 0 starts the change counter.
    MenuBar bar{{{0, "&File", false, {{40005, "&Open...", false, {}}, {40006, "&Re-Open", false, {}}}},
                 {0, "&Run", false, {{40003, "&Run", false, {}}}}},
                0};
    EXPECT_TRUE(SetMenuText(bar, 40006, "&Re-Open demo.inp    "));
    EXPECT_EQ(FindMenuItem(bar, 40006)->text, "&Re-Open demo.inp");
    EXPECT_TRUE(GreyMenuItem(bar, 40003, true));
    EXPECT_TRUE(FindMenuItem(bar, 40003)->grey);
    EXPECT_TRUE(RemoveMenuItem(bar, 40005));
    EXPECT_EQ(FindMenuItem(bar, 40005), nullptr);
    EXPECT_FALSE(SetMenuText(bar, 49999, "x"));
    // The text, the greying and the removal count as one change each; the failed call for 49999
    // adds none.
    EXPECT_EQ(bar.changes, 3);
}

}  // namespace

namespace {

// An internal error sent to the fatal path from a dialog's routine on the
// window thread is that dialog's: reported as an error, the dialog ends as
// Cancel, the program goes on.
TEST_F(ControlHelpers, AFatalErrorInARoutineEndsOnlyItsDialog) {
    platform::DialogRecord rec;
    platform::DialogLoad(kTestDlg, rec);
    platform::DialogSetCallback(rec, tc::kCheck, [](platform::DialogRecord&, int, int) {
        FatalErrorMsg("FillPage", "Page table out of step");
    });
    // The script only clicks and never closes the dialog, so the modal run can end only through
    // the error raised in the callback.
    side.dialogs.script(kTestDlg, [](platform::DialogRecord& r) { platform::act::Click(r, tc::kCheck); });
    const bool was_on = message_switches().console_on;
    // The message reaches the console only while this switch is on. The old value is put back by
    // hand, as the fixture does not do it.
    message_switches().console_on = true;
    // 2 is the id of the Cancel button in the test layout.
    EXPECT_EQ(platform::DialogModal(rec), 2);
    message_switches().console_on = was_on;
    std::string all;
    for (const std::string& l : test::headless().console.lines()) all += l + "\n";
    EXPECT_NE(all.find("FillPage"), std::string::npos) << all;
    EXPECT_NE(all.find("Page table out of step"), std::string::npos) << all;
    EXPECT_EQ(all.find("Unrecoverable"), std::string::npos) << all;
    EXPECT_FALSE(FatalErrorHappened());
}

}  // namespace
