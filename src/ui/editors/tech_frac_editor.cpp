// The technology-group fraction editor.
#include "ui/editors/tech_frac_editor.hpp"

#include "core/messages.hpp"
#include "core/name_tables.hpp"
#include "core/text.hpp"
#include "data/tg_fractions.hpp"
#include "engine/factors/tg_slots.hpp"
#include "scenario/class_titles.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/selections.hpp"
#include "scenario/wis_room.hpp"
#include "scenario/wis_store.hpp"
#include "scenario/wis_types.hpp"
#include "scenario/wis_unmet.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/edit_buttons.hpp"
#include "ui/dialogs/input_checks.hpp"
#include "ui/dialogs/placement.hpp"
#include "ui/editors/range_dialogs.hpp"
#include "ui/wizard/wizard.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace zanto::ui::editors {

namespace {

using platform::Ctl;
using platform::ControlSpec;
using platform::DialogRecord;
namespace st = platform::style;
namespace d = dlg144;

// Lets the user edit, for one vehicle class and model year, which technology groups are present
// and the percentage of each, for either exhaust or evaporative emissions. A button on the wizard
// page opens one modal dialog whose callbacks share a single static state: the table row is loaded
// into working rows, field changes alter only those rows, and Apply checks them, writes the table
// and records a scenario edit. Moving to another class or year, or Cancel, reloads the rows from
// the table and so drops what was pending. Apply to Others copies the stored row to further
// classes and years, recording an edit for each target. The exhaust flag must be set before a
// load, because it selects the table, the slot list and the edit type.
constexpr int kItemExhaust = 9, kItemEvap = 10;
constexpr std::string_view kWord = "Tech Group Fractions";

// Built once, on the first call. The rows go between the fixed head and the tail, which starts at
// y 218; at 15 units a row, row 10 spans 201 to 213, and an eleventh would run into the icon and
// the total line.
const std::vector<ControlSpec>& TechFracControls() {
    static const std::vector<ControlSpec> c = [] {
        std::vector<ControlSpec> v{
            {d::kHeading, Ctl::Static, "Edit Exhaust Tech Fracs by MYr & TechGrp", 8, 6, 300, 10, 0, 0, 0},
            {-1, Ctl::Static, "Vehicle Class", 8, 22, 60, 10, 0, 0, 0},
            {d::kClass, Ctl::Combo, "", 70, 20, 150, 120, 0, 0, 0},
            {-1, Ctl::Static, "Model Year", 230, 22, 45, 10, 0, 0, 0},
            {d::kModelYear, Ctl::Edit, "", 278, 20, 30, 12, 0, 0, 0},
            {d::kModelYearUpDown, Ctl::UpDown, "", 308, 20, 22, 12, 0, d::kModelYear, 0},
            {-1, Ctl::Static, "# of Tech Groups", 8, 38, 72, 10, 0, 0, 0},
            {d::kCount, Ctl::Edit, "", 82, 36, 24, 12, 0, 0, 0},
            {d::kCountUpDown, Ctl::UpDown, "", 106, 36, 22, 12, 0, d::kCount, 0},
            {-1, Ctl::Static, "Group", 8, 54, 40, 10, 0, 0, 0},
            {-1, Ctl::Static, "%", 64, 54, 30, 10, 0, 0, 0},
            {-1, Ctl::Static, "Model years, vehicle classes, standards", 116, 54, 200, 10, 0, 0, 0},
        };
        for (int i = 1; i <= d::kRows; ++i) {
            const int y = 66 + 15 * (i - 1);
            v.push_back({d::GroupBox(i), Ctl::Edit, "", 8, y, 28, 12, 0, 0, 0});
            v.push_back({d::GroupUpDown(i), Ctl::UpDown, "", 36, y, 22, 12, 0, d::GroupBox(i), 0});
            v.push_back({d::FracBox(i), Ctl::Edit, "", 62, y, 46, 12, st::kAlignRight, 0, 0});
            v.push_back({d::GroupName(i), Ctl::Static, "Txt", 114, y + 2, 260, 10, 0, 0, 0});
        }
        const std::vector<ControlSpec> tail{
            {d::kIcon, Ctl::Icon, "", 8, 218, 20, 20, st::kHidden, 0, 102},
            {d::kTotal, Ctl::Static, "T Frac Total: 100.000", 32, 222, 300, 10, 0, 0, 0},
            {d::kApply, Ctl::Button, "&Apply", 8, 242, 60, 14, st::kDisabled, 0, 0},
            {1488, Ctl::Static, "Apply changes", 8, 258, 60, 10, st::kHidden, 0, 0},
            {d::kCancel, Ctl::Button, "&Cancel", 80, 242, 60, 14, st::kDisabled, 0, 0},
            {1489, Ctl::Static, "Cancel changes", 80, 258, 60, 10, st::kHidden, 0, 0},
            {d::kDone, Ctl::Button, "&Done", 152, 242, 60, 14, st::kDefault, 0, 0},
            {1490, Ctl::Static, "Return", 152, 258, 60, 10, 0, 0, 0},
            {d::kApplyOthers, Ctl::Button, "Apply to Others", 224, 242, 70, 14, 0, 0, 0},
            {1491, Ctl::Static, "Copy values to other years and vehicles", 224, 258, 150, 10, 0, 0, 0},
        };
        v.insert(v.end(), tail.begin(), tail.end());
        return v;
    }();
    return c;
}

// The edit type is part of what an edit is recorded and looked up by, so checking, adding and
// finding must all take it from here.
int item_type(const TechFracEditState& s) { return s.exhaust ? kItemExhaust : kItemEvap; }

data::TgFracTable& fractions(const TechFracEditState& s) {
    return s.exhaust ? data::EXH_TG_FRAC() : data::EVAP_TG_FRAC();
}

// Gives 0 when the control's value cannot be read.
int updown_pos(const DialogRecord& rec, int id) {
    int v = 0;
    platform::DialogGetInt(rec, id, v);
    return v;
}

// Reads the state attribute, which for the class list is the selected entry; 0 when it cannot be
// read.
int combo_sel(const DialogRecord& rec, int id) {
    int v = 0;
    platform::DialogGetInt(rec, id, v, platform::kAttrState);
    return v;
}

void enable(DialogRecord& rec, int id, bool on) { platform::DialogSetLogical(rec, id, on, platform::kAttrEnabled); }

// The row a control belongs to, 0 for none; `kind` 0 group box, 1 group
// up-down, 2 fraction box.
int row_of(int id, int& kind) {
    // Relies on each row's three ids being consecutive, in the order group box, up-down, fraction
    // box, with the rows following one another. An id 7 above the first group box gives kind 7 % 3
    // = 1 and row 7 / 3 + 1 = 3, the up-down of row 3.
    if (id < d::GroupBox(1) || id > d::FracBox(d::kRows)) return 0;
    kind = (id - d::GroupBox(1)) % 3;
    return (id - d::GroupBox(1)) / 3 + 1;
}

// Rows count from 1 on the screen and in the loops, while the state arrays count from 0; a row of
// 0 must not come here.
std::size_t ix(int row) { return static_cast<std::size_t>(row - 1); }

void pending(DialogRecord& rec) { EditBtnsDirty2(rec); }

// Follows every accepted change to one row's group or percentage. The row is redrawn before the
// total, because the total also reads the boxes.
void row_change(DialogRecord& rec, int row) {
    TFracShowRow(rec, row, row <= TechFracState().count);
    TFracTotalLine(rec);
    pending(rec);
}

// Only switches rows on or off. The groups and percentages of rows beyond the count stay in the
// state, so lowering the count and raising it again before a reload brings them back into the
// total.
void count_change(DialogRecord& rec) {
    const TechFracEditState& s = TechFracState();
    for (int i = 1; i <= d::kRows; ++i) {
        const bool on = i <= s.count;
        for (int id : {d::GroupBox(i), d::GroupUpDown(i), d::FracBox(i)}) enable(rec, id, on);
    }
    TFracTotalLine(rec);
    pending(rec);
}

// Sets the position first and then loads from it; TFracLoadPosition may still move the model year
// into the allowed range. Rows that were not applied are overwritten.
void reload_from(DialogRecord& rec, VehClass veh_class, int model_year) {
    TechFracEditState& s = TechFracState();
    s.at.veh_class = index_value(veh_class);
    s.at.model_year = model_year;
    s.veh_class = veh_class;
    TFracLoadPosition();
    TFracRefresh(rec);
}

const scenario::ScenRec& scen() { return scenario::EditScen(); }

// Copies the 330 fractions of one class and model year to another.
void copy_row(data::TgFracTable& t, VehClass from_class, int from_my, VehClass to_class, int to_my) {
    for (int g = 1; g <= kTechGroupCount; ++g) t(g, to_my, to_class) = t(g, from_my, from_class);
}

// Checks the rows, writes them to the table, records the edit and reloads. The early returns, for
// a repeated group or an edit that cannot be recorded, skip the reload and so leave the rows as
// typed.
void apply(DialogRecord& rec) {
    TechFracEditState& s = TechFracState();
    TFracTotalLine(rec);
    // One group in two rows would leave the stored shares short of what the
    // total shows.
    for (int i = 1; i <= s.count; ++i)
        for (int j = i + 1; j <= s.count; ++j)
            if (s.groups[ix(i)] == s.groups[ix(j)]) {
                // With group 12 in two rows at 30 and 20, the later write would win and store 20
                // while the total counted 50. Two rows still at group 0 also count as a repeat, so
                // newly added rows need their own group numbers first.
                WarningMsg("TFracButtonsCB",
                           "Technology group " + IntToText(s.groups[ix(i)]) + " is in more than one row.");
                return;
            }
    bool ok = false;
    // Called only for its verdict on the total; the returned text is dropped.
    TFracTotalText(s.exhaust, s.total, ok);
    bool update = true;
    // The answer is inverted: OK gives up the update and Cancel stores the rows although they do
    // not sum to 100. After OK the reload below replaces the typed rows with the stored ones.
    if (!ok)
        update = !WarnOkCancel(" WIS: Tech Fracs Do Not *Exactly* Sum to 100% !!", " Click OK to *Avoid* update",
                               " (Cancel will accept/override -- NOT RECOMMENDED)", " ", " ", " ");
    if (update) {
        // Works on a copy, so that the shared position is untouched if the edit is refused. The
        // year index counts from 1964: model year 2000 is index 36.
        scenario::WISAppliesTo at = s.at;
        at.model_year = s.model_year;
        at.myr_index = s.model_year - 1964;
        at.evap = !s.exhaust;
        at.veh_class = index_value(s.veh_class);
        // The rows stay pending when the edit cannot be recorded.
        if (!scenario::WIS_CanAddEdit(scen(), at, item_type(s))) return;
        s.at = at;
        data::TgFracTable& t = fractions(s);
        const VehClass c = s.veh_class;
        // Every group is cleared first, so a group taken out of the rows does not keep its old
        // share.
        for (int g = 1; g <= kTechGroupCount; ++g) t(g, s.model_year, c) = 0.0f;
        // The range test keeps a row without a group number from indexing outside the table.
        for (int i = 1; i <= s.count; ++i)
            if (s.groups[ix(i)] >= 1 && s.groups[ix(i)] <= kTechGroupCount)
                t(s.groups[ix(i)], s.model_year, c) = s.fracs[ix(i)];
        // Runs the same slot setup as a load does, now that the table holds the new shares; the
        // count it returns is not needed here.
        int n = 0;
        if (s.exhaust) engine::Ex_TG_Init(s.at, n);
        else engine::Ev_TG_Init(s.at, n);
        scenario::WIS_AddEdit(scenario::EditScen(), s.at, item_type(s));
        TFracFuelSharesNote({s.at});
    }
    // Taken from the recorded position, then read back from the table, so the dialog shows what is
    // stored and the rows count as clean again.
    s.veh_class = index_from<VehClass>(s.at.veh_class);
    TFracLoadPosition();
    TFracRefresh(rec);
    TFracOtherKindNote();
}

// Copies one stored row to each chosen combination of class and year. The source is the table, not
// the working rows, so percentages that are still pending do not travel with it.
void apply_to_others(DialogRecord& rec) {
    TechFracEditState& s = TechFracState();
    // The class list's selection is the class's number.
    const VehClass src_class = index_from<VehClass>(combo_sel(rec, d::kClass));
    // The source year is what the box holds now. If it or the class is out of range, nothing is
    // asked and nothing is copied.
    const int src_my = GetCtlInt(rec, d::kModelYear);
    if (!IsVehClass(src_class) || src_my < kFirstModelYear || src_my > kLastModelYear) return;
    const RangeKinds kinds = AskApplyRange("Vehicle Class", "Model Year");

    // Indexed directly by the class number, hence the one extra entry.
    std::array<bool, kVehClassCount + 1> cls{};
    auto class_flag = [&](VehClass c) -> bool& { return cls[static_cast<std::size_t>(index_value(c))]; };
    // The source class is flagged from the start, so when only model years are chosen the loops
    // below still have a class to run over. The source year is flagged for the same reason.
    class_flag(src_class) = true;
    int class_count = 0;
    if (kinds.first) {
        std::vector<std::string> entries;
        for (VehClass c : kVehClasses) entries.push_back(ClassEntry(c, 28));
        // The source entry is cut to the same 28 characters as the list's entries, so that its
        // text equals one of them.
        const auto chosen = InitListBoxes(kWord, "Vehicle Classes", entries, ClassEntry(src_class, 28));
        // An entry starts with its class's number.
        for (const std::string& e : chosen) {
            // Reads back the two-digit prefix that ClassEntry writes: "07: ..." gives 7. A shorter
            // entry gives 0.
            const VehClass c = index_from<VehClass>(e.size() >= 2 ? TextToInt(e.substr(0, 2)) : 0);
            if (IsVehClass(c)) class_flag(c) = true;
        }
        class_count = static_cast<int>(chosen.size());
    }
    std::array<bool, kLastModelYear - kFirstModelYear + 1> mys{};
    auto my_flag = [&](int y) -> bool& { return mys[static_cast<std::size_t>(y - kFirstModelYear)]; };
    my_flag(src_my) = true;
    int my_count = 0;
    if (kinds.second) {
        std::vector<std::string> entries;
        for (int y = kFirstModelYear; y <= kLastModelYear; ++y) entries.push_back(IntToText(y));
        const auto chosen = InitListBoxes(kWord, "Model Years", entries, IntToText(src_my));
        for (const std::string& e : chosen) {
            const int y = TextToInt(e);
            if (y >= kFirstModelYear && y <= kLastModelYear) my_flag(y) = true;
        }
        my_count = static_cast<int>(chosen.size());
    }
    // Neither list returned a choice, so only the source itself is flagged and there is nothing to
    // do.
    if (class_count == 0 && my_count == 0) return;

    data::TgFracTable& t = fractions(s);
    std::vector<scenario::WISAppliesTo> recorded;
    bool refused = false;
    for (VehClass c : kVehClasses) {
        if (refused) break;
        if (!class_flag(c)) continue;
        for (int y = kFirstModelYear; y <= kLastModelYear; ++y) {
            // The source combination is passed over; copying it onto itself would record an edit
            // that changes nothing.
            if (!my_flag(y) || (c == src_class && y == src_my)) continue;
            scenario::WISAppliesTo at = s.at;
            at.veh_class = index_value(c);
            at.model_year = y;
            at.myr_index = y - 1964;
            at.evap = !s.exhaust;
            // A target that cannot be recorded stops the copy there, so no
            // program data changes without its edit.
            if (!scenario::WIS_CanAddEdit(scen(), at, item_type(s))) {
                // Ends the year loop, and the test at the top of the class loop then ends that
                // too. Targets already copied keep both their new values and their edits.
                refused = true;
                break;
            }
            // The table is written before the edit is recorded, the same order as in apply.
            copy_row(t, src_class, src_my, c, y);
            s.at = at;
            scenario::WIS_AddEdit(scenario::EditScen(), s.at, item_type(s));
            recorded.push_back(s.at);
        }
    }
    // The loop has moved the shared position to the last target; it goes back to the source, which
    // the dialog still shows and Cancel would reload.
    s.at.veh_class = index_value(src_class);
    s.at.model_year = src_my;
    s.at.myr_index = src_my - 1964;
    if (recorded.empty()) return;
    // One warning for every edit recorded whose shares between fuels cannot act.
    TFracFuelSharesNote(recorded);
    TFracOtherKindNote();
}

}  // namespace

