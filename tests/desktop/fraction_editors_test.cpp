// The speed-fraction and technology-fraction editors and the two range
// dialogs on real windows: each dialog's picture is saved, the texts and
// button states the layer set are checked on the toolkit's controls, and
// the dialogs are ended through their own buttons.
#include "desktop/desktop_fixture.hpp"
#include "desktop/range_dialogs_script.hpp"

#include "data/tg_fractions.hpp"
#include "engine/activity/editor_prep.hpp"
#include "engine/factors/speed_bins.hpp"
#include "platform/desktop/wx_dialogs.hpp"
#include "scenario/areas.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_rec.hpp"
#include "ui/editors/range_dialogs.hpp"
#include "ui/editors/speed_frac_editor.hpp"
#include "ui/editors/tech_frac_editor.hpp"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zanto {
namespace {

namespace ed = ui::editors;
using platform::DialogRecord;
using platform::desktop::WxDialogs;

constexpr int kYear = 2020;

std::string Label(const DialogRecord& r, int id) {
    auto* w = dynamic_cast<wxStaticText*>(WxDialogs::control_window(r, id));
    return w ? w->GetLabel().utf8_string() : std::string("<no text control>");
}
bool Enabled(const DialogRecord& r, int id) {
    wxWindow* w = WxDialogs::control_window(r, id);
    return w && w->IsEnabled();
}

struct FractionEditorsTest : ::testing::Test {
    void SetUp() override {
        scenario::ScenRec& s = scenario::EditScen();
        scenario::InitScenDefaults(s);
        s.cyr.fill(false);
        s.cyr(kYear) = true;
        s.veh.fill(false);
        s.veh(index_from<VehClass>(3)) = true;
        s.wis.clear();
        s.wis_count = 0;
        s.area_method = scenario::kAreaMethodOneCounty;
        s.area_type = scenario::kAreaTypeCounty;
        s.area_number = 38;
        RunPosition& p = engine::EditorStep();
        p = RunPosition{};
        p.cal_year = kYear;
        p.season = 15;
        p.area_method = s.area_method;
        p.area_type = s.area_type;
        p.area_number = s.area_number;
        data::Load_Exh_TG_Fracs();
        data::Load_Evap_TG_Fracs();
        ed::TechFracState().at = {};
    }
    void TearDown() override {
        engine::SPDFRAC_AVG().zero();
        engine::EditorStep() = RunPosition{};
        data::Load_Exh_TG_Fracs();
        data::Load_Evap_TG_Fracs();
        scenario::InitScenRec(scenario::EditScen());
        EXPECT_TRUE(test::desktop().dialogs.all_used());
    }
    // Scripts the dialog: its picture saved as name.png once painted, then body.
    static void Shoot(int dialog, const std::string& name, std::function<void(DialogRecord&)> body) {
        std::filesystem::remove(test::ScreenshotPath(name));
        test::desktop().dialogs.script(dialog, [name, body](DialogRecord& rec) {
            wxWindow* win = WxDialogs::window_of(rec);
            ASSERT_NE(win, nullptr);
            test::AfterPaint(win, [win, r = &rec, name, body]() {
                EXPECT_TRUE(test::SaveScreenshot(win, name));
                body(*r);
            });
        });
    }
};

TEST_F(FractionEditorsTest, SpeedFractionEditor) {
    // Class 1 flat over the 18 bins of 5 mph.
    auto& t = engine::SPDFRAC_AVG();
    for (int h = 1; h <= 24; ++h) {
        for (int k = 1; k <= 18; ++k) t(k, Hour{h}, index_from<VehClass>(1), 1) = 1.0f / 18.0f;
        t(91, Hour{h}, index_from<VehClass>(1), 1) = 5.0f;
    }
    namespace d = ed::dlg143;
    std::string total, averaging, year, tab;
    bool apply_on = true, done_on = false, copy_on = false;
    Shoot(ed::kDlgSpeedFrac, "dialog-143", [&](DialogRecord& r) {
        total = Label(r, d::kTotal);
        averaging = Label(r, d::kAveraging);
        year = Label(r, d::kYear);
        if (auto* nb = dynamic_cast<wxNotebook*>(WxDialogs::control_window(r, d::kTabs)); nb && nb->GetPageCount() > 0)
            tab = nb->GetPageText(0).utf8_string();
        apply_on = Enabled(r, d::kApply);
        done_on = Enabled(r, d::kDone);
        copy_on = Enabled(r, d::kCopy);
        platform::act::Click(r, d::kDone);
    });
    DialogRecord page;
    ed::EditSpeedFracCB(page, ed::kBtnSpeedFracs, platform::kReasonClicked);
    EXPECT_TRUE(std::filesystem::exists(test::ScreenshotPath("dialog-143")));
    EXPECT_EQ(total, "Total 100 % in each hour");
    EXPECT_EQ(averaging, "VKT-Weighted Average");
    EXPECT_EQ(year, "Scenario Year: 2020");
    EXPECT_EQ(tab, scenario::AreaTitle_Scen(scenario::EditScen()));
    EXPECT_FALSE(apply_on);
    EXPECT_TRUE(done_on);
    EXPECT_TRUE(copy_on);
    EXPECT_EQ(engine::EditorStep().veh_class, kNoVehClass);
}

// Pasted fractions applied to other classes with the mouse: until they are
// applied to the current class too (or cancelled) the class list stays off,
// so a change of class cannot drop them; Apply stores them and lets it go.
TEST_F(FractionEditorsTest, SpeedFractionsAppliedToOthersStayPendingUntilApplied) {
    auto& t = engine::SPDFRAC_AVG();
    for (int c = 1; c <= kVehClassCount; ++c)
        for (int h = 1; h <= 24; ++h) {
            for (int k = 1; k <= 18; ++k) t(k, Hour{h}, index_from<VehClass>(c), 1) = 1.0f / 18.0f;
            t(91, Hour{h}, index_from<VehClass>(c), 1) = 5.0f;
        }
    // The classes stored are the scenario's, so the paste's question is all
    // the editor asks or tells.
    scenario::EditScen().veh(VehClass::PC) = true;
    scenario::EditScen().veh(VehClass::TAXI) = true;
    namespace d = ed::dlg143;
    test::BoxHook boxes;
    boxes.answer(wxID_YES);  // "Paste 24 hours of speed fractions data?"
    // The range dialogs answered with the mouse once they are on the screen.
    test::ScriptApplyToOthers(ed::dlg139::kFirst, {2});  // class 02
    struct Seen {
        bool list = false, apply = false, done = false;
    } others, applied;
    Shoot(ed::kDlgSpeedFrac, "dialog-143-applied-to-others", [&](DialogRecord& r) {
        // Every hour's share in the first bin, as a spreadsheet gives the
        // numbers back.
        const int bins = ed::SpeedFracState().bins;
        std::string rows;
        for (int k = 1; k <= bins; ++k) {
            for (int h = 1; h <= 24; ++h) rows += std::string(h > 1 ? "\t" : "") + (k == 1 ? "1" : "0");
            rows += "\r\n";
        }
        if (wxTheClipboard->Open()) {
            wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(rows)));
            wxTheClipboard->Close();
        }
        test::RealClick(WxDialogs::control_window(r, d::kCopy));
        if (wxTheClipboard->Open()) {
            wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(rows)));
            wxTheClipboard->Close();
        }
        test::RealClick(WxDialogs::control_window(r, d::kPaste));
        EXPECT_TRUE(Enabled(r, d::kApplyOthers)) << "the paste was not taken";
        test::RealClick(WxDialogs::control_window(r, d::kApplyOthers));
        others = {Enabled(r, d::kClass), Enabled(r, d::kApply), Enabled(r, d::kDone)};
        test::RealClick(WxDialogs::control_window(r, d::kApply));
        applied = {Enabled(r, d::kClass), Enabled(r, d::kApply), Enabled(r, d::kDone)};
        test::RealClick(WxDialogs::control_window(r, d::kDone));
    });
    DialogRecord page;
    ed::EditSpeedFracCB(page, ed::kBtnSpeedFracs, platform::kReasonClicked);
    EXPECT_FALSE(others.list) << "the class list is on while the current class's values are not stored";
    EXPECT_TRUE(others.apply);
    EXPECT_FALSE(others.done);
    EXPECT_TRUE(applied.list);
    EXPECT_FALSE(applied.apply);
    EXPECT_TRUE(applied.done);
    EXPECT_EQ(boxes.boxes().size(), 1u);
    // Stored for the one chosen in the range dialog and for the current one.
    EXPECT_FLOAT_EQ(t(1, Hour{12}, index_from<VehClass>(2), 1), 1.0f);
    EXPECT_FLOAT_EQ(t(1, Hour{12}, index_from<VehClass>(1), 1), 1.0f);
    EXPECT_FLOAT_EQ(t(1, Hour{12}, index_from<VehClass>(3), 1), 1.0f / 18.0f);
}

