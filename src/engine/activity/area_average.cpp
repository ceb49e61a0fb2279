// The area averages of a step (see the header), and the speed-fraction dumps
// that the "TEST" and "SFRA" options switch on.
#include "engine/activity/area_average.hpp"

#include "core/checked_output.hpp"
#include "core/messages.hpp"
#include "core/options.hpp"
#include "core/text.hpp"
#include "data/activity.hpp"
#include "data/climate_tables.hpp"
#include "data/step_trace.hpp"
#include "engine/activity/pop_common.hpp"
#include "engine/factors/speed_bins.hpp"
#include "engine/activity/speed_fractions.hpp"
#include "scenario/areas.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/wis_apply.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

namespace zanto::engine {

namespace {

constexpr int kUnitAfterLookup = 8385;
constexpr int kUnitAfterEdit = 8386;
constexpr int kUnitWeighted = 8387;
constexpr int kUnitNormalised = 8388;
constexpr int kUnitAfterOverwrite = 8389;
constexpr std::size_t kDumpLineLength = 1024;
// The hours and ages of one class and fuel, the block the area tables keep
// together (travel, starts and idle time alike).
constexpr std::size_t kHourAgeBlock = Area1VktTable::stride(2);
static_assert(kHourAgeBlock == Area1HourAgeTable::stride(2));
// The per-sub-area area factor: no data give it a value, so every entry is 0.
constexpr float kAreaFactor[70] = {};

bool speed_dumps_on() { return OptionIsSet(OptionFlag::TEST) || OptionIsSet(OptionFlag::SFRA); }

std::string int_field(int v) { return std::string(Trim(IntToText(v))); }
std::string real_field(float v) { return v == 0.0f ? std::string("0") : std::string(Trim(RealToTextF(v))); }

// The bin count of a stored row and the sum of its bins.
int row_bins(const float* row) { return SpeedBinCount(static_cast<int>(std::lround(row[kSpeedCodeCell - 1]))); }
float row_sum(const float* row, int n) {
    float s = 0.0f;
    for (int b = 0; b < n; ++b) s += row[b];
    return s;
}
void append_bins(std::string& line, const float* row, int n) {
    for (int b = 0; b < n; ++b) {
        line += '\t';
        line += real_field(row[b]);
    }
}

// The sub-area's rows right after the lookup, with the column line once per
// program run.
void dump_after_lookup(SubArea sub_area) {
    static bool header_written = false;
    // Written as every dump is: a failed write fails the input file.
    const auto line_out = [](std::string_view text) { CheckedWriteLine(kUnitAfterLookup, text, "Area_Average"); };
    if (!header_written) {
        line_out("In Area_Average After Normalization in Get_Sfrac");
        std::string cols = "Area\tVeh\tPer\tGrade\tN\tSum";
        for (int b = 1; b <= 18; ++b) cols += (b < 10 ? "\tBin0" : "\tBin") + int_field(b);
        line_out(cols);
        header_written = true;
    }
    const SpdFracSubTable& sf = SPDFRAC_SUB();
    for (VehClass v : kVehClasses)
        for (Hour h : kDayHours)
            for (int g = 1; g <= kSpeedGrades; ++g) {
                const float* row = &sf(1, h, v, g, sub_area);
                const int n = row_bins(row);
                std::string line = int_field(index_value(sub_area)) + '\t' + int_field(index_value(v)) + '\t' +
                                   int_field(index_value(h)) + '\t' +
                                   int_field(g) + '\t' + int_field(n) + '\t' + real_field(row_sum(row, n));
                append_bins(line, row, n);
                if (line.size() > kDumpLineLength) line.resize(kDumpLineLength);
                line_out(line);
            }
}

void dump_hour(int unit, std::string_view title, VehClass v, Hour h) {
    for (int g = 1; g <= kSpeedGrades; ++g) DumpSpeedFracs(unit, title, v, h, g);
}

void dump_class(int unit, std::string_view title, VehClass v) {
    for (Hour h : kDayHours) dump_hour(unit, title, v, h);
}

void add_block(float* into, const float* from, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) into[i] += from[i];
}

// Season codes 1..12 of the months, and every season slot.
Season month(int m) { return index_from<Season>(m); }
constexpr IndexRange<Season> kSeasonSlots = index_range(Season::Jan, Season::Annual);

// The class's bins of one hour over the three grades, normalised to sum 1.
void normalise_speed_fracs(VehClass v, Hour h) {
    SpdFracAvgTable& avg = SPDFRAC_AVG();
    float sum = 0.0f;
    for (int g = 1; g <= kSpeedGrades; ++g) sum += row_sum(&avg(1, h, v, g), kSpeedBinsMax);
    for (int g = 1; g <= kSpeedGrades; ++g) {
        float* row = &avg(1, h, v, g);
        for (int b = 0; b < kSpeedBinsMax; ++b) row[b] = sum > 0.0f ? row[b] / sum : 0.0f;
    }
}

std::span<float> weather_row(scenario::AreaAvgWeather kind, int index) {
    AreaAverages& a = Area1();
    switch (kind) {
        case scenario::AreaAvgWeather::Temperature:
        case scenario::AreaAvgWeather::Humidity: {
            if (index < 1 || index > 15) return {};
            Area1DiurnalTable& t = kind == scenario::AreaAvgWeather::Temperature ? a.temp : a.rh;
            return {&t(kFirstHour, index_from<Season>(index)), 24};
        }
        case scenario::AreaAvgWeather::Rvp:
            if (index < 1965 || index > 2040) return {};
            return {&a.rvp(Season::Jan, index), 15};
    }
    return {};
}

[[maybe_unused]] const bool weather_access_installed = (Install_Area1_Weather_Access(), true);

}  // namespace

