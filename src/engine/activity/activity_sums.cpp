// Activity sums and redistribution: the Get_ and Put_ routines of population,
// accrual, travel, starts and idle time, and the cumulative odometer. See
// activity_sums.hpp for the argument conventions.
#include "engine/activity/activity_sums.hpp"

#include "core/messages.hpp"
#include "core/options.hpp"
#include "core/run_position.hpp"
#include "core/text.hpp"
#include "data/activity.hpp"
#include "data/default_tables.hpp"
#include "scenario/areas.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/scen_rec.hpp"
#include "scenario/validation.hpp"
#include "scenario/wis_records.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zanto::engine {
namespace {

using scenario::ScenRec;
using scenario::WISAppliesTo;

constexpr int kMaxPasses = 3;
constexpr float kRatioFloor = 1.0e-10f;
constexpr float kIdleFloor = 1.0e-20f;
constexpr float kOdoUnit = 10000.0f;  // odometer held in 10,000 miles

constexpr std::string_view kAreaMsg = "Area arguments inconsistent";
constexpr std::string_view kNoArgInCall = "No argument passed in call.";
constexpr std::string_view kNoArg = "No argument passed";

// ---------------------------------------------------------------------------
// Area selection

// The sub-areas a call works on, in the order it works on them.
struct Targets {
    int count = 0;
    std::array<SubArea, kSubAreaSlots> sub{};
    bool listed = false;  // the sub-areas of the area loop list
    bool bad = false;     // a single sub-area out of range (already reported)
    std::span<const SubArea> list() const { return {sub.data(), static_cast<std::size_t>(count)}; }
};

// Takes the area loop list; entries outside the tables are skipped.
void TakeLoopList(Targets& t) {
    t.listed = true;
    const scenario::AreaLoopListRec& list = scenario::AreaLoopList();
    const int n = std::clamp(list.count, 0, static_cast<int>(list.sub_areas.size()));
    for (int i = 1; i <= n; ++i) {
        const SubArea s = list.slot(i);
        if (s != kNoSubArea) t.sub[static_cast<std::size_t>(t.count++)] = s;
    }
}

// The record's own sub-area, 1..70.
void TakeOne(Targets& t, int sub_area) {
    t.sub[0] = index_from<SubArea>(sub_area);
    t.count = 1;
}

// The plain sums' rule: the listed sub-areas for a sub-area below 1 or area
// method 2 or 3, else the one sub-area, which must be 1..70.
Targets SelectListRule(const ScenRec& scen, const WISAppliesTo& at, std::string_view routine) {
    Targets t;
    if (at.sub_area < 1 || scenario::IsAreaMethodAvgOrCounty(scen)) {
        TakeLoopList(t);
    } else if (scenario::IsValidSubArea(at.sub_area)) {
        TakeOne(t, at.sub_area);
    } else {
        ErrorMsg(routine, kAreaMsg);
        t.bad = true;
    }
    return t;
}

// The rule of the population and travel edits: area methods 2 and 3 go with
// "no sub-area" (the listed ones), method 1 with a sub-area 1..70. False when
// the record does not fit the method.
bool SelectMatchedRule(const ScenRec& scen, const WISAppliesTo& at, Targets& t) {
    const bool averaging = scenario::IsAreaMethodAvgOrCounty(scen);
    if (averaging == scenario::IsValidSubArea(at.sub_area)) return false;
    if (averaging) TakeLoopList(t);
    else TakeOne(t, at.sub_area);
    return true;
}

// ---------------------------------------------------------------------------
// Level arguments

template <class Detail>
bool NoLevel(const float* total, const void* by_class, const void* by_class_fuel, const Detail* detail) {
    return total == nullptr && by_class == nullptr && by_class_fuel == nullptr && detail == nullptr;
}

template <class Detail>
void ZeroLevels(float* total, ClassSums* by_class, ClassFuelSums* by_class_fuel, Detail* detail) {
    if (total) *total = 0.0f;
    if (by_class) by_class->zero();
    if (by_class_fuel) by_class_fuel->zero();
    if (detail) detail->zero();
}

// ---------------------------------------------------------------------------
// Work table of the plain sums: detail slots 1..N (ages or hours) and N + 1
// for their sum (the whole day of the hours), classes 1..21 and 22 for their
// sum, fuels 1..3 and 4 for their sum, of the selected sub-areas taken
// together.
template <class Index, int N>
class SumWork {
public:
    static constexpr Index kSum = index_from<Index>(N + 1);
    static constexpr IndexRange<Index> kDetail = index_range<Index>(1, N);
    void zero() noexcept { t_.zero(); }
    float& operator()(Index d, VehClass v, Fuel f) noexcept { return t_(d, index_value(v), f); }
    float operator()(Index d, VehClass v, Fuel f) const noexcept { return t_(d, index_value(v), f); }
    // Class slot 22: the sum over the classes.
    float& all_classes(Index d, Fuel f) noexcept { return t_(d, kVehClassCount + 1, f); }
    float all_classes(Index d, Fuel f) const noexcept { return t_(d, kVehClassCount + 1, f); }

private:
    Table<float, Dim<Index, 1, N + 1>, Dim<int, 1, kVehClassCount + 1>, Dim<Fuel, 1, kAllFuels>> t_;
};
using AgeSumWork = SumWork<Age, kAgeCount>;
using HourSumWork = SumWork<Hour, kHourCount>;
static_assert(HourSumWork::kSum == kDayHour);

// Fuel slot 4, then class slot 22 (over fuel slots 1..4), for the detail slots.
template <class Index, int N>
void SumClassesAndFuels(SumWork<Index, N>& w, IndexRange<Index> slots) {
    for (VehClass v : kVehClasses)
        for (Index d : slots)
            w(d, v, Fuel::All) = w(d, v, Fuel::Petrol) + w(d, v, Fuel::Diesel) + w(d, v, Fuel::LPG);
    for (Fuel f : kFuelSlots)
        for (Index d : slots) {
            float s = 0.0f;
            for (VehClass v : kVehClasses) s += w(d, v, f);
            w.all_classes(d, f) = s;
        }
}

template <class Index, int N, class Detail>
void ReadSumWork(const SumWork<Index, N>& w, float* total, ClassSums* by_class, ClassFuelSums* by_class_fuel,
                 Detail* detail) {
    constexpr Index sum = SumWork<Index, N>::kSum;
    if (total) *total = w.all_classes(sum, Fuel::All);
    if (by_class)
        for (VehClass v : kVehClasses) (*by_class)(v) = w(sum, v, Fuel::All);
    if (by_class_fuel)
        for (Fuel f : kFuels)
            for (VehClass v : kVehClasses) (*by_class_fuel)(v, f) = w(sum, v, f);
    if (detail)
        for (Fuel f : kFuels)
            for (VehClass v : kVehClasses)
                for (Index d : SumWork<Index, N>::kDetail) (*detail)(d, v, f) = w(d, v, f);
}

// The hourly plain sums (travel, starts): cell(age, hour, class, fuel, sub-area)
// reads the stored value.
template <class Cell>
void HourlySum(const Targets& t, Cell&& cell, float* total, ClassSums* by_class, ClassFuelSums* by_class_fuel,
               HourDetailSums* detail) {
    static HourSumWork w;
    w.zero();
    for (SubArea s : t.list())
        for (Fuel f : kFuels)
            for (VehClass v : kVehClasses)
                for (Hour h : kDayHours) {
                    float ages = 0.0f;
                    for (Age a : kVehAges) ages += cell(a, h, v, f, s);
                    w(h, v, f) += ages;
                }
    SumClassesAndFuels(w, kDayHours);
    for (Fuel f : kFuelSlots) {
        for (VehClass v : kVehClasses) {
            float day = 0.0f;
            for (Hour h : kDayHours) day += w(h, v, f);
            w(kDayHour, v, f) = day;
        }
        float day = 0.0f;
        for (Hour h : kDayHours) day += w.all_classes(h, f);
        w.all_classes(kDayHour, f) = day;
    }
    ReadSumWork(w, total, by_class, by_class_fuel, detail);
}

// Travel and starts cells are handed out for writing: their sub-area is noted.
float& VktCell(Age a, Hour h, VehClass v, Fuel f, SubArea s) {
    data::Note_Area_Activity_Written(s);
    return data::AREA_VKT()(h, a, v, f, s);
}
float& StartsCell(Age a, Hour h, VehClass v, Fuel f, SubArea s) {
    data::Note_Area_Activity_Written(s);
    return data::AREA_STARTS()(a, h, v, f, s);
}
float& PopCell(Age a, Hour /*h*/, VehClass v, Fuel f, SubArea s) { return data::ALL_AREA_AGE_POP()(a, v, f, s); }
float& AccrualCell(Age a, Hour /*h*/, VehClass v, Fuel f, SubArea s) { return data::ACCRUAL_AGE()(a, f, v, s); }

// ---------------------------------------------------------------------------
// Warnings of edits that cannot be met

std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view p : parts) text.append(p);
    return text;
}