// One state for the whole program, created on first use. The callbacks fetch it here instead of
// receiving it, so only one editor can be open at a time.
TechFracEditState& TechFracState() {
    static TechFracEditState s;
    return s;
}

// Makes a list entry such as "04: " followed by the class title without its outer blanks. The
// two-digit prefix must stay, because apply_to_others reads the class number from it. A width of 0
// means no cut; 28 leaves 24 characters for the title.
std::string ClassEntry(VehClass veh_class, std::size_t width) {
    const int number = index_value(veh_class);
    std::string name(scenario::VEH_CLASS_TITLE(number));
    const auto first = name.find_first_not_of(' ');
    name = first == std::string::npos ? std::string() : std::string(TrimRight(name.substr(first)));
    std::string e = (number < 10 ? "0" : "") + IntToText(number) + ": " + name;
    if (width > 0 && e.size() > width) e.resize(width);
    return e;
}

// Does nothing when the layout is already registered, so it can be called both at installation and
// before each opening. The title given here is the exhaust one; MAIN_EDIT_TFRAC sets the right one
// after loading.
void RegisterTechFracLayout() {
    if (platform::FindDialogLayout(kDlgTechFrac)) return;
    static const platform::DialogLayout l{kDlgTechFrac, "Exhaust Technology Fractions", 380, 276, "MS Sans Serif", 8,
                                          platform::KeyMode::Standard, false, TechFracControls()};
    platform::RegisterDialogLayout(l);
}