AreaAverages& Area1() {
    static AreaAverages a;
    return a;
}

void Install_Area1_Weather_Access() { scenario::area_avg_weather_hook() = weather_row; }

int FUEL_SEASON_CLASS(int m, int d) noexcept {
    if (m < 1 || m > 12 || d < 1 || d > 69) return 1;
    auto in = [d](int lo, int hi) { return d >= lo && d <= hi; };
    int last_spring = 0;  // months 1..last_spring are winter fuel
    int first_autumn = 13;  // months first_autumn..12 are winter fuel
    if (in(1, 3)) {
        last_spring = 4, first_autumn = 10;
    } else if (d == 4 || in(19, 26)) {
        last_spring = 5, first_autumn = 10;
    } else if (in(5, 15) || in(27, 37) || in(39, 42) || in(44, 55)) {
        last_spring = 4, first_autumn = 11;
    } else if (in(16, 18) || d == 56 || d == 57) {
        last_spring = 5, first_autumn = 11;
    } else if (d == 38 || in(58, 69)) {
        last_spring = 3, first_autumn = 11;
    }
    return (m <= last_spring || m >= first_autumn) ? 2 : 1;
}

void Get_Cross_Activity(SubArea sub_area, AreaAgePop& pop, Area1VktTable& vkt, Area1HourAgeTable& starts) {
    const auto& all_pop = data::ALL_AREA_AGE_POP();
    const auto& all_vkt = data::AREA_VKT();
    const auto& all_starts = data::AREA_STARTS();
    constexpr std::size_t kPop = AreaAgePop::size();
    constexpr std::size_t kVkt = Area1VktTable::size();
    constexpr std::size_t kStarts = Area1HourAgeTable::size();
    if (!OptionIsSet(OptionFlag::CROS)) {
        std::copy_n(&all_pop(kFirstAge, VehClass::PC, Fuel::Petrol, sub_area), kPop, pop.data());
        std::copy_n(&all_vkt(kFirstHour, kFirstAge, VehClass::PC, Fuel::Petrol, sub_area), kVkt, vkt.data());
        std::copy_n(&all_starts(kFirstAge, kFirstHour, VehClass::PC, Fuel::Petrol, sub_area), kStarts, starts.data());
        return;
    }
    pop.zero();
    vkt.zero();
    starts.zero();
    const auto& w = data::AREA_AVG_WEIGHT();
    for (SubArea j : kSubAreas)
        for (VehClass v : kVehClasses) {
            const float x = w(j, v, sub_area);
            if (x == 0.0f) continue;
            for (Fuel fu : kFuelSlots) {
                for (Age g : kVehAges) pop(g, v, fu) += x * all_pop(g, v, fu, j);
                const float* tv = &all_vkt(kFirstHour, kFirstAge, v, fu, j);
                float* to_v = &vkt(kFirstHour, kFirstAge, v, fu);
                for (std::size_t i = 0; i < kHourAgeBlock; ++i) to_v[i] += x * tv[i];
                const float* ts = &all_starts(kFirstAge, kFirstHour, v, fu, j);
                float* to_s = &starts(kFirstAge, kFirstHour, v, fu);
                for (std::size_t i = 0; i < kHourAgeBlock; ++i) to_s[i] += x * ts[i];
            }
        }
}