// The cells of one edited level that the edit could not reach.
struct Unmet {
    int first = -1;        // first such cell (flat index of the level)
    int count = 0;
    float asked = 0.0f;    // of the first cell
    float current = 0.0f;
    float result = 0.0f;

    void add(int k, float asked_value, float current_value, float result_value) {
        if (count++ == 0) {
            first = k;
            asked = asked_value;
            current = current_value;
            result = result_value;
        }
    }
};

struct WarnMemory {
    const ScenRec* scen = nullptr;
    std::int32_t scen_no = INT_MIN;
    std::set<std::vector<std::int32_t>> given;
};

WarnMemory& warn_memory() {
    static WarnMemory memory;
    return memory;
}

// True the first time this edit is seen for the scenario.
bool FirstTimeForScenario(const ScenRec& scen, std::vector<std::int32_t> key) {
    WarnMemory& m = warn_memory();
    if (m.scen != &scen || m.scen_no != scen.scen_no) {
        m.given.clear();
        m.scen = &scen;
        m.scen_no = scen.scen_no;
    }
    return m.given.insert(std::move(key)).second;
}

// Names the cell k of a level: "the total", "class 5", "class 5 fuel 2",
// "age 3 class 5 fuel 2" (axis "age", n 45) or "hour 7 ..." (axis "hour", n 24).
std::string CellName(SumLevel level, int k, std::string_view axis, int n) {
    auto class_fuel = [](int cf) {
        return Cat({"class ", IntToText(cf % kVehClassCount + 1), " fuel ", IntToText(cf / kVehClassCount + 1)});
    };
    switch (level) {
        case SumLevel::Total: return "the total";
        case SumLevel::ByClass: return Cat({"class ", IntToText(k + 1)});
        case SumLevel::ByClassFuel: return class_fuel(k);
        case SumLevel::Detail: return Cat({axis, " ", IntToText(k % n + 1), " ", class_fuel(k / n)});
    }
    return {};
}

