// Dialog 152: the choice of calendar years, the alternate base year or model
// years between an "Available" and an "Included" list. Calendar years and the
// alternate base year are held to one each; more is refused on OK.
#include "core/messages.hpp"
#include "core/text.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/selections.hpp"
#include "ui/dialogs/control_helpers.hpp"
#include "ui/dialogs/placement.hpp"
#include "ui/wizard/wizard.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace zanto::ui::wizard {

namespace {

using platform::ControlSpec;
using platform::Ctl;
using platform::DialogLayout;
using platform::DialogRecord;
namespace st = platform::style;

// The summary text here is a placeholder that YearSelectDlg overwrites before the dialog runs. The
// ">>" and "<<" buttons are created hidden, so years move only through ">", "<" and double clicks.
constexpr ControlSpec kYearSel[] = {
    {-1, Ctl::Static, "Available", 10, 6, 60, 8, 0, 0, 0},
    {dlg152::kAvailable, Ctl::List, "", 10, 16, 60, 110, st::kSorted | st::kMultiSel, 0, 0},
    {dlg152::kAllAvailable, Ctl::Button, "All", 20, 130, 40, 14, 0, 0, 0},
    {dlg152::kToIncluded, Ctl::Button, ">", 80, 40, 30, 14, 0, 0, 0},
    {dlg152::kToAvailable, Ctl::Button, "<", 80, 60, 30, 14, 0, 0, 0},
    {dlg152::kAllToIncluded, Ctl::Button, ">>", 80, 80, 30, 14, st::kHidden, 0, 0},
    {dlg152::kAllToAvailable, Ctl::Button, "<<", 80, 100, 30, 14, st::kHidden, 0, 0},
    {-1, Ctl::Static, "Included", 120, 6, 60, 8, 0, 0, 0},
    {dlg152::kIncluded, Ctl::List, "", 120, 16, 60, 110, st::kSorted | st::kExtendedSel, 0, 0},
    {dlg152::kAllIncluded, Ctl::Button, "All", 130, 130, 40, 14, 0, 0, 0},
    {dlg152::kSummary, Ctl::Static, "15 years in the range 2005 to 2020 selected by the user", 10, 150, 180, 18, 0,
     0, 0},
    {platform::kIdOk, Ctl::Button, "&OK", 40, 172, 50, 14, st::kDefault, 0, 0},
    {platform::kIdCancel, Ctl::Button, "&Cancel", 100, 172, 50, 14, 0, 0, 0},
};
constexpr DialogLayout kYearSelLayout{kDlgYearSel, "Calendar Year Selection", 190, 192, "MS Sans Serif", 8,
                                      platform::KeyMode::Standard, false, kYearSel};

// The years of a mode: its range, and reading and writing its work flags.
struct YearMode {
    // Both ends are inclusive, so a mode spans last - first + 1 years; YearSelectDlg sizes its
    // result by that.
    int first = 0, last = 0;
    // Plain function pointers, so the lambdas given here cannot capture anything; they reach the
    // flags through WorkData() at each call.
    bool (*get)(int year) = nullptr;
    void (*set)(int year, bool on) = nullptr;
};

// Any mode other than the calendar and base year ones is treated as model years. Base years have
// their own first year but share the last calendar year as their upper end.
YearMode ModeOf(int mode) {
    switch (mode) {
        case kYearSelCal:
            return {kFirstCalYear, kLastCalYear, [](int y) { return WorkData().cyr(y); },
                    [](int y, bool on) { WorkData().cyr(y) = on; }};
        case kYearSelBase:
            return {kFirstBaseYear, kLastCalYear, [](int y) { return WorkData().byr(y); },
                    [](int y, bool on) { WorkData().byr(y) = on; }};
        default:
            return {kFirstModelYear, kLastModelYear, [](int y) { return WorkData().myr(y); },
                    [](int y, bool on) { WorkData().myr(y) = on; }};
    }
}

std::string YearText(int year) { return IntToText(year); }

// The entries of a list with their selection, in list order.
std::vector<platform::ListEntry> Entries(const DialogRecord& rec, int id) {
    // Returns a copy, so a caller can refill the list while still working on its old entries. A
    // control that is not in the record gives an empty list.
    const platform::ControlState* c = rec.control(id);
    return c ? c->entries : std::vector<platform::ListEntry>{};
}

// The year is parsed back from the entry's text, so whatever YearText writes must stay readable
// here.
int Year(const platform::ListEntry& e) { return TextToInt(e.text, -1); }

// Shows the entries in ascending order of their years, as a sorted list box
// does, with their selection.
void ShowSorted(DialogRecord& rec, int id, std::vector<platform::ListEntry> entries) {
    // The order must be the one the list box shows, because the selection is put back below by
    // position and not by text.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const platform::ListEntry& a, const platform::ListEntry& b) { return Year(a) < Year(b); });
    std::vector<std::string> texts;
    texts.reserve(entries.size());
    for (const auto& e : entries) texts.push_back(e.text);
    FillListCtl(rec, id, texts, 0, static_cast<int>(texts.size()));
    // Item numbers of the control start at 1: a selected entry at i = 0 is set as item 1. This has
    // to follow the fill, since the positions are those of the new contents.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].selected) platform::DialogSetLogical(rec, id, true, static_cast<int>(i + 1));
}

// Moves the selected entries of list `from` to list `to`.
void MoveSelected(DialogRecord& rec, int from, int to) {
    // Both lists are copied before either is refilled. With 2005, 2006 and 2007 available, 2006
    // selected and 2010 included, the lists become 2005, 2007 and 2006, 2010.
    std::vector<platform::ListEntry> source = Entries(rec, from);
    std::vector<platform::ListEntry> target = Entries(rec, to);
    std::vector<platform::ListEntry> kept;
    for (auto& e : source) {
        // A moved year arrives unselected, while the years already in the target keep their
        // selection.
        if (e.selected) target.push_back({e.text, e.data, false});
        else kept.push_back(e);
    }
    ShowSorted(rec, from, std::move(kept));
    ShowSorted(rec, to, std::move(target));
}

int Count(const DialogRecord& rec, int id) {
    const platform::ControlState* c = rec.control(id);
    return c ? static_cast<int>(c->entries.size()) : 0;
}

// A move button depends on its source list having entries, not on a selection. Pressing it with
// nothing selected just shows both lists again unchanged.
void EnableMoves(DialogRecord& rec) {
    platform::DialogSetLogical(rec, dlg152::kToIncluded, Count(rec, dlg152::kAvailable) > 0, platform::kAttrEnabled);
    platform::DialogSetLogical(rec, dlg152::kToAvailable, Count(rec, dlg152::kIncluded) > 0, platform::kAttrEnabled);
}

std::string Padded(std::string_view s) { return std::string(TrimRight(s)); }

// The choice the dialog runs for (one dialog at a time).
int g_mode = kYearSelCal;

// The summary line of the years in the Included list, as the choice's
// flags would hold them.
std::string SummaryOf(int mode, const std::vector<platform::ListEntry>& included) {
    // The flags are taken by value and cleared, so the preview is built on a copy and the work
    // flags stay as they are until OK. The valid check comes before the indexing and keeps out
    // years the flags have no place for.
    auto summary = [&](auto flags, bool (*valid)(int), auto text) {
        flags.fill(false);
        for (const auto& e : included)
            if (valid(Year(e))) flags(Year(e)) = true;
        return text(flags);
    };
    if (mode == kYearSelBase)
        return summary(WorkData().byr, scenario::IsValidBYr, [](const auto& f) { return scenario::BYrSummaryText(f); });
    if (mode == kYearSelModel)
        return summary(WorkData().myr, scenario::IsValidMYr, [](const auto& f) { return scenario::MYrSelectedText(f); });
    return summary(WorkData().cyr, scenario::IsValidCYr, [](const auto& f) { return scenario::CYrSelectedText(f); });
}

}  // namespace

