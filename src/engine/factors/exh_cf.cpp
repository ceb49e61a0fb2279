// The exhaust correction-factor pass and combination (see the header).
#include "engine/factors/exh_cf.hpp"

#include "core/checked_output.hpp"
#include "core/messages.hpp"
#include "core/options.hpp"
#include "core/table.hpp"
#include "core/text.hpp"
#include "data/step_trace.hpp"
#include "engine/activity/area_average.hpp"
#include "engine/factors/ac_offset.hpp"
#include "engine/factors/cf_cache.hpp"
#include "engine/factors/cf_checks.hpp"
#include "engine/factors/exh_cf_eval.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/speed_cf.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/factors/zanto_cf.hpp"
#include "engine/work/work_arrays.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/wis_unmet.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace zanto::engine {

namespace {

constexpr const char* kRoutine = "ExhCF";
constexpr const char* kCombine = "ExhCF_Combine";
constexpr int kListMax = scenario::kZantoListMax;
constexpr int kStartIndices = 30;

// The slot of a mode in the arrays kept by mode.
constexpr std::size_t ModeSlot(BasicMode m) noexcept { return static_cast<std::size_t>(index_value(m) - 1); }

// Component arrays of the inventory and detailed types, kept between passes
// and calls. The temperature factors do not depend on age and are held
// without it.
using TmprHourTable = Table<float, Dim<BasicMode, 1, 10>, Dim<Hour, 1, kHourCount>, Dim<Season, 1, 15>, Dim<RegimeSet, 1, 3>>;
using SpdHourTable = Table<float, Dim<Hour, 1, kHourCount>, Dim<RegimeSet, 1, 3>>;
using RhHourTable = Table<float, Dim<Hour, 1, kHourCount>, Dim<Season, 1, 15>, Dim<RegimeSet, 1, 3>>;
using AcHourTable = Table<float, Dim<Hour, 1, kHourCount>, Dim<Age, 1, kAgeCount>, Dim<Season, 1, 15>>;
// Fuel effect of both types (mode, age, month).
using FuelTable = Table<float, Dim<BasicMode, 1, 10>, Dim<Age, 1, kAgeCount>, Dim<Season, 1, 15>>;
// Components of the rates type, by list entry.
using TmprListTable = Table<float, Dim<BasicMode, 1, 10>, Dim<int, 1, kListMax>, Dim<RegimeSet, 1, 3>>;
using SpdListTable = Table<float, Dim<int, 1, kListMax>, Dim<RegimeSet, 1, 3>>;
using RhListTable = Table<float, Dim<int, 1, kListMax>, Dim<int, 1, kListMax>, Dim<RegimeSet, 1, 3>>;
using AcListTable = Table<float, Dim<int, 1, kListMax>, Dim<int, 1, kListMax>>;

// The speed, temperature and NOx humidity factors do not depend on the model
// year or the age: each is evaluated once for a group (with its catalyst
// flag and fuel), pollutant, mode and season within a vehicle class of an
// area and kept for the class's other model years.
enum class Part { Speed, Temperature, Humidity };

// ---- the hourly types' factors kept by their inputs ----

// The speed, temperature and NOx humidity factors of the hourly types
// (TALVEK, QUILMARD) depend on neither the model year nor the age, and on
// the group, pollutant and mode only through a few numbers: the speed rule
// and equation records of the three regime sets, the temperature forms,
// the humidity coefficients. Each part is kept under those numbers and the
// season's months, so every group, pollutant, mode and model year (and, for
// the temperature and humidity parts, class) with the same ones shares it,
// while the inputs the parts read besides those (the area's temperatures
// and humidities; the class's speed fractions) stay the ones they were
// worked out from: these are compared at each new class, area and calendar
// year (CheckHourlyInputs). The values are stored dense: speed
// [set][hour], the others [set][month][hour].

// The parts are kept in the cache type of cf_cache.hpp under their
// KeyWords (HourlyPartKey, ZantoPartKey).

// Where the values of a part of the current pass are: `count` values, then
// the largest magnitude of each regime set's values (infinity when one is
// not a number).
struct PartRef {
    const CfPartCache* store = nullptr;
    std::size_t at = 0;
    std::size_t count = 0;
    const float* get() const noexcept { return store->at(at); }
    float max_of_set(RegimeSet r) const noexcept {
        return store->at(at)[count + static_cast<std::size_t>(index_value(r) - 1)];
    }
};

// The inputs of the kept hourly parts besides their keys, as the parts were
// worked out from them: the area's temperatures and humidities (for the
// temperature and humidity parts), with the AC demand of each hour and
// season, which depends on them only; and each class's speed fractions
// (for its speed parts).
struct HourlyInputs {
    static constexpr std::size_t kWeather = 24 * 15;
    static constexpr std::size_t kSpeedBlock = static_cast<std::size_t>(kSpeedCodeCell) * kSpeedHours;
    const scenario::ScenRec* scen = nullptr;
    int scen_no = 0;
    std::vector<float> weather;
    std::array<std::vector<float>, kVehClassCount + 1> speed;
    std::vector<float> now;  // the input being compared
    std::array<float, kWeather> demand{};  // hour fastest, then season
};

using ZantoHints =
    Table<CfPartCache::Hint, Dim<Part, 0, 2>, Dim<Pollutant, 1, 11>, Dim<BasicMode, 1, kBasicModes>, Dim<TgSlot, 1, kTgSlotsUsed>>;

struct Components {
    TmprHourTable tmpr_hr;
    SpdHourTable spd_hr;
    RhHourTable rh_hr;
    AcHourTable ac_hr;
    FuelTable fuel;
    TmprListTable tmpr_z;
    SpdListTable spd_z;
    RhListTable rh_z;
    AcListTable ac_z;
    AvgScfMemo speed_memo;
    CfPartCache kept;
    // The kept part of the rates type whose values each component table
    // holds (its offset in `kept`, kNone for values evaluated in the table
    // or unknown): the speed and humidity tables, and the temperature table
    // by mode (ZantoHeldSlot).
    std::array<std::size_t, 2 + kBasicModes> zanto_held = Unheld();
    static constexpr std::array<std::size_t, 2 + kBasicModes> Unheld() noexcept {
        std::array<std::size_t, 2 + kBasicModes> a{};
        a.fill(CfPartCache::kNone);
        return a;
    }
    // Where each part of a pollutant and mode was last found for the step's
    // slot: the next model year's group in the slot mostly has the same
    // inputs.
    ZantoHints zanto_hints;
    // The fuel-effect factors of both types, kept for the class's model
    // years (FuelMonths).
    CfPartCache fuel_parts;
    KeptScope kept_scope;  // the step the kept factors belong to
    // The hourly types: the kept speed parts by class; the kept temperature
    // and humidity parts; the parts of a listing call (TEST), not kept; the
    // inputs of the kept ones; the parts of the current pass (temperature
    // by mode).
    std::array<CfPartCache, kVehClassCount + 1> speed_parts;
    CfPartCache weather_parts, listed_parts;
    HourlyInputs hourly_inputs;
    PartRef spd_ref, rh_ref;
    std::array<PartRef, kBasicModes> tmpr_ref{};
    // The largest magnitudes of the pass's AC and fuel-effect factors at the
    // ages and months its combination reads (infinity for a NaN).
    float ac_max = 1.0f, fuel_max = 1.0f;
};

Components& CF() {
    static Components c;
    return c;
}

std::size_t ZantoHeldSlot(Part part, BasicMode m) noexcept {
    return part == Part::Speed ? 0 : part == Part::Humidity ? 1 : 2 + ModeSlot(m);
}

constexpr RegimeSet kSets[3] = {RegimeSet::NORM, RegimeSet::MODR, RegimeSet::HIGH};

// Every exhaust pollutant has modes 1 and 3 on: the start blends of its
// passes find the temperature factors of both modes taken for it in the
// same call (those of mode 3 first).
constexpr bool kStartPartsFirst = [] {
    for (Pollutant p : index_range<Pollutant>(1, 11))
        if (p != Pollutant::EvapHC && !(MODE_ON(exh_mode::FtpBag1, p) && MODE_ON(exh_mode::FtpBag3, p))) return false;
    return true;
}();
static_assert(kStartPartsFirst);

// The step values of one call.
struct Step {
    bool zanto = false;
    VehClass v{};
    int model_year = 0;
    int y = 0;  // model-year index
    int slot = 0;
    int g = 0;
    Fuel f = kNoFuel;
    int k = 0;  // catalyst flag
    char fuel_letter = '\0';
    int season = 0;
    MonthRange months;
    int age_first = 1, age_last = 1, age_max = 1;
    int zanto_age = 1;  // the AC age of the rates type
    bool inventory = false, detailed = false;  // TALVEK, QUILMARD
    bool corrected = false;                     // QUILMARD reads the combined factors
    bool uc = false;
    bool test = false;
    bool cfno = false;
    // Rates type: list counts and values.
    int nt = 0, ns = 0, nh = 0;
    const scenario::ScenRec* scen = nullptr;
};

// The pass of one pollutant and mode.
struct Pass {
    Pollutant p{};
    BasicMode m{};
    float alt = 1.0f, load = 1.0f, hiidle = 1.0f;
};

// ---- the listings ----

std::array<bool, 4> g_header_done{};

std::size_t DumpSlot(int unit) { return static_cast<std::size_t>(unit == kDumpAllcfUnit ? 0 : unit == kDumpAllcfHighUnit ? 1 : unit == kDumpEAllcfUnit ? 2 : 3); }

void DumpLine(int unit, const std::string& line) { CheckedWriteLine(unit, line, kCombine); }

void DumpHeaderOnce(int unit) {
    bool& done = g_header_done[DumpSlot(unit)];
    if (done) return;
    done = true;
    const bool inventory = unit == kDumpAllcfUnit || unit == kDumpAllcfHighUnit;
    const bool high = unit == kDumpAllcfHighUnit || unit == kDumpEAllcfHighUnit;
    const std::string_view title = unit == kDumpAllcfUnit ? kDumpAllcfTitle : unit == kDumpEAllcfUnit ? kDumpEAllcfTitle : kDumpAllcfHighTitle;
    std::string header(inventory ? "ID (MY Tg IR IP IM IV Mo Hr)" : "ID (MY IV Tg ITp ISp IRH IP IM TIx IR)");
    const char* const full[] = {"Tmpr", "Spd", "RH", "AC", "Alt", "Load", "Fuel", "HiIdle", "AC_Off", "AllCF"};
    const char* const part[] = {"Tmpr", "Spd", "RH", "Fuel", "AllCF_High"};
    if (high)
        for (const char* c : part) header.append("\t").append(c);
    else
        for (const char* c : full) header.append("\t").append(c);
    DumpLine(unit, std::string(title));
    DumpLine(unit, header);
}

std::string Index(std::initializer_list<std::pair<int, int>> fields) {
    std::string s;
    for (const auto& [value, width] : fields) {
        if (!s.empty()) s += ' ';
        s += width > 0 ? IntToTextMinW(value, width) : IntToText(value);
    }
    return s;
}

void DumpRow(int unit, const std::string& index, std::initializer_list<float> values) {
    DumpHeaderOnce(unit);
    std::string line = index;
    for (float v : values) line.append("\t").append(DumpValueText(v));
    DumpLine(unit, line);
}

// ---- the component evaluations ----

inline void CheckComponent(const char* routine, const char* what, float value, const char* input, float at) {
    if (!std::isfinite(value)) RequireFinite(routine, what, value, input, at);
}

// The area's temperature and humidity of an hour 1..24 of a month.
float TemperatureOf(int hour, int month) { return AREA1_TEMP()(index_from<Hour>(hour), static_cast<Season>(month)); }
float HumidityOf(int hour, int month) { return AREA1_RH()(index_from<Hour>(hour), static_cast<Season>(month)); }

// Temperature factors of mode m at the list temperatures (rates) or the
// hourly profile of the season's months (other types).
void TemperatureFactors(const Step& st, Pollutant p, BasicMode m) {
    Components& c = CF();
    const Area1DiurnalTable& temps = AREA1_TEMP();
    const std::array<TmprForm, 3> forms = TmprFormsOf(p, m, st.g, st.v, st.k, st.f);
    for (RegimeSet r : kSets) {
        const TmprForm& form = forms[static_cast<std::size_t>(index_value(r) - 1)];
        if (st.zanto) {
            for (int t = 1; t <= st.nt; ++t) {
                const float temp = st.scen->temps(t);
                const float v = form.at(temp);
                CheckComponent("TmprCF_Eval", "temperature factor", v, "temperature (F)", temp);
                c.tmpr_z(m, t, r) = v;
            }
            continue;
        }
        for (int mo = st.months.first; mo <= st.months.last; ++mo) {
            const float* row = &temps(kFirstHour, static_cast<Season>(mo));
            float* out = &c.tmpr_hr(m, kFirstHour, static_cast<Season>(mo), r);
            constexpr std::size_t stride = TmprHourTable::extent<0>();
            for (int h = 0; h < kHourCount; ++h) {
                const float v = form.at(row[h]);
                CheckComponent("TmprCF_Eval", "temperature factor", v, "temperature (F)", row[h]);
                out[static_cast<std::size_t>(h) * stride] = v;
            }
        }
    }
}

void SpeedFactors(const Step& st, const Pass& ps) {
    Components& c = CF();
    c.speed_memo.forget();
    for (RegimeSet r : kSets) {
        if (st.zanto) {
            for (int s = 1; s <= st.ns; ++s) {
                const float speed = st.scen->speeds(s);
                const float v = ps.m == exh_mode::Idle ? 1.0f : SpeedCF_Avg3(st.v, st.g, ps.p, ps.m, r, speed);
                CheckComponent("SpeedCF_Avg3", "speed factor", v, "speed (mph)", speed);
                c.spd_z(s, r) = v;
            }
            continue;
        }
        for (int h = 1; h <= kHourCount; ++h) {
            const float v = ps.m == exh_mode::Idle ? 1.0f : c.speed_memo.avg(st.v, st.g, ps.p, ps.m, h, r);
            CheckComponent("AvgSCF", "speed factor", v, "hour", static_cast<float>(h));
            c.spd_hr(Hour{h}, r) = v;
        }
    }
}

void HumidityFactors(const Step& st, const Pass& ps) {
    Components& c = CF();
    const bool nox = ps.p == Pollutant::NOx && ps.m != exh_mode::Idle;
    for (RegimeSet r : kSets) {
        if (st.zanto) {
            for (int t = 1; t <= st.nt; ++t)
                for (int h = 1; h <= st.nh; ++h) {
                    const float rh = st.scen->rhs(h);
                    const float v = nox ? NOxHumCF_Eval(st.scen->temps(t), rh, ps.m, st.g, r) : 1.0f;
                    CheckComponent("NOxHumCF_Eval", "NOx humidity factor", v, "relative humidity (%)", rh);
                    c.rh_z(h, t, r) = v;
                }
            continue;
        }
        const Area1DiurnalTable& temps = AREA1_TEMP();
        const Area1DiurnalTable& rhs = AREA1_RH();
        for (int mo = st.months.first; mo <= st.months.last; ++mo)
            for (Hour h : kDayHours) {
                const Season sm = static_cast<Season>(mo);
                const float rh = rhs(h, sm);
                const float v = nox ? NOxHumCF_Eval(temps(h, sm), rh, ps.m, st.g, r) : 1.0f;
                CheckComponent("NOxHumCF_Eval", "NOx humidity factor", v, "relative humidity (%)", rh);
                c.rh_hr(h, sm, r) = v;
            }
    }
}

void AcFactors(const Step& st, const Pass& ps) {
    Components& c = CF();
    const bool use = Use_AC_Offset(ps.p, ps.m, st.slot, st.v);
    const AcOffsetView offsets = use ? AC_Offset_View("Set_AC_Offset", ps.p, ps.m, st.slot, st.v, true) : AcOffsetView{};
    if (st.zanto) {
        for (int t = 1; t <= st.nt; ++t)
            for (int h = 1; h <= st.nh; ++h) {
                if (!use) {
                    c.ac_z(h, t) = 1.0f;
                    continue;
                }
                const float temp = st.scen->temps(t);
                const AcFactor ac = ACCF_Eval(temp, st.scen->rhs(h), st.v, ps.p, st.y, st.zanto_age, 0.001f);
                CheckComponent("ACCF_Eval", "AC factor", ac.factor, "temperature (F)", temp);
                c.ac_z(h, t) = ac.factor;
                offsets.set(ac.offset, h, t, 1);
            }
        return;
    }
    c.ac_max = 1.0f;
    if (!use) {
        for (int mo = st.months.first; mo <= st.months.last; ++mo)
            for (int a = st.age_first; a <= st.age_max; ++a)
                for (int h = 1; h <= kHourCount; ++h) c.ac_hr(Hour{h}, Age{a}, static_cast<Season>(mo)) = 1.0f;
        return;
    }
    // The AC demand of each hour and month, worked out with the area's
    // temperatures and humidities (CheckHourlyInputs).
    const float* demands = c.hourly_inputs.demand.data();
    for (int h = 1; h <= kHourCount; ++h)
        for (int mo = st.months.first; mo <= st.months.last; ++mo) {
            const float temp = TemperatureOf(h, mo);
            const float demand = demands[(mo - 1) * kHourCount + h - 1];
            for (int a = st.age_first; a <= st.age_max; ++a) {
                const AcFactor ac = ACCF_FromDemand(demand, st.v, ps.p, st.y, a, 1.0E-6f);
                CheckComponent("ACCF_Eval", "AC factor", ac.factor, "temperature (F)", temp);
                c.ac_hr(Hour{h}, Age{a}, static_cast<Season>(mo)) = ac.factor;
                c.ac_max = std::max(c.ac_max, std::fabs(ac.factor));
                offsets.set(ac.offset, h, a, mo);
            }
        }
}

// The fuel-effect factors of the season's months at age a, evaluated (and
// checked) or taken from those kept under the same inputs (the year's
// groups, the coefficients, the area's diesel share and month weights).
const float* FuelMonths(const Step& st, const Pass& ps, int a) {
    Components& c = CF();
    KeyWords key;
    const FuelCfInputWords words = FuelCfInputsOf(ps.m, ps.p, st.g, st.y + 1963 + a, st.months);
    key.push(words.data(), words.size());
    const std::size_t count = static_cast<std::size_t>(st.months.count);
    if (!st.test && key.fits())
        if (const std::size_t at = c.fuel_parts.find(key); at != CfPartCache::kNone) return c.fuel_parts.at(at);
    const std::size_t at = st.test || !key.fits() ? c.listed_parts.append(count) : c.fuel_parts.add(key, count);
    float* months = (st.test || !key.fits() ? c.listed_parts : c.fuel_parts).at(at);
    for (int mo = st.months.first; mo <= st.months.last; ++mo) {
        const float v = FuelCF_Eval(ps.m, ps.p, st.g, st.y, a, mo);
        CheckComponent("FuelCF_Eval", "fuel-effect factor", v, "month", static_cast<float>(mo));
        months[mo - st.months.first] = v;
    }
    return months;
}

void FuelFactors(const Step& st, const Pass& ps) {
    FuelTable& fuel = CF().fuel;
    float& fuel_max = CF().fuel_max;
    fuel_max = 0.0f;
    const BasicMode bm = ps.m;
    // The rates type reads the last age of the step only.
    const int first = st.zanto ? st.age_last : st.age_first;
    const int last = st.zanto ? st.age_last : st.age_max;
    // The ages of one year class share their factors: each class's months
    // are evaluated (and checked) at its first age, once for the group's
    // model years in the class.
    std::array<std::array<float, 15>, kFuelYearClasses> by_class;
    std::array<bool, kFuelYearClasses> evaluated{};
    for (int a = first; a <= last; ++a) {
        const auto k = static_cast<std::size_t>(FuelYearClass(st.y + 1963 + a));
        std::array<float, 15>& months = by_class[k];
        if (!evaluated[k]) {
            evaluated[k] = true;
            const float* kept = FuelMonths(st, ps, a);
            for (int mo = st.months.first; mo <= st.months.last; ++mo) {
                const float v = kept[mo - st.months.first];
                months[static_cast<std::size_t>(mo - 1)] = v;
                fuel_max = std::max(fuel_max, std::fabs(v));
            }
        }
        for (int mo = st.months.first; mo <= st.months.last; ++mo)
            fuel(bm, Age{a}, static_cast<Season>(mo)) = months[static_cast<std::size_t>(mo - 1)];
    }
    if (st.zanto && st.season == static_cast<int>(Season::Annual)) {
        float sum = 0.0f;
        for (int mo = 1; mo <= 12; ++mo) sum += fuel(bm, Age{st.age_last}, static_cast<Season>(mo));
        fuel(bm, Age{st.age_last}, Season::Annual) = sum / 12.0f;
    }
}

// ---- the factors kept across model years ----

// The cells of one part of mode m of the rates type that a pass writes,
// between the component tables and a dense run of values: `Take` copies the
// run into the tables, else the tables into the run. Each table's runs are
// walked by its own strides; the humidity factors of a temperature entry are
// taken as whole rows of the table (the entries past the humidity list's are
// read by nobody), so that a regime set's are one run.
std::size_t ZantoPartCount(const Step& st, Part part) {
    const auto n = [](int v) { return static_cast<std::size_t>(v); };
    switch (part) {
        case Part::Speed: return 3 * n(st.ns);
        case Part::Temperature: return 3 * n(st.nt);
        case Part::Humidity: return 3 * n(st.nt) * RhListTable::stride(1);
    }
    return 0;
}

template <bool Take>
void MoveZantoPart(const Step& st, Part part, BasicMode m, float* dense) {
    Components& c = CF();
    // The regime sets' runs of cells, `count` each, `step` apart: short runs
    // (the speed list's) copied here, where a library call would cost more
    // than the copy.
    const auto runs = [&](float* cells, std::size_t count, std::size_t step) {
        for (int set = 0; set < 3; ++set, cells += step, dense += count) {
            float* const to = Take ? cells : dense;
            const float* const from = Take ? dense : cells;
            if (count > 16) {
                std::memcpy(to, from, count * sizeof(float));
                continue;
            }
            for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
        }
    };
    const auto n = [](int v) { return static_cast<std::size_t>(v); };
    static_assert(kSets[0] == RegimeSet::NORM && kSets[1] == RegimeSet::MODR && kSets[2] == RegimeSet::HIGH);
    switch (part) {
        case Part::Speed:
            static_assert(SpdListTable::stride(0) == 1);
            runs(&c.spd_z(1, RegimeSet::NORM), n(st.ns), SpdListTable::stride(1));
            break;
        case Part::Temperature: {
            // A mode's cells, the list's temperatures stride(1) apart.
            float* cells = &c.tmpr_z(m, 1, RegimeSet::NORM);
            const std::size_t nt = n(st.nt);
            for (int set = 0; set < 3; ++set, cells += TmprListTable::stride(2), dense += nt)
                for (std::size_t t = 0; t < nt; ++t) {
                    float& cell = cells[t * TmprListTable::stride(1)];
                    if constexpr (Take) cell = dense[t];
                    else dense[t] = cell;
                }
            break;
        }
        case Part::Humidity:
            static_assert(RhListTable::stride(0) == 1);
            if (st.nt > 0) runs(&c.rh_z(1, 1, RegimeSet::NORM), n(st.nt) * RhListTable::stride(1), RhListTable::stride(2));
            break;
    }
}

// The numbers the factors of a part are worked out from, by the routines
// the evaluation reads them by, for both types' keys: the speed rule and
// equation records (none for idle), the temperature forms and the NOx
// humidity coefficients of the three regime sets.
void PushSpeedInputs(KeyWords& key, const Step& st, Pollutant p, BasicMode m) {
    key.push(m == exh_mode::Idle ? 1 : 0);
    if (m != exh_mode::Idle) {
        static_assert(kSets[0] == RegimeSet::NORM && kSets[1] == RegimeSet::MODR && kSets[2] == RegimeSet::HIGH);
        if (std::uint32_t* at = key.extend(kAvgScfSetsInputWords))
            AvgScfSetsInputsInto(std::span<std::uint32_t, kAvgScfSetsInputWords>(at, kAvgScfSetsInputWords), st.v, st.g, p, m);
    }
}
void PushTemperatureForms(KeyWords& key, const Step& st, Pollutant p, BasicMode m) {
    const TmprFormsInputWords words = TmprFormsInputsOf(p, m, st.g, st.v, st.k, st.f);
    key.push(words.data(), words.size());
}
// Whether the humidity factors are NOx's (else 1.0 everywhere).
bool PushHumidityCoefs(KeyWords& key, const Step& st, Pollutant p, BasicMode m) {
    const bool nox = p == Pollutant::NOx && m != exh_mode::Idle;
    key.push(nox ? 1 : 0);
    if (nox)
        for (RegimeSet r : kSets) {
            const NOxHumCoef c = NOxHumCoefOf(m, st.g, r);
            key.push(c.base);
            key.push(c.coef);
        }
    return nox;
}

// The inputs of one hourly part of pollutant p, mode m (see CfPartCache).
KeyWords HourlyPartKey(const Step& st, Part part, Pollutant p, BasicMode m) {
    KeyWords key;
    key.push(static_cast<int>(part));
    switch (part) {
        case Part::Speed:
            key.push(static_cast<int>(st.v));
            PushSpeedInputs(key, st, p, m);
            break;
        case Part::Temperature:
            key.push(st.months.first);
            key.push(st.months.last);
            PushTemperatureForms(key, st, p, m);
            break;
        case Part::Humidity:
            key.push(st.months.first);
            key.push(st.months.last);
            PushHumidityCoefs(key, st, p, m);
            break;
    }
    return key;
}

// The number of values of an hourly part.
std::size_t HourlyPartCount(const Step& st, Part part) {
    const std::size_t sets = 3 * static_cast<std::size_t>(kHourCount);
    return part == Part::Speed ? sets : sets * static_cast<std::size_t>(st.months.count);
}

// Copies an hourly part just evaluated from the component tables, dense:
// speed [set][hour], the others [set][month][hour], and after them the
// largest magnitude of each set.
void StoreHourlyPart(const Step& st, Part part, BasicMode m, float* out) {
    Components& c = CF();
    float* const first = out;
    const std::size_t per_set = HourlyPartCount(st, part) / 3;
    float* const maxima = first + 3 * per_set;
    for (RegimeSet r : kSets) {
        if (part == Part::Speed) {
            for (int h = 1; h <= kHourCount; ++h) *out++ = c.spd_hr(Hour{h}, r);
            continue;
        }
        for (int mo = st.months.first; mo <= st.months.last; ++mo) {
            const Season sm = static_cast<Season>(mo);
            for (int h = 1; h <= kHourCount; ++h)
                *out++ = part == Part::Temperature ? c.tmpr_hr(m, Hour{h}, sm, r) : c.rh_hr(Hour{h}, sm, r);
        }
    }
    for (std::size_t ri = 0; ri < 3; ++ri) maxima[ri] = MaxMagnitude(first + ri * per_set, per_set);
}

// Evaluates one hourly part, or takes it kept under the same inputs; the
// listings (TEST) evaluate every time.
template <class Eval>
void HourlyPart(const Step& st, Part part, Pollutant p, BasicMode m, Eval&& eval) {
    Components& c = CF();
    PartRef& ref = part == Part::Speed ? c.spd_ref : part == Part::Humidity ? c.rh_ref : c.tmpr_ref[ModeSlot(m)];
    const std::size_t count = HourlyPartCount(st, part);
    if (st.test) {
        eval();
        const std::size_t at = c.listed_parts.append(count + 3);
        StoreHourlyPart(st, part, m, c.listed_parts.at(at));
        ref = {&c.listed_parts, at, count};
        return;
    }
    CfPartCache& store =
        part == Part::Speed ? c.speed_parts[static_cast<std::size_t>(index_value(st.v))] : c.weather_parts;
    const KeyWords key = HourlyPartKey(st, part, p, m);
    std::size_t at = key.fits() ? store.find(key) : CfPartCache::kNone;
    if (at == CfPartCache::kNone) {
        eval();
        at = key.fits() ? store.add(key, count + 3) : c.listed_parts.append(count + 3);
        CfPartCache& into = key.fits() ? store : c.listed_parts;
        StoreHourlyPart(st, part, m, into.at(at));
        ref = {&into, at, count};
        return;
    }
    ref = {&store, at, count};
}

// At a new class, area, calendar year or scenario: the kept hourly parts
// whose inputs changed are forgotten (all of them in a new scenario), and
// the inputs are taken again. The averaged temperatures and speed
// fractions of an area differ in their last bits from one calendar year to
// the next, so the parts are shared by the classes of one year and area.
void CheckHourlyInputs(const Step& st) {
    Components& c = CF();
    HourlyInputs& in = c.hourly_inputs;
    if (in.scen != st.scen || in.scen_no != st.scen->scen_no) {
        for (CfPartCache& p : c.speed_parts) p.clear();
        c.weather_parts.clear();
        in.weather.clear();
        for (std::vector<float>& v : in.speed) v.clear();
        in.scen = st.scen;
        in.scen_no = st.scen->scen_no;
    }
    const auto same = [&](const std::vector<float>& kept) {
        return kept.size() == in.now.size() &&
               std::memcmp(kept.data(), in.now.data(), in.now.size() * sizeof(float)) == 0;
    };
    constexpr std::size_t nw = HourlyInputs::kWeather;
    const float* temp = &AREA1_TEMP()(kFirstHour, Season::Jan);
    const float* rh = &AREA1_RH()(kFirstHour, Season::Jan);
    in.now.assign(temp, temp + nw);
    in.now.insert(in.now.end(), rh, rh + nw);
    if (!same(in.weather)) {
        c.weather_parts.clear();
        in.weather = in.now;
        for (int mo = 1; mo <= 15; ++mo)
            for (int h = 1; h <= kHourCount; ++h)
                in.demand[static_cast<std::size_t>((mo - 1) * kHourCount + h - 1)] =
                    AcDemand(HeatIndex(TemperatureOf(h, mo), HumidityOf(h, mo)));
    }
    in.now.clear();
    for (int g = 1; g <= kSpeedGrades; ++g) {
        const float* block = &SPDFRAC_AVG()(1, kFirstHour, st.v, g);
        in.now.insert(in.now.end(), block, block + HourlyInputs::kSpeedBlock);
    }
    const auto cls = static_cast<std::size_t>(index_value(st.v));
    std::vector<float>& speed = in.speed[cls];
    if (!same(speed)) {
        c.speed_parts[cls].clear();
        speed = in.now;
    }
}

// The inputs of one part of the rates type for pollutant p, mode m: the
// numbers its factors are worked out from (the speed rule and equation
// records, the temperature forms, the humidity coefficients of the three
// regime sets, read by the routines the evaluation reads them by) and the
// scenario's lists they are evaluated at. A part found under its key is the
// part these inputs give; the kept parts are forgotten at a new class, area,
// year or scenario (KeptScope) only to keep their number bounded.
KeyWords ZantoPartKey(const Step& st, Part part, Pollutant p, BasicMode m) {
    KeyWords key;
    // A list's count and its first n entries (the list's entries are in a row).
    const auto list = [&](int n, const scenario::ZantoList& values) {
        key.push(n);
        if (n > 0) key.push(&values(1), static_cast<std::size_t>(n));
    };
    key.push(static_cast<int>(part));
    switch (part) {
        case Part::Speed:
            list(st.ns, st.scen->speeds);
            PushSpeedInputs(key, st, p, m);
            break;
        case Part::Temperature:
            list(st.nt, st.scen->temps);
            PushTemperatureForms(key, st, p, m);
            break;
        case Part::Humidity:
            key.push(st.nt);
            key.push(st.nh);
            if (PushHumidityCoefs(key, st, p, m)) {
                list(st.nt, st.scen->temps);
                list(st.nh, st.scen->rhs);
            }
            break;
    }
    return key;
}
// The largest of them (a speed part) fits its words: every part is kept.
static_assert(3 + kListMax + 3 * std::tuple_size_v<AvgScfInputWords> <= std::tuple_size_v<decltype(KeyWords::w)>);

// Evaluates one part of pollutant p, mode m, or takes it from the kept
// factors of the same inputs. The listings (TEST) evaluate every time.
template <class Eval>
void KeptPart(const Step& st, Part part, Pollutant p, BasicMode m, Eval&& eval) {
    if (!st.zanto) {
        HourlyPart(st, part, p, m, eval);
        return;
    }
    Components& c = CF();
    std::size_t& held = c.zanto_held[ZantoHeldSlot(part, m)];
    if (st.test) {
        held = CfPartCache::kNone;
        eval();
        return;
    }
    CfPartCache& kept = c.kept;
    const KeyWords key = ZantoPartKey(st, part, p, m);
    if (!key.fits()) {
        held = CfPartCache::kNone;
        eval();
        return;
    }
    CfPartCache::Hint& hint = c.zanto_hints(part, p, m, TgSlot{st.slot});
    if (const std::size_t at = kept.find(key, hint); at != CfPartCache::kNone) {
        // The component table may hold these very values already.
        if (at != held) MoveZantoPart<true>(st, part, m, kept.at(at));
        held = at;
        return;
    }
    eval();
    held = kept.add(key, ZantoPartCount(st, part), hint);
    MoveZantoPart<false>(st, part, m, kept.at(held));
}

// ---- the combination ----

// The passes that form start factors: of the hourly types every cold-start
// bag (FTP bags 1 and 3, and bag 1 of the Unified Cycle where the class
// runs it); of the rates type the one pass that forms the start mode (FTP
// bag 3, or bag 1 of the Unified Cycle).
constexpr bool FormsHourlyStart(BasicMode m, bool uc) noexcept {
    return m == exh_mode::FtpBag1 || m == exh_mode::FtpBag3 || (m == exh_mode::UcBag1 && uc);
}
constexpr bool FormsRateStart(BasicMode m, bool uc) noexcept {
    return (m == exh_mode::FtpBag3 && !uc) || (m == exh_mode::UcBag1 && uc);
}
// The cold bag a start pass of mode m weighs against FTP bag 3.
constexpr BasicMode ColdBagOf(BasicMode m) noexcept {
    return m == exh_mode::UcBag1 ? exh_mode::UcBag1 : exh_mode::FtpBag1;
}

[[gnu::noinline, gnu::cold]] void FailNotFinite(float value, const Step& st, const Pass& ps) {
    FailInputFile(kCombine, "The combined correction factor of pollutant " + IntToText(index_value(ps.p)) + " mode " +
                                IntToText(index_value(ps.m)) + " of technology group " + IntToText(st.g) +
                                " is not a finite number (" + RealToTextFree(value) + ")");
}

inline float ResultChecked(float value, const Step& st, const Pass& ps) {
    if (!std::isfinite(value)) [[unlikely]]
        FailNotFinite(value, st, ps);
    return value;
}

// The combined factors of the rates type in the listings' loop order: each
// checked (the first that is not finite fails the input file) and, with
// the option TEST, listed. The factors themselves are those of the pieces
// FormRatePieces keeps: the same products of the same components.
void CheckAndListRates(const Step& st, const Pass& ps) {
    Components& c = CF();
    const BasicMode m = ps.m;
    const int slot = st.slot;
    const TgSlot ts = index_from<TgSlot>(slot);
    const float fuel = c.fuel(m, Age{st.age_last}, static_cast<Season>(st.season));
    const bool start = FormsRateStart(m, st.uc);
    if (start) {
        const RunArrays::StartSoakShareArray& share = RUN_ARRAYS().START_SOAK_SHARE;
        const BasicMode q = ColdBagOf(m);
        for (RegimeSet r : kSets)
            for (int t = 1; t <= st.nt; ++t)
                for (int j = 1; j <= kStartIndices; ++j) {
                    const float w = share(j, ts);
                    ResultChecked((c.tmpr_z(q, t, r) * w + (1.0f - w) * c.tmpr_z(exh_mode::FtpBag3, t, r)) * fuel, st, ps);
                }
    }
    const float fixed = ps.alt * ps.load * ps.hiidle;
    const bool dump = st.test && st.v == VehClass::TAXI && ps.p <= Pollutant::NOx && m <= exh_mode::UcBag2;
    for (int t = 1; t <= st.nt; ++t)
        for (int s = 1; s <= st.ns; ++s)
            for (int h = 1; h <= st.nh; ++h) {
                float set1 = 0.0f;
                for (RegimeSet r : kSets) {
                    float value = fixed * c.tmpr_z(m, t, r) * fuel * c.spd_z(s, r) * c.rh_z(h, t, r) * c.ac_z(h, t);
                    if (r == RegimeSet::NORM) set1 = value;
                    else if (st.cfno) value = set1;
                    ResultChecked(value, st, ps);
                    if (!dump) continue;
                    const std::string index =
                        Index({{st.model_year, 0}, {index_value(st.v), 2}, {st.g, 3}, {t, 0}, {s, 2}, {h, 0},
                               {index_value(ps.p), 0}, {index_value(m), 0}, {slot, 0}, {index_value(r), 0}});
                    DumpRow(kDumpEAllcfUnit, index,
                            {c.tmpr_z(m, t, r), c.spd_z(s, r), c.rh_z(h, t, r), c.ac_z(h, t), ps.alt, ps.load, fuel,
                             ps.hiidle, Get_AC_Offset(h, t, ps.p, m, slot, st.v, 1), value});
                    if (r >= RegimeSet::MODR)
                        DumpRow(kDumpEAllcfHighUnit, index,
                                {c.tmpr_z(m, t, r), c.spd_z(s, r), c.rh_z(h, t, r), fuel, value});
                }
            }
}

// True when the inventory reads the pass's combined factors: those of a
// mode that maps to an output process, and the start blends of mode 6,
// which the pollutant's last start pass leaves (the start modes are 1, 3
// and, on the unified cycle, 4).
bool InventoryReads(const Step& st, const Pass& ps) {
    const BasicMode m = ps.m;
    const bool start = FormsHourlyStart(m, st.uc);
    if (!start) return m != COMP_MODE(ps.p) && ModeProcess(ps.p, m, m == RunningExhaustMode(st.v)) != kNoProcess;
    for (BasicMode later : index_range(index_from<BasicMode>(index_value(m) + 1), exh_mode::UcBag1))
        if ((later == exh_mode::FtpBag3 || (later == exh_mode::UcBag1 && st.uc)) && MODE_ON(later, ps.p)) return false;
    return ModeProcess(ps.p, exh_mode::Start, false) != kNoProcess;
}

// True when the combined factors of the regime sets after the first `read`
// of NORM, MODR and HIGH are sure to be finite without being formed: their
// components are finite (each is checked as it is evaluated; the pass's
// fixed factors and start shares are tested here), and the largest
// magnitudes keep every partial product and month sum far below the
// largest float. A pass whose factors nobody reads, and the sets nobody
// reads, are then left unformed.
bool SetsSureFinite(const Step& st, const Pass& ps, int read) {
    Components& c = CF();
    const BasicMode m = ps.m;
    const TgSlot slot = index_from<TgSlot>(st.slot);
    const bool start = FormsHourlyStart(m, st.uc);
    const double months = st.months.count;
    const auto big = [](float x) { return std::max(1.0, static_cast<double>(x)); };
    constexpr double kSafe = 1.0e37;
    const PartRef& tm = c.tmpr_ref[ModeSlot(m)];
    if (start) {
        // fuel x soak x (cold x w + (1 - w) x hot), summed over the months.
        const RunArrays::StartSoakShareArray& ssh = RUN_ARRAYS().START_SOAK_SHARE;
        const RunArrays::StartSoakCfArray& scf = RUN_ARRAYS().START_SOAK_CF;
        float w[kHourCount], rest[kHourCount], soak[kHourCount];
        for (int h = 1; h <= kHourCount; ++h) {
            const auto i = static_cast<std::size_t>(h - 1);
            w[i] = ssh(h, slot);
            rest[i] = 1.0f - w[i];
            soak[i] = scf(ps.p, slot, h);
        }
        constexpr auto H = static_cast<std::size_t>(kHourCount);
        const float w_max = MaxMagnitude(w, H), rest_max = MaxMagnitude(rest, H), soak_max = MaxMagnitude(soak, H);
        const PartRef& tq = c.tmpr_ref[ModeSlot(ColdBagOf(m))];
        const PartRef& t3 = c.tmpr_ref[ModeSlot(exh_mode::FtpBag3)];
        for (RegimeSet r : index_range<RegimeSet>(read + 1, 3)) {
            const double blend = big(tq.max_of_set(r)) * big(w_max) + big(rest_max) * big(t3.max_of_set(r));
            if (!(big(c.fuel_max) * big(soak_max) * blend * months < kSafe)) return false;
        }
        return true;
    }
    // fixed x fuel x speed x temperature x humidity x AC, summed.
    const float fixed = ps.alt * ps.load * ps.hiidle;
    const double shared = big(MaxMagnitude(&fixed, 1)) * big(c.fuel_max) * big(c.ac_max) * months;
    for (RegimeSet r : index_range<RegimeSet>(read + 1, 3)) {
        const double bound = shared * big(c.spd_ref.max_of_set(r)) * big(tm.max_of_set(r)) * big(c.rh_ref.max_of_set(r));
        if (!(bound < kSafe)) return false;
    }
    return true;
}

// The regime sets of an hourly pass that are formed: 3 (all), 1 (set 1,
// which set 0 copies) or 0 (none). The inventory reads some passes only;
// the detailed type reads regime set 0, and with uncorrected rates no
// combined factor at all. What nobody reads is formed only where leaving it
// could hide a factor that is not finite; the listings form everything.
int SetsToForm(const Step& st, const Pass& ps) {
    if (st.test) return 3;
    int read = 3;
    if (st.inventory) read = InventoryReads(st, ps) ? 3 : 0;
    else if (st.detailed) read = st.corrected ? 1 : 0;
    if (read == 3) return 3;
    return SetsSureFinite(st, ps, read) ? read : 3;
}

// Keeps the pieces of the pass's combined factors in E_ALLCF: the start
// blends of a start pass in mode 6 and the pieces of mode m's products (a
// product's pieces are those of set 1 in every set with CFNO); the start
// blends do not depend on the humidity, so a scenario without humidity
// entries has them at humidity index 1. True when every factor is sure to
// be finite: the start blends are, and so are the pieces with magnitudes
// whose products stay far from overflow.
bool FormRatePieces(const Step& st, const Pass& ps) {
    Components& c = CF();
    const ZantoCfShape& z = RUN_ARRAYS().e_allcf_shape;
    const Pollutant p = ps.p;
    const BasicMode m = ps.m;
    const int slot = st.slot;
    const TgSlot ts = index_from<TgSlot>(slot);
    const int nt = std::min(st.nt, z.nt), ns = std::min(st.ns, z.ns), nh = std::min(st.nh, z.nh);
    const auto unt = static_cast<std::size_t>(nt), uns = static_cast<std::size_t>(ns), unh = static_cast<std::size_t>(nh);
    const float fuel = c.fuel(m, Age{st.age_last}, static_cast<Season>(st.season));
    const bool start = FormsRateStart(m, st.uc);
    bool finite = true;
    if (start) {
        float* out = FormZantoCf(p, exh_mode::Start, slot, ZantoCfKind::Start);
        const RunArrays::StartSoakShareArray& share = RUN_ARRAYS().START_SOAK_SHARE;
        float w[kStartIndices];
        for (int j = 1; j <= kStartIndices; ++j) w[j - 1] = share(j, ts);
        const BasicMode q = ColdBagOf(m);
        if (out)
            for (RegimeSet r : kSets)
                for (int t = 1; t <= nt; ++t) {
                    float* row = out + z.start(r, t - 1, 0);
                    const float tq = c.tmpr_z(q, t, r), t3 = c.tmpr_z(exh_mode::FtpBag3, t, r);
                    for (int j = 0; j < kStartIndices; ++j) row[j] = (tq * w[j] + (1.0f - w[j]) * t3) * fuel;
                    finite = finite && std::isfinite(MaxMagnitude(row, kStartIndices));
                }
    }
    float* out = FormZantoCf(p, m, slot, ZantoCfKind::Product);
    if (!out) return finite;
    const float fixed = ps.alt * ps.load * ps.hiidle;
    float lead_max = 0.0f, spd_max = 0.0f, rh_max = 0.0f;
    for (RegimeSet piece : kSets) {
        // With CFNO every set's pieces are those of set NORM.
        const RegimeSet r = st.cfno ? RegimeSet::NORM : piece;
        float* lead = out + z.lead(piece, 0);
        float* spd = out + z.spd(piece, 0);
        for (int t = 1; t <= nt; ++t) lead[t - 1] = fixed * c.tmpr_z(m, t, r) * fuel;
        for (int s = 1; s <= ns; ++s) spd[s - 1] = c.spd_z(s, r);
        if (nh > 0)
            for (int t = 1; t <= nt; ++t) std::copy_n(&c.rh_z(1, t, r), unh, out + z.rh(piece, 0, t - 1));
        lead_max = std::max(lead_max, MaxMagnitude(lead, unt));
        spd_max = std::max(spd_max, MaxMagnitude(spd, uns));
        rh_max = std::max(rh_max, MaxMagnitude(out + z.rh(piece, 0, 0), unt * unh));
    }
    if (nh > 0)
        for (int t = 1; t <= nt; ++t) std::copy_n(&c.ac_z(1, t), unh, out + z.ac(0, t - 1));
    const float ac_max = MaxMagnitude(out + z.ac(0, 0), unt * unh);
    // Every piece finite (a NaN or infinity makes its bound so), and every
    // partial product below the largest float by a wide margin: the
    // products, rounded three times, are finite.
    constexpr double kSafe = 1.0e37;
    const double ls = static_cast<double>(lead_max) * spd_max, lsr = ls * rh_max, all = lsr * ac_max;
    const bool bounded = ls < kSafe && lsr < kSafe && all < kSafe;
    return finite && bounded;
}

void CombineHourly(const Step& st, const Pass& ps, RunArrays::AllCfArray& out) {
    Components& c = CF();
    const Pollutant p = ps.p;
    const BasicMode bm = ps.m, bq = ColdBagOf(bm), b3 = exh_mode::FtpBag3;
    const TgSlot slot = index_from<TgSlot>(st.slot);
    const bool start = FormsHourlyStart(bm, st.uc);
    const RunArrays::StartSoakShareArray& ssh = RUN_ARRAYS().START_SOAK_SHARE;
    const RunArrays::StartSoakCfArray& scf = RUN_ARRAYS().START_SOAK_CF;
    const float fixed = ps.alt * ps.load * ps.hiidle;
    const float count = static_cast<float>(st.months.count);
    const bool dump = st.test && p <= Pollutant::NOx && bm <= exh_mode::UcBag2;
    const bool dump_high =
        dump && st.v == VehClass::TAXI && bm == exh_mode::UcBag2 && st.fuel_letter == 'L' && st.y >= 33;
    std::array<float, 15> set1_running{};
    for (Age a : index_range<Age>(st.age_first, st.age_max))
        for (Hour hr : kDayHours) {
            const int h = index_value(hr);
            const float w = start ? ssh(h, slot) : 0.0f;
            const float soak = start ? scf(p, slot, h) : 0.0f;
            for (RegimeSet r : kSets) {
                float s1 = 0.0f, s2 = 0.0f;
                for (int mo = st.months.first; mo <= st.months.last; ++mo) {
                    const Season sm = static_cast<Season>(mo);
                    const float fuel = c.fuel(bm, a, sm);
                    if (start)
                        s2 += fuel * soak * (c.tmpr_hr(bq, hr, sm, r) * w + (1.0f - w) * c.tmpr_hr(b3, hr, sm, r));
                    s1 += fixed * fuel * c.spd_hr(hr, r) * c.tmpr_hr(bm, hr, sm, r) * c.rh_hr(hr, sm, r) *
                          c.ac_hr(hr, a, sm);
                    if (r == RegimeSet::NORM) set1_running[static_cast<std::size_t>(mo - 1)] = s1;
                    if (!dump) continue;
                    const float running = set1_running[static_cast<std::size_t>(mo - 1)];
                    const float shown = start ? s2 : (r > RegimeSet::NORM && st.cfno ? running : s1);
                    const std::string index = Index({{st.model_year, 0}, {st.g, 3}, {index_value(r), 0},
                                                     {index_value(p), 0}, {index_value(bm), 0}, {index_value(st.v), 0},
                                                     {mo, 2}, {h, 2}});
                    DumpRow(kDumpAllcfUnit, index,
                            {c.tmpr_hr(bm, hr, sm, r), c.spd_hr(hr, r), c.rh_hr(hr, sm, r), c.ac_hr(hr, a, sm), ps.alt,
                             ps.load, fuel, ps.hiidle, Get_AC_Offset(h, index_value(a), p, bm, st.slot, st.v, mo),
                             shown});
                    if (dump_high && r >= RegimeSet::MODR)
                        DumpRow(kDumpAllcfHighUnit, index,
                                {c.tmpr_hr(bm, hr, sm, r), c.spd_hr(hr, r), c.rh_hr(hr, sm, r), fuel, shown});
                }
                if (r > RegimeSet::NORM && st.cfno) s1 = set1_running[static_cast<std::size_t>(st.months.last - 1)];
                if (start) {
                    const float value = ResultChecked(s2 / count, st, ps);
                    out(a, p, exh_mode::Start, slot, hr, r) = value;
                    out(a, p, bm, slot, hr, r) = value;
                } else {
                    out(a, p, bm, slot, hr, r) = ResultChecked(s1 / count, st, ps);
                }
            }
            out(a, p, bm, slot, hr, RegimeSet::ALL) = out(a, p, bm, slot, hr, RegimeSet::NORM);
            if (start)
                out(a, p, exh_mode::Start, slot, hr, RegimeSet::ALL) = out(a, p, exh_mode::Start, slot, hr, RegimeSet::NORM);
        }
}

// The same as CombineHourly without the listings, with the loops turned so
// that the hours run innermost over dense copies of the components; every
// cell's arithmetic and month order are those of CombineHourly. Regime sets
// 1 to `sets` are formed (set 0 is set 1).
void CombineHourlyFast(const Step& st, const Pass& ps, RunArrays::AllCfArray& out, int sets) {
    Components& c = CF();
    const Pollutant p = ps.p;
    const BasicMode bm = ps.m, bq = ColdBagOf(bm), b3 = exh_mode::FtpBag3;
    const TgSlot slot = index_from<TgSlot>(st.slot);
    const bool start = FormsHourlyStart(bm, st.uc);
    const int nm = st.months.count;
    const float fixed = ps.alt * ps.load * ps.hiidle;
    const float count = static_cast<float>(nm);
    constexpr int H = kHourCount;
    static float ac[12][H], w[H], soak[H];
    // The parts of the pass, dense (HourlyPart): the start blends read the
    // temperature factors of mode 1 or 4 and of mode 3 of the pollutant,
    // taken before its start passes (kStartPartsFirst).
    const float* spd = c.spd_ref.get();
    const float* tm = c.tmpr_ref[ModeSlot(bm)].get();
    const float* rh = c.rh_ref.get();
    const float* tq = start ? c.tmpr_ref[ModeSlot(bq)].get() : nullptr;
    const float* t3 = start ? c.tmpr_ref[ModeSlot(b3)].get() : nullptr;
    const auto cell = [nm](int ri, int i) { return static_cast<std::size_t>((ri * nm + i) * H); };
    if (start) {
        const RunArrays::StartSoakShareArray& ssh = RUN_ARRAYS().START_SOAK_SHARE;
        const RunArrays::StartSoakCfArray& scf = RUN_ARRAYS().START_SOAK_CF;
        for (int h = 0; h < H; ++h) {
            w[h] = ssh(h + 1, slot);
            soak[h] = scf(p, slot, h + 1);
        }
    }
    const std::size_t hs = out.stride(4);
    const std::size_t rs = out.stride(5);
    // Ages whose fuel-effect and AC factors equal those of the age before get
    // that age's sums again (the same arithmetic on the same values).
    float s1[3][H] = {}, s2[3][H] = {};
    float fuels[12] = {}, prev_fuels[12] = {};
    static float prev_ac[12][H];
    bool have_prev = false;
    // Counted as a number, the age typed at once: the loop keeps the shape of
    // the untyped one in this, the hottest, loop of the factors.
    for (int age = st.age_first; age <= st.age_max; ++age) {
        const Age a{age};
        for (int i = 0; i < nm; ++i) {
            const Season sm = static_cast<Season>(st.months.first + i);
            fuels[i] = c.fuel(bm, a, sm);
            for (int h = 0; h < H; ++h) ac[i][h] = c.ac_hr(Hour{h + 1}, a, sm);
        }
        const std::size_t nf = static_cast<std::size_t>(nm) * sizeof(float);
        const bool same = have_prev && std::memcmp(fuels, prev_fuels, nf) == 0 &&
                          std::memcmp(ac, prev_ac, nf * H) == 0;
        if (!same) {
            std::memcpy(prev_fuels, fuels, nf);
            std::memcpy(prev_ac, ac, nf * H);
            have_prev = true;
            std::memset(s1, 0, sizeof s1);
            std::memset(s2, 0, sizeof s2);
        }
        for (int ri = 0; ri < sets && !same; ++ri)
            for (int i = 0; i < nm; ++i) {
                const float fuel = fuels[i];
                const float* sp = spd + static_cast<std::size_t>(ri * H);
                const float* tmi = tm + cell(ri, i);
                const float* rhi = rh + cell(ri, i);
                for (int h = 0; h < H; ++h) s1[ri][h] += fixed * fuel * sp[h] * tmi[h] * rhi[h] * ac[i][h];
                if (start) {
                    const float* tqi = tq + cell(ri, i);
                    const float* t3i = t3 + cell(ri, i);
                    for (int h = 0; h < H; ++h) s2[ri][h] += fuel * soak[h] * (tqi[h] * w[h] + (1.0f - w[h]) * t3i[h]);
                }
            }
        if (st.cfno && !same && sets == 3)
            for (int h = 0; h < H; ++h) s1[1][h] = s1[2][h] = s1[0][h];
        float* pm = &out(a, p, bm, slot, kFirstHour, RegimeSet::ALL);
        float* p6 = start ? &out(a, p, exh_mode::Start, slot, kFirstHour, RegimeSet::ALL) : nullptr;
        for (RegimeSet r : index_range<RegimeSet>(1, sets))
            for (int h = 0; h < H; ++h) {
                const auto ri = static_cast<std::size_t>(index_value(r));
                const float value = ResultChecked((start ? s2 : s1)[ri - 1][h] / count, st, ps);
                const std::size_t o = static_cast<std::size_t>(h) * hs + ri * rs;
                pm[o] = value;
                if (start) p6[o] = value;
            }
        for (int h = 0; h < H; ++h) {
            const std::size_t o = static_cast<std::size_t>(h) * hs;
            pm[o] = pm[o + rs];
            if (start) p6[o] = p6[o + rs];
        }
    }
}

bool StepOf(scenario::ScenRec& scen, const RunPosition& pos, Step& st) {
    st.scen = &scen;
    st.zanto = scenario::IsZantoMode(scen);
    st.inventory = scenario::IsTalvekMode(scen);
    st.detailed = scenario::IsQuilmardMode(scen);
    st.corrected = scen.correction_option == 2;
    if (!st.zanto && !scenario::IsTalvekMode(scen) && !scenario::IsQuilmardMode(scen)) return false;
    if (!IndexInRange(kRoutine, "Vehicle class", index_value(pos.veh_class), 1, kVehClassCount) ||
        !IndexInRange(kRoutine, "Technology-group slot", pos.tg_slot, 1, kTgSlotsUsed) ||
        !IndexInRange(kRoutine, "Model-year index", pos.model_year_index, 1, 76) ||
        !IndexInRange(kRoutine, "Season", pos.season, 1, 15))
        return false;
    st.v = pos.veh_class;
    st.uc = UC_CLASS(st.v);
    st.model_year = pos.model_year;
    st.y = pos.model_year_index;
    st.slot = pos.tg_slot;
    st.g = pos.tg;
    if (!IndexInRange(kRoutine, "Technology group", st.g, 1, kTechGroupCount)) return false;
    const int slot_group = TG_SLOTS().exh.id(st.slot);
    st.f = slot_group > 0 ? Get_TG_Fuel(slot_group, false) : kNoFuel;
    st.fuel_letter = slot_group > 0 && slot_group <= kTechGroupCount ? EXH_TG_FUEL(slot_group) : '\0';
    st.k = TG_CatFlag(Pollutant::THC, st.slot);
    st.season = pos.season;
    st.months = MonthsOfSeason(pos.season);
    const AgeRangeRec& ages = AgeRange();
    if (!IndexInRange(kRoutine, "First age of the step", ages.first, 1, kAgeCount) ||
        !IndexInRange(kRoutine, "Last age of the step", ages.last, ages.first, kAgeCount))
        return false;
    st.age_first = ages.first;
    st.age_last = ages.last;
    // The inventory reads the factors of the step's age only; the other
    // types read those of the age after the step's last too.
    st.age_max = scenario::IsTalvekMode(scen) ? ages.last : std::min(ages.last + 1, kAgeCount);
    st.zanto_age = std::clamp(pos.cal_year - pos.model_year + 1, 1, kAgeCount);
    st.test = OptionIsSet(OptionFlag::TEST);
    st.cfno = OptionIsSet(OptionFlag::CFNO);
    if (st.zanto) {
        st.nt = std::clamp(scen.temp_count, 0, kListMax);
        st.ns = std::clamp(scen.speed_count, 0, kListMax);
        st.nh = std::clamp(scen.rh_count, 0, kListMax);
    }
    return true;
}

}  // namespace