// One warning per edit and scenario for the cells an edit left unmet.
void WarnUnmet(const ScenRec& scen, const WISAppliesTo& at, std::string_view routine, SumLevel level,
               const Unmet& u, const std::string& cell) {
    if (u.count == 0) return;
    std::vector<std::int32_t> key(routine.begin(), routine.end());
    key.push_back(static_cast<std::int32_t>(level));
    for (int i = 1; i <= scenario::kAppliesToFields; ++i) key.push_back(at.field(i));
    key.push_back(u.first);
    key.push_back(std::bit_cast<std::int32_t>(u.asked));
    key.push_back(u.count);
    if (!FirstTimeForScenario(scen, std::move(key))) return;

    std::string text = Cat({"Edit not met at ", cell, ": "});
    if (u.current == 0.0f)
        text += Cat({"its current value is 0, so ", RealToTextE(u.asked), " cannot be spread over it; it stays 0."});
    else
        text += Cat({"its current value ", RealToTextE(u.current), " is below 1, so it becomes ",
                     RealToTextE(u.result), " in place of ", RealToTextE(u.asked), "."});
    if (u.count > 1) text += Cat({" ", IntToText(u.count - 1), " more cells likewise."});
    WarningMsg(routine, text);
}

// ---------------------------------------------------------------------------
// Proportional redistribution

// Stored cells under one cell of a level: inclusive ranges of age, hour,
// class and fuel.
struct Range {
    Age a0 = kFirstAge, a1 = kLastAge;
    Hour h0 = kFirstHour, h1 = index_from<Hour>(kHourCount);
    VehClass v0 = VehClass::PC, v1 = VehClass::P5;
    Fuel f0 = Fuel::Petrol, f1 = Fuel::LPG;
    // Every age and hour of one class, or of one class and fuel.
    static Range Class(VehClass v) noexcept { return {.v0 = v, .v1 = v}; }
    static Range ClassFuel(VehClass v, Fuel f) noexcept { return {.v0 = v, .v1 = v, .f0 = f, .f1 = f}; }
};

// The range under cell k of a level of the 21 / 63 / detail layout (cell k
// of the flat layout: class fastest, then fuel, the detail slot fastest of
// all). For data by age (n 45) the hour range is the single slot 1.
Range CellRange(SumLevel level, int k, int n, bool by_age) {
    Range r;
    if (by_age) r.h1 = kFirstHour;
    auto set_class_fuel = [&r](int cf) {
        r.v0 = r.v1 = index_from<VehClass>(cf % kVehClassCount + 1);
        r.f0 = r.f1 = index_from<Fuel>(cf / kVehClassCount + 1);
    };
    switch (level) {
        case SumLevel::Total: break;
        case SumLevel::ByClass: r.v0 = r.v1 = index_from<VehClass>(k + 1); break;
        case SumLevel::ByClassFuel: set_class_fuel(k); break;
        case SumLevel::Detail:
            if (by_age) r.a0 = r.a1 = index_from<Age>(k % n + 1);
            else r.h0 = r.h1 = index_from<Hour>(k % n + 1);
            set_class_fuel(k / n);
            break;
    }
    return r;
}

template <class Cell>
void ScaleRange(const Targets& t, const Range& r, float ratio, Cell&& cell) {
    for (SubArea s : t.list())
        for (Fuel f : index_range(r.f0, r.f1))
            for (VehClass v : index_range(r.v0, r.v1))
                for (Hour h : index_range(r.h0, r.h1))
                    for (Age a : index_range(r.a0, r.a1)) cell(a, h, v, f, s) *= ratio;
}

