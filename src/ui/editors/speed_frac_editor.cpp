// The speed-fraction editor.
#include "ui/editors/speed_frac_editor.hpp"

#include "core/messages.hpp"
#include "core/name_tables.hpp"
#include "core/text.hpp"
#include "engine/activity/editor_prep.hpp"
#include "scenario/areas.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_room.hpp"
#include "scenario/wis_store.hpp"
#include "scenario/wis_unmet.hpp"
#include "ui/dialogs/clipboard_tables.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/edit_buttons.hpp"
#include "ui/dialogs/grid_store.hpp"
#include "ui/dialogs/placement.hpp"
#include "ui/editors/range_dialogs.hpp"
#include "ui/editors/step_panels.hpp"
#include "ui/editors/tech_frac_editor.hpp"
#include "ui/wizard/wizard.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zanto::ui::editors {

namespace {

using platform::Ctl;
using platform::ControlSpec;
using platform::DialogRecord;
namespace st = platform::style;
namespace d = dlg143;

// Lets the user view and replace the 24 hourly speed distributions of one vehicle class and
// sub-area, and copy them to other classes. SpdFracFetch reads the stored fractions and their bin
// scheme, SpdFracRedraw resamples them into the working array and the grid, and store writes that
// array back and records the edit. New values come from a paste or from grid cells and make an
// edit pending, which blocks tab, class and scheme changes until Apply or Cancel. The callbacks
// share the one SpeedFracState; a new position in it must be passed on with share_position, then
// fetched, then redrawn, in that order.
constexpr int kItemSpeedFracs = 7;
// The one grade passed to every store; the dialog's grade buttons are disabled.
constexpr int kGrade = 1;
constexpr int kBins = engine::kSpeedBinsMax;
constexpr int kHours = engine::kSpeedHours;
constexpr unsigned kOff = st::kHidden | st::kDisabled;

// The 1.6 and 16 KPH buttons are laid out hidden and disabled, but their codes are still handled
// below, since SpdFracFetch lets a stored code of 1 or 10 through.
const std::vector<ControlSpec>& SpeedFracControls() {
    static const std::vector<ControlSpec> c{
        {d::kArea, Ctl::Static, "Area Description", 8, 6, 210, 10, 0, 0, 0},
        {d::kYear, Ctl::Static, "Scenario Year: 2001", 226, 6, 100, 10, 0, 0, 0},
        {d::kAveraging, Ctl::Static, "Individual or Sub-Area", 8, 18, 210, 10, 0, 0, 0},
        {d::kTabs, Ctl::Tab, "", 8, 30, 318, 24, 0, 0, 0},
        {-1, Ctl::Static, "Vehicle Class", 8, 56, 50, 10, 0, 0, 0},
        {d::kClass, Ctl::Combo, "", 60, 54, 180, 160, 0, 0, 0},
        {d::kBinsNote, Ctl::Static, "Speed Fractions by Bin (MPH)", 250, 56, 76, 10, st::kHidden, 0, 0},
        {-1, Ctl::Group, "Speed Bin Width", 8, 70, 150, 28, 0, 0, 0},
        {d::kScheme1, Ctl::Radio, "1.6 KPH", 14, 82, 42, 10, kOff | st::kGroupStart, 0, 0},
        {d::kScheme5, Ctl::Radio, "8 KPH", 60, 82, 42, 10, 0, 0, 0},
        {d::kScheme10, Ctl::Radio, "16 KPH", 106, 82, 42, 10, kOff, 0, 0},
        {d::kGradeGroup, Ctl::Group, "Grade", 166, 70, 160, 28, st::kDisabled, 0, 0},
        {d::kFlat, Ctl::Radio, "Flat", 174, 82, 40, 10, st::kDisabled | st::kGroupStart, 0, 0},
        {d::kHigh, Ctl::Radio, "High", 222, 82, 40, 10, st::kDisabled, 0, 0},
        {d::kLow, Ctl::Radio, "Low", 270, 82, 40, 10, st::kDisabled, 0, 0},
        StepPanelSpec(d::kPicSteps, StepPanel::Steps, 8, 104, 318, 78, true),
        StepPanelSpec(d::kPicCopied, StepPanel::Copied, 8, 104, 318, 78, false),
        StepPanelSpec(d::kPicLastStep, StepPanel::LastStep, 8, 104, 318, 78, false),
        StepPanelSpec(d::kPicPasted, StepPanel::Pasted, 8, 104, 318, 78, false),
        StepPanelSpec(d::kPicFailed, StepPanel::Failed, 8, 104, 318, 78, false),
        {d::kOthersNote, Ctl::Static, "Apply This Profile to Other Vehicle Classes", 8, 186, 160, 10, st::kHidden, 0, 0},
        {d::kNotEqual, Ctl::Static, "NOT EQUAL 100% !!", 170, 186, 80, 10, st::kHidden, 0, 0},
        {d::kIcon, Ctl::Icon, "", 8, 188, 20, 20, st::kHidden, 0, 102},
        {d::kTotal, Ctl::Static, "Total XXX %  OK", 32, 194, 210, 10, 0, 0, 0},
        {d::kCopy, Ctl::Button, "Copy with Headings", 250, 188, 76, 14, 0, 0, 0},
        {d::kPaste, Ctl::Button, "Paste Data Only", 250, 206, 76, 14, 0, 0, 0},
        {d::kApply, Ctl::Button, "Apply", 8, 214, 52, 14, st::kDisabled, 0, 0},
        {d::kCancel, Ctl::Button, "Cancel", 66, 214, 52, 14, st::kDisabled, 0, 0},
        {d::kDone, Ctl::Button, "Done", 124, 214, 52, 14, st::kDefault, 0, 0},
        {d::kApplyOthers, Ctl::Button, "Apply to Others", 182, 214, 62, 14, 0, 0, 0},
    };
    return c;
}

// Bins run fastest and both numbers count from 1: bin 3 of hour 2 lies at kBins + 2. The stride is
// kBins even when the scheme has fewer bins, and nothing is range-checked here, so callers must
// stay within kBins and kHours.
std::size_t cell(int bin, int hour) { return static_cast<std::size_t>((hour - 1) * kBins + bin - 1); }

const scenario::ScenRec& scen() { return scenario::EditScen(); }

void enable(DialogRecord& rec, int id, bool on) { platform::DialogSetLogical(rec, id, on, platform::kAttrEnabled); }

// The applies-to record's class, sub-area and tab are those of the scenario
// editor's record as well.
void share_position() {
    // Has to run after each lasting change of the position in at, or the scenario editor's record
    // would still name the old class or sub-area.
    const scenario::WISAppliesTo& at = SpeedFracState().at;
    RunPosition& pos = engine::EditorStep();
    pos.veh_class = index_from<VehClass>(at.veh_class);
    pos.sub_area = at.sub_area;
    pos.area_index = at.area_index;
}

// Relies on the panel ids being consecutive from kPicSteps to kPicFailed; exactly the one asked
// for stays visible.
void show_picture(DialogRecord& rec, int shown) {
    for (int id = d::kPicSteps; id <= d::kPicFailed; ++id) SetCtlVisible(rec, id, id == shown);
}

// The class chosen in the class list, whose selection is the class's number.
VehClass selected_class(const DialogRecord& rec) {
    // v starts at 0, so callers check the result with IsVehClass before using it.
    int v = 0;
    platform::DialogGetInt(rec, d::kClass, v, platform::kAttrState);
    return index_from<VehClass>(v);
}

// The hour check on the working fractions, written into the dialog.
bool hour_check(DialogRecord& rec) {
    SpeedFracEditState& s = SpeedFracState();
    std::string line;
    s.all_ok = SpdFracHourCheck(s.work, line);
    platform::DialogSetText(rec, d::kTotal, line);
    SetCtlVisible(rec, d::kIcon, !s.all_ok);
    return s.all_ok;
}

// A pasted edit (or a grid edit) ends: tab, class and scheme changes are
// taken again.
void end_pending(DialogRecord& rec) {
    // The flag and the class list go together: a paste sets the one and disables the other, so
    // both are undone here.
    EditPending() = false;
    enable(rec, d::kClass, true);
}

// Serves Cancel and Apply alike: it drops the working values and reads the stored ones, which
// after Apply are those just written.
void refetch(DialogRecord& rec) {
    end_pending(rec);
    SpdFracFetch();
    SpdFracRedraw(rec);
}

// Stores the working fractions for the record's class and sub-area and
// records the edit; false (the store's message, nothing changed) when the
// edit cannot be recorded.
bool store(scenario::WISAppliesTo& at) {
    SpeedFracEditState& s = SpeedFracState();
    // Asked before anything is written, so that a refusal leaves the program data without a change
    // that has no recorded edit. For the same reason the edit is added only after the write
    // succeeded.
    if (!scenario::WIS_CanAddEdit(scen(), at, kItemSpeedFracs)) return false;
    if (!engine::Put_SpeedFracs24(scen(), at, s.code, kBins, kGrade, s.work)) return false;
    scenario::WIS_AddEdit(scenario::EditScen(), at, kItemSpeedFracs);
    return true;
}

// After Apply or Apply to Others: the edits just recorded for the classes
// stored whose values no calculation of the scenario's run reads
// (WIS_UnmetReason: a ZANTO run, a QUILMARD run Uncorrected or whose
// reports show no running exhaust, a class the scenario does not run) are
// told as the run tells them when it reads the saved file, in one warning.
// Apply to Others names the classes of each text, a line for each.
void tell_unread(const std::vector<VehClass>& classes, bool name_classes) {
    const scenario::ScenRec& sc = scen();
    struct Told {
        std::string text;
        std::vector<VehClass> classes;
    };
    // Classes with the same text share one entry, in the order the texts first appear.
    std::vector<Told> told;
    // A copy, so that stepping through the classes does not move the editor's own position.
    scenario::WISAppliesTo at = SpeedFracState().at;
    for (const VehClass c : classes) {
        at.veh_class = index_value(c);
        const std::string text = scenario::WIS_UnmetTextOfEditAt(sc, kItemSpeedFracs, at);
        // An empty text means there is nothing to tell about this class.
        if (text.empty()) continue;
        auto same = std::find_if(told.begin(), told.end(), [&](const Told& t) { return t.text == text; });
        if (same == told.end()) same = told.insert(told.end(), Told{text, {}});
        same->classes.push_back(c);
    }
    if (told.empty()) return;
    std::string message;
    for (const Told& t : told) {
        std::string line = t.text;
        if (name_classes) {
            std::string names;
            for (const VehClass c : t.classes) names += " " + std::string(VehClassCode(c));
            // If two classes share a text and a third has another, the message has two lines: one
            // beginning "Vehicles" with both codes, one beginning "Vehicle" with the third.
            line = (t.classes.size() == 1 ? "Vehicle" : "Vehicles") + names + ": " + line;
        }
        message += (message.empty() ? "" : "\n") + line;
    }
    WarningMsg("SpdFracApplyOthersCB", message);
}

void apply(DialogRecord& rec) {
    SpeedFracEditState& s = SpeedFracState();
    // A refused store keeps the pasted values and the pending state.
    if (!store(s.at)) return;
    share_position();
    // The pending state ends and the dialog shows the stored values before any warning comes up.
    refetch(rec);
    tell_unread({index_from<VehClass>(s.at.veh_class)}, false);
}

void apply_to_others() {
    SpeedFracEditState& s = SpeedFracState();
    // The title NONE hides the second box, so vehicle class is the only range on offer. An
    // unticked box or Cancel ends here with nothing stored.
    if (!AskApplyRange("Vehicle Class", "NONE").first) return;
    std::vector<std::string> entries;
    for (VehClass c : kVehClasses) entries.push_back(ClassEntry(c));
    // The blank current entry matches no class, so all of them are offered, the one on screen
    // included; the loop below skips that one.
    const std::vector<std::string> chosen = InitListBoxes("Speed Fractions", "Vehicle Classes", entries, " ");
    // Indexed by class number, which is why it has one element more than there are classes. The
    // flags drop duplicates and make the classes be stored in the order of kVehClasses, not in
    // that of the list.
    std::array<bool, kVehClassCount + 1> flag{};
    auto class_flag = [&](VehClass c) -> bool& { return flag[static_cast<std::size_t>(index_value(c))]; };
    // An entry starts with its class's number.
    for (const std::string& e : chosen) {
        // The first two characters are read as the number. A shorter entry, such as a blank one,
        // counts as 0 and is dropped by the IsVehClass check.
        const VehClass c = index_from<VehClass>(e.size() >= 2 ? TextToInt(e.substr(0, 2), 0, 0) : 0);
        if (IsVehClass(c)) class_flag(c) = true;
    }
    const int current = s.at.veh_class;
    std::vector<VehClass> stored;
    for (VehClass c : kVehClasses) {
        if (!class_flag(c) || index_value(c) == current) continue;
        // store works on the class in s.at, so the position is moved for each target and put back
        // after the loop, also when a refusal ended it early.
        s.at.veh_class = index_value(c);
        // A target that cannot be recorded stops the copy there, so no
        // program data change without their edit.
        if (!store(s.at)) break;
        stored.push_back(c);
    }
    s.at.veh_class = current;
    share_position();
    // Only the classes really stored are passed on, so after an early stop the rest are not
    // mentioned.
    tell_unread(stored, true);
    // The current class's own values are not stored by it: they stay an
    // edit pending (the class list off) until Apply or Cancel, so that no
    // change of class drops them unasked.
}

void copy(DialogRecord& rec) {
    SpeedFracEditState& s = SpeedFracState();
    const std::size_t n = static_cast<std::size_t>(s.bins);
    // The clipboard table is packed to the bins of the scheme, unlike the working array: with 18
    // bins, bin 1 of hour 2 goes to index 18 here but is read from kBins.
    std::vector<float> table(n * kHours);
    for (int h = 1; h <= kHours; ++h)
        for (int k = 1; k <= s.bins; ++k) table[static_cast<std::size_t>(k - 1) + n * static_cast<std::size_t>(h - 1)] = s.work[cell(k, h)];
    std::string corner = "Vehicle Class " + IntToTextMinW(s.at.veh_class, 2) + " Speed Fractions";
    if (corner.size() > 64) corner.resize(64);
    std::vector<std::string> rows, cols;
    for (int k = 1; k <= s.bins; ++k) rows.push_back(SpdFracRowHeading(k, s.code));
    // Columns are headed by the start of the hour: hour 1 is "0000", hour 24 is "2300".
    for (int h = 0; h < kHours; ++h) cols.push_back(IntToTextMinW(h * 100, 4));
    CopyArrRealH(rec.window(), table, 1, s.bins, 1, kHours, corner, rows, cols);
    enable(rec, d::kCopy, false);
    enable(rec, d::kPaste, true);
    show_picture(rec, d::kPicCopied);
}

// Leaves Cancel as the only button enabled; it fetches the stored values again and so undoes
// whatever the paste had changed.
void paste_failed(DialogRecord& rec) {
    SpdFracLockButtons(rec);
    show_picture(rec, d::kPicFailed);
}

void paste(DialogRecord& rec) {
    SpeedFracEditState& s = SpeedFracState();
    const std::size_t n = static_cast<std::size_t>(s.bins);
    std::vector<float> table(n * kHours, 0.0f);
    // Exactly the bins of the current scheme are read, so the copied table and the pasted one must
    // have the same shape.
    if (!PasteArrReal(rec.window(), table, 1, s.bins, 1, kHours)) {
        paste_failed(rec);
        return;
    }
    // A share below 0 (or not a number) is no speed fraction: the paste
    // fails as a bad hour does, and the working fractions stay as they were.
    for (float v : table)
        if (!std::isfinite(v) || v < 0.0f) {
            paste_failed(rec);
            return;
        }
    // Asked only once the table has been read and its values checked. Declining is treated like a
    // failed paste, so Cancel is the way on.
    if (!AskDiscard(platform::BoxOwner::Editor, "Paste 24 hours of speed fractions data?", "Editing speed fractions")) {
        paste_failed(rec);
        return;
    }
    // Clearing first matters when the scheme has fewer than kBins bins: the hour check sums all
    // kBins, so old shares above the last bin would count in the totals.
    s.work.fill(0.0f);
    for (int h = 1; h <= kHours; ++h)
        for (int k = 1; k <= s.bins; ++k) s.work[cell(k, h)] = table[static_cast<std::size_t>(k - 1) + n * static_cast<std::size_t>(h - 1)];
    int status = 0;
    // The grid is filled before the hour check, so a table with a bad hour can be seen beside the
    // line that names the hour.
    if (s.grid > 0) GridLoadArray(s.grid, s.work, status);
    if (!hour_check(rec)) {
        paste_failed(rec);
        return;
    }
    // The pasted values are an edit pending until Apply, Apply to Others or
    // Cancel: the class list is off and tab and scheme changes are refused.
    EditPending() = true;
    enable(rec, d::kApply, true);
    enable(rec, d::kCancel, true);
    enable(rec, d::kApplyOthers, true);
    enable(rec, d::kDone, false);
    enable(rec, d::kCopy, false);
    enable(rec, d::kPaste, false);
    enable(rec, d::kClass, false);
    show_picture(rec, d::kPicPasted);
}

// The grid's cell check: an unchanged value is taken as it is; any other
// makes the edit pending and is taken when it is 0 or more.
bool cell_check(int& row, int& col, float& value) {
    SpeedFracEditState& s = SpeedFracState();
    // Must come first, since cell would turn such a row or column into an index outside the array.
    if (row < 1 || row > kBins || col < 1 || col > kHours) return false;
    if (value == s.work[cell(row, col)]) return true;
    // Done before the value is judged, so a refused value makes the edit pending too.
    EditBtnsDirty(s.rec);
    // Written as a negated comparison so that a value that is not a number is refused along with
    // those below 0.
    if (!(value >= 0.0f)) return false;
    s.work[cell(row, col)] = value;
    return true;
}

}  // namespace

