// The diurnal profile dialog on the real toolkit, for each kind on the data
// of an example prepared as the scenario editor prepares page 137: a value
// typed into a real field puts the real buttons into the pending state, the
// RVP dialog hides its range tool and unused fields, and each dialog's
// picture is saved. And the range tool as a user types into it, in the
// program's window with real keys and clicks: the constant typed over hours
// 10 to 14 is saved as typed (55.5 for humidity, 18.75 for temperature) and
// the saved file runs; one outside the kind's range (150 for humidity) is
// told beside the box and changes nothing. A humidity hour typed as 55,5
// opens the Data Input Error box and keeps the hour as it was; 55.5 typed
// there is saved as 55.5. An hour of the tool that cannot be read keeps the
// hour its box held. And the humidity editor's Apply in a QUILMARD
// scenario run Uncorrected tells that the run reads nothing of the edit, as
// the run of the saved file does.
#include "desktop/desktop_fixture.hpp"
#include "desktop/main_window_fixture.hpp"

#include "engine/activity/editor_prep.hpp"
#include "platform/desktop/wx_dialogs.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_file_reader.hpp"
#include "scenario/scen_list.hpp"
#include "ui/dialogs/edit_buttons.hpp"
#include "ui/dialogs/layouts.hpp"
#include "ui/editors/profile_editor.hpp"
#include "ui/wizard/wizard_ids.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

using namespace zanto;
namespace ed = zanto::ui::editors;
namespace d = zanto::ui::editors::dlg146;
using platform::desktop::WxDialogs;

