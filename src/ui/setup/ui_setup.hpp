// The start-up of the user interface, above the shell, the wizard and the
// editors: the dialog layer, every layout the program opens at once, and the
// editors plugged into the shell's file commands.
#pragma once

namespace zanto::ui {

// Starts the dialog layer (its fault report), registers the layouts of the
// wizard and the I/M program dialogs, installs the scenario editor and the
// data editors, and the editors' wait cursor. Called once at start-up (and by
// the tests).
void InitDialogSupport();
// InitDialogSupport and the layouts the shell and the editors register when
// they first open (the tests that walk every layout).
void RegisterAllLayouts();

}  // namespace zanto::ui