TEST_F(FractionEditorsTest, ExhaustTechnologyFractionEditor) {
    auto& f = data::EXH_TG_FRAC();
    const VehClass c3 = index_from<VehClass>(3);
    for (int g = 1; g <= kTechGroupCount; ++g) f(g, kYear, c3) = 0.0f;
    f(5, kYear, c3) = 60.0f;
    f(7, kYear, c3) = 40.0f;
    namespace d = ed::dlg144;
    std::string total, title, total_cut;
    bool others_on = false;
    Shoot(ed::kDlgTechFrac, "dialog-144-exhaust", [&](DialogRecord& r) {
        total = Label(r, d::kTotal);
        title = WxDialogs::window_of(r)->GetLabel().utf8_string();
        others_on = Enabled(r, d::kApplyOthers);
        // The total's line whole in view as the editor opens (on the small
        // screen too, run so from layout_fit_test.cpp): within the part of
        // the dialog that scrolls, none of it under the row of buttons.
        auto* t = dynamic_cast<wxStaticText*>(WxDialogs::control_window(r, d::kTotal));
        if (t) {
            int w = 0, h = 0;
            t->GetTextExtent(t->GetLabel(), &w, &h);
            const wxRect text(t->GetScreenPosition(), wxSize(w, h));
            const wxRect view = t->GetParent()->GetScreenRect();
            if (!view.Contains(text))
                total_cut = "text " + std::to_string(text.y) + ".." + std::to_string(text.GetBottom()) + ", view " +
                            std::to_string(view.y) + ".." + std::to_string(view.GetBottom());
        }
        platform::act::Click(r, d::kDone);
    });
    DialogRecord page;
    ed::MAIN_EDIT_TFRAC(page, ed::kBtnExhTech, platform::kReasonClicked);
    EXPECT_TRUE(std::filesystem::exists(test::ScreenshotPath("dialog-144-exhaust")));
    EXPECT_EQ(title, "Exhaust Technology Fractions");
    EXPECT_EQ(total, "EXHAUST Technology Groups Total: 100.0000%  OK");
    EXPECT_TRUE(total_cut.empty()) << "the total's line is cut: " << total_cut;
    EXPECT_TRUE(others_on);
}

