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

// The fuels of the activity (slot 4, all fuels, is their sum) and the
// vehicle classes.

// Sub-area slices of starts and travel known to be all 0 (the population
// build has just cleared them, or they were cleared here since): a sub-area
// without vehicles need not be cleared again.
struct KnownZero {
    bool starts[71] = {};
    bool vkt[71] = {};
    bool idle[71] = {};
};
KnownZero& known_zero() {
    static KnownZero k;
    return k;
}

template <class T>
void clear_slice(T& table, bool& known, int d) {
    if (!known) data::ZeroSubAreaSlice(table, d);
    known = true;
}

// True when the sub-area has any vehicle (fuel slots 1..3); without one its
// starts, travel and idle time are all 0.
bool has_vehicles(int d) {
    const auto& pop = data::ALL_AREA_AGE_POP();
    for (VehClass v : kVehClasses)
        for (Fuel f : kFuels) {
            const float* p = &pop(1, v, f, d);
            for (int g = 0; g < kAgeCount; ++g)
                if (p[g] != 0.0f) return true;
        }
    return false;
}

// Applies the edits of four item types on a fresh copy of the step.
void apply_edits(const scenario::ScenRec& scen, const RunPosition& step, int t1, int t2, int t3, int t4) {
    RunPosition probe = step;
    scenario::WIS_ApplyForStep(scen, probe, t1, t2, t3, t4);
}

// Hour slot 25 of fuels 1..3 and fuel slot 4 of one sub-area of starts
// (age fastest, then hour slot).
void starts_derived_slots(data::AreaHourAgeTable& s, int d) {
    for (VehClass vc : kVehClasses) {
        for (Fuel f : kFuels)
            for (int g = 1; g <= kAgeCount; ++g) {
                float sum = 0.0f;
                for (int h = 1; h <= 24; ++h) sum += s(g, h, vc, f, d);
                s(g, 25, vc, f, d) = sum;
            }
        for (int h = 1; h <= 25; ++h)
            for (int g = 1; g <= kAgeCount; ++g)
                s(g, h, vc, Fuel::All, d) =
                    s(g, h, vc, Fuel::Petrol, d) + s(g, h, vc, Fuel::Diesel, d) + s(g, h, vc, Fuel::LPG, d);
    }
}

}  // namespace

