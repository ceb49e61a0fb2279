// The air-conditioning offset table and factor (see the header).
#include "engine/factors/ac_offset.hpp"

#include "core/messages.hpp"
#include "data/step_trace.hpp"
#include "engine/factors/cf_checks.hpp"
#include "engine/factors/regimes.hpp"
#include "engine/factors/tg_slots.hpp"
#include "engine/work/work_arrays.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace zanto::engine {

namespace {

// The single table behind the functions below, constructed at first use. It holds no storage until
// Alloc_AC_Offset gives it a shape.
RunArray& OffsetTable() {
    static RunArray t{"AC_OFFSET"};
    return t;
}

// Both grids must stay ascending, since BracketOf takes the first point not below x, and their 11
// points must match the rows and columns of kHeatIndex.
constexpr std::array<float, 11> kTempGrid = {50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100};
constexpr std::array<float, 11> kRhGrid = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
// HEAT_INDEX (temperature row, humidity column), deg F.
constexpr float kHeatIndex[11][11] = {
    {41, 41, 42, 43, 43, 44, 45, 46, 46, 47, 48},
    {46, 47, 48, 49, 49, 50, 51, 52, 53, 53, 54},
    {51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 60},
    {57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67},
    {63, 64, 65, 66, 68, 69, 69, 70, 71, 72, 73},
    {69, 70, 72, 73, 74, 74, 75, 76, 77, 78, 78},
    {76, 77, 78, 79, 79, 80, 82, 83, 84, 86, 89},
    {80, 81, 82, 84, 85, 87, 89, 92, 95, 100, 106},
    {84, 86, 87, 89, 92, 95, 99, 104, 112, 125, 148},
    {88, 90, 92, 96, 100, 105, 113, 125, 146, 166, 166},
    {92, 95, 98, 103, 109, 119, 135, 158, 165, 165, 165},
};

// The classes that carry AC data.
constexpr bool AcClass(VehClass v) noexcept {
    // Wider than the class test of Use_AC_Offset: classes 9 and 17 get an AC factor but have no
    // elements in the offset table.
    const int c = static_cast<int>(v);
    return c == 1 || c == 2 || c == 3 || c == 9 || c == 17;
}

// Lower and upper grid index (0-based) and fraction of x on a grid.
struct Bracket {
    int lo = 0, hi = 0;
    float frac = 0.0f;
};
// `i` is the 1-based position of the first grid point not below x, or 12 when x lies above them
// all. For 72 on the temperature grid i is 6 (75), so lo is 4 (70), hi is 5 (75) and frac is 0.4.
Bracket BracketOf(float x, const std::array<float, 11>& grid) {
    int i = 12;
    for (int j = 1; j <= 11; ++j)
        if (x <= grid[static_cast<std::size_t>(j - 1)]) {
            i = j;
            break;
        }
    Bracket b;
    b.lo = std::max(i - 1, 1) - 1;
    b.hi = std::min(i, 11) - 1;
    // Off either end of the grid lo and hi meet on the edge point. Skipping the division then
    // avoids dividing by zero and leaves frac 0, which holds the edge value.
    if (b.lo != b.hi)
        b.frac = (x - grid[static_cast<std::size_t>(b.lo)]) /
                 (grid[static_cast<std::size_t>(b.hi)] - grid[static_cast<std::size_t>(b.lo)]);
    return b;
}

}  // namespace

int AC_POL_SLOT(Pollutant p) noexcept {
    switch (p) {
    case Pollutant::THC: return 1;
    case Pollutant::CO: return 2;
    case Pollutant::NOx: return 3;
    case Pollutant::CO2: return 4;
    default: return -1;
    }
}

int AC_MODE_SLOT(BasicMode mode) noexcept { return mode == exh_mode::FtpBag2 ? 1 : mode == exh_mode::UcBag2 ? 2 : -1; }

bool Use_AC_Offset(Pollutant p, BasicMode mode, int slot, VehClass v) {
    if (AC_POL_SLOT(p) < 0 || AC_MODE_SLOT(mode) < 0) return false;
    if (static_cast<int>(v) > 3 || static_cast<int>(v) < 1) return false;
    if (slot < 1 || slot > kTgSlotsUsed) return false;
    const int g = TG_SLOTS().exh.id(slot);
    // The range test keeps EXH_TG_FUEL from being asked about an id that is no group; such a slot
    // gets '\0', which counts as not diesel.
    const char fuel = g >= 1 && g <= kTechGroupCount ? EXH_TG_FUEL(g) : '\0';
    return fuel != 'D';
}

