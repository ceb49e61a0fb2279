// The clipboard tables of the activity-data editor and its detail page: the
// headed copies, the pastes of data only with their checks, the step
// pictures and the failed-paste lock.
#include "ui/editors/activity_fixture.hpp"

#include "engine/activity/activity_sums.hpp"

#include <cmath>

namespace zanto::test {
namespace {

namespace ed = ui::editors;
namespace d = ui::editors::dlg151;
using engine::SumLevel;
using platform::DialogRecord;

// Works on the real dialog through a headless clipboard: a test copies a table, edits its text,
// puts it back with put_raw and pastes it, then reads the step picture and the button states to
// see which state the dialog is in.
class ActivityClipboardTest : public ActivityFixture {
protected:
    // The step picture shown, 0 for none.
    static int step_shown(const DialogRecord& r) {
        // The loop relies on the picture ids being consecutive from kStepPlain to kStepFailed. Two
        // pictures shown together give -1, which matches no id, so a picture left on by mistake
        // fails the comparison.
        int shown = 0, count = 0;
        for (int p = d::kStepPlain; p <= d::kStepFailed; ++p)
            if (visible(r, p)) {
                shown = p;
                ++count;
            }
        return count > 1 ? -1 : shown;
    }
    // The data part of a headed table (heading line and row headings off).
    static std::string data_only(const std::string& table) {
        // Starting both loops at 1 drops the heading line and the first field of each row. What is
        // left is joined by tabs with CR LF after each row, the form the paste accepts.
        std::string out;
        const auto rows = lines(table);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const auto f = fields(rows[i]);
            for (std::size_t k = 1; k < f.size(); ++k) out += f[k] + (k + 1 < f.size() ? "\t" : "\r\n");
        }
        return out;
    }
    // One digit per button in the order Apply, Cancel, Done, Copy, Paste. "00111" is a clean
    // dialog, "11000" a pending change, and "01000" a failed paste that only Cancel can leave.
    static std::string buttons(const DialogRecord& r) {
        std::string b;
        for (int id : {d::kApply, d::kCancel, d::kDone, d::kCopy, d::kPaste}) b += enabled(r, id) ? '1' : '0';
        return b;
    }
};

TEST_F(ActivityClipboardTest, TravelByClassAndFuelCopiesWithHeadings) {
    open(4, [&](DialogRecord& r) {
        ASSERT_TRUE(platform::act::TabClick(r, d::kPageTabs, 3));
        ASSERT_TRUE(click(r, d::kCopy));
        const auto rows = lines(clipboard_text(side));
        // One heading line and one line for each of the 21 classes. As the heading is row 0, a
        // class's number is also its row index.
        ASSERT_EQ(rows.size(), 22u);
        EXPECT_EQ(rows[0], "Tarvessia ZUR VKT by Vehicle/Fuel\tPetrol\tDiesel\tLPG");
        for (VehClass c : index_range<VehClass>(1, kVehClassCount)) {
            const auto f = fields(rows[static_cast<std::size_t>(index_value(c))]);
            ASSERT_EQ(f.size(), 4u) << index_value(c);
            // The row heading is the class label cut to 32 characters with trailing blanks
            // removed; blanks inside the label stay, as the first row's heading below shows.
            std::string heading = ed::ActClassLabel(c).substr(0, 32);
            EXPECT_EQ(f[0], std::string(TrimRight(heading)));
            // Column 0 is the row heading, so the fuel's number picks its column. The tolerance of
            // 0.5 leaves room for a copy rounded to whole numbers.
            for (Fuel fuel : index_range<Fuel>(1, 3))
                EXPECT_NEAR(std::stof(f[static_cast<std::size_t>(index_value(fuel))]), (*st().by_fuel)(c, fuel), 0.5f);
        }
        EXPECT_EQ(fields(rows[1])[0], "01 -          Private Cars (PC)");
        EXPECT_EQ(step_shown(r), 0) << "no pictures off the detail page";
    });
}

TEST_F(ActivityClipboardTest, DieselPopulationDetailCopiesClassesByAge) {
    open(1, [&](DialogRecord& r) {
        ASSERT_TRUE(platform::act::TabClick(r, d::kPageTabs, 4));
        EXPECT_EQ(step_shown(r), d::kStepPlain);
        EXPECT_TRUE(visible(r, d::kFuelGroup));
        ASSERT_TRUE(click(r, d::kDiesel));
        ASSERT_TRUE(click(r, d::kCopy));
        const auto rows = lines(clipboard_text(side));
        ASSERT_EQ(rows.size(), 22u);
        const auto head = fields(rows[0]);
        ASSERT_EQ(head.size(), 46u);
        EXPECT_EQ(head[0], "Tarvessia ZUR Diesel Population by Vehicle/Age");
        EXPECT_EQ(head[1], "Age01");
        EXPECT_EQ(head[45], "Age45");
        // Row 2 is class 2, the TAXI of the comparison below. That comparison is a tight float
        // one, so the detail copy has to carry the full value and not a rounded number.
        const auto row2 = fields(rows[2]);
        ASSERT_EQ(row2.size(), 46u);
        for (int a = 1; a <= kAgeCount; ++a)
            EXPECT_FLOAT_EQ(std::stof(row2[static_cast<std::size_t>(a)]),
                            ed::ActDetailCell(a, VehClass::TAXI, Fuel::Diesel))
                << a;
        // A copy moves the dialog on to its next step: the picture changes, Copy is switched off
        // and Paste stays available.
        EXPECT_EQ(step_shown(r), d::kStepCopied);
        EXPECT_FALSE(enabled(r, d::kCopy));
        EXPECT_TRUE(enabled(r, d::kPaste));
    });
}

TEST_F(ActivityClipboardTest, TripsDetailPasteOfDataOnlyAndTheFailedPasteLock) {
    open(5, [&](DialogRecord& r) {
        ASSERT_TRUE(platform::act::TabClick(r, d::kPageTabs, 4));
        ASSERT_TRUE(click(r, d::kCopy));
        const std::string headed = clipboard_text(side);
        // 21 lines of 24 numbers: the petrol hours of class 1 raised by a half.
        std::string data;
        const auto rows = lines(headed);
        // Row 1 is class 1, and scaling its whole line changes exactly one class and fuel pair.
        // The other rows go back with the text they were copied with, so they must not produce
        // edits.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const auto f = fields(rows[i]);
            for (std::size_t k = 1; k < f.size(); ++k)
                data += (i == 1 ? std::to_string(std::stof(f[k]) * 1.5f) : f[k]) + (k + 1 < f.size() ? "\t" : "\r\n");
        }
        side.clipboard.put_raw(data);
        ASSERT_TRUE(click(r, d::kPaste));
        EXPECT_EQ(step_shown(r), d::kStepPasted);
        EXPECT_EQ(buttons(r), "11000");
        ASSERT_TRUE(click(r, d::kApply));
        EXPECT_EQ(buttons(r), "00111");
        EXPECT_EQ(step_shown(r), d::kStepPlain);
        // All 24 changed hours of the one class and fuel make a single edit of item 18, not one
        // edit per hour.
        EXPECT_EQ(edits(18).size(), 1u);
        // After Apply the editor step still names the class and fuel of the edit just made.
        EXPECT_EQ(engine::EditorStep().veh_class, VehClass::PC);
        EXPECT_EQ(engine::EditorStep().fuel, Fuel::Petrol);

        // The same block with its headings: the paste fails and locks.
        side.clipboard.put_raw(headed);
        ASSERT_TRUE(click(r, d::kPaste));
        EXPECT_EQ(step_shown(r), d::kStepFailed);
        EXPECT_FALSE(visible(r, d::kFuelGroup));
        EXPECT_EQ(buttons(r), "01000");
        // The click's result is not asserted because the change should be refused; the selected
        // tab read afterwards is the proof.
        platform::act::TabClick(r, d::kPageTabs, 1);
        EXPECT_EQ(selected(r, d::kPageTabs), 4);
        ASSERT_TRUE(click(r, d::kCancel));
        EXPECT_EQ(buttons(r), "00111");
        EXPECT_EQ(step_shown(r), d::kStepPlain);
        // The same tab click that was refused under the lock works once Cancel has cleared it.
        ASSERT_TRUE(platform::act::TabClick(r, d::kPageTabs, 1));
    });
    // Still the one edit of the first paste: neither the failed paste nor the Cancel after it
    // added anything.
    EXPECT_EQ(scenario::EditScen().wis.size(), 1u);
}