// The private cars' share moved from petrol to diesel for an inventory with
// real clicks and keys: after Apply a warning box says that the population
// gives the shares between fuels and only those within each fuel act.
TEST_F(FractionEditorsTest, ApplyTellsOfSharesBetweenFuelsThatCannotAct) {
    scenario::ScenRec& s = scenario::EditScen();
    s.mode = scenario::kModeTalvek;
    s.cyr.fill(false);
    s.cyr(2025) = true;
    s.myr.fill(false);
    s.myr(2025) = true;
    s.veh.fill(false);
    s.veh(VehClass::PC) = true;
    namespace d = ed::dlg144;
    test::BoxHook boxes;
    std::string groups;
    bool applied = false;
    Shoot(ed::kDlgTechFrac, "dialog-144-fuel-shares", [&](DialogRecord& r) {
        groups = std::to_string(index_value(ed::TechFracState().veh_class)) + " " +
                 std::to_string(ed::TechFracState().model_year) +
                 ": " + std::to_string(ed::TechFracState().groups[0]) + " " +
                 std::to_string(ed::TechFracState().groups[1]);
        for (const auto& [row, value] : {std::pair{1, "70"}, std::pair{2, "30"}}) {
            test::RealClick(WxDialogs::control_window(r, d::FracBox(row)));
            test::RealKey('A', wxMOD_CONTROL);
            test::RealType(value);
            test::RealKey(WXK_TAB);
        }
        EXPECT_TRUE(Enabled(r, d::kApply)) << "the typed shares were not taken";
        EXPECT_TRUE(boxes.boxes().empty()) << "a box before Apply";
        test::RealClick(WxDialogs::control_window(r, d::kApply));
        applied = !scenario::EditScen().wis.empty();
        test::RealClick(WxDialogs::control_window(r, d::kDone));
    });
    DialogRecord page;
    ed::MAIN_EDIT_TFRAC(page, ed::kBtnExhTech, platform::kReasonClicked);
    EXPECT_EQ(groups, "1 2025: 39 177");
    EXPECT_TRUE(applied);
    const std::vector<test::HookedBox> shown = boxes.boxes();
    ASSERT_FALSE(shown.empty());
    const std::string first = shown[0].one_line();
    EXPECT_NE(first.find("Vehicle PC, model year 2025: Data item 9 (ExhaustTechFrac) meets no step of the "
                         "run: its shares between fuels (Gasoline 70 %, Diesel 30 %; built in: Gasoline "
                         "96.681 %, Diesel 3.319 %) do not act"),
              std::string::npos)
        << shown[0].text;
    EXPECT_NE(first.find("so only the shares within each fuel act"), std::string::npos) << shown[0].text;
}

