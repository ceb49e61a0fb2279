// Scenarios made and edited through the wizard's pages and dialogs as a user
// would: a new TALVEK scenario from File New to Save As, and the value lists
// of a ZANTO example edited through dialog 121. The saved files read back as
// edited, and the program runs them unattended.
#include "wizard_fixture.hpp"

#include "scenario/scen_file_writer.hpp"
#include "scenario/selections.hpp"
#include "ui/wizard/list_editor.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <filesystem>
#include <sstream>

namespace zanto::test {

using scenario::TalvekReport;

namespace {

using namespace ui::wizard;
using platform::DialogRecord;
namespace fs = std::filesystem;

// Entries are counted from 1, as the Select calls in these tests count them, which leaves 0 free
// to mean that no entry has the text. The whole text must match, and the id must be one of the
// record's controls, since the pointer is used unchecked.
int EntryOf(const DialogRecord& rec, int id, std::string_view text) {
    const auto& e = rec.control(id)->entries;
    for (std::size_t i = 0; i < e.size(); ++i)
        if (e[i].text == text) return static_cast<int>(i + 1);
    return 0;
}

// The record of the file that starts with the key (blanks in front cut).
std::string Record(const std::string& file, std::string_view key) {
    std::istringstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view t = Trim(line);
        // The key must end the line or be followed by a blank, so a longer keyword that merely
        // begins with it is passed over. The first match wins.
        if (t.substr(0, key.size()) == key && (t.size() == key.size() || t[key.size()] == ' '))
            return std::string(t);
    }
    // An absent record gives an empty string, so the caller's comparison fails and shows the
    // expected line.
    return {};
}

// The list is indexed from 1 and its length is kept apart from it, so the caller passes the count.
// A wrong count therefore fails the comparisons below just as a wrong value does.
std::vector<float> Values(const scenario::ZantoList& l, int n) {
    std::vector<float> v;
    for (int i = 1; i <= n; ++i) v.push_back(l(i));
    return v;
}

class WizardWalkTest : public WizardFixture {};

TEST_F(WizardWalkTest, NewTalvekScenarioFromNewToSaveAs) {
    TempDir dir;
    const std::string saved = dir.file("harbour.inp");
    ui::shell::NewCmd();
    ASSERT_TRUE(EditorState().open);
    ASSERT_TRUE(click(1, dlg127::kAddNew));
    ASSERT_EQ(current(), 2);

    // The area page: the territory, calendar year 2020 through dialog 152, Annual.
    ASSERT_TRUE(platform::act::Select(page(2), dlg128::kAreaList, 1));
    // The script has to be in place before the click that opens the dialog, because the dialog is
    // already answered and closed when that click returns.
    side.dialogs.script(kDlgYearSel, [](DialogRecord& rec) {
        EXPECT_EQ(rec.title(), "Calendar Year Selection");
        ASSERT_TRUE(platform::act::Select(rec, dlg152::kAvailable, EntryOf(rec, dlg152::kAvailable, "2020")));
        ASSERT_TRUE(platform::act::Click(rec, dlg152::kToIncluded));
        ASSERT_TRUE(platform::act::Click(rec, platform::kIdOk));
    });
    ASSERT_TRUE(click(2, dlg128::kCalSelect));
    EXPECT_EQ(text(2, dlg128::kCalText), "Calendar year 2020 selected");
    ASSERT_TRUE(platform::act::Select(page(2), dlg128::kSeason, 13));
    ASSERT_TRUE(enabled(2, nav::kNext));
    ASSERT_TRUE(click(2, nav::kNext));

    // The title page: a title with a comma, all model years, classes through dialog 153.
    ASSERT_TRUE(platform::act::ReplaceText(page(3), dlg129::kTitle, ""));
    // The comma is there on purpose: the saved Title record must carry a semicolon in its place.
    // The field was emptied first, so no title already in it can mix with the typed one.
    ASSERT_TRUE(platform::act::Type(page(3), dlg129::kTitle, "Harbour, winter 2020"));
    ASSERT_TRUE(click(3, dlg129::kMYrAll));
    side.dialogs.script(kDlgVehClassSel, [](DialogRecord& rec) {
        // The boxes are counted from 0 and the classes from 1, so box 15 is class 16, the one
        // found switched off after reading back, while class 15 stays on.
        ASSERT_TRUE(platform::act::Click(rec, dlg153::kClassBoxes[15]));  // motorcycles out
        ASSERT_TRUE(platform::act::Click(rec, platform::kIdOk));
    });
    ASSERT_TRUE(click(3, dlg129::kVehModify));
    EXPECT_EQ(text(3, dlg129::kVehText), "MODIFIED: 15 of 16 vehicle classes selected");
    ASSERT_TRUE(click(3, nav::kNext));
    ASSERT_EQ(current(), 4);

    // TALVEK with the detailed (TKN) and weighted activity (WT) reports.
    ASSERT_TRUE(click(4, dlg130::kTalvek));
    // The TALVEK controls live in a record of their own inside page 4, so they are worked directly
    // and not through the page number.
    DialogRecord& tv = EditorState().talvek;
    ASSERT_TRUE(platform::act::Click(tv, dlg131::kTkn));
    ASSERT_TRUE(platform::act::Click(tv, dlg131::kWeight));
    ASSERT_TRUE(enabled(4, nav::kFinish));
    ASSERT_TRUE(click(4, nav::kFinish));
    ASSERT_EQ(current(), 1);
    EXPECT_TRUE(es().SetEdited);
    // The name is queued first because Save As asks for it while the click is being handled.
    side.file_dialogs.script(saved);
    ASSERT_TRUE(click(1, dlg127::kSaveAs));
    ASSERT_TRUE(fs::exists(saved)) << ::testing::PrintToString(boxes());
    wz::CloseScenTabs();

    const std::string file = read_file(saved);
    EXPECT_EQ(Record(file, "Title"), "Title Harbour; winter 2020");
    EXPECT_EQ(Record(file, "CYr"), "CYr 2020");
    EXPECT_EQ(Record(file, "Program-Mode"), "Program-Mode Talvek");
    // The names stand in the record's own order, not that of the clicks: the detailed report was
    // ticked first but is written last. CSV_Standard is there without having been ticked.
    EXPECT_EQ(Record(file, "Talvek-Reports"), "Talvek-Reports CSV_Standard Weight Detail_ModelYear");
    // The expected text is built up: the switch, then thirteen groups of three values, each ending
    // in the calendar year picked on the area page.
    std::string im = "VQ-IM Y";
    for (int r = 0; r < 13; ++r) im += " 0 0 2020";
    EXPECT_EQ(Record(file, "VQ-IM"), im);

    // Read back, the scenario is the one made on the pages.
    ResetSet();
    // The set was emptied just before, so member 1 can only come from the saved file.
    ASSERT_TRUE(scenario::Read_Scenario_File(saved));
    const scenario::ScenRec* s = scenario::MemberScenarioList(scenario::ScenList(), 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::string(TrimRight(s->title)), "Harbour; winter 2020");
    EXPECT_EQ(s->mode, 1);
    EXPECT_TRUE(scenario::Is_CYr_Selected(*s, 2020));
    EXPECT_FALSE(s->veh(static_cast<VehClass>(16)));
    EXPECT_TRUE(s->veh(static_cast<VehClass>(15)));
    EXPECT_TRUE(s->talvek_rpt(TalvekReport::Detail_ModelYear));
    EXPECT_TRUE(s->talvek_rpt(TalvekReport::Weight));
    EXPECT_TRUE(scenario::IM_REGIME_INPUTS().IMRegimeSwitch);

#ifdef NDEBUG
    ASSERT_TRUE(BatchRuns(dir.path(), "harbour.inp"));
    EXPECT_TRUE(fs::exists(dir.path() / "harbour.tkn.csv"));
    EXPECT_TRUE(fs::exists(dir.path() / "harbour.wt"));
    // A report that was created but never written to would pass the existence checks, so the sizes
    // are checked too.
    EXPECT_GT(fs::file_size(dir.path() / "harbour.tkn.csv"), 0u);
    EXPECT_GT(fs::file_size(dir.path() / "harbour.wt"), 0u);
#endif
}

TEST_F(WizardWalkTest, ZantoListsEditedThroughDialog121AreSavedAsEdited) {
    TempDir dir;
    const std::string name = "territory-rates.inp";
    // The example is copied so that the edits and the batch run work in the temporary folder and
    // leave the source tree as it is.
    fs::copy_file(fs::path(ZANTO_SOURCE_DIR) / "examples" / name, dir.path() / name);
    const std::string saved = dir.file("rates-edited.inp");
    OpenFile(dir.file(name));
    ASSERT_TRUE(platform::act::Select(page(1), dlg127::kList, 1));
    ASSERT_TRUE(click(1, dlg127::kEdit));
    // Goes on from whichever page Edit opens. Three steps suffice even from page 1, and the guard
    // ends the loop if Next does not advance, leaving the check below to report it.
    for (int guard = 0; guard < 3 && current() < 4; ++guard) ASSERT_TRUE(click(current(), nav::kNext));
    ASSERT_EQ(current(), 4);
    DialogRecord& zp = EditorState().zanto;

    // Temperatures 10 20 30: a fourth row of 35.
    side.dialogs.script(kDlgListEdit, [](DialogRecord& rec) {
        // With three rows in use, row 4 is the first free one. Its radio is clicked before the
        // value is typed.
        ASSERT_EQ(ListEditRowCount(), 3);
        ASSERT_TRUE(platform::act::Click(rec, dlg121::RowRadio(4)));
        ASSERT_TRUE(platform::act::Type(rec, dlg121::RowField(4), "35"));
        ASSERT_TRUE(platform::act::Click(rec, platform::kIdOk));
    });
    ASSERT_TRUE(platform::act::Click(zp, dlg133::kTemps));
    // Humidities 50 70: the first deleted.
    side.dialogs.script(kDlgListEdit, [](DialogRecord& rec) {
        // On a row in use the same radio takes the row out, where on the free row 4 above it added
        // one.
        ASSERT_TRUE(platform::act::Click(rec, dlg121::RowRadio(1)));
        ASSERT_TRUE(platform::act::Click(rec, platform::kIdOk));
    });
    ASSERT_TRUE(platform::act::Click(zp, dlg133::kHumids));
    // Speeds 10 30 50 80: 90 in place of 10, sorted.
    side.dialogs.script(kDlgListEdit, [](DialogRecord& rec) {
        // This leaves 90 30 50 80, which Sort turns into 30 50 80 90.
        ASSERT_TRUE(platform::act::ReplaceText(rec, dlg121::RowField(1), "90"));
        ASSERT_TRUE(platform::act::Click(rec, dlg121::kSort));
        ASSERT_TRUE(platform::act::Click(rec, platform::kIdOk));
    });
    ASSERT_TRUE(platform::act::Click(zp, dlg133::kSpeeds));
    // None of the three OKs may have raised a message.
    EXPECT_TRUE(boxes().empty());
    ASSERT_TRUE(enabled(4, nav::kFinish));
    ASSERT_TRUE(click(4, nav::kFinish));
    EXPECT_TRUE(es().SetEdited);
    side.file_dialogs.script(saved);
    ASSERT_TRUE(click(1, dlg127::kSaveAs));
    wz::CloseScenTabs();

    const std::string file = read_file(saved);
    EXPECT_EQ(Record(file, "Zanto-Temp"), "Zanto-Temp 10. 20. 30. 35.");
    EXPECT_EQ(Record(file, "Zanto-RH"), "Zanto-RH 70.");
    EXPECT_EQ(Record(file, "Zanto-Speed"), "Zanto-Speed 30. 50. 80. 90.");
    ResetSet();
    ASSERT_TRUE(scenario::Read_Scenario_File(saved));
    const scenario::ScenRec* s = scenario::MemberScenarioList(scenario::ScenList(), 1);
    ASSERT_NE(s, nullptr);
    // These whole numbers are exact in a float, so the vectors can be compared without a
    // tolerance.
    EXPECT_EQ(Values(s->temps, s->temp_count), (std::vector<float>{10, 20, 30, 35}));
    EXPECT_EQ(Values(s->rhs, s->rh_count), (std::vector<float>{70}));
    EXPECT_EQ(Values(s->speeds, s->speed_count), (std::vector<float>{30, 50, 80, 90}));

    // Unlike the run in the first test, this one is made in every build, with or without NDEBUG.
    ASSERT_TRUE(BatchRuns(dir.path(), "rates-edited.inp"));
}

}  // namespace
}  // namespace zanto::test
