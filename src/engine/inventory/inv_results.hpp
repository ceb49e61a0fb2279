// The period results of a TALVEK run (InvResults): nine arrays of emissions,
// NO2 and fuel (each with and without I/M), travel, trips and population, by
// vehicle-class row and fuel/technology table, each held in three stages:
//   AREA   the raw results of the current area (the inventory calculation adds
//          into class rows 1..21; the close-out adds fuel, SOx and lead),
//   TOTAL  the running total over the areas of the calendar year,
//   REPORT the finished copy of a reporting period that the planning
//          reports read.
// The rows are ClassRow values, as in the rate tables: rows 1..21 the vehicle
// classes (ClassRowOf), 22..28 the report groups (built only in the REPORT
// stage). The stage is the last index of every array, so one
// stage is one contiguous slice; first index fastest throughout.
//
// Units: emissions and NO2 in tonnes per period (per hour for the time
// indices 1..24, per day for 25), fuel in thousand litres per period, travel
// in miles (kilometres in the finished REPORT stage), trips per period,
// vehicles. Static storage for the whole program run (about 5.7 million reals).
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "engine/work/inv_acc.hpp"

#include <cstddef>
#include <cstdint>

namespace zanto::engine {

enum class ResultStage : int { Area = 1, Total = 2, Report = 3 };

// Rows of the results: the 21 vehicle classes, then the report groups
// (ClassRow::LDT .. ClassRow::ALL).
inline constexpr int kClassRows = 21;
inline constexpr int kResultRows = index_value(ClassRow::ALL);

using ResRow = Dim<ClassRow, 1, kResultRows>;
using ResTable = Dim<DetailTable, 1, 6>;
using ResTime = Dim<Hour, 1, 25>;
using ResStage = Dim<ResultStage, 1, 3>;

// Pollutant 1..11, process 1..15, row, table, time, stage.
using ResEmisTable = Table<float, Dim<Pollutant, 1, 11>, Dim<Process, 1, 15>, ResRow, ResTable, ResTime, ResStage>;
// Process, row, table, time, stage.
using ResNO2Table = Table<float, Dim<Process, 1, 15>, ResRow, ResTable, ResTime, ResStage>;
// Fuel 1..3, process, row, table, time, stage.
using ResFuelTable = Table<float, Dim<Fuel, 1, 3>, Dim<Process, 1, 15>, ResRow, ResTable, ResTime, ResStage>;
// Time, row, table, stage (travel and trips).
using ResActTable = Table<float, ResTime, ResRow, ResTable, ResStage>;
// Row, table, stage (population, no time index).
using ResPopTable = Table<float, ResRow, ResTable, ResStage>;

struct InvResultsRec {
    ResEmisTable emis;       // RES_EMIS, with I/M
    ResEmisTable emis_noim;  // RES_EMIS_NOIM
    ResNO2Table no2;         // RES_NO2, with I/M
    ResNO2Table no2_noim;    // RES_NO2_NOIM
    ResFuelTable fuel;       // the fuel, from RES_EMIS
    ResFuelTable fuel_noim;  // the fuel, from RES_EMIS_NOIM
    ResActTable vkt;         // RES_VKT
    ResActTable trips;       // RES_TRIPS
    ResPopTable pop;         // RES_POP
};

// The program-wide set, allocated on first use.
InvResultsRec& InvResults();

inline ResEmisTable& RES_EMIS() { return InvResults().emis; }
inline ResEmisTable& RES_EMIS_NOIM() { return InvResults().emis_noim; }
inline ResNO2Table& RES_NO2() { return InvResults().no2; }
inline ResNO2Table& RES_NO2_NOIM() { return InvResults().no2_noim; }
inline ResActTable& RES_VKT() { return InvResults().vkt; }
inline ResActTable& RES_TRIPS() { return InvResults().trips; }
inline ResPopTable& RES_POP() { return InvResults().pop; }

// The contiguous slice of one stage of a result array.
template <class T>
float* StageData(T& table, ResultStage stage) noexcept {
    constexpr std::size_t per_stage = T::count / 3;
    return table.data() + per_stage * static_cast<std::size_t>(static_cast<int>(stage) - 1);
}

// One stage of a result array, indexed as the array without its stage.
template <class T>
class StageView {
public:
    static constexpr std::size_t count = T::count / 3;

