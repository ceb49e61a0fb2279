// The combined exhaust correction factors of a ZANTO model year
// (E_ALLCF(t, s, h, p, m, slot, set), see ZantoCfShape): ExhCF forms the
// pieces of each pollutant, mode and slot, and the rate entries read each
// factor as the product of its pieces, with the arithmetic of the
// combination (a product block's factor is ((lead x spd) x rh) x ac). A
// block that the model year did not form reads 0, as a cleared array would.
#pragma once

#include "engine/work/work_arrays.hpp"

#include <cstddef>

namespace zanto::engine {

// What the model year formed for a pollutant, mode and slot.
enum class ZantoCfKind { None = 0, Product = 1, Start = 2 };

// One block of E_ALLCF for reading.
class ZantoCfBlock {
public:
    ZantoCfBlock() = default;
    ZantoCfBlock(ZantoCfKind kind, const float* base, const ZantoCfShape* shape) noexcept
        : kind_(kind), base_(base), shape_(shape) {}

    ZantoCfKind kind() const noexcept { return kind_; }
    // The factor of entry t, s, h (from 1) and regime set.
    float at(int t, int s, int h, RegimeSet set) const noexcept;
    // The factors of regime sets NORM, MODR and HIGH at t, h for s = first +
    // 1 .. first + n into out[set - 1][s - first - 1], n at most kRow; each
    // is at(t, s, h, set) to the bit.
    static constexpr int kRow = 32;
    void row(int t, int h, int first, int n, float (&out)[3][kRow]) const noexcept;

private:
    ZantoCfKind kind_ = ZantoCfKind::None;
    const float* base_ = nullptr;
    const ZantoCfShape* shape_ = nullptr;
};

// The block of pollutant p, mode m, slot of the model year in hand (kind
// None when E_ALLCF is not allocated or the indices lie outside it).
ZantoCfBlock ZantoCfOf(Pollutant p, BasicMode m, int slot) noexcept;

// The writable pieces of a block, marked as formed by the model year as
// `kind` (Product or Start); nullptr when E_ALLCF is not allocated or the
// indices lie outside it.
float* FormZantoCf(Pollutant p, BasicMode m, int slot, ZantoCfKind kind) noexcept;

}  // namespace zanto::engine
