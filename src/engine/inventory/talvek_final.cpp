// The finalisation of a reporting period and the report totals.
//
// Every array works on one stage slice at a time, and the six arrays with a
// time index on the marked cells of the stage only (result_cells.hpp): a
// cell left unmarked holds +0.0 throughout, every step here makes +0.0 of
// such a cell again, and so the unmarked cells are passed over and stay
// unmarked. (The fuel step and the I/M blend check their factors first: where
// one would make -0.0 or NaN of a zero, every cell is worked.) The steps that
// read several cells (table totals, group rows, the whole day) mark the cells
// they form. Travel, trips and population are worked whole.
#include "engine/inventory/talvek_final.hpp"

#include "data/defaults/fuel_content.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/inventory/result_cells.hpp"
#include "engine/work/inv_acc.hpp"
#include "core/name_tables.hpp"
#include "platform/memory.hpp"
#include "scenario/validation.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace zanto::engine {

namespace {

using namespace cells;

// Pollutant p, process q of an emission block; fuel f, process q of a fuel block.
constexpr size_t em(int p, int q) { return static_cast<size_t>(p - 1) + 11 * static_cast<size_t>(q - 1); }
constexpr size_t fu(Fuel f, int q) {
    return static_cast<size_t>(index_value(f) - 1) + 3 * static_cast<size_t>(q - 1);
}

enum : int { kTHC = 1, kCO = 2, kEvap = 4, kSOx = 5, kPM = 6, kPb = 7, kCO2 = 10, kPollutants = 11 };
enum : int {
    kRunEx = 1, kIdleEx, kStartEx, kTotEx, kHotSoak, kRunLoss, kPdRest, kMdRest, kRestL,
    kPdDiurn, kMdDiurn, kDiurn, kTotal, kTyre, kBrake, kProcesses = 15
};
constexpr int kEvapProcesses[] = {kHotSoak, kRunLoss, kPdRest, kMdRest, kPdDiurn, kMdDiurn};

size_t row_of(VehClass v) { return static_cast<size_t>(index_value(v)); }
size_t row_of(ClassRow r) { return static_cast<size_t>(index_value(r)); }

// ---- The six arrays with a time index ----

struct Slice {
    float* s;
    const Layout* l;
};

std::array<Slice, 6> timed_slices(ResultStage stage) noexcept {
    InvResultsRec& r = InvResults();
    return {{{StageData(r.emis, stage), &kEmisLayout},
             {StageData(r.emis_noim, stage), &kEmisLayout},
             {StageData(r.no2, stage), &kNO2Layout},
             {StageData(r.no2_noim, stage), &kNO2Layout},
             {StageData(r.fuel, stage), &kFuelLayout},
             {StageData(r.fuel_noim, stage), &kFuelLayout}}};
}

// The rows marked in any table, by time index.
using RowsByTime = std::array<std::uint32_t, kTimes>;

RowsByTime rows_by_time(const StageMarks& m) noexcept {
    RowsByTime u{};
    for (size_t t = 1; t <= kTimes; ++t)
        for (size_t tb = 1; tb <= kTables; ++tb) u[t - 1] |= m.at(static_cast<int>(t), static_cast<int>(tb));
    return u;
}

// The report groups to form (bit g for the g-th group), by time and table.
using GroupsByCell = std::array<std::array<std::uint8_t, kTables>, kTimes>;

std::uint32_t members_of(const zanto::ReportGroup& g) noexcept {
    std::uint32_t m = 0;
    for (VehClass v : g.members) m |= RowBit(index_value(v));
    return m;
}

// ---- Element-wise helpers ----

void add_stage(const float* from, float* to, size_t n) noexcept {
    for (size_t i = 0; i < n; ++i) to[i] += from[i];
}

// GAS := NCAT + CAT, then TOT := GAS + DSL + LPG, for the rows given by time index.
void table_totals(float* s, const Layout& l, const RowsByTime& rows) noexcept {
    for (size_t t = 1; t <= l.times; ++t)
        each_row(rows[t - 1], [&](size_t row) {
            float* b = s + block_offset(l, row, 1, t);
            const float* ncat = b;
            const float* cat = b + l.table_stride;
            float* gas = b + 2 * l.table_stride;
            const float* dsl = b + 3 * l.table_stride;
            const float* lpg = b + 4 * l.table_stride;
            float* tot = b + 5 * l.table_stride;
            for (size_t e = 0; e < l.elems; ++e) {
                gas[e] = ncat[e] + cat[e];
                tot[e] = gas[e] + dsl[e] + lpg[e];
            }
        });
}

// Each group row to form := the sum of its member rows, in member order.
//
// A member the marks leave out holds +0.0 and its addition is passed over
// where that changes no bit: x + (+0.0) is x for every x but -0.0. A sum that
// starts from +0.0 is never -0.0 (round to nearest gives -0.0 only for
// -0.0 + -0.0), nor is one that has once added +0.0; so only the first
// member left out after a marked first member is added, as a +0.0.
void group_rows(float* s, const Layout& l, const GroupsByCell& form, const StageMarks& marks) noexcept {
    const auto groups = zanto::REPORT_GROUPS();
    for (size_t t = 1; t <= l.times; ++t)
        for (size_t tb = 1; tb <= kTables; ++tb) {
            const std::uint8_t todo = form[t - 1][tb - 1];
            if (todo == 0) continue;
            const std::uint32_t rows = marks.at(static_cast<int>(t), static_cast<int>(tb));
            float* base = s + block_offset(l, 1, tb, t);
            for (size_t gi = 0; gi < groups.size(); ++gi) {
                if ((todo & (1u << gi)) == 0) continue;
                const zanto::ReportGroup& g = groups[gi];
                float* dst = base + (row_of(g.row) - 1) * l.row_stride;
                const VehClass first = g.members.front();
                bool may_be_negative_zero = (rows & RowBit(index_value(first))) != 0;
                if (may_be_negative_zero)
                    std::copy_n(base + (row_of(first) - 1) * l.row_stride, l.elems, dst);
                else
                    std::fill_n(dst, l.elems, 0.0f);
                for (size_t m = 1; m < g.members.size(); ++m) {
                    const bool marked = (rows & RowBit(index_value(g.members[m]))) != 0;
                    if (!marked && !may_be_negative_zero) continue;
                    const float* src = base + (row_of(g.members[m]) - 1) * l.row_stride;
                    for (size_t e = 0; e < l.elems; ++e) dst[e] += src[e];
                    if (!marked) may_be_negative_zero = false;
                }
            }
        }
}

// Time index 25 := the sum of the hours 1..24 of the rows given by table.
void whole_day_blocks(float* s, const Layout& l, const std::array<std::uint32_t, kTables>& rows) noexcept {
    for (size_t tb = 1; tb <= kTables; ++tb)
        each_row(rows[tb - 1], [&](size_t row) {
            float* day = s + block_offset(l, row, tb, kTimes);
            std::fill_n(day, l.elems, 0.0f);
            for (size_t t = 1; t <= kHours; ++t) add_stage(s + block_offset(l, row, tb, t), day, l.elems);
        });
}

// Time index 25 := the sum of the hours 1..24, travel and trips (time fastest).
void whole_day_activity(float* s) noexcept {
    for (size_t tb = 1; tb <= kTables; ++tb)
        for (size_t row = 1; row <= kRows; ++row) {
            float* b = s + block_offset(kActLayout, row, tb, 1);
            float sum = 0.0f;
            for (size_t t = 0; t < kHours; ++t) sum += b[t];
            b[kHours] = sum;
        }
}

// ---- Report totals ----

// Evaporative THC and the species' evaporative totals of one emission block.
void evap_rules(float* b, int hc) noexcept {
    for (int q : kEvapProcesses) b[em(kTHC, q)] = b[em(kEvap, q)];
    if (hc == 0) return;
    b[em(hc, kRestL)] = b[em(hc, kPdRest)] + b[em(hc, kMdRest)];
    b[em(hc, kDiurn)] = b[em(hc, kPdDiurn)] + b[em(hc, kMdDiurn)];
}

// Total exhaust of every pollutant but Evap, then the species total and the
// particulate total of one emission block.
void exhaust_and_totals(float* b, int hc) noexcept {
    for (int p = 1; p <= kPollutants; ++p) {
        if (p == kEvap) continue;
        b[em(p, kTotEx)] = b[em(p, kRunEx)] + b[em(p, kIdleEx)] + b[em(p, kStartEx)];
    }
    if (hc != 0)
        b[em(hc, kTotal)] =
            b[em(hc, kTotEx)] + b[em(hc, kDiurn)] + b[em(hc, kHotSoak)] + b[em(hc, kRunLoss)] + b[em(hc, kRestL)];
    b[em(kPM, kTotal)] = b[em(kPM, kTotEx)] + b[em(kPM, kTyre)] + b[em(kPM, kBrake)];
}

template <class F>
void each_block(float* s, const Layout& l, const StageMarks& m, F&& f) {
    each_cell(m, [&](size_t row, size_t tb, size_t t) { f(s + block_offset(l, row, tb, t)); });
}

void emission_rules(float* s, int hc, const StageMarks& m) noexcept {
    each_block(s, kEmisLayout, m, [hc](float* b) {
        evap_rules(b, hc);
        exhaust_and_totals(b, hc);
    });
}

void no2_rules(float* s, const StageMarks& m) noexcept {
    each_block(s, kNO2Layout, m, [](float* b) {
        b[kTotEx - 1] = b[kRunEx - 1] + b[kIdleEx - 1] + b[kStartEx - 1];
    });
}

void fuel_rules(float* s, const StageMarks& m) noexcept {
    each_block(s, kFuelLayout, m, [](float* b) {
        for (Fuel f : kFuels) b[fu(f, kTotEx)] = b[fu(f, kRunEx)] + b[fu(f, kIdleEx)] + b[fu(f, kStartEx)];
    });
}

// The hydrocarbon species whose totals are formed; 0 (none) for a choice the
// scenario check would have refused.
int species_of(const scenario::ScenRec& scen) {
    return scenario::IsValidHCMode(scen.hc_mode) ? scen.hc_mode : 0;
}

// ---- Fuel, sulfur dioxide and lead of the AREA stage ----

struct FuelRule {
    DetailTable table;
    Fuel fuel;                  // fuel written
    data::SulfurColumn column;  // sulfur column
    Fuel mix_fuel;              // the sulfur-region share used
    float sulfur_factor;
    bool lead;                  // lead from the fuel, else zero
    bool diesel;                // fuel from CO2 alone
};
constexpr FuelRule kFuelRules[] = {
    {kTabNonCat, Fuel::Petrol, data::SulfurColumn::NonCatPetrol, Fuel::Petrol, kSulfurFactorPetrol, true, false},
    {kTabCat, Fuel::Petrol, data::SulfurColumn::CatPetrol, Fuel::Petrol, kSulfurFactorPetrol, false, false},
    {kTabDiesel, Fuel::Diesel, data::SulfurColumn::Diesel, Fuel::Diesel, kSulfurFactorDiesel, false, true},
    {kTabLPG, Fuel::LPG, data::SulfurColumn::CatPetrol, Fuel::Petrol, kSulfurFactorPetrol, false, false},
};

// Thousand litres of the fuel of one process from its emissions.
float fuel_of(const float* e, int q, bool diesel) noexcept {
    const float co2 = e[em(kCO2, q)];
    if (diesel) return co2 * kDieselFuelFactor / 1000.0f / kTonnesPerShortTon * kLitresPerGallon;
    const float cb = kCarbonWtCO2 * co2 + kCarbonWtCO * e[em(kCO, q)] + kCarbonWtTHC * e[em(kTHC, q)];
    return cb * kPetrolFuelFactor / 1000.0f / kTonnesPerShortTon * kLitresPerGallon;
}

// A factor that turns +0.0 litres into +0.0 tonnes (not -0.0 or NaN).
bool keeps_zero(float factor) noexcept { return std::isfinite(factor) && !std::signbit(factor); }

bool all_zero_bits(const float* b, size_t n) noexcept { return platform::AllZeroBytes(b, n * sizeof(float)); }

// The fuel of every cell the AREA stage marks, in either set; a cell that
// held fuel of an earlier area and now holds none leaves the fuel marks.
void fuel_sox_lead(int cal_year) noexcept {
    InvResultsRec& res = InvResults();
    ResultMarksRec& marks = ResultMarks();
    float* const emis[2] = {StageData(res.emis, ResultStage::Area), StageData(res.emis_noim, ResultStage::Area)};
    float* const fuel[2] = {StageData(res.fuel, ResultStage::Area), StageData(res.fuel_noim, ResultStage::Area)};
    const int y = data::ClampFuelYear(cal_year);
    const Area1FuelTable& mix = SULFUR_MIX_FRAC();
    float sulfur_of[std::size(kFuelRules)];
    const float lead = data::LEAD_CONTENT(y) * kLeadFactor;
    bool zero_stays_zero = true;
    for (size_t i = 0; i < std::size(kFuelRules); ++i) {
        const FuelRule& rule = kFuelRules[i];
        const float f = mix(rule.mix_fuel);
        sulfur_of[i] = (data::SULFUR_PPM_A(rule.column, y) * f + data::SULFUR_PPM_B(rule.column, y) * (1.0f - f)) *
                       rule.sulfur_factor;
        zero_stays_zero = zero_stays_zero && keeps_zero(sulfur_of[i]) && (!rule.lead || keeps_zero(lead));
    }
    // Factors that would make -0.0 or NaN of an empty cell: every cell is worked.
    if (!zero_stays_zero) NoteResultStageWritten(ResultStage::Area);

    for (size_t i = 0; i < std::size(kFuelRules); ++i) {
        const FuelRule& rule = kFuelRules[i];
        const float sulfur = sulfur_of[i];
        const size_t tb = static_cast<size_t>(rule.table);
        for (size_t t = 1; t <= kTimes; ++t) {
            const int ti = static_cast<int>(t);
            each_row(marks.area.at(ti, rule.table) | marks.area_fuel.at(ti, rule.table), [&](size_t row) {
                float* e[2];
                float* fb[2];
                for (int v = 0; v < 2; ++v) {
                    e[v] = emis[v] + block_offset(kEmisLayout, row, tb, t);
                    fb[v] = fuel[v] + block_offset(kFuelLayout, row, tb, t);
                }
                for (int v = 0; v < 2; ++v)
                    for (int q = kRunEx; q <= kTotEx; ++q) fb[v][fu(rule.fuel, q)] = fuel_of(e[v], q, rule.diesel);
                for (int v = 0; v < 2; ++v)
                    for (int q = 1; q <= kProcesses; ++q)
                        for (Fuel other : kFuels)
                            if (other != rule.fuel) fb[v][fu(other, q)] = 0.0f;
                for (int v = 0; v < 2; ++v)
                    for (int q = 1; q <= kProcesses; ++q)
                        e[v][em(kPb, q)] = rule.lead ? fb[v][fu(rule.fuel, q)] * lead / kLitresPerGallon : 0.0f;
                for (int v = 0; v < 2; ++v)
                    for (int q = 1; q <= kProcesses; ++q)
                        e[v][em(kSOx, q)] = fb[v][fu(rule.fuel, q)] * sulfur / kLitresPerGallon;
            });
        }
    }

    // The fuel marks: the cells written in this area, and those of an earlier
    // one whose fuel is not all +0.0.
    for (int t = 1; t <= static_cast<int>(kTimes); ++t)
        for (int tb = 1; tb <= static_cast<int>(kTables); ++tb) {
            const std::uint32_t written = marks.area.at(t, tb);
            std::uint32_t kept = 0;
            each_row(marks.area_fuel.at(t, tb) & ~written, [&](size_t row) {
                const size_t at = block_offset(kFuelLayout, row, static_cast<size_t>(tb), static_cast<size_t>(t));
                if (!all_zero_bits(fuel[0] + at, kFuelElems) || !all_zero_bits(fuel[1] + at, kFuelElems))
                    kept |= RowBit(static_cast<int>(row));
            });
            marks.area_fuel.at(t, tb) = written | kept;
        }
}

// ---- Stage moves ----

// Applies op(source, destination, count) to every marked cell of every
// array with a time index, from one stage to another.
template <class Op>
void each_marked_pair(ResultStage from, ResultStage to, const StageMarks& m, Op op) noexcept {
    const auto src = timed_slices(from);
    const auto dst = timed_slices(to);
    for (size_t a = 0; a < src.size(); ++a) {
        const Layout& l = *src[a].l;
        each_cell(m, [&](size_t row, size_t tb, size_t t) {
            const size_t at = block_offset(l, row, tb, t);
            op(src[a].s + at, dst[a].s + at, l.elems);
        });
    }
}

void copy_cells(ResultStage from, ResultStage to, const StageMarks& m) noexcept {
    each_marked_pair(from, to, m, [](const float* s, float* d, size_t n) { std::copy_n(s, n, d); });
}

void add_cells(ResultStage from, ResultStage to, const StageMarks& m) noexcept {
    each_marked_pair(from, to, m, [](const float* s, float* d, size_t n) { add_stage(s, d, n); });
}

template <class Op>
void each_activity_array(Op&& op) {
    InvResultsRec& r = InvResults();
    op(r.vkt);
    op(r.trips);
    op(r.pop);
}

void copy_activity(ResultStage from, ResultStage to) noexcept {
    each_activity_array([=](auto& table) {
        using T = std::remove_reference_t<decltype(table)>;
        std::copy_n(StageData(table, from), T::count / 3, StageData(table, to));
    });
}

void add_activity(ResultStage from, ResultStage to) noexcept {
    each_activity_array([=](auto& table) {
        using T = std::remove_reference_t<decltype(table)>;
        add_stage(StageData(table, from), StageData(table, to), T::count / 3);
    });
}

void blend(float* with_im, const float* without_im, const Layout& l, const StageMarks& m, float w) noexcept {
    const float rest = 1.0f - w;
    each_cell(m, [&](size_t row, size_t tb, size_t t) {
        const size_t at = block_offset(l, row, tb, t);
        for (size_t i = at; i < at + l.elems; ++i) with_im[i] = w * with_im[i] + rest * without_im[i];
    });
}

#ifndef NDEBUG
// Every cell a stage leaves unmarked holds +0.0 in every array it covers.
bool unmarked_cells_hold_zero() noexcept {
    const ResultMarksRec& marks = ResultMarks();
    const struct {
        ResultStage stage;
        const StageMarks* emis_no2;
        const StageMarks* fuel;
    } stages[] = {{ResultStage::Area, &marks.area, &marks.area_fuel},
                  {ResultStage::Total, &marks.total, &marks.total},
                  {ResultStage::Report, &marks.report, &marks.report}};
    bool zero = true;
    for (const auto& st : stages) {
        const auto slices = timed_slices(st.stage);
        for (size_t a = 0; a < slices.size(); ++a) {
            const StageMarks& m = a < 4 ? *st.emis_no2 : *st.fuel;
            const Layout& l = *slices[a].l;
            for (size_t t = 1; t <= kTimes; ++t)
                for (size_t tb = 1; tb <= kTables; ++tb)
                    each_row(~m.at(static_cast<int>(t), static_cast<int>(tb)) & kAllResultRows, [&](size_t row) {
                        zero = zero && all_zero_bits(slices[a].s + block_offset(l, row, tb, t), l.elems);
                    });
        }
    }
    return zero;
}
#endif

}  // namespace