// The passes of one level: read() gives the current aggregate of the n
// cells, scale(k, ratio) multiplies the stored values under cell k. A cell
// whose current aggregate is 0 is never multiplied (its stored values are
// zero, or, for weighted accrual, carry no vehicles) and is recorded as
// unmet when a non-zero value was asked. True when stored values changed.
template <class Read, class Scale>
bool RunPasses(int n, const float* asked, Read&& read, Scale&& scale, Unmet& unmet) {
    static std::array<float, kAgeCount * kVehClassCount * kFuelCount> ratio;
    bool changed = false;
    for (int pass = 1; pass <= kMaxPasses; ++pass) {
        const float* current = read();
        bool all_one = true;
        for (int k = 0; k < n; ++k) {
            ratio[static_cast<std::size_t>(k)] = asked[k] / std::max(current[k], kRatioFloor);
            if (ratio[static_cast<std::size_t>(k)] != 1.0f) all_one = false;
            if (pass == 1 && current[k] == 0.0f && asked[k] != 0.0f) unmet.add(k, asked[k], 0.0f, 0.0f);
        }
        if (all_one) break;
        for (int k = 0; k < n; ++k) {
            const float r = ratio[static_cast<std::size_t>(k)];
            if (r != 1.0f && current[k] != 0.0f) {
                scale(k, r);
                changed = true;
            }
        }
    }
    return changed;
}

// Work tables of the levels read back by the redistribution.
struct LevelWork {
    float total = 0.0f;
    ClassSums by_class;
    ClassFuelSums by_class_fuel;
    AgeDetailSums age_detail;
    HourDetailSums hour_detail;
};

LevelWork& level_work() {
    static LevelWork w;
    return w;
}

// Redistributes the present levels of a quantity held on the 21 / 63 /
// detail layout. get(level) reads the current aggregate of the level and
// returns its flat values; cell(a, h, v, f, s) is the stored value. The
// detail is stored directly when `direct` is set and there is one target.
// Returns whether the last level worked changed stored values.
template <class Detail, class Get, class Cell>
bool RedistributeLevels(const ScenRec& scen, const WISAppliesTo& at, std::string_view routine, const Targets& t,
                        const float* total, const ClassSums* by_class, const ClassFuelSums* by_class_fuel,
                        const Detail* detail, bool direct, Get&& get, Cell&& cell) {
    constexpr int n = static_cast<int>(Detail::template extent<0>());
    constexpr bool by_age = n == kAgeCount;
    const std::string_view axis = by_age ? "age" : "hour";
    bool changed = false;
    auto level = [&](SumLevel lv, const float* asked, int cells) {
        Unmet unmet;
        changed = RunPasses(
            cells, asked, [&] { return get(lv); },
            [&](int k, float r) { ScaleRange(t, CellRange(lv, k, n, by_age), r, cell); }, unmet);
        if (unmet.count > 0) WarnUnmet(scen, at, routine, lv, unmet, CellName(lv, unmet.first, axis, n));
    };
    if (total) level(SumLevel::Total, total, 1);
    if (by_class) level(SumLevel::ByClass, by_class->data(), kVehClassCount);
    if (by_class_fuel) level(SumLevel::ByClassFuel, by_class_fuel->data(), kVehClassCount * kFuelCount);
    if (detail) {
        // Only data by age are stored directly.
        bool stored = false;
        if constexpr (by_age) {
            if (direct && t.count == 1) {
                const SubArea s = t.sub[0];
                for (Fuel f : kFuels)
                    for (VehClass v : kVehClasses)
                        for (Age a : kVehAges) cell(a, kFirstHour, v, f, s) = (*detail)(a, v, f);
                changed = stored = true;
            }
        }
        if (!stored) level(SumLevel::Detail, detail->data(), static_cast<int>(Detail::size()));
    }
    return changed;
}

// Rebuilds fuel slot 4 of the population of the targets.
void RebuildPopFuels(const Targets& t) {
    auto& pop = data::ALL_AREA_AGE_POP();
    for (SubArea s : t.list())
        for (VehClass v : kVehClasses)
            for (Age a : kVehAges)
                pop(a, v, Fuel::All, s) =
                    pop(a, v, Fuel::Petrol, s) + pop(a, v, Fuel::Diesel, s) + pop(a, v, Fuel::LPG, s);
}

// Rebuilds the whole-day slot, then fuel slot 4, of hourly data of the targets.
template <class Cell>
void RebuildHourly(const Targets& t, Cell&& cell) {
    for (SubArea s : t.list()) {
        for (Fuel f : kFuels)
            for (VehClass v : kVehClasses)
                for (Age a : kVehAges) {
                    float day = 0.0f;
                    for (Hour h : kDayHours) day += cell(a, h, v, f, s);
                    cell(a, kDayHour, v, f, s) = day;
                }
        for (VehClass v : kVehClasses)
            for (Hour h : kHourSlots)
                for (Age a : kVehAges)
                    cell(a, h, v, Fuel::All, s) =
                        cell(a, h, v, Fuel::Petrol, s) + cell(a, h, v, Fuel::Diesel, s) + cell(a, h, v, Fuel::LPG, s);
    }
}

// Reads a level through one of the 21 / 63 / detail Get_ routines into the
// level work tables; returns the flat values.
template <class Detail, class GetRoutine>
const float* ReadLevel(SumLevel level, const ScenRec& scen, const WISAppliesTo& at, Detail& detail,
                       GetRoutine&& get_routine) {
    LevelWork& w = level_work();
    switch (level) {
        case SumLevel::Total: get_routine(scen, at, &w.total, nullptr, nullptr, nullptr); return &w.total;
        case SumLevel::ByClass: get_routine(scen, at, nullptr, &w.by_class, nullptr, nullptr); return w.by_class.data();
        case SumLevel::ByClassFuel:
            get_routine(scen, at, nullptr, nullptr, &w.by_class_fuel, nullptr);
            return w.by_class_fuel.data();
        case SumLevel::Detail: get_routine(scen, at, nullptr, nullptr, nullptr, &detail); return detail.data();
    }
    return &w.total;
}

}  // namespace