// One instance for the whole program, holding the dialog record and the grid number too, so only
// one such dialog can be open at a time.
SpeedFracEditState& SpeedFracState() {
    static SpeedFracEditState s;
    return s;
}

// Adds up the bins of each hour and stops at the first bad one, so line names that hour only. A
// sum of 0.9996 gives 99.96 and passes, 0.9994 gives 99.94 and is BAD, as the gap must stay below
// 0.05. Too few values give false with an empty line.
bool SpdFracHourCheck(std::span<const float> hours, std::string& line) {
    line.clear();
    if (hours.size() < static_cast<std::size_t>(kSpeedFracCells)) return false;
    for (int h = 1; h <= kHours; ++h) {
        float sum = 0.0f;
        for (int k = 1; k <= kBins; ++k) sum += hours[cell(k, h)];
        const float total = sum * 100.0f;
        line = "Total " + RealToTextND(total, 2, 4) + " % in Hour " + IntToText(h);
        // A total that is not a number is as bad as one far from 100.
        if (!(std::fabs(total - 100.0f) < 0.05f)) {
            line += " BAD";
            return false;
        }
    }
    line = "Total 100 % in each hour";
    return true;
}

// The texts list the first three upper edges, bin times code times 1.6: 16, 32, 48 for code 10.
// Any code but 1 and 10 gets the text of code 5.
std::string SpdFracBinLabel(int code) {
    if (code == 1) return "Speed Bin (1.6,3.2,4.8,...)";
    if (code == 10) return "Speed Bin (16,32,48,...)";
    return "Speed Bin (8,16,24,...)";
}