// Apply to Others of the private cars' share moved from petrol to diesel for
// an inventory, with the mouse through both range dialogs: one warning box
// names the model years whose shares between fuels cannot act, not one box
// per year.
TEST_F(FractionEditorsTest, ApplyToOthersTellsOnceOfSharesBetweenFuelsThatCannotAct) {
    scenario::ScenRec& s = scenario::EditScen();
    s.mode = scenario::kModeTalvek;
    s.cyr.fill(false);
    s.cyr(2025) = true;
    s.myr.fill(false);
    for (int y = 2020; y <= 2025; ++y) s.myr(y) = true;
    s.veh.fill(false);
    s.veh(VehClass::PC) = true;
    auto& fr = data::EXH_TG_FRAC();
    for (int g = 1; g <= kTechGroupCount; ++g) fr(g, 2025, VehClass::PC) = 0.0f;
    fr(39, 2025, VehClass::PC) = 70.0f;
    fr(177, 2025, VehClass::PC) = 30.0f;
    namespace d = ed::dlg144;
    test::BoxHook boxes;
    // Model years 2020 to 2024, in the places of the list without 2025.
    std::vector<int> years;
    for (int y = 2020; y <= 2024; ++y) years.push_back(y - 1964);
    test::ScriptApplyToOthers(ed::dlg139::kSecond, years);
    Shoot(ed::kDlgTechFrac, "dialog-144-others-fuel-shares", [&](DialogRecord& r) {
        EXPECT_TRUE(Enabled(r, d::kApplyOthers));
        test::RealClick(WxDialogs::control_window(r, d::kApplyOthers));
        test::RealClick(WxDialogs::control_window(r, d::kDone));
    });
    DialogRecord page;
    ed::MAIN_EDIT_TFRAC(page, ed::kBtnExhTech, platform::kReasonClicked);
    EXPECT_EQ(scenario::EditScen().wis.size(), 5u);
    std::vector<std::string> told;
    for (const test::HookedBox& b : boxes.boxes())
        if (b.one_line().find("shares between fuels") != std::string::npos) told.push_back(b.one_line());
    ASSERT_EQ(told.size(), 1u) << "one box for the five edits";
    EXPECT_NE(told[0].find("Vehicle PC, model years 2020 to 2024: Data item 9 (ExhaustTechFrac) meets no step of the "
                           "run: its shares between fuels (Gasoline 70 %, Diesel 30 %; built in: Gasoline 96.681 %, "
                           "Diesel 3.319 %) do not act"),
              std::string::npos)
        << told[0];
    EXPECT_NE(told[0].find("so only the shares within each fuel act"), std::string::npos) << told[0];
}

