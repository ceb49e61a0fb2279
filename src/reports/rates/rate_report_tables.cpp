// The rate tables of the fleet-rate reports: group averages, completion and
// heading values (see the header).
#include "reports/rates/rate_report_tables.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "engine/work/work_arrays.hpp"
#include "core/name_tables.hpp"
#include "scenario/areas.hpp"
#include "scenario/selections.hpp"
#include "scenario/validation.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace zanto::reports {

// The report writes the engine's results, named as the engine names them.
using namespace engine;

namespace {

constexpr std::string_view kRoutine = "Print_Rates";

using engine::RUN_ARRAYS;
using engine::RunArray;

// A float label value truncated towards zero, held within a range no label
// field can show, so that no value (not even an unset or absurd one) makes
// the conversion undefined.
int truncate_label(float x) noexcept {
    // NaN is the one value that differs from itself. It has to go first, because std::clamp would
    // hand it through unchanged and the conversion to int would then be undefined.
    if (!(x == x)) return 0;
    return static_cast<int>(std::clamp(x, -1.0e6f, 1.0e6f));
}

// Cuts to the width first and trims second, so blanks that the cut leaves at the end go too: "AB
// CD" at width 4 becomes "AB". The result can be shorter than the width but never longer.
std::string cut(std::string_view text, std::size_t width) {
    return std::string(TrimRight(text.substr(0, std::min(text.size(), width))));
}

// The rate tables of a run work array whose last two dimensions are the
// 28 rows and the 5 columns: one run over all the dimensions before them.
RateSlices slices_of(RunArray& a) {
    // The stride of the row dimension equals the number of elements in all the dimensions before
    // it, so it serves both as the step from row to row and as the length of one contiguous cell.
    // The array needs a rank of at least 2.
    const std::size_t lead = a.stride(a.rank() - 2);
    const auto stride = static_cast<std::ptrdiff_t>(lead);
    return {a.data(), stride, stride * kRateRows, lead};
}

constexpr ClassRow kFirstRow = index_from<ClassRow>(1);

std::ptrdiff_t stride_of(const RunArray& a, int dim) noexcept { return static_cast<std::ptrdiff_t>(a.stride(dim)); }

// Weights of the class activity (28 rows x 4 columns).
WeightTable class_weights(const RunArrays::ClassActivityArray& a) {
    // Covers the four technology columns only, with no ALL column, so it can serve as the member
    // weights of Rates_GroupAvg but not as its row weights.
    return {a.cptr(kFirstRow, 1), stride_of(a, 0), stride_of(a, 1)};
}
// Row weights: ACT_SHARE(item, row, column).
WeightTable act_weights(const RunArrays::ActShareArray& act, int item) {
    // Fixes the item and steps over rows and columns, hence strides 1 and 2 rather than 0 and 1.
    // The table is a view into ACT_SHARE, so the item must be filled before the weights are read.
    return {act.cptr(item, kFirstRow, 1), stride_of(act, 1), stride_of(act, 2)};
}

// True when the array is there with the extents given (counts, from index 1
// except where `lo` says otherwise).
bool has_shape(const RunArray& a, std::initializer_list<int> counts, int first_lo = 1) {
    // Allocation and rank are tested before any extent is read, so the loop below never asks for a
    // dimension the array does not have.
    if (!a.allocated() || a.rank() != static_cast<int>(counts.size())) return false;
    int d = 0;
    for (int c : counts) {
        const RunArray::Extent& e = a.extent(d);
        // The special lower bound applies to the first dimension alone; RATE_EVAP uses it, its
        // first index running from 5 to 8.
        if (e.count != c || e.lo != (d == 0 ? first_lo : 1)) return false;
        ++d;
    }
    return true;
}

}  // namespace

