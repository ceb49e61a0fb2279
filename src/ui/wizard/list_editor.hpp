// Dialog 121: the editor of the ZANTO page's three value lists (speeds,
// temperatures, relative humidities). Up to 24 values, one row each: the
// row's radio deletes a value row or opens the next row for a new value; OK
// checks the values, drops unreadable, out-of-range and duplicate ones, sorts
// on request and writes the list back. Window thread only, one editor at a
// time.
#pragma once

#include "platform/dialog.hpp"
#include "scenario/scen_rec.hpp"

#include <string>
#include <string_view>

namespace zanto::ui::wizard {

inline constexpr int kDlgListEdit = 121;
namespace dlg121 {
inline constexpr int kPrompt = 1034, kHint = 1061, kSpeedNote = 1060, kSort = 1059;
inline constexpr int kRows = 24;
// Row i (1..24): its radio and its edit field.
constexpr int RowRadio(int row) { return 1034 + row; }
constexpr int RowField(int row) { return 1009 + row; }
}  // namespace dlg121

// Runs dialog 121 on the list (count and 24 values). On OK the accepted
// values replace the list, the entries after them become 0 and changed is
// true; otherwise the list stays as it was and changed is false. The range
// test runs from 0 to the maximum; the default is the list's only value when
// none is accepted.
void ZANTO_DATA(scenario::ZantoList& list, int& count, bool& changed, std::string_view name, float minimum,
                float maximum, float default_value);
// The rows' radios: enter a new value or delete one.
void ZANTO_CALLBACK(platform::DialogRecord& rec, int id, int reason);
// The rows' fields on losing the focus: a number shows as a whole number.
void ListEditKillFocus(platform::DialogRecord& rec, int id, int reason);

// The rows now holding values while dialog 121 runs.
int ListEditRowCount();

void RegisterListEditLayout();

}  // namespace zanto::ui::wizard
