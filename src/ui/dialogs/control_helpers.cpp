// The dialog control helpers of both families.
#include "ui/dialogs/control_helpers.hpp"

#include "core/text.hpp"

#include <algorithm>

namespace zanto::ui {

namespace {

// Reads and writes the controls of a dialog and edits a menu tree. The window family first turns
// the window into its record through this function; with a null window its setters do nothing and
// its getters return their empty or unreadable value. The record family takes the record directly,
// and both then go through the platform dialog layer, where list entries are numbered from 1. The
// menu functions work on a MenuBar in memory, search its submenus recursively and raise its change
// counter after a successful change.
DialogRecord* rec_of(DlgWindow w) { return w ? w->record : nullptr; }

std::string trimmed(std::string_view t) { return std::string(TrimRight(t)); }

// The control's text through the layer, at most width - 1 characters.
std::string module_text(const DialogRecord& rec, int id, std::size_t width, bool& ok) {
    std::string t;
    ok = platform::DialogGetText(rec, id, t);
    if (!ok) return {};
    NulToBlank(t);
    // Width 0 sets no limit, and testing for it keeps width - 1 from wrapping. The cut comes
    // before the trim, so blanks it leaves at the end go too: with width 4, "ab cd" is cut to "ab
    // " and returned as "ab".
    if (width > 0 && t.size() > width - 1) t.resize(width - 1);
    return std::string(TrimRight(t));
}

// The control's whole text, for a number field to read (a field of width
// holds width - 1 characters: a longer number cannot be read).
std::string number_text(const DialogRecord& rec, int id, bool& ok) {
    std::string t;
    ok = platform::DialogGetText(rec, id, t);
    if (!ok) return {};
    NulToBlank(t);
    return t;
}

bool remove_item(std::vector<MenuItem>& items, int command) {
    // Removes the first match alone, testing an item before its own submenu. The return right
    // after the erase is needed, as the erase invalidates the iterator.
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (it->command == command) {
            items.erase(it);
            return true;
        }
        if (remove_item(it->items, command)) return true;
    }
    return false;
}

MenuItem* find_item(std::vector<MenuItem>& items, int command) {
    for (auto& i : items) {
        // Command 0 marks separators and submenus, so it never matches and a search for it ends in
        // null.
        if (i.command == command && command != 0) return &i;
        if (MenuItem* m = find_item(i.items, command)) return m;
    }
    return nullptr;
}

}  // namespace

// ---- Window family ------------------------------------------------------------

void EnableDlgItem(DlgWindow w, int id, bool enable) {
    if (DialogRecord* r = rec_of(w)) platform::DialogSetLogical(*r, id, enable, platform::kAttrEnabled);
}

void SetDlgText(DlgWindow w, int id, std::string_view text) {
    if (DialogRecord* r = rec_of(w)) platform::DialogSetText(*r, id, TrimRight(text));
}

std::string GetDlgText(DlgWindow w, int id, std::size_t width) {
    DialogRecord* r = rec_of(w);
    if (!r) return {};
    bool ok = false;
    return module_text(*r, id, width, ok);
}

std::string GetDlgText128(DlgWindow w, int id) { return GetDlgText(w, id, 128); }

// A number field of the window family: 127 characters, read whole; blank
// or unreadable, the unreadable value.
int GetDlgInt(DlgWindow w, int id) {
    DialogRecord* r = rec_of(w);
    bool ok = false;
    const std::string t = r ? number_text(*r, id, ok) : std::string();
    // ok need not be tested: a null window or a failed read leaves the text empty, and the blank
    // test turns that into the unreadable value.
    if (IsBlank(t)) return kUnreadableInt;
    return WholeTextToInt(t, std::nullopt, std::nullopt, 127);
}

float GetDlgReal(DlgWindow w, int id) {
    DialogRecord* r = rec_of(w);
    bool ok = false;
    const std::string t = r ? number_text(*r, id, ok) : std::string();
    // As in GetDlgInt, a blank field, a failed read and a null window give the same value, so a
    // caller cannot tell them apart.
    if (IsBlank(t)) return kUnreadableReal;
    return WholeTextToReal(t, std::nullopt, std::nullopt, 127);
}