// Both buttons share one callback, which tells exhaust from evaporative by the button's id.
void BindTechPage(DialogRecord& page) {
    for (int id : {kBtnExhTech, kBtnEvapTech})
        platform::DialogSetCallback(page, id, MAIN_EDIT_TFRAC, platform::kReasonClicked);
}

void InstallTechFracEditor() {
    RegisterTechFracLayout();
    RegisterRangeLayouts();
    wizard::SetPageBinder(wizard::kDlgTech, BindTechPage);
}

// Brings the shared position into the scenario's years and fills the working rows from the table.
// The allowed range runs from the lowest model year of the first calendar year to the highest of
// the last one. Callers set the class and the exhaust flag beforehand.
void TFracLoadPosition() {
    TechFracEditState& s = TechFracState();
    const scenario::ScenRec& sc = scen();
    int c_lo = 0, c_hi = 0, n = 0;
    scenario::Get_CYr_Range(sc.cyr, c_lo, c_hi, n);
    // With no calendar year selected, the last model year stands in for both ends.
    if (n == 0) c_lo = c_hi = kLastModelYear;
    int lo = 0, hi = 0, hi_first = 0, lo_last = 0, n1 = 0, n2 = 0;
    scenario::Get_MYr_Range_ForCYr(sc.myr, c_lo, lo, hi_first, n1);
    scenario::Get_MYr_Range_ForCYr(sc.myr, c_hi, lo_last, hi, n2);
    // Without selected model years the whole table stays reachable.
    if (n1 == 0 || n2 == 0 || lo > hi) {
        lo = kFirstModelYear;
        hi = kLastModelYear;
    }
    s.lowest_my = lo;
    s.highest_my = hi;
    // A year outside the table, such as the -1 set on opening, means no position yet and starts at
    // the first calendar year. With a range of 1980 to 2005 and a first calendar year of 2010, the
    // clamp below gives 2005.
    int my = (s.at.model_year >= kFirstModelYear && s.at.model_year <= kLastModelYear) ? s.at.model_year : c_lo;
    my = std::min(std::max(my, lo), hi);
    s.at.model_year = my;
    s.model_year = my;
    // The index is never below 1: 1965 gives 1, and so would 1964.
    s.at.myr_index = my - 1964 > 0 ? my - 1964 : 1;
    // Cleared before the load so that rows beyond the new count hold no group or share from the
    // previous position.
    s.groups.fill(0);
    s.fracs.fill(0.0f);
    int count = 0;
    if (s.exhaust) engine::Ex_TG_Init(s.at, count);
    else engine::Ev_TG_Init(s.at, count);
    // The bound keeps the loop below within the rows the dialog and the state arrays have.
    s.count = std::clamp(count, 0, d::kRows);
    const engine::TgSlotList& list = s.exhaust ? engine::TG_SLOTS().exh : engine::TG_SLOTS().evap;
    for (int i = 1; i <= s.count; ++i) {
        s.groups[ix(i)] = list.id(i);
        s.fracs[ix(i)] = list.frac(i);
    }
    s.total = 0.0f;
    // Summing the whole array is the same as summing the loaded rows, since the rest were just
    // zeroed.
    for (float f : s.fracs) s.total += f;
}

