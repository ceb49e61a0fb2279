// The speed-fraction editor of each example's scenario in the program's
// window, opened from its button on the profile page with the mouse, the
// fractions taken through the clipboard as a user does (Copy with Headings,
// the numbers alone put back as a spreadsheet gives them, Paste Data Only)
// and stored with a click on Apply or Apply to Others. Where the scenario's
// run reads nothing of the edit (a QUILMARD run Uncorrected, or Corrected
// reporting a start's bag; a ZANTO run; a class the scenario does not run)
// the editor records the edit and tells, once, in the words of the run that
// reads the saved file; where the run reads it (TALVEK, QUILMARD Corrected
// reporting the composite) it tells nothing, and neither does the run.
#include "desktop/desktop_fixture.hpp"
#include "desktop/main_window_fixture.hpp"
#include "desktop/range_dialogs_script.hpp"

#include "platform/desktop/wx_dialogs.hpp"
#include "scenario/edit_state.hpp"
#include "ui/editors/range_dialogs.hpp"
#include "ui/editors/speed_frac_editor.hpp"
#include "ui/wizard/wizard_ids.hpp"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <string>
#include <vector>

namespace zanto {
namespace {

namespace ed = ui::editors;
namespace d = ed::dlg143;
namespace wz = ui::wizard;
using platform::DialogRecord;
using platform::desktop::WxDialogs;

constexpr const char* kEnd = "it changes nothing";

// The text of a warning from the item's name to "it changes nothing" (the
// run adds the place of the item after it).
std::string WarningText(const std::string& line) {
    const std::size_t from = line.find("Data item 7"), to = line.find(kEnd);
    if (from == std::string::npos || to == std::string::npos || to < from) return {};
    return line.substr(from, to + std::string(kEnd).size() - from);
}

// The run's warnings of speed-fraction edits, in the order the run gives
// them.
std::vector<std::string> RunWarnings(const std::string& console) {
    std::vector<std::string> out;
    for (std::size_t at = console.find("Data item 7"); at != std::string::npos;
         at = console.find("Data item 7", at + 1)) {
        const std::size_t end = console.find(kEnd, at);
        if (end == std::string::npos) break;
        out.push_back(console.substr(at, end + std::string(kEnd).size() - at));
        at = end;
    }
    return out;
}

struct SpeedFracWindow : test::MainWindowFixture {
    // Every hour's travel in the fourth bin, as the numbers of the table
    // copied come back from a spreadsheet.
    static void PasteFourthBin(DialogRecord& r) {
        test::RealClick(WxDialogs::control_window(r, d::kCopy));
        std::string rows;
        for (int k = 1; k <= ed::SpeedFracState().bins; ++k) {
            for (int h = 1; h <= 24; ++h) rows += std::string(h > 1 ? "\t" : "") + (k == 4 ? "1" : "0");
            rows += "\r\n";
        }
        if (wxTheClipboard->Open()) {
            wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(rows)));
            wxTheClipboard->Close();
        }
        test::RealClick(WxDialogs::control_window(r, d::kPaste));
        EXPECT_TRUE(WxDialogs::control_window(r, d::kApply)->IsEnabled()) << "the paste was not taken";
    }
    // The saved file run by the program: its console.
    std::string RunSaved() {
        FinishAndSave("saved.inp");
        const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "saved.inp"});
        EXPECT_EQ(run.exit_status, 0) << run.console;
        EXPECT_EQ(run.console.find("ERROR"), std::string::npos) << run.console;
        return run.console;
    }
};

// The boxes' texts, one a line, for a failure's message.
std::string Texts(const std::vector<test::HookedBox>& boxes) {
    std::string out;
    for (const test::HookedBox& b : boxes) out += b.one_line() + "\n";
    return out;
}

int SpeedFracEdits() {
    int n = 0;
    for (const scenario::WISItem& item : scenario::EditScen().wis) n += item.item_type == 7;
    return n;
}

struct SpeedCase {
    const char* what;
    const char* example;
    const char* reason;  // what the warning says of the run, or none
    test::LineEdits edits = {};
};
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.what; }

