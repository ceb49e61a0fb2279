// The air-conditioning component of the exhaust correction factors: the
// table of additive AC rates (AC_OFFSET) that the correction-factor pass
// stores and the rate calculations add to the basic rates, and the AC
// factor from temperature and humidity. Only THC, CO, NOx and CO2 in modes
// 2 and 5 of non-diesel groups of classes 1 to 3 take an AC term.
//
// AC_OFFSET (first index fastest): ZANTO (RH entry, temperature entry,
// pollutant slot 1..4, mode slot 1..2, exhaust slot 1..10, 1); TALVEK and
// QUILMARD (hour 1..24, age 1..45, pollutant slot, mode slot, exhaust slot,
// month 1..15).
#pragma once

#include "core/index_types.hpp"
#include "scenario/scen_rec.hpp"

#include <cmath>
#include <cstddef>
#include <string_view>

namespace zanto::engine {

// Pollutant slot of a pollutant (THC 1, CO 2, NOx 3, CO2 4; else -1) and
// mode slot of a basic mode (2 -> 1, 5 -> 2; else -1).
int AC_POL_SLOT(Pollutant p) noexcept;
int AC_MODE_SLOT(BasicMode mode) noexcept;

// The applicability rule: THC, CO, NOx or CO2; the exhaust group in the slot
// is not diesel; class 1..3; mode 2 or 5.
bool Use_AC_Offset(Pollutant p, BasicMode mode, int slot, VehClass v);

// The table in the shape of the scenario: one of that shape already kept
// (its storage, cleared), else fresh storage.
void Alloc_AC_Offset(const scenario::ScenRec& scen);
void Zero_AC_Offset() noexcept;
void Free_AC_Offset() noexcept;
// Frees the table unless it has the shape the scenario needs, so that a
// table of another shape is gone before the scenario's arrays are got.
void Free_AC_Offset_Unless_Shaped(const scenario::ScenRec& scen) noexcept;
bool AC_Offset_Allocated() noexcept;
// Stores the value for an applicable combination; an inapplicable one is
// an unrecoverable error ("Setting invalid element in AC_OFFSET").
void Set_AC_Offset(float value, int i1, int i2, Pollutant p, BasicMode mode, int slot, VehClass v, int i6);
// The stored value of an applicable combination, else 0.0.
float Get_AC_Offset(int i1, int i2, Pollutant p, BasicMode mode, int slot, VehClass v, int i6);

// The offsets of one combination (pollutant, mode, slot, class) resolved
// once, for the loops over its hours or humidity entries, ages or
// temperature entries and months: the applicability rule, the table and the
// slot are settled when the view is taken, so each element is addressed
// directly. An element outside the table is an error under the view's
// routine and is neither written nor read (it reads 0.0), as with
// Set_AC_Offset and Get_AC_Offset. A view of a combination that takes no
// offset, or of a table not allocated (an error), is empty: it reads 0.0
// and writes nothing.
class AcOffsetView {
public:
    AcOffsetView() = default;
    bool empty() const noexcept { return base_ == nullptr; }
    float get(int i1, int i2, int i6) const {
        if (!holds(i1, i2, i6)) [[unlikely]]
            return outside(i1, i2, i6);
        return base_[at(i1, i2, i6)];
    }
    // Stores a finite value (a value that is not finite fails the input file).
    void set(float value, int i1, int i2, int i6) const {
        if (!holds(i1, i2, i6)) [[unlikely]] {
            outside(i1, i2, i6);
            return;
        }
        if (!std::isfinite(value)) [[unlikely]]
            not_finite(value, i1);
        base_[at(i1, i2, i6)] = value;
    }

private:
    friend AcOffsetView AC_Offset_View(std::string_view, Pollutant, BasicMode, int, VehClass, bool);
    bool holds(int i1, int i2, int i6) const noexcept {
        return static_cast<unsigned>(i1 - 1) < static_cast<unsigned>(n1_) &&
               static_cast<unsigned>(i2 - 1) < static_cast<unsigned>(n2_) &&
               static_cast<unsigned>(i6 - 1) < static_cast<unsigned>(n6_);
    }
    std::size_t at(int i1, int i2, int i6) const noexcept {
        return static_cast<std::size_t>(i1 - 1) + static_cast<std::size_t>(i2 - 1) * s2_ +
               static_cast<std::size_t>(i6 - 1) * s6_;
    }
    float outside(int i1, int i2, int i6) const;
    void not_finite(float value, int i1) const;

    float* base_ = nullptr;
    std::size_t s2_ = 0, s6_ = 0;
    int n1_ = 0, n2_ = 0, n6_ = 0;  // 0 in an empty view
    bool table_ = false;            // the indices are checked against a table
    std::string_view routine_;
};
// The view of a combination under the routine that reports for it. A view
// for writing of an inapplicable combination is the fatal error of
// Set_AC_Offset; one for reading is empty.
AcOffsetView AC_Offset_View(std::string_view routine, Pollutant p, BasicMode mode, int slot, VehClass v, bool writing);

// Built-in AC data: ratio of emissions with AC on to AC off, share of
// vehicles fitted, share of fitted units working, additive rate (no source:
// 0).
float AC_ONOFF_RATIO(VehClass v, Pollutant p) noexcept;
float AC_PENETRATION(VehClass v, int model_year_index) noexcept;
float AC_FUNCTIONING(VehClass v, int age) noexcept;
float AC_OFFSET_RATE(VehClass v, Pollutant p) noexcept;

// Apparent temperature (deg F) of the heat-index table at T and RH, the
// table's edges held beyond its grid.
float HeatIndex(float t, float rh) noexcept;
// Share of AC running at an apparent temperature.
float AcDemand(float heat_index) noexcept;

struct AcFactor {
    float factor = 1.0f;
    float offset = 0.0f;
};
// AC factor and offset at T, RH of class v, pollutant p, model-year index y
// and age a; a factor at or below the threshold gives 1.0 and no offset.
AcFactor ACCF_Eval(float t, float rh, VehClass v, Pollutant p, int y, int a, float threshold);
// The same from the AC demand of T and RH (AcDemand(HeatIndex(t, rh))).
AcFactor ACCF_FromDemand(float demand, VehClass v, Pollutant p, int y, int a, float threshold) noexcept;

}  // namespace zanto::engine