TEST_F(ActivityClipboardTest, PastedByClassValueShowsAndAppliesAsAWholeNumber) {
    open(1, [&](DialogRecord& r) {
        ASSERT_TRUE(platform::act::TabClick(r, d::kPageTabs, 2));
        ASSERT_TRUE(click(r, d::kCopy));
        std::string data;
        const auto rows = lines(clipboard_text(side));
        // Class 1 gets 12.34 and the other classes their copied values. Field 1 is the only data
        // column, as field 0 is the row heading.
        for (std::size_t i = 1; i < rows.size(); ++i) data += (i == 1 ? std::string("12.34") : fields(rows[i])[1]) + "\r\n";
        side.clipboard.put_raw(data);
        ASSERT_TRUE(click(r, d::kPaste));
        EXPECT_EQ(text(st().class_page, ed::dlg148::Field(VehClass::PC)), "12.");
        EXPECT_TRUE(st().pending);
        ASSERT_TRUE(click(r, d::kApply));
    });
    // The sum is read back from the program data after the dialog has closed. It must be near 12.0
    // and not 12.34, so the value applied is the whole number the page showed.
    engine::ClassSums by_class;
    engine::Get_Pop_Sum(scenario::EditScen(), at(), nullptr, &by_class);
    EXPECT_NEAR(by_class(index_from<VehClass>(1)), 12.0f, 0.01f);
}