std::string DumpValueText(float value) {
    if (value == 0.0f) return "0";
    return std::string(Trim(RealToTextF(value)));
}

void ResetExhCFDumpHeaders() noexcept { g_header_done = {}; }

void ForgetExhCFFactors() noexcept {
    CF().kept.clear();
    CF().zanto_held = Components::Unheld();
    CF().fuel_parts.clear();
    CF().kept_scope = {};
}

void ExhCF(scenario::ScenRec& scen, RunPosition& pos) {
    data::TraceStep(kRoutine, pos.tg);
    Step st;
    if (!StepOf(scen, pos, st)) return;
    // The rates of the hourly types read the class's speed fractions through
    // these factors (and the inventory its travel by speed bin): the
    // inventory's always, the detailed type's with its correction factors.
    if (!st.zanto && (st.inventory || st.corrected)) scenario::WIS_NoteSpeedFracsRead(scen, st.v);
    RunArrays& ra = RUN_ARRAYS();
    // The combined factors go to E_ALLCF (the rates type) or ALLCF.
    RunArrays::AllCfArray& allcf = ra.ALLCF;
    const bool out_allocated = st.zanto ? ra.E_ALLCF.allocated() : allcf.allocated();
    const KeptScope scope{&scen, scen.scen_no, pos.cal_year, pos.area_index, pos.sub_area, pos.veh_class};
    if (!(scope == CF().kept_scope)) {
        ForgetExhCFFactors();
        if (!st.zanto) CheckHourlyInputs(st);
    }
    CF().kept_scope = scope;
    CF().listed_parts.clear();
    if (!out_allocated || !ra.START_SOAK_SHARE.allocated() || !ra.START_SOAK_CF.allocated()) {
        ErrorMsg(kRoutine, "The correction-factor work arrays are not allocated");
        return;
    }
    if (!st.zanto && !allcf.holds(0, st.age_first, st.age_max)) {
        ErrorMsg(kRoutine, "The correction-factor work array does not hold the ages " + IntToText(st.age_first) +
                               " to " + IntToText(st.age_max) + " of the step");
        return;
    }
    // The pollutants, modes and regime sets written, for the note to the
    // clearing.
    int pi_lo = 12, pi_hi = 0, m_lo = kBasicModes + 1, m_hi = 0, sets_hi = 0;
    for (Pollutant p : index_range<Pollutant>(1, 11)) {
        if (!POL_CALC(p) || p == Pollutant::EvapHC) continue;
        // The hot-start temperature factors of the pollutant come first: the
        // mode-1 start blend of the hourly types reads them.
        const BasicMode hot = exh_mode::FtpBag3;
        const bool hot_first = !st.zanto && MODE_ON(hot, p);
        if (hot_first) KeptPart(st, Part::Temperature, p, hot, [&] { TemperatureFactors(st, p, hot); });
        for (BasicMode m : index_range<BasicMode>(1, kBasicModes)) {
            if (!MODE_ON(m, p) || m == exh_mode::Start) continue;
            Pass ps;
            ps.p = p;
            ps.m = m;
            ps.alt = AltCF_Eval(p, m, st.g);
            ps.load = LoadCF_Eval(p, m, st.g);
            KeptPart(st, Part::Speed, p, m, [&] { SpeedFactors(st, ps); });
            if (!(hot_first && m == hot)) KeptPart(st, Part::Temperature, p, m, [&] { TemperatureFactors(st, p, m); });
            KeptPart(st, Part::Humidity, p, m, [&] { HumidityFactors(st, ps); });
            AcFactors(st, ps);
            FuelFactors(st, ps);
            ps.hiidle = HiIdleCF_Eval(p, m, st.months);
            // The regime sets of the pass written (set 0 with them).
            int formed = 0;
            if (st.zanto) {
                if (!FormRatePieces(st, ps) || st.test) CheckAndListRates(st, ps);
            } else if (st.test && p <= Pollutant::NOx && m <= exh_mode::UcBag2) {
                formed = 3;
                CombineHourly(st, ps, allcf);
            } else {
                formed = SetsToForm(st, ps);
                if (formed > 0) CombineHourlyFast(st, ps, allcf, formed);
            }
            if (formed == 0) continue;
            pi_lo = std::min(pi_lo, index_value(p));
            pi_hi = std::max(pi_hi, index_value(p));
            // A start pass also writes the start mode.
            const int mode = index_value(m);
            m_lo = std::min(m_lo, mode);
            m_hi = std::max(m_hi, m <= exh_mode::UcBag1 ? std::max(mode, index_value(exh_mode::Start)) : mode);
            sets_hi = std::max(sets_hi, formed);
        }
    }
    // The rates type's model-year clearing forgets the blocks formed; of
    // the other types' layout only this slot, these pollutants and modes,
    // the step's ages, the hours and the regime sets formed were written:
    // the model-year clearing clears that part only (nothing where no pass
    // formed a factor).
    if (st.zanto || sets_hi == 0) return;
    using R = RunArray::Range;
    const R pol{pi_lo, pi_hi}, mode{m_lo, m_hi}, slot{st.slot, st.slot}, sets{0, sets_hi};
    allcf.note_written_within({R{st.age_first, st.age_max}, pol, mode, slot, R{1, kHourCount}, sets});
}

}  // namespace zanto::engine