// ===========================================================================
// Plain sums

void Get_Pop_Sum(const ScenRec& scen, const WISAppliesTo& at, float* total, ClassSums* by_class,
                 ClassFuelSums* by_class_fuel, AgeDetailSums* detail) {
    // An out-of-range sub-area selects nothing, so every present level is 0.
    const Targets t = SelectListRule(scen, at, "Get_Pop_Sum");
    static AgeSumWork w;
    w.zero();
    const auto& pop = data::ALL_AREA_AGE_POP();
    for (SubArea s : t.list())
        for (Fuel f : kFuels)
            for (VehClass v : kVehClasses) {
                float ages = 0.0f;
                for (Age a : kVehAges) {
                    const float x = pop(a, v, f, s);
                    w(a, v, f) += x;
                    ages += x;
                }
                w(AgeSumWork::kSum, v, f) += ages;
            }
    SumClassesAndFuels(w, index_range(kFirstAge, AgeSumWork::kSum));
    ReadSumWork(w, total, by_class, by_class_fuel, detail);
    if (NoLevel(total, by_class, by_class_fuel, detail)) ErrorMsg("Get_Pop_Sum", kNoArgInCall);
}

void Get_Odo_Sum(const ScenRec& scen, const WISAppliesTo& at, float* total, ClassSums* by_class,
                 ClassFuelSums* by_class_fuel, AgeDetailSums* detail) {
    const Targets t = SelectListRule(scen, at, "Get_Odo_Sum");
    ZeroLevels(total, by_class, by_class_fuel, detail);
    const auto& acc = data::ACCRUAL_AGE();
    for (SubArea s : t.list())
        for (VehClass v : kVehClasses)
            for (Fuel f : kFuels)
                for (Age a : kVehAges) {
                    const float x = acc(a, f, v, s);
                    if (total) *total += x;
                    if (by_class) (*by_class)(v) += x;
                    if (by_class_fuel) (*by_class_fuel)(v, f) += x;
                    if (detail) (*detail)(a, v, f) += x;
                }
    if (NoLevel(total, by_class, by_class_fuel, detail)) ErrorMsg("GET_ODO_SUM", kNoArgInCall);
}

void Get_Vmt_Sum(const ScenRec& scen, const WISAppliesTo& at, float* total, ClassSums* by_class,
                 ClassFuelSums* by_class_fuel, HourDetailSums* detail) {
    const Targets t = SelectListRule(scen, at, "Get_Vmt_Sum");
    if (t.bad) return;  // the caller's arguments stay as they were
    HourlySum(t, VktCell, total, by_class, by_class_fuel, detail);
    if (NoLevel(total, by_class, by_class_fuel, detail)) ErrorMsg("Get_Vmt_Sum", "No by-level argument passed");
}

void Get_Starts_Sum(const ScenRec& scen, const WISAppliesTo& at, float* total, ClassSums* by_class,
                    ClassFuelSums* by_class_fuel, HourDetailSums* detail) {
    const Targets t = SelectListRule(scen, at, "Get_Starts_Sum");
    HourlySum(t, StartsCell, total, by_class, by_class_fuel, detail);
    if (NoLevel(total, by_class, by_class_fuel, detail)) ErrorMsg("Get_Starts_Sum", " No argument passed");
}

// ===========================================================================
// Population-weighted sums

void Get_Odo_Sum_Norm(const ScenRec& scen, const WISAppliesTo& at, float* total, ClassSums* by_class,
                      ClassFuelSums* by_class_fuel, AgeDetailSums* detail) {
    const Targets t = SelectListRule(scen, at, "Get_Odo_Sum_Norm");
    if (NoLevel(total, by_class, by_class_fuel, detail)) {
        ErrorMsg("GET_ODO_SUM_NORM", kNoArgInCall);
        return;
    }
    // Nothing selected (a reported bad sub-area or an empty list): zeros,
    // without asking the plain sums to report the area again.
    if (t.count == 0) {
        ZeroLevels(total, by_class, by_class_fuel, detail);
        return;
    }
    static AgeDetailSums acc;
    static AgeDetailSums pop;
    Get_Odo_Sum(scen, at, nullptr, nullptr, nullptr, &acc);
    Get_Pop_Sum(scen, at, nullptr, nullptr, nullptr, &pop);
    // Over listed sub-areas the accrual is their plain mean, the population their sum.
    if (t.listed) {
        const float n = static_cast<float>(t.count);
        for (float& x : acc.raw()) x /= n;
    }
    if (detail) *detail = acc;
    float all_products = 0.0f;
    float all_vehicles = 0.0f;
    for (VehClass v : kVehClasses) {
        float class_products = 0.0f;
        float class_vehicles = 0.0f;
        for (Fuel f : kFuels) {
            float products = 0.0f;
            float vehicles = 0.0f;
            for (Age a : kVehAges) {
                const float p = pop(a, v, f);
                products += acc(a, v, f) * p;
                vehicles += p;
            }
            if (by_class_fuel) (*by_class_fuel)(v, f) = products / std::max(1.0f, vehicles);
            class_products += products;
            class_vehicles += vehicles;
        }
        if (by_class) (*by_class)(v) = class_products / std::max(1.0f, class_vehicles);
        all_products += class_products;
        all_vehicles += class_vehicles;
    }
    if (total) *total = all_products / std::max(1.0f, all_vehicles);
}

