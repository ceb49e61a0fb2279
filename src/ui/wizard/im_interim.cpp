// The interim I/M constants editor.
#include "ui/wizard/im_interim.hpp"

#include "core/messages.hpp"
#include "core/run_position.hpp"
#include "engine/activity/editor_prep.hpp"
#include "platform/platform.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/im_evaluation.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/wis_records.hpp"
#include "scenario/wis_room.hpp"
#include "scenario/wis_store.hpp"
#include "ui/dialogs/grid_store.hpp"
#include "ui/dialogs/placement.hpp"
#include "ui/wizard/wizard.hpp"

namespace zanto::ui::wizard {

namespace {

using platform::ControlSpec;
using platform::Ctl;
namespace st = platform::style;

constexpr int kApply = 1184, kCancel = 1185, kDone = 1186;

// The buttons start in the state of an unchanged grid, with Done enabled and Apply and Cancel
// disabled. IMInterimReload sets the same state again, so the two must agree.
constexpr ControlSpec kInterimControls[] = {
    {-1, Ctl::Static, "Year", 8, 6, 40, 10, 0, 0, 0},
    {-1, Ctl::Static, "Pollutant (1=HC/2=CO/3=NOx)", 60, 6, 160, 10, 0, 0, 0},
    {dlg126::kGrid, Ctl::Grid, "", 8, 18, 226, 180, 0, 0, 0},
    {kApply, Ctl::Button, "Apply", 16, 206, 56, 14, st::kDisabled, 0, 0},
    {kCancel, Ctl::Button, "Cancel", 93, 206, 56, 14, st::kDisabled, 0, 0},
    {kDone, Ctl::Button, "Done", 170, 206, 56, 14, st::kDefault, 0, 0},
};
constexpr platform::DialogLayout kInterimLayout{kDlgIMInterim, "Constants for Interim I/M Program", 242, 228,
                                                "MS Sans Serif", 8, platform::KeyMode::Standard, false,
                                                kInterimControls};

constexpr std::string_view kNoInterim = "This scenario does not use Interim Enhanced I/M";

// The grid's columns: HC, CO and NOx.
constexpr auto kInterimPols = index_range<Pollutant>(1, kInterimPollutants);

// Maps a year and a pollutant to the place in the work array, in the order the grid uses. Each
// pollutant takes a run of 40 years: 2001 HC is 0, 2040 HC is 39, 2001 CO is 40 and 2040 NOx is
// 119, the last of 120 cells. The year is not checked, so callers must stay within 2001..2040.
std::size_t cell(int year, Pollutant pollutant) {
    return static_cast<std::size_t>(year - kInterimFirstYear) +
           static_cast<std::size_t>(index_value(pollutant) - 1) *
               static_cast<std::size_t>(kInterimLastYear - kInterimFirstYear + 1);
}

void constants_to_work() {
    const scenario::IMInterimConstTable& c = scenario::IM_INTERIM_CONST();
    IMInterimState& s = IMInterim();
    for (Pollutant p : kInterimPols)
        for (int y = kInterimFirstYear; y <= kInterimLastYear; ++y) s.work[cell(y, p)] = c(y, p);
}

// The reverse copy overwrites all the constants, so it may run only once the work array holds a
// complete read of the grid.
void work_to_constants() {
    scenario::IMInterimConstTable& c = scenario::IM_INTERIM_CONST();
    const IMInterimState& s = IMInterim();
    for (Pollutant p : kInterimPols)
        for (int y = kInterimFirstYear; y <= kInterimLastYear; ++y) c(y, p) = s.work[cell(y, p)];
}

void enable(platform::DialogRecord& rec, int id, bool on) {
    platform::DialogSetLogical(rec, id, on, platform::kAttrEnabled);
}

// Each early return comes before IMInterimReload, so Apply and Cancel stay enabled and the user's
// entries remain in the grid for another try.
void apply(platform::DialogRecord& rec) {
    IMInterimState& s = IMInterim();
    if (!s.scen || !s.position) return;
    // A local copy, handed to the edit list first and written back to the run position only after
    // the edit has been recorded.
    scenario::WISAppliesTo at = scenario::AppliesToOf(*s.position);
    // The constants change only together with their data edit: with the
    // edit list full the grid stays pending.
    if (!scenario::WIS_CanAddEdit(*s.scen, at, kInterimItemType)) return;
    int status = 0;
    GridGetArray(s.grid, s.work, status);
    // A failed read may leave the work array in any state, but the constants are still untouched
    // and Cancel rebuilds the array from them.
    if (status != 0) return;
    work_to_constants();
    scenario::WIS_AddEdit(*s.scen, at, kInterimItemType);
    scenario::CopyAppliesTo(at, *s.position);
    scenario::ProgEditState().ScenEdited = true;
    IMInterimReload(rec);
}

}  // namespace

IMInterimState& IMInterim() {
    static IMInterimState s;
    return s;
}

void IMInterimEdit(platform::DialogRecord&, int, int reason) {
    if (reason != platform::kReasonClicked) return;
    if (!scenario::IMAnyNewTypeProg()) {
        if (message_switches().boxes_on) {
            platform::boxes().show({"Editing I/M data", std::string(kNoInterim), platform::BoxButtons::Ok,
                                    platform::BoxIcon::Exclamation, platform::BoxOwner::Editor});
        } else {
            InfoMsgConLog("Editing I/M data", kNoInterim);
        }
        return;
    }
    IMInterimState& s = IMInterim();
    // The pointers are set before the dialog runs because apply and the grid callback reach the
    // scenario, the position and the record only through the shared state.
    s.scen = &scenario::EditScen();
    s.position = &engine::EditorStep();
    platform::DialogRecord rec;
    if (platform::DialogLoad(kDlgIMInterim, rec)) {
        s.rec = &rec;
        platform::DialogSetCallback(rec, kDlgIMInterim, IMInterimInit);
        for (int b : {kApply, kCancel, kDone}) platform::DialogSetCallback(rec, b, IMInterimBtnProc);
        platform::DialogModal(rec);
        platform::DialogFree(rec);
    }
    // The record is a local variable, so the shared pointer to it must be cleared before the
    // function returns. The grid callback tests it for null. This also runs when the dialog could
    // not be loaded.
    s.rec = nullptr;
    s.scen = nullptr;
    s.position = nullptr;
}

// Handles the dialog's own notifications, not those of its controls. The grid slot taken at the
// init reason is given back at the destroy reason.
void IMInterimInit(platform::DialogRecord& rec, int id, int reason) {
    if (id != kDlgIMInterim) return;
    IMInterimState& s = IMInterim();
    if (reason == platform::kReasonInit) {
        CenterOnOwner(rec, main_window_rect_hook() ? main_window_rect_hook()() : std::nullopt);
        SetDlgIcon(rec);
        int status = 0;
        // The work array must hold the current constants before GridInitEx receives it; otherwise
        // the grid would start from the values left by an earlier run.
        constants_to_work();
        s.grid = GridInitEx(&rec, dlg126::kGrid, kInterimFirstYear, kInterimLastYear, 1, kInterimPollutants, s.work,
                            6, 4, "Year", "Pollutant (1=HC/2=CO/3=NOx)", IMInterimGridChg, status);
        if (s.grid < 1) {
            // Without a grid there is nothing to edit; the grid store has
            // reported why.
            platform::DialogSetReturn(rec, platform::kIdCancel);
            platform::DialogClose(rec);
            return;
        }
        BindGridControl(rec, dlg126::kGrid, s.grid);
        IMInterimReload(rec);
    } else if (reason == platform::kReasonDestroy) {
        // After a failed creation there is no slot to free. The -1 marks the state as having no
        // grid until the next opening.
        if (s.grid >= 1) {
            int status = 0;
            GridFree(s.grid, status);
        }
        s.grid = -1;
    }
}

// Neither the position nor the value is checked or altered. The first change since the last reload
// switches the buttons, and later ones find the flag set and do nothing, so Done stays disabled
// until the change is applied or cancelled.
bool IMInterimGridChg(int&, int&, float&) {
    IMInterimState& s = IMInterim();
    if (!s.changed && s.rec) {
        s.changed = true;
        enable(*s.rec, kApply, true);
        enable(*s.rec, kCancel, true);
        enable(*s.rec, kDone, false);
    }
    return true;
}

// The common end of opening, Apply and Cancel: it puts the work array into the grid, so callers
// must have filled that array first.
void IMInterimReload(platform::DialogRecord& rec) {
    IMInterimState& s = IMInterim();
    int status = 0;
    GridLoadArray(s.grid, s.work, status);
    // The control shows the slot's cells again.
    BindGridControl(rec, dlg126::kGrid, s.grid);
    // Cleared after the grid has been loaded, so a change noted during loading does not count as
    // the user's.
    s.changed = false;
    enable(rec, kApply, false);
    enable(rec, kCancel, false);
    enable(rec, kDone, true);
}

void IMInterimBtnProc(platform::DialogRecord& rec, int id, int reason) {
    if (reason != platform::kReasonClicked) return;
    switch (id) {
        case kApply: apply(rec); break;
        case kCancel:
            // Cancel goes back to the constants as last applied, not as they were when the dialog
            // opened, and leaves the dialog open.
            constants_to_work();
            IMInterimReload(rec);
            break;
        case kDone:
            platform::DialogSetReturn(rec, kDone);
            platform::DialogClose(rec);
            break;
        default: break;
    }
}

void RegisterIMInterimLayout() { platform::RegisterDialogLayout(kInterimLayout); }

void BindIMInterimButton(platform::DialogRecord& page) {
    if (page.control(dlg134::kInterim))
        platform::DialogSetCallback(page, dlg134::kInterim, IMInterimEdit, platform::kReasonClicked);
}

}  // namespace zanto::ui::wizard
