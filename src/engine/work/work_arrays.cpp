// The run work arrays: shapes by scenario type, allocation and release.
#include "engine/work/work_arrays.hpp"

#include "core/messages.hpp"
#include "core/text.hpp"
#include "engine/factors/ac_offset.hpp"
#include "platform/memory.hpp"
#include "scenario/model_dims.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace zanto::engine {

namespace {

float* default_allocator(std::size_t count, std::string_view) {
    return static_cast<float*>(std::calloc(count, sizeof(float)));
}

RunArrayAllocator g_allocator = default_allocator;

// The array whose allocation failed last, for the message.
const RunArray* g_failed = nullptr;

using E = RunArray::Extent;

// The arrays the scenario in hand has asked for.
std::vector<const RunArray*> g_wanted;

// Allocates one array; false (and remembers it) when it cannot be had.
bool alloc(RunArray& a, std::initializer_list<E> extents) {
    g_wanted.push_back(&a);
    if (a.allocate(extents)) return true;
    g_failed = &a;
    return false;
}

bool alloc_every_type() {
    RunArrays& r = RUN_ARRAYS();
    const std::initializer_list<E> ber = {{1, BerLayout::kAges},
                                          {1, BerLayout::kPollutants},
                                          {1, BerLayout::kModes},
                                          {1, BerLayout::kSlots},
                                          {index_value(RegimeSet::ALL), BerLayout::kSets}};
    return alloc(r.TG_BER_NO_IM, ber) && alloc(r.TG_BER_PRE_IM, ber) && alloc(r.TG_BER_POST_IM, ber) &&
           alloc(r.EV_HTSK, {{1, kAgeCount}, {1, 5}, {1, 10}}) &&
           alloc(r.EV_RUNLS, {{1, kAgeCount}, {1, 5}, {1, 10}});
}

// The evaporative and soak arrays; `t` is the temperature count of a ZANTO
// scenario, 0 for the other types, `ages` the length of the age dimension of
// the other types.
bool alloc_evap_soak(bool zanto, int t, int ages) {
    RunArrays& r = RUN_ARRAYS();
    const bool ok = zanto ? alloc(r.EVAP_CF, {{1, t}, {1, 5}, {1, 10}, {1, 10}, {1, kZantoEvapBins}})
                          : alloc(r.EVAP_CF, {{1, ages}, {1, 5}, {1, 10}, {1, 10}, {1, 26}});
    if (!ok) return false;
    const int hours = zanto ? 37 : kHourCount;
    if (!alloc(r.START_SOAK_CF, {{1, 11}, {1, 10}, {1, hours}}) || !alloc(r.START_SOAK_SHARE, {{1, hours}, {1, 10}}))
        return false;
    const int slots = zanto ? t : kHourCount;
    for (RunArray* a : {&r.EV_REST, &r.EV_REST_ALL, &r.EV_DIUR, &r.EV_DIUR_ALL})
        if (!alloc(*a, {{1, 3}, {1, slots}, {1, 5}, {1, 10}})) return false;
    return true;
}

bool alloc_quilmard() {
    RunArrays& r = RUN_ARRAYS();
    for (RunArray* a : {&r.BEF_ZML_NOIM, &r.BEF_DET1_NOIM, &r.BEF_DET2_NOIM, &r.BEF_ZML_IM, &r.BEF_DET1_IM, &r.BEF_DET2_IM})
        if (!alloc(*a, {{1, 76}, {1, 11}, {1, 10}})) return false;
    for (RunArray* a : {&r.TG_BEF_ZML, &r.TG_BEF_DET1, &r.TG_BEF_DET2})
        if (!alloc(*a, {{1, 10}, {1, 11}, {1, 10}, {1, 76}})) return false;
    if (!alloc(r.TG_ID_MY, {{1, 20}, {1, 76}})) return false;
    if (!alloc(r.TG_FUEL_MY, {{1, 20}, {1, 76}})) return false;
    if (!alloc(r.TG_FLEX_AGE_MY, {{1, 20}, {1, 76}, {1, 11}})) return false;
    for (RunArray* a : {&r.MYR_RATE_NOIM, &r.MYR_RATE_IM})
        if (!alloc(*a, {{1, 26}, {1, 10}, {1, 11}, {1, kAgeCount}, {1, 76}})) return false;
    return true;
}

bool alloc_zanto(const scenario::ScenRec& scen) {
    RunArrays& r = RUN_ARRAYS();
    const int ns = std::max(scen.speed_count, 0);
    const int s = std::max(ns, 35);
    const int t = std::max(scen.temp_count, 0);
    // Without humidity entries the entries of the processes that do not
    // run over them (starts, hot soak, resting and diurnal losses) still
    // have their humidity index 1.
    const int h = std::max(scen.rh_count, 1);
    for (RunArray* a : std::initializer_list<RunArray*>{&r.Grams_NO_IM, &r.Grams_IM})
        if (!alloc(*a, {{1, s}, {1, t}, {1, h}, {1, 15}, {1, 11}, {1, 4}})) return false;
    for (RunArray* a : std::initializer_list<RunArray*>{&r.Grams_NO2_NO_IM, &r.Grams_NO2_IM, &r.CLASS_FUEL, &r.ZN_TAB_D})
        if (!alloc(*a, {{1, s}, {1, t}, {1, h}, {1, 15}, {1, 4}})) return false;
    for (RunArray* a : {&r.VKT_CLS, &r.TRIP_CLS, &r.VEH_CLS})
        if (!alloc(*a, {{1, 28}, {1, 4}})) return false;
    if (!alloc(r.COL_SHARE_CLS, {{1, 4}, {1, kVehClassCount}, {1, 4}})) return false;
    for (RunArray* a : std::initializer_list<RunArray*>{&r.Grams_NO_IM_TOT, &r.Grams_IM_TOT})
        if (!alloc(*a, {{1, 15}, {1, 11}, {1, 4}})) return false;
    r.e_allcf_shape = ZantoCfShape::of(ns, t, std::max(scen.rh_count, 0), scenario::kZantoListMax);
    if (!alloc(r.E_ALLCF, {{1, static_cast<int>(r.e_allcf_shape.block)}, {1, 11}, {1, 10}, {1, 10}}) ||
        !alloc(r.E_ALLCF_KIND, {{1, 11}, {1, 10}, {1, 10}}))
        return false;
    if (!alloc_evap_soak(true, t, 0)) return false;
    // "RTS" and "RTL" are rate report options 3 and 4.
    if (!scen.zanto_rpt(scenario::ZantoReport::RTS) && !scen.zanto_rpt(scenario::ZantoReport::RTL)) return true;
    return alloc(r.RATE_SPD, {{1, t}, {1, std::max(scen.rh_count, 0)}, {1, ns}, {1, 22}, {1, 28}, {1, 5}}) &&
           alloc(r.RATE_SOAK, {{1, t}, {1, 18}, {1, 22}, {1, 28}, {1, 5}}) &&
           alloc(r.RATE_HOTSOAK, {{1, t}, {1, 5}, {1, 28}, {1, 5}}) &&
           alloc(r.RATE_EVAP, {{5, 4}, {1, t}, {1, 28}, {1, 5}}) &&
           alloc(r.ACT_SHARE, {{1, 6}, {1, 28}, {1, 5}}) &&
           alloc(r.RATE_RUNLOSS, {{1, t}, {1, 16}, {1, 28}, {1, 5}});
}

}  // namespace

