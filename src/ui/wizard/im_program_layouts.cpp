// Layouts of the I/M programme editors: dialogs 156, 161 and 163.
#include "ui/wizard/im_programs.hpp"

#include <vector>

namespace zanto::ui::wizard {

namespace {

using platform::ControlSpec;
using platform::Ctl;
namespace st = platform::style;

// 240 by 172 dialog units.
const std::vector<ControlSpec>& programs_controls() {
    // Being static, the table is built on the first call and lives until the program ends, as the
    // static layout made from it does. The list runs from 10 to 230 in a dialog 240 wide, and Done
    // ends at 178 + 52 = 230 too, which leaves a margin of 10 on both sides. Reset and Cancel
    // start disabled, so the dialog's code has to enable them before they can be used.
    static const std::vector<ControlSpec> c{
        {-1, Ctl::Static, "All I/M Programs", 10, 8, 220, 10, 0, 0, 0},
        {dlg156::kList, Ctl::List, "", 10, 20, 220, 112, 0, 0, 0},
        {-1, Ctl::Static, "Double-click program to view/edit", 10, 136, 220, 10, 0, 0, 0},
        {dlg156::kReset, Ctl::Button, "Reset List to Defaults", 10, 152, 90, 14, st::kDisabled, 0, 0},
        {kIMCancel, Ctl::Button, "Cancel", 118, 152, 52, 14, st::kDisabled, 0, 0},
        {kIMDone, Ctl::Button, "Done", 178, 152, 52, 14, st::kDefault, 0, 0},
    };
    return c;
}

// 300 by 206 dialog units.
const std::vector<ControlSpec>& program_controls() {
    // The date row starts hidden, yet its place is kept: the caption below stands at 42, so
    // showing the row moves nothing. Its caption has the id 1511 because it must be shown together
    // with the month and year fields, while captions with the shared id -1 cannot be addressed
    // singly. The month's height of 100 would reach 124, across the subprogram list that begins at
    // 54; as usual in Windows dialogs, it includes the dropped list.
    static const std::vector<ControlSpec> c{
        {-1, Ctl::Static, "Description", 10, 10, 50, 10, 0, 0, 0},
        {dlg161::kDescription, Ctl::Edit, "", 64, 8, 226, 12, 0, 0, 0},
        {1511, Ctl::Static, "Statewide date", 10, 26, 50, 10, st::kHidden, 0, 0},
        {dlg161::kMonth, Ctl::Combo, "", 64, 24, 50, 100, st::kHidden, 0, 0},
        {dlg161::kYear, Ctl::Edit, "", 120, 24, 34, 12, st::kHidden | st::kDigitsOnly, 0, 0},
        {-1, Ctl::Static, "Subprograms", 10, 42, 80, 10, 0, 0, 0},
        {dlg161::kSubprogs, Ctl::List, "", 10, 54, 280, 84, 0, 0, 0},
        {kIMDelete, Ctl::Button, "Delete this I/M Program", 10, 142, 100, 14, 0, 0, 0},
        {kIMValidation, Ctl::Static, "Validation messages", 10, 160, 280, 22, 0, 0, 0},
        {kIMApply, Ctl::Button, "Apply", 112, 186, 54, 14, 0, 0, 0},
        {kIMCancel, Ctl::Button, "Cancel", 174, 186, 54, 14, 0, 0, 0},
        {kIMDone, Ctl::Button, "Done", 236, 186, 54, 14, st::kDefault, 0, 0},
    };
    return c;
}

// 470 by 276 dialog units: the programme basics on the left, the tests and
// repairs on the right, the alternative detection rates below.
const std::vector<ControlSpec>& subprog_controls() {
    namespace d = dlg163;
    // For whole numbers such as years and ages: the field takes neither a decimal point nor a
    // minus sign. Ranges, and the order of a minimum and its maximum, are not kept by the style
    // and need a check when the fields are read.
    constexpr unsigned num = st::kDigitsOnly | st::kAlignRight;
    // Leaving out kDigitsOnly also lets letters and signs in, so the text of a rate must be parsed
    // and checked when it is read.
    constexpr unsigned rate = st::kAlignRight;  // a rate takes a decimal point
    // The two upper groups end at 4 + 164 = 168 and the lower one begins at 172, so a further row
    // in either needs everything below moved down. The checks of groups 5 to 7 start hidden but
    // keep their rows at 132 and 146 inside the left group. The visual check, cost limit and both
    // mechanic effectiveness lists start disabled, as do the tamper, RSD and roadside rates; the
    // dialog's code must enable them by id before the user can set them. The two mechanic captions
    // are 18 high to hold two lines, so their lists sit 2 units lower than the caption's top.
    static const std::vector<ControlSpec> c{
        {1527, Ctl::Group, "Program Basics", 6, 4, 204, 164, 0, 0, 0},
        {-1, Ctl::Static, "Inspection Frequency", 14, 20, 80, 10, 0, 0, 0},
        {d::kFrequency, Ctl::Combo, "", 98, 18, 104, 80, 0, 0, 0},
        {-1, Ctl::Static, "Model Years", 14, 38, 80, 10, 0, 0, 0},
        {d::kMinMYr, Ctl::Edit, "", 98, 36, 34, 12, num, 0, 0},
        {-1, Ctl::Static, "to", 138, 38, 12, 10, 0, 0, 0},
        {d::kMaxMYr, Ctl::Edit, "", 152, 36, 34, 12, num, 0, 0},
        {-1, Ctl::Static, "Ages", 14, 54, 80, 10, 0, 0, 0},
        {d::kMinAge, Ctl::Edit, "", 98, 52, 34, 12, num, 0, 0},
        {-1, Ctl::Static, "to", 138, 54, 12, 10, 0, 0, 0},
        {d::kMaxAge, Ctl::Edit, "", 152, 52, 34, 12, num, 0, 0},
        {-1, Ctl::Static, "Years Before First Inspection", 14, 70, 110, 10, 0, 0, 0},
        {d::kFreeYears, Ctl::Edit, "", 152, 68, 34, 12, num, 0, 0},
        {-1, Ctl::Static, "Free Years After Pass", 14, 86, 110, 10, 0, 0, 0},
        {d::kSkip, Ctl::Edit, "", 152, 84, 34, 12, num, 0, 0},
        {d::GroupCheck(1), Ctl::Check, "Light-duty Autos", 14, 104, 90, 12, 0, 0, 0},
        {d::GroupCheck(2), Ctl::Check, "Light-duty Trucks", 14, 118, 90, 12, 0, 0, 0},
        {d::GroupCheck(3), Ctl::Check, "Medium-duty", 110, 104, 90, 12, 0, 0, 0},
        {d::GroupCheck(4), Ctl::Check, "Heavy-duty", 110, 118, 90, 12, 0, 0, 0},
        {d::GroupCheck(5), Ctl::Check, "Heavy-duty Diesel", 14, 132, 90, 12, st::kHidden, 0, 0},
        {d::GroupCheck(6), Ctl::Check, "Urban Buses", 110, 132, 90, 12, st::kHidden, 0, 0},
        {d::GroupCheck(7), Ctl::Check, "Motorcycles", 14, 146, 90, 12, st::kHidden, 0, 0},
        {1526, Ctl::Group, "Tests and Repairs", 214, 4, 250, 164, 0, 0, 0},
        {-1, Ctl::Static, "Exhaust Test", 222, 20, 110, 10, 0, 0, 0},
        {d::kExhTest, Ctl::Combo, "", 336, 18, 120, 80, 0, 0, 0},
        {-1, Ctl::Static, "Exhaust Cutpoints", 222, 38, 110, 10, 0, 0, 0},
        {d::kCutpoints, Ctl::Combo, "", 336, 36, 120, 80, 0, 0, 0},
        {-1, Ctl::Static, "Evaporative Emissions Tests", 222, 56, 110, 10, 0, 0, 0},
        {d::kEvapTest, Ctl::Combo, "", 336, 54, 120, 80, 0, 0, 0},
        {-1, Ctl::Static, "Visual/Functional Checks", 222, 74, 110, 10, 0, 0, 0},
        {d::kVisual, Ctl::Combo, "", 336, 72, 120, 80, st::kDisabled, 0, 0},
        {-1, Ctl::Static, "Cost Limits", 222, 92, 110, 10, 0, 0, 0},
        {d::kCostLimit, Ctl::Combo, "", 336, 90, 120, 80, st::kDisabled, 0, 0},
        {-1, Ctl::Static, "Mechanic Inspection Effectiveness", 222, 108, 110, 18, 0, 0, 0},
        {d::kInspEff, Ctl::Combo, "", 336, 110, 120, 80, st::kDisabled, 0, 0},
        {-1, Ctl::Static, "Mechanic Repair Effectiveness", 222, 132, 110, 18, 0, 0, 0},
        {d::kRepairEff, Ctl::Combo, "", 336, 134, 120, 80, st::kDisabled, 0, 0},
        {1542, Ctl::Group, "Alternative Detection", 6, 172, 458, 48, 0, 0, 0},
        {-1, Ctl::Static, "Change of Ownership Rate", 14, 188, 104, 10, 0, 0, 0},
        {d::kCOORate, Ctl::Edit, "", 120, 186, 34, 12, rate, 0, 0},
        {-1, Ctl::Static, "Min Age", 14, 204, 104, 10, 0, 0, 0},
        {d::kCOOMinAge, Ctl::Edit, "", 120, 202, 34, 12, num, 0, 0},
        {-1, Ctl::Static, "Tamper ID Rate", 172, 188, 64, 10, 0, 0, 0},
        {d::kTDRate, Ctl::Edit, "", 238, 186, 34, 12, rate | st::kDisabled, 0, 0},
        {-1, Ctl::Static, "RSD ID Rate", 172, 204, 64, 10, 0, 0, 0},
        {d::kRSDRate, Ctl::Edit, "", 238, 202, 34, 12, rate | st::kDisabled, 0, 0},
        {-1, Ctl::Static, "Random Roadside ID Rate", 292, 188, 104, 10, 0, 0, 0},
        {d::kRoadsideRate, Ctl::Edit, "", 400, 186, 34, 12, rate | st::kDisabled, 0, 0},
        {kIMDelete, Ctl::Button, "Delete this I/M Subprogram", 6, 226, 110, 14, 0, 0, 0},
        {kIMValidation, Ctl::Static, "Validation messages", 122, 224, 342, 28, 0, 0, 0},
        {kIMApply, Ctl::Button, "Apply", 284, 256, 54, 14, 0, 0, 0},
        {kIMCancel, Ctl::Button, "Cancel", 346, 256, 54, 14, 0, 0, 0},
        {kIMDone, Ctl::Button, "Done", 408, 256, 54, 14, st::kDefault, 0, 0},
    };
    return c;
}

}  // namespace

// Must run before one of these dialogs is loaded by its number. The layouts are static like the
// control tables they are built from, so both remain valid for as long as the dialogs can be
// opened.
void RegisterIMProgramLayouts() {
    // Only the dialogs' own buttons end them: Enter, Escape and the close box do nothing.
    using platform::KeyMode;
    // With keys ignored, the default style on Done does not make Enter press it. The interim
    // constants dialog differs here, as it uses the standard key mode.
    static const platform::DialogLayout programs{kDlgIMPrograms, "I/M Programs", 240, 172, "MS Sans Serif", 8,
                                                 KeyMode::Ignore, false, programs_controls()};
    // The size is written out by hand and not derived from the table. A control moved past 300 by
    // 206 would be cut off, so both have to be changed together; the lowest buttons now end at 186
    // + 14 = 200.
    static const platform::DialogLayout program{kDlgIMProgram, "I/M Program", 300, 206, "MS Sans Serif", 8,
                                                KeyMode::Ignore, false, program_controls()};
    // The same holds here: the groups reach 464 of 470 across, and the buttons end at 256 + 14 =
    // 270 of 276 down.
    static const platform::DialogLayout subprog{kDlgIMSubprog, "I/M Subprogram", 470, 276, "MS Sans Serif", 8,
                                                KeyMode::Ignore, false, subprog_controls()};
    platform::RegisterDialogLayout(programs);
    platform::RegisterDialogLayout(program);
    platform::RegisterDialogLayout(subprog);
}

}  // namespace zanto::ui::wizard