// Works in two passes. The first fills the group rows of the technology columns from their member
// classes, weighted by w; the second fills the ALL column of every row, weighted by v. The order
// matters, because the ALL cell of a group row is averaged from the cells the first pass has just
// written. Thus w needs class rows and technology columns only, while v needs the group rows and
// the ALL column as well.
void Rates_GroupAvg(const RateSlices& r, const WeightTable& v, const WeightTable& w) {
    const std::size_t n = r.count;
    for (int k = 1; k <= kTechColumns; ++k) {
        for (const ReportGroup& g : REPORT_GROUPS()) {
            float* out = r.cell(g.row, k);
            float s = 0.0f;
            for (VehClass m : g.members) s += w(ClassRowOf(m), k);
            // Written as a negated test so that a NaN sum also ends here. A group without activity
            // gets zero rates instead of a division by zero.
            if (!(s > 0.0f)) {
                std::fill(out, out + n, 0.0f);
                continue;
            }
            // The weighted sum is built member by member in each table, as
            // a table on its own would be.
            bool first = true;
            for (VehClass m : g.members) {
                const ClassRow j = ClassRowOf(m);
                const float wj = w(j, k);
                const float* in = r.cell(j, k);
                if (first) {
                    // The first member overwrites the cell, so whatever the group row held before
                    // does not leak into the sum. Members with rates 2 and 4 and weights 1 and 3
                    // give (2 + 12) / 4 = 3.5.
                    for (std::size_t i = 0; i < n; ++i) out[i] = 0.0f + in[i] * wj;
                    first = false;
                } else {
                    for (std::size_t i = 0; i < n; ++i) out[i] += in[i] * wj;
                }
            }
            for (std::size_t i = 0; i < n; ++i) out[i] /= s;
        }
    }
    for (ClassRow row : index_range<ClassRow>(1, kRateRows)) {
        float* all = r.cell(row, kAllColumn);
        // The divisor is the stored ALL weight, not a sum made here, so v must hold the sum of its
        // four columns there for the result to be a true average.
        const float total = v(row, kAllColumn);
        if (!(total > 0.0f)) {
            std::fill(all, all + n, 0.0f);
            continue;
        }
        const float v1 = v(row, 1), v2 = v(row, 2), v3 = v(row, 3), v4 = v(row, 4);
        const float* c1 = r.cell(row, 1);
        const float* c2 = r.cell(row, 2);
        const float* c3 = r.cell(row, 3);
        const float* c4 = r.cell(row, 4);
        for (std::size_t i = 0; i < n; ++i) all[i] = (c1[i] * v1 + c2[i] * v2 + c3[i] * v3 + c4[i] * v4) / total;
    }
}

// Adding a half before truncation rounds to the nearest whole number for speeds from zero up: 65
// mph is 104.6 km/h and shows as 105.
int RptSpeedKmh(float mph) noexcept { return truncate_label(mph * 1.60934f + 0.5f); }

int RptTempC(float fahrenheit) noexcept {
    const int t = truncate_label((fahrenheit - 32.0f) * 5.0f / 9.0f + 0.5f);
    // Truncation moves a negative value towards zero after the half was added, so one is taken off
    // again: 0 F is -17.78 C, becomes -17.28 and then -17, and shows as -18.
    return t < 0 ? t - 1 : t;
}

int RptRH(float percent) noexcept { return truncate_label(percent + 0.5f); }

std::string MYRangeNote(int lowest, int highest, int count) {
    // The range is inclusive when no model year in it is missing: 1981 to 2005 with a count of 25.
    // Both notes are 13 characters long, so the text after them keeps its column.
    if (highest - lowest + 1 == count) return " Inclusive --";
    return " --" + std::string(10, ' ');
}

RateHeadings& RATE_HEADINGS() {
    // One object for the whole program, built on the first call. Each call of Set_Rate_Headings
    // writes over the values of the area before.
    static RateHeadings h;
    return h;
}

