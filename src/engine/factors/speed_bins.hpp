// Speed-bin schemes and the hourly speed fractions. A scheme is told by its
// code, the bin width in mph: 1 (90 bins), 5 (18 bins) or 10 (9 bins); any
// other code counts as 5. Each row of fractions (one hour, class and grade)
// holds the shares of travel in bins 1..90 and, in cell 91, the code of the
// scheme it was stored in. The fractions of each sub-area and of the area as
// a whole live in two program-wide tables; the routines here read, store and
// convert them.
#pragma once

#include "core/index_types.hpp"
#include "core/table.hpp"
#include "scenario/model_dims.hpp"

#include <span>

namespace zanto {
struct RunPosition;
}
namespace zanto::scenario {
struct ScenRec;
struct WISAppliesTo;
}

namespace zanto::engine {

inline constexpr int kSpeedBinsMax = 90;
inline constexpr int kSpeedCodeCell = 91;
// The hours under the name the speed tables' users know.
inline constexpr int kSpeedHours = kHourCount;
inline constexpr int kSpeedGrades = 3;

// Speed fractions by bin (and code cell), hour, class, grade and sub-area.
using SpdFracSubTable = Table<float, Dim<int, 1, kSpeedCodeCell>, Dim<Hour, 1, kSpeedHours>,
                              Dim<VehClass, 1, kVehClassCount>, Dim<int, 1, kSpeedGrades>, Dim<SubArea, 1, kSubAreaSlots>>;
// The same for the area as a whole.
using SpdFracAvgTable = Table<float, Dim<int, 1, kSpeedCodeCell>, Dim<Hour, 1, kSpeedHours>,
                              Dim<VehClass, 1, kVehClassCount>, Dim<int, 1, kSpeedGrades>>;

// The program-wide tables (filled by the area averaging and the editors).
SpdFracSubTable& SPDFRAC_SUB();
SpdFracAvgTable& SPDFRAC_AVG();

// The bin count of a scheme code, SpeedBinCount, is of the scenario model
// (scenario/model_dims.hpp): the edits of speed fractions are shaped by it.
using zanto::SpeedBinCount;

// Copies the scheme's bin midpoints (mph) into mids and, when tops is not
// empty, its upper limits into tops; returns the bin count. Spans shorter
// than the bin count receive their first entries only.
int Get_SpeedBinMids(int code, std::span<float> mids, std::span<float> tops = {});

// The scheme code of a stored code cell: the real rounded to the nearest
// integer, halves away from zero (0 where the cell holds no usable number).
int StoredSpeedCode(float cell) noexcept;

// Converts one row of m bins into n bins (m and n each 90, 18 or 9): a copy,
// each coarse bin spread evenly over the fine bins it covers, or groups of
// fine bins summed. The total of the row is kept. Callers pass valid counts.
void ResampleSpeedRow(int m, const float* source, int n, float* target) noexcept;

// Converts the first `stored` bins of each of 24 rows of 90 (bin fastest) into
// `requested` bins of the target rows; target bins beyond the requested count
// keep their values. Counts other than 90, 18 and 9, or spans shorter than
// 24 x 90, are refused with an error message (false).
bool ResampleSpeedFracs(int stored, std::span<const float> source, int requested, std::span<float> target);

// Which fractions a call addresses: the area-average table (Average or
// One-County area method) or the sub-area's rows, for one vehicle class.
struct SpeedFracTarget {
    bool area_average = true;
    VehClass veh_class = kNoVehClass;
    int sub_area = 0;  // 1..70, read only for the sub-area table
};

// The stored code of hour 1, grade 1 of the class (a code of 0 gives 5) and
// its bin count. False, with an error message, for a class or sub-area
// outside the tables.
bool Get_SpeedBinCode(const SpeedFracTarget& where, int& code, int& count);

// Copies bins 1..n of the 24 hourly rows of grade 1 of the class into out
// (n x 24, bin fastest). n must be 1..90 and out hold n x 24 values.
bool Get_SpeedFracs24(const SpeedFracTarget& where, int n, std::span<float> out);

// Stores bins 1..n of 24 rows (n x 24, bin fastest) into the rows of the
// class and grade (0 means 1) and writes the code into the code cell of each
// row; bins n+1..90 are not touched. Grade 0..3 and n 1..90.
bool Put_SpeedFracs24(const SpeedFracTarget& where, int code, int n, int grade, std::span<const float> fracs);

// The grade-1 area-average row of the class for the hour (1..24), converted
// from its stored scheme into the requested one, into out (at least as many
// values as the requested scheme has bins). count is the last bin with a
// value above 0, or 0 when none is.
bool Get_HourSpeedFracs(int requested_code, VehClass veh_class, int hour, int& count, std::span<float> out);

// The target of a scenario and a run position or an editor's applies-to
// record: the area-average table when the scenario's area method is Average
// or One-County, else the rows of the position's sub-area.
SpeedFracTarget SpeedFracTargetOf(const scenario::ScenRec& scen, const RunPosition& pos);
SpeedFracTarget SpeedFracTargetOf(const scenario::ScenRec& scen, const scenario::WISAppliesTo& pos);

// The accessors by scenario and position (RunPosition or WISAppliesTo).
template <class Pos>
bool Get_SpeedBinCode(const scenario::ScenRec& scen, const Pos& pos, int& code, int& count) {
    return Get_SpeedBinCode(SpeedFracTargetOf(scen, pos), code, count);
}
template <class Pos>
bool Get_SpeedFracs24(const scenario::ScenRec& scen, const Pos& pos, int n, std::span<float> out) {
    return Get_SpeedFracs24(SpeedFracTargetOf(scen, pos), n, out);
}
template <class Pos>
bool Put_SpeedFracs24(const scenario::ScenRec& scen, const Pos& pos, int code, int n, int grade,
                      std::span<const float> fracs) {
    return Put_SpeedFracs24(SpeedFracTargetOf(scen, pos), code, n, grade, fracs);
}
// The hour's fractions of the position's class (any record with a
// veh_class field: RunPosition's VehClass, or WISAppliesTo's number).
template <class Pos>
    requires requires(const Pos& pos) { pos.veh_class; }
bool Get_HourSpeedFracs(int requested_code, const Pos& pos, int hour, int& count, std::span<float> out) {
    return Get_HourSpeedFracs(requested_code, index_from<VehClass>(index_value(pos.veh_class)), hour, count, out);
}

}  // namespace zanto::engine
