// The diurnal profile editor's model: loading the averaged area or a
// sub-area, the field check through the input-error dialog, the range tool,
// paste, Apply with the Annual spreads, and the data edits Apply records.
#include "ui/editors/profile_model.hpp"

#include "profile_fixture.hpp"

#include "data/climate_tables.hpp"
#include "engine/activity/area_average.hpp"
#include "scenario/areas.hpp"
#include "scenario/scen_list.hpp"
#include "ui/dialogs/control_helpers.hpp"

#include <cmath>
#include <algorithm>
#include <limits>

using namespace zanto;
using namespace zanto::ui::editors;
using scenario::WISAppliesTo;
namespace d = zanto::ui::dlg138;
using test::F;

namespace {

class ProfileModel : public test::FlatWeatherFixture {
protected:
    void SetUp() override {
        test::FlatWeatherFixture::SetUp();
        scenario::InitScenDefaults(scen);
    }
    // A scenario of the whole state by sub-area (69 tabs), or the averaged
    // territory.
    void by_sub_area() {
        scen.area_method = 1;
        scen.area_type = 1;
        scen.area_number = 0;
    }
    WISAppliesTo context(int season) const {
        WISAppliesTo c;
        c.scen_no = 1;
        c.cal_year = 2020;
        c.season = season;
        c.area_method = scen.area_method;
        c.area_type = scen.area_type;
        c.area_number = scen.area_number;
        return c;
    }
    ProfileEditState& open(ProfileKind kind, int season) {
        ctx = context(season);
        OpenProfileState(st, kind, scen, ctx);
        return st;
    }
    // Scripts the next dialog 138: its first line kept, then Use Default.
    void use_default_next() {
        side.dialogs.script(ui::kDlgInputError, [this](platform::DialogRecord& r) {
            lines.push_back(r.control(d::kLine1)->text);
            platform::act::Click(r, d::kUseDefault);
        });
    }
    scenario::ScenRec scen;
    WISAppliesTo ctx;
    ProfileEditState st;
    std::vector<std::string> lines;
};

TEST_F(ProfileModel, OpensAveragedOrBySubArea) {
    engine::AREA1_TEMP()(Hour{5}, Season::Jul) = F(30.0f);
    open(ProfileKind::Temperature, 7);
    EXPECT_TRUE(st.averaged);
    EXPECT_EQ(st.editor_kind, 2);
    EXPECT_EQ(st.tab_count, 1);
    EXPECT_EQ(st.sub_area, 0);
    EXPECT_NEAR(st.values[4], 30.0f, 1e-4f);
    EXPECT_NEAR(st.values[0], 20.0f, 1e-4f);
    EXPECT_FALSE(st.pending);

    by_sub_area();
    data::RH_PROFILE()(Hour{1}, Season::Jul, SubArea{2}) = 70.0f;
    open(ProfileKind::Humidity, 7);
    EXPECT_FALSE(st.averaged);
    EXPECT_EQ(st.editor_kind, 5);
    EXPECT_EQ(st.tab_count, 69);
    EXPECT_EQ(st.sub_area, 1);
    EXPECT_FLOAT_EQ(st.values[0], 50.0f);
    ASSERT_TRUE(SelectProfileTab(st, 2));
    EXPECT_EQ(st.sub_area, 2);
    EXPECT_FLOAT_EQ(st.values[0], 70.0f);
    // No tab change while a value is being typed.
    ProfileFieldChanged(st);
    EXPECT_FALSE(SelectProfileTab(st, 1));
    EXPECT_EQ(st.current_tab, 2);
}

TEST_F(ProfileModel, FieldCheck) {
    open(ProfileKind::Temperature, 7);
    // 41 is above the temperature maximum: the dialog names the field, Use
    // Default keeps the previous value.
    use_default_next();
    ProfileFieldFocus(st);
    ProfileFieldChanged(st);
    EXPECT_FLOAT_EQ(ProfileFieldLeft(st, 3, 41.0f), 20.0f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Temperature (C)"), std::string::npos) << lines[0];
    EXPECT_FLOAT_EQ(st.values[2], 20.0f);
    // 20.04 over 20.0 shows the same at one decimal: nothing stored, but the
    // edit is pending.
    open(ProfileKind::Temperature, 7);
    st.values[3] = 20.0f;
    ProfileFieldFocus(st);
    ProfileFieldChanged(st);
    ProfileFieldLeft(st, 4, 20.04f);
    EXPECT_FLOAT_EQ(st.values[3], 20.0f);
    EXPECT_TRUE(st.pending);
    // An accepted value is taken; leaving a field never changed does nothing.
    ProfileFieldFocus(st);
    ProfileFieldChanged(st);
    EXPECT_FLOAT_EQ(ProfileFieldLeft(st, 5, 33.5f), 33.5f);
    EXPECT_FLOAT_EQ(st.values[4], 33.5f);
    ProfileFieldFocus(st);
    EXPECT_FLOAT_EQ(ProfileFieldLeft(st, 6, 39.0f), 20.0f);
    EXPECT_EQ(lines.size(), 1u);
    // The RVP field name carries the month, padded.
    EXPECT_EQ(ProfileFieldName(ProfileKind::Rvp, 7), "RVP (kPa) July     ");
}

TEST_F(ProfileModel, RangeTool) {
    open(ProfileKind::Temperature, 7);
    ProfileRangeTicked(st);
    EXPECT_FALSE(ProfileRangeText(st, true, 1, "18", "", "", nullptr, nullptr));
    EXPECT_FALSE(ProfileRangeText(st, true, 2, "18", "6", ""));
    EXPECT_TRUE(ProfileRangeText(st, true, 3, "18", "6", "15"));
    for (int f = 1; f <= 24; ++f)
        EXPECT_FLOAT_EQ(st.values[static_cast<std::size_t>(f - 1)], f >= 7 && f <= 19 ? 15.0f : 20.0f) << f;
    EXPECT_TRUE(st.pending);

    // Lower 0 and value 30 first, then the upper hour digit by digit: the
    // first digit fills 0..2, the second fills nothing more.
    open(ProfileKind::Temperature, 7);
    ProfileRangeTicked(st);
    EXPECT_FALSE(ProfileRangeText(st, true, 1, "0", "", ""));
    EXPECT_FALSE(ProfileRangeText(st, true, 3, "0", "", "30"));
    EXPECT_TRUE(ProfileRangeText(st, true, 2, "0", "2", "30"));
    EXPECT_FALSE(ProfileRangeText(st, true, 2, "0", "23", "30"));
    for (int f = 1; f <= 24; ++f)
        EXPECT_FLOAT_EQ(st.values[static_cast<std::size_t>(f - 1)], f <= 3 ? 30.0f : 20.0f) << f;

    // An hour out of 0..23 goes through the range dialog under "Lower Range",
    // whose default is the hour the box held.
    EXPECT_FALSE(ProfileRangeText(st, true, 1, "5", "23", "30"));
    use_default_next();
    int shown = -1;
    ProfileRangeText(st, true, 1, "24", "23", "30", &shown);
    EXPECT_EQ(shown, 5);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Your input of 24 for Lower Range"), std::string::npos) << lines[0];

    // A cleared hour box reads 0, which is in range: no dialog, and 0 stays.
    lines.clear();
    open(ProfileKind::Temperature, 7);
    ProfileRangeTicked(st);
    shown = -1;
    EXPECT_FALSE(ProfileRangeText(st, true, 2, "", "", "", nullptr, &shown));
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(lines.empty());
    // An unreadable hour cannot be read as an integer; it keeps the hour the
    // box held, and a box blanked since (Cancel) held none: 0.
    ProfileRangeText(st, true, 2, "", "9", "", nullptr, &shown);
    use_default_next();
    ProfileRangeText(st, true, 2, "", "9x", "", nullptr, &shown);
    EXPECT_EQ(shown, 9);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Your input for Upper Range"), std::string::npos) << lines[0];
    ProfileCancel(st);
    use_default_next();
    ProfileRangeText(st, true, 2, "", "x", "", nullptr, &shown);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(lines.size(), 2u);
}

// The constant typed key by key over hours 10 to 14 (fields 11 to 15):
// each key fills the hours anew from where the typing began, so they hold
// the number the box shows, within the kind's own bounds (humidity 0 to
// 100); a text that is not such a number takes back what its earlier keys
// filled, says why, and leaves the pending state as it was.
TEST_F(ProfileModel, RangeConstantIsTakenWholeWithinTheKindsBounds) {
    struct Case {
        ProfileKind kind;
        const char* typed;  // the keys; a '<' takes the last one back
        float hours;        // the value of hours 10 to 14 after them
        const char* note;   // what the note holds ("" none)
        bool pending;
    };
    const Case cases[] = {
        {ProfileKind::Humidity, "55.5", 55.5f, "", true},
        {ProfileKind::Humidity, "100", 100.0f, "", true},
        {ProfileKind::Temperature, "18.75", 18.75f, "", true},
        {ProfileKind::Humidity, "150", 50.0f, "150 is outside 0 to 100 (Relative Humidity (%))", false},
        {ProfileKind::Temperature, "41", 20.0f, "41 is outside 0 to 40 (Temperature (C))", false},
        {ProfileKind::Humidity, "55,5", 50.0f, "\"55,5\" is not a number", false},
        {ProfileKind::Humidity, "55.5<<<<", 50.0f, "", false},
        {ProfileKind::Humidity, "150<", 15.0f, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        open(c.kind, 7);
        ProfileRangeTicked(st);
        ProfileRangeText(st, true, 1, "10", "", "");
        ProfileRangeText(st, true, 2, "10", "14", "");
        std::string box;
        for (const char* k = c.typed; *k; ++k) {
            if (*k == '<') box.pop_back();
            else box += *k;
            ProfileRangeText(st, true, 3, "10", "14", box);
        }
        const float other = c.kind == ProfileKind::Humidity ? 50.0f : 20.0f;
        for (int f = 1; f <= 24; ++f)
            EXPECT_FLOAT_EQ(st.values[static_cast<std::size_t>(f - 1)], f >= 11 && f <= 15 ? c.hours : other) << f;
        if (*c.note) EXPECT_NE(st.range_note.find(c.note), std::string::npos) << st.range_note;
        else EXPECT_EQ(st.range_note, "");
        EXPECT_EQ(st.pending, c.pending);
    }
    EXPECT_TRUE(lines.empty()) << "the constant asks nothing";

    // A refused constant after a typed field keeps the field's value and the
    // pending state; a constant typed after the hours changed starts anew,
    // keeping the earlier fill.
    open(ProfileKind::Humidity, 7);
    ProfileFieldFocus(st);
    ProfileFieldChanged(st);
    ProfileFieldLeft(st, 12, 60.0f);
    ProfileRangeTicked(st);
    ProfileRangeText(st, true, 1, "10", "", "");
    ProfileRangeText(st, true, 2, "10", "14", "");
    for (const char* box : {"1", "15", "150"}) ProfileRangeText(st, true, 3, "10", "14", box);
    EXPECT_FLOAT_EQ(st.values[11], 60.0f);
    EXPECT_FLOAT_EQ(st.values[10], 50.0f);
    EXPECT_TRUE(st.pending);
    EXPECT_TRUE(ProfileRangeText(st, true, 3, "10", "14", "70"));
    ProfileRangeText(st, true, 1, "20", "14", "70");
    EXPECT_TRUE(ProfileRangeText(st, true, 3, "20", "14", "80"));
    EXPECT_FLOAT_EQ(st.values[13], 70.0f) << "hour 13 of the first fill";
    EXPECT_FLOAT_EQ(st.values[14], 80.0f);
    EXPECT_FLOAT_EQ(st.values[20], 80.0f);
    EXPECT_FLOAT_EQ(st.values[21], 50.0f);
}

TEST_F(ProfileModel, PasteRefusesValuesOutsideTheKind) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        ProfileKind kind;
        float bad;
    };
    const Case cases[] = {{ProfileKind::Temperature, nan}, {ProfileKind::Temperature, inf},
                          {ProfileKind::Temperature, 40.5f}, {ProfileKind::Temperature, -0.5f},
                          {ProfileKind::Humidity, 100.5f}, {ProfileKind::Rvp, 43.0f}, {ProfileKind::Rvp, 97.0f}};
    for (const Case& c : cases) {
        open(c.kind, 7);
        const auto before = st.values;
        std::array<float, 24> row{};
        row.fill(c.kind == ProfileKind::Rvp ? 60.0f : 30.0f);
        row[static_cast<std::size_t>(ProfileValueCount(c.kind) - 1)] = c.bad;
        EXPECT_FALSE(ProfilePasteValues(st, row)) << c.bad;
        EXPECT_EQ(st.values, before);
        EXPECT_FALSE(st.pending);
        row[static_cast<std::size_t>(ProfileValueCount(c.kind) - 1)] = ProfileMax(c.kind);
        EXPECT_TRUE(ProfilePasteValues(st, row));
        EXPECT_TRUE(st.pending);
        // No second paste over a pending edit.
        EXPECT_FALSE(ProfilePasteValues(st, row));
    }
}

TEST_F(ProfileModel, ApplyWritesTheCurrentTabAndRecordsTheEdit) {
    by_sub_area();
    open(ProfileKind::Temperature, 7);
    ASSERT_TRUE(SelectProfileTab(st, 2));
    st.values.fill(25.0f);
    st.pending = true;
    ASSERT_TRUE(ProfileApply(st, scen, ctx));
    EXPECT_NEAR(data::TEMP_PROFILE()(Hour{1}, Season::Jul, SubArea{2}), F(25.0f), 1e-4f);
    EXPECT_NEAR(data::TEMP_PROFILE()(Hour{1}, Season::Jul, SubArea{1}), F(20.0f), 1e-4f);
    EXPECT_NEAR(data::TEMP_PROFILE()(Hour{1}, Season::Jun, SubArea{2}), F(20.0f), 1e-4f);
    ASSERT_EQ(scen.wis.size(), 1u);
    EXPECT_EQ(scen.wis[0].item_type, 1);
    EXPECT_EQ(scen.wis[0].applies_to.season, 7);
    EXPECT_EQ(scen.wis[0].applies_to.sub_area, 2);
    EXPECT_EQ(ctx.sub_area, 2);
    EXPECT_FALSE(st.pending);
    // Cancel brings the stored values back.
    st.values.fill(10.0f);
    st.pending = true;
    ProfileCancel(st);
    EXPECT_NEAR(st.values[0], 25.0f, 1e-4f);
    EXPECT_EQ(scen.wis.size(), 1u);

    scen.area_method = 3;
    scen.area_type = 4;
    scen.area_number = 38;
    open(ProfileKind::Humidity, 1);
    st.values[0] = 60.0f;
    ASSERT_TRUE(ProfileApply(st, scen, ctx));
    EXPECT_FLOAT_EQ(engine::AREA1_RH()(Hour{1}, Season::Jan), 60.0f);
    ASSERT_EQ(scen.wis.size(), 2u);
    EXPECT_EQ(scen.wis[1].item_type, 3);
    EXPECT_EQ(scen.wis[1].applies_to.season, 1);
    EXPECT_EQ(ctx.sub_area, 0);
    EXPECT_EQ(ctx.season, 1);
}

TEST_F(ProfileModel, ApplyRefusedWithoutRoomChangesNothing) {
    open(ProfileKind::Temperature, 7);
    while (static_cast<int>(scen.wis.size()) < scenario::kWISListMax)
        ASSERT_TRUE(scenario::WIS_LinkAtTail(scen.wis, scenario::WISItem{}));
    st.values.fill(30.0f);
    st.pending = true;
    EXPECT_FALSE(ProfileApply(st, scen, ctx));
    EXPECT_NEAR(engine::AREA1_TEMP()(Hour{1}, Season::Jul), F(20.0f), 1e-4f);
    EXPECT_EQ(static_cast<int>(scen.wis.size()), scenario::kWISListMax);
    EXPECT_TRUE(st.pending);
    EXPECT_EQ(ctx.sub_area, -1);
    bool told = false;
    for (const std::string& l : test::headless().console.lines())
        if (l.find("Too many data edits. Max: 32768") != std::string::npos) told = true;
    for (const auto& r : test::headless().boxes.records())
        if (r.request.text.find("Too many data edits. Max: 32768") != std::string::npos) told = true;
    EXPECT_TRUE(told) << "the store's message";
}

TEST_F(ProfileModel, AnnualSpreads) {
    // 20 everywhere, target 25: the first pass lifts the months, the second
    // finds no gap.
    std::array<std::array<float, 15>, 24> m{};
    for (auto& row : m) row.fill(20.0f);
    std::array<float, 24> targets{};
    targets.fill(20.0f);
    targets[3] = 25.0f;
    EXPECT_EQ(SpreadAnnualHours(m, targets, 0.0f, 40.0f, 0.004f), 2);
    EXPECT_FLOAT_EQ(m[3][6], 25.0f);
    EXPECT_FLOAT_EQ(m[4][6], 20.0f);

    // Six months at 38, six at 10, target 35: ten passes, about 34.991.
    std::array<float, 15> one{};
    for (int k = 0; k < 12; ++k) one[static_cast<std::size_t>(k)] = k < 6 ? 38.0f : 10.0f;
    one[14] = 24.0f;
    EXPECT_EQ(SpreadAnnual(one, 35.0f, 0.0f, 40.0f, 0.004f), 10);
    EXPECT_NEAR(one[14], 34.991f, 0.0006f);
    EXPECT_FLOAT_EQ(one[0], 40.0f);
}

TEST_F(ProfileModel, AnnualTemperatureApplyStoresTwelveMonths) {
    for (int k = 1; k <= 12; ++k) engine::AREA1_TEMP()(Hour{1}, index_from<Season>(k)) = F(k <= 6 ? 38.0f : 10.0f);
    engine::AREA1_TEMP()(Hour{1}, Season::Annual) = F(24.0f);
    open(ProfileKind::Temperature, 15);
    // No edit yet: the Annual slot was prepared as the monthly mean.
    EXPECT_NEAR(st.values[0], 24.0f, 1e-3f);
    st.values[0] = 35.0f;
    st.pending = true;
    ASSERT_TRUE(ProfileApply(st, scen, ctx));
    // The field shows what was stored.
    EXPECT_NEAR(st.values[0], 34.991f, 0.001f);
    EXPECT_NEAR((engine::AREA1_TEMP()(Hour{1}, Season::Annual) - 32.0f) * 5.0f / 9.0f, 34.991f, 0.001f);
    EXPECT_NEAR(st.values[1], 20.0f, 1e-3f);
    ASSERT_EQ(scen.wis.size(), 12u);
    for (int k = 1; k <= 12; ++k) {
        EXPECT_EQ(scen.wis[static_cast<std::size_t>(k - 1)].item_type, 1);
        EXPECT_EQ(scen.wis[static_cast<std::size_t>(k - 1)].applies_to.season, k);
    }
    EXPECT_EQ(ctx.season, 15);
}

TEST_F(ProfileModel, RvpApply) {
    // Six months at 96 kPa, six at 80; Annual target 95: about 94.993.
    for (int k = 1; k <= 12; ++k)
        engine::AREA1_RVP()(index_from<Season>(k), 2020) = (k <= 6 ? 96.0f : 80.0f) * kPsiPerKpa;
    open(ProfileKind::Rvp, 15);
    EXPECT_EQ(st.editor_kind, 6);
    st.values[14] = 95.0f;
    st.values[2] = 50.0f;  // a disabled slot: the Annual apply drops it
    st.pending = true;
    ASSERT_TRUE(ProfileApply(st, scen, ctx));
    EXPECT_NEAR(st.values[14], 94.993f, 0.001f);
    EXPECT_NEAR(st.values[0], 96.0f, 1e-3f);
    EXPECT_NEAR(engine::AREA1_RVP()(Season::Mar, 2020) * kKpaPerPsi, 96.0f, 1e-3f);
    ASSERT_EQ(scen.wis.size(), 1u);
    EXPECT_EQ(scen.wis[0].item_type, 5);
    EXPECT_EQ(scen.wis[0].applies_to.cal_year, 2020);
    EXPECT_EQ(ctx.season, 15);
    EXPECT_EQ(ctx.sub_area, 0);

    // A month's apply: the slots not changed keep their stored psi exactly,
    // however often they are applied.
    const float kept = 9.1234f;
    engine::AREA1_RVP()(Season::Jan, 2020) = kept;
    open(ProfileKind::Rvp, 3);
    for (int i = 0; i < 3; ++i) {
        st.values[2] = 70.0f + static_cast<float>(i);
        ASSERT_TRUE(ProfileApply(st, scen, ctx));
    }
    EXPECT_EQ(engine::AREA1_RVP()(Season::Jan, 2020), kept);
    EXPECT_NEAR(engine::AREA1_RVP()(Season::Mar, 2020), 72.0f * kPsiPerKpa, 1e-6f);
    EXPECT_EQ(scen.wis.size(), 1u);  // the same edit of the year, updated
    EXPECT_EQ(ctx.season, 3);
}

}  // namespace

