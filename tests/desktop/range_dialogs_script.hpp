// The editors' Apply to Others answered as a user does, with the mouse once
// each dialog is on the screen: the range dialog's choice, then the places of
// the updates dialog's list moved across, and OK in both.
#pragma once

#include "desktop/desktop_fixture.hpp"

#include "platform/desktop/wx_dialogs.hpp"
#include "ui/editors/range_dialogs.hpp"

#include <vector>

namespace zanto::test {

// `choice`: the range dialog's button (ui::editors::dlg139::kFirst or
// kSecond); `places`: the places of the updates dialog's list to select, in
// order (each after the first added to the selection).
inline void ScriptApplyToOthers(int choice, std::vector<int> places) {
    using platform::DialogRecord;
    using platform::desktop::WxDialogs;
    namespace ed = ui::editors;
    desktop().dialogs.script(ed::kDlgApplyRange, [choice](DialogRecord& r) {
        AfterPaint(WxDialogs::window_of(r), [r = &r, choice] {
            RealClick(WxDialogs::control_window(*r, choice));
            RealClick(WxDialogs::control_window(*r, platform::kIdOk));
        });
    });
    desktop().dialogs.script(ed::kDlgRangeUpdates, [places = std::move(places)](DialogRecord& r) {
        AfterPaint(WxDialogs::window_of(r), [r = &r, places] {
            for (std::size_t i = 0; i < places.size(); ++i) platform::act::Select(*r, ed::dlg145::kAvail, places[i], i > 0);
            RealClick(WxDialogs::control_window(*r, ed::dlg145::kRight));
            RealClick(WxDialogs::control_window(*r, platform::kIdOk));
        });
    });
}

}  // namespace zanto::test
