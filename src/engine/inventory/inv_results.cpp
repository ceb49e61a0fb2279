// The period results of a TALVEK run and the clearing of their stages.
#include "engine/inventory/inv_results.hpp"

#include <algorithm>

namespace zanto::engine {

namespace {

template <class T>
void zero_stage(T& table, ResultStage stage) noexcept {
    std::fill_n(StageData(table, stage), T::count / 3, 0.0f);
}

}  // namespace

InvResultsRec& InvResults() {
    static InvResultsRec results;
    return results;
}

void ZeroAreaStage() noexcept {
    InvResultsRec& r = InvResults();
    constexpr ResultStage s = ResultStage::Area;
    zero_stage(r.emis, s);
    zero_stage(r.emis_noim, s);
    zero_stage(r.no2, s);
    zero_stage(r.no2_noim, s);
    zero_stage(r.vkt, s);
    zero_stage(r.trips, s);
    zero_stage(r.pop, s);
}

void ZeroTotalStage() noexcept {
    InvResultsRec& r = InvResults();
    constexpr ResultStage s = ResultStage::Total;
    zero_stage(r.emis, s);
    zero_stage(r.emis_noim, s);
    zero_stage(r.no2, s);
    zero_stage(r.no2_noim, s);
    zero_stage(r.fuel, s);
    zero_stage(r.fuel_noim, s);
    zero_stage(r.vkt, s);
    zero_stage(r.trips, s);
    zero_stage(r.pop, s);
}

}  // namespace zanto::engine