namespace {

TEST_F(ProfileModel, DialogTexts) {
    open(ProfileKind::Rvp, 7);
    EXPECT_EQ(ProfileDialogTitle(ProfileKind::Rvp), "Diurnal Reid Vapor Pressure (RVP) Profile");
    EXPECT_EQ(ProfileMonthLine(st), "Month: July      Year: 2020");
    EXPECT_EQ(ProfileAveragingLine(st), "VKT-Weighted Average of 1 Sub-areas");
    EXPECT_EQ(ProfileFieldLabel(ProfileKind::Rvp, 15), "Ann");
    EXPECT_EQ(ProfileFieldLabel(ProfileKind::Rvp, 13), "N/A");
    // The copy: "RVP (kPa)" in the corner, Jan..Ann, one row of 15 values.
    const std::string text = ProfileCopyText(st);
    const std::size_t eol = text.find("\r\n");
    ASSERT_NE(eol, std::string::npos);
    const std::string head = text.substr(0, eol);
    EXPECT_EQ(head.rfind("RVP (kPa)", 0), 0u) << head;
    EXPECT_NE(head.find("\tJan\t"), std::string::npos);
    EXPECT_EQ(head.substr(head.size() - 4), "\tAnn");
    std::string row = text.substr(eol + 2);
    EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 15);

    by_sub_area();
    open(ProfileKind::Temperature, 1);
    EXPECT_EQ(ProfileMonthLine(st), "Month: January");
    EXPECT_EQ(ProfileAveragingLine(st), "Data By Sub-area For 69 Sub-areas");
    EXPECT_EQ(ProfileFieldLabel(ProfileKind::Temperature, 1), "0000");
    EXPECT_EQ(ProfileFieldLabel(ProfileKind::Temperature, 24), "2300");
    EXPECT_EQ(ProfileGroupCaption(ProfileKind::Humidity).substr(0, 16), "Relative Humidit");
    const std::string info = ProfileInfoText();
    EXPECT_EQ(std::count(info.begin(), info.end(), '\n'), 6);
    EXPECT_NE(info.find("humidity are \r\nedited"), std::string::npos);
}

}  // namespace