void Get_Idle_Sum(const ScenRec& scen, const WISAppliesTo& at, float* /*total*/, ClassSums* /*by_class*/,
                  ClassFuelSums* by_class_fuel, HourDetailSums* detail) {
    if (by_class_fuel == nullptr && detail == nullptr) {
        ErrorMsg("Get_Idle_Sum", kNoArgInCall);
        return;
    }
    static HourDetailSums idle_vehicles;  // idle minutes times vehicles
    static ClassFuelSums vehicles;
    idle_vehicles.zero();
    vehicles.zero();
    Targets t;
    if (scenario::IsAreaMethodAvgOrCounty(scen)) TakeLoopList(t);
    else if (scenario::IsValidSubArea(at.sub_area)) TakeOne(t, at.sub_area);

    const auto& idle = data::AREA_IDLE();
    const auto& pop = data::ALL_AREA_AGE_POP();
    for (SubArea s : t.list())
        for (Fuel f : kFuels)
            for (VehClass v : kVehClasses) {
                for (Hour h : kDayHours) {
                    float sum = 0.0f;
                    for (Age a : kVehAges) sum += idle(a, h, v, f, s) * pop(a, v, f, s);
                    idle_vehicles(h, v, f) += sum;
                }
                float n = 0.0f;
                for (Age a : kVehAges) n += pop(a, v, f, s);
                vehicles(v, f) += n;
            }
    for (Fuel f : kFuels)
        for (VehClass v : kVehClasses) {
            float n = vehicles(v, f);
            if (n == 0.0f) n = kIdleFloor;
            float day = 0.0f;
            for (Hour h : kDayHours) {
                const float mean = idle_vehicles(h, v, f) / n;
                if (detail) (*detail)(h, v, f) = mean;
                day += mean;
            }
            if (by_class_fuel) (*by_class_fuel)(v, f) = day;
        }
}

// ===========================================================================
// Proportional redistribution

bool Put_Pop_Sum(const ScenRec& scen, const WISAppliesTo& at, const float* total, const ClassSums* by_class,
                 const ClassFuelSums* by_class_fuel, const AgeDetailSums* detail) {
    Targets t;
    if (!SelectMatchedRule(scen, at, t)) return false;
    if (NoLevel(total, by_class, by_class_fuel, detail)) {
        ErrorMsg("Put_Pop_Sum", kNoArg);
        return false;
    }
    auto get = [&](SumLevel level) { return ReadLevel(level, scen, at, level_work().age_detail, Get_Pop_Sum); };
    const bool changed = RedistributeLevels(scen, at, "Put_Pop_Sum", t, total, by_class, by_class_fuel, detail,
                                            true, get, PopCell);
    RebuildPopFuels(t);
    return changed;
}

void Put_Starts_Sum(const ScenRec& scen, const WISAppliesTo& at, const float* total, const ClassSums* by_class,
                    const ClassFuelSums* by_class_fuel, const HourDetailSums* detail) {
    const Targets t = SelectListRule(scen, at, "Put_Starts_Sum");
    if (t.bad) return;
    if (NoLevel(total, by_class, by_class_fuel, detail)) {
        ErrorMsg("Put_Starts_Sum", " No argument passed");
        return;
    }
    auto get = [&](SumLevel level) {
        return ReadLevel(level, scen, at, level_work().hour_detail, Get_Starts_Sum);
    };
    RedistributeLevels(scen, at, "Put_Starts_Sum", t, total, by_class, by_class_fuel, detail, false, get,
                       StartsCell);
    RebuildHourly(t, StartsCell);
}

