// The period results of a TALVEK run, the marks of their written cells and
// the clearing of their stages.
#include "engine/inventory/inv_results.hpp"

#include "engine/inventory/result_cells.hpp"
#include "engine/work/inv_acc.hpp"

#include <algorithm>

namespace zanto::engine {

namespace {

using namespace cells;

template <class T>
void zero_stage(T& table, ResultStage stage) noexcept {
    std::fill_n(StageData(table, stage), T::count / 3, 0.0f);
}

// Zeroes the marked cells of one array with a time index.
template <class T>
void zero_cells(T& table, ResultStage stage, const Layout& l, const StageMarks& m) noexcept {
    float* s = StageData(table, stage);
    each_cell(m, [&](size_t row, size_t tb, size_t t) { std::fill_n(s + block_offset(l, row, tb, t), l.elems, 0.0f); });
}

ResultMarksRec make_marks() noexcept {
    ResultMarksRec m;
    m.area.mark_all();
    m.area_fuel.mark_all();
    m.total.mark_all();
    m.report.mark_all();
    return m;
}

StageMarks& marks_of(ResultStage stage) noexcept {
    ResultMarksRec& m = ResultMarks();
    switch (stage) {
        case ResultStage::Area: return m.area;
        case ResultStage::Total: return m.total;
        case ResultStage::Report: break;
    }
    return m.report;
}

}  // namespace

void StageMarks::mark_all() noexcept {
    for (auto& by_table : rows) std::fill(std::begin(by_table), std::end(by_table), kAllResultRows);
}

void StageMarks::clear() noexcept {
    for (auto& by_table : rows) std::fill(std::begin(by_table), std::end(by_table), std::uint32_t{0});
}

void StageMarks::add(const StageMarks& other) noexcept {
    for (int t = 0; t < 25; ++t)
        for (int tb = 0; tb < 6; ++tb) rows[t][tb] |= other.rows[t][tb];
}

InvResultsRec& InvResults() {
    static InvResultsRec results;
    return results;
}

ResultMarksRec& ResultMarks() {
    static ResultMarksRec marks = make_marks();
    return marks;
}

void NoteResultWritten(ResultStage stage, ClassRow row, DetailTable table, Hour time) noexcept {
    const int r = index_value(row);
    const int t = index_value(time);
    marks_of(stage).at(t, table) |= RowBit(r);
    if (stage == ResultStage::Area) ResultMarks().area_fuel.at(t, table) |= RowBit(r);
}

void NoteResultStageWritten(ResultStage stage) noexcept {
    marks_of(stage).mark_all();
    if (stage == ResultStage::Area) ResultMarks().area_fuel.mark_all();
}

namespace {

// Zeroes a stage: the arrays with a time index over the marked cells (or
// whole under full clearing), with the fuel arrays when `with_fuel`, and
// travel, trips and population whole.
void zero_stage_marked(ResultStage s, StageMarks& marks, bool with_fuel) noexcept {
    InvResultsRec& r = InvResults();
    const bool full = InvAccFullClearing();
    auto zero_timed = [&](auto& table, const Layout& l) {
        if (full)
            zero_stage(table, s);
        else
            zero_cells(table, s, l, marks);
    };
    zero_timed(r.emis, kEmisLayout);
    zero_timed(r.emis_noim, kEmisLayout);
    zero_timed(r.no2, kNO2Layout);
    zero_timed(r.no2_noim, kNO2Layout);
    if (with_fuel) {
        zero_timed(r.fuel, kFuelLayout);
        zero_timed(r.fuel_noim, kFuelLayout);
    }
    marks.clear();
    zero_stage(r.vkt, s);
    zero_stage(r.trips, s);
    zero_stage(r.pop, s);
}

}  // namespace

// The area clearing keeps the fuel: the close-out overwrites an area's fuel.
void ZeroAreaStage() noexcept { zero_stage_marked(ResultStage::Area, ResultMarks().area, false); }

void ZeroTotalStage() noexcept { zero_stage_marked(ResultStage::Total, ResultMarks().total, true); }

}  // namespace zanto::engine