// The edge is cut to whole km/h, not rounded: with code 1 the edges 1.6, 3.2 and 4.8 become
// Spd001, Spd003 and Spd004; with code 5 bin 2 is Spd016.
std::string SpdFracRowHeading(int bin, int code) {
    // The upper edge in km/h, in single precision as the spreadsheet user
    // has always seen it.
    const float edge = static_cast<float>(bin * code) * 1.6f;
    std::string h = "Spd" + IntToTextMinW(static_cast<int>(std::trunc(edge)), 3);
    if (h.size() > 32) h.resize(32);
    return h;
}

void RegisterSpeedFracLayout() {
    if (platform::FindDialogLayout(kDlgSpeedFrac)) return;
    static const platform::DialogLayout l{kDlgSpeedFrac, "Speed Fractions by Scenario Year and Vehicle Class", 334, 236,
                                          "MS Sans Serif", 8, platform::KeyMode::Standard, false, SpeedFracControls()};
    platform::RegisterDialogLayout(l);
}

void BindSpeedFracPage(DialogRecord& page) {
    platform::DialogSetCallback(page, kBtnSpeedFracs, EditSpeedFracCB, platform::kReasonClicked);
}

// Registers the layouts and has the wizard's profiles page bound to the button that opens the
// editor. EditSpeedFracCB registers them again, which does nothing once they are there.
void InstallSpeedFracEditor() {
    RegisterSpeedFracLayout();
    RegisterRangeLayouts();
    wizard::SetPageBinder(wizard::kDlgProfiles, BindSpeedFracPage);
}

