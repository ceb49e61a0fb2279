// The weighted model-year activity file: header, accumulation of the exhaust
// technology groups and the rows of a vehicle class (see the header).
#include "reports/inventory/wt_file.hpp"

#include "core/messages.hpp"
#include "core/options.hpp"
#include "core/run_position.hpp"
#include "core/text.hpp"
#include "core/units.hpp"
#include "data/step_trace.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/activity/population_steps.hpp"
#include "engine/factors/tg_slots.hpp"
#include "reports/report_output.hpp"
#include "scenario/areas.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/selections.hpp"

#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace zanto::reports {

// The report writes the engine's results, named as the engine names them.
using namespace engine;

namespace {

constexpr std::string_view kRoutine = "Print_Wt";
// The first and last model year and the class count repeat the bounds of WtTable (1965..2040,
// 1..21). The range tests below rely on them to keep indexes inside the tables, so both places
// must change together.
constexpr int kFirstModelYear = 1965;
constexpr int kLastModelYear = 2040;
constexpr int kMaxAge = 45;
constexpr int kClassCount = 21;
using units::kKmPerMile;
// The area odometer is held in 10,000 miles.
constexpr float kKmPer10kMiles = 16093.44f;
// In the odometer's unit of 10,000 miles, so 0.001 is 10 miles. At or below it the accrual stays
// 0.
constexpr float kOdometerFloor = 0.001f;

bool efor() { return option_flags().is_set(OptionFlag::EFOR); }

std::string trimmed(std::string_view s) { return std::string(Trim(s)); }

// Population, VKT and trips are summed with +=, so they must start from 0 in a new area. Clearing
// the other two as well makes a category that no group reaches print 0 instead of the previous
// area's figures.
void zero_all() {
    WtAccRec& w = WtAcc();
    for (WtTable* t : {&w.pop, &w.vkt, &w.trips, &w.accrual, &w.odometer}) t->fill(0.0f);
}

// One labelled header line of either layout; `value` already formatted.
void header_line(ReportLine& l, std::string_view fixed_label, std::string_view tab_label, std::string_view value) {
    // The tab label gets its separator here, while the fixed label already ends in the blank
    // before the value.
    if (efor()) l.text(tab_label).ch('\t').text(value);
    else l.ch(' ').text(fixed_label).text(value);
    l.write();
}

void stage_header(const scenario::ScenRec& scen, const RunPosition& pos, int lowest, int highest) {
    zero_all();
    const std::string area = trimmed(scenario::AreaNameArgs(pos.area_type, pos.area_number, -1));
    const std::string sub_area = scenario::IsAreaMethodAvgOrCounty(scen)
                                     ? std::string("Average")
                                     : trimmed(scenario::AreaNameArgs(pos.area_type, pos.area_number, pos.sub_area));
    const std::string program =
        std::string(TrimRight(scenario::ProgramName())) + " " + std::string(TrimRight(scenario::MakeRptTitle(scen)));
    const bool tabs = efor();

    ReportLine l(kWtUnit, kRoutine);
    if (!tabs) l.ch(' ');
    l.text(std::string(79, '-')).write();
    header_line(l, "Calendar Year: ", "Calendar Year:", EditI(pos.cal_year, 4));
    if (tabs) {
        l.text("Model Years:\t").text(EditI(lowest, 4)).text("\tto\t").text(EditI(highest, 4)).write();
    } else {
        l.text("   Model Years: ").text(EditI(lowest, 4)).text(" to ").text(EditI(highest, 4)).write();
    }
    header_line(l, "        Title: ", "Title:", TrimRight(scen.title));
    header_line(l, "         Area: ", "Area:", area);
    header_line(l, "      SubArea: ", "SubArea:", sub_area);
    header_line(l, "      Program: ", "Program:", program);
    header_line(l, "     Run Date: ", "Run Date:", pos.stamp_text());
    if (!tabs) l.ch(' ');
    l.write();
    // Both heading lines come from the same table as the rows, so headings and values keep the
    // same order and widths.
    for (int line = 0; line < 2; ++line) {
        for (const WtColumn& c : kWtColumns) {
            if (tabs) {
                // The address comparison recognises the first column, so tabs stand between
                // columns and none leads the line.
                if (&c != kWtColumns) l.ch('\t');
                l.text(c.tab_head[line]);
            } else {
                l.blanks(static_cast<std::size_t>(c.lead)).a(c.head[line], static_cast<std::size_t>(c.width));
            }
        }
        l.write();
    }
}

// The technology group matters for petrol alone, where its catalyst flag separates NCAT (flag 1)
// from CAT. For diesel and LPG the fuel decides.
WtTech category_of(int fuel, int group) {
    switch (fuel) {
        case 1: return engine::TG_CatFlagById(Pollutant::THC, group) == 1 ? WtTech::NCAT : WtTech::CAT;
        case 2: return WtTech::DSL;
        case 3: return WtTech::LPG;
        default: return WtTech::NCAT;
    }
}

void stage_accumulate(const RunPosition& pos) {
    // The age from the years: the run's step keeps its age within the tables
    // (45), while the oldest model year it visits may be 46 years old.
    const int y = pos.model_year;
    // The calendar year's own model year has age 1. In 2020, model year 1976 has age 45 and is
    // kept, while 1975 has age 46 and is skipped.
    const int a = pos.cal_year - y + 1;
    if (a < 1 || a > kMaxAge) return;
    // The area tables hold fuels 1..3 only; the run gives no group another.
    if (!IsFuel(pos.fuel) || index_value(pos.veh_class) < 1 || index_value(pos.veh_class) > kClassCount || y < kFirstModelYear ||
        y > kLastModelYear || pos.tg_slot < 1 || pos.tg_slot > engine::kTgSlotCount)
        return;
    const VehClass v = pos.veh_class;
    const Fuel f = pos.fuel;
    const WtTech tech = category_of(index_value(pos.fuel), pos.tg);
    // The slot's percentage is divided by the fuel's share of the same model year and class,
    // giving the group's part within its fuel. That matches the activity tables read below, which
    // are already split by fuel.
    const float w = WtWeight(engine::TG_SLOTS().exh.frac(pos.tg_slot), engine::TG_FUEL_FRAC_EXH()(f, y, v));

    // The first model year also carries every older vehicle up to age 45.
    const Age age = index_from<Age>(a);
    float pop = 0.0f;
    float vkt = 0.0f;
    float trips = 0.0f;
    // Other model years take a single age. For 1965 in calendar year 2005 the loop runs from age
    // 41 through 45, and the whole sum gets the weight of model year 1965.
    for (Age k : index_range(age, y == kFirstModelYear ? kLastAge : age)) {
        pop += engine::AREA1_POP()(k, v, f);
        vkt += engine::AREA1_VKT()(kDayHour, k, v, f);
        trips += engine::AREA1_STARTS()(k, kDayHour, v, f);
    }
    vkt *= kKmPerMile;
    WtAccRec& acc = WtAcc();
    // Several groups can fall in one category, so their weighted parts are added up.
    acc.pop(tech, v, y) += pop * w;
    acc.vkt(tech, v, y) += vkt * w;
    acc.trips(tech, v, y) += trips * w;

    const float odo = engine::AREA1_ODO()(age, f, v);
    float accrual = 0.0f;
    // The accrual is the odometer's growth over one year of age. Readings of 3.8 and then 5.0 give
    // 1.2, or about 19,312 km. The first age has no earlier entry to subtract, so its whole
    // odometer counts.
    if (odo > kOdometerFloor)
        accrual = (age == kFirstAge ? odo : odo - engine::AREA1_ODO()(prev_index(age), f, v)) * kKmPer10kMiles;
    // Accrual and odometer are per vehicle and do not depend on the group, so they are assigned
    // without the weight. Adding them would multiply them by the number of groups in the category.
    acc.accrual(tech, v, y) = accrual;
    acc.odometer(tech, v, y) = odo * kKmPer10kMiles;
}

// One column of a row, in the tab-separated form or the fixed one: each
// column of the layout is put by its own instance, as if written out by hand.
template <bool kTabs, std::size_t I>
void put_column(ReportLine& l, const WtAccRec& acc, const RunPosition& pos, WtTech tech, int model_year) {
    // The column is a compile-time constant, so the if constexpr tests below keep just the code
    // for its kind and layout.
    constexpr const WtColumn& c = kWtColumns[I];
    if constexpr (kTabs) {
        if constexpr (I > 0) l.ch('\t');
    } else if constexpr (c.lead > 0) {
        l.blanks(static_cast<std::size_t>(c.lead));
    }
    if constexpr (c.field == WtField::Tech) {
        if constexpr (kTabs) l.text(WtTechCode(tech));
        else l.text(WtTechCode(tech), static_cast<std::size_t>(c.width));
    } else if constexpr (c.field == WtField::Quantity) {
        // The member pointer picks the accumulated table. It is null for key columns, which never
        // compile this branch.
        const float value = (acc.*c.quantity)(tech, pos.veh_class, model_year);
        if constexpr (kTabs) {
            // The tab form has no field width, so the value is checked for being finite before it
            // is turned into text.
            RequireFinite(kWtUnit, value, c.name(), kRoutine);
            l.text(RealToTextF(value, std::nullopt, "0"));
        } else {
            l.f(value, c.width, c.decimals, c.name());
        }
    } else {
        // A key field that is neither the calendar year nor the class takes the model year.
        const int key = c.field == WtField::CalYear    ? pos.cal_year
                        : c.field == WtField::VehClass ? index_value(pos.veh_class)
                                                       : model_year;
        if constexpr (kTabs) l.text(IntToText(key));
        else l.i(key, c.width, c.name());
    }
}

// The comma fold runs left to right, which puts the columns out in table order before the line is
// written.
template <bool kTabs, std::size_t... I>
void put_row(ReportLine& l, const RunPosition& pos, WtTech tech, int model_year, std::index_sequence<I...>) {
    const WtAccRec& acc = WtAcc();
    (put_column<kTabs, I>(l, acc, pos, tech, model_year), ...);
    l.write();
}

// One row of the class: each column of the layout in turn.
void row(ReportLine& l, bool tabs, const RunPosition& pos, WtTech tech, int model_year) {
    // The sequence takes its length from the table, so a column added there reaches the rows
    // without a change here.
    constexpr auto columns = std::make_index_sequence<std::size(kWtColumns)>{};
    if (tabs) put_row<true>(l, pos, tech, model_year, columns);
    else put_row<false>(l, pos, tech, model_year, columns);
}

// Rows run by category, then by ascending model year. A selected year without activity still gets
// its row, with zeros.
void stage_rows(const scenario::ScenRec& scen, const RunPosition& pos, int lowest, int highest) {
    // The class indexes the accumulators, so one outside the range is reported and left before
    // anything is written, including the separating line.
    if (index_value(pos.veh_class) < 1 || index_value(pos.veh_class) > kClassCount) {
        ErrorMsg(kRoutine, "Vehicle class " + IntToText(index_value(pos.veh_class)) + " is outside 1-21: no rows written to \"" +
                               UnitFileName(kWtUnit) + "\".");
        return;
    }
    const bool tabs = efor();
    ReportLine l(kWtUnit, kRoutine);
    l.ch(' ').write();
    for (WtTech tech : index_range(WtTech::NCAT, WtTech::LPG)) {
        for (int y = lowest; y <= highest; ++y) {
            // The range test must come first, because the selection is indexed by the year.
            if (!scen.myr.in_range(y) || !scen.myr(y)) continue;
            row(l, tabs, pos, tech, y);
        }
    }
}

}  // namespace

