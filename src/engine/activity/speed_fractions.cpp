// The speed-fraction lookup of a sub-area (see the header).
#include "engine/activity/speed_fractions.hpp"

#include "core/messages.hpp"
#include "data/default_tables.hpp"
#include "data/defaults/gen_speed_frac.hpp"
#include "engine/factors/speed_bins.hpp"
#include "scenario/wis_apply.hpp"

#include <algorithm>
#include <cmath>

namespace zanto::engine {

namespace {

constexpr int kSpeedScheme5 = 5;
constexpr int kBins5 = 18;

// Indexed by class index minus 1. Several classes share a column: classes 3 and 4 both read column
// 5.
constexpr int kClassColumn[21] = {1, 3, 5, 5, 6, 7, 7, 9, 10, 11, 12, 12, 12, 14, 15, 13, 2, 8, 8, 16, 16};

// The records hold years, hours and grades as floats, so they are rounded to the nearest integer
// before any comparison.
int whole(float x) { return static_cast<int>(std::lround(x)); }

[[noreturn]] void lookup_failed() { FatalErrorMsg("Get_SFrac", "Speed record lookup failed"); }

// Block of one hour: bins 1..18 by class and grade.
struct HourBlock {
    // Keeps an hour's raw values for all three grades, because the divisor is a sum over the
    // grades and is known only once the last one is read.
    float v[21][3][kBins5];
};

}  // namespace

// The entry for 70 lets the search for a sub-area's last record end: from 43 the next positive
// entry is 70, one past the last record.
int SPEED_REC_FIRST(int sub_area) noexcept {
    if (sub_area == 43) return 1;
    if (sub_area == 70) return data::kSpeedDistRecords + 1;
    return 0;
}

int SPEED_CLASS_COLUMN(VehClass v) noexcept {
    const int i = index_value(v);
    return i >= 1 && i <= 21 ? kClassColumn[i - 1] : 0;
}

// The table is filled once, on the first call; later calls return the same constant object.
const DefSpeedFracTable& DEF_SPEED_FRAC() {
    static const DefSpeedFracTable t = [] {
        DefSpeedFracTable x;
        data::gen::load_into(data::gen::DEF_SPEED_FRAC_DEFAULTS, x.raw());
        return x;
    }();
    return t;
}

void Get_SFrac(const scenario::ScenRec& scen, const RunPosition& step, SubArea slot) {
    const int sub_area = index_value(slot);
    if (sub_area < 1 || sub_area > kSubAreaSlots) return;
    RunPosition own = step;
    SpdFracSubTable& sf = SPDFRAC_SUB();
    // Clears the sub-area's whole block in one run, which relies on the sub-area being the
    // slowest-varying dimension of the table.
    std::fill_n(&sf(1, kFirstHour, VehClass::PC, 1, slot), SpdFracSubTable::size() / kSubAreaSlots, 0.0f);

    const auto& recs = data::SPEED_DIST();
    const int first = SPEED_REC_FIRST(sub_area);
    int last = 0;
    int current = 0;
    int period_first = 0;
    const int year = step.cal_year;
    if (first > 0) {
        for (int d = sub_area + 1; d <= kSubAreaSlots; ++d)
            if (SPEED_REC_FIRST(d) > 0) {
                last = SPEED_REC_FIRST(d) - 1;
                break;
            }
        last = std::min(last, data::kSpeedDistRecords);
        // Takes the first data year not before the step's year, so the records must ascend by
        // year. With data for 2000 and 2010, a step in 2005 uses 2010; a step after the last data
        // year is fatal.
        current = first;
        while (current <= last && year > whole(recs(current).calendar_year)) ++current;
        if (current > last) lookup_failed();
        period_first = current;
    }
    // The current record must belong to the sub-area, serve the year, cover
    // the clock hour and be of grade g.
    auto check = [&](int rec, int clock_hour, int g) {
        // The range test comes first, so that no record outside the sub-area's range is read
        // below.
        if (rec < first || rec > last) lookup_failed();
        const data::SpeedDistRec& r = recs(rec);
        if (whole(r.sub_area) != sub_area || whole(r.calendar_year) < year || whole(r.last_hour) < clock_hour ||
            whole(r.grade) != g)
            lookup_failed();
    };
    // Passing the record's own grade leaves only its sub-area, year and hour to be tested here.
    if (first > 0) check(current, 0, whole(recs(current).grade));

    const DefSpeedFracTable& def = DEF_SPEED_FRAC();
    HourBlock block;
    for (Hour h : kDayHours) {
        // Hour 1 begins at clock hour 0.
        const int clock_hour = index_value(h) - 1;
        for (int g = 1; g <= kSpeedGrades; ++g) {
            if (first == 0) {
                for (VehClass v : kVehClasses)
                    for (int b = 1; b <= kBins5; ++b) block.v[index_value(v) - 1][g - 1][b - 1] = def(b + 1, h, v, g);
                continue;
            }
            // A period is three consecutive records, grades 1 to 3. When the hour passes the
            // period's last hour, the lookup moves on by one period, for example from record 1 to
            // record 4; the check fails if that one does not cover the hour either.
            if (clock_hour > whole(recs(current).last_hour)) {
                period_first += 3;
                current = period_first;
                check(current, clock_hour, g);
            }
            // Steps to the next grade, or back to grade 1 when a new hour stays in the same
            // period. With a period starting at record 4, grade 3 is record 6.
            if (whole(recs(current).grade) != g) {
                current = period_first + g - 1;
                check(current, clock_hour, g);
            }
            const data::SpeedDistRec& r = recs(current);
            for (VehClass v : kVehClasses) {
                const int vi = index_value(v) - 1;
                const int col = SPEED_CLASS_COLUMN(v);
                for (int b = 1; b <= kBins5; ++b) block.v[vi][g - 1][b - 1] = r.value(b + 1, col);
            }
        }
        for (VehClass vc : kVehClasses) {
            const int vi = index_value(vc) - 1;
            // The sum spans all three grades, so a row keeps its grade's share of travel as well
            // as the speed shares. Percent input needs no conversion: 25 out of a sum of 100
            // becomes 0.25.
            float sum = 0.0f;
            for (int g = 0; g < kSpeedGrades; ++g)
                for (int b = 0; b < kBins5; ++b) sum += block.v[vi][g][b];
            for (int g = 1; g <= kSpeedGrades; ++g) {
                float* row = &sf(1, h, vc, g, slot);
                // A class without travel in this hour gets zeros instead of a division by zero.
                for (int b = 0; b < kBins5; ++b) row[b] = sum > 0.0f ? block.v[vi][g - 1][b] / sum : 0.0f;
                row[kSpeedCodeCell - 1] = static_cast<float>(kSpeedScheme5);
            }
        }
    }
    // Edits come last, since the rebuild above would overwrite them. The class is set in a copy of
    // the step, which leaves the caller's position unchanged.
    for (VehClass v : kVehClasses) {
        own.veh_class = v;
        scenario::WIS_FindForArea(scen, own, 7);
    }
}

}  // namespace zanto::engine
