// The diurnal profile dialog through the dialog layer: what an opening shows
// for each kind, the field check, the range tool typed into its boxes, the
// tab that snaps back while an edit is pending, Apply into the editor's step
// record, Cancel, the refused Apply, copy and paste, Info and Done.
#include "ui/editors/profile_editor.hpp"

#include "profile_fixture.hpp"

#include "data/climate_tables.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/activity/editor_prep.hpp"
#include "scenario/areas.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/wis_store.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/edit_buttons.hpp"
#include "ui/editors/pending_close.hpp"

#include <functional>

using namespace zanto;
using namespace zanto::ui::editors;
namespace d = zanto::ui::editors::dlg146;
namespace ie = zanto::ui::dlg138;
using platform::DialogRecord;
using test::F;

namespace {

std::string text(const DialogRecord& r, int id) {
    std::string t;
    platform::DialogGetText(r, id, t);
    return t;
}
std::string tab_label(const DialogRecord& r, int tab) {
    std::string t;
    platform::DialogGetText(r, d::kTabs, t, tab);
    return t;
}
bool enabled(const DialogRecord& r, int id) {
    bool v = false;
    platform::DialogGetLogical(r, id, v, platform::kAttrEnabled);
    return v;
}
bool visible(const DialogRecord& r, int id) { return platform::DialogIsVisible(r, id); }
int selected_tab(const DialogRecord& r) {
    int v = 0;
    platform::DialogGetInt(r, d::kTabs, v, platform::kAttrState);
    return v;
}

class ProfileEditor : public test::FlatWeatherFixture {
protected:
    void SetUp() override {
        test::FlatWeatherFixture::SetUp();
        scenario::ScenRec& s = scenario::EditScen();
        scenario::InitScenRec(s);
        scenario::InitScenDefaults(s);
        set_step(7);
    }
    void TearDown() override {
        scenario::InitScenRec(scenario::EditScen());
        engine::EditorStep() = RunPosition{};
        test::FlatWeatherFixture::TearDown();
    }
    // The whole territory by sub-area (69 tabs).
    static void by_sub_area() {
        scenario::ScenRec& s = scenario::EditScen();
        s.area_method = 1;
        s.area_type = 1;
        s.area_number = 0;
        set_step(engine::EditorStep().season);
    }
    // The editor's step record as the scenario editor leaves it on page 137.
    static void set_step(int season) {
        const scenario::ScenRec& s = scenario::EditScen();
        RunPosition& p = engine::EditorStep();
        p = RunPosition{};
        p.scenario = 1;
        p.cal_year = 2020;
        p.season = season;
        p.area_method = s.area_method;
        p.area_type = s.area_type;
        p.area_number = s.area_number;
    }
    // Opens the kind's dialog from its page button and runs body in it; the
    // dialog is closed with Done when the body leaves it open.
    void run(ProfileKind kind, std::function<void(DialogRecord&)> body) {
        bool ran = false;
        side.dialogs.script(kDlgProfile, [&](DialogRecord& r) {
            ran = true;
            body(r);
            if (!r.running()) return;
            if (ui::EditPending()) {
                EXPECT_TRUE(platform::act::Click(r, d::kCancel));
            }
            EXPECT_TRUE(platform::act::Click(r, d::kDone));
        });
        DialogRecord page;
        switch (kind) {
            case ProfileKind::Temperature: EditTempProfileCB(page, kBtnTemp, platform::kReasonClicked); break;
            case ProfileKind::Humidity: EditRHProfileCB(page, kBtnHumid, platform::kReasonClicked); break;
            case ProfileKind::Rvp: EditRVPProfileCB(page, kBtnRvp, platform::kReasonClicked); break;
        }
        EXPECT_TRUE(ran);
    }
    // Types a value into field i and leaves it, as a user does.
    static void type_value(DialogRecord& r, int i, std::string_view v) {
        ASSERT_TRUE(platform::act::Focus(r, d::Field(i), true));
        ASSERT_TRUE(platform::act::ReplaceText(r, d::Field(i), v));
        ASSERT_TRUE(platform::act::Focus(r, d::Field(i), false));
    }
    // The no-pending buttons: Apply and Cancel off, Done, Copy and Paste on.
    static void expect_clean(const DialogRecord& r) {
        EXPECT_FALSE(enabled(r, d::kApply));
        EXPECT_FALSE(enabled(r, d::kCancel));
        EXPECT_TRUE(enabled(r, d::kDone));
        EXPECT_TRUE(enabled(r, d::kCopy));
        EXPECT_TRUE(enabled(r, d::kPaste));
    }
    static void expect_pending(const DialogRecord& r) {
        EXPECT_TRUE(enabled(r, d::kApply));
        EXPECT_TRUE(enabled(r, d::kCancel));
        EXPECT_FALSE(enabled(r, d::kDone));
        EXPECT_FALSE(enabled(r, d::kCopy));
        EXPECT_FALSE(enabled(r, d::kPaste));
    }
    // Scripts the next input-error dialog: its lines kept, then Use Default.
    void use_default_next() {
        side.dialogs.script(ui::kDlgInputError, [this](DialogRecord& r) {
            errors.push_back(text(r, ie::kLine1) + "|" + text(r, ie::kLine2) + "|" + text(r, ie::kLine3));
            platform::act::Click(r, ie::kUseDefault);
        });
    }
    std::vector<std::string> errors;
};

TEST_F(ProfileEditor, OpeningShowsTheKind) {
    struct Case {
        ProfileKind kind;
        const char* title;
        const char* group;
        const char* month;
        const char* first_label;
        const char* last_label;  // of field 15
        int picture;
        int editor_kind;
    };
    const Case cases[] = {
        {ProfileKind::Temperature, "Diurnal Temperature Profile", "Temperatures (C)", "Month: July", "0000", "1400",
         d::kPicTemp, 2},
        {ProfileKind::Humidity, "Diurnal Relative Humidity Profile", "Relative Humidity (%)", "Month: July", "0000",
         "1400", d::kPicHumid, 4},
        {ProfileKind::Rvp, "Diurnal Reid Vapor Pressure (RVP) Profile", "RVP (kPa)", "Month: July      Year: 2020",
         "Jan", "Ann", d::kPicRvp, 6},
    };
    engine::AREA1_RVP()(Season::Jul, 2020) = 10.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        run(c.kind, [&](DialogRecord& r) {
            const bool rvp = c.kind == ProfileKind::Rvp;
            EXPECT_EQ(r.title(), c.title);
            EXPECT_EQ(ui::EditorKind(), c.editor_kind);
            EXPECT_EQ(text(r, d::kAreaLine).rfind("Area: ", 0), 0u) << text(r, d::kAreaLine);
            EXPECT_GT(text(r, d::kAreaLine).size(), 6u);
            EXPECT_EQ(text(r, d::kMonthLine), c.month);
            EXPECT_EQ(text(r, d::kAveragingLine).rfind("VKT-Weighted Average of ", 0), 0u);
            EXPECT_EQ(text(r, d::kGroup), c.group);
            EXPECT_EQ(text(r, d::kColumnHead), rvp ? "Month" : "Hour");
            EXPECT_EQ(text(r, d::Label(1)), c.first_label);
            EXPECT_EQ(text(r, d::Label(15)), c.last_label);
            for (int p : {d::kPicTemp, d::kPicHumid, d::kPicRvp}) EXPECT_EQ(visible(r, p), p == c.picture) << p;
            // One tab, labelled with the area's title.
            int tabs = 0;
            platform::DialogGetInt(r, d::kTabs, tabs, platform::kAttrCount);
            EXPECT_EQ(tabs, 1);
            EXPECT_EQ(tab_label(r, 1), text(r, d::kAreaLine).substr(6));
            expect_clean(r);
            EXPECT_EQ(visible(r, d::kRangeTick), !rvp);
            EXPECT_EQ(visible(r, d::kRangeNote), !rvp);
            EXPECT_EQ(visible(r, d::Field(24)), !rvp);
            EXPECT_FALSE(enabled(r, d::kLower));
            if (rvp) {
                // Only July is editable; it shows kPa.
                for (int i = 1; i <= 15; ++i) EXPECT_EQ(enabled(r, d::Field(i)), i == 7) << i;
                EXPECT_EQ(text(r, d::Field(7)), "68.9");
                EXPECT_EQ(text(r, d::Field(1)), "62.1");
            } else {
                EXPECT_EQ(text(r, d::Field(24)), c.kind == ProfileKind::Temperature ? "20.0" : "50.0");
                EXPECT_TRUE(enabled(r, d::Field(24)));
            }
        });
    }
}

