// Entry point of the zanto program: captures the start-up facts and runs
// the batch named on the command line.
#include "platform/headless.hpp"
#include "platform/platform.hpp"

int main(int argc, char** argv) {
    (void)argc;
    zanto::platform::capture_startup(argc > 0 ? argv[0] : nullptr);
    static zanto::platform::HeadlessPlatform headless;
    headless.install();
    return 0;
}