// The model-year spin button at its own size shows both arrows, and mouse
// clicks on them step the model year down and up again.
TEST_F(FractionEditorsTest, ModelYearSpinStepsWithTheMouse) {
    namespace d = ed::dlg144;
    std::vector<std::string> years;
    bool whole = false;
    Shoot(ed::kDlgTechFrac, "dialog-144-spin", [&](DialogRecord& r) {
        wxWindow* spin = WxDialogs::control_window(r, d::kModelYearUpDown);
        auto* year = dynamic_cast<wxTextCtrl*>(WxDialogs::control_window(r, d::kModelYear));
        ASSERT_TRUE(spin && year);
        const wxSize size = spin->GetSize(), best = spin->GetBestSize();
        whole = size.x >= best.x && size.y >= best.y;
        // Across: the down arrow left, the up arrow right; upright: up on top.
        const bool across = size.x > size.y;
        const wxPoint down = across ? wxPoint(size.x / 4, size.y / 2) : wxPoint(size.x / 2, size.y * 3 / 4);
        const wxPoint up = across ? wxPoint(size.x * 3 / 4, size.y / 2) : wxPoint(size.x / 2, size.y / 4);
        years.push_back(year->GetValue().utf8_string());
        test::RealClickAt(spin, down.x, down.y);
        years.push_back(year->GetValue().utf8_string());
        test::RealClickAt(spin, up.x, up.y);
        years.push_back(year->GetValue().utf8_string());
        EXPECT_TRUE(test::SaveScreenshot(WxDialogs::window_of(r), "dialog-144-spin-stepped"));
        platform::act::Click(r, d::kDone);
    });
    DialogRecord page;
    ed::MAIN_EDIT_TFRAC(page, ed::kBtnExhTech, platform::kReasonClicked);
    EXPECT_TRUE(whole);
    ASSERT_EQ(years.size(), 3u);
    EXPECT_EQ(std::stoi(years[1]), std::stoi(years[0]) - 1);
    EXPECT_EQ(years[2], years[0]);
}

TEST_F(FractionEditorsTest, ApplyToRangeDialog) {
    bool second_shown = true, first_checked = false;
    Shoot(ed::kDlgApplyRange, "dialog-139", [&](DialogRecord& r) {
        second_shown = WxDialogs::control_window(r, ed::dlg139::kSecond)->IsShown();
        platform::act::Click(r, ed::dlg139::kFirst);
        first_checked = static_cast<wxCheckBox*>(WxDialogs::control_window(r, ed::dlg139::kFirst))->GetValue();
        platform::act::Click(r, platform::kIdOk);
    });
    const ed::RangeKinds k = ed::AskApplyRange("Vehicle Class", "NONE");
    EXPECT_TRUE(std::filesystem::exists(test::ScreenshotPath("dialog-139")));
    EXPECT_FALSE(second_shown);
    EXPECT_TRUE(first_checked);
    EXPECT_TRUE(k.first);
    EXPECT_FALSE(k.second);
}

// The model-year call for 2030: the entry selected at the start (2031, the
// year after the one left out) is in view, so the ">>" the user clicks moves
// the year the user sees.
TEST_F(FractionEditorsTest, RangeDialogShowsItsSelectedEntry) {
    namespace d = ed::dlg145;
    std::vector<std::string> years;
    for (int y = 1965; y <= 2040; ++y) years.push_back(std::to_string(y));
    int top = -1, per_page = -1, selected = -1;
    Shoot(ed::kDlgRangeUpdates, "dialog-145-years", [&](DialogRecord& r) {
        auto* avail = static_cast<wxListBox*>(WxDialogs::control_window(r, d::kAvail));
        wxArrayInt sel;
        if (avail->GetSelections(sel) == 1) selected = sel[0];
        top = avail->GetTopItem();
        per_page = avail->GetCountPerPage();
        test::RealClick(WxDialogs::control_window(r, d::kRight));
        test::RealClick(WxDialogs::control_window(r, platform::kIdOk));
    });
    const auto chosen = ed::InitListBoxes("Tech Group Fractions", "Model Years", years, "2030");
    ASSERT_EQ(selected, 2031 - 1965 - 1);
    EXPECT_GT(per_page, 0);
    EXPECT_TRUE(selected >= top && selected < top + per_page)
        << "entry " << selected << " selected, entries " << top << " to " << top + per_page - 1 << " in view";
    EXPECT_EQ(chosen, (std::vector<std::string>{"2030", "2031"}));
}

