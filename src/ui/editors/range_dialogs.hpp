// The two small dialogs through which the editors' "Apply to Others" asks
// where the values on screen shall be copied: dialog 139 asks which kinds of
// range to choose, dialog 145 lets the user move entries from the entries on
// offer into the "Apply To:" list. Window thread only.
#pragma once

#include "platform/dialog.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zanto::ui::editors {

inline constexpr int kDlgApplyRange = 139;
inline constexpr int kDlgRangeUpdates = 145;
namespace dlg139 {
inline constexpr int kFirst = 1305, kSecond = 1306;
}
namespace dlg145 {
inline constexpr int kNote = 1224, kGroup = 1387, kAvailLabel = 1388, kAvail = 1389, kToLabel = 1390, kTo = 1391,
                     kRight = 1392, kLeft = 1393;
}

// Registers the layouts of dialogs 139 and 145 (once).
void RegisterRangeLayouts();

// Runs dialog 145 for the offered entries with the current entry already in
// "Apply To:" and returns the entries of "Apply To:" (trailing blanks cut)
// when it closes with OK; Cancel returns none. A missing layout is an
// unrecoverable error under "InitListBoxes".
std::vector<std::string> InitListBoxes(std::string_view word, std::string_view caption,
                                       std::span<const std::string> offered, std::string_view current);
void ListMoveCB(platform::DialogRecord& rec, int id, int reason);
void ApplyRangeAskCB(platform::DialogRecord& rec, int id, int reason);

// Runs dialog 139 with the two check boxes titled as given ("NONE" hides the
// second). Both false unless it closes with OK.
struct RangeKinds {
    bool first = false;
    bool second = false;
};
RangeKinds AskApplyRange(std::string_view first_title, std::string_view second_title);

}  // namespace zanto::ui::editors