    StageView(T& table, ResultStage stage) noexcept : table_(&table), stage_(stage) {}
    template <class... I>
    float& operator()(I... idx) const noexcept {
        return (*table_)(idx..., stage_);
    }
    float* data() const noexcept { return StageData(*table_, stage_); }
    static constexpr std::size_t size() noexcept { return count; }

private:
    T* table_;
    ResultStage stage_;
};

// The AREA stage under the names of the area accumulators by vehicle class,
// which the inventory calculation adds into (class rows 1..21 only).
inline StageView<ResEmisTable> AREA_EMIS_IM() { return {RES_EMIS(), ResultStage::Area}; }
inline StageView<ResEmisTable> AREA_EMIS_NO_IM() { return {RES_EMIS_NOIM(), ResultStage::Area}; }
inline StageView<ResNO2Table> AREA_NO2_IM() { return {RES_NO2(), ResultStage::Area}; }
inline StageView<ResNO2Table> AREA_NO2_NO_IM() { return {RES_NO2_NOIM(), ResultStage::Area}; }
inline StageView<ResActTable> AREA_CLASS_VKT() { return {RES_VKT(), ResultStage::Area}; }
inline StageView<ResActTable> AREA_CLASS_TRIPS() { return {RES_TRIPS(), ResultStage::Area}; }
inline StageView<ResPopTable> AREA_CLASS_POP() { return {RES_POP(), ResultStage::Area}; }

// ---- Written-cell marks ----
//
// A cell is one (row, table, time) of a stage. The marks of a stage name the
// cells of the six arrays with a time index (emissions, NO2 and fuel, each
// with and without I/M) that may hold anything but +0.0; every cell left
// unmarked holds +0.0 in every element of all six. The clearing and the
// finalisation of a period work on the marked cells only, so their cost
// follows what the run wrote, not the size of the tables. Travel, trips and
// population are small and are always worked whole.
//
// Every writer of these six arrays marks what it writes (NoteResultWritten,
// or NoteResultStageWritten for one that fills a stage wholesale). The AREA
// stage has two sets: one for emissions and NO2, which the area clearing
// empties, and one for the fuel, which it keeps (the close-out overwrites the
// fuel of an area). Every stage starts fully marked.
struct StageMarks {
    // Row bits (bit r-1 for row r) by time index 1..25 and table 1..6.
    std::uint32_t rows[25][6];

    std::uint32_t& at(int time, int table) noexcept { return rows[time - 1][table - 1]; }
    std::uint32_t at(int time, int table) const noexcept { return rows[time - 1][table - 1]; }
    std::uint32_t& at(int time, DetailTable table) noexcept { return at(time, index_value(table)); }
    std::uint32_t at(int time, DetailTable table) const noexcept { return at(time, index_value(table)); }
    void mark_all() noexcept;
    void clear() noexcept;
    void add(const StageMarks& other) noexcept;
};

struct ResultMarksRec {
    StageMarks area;       // emissions and NO2 of AREA
    StageMarks area_fuel;  // fuel of AREA
    StageMarks total;
    StageMarks report;
};

ResultMarksRec& ResultMarks();

inline constexpr std::uint32_t RowBit(int row) noexcept { return std::uint32_t{1} << (row - 1); }
inline constexpr std::uint32_t kAllResultRows = (std::uint32_t{1} << kResultRows) - 1;

// Marks one cell of a stage as written (in AREA, for emissions, NO2 and fuel).
void NoteResultWritten(ResultStage stage, ClassRow row, DetailTable table, Hour time) noexcept;
// Marks every cell of a stage as written.
void NoteResultStageWritten(ResultStage stage) noexcept;

// Start of an area: the AREA stage of the seven area accumulators (the two
// fuel arrays are not cleared: the close-out overwrites what it reads).
void ZeroAreaStage() noexcept;
// Start of a calendar year: the TOTAL stage of all nine arrays.
void ZeroTotalStage() noexcept;

}  // namespace zanto::engine