TEST_F(ProfileEditor, FieldCheckAndThePendingState) {
    run(ProfileKind::Temperature, [&](DialogRecord& r) {
        // 41 is out of bounds: dialog 138 names the field; Use Default gives
        // the stored value back.
        use_default_next();
        type_value(r, 3, "41");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Temperature (C)"), std::string::npos) << errors[0];
        EXPECT_EQ(text(r, d::Field(3)), "20.0");
        expect_pending(r);
        ASSERT_TRUE(platform::act::Click(r, d::kCancel));
        expect_clean(r);
        // 20.04 over 20.0: equal at one decimal, nothing stored, yet pending.
        type_value(r, 4, "20.04");
        EXPECT_EQ(text(r, d::Field(4)), "20.04");
        EXPECT_FLOAT_EQ(ProfileState().values[3], 20.0f);
        expect_pending(r);
        // A clearly new value is taken and shown with one decimal.
        type_value(r, 5, "33.55");
        EXPECT_NEAR(ProfileState().values[4], 33.55f, 1e-5f);
        EXPECT_EQ(text(r, d::Field(5)), "33.5");
        // Done cannot be pressed while an edit is pending.
        EXPECT_FALSE(platform::act::Click(r, d::kDone));
        platform::act::ClearIgnored();
        ASSERT_TRUE(platform::act::Click(r, d::kCancel));
        EXPECT_EQ(text(r, d::Field(5)), "20.0");
        EXPECT_EQ(text(r, d::Field(4)), "20.0");
    });
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(scenario::EditScen().wis.empty()) << "Cancel records nothing";
    EXPECT_NEAR(engine::AREA1_TEMP()(Hour{5}, Season::Jul), F(20.0f), 1e-4f);
}

