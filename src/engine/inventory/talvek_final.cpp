// The finalisation of a reporting period and the report totals.
//
// Every array works on one stage slice at a time. Inside a stage an element
// block is the run of elements of one (row, table, time) cell: 165 values
// (pollutant fastest, then process) of the emission arrays, 15 of NO2, 45
// (fuel fastest, then process) of fuel; the travel and trips arrays keep the
// time index fastest, and the population has no time index.
#include "engine/inventory/talvek_final.hpp"

#include "data/defaults/fuel_content.hpp"
#include "engine/activity/area_average.hpp"
#include "core/name_tables.hpp"
#include "scenario/validation.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>

namespace zanto::engine {

namespace {

using std::size_t;

constexpr size_t kRows = kResultRows;
constexpr size_t kTables = 6;
constexpr size_t kTimes = 25;
constexpr size_t kHours = 24;

// Strides of one stage slice.
struct Layout {
    size_t elems;         // elements of one block
    size_t row_stride;    // from one row to the next
    size_t table_stride;  // from one table to the next
    size_t time_stride;   // from one time index to the next (0 without one)
    size_t times;         // time indices held
};

constexpr size_t kEmisElems = 11 * 15;
constexpr size_t kNO2Elems = 15;
constexpr size_t kFuelElems = 3 * 15;

constexpr Layout block_layout(size_t elems) {
    return {elems, elems, elems * kRows, elems * kRows * kTables, kTimes};
}
constexpr Layout kEmisLayout = block_layout(kEmisElems);
constexpr Layout kNO2Layout = block_layout(kNO2Elems);
constexpr Layout kFuelLayout = block_layout(kFuelElems);
constexpr Layout kActLayout = {1, kTimes, kTimes * kRows, 1, kTimes};
constexpr Layout kPopLayout = {1, 1, kRows, 0, 1};

constexpr size_t stage_size(const Layout& l) { return l.table_stride * kTables * (l.times); }
static_assert(ResEmisTable::count == 3 * stage_size(kEmisLayout));
static_assert(ResNO2Table::count == 3 * stage_size(kNO2Layout));
static_assert(ResFuelTable::count == 3 * stage_size(kFuelLayout));
static_assert(ResActTable::count == 3 * kTimes * kRows * kTables);
static_assert(ResPopTable::count == 3 * kRows * kTables);

constexpr size_t block_offset(const Layout& l, size_t row, size_t table, size_t time) {
    return (row - 1) * l.row_stride + (table - 1) * l.table_stride + (time - 1) * l.time_stride;
}

// Pollutant p, process q of an emission block; fuel f, process q of a fuel block.
constexpr size_t em(int p, int q) { return static_cast<size_t>(p - 1) + 11 * static_cast<size_t>(q - 1); }
constexpr size_t fu(int f, int q) { return static_cast<size_t>(f - 1) + 3 * static_cast<size_t>(q - 1); }

enum : int { kTHC = 1, kCO = 2, kEvap = 4, kSOx = 5, kPM = 6, kPb = 7, kCO2 = 10, kPollutants = 11 };
enum : int {
    kRunEx = 1, kIdleEx, kStartEx, kTotEx, kHotSoak, kRunLoss, kPdRest, kMdRest, kRestL,
    kPdDiurn, kMdDiurn, kDiurn, kTotal, kTyre, kBrake, kProcesses = 15
};
constexpr int kEvapProcesses[] = {kHotSoak, kRunLoss, kPdRest, kMdRest, kPdDiurn, kMdDiurn};

size_t row_of(VehClass v) { return static_cast<size_t>(index_value(v)); }

// ---- Element-wise helpers over one stage slice ----

void copy_stage(const float* from, float* to, size_t n) noexcept { std::copy_n(from, n, to); }

void add_stage(const float* from, float* to, size_t n) noexcept {
    for (size_t i = 0; i < n; ++i) to[i] += from[i];
}

// GAS := NCAT + CAT, then TOT := GAS + DSL + LPG, for every row and time index.
void table_totals(float* s, const Layout& l) noexcept {
    for (size_t t = 1; t <= l.times; ++t)
        for (size_t row = 1; row <= kRows; ++row) {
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
        }
}

// Each group row := the sum of its member rows, for every table and time index.
void group_rows(float* s, const Layout& l) noexcept {
    for (size_t t = 1; t <= l.times; ++t)
        for (size_t tb = 1; tb <= kTables; ++tb) {
            float* base = s + block_offset(l, 1, tb, t);
            for (const zanto::ReportGroup& g : zanto::REPORT_GROUPS()) {
                float* dst = base + (static_cast<size_t>(g.row) - 1) * l.row_stride;
                const float* first = base + (row_of(g.members.front()) - 1) * l.row_stride;
                std::copy_n(first, l.elems, dst);
                for (size_t m = 1; m < g.members.size(); ++m) {
                    const float* src = base + (row_of(g.members[m]) - 1) * l.row_stride;
                    for (size_t e = 0; e < l.elems; ++e) dst[e] += src[e];
                }
            }
        }
}

// Time index 25 := the sum of the hours 1..24.
void whole_day(float* s, const Layout& l) noexcept {
    if (l.time_stride == 1) {
        // Time fastest: one run of 25 per row and table.
        for (size_t tb = 1; tb <= kTables; ++tb)
            for (size_t row = 1; row <= kRows; ++row) {
                float* b = s + block_offset(l, row, tb, 1);
                float sum = 0.0f;
                for (size_t t = 0; t < kHours; ++t) sum += b[t];
                b[kHours] = sum;
            }
        return;
    }
    float* day = s + kHours * l.time_stride;
    std::fill_n(day, l.time_stride, 0.0f);
    for (size_t t = 0; t < kHours; ++t) add_stage(s + t * l.time_stride, day, l.time_stride);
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
void each_block(float* s, const Layout& l, F&& f) {
    for (size_t t = 1; t <= l.times; ++t)
        for (size_t tb = 1; tb <= kTables; ++tb)
            for (size_t row = 1; row <= kRows; ++row) f(s + block_offset(l, row, tb, t));
}

void emission_rules(float* s, int hc) noexcept {
    each_block(s, kEmisLayout, [hc](float* b) {
        evap_rules(b, hc);
        exhaust_and_totals(b, hc);
    });
}

void no2_rules(float* s) noexcept {
    each_block(s, kNO2Layout, [](float* b) {
        b[kTotEx - 1] = b[kRunEx - 1] + b[kIdleEx - 1] + b[kStartEx - 1];
    });
}

void fuel_rules(float* s) noexcept {
    each_block(s, kFuelLayout, [](float* b) {
        for (int f = 1; f <= 3; ++f) b[fu(f, kTotEx)] = b[fu(f, kRunEx)] + b[fu(f, kIdleEx)] + b[fu(f, kStartEx)];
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
    int fuel;                   // fuel written: 1 petrol, 2 diesel, 3 LPG
    data::SulfurColumn column;  // sulfur column
    Fuel mix_fuel;              // the sulfur-region share used
    float sulfur_factor;
    bool lead;                  // lead from the fuel, else zero
    bool diesel;                // fuel from CO2 alone
};
constexpr FuelRule kFuelRules[] = {
    {kTabNonCat, 1, data::SulfurColumn::NonCatPetrol, Fuel::Petrol, kSulfurFactorPetrol, true, false},
    {kTabCat, 1, data::SulfurColumn::CatPetrol, Fuel::Petrol, kSulfurFactorPetrol, false, false},
    {kTabDiesel, 2, data::SulfurColumn::Diesel, Fuel::Diesel, kSulfurFactorDiesel, false, true},
    {kTabLPG, 3, data::SulfurColumn::CatPetrol, Fuel::Petrol, kSulfurFactorPetrol, false, false},
};

// Thousand litres of the fuel of one process from its emissions.
float fuel_of(const float* e, int q, bool diesel) noexcept {
    const float co2 = e[em(kCO2, q)];
    if (diesel) return co2 * kDieselFuelFactor / 1000.0f / kTonnesPerShortTon * kLitresPerGallon;
    const float cb = kCarbonWtCO2 * co2 + kCarbonWtCO * e[em(kCO, q)] + kCarbonWtTHC * e[em(kTHC, q)];
    return cb * kPetrolFuelFactor / 1000.0f / kTonnesPerShortTon * kLitresPerGallon;
}

void fuel_sox_lead(int cal_year) noexcept {
    InvResultsRec& res = InvResults();
    float* const emis[2] = {StageData(res.emis, ResultStage::Area), StageData(res.emis_noim, ResultStage::Area)};
    float* const fuel[2] = {StageData(res.fuel, ResultStage::Area), StageData(res.fuel_noim, ResultStage::Area)};
    const int y = data::ClampFuelYear(cal_year);
    const Area1FuelTable& mix = SULFUR_MIX_FRAC();
    for (const FuelRule& rule : kFuelRules) {
        const float f = mix(rule.mix_fuel);
        const float sulfur =
            (data::SULFUR_PPM_A(rule.column, y) * f + data::SULFUR_PPM_B(rule.column, y) * (1.0f - f)) *
            rule.sulfur_factor;
        const float lead = data::LEAD_CONTENT(y) * kLeadFactor;
        const size_t tb = static_cast<size_t>(rule.table);
        for (size_t t = 1; t <= kTimes; ++t)
            for (size_t row = 1; row <= kRows; ++row) {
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
                        for (int other = 1; other <= 3; ++other)
                            if (other != rule.fuel) fb[v][fu(other, q)] = 0.0f;
                for (int v = 0; v < 2; ++v)
                    for (int q = 1; q <= kProcesses; ++q)
                        e[v][em(kPb, q)] = rule.lead ? fb[v][fu(rule.fuel, q)] * lead / kLitresPerGallon : 0.0f;
                for (int v = 0; v < 2; ++v)
                    for (int q = 1; q <= kProcesses; ++q)
                        e[v][em(kSOx, q)] = fb[v][fu(rule.fuel, q)] * sulfur / kLitresPerGallon;
            }
    }
}

// ---- Stage moves of all nine arrays ----

template <class Op>
void each_array(Op&& op) {
    InvResultsRec& r = InvResults();
    op(r.emis);
    op(r.emis_noim);
    op(r.no2);
    op(r.no2_noim);
    op(r.fuel);
    op(r.fuel_noim);
    op(r.vkt);
    op(r.trips);
    op(r.pop);
}

void copy_stage_all(ResultStage from, ResultStage to) {
    each_array([=](auto& table) {
        using T = std::remove_reference_t<decltype(table)>;
        copy_stage(StageData(table, from), StageData(table, to), T::count / 3);
    });
}

void add_stage_all(ResultStage from, ResultStage to) {
    each_array([=](auto& table) {
        using T = std::remove_reference_t<decltype(table)>;
        add_stage(StageData(table, from), StageData(table, to), T::count / 3);
    });
}

void blend(float* with_im, const float* without_im, size_t n, float w) noexcept {
    const float rest = 1.0f - w;
    for (size_t i = 0; i < n; ++i) with_im[i] = w * with_im[i] + rest * without_im[i];
}

}  // namespace

void Report_Totals(const scenario::ScenRec& scen) {
    InvResultsRec& res = InvResults();
    constexpr ResultStage rep = ResultStage::Report;
    const int hc = species_of(scen);
    float* emis = StageData(res.emis, rep);
    float* emis_noim = StageData(res.emis_noim, rep);
    float* no2 = StageData(res.no2, rep);
    float* no2_noim = StageData(res.no2_noim, rep);
    float* fuel = StageData(res.fuel, rep);
    float* fuel_noim = StageData(res.fuel_noim, rep);

    // Evaporative THC, process totals and the species totals.
    emission_rules(emis, hc);
    emission_rules(emis_noim, hc);
    no2_rules(no2);
    no2_rules(no2_noim);
    fuel_rules(fuel);
    fuel_rules(fuel_noim);

    // Table totals, then the group rows: with I/M, then without.
    table_totals(emis, kEmisLayout);
    table_totals(fuel, kFuelLayout);
    table_totals(no2, kNO2Layout);
    group_rows(emis, kEmisLayout);
    group_rows(fuel, kFuelLayout);
    group_rows(no2, kNO2Layout);
    table_totals(emis_noim, kEmisLayout);
    table_totals(fuel_noim, kFuelLayout);
    table_totals(no2_noim, kNO2Layout);
    group_rows(emis_noim, kEmisLayout);
    group_rows(fuel_noim, kFuelLayout);
    group_rows(no2_noim, kNO2Layout);

    // Travel, trips and population.
    for (float* s : {StageData(res.vkt, rep), StageData(res.trips, rep)}) {
        table_totals(s, kActLayout);
        group_rows(s, kActLayout);
    }
    float* pop = StageData(res.pop, rep);
    table_totals(pop, kPopLayout);
    group_rows(pop, kPopLayout);
}

void Talvek_Final(const scenario::ScenRec& scen, const RunPosition& pos) {
    InvResultsRec& res = InvResults();
    if (pos.area_index < 1) {
        copy_stage_all(ResultStage::Total, ResultStage::Report);
    } else {
        fuel_sox_lead(pos.cal_year);
        add_stage_all(ResultStage::Area, ResultStage::Total);
        copy_stage_all(ResultStage::Area, ResultStage::Report);
    }

    Report_Totals(scen);

    constexpr ResultStage rep = ResultStage::Report;
    float* vkt = StageData(res.vkt, rep);
    for (size_t i = 0; i < ResActTable::count / 3; ++i) vkt[i] *= kKmPerMile;

    whole_day(StageData(res.emis, rep), kEmisLayout);
    whole_day(StageData(res.emis_noim, rep), kEmisLayout);
    whole_day(StageData(res.no2, rep), kNO2Layout);
    whole_day(StageData(res.no2_noim, rep), kNO2Layout);
    whole_day(StageData(res.fuel_noim, rep), kFuelLayout);
    whole_day(StageData(res.fuel, rep), kFuelLayout);
    whole_day(vkt, kActLayout);
    whole_day(StageData(res.trips, rep), kActLayout);

    if (pos.area_index == kAreaIndexAverage) {
        const float w = IM_BLEND_WGT();
        blend(StageData(res.emis, rep), StageData(res.emis_noim, rep), ResEmisTable::count / 3, w);
        blend(StageData(res.fuel, rep), StageData(res.fuel_noim, rep), ResFuelTable::count / 3, w);
    }
}

}  // namespace zanto::engine
