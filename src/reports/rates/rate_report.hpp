// The fleet-rate reports of a ZANTO area: the summary rates report (.rts,
// channel 23: seven class columns of the ALL technology column) and the
// detailed rates file (.rtl.csv, channel 24: 17 classes by the five
// technology columns, comma-separated, with the particulate lines converted
// to the size class they name). One walk over the report tables writes
// both, line for line, so the two files always hold the same pages.
//
// Tables, in order: " 1" running exhaust (grams/km; a page per humidity and
// temperature, a row per speed above 0 km/h), " 2" starts (grams/trip; a page
// per temperature, soak times to 720 minutes), " 4" hot soak (grams/trip, soak
// times to 40 minutes, with the hot-soak footnote), "5a", "5b", "6a", "6b"
// the diurnal and resting losses (grams/hour, one page, a row per
// temperature), " 7" the travel fractions (%VKT, %TRIP, %VEH), " 8" running
// losses (grams/minute, a page per temperature, trip times to 60 minutes).
// Every page opens with the standard header block (rule width 89); every
// write is checked, and a value that is not finite fails the input file with
// an error naming the table, the line and the row.
#pragma once

#include "core/run_position.hpp"
#include "scenario/scen_rec.hpp"

#include <string_view>

namespace zanto::reports {

inline constexpr int kRtsUnit = 23;
inline constexpr int kRtlUnit = 24;
// Class columns of a summary data line and values of a detailed one.
inline constexpr int kSummaryClassCount = 7;
inline constexpr int kDetailClassCount = 17;
inline constexpr int kDetailValueCount = 5 * kDetailClassCount;

// The 20-character line name of a line code; `pm_size` is the page's
// particulate size counter, which a code-6 line advances first (1 PM30,
// 2 PM10, 3 PM2.5). Held without trailing blanks.
std::string_view RateLineName(int code, int& pm_size);

// Writes the pages of the area to the requested files from the completed
// rate tables and the heading values (rate_report_tables.hpp).
void Write_Rate_Reports(const scenario::ScenRec& scen, const RunPosition& pos, bool rts, bool rtl);

}  // namespace zanto::reports

namespace zanto::reports {

// The rate reports of the area just finished.
void Print_Rates(scenario::ScenRec& scen, RunPosition& pos);

}  // namespace zanto::reports
