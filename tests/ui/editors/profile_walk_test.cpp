// The diurnal profile editor opened from page 137 of the scenario editor on a
// copy of an example: an Annual temperature profile spread over the months,
// then July alone after the season was changed, Finish, Save As; the saved
// file holds the edits and the program runs it.
#include "ui/wizard/wizard_fixture.hpp"

#include "data/climate_tables.hpp"
#include "engine/activity/area_average.hpp"
#include "scenario/scen_file_writer.hpp"
#include "ui/editors/profile_editor.hpp"

#include <map>

namespace zanto::test {
namespace {

using namespace ui::wizard;
namespace ed = ui::editors;
namespace d = ui::editors::dlg146;

class ProfileWalkTest : public WizardFixture {
protected:
    // Next until page 9 (137), which holds the profile buttons.
    void to_profiles() {
        for (int guard = 0; guard < 9 && current() < 9; ++guard)
            ASSERT_TRUE(click(current(), current() == 4 ? nav::kEditConstants : nav::kNext)) << current();
        ASSERT_EQ(current(), 9);
    }
    // Back to page 2 through the tab set and the season chosen there (1..12,
    // 13 Annual).
    void choose_season(int entry) {
        ASSERT_TRUE(platform::act::TabClick(EditorState().tab_set, dlg141::kTabs, 2));
        ASSERT_EQ(current(), 2);
        ASSERT_TRUE(platform::act::Select(page(2), dlg128::kSeason, entry));
    }
    static std::string field(platform::DialogRecord& r, int i) {
        std::string t;
        platform::DialogGetText(r, d::Field(i), t);
        return t;
    }
};

TEST_F(ProfileWalkTest, AnnualAndMonthlyTemperatureEditsSavedAndRun) {
    TempDir dir;
    const std::string saved = dir.file("edited.inp");
    ASSERT_NO_FATAL_FAILURE(OpenCopyOf(dir, "territory-annual.inp"));
    ASSERT_TRUE(platform::act::Select(page(1), dlg127::kList, 1));
    ASSERT_TRUE(click(1, dlg127::kEdit));
    to_profiles();
    ASSERT_TRUE(enabled(9, ed::kBtnTemp));
    // Info tells that the weather edits hold for every calendar year.
    boxes();
    ASSERT_TRUE(click(9, ed::kBtnProfileInfo));
    EXPECT_EQ(boxes(), std::vector<std::string>{ed::ProfileInfoText()});

    // Annual: hour 0000 raised by one degree; the months follow.
    float annual_before = 0.0f, july_before = 0.0f;
    std::string month_line;
    side.dialogs.script(ed::kDlgProfile, [&](platform::DialogRecord& r) {
        const ed::ProfileEditState& s = ed::ProfileState();
        EXPECT_EQ(s.season, 15);
        EXPECT_TRUE(s.averaged);
        annual_before = s.values[0];
        july_before = (engine::AREA1_TEMP()(Hour{1}, Season::Jul) - 32.0f) * 5.0f / 9.0f;
        platform::DialogGetText(r, d::kMonthLine, month_line);
        ASSERT_TRUE(platform::act::Focus(r, d::Field(1), true));
        ASSERT_TRUE(platform::act::ReplaceText(r, d::Field(1), std::to_string(annual_before + 1.0f)));
        ASSERT_TRUE(platform::act::Focus(r, d::Field(1), false));
        ASSERT_TRUE(platform::act::Click(r, d::kApply));
        ASSERT_TRUE(platform::act::Click(r, d::kDone));
    });
    ASSERT_TRUE(click(9, ed::kBtnTemp));
    EXPECT_EQ(month_line, "Month: Annual");
    const float july_spread = (engine::AREA1_TEMP()(Hour{1}, Season::Jul) - 32.0f) * 5.0f / 9.0f;
    EXPECT_NEAR(july_spread, july_before + 1.0f, 0.01f);
    EXPECT_EQ(engine::EditorStep().season, 15);

    // July alone: hour 1200 set to 31.5.
    choose_season(7);
    to_profiles();
    side.dialogs.script(ed::kDlgProfile, [&](platform::DialogRecord& r) {
        EXPECT_EQ(ed::ProfileState().season, 7);
        ASSERT_TRUE(platform::act::Focus(r, d::Field(13), true));
        ASSERT_TRUE(platform::act::ReplaceText(r, d::Field(13), "31.5"));
        ASSERT_TRUE(platform::act::Focus(r, d::Field(13), false));
        ASSERT_TRUE(platform::act::Click(r, d::kApply));
        EXPECT_EQ(field(r, 13), "31.5");
        ASSERT_TRUE(platform::act::Click(r, d::kDone));
    });
    ASSERT_TRUE(click(9, ed::kBtnTemp));
    EXPECT_EQ(engine::EditorStep().season, 7);

    // The scenario goes back to its Annual season before it is finished.
    choose_season(13);
    ASSERT_TRUE(click(2, nav::kNext));
    ASSERT_TRUE(enabled(current(), nav::kFinish));
    ASSERT_NO_FATAL_FAILURE(FinishToList());

    // Read back: one temperature edit per month (the file holds degrees C
    // under its metric switch), July's with the typed noon value.
    ASSERT_NO_FATAL_FAILURE(SaveAsAndReadBack(saved));
    const scenario::ScenRec* s1 = Member(1);
    ASSERT_NE(s1, nullptr);
    EXPECT_TRUE(s1->season(Season::Annual));
    std::map<int, const scenario::WISItem*> by_month;
    for (const auto& e : s1->wis)
        if (e.item_type == 1) by_month[e.applies_to.season] = &e;
    ASSERT_EQ(by_month.size(), 12u);
    EXPECT_EQ(by_month.begin()->first, 1);
    EXPECT_EQ(by_month.rbegin()->first, 12);
    const scenario::WISItem& july = *by_month.at(7);
    ASSERT_TRUE(july.array.has_value());
    ASSERT_EQ(july.array->size(), 24u);
    EXPECT_NEAR(july.array->values[12], 31.5f, 1e-3f);
    EXPECT_NEAR(july.array->values[0], july_spread, 1e-3f);

    EXPECT_TRUE(BatchRuns(dir.path(), "edited.inp"));
}

}  // namespace
}  // namespace zanto::test
