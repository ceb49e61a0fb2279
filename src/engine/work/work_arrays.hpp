// The run work arrays: program-wide single-precision arrays whose shapes
// depend on the scenario type and, for ZANTO scenarios, on the lengths of the
// speed, temperature and humidity lists. Got at the start of each scenario:
// an array of the same shape as the previous scenario's is kept (cleared
// where it was written), one the scenario does not use is freed, the others
// are allocated. Freed on a stop, at the end of an input file and at program
// close. The rate, correction-factor, inventory and detailed-type steps fill
// and read them.
#pragma once

#include "core/index_types.hpp"
#include "scenario/model_dims.hpp"
#include "scenario/scen_rec.hpp"

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

namespace zanto::engine {

// How a run work array's storage is given back: to the system (the default
// allocator's calloc) or with delete[] (an allocator put in by a test).
struct RunArrayFree {
    bool system = false;
    void operator()(float* p) const noexcept;
};

// One run work array: up to seven dimensions with declared lower bounds,
// first index fastest, shaped when it is allocated. Either allocated with
// its shape or not allocated at all.
class RunArray {
public:
    static constexpr int kMaxRank = 7;
    struct Extent {
        int lo = 1;
        int count = 0;
    };

    explicit RunArray(std::string_view name) : name_(name) {}
    RunArray(const RunArray&) = delete;
    RunArray& operator=(const RunArray&) = delete;

    std::string_view name() const noexcept { return name_; }
    bool allocated() const noexcept { return data_ != nullptr; }
    std::size_t size() const noexcept { return size_; }
    std::size_t bytes() const noexcept { return size_ * sizeof(float); }
    int rank() const noexcept { return rank_; }
    const Extent& extent(int dim) const { return ext_[static_cast<std::size_t>(dim)]; }
    // True when the array is allocated and dimension `dim` holds indices lo..hi.
    bool holds(int dim, int lo, int hi) const noexcept {
        if (!data_ || dim < 0 || dim >= rank_) return false;
        const Extent& e = ext_[static_cast<std::size_t>(dim)];
        return lo >= e.lo && hi <= e.lo + e.count - 1;
    }

    // Gives the array its shape and storage; false when the storage cannot
    // be had, the array then stays unallocated. An array that has the
    // dimension lengths already keeps its storage, is cleared and takes the
    // lower bounds; fresh storage of the default allocator comes zeroed from
    // the system (its pages untouched until written), other fresh storage is
    // cleared.
    bool allocate(std::initializer_list<Extent> extents);
    // Moves dimension `dim` (0 the first) to start at index `lo`, its length
    // kept: an array that holds a window of a longer index range (the
    // per-age work of an inventory model year, which holds that year's age
    // only) follows the step. The array is cleared first where it was
    // written, so no value appears at an index it was not written for.
    void move_window(int dim, int lo) noexcept;
    void release() noexcept;
    // Sets every element to 0; nothing when not allocated. An array that
    // nobody has written since it was last zeroed is not cleared again, so
    // the per-step clearing costs only where a step wrote.
    void zero() noexcept;
    // Sets every element to 0 whatever was noted.
    void zero_whole() noexcept;
    // A writer whose writes since the last clearing touched only indices up
    // to `hi` of dimension `dim` (0 the first) says so; the next zero() then
    // clears just that part. Without such a note zero() clears everything.
    void note_written_up_to(int dim, int hi) noexcept;
    // The same for a writer that stayed within lo..hi of every dimension
    // (one range per dimension, first dimension first; dimensions left out
    // count whole). Several notes add up to the smallest box holding them
    // all, and the next zero() clears that box only.
    struct Range {
        int lo = 0;
        int hi = -1;
    };
    void note_written_within(std::initializer_list<Range> box) noexcept;
    // For a clearing that knows its writers better than one box: clears the
    // box given (one range per dimension, as above) whatever was noted, and
    // nothing else. After the boxes that held every write since the last
    // clearing, mark_cleared() says the array is all zero again.
    void zero_within(std::initializer_list<Range> box) noexcept;
    void mark_cleared() noexcept;

    // Writable access marks the array as written.
    float* data() noexcept {
        clean_ = false;
        return data_.get();
    }
    const float* data() const noexcept { return data_.get(); }

