// The fleet-rate reports .rts and .rtl.csv (see the header), and the
// close-out entry that completes the rate tables and writes them.
#include "reports/rates/rate_report.hpp"

#include "core/checked_output.hpp"
#include "core/messages.hpp"
#include "core/text.hpp"
#include "data/pm_size.hpp"
#include "data/step_trace.hpp"
#include "engine/work/work_arrays.hpp"
#include "reports/inventory/report_header.hpp"
#include "core/name_tables.hpp"
#include "reports/rates/rate_report_tables.hpp"
#include "reports/report_output.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace zanto::reports {

// The report writes the engine's results, named as the engine names them.
using namespace engine;

namespace {

constexpr std::string_view kRoutine = "Print_Rates";
constexpr int kRuleWidth = 89;

using engine::RUN_ARRAYS;
using engine::RunArray;

// Soak times in minutes of the start-soak bins, ascending.
constexpr std::array<int, 37> kSoakMinutes = {5,    10,   20,   30,   40,   50,   60,   120,  180,   240,
                                               300,  360,  420,  480,  540,  600,  660,  720,  780,   840,
                                               900,  960,  1020, 1080, 1140, 1200, 1260, 1320, 1380,  1440,
                                               2880, 4320, 5760, 7200, 8640, 10080, 99999};
// Trip durations in minutes of the trip-time bins: 1 to 5, then 10 to 600
// by 5.
constexpr std::array<int, 124> kTripMinutes = [] {
    std::array<int, 124> t{};
    for (int i = 0; i < 5; ++i) t[static_cast<std::size_t>(i)] = i + 1;
    for (int i = 5; i < 124; ++i) t[static_cast<std::size_t>(i)] = 10 + 5 * (i - 5);
    return t;
}();

// The leading entries of a bin table up to the first one above the limit.
template <std::size_t N>
constexpr int leading_bins(const std::array<int, N>& bins, int limit) {
    int n = 0;
    while (static_cast<std::size_t>(n) < N && bins[static_cast<std::size_t>(n)] <= limit) ++n;
    return n;
}
static_assert(leading_bins(kSoakMinutes, 720) == kSoakBins);
static_assert(leading_bins(kSoakMinutes, 40) == kHotSoakTimes);
static_assert(leading_bins(kTripMinutes, 60) == kTripTimeBins);

constexpr std::string_view kFootnote =
    "Hot soak results are scaled to reflect zero emissions for trip lengths of less than 5 minutes (about 25% of "
    "in-use trips).";

// The class columns of the summary report (rate-table rows, ALL column) and
// of the detailed report (rows, all five columns).
constexpr std::array<ClassRow, kSummaryClassCount> kSummaryRows = {
    ClassRowOf(VehClass::PC), ClassRow::LDT, ClassRow::MDT, ClassRow::HDT, ClassRowOf(VehClass::FBDD),
    ClassRowOf(VehClass::MC), ClassRow::ALL};
// The classes PC to MC, then ALL.
constexpr std::array<ClassRow, kDetailClassCount> kDetailRows = [] {
    std::array<ClassRow, kDetailClassCount> rows{};
    std::size_t i = 0;
    for (VehClass v : index_range(VehClass::PC, VehClass::MC)) rows[i++] = ClassRowOf(v);
    rows[i] = ClassRow::ALL;
    return rows;
}();
static_assert(kDetailRows.back() == ClassRow::ALL);
// The technology columns of a class in the detailed report, in order: the
// heading code and the inventory table whose size fractions convert its
// particulates. The class's ALL column follows them.
struct TechColumn {
    std::string_view code;
    int inventory_table;
};
constexpr TechColumn kTechColumnsOf[] = {{"NCAT", 1}, {"CAT", 2}, {"DSL", 4}, {"LPG", 5}};
static_assert(std::size(kTechColumnsOf) == kTechColumns);
// The size classes of the particulate lines, each with its line names.
struct PmSize {
    std::string_view exhaust, tyre_wear, brake_wear;
};
constexpr PmSize kPmSizes[] = {{"PM30", "PM30  - Tire Wear", "PM30  - Brake Wear"},
                               {"PM10", "PM10  - Tire Wear", "PM10  - Brake Wear"},
                               {"PM2.5", "PM2.5 - Tire Wear", "PM2.5 - Brake Wear"}};

enum class HeadList { Humidity, Temperature, All };
enum class RowSet { Speeds, Temperatures, SoakTimes, HotSoakTimes, TripTimes, Shares };

struct ReportTable {
    int table;                  // 1..10
    std::string_view number;    // 2 characters
    std::string_view title;
    HeadList outer;
    HeadList inner;
    RowSet rows;
    std::string_view head1;     // 5 characters each
    std::string_view head2;
};

constexpr std::array<ReportTable, 9> kTables = {{
    {1, " 1", "Running Exhaust Emissions (grams/km)", HeadList::Humidity, HeadList::Temperature, RowSet::Speeds,
     "Speed", "km/hr"},
    {2, " 2", "Starting Emissions (grams/trip)", HeadList::All, HeadList::Temperature, RowSet::SoakTimes, "Time ",
     " min "},
    {4, " 4", "Hot Soak Emissions (grams/trip)", HeadList::All, HeadList::Temperature, RowSet::HotSoakTimes, "Time ",
     " min "},
    {5, "5a", "Partial Day Diurnal Loss Emissions (grams/hour)", HeadList::All, HeadList::All, RowSet::Temperatures,
     "Temp ", "degC "},
    {6, "5b", "Multi-Day Diurnal Loss Emissions (grams/hour)", HeadList::All, HeadList::All, RowSet::Temperatures,
     "Temp ", "degC "},
    {7, "6a", "Partial Day Resting Loss Emissions (grams/hour)", HeadList::All, HeadList::All, RowSet::Temperatures,
     "Temp ", "degC "},
    {8, "6b", "Multi-Day Resting Loss Emissions (grams/hour)", HeadList::All, HeadList::All, RowSet::Temperatures,
     "Temp ", "degC "},
    {9, " 7", "Estimated Travel Fractions", HeadList::All, HeadList::All, RowSet::Shares, "     ", "     "},
    {10, " 8", "Evaporative Running Loss Emissions (grams/minute)", HeadList::All, HeadList::Temperature,
     RowSet::TripTimes, "Time ", " min "},
}};

// A 28 x 5 slice of a rate table, read only.
struct Slice {
    const float* base = nullptr;
    std::ptrdiff_t row_stride = 0;
    std::ptrdiff_t col_stride = 0;
    const float& operator()(ClassRow row, int column) const noexcept {
        return base[(index_value(row) - 1) * row_stride + (column - 1) * col_stride];
    }
};

// The slice of a rate table at the given leading indices (its last two
// dimensions being the 28 class rows and the 5 columns).
template <class Table, class... Lead>
Slice slice_at(const Table& a, Lead... lead) {
    constexpr int kRow = Table::kRank - 2;
    static_assert(sizeof...(Lead) == kRow, "every index before the class row");
    return {a.cptr(lead..., index_from<ClassRow>(1), 1), static_cast<std::ptrdiff_t>(a.stride(kRow)),
            static_cast<std::ptrdiff_t>(a.stride(kRow + 1))};
}

class RateReportWriter {
public:
    RateReportWriter(const scenario::ScenRec& scen, const RunPosition& pos, bool rts, bool rtl)
        : scen_(scen), pos_(pos), rts_(rts), rtl_(rtl), h_(RATE_HEADINGS()) {}

