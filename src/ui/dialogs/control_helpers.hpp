// The dialog control helpers, in two families: the window family takes a
// shown dialog's window and a control id, the record family the dialog
// record. Both read and write the controls through the dialog layer. A
// number field is read whole (WholeTextToInt, WholeTextToReal): one number
// with blanks around it, never its first item alone. An unreadable number (a
// second item after a blank, comma or slash, letters, a number longer than
// the field takes or beyond its type) reads as -400000000 (integer) or
// -9.0E29 (real); an all-blank field reads as those through the window
// family, as 0 or 0.0 through the record family. Window thread only.
#pragma once

#include "platform/dialog.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zanto::ui {

using platform::DialogRecord;
using DlgWindow = platform::DialogWindow*;

inline constexpr int kUnreadableInt = -400000000;
inline constexpr float kUnreadableReal = -9.0E29f;

// ---- Window family ------------------------------------------------------------
void EnableDlgItem(DlgWindow w, int id, bool enable);
// Sets the text, trailing blanks cut.
void SetDlgText(DlgWindow w, int id, std::string_view text);
// At most width - 1 characters of the control's text (blank when none).
std::string GetDlgText(DlgWindow w, int id, std::size_t width);
std::string GetDlgText128(DlgWindow w, int id);
// A number field of 127 characters.
int GetDlgInt(DlgWindow w, int id);
float GetDlgReal(DlgWindow w, int id);
bool IsDlgChecked(DlgWindow w, int id);
void SetDlgCheck(DlgWindow w, int id, bool check);
int GetListCount(DlgWindow w, int id);
int GetListSel(DlgWindow w, int id);
std::intptr_t GetListSelData(DlgWindow w, int id);
int GetComboSel(DlgWindow w, int id);
std::intptr_t GetComboSelData(DlgWindow w, int id);
// Empties the combo box, adds the first n texts (trailing blanks cut) and
// selects entry k from 1 (none when k is out of range).
void FillCombo(DlgWindow w, int id, std::span<const std::string> texts, int n, int k);

// A menu bar built from a layout; items found by command id.
struct MenuItem {
    int command = 0;  // 0: a separator or a submenu
    std::string text;
    bool grey = false;
    std::vector<MenuItem> items;  // submenu
};
struct MenuBar {
    std::vector<MenuItem> items;
    int changes = 0;  // bumped at every change (the desktop menu follows it)
};
MenuItem* FindMenuItem(MenuBar& menu, int command);
// Sets the item's text, trailing blanks cut; false when there is no such item.
bool SetMenuText(MenuBar& menu, int command, std::string_view text);
bool GreyMenuItem(MenuBar& menu, int command, bool grey);
bool RemoveMenuItem(MenuBar& menu, int command);

// ---- Record family ------------------------------------------------------------
void ShowCtl(DialogRecord& rec, int id);
void HideCtl(DialogRecord& rec, int id);
void SetCtlVisible(DialogRecord& rec, int id, bool show);
// An edit field's integer (64 characters), a combo box's selection from 1,
// an up-down control's position.
int GetCtlInt(DialogRecord& rec, int id);
void SetCtlInt(DialogRecord& rec, int id, int value);
// An edit field's real (20 characters).
float GetCtlReal(DialogRecord& rec, int id);
void SetCtlReal(DialogRecord& rec, int id, float value, int min_decimals, int decimals);
bool GetCtlCheck(DialogRecord& rec, int id);
int GetListTop(DialogRecord& rec, int id);
void SetListTop(DialogRecord& rec, int id, int top);
void ClearListSelection(DialogRecord& rec, int id);
// Fills a list or combo control with the first n texts and selects entry k
// (none when k is not in 1..n).
void FillListCtl(DialogRecord& rec, int id, std::span<const std::string> items, int k, int n);
std::string GetCtlClassName(DialogRecord& rec, int id);
void SelectAllListItems(DialogRecord& rec, int id, bool select);

}  // namespace zanto::ui