    template <class... I>
    float& operator()(I... idx) noexcept {
        clean_ = false;
        return data_[offset(idx...)];
    }
    template <class... I>
    float operator()(I... idx) const noexcept {
        return data_[offset(idx...)];
    }
    // The address of an element, for a reader that walks a row by strides.
    template <class... I>
    const float* cptr(I... idx) const noexcept {
        return &data_[offset(idx...)];
    }
    // The element offset of indices given first dimension first (checked as
    // an access is), and the distance between neighbouring elements along
    // dimension `dim` (0 the first; the whole size past the last): the one
    // place where the layout is worked out, for the loops that walk a block
    // by pointer.
    template <class... I>
    std::size_t offset_of(I... idx) const noexcept {
        return offset(idx...);
    }
    std::size_t stride(int dim) const noexcept {
        std::size_t s = 1;
        for (int d = 0; d < dim && d < rank_; ++d) s *= static_cast<std::size_t>(ext_[static_cast<std::size_t>(d)].count);
        return s;
    }

private:
    // The element offset of indices given first dimension first; inline, so
    // that an element access in a loop costs a few multiply-adds.
    template <class... I>
    std::size_t offset(I... idx) const noexcept {
        static_assert(sizeof...(I) <= kMaxRank, "at most seven indices");
        std::size_t off = 0, stride = 1;
        std::size_t d = 0;
        ((off += step(d++, static_cast<int>(idx), stride)), ...);
        return off;
    }
    // One index's part of the offset; `stride` moves on to the next dimension.
    std::size_t step(std::size_t d, int i, std::size_t& stride) const noexcept {
        const Extent& e = ext_[d];
#if defined(ZANTO_CHECKED_INDEX) && ZANTO_CHECKED_INDEX
        if (d >= static_cast<std::size_t>(rank_) || i < e.lo || i >= e.lo + e.count) index_fault(d, i);
#endif
        const std::size_t part = static_cast<std::size_t>(i - e.lo) * stride;
        stride *= static_cast<std::size_t>(e.count);
        return part;
    }
    [[noreturn]] void index_fault(std::size_t d, int i) const noexcept;

    bool same_lengths(std::initializer_list<Extent> extents) const noexcept;

    std::string_view name_;
    std::unique_ptr<float[], RunArrayFree> data_;
    std::size_t size_ = 0;
    int rank_ = 0;
    std::array<Extent, kMaxRank> ext_{};
    bool clean_ = false;  // all elements 0 and not written since
    void zero_box() noexcept;

    // The part written since the last clearing, when a writer noted it.
    bool noted_ = false;
    std::array<Range, kMaxRank> box_{};
};

// A run work array whose dimensions have index types, as a table's do
// (core/table.hpp): the vehicle class, fuel, pollutant, process, season,
// basic mode, regime set, age, model-year index, technology-group slot and
// hour dimensions take their index types, the others (entries, columns, days
// and the dimensions whose meaning the scenario type sets) int, so indices
// given in the wrong order do not compile. The storage, the shape, the clearing and the
// strides are the array's own (RunArray); the routines that handle every
// array alike (the clearing, the views) take it as a RunArray.
template <class... I>
class RunArrayOf : public RunArray {
    static_assert(sizeof...(I) >= 1 && sizeof...(I) <= kMaxRank, "one to seven index types");

public:
    static constexpr int kRank = static_cast<int>(sizeof...(I));
    using RunArray::RunArray;

    float& operator()(I... idx) noexcept { return RunArray::operator()(index_value(idx)...); }
    float operator()(I... idx) const noexcept { return RunArray::operator()(index_value(idx)...); }
    const float* cptr(I... idx) const noexcept { return RunArray::cptr(index_value(idx)...); }
    std::size_t offset_of(I... idx) const noexcept { return RunArray::offset_of(index_value(idx)...); }
};

// The combined exhaust correction factors of a ZANTO model year,
// E_ALLCF(t, s, h, p, m, slot, set) (temperature entry, speed entry or start
// index, humidity entry, pollutant, basic mode, slot, regime set 0..3), are
// kept as the pieces they are the product of: one block of `block` floats
// per pollutant, basic mode and slot (E_ALLCF(piece, p, m, slot)), with
// entry indices from 0 and pieces for the regime sets NORM, MODR and HIGH:
// - a product block (speeds): lead(r, t) = altitude x load x high idle x
//   temperature x fuel effect, spd(r, s), rh(r, h, t) and ac(h, t) (the
//   humidity entries fastest); the factor is ((lead x spd) x rh) x ac;
// - a start block (mode 6): the start blend start(r, t, j) of start index j,
//   the same at every humidity.
// Set 0 is set 1. nt, ns, nh are the entries the factors are formed for;
// t, s, h the index ranges a reader may ask for (the lists as given, at
// least 30 start indices, at least one humidity index); a factor outside
// what was formed is 0.
struct ZantoCfShape {
    static constexpr int kStartIndices = 30;
    int nt = 0, ns = 0, nh = 0;
    int t = 0, s = 0, h = 0;
    std::size_t block = 0;

