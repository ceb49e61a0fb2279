// Speed-bin schemes, the program-wide speed-fraction tables and their
// accessors. Indices that come from callers are checked before any table is
// touched; a refused call reports an error and changes nothing.
#include "engine/factors/speed_bins.hpp"

#include "core/messages.hpp"
#include "core/run_position.hpp"
#include "core/text.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_records.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace zanto::engine {

namespace {

// Midpoints and upper limits of the three schemes, mph.
template <int N, int Width>
constexpr std::array<float, N> MakeMids() {
    std::array<float, N> a{};
    // Width / 2.0f keeps the half: width 5 gives 2.5, 7.5 up to 87.5, and width 1 gives 0.5 up to
    // 89.5.
    for (int j = 1; j <= N; ++j) a[static_cast<std::size_t>(j - 1)] = Width * j - Width / 2.0f;
    return a;
}
template <int N, int Width>
constexpr std::array<float, N> MakeTops() {
    std::array<float, N> a{};
    for (int j = 1; j <= N; ++j) a[static_cast<std::size_t>(j - 1)] = static_cast<float>(Width * j);
    return a;
}
// In each scheme the count times the width is 90, so the schemes span the same 0 to 90 mph and
// their bin edges line up.
constexpr auto kMids1 = MakeMids<90, 1>();
constexpr auto kMids5 = MakeMids<18, 5>();
constexpr auto kMids10 = MakeMids<9, 10>();
constexpr auto kTops1 = MakeTops<90, 1>();
constexpr auto kTops5 = MakeTops<18, 5>();
constexpr auto kTops10 = MakeTops<9, 10>();

// Of these three counts the larger is a multiple of the smaller (90 = 5 x 18 = 10 x 9, 18 = 2 x
// 9), which the integer ratios in ResampleSpeedRow depend on.
bool ValidCount(int n) { return n == 90 || n == 18 || n == 9; }

void Refuse(const char* routine, const char* what, int value) {
    ErrorMsg(routine, std::string(what) + IntToText(value));
}

// Checks the class and, for the sub-area table, the sub-area of a target.
bool CheckTarget(const char* routine, const SpeedFracTarget& where) {
    if (!IsVehClass(where.veh_class)) {
        Refuse(routine, "Vehicle class out of range: ", index_value(where.veh_class));
        return false;
    }
    // The sub-area is not looked at for the area-average table, so a target may leave it at 0
    // there.
    if (!where.area_average && (where.sub_area < 1 || where.sub_area > kSubAreaSlots)) {
        Refuse(routine, "Sub-area out of range: ", where.sub_area);
        return false;
    }
    return true;
}

// Checks the bin count n (1..90) of a block of 24 hourly rows and that the
// caller's block holds n x 24 values.
bool CheckBlock(const char* routine, int n, std::size_t block_size) {
    if (n < 1 || n > kSpeedBinsMax) {
        Refuse(routine, "Speed bin count out of range: ", n);
        return false;
    }
    // A longer block is accepted and its surplus ignored. The count is checked first, so the cast
    // cannot turn a negative n into a huge size.
    if (block_size < static_cast<std::size_t>(n) * kSpeedHours) {
        ErrorMsg(routine, "Speed fraction block too short");
        return false;
    }
    return true;
}

// Start of the row (bin 1) of an hour and grade of a checked target.
float* RowOf(const SpeedFracTarget& where, Hour hour, int grade) {
    // Bin is the fastest dimension, so the pointer runs through bins 1..90 at offsets 0..89 and
    // reaches the code cell at offset 90. Nothing is checked here; callers run CheckTarget first.
    if (where.area_average) return &SPDFRAC_AVG()(1, hour, where.veh_class, grade);
    return &SPDFRAC_SUB()(1, hour, where.veh_class, grade, index_from<SubArea>(where.sub_area));
}
// The place of an hour's n bins in a block of 24 hourly rows.
std::size_t HourPlace(Hour hour, int n) {
    // Rows in a caller's block are packed n apart, not 91 as in the tables: with n = 18, hour 3
    // starts at offset 36.
    return static_cast<std::size_t>(index_value(hour) - 1) * static_cast<std::size_t>(n);
}

}  // namespace

SpdFracSubTable& SPDFRAC_SUB() {
    static SpdFracSubTable t;
    return t;
}

SpdFracAvgTable& SPDFRAC_AVG() {
    static SpdFracAvgTable t;
    return t;
}

int Get_SpeedBinMids(int code, std::span<float> mids, std::span<float> tops) {
    const int n = SpeedBinCount(code);
    const float* m = n == 90 ? kMids1.data() : n == 9 ? kMids10.data() : kMids5.data();
    const float* t = n == 90 ? kTops1.data() : n == 9 ? kTops10.data() : kTops5.data();
    std::copy_n(m, std::min<std::size_t>(static_cast<std::size_t>(n), mids.size()), mids.begin());
    if (!tops.empty())
        std::copy_n(t, std::min<std::size_t>(static_cast<std::size_t>(n), tops.size()), tops.begin());
    // This is the scheme's full count even when a shorter span received fewer entries, so it must
    // not be taken as the number of values written.
    return n;
}

int StoredSpeedCode(float cell) noexcept {
    // The negated test also catches NaN, for which every comparison is false, and the limit keeps
    // the rounded value within the range of int.
    if (!(std::fabs(cell) < 1.0e6f)) return 0;  // NaN or far outside any code
    return static_cast<int>(std::lround(cell));
}