// The speed-fraction call (whole class names): every entry shows whole in
// the list, measured in the list's own font.
TEST_F(FractionEditorsTest, RangeDialogShowsWholeClassNames) {
    namespace d = ed::dlg145;
    std::vector<std::string> offered;
    for (VehClass c : index_range<VehClass>(1, kVehClassCount)) offered.push_back(ed::ClassEntry(c, 60));
    std::vector<std::string> cut;
    Shoot(ed::kDlgRangeUpdates, "dialog-145-classes", [&](DialogRecord& r) {
        auto* avail = static_cast<wxListBox*>(WxDialogs::control_window(r, d::kAvail));
        const int room = avail->GetClientSize().x;
        for (unsigned i = 0; i < avail->GetCount(); ++i) {
            int w = 0;
            avail->GetTextExtent(avail->GetString(i), &w, nullptr);
            // The list's own margins around the text.
            if (w + 12 > room) cut.push_back(avail->GetString(i).utf8_string() + " needs " + std::to_string(w + 12) + " of " + std::to_string(room));
        }
        platform::act::Click(r, platform::kIdOk);
    });
    ed::InitListBoxes("Speed Fractions", "Vehicle Classes", offered, " ");
    EXPECT_TRUE(cut.empty()) << cut.size() << " entries cut, the first: " << (cut.empty() ? "" : cut.front());
}

TEST_F(FractionEditorsTest, ApplyRangeUpdatesDialog) {
    namespace d = ed::dlg145;
    std::vector<std::string> offered;
    for (VehClass c : index_range<VehClass>(1, kVehClassCount)) offered.push_back(ed::ClassEntry(c, 28));
    unsigned avail_before = 0, avail_after = 0, to_after = 0;
    std::string title, note;
    Shoot(ed::kDlgRangeUpdates, "dialog-145", [&](DialogRecord& r) {
        title = WxDialogs::window_of(r)->GetLabel().utf8_string();
        note = Label(r, d::kNote);
        auto* avail = static_cast<wxListBox*>(WxDialogs::control_window(r, d::kAvail));
        auto* to = static_cast<wxListBox*>(WxDialogs::control_window(r, d::kTo));
        avail_before = avail->GetCount();
        platform::act::Select(r, d::kAvail, 1);
        platform::act::Select(r, d::kAvail, 2, true);
        platform::act::Click(r, d::kRight);
        avail_after = avail->GetCount();
        to_after = to->GetCount();
        platform::act::Click(r, platform::kIdOk);
    });
    const auto chosen =
        ed::InitListBoxes("Tech Group Fractions", "Vehicle Classes", offered, ed::ClassEntry(VehClass::LGV3, 28));
    EXPECT_TRUE(std::filesystem::exists(test::ScreenshotPath("dialog-145")));
    EXPECT_EQ(title, "Apply updated values for Tech Group Fractions");
    EXPECT_EQ(note, "Updates Will Be Applied to Selections in \"Apply To:\" Column.");
    EXPECT_EQ(avail_before, 20u);
    EXPECT_EQ(avail_after, 18u);
    EXPECT_EQ(to_after, 3u);
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(chosen[0].substr(0, 2), "01");
    EXPECT_EQ(chosen[1].substr(0, 2), "02");
    EXPECT_EQ(chosen[2].substr(0, 2), "03");
}

}  // namespace
}  // namespace zanto
