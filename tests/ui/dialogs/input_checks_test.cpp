// Validated numeric input through dialog 138: the lines as composed, the
// default offered, Enter New Value / Reset to Default / Use Default, OK,
// Escape (the default brought into the range), unreadable reals.
#include "ui/dialogs/input_checks.hpp"

#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/dialog_fixture.hpp"

#include <cmath>
#include <limits>

using namespace zanto;
using namespace zanto::ui;
namespace d = zanto::ui::dlg138;

namespace {

class InputChecks : public test::DialogFixture {
protected:
    struct Seen {
        std::string l1, l2, l3, field, label;
        bool field_enabled = false;
    };
    static Seen look(platform::DialogRecord& r) {
        return {r.control(d::kLine1)->text, r.control(d::kLine2)->text, r.control(d::kLine3)->text,
                r.control(d::kField)->text, r.control(d::kLabel)->text, r.control(d::kField)->enabled};
    }
    // Scripts the next dialog 138: records what it shows, then acts.
    void next(std::function<void(platform::DialogRecord&)> acts) {
        side.dialogs.script(kDlgInputError, [this, acts](platform::DialogRecord& r) {
            seen.push_back(look(r));
            acts(r);
        });
    }
    std::vector<Seen> seen;
};

TEST_F(InputChecks, GetCheckedIntTooLargeShowsTheRangeAndTheDefault) {
    next([](platform::DialogRecord& r) { platform::act::Click(r, d::kUseDefault); });
    with_dialog([](platform::DialogRecord& rec) {
        SetDlgText(rec.window(), test::tctl::kEdit, "2050");
        EXPECT_EQ(GetCheckedInt(rec, test::tctl::kEdit, 2100, 1965, 2040, "Model Year"), 2040);
    });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].l1, "Your input of \"2050\" for Model Year");
    EXPECT_EQ(seen[0].l2, "was greater than 2040.");
    EXPECT_EQ(seen[0].l3, "Valid range is 1965 to 2040.");
    EXPECT_EQ(seen[0].field, "2040");  // the default brought into the range
    EXPECT_EQ(seen[0].label, "Default value:");
    EXPECT_FALSE(seen[0].field_enabled);
}

TEST_F(InputChecks, CheckIntValueModesAndRetries) {
    // Default 12 in 1..10 offers 10; a blank text is not a valid integer.
    next([](platform::DialogRecord& r) {
        platform::act::Click(r, d::kEnterNew);
        EXPECT_EQ(r.control(d::kLabel)->text, "New value:");
        EXPECT_EQ(r.control(d::kUseDefault)->text, "Reset to Default");
        EXPECT_FALSE(r.control(d::kEnterNew)->enabled);
        platform::act::ReplaceText(r, d::kField, "15");
        platform::act::Click(r, d::kOk);
    });
    // Out of range again: a new dialog with that value.
    next([](platform::DialogRecord& r) {
        platform::act::Click(r, d::kEnterNew);
        platform::act::ReplaceText(r, d::kField, "3");
        platform::act::Click(r, d::kUseDefault);  // Reset to Default
        EXPECT_EQ(r.control(d::kField)->text, "10");
        EXPECT_EQ(r.control(d::kLabel)->text, "Default value:");
        EXPECT_TRUE(r.control(d::kEnterNew)->enabled);
        platform::act::Click(r, d::kUseDefault);  // Use Default closes
    });
    with_dialog([](platform::DialogRecord& rec) {
        EXPECT_EQ(GetCheckedInt(rec, test::tctl::kEdit, 12, 1, 10, "# of Tech Group Indices"), 10);
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].l1, "Your input of \"\" for # of Tech Group Indices");
    EXPECT_EQ(seen[0].l2, "is not a valid integer.");
    EXPECT_EQ(seen[0].field, "10");
    EXPECT_EQ(seen[1].l1, "Your input of \"15\" for # of Tech Group Indices");
    EXPECT_EQ(seen[1].l2, "was greater than 10.");

    // A typed value in range returns at once; Escape re-checks the field (the default).
    next([](platform::DialogRecord& r) {
        platform::act::Click(r, d::kEnterNew);
        platform::act::ReplaceText(r, d::kField, "7");
        platform::act::Press(r, platform::Key::Enter);
    });
    EXPECT_EQ(CheckIntValue("0", 5, 1, 10, "Count"), 7);
    next([](platform::DialogRecord& r) { platform::act::Press(r, platform::Key::Escape); });
    EXPECT_EQ(CheckIntValue("x", 5, 1, 10, "Count"), 5);
    EXPECT_EQ(seen.back().l2, "is not a valid integer.");
}

