// The title page: the title field, model years through dialog 152 and the
// vehicle classes through dialog 153.
#include "wizard_fixture.hpp"

#include "scenario/selections.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <string>

namespace zanto::test {
namespace {

using namespace ui::wizard;
using platform::DialogRecord;

// The control pointer is used unchecked, so id has to be a control the record really has.
bool Checked(const DialogRecord& rec, int id) { return rec.control(id)->checked; }
// Class numbers start at 1 and the table at 0: Box(1) reads element 0 and Box(21) element 20. A
// cls of 0 would turn into a huge index.
int Box(int cls) { return dlg153::kClassBoxes[static_cast<std::size_t>(cls - 1)]; }

// Each test starts on page 3 of a newly added scenario, reached by the real Add New and Next
// clicks, so page 2 has already been committed when the test body runs.
class TitlePageTest : public WizardFixture {
protected:
    void SetUp() override {
        WizardFixture::SetUp();
        Open();
        ASSERT_TRUE(click(1, dlg127::kAddNew));
        // The year goes straight into the working record, without its dialog and without a refresh
        // of the buttons. It has to come before the season selection, because Next is expected to
        // be enabled right after that.
        WorkData().cyr(2020) = true;
        ASSERT_TRUE(platform::act::Select(page(2), dlg128::kSeason, 13));  // "Annual"
        ASSERT_TRUE(enabled(2, nav::kNext));
        ASSERT_TRUE(click(2, nav::kNext));
        ASSERT_EQ(current(), 3);
    }
    static bool note_shown() { return platform::DialogIsVisible(page(3), dlg129::kLongNote); }
};

TEST_F(TitlePageTest, CommaShowsAndSavesAsSemicolon) {
    // The field is emptied first because a new scenario already shows a default title, which would
    // otherwise mix with the typed text.
    ASSERT_TRUE(platform::act::ReplaceText(page(3), dlg129::kTitle, ""));
    ASSERT_TRUE(platform::act::Type(page(3), dlg129::kTitle, "Harbour, winter"));
    EXPECT_EQ(text(3, dlg129::kTitle), "Harbour; winter");
    // The step commits the page; the scenario's own title is compared only after it.
    WizStep(kNavNext);
    EXPECT_EQ(std::string(TrimRight(scenario::EditScen().title)), "Harbour; winter");
}

TEST_F(TitlePageTest, LongTitleNote) {
    struct Case {
        std::string title;
        bool note;
    };
    // The limit is tested from both sides: 41 characters show the note, 40 do not, and 40 plus
    // three blanks still count as 40. The long title comes first, so the second case also proves
    // that the note goes away again.
    const Case cases[] = {
        {std::string(41, 'T'), true},
        {std::string(40, 'T'), false},
        {std::string(40, 'T') + "   ", false},  // trailing blanks do not count
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.size());
        ASSERT_TRUE(platform::act::ReplaceText(page(3), dlg129::kTitle, c.title));
        EXPECT_EQ(note_shown(), c.note);
        if (c.note) {
            EXPECT_EQ(text(3, dlg129::kLongNote),
                      "In Zanto Impact Rate reports, titles over 40 characters will be truncated!");
        }
    }
    // Default Title writes the scenario's own title and checks it again.
    ASSERT_TRUE(platform::act::ReplaceText(page(3), dlg129::kTitle, std::string(50, 'T')));
    // The 50-character title has the note showing, so a default title of 40 characters or fewer
    // must also hide it.
    ASSERT_TRUE(click(3, dlg129::kDefaultTitle));
    EXPECT_EQ(text(3, dlg129::kTitle), DefaultTitleText(scenario::EditScen()));
    EXPECT_EQ(note_shown(), DefaultTitleText(scenario::EditScen()).size() > 40);
}

TEST_F(TitlePageTest, ModelYearsAllAndModify) {
    // Only one year is left on, so All has to fill in the rest, including both ends of the range,
    // 1965 and 2040.
    WorkData().myr = {};
    WorkData().myr(2000) = true;
    ASSERT_TRUE(click(3, dlg129::kMYrAll));
    for (int y = 1965; y <= 2040; ++y) ASSERT_TRUE(WorkData().myr(y)) << y;
    EXPECT_EQ(text(3, dlg129::kMYrText), scenario::MYrSelectedText(WorkData().myr));
    // rfind with position 0 tests only the start of the text, so npos here means the prefix is
    // absent.
    EXPECT_EQ(text(3, dlg129::kMYrText).rfind("MODIFIED: ", 0), std::string::npos);

    // The script must be set before the Modify click: the dialog opens and is answered within that
    // click, and the lines after it already check the outcome.
    side.dialogs.script(kDlgYearSel, [](DialogRecord& rec) {
        EXPECT_EQ(rec.title(), "Model Year Selection");
        // All years are included at this point, so the first entry of the list is the earliest
        // one.
        ASSERT_TRUE(platform::act::Select(rec, dlg152::kIncluded, 1));  // 1965
        ASSERT_TRUE(platform::act::Click(rec, dlg152::kToAvailable));
        ASSERT_TRUE(platform::act::Click(rec, platform::kIdOk));
    });
    ASSERT_TRUE(click(3, dlg129::kMYrModify));
    EXPECT_FALSE(WorkData().myr(1965));
    EXPECT_EQ(text(3, dlg129::kMYrText), "MODIFIED: " + scenario::MYrSelectedText(WorkData().myr));
    EXPECT_TRUE(Checked(page(3), dlg129::kMYrModify));

    // Modify with every year chosen, then Cancel: "All" is on again.
    ASSERT_TRUE(click(3, dlg129::kMYrAll));
    side.dialogs.script(kDlgYearSel, [](DialogRecord& rec) { ASSERT_TRUE(platform::act::Click(rec, platform::kIdCancel)); });
    ASSERT_TRUE(click(3, dlg129::kMYrModify));
    // The radio buttons follow the selection and not the last button clicked: Modify was clicked,
    // but with no year removed All is checked again.
    EXPECT_TRUE(Checked(page(3), dlg129::kMYrAll));
    EXPECT_FALSE(Checked(page(3), dlg129::kMYrModify));
}

TEST_F(TitlePageTest, ClassesAllIsTheDefaultSelection) {
    // The second round clicks All while it is already on, and the click must still restore the
    // classes.
    for (int round = 0; round < 2; ++round) {
        WorkData().veh = {};
        WorkData().veh(VehClass::PC) = true;
        // Class 19 lies above 16, so All has to replace the selection; merely adding classes 1 to
        // 16 would leave 19 on and fail the loop below.
        WorkData().veh(static_cast<VehClass>(19)) = true;
        ASSERT_TRUE(click(3, dlg129::kVehAll));
        for (int c = 1; c <= 21; ++c) EXPECT_EQ(WorkData().veh(static_cast<VehClass>(c)), c <= 16) << c;
        // Unlike the model years text, this one carries the prefix even when all classes are
        // selected.
        EXPECT_EQ(text(3, dlg129::kVehText), "MODIFIED: All vehicle classes selected");
    }
}

TEST_F(TitlePageTest, ClassDialogCancelOkAndReset) {
    WorkData().veh = scenario::DefaultClassSelection();
    ASSERT_TRUE(platform::act::ReplaceText(page(3), dlg129::kTitle, "Classes"));
    const std::string before = text(3, dlg129::kVehText);

    // Cancel after unticking two classes leaves the page as it was.
    side.dialogs.script(kDlgVehClassSel, [](DialogRecord& rec) {
        EXPECT_EQ(rec.title(), "Vehicle Class Selection");
        EXPECT_EQ(rec.control(Box(1))->text, "Private Cars (PC)");
        EXPECT_EQ(rec.control(Box(16))->text, "Motorcycles  (MC)");
        EXPECT_EQ(rec.control(Box(6))->text, "Medium && Heavy Goods Vehicles<=15t") << "the & shown as itself";
        EXPECT_EQ(rec.control(Box(17))->text, "<Placeholder (P1)>");
        EXPECT_FALSE(platform::DialogIsVisible(rec, Box(21)));
        EXPECT_EQ(rec.control(dlg153::kSummary)->text, "MODIFIED: All vehicle classes selected");
        ASSERT_TRUE(platform::act::Click(rec, Box(2)));
        ASSERT_TRUE(platform::act::Click(rec, Box(3)));
        EXPECT_EQ(rec.control(dlg153::kSummary)->text.rfind("MODIFIED: ", 0), 0u);
        // The prefix alone cannot tell a partial selection from the full one, so the whole text is
        // compared as well.
        EXPECT_NE(rec.control(dlg153::kSummary)->text, "MODIFIED: All vehicle classes selected");
        ASSERT_TRUE(platform::act::Click(rec, platform::kIdCancel));
    });
    ASSERT_TRUE(click(3, dlg129::kVehModify));
    // Unticking changed only the dialog's boxes; the working record takes them over on OK.
    EXPECT_TRUE(WorkData().veh(static_cast<VehClass>(2)));
    EXPECT_EQ(text(3, dlg129::kVehText), before);
    EXPECT_TRUE(Checked(page(3), dlg129::kVehAll)) << "the classes are all still chosen";
    EXPECT_FALSE(Checked(page(3), dlg129::kVehModify));

    // OK copies the boxes.
    side.dialogs.script(kDlgVehClassSel, [](DialogRecord& rec) {
        // A click toggles the box, so this also proves that the dialog reloads from the working
        // record: had the cancelled unticking survived, these clicks would tick classes 2 and 3
        // again and the checks after OK would fail.
        ASSERT_TRUE(platform::act::Click(rec, Box(2)));
        ASSERT_TRUE(platform::act::Click(rec, Box(3)));
        ASSERT_TRUE(platform::act::Click(rec, platform::kIdOk));
    });
    ASSERT_TRUE(click(3, dlg129::kVehModify));
    EXPECT_FALSE(WorkData().veh(static_cast<VehClass>(2)));
    EXPECT_FALSE(WorkData().veh(static_cast<VehClass>(3)));
    EXPECT_TRUE(WorkData().veh(static_cast<VehClass>(4)));
    EXPECT_EQ(text(3, dlg129::kVehText), VehSummaryText(WorkData().veh));
    EXPECT_NE(text(3, dlg129::kVehText), before);
    EXPECT_TRUE(Checked(page(3), dlg129::kVehModify));

    // "Reset to All" ticks classes 1 to 16 and leaves the placeholders off.
    side.dialogs.script(kDlgVehClassSel, [](DialogRecord& rec) {
        // The box opens unticked because the previous OK stored class 2 as off.
        EXPECT_FALSE(Checked(rec, Box(2)));
        // Class 1 is switched off as well, so the reset has to undo both a stored change and one
        // made in this dialog.
        ASSERT_TRUE(platform::act::Click(rec, Box(1)));
        ASSERT_TRUE(platform::act::Click(rec, dlg153::kResetAll));
        for (int c = 1; c <= 21; ++c) EXPECT_EQ(Checked(rec, Box(c)), c <= 16) << c;
        EXPECT_EQ(rec.control(dlg153::kSummary)->text, "MODIFIED: All vehicle classes selected");
        ASSERT_TRUE(platform::act::Click(rec, platform::kIdOk));
    });
    ASSERT_TRUE(click(3, dlg129::kVehModify));
    // The reset reaches the working record through OK, with 17 to 21 still off.
    for (int c = 1; c <= 21; ++c) EXPECT_EQ(WorkData().veh(static_cast<VehClass>(c)), c <= 16) << c;
    EXPECT_TRUE(enabled(3, nav::kNext));
}

}  // namespace
}  // namespace zanto::test