void Report_Totals(const scenario::ScenRec& scen) {
    InvResultsRec& res = InvResults();
    StageMarks& marks = ResultMarks().report;
    if (InvAccFullClearing()) marks.mark_all();
    constexpr ResultStage rep = ResultStage::Report;
    const int hc = species_of(scen);
    float* emis = StageData(res.emis, rep);
    float* emis_noim = StageData(res.emis_noim, rep);
    float* no2 = StageData(res.no2, rep);
    float* no2_noim = StageData(res.no2_noim, rep);
    float* fuel = StageData(res.fuel, rep);
    float* fuel_noim = StageData(res.fuel_noim, rep);

    // Evaporative THC, process totals and the species totals.
    emission_rules(emis, hc, marks);
    emission_rules(emis_noim, hc, marks);
    no2_rules(no2, marks);
    no2_rules(no2_noim, marks);
    fuel_rules(fuel, marks);
    fuel_rules(fuel_noim, marks);

    // Table totals, then the group rows: with I/M, then without. A row with
    // any table marked forms its GAS and TOT; a group with any member (or
    // itself) marked is formed.
    const RowsByTime rows = rows_by_time(marks);
    for (size_t t = 1; t <= kTimes; ++t) {
        marks.at(static_cast<int>(t), kTabGas) |= rows[t - 1];
        marks.at(static_cast<int>(t), kTabTotal) |= rows[t - 1];
    }
    GroupsByCell form{};
    const auto groups = zanto::REPORT_GROUPS();
    for (size_t t = 1; t <= kTimes; ++t)
        for (size_t tb = 1; tb <= kTables; ++tb) {
            std::uint32_t& m = marks.at(static_cast<int>(t), static_cast<int>(tb));
            for (size_t gi = 0; gi < groups.size(); ++gi) {
                const std::uint32_t own = RowBit(index_value(groups[gi].row));
                if ((m & (members_of(groups[gi]) | own)) == 0) continue;
                form[t - 1][tb - 1] |= static_cast<std::uint8_t>(1u << gi);
                m |= own;
            }
        }
    auto totals_then_groups = [&](float* e, float* f, float* n) {
        table_totals(e, kEmisLayout, rows);
        table_totals(f, kFuelLayout, rows);
        table_totals(n, kNO2Layout, rows);
        group_rows(e, kEmisLayout, form, marks);
        group_rows(f, kFuelLayout, form, marks);
        group_rows(n, kNO2Layout, form, marks);
    };
    totals_then_groups(emis, fuel, no2);
    totals_then_groups(emis_noim, fuel_noim, no2_noim);

    // Travel, trips and population, whole.
    RowsByTime all_rows{};
    all_rows.fill(kAllResultRows);
    StageMarks all_marks;
    all_marks.mark_all();
    GroupsByCell all_groups{};
    for (auto& by_table : all_groups) by_table.fill(static_cast<std::uint8_t>((1u << groups.size()) - 1));
    for (float* s : {StageData(res.vkt, rep), StageData(res.trips, rep)}) {
        table_totals(s, kActLayout, all_rows);
        group_rows(s, kActLayout, all_groups, all_marks);
    }
    float* pop = StageData(res.pop, rep);
    table_totals(pop, kPopLayout, all_rows);
    group_rows(pop, kPopLayout, all_groups, all_marks);
}