struct SpeedFracApplied : SpeedFracWindow, ::testing::WithParamInterface<SpeedCase> {
    void SetUp() override {
        test::MainWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        OpenExample(GetParam().example, GetParam().edits);
        EditToPage(9);
    }
};

// Pasted fractions of the first class (the private cars) applied with a
// click: the edit is recorded; Apply tells what the run of the saved file
// tells, or nothing where the run tells nothing.
TEST_P(SpeedFracApplied, ApplyTellsWhatTheRunTells) {
    const SpeedCase& c = GetParam();
    ASSERT_TRUE(Control(9, wz::dlg137::kSpeed)->IsEnabled()) << "the Speed Fractions button is greyed";
    test::BoxHook boxes;
    boxes.answer(wxID_YES);  // "Paste 24 hours of speed fractions data?"
    bool shown = false;
    std::vector<test::HookedBox> after_apply;
    test::desktop().dialogs.script(ed::kDlgSpeedFrac, [&](DialogRecord& r) {
        wxWindow* win = WxDialogs::window_of(r);
        test::AfterPaint(win, [&, win, rr = &r] {
            DialogRecord& dl = *rr;
            shown = true;
            PasteFourthBin(dl);
            const std::size_t before = boxes.boxes().size();
            test::RealClick(WxDialogs::control_window(dl, d::kApply));
            EXPECT_TRUE(test::Painted(win));
            EXPECT_TRUE(test::SaveScreenshot(win, std::string("speed-fractions-applied-") + c.what));
            const std::vector<test::HookedBox> all = boxes.boxes();
            after_apply.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
            test::RealClick(WxDialogs::control_window(dl, d::kDone));
            if (dl.running()) platform::DialogClose(dl);
        });
    });
    Mouse(9, wz::dlg137::kSpeed);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(test::desktop().dialogs.all_used());
    EXPECT_EQ(SpeedFracEdits(), 1) << "the edit is recorded whatever the run reads of it";
    const std::vector<std::string> run = RunWarnings(RunSaved());
    if (c.reason == nullptr) {
        EXPECT_TRUE(after_apply.empty()) << Texts(after_apply);
        EXPECT_TRUE(run.empty()) << run.front();
        return;
    }
    ASSERT_EQ(after_apply.size(), 1u) << "Apply told nothing, or more than once: " << Texts(after_apply);
    EXPECT_NE(after_apply.front().caption.find("Warning"), std::string::npos) << after_apply.front().caption;
    const std::string told = WarningText(after_apply.front().one_line());
    ASSERT_FALSE(told.empty()) << after_apply.front().one_line();
    EXPECT_NE(told.find(c.reason), std::string::npos) << told;
    EXPECT_EQ(run, std::vector<std::string>{told}) << "told: " << told;
}

const SpeedCase kSpeedCases[] = {
    {"QuilmardUncorrected", "territory-detail.inp",
     "a QUILMARD run of Quilmard-CorrectionFactors Uncorrected applies no speed correction"},
    {"QuilmardCorrectedStartBag", "territory-detail-all.inp",
     "a QUILMARD run of Quilmard-BagOptions UC_Bag_1 reports the exhaust of UC1 Strt"},
    {"Zanto", "territory-rates.inp", "a ZANTO run takes its speeds from Zanto-Speed, not from the speed fractions"},
    {"ClassNotRun", "territory-annual.inp", "Applies-To Vehicle PC is no vehicle class of the scenario (Vehicles HGV8)",
     {{"Vehicles All", "Vehicles HGV8"}}},
    {"QuilmardCorrectedComposite", "territory-detail-all.inp", nullptr,
     {{"Quilmard-BagOptions", "Quilmard-BagOptions FTP_Composite"}}},
    {"Talvek", "territory-annual.inp", nullptr},
};
INSTANTIATE_TEST_SUITE_P(EachRun, SpeedFracApplied, ::testing::ValuesIn(kSpeedCases),
                         [](const ::testing::TestParamInfo<SpeedCase>& i) { return std::string(i.param.what); });

