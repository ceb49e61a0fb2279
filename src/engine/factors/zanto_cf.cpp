// The combined exhaust correction factors of a ZANTO model year (see the
// header).
#include "engine/factors/zanto_cf.hpp"

#include <algorithm>

namespace zanto::engine {

namespace {

using PiecesArray = RunArrays::ZantoCfArray;

// Dimension 0, the pieces themselves, is left out on purpose: it may be empty, a case block_offset
// handles.
bool block_in_range(const PiecesArray& a, Pollutant p, BasicMode m, TgSlot slot) noexcept {
    return a.holds(1, index_value(p), index_value(p)) && a.holds(2, index_value(m), index_value(m)) &&
           a.holds(3, index_value(slot), index_value(slot));
}

// The first piece of the block of p, m, slot. Without speeds and
// temperatures the blocks have no pieces: each starts at the array's start.
std::size_t block_offset(const PiecesArray& a, Pollutant p, BasicMode m, TgSlot slot) noexcept {
    return a.extent(0).count > 0 ? a.offset_of(a.extent(0).lo, p, m, slot) : 0;
}

// The regime set of the pieces: set 0 is set 1.
RegimeSet pieces_set(RegimeSet set) noexcept { return set == RegimeSet::ALL ? RegimeSet::NORM : set; }


}  // namespace

float ZantoCfBlock::at(int t, int s, int h, RegimeSet set) const noexcept {
    // A block without a shape reads as 0 everywhere, so callers need not test for it first. The
    // indices t, s and h count from 1, while the shape's offsets count from 0.
    if (!shape_ || set < RegimeSet::ALL || set > RegimeSet::HIGH || t < 1 || s < 1 || h < 1) return 0.0f;
    const ZantoCfShape& z = *shape_;
    const RegimeSet r = pieces_set(set);
    switch (kind_) {
        case ZantoCfKind::Product:
            if (t > z.nt || s > z.ns || h > z.nh) return 0.0f;
            // The full factor is never stored, only four smaller pieces. Speed varies with s
            // alone, humidity with h and t, and the last piece with h and t for all regime sets.
            return base_[z.lead(r, t - 1)] * base_[z.spd(r, s - 1)] * base_[z.rh(r, h - 1, t - 1)] *
                   base_[z.ac(h - 1, t - 1)];
        case ZantoCfKind::Start:
            // Start factors do not vary with h, which is only range-checked. The max lets hour 1
            // through even when the shape has no hours.
            if (t > z.nt || s > ZantoCfShape::kStartIndices || h > std::max(z.nh, 1)) return 0.0f;
            return base_[z.start(r, t - 1, s - 1)];
        default: return 0.0f;
    }
}

void ZantoCfBlock::row(int t, int h, int first, int n, float (&out)[3][kRow]) const noexcept {
    // Keeps the writes inside the kRow entries of each output row, whatever n the caller passes.
    n = std::clamp(n, 0, kRow);
    first = std::max(first, 0);
    // out[i] holds regime set i + 1 (NORM, MODR, HIGH); the entries first +
    // 1 .. first + formed have factors formed.
    int formed = 0;
    // The kind is tested before shape_ is read, so the pointer is followed only for a Product or
    // Start block.
    if (kind_ == ZantoCfKind::Product && t >= 1 && t <= shape_->nt && h >= 1 && h <= shape_->nh) {
        const ZantoCfShape& z = *shape_;
        // Only entries the shape covers are computed. With ns = 14, first = 10 and n = 8, four are
        // formed and the last four become 0.
        formed = std::clamp(z.ns - first, 0, n);
        const float ac = base_[z.ac(h - 1, t - 1)];
        for (int i = 0; i < 3; ++i) {
            const RegimeSet r = index_from<RegimeSet>(i + 1);
            const float lead = base_[z.lead(r, t - 1)];
            const float rh = base_[z.rh(r, h - 1, t - 1)];
            const float* spd = base_ + z.spd(r, 0) + first;
            float* o = out[i];
            // Multiplies in the same order as at(), so both routes round alike. Speed entries of
            // one regime set must lie next to each other for this indexing to work.
            for (int s = 0; s < formed; ++s) o[s] = lead * spd[s] * rh * ac;
        }
    } else if (kind_ == ZantoCfKind::Start && t >= 1 && t <= shape_->nt && h >= 1 && h <= std::max(shape_->nh, 1)) {
        formed = std::clamp(ZantoCfShape::kStartIndices - first, 0, n);
        for (int i = 0; i < 3; ++i) {
            const float* from = base_ + shape_->start(index_from<RegimeSet>(i + 1), t - 1, 0) + first;
            float* o = out[i];
            for (int s = 0; s < formed; ++s) o[s] = from[s];
        }
    }
    // Clears the tail beyond the formed entries, or all n entries when the kind, t or h does not
    // fit, so no old buffer content survives.
    for (int r = 0; r < 3; ++r)
        for (int s = formed; s < n; ++s) out[r][s] = 0.0f;
}

ZantoCfBlock ZantoCfOf(Pollutant p, BasicMode m, int slot_number) noexcept {
    const TgSlot slot = index_from<TgSlot>(slot_number);
    RunArrays& ra = RUN_ARRAYS();
    const PiecesArray& parts = ra.E_ALLCF;
    const RunArrays::ZantoCfKindArray& kinds = ra.E_ALLCF_KIND;
    if (!block_in_range(parts, p, m, slot) || !kinds.allocated()) return {};
    const auto kind = static_cast<ZantoCfKind>(static_cast<int>(kinds(p, m, slot)));
    // The kind is kept as a float in its own array. Any value other than these two yields an empty
    // block.
    if (kind != ZantoCfKind::Product && kind != ZantoCfKind::Start) return {};
    // The block only points into the run arrays; it sees later changes to the pieces and must not
    // outlive their storage.
    return {kind, parts.data() + block_offset(parts, p, m, slot), &ra.e_allcf_shape};
}

// Marks the block's kind at once and hands back its start for the caller to fill. The pieces must
// be written at the offsets of e_allcf_shape, since at() and row() read them there. Null means
// nothing was marked.
float* FormZantoCf(Pollutant p, BasicMode m, int slot_number, ZantoCfKind kind) noexcept {
    const TgSlot slot = index_from<TgSlot>(slot_number);
    RunArrays& ra = RUN_ARRAYS();
    PiecesArray& parts = ra.E_ALLCF;
    RunArrays::ZantoCfKindArray& kinds = ra.E_ALLCF_KIND;
    if (!block_in_range(parts, p, m, slot) || !kinds.allocated()) return nullptr;
    kinds(p, m, slot) = static_cast<float>(static_cast<int>(kind));
    return parts.data() + block_offset(parts, p, m, slot);
}

}  // namespace zanto::engine