bool IsDlgChecked(DlgWindow w, int id) {
    DialogRecord* r = rec_of(w);
    bool v = false;
    // A null window or a failed read counts as not checked.
    return r && platform::DialogGetLogical(*r, id, v, platform::kAttrState) && v;
}

void SetDlgCheck(DlgWindow w, int id, bool check) {
    if (DialogRecord* r = rec_of(w)) platform::DialogSetLogical(*r, id, check, platform::kAttrState);
}

int GetListCount(DlgWindow w, int id) {
    DialogRecord* r = rec_of(w);
    int n = 0;
    if (!r || !platform::DialogGetInt(*r, id, n, platform::kAttrCount)) return 0;
    return n;
}

int GetListSel(DlgWindow w, int id) {
    DialogRecord* r = rec_of(w);
    int k = 0;
    // A selection of 0 or less, a failed read and a null window all become -1, so a result of 1 or
    // more is a real entry.
    if (!r || !platform::DialogGetInt(*r, id, k, platform::kAttrState) || k <= 0) return -1;
    return k;
}

std::intptr_t GetListSelData(DlgWindow w, int id) {
    int k = GetListSel(w, id);
    if (k < 1) return 0;
    // The record exists here, since GetListSel returns 1 or more only when it found one. Data of
    // -1 becomes 0, so a result of 0 can mean no selection or an entry whose data is 0 or -1.
    std::intptr_t d = platform::DialogGetItemData(*rec_of(w), id, k);
    return d == -1 ? 0 : d;
}

int GetComboSel(DlgWindow w, int id) { return GetListSel(w, id); }

std::intptr_t GetComboSelData(DlgWindow w, int id) { return GetListSelData(w, id); }

void FillCombo(DlgWindow w, int id, std::span<const std::string> texts, int n, int k) {
    DialogRecord* r = rec_of(w);
    if (!r) return;
    // Held to the texts at hand, so that the loop cannot read beyond the span: with 3 texts and n
    // = 5, three entries are made, and k = 4 then selects none.
    n = std::clamp(n, 0, static_cast<int>(texts.size()));
    // Count 0 empties the box before the new count is set. The selection comes last, once the
    // entry it names has its text.
    platform::DialogSetInt(*r, id, 0, platform::kAttrCount);
    platform::DialogSetInt(*r, id, n, platform::kAttrCount);
    for (int i = 1; i <= n; ++i)
        platform::DialogSetText(*r, id, TrimRight(texts[static_cast<std::size_t>(i - 1)]), i);
    platform::DialogSetInt(*r, id, (k >= 1 && k <= n) ? k : 0, platform::kAttrState);
}

// The pointer leads into the menu's own vectors, so it must not be kept across a removal. A change
// made through it does not raise the change counter by itself.
MenuItem* FindMenuItem(MenuBar& menu, int command) { return find_item(menu.items, command); }

bool SetMenuText(MenuBar& menu, int command, std::string_view text) {
    MenuItem* m = FindMenuItem(menu, command);
    if (!m) return false;
    m->text = trimmed(text);
    // The commands of a submenu go with it and are no longer found afterwards.
    m->items.clear();  // a plain text item
    ++menu.changes;
    return true;
}

bool GreyMenuItem(MenuBar& menu, int command, bool grey) {
    MenuItem* m = FindMenuItem(menu, command);
    if (!m) return false;
    m->grey = grey;
    ++menu.changes;
    return true;
}

bool RemoveMenuItem(MenuBar& menu, int command) {
    // 0 is refused here because remove_item, unlike find_item, does not test for it and would
    // erase the first separator or submenu.
    if (command == 0 || !remove_item(menu.items, command)) return false;
    ++menu.changes;
    return true;
}

// ---- Record family ------------------------------------------------------------