TEST_F(ActivityClipboardTest, PastedValuesPassTheTypedValueTest) {
    // Each block builds the text to paste from the values on the page and spoils one line. Index i
    // is class i + 1, so the cases hit class 5, class 1 and class 19, the last of which holds
    // zero.
    struct Case {
        const char* name;
        int page;  // level tab
        std::function<std::string(const std::vector<std::string>& shown)> block;
        const char* message;
    } cases[] = {
        {"negative by class", 2,
         [](const std::vector<std::string>& v) {
             std::string t;
             for (std::size_t i = 0; i < v.size(); ++i) t += (i == 4 ? std::string("-3") : v[i]) + "\r\n";
             return t;
         },
         "Negative values are not allowed."},
        {"to zero by class", 2,
         [](const std::vector<std::string>& v) {
             std::string t;
             for (std::size_t i = 0; i < v.size(); ++i) t += (i == 0 ? std::string("0") : v[i]) + "\r\n";
             return t;
         },
         "Sorry, you may not drive a non-zero value to zero.\r\nTry setting it to a very low value."},
        {"zero-value item by class", 2,
         [](const std::vector<std::string>& v) {
             std::string t;
             for (std::size_t i = 0; i < v.size(); ++i) t += (i == 18 ? std::string("7") : v[i]) + "\r\n";
             return t;
         },
         "Sorry, you may not edit a zero-value item."},
    };
    for (const Case& c : cases) {
        open(1, [&](DialogRecord& r) {
            ASSERT_TRUE(platform::act::TabClick(r, d::kPageTabs, c.page));
            std::vector<std::string> shown;
            for (VehClass k : index_range<VehClass>(1, kVehClassCount))
                shown.push_back(text(st().class_page, ed::dlg148::Field(k)));
            side.clipboard.put_raw(c.block(shown));
            ASSERT_TRUE(click(r, d::kPaste));
            const auto b = boxes();
            // One bad line gives one message, and the paste is refused as a whole: the lines
            // before it must not stay on the page either, which is why every class is compared
            // with its old text.
            ASSERT_EQ(b.size(), 1u) << c.name;
            EXPECT_EQ(b[0].text, c.message) << c.name;
            for (VehClass k : index_range<VehClass>(1, kVehClassCount))
                EXPECT_EQ(text(st().class_page, ed::dlg148::Field(k)),
                          shown[static_cast<std::size_t>(index_value(k) - 1)])
                    << c.name;
            // Unlike the detail page below, a refused paste here leaves the dialog clean, with no
            // Cancel needed.
            EXPECT_FALSE(st().pending) << c.name;
            EXPECT_EQ(buttons(r), "00111") << c.name;
        });
    }
    // On the detail page a refused value locks the dialog until Cancel.
    open(1, [&](DialogRecord& r) {
        ASSERT_TRUE(platform::act::TabClick(r, d::kPageTabs, 4));
        ASSERT_TRUE(click(r, d::kCopy));
        std::string block = data_only(clipboard_text(side));
        // The minus sign lands in front of the first cell, class 1 at age 1, and makes that value
        // negative while the rest of the table stays as copied.
        block.insert(0, "-");
        side.clipboard.put_raw(block);
        ASSERT_TRUE(click(r, d::kPaste));
        EXPECT_EQ(step_shown(r), d::kStepFailed);
        EXPECT_EQ(buttons(r), "01000");
        ASSERT_TRUE(click(r, d::kCancel));
    });
    // No case above may leave an edit in the scenario, whether its paste was refused at once or
    // locked and then cancelled.
    EXPECT_TRUE(scenario::EditScen().wis.empty());
}

