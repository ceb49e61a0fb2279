// The run status page.
#include "run/run_status.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "run/run_driver.hpp"
#include "run/scenario_prep.hpp"
#include "platform/platform.hpp"
#include "platform/thread.hpp"
#include "core/name_tables.hpp"
#include "scenario/areas.hpp"
#include "scenario/scen_list.hpp"
#include "scenario/selections.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>

namespace zanto::engine {

namespace {

// Holds one status page behind a mutex and passes its changes to a replaceable sink, either window
// controls or the console. ShowRunStatus takes the lock, records the state, tells the sink and
// then writes the texts for that state. During a run, the position is compared with the last year,
// area and class shown, and that decides which parts are rebuilt. Elapsed time is the processor
// clock less the reading taken at the ready state, and the failure counts must be set before
// Finished is shown, because the closing title and line read them.
constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kDescriptionLength = 512;

std::string_view class_code(int cls) {
    return cls <= zanto::kClassRows ? zanto::VehClassCode(cls) : std::string_view();
}

// The run's processor time is the calculation's own: the window thread's
// painting and editing, whatever they take, are not in it.
double process_cpu_seconds() { return platform::CalcCpuSeconds(); }

// The page's own state, guarded by its lock.
std::atomic<int> g_failed_files{0};
// Atomic because SetRunFailedFiles, RunClosingLine and the console sink use both counts without
// taking the page lock themselves.
std::atomic<int> g_batch_files{0};

// The methods here take no lock: the caller holds mu. As std::mutex is not recursive, a sink must
// not call ShowRunStatus or StatusPageNow from inside its own callbacks.
struct Page {
    std::mutex mu;
    std::shared_ptr<StatusSink> sink = std::make_shared<ConsoleStatusSink>();
    CpuClock cpu = process_cpu_seconds;
    StatusPageView view;
    double ready_cpu = 0.0;
    bool progress_shown = false;
    bool description_shown = false;
    int last_cy = 0, last_area = 0, last_class = 0;
    scenario::ScenRec blank;

    Page() {
        scenario::InitScenRec(blank);
        initial_texts();
    }
    // Fills the view only, without telling the sink. The model-year text must begin with
    // "Progress", since show_closing takes that prefix to mean that no model year has been
    // captioned yet.
    void initial_texts() {
        view.texts[kCtlDescription] = "Run Description";
        view.texts[kCtlClassText] = "Progress Veh";
        view.texts[kCtlMYrText] = "ProgressTxtMYR";
    }