    // The records go out in batches (ReportLine::begin_batch); the page
    // heads, written by the header step, come after what is kept.
    void write() {
        for (ReportLine* l : lines()) l->begin_batch();
        for (const ReportTable& t : kTables) write_table(t);
        for (ReportLine* l : lines()) l->end_batch();
    }

private:
    int list_count(HeadList l) const {
        switch (l) {
            case HeadList::Humidity: return std::max(scen_.rh_count, 0);
            case HeadList::Temperature: return std::max(scen_.temp_count, 0);
            case HeadList::All: break;
        }
        return 1;
    }
    int row_count(RowSet r) const {
        switch (r) {
            case RowSet::Speeds: return std::max(scen_.speed_count, 0);
            case RowSet::Temperatures: return std::max(scen_.temp_count, 0);
            case RowSet::SoakTimes: return kSoakBins;
            case RowSet::HotSoakTimes: return kHotSoakTimes;
            case RowSet::TripTimes: return kTripTimeBins;
            case RowSet::Shares: break;
        }
        return 3;
    }
    // The 3-character label of entry i of a heading list and its unit.
    void list_label(HeadList l, int i, std::string& label, char& unit) const {
        const auto at = static_cast<std::size_t>(i - 1);
        switch (l) {
            case HeadList::Humidity:
                label = EditI(h_.rh[at], 3);
                unit = '%';
                return;
            case HeadList::Temperature:
                label = EditI(h_.temp_c[at], 3);
                unit = 'C';
                return;
            case HeadList::All: break;
        }
        label = "ALL";
        unit = ' ';
    }
    // The 5-character label of row r.
    std::string row_label(RowSet set, int r) const {
        const auto at = static_cast<std::size_t>(r - 1);
        switch (set) {
            case RowSet::Speeds: return EditI(h_.speed_kmh[at], 5);
            case RowSet::Temperatures: return EditI(h_.temp_c[at], 5);
            case RowSet::SoakTimes:
            case RowSet::HotSoakTimes: return EditI(kSoakMinutes[at], 5);
            case RowSet::TripTimes: return EditI(kTripMinutes[at], 5);
            case RowSet::Shares: break;
        }
        static constexpr std::array<std::string_view, 3> kShareLabels = {"%VKT ", "%TRIP", "%VEH "};
        return std::string(kShareLabels[at]);
    }
    // The slice a data line prints: `inner` the page's inner entry,
    // `line` the position of the line code in the table's list. Table 1 reads
    // the copy of its humidity entry (gather_running).
    Slice slice_of(int table, int inner, int row, int code, int line) const {
        const engine::RunArrays& ra = RUN_ARRAYS();
        switch (table) {
            case 1: {
                const std::size_t at =
                    ((static_cast<std::size_t>(inner - 1) * static_cast<std::size_t>(running_speeds_) +
                      static_cast<std::size_t>(row - 1)) *
                         static_cast<std::size_t>(running_lines_) +
                     static_cast<std::size_t>(line)) *
                    kBlock;
                return {running_.data() + at, 1, kRateRows};
            }
            case 2: return slice_at(ra.RATE_SOAK, inner, row, code);
            case 4: return slice_at(ra.RATE_HOTSOAK, inner, row);
            case 9: return slice_at(ra.ACT_SHARE, row);
            case 10: return slice_at(ra.RATE_RUNLOSS, inner, row);
            default: return slice_at(ra.RATE_EVAP, table, row);
        }
    }