// Draws one row from the state. An inactive row shows zeros and a blank percentage and is
// disabled, but its stored values are not changed.
void TFracShowRow(DialogRecord& rec, int row, bool active) {
    const TechFracEditState& s = TechFracState();
    const int group = s.groups[ix(row)];
    if (active) {
        platform::DialogSetInt(rec, d::GroupUpDown(row), group);
        SetCtlInt(rec, d::GroupBox(row), group);
        SetCtlReal(rec, d::FracBox(row), s.fracs[ix(row)], 1, 4);
    } else {
        platform::DialogSetInt(rec, d::GroupUpDown(row), 0);
        SetCtlInt(rec, d::GroupBox(row), 0);
        platform::DialogSetText(rec, d::FracBox(row), " ");
    }
    const auto kind = s.exhaust ? data::TgKind::Exhaust : data::TgKind::Evaporative;
    // Group 0 means that no group is set, and gets a blank instead of a name lookup.
    std::string name = group > 0 ? std::string(data::TG_NAMES(kind, group)) : std::string(" ");
    if (name.size() > 128) name.resize(128);
    platform::DialogSetText(rec, d::GroupName(row), name.empty() ? std::string(" ") : name);
    for (int id : {d::GroupBox(row), d::GroupUpDown(row), d::FracBox(row)}) enable(rec, id, active);
}

