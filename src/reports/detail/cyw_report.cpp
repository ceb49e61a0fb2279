// The calendar-year emission-factor report (see the header).
#include "reports/detail/cyw_report.hpp"

#include "core/basic_modes.hpp"
#include "core/options.hpp"
#include "core/text.hpp"
#include "data/step_trace.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/detail/quilmard_calc.hpp"
#include "engine/work/work_arrays.hpp"
#include "reports/detail/detail_inputs.hpp"
#include "reports/inventory/report_header.hpp"
#include "core/name_tables.hpp"
#include "reports/report_output.hpp"
#include "scenario/im_evaluation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace zanto::reports {

// The report writes the engine's results, named as the engine names them.
using namespace engine;

namespace {

constexpr std::string_view kRoutine = "Print_Cyw";
constexpr int kCywRule = 59;

CywTables& tables() {
    static CywTables t;
    return t;
}

constexpr CywItem item(int i) noexcept { return index_from<CywItem>(i); }

// One cell a row shows: the pollutant read, the mode and the kind of age
// share that weights it.
struct Cell {
    Pollutant read = Pollutant::THC;
    BasicMode mode = kNoBasicMode;
    int kind = 0;
};
constexpr std::size_t kCells = 10;

// The result of the latest I/M test; kept from one call to the next.
bool g_im_in_force = false;

// Completes a cell: the with-I/M value stays only while I/M is in force, and
// a credit comes only from a finite, non-zero value without I/M.
void complete(CywTables& t, int year, Pollutant p, CywItem i) {
    const float v_no = t.ef_noim(year, p, i);
    float& v_im = t.ef_im(year, p, i);
    float& credit = t.credit(year, p, i);
    if (v_no == 0.0f) {
        v_im = 0.0f;
        credit = 0.0f;
    } else if (!g_im_in_force) {
        v_im = v_no;
        credit = 0.0f;
    } else {
        credit = std::isfinite(v_no) ? (v_no - v_im) * 100.0f / v_no : 0.0f;
    }
}

// The columns of a row after its key (the table's code in the tab form, the
// class and the calendar year), with the stand-ins for the hydrocarbon
// choice and the bag option's exhaust mode. Each column whole: its piece of
// the plain heading (the hydrocarbon column's name is the choice's short
// name between its piece's dashes), its name (the tab heading's, the
// hydrocarbon column's the choice's long name, and the field's in the
// messages), its widths in the plain form of a factor (F w.2) and of a
// credit (F w.1), and what it shows. A column without one of them does not
// compile.
constexpr Pollutant kHcChoice = static_cast<Pollutant>(0);
constexpr CywItem kBagItem = item(0);
struct Column {
    std::string_view head;
    std::string_view field;
    int width;
    int credit_width;
    Pollutant pollutant;
    CywItem item;
};
consteval Column column(std::string_view head, std::string_view field, int width, int credit_width,
                        Pollutant pollutant, CywItem item) {
    return Column{head, field, width, credit_width, pollutant, item};
}
constexpr Column kColumns[] = {
    column("  -", "HC", 6, 5, kHcChoice, kBagItem),
    column(" --CO--", "CO", 6, 6, Pollutant::CO, kBagItem),
    column(" --NOx-", "NOx", 6, 6, Pollutant::NOx, kBagItem),
    column(" -HtSk-", "HtSk", 6, 6, Pollutant::EvapHC, item(1)),
    column(" -RunL-", "RunL", 6, 6, Pollutant::EvapHC, item(2)),
    column(" -Rest-", "Rest", 6, 6, Pollutant::EvapHC, item(11)),
    column(" -Drnl-", "Drnl", 6, 6, Pollutant::EvapHC, item(12)),
    column(" -PM10-", "PM10", 6, 6, Pollutant::PM, kBagItem),
};
constexpr int kFactorDecimals = 2, kCreditDecimals = 1;
constexpr int kTabWidth = 14, kTabDecimals = 7;

Pollutant hc_choice(const scenario::ScenRec& scen) { return HcChoice(scen.hc_mode); }

// The item of a basic mode.
constexpr CywItem mode_item(BasicMode m) noexcept { return item(index_value(m)); }

// The rows of a table: factor (F6.2) or credit (F5.1 then F6.1) in the plain
// form, 1PE14.7 in the tab form.
void rows(const scenario::ScenRec& scen, const RunPosition& pos, const CywTable& table, std::string_view code,
          bool credit) {
    const bool tab = OptionIsSet(OptionFlag::EFOR);
    const char sep = tab ? '\t' : ' ';
    const int v = index_value(pos.veh_class);
    const BasicMode bag = BAGMODE(pos.veh_class, scen.bag_option);
    const CywItem bag_item = bag != kNoBasicMode ? mode_item(bag) : item(1);
    const Pollutant hc = hc_choice(scen);
    const int last = std::min(pos.cal_year, kCywLastYear);
    ReportLine line(kCywChannel, kRoutine);
    for (int year = kCywFirstYear; year <= last; ++year) {
        if (tab) line.text(code).ch(sep).i(v, 2, "VEH");
        else line.blanks(2).i(v, 3, "VEH");
        line.ch(sep).i(year, 4, "CYR");
        for (const Column& c : kColumns) {
            const Pollutant p = c.pollutant == kHcChoice ? hc : c.pollutant;
            const CywItem i = c.item == kBagItem ? bag_item : c.item;
            const float value = table(year, p, i);
            line.ch(sep);
            if (tab) line.e(value, kTabWidth, kTabDecimals, c.field);
            else if (credit) line.f(value, c.credit_width, kCreditDecimals, c.field);
            else line.f(value, c.width, kFactorDecimals, c.field);
        }
        line.write();
    }
}

}  // namespace