TEST_F(ProfileEditor, RangeToolTypedIntoItsBoxes) {
    run(ProfileKind::Temperature, [&](DialogRecord& r) {
        ASSERT_TRUE(platform::act::Click(r, d::kRangeTick));
        EXPECT_TRUE(enabled(r, d::kLower));
        EXPECT_TRUE(enabled(r, d::kRangeValue));
        ASSERT_TRUE(platform::act::ReplaceText(r, d::kLower, "18"));
        ASSERT_TRUE(platform::act::ReplaceText(r, d::kUpper, "6"));
        expect_clean(r);
        ASSERT_TRUE(platform::act::ReplaceText(r, d::kRangeValue, "15"));
        for (int i = 1; i <= 24; ++i) EXPECT_EQ(text(r, d::Field(i)), i >= 7 && i <= 19 ? "15.0" : "20.0") << i;
        expect_pending(r);
        // The fill needs a new constant: the upper hour typed again fills nothing.
        ASSERT_TRUE(platform::act::ReplaceText(r, d::kUpper, "3"));
        EXPECT_EQ(text(r, d::Field(4)), "20.0");
        ASSERT_TRUE(platform::act::Click(r, d::kCancel));
        EXPECT_FALSE(ui::GetCtlCheck(r, d::kRangeTick));
        EXPECT_FALSE(enabled(r, d::kLower));
        EXPECT_EQ(text(r, d::kLower), " ");

        // An hour out of 0..23 asks once and shows the hour the box held
        // (its default, 9); the constant then fills from it.
        ASSERT_TRUE(platform::act::Click(r, d::kRangeTick));
        ASSERT_TRUE(platform::act::ReplaceText(r, d::kLower, "9"));
        ASSERT_TRUE(platform::act::ReplaceText(r, d::kUpper, "14"));
        use_default_next();
        ASSERT_TRUE(platform::act::ReplaceText(r, d::kLower, "30"));
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(text(r, d::kLower), "9");
        ASSERT_TRUE(platform::act::ReplaceText(r, d::kRangeValue, "30"));
        for (int i = 1; i <= 24; ++i) EXPECT_EQ(text(r, d::Field(i)), i >= 10 && i <= 15 ? "30.0" : "20.0") << i;
    });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Lower Range"), std::string::npos) << errors[0];
}

