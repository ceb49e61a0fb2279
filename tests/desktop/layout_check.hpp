// What a person would find wrong in a dialog of the layer as the toolkit
// shows it, measured on the toolkit's own controls (their real sizes and
// fonts, not the layout's): a text that does not fit its control, a text
// drawn smaller than the system font, two controls that overlap, and a
// control that crosses the border of a group box.
#pragma once

#include "platform/dialog.hpp"

#include <string>
#include <vector>

namespace zanto::test {

// One line per fault, naming the dialog and the control; empty when none.
std::vector<std::string> LayoutProblems(const platform::DialogRecord& rec);

}  // namespace zanto::test