void RunArrayFree::operator()(float* p) const noexcept {
    if (system) std::free(p);
    else delete[] p;
}

bool RunArray::same_lengths(std::initializer_list<Extent> extents) const noexcept {
    if (!data_ || static_cast<int>(extents.size()) != rank_) return false;
    std::size_t d = 0;
    for (const Extent& e : extents)
        if (ext_[d++].count != e.count) return false;
    return true;
}

bool RunArray::allocate(std::initializer_list<Extent> extents) {
    if (same_lengths(extents)) {
        // What the last scenario wrote without noting where: the parts
        // that are not zero are cleared (its last model year's rates, as
        // a rule a small part).
        if (!clean_ && !noted_) {
            platform::ClearNonZero(data_.get(), bytes());
            mark_cleared();
        }
        zero();
        std::size_t d = 0;
        for (const Extent& e : extents) ext_[d++].lo = e.lo;
        return true;
    }
    release();
    std::size_t n = 1;
    int d = 0;
    for (const Extent& e : extents) {
        ext_[static_cast<std::size_t>(d++)] = e;
        n *= static_cast<std::size_t>(std::max(e.count, 0));
    }
    rank_ = d;
    // An array with an empty dimension still counts as allocated.
    const bool system = g_allocator == default_allocator;
    float* p = g_allocator(std::max<std::size_t>(n, 1), name_);
    if (!p) {
        rank_ = 0;
        return false;
    }
    data_ = std::unique_ptr<float[], RunArrayFree>(p, RunArrayFree{system});
    size_ = n;
    clean_ = system;
    zero();
    return true;
}