std::string TFracTotalText(bool exhaust, float total, bool& ok) {
    // Both limits are exclusive and leave room for rounding: 99.9950 passes, while 99.9800 reads
    // "NOT EQUAL TO 100%!".
    ok = total > 99.99f && total < 100.01f;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(total));
    return std::string(exhaust ? "EXHAUST Technology Groups " : "EVAP Technology Groups ") + "Total: " + buf + "%" +
           (ok ? "  OK" : "  NOT EQUAL TO 100%!");
}

// Recomputes the total, its text and the warning icon from the active rows. It leaves the stored
// percentages alone and changes only the total.
void TFracTotalLine(DialogRecord& rec) {
    TechFracEditState& s = TechFracState();
    float total = 0.0f;
    for (int i = 1; i <= s.count; ++i) {
        float v = s.fracs[ix(i)];
        if (rec.window()) {
            const float typed = GetCtlReal(rec, d::FracBox(i));
            // A box may hold text that no focus-out has taken over yet, and that text counts at
            // once. It replaces the stored value only if it differs at four decimals: a stored
            // 33.33333 shown as 33.3333 keeps its full precision in the sum. Unreadable text falls
            // back to the stored value.
            if (std::isfinite(typed) && typed != kUnreadableReal && RealsDifferAsText(typed, v, 4)) v = typed;
        }
        total += v;
    }
    s.total = total;
    bool ok = false;
    platform::DialogSetText(rec, d::kTotal, TFracTotalText(s.exhaust, total, ok));
    SetCtlVisible(rec, d::kIcon, !ok);
}

