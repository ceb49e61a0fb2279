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

void NoteResultWritten(ResultStage stage, VehClass row, DetailTable table, Hour time) noexcept {
    const int r = index_value(row);
    const int t = index_value(time);
    marks_of(stage).at(t, table) |= RowBit(r);
    if (stage == ResultStage::Area) ResultMarks().area_fuel.at(t, table) |= RowBit(r);
}

void NoteResultStageWritten(ResultStage stage) noexcept {
    marks_of(stage).mark_all();
    if (stage == ResultStage::Area) ResultMarks().area_fuel.mark_all();
}

void ZeroAreaStage() noexcept {
    InvResultsRec& r = InvResults();
    StageMarks& marks = ResultMarks().area;
    constexpr ResultStage s = ResultStage::Area;
    if (InvAccFullClearing()) {
        zero_stage(r.emis, s);
        zero_stage(r.emis_noim, s);
        zero_stage(r.no2, s);
        zero_stage(r.no2_noim, s);
    } else {
        zero_cells(r.emis, s, kEmisLayout, marks);
        zero_cells(r.emis_noim, s, kEmisLayout, marks);
        zero_cells(r.no2, s, kNO2Layout, marks);
        zero_cells(r.no2_noim, s, kNO2Layout, marks);
    }
    marks.clear();
    zero_stage(r.vkt, s);
    zero_stage(r.trips, s);
    zero_stage(r.pop, s);
}

void ZeroTotalStage() noexcept {
    InvResultsRec& r = InvResults();
    StageMarks& marks = ResultMarks().total;
    constexpr ResultStage s = ResultStage::Total;
    if (InvAccFullClearing()) {
        zero_stage(r.emis, s);
        zero_stage(r.emis_noim, s);
        zero_stage(r.no2, s);
        zero_stage(r.no2_noim, s);
        zero_stage(r.fuel, s);
        zero_stage(r.fuel_noim, s);
    } else {
        zero_cells(r.emis, s, kEmisLayout, marks);
        zero_cells(r.emis_noim, s, kEmisLayout, marks);
        zero_cells(r.no2, s, kNO2Layout, marks);
        zero_cells(r.no2_noim, s, kNO2Layout, marks);
        zero_cells(r.fuel, s, kFuelLayout, marks);
        zero_cells(r.fuel_noim, s, kFuelLayout, marks);
    }
    marks.clear();
    zero_stage(r.vkt, s);
    zero_stage(r.trips, s);
    zero_stage(r.pop, s);
}

}  // namespace zanto::engine
