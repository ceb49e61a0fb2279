// The desktop start-up of the zanto program and its main window on
// wxWidgets: the banner and the run status page as the window's panels, the
// menu and accelerators of the shell, the commands handed to the shell, the
// status page's sink and the close that waits for the calculation thread
// while the window keeps handling events.
#pragma once

#include <string>
#include <vector>

class wxFrame;
namespace zanto::platform {
class DialogRecord;
}
namespace zanto::platform::desktop {
struct DesktopPlatform;
}

namespace zanto::app {

// Steps of the start-up from the version data to the program state
// (arguments already read): brushes, controls, fonts, menu, screen check,
// main window, console, log, event 101, "Ready", state 4, then the batch or
// state 0. The main window, or null when it could not be made.
wxFrame* StartMainWindow(platform::desktop::DesktopPlatform* desktop);
// The main window while it exists (null otherwise).
wxFrame* MainWindow();
// The run status page of the main window while it exists (null otherwise),
// and how many times the window has shown the changes the run status made
// to it since the window started.
const platform::DialogRecord* StatusPage();
int StatusPageShows();
// True once the close has run its last step.
bool MainWindowClosed();
// The whole desktop program: the toolkit is up; runs the message loop and
// shuts down. Returns the batch's exit status.
int DesktopMain(const std::vector<std::string>& args);

}  // namespace zanto::app