void SpdFracFetch() {
    SpeedFracEditState& s = SpeedFracState();
    // These hold when the store has no scheme for the position; the fetched fractions then stay
    // all 0.
    int code = 5, bins = 18;
    s.fetched.fill(0.0f);
    if (engine::Get_SpeedBinCode(scen(), s.at, code, bins)) {
        // Read into a separate buffer, so a failed read leaves the fetched values at 0 and not
        // partly filled.
        std::vector<float> rows(static_cast<std::size_t>(kSpeedFracCells), 0.0f);
        if (engine::Get_SpeedFracs24(scen(), s.at, kBins, rows))
            std::copy(rows.begin(), rows.end(), s.fetched.begin());
    }
    // The store reads a code of 0 as 5; any other code outside the schemes
    // counts as 5 as well.
    if (code != 1 && code != 10) code = 5;
    s.fetched_code = code;
    // Counted from the corrected code and not taken from bins, so that code and count agree.
    s.fetched_bins = engine::SpeedBinCount(code);
    // Every fetch returns to the stored scheme, so one the user had picked does not outlast a
    // change of tab or class.
    s.code = code;
}

void SpdFracRedraw(DialogRecord& rec) {
    SpeedFracEditState& s = SpeedFracState();
    s.bins = engine::SpeedBinCount(s.code);
    s.work.fill(0.0f);
    // Always resampled from the fetched fractions and not from the working ones, so switching
    // schemes back and forth does not pile up losses.
    engine::ResampleSpeedFracs(s.fetched_bins, s.fetched, s.bins, s.work);
    platform::DialogSetInt(rec, d::kTabs, s.at.area_index, platform::kAttrState);
    const int radio = s.code == 1 ? d::kScheme1 : s.code == 10 ? d::kScheme10 : d::kScheme5;
    platform::DialogSetLogical(rec, radio, true);
    platform::DialogSetInt(rec, d::kClass, s.at.veh_class, platform::kAttrState);
    int status = 0;
    // The grid exists only between the init and destroy events of the dialog; outside them s.grid
    // is not positive.
    if (s.grid > 0) {
        GridLoadArray(s.grid, s.work, status);
        GridGetCell(s.grid, -1, -1, s.bins, status);
    }
    s.bin_label = SpdFracBinLabel(s.code);
    if (s.grid > 0) GridSetCell(s.grid, -1, s.bin_label, status);
    const bool ok = hour_check(rec);
    // While an hour does not add up, neither Done nor Apply to Others can be used, and the buttons
    // are not put into their clean state.
    enable(rec, d::kDone, ok);
    enable(rec, d::kApplyOthers, ok);
    if (ok) EditBtnsClean(rec);
}