void Activity_Cleared() {
    KnownZero& k = known_zero();
    for (int d = 1; d <= 70; ++d) k.starts[d] = k.vkt[d] = k.idle[d] = true;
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
    for (int a = 1; a <= 70; ++a) {
        if (a == 70 || !has_vehicles(a)) {
            clear_slice(starts, known_zero().starts[a], a);
            continue;
        }
        known_zero().starts[a] = false;
        data::Note_Area_Activity_Written(a);
        for (Fuel fu : kFuels) {
            for (VehClass vc : kVehClasses) {
                for (int h = 1; h <= 24; ++h) {
                    const float share = pct(h, vc, fu, kStartsSet) / 100.0f;
                    float* out = &starts(1, h, vc, fu, a);
                    for (int g = 1; g <= kAgeCount; ++g) out[g - 1] = trips(g, fu, vc, a) * share * pop(g, vc, fu, a);
                }
            }
        }
        starts_derived_slots(starts, a);
    }
    // 3. Starts edits.
    apply_edits(scen, step, 15, 16, 17, 18);

    // 4.-5. Travel (every cell written, or the sub-area's slice cleared).
    const bool onea = OptionIsSet(OptionFlag::ONEA);
    for (int d = 1; d <= 70; ++d) {
        if ((onea && !scenario::AreaInStepSel(step, d)) || !has_vehicles(d)) {
            clear_slice(vkt, known_zero().vkt[d], d);
            continue;
        }
        known_zero().vkt[d] = false;
        data::Note_Area_Activity_Written(d);
        for (VehClass vc : kVehClasses) {
            const float travel_factor = kTravelFactor[index_value(vc) - 1];
            for (Fuel fu : kFuels) {
                const float* hp = &pct(1, vc, fu, kTravelSet);
                for (int g = 1; g <= kAgeCount; ++g) {
                    const float driven = g == 1 ? odo(1, fu, vc, d) : odo(g, fu, vc, d) - odo(g - 1, fu, vc, d);
                    const float daily = driven * 10000.0f / kDaysPerYear * pop(g, vc, fu, d) * travel_factor;
                    float* out = &vkt(1, g, vc, fu, d);
                    float day = 0.0f;
                    for (int h = 0; h < 24; ++h) {
                        out[h] = hp[h] / 100.0f * daily;
                        day += out[h];
                    }
                    out[24] = day;
                }
            }
            for (int g = 1; g <= kAgeCount; ++g) {
                float* all = &vkt(1, g, vc, Fuel::All, d);
                const float* p = &vkt(1, g, vc, Fuel::Petrol, d);
                const float* di = &vkt(1, g, vc, Fuel::Diesel, d);
                const float* l = &vkt(1, g, vc, Fuel::LPG, d);
                for (int h = 0; h < 25; ++h) all[h] = p[h] + di[h] + l[h];
            }
        }
    }

    // 6.-7. Travel-weighted odometer (travel before the travel edits). A
    // sub-area without travel adds 0 / 1 x odometer, worked out without
    // reading its travel slice: its pages stay untouched.
    odo_avg.zero();
    for (Fuel fu : kFuels) {
        for (int d = 1; d <= 70; ++d) {
            const bool no_travel = known_zero().vkt[d];
            for (VehClass vc : kVehClasses) {
                if (no_travel) {
                    for (int g = 1; g <= kAgeCount; ++g) odo_avg(g, vc, d) += 0.0f / 1.0f * odo(g, fu, vc, d);
                    continue;
                }
                for (int g = 1; g <= kAgeCount; ++g)
                    odo_avg(g, vc, d) +=
                        vkt(25, g, vc, fu, d) / std::max(1.0f, vkt(25, g, vc, Fuel::All, d)) * odo(g, fu, vc, d);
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

    // 1. Idle minutes per event by hour slot (slot 25 the mean event).
    static Table<float, Dim<int, 1, 25>, Dim<VehClass, 1, 21>, Dim<Fuel, 1, 3>> per_event;
    for (Fuel fu : kFuels)
        for (VehClass vc : kVehClasses) {
            float slot[26] = {};
            for (int k = 1; k <= data::kIdleDurBins; ++k) {
                const float minutes = static_cast<float>(bins(k));
                float day = 0.0f;
                for (int h = 1; h <= 24; ++h) {
                    const float w = dur(k, h, vc, fu) * minutes;
                    day += w;
                    slot[h] += w / 100.0f;
                }
                slot[25] += day / 100.0f;
            }
            for (int h = 1; h <= 25; ++h) per_event(h, vc, fu) = slot[h];
        }

    // 2. Idle per vehicle of sub-areas 1..69 (fuel slot 4 and sub-area 70 are
    // not written). A sub-area without vehicles has none; its cells need
    // writing only when they may hold something.
    KnownZero& kz = known_zero();
    for (int a = 1; a <= 69; ++a) {
        const bool any = has_vehicles(a);
        if (!any && kz.idle[a]) continue;
        kz.idle[a] = !any;
        data::Note_Area_Activity_Written(a);
        for (Fuel fu : kFuels)
            for (VehClass vc : kVehClasses) {
                float vehicles = 0.0f, day_starts = 0.0f;
                for (int g = 1; g <= kAgeCount; ++g) {
                    vehicles += pop(g, vc, fu, a);
                    day_starts += starts(g, 25, vc, fu, a);
                }
                const float events = ips(fu, vc, a);
                const float rate = (vehicles > 0.0f && events > 0.0f) ? events * day_starts / vehicles : 0.0f;
                for (int h = 1; h <= 25; ++h) {
                    const float x = rate * per_event(h, vc, fu);
                    float* out = &idle(1, h, vc, fu, a);
                    std::fill_n(out, kAgeCount, x);
                }
            }
    }

    // 3. Idle-time edits; an edit may give idle time to any sub-area.
    RunPosition probe = step;
    if (scenario::WIS_ApplyForStep(scen, probe, 28, 29, 30, 31))
        for (bool& k : kz.idle) k = false;
}

}  // namespace zanto::engine