void ShowCtl(DialogRecord& rec, int id) { platform::DialogSetVisible(rec, id, true); }
void HideCtl(DialogRecord& rec, int id) { platform::DialogSetVisible(rec, id, false); }
void SetCtlVisible(DialogRecord& rec, int id, bool show) { platform::DialogSetVisible(rec, id, show); }

int GetCtlInt(DialogRecord& rec, int id) {
    const std::string cls = GetCtlClassName(rec, id);
    if (cls == "Edit") {
        bool ok = false;
        const std::string t = number_text(rec, id, ok);
        // Keeps a failed read apart from a blank field, which gives 0 below.
        if (!ok) return kUnreadableInt;
        return WholeTextToInt(t, kUnreadableInt, 0, 64);
    }
    int v = 0;
    // The selection is passed on as the layer gives it, without the -1 that GetListSel returns for
    // none.
    if (cls == "ComboBox") return platform::DialogGetInt(rec, id, v, platform::kAttrState) ? v : kUnreadableInt;
    if (cls == "msctls_updown32") return platform::DialogGetInt(rec, id, v) ? v : kUnreadableInt;
    return kUnreadableInt;
}

void SetCtlInt(DialogRecord& rec, int id, int value) { platform::DialogSetText(rec, id, IntToText(value)); }

float GetCtlReal(DialogRecord& rec, int id) {
    bool ok = false;
    // Unlike GetCtlInt, this does not look at the control's class.
    const std::string t = number_text(rec, id, ok);
    if (!ok) return kUnreadableReal;
    return WholeTextToReal(t, kUnreadableReal, 0.0f, 20);
}

void SetCtlReal(DialogRecord& rec, int id, float value, int min_decimals, int decimals) {
    std::string t = RealToTextND(value, min_decimals, decimals);
    // 20 characters is also the limit within which GetCtlReal reads the number back.
    if (t.size() > 20) t.resize(20);
    platform::DialogSetText(rec, id, TrimRight(t));
}

bool GetCtlCheck(DialogRecord& rec, int id) {
    bool v = false;
    return platform::DialogGetLogical(rec, id, v) && v;
}

int GetListTop(DialogRecord& rec, int id) {
    // A record without a window reports 0 as its top entry, and SetListTop leaves such a record
    // alone.
    if (!rec.window()) return 0;
    return platform::DialogGetTop(rec, id);
}

void SetListTop(DialogRecord& rec, int id, int top) {
    if (!rec.window()) return;
    platform::DialogSetTop(rec, id, top);
}

void ClearListSelection(DialogRecord& rec, int id) {
    const std::string cls = GetCtlClassName(rec, id);
    if (cls == "ListBox") {
        // Selection 0, which means none, is the fallback when the layer does not carry out the
        // deselection of all entries.
        if (!platform::DialogSelectAll(rec, id, false)) platform::DialogSetInt(rec, id, 0, platform::kAttrState);
    } else if (cls == "ComboBox") {
        platform::DialogSetInt(rec, id, 0, platform::kAttrState);
    }
}

void FillListCtl(DialogRecord& rec, int id, std::span<const std::string> items, int k, int n) {
    // k and n stand in the opposite order to FillCombo; both are int, so a swap still compiles.
    // The texts also go in untrimmed here.
    n = std::clamp(n, 0, static_cast<int>(items.size()));
    platform::DialogSetInt(rec, id, 0, platform::kAttrCount);
    platform::DialogSetInt(rec, id, n, platform::kAttrCount);
    for (int i = 1; i <= n; ++i) platform::DialogSetText(rec, id, items[static_cast<std::size_t>(i - 1)], i);
    if (k >= 1 && k <= n) {
        // Entry k by its number, so that equal texts select the right one.
        platform::DialogSetInt(rec, id, k, platform::kAttrState);
    } else {
        // This acts on list and combo boxes alone; a control of another class keeps its state.
        ClearListSelection(rec, id);
    }
}

std::string GetCtlClassName(DialogRecord& rec, int id) { return platform::DialogControlClass(rec, id); }

void SelectAllListItems(DialogRecord& rec, int id, bool select) { platform::DialogSelectAll(rec, id, select); }

}  // namespace zanto::ui
