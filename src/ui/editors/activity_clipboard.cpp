// The detail page of the activity-data editor and the clipboard tables of
// every page: the fuel choice, the detail working table, the step pictures,
// Copy with Headings and Paste Data Only.
#include "ui/editors/activity_editor.hpp"

#include "core/text.hpp"
#include "scenario/areas.hpp"
#include "ui/dialogs/clipboard_tables.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/grid_store.hpp"

#include <string>
#include <vector>

namespace zanto::ui::editors {

namespace {

using engine::SumLevel;
using platform::DialogRecord;
namespace d = dlg151;

// Moves the current page's numbers to and from the clipboard and runs the detail page, whose table
// of classes by age or hour is held in a grid slot. The routines share the one ActState() record
// and ask ActCurrentLevel() which table shape applies. A copy is taken from the fetched page
// arrays. A paste is tested first, goes only into the fields or the grid and leaves the page
// pending, so program data wait for Apply. Clipboard tables have the classes as rows but the grid
// has them as columns, so detail data are turned round on the way. The grid must exist before a
// detail paste.
void enable(DialogRecord& rec, int id, bool on) { platform::DialogSetLogical(rec, id, on, platform::kAttrEnabled); }

constexpr const char* kFuelNames[] = {"Petrol", "Diesel", "LPG"};

// The heading of a fuel's column.
const char* fuel_name(Fuel f) { return kFuelNames[index_value(f) - 1]; }

// The place of class c in column k of a table with the 21 classes as rows.
std::size_t class_row_cell(VehClass c, int k) {
    // Columns lie one after another, so class 2 in column 3 is at 1 + 21 * 2 = 43, counting from
    // 0.
    return static_cast<std::size_t>((index_value(c) - 1) + kVehClassCount * (k - 1));
}

std::string cut(std::string t, std::size_t n) {
    if (t.size() > n) t.resize(n);
    return t;
}

// The headings must match the rows that ActPageBounds() counts: one for the total, otherwise one
// per class in class order.
std::vector<std::string> row_headings() {
    if (ActCurrentLevel() == SumLevel::Total) return {"All Vehicles"};
    std::vector<std::string> v;
    for (VehClass c : kVehClasses) v.push_back(cut(ActClassLabel(c), 32));
    return v;
}

std::vector<std::string> column_headings() {
    switch (ActCurrentLevel()) {
        case SumLevel::ByClassFuel: return {fuel_name(Fuel::Petrol), fuel_name(Fuel::Diesel), fuel_name(Fuel::LPG)};
        case SumLevel::Detail: {
            std::vector<std::string> v;
            const std::string word = ActState().type <= 3 ? "Age" : "Hour";
            // There is one heading per age or hour, the same count that ActPageBounds() gives as
            // the last column.
            for (int k = 1; k <= ActDetailRows(ActState().type); ++k) v.push_back(word + IntToTextMinW(k, 2));
            return v;
        }
        default: return {"Total"};
    }
}

// The current page's values in the table's shape (rows fastest); on the
// detail page the classes are the rows.
std::vector<float> page_table() {
    // Reads the fetched arrays and not the fields, so the values keep decimals that the fields do
    // not show. Only the detail level needs its rows and columns swapped; the other arrays already
    // run with the class fastest.
    const ActivityEditState& s = ActState();
    switch (ActCurrentLevel()) {
        case SumLevel::Total: return {s.total};
        case SumLevel::ByClass: return {s.by_class->raw().begin(), s.by_class->raw().end()};
        case SumLevel::ByClassFuel: return {s.by_fuel->raw().begin(), s.by_fuel->raw().end()};
        case SumLevel::Detail: {
            const int n = ActDetailRows(s.type);
            std::vector<float> v(static_cast<std::size_t>(kVehClassCount * n));
            for (int k = 1; k <= n; ++k)
                for (VehClass c : kVehClasses) v[class_row_cell(c, k)] = ActDetailCell(k, c, s.fuel);
            return v;
        }
    }
    return {};
}

// The values the page shows, in the table's shape: the fields' numbers, or
// the detail working table with the classes as rows.
std::vector<float> shown_table() {
    ActivityEditState& s = ActState();
    std::vector<float> v;
    switch (ActCurrentLevel()) {
        case SumLevel::Total: v.push_back(GetCtlReal(s.total_page, dlg147::kNew)); break;
        case SumLevel::ByClass:
            for (VehClass c : kVehClasses) v.push_back(GetCtlReal(s.class_page, dlg148::Field(c)));
            break;
        case SumLevel::ByClassFuel:
            // Fuels outside and classes inside keep the class index fastest, so that cell i here
            // is cell i of the pasted table.
            for (Fuel f : kFuels)
                for (VehClass c : kVehClasses) v.push_back(GetCtlReal(s.fuel_page, dlg149::Field(c, f)));
            break;
        case SumLevel::Detail: {
            const int n = ActDetailRows(s.type);
            std::vector<float> work(static_cast<std::size_t>(n * kVehClassCount));
            int status = 0;
            GridGetArray(s.grid, work, status);
            v.resize(work.size());
            // The grid runs its detail rows fastest. With n at 24, class 2 in row 3 is read from 2
            // + 24 * 1 = 26 and written to 1 + 21 * 2 = 43.
            for (int k = 1; k <= n; ++k)
                for (VehClass c : kVehClasses)
                    v[class_row_cell(c, k)] = work[static_cast<std::size_t>((k - 1) + n * (index_value(c) - 1))];
            break;
        }
    }
    return v;
}

void show_field(DialogRecord& page, int id, float v) {
    std::string t = cut(std::string(Trim(RealToTextF(v, 0))), 24);
    platform::DialogSetText(page, id, t);
    // A field at zero is disabled, in step with ActValueFault(), which lets no zero item be
    // raised.
    enable(page, id, v > 0.0f);
}

// The failed-paste lock of the detail page: only Cancel is left.
void lock_failed_paste() {
    ActivityEditState& s = ActState();
    // Hiding the fuel group also hides every step picture, so the failed picture has to be shown
    // after it.
    ActShowFuelGroup(false);
    ActShowStep(d::kStepFailed);
    // The pending flag blocks copies, pastes and tab changes until Cancel loads the grid again and
    // clears it.
    s.pending = true;
    enable(s.dlg, d::kApply, false);
    enable(s.dlg, d::kCancel, true);
    for (int id : {d::kDone, d::kCopy, d::kPaste}) enable(s.dlg, id, false);
}

// Reads the clipboard into a table of its own, tests it as a whole and only then writes the fields
// or the grid, so a failed paste leaves no half-filled page. It does nothing while an edit is
// pending.
void paste() {
    ActivityEditState& s = ActState();
    if (s.pending) return;
    const SumLevel level = ActCurrentLevel();
    const bool detail = level == SumLevel::Detail;
    if (detail && s.grid < 0) return;
    int rf = 0, rl = 0, cf = 0, cl = 0;
    ActPageBounds(rf, rl, cf, cl);
    // The bounds are inclusive: rows 1 to 21 and columns 1 to 3 make 63 cells.
    std::vector<float> table(static_cast<std::size_t>((rl - rf + 1) * (cl - cf + 1)));
    bool ok = PasteArrReal(s.dlg.window(), table, rf, rl, cf, cl);
    // Every pasted value passes the test of a typed one against the value
    // shown; the first that fails fails the paste.
    if (ok) {
        const std::vector<float> shown = shown_table();
        for (std::size_t i = 0; i < table.size() && ok; ++i) {
            const std::string fault = ActValueFault(table[i], shown[i]);
            if (!fault.empty()) {
                ActRefusalBox(fault);
                ok = false;
            }
        }
    }
    if (!ok) {
        // Only the detail page is locked after a failure. On the other pages the fields have not
        // been touched and work goes on.
        if (detail) lock_failed_paste();
        return;
    }
    // Row r, column c of the pasted table: the rows are the classes (below
    // the total), the columns the fuels or the detail rows.
    auto value = [&](int r, int c) { return table[static_cast<std::size_t>((r - rf) + (rl - rf + 1) * (c - cf))]; };
    switch (level) {
        case SumLevel::Total: show_field(s.total_page, dlg147::kNew, value(1, 1)); break;
        case SumLevel::ByClass:
            for (VehClass c : kVehClasses) show_field(s.class_page, dlg148::Field(c), value(index_value(c), 1));
            break;
        case SumLevel::ByClassFuel:
            for (VehClass c : kVehClasses)
                for (Fuel f : kFuels)
                    show_field(s.fuel_page, dlg149::Field(c, f), value(index_value(c), index_value(f)));
            break;
        case SumLevel::Detail: {
            // The columns of the pasted table are the rows of the grid, so n comes from the column
            // bounds.
            const int n = cl - cf + 1;
            std::vector<float> work(static_cast<std::size_t>(n * kVehClassCount));
            for (int k = 1; k <= n; ++k)
                for (VehClass c : kVehClasses)
                    work[static_cast<std::size_t>((k - 1) + n * (index_value(c) - 1))] = value(index_value(c), k);
            int status = 0;
            GridPutSection(s.grid, work, 1, n, 1, kVehClassCount, status);
            break;
        }
    }
    // The pasted values are not applied yet; this leaves Apply and Cancel as the ways on.
    ActMarkChanged();
    ActShowStep(detail ? d::kStepPasted : 0);
}

}  // namespace

void ActShowStep(int picture) {
    ActivityEditState& s = ActState();
    // One picture at most is visible. A number that is no picture in the range, such as 0, hides
    // them all.
    for (int p = d::kStepPlain; p <= d::kStepFailed; ++p) SetCtlVisible(s.dlg, p, p == picture && p != d::kStepUnused);
}

void ActShowFuelGroup(bool show) {
    ActivityEditState& s = ActState();
    for (int id : {d::kFuelGroup, d::kPetrol, d::kDiesel, d::kLpg}) SetCtlVisible(s.dlg, id, show);
    ActShowStep(show ? d::kStepPlain : 0);
    // Idle detail is given per hour, so it replaces the per-day units line that the class and fuel
    // page sets.
    if (show && s.type == 6) platform::DialogSetText(s.dlg, d::kUnits, ActUnitsLine("idle minutes/vehicle-hour"));
}

// Claims the grid slot once; it is kept until InitTypeDependent() frees it, and later calls return
// at once. The caller must already have made the detail tab current, since ActMarkClean() asks for
// the level before it shows the plain step picture.
bool ActDetailGridInit() {
    ActivityEditState& s = ActState();
    if (s.grid >= 0) return true;
    if (s.type == 6) enable(s.dlg, d::kLpg, false);
    const int rows = ActDetailRows(s.type);
    int status = 0;
    const int g = GridInitEx(&s.dlg, 0, 1, rows, 1, kVehClassCount, ActDetailSection(s.fuel), 12, 0, "", "", nullptr,
                             status);
    if (g < 0 || status != 0) return false;
    s.grid = g;
    ActMarkClean();
    return true;
}

void ActFuelRadioCB(DialogRecord& rec, int id, int reason) {
    if (reason != platform::kReasonClicked) return;
    ActivityEditState& s = ActState();
    if (id < d::kPetrol || id > d::kLpg) return;
    // Idle time has no LPG vehicles; no fuel changes while an edit is pending.
    if ((s.pending && id != s.fuel_radio) || (s.type == 6 && id == d::kLpg)) {
        // Selects the recorded button again, so that the group keeps agreeing with s.fuel.
        platform::DialogSetLogical(rec, s.fuel_radio, true, platform::kAttrState);
        return;
    }
    s.fuel_radio = id;
    // The radio buttons stand in the fuels' order.
    s.fuel = index_from<Fuel>(id - d::kPetrol + 1);
    // The fetch comes first because ActShowPage() loads the grid from the array and not from the
    // program data.
    ActFetchPage();
    ActShowPage();
}

// Bounds count from 1 and are inclusive. The paste table is sized by them, and page_table() has to
// return the same number of cells for a copy.
void ActPageBounds(int& row_first, int& row_last, int& col_first, int& col_last) {
    row_first = col_first = 1;
    switch (ActCurrentLevel()) {
        case SumLevel::Total: row_last = col_last = 1; break;
        case SumLevel::ByClass:
            row_last = kVehClassCount;
            col_last = 1;
            break;
        case SumLevel::ByClassFuel:
            row_last = kVehClassCount;
            col_last = kFuelCount;
            break;
        case SumLevel::Detail:
            row_last = kVehClassCount;
            col_last = ActDetailRows(ActState().type);
            break;
    }
}

std::string ActCopyTitle() {
    const ActivityEditState& s = ActState();
    const auto& list = scenario::AreaLoopList();
    // A tab number outside the area list gives sub-area 0 and does not read past the list.
    const int sub = s.sub_tab >= 1 && s.sub_tab <= list.count ? list.at(s.sub_tab) : 0;
    std::string title(TrimRight(scenario::AreaTitle_ScenSub(*s.scen, sub)));
    const std::string type(TrimRight(s.type_label));
    switch (ActCurrentLevel()) {
        case SumLevel::Total: title += " Total " + type; break;
        case SumLevel::ByClass: title += " " + type + " by Vehicle Class"; break;
        case SumLevel::ByClassFuel: title += " " + type + " by Vehicle/Fuel"; break;
        case SumLevel::Detail:
            // For diesel travel this adds " Diesel VKT by Vehicle/Hour"; types 1 to 3 end in
            // "Age".
            title += std::string(" ") + fuel_name(s.fuel) + " " + type + " by Vehicle/" +
                     (s.type <= 3 ? "Age" : "Hour");
            break;
    }
    return cut(title, 64);
}

void ActCopyCB() {
    ActivityEditState& s = ActState();
    // The table comes from the fetched arrays, so a copy taken during an edit would lack the typed
    // values.
    if (s.pending) return;
    int rf = 0, rl = 0, cf = 0, cl = 0;
    ActPageBounds(rf, rl, cf, cl);
    const std::vector<float> table = page_table();
    if (!CopyArrRealH(s.dlg.window(), table, rf, rl, cf, cl, ActCopyTitle(), row_headings(), column_headings()))
        return;
    if (ActCurrentLevel() == SumLevel::Detail) {
        ActShowStep(d::kStepCopied);
        // Copy stays disabled here until ActMarkClean() enables it again.
        enable(s.dlg, d::kCopy, false);
    } else {
        ActShowStep(0);
    }
}

void ActPasteCB(DialogRecord&, int id, int reason) {
    if (reason != platform::kReasonClicked) return;
    if (id == d::kCopy) ActCopyCB();
    else if (id == d::kPaste) paste();
}

}  // namespace zanto::ui::editors
