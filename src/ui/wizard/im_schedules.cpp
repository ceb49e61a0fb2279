// The I/M schedule editors: dialogs 158 and 159, their layouts and the fills
// of their lists and combos.
#include "ui/wizard/im_schedules.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "engine/activity/editor_prep.hpp"
#include "scenario/areas.hpp"
#include "scenario/edit_state.hpp"
#include "scenario/im_names.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/placement.hpp"
#include "ui/wizard/im_interim.hpp"
#include "ui/wizard/im_programs.hpp"
#include "ui/wizard/wizard.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace zanto::ui::wizard {

namespace {

using platform::ControlSpec;
using platform::Ctl;
using platform::DialogLayout;
using scenario::IMAreaSched;
using scenario::IMSchedItem;
namespace st = platform::style;

// Both ends are accepted years. The message texts here spell out the range, and IMCheckProgram
// holds the same limits as literals, so a change has to be made in all of these places.
constexpr int kFirstYear = 1980, kLastYear = 2040;
constexpr int kMonths = 12;
constexpr std::string_view kAddLine = "Add program...";

// ---- Layouts -----------------------------------------------------------------------

constexpr ControlSpec kSchedControls[] = {
    {dlg158::kLabel, Ctl::Static, "I/M Program Schedule for area...", 8, 6, 280, 10, 0, 0, 0},
    {dlg158::kTabs, Ctl::Tab, "", 8, 18, 284, 26, 0, 0, 0},
    {dlg158::kList, Ctl::List, "", 8, 46, 284, 102, 0, 0, 0},
    {-1, Ctl::Static, "Double-click item to edit", 8, 151, 200, 10, 0, 0, 0},
    {dlg158::kReset, Ctl::Button, "Reset List to Defaults", 8, 164, 96, 14, st::kDisabled, 0, 0},
    {kIMApply, Ctl::Button, "Apply", 112, 182, 56, 14, 0, 0, 0},
    {kIMCancel, Ctl::Button, "Cancel", 174, 182, 56, 14, 0, 0, 0},
    {kIMDone, Ctl::Button, "Done", 236, 182, 56, 14, st::kDefault, 0, 0},
};
// The id in the layout must match the one RunIMSchedDialog loads. Labels with id -1 are fixed text
// that no handler addresses.
constexpr DialogLayout kSchedLayout{kDlgIMSchedules, "I/M Program Schedules", 300, 204, "MS Sans Serif", 8,
                                    platform::KeyMode::Ignore, false, kSchedControls};

// Programme and month are picked from combos while the year is typed freely, which is why the year
// alone gets a range message when the user leaves it.
constexpr ControlSpec kItemControls[] = {
    {-1, Ctl::Static, "Program", 8, 10, 70, 10, 0, 0, 0},
    {dlg159::kProgram, Ctl::Combo, "", 80, 8, 190, 120, 0, 0, 0},
    {-1, Ctl::Static, "Program start date", 8, 30, 70, 10, 0, 0, 0},
    {dlg159::kMonth, Ctl::Combo, "", 80, 28, 44, 120, 0, 0, 0},
    {-1, Ctl::Static, "/", 128, 30, 6, 10, 0, 0, 0},
    {dlg159::kYear, Ctl::Edit, "", 136, 28, 32, 12, 0, 0, 0},
    {kIMDelete, Ctl::Button, "Delete this program from schedule", 8, 52, 140, 14, 0, 0, 0},
    {kIMApply, Ctl::Button, "Apply", 90, 78, 56, 14, 0, 0, 0},
    {kIMCancel, Ctl::Button, "Cancel", 152, 78, 56, 14, 0, 0, 0},
    {kIMDone, Ctl::Button, "Done", 214, 78, 56, 14, st::kDefault, 0, 0},
};
constexpr DialogLayout kItemLayout{kDlgIMSchedItem, "I/M Schedule Item", 278, 100, "MS Sans Serif", 8,
                                   platform::KeyMode::Ignore, false, kItemControls};

// ---- Helpers -------------------------------------------------------------------------

IMSchedEditState& S() { return IMSchedEdit(); }
// Both helpers look the record up at each use, so they see the same counts as the button rule
// shared with the programme editors.
IMDlgCounts& C158() { return IMDialogCounts(kDlgIMSchedules); }
IMDlgCounts& C159() { return IMDialogCounts(kDlgIMSchedItem); }

// Sets a dialog's busy flag for the life of the scope, so a fault in the
// middle of a fill does not leave the dialog deaf.
class Busy {
public:
    // The destructor clears the flag instead of restoring an earlier value, so two guards for one
    // dialog must not overlap: the inner one would end the busy state too soon. A copied guard
    // would do the same, hence the deleted copies.
    explicit Busy(int id) : id_(id) { IMSetDlgBusy(id_, true); }
    ~Busy() { IMSetDlgBusy(id_, false); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    int id_;
};

// The windows that own the two dialogs while they run (null: the main
// window).
const platform::DialogRecord*& owner_of(int dialog_id) {
    // Slot 0 belongs to dialog 158 and slot 1 to any other id, here 159. Returning a reference to
    // the pointer lets run_modal both save and replace the owner.
    static const platform::DialogRecord* owners[2] = {nullptr, nullptr};
    return owners[dialog_id == kDlgIMSchedules ? 0 : 1];
}

// Takes the owner's rectangle if it has a placement, else the one from the main window hook, else
// none. The last member is true when the owner is not visible.
std::optional<ScreenRect> owner_rect(int dialog_id) {
    if (const platform::DialogRecord* p = owner_of(dialog_id); p && p->place)
        return ScreenRect{p->place->first, p->place->second, p->width(), p->height(), !p->visible()};
    if (main_window_rect_hook()) return main_window_rect_hook()();
    return std::nullopt;
}

// The owner is stored before the modal run, because the init handlers ask owner_rect for it, and
// the previous one is put back afterwards. The result is kept in a local, as the record is freed
// before the return.
int run_modal(int dialog_id, platform::DialogRecord& rec, const platform::DialogRecord* owner) {
    const platform::DialogRecord* before = owner_of(dialog_id);
    owner_of(dialog_id) = owner;
    const int result = platform::DialogModal(rec);
    owner_of(dialog_id) = before;
    platform::DialogFree(rec);
    return result;
}

void end_dialog(platform::DialogRecord& rec, int result) {
    platform::DialogSetReturn(rec, result);
    platform::DialogClose(rec);
}

void enable(platform::DialogRecord& rec, int id, bool on) {
    platform::DialogSetLogical(rec, id, on, platform::kAttrEnabled);
}

void unhandled(std::string_view routine, int id, int reason) {
    InfoMsgBox(routine, "Unhandled WM_COMMAND -- cmd:" + PadLeft(IntToText(reason), 10) + " ctl:" + IntToText(id));
}

// Clamping keeps the loops over a record inside its item array; a stored count of -1 reads as 0.
int item_count(const IMAreaSched& r) { return std::clamp<int>(r.item_count, 0, scenario::kIMSchedItems); }

int programme_count(const scenario::IMProgramTable& t) { return std::clamp<int>(t.count, 0, scenario::kIMProgSlots); }

// Adds one rule to IMCheckProgram: the key must be positive, since schedule items refer to
// programmes by key.
bool passes(const scenario::IMProgram& p) {
    std::string ignored;
    return p.key >= 1 && IMCheckProgram(p, ignored, 2);
}

// Strictly later: against 1995/6, both 1995/7 and 1996/1 pass, but 1995/6 itself does not.
bool later(const scenario::IMProgram& p, int year, int month) {
    return p.start_year > year || (p.start_year == year && p.start_month > month);
}

// The sub-area of tab position i: the i-th entry of the scenario's area loop
// list (-1 when the list is shorter).
int tab_sub_area(int position) {
    // The loop list is one shared object, so it is rebuilt for the edited scenario right before it
    // is read.
    scenario::Area_LoopList_Scen(scenario::EditScen());
    const scenario::AreaLoopListRec& list = scenario::AreaLoopList();
    return position >= 1 && position <= list.count ? list.at(position) : -1;
}

// Moves the editor's position and the engine's editor step together. It does not load the working
// copy; callers have to do that for the same position.
void select_position(int position) {
    S().position = position;
    RunPosition& pos = engine::EditorStep();
    pos.sub_area = tab_sub_area(position);
    pos.area_index = position;
}

// The form counts as valid here because items are checked in dialog 159 before they enter the
// list. With changes pending Apply and Cancel are on and Done is off; with none it is the other
// way round.
void set_sched_buttons(platform::DialogRecord& rec) { IMSetDlgButtons(rec, C158().pending == 0, false, true); }

// ---- Dialog 158 ------------------------------------------------------------------------

void sched_init(platform::DialogRecord& rec) {
    // The guard covers the whole set-up, so the procedure ignores what filling the tabs and the
    // list sets off.
    Busy busy(kDlgIMSchedules);
    CenterOnOwner(rec, owner_rect(kDlgIMSchedules));
    SetDlgIcon(rec);
    C158().pending = 0;
    C158().applied = 0;
    IMSchedEditState& s = S();
    s.position = 1;
    s.working = IMSchedRecord(1);
    // This also sets s.tabs, the upper limit that sched_tab_changed puts on a selection, and
    // selects position 1, whose record was loaded just above.
    InitAreaTab(rec);
    FillIMSchedList(rec, s.working);
    enable(rec, dlg158::kReset, false);
    set_sched_buttons(rec);
}

void sched_tab_changed(platform::DialogRecord& rec) {
    IMSchedEditState& s = S();
    int sel = 0;
    platform::DialogGetInt(rec, dlg158::kTabs, sel, platform::kAttrState);
    // The working copy belongs to its tab until it is applied or cancelled.
    if (C158().pending > 0 || sel < 1 || sel > s.tabs) {
        // The control already shows the new tab, so it is set back to the position whose working
        // copy is still in the list.
        platform::DialogSetInt(rec, dlg158::kTabs, s.position, platform::kAttrState);
        return;
    }
    select_position(sel);
    s.working = IMSchedRecord(sel);
    FillIMSchedList(rec, s.working);
}

// Prepares the slot after the last item for "Add program...": the first
// valid programme that starts after the last item's start, else the first
// valid one. False when the table holds no valid programme.
bool prepare_new_item(int slot) {
    IMSchedEditState& s = S();
    const int n = item_count(s.working);
    // An empty schedule gives the reference 0/0, which any valid programme is later than, so the
    // first valid one is proposed.
    const int ref_year = n > 0 ? s.working.item(n).start_year : 0;
    const int ref_month = n > 0 ? s.working.item(n).start_month : 0;
    const scenario::IMProgram* first = nullptr;
    const scenario::IMProgram* chosen = nullptr;
    // Table order decides, not the nearest date. After a last item of 1995/1, programmes starting
    // 1983/1, 2001/1 and 1996/1 in that order give 2001/1. After a last item of 2005/1 none is
    // later, and 1983/1 is proposed as the first valid one.
    for (int i = 1; i <= programme_count(s.programs) && !chosen; ++i) {
        const scenario::IMProgram& p = s.programs.slot(i);
        if (!passes(p)) continue;
        if (!first) first = &p;
        if (later(p, ref_year, ref_month)) chosen = &p;
    }
    if (!chosen) chosen = first;
    if (!chosen) return false;
    // The item is written behind the counted ones without raising item_count; IMCompactSchedItems
    // counts it after OK.
    s.working.item(slot) = IMSchedItem{chosen->key, chosen->start_year, chosen->start_month};
    return true;
}

void sched_double_click(platform::DialogRecord& rec) {
    IMSchedEditState& s = S();
    int line = 0;
    platform::DialogGetInt(rec, dlg158::kList, line, platform::kAttrState);
    if (line < 1) return;
    // The item data names the item, not the line number, because FillIMSchedList leaves out items
    // whose programme is not found. The add line carries 0 and so takes the other branch.
    const std::intptr_t ref = platform::DialogGetItemData(rec, dlg158::kList, line);
    IMSchedItem before{};
    if (ref >= 1 && ref <= scenario::kIMSchedItems) {
        s.item = static_cast<int>(ref);
        s.new_item = false;
    } else {
        const int slot = item_count(s.working) + 1;
        if (slot > scenario::kIMSchedItems) return;
        // Kept for a cancelled addition. The compaction scans the slots behind item_count too, so
        // a valid item left here would turn up in the schedule after the next edit.
        before = s.working.item(slot);
        if (!prepare_new_item(slot)) {
            InfoMsgBox("Editing I/m Schedules", "No valid programs");
            return;
        }
        s.item = slot;
        s.new_item = true;
    }
    if (RunIMSchedItemDialog(&rec) != platform::kIdOk) {
        // A cancelled addition leaves nothing behind in the working copy.
        if (s.new_item) s.working.item(s.item) = before;
        return;
    }
    ++C158().pending;
    // Compaction drops an item that dialog 159 deleted and counts one that it added. The list is
    // filled after it, because its lines hold item numbers.
    IMCompactSchedItems(s.working);
    FillIMSchedList(rec, s.working);
    enable(rec, dlg158::kReset, false);
    set_sched_buttons(rec);
}

void sched_apply(platform::DialogRecord& rec) {
    IMSchedEditState& s = S();
    IMAreaSched& record = IMSchedRecord(s.position);
    // A record without an area would never be found for a run step.
    if (s.working.area <= 0) {
        // A position without an entry in the loop list gives -1, and the area then stays as it
        // was.
        const int sub = tab_sub_area(s.position);
        if (sub >= 1) s.working.area = sub;
    }
    record = s.working;
    // Used as a flag here: it stays 1 once something was applied, so Done returns OK even when
    // later changes are cancelled.
    if (C158().pending > 0) C158().applied = 1;
    C158().pending = 0;
    set_sched_buttons(rec);
}

// Goes back to the last applied record and leaves the dialog open; changes stored by an earlier
// Apply stay.
void sched_cancel(platform::DialogRecord& rec) {
    IMSchedEditState& s = S();
    s.working = IMSchedRecord(s.position);
    FillIMSchedList(rec, s.working);
    C158().pending = 0;
    set_sched_buttons(rec);
}

// ---- Dialog 159 ------------------------------------------------------------------------

IMSchedItem& selected_item() { return S().working.item(S().item); }

// The programme combo carries the keys as item data, while in the month combo the position itself
// is the month number.
IMSchedItem read_item_form(platform::DialogRecord& rec) {
    platform::DialogWindow* w = rec.window();
    IMSchedItem it;
    it.key = static_cast<std::int32_t>(GetComboSelData(w, dlg159::kProgram));
    it.start_month = GetComboSel(w, dlg159::kMonth);
    it.start_year = GetDlgInt(w, dlg159::kYear);
    return it;
}

// Judges item_work and not the controls, so a handler has to bring item_work up to date before
// calling this.
void set_item_buttons(platform::DialogRecord& rec) {
    std::string text;
    const bool valid = IMCheckSchedItem(S().item_work, text);
    IMSetDlgButtons(rec, C159().pending == 0, S().new_item, valid);
}

void fill_item_form(platform::DialogRecord& rec) {
    const IMSchedItem& it = S().item_work;
    FillIMProgCombo(rec, dlg159::kProgram, it.key);
    const scenario::IMNameTable& months = scenario::IM_MONTH_NAME();
    std::vector<std::string> names;
    // A month without a name still gets an empty entry; leaving it out would shift the later
    // positions, which are read back as month numbers.
    for (int m = 1; m <= kMonths; ++m) names.emplace_back(months.name(m).value_or(""));
    FillCombo(rec.window(), dlg159::kMonth, names, kMonths, it.start_month);
    SetDlgText(rec.window(), dlg159::kYear, IntToText(it.start_year));
}

void item_init(platform::DialogRecord& rec) {
    Busy busy(kDlgIMSchedItem);
    CenterOnOwner(rec, owner_rect(kDlgIMSchedItem));
    SetDlgIcon(rec);
    IMSchedEditState& s = S();
    C159().pending = 0;
    // The form works on this copy. The item in dialog 158's working record changes only on Apply,
    // Done or Delete.
    s.item_work = selected_item();
    s.year_changed = false;
    fill_item_form(rec);
    // A proposed new item counts as applied, so Add accepts it unchanged. For an existing item,
    // Done with nothing applied ends as a cancel.
    C159().applied = s.new_item ? 1 : 0;
    if (!s.new_item) enable(rec, kIMDelete, true);
    IMShowAddOrDone(rec, s.new_item);
    set_item_buttons(rec);
}

void item_form_changed(platform::DialogRecord& rec) {
    ++C159().pending;
    S().item_work = read_item_form(rec);
    set_item_buttons(rec);
}

void item_year_focus_out(platform::DialogRecord& rec) {
    IMSchedEditState& s = S();
    if (s.year_changed) {
        // The flag is cleared before the message box appears, so a further focus change, caused by
        // the box or by putting the focus back, does not repeat the message.
        s.year_changed = false;
        const int year = GetDlgInt(rec.window(), dlg159::kYear);
        if (year < kFirstYear || year > kLastYear) {
            InfoMsgBox("", "Value " + std::string(TrimRight(GetDlgText128(rec.window(), dlg159::kYear))) +
                               " invalid or out of range 1980 to 2040");
            platform::DialogSetFocus(rec, dlg159::kYear);
        }
    }
    // The form is read even after a refused year: the bad value makes item_work invalid, and the
    // buttons then keep Apply and Done off.
    s.item_work = read_item_form(rec);
    set_item_buttons(rec);
}

void item_apply(platform::DialogRecord& rec) {
    // This reaches dialog 158's working copy, not the stored record. If a new item is cancelled
    // after Apply, sched_double_click puts the old slot contents back.
    selected_item() = S().item_work;
    C159().apply_pending();
    set_item_buttons(rec);
}

void item_cancel(platform::DialogRecord& rec) {
    if (C159().pending == 0) {
        end_dialog(rec, platform::kIdCancel);
        return;
    }
    // With changes pending Cancel returns to the last applied item and stays open; with none it
    // closes the dialog.
    S().item_work = selected_item();
    {
        // Without the guard, refilling the controls could be taken for edits and overwrite
        // item_work with a half-filled form.
        Busy busy(kDlgIMSchedItem);
        fill_item_form(rec);
    }
    C159().pending = 0;
    set_item_buttons(rec);
}

void item_done(platform::DialogRecord& rec) {
    if (C159().applied < 1) {
        end_dialog(rec, platform::kIdCancel);
        return;
    }
    // The form is read afresh and checked before it is stored; a failure shows the message and
    // leaves the dialog open with the working copy unchanged.
    const IMSchedItem it = read_item_form(rec);
    std::string text;
    if (IMCheckSchedItem(it, text)) {
        S().item_work = it;
        selected_item() = it;
        end_dialog(rec, platform::kIdOk);
        return;
    }
    InfoMsgBox("Editing I/M Schedule", text);
}

void item_delete(platform::DialogRecord& rec) {
    if (!AskDiscard(platform::BoxOwner::Editor, "REALLY delete?", "Delete I/M Schedule Item",
                    platform::BoxIcon::Information))
        return;
    IMSchedEditState& s = S();
    // A key of -1 makes IMSchedItemValid refuse the item, so the compaction that follows OK in
    // dialog 158 removes it.
    s.item_work.key = -1;
    selected_item() = s.item_work;
    ++C159().applied;
    end_dialog(rec, platform::kIdOk);
}

}  // namespace

IMSchedEditState& IMSchedEdit() {
    static IMSchedEditState s;
    return s;
}

IMAreaSched& IMSchedRecord(int position) {
    std::vector<IMAreaSched>& v = S().sched.im_sched;
    // The vector grows to its full number of records on first use, and later calls do not resize
    // it, so references returned earlier hold as long as the vector itself is not replaced or
    // resized elsewhere. Positions count from 1 and are clamped, so 0 yields the first record.
    if (v.size() < static_cast<std::size_t>(scenario::kAreaSchedRecords))
        v.resize(static_cast<std::size_t>(scenario::kAreaSchedRecords));
    position = std::clamp(position, 1, scenario::kAreaSchedRecords);
    return v[static_cast<std::size_t>(position - 1)];
}

// Must accept the same items as IMCheckSchedItem; one that the dialog took but this refused would
// vanish in the next compaction. Whether the key is in the programme table is not tested.
bool IMSchedItemValid(const IMSchedItem& it) {
    return it.key >= 1 && it.start_year >= kFirstYear && it.start_year <= kLastYear && it.start_month >= 1 &&
           it.start_month <= kMonths;
}

// Keeps the valid items in their order, without sorting by date. With items 1 and 3 valid, item 3
// moves to slot 2, slot 3 gets key -1 so that it is not found a second time, and the count becomes
// 2.
void IMCompactSchedItems(IMAreaSched& r) {
    int kept = 0;
    for (int i = 1; i <= scenario::kIMSchedItems; ++i) {
        const IMSchedItem it = r.item(i);
        if (!IMSchedItemValid(it)) continue;
        ++kept;
        if (kept != i) {
            r.item(kept) = it;
            r.item(i).key = -1;
        }
    }
    r.item_count = kept;
}

bool IMCheckSchedItem(const IMSchedItem& item, std::string& text) {
    text = "\r\nValidation errors on form:";
    // The length of the bare heading tells the outcome: text that has not grown means that no rule
    // failed.
    const std::size_t bare = text.size();
    if (item.start_year < kFirstYear || item.start_year > kLastYear)
        text += "\r\nStart year invalid or out of range 1980 to 2040";
    if (item.start_month < 1 || item.start_month > kMonths) text += "\r\nStart month out of range";
    if (item.key < 1) text += "\r\nINVALID PROGRAM";
    if (text.size() == bare) {
        text = " ";
        return true;
    }
    return false;
}

void FillIMSchedList(platform::DialogRecord& rec, const IMAreaSched& record) {
    const scenario::IMProgramTable& table = S().programs;
    const int n = item_count(record);
    std::vector<std::string> lines;
    std::vector<std::intptr_t> refs;
    for (int i = 1; i <= n; ++i) {
        const IMSchedItem& it = record.item(i);
        const int p = scenario::IMFindProgram(table, it.key);
        // An item whose programme is not in the table stays in the record but gets no line. With
        // three items and the programme of item 2 not found, the lines refer to 1, 3 and 0.
        if (p < 1) continue;
        lines.push_back(std::string(TrimRight(table.slot(p).description)) + "   Area date: " +
                        IntToTextMinW(it.start_month, 2) + "/" + IntToText(it.start_year));
        refs.push_back(i);
    }
    // The add line depends on the items held and not on the lines shown, since items without a
    // line take up slots as well.
    if (n <= scenario::kIMSchedItems - 1) {
        lines.emplace_back(kAddLine);
        refs.push_back(0);
    }
    FillListCtl(rec, dlg158::kList, lines, 0, static_cast<int>(lines.size()));
    for (std::size_t i = 0; i < refs.size(); ++i)
        platform::DialogSetItemData(rec, dlg158::kList, static_cast<int>(i + 1), refs[i]);
}

void FillIMProgCombo(platform::DialogRecord& rec, int combo_id, int key) {
    const scenario::IMProgramTable& table = S().programs;
    std::vector<std::string> texts;
    std::vector<std::intptr_t> keys;
    int sel = 0;
    for (int i = 1; i <= programme_count(table); ++i) {
        const scenario::IMProgram& p = table.slot(i);
        if (!passes(p)) continue;
        texts.push_back(IMProgramListText(p));
        keys.push_back(p.key);
        // The selection stays 0 when no listed programme has the key, for example because its
        // programme fails the check. Of equal keys the first is taken.
        if (p.key == key && sel == 0) sel = static_cast<int>(texts.size());
    }
    FillListCtl(rec, combo_id, texts, sel, static_cast<int>(texts.size()));
    for (std::size_t i = 0; i < keys.size(); ++i)
        platform::DialogSetItemData(rec, combo_id, static_cast<int>(i + 1), keys[i]);
}

void InitAreaTab(platform::DialogRecord& rec) {
    const scenario::ScenRec& scen = scenario::EditScen();
    const bool one = scenario::IsAreaMethodAvgOrCounty(scen);
    scenario::Area_LoopList_Scen(scen);
    // Taken by value, so the titles and the tab count come from one list even if a call in the
    // loop changes the shared one.
    const scenario::AreaLoopListRec list = scenario::AreaLoopList();
    const int n = one ? 1 : list.count;
    // An empty loop list counts as a failure too, and the flag ends the loop at the first tab that
    // cannot be set.
    bool ok = n >= 1 && platform::DialogSetInt(rec, dlg158::kTabs, 0, platform::kAttrCount);
    for (int i = 1; ok && i <= n; ++i) {
        std::string title = one ? scenario::AreaTitle_Scen(scen) : scenario::AreaTitle_ScenSub(scen, list.at(i));
        if (title.size() > 31) title.resize(31);
        ok = platform::DialogSetText(rec, dlg158::kTabs, TrimRight(title), i);
    }
    if (!ok) FatalErrorMsg("InitAreaTab", "Error initializing tab control");
    S().tabs = n;
    platform::DialogSetInt(rec, dlg158::kTabs, 1, platform::kAttrState);
    select_position(1);
}

void IMSchedDlgProc(platform::DialogRecord& rec, int id, int reason) {
    if (IMDlgBusy(kDlgIMSchedules)) return;
    if (id == kDlgIMSchedules) {
        if (reason == platform::kReasonInit) sched_init(rec);
        return;
    }
    switch (id) {
        case dlg158::kTabs:
            if (reason == platform::kReasonSelChange) sched_tab_changed(rec);
            return;
        case dlg158::kList:
            if (reason == platform::kReasonDoubleClick) sched_double_click(rec);
            return;
        case kIMApply:
            if (reason == platform::kReasonClicked) sched_apply(rec);
            return;
        case kIMCancel:
            if (reason == platform::kReasonClicked) sched_cancel(rec);
            return;
        case kIMDone:
            // Done is disabled while changes are pending, so the applied flag alone decides
            // whether the caller is told of a change.
            if (reason == platform::kReasonClicked) end_dialog(rec, C158().applied > 0 ? platform::kIdOk
                                                                                   : platform::kIdCancel);
            return;
        default: unhandled("IMSchedDlgProc", id, reason);
    }
}

void IMSchItemDlgProc(platform::DialogRecord& rec, int id, int reason) {
    if (IMDlgBusy(kDlgIMSchedItem)) return;
    if (id == kDlgIMSchedItem) {
        if (reason == platform::kReasonInit) item_init(rec);
        return;
    }
    switch (id) {
        case dlg159::kProgram:
        case dlg159::kMonth:
            if (reason == platform::kReasonSelChange) item_form_changed(rec);
            return;
        case dlg159::kYear:
            if (reason == platform::kReasonFocusIn) {
                // Entering the field starts a new round: a change sets the flag, and leaving the
                // field tests the year only if it is set.
                S().year_changed = false;
            } else if (reason == platform::kReasonChanged) {
                S().year_changed = true;
                item_form_changed(rec);
            } else if (reason == platform::kReasonFocusOut) {
                item_year_focus_out(rec);
            }
            return;
        case kIMApply:
            if (reason == platform::kReasonClicked) item_apply(rec);
            return;
        case kIMCancel:
            if (reason == platform::kReasonClicked) item_cancel(rec);
            return;
        case kIMDone:
            if (reason == platform::kReasonClicked) item_done(rec);
            return;
        case kIMDelete:
            if (reason == platform::kReasonClicked) item_delete(rec);
            return;
        default: unhandled("IMSchItemDlgProc", id, reason);
    }
}

int RunIMSchedDialog(platform::DialogRecord* owner) {
    // The record lives on the stack and is valid for the modal run only, so handlers must not keep
    // a reference to it. A dialog that cannot be loaded gives the same result as Cancel.
    platform::DialogRecord rec;
    if (!platform::DialogLoad(kDlgIMSchedules, rec)) return platform::kIdCancel;
    platform::DialogSetCallback(rec, kDlgIMSchedules, IMSchedDlgProc);
    platform::DialogSetCallback(rec, dlg158::kTabs, IMSchedDlgProc);
    platform::DialogSetCallback(rec, dlg158::kList, IMSchedDlgProc, platform::kReasonDoubleClick);
    for (int b : {kIMApply, kIMCancel, kIMDone, dlg158::kReset}) platform::DialogSetCallback(rec, b, IMSchedDlgProc);
    return run_modal(kDlgIMSchedules, rec, owner);
}

int RunIMSchedItemDialog(platform::DialogRecord* owner) {
    platform::DialogRecord rec;
    if (!platform::DialogLoad(kDlgIMSchedItem, rec)) return platform::kIdCancel;
    platform::DialogSetCallback(rec, kDlgIMSchedItem, IMSchItemDlgProc);
    for (int c : {dlg159::kProgram, dlg159::kMonth, dlg159::kYear})
        platform::DialogSetCallback(rec, c, IMSchItemDlgProc);
    // The year edit needs these two bindings besides the plain one above, because its range is
    // tested on leaving the field.
    platform::DialogSetCallback(rec, dlg159::kYear, IMSchItemDlgProc, platform::kReasonFocusIn);
    platform::DialogSetCallback(rec, dlg159::kYear, IMSchItemDlgProc, platform::kReasonFocusOut);
    for (int b : {kIMApply, kIMCancel, kIMDone, kIMDelete}) platform::DialogSetCallback(rec, b, IMSchItemDlgProc);
    return run_modal(kDlgIMSchedItem, rec, owner);
}

void RegisterIMScheduleLayouts() {
    platform::RegisterDialogLayout(kSchedLayout);
    platform::RegisterDialogLayout(kItemLayout);
}

// Has to run before either schedule dialog is opened, since both are loaded by an id that is made
// known here.
void InstallIMScheduleEditors() {
    RegisterIMScheduleLayouts();
    RegisterIMInterimLayout();
    SetPageBinder(kDlgTech, BindIMInterimButton);
}

}  // namespace zanto::ui::wizard
