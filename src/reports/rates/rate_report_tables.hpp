// The rate tables of the fleet-rate reports (.rts, .rtl.csv) at the end of
// an area: the group averages of one table (Rates_GroupAvg), the completion
// of every rate table with its report-group rows, its ALL column and the
// area's activity shares (ACT_SHARE), and the heading values both reports
// print (speeds in km/h, temperatures in degrees C, humidities, the
// model-year range and the area labels).
//
// Every rate table has 28 rows, the vehicle classes 1..21 and the report
// groups 22..28 of REPORT_GROUPS(), and 5 columns: 1 NCAT (petrol without
// catalyst), 2 CAT (petrol with catalyst), 3 DSL, 4 LPG, 5 ALL.
#pragma once

#include "core/run_position.hpp"
#include "scenario/scen_rec.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zanto::reports {

inline constexpr int kRateRows = 28;
inline constexpr int kRateColumns = 5;  // NCAT, CAT, DSL, LPG, ALL
inline constexpr int kTechColumns = 4;  // NCAT, CAT, DSL, LPG
inline constexpr int kAllColumn = 5;
inline constexpr ClassRow kAllRow = ClassRow::ALL;
inline constexpr int kRateSlots = 22;   // slots of RATE_SPD and RATE_SOAK
inline constexpr int kSoakBins = 18;    // soak times of RATE_SOAK, 5 to 720 minutes
inline constexpr int kHotSoakTimes = 5; // hot-soak times of RATE_HOTSOAK, 5 to 40 minutes
inline constexpr int kTripTimeBins = 16;  // trip times of RATE_RUNLOSS, 1 to 60 minutes
inline constexpr int kReportTables = 10;
inline constexpr int kMaxLineCodes = 11;
// Slots of RATE_SPD holding kilometres per litre of petrol, diesel and LPG.
inline constexpr int kSlotKmplPetrol = 16;
inline constexpr int kSlotKmplDiesel = 17;
inline constexpr int kSlotKmplLpg = 18;

// `count` rate tables of 28 rows x 5 columns that share their strides: cell
// (row, column) of table i is at base + (row-1) * row_stride + (column-1) *
// col_stride + i. A slice of a run work array whose row and column are its
// last two dimensions is such a run, the dimensions before them one after
// the other.
struct RateSlices {
    float* base = nullptr;
    std::ptrdiff_t row_stride = 1;
    std::ptrdiff_t col_stride = kRateRows;
    std::size_t count = 1;
    float* cell(ClassRow row, int column) const noexcept {
        return base + (index_value(row) - 1) * row_stride + (column - 1) * col_stride;
    }
};

// A table of weights by class row and column (from 1), read only.
struct WeightTable {
    const float* base = nullptr;
    std::ptrdiff_t row_stride = 1;
    std::ptrdiff_t col_stride = kRateRows;
    float operator()(ClassRow row, int column) const noexcept {
        return base[(index_value(row) - 1) * row_stride + (column - 1) * col_stride];
    }
};

// Completes each table of R in place: rows 22..28 of columns 1..4 become the
// means of their member classes weighted by the class weights W (columns
// 1..4, rows 1..21 read), 0 where the members' weights sum to 0 or less (or
// are not a number); then column 5 of every row becomes the mean of the
// row's four columns weighted by V(row, 1..4) over V(row, 5), 0 where V(row,
// 5) is 0 or less. Class rows 1..21 of columns 1..4 are only read.
void Rates_GroupAvg(const RateSlices& r, const WeightTable& v, const WeightTable& w);

// ---- Heading values ----
// The label integers of a speed (mph), a temperature (degrees F) and a
// humidity (percent): km/h as mph x 1.60934 + 0.5 truncated; degrees C as
// (F - 32) x 5 / 9 + 0.5 truncated towards zero, less 1 when negative (so an
// unset -999 F gives -573); the humidity + 0.5 truncated.
int RptSpeedKmh(float mph) noexcept;
int RptTempC(float fahrenheit) noexcept;
int RptRH(float percent) noexcept;
// " Inclusive --" when the selected model years are one unbroken run, else
// " --" and 10 blanks (13 characters either way).
std::string MYRangeNote(int lowest, int highest, int count);

inline constexpr std::size_t kBasinLabelWidth = 21;
inline constexpr std::size_t kPlaceLabelWidth = 21;
inline constexpr std::size_t kDistrictLabelWidth = 31;

// The values the reports print in their headings, prepared at every call of
// the completion; the area labels keep their last values for an area type
// they do not describe. Labels are held without their trailing blanks, cut
// to their widths.
struct RateHeadings {
    std::array<int, scenario::kZantoListMax> speed_kmh{};
    std::array<int, scenario::kZantoListMax> temp_c{};
    std::array<int, scenario::kZantoListMax> rh{};
    int myr_lowest = 0;
    int myr_highest = 0;
    int myr_count = 0;
    std::string myr_note;
    std::string basin_label;
    std::string place_label;
    std::string district_label;
    // The line codes of each report table 1..10, 0 ending a row: the
    // pollutant index (1..11, the HC line the scenario's HC choice), 12 NO2.
    std::array<std::array<int, kMaxLineCodes + 1>, kReportTables> line_codes{};
};
RateHeadings& RATE_HEADINGS();

// Prepares the heading values of the area of the run position (steps that
// print nothing).
void Set_Rate_Headings(const scenario::ScenRec& scen, const RunPosition& pos);

// Completes the area's rate tables in the run work arrays: ACT_SHARE from
// the class activity (VKT_CLS, TRIP_CLS, VEH_CLS), then every slice of
// RATE_SPD, RATE_SOAK, RATE_HOTSOAK, RATE_EVAP and RATE_RUNLOSS with the
// activity of its unit, and the ALL column of the km-per-litre slots. An
// area without travel, trips or vehicles has shares of 0. False, after an
// error, when an array is missing or not of the scenario's shape.
bool Complete_Rate_Tables(const scenario::ScenRec& scen);

}  // namespace zanto::reports