std::string_view WtTechCode(WtTech tech) {
    switch (tech) {
        case WtTech::NCAT: return "NCAT";
        case WtTech::CAT: return "CAT";
        case WtTech::DSL: return "DSL";
        case WtTech::LPG: return "LPG";
    }
    return "";
}

// One object, built at the first call and kept until the program ends, carries the sums from one
// stage call to the next.
WtAccRec& WtAcc() {
    static WtAccRec acc;
    return acc;
}

float WtWeight(float slot_percent, float fuel_share) noexcept {
    // The negated test also catches a NaN share, which a test for <= 0 would let through. With 30
    // percent and a share of 0.6 the result is 0.5.
    if (!(fuel_share > 0.0f)) return 0.0f;
    return slot_percent / fuel_share / 100.0f;
}

}  // namespace zanto::reports

namespace zanto::reports {

using scenario::ScenRec;

// The calls share nothing but the accumulators and the position. AreaHeader must precede an area's
// first TechGroup, and ClassRows must follow the last group of its class. Writing the rows does
// not clear the sums, so running a class's groups twice within an area would double its
// population, VKT and trips.
void Print_Wt(WtStage stage, ScenRec& scen, RunPosition& pos) {
    data::TraceStep("Print_Wt", index_value(stage));
    int lowest = 0;
    int highest = 0;
    int count = 0;
    // The range is worked out anew at each call from the position's calendar year, so header and
    // rows agree as long as that year and the selection stay the same.
    scenario::Get_MYr_Range_ForCYr(scen.myr, pos.cal_year, lowest, highest, count);
    switch (stage) {
        case WtStage::AreaHeader: reports::stage_header(scen, pos, lowest, highest); break;
        case WtStage::TechGroup: reports::stage_accumulate(pos); break;
        case WtStage::ClassRows: reports::stage_rows(scen, pos, lowest, highest); break;
    }
}

}  // namespace zanto::reports