void Set_Rate_Headings(const scenario::ScenRec& scen, const RunPosition& pos) {
    RateHeadings& h = RATE_HEADINGS();
    // Line codes: the HC line of every table that has one is the HC choice.
    for (auto& row : h.line_codes) row.fill(0);
    const int hc = scen.hc_mode;
    const auto set_row = [&](int table, std::initializer_list<int> codes) {
        int i = 0;
        // Code 1 stands for the hydrocarbon line and is swapped for the scenario's choice; other
        // codes pass unchanged. Positions past the end of the list keep the 0 set above.
        for (int c : codes) h.line_codes[static_cast<std::size_t>(table - 1)][static_cast<std::size_t>(i++)] = c == 1 ? hc : c;
    };
    // Code 6 appears three times because RateLineName advances the particulate size at each one,
    // giving PM30, PM10 and PM2.5 in turn.
    set_row(1, {1, 2, 3, 10, 6, 6, 6, 12});
    set_row(2, {1, 2, 3, 10, 6, 6, 6, 12});
    for (int t : {4, 5, 6, 7, 8, 10}) set_row(t, {1});

    scenario::Get_MYr_Range_ForCYr(scen.myr, pos.cal_year, h.myr_lowest, h.myr_highest, h.myr_count);
    // Needs the lowest year, highest year and count that the call above has just stored.
    h.myr_note = MYRangeNote(h.myr_lowest, h.myr_highest, h.myr_count);

    // Converts every list position, not just those the scenario counts as used; truncate_label
    // keeps leftover entries harmless.
    for (int i = 1; i <= scenario::kZantoListMax; ++i) {
        const auto at = static_cast<std::size_t>(i - 1);
        h.rh[at] = RptRH(scen.rhs(i));
        h.speed_kmh[at] = RptSpeedKmh(scen.speeds(i));
        h.temp_c[at] = RptTempC(scen.temps(i));
    }

    // A valid sub-area supplies all three labels and returns early. The averaging methods skip
    // this even when the sub-area number is valid, and take their labels from the area type below.
    if (scenario::IsValidSubArea(pos.sub_area) && !scenario::IsAreaMethodAvgOrCounty(scen)) {
        const int sub = pos.sub_area;
        h.basin_label = cut(std::string(scenario::BasinName(scenario::SubAreaMember(sub, scenario::kColBasin))) + " AB",
                            kBasinLabelWidth);
        const std::string_view name = TrimRight(scenario::SubAreaName(sub));
        // Names shorter than 15 characters have room for the suffix; longer ones stand alone, cut
        // to the label width.
        h.place_label = cut(name.size() < 15 ? std::string(name) + "    ZUR" : std::string(name), kPlaceLabelWidth);
        h.district_label =
            cut(scenario::DistrictName(scenario::SubAreaMember(sub, scenario::kColDistrict)), kDistrictLabelWidth);
        return;
    }
    switch (pos.area_type) {
        case scenario::kAreaTypeState:
            h.basin_label.clear();
            h.place_label = "State Average";
            h.district_label.clear();
            break;
        case scenario::kAreaTypeBasin:
            h.basin_label.clear();
            h.place_label = cut(std::string(TrimRight(scenario::BasinName(pos.area_number))) + " AB", kPlaceLabelWidth);
            h.district_label = "Basin Average";
            break;
        case scenario::kAreaTypeDistrict:
            h.basin_label.clear();
            h.place_label = cut(scenario::DistrictName(pos.area_number), kPlaceLabelWidth);
            h.district_label = "District Average";
            break;
        case scenario::kAreaTypeCounty:
            h.basin_label.clear();
            h.place_label = cut(scenario::CountyName(pos.area_number), kPlaceLabelWidth);
            h.district_label = "ZUR Average";
            break;
        // Any other area type leaves the three labels as the previous call set them.
        default:
            break;
    }
}