void TFracRefresh(DialogRecord& rec) {
    const TechFracEditState& s = TechFracState();
    platform::DialogSetInt(rec, d::kClass, index_value(s.veh_class), platform::kAttrState);
    platform::DialogSetInt(rec, d::kModelYearUpDown, s.model_year);
    platform::DialogSetInt(rec, d::kCountUpDown, s.count);
    SetCtlInt(rec, d::kCount, s.count);
    // The rows must be redrawn before the total line, which would otherwise pick up the previous
    // position's text from the boxes.
    for (int i = 1; i <= d::kRows; ++i) TFracShowRow(rec, i, i <= s.count);
    TFracTotalLine(rec);
    // Comes last, when the controls match the loaded state and nothing is pending.
    EditBtnsClean2(rec);
}

// Gathers one message for many edits: those with the same warning text share a line, which lists
// the years under each class. Edits that cannot be found, or that have no fuels to tell of, are
// left out, and with none remaining no message appears.
void TFracFuelSharesNote(const std::vector<scenario::WISAppliesTo>& targets) {
    const TechFracEditState& s = TechFracState();
    const scenario::ScenRec& sc = scen();
    // The edits told, by the reader's text of each (without its place), in
    // the order of their first edit: the model years of each class.
    struct Told {
        std::string text;
        std::vector<std::pair<int, std::vector<int>>> years_by_class;
    };
    std::vector<Told> told;
    for (const scenario::WISAppliesTo& at : targets) {
        const scenario::WISItem* edit = scenario::WIS_FindEdit(sc, scenario::WIS_MakeProbe(sc, item_type(s), at));
        if (edit == nullptr) continue;
        const scenario::WISTechFracFuels fuels = scenario::WIS_TechFracFuels(sc, *edit);
        if (fuels.between.empty()) continue;
        const std::string text = scenario::WIS_TechFracFuelsText(*edit, fuels, "");
        // A linear search instead of a sorted map keeps the texts, and the classes within them, in
        // the order they were first met.
        auto same = std::find_if(told.begin(), told.end(), [&](const Told& t) { return t.text == text; });
        if (same == told.end()) same = told.insert(told.end(), Told{text, {}});
        auto cls = std::find_if(same->years_by_class.begin(), same->years_by_class.end(),
                                [&](const auto& c) { return c.first == at.veh_class; });
        if (cls == same->years_by_class.end())
            cls = same->years_by_class.insert(same->years_by_class.end(), {at.veh_class, {}});
        cls->second.push_back(ModelYearOfIndex(at.myr_index));
    }
    if (told.empty()) return;
    std::string message;
    for (Told& t : told) {
        std::string where;
        for (auto& [veh_class, years] : t.years_by_class) {
            // Sorted so that WIS_RunsText gets ascending years whatever order the targets came in.
            std::sort(years.begin(), years.end());
            where += (where.empty() ? "" : "; ") + std::string("Vehicle ") +
                     std::string(VehClassCode(index_from<VehClass>(veh_class))) +
                     (years.size() == 1 ? ", model year " : ", model years ") + scenario::WIS_RunsText(years);
        }
        message += (message.empty() ? "" : "\n") + where + ": " + t.text;
    }
    WarningMsg("TFracButtonsCB", message);
}

