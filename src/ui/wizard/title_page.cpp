// The title page's callback (title, model years, vehicle classes) and dialog
// 153, the vehicle-class selection. The page changes only its controls and
// its work flags; the wizard copies them into the scenario when it leaves
// the page.
#include "core/text.hpp"
#include "scenario/class_titles.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/selections.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/placement.hpp"
#include "ui/wizard/im_schedules.hpp"
#include "ui/wizard/wizard.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <algorithm>
#include <string>

namespace zanto::ui::wizard {

namespace {

using platform::ControlSpec;
using platform::Ctl;
using platform::DialogLayout;
namespace st = platform::style;

// Classes 17 to 21 keep real controls in this state, so loops over the class boxes address them
// like the others although the user can neither see nor click them.
constexpr unsigned kOff = st::kHidden | st::kDisabled;

// Two columns of class boxes.
#define ZANTO_CLASS_BOX(cls, caption, styles)                                                          \
    ControlSpec {                                                                                       \
        dlg153::kClassBoxes[(cls) - 1], Ctl::Check, caption, (cls) <= 11 ? 10 : 182,                    \
            8 + 14 * (((cls) - 1) % 11), 166, 12, styles, 0, 0                                          \
    }

// Classes 1 to 11 fill the left column and the rest the right one, 14 units a row: class 11 lands
// at x 10, y 148 and class 12 at x 182, y 8. RunVehClassDialog sets the class captions and the
// summary anew before the dialog is shown.
constexpr ControlSpec kVehClassSel[] = {
    ZANTO_CLASS_BOX(1, "PC", 0),    ZANTO_CLASS_BOX(2, "TAXI", 0),  ZANTO_CLASS_BOX(3, "LGV3", 0),
    ZANTO_CLASS_BOX(4, "LGV4", 0),  ZANTO_CLASS_BOX(5, "LGV6", 0),  ZANTO_CLASS_BOX(6, "HGV7", 0),
    ZANTO_CLASS_BOX(7, "HGV8", 0),  ZANTO_CLASS_BOX(8, "PLB", 0),   ZANTO_CLASS_BOX(9, "PV4", 0),
    ZANTO_CLASS_BOX(10, "PV5", 0),  ZANTO_CLASS_BOX(11, "NFB6", 0), ZANTO_CLASS_BOX(12, "NFB7", 0),
    ZANTO_CLASS_BOX(13, "NFB8", 0), ZANTO_CLASS_BOX(14, "FBSD", 0), ZANTO_CLASS_BOX(15, "FBDD", 0),
    ZANTO_CLASS_BOX(16, "MCY", 0),  ZANTO_CLASS_BOX(17, "P1", kOff), ZANTO_CLASS_BOX(18, "P2", kOff),
    ZANTO_CLASS_BOX(19, "P3", kOff), ZANTO_CLASS_BOX(20, "P4", kOff), ZANTO_CLASS_BOX(21, "P5", kOff),
    {dlg153::kResetAll, Ctl::Button, "Reset to All", 10, 166, 60, 14, 0, 0, 0},
    {dlg153::kSummary, Ctl::Static, "5 of 16 vehicle classes selected", 80, 168, 240, 10, 0, 0, 0},
    {platform::kIdOk, Ctl::Button, "&OK", 120, 186, 50, 14, st::kDefault, 0, 0},
    {platform::kIdCancel, Ctl::Button, "&Cancel", 180, 186, 50, 14, 0, 0, 0},
};
#undef ZANTO_CLASS_BOX
constexpr DialogLayout kVehClassLayout{kDlgVehClassSel, "Vehicle Class Selection", 356, 206, "MS Sans Serif", 8,
                                       platform::KeyMode::Standard, false, kVehClassSel};

constexpr std::string_view kLongTitleNote = "In Zanto Impact Rate reports, titles over 40 characters will be truncated!";

// True for an empty set as well, since only a cleared flag ends the loop early.
template <class Flags>
bool AllSet(const Flags& f) {
    for (bool b : f.raw())
        if (!b) return false;
    return true;
}

template <class Flags>
bool SameFlags(const Flags& a, const Flags& b) {
    return std::ranges::equal(a.raw(), b.raw());
}


// The check box of a class in dialog 153.
int ClassBox(VehClass c) { return dlg153::kClassBoxes[static_cast<std::size_t>(index_value(c) - 1)]; }

// The class flags shown in dialog 153 while it runs.
scenario::VehFlags& DialogFlags() {
    // One object serves all runs of the dialog. RunVehClassDialog refills it from the boxes before
    // the modal loop, so nothing of an earlier, cancelled run shows.
    static scenario::VehFlags f;
    return f;
}

void ShowTitleNote(DialogRecord& page, std::string_view title) {
    // Trailing blanks do not count: 38 letters and five blanks leave the note hidden, 41 letters
    // show it.
    if (TrimRight(title).size() > 40) {
        platform::DialogSetText(page, dlg129::kLongNote, kLongTitleNote);
        ShowCtl(page, dlg129::kLongNote);
    } else {
        HideCtl(page, dlg129::kLongNote);
    }
}

std::string PageTitle(DialogRecord& page) {
    std::string t;
    platform::DialogGetText(page, dlg129::kTitle, t);
    // Only the returned copy is cut; the control keeps its text unless the caller writes the copy
    // back.
    if (t.size() > 100) t.resize(100);
    return t;
}

// A class name as a box caption: an ampersand of the name is shown as one,
// not taken as the box's access key.
std::string Caption(std::string_view name) {
    std::string c;
    for (char ch : name) {
        if (ch == '&') c += '&';
        c += ch;
    }
    return c;
}

// Takes the flags from the controls, not from stored state, so the dialog's summary and its result
// on OK follow the same boxes.
void ReadClassBoxes(DialogRecord& rec, scenario::VehFlags& flags) {
    for (VehClass c : kVehClasses) flags(c) = GetCtlCheck(rec, ClassBox(c));
}

// Works on the boxes alone and changes WorkData only after OK; Cancel, or a dialog that fails to
// load, leaves the classes as they were.
void RunVehClassDialog() {
    DialogRecord rec;
    if (!platform::DialogLoad(kDlgVehClassSel, rec)) return;
    platform::DialogSetCallback(rec, kDlgVehClassSel, CenterDlgInit);
    for (int box : dlg153::kClassBoxes) platform::DialogSetCallback(rec, box, VehClassCallBack);
    platform::DialogSetCallback(rec, dlg153::kResetAll, VehClassCallBack);
    for (VehClass c : kVehClasses) {
        const int box = ClassBox(c);
        platform::DialogSetText(rec, box, Caption(Trim(scenario::VEH_CLASS_TITLE(index_value(c)))));
        platform::DialogSetLogical(rec, box, WorkData().veh(c), platform::kAttrState);
    }
    // Must follow the loop above, which puts the working flags into the boxes read here.
    ReadClassBoxes(rec, DialogFlags());
    platform::DialogSetText(rec, dlg153::kSummary, VehSummaryText(DialogFlags()));
    if (platform::DialogModal(rec) == platform::kIdOk) {
        // The boxes have to be read before DialogFree releases the record.
        scenario::VehFlags chosen;
        ReadClassBoxes(rec, chosen);
        if (!std::ranges::equal(chosen.raw(), WorkData().veh.raw())) WorkData().veh = chosen;
    }
    platform::DialogFree(rec);
}

}  // namespace

// Shared by the page's line and the dialog's summary, so both word a selection alike. One cleared
// flag is enough for the prefix.
std::string VehSummaryText(const scenario::VehFlags& flags) {
    return (AllSet(flags) ? "" : "MODIFIED: ") + scenario::VehSelectedText(flags);
}

void RegisterVehClassLayout() { platform::RegisterDialogLayout(kVehClassLayout); }

void VehClassCallBack(DialogRecord& rec, int id, int reason) {
    if (reason != platform::kReasonClicked) return;
    // Starts true for the reset button, then accepts any class box; other ids are dropped.
    bool box = id == dlg153::kResetAll;
    for (int b : dlg153::kClassBoxes) box = box || b == id;
    if (!box) return;
    if (id == dlg153::kResetAll) {
        const scenario::VehFlags& d = scenario::DefaultClassSelection();
        // A reset moves the boxes only. The working flags change on OK, so Cancel still undoes it.
        for (VehClass c : kVehClasses) platform::DialogSetLogical(rec, ClassBox(c), d(c), platform::kAttrState);
    }
    ReadClassBoxes(rec, DialogFlags());
    platform::DialogSetText(rec, dlg153::kSummary, VehSummaryText(DialogFlags()));
}

// The reason is ignored: any event from a bound control runs its case, and even an id without a
// case reaches the two refresh calls at the end.
void TitleYearsCallBack(DialogRecord& page, int id, int) {
    PageWorkData& w = WorkData();
    switch (id) {
        case dlg129::kTitle: {
            // "Base, 2010" becomes "Base; 2010" and is written back; a title without commas is not
            // rewritten.
            std::string title = PageTitle(page);
            // A comma would split the title's record in the scenario file.
            if (ReplaceCharCount(title, ',', ';') > 0) platform::DialogSetText(page, dlg129::kTitle, title);
            ShowTitleNote(page, title);
            break;
        }
        case dlg129::kDefaultTitle:
            DefaultTitle(scenario::EditScen(), page, dlg129::kTitle);
            // DefaultTitle writes into the control, so the text is read back from there to judge
            // its length.
            ShowTitleNote(page, PageTitle(page));
            break;
        case dlg129::kMYrAll:
            // With every year already on, flags and text are left alone.
            if (!AllSet(w.myr)) {
                for (bool& b : w.myr.raw()) b = true;
                platform::DialogSetText(page, dlg129::kMYrText, scenario::MYrSelectedText(w.myr));
            }
            break;
        // The text changes only when YearSelectDlg returns true, while the test that turns "All"
        // on again runs either way.
        case dlg129::kMYrModify:
            if (YearSelectDlg(kYearSelModel))
                platform::DialogSetText(page, dlg129::kMYrText,
                                        (AllSet(w.myr) ? "" : "MODIFIED: ") + scenario::MYrSelectedText(w.myr));
            // Left with every year still chosen (a cancel among them), "All" is on again.
            if (AllSet(w.myr)) platform::DialogSetLogical(page, dlg129::kMYrAll, true, platform::kAttrState);
            break;
        case dlg129::kVehAll:
            // "All" writes the default selection rather than setting every flag; a set with every
            // flag on is kept as it is.
            if (!AllSet(w.veh)) {
                w.veh = scenario::DefaultClassSelection();
                platform::DialogSetText(page, dlg129::kVehText, VehSummaryText(w.veh));
            }
            break;
        case dlg129::kVehModify:
            RunVehClassDialog();
            // RunVehClassDialog reports no outcome, so the line is rebuilt after a cancel too,
            // from unchanged flags.
            platform::DialogSetText(page, dlg129::kVehText, VehSummaryText(w.veh));
            // Two selections count as "All": every flag on, and the default one that the "All"
            // case writes.
            if (AllSet(w.veh) || SameFlags(w.veh, scenario::DefaultClassSelection()))
                platform::DialogSetLogical(page, dlg129::kVehAll, true, platform::kAttrState);
            break;
        case dlg129::kIMDefault:
        // The id is passed on, so one call serves both radios.
        case dlg129::kIMModify: ModifyIMSchedules(&page, id); break;
        default: break;
    }
    // Runs after the case, so that tabs and buttons are judged by the values just changed.
    RefreshScenTabs();
    UpdateNavButtons(page, TitlePageValid(page));
}

// Has the PageBinder signature. Controls the record does not hold are skipped, so a reduced page
// can still be bound.
void BindTitlePage(DialogRecord& page) {
    for (int c : {dlg129::kTitle, dlg129::kDefaultTitle, dlg129::kMYrAll, dlg129::kMYrModify, dlg129::kVehAll,
                  dlg129::kVehModify, dlg129::kIMDefault, dlg129::kIMModify})
        if (page.control(c)) platform::DialogSetCallback(page, c, TitleYearsCallBack);
}

}  // namespace zanto::ui::wizard