// For a failed paste: nothing can be stored, copied or closed with Done until Cancel.
void SpdFracLockButtons(DialogRecord& rec) {
    for (int id : {d::kApply, d::kDone, d::kApplyOthers, d::kCopy, d::kPaste}) enable(rec, id, false);
    enable(rec, d::kCancel, true);
}

void EditSpeedFracCB(DialogRecord&, int id, int reason) {
    if (reason != platform::kReasonClicked || id != kBtnSpeedFracs) return;
    RegisterSpeedFracLayout();
    RegisterRangeLayouts();
    SpeedFracEditState& s = SpeedFracState();
    const scenario::ScenRec& sc = scen();
    // Year and season come from the scenario editor's position; class, tab and sub-area are set
    // anew by SpdFracInitCB.
    s.at = scenario::AppliesToOf(engine::EditorStep());
    s.cal_year = s.at.cal_year;
    s.season = s.at.season;
    s.averaged = scenario::IsAreaMethodAvgOrCounty(sc);
    EditorKind() = 1;
    EditPending() = false;

    DialogRecord& rec = s.rec;
    if (!platform::DialogLoad(kDlgSpeedFrac, rec)) return;
    platform::DialogSetCallback(rec, kDlgSpeedFrac, SpdFracInitCB);
    const std::string area = scenario::AreaTitle_Scen(sc);
    platform::DialogSetText(rec, d::kArea, "Area: " + area);
    // Fills the shared list that is read just below and again at each tab change, so it has to run
    // before the tabs are made.
    scenario::Area_LoopList_Scen(sc);
    const scenario::AreaLoopListRec& list = scenario::AreaLoopList();
    if (s.averaged) {
        platform::DialogSetText(rec, d::kAveraging, "VKT-Weighted Average");
        s.tab_count = 1;
    } else {
        platform::DialogSetText(rec, d::kAveraging, "Data By Sub-area");
        s.tab_count = list.count;
    }
    platform::DialogSetText(rec, d::kYear, "Scenario Year: " + IntToText(s.cal_year));
    platform::DialogSetInt(rec, d::kTabs, s.tab_count, platform::kAttrCount);
    for (int b = 1; b <= s.tab_count; ++b)
        platform::DialogSetText(rec, d::kTabs, s.averaged ? area : scenario::AreaTitle_ScenSub(sc, list.at(b)), b);
    std::vector<std::string> entries;
    for (VehClass c : kVehClasses) entries.push_back(ClassEntry(c));
    // The entries stand in class order from 1, which lets selected_class take the selected
    // position as the class number.
    FillListCtl(rec, d::kClass, entries, 1, kVehClassCount);

    platform::DialogSetCallback(rec, d::kTabs, SpdFracTabCB, platform::kReasonSelChange);
    platform::DialogSetCallback(rec, d::kClass, SpdFracClassCB, platform::kReasonSelChange);
    for (int r : {d::kScheme1, d::kScheme5, d::kScheme10})
        platform::DialogSetCallback(rec, r, SpdFracSchemeCB, platform::kReasonClicked);
    for (int b : {d::kApply, d::kCancel, d::kDone, d::kApplyOthers})
        platform::DialogSetCallback(rec, b, SpdFracApplyOthersCB, platform::kReasonClicked);
    BindPendingEditClose(rec, SpdFracApplyOthersCB);
    for (int b : {d::kCopy, d::kPaste}) platform::DialogSetCallback(rec, b, SpdFracCopyPasteCB, platform::kReasonClicked);
    platform::DialogSetLogical(rec, d::kFlat, true);
    show_picture(rec, d::kPicSteps);

    // Returns only when the dialog is closed; the first fetch and redraw happen in SpdFracInitCB
    // on the init event.
    platform::DialogModal(rec);
    platform::DialogFree(rec);
    // -1 marks that no sub-area, tab or class is being edited any more, and share_position passes
    // this to the scenario editor's record.
    s.at.sub_area = -1;
    s.at.area_index = -1;
    s.at.veh_class = -1;
    share_position();
    EditPending() = false;
}

