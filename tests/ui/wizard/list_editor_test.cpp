// Dialog 121, the value-list editor: the rows it opens with, entering and
// deleting rows, the checks of OK (range, duplicates, the default when none
// is left), sorting, and an impossible row ending the dialog as Cancel.
#include "wizard_fixture.hpp"

#include "ui/wizard/list_editor.hpp"

#include <initializer_list>
#include <string>
#include <vector>

namespace zanto::test {
namespace {

using namespace ui::wizard;
using platform::DialogRecord;
namespace d = dlg121;

// Both helpers dereference the looked-up control at once, so the id must name a control of the
// open dialog.
std::string Text(const DialogRecord& rec, int id) { return rec.control(id)->text; }
bool On(const DialogRecord& rec, int id) { return rec.control(id)->enabled; }

// A list of the given values (entries after them as the scenario keeps them).
struct List {
    // Entries are read and written through values(i) with i starting at 1, so values(count) is the
    // last one in use.
    scenario::ZantoList values;
    int count = 0;
    explicit List(std::initializer_list<float> v) {
        // The -1 in unused entries shows whether the editor wrote behind the list: it is still
        // there after Cancel, while OK leaves 0 in its place.
        values.fill(-1.0f);
        // The count goes up before the entry is written, so {10, 25.9, 40} fills values(1) to
        // values(3) and ends with a count of 3.
        for (float x : v) values(++count) = x;
    }
    // Copies just the first count entries in list order, so one comparison checks the values,
    // their order and the count but not the unused tail.
    std::vector<float> kept() const {
        std::vector<float> out;
        for (int i = 1; i <= count; ++i) out.push_back(values(i));
        return out;
    }
};

class ListEditorTest : public WizardFixture {
protected:
    // Runs the editor on the list with the script; the result of changed.
    bool Run(List& list, std::string_view name, float maximum, float def,
             std::function<void(DialogRecord&)> script) {
        // The script has to be registered before the call below, because ZANTO_DATA opens the
        // dialog and the script is what presses its buttons and ends it.
        side.dialogs.script(kDlgListEdit, std::move(script));
        bool changed = false;
        // The lower limit is fixed at 0 here; a test that needs another one has to call ZANTO_DATA
        // itself, as TheRangeAlwaysStartsAtZero does.
        ZANTO_DATA(list.values, list.count, changed, name, 0.0f, maximum, def);
        return changed;
    }
    // A failed ASSERT leaves only this helper, not the script that called it, so the steps after
    // it still run; the streamed row number tells which field failed.
    static void SetRow(DialogRecord& rec, int row, std::string_view text) {
        ASSERT_TRUE(platform::act::ReplaceText(rec, d::RowField(row), text)) << row;
    }
    static void Ok(DialogRecord& rec) { ASSERT_TRUE(platform::act::Click(rec, platform::kIdOk)); }
};

TEST_F(ListEditorTest, OpensWithValueRowsOneEntryRowAndTexts) {
    List list{10.0f, 25.9f, 40.0f};
    const bool changed = Run(list, "speed", 160.0f, 35.0f, [](DialogRecord& rec) {
        EXPECT_EQ(rec.title(), "Select/Edit speed for Zanto calculations");
        EXPECT_EQ(Text(rec, d::kPrompt), "Enter data for speed.  Click button to enable new value.");
        EXPECT_EQ(Text(rec, d::kSpeedNote), "* Idling (0 km/hr) is not displayed in the output file");
        EXPECT_TRUE(On(rec, d::kSpeedNote));
        EXPECT_FALSE(rec.control(d::kSort)->checked);
        // 25.9 is shown as 25: the field cuts the fraction off and does not round. The stored
        // value keeps its fraction as long as the dialog ends with Cancel.
        const char* shown[] = {"10", "25", "40"};
        for (int row = 1; row <= 3; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(Text(rec, d::RowRadio(row)), "Delete speed " + std::to_string(row));
            EXPECT_TRUE(On(rec, d::RowRadio(row)));
            EXPECT_TRUE(On(rec, d::RowField(row)));
            EXPECT_EQ(Text(rec, d::RowField(row)), shown[row - 1]);
        }
        // Row 4, one past the three values, is the entry row: its radio can be clicked, but its
        // field stays locked until that click.
        EXPECT_EQ(Text(rec, d::RowRadio(4)), "Enter speed 4");
        EXPECT_TRUE(On(rec, d::RowRadio(4)));
        EXPECT_FALSE(rec.control(d::RowRadio(4))->checked);
        EXPECT_FALSE(On(rec, d::RowField(4)));
        // The rows behind the entry row carry the same kind of label but have both controls
        // disabled, so new values can only be added one after the other without gaps.
        for (int row = 5; row <= d::kRows; ++row) {
            EXPECT_EQ(Text(rec, d::RowRadio(row)), "Enter speed " + std::to_string(row));
            EXPECT_FALSE(On(rec, d::RowRadio(row))) << row;
            EXPECT_FALSE(On(rec, d::RowField(row))) << row;
            EXPECT_EQ(Text(rec, d::RowField(row)), "") << row;
        }
        ASSERT_TRUE(platform::act::Click(rec, platform::kIdCancel));
    });
    EXPECT_FALSE(changed);
    EXPECT_EQ(list.kept(), (std::vector<float>{10.0f, 25.9f, 40.0f}));
    EXPECT_EQ(list.values(4), -1.0f) << "Cancel leaves the whole list";

    // The other lists have no note.
    List temps{20.0f};
    Run(temps, "temperature", 40.0f, 25.0f, [](DialogRecord& rec) {
        EXPECT_EQ(rec.title(), "Select/Edit temperature for Zanto calculations");
        // Outside the speed list the note is a single blank, not an empty text, and the control is
        // disabled.
        EXPECT_EQ(Text(rec, d::kSpeedNote), " ");
        EXPECT_FALSE(On(rec, d::kSpeedNote));
        // Escape has to end the dialog just as the Cancel button does, with the list left alone.
        ASSERT_TRUE(platform::act::Press(rec, platform::Key::Escape));
    });
    EXPECT_EQ(temps.kept(), std::vector<float>{20.0f});
}

TEST_F(ListEditorTest, FullListHasNoEntryRowAndDeletingOneMakesRow24TheEntryRow) {
    List list{};
    // Row r holds 5 * r, from 5 to 120, so a shift by one row changes each shown number and cannot
    // go unnoticed.
    for (int i = 1; i <= 24; ++i) list.values(++list.count) = static_cast<float>(i * 5);
    Run(list, "speed", 160.0f, 35.0f, [](DialogRecord& rec) {
        for (int row = 1; row <= d::kRows; ++row) {
            EXPECT_EQ(Text(rec, d::RowRadio(row)), "Delete speed " + std::to_string(row));
            EXPECT_TRUE(On(rec, d::RowField(row))) << row;
        }
        // A click on the radio of a filled row deletes it at once. Here 15 goes and rows 4 to 24
        // move up, so row 3 shows 20 and row 23 shows 120.
        ASSERT_TRUE(platform::act::Click(rec, d::RowRadio(3)));
        EXPECT_EQ(ListEditRowCount(), 23);
        for (int row = 1; row <= d::kRows; ++row)
            EXPECT_FALSE(rec.control(d::RowRadio(row))->checked) << "the rows act as buttons: " << row;
        EXPECT_EQ(Text(rec, d::RowField(3)), "20");
        EXPECT_EQ(Text(rec, d::RowField(23)), "120");
        // The freed last row turns from a delete row into the entry row; its field must be emptied
        // and locked, or the old 120 would be seen twice.
        EXPECT_EQ(Text(rec, d::RowRadio(24)), "Enter speed 24");
        EXPECT_TRUE(On(rec, d::RowRadio(24)));
        EXPECT_FALSE(On(rec, d::RowField(24)));
        EXPECT_EQ(Text(rec, d::RowField(24)), "");
        Ok(rec);
    });
    ASSERT_EQ(list.count, 23);
    EXPECT_EQ(list.values(2), 10.0f);
    EXPECT_EQ(list.values(3), 20.0f);
    EXPECT_EQ(list.values(23), 120.0f);
    // OK also clears the entry behind the new count, so the 120 that stood in values(24) does not
    // survive there.
    EXPECT_EQ(list.values(24), 0.0f);
}

TEST_F(ListEditorTest, DeletingRowTwoOfFiveMovesTheRestUp) {
    List list{1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    Run(list, "rel hum", 100.0f, 60.0f, [](DialogRecord& rec) {
        ASSERT_TRUE(platform::act::Click(rec, d::RowRadio(2)));
        // Deleting the 2 from 1 2 3 4 5 closes the gap, and the entry row moves from 6 to 5.
        const char* left[] = {"1", "3", "4", "5"};
        for (int row = 1; row <= 4; ++row) EXPECT_EQ(Text(rec, d::RowField(row)), left[row - 1]) << row;
        EXPECT_EQ(Text(rec, d::RowRadio(5)), "Enter rel hum 5");
        EXPECT_TRUE(On(rec, d::RowRadio(5)));
        EXPECT_FALSE(On(rec, d::RowField(5)));
        EXPECT_EQ(Text(rec, d::RowField(5)), "");
        EXPECT_FALSE(On(rec, d::RowRadio(6))) << "the former entry row is disabled";
        // The only row left cannot go.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(platform::act::Click(rec, d::RowRadio(1)));
        // The three clicks on row 1 remove 1, 3 and 4 in turn, since after each one the next value
        // has moved up into row 1. Only the 5 is left.
        EXPECT_EQ(ListEditRowCount(), 1);
        // Earlier messages are thrown away so that the comparison below sees just what the refused
        // deletion reports.
        headless().boxes.clear();
        ASSERT_TRUE(platform::act::Click(rec, d::RowRadio(1)));
        EXPECT_EQ(ListEditRowCount(), 1);
        EXPECT_EQ(Text(rec, d::RowField(1)), "5");
        EXPECT_EQ(boxes(), std::vector<std::string>{" You cannot delete last rel hum entry\r\n Press ok to continue"
                                                    "\r\n\r\n\r\n\r\n"});
        Ok(rec);
    });
    EXPECT_EQ(list.kept(), std::vector<float>{5.0f});
}

TEST_F(ListEditorTest, EmptyListOkGivesTheDefaultOfEachList) {
    struct Case {
        const char* name;
        float maximum, def;
        // The default as the message prints it, with two decimals, while value fields show whole
        // numbers.
        const char* shown;
    };
    const Case cases[] = {{"temperature", 40.0f, 25.0f, "25.00"},
                          {"rel hum", 100.0f, 60.0f, "60.00"},
                          {"speed", 160.0f, 35.0f, "35.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List list{};
        const bool changed = Run(list, c.name, c.maximum, c.def, [&c](DialogRecord& rec) {
            EXPECT_EQ(Text(rec, d::RowRadio(1)), std::string("Enter ") + c.name + " 1");
            EXPECT_TRUE(On(rec, d::RowRadio(1)));
            EXPECT_FALSE(On(rec, d::RowField(1)));
            EXPECT_FALSE(On(rec, d::RowRadio(2)));
            Ok(rec);
        });
        // The list counts as changed although nothing was typed, because OK itself stored the
        // default in it.
        EXPECT_TRUE(changed);
        EXPECT_EQ(list.kept(), std::vector<float>{c.def});
        // The fill of -1 is gone: OK writes 0 to each entry behind the single default.
        for (int i = 2; i <= 24; ++i) EXPECT_EQ(list.values(i), 0.0f) << i;
        const std::string n = c.name;
        // Each round expects exactly one message, so boxes() must not hand out again what an
        // earlier round has already taken.
        EXPECT_EQ(boxes(), std::vector<std::string>{" No valid data were entered for " + n +
                                                    "\r\n A single default value of " + c.shown +
                                                    "\r\n will be used for " + n + "(1)\r\n\r\n\r\n"});
    }
}

TEST_F(ListEditorTest, OkDropsBadAndDuplicateValuesWithTheirWarnings) {
    // Six equal values only serve to open six value rows; the script overwrites each of them, so
    // no 50 can reach the result.
    List list{50.0f, 50.0f, 50.0f, 50.0f, 50.0f, 50.0f};
    const bool changed = Run(list, "speed", 160.0f, 35.0f, [](DialogRecord& rec) {
        // Both limits belong to the range: 0 and 160 are kept, while 161 and -5 fall outside. The
        // blanks around -5 are not part of the value, as the quoted text in the message shows.
        SetRow(rec, 1, "0");
        SetRow(rec, 2, "160");
        SetRow(rec, 3, "161");
        SetRow(rec, 4, " -5 ");
        // Of two equal values the first stays and the later one is dropped with a warning of its
        // own.
        SetRow(rec, 5, "30");
        SetRow(rec, 6, "30");
        // A new row whose field was never entered.
        ASSERT_TRUE(platform::act::Click(rec, d::RowRadio(7)));
        // The click on the entry row unlocks its field and makes row 8 the next entry row. The
        // field is left empty, which OK treats as an unreadable number and not as 0.
        EXPECT_TRUE(On(rec, d::RowField(7)));
        EXPECT_EQ(Text(rec, d::RowRadio(8)), "Enter speed 8");
        EXPECT_TRUE(On(rec, d::RowRadio(8)));
        Ok(rec);
    });
    EXPECT_TRUE(changed);
    // Seven rows shrink to three values, kept in row order and moved together, so the dropped rows
    // leave no holes.
    EXPECT_EQ(list.kept(), (std::vector<float>{0.0f, 160.0f, 30.0f}));
    // The three warnings for unusable values share this ending; the one for a duplicate has a
    // different text.
    const std::string tail = "\r\n This value will not be used in the speed array\r\n\r\n"
                             "  You can click the 'Speed/Temperature/RH' button to reenter data\r\n";
    // The warnings come in row order, for rows 3, 4, 6 and 7. No default is announced, because
    // usable values remain.
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           " The value you entered for speed: \"161\"\r\n is greater than the maximum value of: 160" +
                               tail,
                           " The value you entered for speed: \"-5\"\r\n is less than the minimum value of: 0" + tail,
                           " The value you entered for speed: \"30\"\r\n is a duplicate value; it will be eliminated "
                           "from the array\r\nPress ok to continue.\r\n\r\n\r\n",
                           " The value you entered for speed: \"\"\r\n cannot be read as a valid real number" + tail,
                       }));
}

TEST_F(ListEditorTest, TheRangeAlwaysStartsAtZero) {
    // A caller's lower limit does not widen the range.
    List list{5.0f, 10.0f};
    // ZANTO_DATA is called directly since Run always passes 0 as the lower limit. With -40 passed
    // below, -5 would be in range if that limit counted.
    side.dialogs.script(kDlgListEdit, [](DialogRecord& rec) {
        SetRow(rec, 1, "-5");
        Ok(rec);
    });
    bool changed = false;
    ZANTO_DATA(list.values, list.count, changed, "temperature", -40.0f, 40.0f, 25.0f);
    EXPECT_TRUE(changed);
    EXPECT_EQ(list.kept(), std::vector<float>{10.0f});
    const std::vector<std::string> shown = boxes();
    // The size is asserted first because the next line indexes the vector. One message is right:
    // the 10 in row 2 remains, so no default is needed.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("\r\n is less than the minimum value of: 0\r\n"), std::string::npos);
}

TEST_F(ListEditorTest, FieldShowsWholeNumberOnLeavingAndOkStoresIt) {
    struct Case {
        const char* typed;
        const char* shown;  // after the focus left
    };
    // Leaving a field cuts the number to its whole part: 25.7 gives 25 and 1e1 is read as 10. An
    // empty field becomes 0, and a text that is no number stays as typed.
    const Case cases[] = {{"25.7", "25"}, {"", "0"}, {"  7.99", "7"}, {"abc", "abc"}, {"1e1", "10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        List list{12.0f};
        std::string shown;
        Run(list, "temperature", 40.0f, 25.0f, [&](DialogRecord& rec) {
            SetRow(rec, 1, c.typed);
            // The field is rewritten when it loses the focus, so it has to gain it first;
            // ReplaceText alone does not stand for leaving the field.
            ASSERT_TRUE(platform::act::Focus(rec, d::RowField(1), true));
            ASSERT_TRUE(platform::act::Focus(rec, d::RowField(1), false));
            // The text is taken before OK, while the dialog is still running, and kept outside the
            // script for the check after Run.
            shown = Text(rec, d::RowField(1));
            Ok(rec);
        });
        EXPECT_EQ(shown, c.shown);
        // "abc" is left out because OK drops it as the only row, so what remains is the default
        // and not a value read from the shown text.
        if (std::string(c.shown) != "abc") {
            EXPECT_EQ(list.kept(), std::vector<float>{TextToReal(c.shown)});
        }
    }
    // Takes the messages raised by the "abc" round; their wording is compared in other tests.
    boxes();
}

// A field is read whole: a value with a decimal comma, a second number or a
// slash stays as typed when the focus leaves and is dropped on OK as not a
// number, never taken as the number before it.
TEST_F(ListEditorTest, AFieldOfMoreThanOneNumberIsDropped) {
    List list{10.0f, 20.0f, 30.0f, 35.0f};
    std::vector<std::string> shown;
    Run(list, "temperature", 40.0f, 25.0f, [&](DialogRecord& rec) {
        // The fourth text is the counterexample: blanks around a single number do no harm, so " 35
        // " is shown as 35 and kept.
        const char* typed[] = {"25,5", "12 13", "12/3", " 35 "};
        for (int row = 1; row <= 4; ++row) {
            SetRow(rec, row, typed[row - 1]);
            ASSERT_TRUE(platform::act::Focus(rec, d::RowField(row), true));
            ASSERT_TRUE(platform::act::Focus(rec, d::RowField(row), false));
            shown.push_back(Text(rec, d::RowField(row)));
        }
        Ok(rec);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"25,5", "12 13", "12/3", "35"}));
    EXPECT_EQ(list.kept(), std::vector<float>{35.0f});
    const std::string tail = "\r\n cannot be read as a valid real number\r\n This value will not be used in the "
                             "temperature array\r\n\r\n  You can click the 'Speed/Temperature/RH' button to reenter "
                             "data\r\n";
    // There are three warnings and no message about a default, since the 35 of row 4 is still a
    // usable value.
    EXPECT_EQ(boxes(), (std::vector<std::string>{" The value you entered for temperature: \"25,5\"" + tail,
                                                 " The value you entered for temperature: \"12 13\"" + tail,
                                                 " The value you entered for temperature: \"12/3\"" + tail}));
}

TEST_F(ListEditorTest, SortOnlyWhenTicked) {
    for (bool sort : {true, false}) {
        SCOPED_TRACE(sort);
        // The three values are distinct and within 0 to 40, so nothing is dropped and only their
        // order can differ between the two rounds.
        List list{40.0f, 10.0f, 25.0f};
        Run(list, "temperature", 40.0f, 25.0f, [sort](DialogRecord& rec) {
            if (sort) {
                ASSERT_TRUE(platform::act::Click(rec, d::kSort));
            }
            Ok(rec);
        });
        EXPECT_EQ(list.kept(), sort ? (std::vector<float>{10.0f, 25.0f, 40.0f})
                                    : (std::vector<float>{40.0f, 10.0f, 25.0f}));
    }
}

TEST_F(ListEditorTest, ImpossibleRowEndsTheDialogAsCancelAndKeepsTheList) {
    struct ConsoleOn {
        // The member initializer runs before the constructor body, so the switch is saved before
        // it is turned on. The destructor restores it even when a failed ASSERT leaves the test
        // early.
        bool was = message_switches().console_on;
        ConsoleOn() { message_switches().console_on = true; }
        ~ConsoleOn() { message_switches().console_on = was; }
    } console_on;
    List list{10.0f, 20.0f};
    const bool changed = Run(list, "speed", 160.0f, 35.0f, [](DialogRecord& rec) {
        // Row 9 is a free row: only a fault could make its radio clickable.
        platform::DialogSetLogical(rec, d::RowRadio(9), true, platform::kAttrEnabled);
        // This edit comes before the faulty click to show that it is lost too: the list must still
        // hold 10 and not 99 afterwards.
        SetRow(rec, 1, "99");
        ASSERT_TRUE(platform::act::Click(rec, d::RowRadio(9)));
        // The click alone has ended the dialog; the script presses neither OK nor Cancel.
        EXPECT_FALSE(rec.running());
    });
    EXPECT_FALSE(changed);
    EXPECT_EQ(list.kept(), (std::vector<float>{10.0f, 20.0f}));
    const std::vector<std::string> con = headless().console.lines();
    bool line = false, error = false;
    for (std::size_t i = 0; i < con.size(); ++i) {
        line = line || con[i] == "* * * E R R O R * * * in Zanto callback while. 9 2 1043";
        // The header counts only with the error text on the very next line; the test of i + 1
        // keeps the lookup inside the vector when the header comes last.
        if (con[i] == "ERROR from ZANTO_CALLBACK:" && i + 1 < con.size()) error = con[i + 1] == "  Error in callback";
    }
    EXPECT_TRUE(line);
    EXPECT_TRUE(error);
    // The error is reported on the console and in a box, but it is not marked as fatal.
    EXPECT_FALSE(FatalErrorHappened());
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Error in callback"), std::string::npos);
}

}  // namespace
}  // namespace zanto::test
