// The data side of the activity-data editor: the page arrays fetched through
// the sum routines and shown in the fields, the change test and the value
// test of typed values, the pending state, and Apply, which spreads each
// changed value over the activity arrays and records it as a data edit.
#include "ui/editors/activity_editor.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/wis_records.hpp"
#include "scenario/wis_room.hpp"
#include "scenario/wis_store.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/grid_store.hpp"

#include <cmath>
#include <functional>

namespace zanto::ui::editors {

namespace {

using engine::SumLevel;
using platform::DialogRecord;
namespace d = dlg151;


// The place of a class's column in a section of rows x 21 (rows fastest).
std::size_t section_cell(int row, VehClass c, int rows) {
    // The row counts from 1. With 24 rows, row 3 of class 2 lies at 2 + 24 * 1 = 26.
    return static_cast<std::size_t>((row - 1) + rows * (index_value(c) - 1));
}

void enable(DialogRecord& rec, int id, bool on) { platform::DialogSetLogical(rec, id, on, platform::kAttrEnabled); }

// Distances of types 2, 3 and 4 are shown in kilometres.
bool in_km(int type) { return type >= 2 && type <= 4; }

// Works on the raw cells, so the same code serves the class, class-and-fuel and detail arrays.
template <class T>
void scale(T& table, float f) {
    for (float& v : table.raw()) v *= f;
}

// The page array itself stays in kilometres. The Put_ routines get this converted copy, so the
// values on show never need converting back.
template <class T>
T miles_copy(const T& km) {
    T m(km);
    scale(m, kKmToMiles);
    return m;
}

// Fills the level's page array from the program data (model units).
void get_level(ActivityEditState& s, SumLevel level, const scenario::WISAppliesTo& at) {
    const scenario::ScenRec& sc = *s.scen;
    float* t = level == SumLevel::Total ? &s.total : nullptr;
    engine::ClassSums* c = level == SumLevel::ByClass ? s.by_class.get() : nullptr;
    engine::ClassFuelSums* cf = level == SumLevel::ByClassFuel ? s.by_fuel.get() : nullptr;
    // SetTypeDims() makes only one of the two detail arrays, so at the detail level one of ad and
    // hd is null and the other takes the data.
    engine::AgeDetailSums* ad = level == SumLevel::Detail ? s.age_detail.get() : nullptr;
    engine::HourDetailSums* hd = level == SumLevel::Detail ? s.hour_detail.get() : nullptr;
    // The target is cleared first, so that values of the former position cannot remain where a sum
    // routine writes nothing.
    if (t) *t = 0.0f;
    if (c) c->zero();
    if (cf) cf->zero();
    if (ad) ad->zero();
    if (hd) hd->zero();
    switch (s.type) {
        case 1: engine::Get_Pop_Sum(sc, at, t, c, cf, ad); break;
        case 2: engine::Get_Odo_Sum(sc, at, t, c, cf, ad); break;
        case 3: engine::Get_Odo_Sum_Norm(sc, at, t, c, cf, ad); break;
        case 4: engine::Get_Vmt_Sum(sc, at, t, c, cf, hd); break;
        case 5: engine::Get_Starts_Sum(sc, at, t, c, cf, hd); break;
        // Idle time has only the class-and-fuel and detail tabs, so no total or class target is
        // passed.
        case 6: engine::Get_Idle_Sum(sc, at, nullptr, nullptr, cf, hd); break;
        default: break;
    }
    // The sums arrive in miles for these types. They are converted once, straight after the fetch,
    // and the page array holds kilometres from then on.
    if (!in_km(s.type)) return;
    if (t) *t *= kMilesToKm;
    if (c) scale(*c, kMilesToKm);
    if (cf) scale(*cf, kMilesToKm);
    if (ad) scale(*ad, kMilesToKm);
    if (hd) scale(*hd, kMilesToKm);
}

// Hands the level's page array (in model units) to the type's Put_ routine;
// travel below the total takes the one cell of the class and fuel. The
// result of Put_Pop_Sum, true for the others.
bool put_level(const ActivityEditState& s, SumLevel level, VehClass cls, Fuel fuel, const scenario::WISAppliesTo& at) {
    const scenario::ScenRec& sc = *s.scen;
    // Just one of these is true, and it decides which single argument of the Put_ call is not
    // null.
    const bool total = level == SumLevel::Total, by_class = level == SumLevel::ByClass,
               by_fuel = level == SumLevel::ByClassFuel, detail = level == SumLevel::Detail;
    switch (s.type) {
        case 1:
            return engine::Put_Pop_Sum(sc, at, total ? &s.total : nullptr, by_class ? s.by_class.get() : nullptr,
                                       by_fuel ? s.by_fuel.get() : nullptr, detail ? s.age_detail.get() : nullptr);
        case 2:
        case 3: {
            // The values in miles live in locals that last until the Put_ call returns. A pointer
            // left empty gives null for a level not in use.
            const float t = s.total * kKmToMiles;
            std::unique_ptr<engine::ClassSums> c;
            std::unique_ptr<engine::ClassFuelSums> cf;
            std::unique_ptr<engine::AgeDetailSums> ad;
            if (by_class) c = std::make_unique<engine::ClassSums>(miles_copy(*s.by_class));
            if (by_fuel) cf = std::make_unique<engine::ClassFuelSums>(miles_copy(*s.by_fuel));
            if (detail) ad = std::make_unique<engine::AgeDetailSums>(miles_copy(*s.age_detail));
            if (s.type == 2) engine::Put_Odo_Sum(sc, at, total ? &t : nullptr, c.get(), cf.get(), ad.get());
            else engine::Put_Odo_Sum_Norm(sc, at, total ? &t : nullptr, c.get(), cf.get(), ad.get());
            return true;
        }
        case 4: {
            // Below the total, travel is handed over as one cell, or as the hours of one class and
            // fuel, so cls and fuel must name the cell that changed. The other types pass their
            // whole array.
            if (total) {
                const float t = s.total * kKmToMiles;
                engine::Put_VMT_Sum(sc, at, &t);
            } else if (by_class) {
                const float v = (*s.by_class)(cls) * kKmToMiles;
                engine::Put_VMT_Sum(sc, at, nullptr, &v);
            } else if (by_fuel) {
                const float v = (*s.by_fuel)(cls, fuel) * kKmToMiles;
                engine::Put_VMT_Sum(sc, at, nullptr, nullptr, &v);
            } else {
                engine::HourSums h;
                // Only the hours of this class and fuel are collected, because h has no place for
                // either.
                for (Hour hr : kDayHours) h(hr) = (*s.hour_detail)(hr, cls, fuel) * kKmToMiles;
                engine::Put_VMT_Sum(sc, at, nullptr, nullptr, nullptr, &h);
            }
            return true;
        }
        case 5:
            engine::Put_Starts_Sum(sc, at, total ? &s.total : nullptr, by_class ? s.by_class.get() : nullptr,
                                   by_fuel ? s.by_fuel.get() : nullptr, detail ? s.hour_detail.get() : nullptr);
            return true;
        case 6:
            engine::Put_Idle_Sum(sc, at, nullptr, nullptr, by_fuel ? s.by_fuel.get() : nullptr,
                                 detail ? s.hour_detail.get() : nullptr);
            return true;
        default: return true;
    }
}

// One changed cell (or detail class) applied: the room for its data edit is
// checked first, so that program data never change without their edit; then
// the page array takes the new value, the Put_ routine spreads it and the
// edit is recorded. False when the edit cannot be recorded (nothing changed).
// The total names no class, the class level no fuel (kNoVehClass, kNoFuel):
// the position keeps its own.
bool apply_change(SumLevel level, VehClass cls, Fuel fuel, const std::function<void()>& store) {
    ActivityEditState& s = ActState();
    RunPosition& pos = *s.pos;
    // The position is set before AppliesToOf() reads it, so that the edit is recorded for this
    // class and fuel.
    if (IsVehClass(cls)) pos.veh_class = cls;
    if (IsFuel(fuel)) pos.fuel = fuel;
    const int item = ActItemType(s.type, level, scenario::VQUnitsFlag());
    // A level without an item number, such as the total of idle time, is turned away before
    // anything is stored.
    if (item <= 0) return false;
    scenario::WISAppliesTo at = scenario::AppliesToOf(pos);
    if (!scenario::WIS_CanAddEdit(*s.scen, at, item)) return false;
    // The caller's function writes the new value into the page array, which put_level() reads
    // next, so the two cannot change places.
    store();
    const bool changed = put_level(s, level, cls, fuel, at);
    // The basis of the alternative base year is touched only by a population edit that
    // Put_Pop_Sum() answers with true.
    if (s.type == 1 && changed) {
        const scenario::EditState& es = scenario::ProgEditState();
        if (es.Scen_CalYr) {
            scenario::ClearAltBaseYr();
            pos.base_year = -1;
        } else if (es.Scen_BaseYr) {
            scenario::SetAltBaseYrBasis();
        }
    }
    // The position's base year may just have become -1, so the earlier copy in at can be out of
    // date and is built again before the edit is recorded.
    at = scenario::AppliesToOf(pos);
    scenario::WIS_AddEdit(*s.scen, at, item);
    scenario::CopyAppliesTo(at, pos);
    // Cumulative odometer values follow from the accruals, so they are worked out again once the
    // new accruals are stored.
    if (s.type == 2 || s.type == 3) engine::Calc_Cum_Odo(at);
    return true;
}

// A value read from a field that may be applied: it passes the value test
// against the page's value (no box) and changes the whole number shown.
bool applies(float typed, float shown) { return ActValueFault(typed, shown).empty() && ActValueChanged(typed, shown); }

// Applies the current page; false when an edit could not be recorded.
bool apply_page() {
    // A field that fails the value test or still shows the same whole number is passed over and
    // counts as success; false comes only from apply_change(). Changes applied before a false
    // remain, and ActApply() then shows the data as they stand.
    ActivityEditState& s = ActState();
    switch (ActCurrentLevel()) {
        case SumLevel::Total: {
            const float v = GetCtlReal(s.total_page, dlg147::kNew);
            if (!applies(v, s.total)) return true;
            return apply_change(SumLevel::Total, kNoVehClass, kNoFuel, [&] { s.total = v; });
        }
        case SumLevel::ByClass:
            for (VehClass c : kVehClasses) {
                const float v = GetCtlReal(s.class_page, dlg148::Field(c));
                // This refers into the page array. The test sees the old value, and the function
                // passed below overwrites it only when there is room for the edit.
                float& cell = (*s.by_class)(c);
                if (!applies(v, cell)) continue;
                if (!apply_change(SumLevel::ByClass, c, kNoFuel, [&] { cell = v; })) return false;
            }
            return true;
        case SumLevel::ByClassFuel:
            // Each changed cell is applied and recorded by itself, so three changed fields make
            // three calls of apply_change().
            for (VehClass c : kVehClasses)
                for (Fuel f : kFuels) {
                    const float v = GetCtlReal(s.fuel_page, dlg149::Field(c, f));
                    float& cell = (*s.by_fuel)(c, f);
                    if (!applies(v, cell)) continue;
                    if (!apply_change(SumLevel::ByClassFuel, c, f, [&] { cell = v; })) return false;
                }
            return true;
        case SumLevel::Detail: {
            // Without a grid slot there is no working table, and so nothing to apply.
            if (s.grid < 0) return true;
            const int rows = ActDetailRows(s.type);
            std::vector<float> work(static_cast<std::size_t>(rows * kVehClassCount));
            int status = 0;
            GridGetArray(s.grid, work, status);
            if (status != 0) return true;
            auto at = [&](int r, VehClass c) { return work[section_cell(r, c, rows)]; };
            for (VehClass c : kVehClasses) {
                bool changed = false;
                // One changed row is enough to end the search, because a class is applied with all
                // its rows in one call.
                for (int r = 1; r <= rows && !changed; ++r) changed = ActValueChanged(at(r, c), ActDetailCell(r, c, s.fuel));
                if (!changed) continue;
                const bool ok = apply_change(SumLevel::Detail, c, s.fuel, [&] {
                    // Every row of the class is copied, not just the changed one, before
                    // put_level() reads the array.
                    for (int r = 1; r <= rows; ++r) ActDetailCell(r, c, s.fuel) = at(r, c);
                });
                if (!ok) return false;
            }
            return true;
        }
    }
    return true;
}

}  // namespace

// Types 1 to 3 are detailed by age, the rest by hour. SetTypeDims() divides the types at the same
// point; if the two disagreed, rows would be counted for the wrong array.
int ActDetailRows(int data_type) { return data_type >= 4 ? kHourCount : kAgeCount; }

// Drops the former type's arrays and makes those of the new one. A number outside 1..6 only drops
// them, which is how InitTypeDependent() uses 0 at the end.
void SetTypeDims(int data_type) {
    ActivityEditState& s = ActState();
    s.by_class.reset();
    s.by_fuel.reset();
    s.age_detail.reset();
    s.hour_detail.reset();
    if (data_type < 1 || data_type > 6) return;
    s.by_class = std::make_unique<engine::ClassSums>();
    s.by_fuel = std::make_unique<engine::ClassFuelSums>();
    if (data_type <= 3) s.age_detail = std::make_unique<engine::AgeDetailSums>();
    else s.hour_detail = std::make_unique<engine::HourDetailSums>();
}

// Returns a reference, so apply_page() can write through it. Whichever detail array exists decides
// between age and hour; SetTypeDims() must have made one, and the row counts from 1.
float& ActDetailCell(int row, VehClass veh_class, Fuel fuel) {
    ActivityEditState& s = ActState();
    // The grid's row is the age or the hour.
    return s.age_detail ? (*s.age_detail)(index_from<Age>(row), veh_class, fuel)
                        : (*s.hour_detail)(index_from<Hour>(row), veh_class, fuel);
}

// Lays one fuel's values out as the grid expects them, for its first set-up and for each later
// load.
std::vector<float> ActDetailSection(Fuel fuel) {
    const int rows = ActDetailRows(ActState().type);
    std::vector<float> v(static_cast<std::size_t>(rows * kVehClassCount));
    for (VehClass c : kVehClasses)
        for (int r = 1; r <= rows; ++r) v[section_cell(r, c, rows)] = ActDetailCell(r, c, fuel);
    return v;
}

// Most types own a run of four numbers, one per level: level value 3 gives l = 2, so population is
// item 21. The two accrual types share a run. Travel has two runs chosen by vq_units, so level
// value 4 is item 14 or 40. Idle time has two single numbers, and 0 means no item.
int ActItemType(int data_type, SumLevel level, bool vq_units) {
    const int l = static_cast<int>(level) - 1;
    switch (data_type) {
        case 1: return 19 + l;
        case 2:
        case 3: return 23 + l;
        case 4: return (vq_units ? 37 : 11) + l;
        case 5: return 15 + l;
        case 6: return level == SumLevel::ByClassFuel ? 30 : level == SumLevel::Detail ? 31 : 0;
        default: return 0;
    }
}

// Compares the texts a field would show and not the floats. A stored 1234.4 is shown as 1234 and
// read back as 1234, so a field left alone makes no edit.
bool ActValueChanged(float new_value, float old_value) {
    auto shown = [](float v) {
        std::string t = RealToTextF(v, 0);
        // Both texts are brought to the same width with blanks, and their first 25 characters
        // decide.
        t.resize(30, ' ');
        return t.substr(0, 25);
    };
    return shown(new_value) != shown(old_value);
}

// Refills the current level's array for the position in s.pos. An empty by_class means that no
// type's arrays are made, and the call does nothing.
void ActFetchPage() {
    ActivityEditState& s = ActState();
    if (!s.scen || !s.pos || !s.by_class) return;
    get_level(s, ActCurrentLevel(), scenario::AppliesToOf(*s.pos));
}

// Writes the fetched array into the fields or the grid and reads no program data. After a change
// of tab, area or fuel ActFetchPage() must run first; Cancel needs this call alone.
void ActShowPage() {
    ActivityEditState& s = ActState();
    if (!s.by_class) return;
    auto show = [](DialogRecord& page, int id, float v) {
        platform::DialogSetText(page, id, Trim(RealToTextF(v, 0)));
        enable(page, id, v > 0.0f);
    };
    switch (ActCurrentLevel()) {
        case SumLevel::Total:
            show(s.total_page, dlg147::kNew, s.total);
            // The previous total takes the same value and stays as it is while the field beside it
            // is edited.
            platform::DialogSetText(s.total_page, dlg147::kPrevious, Trim(RealToTextF(s.total, 0)));
            break;
        case SumLevel::ByClass:
            for (VehClass c : kVehClasses) show(s.class_page, dlg148::Field(c), (*s.by_class)(c));
            break;
        case SumLevel::ByClassFuel:
            for (VehClass c : kVehClasses)
                for (Fuel f : kFuels) show(s.fuel_page, dlg149::Field(c, f), (*s.by_fuel)(c, f));
            break;
        case SumLevel::Detail:
            if (s.grid >= 0) {
                int status = 0;
                GridLoadArray(s.grid, ActDetailSection(s.fuel), status);
            }
            break;
    }
}

void ActApply() {
    // An edit that cannot be recorded stops the apply there; the page then
    // shows the program data again, so nothing shown differs from them.
    if (!apply_page()) {
        ActFetchPage();
        ActShowPage();
    }
}

// Returns the refusal text, or an empty text when the value may stand. From 0 to 0 and from 5 to
// 0.1 pass; from 0 to 5 and from 5 to 0 are refused.
std::string ActValueFault(float new_value, float old_value) {
    // This test comes first because a NaN answers false to each comparison below and would get
    // through them.
    if (new_value == kUnreadableReal || !std::isfinite(new_value)) return "Data entered is not a valid number.";
    if (new_value < 0.0f) return "Negative values are not allowed.";
    if (old_value == 0.0f && new_value > 0.0f) return "Sorry, you may not edit a zero-value item.";
    if (old_value > 0.0f && new_value == 0.0f)
        return "Sorry, you may not drive a non-zero value to zero.\r\nTry setting it to a very low value.";
    return {};
}

void ActRefusalBox(const std::string& text) {
    // With boxes switched off the refusal is silent. Callers go by the fault text, so the value is
    // still refused.
    if (!message_switches().boxes_on) return;
    platform::BoxRequest box;
    box.title = message_switches().program_title;
    box.text = text;
    box.buttons = platform::BoxButtons::Ok;
    box.icon = platform::BoxIcon::Exclamation;
    box.owner = platform::BoxOwner::Editor;
    platform::boxes().show(box);
}

bool ActCheckValue(float new_value, float old_value) {
    const std::string fault = ActValueFault(new_value, old_value);
    if (!fault.empty()) {
        ActRefusalBox(fault);
        return false;
    }
    // A value that passes marks the page even if it equals the old one; apply_page() sorts out the
    // real changes later.
    ActMarkChanged();
    return true;
}

// Follows a field from entry to exit: entry records its value, typing sets field_edited, and exit
// tests the new value and puts the recorded one back on a fault.
void ActEditBoxCB(DialogRecord& rec, int id, int reason) {
    ActivityEditState& s = ActState();
    switch (reason) {
        case platform::kReasonFocusIn:
            s.field_edited = false;
            s.old_value = GetCtlReal(rec, id);
            break;
        case platform::kReasonChanged:
            s.field_edited = true;
            // The page becomes pending at the first keystroke, so the tabs are already locked
            // while the field still has the focus.
            if (!s.pending) ActMarkChanged();
            break;
        case platform::kReasonFocusOut:
            // Passing through a field without typing tests nothing and leaves the page clean.
            if (!s.field_edited) break;
            s.field_edited = false;
            if (!ActCheckValue(GetCtlReal(rec, id), s.old_value)) SetCtlReal(rec, id, s.old_value, 0, 0);
            break;
        default: break;
    }
}

// Sets the flag that the tab, fuel, copy and paste routines test, and leaves only Apply and Cancel
// enabled of the five buttons.
void ActMarkChanged() {
    ActivityEditState& s = ActState();
    s.pending = true;
    for (int id : {d::kApply, d::kCancel}) enable(s.dlg, id, true);
    for (int id : {d::kDone, d::kCopy, d::kPaste}) enable(s.dlg, id, false);
}

void ActMarkClean() {
    ActivityEditState& s = ActState();
    s.pending = false;
    for (int id : {d::kApply, d::kCancel}) enable(s.dlg, id, false);
    for (int id : {d::kDone, d::kCopy, d::kPaste}) enable(s.dlg, id, true);
    // On the detail page the plain step picture takes the place of a copied, pasted or failed one.
    if (ActCurrentLevel() == SumLevel::Detail) ActShowStep(d::kStepPlain);
}

}  // namespace zanto::ui::editors