// Shown at most once per opening of the dialog; MAIN_EDIT_TFRAC clears the flag. The flag is set
// before the box appears.
void TFracOtherKindNote() {
    TechFracEditState& s = TechFracState();
    if (s.reminder_shown) return;
    s.reminder_shown = true;
    const std::string crlf = "\r\n";
    const std::string second =
        "in maintaining the same fuel fractions (percent of\r\nvehicles that are gasoline/diesel/LPG) for\r\n"
        "exhaust and evaporative processes.  For example, if\r\nyou change the fraction of LPG vehicles in the\r\n"
        "exhaust group then a similiar change should also be\r\ndone in the evaporative group.  Otherwise there "
        "will\r\nbe a mismatch in fuel fractions applied to exhaust and\r\nevaporative processes.";
    const std::string question = s.exhaust ? "Do you need to update evaporative technology group fractions?"
                                           : "Do you need to update exhaust technology group fractions?";
    const std::string first =
        s.exhaust ? "If you update the evaporative technology group fractions\r\nthen you may need to make similiar "
                    "changes to the\r\nexhaust technology fractions.  This is important\r\n"
                  : "If you update the exhaust technology group fractions\r\nthen you may need to make similiar "
                    "changes to the\r\nevaporative technology fractions.  This is important\r\n";
    std::string text = "Technology Group Editing" + crlf + crlf + question + crlf + crlf + first + second;
    if (text.size() > 1024) text.resize(1024);
    InfoMsgBox("", text);
}

// Opens the editor for the kind whose button was clicked and returns when the dialog is closed.
// The position is loaded before the controls are set up, because the year up-down takes its limits
// from that load.
void MAIN_EDIT_TFRAC(DialogRecord&, int id, int reason) {
    if (reason != platform::kReasonClicked) return;
    if (id != kBtnExhTech && id != kBtnEvapTech) {
        ErrorMsg("MAIN_EDIT_TFRAC", "Internal error");
        return;
    }
    RegisterTechFracLayout();
    RegisterRangeLayouts();
    TechFracEditState& s = TechFracState();
    s.exhaust = id == kBtnExhTech;
    s.reminder_shown = false;
    s.at.evap = !s.exhaust;
    int lo = 0, hi = 0, n = 0;
    // Starts at the first class of the scenario's selection, or at PC when none is selected.
    scenario::Get_Veh_Range(scen().veh, lo, hi, n);
    s.veh_class = n > 0 ? index_from<VehClass>(lo) : VehClass::PC;
    s.at.veh_class = index_value(s.veh_class);
    // An impossible year, so that the load picks the starting year from the scenario and not from
    // the last session.
    s.at.model_year = -1;
    TFracLoadPosition();

    DialogRecord& rec = s.rec;
    if (!platform::DialogLoad(kDlgTechFrac, rec)) return;
    platform::DialogSetCallback(rec, kDlgTechFrac, CenterDlgInit);
    const std::string caption = s.exhaust ? "Exhaust Technology Fractions" : "Evap Technology Fractions";
    platform::DialogSetTitle(rec, caption);
    platform::DialogSetText(rec, d::kHeading, "Edit " + caption + " by Model Year and Technology Group");
    std::vector<std::string> entries;
    // The entries must follow the order of kVehClasses, because the selected position is used as
    // the class number.
    for (VehClass c : kVehClasses) entries.push_back(ClassEntry(c));
    FillListCtl(rec, d::kClass, entries, index_value(s.veh_class), kVehClassCount);
    platform::DialogSetInt(rec, d::kModelYearUpDown, s.lowest_my, platform::kAttrRangeMin);
    platform::DialogSetInt(rec, d::kModelYearUpDown, s.highest_my, platform::kAttrRangeMax);
    platform::DialogSetInt(rec, d::kCountUpDown, 1, platform::kAttrRangeMin);
    platform::DialogSetInt(rec, d::kCountUpDown, d::kRows, platform::kAttrRangeMax);
    for (int i = 1; i <= d::kRows; ++i) {
        // These limits are what keeps spinner changes to valid groups, since the callback takes
        // the position without a check of its own.
        platform::DialogSetInt(rec, d::GroupUpDown(i), 1, platform::kAttrRangeMin);
        platform::DialogSetInt(rec, d::GroupUpDown(i), kTechGroupCount, platform::kAttrRangeMax);
        platform::DialogSetInt(rec, d::GroupUpDown(i), 1);
    }
    platform::DialogSetCallback(rec, d::kClass, TFracFieldsCB, platform::kReasonSelChange);
    // Typed boxes report when the focus leaves them, up-downs on every change, so half-typed
    // numbers are not acted on.
    std::vector<int> focus_ids{d::kModelYear, d::kCount};
    std::vector<int> spin_ids{d::kModelYearUpDown, d::kCountUpDown};
    for (int i = 1; i <= d::kRows; ++i) {
        focus_ids.push_back(d::FracBox(i));
        focus_ids.push_back(d::GroupBox(i));
        spin_ids.push_back(d::GroupUpDown(i));
    }
    for (int fid : focus_ids) platform::DialogSetCallback(rec, fid, TFracFieldsCB, platform::kReasonFocusOut);
    for (int sid : spin_ids) platform::DialogSetCallback(rec, sid, TFracFieldsCB, platform::kReasonChanged);
    for (int bid : {d::kApply, d::kCancel, d::kDone, d::kApplyOthers})
        platform::DialogSetCallback(rec, bid, TFracButtonsCB, platform::kReasonClicked);
    BindPendingEditClose(rec, TFracButtonsCB);
    TFracRefresh(rec);
    platform::DialogModal(rec);
    platform::DialogFree(rec);
}

