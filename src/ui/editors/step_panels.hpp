// The panels that guide a copy-and-paste edit in the activity-data and
// speed-fraction editors: five panels in one place, one shown at a time,
// each the five steps of the procedure on a coloured background, with the
// outcome of the last copy or paste.
#pragma once

#include "platform/dialog.hpp"

#include <string>

namespace zanto::ui::editors {

// The panels in their order (picture resources 180 to 184).
enum class StepPanel { Steps = 0, Copied = 1, LastStep = 2, Pasted = 3, Failed = 4 };
inline constexpr int kStepPanelCount = 5;

// The text of a panel (the last-step panel is shown by neither editor and
// has none).
const std::string& StepPanelText(StepPanel panel);

// The control of panel `panel` with id `id`, at x, y, w, h (dialog units),
// shown only when `shown`.
platform::ControlSpec StepPanelSpec(int id, StepPanel panel, int x, int y, int w, int h, bool shown);

// Gives the five panels with ids first .. first + 4 their colours (amber,
// pale green, grey, green, red); once, when the dialog is initialised.
void ColourStepPanels(platform::DialogRecord& rec, int first);

}  // namespace zanto::ui::editors