// Apply to Others of the pasted fractions to the second and third classes
// (TAXI, LGV3) through both range dialogs with the mouse: one box for the
// two edits, a line for each text the run warns in, naming the classes of
// it; then Apply of the private cars tells of them alone. Uncorrected the
// three edits share one text; in an inventory of the private cars alone
// the two classes it does not run are told each by its own, and the
// private cars' own Apply, which acts, tells nothing.
struct OthersCase {
    const char* what;
    const char* example;
    test::LineEdits edits;
    std::vector<std::string> lines;  // the box's lines up to the item's name
    bool apply_told;                 // the private cars' Apply tells as well
};
void PrintTo(const OthersCase& c, std::ostream* os) { *os << c.what; }

struct SpeedFracOthers : SpeedFracWindow, ::testing::WithParamInterface<OthersCase> {
    void SetUp() override {
        test::MainWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        OpenExample(GetParam().example, GetParam().edits);
        EditToPage(9);
    }
};

TEST_P(SpeedFracOthers, ApplyToOthersTellsOnceForTheClassesItStores) {
    const OthersCase& c = GetParam();
    test::BoxHook boxes;
    boxes.answer(wxID_YES);  // the paste's question
    test::ScriptApplyToOthers(ed::dlg139::kFirst, {2, 3});  // classes 02 and 03
    std::vector<test::HookedBox> others, applied;
    test::desktop().dialogs.script(ed::kDlgSpeedFrac, [&](DialogRecord& r) {
        wxWindow* win = WxDialogs::window_of(r);
        test::AfterPaint(win, [&, win, rr = &r] {
            DialogRecord& dl = *rr;
            PasteFourthBin(dl);
            std::size_t before = boxes.boxes().size();
            test::RealClick(WxDialogs::control_window(dl, d::kApplyOthers));
            std::vector<test::HookedBox> all = boxes.boxes();
            others.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
            before = all.size();
            test::RealClick(WxDialogs::control_window(dl, d::kApply));
            EXPECT_TRUE(test::Painted(win));
            EXPECT_TRUE(test::SaveScreenshot(win, std::string("speed-fractions-others-") + c.what));
            all = boxes.boxes();
            applied.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
            test::RealClick(WxDialogs::control_window(dl, d::kDone));
            if (dl.running()) platform::DialogClose(dl);
        });
    });
    Mouse(9, wz::dlg137::kSpeed);
    EXPECT_TRUE(test::desktop().dialogs.all_used());
    EXPECT_EQ(SpeedFracEdits(), 3);
    const std::vector<std::string> run = RunWarnings(RunSaved());

    ASSERT_EQ(others.size(), 1u) << "Apply to Others told nothing, or once per class: " << Texts(others);
    const std::string box = others.front().one_line();
    EXPECT_EQ(RunWarnings(box).size(), c.lines.size()) << box;
    std::vector<std::string> told;
    std::size_t at = 0;
    for (const std::string& classes : c.lines) {
        at = box.find(classes + ": Data item 7", at);
        ASSERT_NE(at, std::string::npos) << classes << " not told in: " << box;
        told.push_back(WarningText(box.substr(at)));
        at += classes.size();
    }
    // Each text told is one the run warns in, and the run warns in no other.
    for (const std::string& t : run) EXPECT_NE(std::find(told.begin(), told.end(), t), told.end()) << t;
    for (const std::string& t : told) EXPECT_NE(std::find(run.begin(), run.end(), t), run.end()) << t;
    EXPECT_EQ(run.size(), c.apply_told ? 3u : 2u);
    ASSERT_EQ(applied.size(), c.apply_told ? 1u : 0u) << Texts(applied);
    if (c.apply_told) {
        EXPECT_EQ(WarningText(applied.front().one_line()), told.front());
    }
}

const OthersCase kOthersCases[] = {
    {"QuilmardUncorrected", "territory-detail.inp", {}, {"Vehicles TAXI LGV3"}, true},
    {"TalvekClassesNotRun", "territory-annual.inp", {{"Vehicles All", "Vehicles PC"}},
     {"Vehicle TAXI", "Vehicle LGV3"}, false},
};
INSTANTIATE_TEST_SUITE_P(EachRun, SpeedFracOthers, ::testing::ValuesIn(kOthersCases),
                         [](const ::testing::TestParamInfo<OthersCase>& i) { return std::string(i.param.what); });

}  // namespace
}  // namespace zanto