// A typed number is read whole, in the field and in the new value of the
// dialog: a thousands or decimal comma, a second number or a number longer
// than the field takes is not valid, never the number before it.
TEST_F(InputChecks, TypedNumbersAreReadWhole) {
    for (const char* text : {"1,000", "19 65", "2000/1", "00000000000000000002010"}) {
        SCOPED_TRACE(text);
        seen.clear();
        next([](platform::DialogRecord& r) { platform::act::Click(r, d::kUseDefault); });
        with_dialog([text](platform::DialogRecord& rec) {
            SetDlgText(rec.window(), test::tctl::kEdit, text);
            EXPECT_EQ(GetCheckedInt(rec, test::tctl::kEdit, 2020, 1965, 2040, "Model Year"), 2020);
        });
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].l1, ("Your input of \"" + std::string(text) + "\" for Model Year").substr(0, 50));
        EXPECT_EQ(seen[0].l2, "is not a valid integer.");
    }
    // Blanks around a number are no part of it.
    with_dialog([](platform::DialogRecord& rec) {
        SetDlgText(rec.window(), test::tctl::kEdit, "   2010   ");
        EXPECT_EQ(GetCheckedInt(rec, test::tctl::kEdit, 2020, 1965, 2040, "Model Year"), 2010);
    });
    // A new value of 55,5 typed into the dialog is read again as unreadable,
    // and Use Default then keeps the value before.
    seen.clear();
    next([](platform::DialogRecord& r) {
        platform::act::Click(r, d::kEnterNew);
        platform::act::ReplaceText(r, d::kField, "55,5");
        platform::act::Click(r, d::kOk);
    });
    next([](platform::DialogRecord& r) { platform::act::Click(r, d::kUseDefault); });
    int status = 0;
    float value = kUnreadableReal;
    EXPECT_EQ(CheckRealRange(status, value, 40.0f, 0.0f, 100.0f, "Relative Humidity (%)"), 40.0f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].l2, "could not be read as a valid real");
    EXPECT_NE(status, 0);
    // And 55.5 typed there is taken.
    next([](platform::DialogRecord& r) {
        platform::act::Click(r, d::kEnterNew);
        platform::act::ReplaceText(r, d::kField, " 55.5 ");
        platform::act::Click(r, d::kOk);
    });
    status = 0;
    value = kUnreadableReal;
    EXPECT_EQ(CheckRealRange(status, value, 40.0f, 0.0f, 100.0f, "Relative Humidity (%)"), 55.5f);
}

TEST_F(InputChecks, LinesAreCutAtFiftyCharacters) {
    next([](platform::DialogRecord& r) { platform::act::Click(r, d::kUseDefault); });
    EXPECT_EQ(CheckIntValue("99", 5, 1, 10, "A field name much longer than the line can hold"), 5);
    EXPECT_EQ(seen[0].l1, std::string("Your input of \"99\" for A field name much longer than").substr(0, 50));
    EXPECT_EQ(seen[0].l1.size(), 50u);
}