    // The running-exhaust rates of one humidity entry, every temperature,
    // speed and line of table 1, copied into one block (temperature, speed,
    // line, then the 28 x 5 table of each) in the order in which the pages
    // read them. In the rate table the temperatures of a cell lie side by
    // side while a page's cells lie far apart; the copy reads each run of
    // temperatures once instead of every cell from a different part of the
    // table.
    void gather_running(int humidity, const std::array<int, kMaxLineCodes + 1>& codes) {
        const RunArrays::RateSpdArray& spd = RUN_ARRAYS().RATE_SPD;
        const int nt = spd.extent(0).count;
        const int ns = spd.extent(2).count;
        int lines = 0;
        while (lines < kMaxLineCodes && codes[static_cast<std::size_t>(lines)] != 0) ++lines;
        running_speeds_ = ns;
        running_lines_ = lines;
        running_.assign(static_cast<std::size_t>(nt) * static_cast<std::size_t>(ns) * static_cast<std::size_t>(lines) * kBlock,
                        0.0f);
        for (int s = 1; s <= ns; ++s)
            for (int i = 0; i < lines; ++i) {
                const Slice src = slice_at(spd, 1, humidity, s, codes[static_cast<std::size_t>(i)]);
                for (int k = 1; k <= kRateColumns; ++k)
                    for (ClassRow row : index_range<ClassRow>(1, kRateRows)) {
                        const float* from = &src(row, k);
                        const std::size_t cell_at = cell(row, k);
                        for (int t = 0; t < nt; ++t)
                            running_[((static_cast<std::size_t>(t) * static_cast<std::size_t>(ns) +
                                       static_cast<std::size_t>(s - 1)) *
                                          static_cast<std::size_t>(lines) +
                                      static_cast<std::size_t>(i)) *
                                         kBlock +
                                     cell_at] = from[t];
                    }
            }
    }