namespace {

// The list positions a step averages over: the whole loop list, or for By-Area
// the step's own position (none when it is not a list position).
struct ListPositions {
    int first = 1;
    int last = 0;
};
ListPositions step_positions(const scenario::AreaLoopListRec& list, const RunPosition& step, bool whole_area) {
    if (whole_area) return {1, list.count};
    return {step.area_index, (step.area_index >= 1 && step.area_index <= list.count) ? step.area_index : 0};
}

// Clears every sum of the area and the area's speed fractions.
void clear_area_sums(AreaAverages& A) {
    A.sub56 = false;
    A.vkt.zero();
    A.starts.zero();
    A.pop_aux.zero();
    A.pop_extra.zero();
    A.pop.zero();
    A.idle_per_start.zero();
    A.fuel_season.zero();
    A.factor = 0.0f;
    A.region_share.zero();
    A.sub56_share = 0.0f;
    A.odo_sum.zero();
    A.odo_avg_sum.zero();
    A.temp.zero();
    A.rh.zero();
    A.rvp.zero();
    SPDFRAC_AVG().zero();
}

// The activity blocks of one sub-area: kept between calls so that the area
// step allocates nothing.
struct SubAreaBlocks {
    AreaAgePop pop;
    Area1VktTable vkt;
    Area1HourAgeTable starts;
};
SubAreaBlocks& sub_area_blocks() {
    static SubAreaBlocks b;
    return b;
}

// Travel of all classes and ages: by hour 1..24 and the day (slot 25) over
// all fuels, and the day by fuel.
struct TravelWeights {
    float by_hour[kDaySlot] = {};
    float by_fuel[kFuelCount] = {};
    float& hour(Hour h) noexcept { return by_hour[index_value(h) - 1]; }
    float hour(Hour h) const noexcept { return by_hour[index_value(h) - 1]; }
    float day() const noexcept { return hour(kDayHour); }
    float& fuel(Fuel f) noexcept { return by_fuel[index_value(f) - 1]; }
};
TravelWeights travel_weights(const Area1VktTable& vkt) {
    TravelWeights w;
    for (VehClass v : kVehClasses)
        for (Age g : kVehAges) {
            for (Hour h : kHourSlots) w.hour(h) += vkt(h, g, v, Fuel::All);
            for (Fuel f : kFuels) w.fuel(f) += vkt(kDayHour, g, v, f);
        }
    return w;
}

// The sub-area's speed fractions looked up, with the classes' edits.
void look_up_speed_fracs(scenario::ScenRec& scen, RunPosition& step, RunPosition& own, SubArea a) {
    Get_SFrac(scen, step, a);
    if (speed_dumps_on()) dump_after_lookup(a);
    for (VehClass v : kVehClasses) {
        own.veh_class = v;
        if (scenario::WIS_FindForArea(scen, own, 7) && speed_dumps_on())
            dump_class(kUnitAfterEdit, "In Area_Average AreaSpdFrc AFTER PutCalc1", v);
    }
}

// The sub-area's population, travel and starts, taken into its blocks and
// added to the area's.
void add_activity(AreaAverages& A, SubArea a, SubAreaBlocks& b) {
    Get_Cross_Activity(a, b.pop, b.vkt, b.starts);
    add_block(A.pop.data(), b.pop.data(), AreaAgePop::size());
    add_block(A.vkt.data(), b.vkt.data(), Area1VktTable::size());
    add_block(A.starts.data(), b.starts.data(), Area1HourAgeTable::size());
    add_block(A.pop_extra.data(), &data::AREA_AGE_POP_C()(kFirstAge, VehClass::PC, Fuel::Petrol, a), AreaAgePop::size());
    add_block(A.pop_aux.data(), &data::AREA_AGE_POP_B()(kFirstAge, VehClass::PC, Fuel::Petrol, a), AreaAgePop::size());
}

// The sub-area's odometers of the model's classes, weighted by its population.
void add_odometers(AreaAverages& A, SubArea a, const AreaAgePop& pop) {
    const auto& odo = data::ODO_AGE();
    const auto& odo_avg = data::ODO_AGE_VKTW();
    for (VehClass v : kModelClasses) {
        float pv = 0.0f;
        for (Age g : kVehAges) pv += pop(g, v, Fuel::All);
        for (Fuel fu : kFuels)
            for (Age g : kVehAges) A.odo_sum(g, fu, v) += pv * odo(g, fu, v, a);
        for (Age g : kVehAges) A.odo_avg_sum(g, v) += pv * odo_avg(g, v, a);
    }
}

// The sub-area's temperatures, humidities and speed fractions, hour by hour,
// weighted by its travel.
void add_weather_and_speeds(AreaAverages& A, SubArea a, const Area1VktTable& vkt, const TravelWeights& w) {
    SpdFracAvgTable& avg_sf = SPDFRAC_AVG();
    const auto& sf = SPDFRAC_SUB();
    for (Hour h : kDayHours) {
        if (a != kSpareSlot) {
            for (Season se : kSeasonSlots) {
                A.temp(h, se) += w.hour(h) * data::TEMP_PROFILE()(h, se, a);
                A.rh(h, se) += w.hour(h) * data::RH_PROFILE()(h, se, a);
            }
        }
        for (VehClass v : kVehClasses) {
            float whv = 0.0f;
            for (Age g : kVehAges) whv += vkt(h, g, v, Fuel::All);
            if (whv == 0.0f) continue;
            for (int gr = 1; gr <= kSpeedGrades; ++gr) {
                float* to = &avg_sf(1, h, v, gr);
                const float* from = &sf(1, h, v, gr, a);
                for (int b = 0; b < kSpeedBinsMax; ++b) to[b] += whv * from[b];
            }
        }
    }
}

// The sub-area's idle events per start by class and fuel, weighted by its population.
void add_idle_per_start(AreaAverages& A, SubArea a, const AreaAgePop& pop) {
    const auto& ips = data::CLASS_FUEL_FACTOR();
    for (VehClass v : kVehClasses)
        for (Fuel fu : kFuels) {
            float pvf = 0.0f;
            for (Age g : kVehAges) pvf += pop(g, v, fu);
            A.idle_per_start(fu, v) += pvf * ips(fu, v, a);
        }
}

// The sub-area's vapour pressures and fuel season, weighted by its travel
// (the day, and the petrol day).
void add_rvp_and_fuel_season(AreaAverages& A, SubArea a, int season, TravelWeights& w) {
    if (a == kSpareSlot) return;
    const float* rvp = &data::RVP_TABLE()(Season::Jan, 1965, a);
    float* to = A.rvp.data();
    for (std::size_t i = 0; i < Area1RvpTable::size(); ++i) to[i] += w.day() * rvp[i];
    const float petrol = w.fuel(Fuel::Petrol);
    if (season >= 1 && season <= 12) {
        A.fuel_season(month(season)) += petrol * static_cast<float>(FUEL_SEASON_CLASS(season, index_value(a)));
    } else if (season == 13) {
        A.fuel_season(Season::NA13) = 1.0f;
    } else if (season == 14) {
        A.fuel_season(Season::NA14) = 2.0f;
    } else if (season == 15) {
        for (int m = 1; m <= 12; ++m)
            A.fuel_season(month(m)) += petrol * static_cast<float>(FUEL_SEASON_CLASS(m, index_value(a)));
    }
}

// The sub-area's travel toward the share of sub-areas 5 and 6 and toward the
// region's shares by fuel.
void add_region_shares(AreaAverages& A, int a, TravelWeights& w) {
    if (a == 5 || a == 6) {
        A.sub56 = true;
        A.sub56_share += w.day();
    }
    if (scenario::SubAreaMember(a, scenario::kColBasin) == 15 || scenario::SubAreaMember(a, scenario::kColCounty) == 56)
        for (Fuel f : kFuels) A.region_share(f) += w.fuel(f);
}

// Each hour's temperature and humidity divided by the hour's travel.
void normalise_weather(AreaAverages& A, const TravelWeights& area) {
    for (Hour h : kDayHours) {
        const float d = std::max(1.0f, area.hour(h));
        for (Season s : kSeasonSlots) {
            A.temp(h, s) /= d;
            A.rh(h, s) /= d;
        }
    }
}

// Each class's speed fractions normalised hour by hour, their speed codes from
// the first sub-area, then the classes' overwriting edits.
void finish_speed_fracs(scenario::ScenRec& scen, RunPosition& own, SubArea first_sub) {
    SpdFracAvgTable& avg_sf = SPDFRAC_AVG();
    const auto& sf = SPDFRAC_SUB();
    for (VehClass v : kVehClasses) {
        for (Hour h : kDayHours) {
            if (speed_dumps_on())
                dump_hour(kUnitWeighted, "In Area_Average VKT*SFRAC Calc Portion of Area_SpdFrc", v, h);
            normalise_speed_fracs(v, h);
            if (speed_dumps_on()) dump_hour(kUnitNormalised, "In Area_Average AFTER normalizing", v, h);
        }
        if (first_sub != kNoSubArea)
            for (Hour h : kDayHours)
                for (int g = 1; g <= kSpeedGrades; ++g)
                    avg_sf(kSpeedCodeCell, h, v, g) = sf(kSpeedCodeCell, h, v, g, first_sub);
        own.veh_class = v;
        if (scenario::WIS_FindForArea(scen, own, 7) && speed_dumps_on())
            dump_class(kUnitAfterOverwrite, "In Area_Average AFTER WIS_PUT_Calc Overwrite", v);
    }
}

// The age shares of the population, starts and travel of the model's classes,
// every fuel slot.
void age_shares(AreaAverages& A) {
    for (Fuel fu : kFuelSlots)
        for (VehClass v : kModelClasses) {
            float sp = 0.0f, ss = 0.0f, sv = 0.0f;
            for (Age g : kVehAges) {
                sp += A.pop(g, v, fu);
                ss += A.starts(g, kDayHour, v, fu);
                sv += A.vkt(kDayHour, g, v, fu);
            }
            sp = std::max(1.0f, sp);
            ss = std::max(1.0f, ss);
            sv = std::max(1.0f, sv);
            for (Age g : kVehAges) {
                A.pop_agefrac(g, v, fu) = A.pop(g, v, fu) / sp;
                A.starts_agefrac(g, v, fu) = A.starts(g, kDayHour, v, fu) / ss;
                A.vkt_agefrac(g, v, fu) = A.vkt(kDayHour, g, v, fu) / sv;
            }
        }
}

// The idle events per start divided by the class and fuel's population.
void normalise_idle_per_start(AreaAverages& A) {
    for (VehClass v : kVehClasses)
        for (Fuel fu : kFuels) {
            float sp = 0.0f;
            for (Age g : kVehAges) sp += A.pop(g, v, fu);
            A.idle_per_start(fu, v) = sp > 0.0f ? A.idle_per_start(fu, v) / sp : 0.0f;
        }
}

// The fuel season divided by the area's petrol day.
void normalise_fuel_season(AreaAverages& A, int season, float petrol_day) {
    const float d1 = std::max(1.0f, petrol_day);
    if (season >= 1 && season <= 12) {
        A.fuel_season(month(season)) /= d1;
    } else if (season == 15) {
        for (int m = 1; m <= 12; ++m) A.fuel_season(month(m)) /= d1;
    }
}

// The odometers of the model's classes divided by the class's population.
void odometer_averages(AreaAverages& A) {
    for (VehClass v : kModelClasses) {
        float w = 0.0f;
        for (Age g : kVehAges) w += A.pop(g, v, Fuel::All);
        w = std::max(1.0f, w);
        for (Fuel fu : kFuels)
            for (Age g : kVehAges) A.odo(g, fu, v) = A.odo_sum(g, fu, v) / w;
        for (Age g : kVehAges) A.odo_avg(g, v) = A.odo_avg_sum(g, v) / w;
    }
}

// The idle time of the area: over the whole loop list the sub-areas' idle
// weighted by their population, else the step's sub-area's own.
void idle_time(AreaAverages& A, const scenario::AreaLoopListRec& list, bool whole_area, int last_pos) {
    const auto& idle = data::AREA_IDLE();
    const auto& all_pop = data::ALL_AREA_AGE_POP();
    A.idle.zero();
    if (whole_area) {
        for (int pos = 1; pos <= list.count; ++pos) {
            if (list.at(pos) == 0) break;
            const SubArea a = list.slot(pos);
            if (a == kNoSubArea) continue;
            for (Fuel fu : kFuels)
                for (VehClass v : kVehClasses) {
                    float p = 0.0f;
                    for (Age g : kVehAges) p += all_pop(g, v, fu, a);
                    if (p == 0.0f) continue;
                    const float* from = &idle(kFirstAge, kFirstHour, v, fu, a);
                    float* to = &A.idle(kFirstAge, kFirstHour, v, fu);
                    for (std::size_t i = 0; i < kHourAgeBlock; ++i) to[i] += p * from[i];
                }
        }
        for (VehClass v : kVehClasses)
            for (Fuel fu : kFuels) {
                float sp = 0.0f;
                for (Age g : kVehAges) sp += A.pop(g, v, fu);
                const float d = std::max(1.0e-20f, sp);
                float* to = &A.idle(kFirstAge, kFirstHour, v, fu);
                for (std::size_t i = 0; i < kHourAgeBlock; ++i) to[i] /= d;
            }
    } else if (last_pos >= 1) {
        const SubArea a = list.slot(last_pos);
        if (a != kNoSubArea)
            std::copy_n(&idle(kFirstAge, kFirstHour, VehClass::PC, Fuel::Petrol, a), Area1HourAgeTable::size(),
                        A.idle.data());
    }
}

}  // namespace

