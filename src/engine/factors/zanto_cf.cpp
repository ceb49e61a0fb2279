// The combined exhaust correction factors of a ZANTO model year (see the
// header).
#include "engine/factors/zanto_cf.hpp"

#include <algorithm>

namespace zanto::engine {

namespace {

bool block_in_range(const RunArray& a, int p, int m, int slot) noexcept {
    return a.allocated() && p >= 1 && p <= a.extent(1).count && m >= 1 && m <= a.extent(2).count && slot >= 1 &&
           slot <= a.extent(3).count;
}

// The first piece of the block of p, m, slot (the array's first
// dimension is the block, and may be empty).
std::size_t block_offset(const RunArray& a, int p, int m, int slot) noexcept {
    const auto i = [](int v) { return static_cast<std::size_t>(v - 1); };
    return a.stride(1) * i(p) + a.stride(2) * i(m) + a.stride(3) * i(slot);
}

// The regime set of the pieces: set 0 is set 1.
int pieces_set(int set) noexcept { return set <= 1 ? 0 : set - 1; }

}  // namespace

float ZantoCfBlock::at(int t, int s, int h, int set) const noexcept {
    if (!shape_ || set < 0 || set > 3 || t < 1 || s < 1 || h < 1) return 0.0f;
    const ZantoCfShape& z = *shape_;
    const int r = pieces_set(set);
    switch (kind_) {
        case ZantoCfKind::Product:
            if (t > z.nt || s > z.ns || h > z.nh) return 0.0f;
            return base_[z.lead(r, t - 1)] * base_[z.spd(r, s - 1)] * base_[z.rh(r, h - 1, t - 1)] *
                   base_[z.ac(h - 1, t - 1)];
        case ZantoCfKind::Start:
            if (t > z.nt || s > ZantoCfShape::kStartIndices || h > std::max(z.nh, 1)) return 0.0f;
            return base_[z.start(r, t - 1, s - 1)];
        default: return 0.0f;
    }
}

void ZantoCfBlock::row(int t, int h, int first, int n, float (&out)[3][kRow]) const noexcept {
    n = std::clamp(n, 0, kRow);
    first = std::max(first, 0);
    // The entries first + 1 .. first + formed have factors formed.
    int formed = 0;
    if (kind_ == ZantoCfKind::Product && t >= 1 && t <= shape_->nt && h >= 1 && h <= shape_->nh) {
        const ZantoCfShape& z = *shape_;
        formed = std::clamp(z.ns - first, 0, n);
        const float ac = base_[z.ac(h - 1, t - 1)];
        for (int r = 0; r < 3; ++r) {
            const float lead = base_[z.lead(r, t - 1)];
            const float rh = base_[z.rh(r, h - 1, t - 1)];
            const float* spd = base_ + z.spd(r, 0) + first;
            float* o = out[r];
            for (int s = 0; s < formed; ++s) o[s] = lead * spd[s] * rh * ac;
        }
    } else if (kind_ == ZantoCfKind::Start && t >= 1 && t <= shape_->nt && h >= 1 && h <= std::max(shape_->nh, 1)) {
        formed = std::clamp(ZantoCfShape::kStartIndices - first, 0, n);
        for (int r = 0; r < 3; ++r) {
            const float* from = base_ + shape_->start(r, t - 1, 0) + first;
            for (int s = 0; s < formed; ++s) out[r][s] = from[s];
        }
    }
    for (int r = 0; r < 3; ++r)
        for (int s = formed; s < n; ++s) out[r][s] = 0.0f;
}

ZantoCfBlock ZantoCfOf(int p, int m, int slot) noexcept {
    RunArrays& ra = RUN_ARRAYS();
    const RunArray& parts = ra.E_ALLCF;
    const RunArray& kinds = ra.E_ALLCF_KIND;
    if (!block_in_range(parts, p, m, slot) || !kinds.allocated()) return {};
    const auto kind = static_cast<ZantoCfKind>(static_cast<int>(kinds(p, m, slot)));
    if (kind != ZantoCfKind::Product && kind != ZantoCfKind::Start) return {};
    return {kind, parts.data() + block_offset(parts, p, m, slot), &ra.e_allcf_shape};
}

float ZantoCombinedCF(int t, int s, int h, int p, int m, int slot, int set) noexcept {
    return ZantoCfOf(p, m, slot).at(t, s, h, set);
}

float* FormZantoCf(int p, int m, int slot, ZantoCfKind kind) noexcept {
    RunArrays& ra = RUN_ARRAYS();
    RunArray& parts = ra.E_ALLCF;
    RunArray& kinds = ra.E_ALLCF_KIND;
    if (!block_in_range(parts, p, m, slot) || !kinds.allocated()) return nullptr;
    kinds(p, m, slot) = static_cast<float>(static_cast<int>(kind));
    return parts.data() + block_offset(parts, p, m, slot);
}

}  // namespace zanto::engine