// Checks all the arrays before it writes to any, so a false return leaves the tables untouched.
// After that it builds the activity items of ACT_SHARE, which then weight the averages of the rate
// tables.
bool Complete_Rate_Tables(const scenario::ScenRec& scen) {
    engine::RunArrays& ra = RUN_ARRAYS();
    // A negative count is taken as zero, which matches an array with an empty dimension; the
    // averages further down are then skipped.
    const int nt = std::max(scen.temp_count, 0);
    const int nh = std::max(scen.rh_count, 0);
    const int ns = std::max(scen.speed_count, 0);
    const struct {
        const RunArray* array;
        bool ok;
    } checks[] = {
        {&ra.VKT_CLS, has_shape(ra.VKT_CLS, {kRateRows, kTechColumns})},
        {&ra.TRIP_CLS, has_shape(ra.TRIP_CLS, {kRateRows, kTechColumns})},
        {&ra.VEH_CLS, has_shape(ra.VEH_CLS, {kRateRows, kTechColumns})},
        {&ra.COL_SHARE_CLS, has_shape(ra.COL_SHARE_CLS, {4, kClassRows, kTechColumns})},
        {&ra.ACT_SHARE, has_shape(ra.ACT_SHARE, {6, kRateRows, kRateColumns})},
        {&ra.RATE_SPD, has_shape(ra.RATE_SPD, {nt, nh, ns, kRateSlots, kRateRows, kRateColumns})},
        {&ra.RATE_SOAK, has_shape(ra.RATE_SOAK, {nt, kSoakBins, kRateSlots, kRateRows, kRateColumns})},
        {&ra.RATE_HOTSOAK, has_shape(ra.RATE_HOTSOAK, {nt, kHotSoakTimes, kRateRows, kRateColumns})},
        {&ra.RATE_EVAP, has_shape(ra.RATE_EVAP, {4, nt, kRateRows, kRateColumns}, 5)},
        {&ra.RATE_RUNLOSS, has_shape(ra.RATE_RUNLOSS, {nt, kTripTimeBins, kRateRows, kRateColumns})},
    };
    // Reports the first array that fails, in the order listed, and stops there.
    for (const auto& c : checks) {
        if (c.ok) continue;
        ErrorMsg(kRoutine, "The rate table " + std::string(c.array->name()) +
                               " is not allocated for the scenario's speeds, temperatures and humidities; no rate "
                               "report is written for this area.");
        return false;
    }

    // Activity: the class rows, the group rows as sums of their members, the
    // ALL column as the sum of the four, then each cell's share of the area.
    RunArrays::ActShareArray& act = ra.ACT_SHARE;
    // The order fixes the items: VKT, trips and vehicles become items 4, 5 and 6, and their shares
    // items 1, 2 and 3.
    const RunArrays::ClassActivityArray* cls[] = {&ra.VKT_CLS, &ra.TRIP_CLS, &ra.VEH_CLS};
    for (int a = 4; a <= 6; ++a) {
        const RunArrays::ClassActivityArray& src = *cls[a - 4];
        for (VehClass v : index_range<VehClass>(1, kClassRows))
            for (int k = 1; k <= kTechColumns; ++k) act(a, ClassRowOf(v), k) = src(ClassRowOf(v), k);
        // Group rows come before the ALL column, so that the loop after this one totals them along
        // with the class rows.
        for (const ReportGroup& g : REPORT_GROUPS())
            for (int k = 1; k <= kTechColumns; ++k) {
                float s = 0.0f;
                for (VehClass m : g.members) s += act(a, ClassRowOf(m), k);
                act(a, g.row, k) = s;
            }
        for (ClassRow r : index_range<ClassRow>(1, kRateRows)) {
            float s = 0.0f;
            for (int k = 1; k <= kTechColumns; ++k) s += act(a, r, k);
            act(a, r, kAllColumn) = s;
        }
    }
    for (int a = 1; a <= 3; ++a) {
        // The divisor is the area's grand total, the same for every cell, and is read from items 4
        // to 6 while only items 1 to 3 are written. The shares are fractions, not percentages: 200
        // km out of 1000 gives 0.2.
        const float total = act(a + 3, kAllRow, kAllColumn);
        for (ClassRow r : index_range<ClassRow>(1, kRateRows))
            for (int k = 1; k <= kRateColumns; ++k)
                act(a, r, k) = total > 0.0f ? act(a + 3, r, k) / total : 0.0f;
    }

    const WeightTable vkt = class_weights(ra.VKT_CLS);
    const WeightTable trips = class_weights(ra.TRIP_CLS);
    const WeightTable vehicles = class_weights(ra.VEH_CLS);
    const WeightTable row_vkt = act_weights(act, 4);
    const WeightTable row_trips = act_weights(act, 5);
    const WeightTable row_vehicles = act_weights(act, 6);

    const RateSlices spd = slices_of(ra.RATE_SPD);
    if (spd.count > 0) {
        Rates_GroupAvg(spd, row_vkt, vkt);
        // Kilometres per litre: petrol over NCAT and CAT travel only; diesel
        // and LPG as their own column.
        const std::size_t per_slot = spd.count / kRateSlots;
        // The slot is the last dimension before the rows, so each slot is one unbroken block
        // within a cell. With 2 temperatures, 3 humidities and 10 speeds a block holds 60 values,
        // and slot 3 starts at offset 120.
        const auto slot_cell = [&](int slot, ClassRow row, int column) {
            return spd.cell(row, column) + static_cast<std::ptrdiff_t>(per_slot) * (slot - 1);
        };
        // Must follow Rates_GroupAvg: it replaces the ALL cells that the average filled from all
        // four columns, and it reads the group rows the average produced.
        for (ClassRow r : index_range<ClassRow>(1, kRateRows)) {
            const float a = act(4, r, 1);
            const float b = act(4, r, 2);
            const float ab = a + b;
            float* all = slot_cell(kSlotKmplPetrol, r, kAllColumn);
            const float* c1 = slot_cell(kSlotKmplPetrol, r, 1);
            const float* c2 = slot_cell(kSlotKmplPetrol, r, 2);
            // Weighted by the distance of columns 1 and 2: 8 km/l over 100 km and 12 km/l over 300
            // km give 11. Without petrol travel the cell is zero.
            for (std::size_t i = 0; i < per_slot; ++i) all[i] = ab > 0.0f ? (c1[i] * a + c2[i] * b) / ab : 0.0f;
            std::copy_n(slot_cell(kSlotKmplDiesel, r, 3), per_slot, slot_cell(kSlotKmplDiesel, r, kAllColumn));
            std::copy_n(slot_cell(kSlotKmplLpg, r, 4), per_slot, slot_cell(kSlotKmplLpg, r, kAllColumn));
        }
    }
    // The weight follows the activity behind each rate: trips for the two soak tables, vehicles
    // for the hourly losses, and distance for the running losses.
    if (const RateSlices s = slices_of(ra.RATE_SOAK); s.count > 0) Rates_GroupAvg(s, row_trips, trips);
    if (const RateSlices s = slices_of(ra.RATE_HOTSOAK); s.count > 0) Rates_GroupAvg(s, row_trips, trips);
    if (const RateSlices s = slices_of(ra.RATE_EVAP); s.count > 0) Rates_GroupAvg(s, row_vehicles, vehicles);
    if (const RateSlices s = slices_of(ra.RATE_RUNLOSS); s.count > 0) Rates_GroupAvg(s, row_vkt, vkt);
    return true;
}

}  // namespace zanto::reports
