// Timings of the model-year clearing of a TALVEK scenario's work arrays
// (ZeroMYWork) after a model year whose correction factors, basic rates and
// evaporative factors were written in the way the steps write them: the
// correction factors of two ages, every pollutant and mode, the hours and
// regime sets 0..3 of each slot in use, noted; the basic rates and
// evaporative factors of those slots. Arg 0 the number of slots in use;
// arg 1: 0 the correction factors noted by the part written, 1 noted by
// slot only (every age, pollutant, mode, hour and set up to the slot), 2
// the full clearing of every array.
#include "data/reset.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/work/inv_acc.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/scen_rec.hpp"

#include "bench_quiet.hpp"
#include "run/step_zeroing.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace zanto;

constexpr int kAge = 12;

void write_model_year(int slots, bool by_slot) {
    engine::RunArrays& ra = engine::RUN_ARRAYS();
    using R = engine::RunArray::Range;
    for (int s = 1; s <= slots; ++s) {
        for (int p = 1; p <= 11; ++p)
            for (int m = 1; m <= 10; ++m)
                for (int h = 1; h <= 24; ++h)
                    for (int g = 0; g <= 3; ++g) {
                        ra.ALLCF(Age{kAge}, Pollutant{p}, BasicMode{m}, TgSlot{s}, Hour{h}, RegimeSet{g}) = 1.0f;
                        ra.ALLCF(Age{kAge + 1}, Pollutant{p}, BasicMode{m}, TgSlot{s}, Hour{h}, RegimeSet{g}) = 1.0f;
                    }
        if (by_slot) ra.ALLCF.note_written_up_to(3, s);
        else ra.ALLCF.note_written_within({R{kAge, kAge + 1}, R{1, 11}, R{1, 10}, R{s, s}, R{1, 24}, R{0, 3}});
        for (engine::RunArray* a : {&ra.TG_BER_NO_IM, &ra.TG_BER_PRE_IM, &ra.TG_BER_POST_IM})
            for (int age = 1; age <= kAge + 1; ++age) (*a)(age, 1, 1, s, 0) = 1.0f;
        ra.EVAP_CF(kAge, Regime::Normal, BasicMode{1}, TgSlot{s}, 1) = 1.0f;
    }
}

// args: slots in use (1..10), kind of clearing (0..2).
void BM_TalvekModelYearClearing(benchmark::State& state) {
    bench::quiet();
    const int slots = static_cast<int>(state.range(0));
    const bool by_slot = state.range(1) == 1;
    engine::SetInvAccFullClearing(state.range(1) == 2);
    data::Reset_All_ProgData();
    scenario::ScenRec scen;
    scenario::InitScenRec(scen);
    scen.mode = scenario::kModeTalvek;
    if (!engine::AllocRunArrays(scen)) {
        state.SkipWithError("no run arrays");
        return;
    }
    engine::TG_SLOTS().exh = {};
    engine::TG_SLOTS().evap = {};
    for (int s = 1; s <= slots; ++s) engine::TG_SLOTS().exh.id(s) = s;
    for (auto _ : state) {
        state.PauseTiming();
        write_model_year(slots, by_slot);
        state.ResumeTiming();
        run::ZeroMYWork(scen);
        benchmark::DoNotOptimize(engine::RUN_ARRAYS().ALLCF.data());
    }
    engine::SetInvAccFullClearing(false);
    engine::DeallocRunArrays();
}
BENCHMARK(BM_TalvekModelYearClearing)
    ->ArgsProduct({{1, 4, 10}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