void Put_VMT_Sum(const ScenRec& scen, const WISAppliesTo& at, const float* total, const float* by_class,
                 const float* by_class_fuel, const HourSums* detail) {
    constexpr std::string_view kName = "Put_VMT_Sum";
    Targets t;
    if (!SelectMatchedRule(scen, at, t)) return;
    if (total == nullptr && by_class == nullptr && by_class_fuel == nullptr && detail == nullptr) {
        ErrorMsg(kName, kNoArg);
        return;
    }
    const int v = at.veh_class;
    const int f = at.fuel;
    const bool class_ok = v >= 1 && v <= kVehClassCount;
    const bool fuel_ok = class_ok && f >= 1 && f <= kFuelCount;
    const VehClass vc = index_from<VehClass>(v);
    const Fuel fc = index_from<Fuel>(f);
    LevelWork& w = level_work();

    auto level = [&](SumLevel lv, const float* asked, int cells, Range range, const std::string& cell) {
        Unmet unmet;
        RunPasses(
            cells, asked,
            [&]() -> const float* {
                switch (lv) {
                    case SumLevel::Total: Get_Vmt_Sum(scen, at, &w.total); return &w.total;
                    case SumLevel::ByClass:
                        Get_Vmt_Sum(scen, at, nullptr, &w.by_class);
                        return &w.by_class(vc);
                    case SumLevel::ByClassFuel:
                        Get_Vmt_Sum(scen, at, nullptr, nullptr, &w.by_class_fuel);
                        return &w.by_class_fuel(vc, fc);
                    case SumLevel::Detail:
                        Get_Vmt_Sum(scen, at, nullptr, nullptr, nullptr, &w.hour_detail);
                        return &w.hour_detail(kFirstHour, vc, fc);
                }
                return &w.total;
            },
            [&](int k, float r) {
                Range cell_range = range;
                if (lv == SumLevel::Detail) cell_range.h0 = cell_range.h1 = index_from<Hour>(k + 1);
                ScaleRange(t, cell_range, r, VktCell);
            },
            unmet);
        if (unmet.count > 0) {
            const std::string name = lv == SumLevel::Detail ? Cat({"hour ", IntToText(unmet.first + 1), " ", cell}) : cell;
            WarnUnmet(scen, at, kName, lv, unmet, name);
        }
    };

    const std::string class_name = Cat({"class ", IntToText(v)});
    const std::string class_fuel_name = Cat({class_name, " fuel ", IntToText(f)});
    if (total) level(SumLevel::Total, total, 1, Range{}, "the total");
    if (by_class) {
        if (class_ok)
            level(SumLevel::ByClass, by_class, 1, Range::Class(vc), class_name);
        else ErrorMsg(kName, "Vehicle class or fuel out of range");
    }
    if (by_class_fuel || detail) {
        const Range range = Range::ClassFuel(vc, fc);
        if (!fuel_ok) ErrorMsg(kName, "Vehicle class or fuel out of range");
        else {
            if (by_class_fuel) level(SumLevel::ByClassFuel, by_class_fuel, 1, range, class_fuel_name);
            if (detail) level(SumLevel::Detail, detail->data(), kHourCount, range, class_fuel_name);
        }
    }
    RebuildHourly(t, VktCell);
}

void Put_Odo_Sum_Norm(const ScenRec& scen, const WISAppliesTo& at, const float* total, const ClassSums* by_class,
                      const ClassFuelSums* by_class_fuel, const AgeDetailSums* detail) {
    const Targets t = SelectListRule(scen, at, "Put_Odo_Sum_Norm");
    if (t.bad) return;
    if (NoLevel(total, by_class, by_class_fuel, detail)) {
        ErrorMsg("PUT_ODO_SUM_NORM", kNoArgInCall);
        return;
    }
    auto get = [&](SumLevel level) {
        return ReadLevel(level, scen, at, level_work().age_detail, Get_Odo_Sum_Norm);
    };
    RedistributeLevels(scen, at, "Put_Odo_Sum_Norm", t, total, by_class, by_class_fuel, detail, true, get,
                       AccrualCell);
}

// ===========================================================================
// Accrual scaling and odometer

void Put_Odo_Sum(const ScenRec& scen, const WISAppliesTo& at, const float* total, const ClassSums* by_class,
                 const ClassFuelSums* by_class_fuel, const AgeDetailSums* detail) {
    constexpr std::string_view kName = "Put_Odo_Sum";
    const Targets t = SelectListRule(scen, at, kName);
    if (t.bad) return;
    // One pass per level: ratio = new / max(1, current). The total scales
    // every cell; the finer levels only cells whose ratio is not exactly 1.
    auto level = [&](SumLevel lv, const float* asked, int cells) {
        const float* current = ReadLevel(lv, scen, at, level_work().age_detail, Get_Odo_Sum);
        Unmet unmet;
        for (int k = 0; k < cells; ++k) {
            const float ratio = asked[k] / std::max(1.0f, current[k]);
            if (current[k] < 1.0f && asked[k] != 0.0f) unmet.add(k, asked[k], current[k], current[k] * ratio);
            if (lv == SumLevel::Total || !(ratio == 1.0f))
                ScaleRange(t, CellRange(lv, k, kAgeCount, true), ratio, AccrualCell);
        }
        if (unmet.count > 0) WarnUnmet(scen, at, kName, lv, unmet, CellName(lv, unmet.first, "age", kAgeCount));
    };
    if (total) level(SumLevel::Total, total, 1);
    if (by_class) level(SumLevel::ByClass, by_class->data(), kVehClassCount);
    if (by_class_fuel) level(SumLevel::ByClassFuel, by_class_fuel->data(), kVehClassCount * kFuelCount);
    if (detail) level(SumLevel::Detail, detail->data(), static_cast<int>(AgeDetailSums::size()));
    if (NoLevel(total, by_class, by_class_fuel, detail)) ErrorMsg("PUT_ODO_SUM", kNoArgInCall);
}

