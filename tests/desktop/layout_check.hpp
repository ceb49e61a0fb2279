// What a person would find wrong in a dialog of the layer as the toolkit
// shows it, measured on the toolkit's own controls (their real sizes and
// fonts, not the layout's): a text that does not fit its control, a text
// drawn smaller than the system font, a spin button wider than its arrows,
// two controls that overlap, and a control that crosses the border of a
// group box.
#pragma once

#include "platform/dialog.hpp"

#include <functional>
#include <string>
#include <vector>

namespace zanto::test {

// One line per fault, naming the dialog and the control; empty when none.
// A button that another button covers wholly (placed there by the program)
// is no fault.
std::vector<std::string> LayoutProblems(const platform::DialogRecord& rec);

// Shows each registered layout that `which` takes as a modal dialog of the
// desktop, as the layout gives it, calls `look` on it once it is up and
// closes it (as Cancel); the number of layouts shown.
int ShowEachLayout(const std::function<bool(const platform::DialogLayout&)>& which,
                   const std::function<void(platform::DialogRecord&)>& look);

// The tabs of a tab control that its strip does not show (scrolled out of
// view behind its arrows), from 1.
std::vector<int> HiddenTabs(const platform::DialogRecord& rec, int tab_control);

}  // namespace zanto::test