namespace {

struct ProfileDialogDesktop : ::testing::Test {
    static void SetUpTestSuite() {
        scenario::ScenListFreeAll(scenario::ScenList());
        ASSERT_TRUE(scenario::Read_Scenario_File(std::string(ZANTO_SOURCE_DIR) + "/examples/territory-annual.inp"));
        const scenario::ScenRec* s = scenario::MemberScenarioList(scenario::ScenList(), 1);
        ASSERT_NE(s, nullptr);
        scenario::EditScen() = *s;
        engine::Prep_Area_Data(scenario::EditScen(), 0, 9);
    }
    static void TearDownTestSuite() {
        scenario::ScenListFreeAll(scenario::ScenList());
        scenario::InitScenRec(scenario::EditScen());
        engine::EditorStep() = RunPosition{};
    }
};

struct Seen {
    bool shown = false;
    bool range_visible = false, field24_visible = false;
    bool apply_after_typing = false, done_after_typing = true;
    std::string field1;
};

// Opens the kind's dialog, types a value into its editable field (RVP: the
// Annual one), saves the picture and leaves through Cancel and Done.
Seen Shoot(ed::ProfileKind kind, const std::string& name) {
    std::filesystem::remove(test::ScreenshotPath(name));
    Seen seen;
    const int field = kind == ed::ProfileKind::Rvp ? 15 : 13;
    test::desktop().dialogs.script(ed::kDlgProfile, [&, field](platform::DialogRecord& rec) {
        wxWindow* win = WxDialogs::window_of(rec);
        if (!win) return;
        seen.shown = win->IsShown();
        seen.range_visible = WxDialogs::control_window(rec, d::kRangeTick)->IsShown();
        seen.field24_visible = WxDialogs::control_window(rec, d::Field(24))->IsShown();
        seen.field1 = static_cast<wxTextCtrl*>(WxDialogs::control_window(rec, d::Field(1)))->GetValue().utf8_string();
        if (kind == ed::ProfileKind::Temperature) platform::act::Click(rec, d::kRangeTick);
        test::AfterPaint(win, [&, win, field, r = &rec]() {
            EXPECT_TRUE(test::SaveScreenshot(win, name));
            platform::act::Focus(*r, d::Field(field), true);
            platform::act::ReplaceText(*r, d::Field(field), "50");
            seen.apply_after_typing = WxDialogs::control_window(*r, d::kApply)->IsEnabled();
            seen.done_after_typing = WxDialogs::control_window(*r, d::kDone)->IsEnabled();
            platform::act::Click(*r, d::kCancel);
            platform::act::Click(*r, d::kDone);
        });
    });
    platform::DialogRecord page;
    switch (kind) {
        case ed::ProfileKind::Temperature: ed::EditTempProfileCB(page, ed::kBtnTemp, platform::kReasonClicked); break;
        case ed::ProfileKind::Humidity: ed::EditRHProfileCB(page, ed::kBtnHumid, platform::kReasonClicked); break;
        case ed::ProfileKind::Rvp: ed::EditRVPProfileCB(page, ed::kBtnRvp, platform::kReasonClicked); break;
    }
    EXPECT_TRUE(test::desktop().dialogs.all_used());
    EXPECT_TRUE(std::filesystem::exists(test::ScreenshotPath(name))) << name;
    return seen;
}

TEST_F(ProfileDialogDesktop, EachKindShownTypedIntoAndPictured) {
    struct Case {
        ed::ProfileKind kind;
        const char* picture;
        bool range;
    };
    const Case cases[] = {{ed::ProfileKind::Temperature, "dialog-146-temperature", true},
                          {ed::ProfileKind::Humidity, "dialog-146-humidity", true},
                          {ed::ProfileKind::Rvp, "dialog-146-rvp", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const Seen seen = Shoot(c.kind, c.picture);
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.range_visible, c.range);
        EXPECT_EQ(seen.field24_visible, c.range);
        EXPECT_FALSE(seen.field1.empty());
        EXPECT_NE(seen.field1.find('.'), std::string::npos) << seen.field1;
        EXPECT_TRUE(seen.apply_after_typing);
        EXPECT_FALSE(seen.done_after_typing);
        EXPECT_FALSE(ui::EditPending());
    }
    EXPECT_TRUE(scenario::EditScen().wis.empty()) << "Cancel records nothing";
}

namespace wz = zanto::ui::wizard;

// The example of July (its calendar year 2020 averaged over the territory)
// opened in the program's window, the scenario editor walked with the mouse
// to the profile page, and a profile editor opened from its button there.
// The texts of the profile dialog's 24 hour fields.
std::vector<std::string> HourTexts(platform::DialogRecord& dl) {
    std::vector<std::string> v;
    for (int i = 1; i <= 24; ++i)
        v.push_back(static_cast<wxTextCtrl*>(WxDialogs::control_window(dl, d::Field(i)))->GetValue().utf8_string());
    return v;
}

// A box of the dialog clicked, its text selected and typed over with real keys.
void TypeInto(platform::DialogRecord& dl, int id, const std::string& text) {
    test::RealClick(WxDialogs::control_window(dl, id));
    test::RealKey('A', wxMOD_CONTROL);
    test::RealType(text);
}

struct RangeToolReal : test::MainWindowFixture {
    static int current() { return wz::EditorState().current_page; }
    std::string file;
    void SetUp() override {
        test::MainWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        file = dir.file("july.inp");
        std::ofstream(file) << test::EditedLines(std::string(ZANTO_SOURCE_DIR) + "/examples/territory-annual.inp",
                                                 {{"Season Annual", "Season July"}});
        files.script(file);
        wxPostEvent(frame, wxCommandEvent(wxEVT_MENU, platform::desktop::ToolkitMenuId(ui::shell::kCmdOpen)));
        ASSERT_TRUE(test::PumpUntil("the editor open on july.inp", [] { return wz::EditorState().open; }));
        ASSERT_TRUE(test::Painted(frame));
        EditToPage(9);
    }