namespace {

// The extents of the table for a scenario.
std::array<RunArray::Extent, 6> OffsetExtents(const scenario::ScenRec& scen) noexcept {
    // A negative count becomes an empty extent, which AC_Offset_View handles separately. The last
    // extent is 1 here, so i6 must be 1 in this mode.
    if (scenario::IsZantoMode(scen))
        return {{{1, std::max(scen.rh_count, 0)}, {1, std::max(scen.temp_count, 0)}, {1, 4}, {1, 2},
                 {1, kTgSlotsUsed}, {1, 1}}};
    return {{{1, kHourCount}, {1, kAgeCount}, {1, 4}, {1, 2}, {1, kTgSlotsUsed}, {1, 15}}};
}

}  // namespace

void Alloc_AC_Offset(const scenario::ScenRec& scen) {
    data::TraceStep("Alloc_AC_Offset");
    const std::array<RunArray::Extent, 6> e = OffsetExtents(scen);
    if (!OffsetTable().allocate({e[0], e[1], e[2], e[3], e[4], e[5]}))
        ErrorMsg("Alloc_AC_Offset", "Not enough memory for the AC offset table");
}

void Free_AC_Offset_Unless_Shaped(const scenario::ScenRec& scen) noexcept {
    RunArray& t = OffsetTable();
    const std::array<RunArray::Extent, 6> e = OffsetExtents(scen);
    bool same = t.allocated() && t.rank() == static_cast<int>(e.size());
    // Testing `same` first keeps extent() from being called on a table that is unallocated or of
    // another rank. Comparing counts is enough because both shapes start each dimension at 1.
    for (std::size_t d = 0; same && d < e.size(); ++d) same = t.extent(static_cast<int>(d)).count == e[d].count;
    if (!same) t.release();
}

void Zero_AC_Offset() noexcept { OffsetTable().zero(); }
void Free_AC_Offset() noexcept { OffsetTable().release(); }
bool AC_Offset_Allocated() noexcept { return OffsetTable().allocated(); }

AcOffsetView AC_Offset_View(std::string_view routine, Pollutant p, BasicMode mode, int slot, VehClass v, bool writing) {
    AcOffsetView view;
    view.routine_ = routine;
    if (!Use_AC_Offset(p, mode, slot, v)) {
        if (writing) FatalErrorMsg(routine, "Setting invalid element in AC_OFFSET");
        return view;
    }
    RunArray& t = OffsetTable();
    if (!t.allocated()) {
        // The view returned here has table_ false, so later reads give 0.0 without a further error
        // for each element.
        ErrorMsg(routine, "The AC offset table is not allocated");
        return view;
    }
    // A table with an empty extent (a rates scenario without humidities)
    // holds no element: every one is reported.
    view.table_ = true;
    // The counts n1_, n2_ and n6_ stay 0, so holds() fails for any index and each access goes
    // through outside(), which reports it.
    if (t.extent(0).count < 1 || t.extent(1).count < 1 || t.extent(5).count < 1) return view;
    view.n1_ = t.extent(0).count;
    view.n2_ = t.extent(1).count;
    view.n6_ = t.extent(5).count;
    view.s2_ = static_cast<std::size_t>(view.n1_);
    view.s6_ = view.s2_;
    // The month step is the product of the first five extents. In the hour-and-age shape s2_ is 24
    // and s6_ is 24 * 45 * 4 * 2 * 10 = 86400.
    for (int d = 1; d < 5; ++d) view.s6_ *= static_cast<std::size_t>(t.extent(d).count);
    const int ps = AC_POL_SLOT(p), ms = AC_MODE_SLOT(mode);
    // Points at element (1, 1, 1) of the combination, from which at() counts. The address is into
    // the table's own storage, so a view must not be used after the table is freed or allocated
    // again. The cast only gives both kinds of view one pointer type; set() belongs on a view
    // taken for writing.
    view.base_ = writing ? &t(1, 1, ps, ms, slot, 1) : const_cast<float*>(std::as_const(t).cptr(1, 1, ps, ms, slot, 1));
    return view;
}