// Handles the class, year and count controls first, each with its own return; what is left is
// sorted out by row_of. Class and year changes reload the rows, the others only mark them pending.
void TFracFieldsCB(DialogRecord& rec, int id, int reason) {
    TechFracEditState& s = TechFracState();
    if ((id == d::kClass && reason == platform::kReasonSelChange) ||
        (id == d::kModelYearUpDown && reason == platform::kReasonChanged)) {
        reload_from(rec, index_from<VehClass>(combo_sel(rec, d::kClass)), updown_pos(rec, d::kModelYearUpDown));
        return;
    }
    if (id == d::kModelYear && reason == platform::kReasonFocusOut) {
        const int typed = GetCtlInt(rec, d::kModelYear);
        const int r = GetCheckedInt(rec, d::kModelYear, s.model_year, s.lowest_my, s.highest_my, "Model Year");
        // Leaving the box unchanged must not reload, as that would drop pending rows. The second
        // test catches a typed value that the check replaced, so the box is redrawn even when the
        // year stays the same.
        if (r != s.model_year || r != typed) {
            platform::DialogSetInt(rec, d::kModelYearUpDown, r);
            reload_from(rec, index_from<VehClass>(combo_sel(rec, d::kClass)), r);
        }
        return;
    }
    if (id == d::kCount && reason == platform::kReasonFocusOut) {
        const int typed = GetCtlInt(rec, d::kCount);
        const int r = GetCheckedInt(rec, d::kCount, s.count, 1, d::kRows, "# of Tech Group Indices");
        if (r != s.count || r != typed) {
            const int old = s.count;
            s.count = r;
            platform::DialogSetInt(rec, d::kCountUpDown, r);
            // When the check merely put the old count back, the rows are not marked as pending.
            if (r != old) count_change(rec);
        }
        return;
    }
    if (id == d::kCountUpDown && reason == platform::kReasonChanged) {
        s.count = std::clamp(updown_pos(rec, d::kCountUpDown), 0, d::kRows);
        count_change(rec);
        return;
    }
    int kind = 0;
    const int row = row_of(id, kind);
    if (row == 0) return;
    if (kind == 2 && reason == platform::kReasonFocusOut) {
        float v = GetCtlReal(rec, id);
        // Compared at the four decimals shown, so merely passing through a box neither marks the
        // row pending nor replaces the stored value with its rounded text.
        if (!RealsDifferAsText(v, s.fracs[ix(row)], 4)) return;
        int status = 0;
        v = CheckRealRange(status, v, s.fracs[ix(row)], 0.0f, 100.0f, "Tech Group Fraction (%)");
        SetCtlReal(rec, id, v, 1, 4);
        s.fracs[ix(row)] = v;
        row_change(rec, row);
    } else if (kind == 0 && reason == platform::kReasonFocusOut) {
        const int v = GetCtlInt(rec, id);
        if (v >= 1 && v <= kTechGroupCount) {
            s.groups[ix(row)] = v;
            row_change(rec, row);
        } else {
            // A number outside 1 to kTechGroupCount is not accepted; the box goes back to the
            // row's stored group.
            SetCtlInt(rec, id, s.groups[ix(row)]);
        }
    } else if (kind == 1 && reason == platform::kReasonChanged) {
        s.groups[ix(row)] = updown_pos(rec, id);
        row_change(rec, row);
    }
}

void TFracButtonsCB(DialogRecord& rec, int id, int reason) {
    if (reason != platform::kReasonClicked) return;
    TechFracEditState& s = TechFracState();
    switch (id) {
        case d::kApply: apply(rec); break;
        // Goes back to the shared position and reads the table again, which discards the pending
        // rows.
        case d::kCancel:
            s.veh_class = index_from<VehClass>(s.at.veh_class);
            TFracLoadPosition();
            TFracRefresh(rec);
            break;
        // Only closes the dialog; pending rows are not written here.
        case d::kDone:
            platform::DialogSetReturn(rec, d::kDone);
            platform::DialogClose(rec);
            break;
        case d::kApplyOthers: apply_to_others(rec); break;
        default: break;
    }
}

}  // namespace zanto::ui::editors