void SpdFracInitCB(DialogRecord& rec, int id, int reason) {
    if (id != kDlgSpeedFrac) return;
    SpeedFracEditState& s = SpeedFracState();
    if (reason == platform::kReasonDestroy) {
        int status = 0;
        if (s.grid > 0) GridFree(s.grid, status);
        // Marks the grid as gone, so the checks for s.grid > 0 skip it from here on.
        s.grid = -1;
        return;
    }
    if (reason != platform::kReasonInit) return;
    CenterDlgInit(rec, id, reason);
    ColourStepPanels(rec, d::kPicSteps);
    int status = 0;
    // The grid is built over an empty array; the redraw at the end of this callback loads the real
    // values.
    s.work.fill(0.0f);
    s.grid = GridInitEx(&rec, d::kGrid, 1, kBins, 1, kHours, s.work, 6, 4, SpdFracBinLabel(5), "Hour (1 to 24)",
                        cell_check, status);
    s.current_tab = 1;
    s.at.veh_class = 1;
    s.at.area_index = 1;
    // 0 stands for the averaged area. An empty sub-area list falls back to it as well, which keeps
    // at(1) from being asked of an empty list.
    s.sub_area = s.averaged || scenario::AreaLoopList().count < 1 ? 0 : scenario::AreaLoopList().at(1);
    s.at.sub_area = s.sub_area;
    share_position();
    SpdFracFetch();
    SpdFracRedraw(rec);
}