void Talvek_Final(const scenario::ScenRec& scen, const RunPosition& pos) {
    InvResultsRec& res = InvResults();
    ResultMarksRec& marks = ResultMarks();
    if (InvAccFullClearing()) {
        for (StageMarks* m : {&marks.area, &marks.area_fuel, &marks.total, &marks.report}) m->mark_all();
    }
    assert(unmarked_cells_hold_zero());

    if (pos.area_index < 1) {
        copy_cells(ResultStage::Total, ResultStage::Report, united(marks.total, marks.report));
        copy_activity(ResultStage::Total, ResultStage::Report);
        marks.report = marks.total;
    } else {
        fuel_sox_lead(pos.cal_year);
        const StageMarks area = united(marks.area, marks.area_fuel);
        marks.total.add(area);
        add_cells(ResultStage::Area, ResultStage::Total, marks.total);
        add_activity(ResultStage::Area, ResultStage::Total);
        copy_cells(ResultStage::Area, ResultStage::Report, united(area, marks.report));
        copy_activity(ResultStage::Area, ResultStage::Report);
        marks.report = area;
    }

    Report_Totals(scen);

    constexpr ResultStage rep = ResultStage::Report;
    float* vkt = StageData(res.vkt, rep);
    for (size_t i = 0; i < ResActTable::count / 3; ++i) vkt[i] *= kKmPerMile;

    // The whole day of every row and table with any time index marked.
    std::array<std::uint32_t, kTables> day_rows{};
    for (size_t tb = 1; tb <= kTables; ++tb) {
        for (size_t t = 1; t <= kTimes; ++t) day_rows[tb - 1] |= marks.report.at(static_cast<int>(t), static_cast<int>(tb));
        marks.report.at(static_cast<int>(kTimes), static_cast<int>(tb)) |= day_rows[tb - 1];
    }
    whole_day_blocks(StageData(res.emis, rep), kEmisLayout, day_rows);
    whole_day_blocks(StageData(res.emis_noim, rep), kEmisLayout, day_rows);
    whole_day_blocks(StageData(res.no2, rep), kNO2Layout, day_rows);
    whole_day_blocks(StageData(res.no2_noim, rep), kNO2Layout, day_rows);
    whole_day_blocks(StageData(res.fuel_noim, rep), kFuelLayout, day_rows);
    whole_day_blocks(StageData(res.fuel, rep), kFuelLayout, day_rows);
    whole_day_activity(vkt);
    whole_day_activity(StageData(res.trips, rep));

    if (pos.area_index == kAreaIndexAverage) {
        const float w = IM_BLEND_WGT();
        // A weight that is not finite makes NaN of an empty cell too.
        if (!std::isfinite(w)) marks.report.mark_all();
        blend(StageData(res.emis, rep), StageData(res.emis_noim, rep), kEmisLayout, marks.report, w);
        blend(StageData(res.fuel, rep), StageData(res.fuel_noim, rep), kFuelLayout, marks.report, w);
    }
}

}  // namespace zanto::engine
