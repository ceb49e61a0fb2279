// Layout tables of the shell's dialogs, read by both back ends.
#include "ui/dialogs/layouts.hpp"

#include "core/messages.hpp"
#include "engine/activity/editor_prep.hpp"
#include "platform/window_services.hpp"
#include "ui/editors/activity_editor.hpp"
#include "ui/editors/profile_editor.hpp"
#include "ui/editors/range_dialogs.hpp"
#include "ui/editors/speed_frac_editor.hpp"
#include "ui/editors/tech_frac_editor.hpp"
#include "ui/shell/main_shell.hpp"
#include "ui/wizard/im_interim.hpp"
#include "ui/wizard/im_programs.hpp"
#include "ui/wizard/im_schedules.hpp"
#include "ui/wizard/wizard.hpp"
#include "ui/wizard/wizard_pages.hpp"

#include <array>

namespace zanto::ui {

namespace {

using platform::ControlSpec;
using platform::Ctl;
namespace st = platform::style;

// 269 by 119 dialog units: three message lines, the value field with its
// label, and the row of buttons.
constexpr std::array<ControlSpec, 8> kInputErrorControls{{
    {dlg138::kLine1, Ctl::Static, "Static", 14, 10, 240, 10, 0, 0, 0},
    {dlg138::kLine2, Ctl::Static, "Static", 14, 24, 240, 10, 0, 0, 0},
    {dlg138::kLine3, Ctl::Static, "Static", 14, 38, 240, 10, 0, 0, 0},
    {dlg138::kLabel, Ctl::Static, "New Value", 40, 62, 110, 10, st::kAlignRight, 0, 0},
    {dlg138::kField, Ctl::Edit, "", 156, 60, 37, 13, st::kHScroll, 0, 0},
    {dlg138::kOk, Ctl::Button, "OK", 20, 92, 64, 16, st::kDefault, 0, 0},
    {dlg138::kUseDefault, Ctl::Button, "Use Default", 102, 92, 64, 16, 0, 0, 0},
    {dlg138::kEnterNew, Ctl::Button, "Enter New Value", 184, 92, 66, 16, 0, 0, 0},
}};

constexpr platform::DialogLayout kInputError{
    kDlgInputError, "Data Input Error", 269, 119, "MS Sans Serif", 8,
    platform::KeyMode::JustClose, false, kInputErrorControls};

}  // namespace

const platform::DialogLayout& InputErrorLayout() { return kInputError; }

void InitDialogSupport() {
    platform::RegisterDialogLayout(kInputError);
    platform::SetDialogFaultReporter(
        [](std::string_view routine, std::string_view text) { ErrorMsg(routine, text); });
    // The hourglass while the editors prepare their data.
    engine::editor_wait_cursor_hook() = [](bool on) { platform::wait_cursor().set(on); };
    // The scenario editor's pages, opened by the shell's file commands.
    wizard::RegisterWizardLayouts();
    wizard::RegisterWizardPages();
    wizard::InstallScenEditor();
    editors::InstallTechFracEditor();
    editors::InstallProfileEditor();
    editors::InstallSpeedFracEditor();
    editors::InstallActivityEditor();
    wizard::RegisterIMProgramLayouts();
    wizard::InstallIMScheduleEditors();
}

void RegisterAllLayouts() {
    InitDialogSupport();
    shell::RegisterShellLayouts();
    editors::RegisterActivityLayouts();
    editors::RegisterProfileLayout();
    editors::RegisterSpeedFracLayout();
    editors::RegisterTechFracLayout();
    editors::RegisterRangeLayouts();
    wizard::RegisterIMScheduleLayouts();
    wizard::RegisterIMInterimLayout();
}

}  // namespace zanto::ui