    std::size_t lead(RegimeSet r, int ti) const noexcept { return set(r) * n(nt) + idx(ti); }
    std::size_t spd(RegimeSet r, int si) const noexcept { return 3 * n(nt) + set(r) * n(ns) + idx(si); }
    std::size_t rh(RegimeSet r, int hi, int ti) const noexcept {
        return 3 * (n(nt) + n(ns)) + (set(r) * n(nt) + idx(ti)) * n(nh) + idx(hi);
    }
    std::size_t ac(int hi, int ti) const noexcept { return 3 * (n(nt) + n(ns)) + (3 * n(nt) + idx(ti)) * n(nh) + idx(hi); }
    std::size_t start(RegimeSet r, int ti, int j) const noexcept {
        return (set(r) * n(nt) + idx(ti)) * kStartIndices + idx(j);
    }
    // The shape for the list counts of a scenario.
    static ZantoCfShape of(int speeds, int temps, int rhs, int list_max) noexcept;

private:
    static std::size_t n(int v) noexcept { return static_cast<std::size_t>(v); }
    static std::size_t idx(int v) noexcept { return static_cast<std::size_t>(v); }
    // The pieces of set NORM come first.
    static std::size_t set(RegimeSet r) noexcept { return static_cast<std::size_t>(index_value(r) - 1); }
};

// The fifth extent of EVAP_CF in a ZANTO scenario: the 37 hot-soak bins,
// of which the hot-soak entries read 35; the running-loss entries read the
// first 30 trip-duration bins and the resting and diurnal losses the first.
inline constexpr int kZantoEvapBins = 37;

// The shape of the basic-rate arrays, the same in every scenario type (ages
// 1..45, pollutants 1..11, basic modes 1..10, slots 1..10, regime sets
// 0..3), and the steps between neighbours along each index, first index
// fastest. The views that walk these arrays by pointer take their steps from
// here and bind only to an array whose own strides are these.
struct BerLayout {
    static constexpr int kAges = kAgeCount, kPollutants = 11, kModes = 10, kSlots = 10, kSets = 4;
    static constexpr std::size_t kAgeStep = 1;
    static constexpr std::size_t kPolStep = kAgeStep * kAges;
    static constexpr std::size_t kModeStep = kPolStep * kPollutants;
    static constexpr std::size_t kSlotStep = kModeStep * kModes;
    static constexpr std::size_t kSetStep = kSlotStep * kSlots;
    // True when the array is allocated with these steps.
    template <class A>
    static bool Matches(const A& a) noexcept {
        return a.allocated() && a.rank() == 5 && a.stride(0) == kAgeStep && a.stride(1) == kPolStep &&
               a.stride(2) == kModeStep && a.stride(3) == kSlotStep && a.stride(4) == kSetStep &&
               a.stride(5) == kSetStep * kSets;
    }
};

// The run work arrays by name.
struct RunArrays {
    // Every scenario type. The basic rates without I/M, before and after it
    // (age, pollutant, basic mode, slot, regime set 0..3).
    using BasicRateArray = RunArrayOf<Age, Pollutant, BasicMode, TgSlot, RegimeSet>;
    BasicRateArray TG_BER_NO_IM{"TG_BER_NO_IM"};
    BasicRateArray TG_BER_PRE_IM{"TG_BER_PRE_IM"};
    BasicRateArray TG_BER_POST_IM{"TG_BER_POST_IM"};
    // The hot-soak and running-loss basic rates (age, regime, slot).
    using EvAgeRateArray = RunArrayOf<Age, Regime, TgSlot>;
    EvAgeRateArray EV_HTSK{"EV_HTSK"};
    EvAgeRateArray EV_RUNLS{"EV_RUNLS"};
    // Shaped by the scenario type.
    // EVAP_CF: the evaporative correction factors (age or temperature entry,
    // regime, basic mode, slot, hour or ZANTO bin).
    using EvapCfArray = RunArrayOf<int, Regime, BasicMode, TgSlot, int>;
    EvapCfArray EVAP_CF{"EVAP_CF"};
    // START_SOAK_CF: the start-soak factors (pollutant, slot, hour or ZANTO
    // soak bin); START_SOAK_SHARE the share of starts after a short soak
    // (hour or soak bin, slot).
    using StartSoakCfArray = RunArrayOf<Pollutant, TgSlot, int>;
    using StartSoakShareArray = RunArrayOf<int, TgSlot>;
    StartSoakCfArray START_SOAK_CF{"START_SOAK_CF"};
    StartSoakShareArray START_SOAK_SHARE{"START_SOAK_SHARE"};
    // The resting and diurnal losses (day 1..3, hour or temperature entry,
    // regime, slot): for the hours the process applies to, and over all hours.
    using EvParkedLossArray = RunArrayOf<int, int, Regime, TgSlot>;
    EvParkedLossArray EV_REST{"EV_REST"};
    EvParkedLossArray EV_REST_ALL{"EV_REST_ALL"};
    EvParkedLossArray EV_DIUR{"EV_DIUR"};
    EvParkedLossArray EV_DIUR_ALL{"EV_DIUR_ALL"};
    // TALVEK and QUILMARD, or ZANTO. ALLCF holds the combined factors of the
    // hourly types (age, pollutant, basic mode, slot, hour, regime set);
    // E_ALLCF holds the combined factors of the rates type as the pieces
    // whose product each factor is (piece, pollutant, basic mode, slot; see
    // ZantoCfShape), E_ALLCF_KIND (pollutant, basic mode, slot) what the
    // model year formed there.
    using AllCfArray = RunArrayOf<Age, Pollutant, BasicMode, TgSlot, Hour, RegimeSet>;
    AllCfArray ALLCF{"ALLCF"};
    using ZantoCfArray = RunArrayOf<int, Pollutant, BasicMode, TgSlot>;
    using ZantoCfKindArray = RunArrayOf<Pollutant, BasicMode, TgSlot>;
    ZantoCfArray E_ALLCF{"E_ALLCF"};
    ZantoCfKindArray E_ALLCF_KIND{"E_ALLCF_KIND"};
    // QUILMARD.
    // The deterioration lines (zero-mile level, first and second slope) of
    // the model years without and with I/M (model-year index, pollutant,
    // basic mode) and of the exhaust groups without I/M (slot, pollutant,
    // basic mode, model-year index).
    using DetLineArray = RunArrayOf<ModelYearIdx, Pollutant, BasicMode>;
    using TgDetLineArray = RunArrayOf<TgSlot, Pollutant, BasicMode, ModelYearIdx>;
    DetLineArray BEF_ZML_NOIM{"BEF_ZML_NOIM"}, BEF_DET1_NOIM{"BEF_DET1_NOIM"}, BEF_DET2_NOIM{"BEF_DET2_NOIM"};
    DetLineArray BEF_ZML_IM{"BEF_ZML_IM"}, BEF_DET1_IM{"BEF_DET1_IM"}, BEF_DET2_IM{"BEF_DET2_IM"};
    TgDetLineArray TG_BEF_ZML{"TG_BEF_ZML"}, TG_BEF_DET1{"TG_BEF_DET1"}, TG_BEF_DET2{"TG_BEF_DET2"};
    using SlotYearArray = RunArrayOf<TgSlot, ModelYearIdx>;
    SlotYearArray TG_ID_MY{"TG_ID_MY"};
    // The class's rates without and with I/M (hour 1..24, the day 25 and a
    // spare slot 26, basic mode, pollutant, age, model-year index).
    using MyRateArray = RunArrayOf<Hour, BasicMode, Pollutant, Age, ModelYearIdx>;
    MyRateArray MYR_RATE_NOIM{"MYR_RATE_NOIM"}, MYR_RATE_IM{"MYR_RATE_IM"};
    // Beside TG_ID_MY (slot 1..20, model-year index): the fuel index of each
    // slot's group and its flex-point age by pollutant (slot, model-year
    // index, pollutant).
    SlotYearArray TG_FUEL_MY{"TG_FUEL_MY"};
    using FlexAgeArray = RunArrayOf<TgSlot, ModelYearIdx, Pollutant>;
    FlexAgeArray TG_FLEX_AGE_MY{"TG_FLEX_AGE_MY"};
    // ZANTO.
    // The fleet rates of the class without and with I/M (speed-or-time
    // entry, temperature, humidity, process, pollutant, technology column),
    // their NO2 parts (no pollutant index; the class's fuel and ZN_TAB_D by
    // the same indices), the class activity by technology column (class
    // row, column 1..4), the classes' shares of their travel, trips and
    // vehicles by column (share 1..3, class row of the 21 classes, column)
    // and, for class LGV3, the rates summed over all entries (process,
    // pollutant, column).
    using GramsArray = RunArrayOf<int, int, int, Process, Pollutant, int>;
    using GramsNO2Array = RunArrayOf<int, int, int, Process, int>;
    using GramsTotArray = RunArrayOf<Process, Pollutant, int>;
    using ClassActivityArray = RunArrayOf<ClassRow, int>;
    using ColumnShareArray = RunArrayOf<int, ClassRow, int>;
    GramsArray Grams_NO_IM{"Grams_NO_IM"}, Grams_IM{"Grams_IM"};
    GramsNO2Array Grams_NO2_NO_IM{"Grams_NO2_NO_IM"}, Grams_NO2_IM{"Grams_NO2_IM"};
    GramsNO2Array CLASS_FUEL{"CLASS_FUEL"}, ZN_TAB_D{"ZN_TAB_D"};
    ClassActivityArray VKT_CLS{"VKT_CLS"}, TRIP_CLS{"TRIP_CLS"}, VEH_CLS{"VEH_CLS"};
    ColumnShareArray COL_SHARE_CLS{"COL_SHARE_CLS"};
    GramsTotArray Grams_NO_IM_TOT{"Grams_NO_IM_TOT"}, Grams_IM_TOT{"Grams_IM_TOT"};
    // ZANTO with the "RTS" or "RTL" report: the rate tables, each a run of
    // tables of the class rows by column 1..5 (ALL the fifth). The running
    // rates (temperature, humidity, speed entry, line 1..22), the start
    // rates (temperature, soak time 1..18, line), the hot-soak rates
    // (temperature, soak time 1..5), the resting and diurnal losses (table
    // 5..8, temperature), the activity shares (share 1..3 of travel, trips
    // and vehicles, then the activity 4..6 itself) and the running losses
    // (temperature, trip time 1..16).
    using RateSpdArray = RunArrayOf<int, int, int, int, ClassRow, int>;
    using RateSoakArray = RunArrayOf<int, int, int, ClassRow, int>;
    using RateTableArray = RunArrayOf<int, int, ClassRow, int>;
    using ActShareArray = RunArrayOf<int, ClassRow, int>;
    RateSpdArray RATE_SPD{"RATE_SPD"};
    RateSoakArray RATE_SOAK{"RATE_SOAK"};
    RateTableArray RATE_HOTSOAK{"RATE_HOTSOAK"}, RATE_EVAP{"RATE_EVAP"}, RATE_RUNLOSS{"RATE_RUNLOSS"};
    ActShareArray ACT_SHARE{"ACT_SHARE"};

    // Every array, in the order in which ZeroRunArrays clears them
    // (EV_RUNLS last: it is never cleared there).
    std::array<RunArray*, 47> all() noexcept;

    // The shape of E_ALLCF of the ZANTO scenario in hand.
    ZantoCfShape e_allcf_shape;
};
RunArrays& RUN_ARRAYS();

// Allocates the arrays of the scenario's type. False when an allocation
// failed: the error names the scenario and the array, and every array is
// freed again.
bool AllocRunArrays(const scenario::ScenRec& scen);
// Frees every allocated array (and the air-conditioning offset table);
// safe when nothing is allocated.
void DeallocRunArrays() noexcept;
// Bytes held by the run work arrays now.
std::size_t RunArraysBytes() noexcept;

// How run work arrays get their storage: the default takes zeroed storage
// from the system and gives null when there is none. Tests put in one that
// fails (theirs is taken with new[] and given back with delete[]).
using RunArrayAllocator = float* (*)(std::size_t count, std::string_view name);
void SetRunArrayAllocator(RunArrayAllocator allocator) noexcept;

}  // namespace zanto::engine
