// The copy-and-paste step panels of the editors (see the header): their texts,
// their control specs and their colours.
#include "ui/editors/step_panels.hpp"

#include <array>

namespace zanto::ui::editors {

// Builds the step-by-step instruction panels shown beside a copy-and-paste edit, as static text
// controls in place of pictures. The texts are assembled once, on the first call, from shared
// pieces, and each control takes its text from that table when its spec is made. Colouring is a
// separate pass over a loaded dialog, addressing the panels by consecutive ids.
const std::string& StepPanelText(StepPanel panel) {
    static const std::string head = "Grid Control Removed/Deactivated (Replaced with 5-step process).\n";
    static const std::string s1 = "->  1. Press Copy with Headings to copy the data to the clipboard.\n";
    static const std::string s1_done = "     (1. Copy with Headings done.)\n";
    static const std::string rest =
        "->  2. Open a spreadsheet and paste the clipboard contents into it\n"
        "        for viewing and editing.\n"
        "->  3. Perform the edits.\n"
        "->  4. Highlight the Data Only portion in the spreadsheet and copy it\n"
        "        to the clipboard.\n"
        "->  5. Press Paste Data Only to paste the edits back into the program.\n";
    // The entries must stay in the order of StepPanel, whose value is the index; the empty third
    // one belongs to LastStep.
    static const std::array<std::string, kStepPanelCount> texts{
        head + s1 + rest,
        head + "Data Copied to Clipboard.. Perform STEPS 2 thru 5.\n" + s1_done + rest,
        std::string(),
        head + s1 + rest + "6. PASTE SUCCESSFUL.",
        head + s1 + rest + "6. PASTE FAILED.  Invalid Data or Data Range.  Cancel and Retry.",
    };
    return texts[static_cast<std::size_t>(panel)];
}

// The last field is 180 plus the panel's number, so Failed (4) gives 184.
platform::ControlSpec StepPanelSpec(int id, StepPanel panel, int x, int y, int w, int h, bool shown) {
    return {id,
            platform::Ctl::Static,
            StepPanelText(panel),
            x,
            y,
            w,
            h,
            shown ? 0u : platform::style::kHidden,
            0,
            180 + static_cast<int>(panel)};
}

void ColourStepPanels(platform::DialogRecord& rec, int first) {
    static constexpr std::array<platform::Rgb, kStepPanelCount> backs{{
        {255, 204, 102},
        {204, 238, 204},
        {220, 220, 220},
        {120, 200, 120},
        {230, 110, 110},
    }};
    // Needs the five ids to be consecutive and in StepPanel order, since panel p is taken to be
    // control first + p.
    for (int p = 0; p < kStepPanelCount; ++p)
        platform::DialogSetColors(rec, first + p, platform::Rgb{0, 0, 0}, backs[static_cast<std::size_t>(p)]);
}

}  // namespace zanto::ui::editors