    // ---- Lines of both files ----
    void blank_lines(int rts_count, int rtl_count) {
        if (rts_)
            for (int i = 0; i < rts_count; ++i) s_.write();
        if (rtl_)
            for (int i = 0; i < rtl_count; ++i) d_.write();
    }

    void page_head(const ReportTable& t) {
        for (ReportLine* l : lines()) l->flush();
        if (rts_) Print_Header(scen_, pos_, kRtsUnit, kRuleWidth, 0);
        if (rtl_) Print_Header(scen_, pos_, kRtlUnit, kRuleWidth, 0);
        const std::string cy = IntToText(pos_.cal_year);
        const std::string lo = IntToText(h_.myr_lowest);
        const std::string hi = IntToText(h_.myr_highest);
        const std::string_view note = TrimRight(h_.myr_note);
        const std::string_view season = TrimRight(SeasonName(pos_.season));
        if (rts_) {
            s_.blanks(5).text("Year: ").text(cy).text(" -- Model Years ").text(lo).text(" to ").text(hi).text(note);
            s_.ch(' ').text(season).write();
        }
        if (rtl_) {
            d_.text("Year:,").text(cy).text(",, -- Model Years,,").text(lo).text(", to ,").text(hi).ch(',');
            d_.text(note).text(",,,").text(season).write();
        }
        const std::string_view program = TrimRight(scenario::ProgramName());
        const std::string title = scenario::MakeRptTitle(scen_);
        for (ReportLine* l : lines()) {
            l->blanks(5).text(program).text(" Emission Factors: ").text(TrimRight(title)).write();
            l->write();
        }
        if (rts_) {
            s_.blanks(5).text(h_.basin_label, kBasinLabelWidth).blanks(15).text(h_.place_label, kPlaceLabelWidth);
            s_.blanks(10).text(h_.district_label, kDistrictLabelWidth).write();
            s_.write();
        }
        if (rtl_) {
            d_.text(h_.basin_label).text(",,,,,").text(h_.place_label).text(",,,,,,").text(h_.district_label).write();
            d_.write();
        }
        if (rts_) {
            s_.blanks(29).text("Table ").ch(' ').text(t.number).text(":  ").text(t.title, 60).write();
            s_.write();
        }
        if (rtl_) {
            d_.text(",,,,Table ").text(t.number).text(":  ").text(TrimRight(t.title)).write();
            d_.write();
        }
    }

    void line_heads(const ReportTable& t, std::string_view name, int outer, int inner) {
        std::string inner_label, outer_label;
        char inner_unit = ' ', outer_unit = ' ';
        list_label(t.inner, inner, inner_label, inner_unit);
        list_label(t.outer, outer, outer_label, outer_unit);
        if (rts_) {
            s_.blanks(5).text("Pollutant Name: ").text(name, 20).blanks(6).text("Temperature: ").text(inner_label, 3);
            s_.ch(inner_unit).text("  Relative Humidity: ").text(outer_label, 3).ch(outer_unit).write();
            s_.write();
            s_.blanks(5).text(t.head1, 5).write();
            s_.blanks(5).text(t.head2, 5).ch(' ');
            for (ClassRow row : kSummaryRows) s_.blanks(5).text(VehClassCode(row), 4);
            s_.write();
            s_.write();
        }
        if (rtl_) {
            inner_label.push_back(inner_unit);
            outer_label.push_back(outer_unit);
            d_.text("Pollutant Name: ").text(Trim(name)).text(",,,,Temperature: ").text(Trim(inner_label));
            d_.text(",,Relative Humidity: ").text(Trim(outer_label)).write();
            d_.write();
            d_.text(TrimRight(t.head1)).ch(',');
            for (ClassRow row : kDetailRows)
                for (int k = 0; k < kRateColumns; ++k) d_.text(VehClassCode(row)).ch(',');
            d_.write();
            d_.text(TrimRight(t.head2)).ch(',');
            for (int i = 0; i < kDetailClassCount; ++i) {
                for (const TechColumn& c : kTechColumnsOf) d_.text(c.code).ch(',');
                d_.text("ALL,");
            }
            d_.write();
            d_.write();
        }
    }