void SpdFracTabCB(DialogRecord& rec, int id, int reason) {
    if (id != d::kTabs || reason != platform::kReasonSelChange) return;
    SpeedFracEditState& s = SpeedFracState();
    int tab = 0;
    platform::DialogGetInt(rec, d::kTabs, tab, platform::kAttrState);
    // The control has already moved to the new tab when this runs, so refusing means setting it
    // back.
    if (EditPending()) {
        if (tab != s.current_tab) platform::DialogSetInt(rec, d::kTabs, s.current_tab, platform::kAttrState);
        return;
    }
    // Checked before the tab is used as a position in the sub-area list.
    if (tab < 1 || tab > s.tab_count) return;
    s.current_tab = tab;
    s.sub_area = s.averaged ? 0 : scenario::AreaLoopList().at(tab);
    s.at.area_index = tab;
    s.at.sub_area = s.sub_area;
    share_position();
    SpdFracFetch();
    SpdFracRedraw(rec);
}

void SpdFracClassCB(DialogRecord& rec, int id, int reason) {
    if (id != d::kClass || reason != platform::kReasonSelChange) return;
    SpeedFracEditState& s = SpeedFracState();
    const VehClass c = selected_class(rec);
    // The list already shows the new choice, so a refused or invalid one is replaced by the class
    // still being edited.
    if (EditPending() || !IsVehClass(c)) {
        platform::DialogSetInt(rec, d::kClass, s.at.veh_class, platform::kAttrState);
        return;
    }
    s.at.veh_class = index_value(c);
    share_position();
    SpdFracFetch();
    SpdFracRedraw(rec);
}