    struct Typed {
        bool shown = false;
        std::vector<std::string> hours;  // the 24 fields after the Tab
        std::vector<std::string> before;  // and before the tool was used
        std::string note;
        bool note_in_view = false;
        bool pending = false;
    };
    // In the editor of the button: the range tool ticked, hours 10 to 14 and
    // the constant typed into its boxes with real keys, Tab; then Apply when
    // `apply` (and the tool left a change), Cancel otherwise, and Done.
    Typed TypeRange(int button, const std::string& constant, bool apply, const std::string& shot) {
        Typed seen;
        test::desktop().dialogs.script(ed::kDlgProfile, [&](platform::DialogRecord& r) {
            wxWindow* win = WxDialogs::window_of(r);
            test::AfterPaint(win, [&, win, rr = &r] {
                platform::DialogRecord& dl = *rr;
                seen.shown = true;
                seen.before = HourTexts(dl);
                test::RealClick(WxDialogs::control_window(dl, d::kRangeTick));
                TypeInto(dl, d::kLower, "10");
                TypeInto(dl, d::kUpper, "14");
                TypeInto(dl, d::kRangeValue, constant);
                test::RealKey(WXK_TAB);
                seen.hours = HourTexts(dl);
                platform::DialogGetText(dl, d::kRangeNote, seen.note);
                wxWindow* note = WxDialogs::control_window(dl, d::kRangeNote);
                seen.note_in_view = note && note->IsShownOnScreen();
                seen.pending = ui::EditPending();
                EXPECT_TRUE(test::Painted(win));
                EXPECT_TRUE(test::SaveScreenshot(win, shot));
                if (apply && seen.pending) test::RealClick(WxDialogs::control_window(dl, d::kApply));
                else if (seen.pending) test::RealClick(WxDialogs::control_window(dl, d::kCancel));
                test::RealClick(WxDialogs::control_window(dl, d::kDone));
                if (dl.running()) platform::DialogClose(dl);
            });
        });
        Mouse(9, button);
        EXPECT_TRUE(seen.shown);
        EXPECT_TRUE(test::desktop().dialogs.all_used());
        return seen;
    }
    struct HourTyped {
        std::string before;            // the hour's field before any key
        std::vector<std::string> hours;  // the 24 fields before any key
        std::vector<std::string> boxes;  // the second line of each Data Input Error box
        std::string after_refusal;     // the field once the box has closed
        std::string after_value;       // and after the value typed next
    };
    // In the editor of the button: `refused` typed into the hour's field with
    // real keys, Tab, and the Data Input Error box that opens left with a
    // click on Use Default; then `value` typed into it, Tab, Apply and Done.
    HourTyped TypeHour(int button, int hour, const std::string& refused, const std::string& value,
                       const std::string& shot) {
        HourTyped seen;
        test::desktop().dialogs.script(ed::kDlgProfile, [&, hour](platform::DialogRecord& r) {
            wxWindow* win = WxDialogs::window_of(r);
            test::AfterPaint(win, [&, win, hour, rr = &r] {
                platform::DialogRecord& dl = *rr;
                auto* field = static_cast<wxTextCtrl*>(WxDialogs::control_window(dl, d::Field(hour + 1)));
                seen.before = field->GetValue().utf8_string();
                for (int i = 1; i <= 24; ++i)
                    seen.hours.push_back(
                        static_cast<wxTextCtrl*>(WxDialogs::control_window(dl, d::Field(i)))->GetValue().utf8_string());
                auto type_hour = [&](const std::string& text) {
                    test::RealClick(field);
                    test::RealKey('A', wxMOD_CONTROL);
                    test::RealType(text);
                    test::RealKey(WXK_TAB);
                };
                test::desktop().dialogs.script(ui::kDlgInputError, [&](platform::DialogRecord& box) {
                    wxWindow* bw = WxDialogs::window_of(box);
                    test::AfterPaint(bw, [&, bw, b = &box] {
                        std::string line;
                        platform::DialogGetText(*b, ui::dlg138::kLine2, line);
                        seen.boxes.push_back(line);
                        EXPECT_TRUE(test::SaveScreenshot(bw, shot + "-box"));
                        test::RealClick(WxDialogs::control_window(*b, ui::dlg138::kUseDefault));
                        if (b->running()) platform::DialogClose(*b);
                    });
                });
                type_hour(refused);
                seen.after_refusal = field->GetValue().utf8_string();
                type_hour(value);
                seen.after_value = field->GetValue().utf8_string();
                EXPECT_TRUE(test::Painted(win));
                EXPECT_TRUE(test::SaveScreenshot(win, shot));
                if (ui::EditPending()) test::RealClick(WxDialogs::control_window(dl, d::kApply));
                test::RealClick(WxDialogs::control_window(dl, d::kDone));
                if (dl.running()) platform::DialogClose(dl);
            });
        });
        Mouse(9, button);
        return seen;
    }
};

// The 24 values of the saved file's profile edit of the item type (empty
// when the file holds none): the numbers after its "Data" line.
std::vector<float> SavedProfile(const std::string& text, int type) {
    std::istringstream in(text);
    std::string line;
    const std::string key = "DataType " + std::to_string(type);
    while (std::getline(in, line) && line.find(key) == std::string::npos) {
    }
    while (std::getline(in, line) && line.find("Data") == std::string::npos) {
    }
    std::vector<float> values;
    while (values.size() < 24 && std::getline(in, line) && line.find("End-Real-Array") == std::string::npos) {
        std::istringstream row(line);
        for (float v; row >> v;) values.push_back(v);
    }
    return values;
}

struct RangeCase {
    const char* what;
    int button, type;
    const char* typed;
    const char* shown;
    float value;
    const char* log;
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.what; }

const RangeCase kRangeCases[] = {
    {"Humidity", wz::dlg137::kHumid, 3, "55.5", "55.5", 55.5f, "Data Type 3: Relative Humidity"},
    {"Temperature", wz::dlg137::kTemp, 1, "18.75", "18.8", 18.75f, "Data Type 1: Temperature"},
};

struct RangeToolSaved : RangeToolReal, ::testing::WithParamInterface<RangeCase> {};

// 55.5 typed into the humidity tool over hours 10 to 14 (55 and 55.5 were
// dropped for the 5 of the first key) and 18.75 into the temperature tool:
// the hours show the value, Apply and Save keep it as typed, the other
// hours stay as they were, and the program runs the saved file.
TEST_P(RangeToolSaved, TheConstantTypedIsSavedAsTypedAndTheFileRuns) {
    const RangeCase& c = GetParam();
    const Typed seen = TypeRange(c.button, c.typed, true, std::string("range-tool-") + c.what);
    ASSERT_EQ(seen.hours.size(), 24u);
    for (int i = 1; i <= 24; ++i)
        EXPECT_EQ(seen.hours[static_cast<std::size_t>(i - 1)],
                  i >= 11 && i <= 15 ? std::string(c.shown) : seen.before[static_cast<std::size_t>(i - 1)])
            << "field " << i << " (hour " << i - 1 << ")";
    EXPECT_EQ(seen.note, "");
    const std::string name = "saved.inp";
    const std::vector<float> saved = SavedProfile(FinishAndSave(name), c.type);
    ASSERT_EQ(saved.size(), 24u) << "no profile edit of type " << c.type << " saved";
    for (int h = 0; h < 24; ++h) {
        if (h >= 10 && h <= 14) {
            EXPECT_EQ(saved[static_cast<std::size_t>(h)], c.value) << "hour " << h;
            continue;
        }
        EXPECT_NEAR(saved[static_cast<std::size_t>(h)], std::stof(seen.before[static_cast<std::size_t>(h)]), 0.051f)
            << "hour " << h << " as it was";
    }
    // The saved file runs with the edit.
    const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", name});
    EXPECT_EQ(run.exit_status, 0) << run.console;
    EXPECT_EQ(run.console.find("ERROR"), std::string::npos) << run.console;
    const std::string log = test::read_file(dir.file("saved.log"));
    EXPECT_NE(log.find(c.log), std::string::npos) << log;
    EXPECT_NE(log.find("Season=July"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(EachKind, RangeToolSaved, ::testing::ValuesIn(kRangeCases),
                         [](const ::testing::TestParamInfo<RangeCase>& i) { return std::string(i.param.what); });

// 150 typed into the humidity tool: told beside the box, the hours as they
// were (not the 1 and 15 of its first keys), nothing to apply, and the saved
// file holds no humidity edit.
TEST_F(RangeToolReal, AHumidityOutsideItsRangeIsToldAndChangesNothing) {
    const Typed seen = TypeRange(wz::dlg137::kHumid, "150", false, "range-tool-humidity-refused");
    EXPECT_EQ(seen.hours, seen.before);
    EXPECT_NE(seen.note.find("150 is outside 0 to 100"), std::string::npos) << seen.note;
    EXPECT_TRUE(seen.note_in_view);
    EXPECT_FALSE(seen.pending) << "Apply is offered for a change that was taken back";
    EXPECT_TRUE(SavedProfile(FinishAndSave("saved.inp"), 3).empty());
}

// The humidity profile editor of each example's scenario, opened from its
// button on page 137 (enabled for every type but ZANTO), a value typed with
// real keys into the hour of noon and applied with a click. A QUILMARD run
// with Quilmard-CorrectionFactors Uncorrected reads no hourly humidity: Apply
// records the edit and tells, in the words of the run that reads the saved
// file, that it changes nothing; a QUILMARD run with its correction factors
// and a TALVEK run read it, and Apply tells nothing.
struct HumidityCase {
    const char* what;
    const char* example;
    const char* reason;  // what the warning says of the run, or none
    test::LineEdits edits = {};
};
void PrintTo(const HumidityCase& c, std::ostream* os) { *os << c.what; }

struct HumidityApplied : RangeToolReal, ::testing::WithParamInterface<HumidityCase> {
    void SetUp() override {
        // The editor on the example (RangeToolReal's own walk is not taken).
        test::MainWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        OpenExample(GetParam().example, GetParam().edits);
        EditToPage(9);
    }
};

TEST_P(HumidityApplied, ApplyTellsAnEditTheRunDoesNotRead) {
    const HumidityCase& c = GetParam();
    ASSERT_TRUE(Control(9, wz::dlg137::kHumid)->IsEnabled()) << "the RH Profile button is greyed";
    test::BoxHook boxes;
    bool shown = false;
    std::vector<test::HookedBox> after_apply;
    test::desktop().dialogs.script(ed::kDlgProfile, [&](platform::DialogRecord& r) {
        wxWindow* win = WxDialogs::window_of(r);
        test::AfterPaint(win, [&, win, rr = &r] {
            platform::DialogRecord& dl = *rr;
            shown = true;
            test::RealClick(WxDialogs::control_window(dl, d::Field(13)));
            test::RealKey('A', wxMOD_CONTROL);
            test::RealType("77");
            test::RealKey(WXK_TAB);
            EXPECT_TRUE(ui::EditPending()) << "the typed value is not pending";
            test::RealClick(WxDialogs::control_window(dl, d::kApply));
            EXPECT_TRUE(test::Painted(win));
            EXPECT_TRUE(test::SaveScreenshot(win, std::string("humidity-applied-") + c.what));
            after_apply = boxes.boxes();
            test::RealClick(WxDialogs::control_window(dl, d::kDone));
            if (dl.running()) platform::DialogClose(dl);
        });
    });
    Mouse(9, wz::dlg137::kHumid);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(test::desktop().dialogs.all_used());
    // The edit is recorded whatever the run reads of it (twelve months of
    // the Annual season).
    int recorded = 0;
    for (const scenario::WISItem& item : scenario::EditScen().wis) recorded += item.item_type == 3;
    EXPECT_EQ(recorded, 12);
    // The run of the saved file tells the same (or nothing either).
    Mouse(current(), wz::nav::kFinish);
    ASSERT_EQ(current(), 1);
    const std::string saved = dir.file("saved.inp");
    files.script(saved);
    Mouse(1, wz::dlg127::kSaveAs);
    ASSERT_TRUE(std::filesystem::exists(saved));
    const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "saved.inp"});
    EXPECT_EQ(run.exit_status, 0) << run.console;
    if (c.reason == nullptr) {
        EXPECT_TRUE(after_apply.empty()) << after_apply.front().one_line();
        EXPECT_EQ(run.console.find("Data item 3"), std::string::npos) << run.console;
        return;
    }
    ASSERT_EQ(after_apply.size(), 1u) << "Apply told nothing";
    const std::string told = after_apply.front().one_line();
    EXPECT_NE(after_apply.front().caption.find("Warning"), std::string::npos) << after_apply.front().caption;
    const std::string end = "it changes nothing";
    const std::size_t from = told.find("Data item 3"), to = told.find(end);
    ASSERT_NE(from, std::string::npos) << told;
    ASSERT_NE(to, std::string::npos) << told;
    EXPECT_NE(told.find(c.reason), std::string::npos) << told;
    EXPECT_NE(run.console.find(told.substr(from, to + end.size() - from)), std::string::npos)
        << "told: " << told << "\nthe run: " << run.console;
}

// Corrected, the humidity acts where the bag reported is one whose factors
// take it (the composite), and not where it is a start's bag alone (UC_Bag_1).
const HumidityCase kHumidityCases[] = {
    {"QuilmardUncorrected", "territory-detail.inp",
     "a QUILMARD run of Quilmard-CorrectionFactors Uncorrected applies no humidity"},
    {"QuilmardCorrectedStartBag", "territory-detail-all.inp",
     "a QUILMARD run of Quilmard-BagOptions UC_Bag_1 reports the exhaust of UC1 Strt and FTP Bag1"},
    {"QuilmardCorrected", "territory-detail-all.inp", nullptr,
     {{"Quilmard-BagOptions", "Quilmard-BagOptions FTP_Composite"}}},
    {"Talvek", "territory-annual.inp", nullptr},
};
INSTANTIATE_TEST_SUITE_P(EachRun, HumidityApplied, ::testing::ValuesIn(kHumidityCases),
                         [](const ::testing::TestParamInfo<HumidityCase>& i) { return std::string(i.param.what); });

// An hour of the range tool that cannot be read falls back to the hour its
// box held before the key: 10 typed into the lower hour's box with real keys,
// then over it (Ctrl+A) "1 2", whose last key the box cannot read after the
// 1 it held, or a letter over the 10 it held; the Data Input Error box that
// opens offers that hour as its default and is left with Use Default. The
// box then shows that hour, and the constant typed after the upper hour 14
// fills the hours from it.
struct HeldHourCase {
    const char* what;
    const char* typed;
    const char* held;  // the box after the keys, and each box's default
    int from;          // the first hour the constant fills
};
void PrintTo(const HeldHourCase& c, std::ostream* os) { *os << c.what; }

struct RangeToolHourHeld : RangeToolReal, ::testing::WithParamInterface<HeldHourCase> {};

TEST_P(RangeToolHourHeld, AnHourTheBoxCannotReadKeepsTheHourItHeld) {
    const HeldHourCase& c = GetParam();
    std::vector<std::string> defaults;
    std::string lower;
    std::vector<std::string> before, after;
    test::desktop().dialogs.script(ed::kDlgProfile, [&](platform::DialogRecord& r) {
        wxWindow* win = WxDialogs::window_of(r);
        test::AfterPaint(win, [&, win, rr = &r] {
            platform::DialogRecord& dl = *rr;
            before = HourTexts(dl);
            test::RealClick(WxDialogs::control_window(dl, d::kRangeTick));
            TypeInto(dl, d::kLower, "10");
            // The box the last key opens, left with Use Default.
            test::desktop().dialogs.script(ui::kDlgInputError, [&](platform::DialogRecord& box) {
                wxWindow* bw = WxDialogs::window_of(box);
                test::AfterPaint(bw, [&, bw, b = &box] {
                    std::string offered;
                    platform::DialogGetText(*b, ui::dlg138::kField, offered);
                    defaults.push_back(offered);
                    EXPECT_TRUE(test::SaveScreenshot(bw, std::string("range-hour-held-box-") + c.what));
                    test::RealClick(WxDialogs::control_window(*b, ui::dlg138::kUseDefault));
                    if (b->running()) platform::DialogClose(*b);
                });
            });
            TypeInto(dl, d::kLower, c.typed);
            lower = static_cast<wxTextCtrl*>(WxDialogs::control_window(dl, d::kLower))->GetValue().utf8_string();
            TypeInto(dl, d::kUpper, "14");
            TypeInto(dl, d::kRangeValue, "30");
            test::RealKey(WXK_TAB);
            after = HourTexts(dl);
            EXPECT_TRUE(test::Painted(win));
            EXPECT_TRUE(test::SaveScreenshot(win, std::string("range-hour-held-") + c.what));
            if (ui::EditPending()) test::RealClick(WxDialogs::control_window(dl, d::kCancel));
            test::RealClick(WxDialogs::control_window(dl, d::kDone));
            if (dl.running()) platform::DialogClose(dl);
        });
    });
    Mouse(9, wz::dlg137::kTemp);
    EXPECT_TRUE(test::desktop().dialogs.all_used()) << "no Data Input Error box for " << c.typed;
    EXPECT_EQ(defaults, std::vector<std::string>{c.held}) << "the default offered";
    EXPECT_EQ(lower, c.held);
    ASSERT_EQ(after.size(), 24u);
    for (int h = 0; h < 24; ++h)
        EXPECT_EQ(after[static_cast<std::size_t>(h)],
                  h >= c.from && h <= 14 ? std::string("30.0") : before[static_cast<std::size_t>(h)])
            << "hour " << h;
}

const HeldHourCase kHeldHourCases[] = {
    {"BlankInside", "1 2", "1", 1},
    {"Letter", "x", "10", 10},
};
INSTANTIATE_TEST_SUITE_P(EachText, RangeToolHourHeld, ::testing::ValuesIn(kHeldHourCases),
                         [](const ::testing::TestParamInfo<HeldHourCase>& i) { return std::string(i.param.what); });

}  // namespace

namespace {

// 55,5 typed into the humidity of hour 10 with real keys and Tab: the Data
// Input Error box opens (the field is read whole, not as its 55), Use
// Default keeps the hour as it was; 55.5 typed then is taken, applied and
// saved as 55.5, the other hours as they were, and the saved file runs.
TEST_F(RangeToolReal, AHumidityHourWithADecimalCommaIsRefusedAndItsValueStays) {
    const HourTyped seen = TypeHour(wz::dlg137::kHumid, 10, "55,5", "55.5", "profile-hour-comma");
    EXPECT_TRUE(test::desktop().dialogs.all_used()) << "no Data Input Error box for 55,5";
    EXPECT_EQ(seen.boxes, std::vector<std::string>{"could not be read as a valid real"});
    EXPECT_EQ(seen.after_refusal, seen.before);
    EXPECT_EQ(seen.after_value, "55.5");
    const std::vector<float> saved = SavedProfile(FinishAndSave("saved.inp"), 3);
    ASSERT_EQ(saved.size(), 24u) << "no humidity edit saved";
    ASSERT_EQ(seen.hours.size(), 24u);
    for (int h = 0; h < 24; ++h) {
        if (h == 10) {
            EXPECT_EQ(saved[10], 55.5f);
            continue;
        }
        EXPECT_NEAR(saved[static_cast<std::size_t>(h)], std::stof(seen.hours[static_cast<std::size_t>(h)]), 0.051f)
            << "hour " << h << " as it was";
    }
    const test::ProgramRun run = test::RunZanto(dir.path(), {"-BATCH", "saved.inp"});
    EXPECT_EQ(run.exit_status, 0) << run.console;
    EXPECT_EQ(run.console.find("ERROR"), std::string::npos) << run.console;
}

}  // namespace