const CywTables& CywLastTables() { return tables(); }

void Cyw_Build(const scenario::ScenRec& scen, const RunPosition& pos, const scenario::IMProgramTable& programs) {
    CywTables& t = tables();
    RunPosition cyw_pos = pos;
    const Pollutant hc = hc_choice(scen);
    const VehClass v = pos.veh_class;
    t.ef_noim.fill(0.0f);
    t.ef_im.fill(0.0f);
    t.credit.fill(0.0f);
    const RunArrays::MyRateArray& rate_no = engine::RUN_ARRAYS().MYR_RATE_NOIM;
    const RunArrays::MyRateArray& rate_im = engine::RUN_ARRAYS().MYR_RATE_IM;
    if (!rate_no.allocated() || !rate_im.allocated()) return;
    // The layout read below: 26 hour slots, 10 modes, 11 pollutants, 45 ages
    // and 76 model years, each from 1, the same in both arrays.
    for (const engine::RunArray* r : {&rate_no, &rate_im}) {
        const int counts[5] = {26, 10, 11, 45, 76};
        bool same = r->rank() == 5;
        for (int d = 0; same && d < 5; ++d) same = r->extent(d).lo == 1 && r->extent(d).count == counts[d];
        if (!same) return;
    }
    const int last = std::min(pos.cal_year, kCywLastYear);
    // The day values (hour slot 25), read at the offsets of the arrays.
    const float* day_no = rate_no.data();
    const float* day_im = rate_im.data();
    // The age shares of the three kinds (kind 0 weighs nothing).
    std::array<std::array<float, 46>, 4> share{};
    for (int kind = 1; kind <= 3; ++kind)
        for (int a = 1; a <= 45; ++a)
            share[static_cast<std::size_t>(kind)][static_cast<std::size_t>(a)] = AreaAgeShare(a, v, kind);
    // The cells the rows show: the hydrocarbon choice (read in place of
    // pollutant 1, with its modes and weights), CO, NOx and particulates in
    // the bag option's exhaust mode, and the evaporative modes of the four
    // evaporative columns. The other pollutants and modes would only fill
    // cells no row prints.
    const BasicMode bag_mode = BAGMODE(v, scen.bag_option);
    std::array<Cell, kCells> cells{};
    std::size_t n_cells = 0;
    const auto add = [&](Pollutant p, Pollutant read, BasicMode m) {
        if (m != kNoBasicMode && engine::POL_CALC(p) && engine::MODE_ON(m, p))
            cells[n_cells++] = Cell{read, m, SHARE_KIND(p, m)};
    };
    add(Pollutant::THC, hc, bag_mode);
    add(Pollutant::CO, Pollutant::CO, bag_mode);
    add(Pollutant::NOx, Pollutant::NOx, bag_mode);
    add(Pollutant::PM, Pollutant::PM, bag_mode);
    for (BasicMode m : kEvapRateModes)
        add(Pollutant::EvapHC, Pollutant::EvapHC, m);
    const std::span<const Cell> used(cells.data(), n_cells);
    // Model-year index and selection of each j = 1..45 of a row (age 46 - j).
    std::array<int, 46> myr_index{};
    std::array<bool, 46> selected{};
    for (int year = kCywFirstYear; year <= last; ++year) {
        // The I/M test depends on the row's calendar year and the model year
        // only: once per model year of the row.
        for (int j = 1; j <= 45; ++j) {
            const int f = std::clamp(year - 2009 + j, 1, 76);
            myr_index[static_cast<std::size_t>(j)] = f;
            selected[static_cast<std::size_t>(j)] = scen.myr(f + 1964);
            if (!selected[static_cast<std::size_t>(j)]) continue;
            cyw_pos.cal_year = year;
            cyw_pos.model_year = f + 1964;
            cyw_pos.model_year_index = f;
            cyw_pos.age = 46 - j;
            g_im_in_force = scenario::IMScheduleActive(scen, cyw_pos, programs);
        }
        // Each cell sums its model years in the order of j; the model year's
        // block of (mode, pollutant) is read whole before the next one.
        std::array<float, kCells> sum_no{}, sum_im{};
        for (int j = 1; j <= 45; ++j) {
            if (!selected[static_cast<std::size_t>(j)]) continue;
            const int a = 46 - j;
            const int f = myr_index[static_cast<std::size_t>(j)];
            for (std::size_t c = 0; c < used.size(); ++c) {
                const Cell& cell = used[c];
                const float w = share[static_cast<std::size_t>(cell.kind)][static_cast<std::size_t>(a)];
                const std::size_t at = rate_no.offset_of(kDayHour, cell.mode, cell.read, index_from<Age>(a), index_from<ModelYearIdx>(f));
                sum_im[c] += day_im[at] * w;
                sum_no[c] += day_no[at] * w;
            }
        }
        for (std::size_t c = 0; c < used.size(); ++c) {
            const Pollutant target = used[c].read;
            const CywItem i = mode_item(used[c].mode);
            t.ef_noim(year, target, i) = sum_no[c];
            t.ef_im(year, target, i) = sum_im[c];
            complete(t, year, target, i);
        }
        // The evaporative totals, each table from its own completed items.
        const Pollutant ev = Pollutant::EvapHC;
        for (CywTable* table : {&t.ef_noim, &t.ef_im}) {
            CywTable& e = *table;
            e(year, ev, item(11)) = e(year, ev, item(3)) + e(year, ev, item(4)) / 24.0f;
            e(year, ev, item(12)) = e(year, ev, item(6)) + e(year, ev, item(7)) / 24.0f;
        }
        complete(t, year, ev, item(11));
        complete(t, year, ev, item(12));
    }
}