    // The values of a data line, each followed by the separator: never one
    // that is not finite.
    void values(ReportLine& l, std::span<const float> v, std::string_view separator, const ReportTable& t,
                std::string_view name, std::string_view label) {
        for (float x : v)
            if (!std::isfinite(x)) [[unlikely]]
                not_finite(l, x, t, name, label);
        l.fields(v.data(), v.size(), 9, 4, separator, field_);
    }
    [[noreturn, gnu::cold]] static void not_finite(const ReportLine& l, float v, const ReportTable& t,
                                                   std::string_view name, std::string_view label) {
        FailInputFile(kRoutine, std::string("Value not finite (") + (std::isnan(v) ? "NaN" : "infinity") +
                                    ") in table " + std::string(Trim(t.number)) + ", line \"" +
                                    std::string(Trim(name)) + "\", row \"" + std::string(Trim(label)) +
                                    "\" of file: \"" + UnitFileName(l.unit()) + "\"; it is not written.");
    }

    // The detailed values of a particulate line of tables 1 and 2 in another
    // size class than the scenario's: the stored rates of each technology
    // column scaled by the ratio of the two size fractions, the ALL column of
    // a class the share-weighted sum of its four columns, that of ALL by the
    // area's shares.
    void convert_pm(const Slice& stored, int table, int size) {
        const int m = scen_.pm_mode;
        std::array<float, kTechColumns> ratio{};
        for (std::size_t k = 0; k < ratio.size(); ++k) {
            const int tb = kTechColumnsOf[k].inventory_table;
            const float den = data::PM_SIZE_FRAC(m, tb, table);
            ratio[k] = den != 0.0f ? data::PM_SIZE_FRAC(size, tb, table) / den : 0.0f;
        }
        const engine::RunArrays& ra = RUN_ARRAYS();
        const int w = table == 1 ? 1 : 3;  // VKT shares, vehicle shares
        const int v = table == 1 ? 1 : 2;  // VKT share, trip share
        for (ClassRow row : kDetailRows) {
            float all = 0.0f;
            for (int k = 1; k <= kTechColumns; ++k) {
                const float c = stored(row, k) * ratio[static_cast<std::size_t>(k - 1)];
                block_[cell(row, k)] = c;
                all += c * (row == kAllRow ? ra.ACT_SHARE(v, kAllRow, k) : ra.COL_SHARE_CLS(w, row, k));
            }
            block_[cell(row, kAllColumn)] = all;
        }
    }
    static std::size_t cell(ClassRow row, int column) {
        return static_cast<std::size_t>((column - 1) * kRateRows + (index_value(row) - 1));
    }

    void data_lines(const ReportTable& t, int code, int line, std::string_view name, int pm_size, int inner) {
        const int rows = row_count(t.rows);
        const bool converted = code == 6 && (t.table == 1 || t.table == 2) && pm_size != scen_.pm_mode;
        for (int r = 1; r <= rows; ++r) {
            if (t.table == 1 && h_.speed_kmh[static_cast<std::size_t>(r - 1)] <= 0) continue;
            const Slice sl = slice_of(t.table, inner, r, code, line);
            const std::string label = row_label(t.rows, r);
            if (rts_) {
                std::array<float, kSummaryClassCount> v{};
                for (std::size_t i = 0; i < v.size(); ++i) v[i] = sl(kSummaryRows[i], kAllColumn);
                s_.blanks(4).text(label, 5).blanks(3);
                values(s_, v, " ", t, name, label);
                s_.write();
            }
            if (rtl_) {
                if (converted) convert_pm(sl, t.table, pm_size);
                std::array<float, kDetailClassCount * kRateColumns> v{};
                std::size_t n = 0;
                for (ClassRow row : kDetailRows)
                    for (int k = 1; k <= kRateColumns; ++k) v[n++] = converted ? block_[cell(row, k)] : sl(row, k);
                d_.text(TrimRight(label)).ch(',');
                values(d_, v, ",", t, name, label);
                d_.write();
            }
        }
        if (rows > 0) {
            if (t.table == 4)
                for (ReportLine* l : lines()) {
                    l->write();
                    l->text(kFootnote).write();
                }
            blank_lines(3, 2);
        }
    }

