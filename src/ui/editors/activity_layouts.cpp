// The layouts of the activity-data editor: dialog 151 with its sub-area and
// level tabs, the fuel group and the step pictures of the detail page, and
// the three pages shown on the level tabs (147 total, 148 by class, 149 by
// class and fuel).
#include "ui/editors/activity_editor.hpp"

#include "ui/editors/step_panels.hpp"

#include <string>
#include <vector>

namespace zanto::ui::editors {

namespace {

using platform::ControlSpec;
using platform::Ctl;
using platform::DialogLayout;
using platform::KeyMode;
namespace st = platform::style;
namespace d = dlg151;

// A page of 420 by 232 must stay inside the level tab control, which is 428 by 252, so the pages
// have 8 units of width and 20 of height to spare.
constexpr int kPageW = 420, kPageH = 232;

// The list is built on the first call and the same static vector is returned afterwards. The fuel
// radios and step pictures belong to the editor itself and lie inside the tab area, because the
// detail level has no page layout among the three registered below.
const std::vector<ControlSpec>& EditorControls() {
    static const std::vector<ControlSpec> c = [] {
        std::vector<ControlSpec> v{
            {d::kAreaLine, Ctl::Static, "Area or Subareas", 8, 4, 428, 10, 0, 0, 0},
            {d::kSubAreaTabs, Ctl::Tab, "", 8, 16, 428, 24, 0, 0, 0},
            {-1, Ctl::Static, "Editing Mode", 8, 42, 60, 10, 0, 0, 0},
            {d::kUnits, Ctl::Static, "Units of data on form", 80, 42, 356, 10, st::kAlignRight, 0, 0},
            {d::kPageTabs, Ctl::Tab, "", 8, 54, 428, 252, 0, 0, 0},
            {d::kFuelGroup, Ctl::Group, "Fuel Type", 16, 80, 80, 58, 0, 0, 0},
            {d::kPetrol, Ctl::Radio, "Petrol", 24, 94, 60, 10, st::kGroupStart, 0, 0},
            {d::kDiesel, Ctl::Radio, "Diesel", 24, 108, 60, 10, 0, 0, 0},
            {d::kLpg, Ctl::Radio, "LPG", 24, 122, 60, 10, 0, 0, 0},
        };
        // The step pictures, one shown at a time in the same place.
        for (int p = d::kStepPlain; p <= d::kStepFailed; ++p)
            v.push_back(StepPanelSpec(p, static_cast<StepPanel>(p - d::kStepPlain), 104, 80, 324, 110, false));
        // Apply and Cancel start disabled because nothing is pending when the dialog opens. The
        // row at y 312 clears the tab control, which ends at 54 + 252 = 306.
        const std::vector<ControlSpec> buttons{
            {d::kApply, Ctl::Button, "Apply", 8, 312, 60, 14, st::kDisabled, 0, 0},
            {d::kCancel, Ctl::Button, "Cancel", 76, 312, 60, 14, st::kDisabled, 0, 0},
            {d::kDone, Ctl::Button, "Done", 144, 312, 60, 14, st::kDefault, 0, 0},
            {d::kCopy, Ctl::Button, "Copy with Headings", 260, 312, 84, 14, 0, 0, 0},
            {d::kPaste, Ctl::Button, "Paste Data Only", 352, 312, 84, 14, 0, 0, 0},
        };
        v.insert(v.end(), buttons.begin(), buttons.end());
        return v;
    }();
    return c;
}

// Only the revised total is an edit field; the previous total is a static text, so it can be
// compared but not typed over. The note starts hidden.
const std::vector<ControlSpec>& TotalControls() {
    static const std::vector<ControlSpec> c{
        {dlg147::kNewLabel, Ctl::Static, "Revised Total", 20, 24, 150, 10, 0, 0, 0},
        {dlg147::kNew, Ctl::Edit, "", 180, 22, 90, 12, st::kAlignRight, 0, 0},
        {dlg147::kPrevLabel, Ctl::Static, "Previous Total", 20, 44, 150, 10, 0, 0, 0},
        {dlg147::kPrevious, Ctl::Static, "", 180, 44, 90, 10, st::kAlignRight, 0, 0},
        {dlg147::kNote, Ctl::Static, "", 20, 70, 380, 20, st::kHidden, 0, 0},
    };
    return c;
}

const std::vector<ControlSpec>& ByClassControls() {
    static const std::vector<ControlSpec> c = [] {
        std::vector<ControlSpec> v;
        for (VehClass k : kVehClasses) {
            // Rows touch, as the pitch of 10 equals the field height. Class 1 stands at y 8 and
            // class 21 at 208, ending at 218, just above the note at 220; a larger pitch would run
            // into it.
            const int y = 8 + 10 * (index_value(k) - 1);
            // The ids come from dlg148::Field because they are not one run: class 13 has 1462,
            // class 14 jumps to 1555.
            v.push_back({dlg148::Field(k), Ctl::Edit, "", 220, y, 80, 10, st::kAlignRight, 0, 0});
            v.push_back({dlg148::Label(k), Ctl::Static, "", 10, y + 1, 206, 9, 0, 0, 0});
        }
        v.push_back({dlg148::kNote, Ctl::Static, "", 10, 220, 400, 12, st::kHidden, 0, 0});
        return v;
    }();
    return c;
}

const std::vector<ControlSpec>& ClassFuelControls() {
    static const std::vector<ControlSpec> c = [] {
        std::vector<ControlSpec> v{
            {dlg149::kPetrolHead, Ctl::Static, "Petrol", 220, 8, 64, 10, st::kAlignCenter, 0, 0},
            {dlg149::kDieselHead, Ctl::Static, "Diesel", 290, 8, 64, 10, st::kAlignCenter, 0, 0},
            {dlg149::kLpgHead, Ctl::Static, "LPG", 360, 8, 56, 10, st::kAlignCenter, 0, 0},
        };
        for (VehClass k : kVehClasses) {
            // The first row at y 20 clears the headings, which end at 18. Class 21 lands at 220
            // and ends at 230, which leaves 2 units of the page height.
            const int y = 20 + 10 * (index_value(k) - 1);
            v.push_back({dlg149::Label(k), Ctl::Static, "", 10, y + 1, 206, 9, 0, 0, 0});
            // Each fuel has its own id series, so ids must come from dlg149::Field. Class 14, for
            // example, has 1600 for petrol, 1571 for diesel and 1579 for LPG. The x positions
            // repeat those of the headings.
            v.push_back({dlg149::Field(k, Fuel::Petrol), Ctl::Edit, "", 220, y, 64, 10, st::kAlignRight, 0, 0});
            v.push_back({dlg149::Field(k, Fuel::Diesel), Ctl::Edit, "", 290, y, 64, 10, st::kAlignRight, 0, 0});
            v.push_back({dlg149::Field(k, Fuel::LPG), Ctl::Edit, "", 360, y, 56, 10, st::kAlignRight, 0, 0});
        }
        return v;
    }();
    return c;
}

}  // namespace

void RegisterActivityLayouts() {
    // The four layouts are registered together, so finding dialog 151 stands for all of them and a
    // repeated call does nothing.
    if (platform::FindDialogLayout(kDlgActivity)) return;
    // Enter does nothing; Escape and the close box do what Done does.
    static const DialogLayout editor{kDlgActivity, "Test Caption", 444, 332, "MS Sans Serif", 8, KeyMode::EscapeDone,
                                     false, EditorControls()};
    static const DialogLayout total{kDlgActTotal, "", kPageW, kPageH, "MS Sans Serif", 8, KeyMode::Ignore, true,
                                    TotalControls()};
    static const DialogLayout by_class{kDlgActClass, "", kPageW, kPageH, "MS Sans Serif", 8, KeyMode::Ignore, true,
                                       ByClassControls()};
    static const DialogLayout class_fuel{kDlgActClassFuel, "", kPageW, kPageH, "MS Sans Serif", 8, KeyMode::Ignore,
                                         true, ClassFuelControls()};
    // The loop runs over pointers because a braced list of the layouts themselves would copy each
    // one with its controls.
    for (const DialogLayout* l : {&editor, &total, &by_class, &class_fuel}) platform::RegisterDialogLayout(*l);
}

}  // namespace zanto::ui::editors