void Calc_Cum_Odo(const WISAppliesTo& at) {
    RunPosition step;
    scenario::CopyAppliesTo(at, step);
    const bool one_area = OptionIsSet(OptionFlag::ONEA);
    const auto& acc = data::ACCRUAL_AGE();
    auto& odo = data::ODO_AGE();
    for (SubArea d : kSubAreas) {
        const bool in_selection = scenario::AreaInStepSel(step, index_value(d));
        if (one_area && !in_selection) continue;
        for (VehClass v : kVehClasses)
            for (Fuel f : kFuels) {
                float miles = 0.0f;
                for (Age k : kVehAges) {
                    miles += acc(k, f, v, d);
                    odo(k, f, v, d) = miles / kOdoUnit;
                }
            }
    }
}

// ===========================================================================
// Idle-time edits

void Put_Idle_Sum(const ScenRec& scen, const WISAppliesTo& at, const float* /*total*/,
                  const ClassSums* /*by_class*/, const ClassFuelSums* by_class_fuel, const HourDetailSums* detail) {
    constexpr std::string_view kName = "Put_Idle_Sum";
    if (by_class_fuel == nullptr && detail == nullptr) {
        ErrorMsg(kName, kNoArgInCall);
        return;
    }
    // The target: the first listed sub-area under area methods 2 and 3, else
    // the record's own, which must lie in the tables.
    Targets listed;
    const bool averaging = scenario::IsAreaMethodAvgOrCounty(scen);
    SubArea target = kNoSubArea;
    if (averaging) {
        TakeLoopList(listed);
        if (listed.count == 0) return;  // nothing to write to
        target = listed.sub[0];
    } else if (scenario::IsValidSubArea(at.sub_area)) {
        target = index_from<SubArea>(at.sub_area);
    } else {
        ErrorMsg(kName, kAreaMsg);
        return;
    }
    WISAppliesTo copy = at;
    copy.sub_area = index_value(target);

    auto& idle = data::AREA_IDLE();
    data::Note_Area_Activity_Written(target);
    // Age 1 of the target (hour slots 1..25, fuels 1..3) to ages 2..45.
    auto copy_age1 = [&] {
        for (Fuel f : kFuels)
            for (VehClass v : kVehClasses)
                for (Hour h : kHourSlots) {
                    const float x = idle(kFirstAge, h, v, f, target);
                    for (Age a : index_range<Age>(2, kAgeCount)) idle(a, h, v, f, target) = x;
                }
    };
    // One class and fuel's 24 hours into age 1, with their sum in the day slot.
    auto put_hours = [&](VehClass v, Fuel f, auto&& hour_value) {
        float day = 0.0f;
        for (Hour h : kDayHours) {
            const float x = hour_value(h);
            idle(kFirstAge, h, v, f, target) = x;
            day += x;
        }
        idle(kFirstAge, kDayHour, v, f, target) = day;
    };

    if (by_class_fuel) {
        static ClassFuelSums current;
        static HourDetailSums profile;
        Get_Idle_Sum(scen, copy, nullptr, nullptr, &current, &profile);
        Unmet unmet;
        for (Fuel f : kFuels)
            for (VehClass v : kVehClasses) {
                const float asked = (*by_class_fuel)(v, f);
                float now = current(v, f);
                if (now == 0.0f) {
                    if (asked != 0.0f)
                        unmet.add((index_value(v) - 1) + kVehClassCount * (index_value(f) - 1), asked, 0.0f, 0.0f);
                    now = kIdleFloor;
                }
                const float ratio = asked / now;
                if (std::isfinite(ratio)) {
                    put_hours(v, f, [&](Hour h) { return profile(h, v, f) *= ratio; });
                } else {
                    // Next to no idle time now (an earlier edit's) and a large new
                    // value: the ratio overflows, though no hour's share of the new
                    // day does (an hour holds at most the day).
                    put_hours(v, f, [&](Hour h) { return profile(h, v, f) = profile(h, v, f) / now * asked; });
                }
            }
        copy_age1();
        if (unmet.count > 0)
            WarnUnmet(scen, at, kName, SumLevel::ByClassFuel, unmet,
                      CellName(SumLevel::ByClassFuel, unmet.first, "hour", kHourCount));
    }
    if (detail) {
        for (Fuel f : kFuels)
            for (VehClass v : kVehClasses) put_hours(v, f, [&](Hour h) { return (*detail)(h, v, f); });
        copy_age1();
    }
    // Under the averaging methods every listed sub-area gets the target's slice.
    if (averaging && listed.count >= 2) {
        constexpr std::size_t slice = data::AreaHourAgeTable::size() / kSubAreaSlots;
        const float* from = &idle(kFirstAge, kFirstHour, VehClass::PC, Fuel::Petrol, target);
        for (SubArea s : listed.list())
            if (s != target) std::copy_n(from, slice, &idle(kFirstAge, kFirstHour, VehClass::PC, Fuel::Petrol, s));
    }
}

void Reset_Sum_Warnings() {
    WarnMemory& m = warn_memory();
    m.given.clear();
    m.scen = nullptr;
    m.scen_no = INT_MIN;
}

}  // namespace zanto::engine
