// The technology-fraction and speed-fraction editors opened from the pages
// of the scenario editor on a copy of an example: an exhaust edit and a
// pasted speed-fraction edit applied, Finish, Save As; the saved file holds
// both edits and the program runs it.
#include "ui/wizard/wizard_fixture.hpp"

#include "data/tg_fractions.hpp"
#include "engine/factors/speed_bins.hpp"
#include "scenario/scen_file_writer.hpp"
#include "ui/editors/speed_frac_editor.hpp"
#include "ui/editors/tech_frac_editor.hpp"

#include <sstream>
#include <string>
#include <vector>

namespace zanto::test {
namespace {

using namespace ui::wizard;
namespace ed = ui::editors;
namespace d = ui::editors::dlg144;

// Applying an edit changes the global fraction tables, which outlive the test. They are loaded
// again once the base fixture has finished, so that later tests start from the built-in values.
class TechFracWalkTest : public WizardFixture {
protected:
    void TearDown() override {
        WizardFixture::TearDown();
        data::Load_Exh_TG_Fracs();
        data::Load_Evap_TG_Fracs();
    }
};

TEST_F(TechFracWalkTest, ExhaustAndSpeedFractionEditsAppliedFinishedAndSaved) {
    TempDir dir;
    const std::string saved = dir.file("edited.inp");
    // An ASSERT that fails inside a helper returns from that helper alone; this wrapper makes the
    // test itself stop as well.
    ASSERT_NO_FATAL_FAILURE(OpenCopyOf(dir, "territory-annual.inp"));
    ASSERT_TRUE(platform::act::Select(page(1), dlg127::kList, 1));
    ASSERT_TRUE(click(1, dlg127::kEdit));
    // The guard allows at most eight clicks, so a page that doesn't advance ends in the check
    // below and not in an endless loop. Page 4 is left by Edit Constants, the others by Next.
    for (int guard = 0; guard < 8 && current() < 5; ++guard)
        ASSERT_TRUE(click(current(), current() == 4 ? nav::kEditConstants : nav::kNext)) << current();
    ASSERT_EQ(current(), 5);

    // The script fills these in while the dialog runs. The class starts at kNoVehClass, so the
    // check after the click also shows that the script got that far.
    VehClass veh_class = kNoVehClass;
    int model_year = 0, group = 0;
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
        // Apply has to come before Done, which is disabled while an edit is pending.
        ASSERT_TRUE(platform::act::Click(r, d::kApply));
        ASSERT_TRUE(platform::act::Click(r, d::kDone));
    });
    ASSERT_TRUE(click(5, ed::kBtnExhTech));
    ASSERT_TRUE(IsVehClass(veh_class));
    EXPECT_FLOAT_EQ(data::EXH_TG_FRAC()(group, model_year, veh_class), moved_to);

    // On to the profiles page: class 2's speed fractions copied, two
    // hundredths of hour 8 moved from its fullest bin to the next, pasted
    // back and applied.
    for (int guard = 0; guard < 8 && current() < 9; ++guard) ASSERT_TRUE(click(current(), nav::kNext)) << current();
    ASSERT_EQ(current(), 9);
    namespace sd = ui::editors::dlg143;
    // Bins count from 1, so 0 means that no row has been picked yet.
    int full_bin = 0;
    float full_share = 0.0f;
    side.dialogs.script(ed::kDlgSpeedFrac, [&](platform::DialogRecord& r) {
        ASSERT_TRUE(platform::act::Select(r, sd::kClass, 2));
        ASSERT_TRUE(platform::act::Click(r, sd::kCopy));
        std::string t;
        side.clipboard.get_text(t);
        std::vector<std::vector<std::string>> rows;
        std::istringstream in(t);
        std::string line;
        std::getline(in, line);  // the heading line
        while (std::getline(in, line)) {
            // getline removes the line feed but leaves the carriage return, which would otherwise
            // stick to the last field.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Skips a blank line, or one that starts with a zero byte, so neither is counted as a
            // row.
            if (line.empty() || line[0] == '\0') continue;
            std::vector<std::string> f;
            std::istringstream ls(line);
            for (std::string x; std::getline(ls, x, '\t');) f.push_back(x);
            // With the heading gone, field 0 is hour 1 and field 7 is hour 8.
            f.erase(f.begin());  // the row heading
            rows.push_back(f);
        }
        ASSERT_EQ(rows.size(), 18u);
        // Stops one row short of the last, so the chosen bin has a next one to take the share.
        for (std::size_t k = 0; k + 1 < rows.size(); ++k)
            if (std::stof(rows[k][7]) > full_share) {
                full_share = std::stof(rows[k][7]);
                full_bin = static_cast<int>(k) + 1;
            }
        ASSERT_GE(full_share, 0.02f);
        rows[static_cast<std::size_t>(full_bin - 1)][7] = std::to_string(full_share - 0.02f);
        // full_bin counts from 1, so used as an index from 0 it points to the row after the
        // fullest. What one row loses the other gains, and the hour's total stays the same.
        rows[static_cast<std::size_t>(full_bin)][7] = std::to_string(std::stof(rows[static_cast<std::size_t>(full_bin)][7]) + 0.02f);
        std::string data;
        for (const auto& f : rows) {
            for (std::size_t h = 0; h < f.size(); ++h) data += (h ? "\t" : "") + f[h];
            data += "\r\n";
        }
        side.clipboard.put_raw(data);
        // The answer must be queued before the clicks that follow, as the question comes up while
        // they are handled.
        headless().boxes.script({platform::BoxAnswer::Yes});
        ASSERT_TRUE(platform::act::Click(r, sd::kPaste));
        ASSERT_TRUE(platform::act::Click(r, sd::kApply));
        ASSERT_TRUE(platform::act::Click(r, sd::kDone));
    });
    ASSERT_TRUE(click(9, ed::kBtnSpeedFracs));
    ASSERT_NE(full_bin, 0);
    // The fractions went through text and back, so they are compared with a small tolerance.
    EXPECT_NEAR(engine::SPDFRAC_AVG()(full_bin, Hour{8}, index_from<VehClass>(2), 1), full_share - 0.02f, 1e-4f);
    ASSERT_NO_FATAL_FAILURE(FinishToList());
    ASSERT_NO_FATAL_FAILURE(SaveAsAndReadBack(saved));
    const scenario::ScenRec* s1 = Member(1);
    ASSERT_NE(s1, nullptr);
    bool found = false;
    for (const auto& e : s1->wis)
        if (e.item_type == 9 && e.applies_to.veh_class == index_value(veh_class) &&
            e.applies_to.myr_index == model_year - 1964)
            found = true;
    EXPECT_TRUE(found) << "the saved file holds the exhaust edit";
    const scenario::WISItem* speeds = nullptr;
    for (const auto& e : s1->wis)
        if (e.item_type == 7 && e.applies_to.veh_class == 2) speeds = &e;
    ASSERT_NE(speeds, nullptr) << "the saved file holds the speed-fraction edit";
    ASSERT_TRUE(speeds->array.has_value());
    EXPECT_EQ(speeds->int_value, 5);
    // The saved values are flat, with 18 bins for an hour and the bin running fastest. Hour 8
    // starts after seven such blocks, at 126, so bin 3 would be at 2 + 126 = 128.
    EXPECT_NEAR(speeds->array->values[static_cast<std::size_t>(full_bin - 1 + 18 * 7)], full_share - 0.02f, 1e-4f);

    EXPECT_TRUE(BatchRuns(dir.path(), "edited.inp"));
}

}  // namespace
}  // namespace zanto::test
