// Strong index types of the model's tables: vehicle class, fuel, pollutant,
// emission process, season, regime, and the integer-like indices (age, hour,
// sub-area, basic mode, ...). Each is its own enum, so a table indexed by
// (class, fuel) does not accept (fuel, class), nor one by (age, hour) an
// (hour, age).
#pragma once

#include <cstddef>
#include <type_traits>

namespace zanto {

// Vehicle classes 1..21 (16 real classes and five hidden placeholders);
// report groups 22..28 share the numbering where a table covers them.
enum class VehClass : int {
    PC = 1, TAXI, LGV3, LGV4, LGV6, HGV7, HGV8, PLB, PV4, PV5,
    NFB6, NFB7, NFB8, FBSD, FBDD, MC, P1, P2, P3, P4, P5
};

// The class of a record that names none (a run position outside the class
// loop, an edit for every class).
inline constexpr VehClass kNoVehClass = static_cast<VehClass>(-1);
// True when the class is one of the 21.
constexpr bool IsVehClass(VehClass c) noexcept { return static_cast<int>(c) >= 1 && static_cast<int>(c) <= 21; }

// True for the heavy-duty classes: LGV6, HGV7, HGV8, PLB, PV5, NFB6, NFB7,
// NFB8, FBSD and FBDD.
constexpr bool HeavyDutyClass(VehClass c) noexcept {
    const int v = static_cast<int>(c);
    return (v >= 5 && v <= 8) || (v >= 10 && v <= 15);
}

// A row of the tables kept by vehicle class and report group (the class
// activity and the rate tables of the rates type): rows 1..21 are the
// vehicle classes under their own numbers (ClassRowOf), rows 22..28 the
// report groups, named here by their codes (ALL every class). A class is
// checked as a VehClass (IsVehClass) before it is taken to its row.
enum class ClassRow : int { LDT = 22, MDT, MHD, HHD, HDT, BUS, ALL };
// The row of a vehicle class.
constexpr ClassRow ClassRowOf(VehClass c) noexcept { return static_cast<ClassRow>(static_cast<int>(c)); }

// Fuels 1..3; slot 4 stands for all fuels where an array keeps it.
enum class Fuel : int { Petrol = 1, Diesel = 2, LPG = 3, All = 4 };
// The fuel of a record that names none; IsFuel for the three fuels.
inline constexpr Fuel kNoFuel = static_cast<Fuel>(-1);
constexpr bool IsFuel(Fuel f) noexcept { return static_cast<int>(f) >= 1 && static_cast<int>(f) <= 3; }

// Pollutants 1..11.
enum class Pollutant : int {
    THC = 1, CO, NOx, EvapHC, SOx, PM, Pb, TOG, VOC, CO2, CH4
};

// Output emission processes 1..15.
enum class Process : int {
    RunningExhaust = 1, IdleExhaust, StartExhaust, TotalExhaust, HotSoak,
    RunningLoss, PartialDayResting, MultiDayResting, TotalResting,
    PartialDayDiurnal, MultiDayDiurnal, TotalDiurnal, Total, TyreWear, BrakeWear
};
// The process of a record that names none (a pollutant's basic mode that
// maps to no output process).
inline constexpr Process kNoProcess = static_cast<Process>(0);

// Seasons: 1..12 the months, 13 and 14 "N/A", 15 annual.
enum class Season : int {
    Jan = 1, Feb, Mar, Apr, May, Jun, Jul, Aug, Sep, Oct, Nov, Dec,
    NA13, NA14, Annual
};

// Emission regimes 1..5.
enum class Regime : int { Normal = 1, Moderate, High, VeryHigh, SuperHigh };

// Regime sets, the last index of the basic-rate arrays: 0 the fraction-weighted
// sum over all regimes, 1 Normal, 2 Moderate, High and Very High together,
// 3 Super High alone.
enum class RegimeSet : int { ALL = 0, NORM = 1, MODR = 2, HIGH = 3 };

inline constexpr int kRegimes = 5;
inline constexpr Regime kAllRegimes[kRegimes] = {Regime::Normal, Regime::Moderate, Regime::High,
                                                 Regime::VeryHigh, Regime::SuperHigh};

// The regime set a regime belongs to.
constexpr RegimeSet RegimeSetOf(Regime r) noexcept {
    switch (r) {
    case Regime::Normal: return RegimeSet::NORM;
    case Regime::SuperHigh: return RegimeSet::HIGH;
    default: return RegimeSet::MODR;
    }
}

// Integer-like indices of the model's tables, each a type of its own so that
// a table indexed by (age, mode) does not accept (mode, age). Values are the
// model's own numbers; loops use index_range, e.g.
//   for (Age a : index_range<Age>(1, 45)) ...
// Vehicle age in years, 1..45.
enum class Age : int {};
// Model-year index 1..76 (model years 1965..2040).
enum class ModelYearIdx : int {};
// Hour of the day 1..24 (25 where a table keeps the day).
enum class Hour : int {};
// Basic emission mode 1..10 (named in core/basic_modes.hpp).
enum class BasicMode : int {};
// Technology group id 1..330.
enum class TechGroup : int {};
// Technology-group slot of a model year, 1..16.
enum class TgSlot : int {};
// Speed bin 1..n of a bin scheme.
enum class SpeedBin : int {};
// Sub-area slot 1..70 of the per-sub-area tables (the 69 sub-areas, 70 the
// spare slot).
enum class SubArea : int {};
// The sub-area of a record that names none (a list entry outside the tables).
inline constexpr SubArea kNoSubArea = static_cast<SubArea>(0);

template <class T> struct is_index_enum : std::false_type {};
template <> struct is_index_enum<Age> : std::true_type {};
template <> struct is_index_enum<ModelYearIdx> : std::true_type {};
template <> struct is_index_enum<Hour> : std::true_type {};
template <> struct is_index_enum<BasicMode> : std::true_type {};
template <> struct is_index_enum<TechGroup> : std::true_type {};
template <> struct is_index_enum<TgSlot> : std::true_type {};
template <> struct is_index_enum<SpeedBin> : std::true_type {};
template <> struct is_index_enum<SubArea> : std::true_type {};
template <> struct is_index_enum<VehClass> : std::true_type {};
template <> struct is_index_enum<ClassRow> : std::true_type {};
template <> struct is_index_enum<Fuel> : std::true_type {};
template <> struct is_index_enum<Pollutant> : std::true_type {};
template <> struct is_index_enum<Process> : std::true_type {};
template <> struct is_index_enum<Season> : std::true_type {};

// The integer of an index, whatever its type.
template <class I>
constexpr int index_value(I i) noexcept {
    if constexpr (std::is_enum_v<I>) return static_cast<int>(i);
    else return static_cast<int>(i);
}

// An index value of type I from its integer.
template <class I>
constexpr I index_from(int v) noexcept { return static_cast<I>(v); }

// The index n places after i (the next age, the hour after), and n places
// before it (the age before, the previous hour).
template <class I>
constexpr I next_index(I i, int n = 1) noexcept { return index_from<I>(index_value(i) + n); }
template <class I>
constexpr I prev_index(I i, int n = 1) noexcept { return index_from<I>(index_value(i) - n); }

// Inclusive range of indices lo..hi usable in range-for loops:
//   for (VehClass c : index_range(VehClass::PC, VehClass::MC)) ...
template <class I>
class IndexRange {
public:
    class iterator {
    public:
        constexpr explicit iterator(int v) noexcept : v_(v) {}
        constexpr I operator*() const noexcept { return index_from<I>(v_); }
        constexpr iterator& operator++() noexcept { ++v_; return *this; }
        constexpr bool operator!=(const iterator& o) const noexcept { return v_ != o.v_; }
        constexpr bool operator==(const iterator& o) const noexcept { return v_ == o.v_; }
    private:
        int v_;
    };
    constexpr IndexRange(I lo, I hi) noexcept
        : lo_(index_value(lo)), hi_(index_value(hi) < index_value(lo) ? index_value(lo) - 1 : index_value(hi)) {}
    constexpr iterator begin() const noexcept { return iterator(lo_); }
    constexpr iterator end() const noexcept { return iterator(hi_ + 1); }
private:
    int lo_, hi_;
};

template <class I>
constexpr IndexRange<I> index_range(I lo, I hi) noexcept { return IndexRange<I>(lo, hi); }

template <class I>
constexpr IndexRange<I> index_range(int lo, int hi) noexcept {
    return IndexRange<I>(index_from<I>(lo), index_from<I>(hi));
}

// The five regimes as a counted range, for the loops of hot routines
// (kAllRegimes holds them as an array).
inline constexpr IndexRange<Regime> kRegimeRange = index_range(Regime::Normal, Regime::SuperHigh);
// The place of a regime in an array of the five, Normal first.
constexpr std::size_t RegimePlace(Regime r) noexcept { return static_cast<std::size_t>(static_cast<int>(r) - 1); }

}  // namespace zanto