TEST_F(InputChecks, CheckIntRangeByResult) {
    // Too large: lines without a full stop, line 3 blank; OK untouched gives the default.
    next([](platform::DialogRecord& r) {
        EXPECT_FALSE(r.control(d::kField)->enabled);
        EXPECT_FALSE(r.control(d::kLabel)->enabled);
        platform::act::Click(r, d::kOk);
    });
    int status = 0, value = 30;
    EXPECT_EQ(CheckIntRange(status, value, 12, 0, 23, "Upper Range"), 12);
    EXPECT_EQ(seen[0].l1, "Your input of 30 for Upper Range");
    EXPECT_EQ(seen[0].l2, "was greater than the maximum value of 23");
    EXPECT_EQ(seen[0].l3, "");
    EXPECT_EQ(seen[0].field, "12");

    // A failed read: "could not be read"; a typed unreadable text then Use Default.
    seen.clear();
    next([](platform::DialogRecord& r) {
        platform::act::Click(r, d::kEnterNew);
        EXPECT_TRUE(r.control(d::kField)->enabled);
        platform::act::ReplaceText(r, d::kField, "abc");
        platform::act::Click(r, d::kOk);
    });
    next([](platform::DialogRecord& r) { platform::act::Click(r, d::kUseDefault); });
    status = 5;
    value = 3;
    EXPECT_EQ(CheckIntRange(status, value, 12, 0, 23, "Lower Range"), 12);
    EXPECT_NE(status, 0);  // the status of the last read stays
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].l1, "Your input for Lower Range");
    EXPECT_EQ(seen[0].l2, "could not be read as a valid integer");
    EXPECT_EQ(seen[1].l2, "could not be read as a valid integer");

    // A typed value in range is taken.
    next([](platform::DialogRecord& r) {
        platform::act::Click(r, d::kEnterNew);
        platform::act::ReplaceText(r, d::kField, "20");
        platform::act::Click(r, d::kOk);
    });
    status = 0;
    value = -4;
    EXPECT_EQ(CheckIntRange(status, value, 12, 0, 23, "Lower Range"), 20);
    EXPECT_EQ(seen.back().l2, "was less than the minimum value of 0");
    EXPECT_EQ(value, 20);

    // Escape: the default brought into the range, never an out-of-range 0.
    next([](platform::DialogRecord& r) { platform::act::Press(r, platform::Key::Escape); });
    status = 0;
    value = 99;
    EXPECT_EQ(CheckIntRange(status, value, 40, 5, 23, "Upper Range"), 23);
}

TEST_F(InputChecks, CheckRealRange) {
    next([](platform::DialogRecord& r) { platform::act::Click(r, d::kUseDefault); });
    int status = 0;
    float value = 120.5f;
    EXPECT_EQ(CheckRealRange(status, value, 50.0f, 0.0f, 100.0f, "Relative Humidity (%)"), 50.0f);
    EXPECT_EQ(seen[0].l1, "Your input of 120.5000 FOR Relative Humidity (%)");
    EXPECT_EQ(seen[0].l2, "was greater than the maximum value of 100.0000");

    const float bad[] = {-9.0E29f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
    for (float v : bad) {
        seen.clear();
        next([](platform::DialogRecord& r) { platform::act::Press(r, platform::Key::Escape); });
        status = 0;
        value = v;
        EXPECT_EQ(CheckRealRange(status, value, 60.0f, 0.0f, 40.0f, "Temperature (C)"), 40.0f);
        EXPECT_EQ(seen[0].l1, "Your input for Temperature (C)");
        EXPECT_EQ(seen[0].l2, "could not be read as a valid real");
    }
    // A typed "nan" is refused too.
    seen.clear();
    next([](platform::DialogRecord& r) {
        platform::act::Click(r, d::kEnterNew);
        platform::act::ReplaceText(r, d::kField, "inf");
        platform::act::Click(r, d::kOk);
    });
    next([](platform::DialogRecord& r) {
        platform::act::Click(r, d::kEnterNew);
        platform::act::ReplaceText(r, d::kField, "22.5");
        platform::act::Click(r, d::kOk);
    });
    status = 0;
    value = -3.0f;
    EXPECT_EQ(CheckRealRange(status, value, 10.0f, 0.0f, 40.0f, "Temperature (C)"), 22.5f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].l2, "could not be read as a valid real");
    EXPECT_EQ(CheckRealRange(status, value, 10.0f, 0.0f, 40.0f, "Temperature (C)"), 22.5f);  // no dialog
}

TEST_F(InputChecks, ValueHelpers) {
    EXPECT_FALSE(RealsDifferAsText(12.341f, 12.344f, 2));
    EXPECT_TRUE(RealsDifferAsText(12.341f, 12.36f, 2));
}

TEST_F(InputChecks, TheDialogIsCentredAndCarriesTheIcon) {
    next([](platform::DialogRecord& r) {
        ASSERT_TRUE(r.place.has_value());
        // 269 by 119 units are 403 by 193 pixels, centred on a 1024 by 768 screen.
        EXPECT_EQ(r.width(), 403);
        EXPECT_EQ(r.place->first, (1024 - 403) / 2);
        EXPECT_EQ(r.place->second, (768 - 193) / 2);
        EXPECT_EQ(r.icon, "ZANTOAPP");
        platform::act::Click(r, d::kUseDefault);
    });
    CheckIntValue("0", 5, 1, 10, "Count");
}

}  // namespace
