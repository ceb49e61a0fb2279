// Timings of the I/M regime model for examples/territory-rates-im.inp: the
// calls of every exhaust and evaporative slot of one model year of PC at age
// 20, and every call of the whole calendar year; and every call of the
// inventory example's year (examples/territory-annual.inp), which works out
// the ages before the first inspected year from age 1, beside the same calls
// replaying every age as the detailed type does. The calls and the area's
// schedule are taken from a run of the example, then replayed on the run's
// work arrays.
#include "core/messages.hpp"
#include "core/options.hpp"
#include "data/reset.hpp"
#include "engine/factors/im_regime_model.hpp"
#include "run/run_driver.hpp"
#include "run/run_status.hpp"
#include "run/scenario_prep.hpp"
#include "engine/work/work_arrays.hpp"
#include "platform/thread.hpp"
#include "scenario/im_programs.hpp"
#include "scenario/im_schedules.hpp"
#include "scenario/scen_rec.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zanto::RunPosition;

class QuietSink final : public zanto::run::StatusSink {
public:
    void state(zanto::run::RunState) override {}
    void set_text(int, std::string_view) override {}
    void show(int, bool) override {}
    void set_font(int) override {}
    void set_range(int, int, int) override {}
    void set_pos(int, int) override {}
    void set_title(std::string_view) override {}
};

struct Recorded {
    bool ok = false;
    zanto::scenario::ScenRec scen;
    zanto::scenario::IMProgramTable programs;
    zanto::scenario::IMAreaSched sched;
    std::vector<RunPosition> calls;
};

// Runs the example once and keeps its calls of the model.
Recorded record(const std::string& example) {
    Recorded out;
    zanto::message_switches().console_on = false;
    zanto::message_switches().boxes_on = false;
    zanto::run::SetStatusSink(std::make_shared<QuietSink>());
    zanto::run::InstallRunHooks();
    const fs::path dir = fs::temp_directory_path() / "zanto_im_bench";
    fs::create_directories(dir);
    const fs::path file = dir / example;
    fs::copy_file(fs::path(ZANTO_SOURCE_DIR) / "examples" / example, file, fs::copy_options::overwrite_existing);
    zanto::data::Reset_All_ProgData();
    bool first = true;
    zanto::engine::SetIMBERObserver([&](const RunPosition& pos) {
        if (first) {
            first = false;
            out.scen = *zanto::run::CurScen();
            out.programs = zanto::scenario::IMProgTable();
            zanto::scenario::IMAreaInit(out.scen, pos, out.sched);
        }
        out.calls.push_back(pos);
    });
    out.ok = zanto::RunCalcThreadBody([&] { zanto::run::RunInputFile(file.string()); }) && !out.calls.empty();
    zanto::engine::SetIMBERObserver({});
    fs::remove_all(dir);
    return out;
}

// The recorded calls of the example, its run arrays allocated.
Recorded& recorded(const std::string& example) {
    static Recorded rates_im, annual;
    static std::string in_arrays;  // the example whose run arrays are allocated
    Recorded& r = example == "territory-annual.inp" ? annual : rates_im;
    if (r.calls.empty()) r = record(example);
    if (r.ok && in_arrays != example) {
        r.ok = zanto::engine::AllocRunArrays(r.scen);
        in_arrays = example;
    }
    return r;
}

void replay(benchmark::State& state, bool one_model_year, const std::string& example = "territory-rates-im.inp",
            int mode = 0) {
    Recorded& r = recorded(example);
    if (!r.ok) {
        state.SkipWithError("the example did not run");
        return;
    }
    std::vector<RunPosition> calls;
    for (const RunPosition& p : r.calls)
        if (!one_model_year || (index_value(p.veh_class) == 1 && p.age == 20)) calls.push_back(p);
    if (calls.empty()) {
        state.SkipWithError("no calls recorded");
        return;
    }
    zanto::scenario::ScenRec scen = r.scen;
    if (mode != 0) scen.mode = mode;
    for (auto _ : state)
        for (RunPosition& p : calls) zanto::engine::Calc_TG_IMBER(scen, p, r.programs, r.sched);
    state.counters["calls"] = static_cast<double>(calls.size());
}

void BM_ImberOneModelYearPcAge20(benchmark::State& state) { replay(state, true); }
BENCHMARK(BM_ImberOneModelYearPcAge20)->Unit(benchmark::kMicrosecond);

void BM_ImberCalendarYear(benchmark::State& state) { replay(state, false); }
BENCHMARK(BM_ImberCalendarYear)->Unit(benchmark::kMillisecond);

// The inventory's calls of one calendar year, and the same calls replaying
// every age.
void BM_ImberInventoryYear(benchmark::State& state) { replay(state, false, "territory-annual.inp"); }
BENCHMARK(BM_ImberInventoryYear)->Unit(benchmark::kMillisecond);

void BM_ImberInventoryYearEveryAge(benchmark::State& state) {
    replay(state, false, "territory-annual.inp", zanto::scenario::kModeQuilmard);
}
BENCHMARK(BM_ImberInventoryYearEveryAge)->Unit(benchmark::kMillisecond);

}  // namespace
