// The start-up of the user interface: each part registers its own layouts
// and installs its editors, called from here, the floor above them all.
#include "ui/setup/ui_setup.hpp"

#include "engine/activity/editor_prep.hpp"
#include "platform/window_services.hpp"
#include "ui/dialogs/layouts.hpp"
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

namespace zanto::ui {

void InitDialogSupport() {
    InitDialogLayer();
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
