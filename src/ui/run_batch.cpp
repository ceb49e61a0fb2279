// The batch run of the start-up: the run driver takes the files of the batch
// list on its calculation thread; the start-up waits for it to finish.
#include "ui/run_batch.hpp"

#include "run/run_driver.hpp"

namespace zanto::ui {

bool RunBatch() {
    if (!run::RunFiles()) return false;
    run::WaitForCalcThread();
    return true;
}

}  // namespace zanto::ui
