// Dialogs 139 "Apply to Range?" and 145 "Apply Range Updates".
#include "ui/editors/range_dialogs.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "ui/dialogs/placement.hpp"

#include <algorithm>
#include <array>

namespace zanto::ui::editors {

namespace {

using platform::Ctl;
using platform::ControlSpec;
using platform::DialogRecord;
namespace st = platform::style;

// Asks the user, in two modal dialogs, where edited values shall be copied, and hands the answers
// back as plain values without storing any itself. Both run alike: a record is loaded from a
// registered layout, given its texts and callbacks, run modally, read only when OK closed it, and
// freed. While dialog 145 is open its controls hold the two lists; the move callback reads them
// out, rebuilds them and writes them back. The layouts must be registered before a record can be
// loaded from them.
constexpr std::array<ControlSpec, 7> kAskControls{{
    {1, Ctl::Button, "OK", 40, 80, 50, 14, st::kDefault, 0, 0},
    {2, Ctl::Button, "Cancel", 120, 80, 50, 14, 0, 0, 0},
    {-1, Ctl::Icon, "", 10, 10, 20, 20, 0, 0, 103},
    {-1, Ctl::Static, "Apply This Profile to a Range of Values?", 36, 14, 166, 10, 0, 0, 0},
    {-1, Ctl::Group, "Parameters", 10, 30, 190, 42, 0, 0, 0},
    {dlg139::kFirst, Ctl::Check, "Check1", 20, 42, 170, 10, 0, 0, 0},
    {dlg139::kSecond, Ctl::Check, "Check2", 20, 56, 170, 10, 0, 0, 0},
}};
constexpr platform::DialogLayout kAskLayout{kDlgApplyRange, "Apply to Range?", 210, 102, "MS Sans Serif", 8,
                                            platform::KeyMode::Standard, false, kAskControls};

// The lists are wide enough for a whole class entry (its number and the
// class's long name, up to 39 characters).
constexpr unsigned kListStyle = st::kSorted | st::kExtendedSel;
// The left list spans 12 to 172 and the right one starts at 208, so the move buttons, 26 wide from
// 177 to 203, just fit between them. Widening a list means moving the buttons and the other list
// too.
constexpr std::array<ControlSpec, 10> kRangeControls{{
    {dlg145::kNote, Ctl::Static, "", 10, 6, 360, 10, 0, 0, 0},
    {dlg145::kGroup, Ctl::Group, "Static", 6, 18, 368, 150, 0, 0, 0},
    {dlg145::kAvailLabel, Ctl::Static, "Selections Available", 12, 30, 160, 10, 0, 0, 0},
    {dlg145::kAvail, Ctl::List, "", 12, 42, 160, 120, kListStyle, 0, 0},
    {dlg145::kToLabel, Ctl::Static, "Apply To:", 208, 30, 160, 10, 0, 0, 0},
    {dlg145::kTo, Ctl::List, "", 208, 42, 160, 120, kListStyle, 0, 0},
    {dlg145::kRight, Ctl::Button, "&>>", 177, 70, 26, 14, 0, 0, 0},
    {dlg145::kLeft, Ctl::Button, "&<<", 177, 100, 26, 14, 0, 0, 0},
    {1, Ctl::Button, "&OK", 125, 174, 50, 14, st::kDefault, 0, 0},
    {2, Ctl::Button, "&Cancel", 205, 174, 50, 14, 0, 0, 0},
}};
constexpr platform::DialogLayout kRangeLayout{kDlgRangeUpdates, "Apply Range Updates", 380, 194, "MS Sans Serif", 8,
                                              platform::KeyMode::Standard, false, kRangeControls};

// n starts at 0, so a read that sets nothing counts as an empty list.
int entry_count(const DialogRecord& rec, int id) {
    int n = 0;
    platform::DialogGetInt(rec, id, n, platform::kAttrCount);
    return n;
}

// Entries are numbered from 1, as in the loops that call this.
std::string entry_text(const DialogRecord& rec, int id, int n) {
    std::string t;
    platform::DialogGetText(rec, id, t, n);
    return t;
}

// Moves the selected entries of one list to the end of the other.
void move_selected(DialogRecord& rec, int from, int to) {
    // The selected positions are gathered before either list is rewritten, since they mean
    // something only for the list as it stands now. The k-th query gives the position of the k-th
    // selected entry; a failed query or a 0 ends the walk.
    std::vector<int> picked;
    for (int k = 1;; ++k) {
        int pos = 0;
        if (!platform::DialogGetInt(rec, from, pos, k) || pos == 0) break;
        picked.push_back(pos);
    }
    // With nothing selected both lists stay untouched, so a click on a move button is harmless
    // then.
    if (picked.empty()) return;
    int n_to = entry_count(rec, to);
    std::vector<std::string> keep_to;
    for (int n = 1; n <= n_to; ++n) keep_to.push_back(entry_text(rec, to, n));
    for (int pos : picked) {
        std::string t = entry_text(rec, from, pos);
        if (t.size() > 80) t.resize(80);
        keep_to.push_back(std::move(t));
    }
    std::vector<std::string> keep_from;
    const int n_from = entry_count(rec, from);
    // One pass drops the moved entries, with k at the next position to drop. It needs picked in
    // ascending order: positions 2 and 4 of five leave 1, 3 and 5, whereas 4 before 2 would keep
    // entry 2 here although it was also added to the other list.
    for (int n = 1, k = 0; n <= n_from; ++n) {
        if (k < static_cast<int>(picked.size()) && picked[static_cast<std::size_t>(k)] == n) {
            ++k;
            continue;
        }
        keep_from.push_back(entry_text(rec, from, n));
    }
    // Both lists keep their entries sorted.
    std::sort(keep_to.begin(), keep_to.end());
    // Setting the count to 0 before the new size rebuilds the list from nothing instead of
    // resizing the old one.
    auto fill = [&](int id, const std::vector<std::string>& texts) {
        platform::DialogSetInt(rec, id, 0, platform::kAttrCount);
        platform::DialogSetInt(rec, id, static_cast<int>(texts.size()), platform::kAttrCount);
        for (std::size_t i = 0; i < texts.size(); ++i)
            platform::DialogSetText(rec, id, texts[i], static_cast<int>(i + 1));
    };
    fill(from, keep_from);
    fill(to, keep_to);
}

}  // namespace

// Each layout is looked up by its number first, so repeated calls register nothing twice.
void RegisterRangeLayouts() {
    if (!platform::FindDialogLayout(kDlgApplyRange)) platform::RegisterDialogLayout(kAskLayout);
    if (!platform::FindDialogLayout(kDlgRangeUpdates)) platform::RegisterDialogLayout(kRangeLayout);
}

// A click on a move button and a double-click in the list it moves from do the same. Any other
// event leaves before the buttons are touched.
void ListMoveCB(DialogRecord& rec, int id, int reason) {
    const bool right = (id == dlg145::kRight && reason == platform::kReasonClicked) ||
                       (id == dlg145::kAvail && reason == platform::kReasonDoubleClick);
    const bool left = (id == dlg145::kLeft && reason == platform::kReasonClicked) ||
                      (id == dlg145::kTo && reason == platform::kReasonDoubleClick);
    if (right) move_selected(rec, dlg145::kAvail, dlg145::kTo);
    else if (left) move_selected(rec, dlg145::kTo, dlg145::kAvail);
    else return;
    // A button is on while the list it takes from has entries, whether or not one is selected.
    platform::DialogSetLogical(rec, dlg145::kRight, entry_count(rec, dlg145::kAvail) > 0, platform::kAttrEnabled);
    platform::DialogSetLogical(rec, dlg145::kLeft, entry_count(rec, dlg145::kTo) > 0, platform::kAttrEnabled);
}

// Does not register its layout itself, so RegisterRangeLayouts must have run before; AskApplyRange
// does that as well. The current entry is taken out of the offered ones and put into the other
// list.
std::vector<std::string> InitListBoxes(std::string_view word, std::string_view caption,
                                       std::span<const std::string> offered, std::string_view current) {
    DialogRecord rec;
    if (!platform::DialogLoad(kDlgRangeUpdates, rec)) FatalErrorMsg("InitListBoxes", "Dialog resource not found.");
    platform::DialogSetCallback(rec, kDlgRangeUpdates, CenterDlgInit);
    platform::DialogSetTitle(rec, "Apply updated values for " + std::string(TrimRight(word)));
    platform::DialogSetText(rec, dlg145::kNote, "Updates Will Be Applied to Selections in \"Apply To:\" Column.");
    platform::DialogSetText(rec, dlg145::kGroup, caption);

    const std::string cur(TrimRight(current));
    std::vector<std::string> left;
    int left_out = 0;
    for (const std::string& e : offered) {
        std::string t(TrimRight(e));
        // Both sides have their trailing blanks cut, so padding does not matter. Only the first
        // match is left out; a later duplicate stays on offer.
        if (left_out == 0 && t == cur) {
            left_out = static_cast<int>(left.size()) + 1;
            continue;
        }
        left.push_back(std::move(t));
    }
    platform::DialogSetInt(rec, dlg145::kAvail, static_cast<int>(left.size()), platform::kAttrCount);
    for (std::size_t i = 0; i < left.size(); ++i)
        platform::DialogSetText(rec, dlg145::kAvail, left[i], static_cast<int>(i + 1));
    // The selection starts at the place the current entry was taken from: with A, B, C offered and
    // B current, the list holds A and C and place 2, C, is selected. Without a match it starts at
    // 1.
    platform::DialogSetInt(rec, dlg145::kAvail, left_out > 0 ? left_out : 1, platform::kAttrState);
    // The count is 1 whatever current holds, so a blank current gives a blank entry that can come
    // back in the result. The caller must be ready for it.
    platform::DialogSetInt(rec, dlg145::kTo, 1, platform::kAttrCount);
    platform::DialogSetText(rec, dlg145::kTo, cur, 1);

    for (int id : {dlg145::kRight, dlg145::kLeft})
        platform::DialogSetCallback(rec, id, ListMoveCB, platform::kReasonClicked);
    for (int id : {dlg145::kAvail, dlg145::kTo})
        platform::DialogSetCallback(rec, id, ListMoveCB, platform::kReasonDoubleClick);
    const int ret = platform::DialogModal(rec);

    std::vector<std::string> result;
    // Cancel applies nothing.
    if (ret == platform::kIdOk) {
        const int n = entry_count(rec, dlg145::kTo);
        for (int i = 1; i <= n; ++i) result.push_back(entry_text(rec, dlg145::kTo, i));
    }
    platform::DialogFree(rec);
    return result;
}

// Either box is hidden when its title is NONE, looking at the first 8 characters without trailing
// blanks. Visibility is set on every call, centring is done at the opening only.
void ApplyRangeAskCB(DialogRecord& rec, int id, int reason) {
    for (int box : {dlg139::kFirst, dlg139::kSecond}) {
        std::string title;
        platform::DialogGetText(rec, box, title, platform::kAttrTitle);
        if (title.size() > 8) title.resize(8);
        platform::DialogSetVisible(rec, box, TrimRight(title) != "NONE");
    }
    if (reason == platform::kReasonInit) CenterDlgInit(rec, id, reason);
}

// A layout that cannot be loaded gives the same answer as Cancel: both kinds false.
RangeKinds AskApplyRange(std::string_view first_title, std::string_view second_title) {
    RegisterRangeLayouts();
    RangeKinds kinds;
    DialogRecord rec;
    if (!platform::DialogLoad(kDlgApplyRange, rec)) return kinds;
    platform::DialogSetCallback(rec, kDlgApplyRange, ApplyRangeAskCB);
    // The titles must be in place before the dialog runs, because ApplyRangeAskCB reads them back
    // to decide which boxes to show.
    platform::DialogSetText(rec, dlg139::kFirst, first_title, platform::kAttrTitle);
    platform::DialogSetText(rec, dlg139::kSecond, second_title, platform::kAttrTitle);
    if (platform::DialogModal(rec) == platform::kIdOk) {
        platform::DialogGetLogical(rec, dlg139::kFirst, kinds.first);
        platform::DialogGetLogical(rec, dlg139::kSecond, kinds.second);
    }
    platform::DialogFree(rec);
    return kinds;
}

}  // namespace zanto::ui::editors
