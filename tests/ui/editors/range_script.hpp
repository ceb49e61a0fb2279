// Script steps of the range dialogs the fraction editors open.
#pragma once

#include "platform/headless_dialogs.hpp"
#include "ui/editors/range_dialogs.hpp"

#include <vector>

namespace zanto::test {

// In dialog 145: selects the entries at the positions of "Selections
// Available", moves them across (when there are any) and presses OK.
inline void MoveRangeEntries(platform::DialogRecord& r, const std::vector<int>& positions) {
    bool first = true;
    for (int p : positions) {
        platform::act::Select(r, ui::editors::dlg145::kAvail, p, !first);
        first = false;
    }
    if (!positions.empty()) platform::act::Click(r, ui::editors::dlg145::kRight);
    platform::act::Click(r, platform::kIdOk);
}

}  // namespace zanto::test