    void text(int control, std::string_view t) {
        view.texts[control] = std::string(t);
        sink->set_text(control, t);
    }
    void show(int control, bool on) {
        view.visible[control] = on;
        sink->show(control, on);
    }
    void show_with_font(int control) {
        show(control, true);
        sink->set_font(control);
    }
    void title(std::string_view t) {
        view.title = std::string(t);
        sink->set_title(t);
    }
    // Bar ranges and positions go to the sink alone, so StatusPageNow does not report them.
    void bar(int control, int lo, int hi, int pos) {
        sink->set_range(control, lo, hi);
        sink->set_pos(control, pos);
    }
};

Page& page() {
    static Page p;
    return p;
}

std::string trimmed(std::string_view t) { return std::string(TrimRight(t)); }
std::string num(int v) { return std::string(Trim(IntToText(v))); }

// An integer right-aligned in `width` columns; asterisks when it does not fit.
std::string int_field(int v, int width) {
    std::string s = std::to_string(v);
    if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
    return PadLeft(s, static_cast<std::size_t>(width));
}

// Builds the text from the outside in, adding scenario, calendar year, base year and area only
// where the position has them. Before the first scenario it gives the file and the number of
// scenarios.
void write_description(Page& pg, const scenario::ScenRec& scen, const RunPosition& pos) {
    const std::string file = trimmed(CurrentInputFile());
    const int count = scenario::ScenListCount(scenario::ScenList());
    std::string d;
    if (file.empty() || count <= 0) {
        // A single blank clears a window control, while the console sink skips blank descriptions
        // and prints nothing.
        d = " ";
    } else {
        d = "File \"" + file + "\"";
        if (pos.scenario > 0) {
            // The title comes from the scenario in hand, not from scen, and is empty when there is
            // none.
            const std::string title = CurScen() ? trimmed(Trim(CurScen()->title)) : std::string();
            d += std::string(kCrLf) + "Scenario " + num(pos.scenario) + " of " + num(count);
            d += std::string(kCrLf) + "Title: \"" + title + "\"";
            d += std::string(kCrLf) + trimmed(scenario::ModeToName(scen.mode)) + " run";
        } else {
            d += std::string(kCrLf) + num(count) + " scenarios";
        }
        if (scenario::IsValidCYr(pos.cal_year)) {
            d += std::string(kCrLf) + "Calendar year: " + num(pos.cal_year);
            d += std::string(kCrLf) + trimmed(scenario::MYrSummaryText(scen, pos.cal_year));
        }
        if (scenario::IsValidBYr(pos.base_year))
            d += std::string(kCrLf) + "Alternate Base year: " + num(pos.base_year) + std::string(kCrLf);
        if (pos.area_index > 0) {
            const std::string area = trimmed(scenario::AreaTitle_ScenSub(scen, pos.sub_area));
            if (scenario::IsAreaMethodAvgOrCounty(scen))
                d += std::string(kCrLf) + "Area: " + area;
            else
                d += std::string(kCrLf) + "Area " + num(pos.area_index) + " of " +
                     num(scenario::AreaLoopList().count) + ": " + area;
        }
    }
    if (d.size() > kDescriptionLength) d.resize(kDescriptionLength);
    pg.text(kCtlDescription, d);
    // The control is shown and given its font once; later calls change only its text, until Ready
    // clears the flag.
    if (!pg.description_shown) {
        pg.description_shown = true;
        pg.show_with_font(kCtlDescription);
    }
}

void hide_progress(Page& pg) {
    pg.progress_shown = false;
    for (int c : {kCtlClassText, kCtlMYrText, kCtlMYrBar, kCtlClassBar}) pg.show(c, false);
}

// The caption of the model-year bar: the model year, or nothing for a
// position that has none (before the model years of a calendar year, between
// scenarios).
std::string myr_caption(int model_year) {
    if (model_year < kFirstModelYear || model_year > kLastModelYear) return {};
    return "Model Year " + num(model_year);
}

void setup_myr_bar(Page& pg, const scenario::ScenRec& scen, const RunPosition& pos) {
    int lo = 0, hi = 0, n = 0;
    scenario::Get_MYr_Range_ForCYr(scen.myr, pos.cal_year, lo, hi, n);
    // The range starts one below the first model year so that the first year already moves the
    // bar: for 1990 to 1995 it runs from 1989 to 1995 and starts at 1989.
    pg.bar(kCtlMYrBar, lo - 1, hi, lo - 1);
    pg.text(kCtlMYrText, n > 0 ? myr_caption(lo) : std::string());
}

void setup_class_bar(Page& pg, const scenario::ScenRec& scen) {
    int lo = 0, hi = 0, n = 0;
    scenario::Get_Veh_Range(scen.veh, lo, hi, n);
    pg.bar(kCtlClassBar, lo - 1, hi, lo - 1);
    pg.text(kCtlClassText, "Vehicle Class " + std::string(class_code(lo)));
}

// A stop takes precedence over failed files in the title and the closing line.
void show_closing(Page& pg, bool stopped) {
    const std::string program = trimmed(Trim(message_switches().program_title));
    const bool failed = !stopped && g_failed_files.load() > 0;
    pg.title(std::string(stopped ? "Stopped " : failed ? "Completed with errors " : "Completed ") + program);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%12.2f", pg.cpu() - pg.ready_cpu);
    std::string elapsed(Trim(buf));
    if (elapsed.size() > 12) elapsed = std::string(12, '*');
    elapsed += " seconds";
    const std::string line = stopped ? std::string(kRunStoppedLine) : RunClosingLine();
    const std::string old = pg.view.texts.count(kCtlMYrText) ? pg.view.texts[kCtlMYrText] : "ProgressTxtMYR";
    std::string text;
    // With no model year captioned, the closing line stands alone, without the time. Otherwise the
    // caption stays on top, as in "Model Year 1995", then the closing line, then "3.50 seconds".
    if (old.compare(0, 8, "Progress") == 0 || IsBlank(old))
        text = std::string(line);
    else
        text = trimmed(old) + std::string(kCrLf) + std::string(line) + std::string(kCrLf) + elapsed;
    pg.show_with_font(kCtlMYrText);
    pg.text(kCtlMYrText, text);
}

// Handles one level of change per call, the outermost first. From zeroed last values, four calls
// at year 2000, area 1, class 1 take the year, area, class and caption branches in turn, so the
// captions and bar positions move only from the fourth call on.
void progress(Page& pg, const scenario::ScenRec& scen, const RunPosition& pos) {
    if (pos.cal_year != pg.last_cy) {
        pg.last_cy = pos.cal_year;
        pg.last_area = 0;
        pg.last_class = 0;
        write_description(pg, scen, pos);
        setup_myr_bar(pg, scen, pos);
        setup_class_bar(pg, scen);
    } else if (pos.area_index != pg.last_area) {
        pg.last_area = pos.area_index;
        pg.last_class = 0;
        write_description(pg, scen, pos);
    } else if (pos.veh_class != pg.last_class) {
        pg.last_class = pos.veh_class;
        write_description(pg, scen, pos);
    } else {
        pg.text(kCtlClassText, "Vehicle Class " + num(pos.veh_class) + ": " + std::string(class_code(pos.veh_class)));
        pg.text(kCtlMYrText, myr_caption(pos.model_year));
        // Model year 1995, class 3, area 1 and scenario 2 give "1995  3  1  2".
        pg.title(trimmed(int_field(pos.model_year, 4) + " " + int_field(pos.veh_class, 2) + " " +
                         int_field(pos.area_index, 2) + " " + int_field(pos.scenario, 2)));
        if (!pg.progress_shown) {
            pg.progress_shown = true;
            setup_class_bar(pg, scen);
            pg.show_with_font(kCtlClassText);
            pg.show(kCtlMYrBar, true);
            setup_myr_bar(pg, scen, pos);
            pg.show_with_font(kCtlMYrText);
            pg.show(kCtlClassBar, true);
        }
        // Must follow the block above, whose set-up calls put both bars back to one below their
        // first value.
        pg.sink->set_pos(kCtlClassBar, pos.veh_class);
        pg.sink->set_pos(kCtlMYrBar, pos.model_year);
    }
}

}  // namespace

// ---- Console sink ----

bool ConsoleStatusSink::due() {
    using namespace std::chrono;
    const double now = duration<double>(steady_clock::now().time_since_epoch()).count();
    // A negative last_line_ means nothing has been timed yet, so the first call passes. A refused
    // call leaves the time alone: after a pass at 10.0, 10.3 is refused and 10.6 passes.
    if (last_line_ >= 0.0 && now - last_line_ < 0.5) return false;
    last_line_ = now;
    return true;
}

void ConsoleStatusSink::line(std::string_view text) {
    // One console line: the line breaks of the page become " | ".
    std::string out;
    for (char c : text) {
        if (c == '\n') out += " | ";
        else if (c != '\r') out += c;
    }
    // Held during the write so that output made under the same lock cannot break into this line.
    std::lock_guard guard(message_lock());
    platform::console().write_line("Status: " + std::string(TrimRight(out)));
}

void ConsoleStatusSink::state(RunState s) {
    state_ = s;
    if (s == RunState::Progress) return;
    // Indexed by RunState, so the order must match the enum; Progress has no word and has already
    // returned.
    static constexpr std::string_view kWords[] = {"Ready", "Running", "Finished", "STOP"};
    if (s == RunState::Finished && g_failed_files.load() > 0) {
        line("Finished with errors: " + std::to_string(g_failed_files.load()) + " of " +
             std::to_string(g_batch_files.load()) + " input files failed");
        return;
    }
    line(kWords[static_cast<int>(s)]);
}

// The closing text is printed at once, whatever the rate limit. Descriptions and progress are kept
// as pending, newer text replacing older, and are printed by a later call once due() allows it.
void ConsoleStatusSink::set_text(int control, std::string_view text) {
    if (control == kCtlMYrText && (state_ == RunState::Finished || state_ == RunState::Stop)) {
        line(text);
        return;
    }
    if (control == kCtlDescription) {
        if (IsBlank(text) || text == last_description_) return;
        last_description_ = std::string(text);
        pending_description_ = last_description_;
    } else if (state_ == RunState::Progress && control == kCtlClassText) {
        class_text_ = std::string(text);
    } else if (state_ == RunState::Progress && control == kCtlMYrText) {
        // The class caption was stored by an earlier call, so both captions come out as one line.
        pending_progress_ = text.empty() ? class_text_ : class_text_ + ", " + std::string(text);
    } else {
        return;
    }
    if (!due()) return;
    if (!pending_description_.empty()) line(pending_description_);
    if (!pending_progress_.empty()) line(pending_progress_);
    pending_description_.clear();
    pending_progress_.clear();
}

// ---- The page ----

void SetRunFailedFiles(int failed, int total) noexcept {
    g_failed_files.store(failed > 0 ? failed : 0);
    // The total never drops below the failures: 3 failed of 2 is stored as 3 of 3.
    g_batch_files.store(total > failed ? total : failed);
}

std::string RunClosingLine() {
    const int failed = g_failed_files.load();
    if (failed <= 0) return std::string(kRunCompleteLine);
    return "------ RUN COMPLETE: " + std::to_string(failed) + " OF " + std::to_string(g_batch_files.load()) +
           " INPUT FILES FAILED ------";
}

void SetStatusSink(std::shared_ptr<StatusSink> sink) {
    Page& pg = page();
    std::lock_guard guard(pg.mu);
    // The sink is never null, which lets the page call it unchecked. The new sink is not sent what
    // the page already shows.
    pg.sink = sink ? std::move(sink) : std::make_shared<ConsoleStatusSink>();
}

// ready_cpu keeps its reading from the former clock until Ready or NoteReadyState takes a new one.
void SetStatusCpuClock(CpuClock clock) noexcept { page().cpu = clock ? clock : process_cpu_seconds; }

void NoteReadyState() {
    Page& pg = page();
    std::lock_guard guard(pg.mu);
    pg.ready_cpu = pg.cpu();
}

void ShowRunStatus(RunState state, const RunPosition& pos) {
    Page& pg = page();
    std::lock_guard guard(pg.mu);
    // When the program is quitting, the page keeps its former state and the sink hears nothing.
    if (state == RunState::Stop && RunControl().quit_request.load()) return;
    pg.view.state = state;
    // The sink must learn the state before the texts arrive, since the console sink chooses by
    // state whether to print, hold or drop them.
    pg.sink->state(state);
    switch (state) {
        case RunState::Ready:
            pg.ready_cpu = pg.cpu();
            pg.last_cy = pg.last_area = pg.last_class = 0;
            pg.description_shown = false;
            pg.show(kCtlDescription, false);
            hide_progress(pg);
            write_description(pg, pg.blank, pos);
            pg.text(kCtlClassText, kReadyText);
            if (!pg.progress_shown) pg.show_with_font(kCtlClassText);
            break;
        case RunState::Running:
            // Zeroed so that the first progress call counts as a new year, even if the previous
            // run ended on the same one.
            pg.last_cy = pg.last_area = pg.last_class = 0;
            write_description(pg, pg.blank, pos);
            hide_progress(pg);
            break;
        case RunState::Finished:
            show_closing(pg, false);
            break;
        case RunState::Stop:
            show_closing(pg, true);
            break;
        case RunState::Progress:
            progress(pg, pg.blank, pos);
            break;
    }
}

void ShowRunStatus(const scenario::ScenRec& scen, const RunPosition& pos) {
    Page& pg = page();
    std::lock_guard guard(pg.mu);
    pg.view.state = RunState::Progress;
    pg.sink->state(RunState::Progress);
    progress(pg, scen, pos);
}

StatusPageView StatusPageNow() {
    Page& pg = page();
    std::lock_guard guard(pg.mu);
    return pg.view;
}

void ResetStatusPage() {
    Page& pg = page();
    std::lock_guard guard(pg.mu);
    // The sink, the clock and the failure counts are left as they are.
    pg.view = StatusPageView{};
    pg.initial_texts();
    pg.ready_cpu = 0.0;
    pg.progress_shown = pg.description_shown = false;
    pg.last_cy = pg.last_area = pg.last_class = 0;
}

}  // namespace zanto::engine
