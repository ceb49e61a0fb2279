// The run status page: what the program is doing, shown in the status panel
// of the main window (or, without a window, as lines on the console). It has
// four states (ready, running, finished, stopped) and, during a run, the
// progress display: file, scenario, title, calendar year and area, the
// vehicle-class and model-year bars with their captions, and at the end a
// closing line with the processor time of the run. The state is a field of
// its own, set by the caller; no title of a scenario selects it.
#pragma once

#include "core/run_position.hpp"
#include "scenario/scen_rec.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace zanto::engine {

enum class RunState { Ready, Running, Finished, Stop, Progress };

// Controls of the status page.
inline constexpr int kCtlDescription = 1312;
inline constexpr int kCtlClassBar = 1313;
inline constexpr int kCtlClassText = 1314;
inline constexpr int kCtlMYrBar = 1315;
inline constexpr int kCtlMYrText = 1316;

inline constexpr std::string_view kReadyText =
    "Select from the File menu to edit input data, or\r\nselect from the Run menu to run a case.";
inline constexpr std::string_view kRunCompleteLine = "--------------- RUN COMPLETE --------------";
inline constexpr std::string_view kRunStoppedLine = "--------------- RUN STOPPED --------------";

// How many input files of the batch that is ending failed, of how many: a
// run with a failed file is never shown as simply complete. Set before the
// finished state is shown; a new batch sets it back to 0.
void SetRunFailedFiles(int failed, int total) noexcept;
// The closing line of a finished run: kRunCompleteLine, or the count of the
// input files that failed.
std::string RunClosingLine();

// Where the page's changes go: the controls of a window, or the console.
class StatusSink {
public:
    virtual ~StatusSink() = default;
    // The page enters a state (Progress: a progress update).
    virtual void state(RunState s) = 0;
    virtual void set_text(int control, std::string_view text) = 0;
    virtual void show(int control, bool visible) = 0;
    // Shows the control in the status font.
    virtual void set_font(int control) = 0;
    virtual void set_range(int control, int lo, int hi) = 0;
    virtual void set_pos(int control, int pos) = 0;
    virtual void set_title(std::string_view title) = 0;
};

// The sink without a window: state changes and the closing text as console
// lines at once; the description (file, scenario, year, area) when it
// changes and the progress (class and model year) at most twice a second,
// the latest of each when the time comes.
class ConsoleStatusSink final : public StatusSink {
public:
    void state(RunState s) override;
    void set_text(int control, std::string_view text) override;
    void show(int, bool) override {}
    void set_font(int) override {}
    void set_range(int, int, int) override {}
    void set_pos(int, int) override {}
    void set_title(std::string_view) override {}

private:
    bool due();
    static void line(std::string_view text);
    RunState state_ = RunState::Ready;
    double last_line_ = -1.0;
    std::string last_description_;
    std::string pending_description_;
    std::string class_text_;
    std::string pending_progress_;
};

// Installs the sink of the status page (the console sink when given none).
void SetStatusSink(std::shared_ptr<StatusSink> sink);

// How the page reads the processor time in seconds (the calculation
// threads' own by default).
using CpuClock = double (*)();
void SetStatusCpuClock(CpuClock clock) noexcept;

// The program has come back to the ready state (a run's end with the window
// kept open): the next run's elapsed time counts from here. The page keeps
// what it shows.
void NoteReadyState();

// Shows a state of the page. Progress is shown with the scenario overload.
void ShowRunStatus(RunState state, const RunPosition& pos);
// Shows the progress of the run at the position, for the scenario in hand.
void ShowRunStatus(const scenario::ScenRec& scen, const RunPosition& pos);

// What the page shows now (texts and visibility by control, the title).
struct StatusPageView {
    RunState state = RunState::Ready;
    std::map<int, std::string> texts;
    std::map<int, bool> visible;
    std::string title;
};
StatusPageView StatusPageNow();

// The page back to its state at program start (tests).
void ResetStatusPage();

}  // namespace zanto::engine