// The humidity range tool typed key by key: 150 is told beside the box and
// leaves the hours and the buttons as they were; 55.5 then fills the hours
// whole and Apply stores it.
TEST_F(ProfileEditor, RangeConstantTypedKeyByKey) {
    run(ProfileKind::Humidity, [&](DialogRecord& r) {
        ASSERT_TRUE(platform::act::Click(r, d::kRangeTick));
        ASSERT_TRUE(platform::act::ReplaceText(r, d::kLower, "10"));
        ASSERT_TRUE(platform::act::ReplaceText(r, d::kUpper, "14"));
        ASSERT_TRUE(platform::act::Type(r, d::kRangeValue, "150"));
        EXPECT_EQ(text(r, d::kRangeNote), "150 is outside 0 to 100 (Relative Humidity (%)): no hour changed");
        for (int i = 1; i <= 24; ++i) EXPECT_EQ(text(r, d::Field(i)), "50.0") << i;
        expect_clean(r);
        ASSERT_TRUE(platform::act::ReplaceText(r, d::kRangeValue, ""));
        EXPECT_EQ(text(r, d::kRangeNote), "");
        ASSERT_TRUE(platform::act::Type(r, d::kRangeValue, "55.5"));
        EXPECT_EQ(text(r, d::kRangeNote), "");
        for (int i = 1; i <= 24; ++i) EXPECT_EQ(text(r, d::Field(i)), i >= 11 && i <= 15 ? "55.5" : "50.0") << i;
        expect_pending(r);
        ASSERT_TRUE(platform::act::Click(r, d::kApply));
        EXPECT_EQ(text(r, d::kRangeNote), "");
    });
    EXPECT_EQ(engine::AREA1_RH()(Hour{11}, Season::Jul), 55.5f);
    EXPECT_EQ(engine::AREA1_RH()(Hour{15}, Season::Jul), 55.5f);
    EXPECT_EQ(engine::AREA1_RH()(Hour{16}, Season::Jul), 50.0f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ProfileEditor, ApplyOnTheSecondTabWritesThatSubAreaIntoTheStepRecord) {
    by_sub_area();
    const auto& list = scenario::AreaLoopList();
    run(ProfileKind::Temperature, [&](DialogRecord& r) {
        int tabs = 0;
        platform::DialogGetInt(r, d::kTabs, tabs, platform::kAttrCount);
        EXPECT_EQ(tabs, 69);
        EXPECT_EQ(text(r, d::kAveragingLine), "Data By Sub-area For 69 Sub-areas");
        // A value typed on tab 1: the tab cannot change.
        type_value(r, 1, "25");
        ASSERT_TRUE(platform::act::TabClick(r, d::kTabs, 2));
        EXPECT_EQ(selected_tab(r), 1);
        ASSERT_TRUE(platform::act::Click(r, d::kCancel));
        ASSERT_TRUE(platform::act::TabClick(r, d::kTabs, 2));
        EXPECT_EQ(selected_tab(r), 2);
        EXPECT_EQ(ProfileState().sub_area, list.at(2));
        for (int i = 1; i <= 24; ++i) type_value(r, i, "25");
        ASSERT_TRUE(platform::act::Click(r, d::kApply));
        expect_clean(r);
        EXPECT_EQ(text(r, d::Field(24)), "25.0");
    });
    const int a2 = list.at(2);
    const int a1 = list.at(1);
    EXPECT_NEAR(data::TEMP_PROFILE()(Hour{24}, Season::Jul, SubArea{a2}), F(25.0f), 1e-4f);
    EXPECT_NEAR(data::TEMP_PROFILE()(Hour{24}, Season::Jul, SubArea{a1}), F(20.0f), 1e-4f);
    const auto& wis = scenario::EditScen().wis;
    ASSERT_EQ(wis.size(), 1u);
    EXPECT_EQ(wis[0].item_type, 1);
    EXPECT_EQ(wis[0].applies_to.season, 7);
    EXPECT_EQ(wis[0].applies_to.sub_area, a2);
    // The step record keeps the fields the editor set.
    EXPECT_EQ(engine::EditorStep().sub_area, a2);
    EXPECT_EQ(engine::EditorStep().season, 7);
    EXPECT_EQ(engine::EditorStep().cal_year, 2020);
}

TEST_F(ProfileEditor, AveragedHumidityAndTheAnnualSpread) {
    set_step(1);
    run(ProfileKind::Humidity, [&](DialogRecord& r) {
        type_value(r, 2, "60");
        ASSERT_TRUE(platform::act::Click(r, d::kApply));
    });
    EXPECT_FLOAT_EQ(engine::AREA1_RH()(Hour{2}, Season::Jan), 60.0f);
    ASSERT_EQ(scenario::EditScen().wis.size(), 1u);
    EXPECT_EQ(scenario::EditScen().wis[0].item_type, 3);
    // The step record names Sub-Area 0; the edit is keyed by the area.
    EXPECT_EQ(engine::EditorStep().sub_area, 0);
    EXPECT_EQ(scenario::EditScen().wis[0].applies_to.area_method, scenario::EditScen().area_method);

    // Annual temperature: six months at 38 and six at 10 at one hour, target
    // 35; the field then shows the stored mean.
    scenario::EditScen().wis.clear();
    for (int k = 1; k <= 12; ++k) engine::AREA1_TEMP()(Hour{1}, index_from<Season>(k)) = F(k <= 6 ? 38.0f : 10.0f);
    set_step(15);
    run(ProfileKind::Temperature, [&](DialogRecord& r) {
        EXPECT_EQ(text(r, d::kMonthLine), "Month: Annual");
        EXPECT_EQ(text(r, d::Field(1)), "24.0");
        type_value(r, 1, "35");
        ASSERT_TRUE(platform::act::Click(r, d::kApply));
        EXPECT_EQ(text(r, d::Field(1)), "35.0");
        EXPECT_NEAR(ProfileState().values[0], 34.991f, 0.001f);
    });
    EXPECT_EQ(scenario::EditScen().wis.size(), 12u);
    EXPECT_EQ(engine::EditorStep().season, 15);
}

TEST_F(ProfileEditor, ApplyRefusedWhenTheListIsFull) {
    auto& wis = scenario::EditScen().wis;
    while (static_cast<int>(wis.size()) < scenario::kWISListMax)
        ASSERT_TRUE(scenario::WIS_LinkAtTail(wis, scenario::WISItem{}));
    run(ProfileKind::Rvp, [&](DialogRecord& r) {
        type_value(r, 7, "70");
        ASSERT_TRUE(platform::act::Click(r, d::kApply));
        expect_pending(r);
        EXPECT_EQ(text(r, d::Field(7)), "70.0");
        ASSERT_TRUE(platform::act::Click(r, d::kCancel));
        EXPECT_EQ(text(r, d::Field(7)), "62.1");
    });
    EXPECT_FLOAT_EQ(engine::AREA1_RVP()(Season::Jul, 2020), 9.0f);
    EXPECT_EQ(static_cast<int>(wis.size()), scenario::kWISListMax);
    EXPECT_EQ(engine::EditorStep().sub_area, -1) << "the step record is left as it was";
    bool told = false;
    for (const auto& b : test::headless().boxes.records())
        if (b.request.text.find("Too many data edits") != std::string::npos) told = true;
    for (const std::string& l : test::headless().console.lines())
        if (l.find("Too many data edits") != std::string::npos) told = true;
    EXPECT_TRUE(told);
}

TEST_F(ProfileEditor, CopyAndPaste) {
    engine::AREA1_RH()(Hour{3}, Season::Jul) = 61.5f;
    run(ProfileKind::Humidity, [&](DialogRecord& r) {
        ASSERT_TRUE(platform::act::Click(r, d::kCopy));
        std::string clip;
        ASSERT_EQ(platform::clipboard().get_text(clip), platform::Clipboard::Read::Ok);
        const std::string head = clip.substr(0, clip.find("\r\n"));
        EXPECT_EQ(head.rfind("Relative Humidit\t", 0), 0u) << head;
        EXPECT_NE(head.find("\t2300"), std::string::npos);
        EXPECT_NE(clip.find("61.5"), std::string::npos);

        // A row with a value over 100 is refused: nothing changes.
        std::string row;
        for (int i = 1; i <= 24; ++i) row += (i == 24 ? "101" : "55") + std::string(i < 24 ? "\t" : "\r\n");
        side.clipboard.put_raw(row);
        ASSERT_TRUE(platform::act::Click(r, d::kPaste));
        EXPECT_EQ(text(r, d::Field(1)), "50.0");
        expect_clean(r);
        // Within the bounds the row is taken and awaits Apply.
        row.replace(row.rfind("101"), 3, "99");
        side.clipboard.put_raw(row);
        ASSERT_TRUE(platform::act::Click(r, d::kPaste));
        EXPECT_EQ(text(r, d::Field(1)), "55.0");
        EXPECT_EQ(text(r, d::Field(24)), "99.0");
        expect_pending(r);
        ASSERT_TRUE(platform::act::Click(r, d::kApply));
        expect_clean(r);
    });
    EXPECT_FLOAT_EQ(engine::AREA1_RH()(Hour{24}, Season::Jul), 99.0f);
    bool warned = false;
    for (const auto& b : test::headless().boxes.records())
        if (b.request.text.find("Relative Humidity (%)") != std::string::npos) warned = true;
    for (const std::string& l : test::headless().console.lines())
        if (l.find("Relative Humidity (%)") != std::string::npos) warned = true;
    EXPECT_TRUE(warned) << "the refused paste is reported";
}

TEST_F(ProfileEditor, PageButtonsAndInfo) {
    DialogRecord page;
    BindProfilePage(page);  // an unloaded page takes no bindings and does not fail
    ProfileInfoCB(page, kBtnProfileInfo, platform::kReasonClicked);
    const auto boxes = test::headless().boxes.records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].request.text, ProfileInfoText());
    EXPECT_NE(boxes[0].request.text.find("calendar\r\nyear.  Hence"), std::string::npos);
    // Other reasons open nothing.
    EditTempProfileCB(page, kBtnTemp, platform::kReasonFocusIn);
    EditRVPProfileCB(page, kBtnRvp, platform::kReasonChanged);
    // Without a prepared year and season the click opens nothing and says so.
    struct Case {
        int cal_year, season;
    };
    for (const Case c : {Case{-1, 7}, Case{2020, -1}, Case{2041, 7}, Case{2020, 16}}) {
        set_step(c.season);
        engine::EditorStep().cal_year = c.cal_year;
        test::headless().boxes.clear();
        EditRHProfileCB(page, kBtnHumid, platform::kReasonClicked);
        const auto shown = test::headless().boxes.records();
        ASSERT_EQ(shown.size(), 1u) << c.cal_year << " " << c.season;
        EXPECT_NE(shown[0].request.text.find("No calendar year and season"), std::string::npos);
    }
}

// A typed temperature not applied: Escape and the close box ask before they
// drop it, and Yes closes the editor with nothing recorded.
TEST_F(ProfileEditor, EscapeWithAValueNotAppliedAsksBeforeDroppingIt) {
    run(ProfileKind::Temperature, [&](DialogRecord& r) {
        type_value(r, 5, "33.5");
        test::ExpectCloseAsksAboutThePendingEdit(r, [&] { return ui::EditPending() && text(r, d::Field(5)) == "33.5"; });
    });
    EXPECT_TRUE(scenario::EditScen().wis.empty());
    EXPECT_NEAR(engine::AREA1_TEMP()(Hour{5}, Season::Jul), F(20.0f), 1e-4f);
}

}  // namespace