void RegisterYearSelectLayout() { platform::RegisterDialogLayout(kYearSelLayout); }

// Serves both lists and both move buttons. An event that is not a move, such as a plain click in a
// list, only refreshes the buttons' enabled state.
void YearSelMoveCallBack(DialogRecord& rec, int id, int reason) {
    // The scroll positions are read before the move because both lists are refilled by it.
    const int top_avail = GetListTop(rec, dlg152::kAvailable);
    const int top_incl = GetListTop(rec, dlg152::kIncluded);
    bool moved = false;
    if ((id == dlg152::kToIncluded && reason == platform::kReasonClicked) ||
        (id == dlg152::kAvailable && reason == platform::kReasonDoubleClick)) {
        MoveSelected(rec, dlg152::kAvailable, dlg152::kIncluded);
        moved = true;
    } else if ((id == dlg152::kToAvailable && reason == platform::kReasonClicked) ||
               (id == dlg152::kIncluded && reason == platform::kReasonDoubleClick)) {
        MoveSelected(rec, dlg152::kIncluded, dlg152::kAvailable);
        moved = true;
    }
    EnableMoves(rec);
    if (moved) {
        // The summary follows the Included list.
        platform::DialogSetText(rec, dlg152::kSummary, Padded(SummaryOf(g_mode, Entries(rec, dlg152::kIncluded))));
        // The old position is held to the last remaining entry: a top of 12 with 5 entries left
        // becomes 4, and an empty list gives 0.
        SetListTop(rec, dlg152::kAvailable, std::min(top_avail, std::max(0, Count(rec, dlg152::kAvailable) - 1)));
        SetListTop(rec, dlg152::kIncluded, std::min(top_incl, std::max(0, Count(rec, dlg152::kIncluded) - 1)));
    }
}