TEST_F(ActivityClipboardTest, TotalPasteKeepsThePreviousTotal) {
    open(1, [&](DialogRecord& r) {
        // Pasting changes only the new total. The previous total follows at Apply, when 500000
        // becomes the value the next change is measured against.
        const std::string before = text(st().total_page, ed::dlg147::kPrevious);
        side.clipboard.put_raw("500000\r\n");
        ASSERT_TRUE(click(r, d::kPaste));
        EXPECT_EQ(text(st().total_page, ed::dlg147::kNew), "500000.");
        EXPECT_EQ(text(st().total_page, ed::dlg147::kPrevious), before);
        ASSERT_TRUE(click(r, d::kApply));
        EXPECT_EQ(text(st().total_page, ed::dlg147::kPrevious), "500000.");
        ASSERT_TRUE(click(r, d::kCopy));
        EXPECT_EQ(lines(clipboard_text(side))[0], "Tarvessia ZUR Total Population\tTotal");
        EXPECT_EQ(lines(clipboard_text(side))[1].substr(0, 13), "All Vehicles\t");
    });
}

TEST_F(ActivityClipboardTest, DetailTabRefusedWhenNoGridIsFree) {
    // Every grid slot is taken by a small 2 by 2 grid before the editor opens, so the detail page
    // cannot get the one it needs.
    std::vector<float> cells(4, 1.0f);
    for (int g = 0; g < ui::kGridSlots; ++g) {
        int status = 0;
        ASSERT_GT(ui::GridInitEx(nullptr, 0, 1, 2, 1, 2, cells, 8, 0, "", "", nullptr, status), 0);
    }
    open(4, [&](DialogRecord& r) {
        ASSERT_TRUE(platform::act::TabClick(r, d::kPageTabs, 2));
        platform::act::TabClick(r, d::kPageTabs, 4);
        // The refused page change must leave tab, level and fuel group agreeing with one another;
        // a tab moved ahead of the level would show one page and edit another.
        EXPECT_EQ(selected(r, d::kPageTabs), 2);
        EXPECT_EQ(ed::ActCurrentLevel(), SumLevel::ByClass);
        EXPECT_FALSE(visible(r, d::kFuelGroup));
        const auto b = boxes();
        ASSERT_EQ(b.size(), 1u);
        EXPECT_NE(b[0].text.find("All grids in use"), std::string::npos);
    });
}

}  // namespace
}  // namespace zanto::test