void Cyw_Table(const scenario::ScenRec& scen, const RunPosition& pos, std::string_view title,
               std::string_view subtitle, std::string_view code) {
    const Pollutant hc = hc_choice(scen);
    // Every file gets its tab-form head once: the first table of the file
    // since its input file began.
    const bool head_pending = FirstInFile(kCywChannel, "Cyw_Table head");
    if (OptionIsSet(OptionFlag::EFOR)) {
        if (!head_pending) return;
        Print_Header(scen, pos, kCywChannel, kCywRule, 0);
        std::string names = "ID\tVEH\tCYR";
        for (const Column& c : kColumns) {
            names += '\t';
            names += c.pollutant == kHcChoice ? TrimRight(PollutantLongName(hc)) : c.field;
        }
        WriteRecord(kCywChannel, names, kRoutine);
        return;
    }
    if (code != "CR") Print_Header(scen, pos, kCywChannel, kCywRule, 0);
    WriteRecord(kCywChannel, "", kRoutine);
    WriteRecord(kCywChannel, " " + std::string(title), kRoutine);
    if (!IsBlank(subtitle)) WriteRecord(kCywChannel, " " + std::string(subtitle), kRoutine);
    std::string heading = " VEH  CYR";
    for (const Column& c : kColumns) {
        heading += c.head;
        if (c.pollutant == kHcChoice) heading += PadRight(PollutantShortName(hc), kPollutantShortWidth) + "-";
    }
    WriteRecord(kCywChannel, heading, kRoutine);
}

void Cyw_Line(const scenario::ScenRec& scen, const RunPosition& pos, const CywTable& table, std::string_view code) {
    rows(scen, pos, table, code, false);
}

void Cyw_CreditLine(const scenario::ScenRec& scen, const RunPosition& pos, const CywTable& table,
                    std::string_view code) {
    rows(scen, pos, table, code, true);
}

}  // namespace zanto::reports

namespace zanto::reports {

using scenario::IMProgramTable;
using scenario::ScenRec;

void Print_Cyw(ScenRec& scen, RunPosition& pos, IMProgramTable& programs) {
    data::TraceStep("Print_Cyw", index_value(pos.veh_class));
    using scenario::QuilmardReport;
    const bool no_im = scen.quilmard_rpt(QuilmardReport::CYW_NoIM);
    const bool with_im = scen.quilmard_rpt(QuilmardReport::CYW_WithIM);
    const bool credits = scen.quilmard_rpt(QuilmardReport::CYW_IMBenefits);
    if (!no_im && !with_im && !credits) return;
    reports::Cyw_Build(scen, pos, programs);
    const reports::CywTables& t = reports::CywLastTables();
    constexpr std::string_view see = "SEE (scenario).OUT FOR I/M OPTIONS USED";
    if (no_im) {
        reports::Cyw_Table(scen, pos, "CALENDAR YEAR EMISSION FACTORS W/O I/M", "", "NO");
        reports::Cyw_Line(scen, pos, t.ef_noim, "NO");
    }
    if (with_im) {
        reports::Cyw_Table(scen, pos, "CALENDAR YEAR EMISSION FACTORS WITH I/M", see, "IM");
        reports::Cyw_Line(scen, pos, t.ef_im, "IM");
    }
    if (credits) {
        reports::Cyw_Table(scen, pos, "CALENDAR YEAR EMISSION FACTOR I/M CREDITS", see, "CR");
        reports::Cyw_CreditLine(scen, pos, t.credit, "CR");
    }
}

}  // namespace zanto::reports