void YearSelAllCallBack(DialogRecord& rec, int id, int reason) {
    if (reason != platform::kReasonClicked) return;
    // This only selects; the years change lists when a move button is pressed afterwards.
    if (id == dlg152::kAllAvailable) SelectAllListItems(rec, dlg152::kAvailable, true);
    else if (id == dlg152::kAllIncluded) SelectAllListItems(rec, dlg152::kIncluded, true);
}

// Fills the lists from the work flags, runs the dialog, and writes the flags back only after OK.
// False covers a failed load, a cancel and an OK without a change alike.
bool YearSelectDlg(int mode) {
    DialogRecord rec;
    if (!platform::DialogLoad(kDlgYearSel, rec)) return false;
    platform::DialogSetCallback(rec, kDlgYearSel, CenterDlgInit);
    for (int c : {dlg152::kAvailable, dlg152::kIncluded}) {
        platform::DialogSetCallback(rec, c, YearSelMoveCallBack);
        // The double click is bound separately from the default reason; the callback treats it as
        // a press of the matching move button.
        platform::DialogSetCallback(rec, c, YearSelMoveCallBack, platform::kReasonDoubleClick);
    }
    for (int c : {dlg152::kToIncluded, dlg152::kToAvailable})
        platform::DialogSetCallback(rec, c, YearSelMoveCallBack);
    for (int c : {dlg152::kAllAvailable, dlg152::kAllIncluded, dlg152::kAllToIncluded, dlg152::kAllToAvailable,
                  dlg152::kSummary})
        platform::DialogSetCallback(rec, c, YearSelAllCallBack);

    if (mode == kYearSelBase) platform::DialogSetTitle(rec, "Alternate Base Year Selection");
    else if (mode == kYearSelModel) platform::DialogSetTitle(rec, "Model Year Selection");
    else if (mode == kYearSelCal) platform::DialogSetTitle(rec, "Calendar Year Selection");
    // Selecting everything available makes sense only for model years, as the other modes accept a
    // single year.
    platform::DialogSetLogical(rec, dlg152::kAllAvailable, mode == kYearSelModel, platform::kAttrEnabled);

    const YearMode m = ModeOf(mode);
    std::vector<std::string> included, available;
    int first = m.first;
    // Calendar years are offered from the lowest alternate base year on, if one is set. A calendar
    // year set below it appears in neither list, so OK clears it.
    if (mode == kYearSelCal) {
        int lo = 0, hi = 0, n = 0;
        scenario::Get_BYr_Range(WorkData().byr, lo, hi, n);
        if (n > 0) first = lo;
    }
    for (int y = first; y <= m.last; ++y) {
        if (m.get(y)) {
            included.push_back(YearText(y));
        } else {
            // Added before the check below, so the calendar year itself can still be chosen: with
            // calendar year 2010 set and no base year, the list ends at 2010. With no calendar
            // year set it runs to the end of the range.
            available.push_back(YearText(y));
            // The alternate base year can only be chosen up to the calendar year.
            if (mode == kYearSelBase && scenario::IsValidCYr(y) && WorkData().cyr(y)) break;
        }
    }
    std::string summary;
    // Must be set before the dialog runs, because YearSelMoveCallBack reads it to choose which
    // summary to show.
    g_mode = mode;
    if (mode == kYearSelBase) summary = scenario::BYrSummaryText(WorkData().byr);
    else if (mode == kYearSelModel) summary = scenario::MYrSelectedText(WorkData().myr);
    else summary = scenario::CYrSelectedText(WorkData().cyr);
    platform::DialogSetText(rec, dlg152::kSummary, Padded(summary));
    FillListCtl(rec, dlg152::kIncluded, included, 0, static_cast<int>(included.size()));
    FillListCtl(rec, dlg152::kAvailable, available, 0, static_cast<int>(available.size()));
    // Needs both lists filled, since it counts their entries.
    EnableMoves(rec);

    if (platform::DialogModal(rec) != platform::kIdOk) {
        platform::DialogFree(rec);
        return false;
    }

    // One flag per year, indexed by year - m.first and starting out all false, so a year not
    // marked below ends up cleared.
    std::vector<bool> fresh(static_cast<std::size_t>(m.last - m.first + 1), false);
    // Read while the record still exists; the copy holds what the user left in the list, selected
    // or not.
    const std::vector<platform::ListEntry> chosen = Entries(rec, dlg152::kIncluded);
    const int n = static_cast<int>(chosen.size());
    auto mark = [&](int year) {
        if (year >= m.first && year <= m.last) fresh[static_cast<std::size_t>(year - m.first)] = true;
    };
    // Model years take every valid entry, the other modes exactly one. An empty list marks nothing
    // and so clears the choice. Two or more, say 2005 and 2006, bring a warning and also mark
    // nothing, so an earlier choice of 2005 is cleared and the function returns true.
    if (mode == kYearSelModel) {
        for (const auto& e : chosen)
            if (scenario::IsValidMYr(Year(e))) mark(Year(e));
    } else if (n == 1) {
        const int y = Year(chosen.front());
        if (mode == kYearSelCal ? scenario::IsValidCYr(y) : scenario::IsValidBYr(y)) mark(y);
    } else if (n > 1) {
        const std::string count = "(" + IntToText(n) + ")";
        if (mode == kYearSelCal)
            WarnOkCancel("No. of Calendar Years = " + count, "Exceeds allowed (1).", "Calendar Year Selections Voided.",
                         "Please Make Corrections ", "Click OK to Continue.", "");
        else
            WarnOkCancel("No. of Alternate base years = " + count, "Exceeds allowed (1).",
                         "Base Year Selections Voided.", "Please Make Corrections ", "Click OK to Continue.", "");
    }

    bool changed = false;
    // The comparison runs before anything is written, as the return value depends on the old
    // flags.
    for (int y = m.first; y <= m.last; ++y) {
        if (m.get(y) != fresh[static_cast<std::size_t>(y - m.first)]) {
            changed = true;
            break;
        }
    }
    // The whole range is rewritten, which sets the new years and clears the dropped ones together.
    if (changed)
        for (int y = m.first; y <= m.last; ++y) m.set(y, fresh[static_cast<std::size_t>(y - m.first)]);
    platform::DialogFree(rec);
    return changed;
}

}  // namespace zanto::ui::wizard