void SpdFracSchemeCB(DialogRecord& rec, int id, int reason) {
    if (reason != platform::kReasonClicked) return;
    SpeedFracEditState& s = SpeedFracState();
    const int code = id == d::kScheme1 ? 1 : id == d::kScheme10 ? 10 : id == d::kScheme5 ? 5 : 0;
    // A click on the scheme already shown does nothing, so it cannot trigger a needless
    // resampling.
    if (code == 0 || code == s.code) return;
    if (EditPending()) {
        const int radio = s.code == 1 ? d::kScheme1 : s.code == 10 ? d::kScheme10 : d::kScheme5;
        platform::DialogSetLogical(rec, radio, true);
        return;
    }
    // Redraws without a fetch: SpdFracFetch would set the code back to the stored one and undo the
    // choice.
    s.code = code;
    SpdFracRedraw(rec);
}

void SpdFracApplyOthersCB(DialogRecord& rec, int id, int reason) {
    if (reason != platform::kReasonClicked) return;
    SpeedFracEditState& s = SpeedFracState();
    // The class is taken from the list again before any button acts, so the store goes to the
    // class the user sees; an invalid selection keeps the old one.
    const VehClass c = selected_class(rec);
    if (IsVehClass(c)) s.at.veh_class = index_value(c);
    share_position();
    switch (id) {
        case d::kApply: apply(rec); break;
        case d::kCancel: refetch(rec); break;
        case d::kDone:
            platform::DialogSetReturn(rec, d::kDone);
            platform::DialogClose(rec);
            break;
        case d::kApplyOthers: apply_to_others(); break;
        default: break;
    }
}

void SpdFracCopyPasteCB(DialogRecord& rec, int id, int reason) {
    if (reason != platform::kReasonClicked) return;
    if (id == d::kCopy) copy(rec);
    else if (id == d::kPaste) paste(rec);
}

}  // namespace zanto::ui::editors