    void write_table(const ReportTable& t) {
        field_ = "Table " + std::string(t.number) + " rate";
        const auto& codes = h_.line_codes[static_cast<std::size_t>(t.table - 1)];
        const int outer_n = list_count(t.outer);
        const int inner_n = list_count(t.inner);
        for (int a = 1; a <= outer_n; ++a) {
            if (t.table == 1 && inner_n > 0) gather_running(a, codes);
            for (int b = 1; b <= inner_n; ++b) {
                page_head(t);
                int pm_size = 0;
                // The travel fractions print one line without a pollutant.
                const bool shares = t.table == 9;
                for (std::size_t i = 0; shares ? i < 1 : (i < codes.size() && codes[i] != 0); ++i) {
                    const int code = shares ? 0 : codes[i];
                    const std::string_view name = RateLineName(code, pm_size);
                    line_heads(t, name, a, b);
                    data_lines(t, code, static_cast<int>(i), name, pm_size, b);
                }
            }
        }
        blank_lines(4, 4);
    }

    std::array<ReportLine*, 2> all_lines_{&s_, &d_};
    // The builders of the requested files.
    std::span<ReportLine* const> lines() {
        if (rts_ && rtl_) return {all_lines_.data(), 2};
        if (rts_) return {all_lines_.data(), 1};
        if (rtl_) return {all_lines_.data() + 1, 1};
        return {};
    }

    const scenario::ScenRec& scen_;
    const RunPosition& pos_;
    bool rts_;
    bool rtl_;
    const RateHeadings& h_;
    ReportLine s_{kRtsUnit, kRoutine};
    ReportLine d_{kRtlUnit, kRoutine};
    std::string field_;
    static constexpr std::size_t kBlock = kRateRows * kRateColumns;
    std::array<float, kBlock> block_{};
    // The copy of table 1's rates of the current humidity entry.
    std::vector<float> running_;
    int running_speeds_ = 0;
    int running_lines_ = 0;
};

}  // namespace

std::string_view RateLineName(int code, int& pm_size) {
    const auto size_index = [&] {
        return static_cast<std::size_t>(std::clamp(pm_size, 1, static_cast<int>(std::size(kPmSizes))) - 1);
    };
    switch (code) {
        case 0: return {};
        case 6:
            ++pm_size;
            return kPmSizes[size_index()].exhaust;
        case 12: return "Nitrogen Dioxide";
        case 14: return pm_size < 1 ? std::string_view{} : kPmSizes[size_index()].tyre_wear;
        case 15: return pm_size < 1 ? std::string_view{} : kPmSizes[size_index()].brake_wear;
        case 16: return "Petrol - km/litre";
        case 17: return "Diesel - km/litre";
        case 18: return "LPG - km/litre";
        default: return PollutantLongName(code);
    }
}

void Write_Rate_Reports(const scenario::ScenRec& scen, const RunPosition& pos, bool rts, bool rtl) {
    if (!rts && !rtl) return;
    RateReportWriter(scen, pos, rts, rtl).write();
}

}  // namespace zanto::reports

namespace zanto::reports {

using scenario::ScenRec;

void Print_Rates(ScenRec& scen, RunPosition& pos) {
    data::TraceStep("Print_Rates", pos.area_index);
    const bool rts = scen.zanto_rpt(scenario::ZantoReport::RTS);
    const bool rtl = scen.zanto_rpt(scenario::ZantoReport::RTL);
    if (!rts && !rtl) return;
    if (scen.hc_mode < 1 || scen.hc_mode > zanto::kPollutantCount) {
        ErrorMsg("Print_Rates", "Invalid HC choice " + IntToText(scen.hc_mode) + "; no rate report is written.");
        return;
    }
    for (int count : {scen.speed_count, scen.temp_count, scen.rh_count})
        if (count > scenario::kZantoListMax) {
            ErrorMsg("Print_Rates", "A speed, temperature or humidity list of " + IntToText(count) +
                                        " entries (at most 24); no rate report is written.");
            return;
        }
    reports::Set_Rate_Headings(scen, pos);
    if (!reports::Complete_Rate_Tables(scen)) return;
    reports::Write_Rate_Reports(scen, pos, rts, rtl);
}

}  // namespace zanto::reports