void RunArray::release() noexcept {
    data_.reset();
    size_ = 0;
    rank_ = 0;
    clean_ = false;
    noted_ = false;
}

void RunArray::zero() noexcept {
    if (data_ && !clean_) {
        if (noted_) zero_box();
        else std::fill_n(data_.get(), size_, 0.0f);
    }
    clean_ = data_ != nullptr;
    noted_ = false;
}

void RunArray::move_window(int dim, int lo) noexcept {
    if (dim < 0 || dim >= rank_) return;
    Extent& e = ext_[static_cast<std::size_t>(dim)];
    if (e.lo == lo) return;
    zero();
    e.lo = lo;
}

void RunArray::zero_whole() noexcept {
    noted_ = false;
    zero();
}

void RunArray::zero_within(std::initializer_list<Range> box) noexcept {
    if (!data_ || clean_) return;
    const std::array<Range, kMaxRank> noted_box = box_;
    const bool noted = noted_;
    noted_ = false;
    note_written_within(box);
    zero_box();
    box_ = noted_box;
    noted_ = noted;
}

void RunArray::mark_cleared() noexcept {
    clean_ = data_ != nullptr;
    noted_ = false;
}

namespace {

// Zeroes r[0..n) for N < n <= 2N with two stores of N floats.
template <std::size_t N>
void zero_ends(float* r, std::size_t n) noexcept {
    static constexpr float kZeros[N] = {};
    std::memcpy(r, kZeros, sizeof kZeros);
    std::memcpy(r + n - N, kZeros, sizeof kZeros);
}

}  // namespace

void RunArray::zero_box() noexcept {
    // The noted box within the array's bounds, as indices from 0.
    std::array<int, kMaxRank> lo{}, hi{};
    for (int d = 0; d < rank_; ++d) {
        const std::size_t u = static_cast<std::size_t>(d);
        lo[u] = std::max(box_[u].lo - ext_[u].lo, 0);
        hi[u] = std::min(box_[u].hi - ext_[u].lo, ext_[u].count - 1);
        if (lo[u] > hi[u]) return;  // nothing written within the bounds
    }
    // The leading dimensions the box holds whole, with the first one it
    // cuts, form one contiguous run; the dimensions after it are walked.
    std::size_t inner = 1;
    int k = 0;
    while (k < rank_ && lo[static_cast<std::size_t>(k)] == 0 &&
           hi[static_cast<std::size_t>(k)] == ext_[static_cast<std::size_t>(k)].count - 1) {
        inner *= static_cast<std::size_t>(ext_[static_cast<std::size_t>(k)].count);
        ++k;
    }
    float* const p = data_.get();
    if (k == rank_) {
        std::fill_n(p, size_, 0.0f);
        return;
    }
    const std::size_t uk = static_cast<std::size_t>(k);
    const std::size_t run = inner * static_cast<std::size_t>(hi[uk] - lo[uk] + 1);
    const std::size_t first = inner * static_cast<std::size_t>(lo[uk]);
    std::array<std::size_t, kMaxRank> stride{};
    std::size_t s = inner * static_cast<std::size_t>(ext_[uk].count);
    for (int d = k + 1; d < rank_; ++d) {
        stride[static_cast<std::size_t>(d)] = s;
        s *= static_cast<std::size_t>(ext_[static_cast<std::size_t>(d)].count);
    }
    if (k + 1 == rank_) {
        std::fill_n(p + first, run, 0.0f);
        return;
    }
    // The dimension after the cut one runs innermost; the others count on
    // like an odometer.
    const std::size_t w = uk + 1;
    std::array<int, kMaxRank> idx = lo;
    for (;;) {
        std::size_t off = first;
        for (int d = k + 2; d < rank_; ++d)
            off += static_cast<std::size_t>(idx[static_cast<std::size_t>(d)]) * stride[static_cast<std::size_t>(d)];
        float* const q = p + off;
        if (run <= 4) {
            // Short runs (a few ages) are stored directly: a library call
            // per run would cost more than the stores.
            for (int i = lo[w]; i <= hi[w]; ++i) {
                float* const r = q + static_cast<std::size_t>(i) * stride[w];
                switch (run) {
                    case 4: r[3] = 0.0f; [[fallthrough]];
                    case 3: r[2] = 0.0f; [[fallthrough]];
                    case 2: r[1] = 0.0f; [[fallthrough]];
                    default: r[0] = 0.0f;
                }
            }
        } else if (run <= 32) {
            // Runs of up to 32 (the ages of a model year) as two blocks of
            // a fixed length, one from each end, overlapping in the middle.
            for (int i = lo[w]; i <= hi[w]; ++i) {
                float* const r = q + static_cast<std::size_t>(i) * stride[w];
                if (run <= 8) zero_ends<4>(r, run);
                else if (run <= 16) zero_ends<8>(r, run);
                else zero_ends<16>(r, run);
            }
        } else {
            for (int i = lo[w]; i <= hi[w]; ++i) std::fill_n(q + static_cast<std::size_t>(i) * stride[w], run, 0.0f);
        }
        int d = k + 2;
        for (; d < rank_; ++d) {
            const std::size_t u = static_cast<std::size_t>(d);
            if (++idx[u] <= hi[u]) break;
            idx[u] = lo[u];
        }
        if (d >= rank_) break;
    }
}

