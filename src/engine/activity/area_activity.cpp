// The daily activity of a calendar year (trip starts and travel by age, hour,
// class, fuel and sub-area, the travel-weighted odometer) and its hourly idle
// time per vehicle, each with the scenario's edits of that quantity applied.
// Units: starts and vehicle-miles per weekday, odometer in 10,000 miles, idle
// minutes per vehicle.
#include "core/options.hpp"
#include "data/activity.hpp"
#include "data/climate_tables.hpp"
#include "data/hourly_profiles.hpp"
#include "engine/activity/pop_common.hpp"
#include "engine/activity/population_steps.hpp"
#include "scenario/areas.hpp"
#include "scenario/scen_file_records.hpp"
#include "scenario/wis_apply.hpp"

#include <algorithm>

namespace zanto::engine {

namespace {

constexpr int kStartsSet = 1;
constexpr int kTravelSet = 2;
constexpr float kDaysPerYear = 365.0f;
// Factor on the daily travel of each class (every one 1.0).
constexpr float kTravelFactor[21] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// Sub-area slices of starts and travel known to be all 0 (the population
// build has just cleared them, or they were cleared here since): a sub-area
// without vehicles need not be cleared again.
struct KnownZero {
    struct Flags {
        bool by_sub_area[kSubAreaSlots] = {};
        bool& operator[](SubArea d) noexcept { return by_sub_area[index_value(d) - 1]; }
    };
    Flags starts, vkt, idle;
};
KnownZero& known_zero() {
    static KnownZero k;
    return k;
}

template <class T>
void clear_slice(T& table, bool& known, SubArea d) {
    if (!known) data::ZeroSubAreaSlice(table, d);
    known = true;
}

// True when the sub-area has any vehicle (fuel slots 1..3); without one its
// starts, travel and idle time are all 0.
bool has_vehicles(SubArea d) {
    const auto& pop = data::ALL_AREA_AGE_POP();
    for (VehClass v : kVehClasses)
        for (Fuel f : kFuels)
            for (Age g : kVehAges)
                if (pop(g, v, f, d) != 0.0f) return true;
    return false;
}

// Applies the edits of four item types on a fresh copy of the step.
void apply_edits(const scenario::ScenRec& scen, const RunPosition& step, int t1, int t2, int t3, int t4) {
    RunPosition probe = step;
    scenario::WIS_ApplyForStep(scen, probe, t1, t2, t3, t4);
}

// The whole-day slot of fuels 1..3 and fuel slot 4 of one sub-area of starts.
void starts_derived_slots(data::AreaHourAgeTable& s, SubArea d) {
    for (VehClass vc : kVehClasses) {
        for (Fuel f : kFuels)
            for (Age g : kVehAges) {
                float sum = 0.0f;
                for (Hour h : kDayHours) sum += s(g, h, vc, f, d);
                s(g, kDayHour, vc, f, d) = sum;
            }
        for (Hour h : kHourSlots)
            for (Age g : kVehAges)
                s(g, h, vc, Fuel::All, d) =
                    s(g, h, vc, Fuel::Petrol, d) + s(g, h, vc, Fuel::Diesel, d) + s(g, h, vc, Fuel::LPG, d);
    }
}

}  // namespace

void Activity_Cleared() {
    KnownZero& k = known_zero();
    for (SubArea d : kSubAreas) k.starts[d] = k.vkt[d] = k.idle[d] = true;
}

void Area_Activity(scenario::ScenRec& scen, RunPosition& step) {
    const auto& pop = data::ALL_AREA_AGE_POP();
    const auto& odo = data::ODO_AGE();
    const auto& trips = data::STARTS_PER_DAY();
    const auto& pct = data::HOURLY_VKT_PCT();
    auto& starts = data::AREA_STARTS();
    auto& vkt = data::AREA_VKT();
    auto& odo_avg = data::ODO_AGE_VKTW();

    // 1.-2. Starts of sub-areas 1..69; the spare sub-area 70 holds none.
    // Every cell is written, so the table needs no clearing first.
    for (SubArea a : kSubAreas) {
        if (a == kSpareSlot || !has_vehicles(a)) {
            clear_slice(starts, known_zero().starts[a], a);
            continue;
        }
        known_zero().starts[a] = false;
        data::Note_Area_Activity_Written(a);
        for (Fuel fu : kFuels) {
            for (VehClass vc : kVehClasses) {
                for (Hour h : kDayHours) {
                    const float share = pct(h, vc, fu, kStartsSet) / 100.0f;
                    for (Age g : kVehAges) starts(g, h, vc, fu, a) = trips(g, fu, vc, a) * share * pop(g, vc, fu, a);
                }
            }
        }
        starts_derived_slots(starts, a);
    }
    // 3. Starts edits.
    apply_edits(scen, step, 15, 16, 17, 18);

    // 4.-5. Travel (every cell written, or the sub-area's slice cleared).
    const bool onea = OptionIsSet(OptionFlag::ONEA);
    for (SubArea d : kSubAreas) {
        if ((onea && !scenario::AreaInStepSel(step, index_value(d))) || !has_vehicles(d)) {
            clear_slice(vkt, known_zero().vkt[d], d);
            continue;
        }
        known_zero().vkt[d] = false;
        data::Note_Area_Activity_Written(d);
        for (VehClass vc : kVehClasses) {
            const float travel_factor = kTravelFactor[index_value(vc) - 1];
            for (Fuel fu : kFuels) {
                for (Age g : kVehAges) {
                    const float driven = g == kFirstAge ? odo(g, fu, vc, d) : odo(g, fu, vc, d) - odo(prev_index(g), fu, vc, d);
                    const float daily = driven * 10000.0f / kDaysPerYear * pop(g, vc, fu, d) * travel_factor;
                    float day = 0.0f;
                    for (Hour h : kDayHours) {
                        const float x = pct(h, vc, fu, kTravelSet) / 100.0f * daily;
                        vkt(h, g, vc, fu, d) = x;
                        day += x;
                    }
                    vkt(kDayHour, g, vc, fu, d) = day;
                }
            }
            for (Age g : kVehAges)
                for (Hour h : kHourSlots)
                    vkt(h, g, vc, Fuel::All, d) =
                        vkt(h, g, vc, Fuel::Petrol, d) + vkt(h, g, vc, Fuel::Diesel, d) + vkt(h, g, vc, Fuel::LPG, d);
        }
    }

    // 6.-7. Travel-weighted odometer (travel before the travel edits). A
    // sub-area without travel adds 0 / 1 x odometer, worked out without
    // reading its travel slice: its pages stay untouched.
    odo_avg.zero();
    for (Fuel fu : kFuels) {
        for (SubArea d : kSubAreas) {
            const bool no_travel = known_zero().vkt[d];
            for (VehClass vc : kVehClasses) {
                if (no_travel) {
                    for (Age g : kVehAges) odo_avg(g, vc, d) += 0.0f / 1.0f * odo(g, fu, vc, d);
                    continue;
                }
                for (Age g : kVehAges)
                    odo_avg(g, vc, d) +=
                        vkt(kDayHour, g, vc, fu, d) / std::max(1.0f, vkt(kDayHour, g, vc, Fuel::All, d)) * odo(g, fu, vc, d);
            }
        }
    }

    // 8. Travel edits of each class and fuel.
    for (VehClass v : kVehClasses)
        for (Fuel f : kFuels) {
            RunPosition probe = step;
            probe.veh_class = v;
            probe.fuel = f;
            if (scenario::VQUnitsFlag()) apply_edits(scen, probe, 37, 38, 39, 40);
            else apply_edits(scen, probe, 11, 12, 13, 14);
        }
}

void Area_Hourly_Activity(scenario::ScenRec& scen, RunPosition& step) {
    const auto& bins = data::IDLE_DUR_BINS();
    const auto& dur = data::IDLE_DUR_PCT();
    const auto& ips = data::CLASS_FUEL_FACTOR();
    const auto& pop = data::ALL_AREA_AGE_POP();
    const auto& starts = data::AREA_STARTS();
    auto& idle = data::AREA_IDLE();

    // 1. Idle minutes per event by hour (the whole-day slot the mean event).
    static Table<float, Dim<Hour, 1, kDaySlot>, Dim<VehClass, 1, 21>, Dim<Fuel, 1, 3>> per_event;
    per_event.zero();
    for (Fuel fu : kFuels)
        for (VehClass vc : kVehClasses)
            for (int k = 1; k <= data::kIdleDurBins; ++k) {
                const float minutes = static_cast<float>(bins(k));
                float day = 0.0f;
                for (Hour h : kDayHours) {
                    const float w = dur(k, h, vc, fu) * minutes;
                    day += w;
                    per_event(h, vc, fu) += w / 100.0f;
                }
                per_event(kDayHour, vc, fu) += day / 100.0f;
            }

    // 2. Idle per vehicle of sub-areas 1..69 (fuel slot 4 and sub-area 70 are
    // not written). A sub-area without vehicles has none; its cells need
    // writing only when they may hold something.
    KnownZero& kz = known_zero();
    for (SubArea a : kNamedSubAreaSlots) {
        const bool any = has_vehicles(a);
        if (!any && kz.idle[a]) continue;
        kz.idle[a] = !any;
        data::Note_Area_Activity_Written(a);
        for (Fuel fu : kFuels)
            for (VehClass vc : kVehClasses) {
                float vehicles = 0.0f, day_starts = 0.0f;
                for (Age g : kVehAges) {
                    vehicles += pop(g, vc, fu, a);
                    day_starts += starts(g, kDayHour, vc, fu, a);
                }
                const float events = ips(fu, vc, a);
                const float rate = (vehicles > 0.0f && events > 0.0f) ? events * day_starts / vehicles : 0.0f;
                for (Hour h : kHourSlots) std::fill_n(&idle(kFirstAge, h, vc, fu, a), kAgeCount, rate * per_event(h, vc, fu));
            }
    }

    // 3. Idle-time edits; an edit may give idle time to any sub-area.
    RunPosition probe = step;
    if (scenario::WIS_ApplyForStep(scen, probe, 28, 29, 30, 31))
        for (bool& k : kz.idle.by_sub_area) k = false;
}

}  // namespace zanto::engine
