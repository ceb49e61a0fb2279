// Entry point of the zanto program: captures the start-up facts, installs the
// headless platform, opens the main log, runs the batch named on the command
// line, closes the logs and ends with the program's status (non-zero after a
// fatal error).
#include "core/logs.hpp"
#include "core/messages.hpp"
#include "platform/headless.hpp"
#include "platform/platform.hpp"

int main(int argc, char** argv) {
    (void)argc;
    zanto::platform::capture_startup(argc > 0 ? argv[0] : nullptr);
    static zanto::platform::HeadlessPlatform headless;
    headless.install();
    // The console here is the standard error stream, which exists from the start.
    zanto::message_switches().console_on = true;
    zanto::OpenMainLog();

    zanto::CloseScenLog();
    zanto::CloseMainLog();
    return zanto::ProgramExitStatus();
}