void RunArray::note_written_up_to(int dim, int hi) noexcept {
    if (dim < 0 || dim >= rank_) return;
    std::array<Range, kMaxRank> box{};
    for (int d = 0; d < rank_; ++d) {
        const Extent& e = ext_[static_cast<std::size_t>(d)];
        box[static_cast<std::size_t>(d)] = {e.lo, d == dim ? hi : e.lo + e.count - 1};
    }
    note_written_within({box[0], box[1], box[2], box[3], box[4], box[5], box[6]});
}

void RunArray::note_written_within(std::initializer_list<Range> box) noexcept {
    if (rank_ == 0) return;
    std::size_t d = 0;
    for (; d < static_cast<std::size_t>(rank_); ++d) {
        const Extent& e = ext_[d];
        Range r = {e.lo, e.lo + e.count - 1};
        if (d < box.size()) r = *(box.begin() + d);
        if (!noted_) box_[d] = r;
        else box_[d] = {std::min(box_[d].lo, r.lo), std::max(box_[d].hi, r.hi)};
    }
    noted_ = true;
}

void RunArray::index_fault(std::size_t d, int i) const noexcept {
    std::fprintf(stderr, "Run array %.*s: index %d of dimension %zu out of range\n", static_cast<int>(name_.size()),
                 name_.data(), i, d + 1);
    std::abort();
}

ZantoCfShape ZantoCfShape::of(int speeds, int temps, int rhs, int list_max) noexcept {
    ZantoCfShape z;
    z.t = std::max(temps, 0);
    z.s = std::max({speeds, 0, kStartIndices});
    z.h = std::max(rhs, 1);
    z.nt = std::clamp(temps, 0, list_max);
    z.ns = std::clamp(speeds, 0, list_max);
    z.nh = std::clamp(rhs, 0, list_max);
    const std::size_t product = 3 * n(z.nt) + 3 * n(z.ns) + 4 * n(z.nh) * n(z.nt);
    const std::size_t start = 3 * n(z.nt) * kStartIndices;
    z.block = std::max(product, start);
    return z;
}

std::array<RunArray*, 47> RunArrays::all() noexcept {
    return {&TG_BER_NO_IM, &TG_BER_PRE_IM, &TG_BER_POST_IM, &EVAP_CF, &START_SOAK_CF, &START_SOAK_SHARE,
            &EV_REST,      &EV_REST_ALL, &EV_DIUR,        &EV_DIUR_ALL,  &EV_HTSK,      &ALLCF,
            &BEF_ZML_NOIM,      &BEF_DET1_NOIM,     &BEF_DET2_NOIM,        &BEF_ZML_IM,      &BEF_DET1_IM,      &BEF_DET2_IM,
            &TG_BEF_ZML,      &TG_BEF_DET1,     &TG_BEF_DET2,        &TG_ID_MY,    &MYR_RATE_NOIM,      &MYR_RATE_IM,
            &TG_FUEL_MY, &TG_FLEX_AGE_MY,
            &Grams_NO_IM,  &Grams_IM,    &Grams_NO2_NO_IM, &Grams_NO2_IM, &CLASS_FUEL,     &ZN_TAB_D,
            &VKT_CLS,      &TRIP_CLS,    &VEH_CLS,        &COL_SHARE_CLS, &Grams_NO_IM_TOT, &Grams_IM_TOT,
            &RATE_SPD,     &RATE_SOAK,    &RATE_HOTSOAK,       &RATE_EVAP,     &ACT_SHARE,     &RATE_RUNLOSS,
            &E_ALLCF_KIND, &E_ALLCF, &EV_RUNLS};
}

