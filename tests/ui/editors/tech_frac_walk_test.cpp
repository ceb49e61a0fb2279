// The technology-fraction editor opened from the technology page of the
// scenario editor on a copy of an example: an exhaust edit applied, Finish,
// Save As; the saved file holds the edit and the program runs it.
#include "ui/wizard/wizard_fixture.hpp"

#include "data/tg_fractions.hpp"
#include "scenario/scen_file_writer.hpp"
#include "ui/editors/tech_frac_editor.hpp"

#include <cstdlib>
#include <filesystem>

#include <sys/wait.h>

namespace zanto::test {
namespace {

using namespace ui::wizard;
namespace ed = ui::editors;
namespace d = ui::editors::dlg144;
namespace fs = std::filesystem;

class TechFracWalkTest : public WizardFixture {
protected:
    void TearDown() override {
        WizardFixture::TearDown();
        data::Load_Exh_TG_Fracs();
        data::Load_Evap_TG_Fracs();
    }
};

TEST_F(TechFracWalkTest, ExhaustEditAppliedFinishedAndSaved) {
    TempDir dir;
    const std::string name = "territory-annual.inp";
    fs::copy_file(fs::path(ZANTO_SOURCE_DIR) / "examples" / name, dir.path() / name);
    const std::string saved = dir.file("edited.inp");
    OpenFile(dir.file(name));
    ASSERT_TRUE(platform::act::Select(page(1), dlg127::kList, 1));
    ASSERT_TRUE(click(1, dlg127::kEdit));
    for (int guard = 0; guard < 8 && current() < 5; ++guard)
        ASSERT_TRUE(click(current(), current() == 4 ? nav::kEditConstants : nav::kNext)) << current();
    ASSERT_EQ(current(), 5);

    int veh_class = 0, model_year = 0, group = 0;
    float moved_to = 0.0f;
    side.dialogs.script(ed::kDlgTechFrac, [&](platform::DialogRecord& r) {
        const ed::TechFracEditState& s = ed::TechFracState();
        ASSERT_GE(s.count, 2);
        veh_class = s.veh_class;
        model_year = s.model_year;
        // Half a percent from the first group to the second: the total stays 100.
        const float f1 = s.fracs[0], f2 = s.fracs[1];
        ASSERT_GE(f1, 0.5f);
        group = s.groups[1];
        moved_to = f2 + 0.5f;
        platform::act::ReplaceText(r, d::FracBox(1), std::to_string(f1 - 0.5f));
        platform::act::Focus(r, d::FracBox(1), false);
        platform::act::ReplaceText(r, d::FracBox(2), std::to_string(moved_to));
        platform::act::Focus(r, d::FracBox(2), false);
        ASSERT_TRUE(platform::act::Click(r, d::kApply));
        ASSERT_TRUE(platform::act::Click(r, d::kDone));
    });
    ASSERT_TRUE(click(5, ed::kBtnExhTech));
    ASSERT_NE(veh_class, 0);
    EXPECT_FLOAT_EQ(data::EXH_TG_FRAC()(group, model_year, index_from<VehClass>(veh_class)), moved_to);
    ASSERT_TRUE(click(current(), nav::kFinish));
    ASSERT_EQ(current(), 1);
    EXPECT_TRUE(es().SetEdited);
    side.file_dialogs.script(saved);
    ASSERT_TRUE(click(1, dlg127::kSaveAs));
    ASSERT_TRUE(fs::exists(saved));
    wz::CloseScenTabs();

    ResetSet();
    ASSERT_TRUE(scenario::Read_Scenario_File(saved));
    const scenario::ScenRec* s1 = scenario::MemberScenarioList(scenario::ScenList(), 1);
    ASSERT_NE(s1, nullptr);
    bool found = false;
    for (const auto& e : s1->wis)
        if (e.item_type == 9 && e.applies_to.veh_class == veh_class &&
            e.applies_to.myr_index == model_year - 1964)
            found = true;
    EXPECT_TRUE(found) << "the saved file holds the exhaust edit";

#ifdef NDEBUG
    const std::string cmd = "cd '" + dir.path().string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" +
                            std::string(ZANTO_EXE) + "' -BATCH edited.inp > run.txt 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << read_file(dir.path() / "run.txt").substr(0, 2000);
#endif
}

}  // namespace
}  // namespace zanto::test