// Source and target must be separate rows: when spreading, target[0] is written before source[0]
// is read for the last time.
void ResampleSpeedRow(int m, const float* source, int n, float* target) noexcept {
    if (n == m) {
        std::copy_n(source, n, target);
    } else if (n > m) {
        const int r = n / m;
        // From 18 to 90 bins r is 5, so a share of 0.20 in bin 2 (5 to 10 mph) becomes 0.04 in
        // each of bins 6 to 10.
        for (int j = 0; j < n; ++j) target[j] = source[j / r] / static_cast<float>(r);
    } else {
        const int r = m / n;
        for (int j = 0; j < n; ++j) {
            float s = 0.0f;
            // From 90 to 9 bins r is 10, and target[0] sums source[0] to source[9].
            for (int k = j * r; k < (j + 1) * r; ++k) s += source[k];
            target[j] = s;
        }
    }
}

bool ResampleSpeedFracs(int stored, std::span<const float> source, int requested, std::span<float> target) {
    if (!ValidCount(stored) || !ValidCount(requested)) {
        Refuse("ResampleSpeedFracs", "Invalid speed bin count: ", ValidCount(stored) ? requested : stored);
        return false;
    }
    // Rows here are 90 apart whatever the bin counts and carry no code cell, so neither the packed
    // blocks of Get_SpeedFracs24 nor the 91-cell table rows fit this layout.
    constexpr std::size_t cells = static_cast<std::size_t>(kSpeedBinsMax) * kSpeedHours;
    if (source.size() < cells || target.size() < cells) {
        ErrorMsg("ResampleSpeedFracs", "Speed fraction rows too short");
        return false;
    }
    for (int h = 0; h < kSpeedHours; ++h)
        ResampleSpeedRow(stored, source.data() + h * kSpeedBinsMax, requested,
                         target.data() + h * kSpeedBinsMax);
    return true;
}

bool Get_SpeedBinCode(const SpeedFracTarget& where, int& code, int& count) {
    if (!CheckTarget("Get_SpeedBinCode", where)) return false;
    // Hour 1 can stand for the whole day because Put_SpeedFracs24 writes the same code into all 24
    // rows of a grade.
    code = StoredSpeedCode(RowOf(where, kFirstHour, 1)[kSpeedCodeCell - 1]);
    if (code == 0) code = 5;
    count = SpeedBinCount(code);
    return true;
}

bool Get_SpeedFracs24(const SpeedFracTarget& where, int n, std::span<float> out) {
    if (!CheckTarget("Get_SpeedFracs24", where)) return false;
    if (!CheckBlock("Get_SpeedFracs24", n, out.size())) return false;
    // The values come out in the scheme they were stored in, without conversion; Get_SpeedBinCode
    // tells the bin count that fits them.
    for (Hour h : kDayHours) std::copy_n(RowOf(where, h, 1), n, out.data() + HourPlace(h, n));
    return true;
}

bool Put_SpeedFracs24(const SpeedFracTarget& where, int code, int n, int grade, std::span<const float> fracs) {
    if (!CheckTarget("Put_SpeedFracs24", where)) return false;
    if (grade < 0 || grade > kSpeedGrades) {
        Refuse("Put_SpeedFracs24", "Speed grade out of range: ", grade);
        return false;
    }
    // This is the last check, and no row has been written yet, so a refused call cannot leave some
    // hours new and others old.
    if (!CheckBlock("Put_SpeedFracs24", n, fracs.size())) return false;
    const int g = grade == 0 ? 1 : grade;
    for (Hour h : kDayHours) {
        float* row = RowOf(where, h, g);
        std::copy_n(fracs.data() + HourPlace(h, n), n, row);
        // The code is stored as given and not compared with n. The two must agree, since
        // Get_HourSpeedFracs works out from the code how many bins of the row to read.
        row[kSpeedCodeCell - 1] = static_cast<float>(code);
    }
    return true;
}

bool Get_HourSpeedFracs(int requested_code, VehClass veh_class, int hour, int& count, std::span<float> out) {
    const SpeedFracTarget where{true, veh_class, 0};
    if (!CheckTarget("Get_HourSpeedFracs", where)) return false;
    if (hour < 1 || hour > kSpeedHours) {
        Refuse("Get_HourSpeedFracs", "Hour out of range: ", hour);
        return false;
    }
    const int n = SpeedBinCount(requested_code);
    if (out.size() < static_cast<std::size_t>(n)) {
        ErrorMsg("Get_HourSpeedFracs", "Speed fraction output too short");
        return false;
    }
    const float* row = RowOf(where, index_from<Hour>(hour), 1);
    // Uses the hour's own code cell, not that of hour 1. A cell that reads as 0 counts as the 5
    // mph scheme with 18 bins.
    const int m = SpeedBinCount(StoredSpeedCode(row[kSpeedCodeCell - 1]));
    ResampleSpeedRow(m, row, n, out.data());
    count = 0;
    // Searching from the top drops the empty bins at the end but keeps gaps: shares above 0 in
    // bins 2 and 7 alone give a count of 7. A refused call leaves count as it was.
    for (int j = n; j >= 1; --j) {
        if (out[static_cast<std::size_t>(j - 1)] > 0.0f) {
            count = j;
            break;
        }
    }
    return true;
}

SpeedFracTarget SpeedFracTargetOf(const scenario::ScenRec& scen, const RunPosition& pos) {
    return {scenario::IsAreaMethodAvgOrCounty(scen), pos.veh_class, pos.sub_area};
}

// The record's class is a plain number and is converted unchecked; CheckTarget rejects a bad one
// when the target is used.
SpeedFracTarget SpeedFracTargetOf(const scenario::ScenRec& scen, const scenario::WISAppliesTo& pos) {
    return {scenario::IsAreaMethodAvgOrCounty(scen), index_from<VehClass>(pos.veh_class), pos.sub_area};
}

}  // namespace zanto::engine