RunArrays& RUN_ARRAYS() {
    static RunArrays arrays;
    return arrays;
}

bool AllocRunArrays(const scenario::ScenRec& scen) {
    g_failed = nullptr;
    g_wanted.clear();
    // Arrays of the previous scenario that this one does not use go first,
    // so that the two sets are never held together.
    const auto keeps = [](const scenario::ScenRec& s, const RunArray* a) {
        RunArrays& r = RUN_ARRAYS();
        const bool zanto = scenario::IsZantoMode(s);
        const bool quilmard = scenario::IsQuilmardMode(s);
        if (a == &r.ALLCF) return !zanto;
        if (a == &r.E_ALLCF || a == &r.E_ALLCF_KIND) return zanto;
        for (const RunArray* q : std::initializer_list<const RunArray*>{
                 &r.BEF_ZML_NOIM, &r.BEF_DET1_NOIM, &r.BEF_DET2_NOIM, &r.BEF_ZML_IM, &r.BEF_DET1_IM, &r.BEF_DET2_IM,
                 &r.TG_BEF_ZML, &r.TG_BEF_DET1, &r.TG_BEF_DET2, &r.TG_ID_MY, &r.MYR_RATE_NOIM, &r.MYR_RATE_IM,
                 &r.TG_FUEL_MY, &r.TG_FLEX_AGE_MY})
            if (a == q) return quilmard;
        for (const RunArray* z : std::initializer_list<const RunArray*>{&r.Grams_NO_IM, &r.Grams_IM, &r.Grams_NO2_NO_IM, &r.Grams_NO2_IM, &r.CLASS_FUEL,
                                  &r.ZN_TAB_D, &r.VKT_CLS, &r.TRIP_CLS, &r.VEH_CLS, &r.COL_SHARE_CLS,
                                  &r.Grams_NO_IM_TOT, &r.Grams_IM_TOT, &r.RATE_SPD, &r.RATE_SOAK, &r.RATE_HOTSOAK,
                                  &r.RATE_EVAP, &r.ACT_SHARE, &r.RATE_RUNLOSS})
            if (a == z) return zanto;
        return true;
    };
    for (RunArray* a : RUN_ARRAYS().all())
        if (!keeps(scen, a)) a->release();
    Free_AC_Offset_Unless_Shaped(scen);
    bool ok = alloc_every_type();
    if (ok) Alloc_AC_Offset(scen);
    if (ok && (scenario::IsTalvekMode(scen) || scenario::IsQuilmardMode(scen))) {
        // An inventory model year reads its factors at its own age only:
        // its arrays hold that age, moved onto each model year's.
        const int ages = scenario::IsTalvekMode(scen) ? 1 : kAgeCount;
        ok = alloc(RUN_ARRAYS().ALLCF, {{1, ages}, {1, 11}, {1, 10}, {1, 10}, {1, 26}, {0, 4}}) &&
             alloc_evap_soak(false, 0, ages);
        if (ok && scenario::IsQuilmardMode(scen)) ok = alloc_quilmard();
    } else if (ok && scenario::IsZantoMode(scen)) {
        ok = alloc_zanto(scen);
    }
    if (ok) {
        // What the scenario does not ask for (the rate reports' arrays of a
        // ZANTO scenario without them) is not kept either.
        for (RunArray* a : RUN_ARRAYS().all())
            if (std::find(g_wanted.begin(), g_wanted.end(), a) == g_wanted.end()) a->release();
        return true;
    }
    const std::string array(g_failed ? g_failed->name() : std::string_view("?"));
    DeallocRunArrays();
    ErrorMsg("AllocRunArrays", "Not enough memory for the work array " + array + " of scenario " +
                                   IntToText(scen.scen_no) + "; the scenario is not run.");
    return false;
}

void DeallocRunArrays() noexcept {
    RunArrays& r = RUN_ARRAYS();
    for (RunArray* a : r.all()) {
        a->release();
        if (a == &r.EV_RUNLS) Free_AC_Offset();
    }
}

std::size_t RunArraysBytes() noexcept {
    std::size_t n = 0;
    for (RunArray* a : RUN_ARRAYS().all()) n += a->bytes();
    return n;
}

void SetRunArrayAllocator(RunArrayAllocator allocator) noexcept {
    g_allocator = allocator ? allocator : default_allocator;
}

}  // namespace zanto::engine