void Area_Average(scenario::ScenRec& scen, RunPosition& step, scenario::IMAreaSched& sched) {
    AreaAverages& A = Area1();
    const auto& list = scenario::AreaLoopList();
    const bool whole_area = scenario::IsAreaMethodAvgOrCounty(scen);
    const ListPositions positions = step_positions(list, step, whole_area);
    RunPosition own = step;
    clear_area_sums(A);
    SubAreaBlocks& blocks = sub_area_blocks();
    const int season = step.season;
    SubArea first_sub = kNoSubArea;

    // The sums over the sub-areas of the loop.
    for (int pos = positions.first; pos <= positions.last; ++pos) {
        const SubArea a = list.slot(pos);
        if (a == kNoSubArea) continue;
        if (first_sub == kNoSubArea) first_sub = a;
        look_up_speed_fracs(scen, step, own, a);
        add_activity(A, a, blocks);
        add_odometers(A, a, blocks.pop);
        TravelWeights w = travel_weights(blocks.vkt);
        add_weather_and_speeds(A, a, blocks.vkt, w);
        A.factor += w.day() * kAreaFactor[index_value(a) - 1];
        add_idle_per_start(A, a, blocks.pop);
        add_rvp_and_fuel_season(A, a, season, w);
        add_region_shares(A, index_value(a), w);
    }

    // The sums divided by the area's travel or population, each with its edits.
    TravelWeights area = travel_weights(A.vkt);
    const float area_day = std::max(1.0f, area.day());
    normalise_weather(A, area);
    scenario::WIS_FindForArea(scen, step, 1);
    scenario::WIS_FindForArea(scen, step, 3);
    finish_speed_fracs(scen, own, first_sub);
    age_shares(A);
    A.factor /= area_day;
    A.im_flag = (whole_area && sched.item_count >= 1 && sched.item(1).start_year <= step.cal_year) ? 1.0f : 0.0f;
    A.sub56_share /= area_day;
    normalise_idle_per_start(A);
    for (float& x : A.rvp.raw()) x /= area_day;
    scenario::WIS_FindForArea(scen, step, 5);
    normalise_fuel_season(A, season, area.fuel(Fuel::Petrol));
    for (Fuel f : kFuels) A.region_share(f) /= std::max(1.0f, area.fuel(f));
    odometer_averages(A);
    idle_time(A, list, whole_area, positions.last);
}

namespace {

void area_average(scenario::ScenRec& scen, RunPosition& pos, scenario::IMAreaSched& sched) {
    data::TraceStep("Area_Average", pos.sub_area);
    Area_Average(scen, pos, sched);
}

}  // namespace

void Get_Area1_Average(scenario::ScenRec& scen, RunPosition& pos, scenario::IMAreaSched& sched) {
    // The area's odometer sums start from zero at every area.
    AREA1_ODO_SUM().zero();
    AREA1_ODO_AVG_SUM().zero();
    switch (pos.area_method) {
        case scenario::kAreaMethodAverage:
        case scenario::kAreaMethodOneCounty:
            area_average(scen, pos, sched);
            break;
        case scenario::kAreaMethodByArea:
            if (pos.sub_area >= 1 && pos.sub_area <= kSubAreaSlots) {
                data::TraceStep("Fuel_Fracs_From_TG");
                Fuel_Fracs_From_TG();
                area_average(scen, pos, sched);
            }
            break;
        default:
            ErrorMsg("Get_Area1_Average", "No area method");
            break;
    }
}

}  // namespace zanto::engine