float AcOffsetView::outside(int i1, int i2, int i6) const {
    if (table_) {
        const RunArray& t = OffsetTable();
        // The && chain stops at the first index that fails, so one bad access names one index even
        // when several are out of range.
        if (IndexInRange(routine_, "First index", i1, 1, t.extent(0).count) &&
            IndexInRange(routine_, "Second index", i2, 1, t.extent(1).count))
            IndexInRange(routine_, "Month index", i6, 1, t.extent(5).count);
    }
    return 0.0f;
}

void AcOffsetView::not_finite(float value, int i1) const {
    RequireFinite(routine_, "AC offset", value, "first index", static_cast<float>(i1));
}

void Set_AC_Offset(float value, int i1, int i2, Pollutant p, BasicMode mode, int slot, VehClass v, int i6) {
    // Resolves the whole combination for a single element; loops should take one view and call
    // set() on it.
    AC_Offset_View("Set_AC_Offset", p, mode, slot, v, true).set(value, i1, i2, i6);
}

float Get_AC_Offset(int i1, int i2, Pollutant p, BasicMode mode, int slot, VehClass v, int i6) {
    return AC_Offset_View("Get_AC_Offset", p, mode, slot, v, false).get(i1, i2, i6);
}

float AC_ONOFF_RATIO(VehClass v, Pollutant p) noexcept {
    if (!AcClass(v)) return 0.0f;
    switch (p) {
    case Pollutant::THC: return 1.226f;
    case Pollutant::CO: return 1.511f;
    case Pollutant::NOx: return 1.1977f;
    case Pollutant::CO2: return 0.805f;
    default: return 0.0f;
    }
}

float AC_PENETRATION(VehClass v, int) noexcept { return AcClass(v) ? 1.0f : 0.0f; }
float AC_FUNCTIONING(VehClass v, int) noexcept { return AcClass(v) ? 1.0f : 0.0f; }
// With a rate of 0 the offset worked out in ACCF_FromDemand is 0 for every class and pollutant.
float AC_OFFSET_RATE(VehClass, Pollutant) noexcept { return 0.0f; }

// Interpolates along humidity in the two neighbouring temperature rows, then between those
// results. At 72 deg F and 45 percent the 70 row gives 68.5 and the 75 row 74, so the result is
// 68.5 + 0.4 * 5.5 = 70.7.
float HeatIndex(float t, float rh) noexcept {
    const Bracket r = BracketOf(rh, kRhGrid);
    const Bracket c = BracketOf(t, kTempGrid);
    const auto hi = [](int row, int col) { return kHeatIndex[row][col]; };
    const float a = hi(c.lo, r.lo) + r.frac * (hi(c.lo, r.hi) - hi(c.lo, r.lo));
    const float b = hi(c.hi, r.lo) + r.frac * (hi(c.hi, r.hi) - hi(c.hi, r.lo));
    return a + c.frac * (b - a);
}

float AcDemand(float x) noexcept { return std::max(0.0f, (-0.000276f * x + 0.072465f) * x - 3.631541f); }

AcFactor ACCF_FromDemand(float demand, VehClass v, Pollutant p, int y, int a, float threshold) noexcept {
    const float d = demand * AC_PENETRATION(v, y) * AC_FUNCTIONING(v, a);
    AcFactor out;
    // Moves from 1 toward the on/off ratio in proportion to d: for THC in class 1 a demand of 0.25
    // gives 0.226 * 0.25 + 1 = 1.0565. The CO2 ratio is below 1, so its factor falls as demand
    // rises.
    out.factor = (AC_ONOFF_RATIO(v, p) - 1.0f) * d + 1.0f;
    if (out.factor <= threshold) {
        out.factor = 1.0f;
        out.offset = 0.0f;
    } else {
        // Divided by the factor so that multiplying the offset by that same factor gives back d
        // times the additive rate.
        out.offset = d * AC_OFFSET_RATE(v, p) / out.factor;
    }
    return out;
}

AcFactor ACCF_Eval(float t, float rh, VehClass v, Pollutant p, int y, int a, float threshold) {
    // The demand depends on temperature and humidity alone, so a caller with several pollutants or
    // ages at one weather point can work it out once and use ACCF_FromDemand. For THC in class 1
    // at 72 deg F and 45 percent the demand is about 0.112 and the factor about 1.025, if the
    // threshold is lower than that.
    return ACCF_FromDemand(AcDemand(HeatIndex(t, rh)), v, p, y, a, threshold);
}

}  // namespace zanto::engine
