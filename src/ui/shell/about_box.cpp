// The About box and the scientific-notation dialog (see about_box.hpp).
#include "ui/shell/about_box.hpp"

#include "core/numeric.hpp"
#include "core/options.hpp"
#include "ui/dialogs/placement.hpp"
#include "ui/dialogs/ui_settings.hpp"
#include "ui/version_data.hpp"

#include <array>

namespace zanto::ui::shell {

using platform::ControlSpec;
using platform::Ctl;
using platform::DialogLayout;

namespace {

// Shows two modal dialogs built from fixed layouts: one displays the program's version texts and
// path, the other lets the user switch an option. Each Show function loads its layout into a local
// record, sets an initialise callback that fills in texts and colours, runs the dialog and frees
// the record. The About box only displays. The notation dialog takes its first tick from a
// SciNotationDialog object and hands the final one back to it after the dialog has closed but
// before the record is freed.
constexpr std::array<ControlSpec, 8> kAboutControls{{
    {about::kOk, Ctl::Button, "OK", 267, 7, 32, 14, platform::style::kDefault, 0, 0},
    {-1, Ctl::Icon, "", 2, 3, 21, 20, 0, 0, 0},
    {about::kCompany, Ctl::Static, "CompanyName", 33, 5, 202, 27, 0, 0, 0},
    {about::kDescription, Ctl::Static, "FileDescription", 33, 44, 202, 25, 0, 0, 0},
    {about::kProductVersion, Ctl::Static, "ProductVersion (blank)", 243, 47, 58, 26, 0, 0, 0},
    {about::kCopyright, Ctl::Static, "LegalCopyright", 33, 81, 263, 14, 0, 0, 0},
    {about::kRunning, Ctl::Static, "Program path and version number", 33, 135, 263, 35, 0, 0, 0},
    {-1, Ctl::Static, "", 33, 122, 202, 1, platform::style::kBlackRect, 0, 0},
}};
const DialogLayout kAbout{kDlgAbout, "About", 312, 181, "MS Sans Serif", 8, platform::KeyMode::Standard, false,
                          kAboutControls};

// The check box sits at 40,20 pixels (240 x 15) in the client area.
constexpr std::array<ControlSpec, 3> kSciControls{{
    {kSciCheckBox, Ctl::Check, SciNotationDialog::kCheckBoxText, 27, 12, 160, 9, 0, 0, 0},
    {SciNotationDialog::kOkButton, Ctl::Button, "OK", 60, 90, 50, 14, platform::style::kDefault, 0, 0},
    {SciNotationDialog::kCancelButton, Ctl::Button, "Cancel", 130, 90, 50, 14, 0, 0, 0},
}};
const DialogLayout kSci{kDlgSciNotation, SciNotationDialog::kTitle, SciNotationDialog::kWidthDlu,
                        SciNotationDialog::kHeightDlu, "MS Sans Serif", 8, platform::KeyMode::Standard, false,
                        kSciControls};

// Strips blanks and NULs in any mix from the end, so a text of padding only comes out empty;
// blanks at the front stay.
std::string trim_right(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// NOREPLACE, padding aside, is a marker and not a text to show: the control then keeps the caption
// it has in the layout.
bool no_replace(const std::string& s) { return trim_right(s) == "NOREPLACE"; }

}  // namespace

const DialogLayout& AboutLayout() { return kAbout; }
const DialogLayout& SciNotationLayout() { return kSci; }

std::string AboutRunningText() {
    std::string path = version_data().program_path.substr(0, 388);
    for (char& c : path)
        if (c == '\0') c = ' ';
    std::string t = "Running program: \r\n    " + trim_right(path) + "\r\nVersion: " +
                    trim_right(VersionTextDot(version_data().product_version_no)) + " build " +
                    trim_right(VersionTextDot(version_data().file_version_no));
    // The lead-in takes 23 characters, so a path of 365 characters fills the limit by itself and
    // the version line is cut off; a path of 100 leaves 265 for it.
    if (t.size() > 388) t.resize(388);
    return t;
}

void AboutDlgProc(platform::DialogRecord& rec, int id, int reason) {
    if (reason != platform::kReasonInit) return;
    CenterDlgInit(rec, id, reason);
    platform::DialogSetTitle(rec, "About " + trim_right(version_data().prog_title));
    // The control at position i takes version string i + 1, so the order here must follow the
    // numbering of ver_string.
    constexpr std::array<int, 4> ids{about::kCompany, about::kDescription, about::kProductVersion, about::kCopyright};
    for (int i = 0; i < 4; ++i) {
        const int ctl = ids[static_cast<std::size_t>(i)];
        SetCtlFont(rec, ctl, 3);
        const std::string& s = version_data().ver_string(i + 1);
        if (!no_replace(s)) platform::DialogSetText(rec, ctl, trim_right(s));
    }
    SetCtlFont(rec, about::kRunning, 2);
    const std::string running = AboutRunningText();
    if (!no_replace(running)) platform::DialogSetText(rec, about::kRunning, running);
    // The dialog and its texts in the program's text colour on its panel colour.
    const UISettings& ui = ui_settings();
    platform::DialogSetColors(rec, kDlgAbout, ui.TextColor, ui.PanelColor);
    for (int ctl : {about::kCompany, about::kDescription, about::kProductVersion, about::kCopyright, about::kRunning})
        platform::DialogSetColors(rec, ctl, ui.TextColor, ui.PanelColor);
}

int ShowAboutBox() {
    platform::DialogRecord rec;
    // A layout that cannot be loaded gives -1 before the dialog runs, so callers can tell this
    // from a button's number.
    if (!platform::DialogLoad(kDlgAbout, rec)) return -1;
    platform::DialogSetCallback(rec, kDlgAbout, AboutDlgProc, platform::kReasonInit);
    const int r = platform::DialogModal(rec);
    platform::DialogFree(rec);
    return r;
}

int ShowSciNotationDialog() {
    platform::DialogRecord rec;
    if (!platform::DialogLoad(kDlgSciNotation, rec)) return -1;
    // The callback holds this object by reference, so it must live until DialogModal has returned.
    SciNotationDialog logic;
    platform::DialogSetCallback(
        rec, kDlgSciNotation,
        [&logic](platform::DialogRecord& r, int id, int reason) {
            CenterDlgInit(r, id, reason);
            platform::DialogSetTitle(r, SciNotationDialog::kTitle);
            platform::DialogSetLogical(r, kSciCheckBox, logic.checked());
            // The dialog and its check box's text in the program's text
            // colour on its panel colour; the buttons keep the system's.
            const UISettings& ui = ui_settings();
            platform::DialogSetColors(r, kDlgSciNotation, ui.TextColor, ui.PanelColor);
            platform::DialogSetColors(r, kSciCheckBox, ui.TextColor, ui.PanelColor);
        },
        platform::kReasonInit);
    const int r = platform::DialogModal(rec);
    // The tick counts only when OK closed the dialog; with another result the check box is not
    // even read, and the object is told to cancel.
    if (r == SciNotationDialog::kOkButton) {
        bool on = false;
        platform::DialogGetLogical(rec, kSciCheckBox, on);
        logic.set_checked(on);
        logic.ok();
    } else {
        logic.cancel();
    }
    // The record is freed last because the check box is read from it after the dialog has closed.
    platform::DialogFree(rec);
    return r;
}

}  // namespace zanto::ui::shell
